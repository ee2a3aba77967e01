"""molframe.batch against molframe-batch's summary, rows for failures, threads, pandas."""

import csv
import importlib.util
import math

import pytest

import molframe
from conftest import CORPUS, EXAMPLES, run_tool

BAD = CORPUS[0].parent / "structurefinder-breit_tb13_85.cif"  # empty _cell_volume
HAVE_PANDAS = importlib.util.find_spec("pandas") is not None


def tool_summary(tmp_path, *options):
    """The rows of molframe-batch's summary.tsv over the corpus, as dicts of texts."""
    tool = run_tool("molframe-batch", "-j", "2", *options, "-o", tmp_path / "out", *CORPUS)
    assert tool.returncode == 1, tool.stderr  # the bad file fails
    with open(tmp_path / "out" / "summary.tsv", newline="") as summary:
        return list(csv.DictReader(summary, delimiter="\t", quoting=csv.QUOTE_NONE))


def as_text(value, numeric):
    """A row's value as summary.tsv writes it."""
    if value is None:
        return ""
    return f"{value:.5f}" if numeric and isinstance(value, float) else str(value)


def assert_rows_equal_summary(rows, summary):
    assert len(rows) == len(summary)
    for row, line in zip(rows, summary):
        assert list(row) == molframe.Summary.columns
        for column in molframe.Summary.columns:
            if isinstance(row[column], float):
                assert row[column] == float(line[column]) or (
                    math.isnan(row[column]) and line[column].lower() == "nan"), (column, line)
            else:
                assert as_text(row[column], False) == line[column], (column, line)


@pytest.mark.parametrize("molecules", [False, True], ids=["asymmetric unit", "molecules"])
def test_rows_equal_molframe_batch_summary_field_for_field(molecules, tmp_path):
    options = ["--molecules"] if molecules else ["--asymmetric-unit"]
    summary = molframe.batch([str(p) for p in CORPUS], molecules=molecules, jobs=2)
    assert_rows_equal_summary(summary.rows, tool_summary(tmp_path, *options))


def test_rows_in_the_order_of_the_files_and_the_bad_file_is_the_one_failed_row():
    summary = molframe.batch(CORPUS)
    assert list(dict.fromkeys(row["file"] for row in summary)) == [str(p) for p in CORPUS]
    failed = summary.failed
    assert [row["file"] for row in failed] == [str(BAD)]
    assert failed[0]["status"] == "import-failed"
    assert failed[0]["diagnostic"].endswith("in data_Breit_TB13_85: _cell_volume has no value")
    assert failed[0]["atoms"] is None and failed[0]["extent_VL"] is None
    # Networks and disordered molecules are results, not failures.
    assert {"network", "disordered"} <= {row["status"] for row in summary}
    ok = next(row for row in summary if row["status"] == "ok")
    assert isinstance(ok["atoms"], int) and isinstance(ok["extent_VL"], float)


DIMER = CORPUS[0].parent / "cod-1000004.cif"  # a dimer about a centre of inversion


@pytest.mark.parametrize("arguments,atoms,molecule", [
    ({}, [126], [1]),
    ({"molecules": True}, [126], [1]),
    ({"molecules": False}, [63], [None]),
], ids=["default", "molecules", "asymmetric unit"])
def test_molecules_by_default_and_the_asymmetric_unit_on_request(arguments, atoms, molecule):
    summary = molframe.batch(DIMER, **arguments)
    assert [row["atoms"] for row in summary] == atoms
    assert [row["molecule"] for row in summary] == molecule


def test_the_corpus_gives_the_whole_dimer_without_arguments():
    rows = [row for row in molframe.batch(CORPUS) if row["file"] == str(DIMER)]
    assert [(row["molecule"], row["formula"], row["atoms"]) for row in rows] == [
        (1, "C58 H60 Cu2 I2 P4", 126)]
    assert rows[0]["NPR1"] == pytest.approx(0.52, abs=0.01)
    assert rows[0]["NPR2"] == pytest.approx(0.96, abs=0.01)


def test_one_thread_and_two_give_the_same_rows():
    assert molframe.batch(CORPUS, jobs=1).rows == molframe.batch(CORPUS, jobs=2).rows


def test_extents_are_those_of_run():
    example = next(p for p in EXAMPLES if p.name == "dk-ml7-66")
    row = molframe.batch(example / "at.cif")[0]  # one path alone
    result = molframe.run(molframe.import_cif(example / "at.cif"))
    assert [row["extent_VL"], row["extent_VS"], row["extent_VV"]] == [float(f"{e:.5f}") for e in result.extents]
    assert row["atoms"] == len(result)


MISSING_AND_FOLDER = [
    ("missing file", "no-such.cif", "import-failed", "no-such.cif: cannot read: No such file or directory"),
]


@pytest.mark.parametrize("name,path,status,diagnostic", MISSING_AND_FOLDER,
                         ids=[c[0] for c in MISSING_AND_FOLDER])
def test_unreadable_files_are_rows_not_exceptions(name, path, status, diagnostic, tmp_path,
                                                  monkeypatch):
    monkeypatch.chdir(tmp_path)
    summary = molframe.batch([path, str(DIMER)])
    assert [row["status"] for row in summary] == [status, "ok"]
    assert summary[0]["diagnostic"] == diagnostic
    assert summary[-1] == summary[1]
    with pytest.raises(IndexError):
        summary[2]


BAD_ARGUMENTS = [
    ("no paths", dict(paths=5), TypeError, "paths must be paths (str or os.PathLike), not int"),
    ("bytes", dict(paths=b"x.cif"), TypeError, "paths must be paths (str or os.PathLike), not bytes"),
    ("a number among paths", dict(paths=["a.cif", 3]), TypeError,
     "a path must be a str or os.PathLike, not int"),
    ("no thread", dict(paths=[], jobs=0), ValueError,
     "jobs must be a positive int of at most 1024, not 0"),
    ("fewer than none", dict(paths=[], jobs=-1), ValueError,
     "jobs must be a positive int of at most 1024, not -1"),
    ("beyond 64 bits", dict(paths=[], jobs=2**70), ValueError,
     f"jobs must be a positive int of at most 1024, not {2**70}"),
    ("a fraction", dict(paths=[], jobs=1.5), TypeError, "jobs must be an int, not float"),
    ("a text", dict(paths=[], jobs="2"), TypeError, "jobs must be an int, not str"),
    # The system would read the path up to the NUL: file "a".
    ("a NUL in a path", dict(paths=["a\0b.cif"]), ValueError, "embedded null byte"),
    ("a NUL in a lone path", dict(paths="a\0b.cif"), ValueError, "embedded null byte"),
]


@pytest.mark.parametrize("name,arguments,error,message", BAD_ARGUMENTS,
                         ids=[c[0] for c in BAD_ARGUMENTS])
def test_bad_arguments(name, arguments, error, message):
    with pytest.raises(error) as raised:
        molframe.batch(**arguments)
    assert str(raised.value) == message


def test_selection_for_every_structure_is_that_of_molframe_batch(tmp_path):
    example = next(p for p in EXAMPLES if p.name == "dk-ml7-66")
    tool = run_tool("molframe-batch", "--asymmetric-unit", "--kesp", example / "kesp.dat",
                    "-o", tmp_path / "out", example / "at.cif")
    assert tool.returncode == 0, tool.stderr
    row = molframe.batch([example / "at.cif"], molecules=False, selection=example / "kesp.dat")[0]
    with open(tmp_path / "out" / "summary.tsv", newline="") as summary:
        line = next(csv.DictReader(summary, delimiter="\t", quoting=csv.QUOTE_NONE))
    assert [row["extent_VL"], row["extent_VS"], row["extent_VV"]] == [float(line[k]) for k in ("extent_VL", "extent_VS", "extent_VV")]
    assert row["extent_VL"] != molframe.batch([example / "at.cif"], molecules=False)[0]["extent_VL"]


@pytest.mark.skipif(not HAVE_PANDAS, reason="pandas is not installed")
def test_to_pandas_has_numeric_columns():
    table = molframe.batch(CORPUS).to_pandas()
    assert list(table.columns) == molframe.Summary.columns
    assert list(table["file"].unique()) == [str(p) for p in CORPUS]
    assert {table.dtypes[c].name for c in ("molecule", "atoms")} == {"Int64"}
    assert {table.dtypes[c].name for c in ("extent_VL", "extent_VS", "extent_VV")} == {"float64"}
    bad = table[table["status"] == "import-failed"]
    assert list(bad["file"]) == [str(BAD)] and bad["extent_VL"].isna().all() and bad["atoms"].isna().all()


def test_to_pandas_without_pandas_says_what_is_missing(monkeypatch):
    import sys
    monkeypatch.setitem(sys.modules, "pandas", None)
    with pytest.raises(ImportError, match=r"needs pandas.*apt-get install python3-pandas"):
        molframe.batch([]).to_pandas()
