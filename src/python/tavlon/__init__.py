"""Disturbance records of electrical substations, read with Tavlon's own reader.

COMTRADE records (revisions 1991, 1999 and 2013; ASCII, BINARY, BINARY32 and FLOAT32 data; the
combined .cff) and legacy ZAV records open into memory; their channels are NumPy arrays, and
the measurements are those of Tavlon's marker read-outs::

    import tavlon

    with tavlon.open("fault.cfg") as record:
        current = record.analog[0]
        print(current.name, current.unit, current.values.max())
        print(record.measure("rms", current, 20.0, 60.0))
"""

from __future__ import annotations

import os

from . import _core
from ._core import Channel, Record, RecordError, __version__

__all__ = ["Channel", "Record", "RecordError", "__version__", "open"]


def open(
    path: str | bytes | os.PathLike[str] | os.PathLike[bytes],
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
