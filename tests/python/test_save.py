"""Saving writes what the record window writes; the saved files read back as the record."""

import numpy as np
import pytest

import tavlon
from conftest import SAMPLES

REAL = SAMPLES / "drewsilcock__comtrade-rs" / "tests" / "comtrade_files" / "real_1999_bin.cfg"
SMALL = SAMPLES / "dparrini__python-comtrade" / "tests" / "sample_files" / "sample_bin.cfg"


def assert_same_samples(saved, record):
    assert [c.name for c in saved.analog] == [c.name for c in record.analog]
    assert [c.unit for c in saved.analog] == [c.unit for c in record.analog]
    assert [c.name for c in saved.digital] == [c.name for c in record.digital]
    np.testing.assert_allclose(saved.time, record.time, rtol=0, atol=1e-9)
    for a, b in zip(saved.analog + saved.digital, record.analog + record.digital):
        np.testing.assert_array_equal(a.values, b.values, err_msg=a.name)


@pytest.mark.parametrize("source", [REAL, SMALL], ids=["real", "small"])
@pytest.mark.parametrize("revision", [1999, 2013])
@pytest.mark.parametrize("data_type", ["ASCII", "BINARY", "BINARY32", "FLOAT32"])
def test_comtrade_save_reads_back(tmp_path, source, revision, data_type):
    record = tavlon.open(source)
    record.save(tmp_path / "out.cfg", revision=revision, data_type=data_type)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["out.cfg", "out.dat", "out.inf"]
    saved = tavlon.open(tmp_path / "out.cfg")
    assert (saved.revision, saved.data_type) == (revision, data_type)
    assert (saved.station, saved.device) == (record.station, record.device)
    assert saved.trigger_time == record.trigger_time
    assert saved.frequency == record.frequency
    assert_same_samples(saved, record)


def test_combined_file(tmp_path):
    record = tavlon.open(REAL)
    record.save(tmp_path / "one.cff", data_type="FLOAT32")
    assert [p.name for p in tmp_path.iterdir()] == ["one.cff"]
    saved = tavlon.open(tmp_path / "one.cff")
    assert (saved.revision, saved.data_type) == (2013, "FLOAT32")
    assert_same_samples(saved, record)


def test_zav_save_reads_back(tmp_path):
    record = tavlon.open(SMALL)
    record.save(tmp_path / "legacy.zav")
    saved = tavlon.open(tmp_path / "legacy.zav")
    assert (saved.revision, saved.data_type, saved.encoding) == (None, "ZAV", None)
    # A legacy record keeps its trigger to the millisecond.
    assert saved.trigger_time == record.trigger_time.replace(
        microsecond=record.trigger_time.microsecond // 1000 * 1000
    )
    assert [c.name for c in saved.analog] == [c.name for c in record.analog]
    for a, b in zip(saved.analog, record.analog):
        np.testing.assert_allclose(a.values, b.values, rtol=1e-12, err_msg=a.name)
    # Its times count from that millisecond: every sample keeps its time of day.
    shift = (record.trigger_time - saved.trigger_time).total_seconds()
    np.testing.assert_allclose(saved.time - shift, record.time, atol=1e-9)
