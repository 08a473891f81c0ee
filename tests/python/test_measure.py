"""The marker measurements and the phasors: against signals with known answers, and equal to
what tavlon-cli computes for a real record."""

import json
import math

import pytest

import tavlon
from conftest import SAMPLES, period_sine, write_comtrade

REAL = SAMPLES / "drewsilcock__comtrade-rs" / "tests" / "comtrade_files" / "real_1999_bin.cfg"
PHI = math.radians(30)


@pytest.fixture(scope="module")
def signals(tmp_path_factory):
    """50 Hz at 1 kHz, 20 samples a period; the trigger 100 ms after the first sample, so
    that a time t from the trigger is t + 0.1 s into the sines."""
    path = write_comtrade(
        tmp_path_factory.mktemp("signals") / "signals.cfg",
        [
            ("UA", "V", "A", 1.0, 0.0, period_sine(100.0)),
            ("IA", "A", "A", 1.0, 0.0, period_sine(10.0, phase=-PHI)),
            (
                "MIX",
                "V",
                "",
                1.0,
                0.0,
                lambda t: period_sine(50.0)(t) + period_sine(20.0, 3, 0.3)(t),
            ),
            ("UB", "V", "B", 1.0, 0.0, period_sine(100.0, phase=-2 * math.pi / 3)),
            ("UC", "V", "C", 1.0, 0.0, period_sine(100.0, phase=2 * math.pi / 3)),
        ],
        samples=200,
    )
    return tavlon.open(path)


@pytest.mark.parametrize(
    "kind, channel, left, right, second, expected",
    [
        ("rms", "UA", 0.0, 40.0, None, 100 / math.sqrt(2)),
        ("rms", "IA", -60.0, 20.0, None, 10 / math.sqrt(2)),
        ("rms", "MIX", 0.0, 60.0, None, math.sqrt((50**2 + 20**2) / 2)),
        ("fft1", "UA", 40.0, None, None, 100.0),
        ("fft1", "MIX", 40.0, None, None, 50.0),
        ("fft3", "MIX", 40.0, None, None, 20.0),
        ("fft2", "MIX", 40.0, None, None, 0.0),
        ("fft5", "MIX", 40.0, None, None, 0.0),
        # Exactly on a sample, and halfway between two (the line through them).
        ("value", "UA", 3.0, None, None, 100 * math.sin(2 * math.pi * 50 * 0.103)),
        (
            "value",
            "UA",
            3.5,
            None,
            None,
            50 * (math.sin(2 * math.pi * 50 * 0.103) + math.sin(2 * math.pi * 50 * 0.104)),
        ),
        # Voltage 100 V, current 10 A lagging by 30 degrees, both as peak coefficients.
        ("p", "UA", 40.0, None, "IA", 100 * 10 / 2 * math.cos(PHI)),
        ("s", "UA", 40.0, None, "IA", 100 * 10 / 2),
        ("z", "UA", 40.0, None, "IA", 10.0),
        ("r", "UA", 40.0, None, "IA", 10 * math.cos(PHI)),
    ],
)
def test_measurements_of_known_signals(signals, kind, channel, left, right, second, expected):
    result = signals.measure(kind, channel, left, right, second=second)
    assert result == pytest.approx(expected, rel=1e-9, abs=1e-7)


def test_reactive_parts_have_the_programs_sign(signals):
    # The current lags the voltage: a reactive power and reactance of 250 var and 5 ohm, of
    # the same sign, which a leading current turns round.
    q = signals.measure("q", "UA", 40.0, second="IA")
    x = signals.measure("x", "UA", 40.0, second="IA")
    assert abs(q) == pytest.approx(250.0, rel=1e-9)
    assert abs(x) == pytest.approx(5.0, rel=1e-9)
    assert math.copysign(1, q) == math.copysign(1, x)
    # The voltage taken as the current and back: the current now leads.
    assert signals.measure("q", "IA", 40.0, second="UA") == pytest.approx(-q, rel=1e-9)


@pytest.mark.parametrize(
    "kind, left, right",
    [
        ("value", -200.0, None),  # before the first sample
        ("fft1", -150.0, None),  # no sample in the period before the left marker
        ("rms", 150.0, None),  # the period after the left marker runs past the record
    ],
)
def test_measurements_that_cannot_be_made_give_none(signals, kind, left, right):
    assert signals.measure(kind, "UA", left, right) is None


def test_channel_given_by_object_name_or_index(signals):
    import numpy as np

    ua, uc = signals.analog[0], signals.analog[-1]
    # The instantaneous values of two phases differ, so a wrong channel cannot pass.
    for channel, shift, ways in [
        (ua, 0.0, ("UA", 0, np.int64(0), -5)),
        (uc, 2 * math.pi / 3, ("UC", 4, -1)),
    ]:
        expected = signals.measure("value", channel, 3.0)
        assert expected == pytest.approx(100 * math.sin(2 * math.pi * 50 * 0.103 + shift))
        for which in ways:
            assert signals.measure("value", which, 3.0) == expected, which


def test_balanced_three_phases(signals):
    result = signals.phasors(20.0, 40.0, phases=["UA", "UB", "UC"])
    by_name = {p["name"]: p for p in result["phasors"]}
    assert list(by_name) == ["UA", "IA", "MIX", "UB", "UC"]
    for name in ("UA", "UB", "UC"):
        assert by_name[name]["magnitude"] == pytest.approx(100.0, rel=1e-9)
    assert by_name["IA"]["magnitude"] == pytest.approx(10.0, rel=1e-9)
    # The phases follow each other by 120 degrees; the current lags its voltage by 30.
    turn = (by_name["UA"]["angle"] - by_name["UB"]["angle"]) % 360
    assert turn == pytest.approx(120.0, abs=1e-7)
    lag = (by_name["UA"]["angle"] - by_name["IA"]["angle"]) % 360
    assert lag == pytest.approx(30.0, abs=1e-7)
    sequence = result["sequence"]
    assert sequence["positive"]["magnitude"] == pytest.approx(100.0, rel=1e-9)
    assert sequence["zero"]["magnitude"] == pytest.approx(0.0, abs=1e-7)
    assert sequence["negative"]["magnitude"] == pytest.approx(0.0, abs=1e-7)


def test_without_phases_the_first_three_make_the_sequence(signals):
    first_three = signals.phasors(20.0)["sequence"]
    named = signals.phasors(20.0, phases=("UA", "IA", "MIX"))["sequence"]
    assert first_three == named


def cli_number(done):
    text = done.stdout.decode().strip()
    return None if text == "-" else float(text)


@pytest.mark.parametrize(
    "kind, channel, second, left, right",
    [
        ("value", 1, None, 12.3, None),
        ("rms", 1, None, 0.0, 60.0),
        ("rms", 5, None, 10.0, None),
        ("fft1", 2, None, 40.0, None),
        ("fft3", 2, None, 40.0, None),
        ("fft7", 3, None, 80.0, None),
        ("p", 6, 1, 40.0, None),
        ("q", 7, 2, 40.0, None),
        ("z", 2, 5, 60.0, None),
        ("x", 3, 6, 60.0, None),
    ],
)
def test_measurements_equal_the_cli(cli, kind, channel, second, left, right):
    args = ["measure", REAL, "--type", kind, "--channel", channel, "--left", left]
    if second:
        args += ["--second", second]
    if right is not None:
        args += ["--right", right]
    expected = cli_number(cli(*args))
    record = tavlon.open(REAL)
    got = record.measure(
        kind, channel - 1, left, right, second=None if second is None else second - 1
    )
    assert got == expected
    assert got is not None


@pytest.mark.parametrize("left, right", [(20.0, None), (20.0, 70.0), (-50.0, 0.0)])
def test_phasors_equal_the_cli(cli, left, right):
    args = ["phasor", REAL, "--left", left]
    if right is not None:
        args += ["--right", right]
    done = cli(*args)
    assert done.returncode == 0, done.stderr
    expected = json.loads(done.stdout)
    assert tavlon.open(REAL).phasors(left, right) == expected
    assert len(expected["phasors"]) == 24


def test_measurements_use_the_signals_frequency_when_the_record_states_another(tmp_path):
    # 60 Hz signals in a record that says 50 Hz are measured as in one that says 60 Hz, as the
    # window measures them.
    sixty = lambda amplitude, phase=0.0: (
        lambda t: amplitude * math.sin(2 * math.pi * 60 * t + phase + 0.4)
    )
    records = {}
    for stated in ("50", "60"):
        path = write_comtrade(
            tmp_path / f"stated{stated}.cfg",
            [
                ("UA", "V", "A", 1.0, 0.0, sixty(100.0)),
                ("UB", "V", "B", 1.0, 0.0, sixty(100.0, -2 * math.pi / 3)),
                ("UC", "V", "C", 1.0, 0.0, sixty(100.0, 2 * math.pi / 3)),
            ],
            rate=6000.0,
            samples=3000,
        )
        lines = path.read_bytes().split(b"\r\n")
        lines[lines.index(b"50")] = stated.encode()
        path.write_bytes(b"\r\n".join(lines))
        records[stated] = tavlon.open(path)
    said, right = records["50"], records["60"]
    assert (said.frequency, right.frequency) == (50, 60)
    for kind in ("rms", "fft1", "fft3"):
        assert said.measure(kind, "UA", 100.0) == pytest.approx(
            right.measure(kind, "UA", 100.0), rel=1e-9
        ), kind
    # One 60 Hz cycle is within a sample's inclusion of the sine's RMS; a 50 Hz one is not.
    assert said.measure("rms", "UA", 100.0) == pytest.approx(100 / math.sqrt(2), rel=0.01)
    a, b = said.phasors(100.0), right.phasors(100.0)
    for x, y in zip(a["phasors"], b["phasors"]):
        assert x["magnitude"] == pytest.approx(y["magnitude"], rel=1e-9)
        assert x["angle"] == pytest.approx(y["angle"], abs=1e-6)
