"""The companions' command-line conventions: --help, --version, wrong options, output folders."""

import pytest

from conftest import BUILD, CORPUS, EXAMPLES, run_tool

COMPANIONS = ["molframe-import", "molframe-batch", "molframe-draw"]
DK = next(p for p in EXAMPLES if p.name == "dk-ml7-66")


def molframe_version():
    return run_tool("molframe", "--version").stdout.split()[1]


@pytest.mark.parametrize("tool", COMPANIONS)
@pytest.mark.parametrize("option", ["--help", "-h"])
def test_help_is_the_usage_on_standard_output_with_status_0(tool, option):
    shown = run_tool(tool, option)
    assert (shown.returncode, shown.stderr) == (0, "")
    assert shown.stdout.startswith(f"usage: {tool} ")
    assert "--version" in shown.stdout


@pytest.mark.parametrize("tool", COMPANIONS)
def test_version_is_molframes(tool):
    shown = run_tool(tool, "--version")
    assert (shown.returncode, shown.stderr) == (0, "")
    assert shown.stdout == f"{tool} {molframe_version()}\n"


@pytest.mark.parametrize("tool", COMPANIONS)
def test_a_wrong_option_is_the_usage_on_standard_error_with_status_2(tool):
    shown = run_tool(tool, "--frobnicate", "x.cif")
    assert (shown.returncode, shown.stdout) == (2, "")
    first, usage = shown.stderr.splitlines()[:2]
    assert first == f"{tool}: unknown option --frobnicate"
    assert usage.startswith(f"usage: {tool} ")


MISSING_FOLDER = [
    ("molframe-import", [CORPUS[0], "-o", "nowhere/at.cif"],
     "molframe-import: nowhere/at.cif: cannot write: the folder nowhere does not exist\n"),
    ("molframe-draw", [DK, "-o", "nowhere/dk.svg"],
     "molframe-draw: nowhere/dk.svg: cannot write: the folder nowhere does not exist\n"),
]


@pytest.mark.parametrize("tool,arguments,message", MISSING_FOLDER, ids=[c[0] for c in MISSING_FOLDER])
def test_an_output_folder_that_does_not_exist_is_named(tool, arguments, message, tmp_path):
    if tool == "molframe-draw":  # a finished run to draw
        run = tmp_path / "dk"
        run.mkdir()
        for name in ("at.cif", "kesp.dat"):
            (run / name).write_bytes((DK / name).read_bytes())
        assert run_tool("molframe", cwd=run).returncode == 0
        arguments = [run, *arguments[1:]]
    shown = run_tool(tool, *arguments, cwd=tmp_path)
    assert (shown.returncode, shown.stderr) == (2, message)
    assert not (tmp_path / "nowhere").exists()


def test_batch_makes_its_output_folder(tmp_path):
    shown = run_tool("molframe-batch", "-o", tmp_path / "new" / "out", CORPUS[0])
    assert shown.returncode == 0, shown.stderr
    assert (tmp_path / "new" / "out" / "summary.tsv").exists()
