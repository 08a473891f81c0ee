"""The batch summary from Python: the rows tavlon-cli summary writes as JSON lines, the same
rows from a Dask cluster's workers, and options that cannot be read as ValueError."""

import json
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

import tavlon
from conftest import SAMPLES, write_comtrade
from test_derive import three_phases

LINE = "0.03,0.3,0.1,1.0,100"
ROLES = "VA=1,VB=2,VC=3,IA=4,IB=5,IC=6,TRIP=D1"


@pytest.fixture(scope="module")
def batch(tmp_path_factory):
    """A folder of what a batch meets: a record with a fault, one without, its copy under a
    name that is not UTF-8, a record the reader refuses, a stray file, a dangling link, and a
    subfolder with a link back up the tree."""
    folder = tmp_path_factory.mktemp("batch")
    fault = three_phases(folder / "fault.cfg", 1000.0)
    quiet = write_comtrade(
        folder / "quiet.cfg", [("IA", "A", "A", 1.0, 0.0, [5] * 40)], samples=40
    )
    (folder / "empty.cfg").write_text("")
    (folder / "notes.txt").write_text("not a record\n")
    (folder / "gone.cfg").symlink_to(folder / "nowhere.cfg")
    sub = folder / "sub"
    sub.mkdir()
    shutil.copy(fault, sub / "again.cfg")
    shutil.copy(fault.with_suffix(".dat"), sub / "again.dat")
    (sub / "up").symlink_to(folder, target_is_directory=True)
    odd = os.path.join(os.fsencode(folder), b"caf\xe9")
    shutil.copy(quiet, odd + b".cfg")
    shutil.copy(quiet.with_suffix(".dat"), odd + b".dat")
    return folder


def cli_rows(cli, tmp_path, paths, *options):
    out = tmp_path / "rows.jsonl"
    done = cli("summary", *paths, *options, "--out", out)
    assert done.returncode == 1, done.stderr  # the folder holds entries that are no records
    return [json.loads(line) for line in out.read_text(encoding="utf-8").splitlines()]


OPTIONS = [
    ({}, ["--recursive"]),
    ({"recursive": False}, []),
    ({"priority": True, "jobs": 1}, ["--recursive", "--priority", "--jobs", "1"]),
    ({"line": LINE, "priority": True}, ["--recursive", "--line", LINE, "--priority"]),
    ({"roles": ROLES}, ["--recursive", "--roles", ROLES]),
]


@pytest.mark.parametrize("kwargs, options", OPTIONS, ids=lambda v: str(v))
def test_rows_are_what_the_command_line_writes(cli, tmp_path, batch, kwargs, options):
    paths = [batch, SAMPLES]
    rows = tavlon.summary(paths, **kwargs)
    expected = cli_rows(cli, tmp_path, paths, *options)
    assert rows == expected
    # The folder's troubles are rows of their own, and the fault is found.
    errors = [r for r in rows if r["error"]]
    assert len(errors) >= (3 if kwargs.get("roles") is None else 4)
    assert any(r["type"] == "AG" for r in rows if r["file"].endswith("fault.cfg"))
    assert ("priority" in rows[0]) == bool(kwargs.get("priority"))


def test_one_path_or_none():
    record = SAMPLES / "drewsilcock__comtrade-rs" / "tests" / "comtrade_files" / "real_1999_bin.cfg"
    rows = tavlon.summary(record)
    assert rows == tavlon.summary([str(record)]) and rows
    assert {r["file"] for r in rows} == {str(record)}
    assert tavlon.summary([]) == []


@pytest.mark.parametrize(
    "kwargs, match",
    [
        ({"roles": "VA=x"}, "roles"),
        ({"line": "1,2,3"}, "line"),
        ({"jobs": 0}, "jobs"),
        ({"jobs": 2000}, "jobs"),
    ],
)
def test_options_that_cannot_be_read(kwargs, match):
    with pytest.raises(ValueError, match=match):
        tavlon.summary(SAMPLES, **kwargs)


@pytest.fixture(scope="module")
def distributed():
    try:
        import distributed
    except ImportError:
        pytest.skip("a Dask cluster needs distributed (Debian's python3-distributed)")
    return distributed


@pytest.fixture(scope="module")
def client(distributed):
    # Two workers in this process, talking TCP on the loopback only, without a dashboard.
    with distributed.LocalCluster(
        n_workers=2,
        threads_per_worker=2,
        processes=False,
        protocol="tcp://",
        host="127.0.0.1",
        scheduler_port=0,
        dashboard_address=None,
    ) as cluster, distributed.Client(cluster) as client:
        yield client


@pytest.mark.parametrize("kwargs", [{}, {"line": LINE, "priority": True}, {"roles": ROLES}])
def test_a_cluster_gives_the_rows_of_a_local_run(client, batch, kwargs):
    class Counting:
        """The client, counting the tasks handed to the workers."""

        def __init__(self):
            self.tasks = 0

        def map(self, function, items, **options):
            items = list(items)
            self.tasks += len(items)
            return client.map(function, items, **options)

        def __getattr__(self, name):
            return getattr(client, name)

    paths = [batch, SAMPLES]
    counting = Counting()
    rows = tavlon.summary(paths, client=counting, **kwargs)
    assert rows == tavlon.summary(paths, **kwargs)
    # The workers read the records: one task for each.
    assert counting.tasks == len({r["file"] for r in rows})


@pytest.mark.parametrize(
    "kwargs, match",
    [({"jobs": 2}, "jobs"), ({"line": "1,2,3"}, "line"), ({"roles": "X=1"}, "roles")],
)
def test_a_cluster_refuses_what_a_local_run_refuses(client, kwargs, match):
    with pytest.raises(ValueError, match=match):
        tavlon.summary(SAMPLES, client=client, **kwargs)
    assert tavlon.summary([], client=client) == []


def test_the_example_writes_the_rows_of_a_local_run(distributed, tmp_path, batch):
    # The example starts a cluster of its own, of worker processes.
    example = pathlib.Path(__file__).resolve().parents[2] / "examples" / "summary_on_dask.py"
    out = tmp_path / "rows.jsonl"
    subprocess.run(
        [sys.executable, example, batch / "sub", SAMPLES, "--workers", "1", "--priority"]
        + ["--out", out],
        check=True,
        capture_output=True,
        timeout=300,
    )
    rows = [json.loads(line) for line in out.read_text(encoding="utf-8").splitlines()]
    assert rows == tavlon.summary([batch / "sub", SAMPLES], priority=True)


@pytest.mark.parametrize(
    "call",
    [
        lambda: tavlon._core._summarise_entry(b"", roles=None, line=None),
        lambda: tavlon._core._summarise_entry(b"E" + b"\xff" * 8, roles=None, line=None),
        lambda: tavlon._core._summary_rows([b"R\x01\x00"], priority=False),
        lambda: tavlon._core._summary_rows([b"E" + bytes(32)], priority=False),
    ],
)
def test_damaged_tokens_between_client_and_workers_are_refused(call):
    with pytest.raises(ValueError, match="summary"):
        call()
