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
@pytest.mark.parametrize("option", ["--version", "-V"])
def test_version_is_molframes(tool, option):
    shown = run_tool(tool, option)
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


def test_three_merged_summaries_load_in_pandas_with_numeric_columns(tmp_path):
    # The GNU parallel recipe: batches over parts of the inputs, their summaries merged into
    # one that pandas reads with one heading and numbers as numbers (NaN where a row has none).
    import pandas

    broken = tmp_path / "broken.cif"
    broken.write_text("data_x\n_cell_length_a 5\n")
    parts = [CORPUS[0:4], CORPUS[4:9] + [broken], CORPUS[9:12]]
    summaries = []
    for k, part in enumerate(parts, start=1):
        out = tmp_path / f"out-{k}"
        run_tool("molframe-batch", "--molecules", "-o", out, *part)
        summaries.append(out / "summary.tsv")
    merged = tmp_path / "all.tsv"
    shown = run_tool("molframe-batch", "--merge", merged, *summaries)
    assert (shown.returncode, shown.stderr) == (0, "")

    table = pandas.read_csv(merged, sep="\t", keep_default_na=False, na_values=[""])
    each = [pandas.read_csv(s, sep="\t", keep_default_na=False, na_values=[""]) for s in summaries]
    assert len(table) == sum(len(part) for part in each)
    assert list(table["file"]) == [f for part in each for f in part["file"]]
    for column in ["atoms", "extent_VL", "extent_VS", "extent_VV"]:
        assert pandas.api.types.is_numeric_dtype(table[column]), column
    failed = table[table["file"] == str(broken)]
    assert list(failed["status"]) == ["import-failed"]
    assert failed[["extent_VL", "extent_VS", "extent_VV"]].isna().all(axis=None)
    assert table[table["status"] == "ok"][["extent_VL", "extent_VS", "extent_VV"]].notna().all(axis=None)
