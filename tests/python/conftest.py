"""Shared pieces of the Python module's tests: the module from the build folder, tavlon-cli
beside it, the real sample records, and small COMTRADE records written on the spot."""

import math
import os
import pathlib
import subprocess

import pytest

SAMPLES = pathlib.Path(
    os.environ.get(
        "TAVLON_SAMPLES",
        pathlib.Path(__file__).resolve().parents[1] / "records" / "data" / "samples",
    )
)


def pytest_configure(config):
    # ctest reads status 77 as "skipped": the module is optional, and an installed copy from
    # elsewhere must not stand in for the one of this build.
    package = os.environ.get("TAVLON_PYTHON_PACKAGE", "")
    if not package:
        pytest.exit("the Python module tavlon was not built (pybind11 or NumPy missing)", 77)
    try:
        import tavlon
    except ImportError as e:
        pytest.exit(f"the Python module tavlon cannot be imported: {e}", 77)
    here = pathlib.Path(tavlon.__file__).resolve()
    if pathlib.Path(package).resolve() not in here.parents:
        pytest.exit(f"tavlon was imported from {here}, not from the build folder {package}", 1)


def sample_records():
    """Every header of a real sample record: .cfg and .cff, any letter case."""
    return sorted(
        p
        for p in SAMPLES.rglob("*")
        if p.is_file() and p.suffix.lower() in (".cfg", ".cff")
    )


@pytest.fixture(scope="session")
def cli(tmp_path_factory):
    """Runs tavlon-cli with a home of its own, so that it reads the default settings as the
    module does and leaves the user's documents alone."""
    program = os.environ.get("TAVLON_CLI")
    if not program:
        pytest.skip("TAVLON_CLI does not name tavlon-cli")
    home = tmp_path_factory.mktemp("home")
    env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"))

    def run(*args):
        return subprocess.run(
            [program, *map(str, args)], capture_output=True, env=env, check=False
        )

    return run


def period_sine(amplitude, harmonic=1, phase=0.0):
    """A sine of the 50 Hz line as a function of the time in seconds."""
    return lambda t: amplitude * math.sin(2 * math.pi * 50 * harmonic * t + phase)


def number_text(v):
    """A sample as a data file holds it: an integer code as it is, a value in fixed notation
    (12 decimals), a missing sample as an empty field."""
    if v is None:
        return ""
    if isinstance(v, int):
        return str(v)
    return f"{v:.12f}"


def write_comtrade(
    path,
    analog,
    digital=(),
    *,
    rate=1000.0,
    samples=200,
    first="01/02/2021,10:20:30.000000",
    trigger="01/02/2021,10:20:30.100000",
    station="North",
    device="Relay 7",
):
    """Writes a COMTRADE 1999 ASCII record (.cfg and .dat) and returns the .cfg path.

    analog: (name, unit, phase, a, b, codes) with codes the stored numbers per sample, or a
    function of the time in seconds from the first sample giving the value (a = 1, b = 0);
    digital: (name, states)."""
    path = pathlib.Path(path)
    columns = []
    counts = f"{len(analog) + len(digital)},{len(analog)}A,{len(digital)}D"
    lines = [f"{station},{device},1999", counts]
    for n, (name, unit, phase, a, b, codes) in enumerate(analog, 1):
        if callable(codes):
            codes = [codes(i / rate) for i in range(samples)]
        columns.append(codes)
        lines.append(f"{n},{name},{phase},,{unit},{a!r},{b!r},0,-32767,32767,100,1,P")
    for n, (name, states) in enumerate(digital, 1):
        columns.append(states)
        lines.append(f"{n},{name},,,0")
    lines += ["50", "1", f"{rate!r},{samples}", first, trigger, "ASCII", "1"]
    path.write_text("\r\n".join(lines) + "\r\n", encoding="ascii")
    rows = []
    for i in range(samples):
        fields = [str(i + 1), str(round(i * 1e6 / rate))]
        for column in columns:
            fields.append(number_text(column[i]))
        rows.append(",".join(fields))
    path.with_suffix(".dat").write_text("\r\n".join(rows) + "\r\n", encoding="ascii")
    return path

