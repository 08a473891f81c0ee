"""The real sample records read through the module give what tavlon-cli csv prints, value by
value; those the program cannot read fail with its message."""

import csv
import io
import json
import math

import numpy as np
import pytest

import tavlon
from conftest import SAMPLES, sample_records


def cli_table(cli, path):
    """tavlon-cli csv of a record: the header and the columns as text, or the error text."""
    done = cli("csv", path)
    if done.returncode != 0:
        return None, done.stderr.decode().strip()
    rows = list(csv.reader(io.StringIO(done.stdout.decode(), newline="")))
    return rows[0], [list(column) for column in zip(*rows[1:])] if len(rows) > 1 else []


@pytest.mark.parametrize(
    "path", sample_records(), ids=lambda p: str(p.relative_to(SAMPLES))
)
def test_sample_matches_cli_csv(cli, path):
    header, columns = cli_table(cli, path)
    if header is None:
        with pytest.raises(tavlon.RecordError) as failure:
            tavlon.open(path)
        assert str(failure.value) == columns
        return
    record = tavlon.open(path)
    channels = record.analog + record.digital
    assert header == ["time_ms"] + [c.name for c in channels]
    samples = len(columns[0]) if columns else 0
    assert len(record.time) == samples
    np.testing.assert_allclose(
        record.time * 1000, [float(t) for t in columns[0]], rtol=1e-12, atol=1e-9
    )
    for channel, column in zip(record.analog, columns[1:]):
        expected = np.array([float(v) if v else math.nan for v in column])
        values = channel.values
        assert values.dtype == np.float64 and len(channel) == samples
        np.testing.assert_array_equal(channel.valid, ~np.isnan(expected))
        # Both scale the same stored codes; the text has 15 significant digits. NaN where not
        # valid.
        np.testing.assert_allclose(values, expected, rtol=1e-14, atol=0)
        np.testing.assert_array_equal(channel.time, record.time)
    for channel, column in zip(record.digital, columns[1 + len(record.analog) :]):
        values = channel.values
        assert values.dtype == np.uint8
        np.testing.assert_array_equal(values, [int(v) for v in column])
        assert channel.valid.all()


def test_samples_cover_every_data_type_and_revision():
    # The comparison above is only as wide as the records it reads.
    seen = set()
    for path in sample_records():
        try:
            record = tavlon.open(path)
        except tavlon.RecordError:
            continue
        seen.add((record.revision, record.data_type, path.suffix.lower() == ".cff"))
    assert {r for r, _, _ in seen} == {1991, 1999, 2013}
    assert {t for _, t, _ in seen} == {"ASCII", "BINARY", "FLOAT32"}
    assert any(cff for _, _, cff in seen)


def stamp(text):
    """tavlon-cli's "dd/mm/yyyy,hh:mm:ss.ffffff" as (day, month, year of the century, hour,
    minute, second, microsecond): a 1991 record writes two-digit years."""
    date, time = text.split(",")
    day, month, year = map(int, date.split("/"))
    hms, micro = time.split(".")
    hour, minute, second = map(int, hms.split(":"))
    return day, month, year % 100, hour, minute, second, int(micro)


def parts(moment):
    if moment is None:
        return None
    return (
        moment.day,
        moment.month,
        moment.year % 100,
        moment.hour,
        moment.minute,
        moment.second,
        moment.microsecond,
    )


@pytest.mark.parametrize(
    "path", sample_records(), ids=lambda p: str(p.relative_to(SAMPLES))
)
def test_header_matches_cli_info(cli, path):
    done = cli("info", path)
    if done.returncode != 0:
        with pytest.raises(tavlon.RecordError):
            tavlon.open(path)
        return
    info = json.loads(done.stdout)
    record = tavlon.open(path)
    assert record.station == info["station"]
    assert record.device == info["device"]
    assert record.revision == info["revision"]
    assert record.data_type == info["dataType"]
    assert record.encoding == info["encoding"]
    assert record.frequency == info["lineFrequency"]
    assert (len(record.analog), len(record.digital)) == (info["analog"], info["digital"])
    assert parts(record.trigger_time) == stamp(info["trigger"])
    assert parts(record.start_time) == stamp(info["firstSample"])
    names = [c["name"] for c in info["channels"]]
    assert [c.name for c in record.analog + record.digital] == names
    for channel, described in zip(record.analog, info["channels"]):
        assert channel.scale == (described["a"], described["b"])
        assert channel.is_primary == (described["ps"].strip().upper() == "P")


@pytest.mark.parametrize(
    "name, encoding",
    [
        ("dparrini__python-comtrade/tests/sample_files/sample_ascii.cfg", "UTF-8"),
        ("drewsilcock__comtrade-rs/tests/comtrade_files/real_1999_bin.cfg", "UTF-8"),
        ("Esticonv__Wisp.Comtrade/ComtradeTests/ExampleSet2/1.cfg", "windows-1251"),
        ("zhangsonggui__comtrade-io/tests/data/ascii_1991.cfg", "GB18030"),
    ],
)
def test_encoding_of_the_header(name, encoding):
    record = tavlon.open(SAMPLES / name)
    assert record.encoding == encoding
    # Decoded, the names are text: no replacement characters.
    assert all("\ufffd" not in c.name for c in record.analog + record.digital)


@pytest.mark.parametrize("name", ["sample_iso8859-1.cfg", "sample_iso8859-1_bin.cfg"])
def test_encoding_given_reads_the_header_so(name):
    # Portuguese text in ISO-8859-1, whose statistics the reader may take for Central European.
    path = SAMPLES / "dparrini__python-comtrade" / "tests" / "sample_files" / name
    guessed = tavlon.open(path)
    record = tavlon.open(path, encoding="windows-1252")
    assert record.encoding == "windows-1252"
    assert (record.station, record.device) == ("Estação de Medição", "Oscilógrafo")
    for a, b in zip(record.analog + record.digital, guessed.analog + guessed.digital):
        np.testing.assert_array_equal(a.values, b.values)
    # Read as UTF-8 its accented letters are no characters.
    assert "\ufffd" in tavlon.open(path, encoding="utf-8").station
