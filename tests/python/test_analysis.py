"""The fault analysis and location from Python: the very objects tavlon-cli prints, and the
mistakes of their arguments as ValueError."""

import json

import pytest

import tavlon
from conftest import sample_records


@pytest.mark.parametrize("path", sample_records(), ids=lambda p: p.name)
def test_analyze_is_what_the_command_line_prints(cli, path):
    done = cli("analyze", path)
    if done.returncode != 0:
        with pytest.raises(tavlon.RecordError):
            tavlon.open(path)
        return
    with tavlon.open(path) as record:
        assert record.analyze() == json.loads(done.stdout)


def test_roles_and_line_that_do_not_fit_are_value_errors():
    path = next(p for p in sample_records() if p.name == "sample_ascii.cfg")
    with tavlon.open(path) as record:
        with pytest.raises(ValueError, match="roles"):
            record.analyze(roles="VA=99")
        with pytest.raises(ValueError, match="line"):
            record.locate("1,2,3")
        located = record.locate("0.03,0.3,0.1,1.0,100")
        assert located["events"] == record.analyze()["events"] == []
