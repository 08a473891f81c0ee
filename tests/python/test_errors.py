"""A record that cannot be read raises RecordError with the program's own message; wrong
arguments raise Python's usual errors."""

import pytest

import tavlon
from conftest import write_comtrade


def broken_records(folder):
    """Each name with a record the reader refuses, made in folder."""
    good = write_comtrade(folder / "good.cfg", [("IA", "A", "", 1.0, 0.0, [1, 2, 3])], samples=3)
    text = good.read_text()
    (folder / "nodata.cfg").write_text(text)
    (folder / "binary.cfg").write_bytes(b"\x00\x01\x02" * 100)
    (folder / "count.cfg").write_text(text.replace("1,1A,0D", "5,1A,0D"))
    (folder / "count.dat").write_bytes((folder / "good.dat").read_bytes())
    (folder / "empty.cfg").write_text("")
    return ["missing.cfg", "nodata.cfg", "binary.cfg", "count.cfg", "empty.cfg"]


def test_reader_messages_are_the_programs(cli, tmp_path):
    names = broken_records(tmp_path)
    for name in names:
        path = tmp_path / name
        done = cli("csv", path)
        assert done.returncode == 1, name
        with pytest.raises(tavlon.RecordError) as failure:
            tavlon.open(path)
        assert str(failure.value) == done.stderr.decode().strip(), name
    # The messages tell the cases apart.
    texts = set()
    for name in names:
        with pytest.raises(tavlon.RecordError) as failure:
            tavlon.open(tmp_path / name)
        texts.add(str(failure.value))
    assert len(texts) == len(names)


def test_a_file_of_another_kind_is_named_in_the_message(tmp_path):
    notes = tmp_path / "notes.txt"
    notes.write_text("a,b,c\n")
    with pytest.raises(tavlon.RecordError, match="notes.txt") as failure:
        tavlon.open(notes)
    assert ".cfg" in str(failure.value) and ".zav" in str(failure.value)


def test_record_error_is_an_exception_of_the_package():
    assert issubclass(tavlon.RecordError, Exception)
    assert not issubclass(tavlon.RecordError, (OSError, ValueError))
    assert tavlon.RecordError.__module__ == "tavlon"


@pytest.fixture
def record(tmp_path):
    return tavlon.open(
        write_comtrade(
            tmp_path / "r.cfg",
            [("UA", "V", "A", 1.0, 0.0, [1] * 50), ("IA", "A", "A", 1.0, 0.0, [2] * 50)],
            [("TRIP", [0] * 50)],
            samples=50,
        )
    )


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda r, p: tavlon.open(p, encoding="latin-9"), ValueError),
        (lambda r, p: tavlon.open(p, encoding="UTF-16LE"), ValueError),
        (lambda r, p: r.measure("peak", 0, 10.0), ValueError),
        (lambda r, p: r.measure("p", 0, 10.0), ValueError),
        (lambda r, p: r.measure("rms", 5, 10.0), IndexError),
        (lambda r, p: r.measure("rms", "IB", 10.0), KeyError),
        (lambda r, p: r.measure("rms", 1.5, 10.0), TypeError),
        (lambda r, p: r.measure("rms", True, 10.0), TypeError),
        (lambda r, p: r.measure("rms", -3, 10.0), IndexError),
        (lambda r, p: r.phasors(30.0, 20.0), ValueError),
        (lambda r, p: r.phasors(10.0, phases=["UA", "IA"]), ValueError),
        (lambda r, p: r.phasors(10.0, phases=["UA", "IA", "UC"]), ValueError),
        (lambda r, p: r.save(p.with_name("out.cfg"), revision=1991), ValueError),
        (lambda r, p: r.save(p.with_name("out.cfg"), data_type="TEXT"), ValueError),
    ],
)
def test_wrong_arguments(record, tmp_path, call, error):
    with pytest.raises(error):
        call(record, tmp_path / "r.cfg")


def test_a_channel_of_another_record_is_refused(record, tmp_path):
    other = tavlon.open(record.path)
    with pytest.raises(ValueError, match="another record"):
        record.measure("rms", other.analog[0], 10.0)


def test_a_closed_record_says_so(record):
    channel = record.analog[0]
    with record:
        pass
    assert record.closed
    with pytest.raises(ValueError, match="closed"):
        record.station
    # What was taken from it stays usable.
    assert channel.values[0] == 1.0


def test_a_refused_save_raises_the_programs_message(record, tmp_path):
    with pytest.raises(tavlon.RecordError, match="not the name of a COMTRADE"):
        record.save(tmp_path / "out.txt", data_type="ASCII")
    assert not (tmp_path / "out.txt").exists()
