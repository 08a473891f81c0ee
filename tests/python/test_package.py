"""The package as Python sees it: a quick import, signatures in the help texts, and type
stubs that describe what the module really has."""

import ast
import inspect
import os
import pathlib
import subprocess
import sys

import tavlon


LATER = {"numpy", "datetime", "pandas", "distributed", "dask", "json"}


def test_import_leaves_numpy_and_datetime_for_later():
    # Importing NumPy costs most of an import budget of a few ten milliseconds, Dask's
    # distributed far more: the package loads them only once they are asked for.
    done = subprocess.run(
        [sys.executable, "-c", f"import sys, tavlon; print(sorted({LATER} & set(sys.modules)))"],
        capture_output=True,
        text=True,
        env=dict(os.environ),
        check=True,
    )
    assert done.stdout.strip() == "[]"


def test_help_texts_open_with_the_signature():
    assert str(inspect.signature(tavlon.open)).startswith("(path: ")
    assert list(inspect.signature(tavlon.open).parameters) == [
        "path",
        "encoding",
        "join_continuations",
    ]
    assert "RecordError" in tavlon.open.__doc__
    assert list(inspect.signature(tavlon.summary).parameters) == [
        "paths",
        "recursive",
        "jobs",
        "client",
        "roles",
        "line",
        "priority",
    ]
    assert "tavlon-cli summary" in tavlon.summary.__doc__
    assert tavlon.Record.derive.__doc__.startswith(
        "derive(kind, channels=None, param=None, *, line=None, reverse_current=False)"
    )
    assert tavlon.Record.measure.__doc__.startswith(
        "measure(kind, channel, left_ms, right_ms=None, second=None) -> float | None\n"
    )
    assert tavlon.Record.phasors.__doc__.startswith(
        "phasors(left_ms, right_ms=None, *, phases=None)"
    )
    assert tavlon.Record.save.__doc__.startswith('save(path, *, revision=1999, data_type="BINARY")')
    for cls in (tavlon.Record, tavlon.Channel):
        assert cls.__module__ == "tavlon" and cls.__doc__
        for name, member in vars(cls).items():
            if not name.startswith("_"):
                assert inspect.getdoc(member), f"{cls.__name__}.{name}"


def public(cls):
    return {n for n in dir(cls) if not n.startswith("_")}


def test_stubs_describe_the_module():
    stub = pathlib.Path(tavlon.__file__).with_name("_core.pyi")
    assert stub.with_name("py.typed").exists()
    tree = ast.parse(stub.read_text())
    classes = {
        node.name: {
            item.name
            for item in node.body
            if isinstance(item, ast.FunctionDef) and not item.name.startswith("_")
        }
        for node in tree.body
        if isinstance(node, ast.ClassDef) and not node.name.startswith("_")
    }
    functions = {n.name for n in tree.body if isinstance(n, ast.FunctionDef)}
    assert classes["Record"] == public(tavlon.Record)
    assert classes["Channel"] == public(tavlon.Channel)
    assert "RecordError" in classes
    assert functions == {"open"}
    assert set(tavlon.__all__) == {
        "Channel",
        "Record",
        "RecordError",
        "__version__",
        "open",
        "summary",
    }
    assert tavlon.__version__.count(".") == 2
