"""Derived curves from Python: the numbers tavlon-cli csv --derive prints, the answers of
known signals, and the engine's messages as ValueError."""

import csv
import json
import io
import math

import numpy as np
import pytest

import tavlon
from conftest import SAMPLES, period_sine, write_comtrade

REAL = SAMPLES / "drewsilcock__comtrade-rs" / "tests" / "comtrade_files" / "real_1999_bin.cfg"
PHI = math.radians(30)
SHIFTS = (0.0, -2 * math.pi / 3, 2 * math.pi / 3)


def stepped(amplitude, shift, factor, frequency=50.0):
    """A sine whose amplitude is `factor` times larger from 0.1 s to 0.16 s."""

    def value(t):
        a = amplitude * (factor if 0.1 <= t < 0.16 else 1.0)
        return a * math.sin(2 * math.pi * frequency * t + shift)

    return value


def three_phases(path, rate, frequency=50.0):
    """UA, UB, UC, IA, IB, IC (channels 1 to 6) with a fault on phase A, and TRIP (7)."""
    samples = int(rate * 0.3)
    analog = [
        (f"U{p}", "kV", p, 1.0, 0.0, stepped(100.0, s, 0.3 if p == "A" else 1.0, frequency))
        for p, s in zip("ABC", SHIFTS)
    ] + [
        (f"I{p}", "A", p, 1.0, 0.0, stepped(400.0, s - 0.5, 8.0 if p == "A" else 1.0, frequency))
        for p, s in zip("ABC", SHIFTS)
    ]
    trip = [1 if 0.12 <= i / rate < 0.17 else 0 for i in range(samples)]
    return write_comtrade(path, analog, [("TRIP", trip)], rate=rate, samples=samples)


@pytest.fixture(scope="module")
def records(tmp_path_factory):
    folder = tmp_path_factory.mktemp("derive")
    return {
        # 20 samples a cycle: the record's own samples; 1234 Hz: an even grid in between.
        "even": three_phases(folder / "even.cfg", 1000.0),
        "uneven": three_phases(folder / "uneven.cfg", 1234.0, 50.4),
        "real": REAL,
    }


ALL_KINDS = [
    "rms:1", "mag:4", "angle:2:1", "h:4:3", "hpct:4:0", "thd:4", "seq0:4,5,6", "seq1:1,2,3",
    "seq2:4,5,6", "seq0angle:4,5,6", "seq2angle:1,2,3", "unb:1,2,3", "p:1,4", "q:1,4", "s:1,4",
    "pf:1,4", "p3:1,2,3,4,5,6", "q3:1,2,3,4,5,6", "s3:1,2,3,4,5,6", "pf3:1,2,3,4,5,6",
    "freq:1", "rocof:1", "z:1,2,3,4,5,6:BC", "x:1,2,3,4,5,6:AB",
]  # fmt: skip
CASES = (
    [("even", text) for text in ALL_KINDS]
    + [("uneven", text) for text in ("rms:4", "h:1:2", "seq2:1,2,3", "q3:1,2,3,4,5,6", "freq:2")]
    + [("real", text) for text in ("rms:1", "thd:6", "seq1:6,7,8", "p:6,1", "rocof:7")]
)


@pytest.mark.parametrize("record, text", CASES)
def test_derive_is_what_the_command_line_prints(cli, records, record, text):
    path = records[record]
    done = cli("csv", path, "--derive", text)
    assert done.returncode == 0, done.stderr
    table = list(csv.reader(io.StringIO(done.stdout.decode())))
    with tavlon.open(path) as rec:
        curve = rec.derive(text)
        time = rec.time
    assert table[0][-1] == curve["name"]
    rows = table[1:]
    assert len(rows) == len(curve["values"]) == len(curve["time"])
    np.testing.assert_array_equal(curve["time"], time)
    printed = np.array([float(row[-1]) if row[-1] else math.nan for row in rows])
    # The command line prints 15 significant digits.
    np.testing.assert_allclose(curve["values"], printed, rtol=1e-14, atol=0, equal_nan=True)
    np.testing.assert_allclose(
        curve["time"] * 1000, [float(row[0]) for row in rows], rtol=1e-14, atol=1e-12
    )
    assert curve["values"].dtype == np.float64 and curve["time"].dtype == np.float64
    assert np.isnan(curve["values"][0]) and not np.isnan(curve["values"]).all()


@pytest.fixture(scope="module")
def clean(tmp_path_factory):
    """50 Hz at 1 kHz: a balanced set of voltages, IA lagging UA by 30 degrees with 30 % of
    second harmonic."""
    path = write_comtrade(
        tmp_path_factory.mktemp("clean") / "clean.cfg",
        [
            ("UA", "V", "A", 1.0, 0.0, period_sine(100.0)),
            ("UB", "V", "B", 1.0, 0.0, period_sine(100.0, phase=SHIFTS[1])),
            ("UC", "V", "C", 1.0, 0.0, period_sine(100.0, phase=SHIFTS[2])),
            (
                "IA",
                "A",
                "A",
                1.0,
                0.0,
                lambda t: period_sine(10.0, phase=-PHI)(t) + period_sine(3.0, 2)(t),
            ),
        ],
        samples=200,
    )
    with tavlon.open(path) as record:
        yield record


ROOT2 = math.sqrt(2)


@pytest.mark.parametrize(
    "kind, channels, param, name, unit, expected",
    [
        ("rms", "UA", None, "RMS(UA)", "V", 100 / ROOT2),
        ("rms", "IA", None, "RMS(IA)", "A", math.sqrt((10**2 + 3**2) / 2)),
        ("mag", "IA", None, "H1(IA)", "A", 10 / ROOT2),
        ("h", "IA", 2, "H2(IA)", "A", 3 / ROOT2),
        ("h", "IA", 3, "H3(IA)", "A", 0.0),
        ("hpct", "IA", 2, "H2%(IA)", "%", 30.0),
        ("thd", "IA", None, "THD(IA)", "%", 30.0),
        ("angle", "IA", "UA", "Angle(IA,UA)", None, -30.0),
        ("p", ["UA", "IA"], None, "P(UA,IA)", "W", 500 * math.cos(PHI)),
        ("q", ["UA", "IA"], None, "Q(UA,IA)", "var", 500 * math.sin(PHI)),
        ("s", ["UA", "IA"], None, "S(UA,IA)", "VA", 500.0),
        ("pf", ["UA", "IA"], None, "PF(UA,IA)", None, math.cos(PHI)),
        ("seq1", ["UA", "UB", "UC"], None, None, "V", 100 / ROOT2),
        ("seq2", ["UA", "UB", "UC"], None, None, "V", 0.0),
        ("unb", ["UA", "UB", "UC"], None, None, "%", 0.0),
        ("freq", "UA", None, None, "Hz", 50.0),
    ],
)
def test_derived_quantities_of_known_signals(clean, kind, channels, param, name, unit, expected):
    curve = clean.derive(kind, channels, param)
    if name is not None:
        assert curve["name"] == name
    if unit is not None:
        assert curve["unit"] == unit
    values, time = curve["values"], curve["time"]
    # Nothing before a whole cycle of samples; the answer once there is one.
    assert np.isnan(values[time < time[0] + 0.0185]).all()
    settled = values[time >= time[0] + 0.025]
    assert len(settled) > 100
    np.testing.assert_allclose(settled, expected, rtol=1e-6, atol=1e-6 * 100)


def test_channels_by_number_name_or_channel_give_the_same_curve(clean):
    ua, ia = clean.analog[0], clean.analog[3]
    by_text = clean.derive("q:1,4")
    for curve in (
        clean.derive("q", [1, 4]),
        clean.derive("q", ["UA", "IA"]),
        clean.derive("q", (ua, ia)),
        clean.derive("q", [np.int64(1), ia]),
    ):
        assert curve["name"] == by_text["name"] and curve["unit"] == by_text["unit"]
        np.testing.assert_array_equal(curve["values"], by_text["values"])
    np.testing.assert_array_equal(
        clean.derive("angle", ia, ua)["values"], clean.derive("angle:4:1")["values"]
    )
    np.testing.assert_array_equal(
        clean.derive("h", "IA", 2)["values"], clean.derive("h:4:2")["values"]
    )


@pytest.mark.parametrize(
    "text",
    ["foo:1", "rms", "rms:1:2", "seq0:4,5", "h:4:99", "rms:9", "rms:7", "angle:1:7", "h:1:50"],
)
def test_bad_texts_give_the_command_lines_message(cli, records, text):
    path = records["even"]
    done = cli("csv", path, "--derive", text)
    assert done.returncode == 2
    with tavlon.open(path) as record, pytest.raises(ValueError) as failure:
        record.derive(text)
    assert "--derive " + str(failure.value) == done.stderr.decode().strip()


@pytest.mark.parametrize(
    "args, error, match",
    [
        (("rms", "nobody"), ValueError, "nobody"),
        (("rms", "TRIP"), ValueError, "digital"),
        (("rms", 0), ValueError, "bad channel number"),
        (("seq1", ["UA", "UB"]), ValueError, "takes 3 channels"),
        (("rms:1", 1), ValueError, "not both"),
        (("h:1:2", None, 3), ValueError, "channels"),
        (("h", "UA", "UB"), TypeError, "order"),
        (("rms", 1.0), TypeError, "channel"),
        (("rms", True), TypeError, "channel"),
    ],
)
def test_bad_arguments(records, args, error, match):
    with tavlon.open(records["even"]) as record:
        with pytest.raises(error, match=match):
            record.derive(*args)


def test_a_channel_of_another_record_is_refused(records):
    with tavlon.open(records["even"]) as one, tavlon.open(records["uneven"]) as other:
        with pytest.raises(ValueError, match="another record"):
            one.derive("rms", other.analog[0])


LINE = "0.03,0.3,0.1,1.0,100"


def test_loops_take_the_line_data_and_the_current_direction(cli, records):
    """An earth loop needs the line text --line takes; the loop named as param is the text's;
    reversed currents turn the impedance round."""
    path = records["even"]
    done = cli("csv", path, "--derive", "z:1,2,3,4,5,6:AG", "--line", LINE)
    assert done.returncode == 0, done.stderr
    rows = list(csv.reader(io.StringIO(done.stdout.decode())))
    printed = np.array([float(row[-1]) if row[-1] else math.nan for row in rows[1:]])
    with tavlon.open(path) as record:
        curve = record.derive("z", [1, 2, 3, 4, 5, 6], "AG", line=LINE)
        assert curve["name"] == rows[0][-1] == "Z(AG)" and curve["unit"] == "\u03a9"
        np.testing.assert_allclose(curve["values"], printed, rtol=1e-14, atol=0, equal_nan=True)
        with pytest.raises(ValueError, match="the earth loop AG needs the line data"):
            record.derive("z:1,2,3,4,5,6:AG")
        with pytest.raises(ValueError, match="line"):
            record.derive("z:1,2,3,4,5,6:AG", line="0.03,0.3")
        with pytest.raises(TypeError, match="named"):
            record.derive("x", [1, 2, 3, 4, 5, 6], 3)
        ahead = record.derive("x:1,2,3,4,5,6:BG", line=LINE)["values"]
        back = record.derive("x:1,2,3,4,5,6:BG", line=LINE, reverse_current=True)["values"]
        assert not np.isnan(ahead).all()
        np.testing.assert_allclose(back, -ahead, rtol=1e-12, equal_nan=True)


def test_what_the_record_keeps_counts(cli, tmp_path):
    """The line and the reversed current direction a record keeps from its window (its side
    file) serve derive and locate without arguments, and a saved copy keeps them."""
    path = three_phases(tmp_path / "kept.cfg", 1000.0)
    with tavlon.open(path) as plain:
        with pytest.raises(ValueError, match="the record keeps no line data"):
            plain.locate()
    path.with_suffix(".inf").write_text(
        '[KX Line]\r\nLine={"r1":0.03,"x1":0.3,"r0":0.1,"x0":1.0,"length":100}\r\n'
        "ReverseCurrent=1\r\n"
    )
    for opened in (path, tmp_path / "copy.cfg"):
        with tavlon.open(opened) as record:
            # The saved copy's samples are rounded to its data type: each copy against itself.
            given = record.derive("x:1,2,3,4,5,6:AG", line=LINE, reverse_current=True)["values"]
            assert np.nanmax(np.abs(given)) > 0
            np.testing.assert_array_equal(record.derive("x:1,2,3,4,5,6:AG")["values"], given)
            assert record.locate() == record.locate(LINE, reverse_current=True)
            if opened == path:
                record.save(tmp_path / "copy.cfg")
    done = cli("locate", tmp_path / "copy.cfg")
    assert done.returncode == 0, done.stderr
    assert json.loads(done.stdout)["length_km"] == 100
