"""Disturbance records of electrical substations, read with Tavlon's own reader.

COMTRADE records (revisions 1991, 1999 and 2013; ASCII, BINARY, BINARY32 and FLOAT32 data; the
combined .cff) and legacy ZAV records open into memory; their channels are NumPy arrays, and
the measurements are those of Tavlon's marker read-outs::

    import tavlon

    with tavlon.open("fault.cfg") as record:
        current = record.analog[0]
        print(current.name, current.unit, current.values.max())
        print(record.measure("rms", current, 20.0, 60.0))
        print(record.derive("rms", current)["values"])

Many records at once, on this machine's cores or on a Dask cluster::

    rows = tavlon.summary("faults/", priority=True)
"""

from __future__ import annotations

from . import _core
from ._core import Channel, Record, RecordError, __version__

__all__ = ["Channel", "Record", "RecordError", "__version__", "open", "summary"]

# What the annotations name is imported for type checkers alone: importing the package stays
# quick.
TYPE_CHECKING = False
if TYPE_CHECKING:
    import os
    from collections.abc import Iterable
    from typing import Any

    import distributed

    _Path = str | bytes | os.PathLike[str] | os.PathLike[bytes]


def open(
    path: _Path,
    *,
    encoding: str | None = None,
    join_continuations: bool = True,
) -> Record:
    """Reads a disturbance record into memory.

    path: a COMTRADE ``.cfg`` (with its ``.dat``; a ``.dat`` or ``.inf`` name reads the
    ``.cfg`` beside it) or ``.cff`` of any revision and data type, or a ZAV ``.zav`` record.
    Other threads run while the files are read.

    encoding: the code page a COMTRADE header's text is in, for a header whose code page the
    reader guesses wrong: ``"UTF-8"``, ``"windows-1250"``, ``"windows-1251"``,
    ``"windows-1252"`` or ``"GB18030"``. Without it the reader tells (UTF-8 and UTF-16 by
    their bytes, the others by the text's statistics); ``Record.encoding`` says what it took.

    join_continuations: a ZAV record takes its continuation files ``.z01``, ``.z02`` ... on.

    Raises RecordError with the program's message when the record cannot be read.
    """
    return _core.open(path, encoding=encoding, join_continuations=join_continuations)


def summary(
    paths: _Path | Iterable[_Path],
    *,
    recursive: bool = True,
    jobs: int | None = None,
    client: distributed.Client | None = None,
    roles: str | None = None,
    line: str | None = None,
    priority: bool = False,
) -> list[dict[str, Any]]:
    """Opens and analyses every record the paths name: one dict per record and fault event.

    The rows and their keys are those ``tavlon-cli summary --out FILE.jsonl`` writes, in its
    order (by file, then event): ``file, station, device, trigger_time, revision, data_type,
    analog_channels, digital_channels, samples, record_ms, stated_hz, measured_hz, event,
    type, inception_ms, duration_ms, peak_current_a/b/c/n, fault_current_a/b/c/n,
    min_voltage_a/b/c, breaker_ms_a/b/c, distance_km, warnings, error`` (and ``priority``),
    None where a record does not tell. A record without a fault is one row with ``event``
    None; an entry that is no record, or a record that cannot be read, is a row with the
    message in ``error``. Records are read with the program's default settings, as open()
    reads them.

    paths: a file or folder, or several. recursive: folders with their subfolders (following
    links, never a folder twice). A ``.dat``, ``.inf`` or ``.hdr`` beside its ``.cfg`` and the
    ``.z01`` ... of a ``.zav`` belong to that record, and a record counts once whatever names
    reach it.

    jobs: the worker threads of a local run (default: one per core); the interpreter runs on
    meanwhile, and Ctrl+C stops the run.

    client: a ``distributed.Client``: the records are listed here and each is read and
    analysed by a worker of the cluster, which must reach the files under the same names (a
    shared file system) and have tavlon installed. The rows are the same as a local run's.

    roles: the channel roles for every record, ``"VA=1,VB=2,VC=3,IA=4,IB=5,IC=6,IN=7"``
    (see Record.analyze); a record they do not fit is a row with an error. Without it a
    record's stored roles, else the detected ones.

    line: ``"R1,X1,R0,X0,LENGTH"`` (ohm/km, km): each fault is located on this line from the
    record's end alone and ``distance_km`` is filled in.

    priority: adds ``priority``, the rank from 1: two-phase-to-earth and three-phase faults
    first, then phase-to-phase, then single-phase-to-earth faults, then records without a
    fault, rows with an error last; within a group slow breakers, then larger fault currents,
    first.

    Raises ValueError for roles, line or jobs that cannot be read.
    """
    from . import _batch

    return _batch.summary(
        paths,
        recursive=recursive,
        jobs=jobs,
        client=client,
        roles=roles,
        line=line,
        priority=priority,
    )
