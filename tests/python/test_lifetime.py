"""A record lives in memory: it outlives its files, and threads read records side by side."""

import concurrent.futures
import shutil

import numpy as np

import tavlon
from conftest import SAMPLES, sample_records

BINARY = SAMPLES / "drewsilcock__comtrade-rs" / "tests" / "comtrade_files" / "real_1999_bin.cfg"


def test_record_outlives_its_files(tmp_path):
    for suffix in (".cfg", ".dat"):
        shutil.copy(BINARY.with_suffix(suffix), tmp_path / ("copy" + suffix))
    record = tavlon.open(tmp_path / "copy.cfg")
    before = [c.values for c in record.analog]
    rms = record.measure("rms", 0, 10.0, 50.0)
    for suffix in (".cfg", ".dat"):
        (tmp_path / ("copy" + suffix)).unlink()
    assert not any(tmp_path.iterdir())
    for channel, values in zip(record.analog, before):
        np.testing.assert_array_equal(channel.values, values)
    assert record.measure("rms", 0, 10.0, 50.0) == rms
    record.save(tmp_path / "again.cfg", data_type="ASCII")
    again = tavlon.open(tmp_path / "again.cfg")
    assert [c.name for c in again.analog] == [c.name for c in record.analog]


def fingerprint(path, encoding=None):
    """What a reader thread sees of a record: every channel's values and the times."""
    try:
        record = tavlon.open(path, encoding=encoding)
    except tavlon.RecordError as e:
        return ("error", str(e))
    with record:
        return (
            record.station,
            record.time.tobytes(),
            tuple(c.values.tobytes() for c in record.analog + record.digital),
        )


def test_threads_read_different_records_at_once():
    paths = sample_records()
    alone = {p: fingerprint(p) for p in paths}
    # Some reads take the headers' text in a code page of their own; their samples stay.
    jobs = [(p, "windows-1252" if i % 5 == 0 else None) for i, p in enumerate(paths * 3)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        seen = list(pool.map(lambda job: fingerprint(*job), jobs))
    for (path, encoding), result in zip(jobs, seen):
        if encoding is None or alone[path][0] == "error":
            assert result == alone[path], path
        else:
            # The same samples whatever the fallback; only text may read otherwise.
            assert result[1:] == alone[path][1:], path
