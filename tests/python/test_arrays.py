"""The channels' arrays: the stored column without a copy, kept alive by the array alone;
values scaled from it; times; digital states on the record's grid."""

import datetime
import gc
import shutil
import tracemalloc

import numpy as np
import pytest

import tavlon
from conftest import SAMPLES, write_comtrade

FILES = SAMPLES / "dparrini__python-comtrade" / "tests" / "sample_files"
BIG = SAMPLES / "diamondrod__q_comtrade" / "files" / "sample_binary.cfg"


@pytest.mark.parametrize(
    "path, dtype",
    [
        (FILES / "sample_bin.cfg", np.int16),
        (FILES / "sample_float32.cff", np.float32),
        (
            SAMPLES
            / "gabrieldelaparra__ComtradeHandler/ComtradeHandler.Wpf.App/Resources/Comtrade1.cfg",
            np.float32,
        ),
        (BIG, np.int16),
    ],
    ids=["BINARY", "FLOAT32 cff", "FLOAT32", "BINARY large"],
)
def test_raw_is_the_stored_column_in_its_own_type(path, dtype):
    record = tavlon.open(path)
    for channel in record.analog:
        raw = channel.raw
        assert raw.dtype == dtype
        assert not raw.flags.writeable and not raw.flags.owndata
        with pytest.raises(ValueError):
            raw[0] = 1
        # Two views of one column are the same memory, not two copies.
        assert np.shares_memory(raw, channel.raw)
        a, b = channel.scale
        valid = channel.valid
        np.testing.assert_array_equal(channel.values[valid], raw[valid].astype(np.float64) * a + b)
        assert np.isnan(channel.values[~valid]).all()


def test_raw_keeps_its_samples_after_the_record_is_gone():
    record = tavlon.open(BIG)
    raw = record.analog[3].raw
    expected = raw.copy()
    assert raw.base is not None
    del record
    gc.collect()
    # Fresh arrays would take the samples' memory had it been freed with the record.
    taken = [np.full(len(expected), 12345, dtype=np.int16) for _ in range(64)]
    np.testing.assert_array_equal(raw, expected)
    del taken


def test_raw_makes_no_copy_where_values_do():
    record = tavlon.open(BIG)
    channel = record.analog[0]
    n = len(channel)
    assert n * 2 > 40000
    gc.collect()
    tracemalloc.start()
    try:
        raw = channel.raw
        raw_peak = tracemalloc.get_traced_memory()[1]
        tracemalloc.reset_peak()
        values = channel.values
        values_peak = tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
    # NumPy reports its buffers to tracemalloc: the float64 values show up, the view does not.
    assert values_peak >= values.nbytes
    assert raw_peak < raw.nbytes / 4


def test_missing_samples_are_not_valid(tmp_path):
    # The sample's own file of missing values (99999 in ASCII) under its header.
    shutil.copy(FILES / "sample_ascii.cfg", tmp_path / "gaps.cfg")
    shutil.copy(FILES / "sample_ascii_missing.dat", tmp_path / "gaps.dat")
    record = tavlon.open(tmp_path / "gaps.cfg")
    ia, ib, ic, _ = record.analog
    assert not ia.valid[1] and not ib.valid[2] and not ic.valid[3]
    assert ia.valid[0] and ia.valid[2]
    assert np.isnan(ia.values[1]) and not np.isnan(ia.values[0])
    # The stored column holds its type's missing-data marker there.
    assert ia.raw[1] == np.iinfo(ia.raw.dtype).min
    a, b = ia.scale
    assert ia.values[0] == -83 * a + b


def test_scaled_codes_times_and_digital_states(tmp_path):
    codes = [3, -7, 0, 32767, -32767, 1000, 5, 5]
    states = [0, 0, 1, 1, 0, 1, 1, 0]
    path = write_comtrade(
        tmp_path / "small.cfg",
        [("VA", "kV", "A", 0.5, 1.25, codes)],
        [("TRIP", states), ("CLOSE", [0] * 8)],
        rate=2000.0,
        samples=8,
        first="03/04/2022,11:12:13.000250",
        trigger="03/04/2022,11:12:13.001750",
    )
    record = tavlon.open(path)
    assert record.revision == 1999 and record.data_type == "ASCII"
    assert record.start_time == datetime.datetime(2022, 4, 3, 11, 12, 13, 250)
    assert record.trigger_time == datetime.datetime(2022, 4, 3, 11, 12, 13, 1750)
    # 0.5 ms per sample from the first one, which lies 1.5 ms before the trigger, the
    # program's time origin.
    np.testing.assert_allclose(record.time, (np.arange(8) * 0.5 - 1.5) / 1000, atol=1e-12)
    (va,) = record.analog
    assert (va.name, va.unit, va.phase, va.index, va.kind) == ("VA", "kV", "A", 0, "analog")
    assert (va.primary, va.secondary, va.is_primary) == (100.0, 1.0, True)
    np.testing.assert_array_equal(va.raw, codes)
    np.testing.assert_array_equal(va.values, np.array(codes) * 0.5 + 1.25)
    trip, close = record.digital
    assert (trip.index, trip.kind, trip.raw, trip.scale) == (0, "digital", None, None)
    np.testing.assert_array_equal(trip.values, states)
    np.testing.assert_array_equal(close.values, np.zeros(8))
    np.testing.assert_array_equal(trip.time, record.time)


def test_reprs_name_what_they_show(tmp_path):
    path = write_comtrade(
        tmp_path / "r.cfg",
        [("IA", "A", "A", 1.0, 0.0, [1, 2, 3])],
        [("TRIP", [0, 1, 1])],
        samples=3,
    )
    record = tavlon.open(path)
    assert repr(record) == (
        "<tavlon.Record 'North' device='Relay 7' 1999 ASCII: 1 analog, 1 digital, 3 samples>"
    )
    assert repr(record.analog[0]) == "<tavlon.Channel analog 0 'IA' [A] phase='A', 3 samples>"
    assert repr(record.digital[0]) == "<tavlon.Channel digital 0 'TRIP', 3 samples>"
    record.close()
    assert repr(record) == "<tavlon.Record closed>"


def test_to_dataframe_has_every_channel_by_time(tmp_path):
    pandas = pytest.importorskip("pandas")
    path = write_comtrade(
        tmp_path / "f.cfg",
        [("I", "A", "", 2.0, 0.0, [1, 2, 3]), ("I", "A", "", 1.0, 0.0, [4, 5, 6])],
        [("TRIP", [0, 1, 1])],
        samples=3,
    )
    frame = tavlon.open(path).to_dataframe()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["I", "I", "TRIP"]
    assert frame.index.name == "time"
    np.testing.assert_array_equal(frame.iloc[:, 0], [2.0, 4.0, 6.0])
    np.testing.assert_array_equal(frame.iloc[:, 1], [4.0, 5.0, 6.0])
    np.testing.assert_array_equal(frame.iloc[:, 2], [0, 1, 1])
