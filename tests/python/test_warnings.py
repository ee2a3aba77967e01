"""Warnings on misread input and the importer's notes through Python's warnings module."""

import subprocess
import sys
import warnings

import pytest

import molframe
from conftest import CORPUS, SOURCE, run_molframe, text_of

SWAPPED_FILE = CORPUS[0].parent / "cod-2016949.cif"
# Its text, run as molframe runs an at.cif: type symbol before label, read swapped.
SWAPPED = text_of(SWAPPED_FILE)
NOTED = CORPUS[0].parent / "cod-1000035.cif"    # type symbols written as element symbols


def test_molframe_warning_is_a_user_warning():
    assert issubclass(molframe.MolframeWarning, UserWarning)
    assert not issubclass(molframe.MolframeWarning, molframe.InputError)


def test_run_warns_each_warning_and_keeps_them_in_the_result(tmp_path):
    with pytest.warns(molframe.MolframeWarning) as caught:
        result = molframe.run(SWAPPED)
    assert [str(w.message) for w in caught] == result.warnings
    assert result.warnings and "run the file through molframe-import" in result.warnings[0]
    # The same lines molframe prints after "molframe: ".
    folder = run_molframe(tmp_path, SWAPPED, result.selection)
    assert folder.err.splitlines()[:len(result.warnings)] == [
        f"molframe: {w}" for w in result.warnings]
    # Attributed to the line that called run().
    assert caught[0].filename == __file__


def test_a_clean_run_warns_nothing():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        result = molframe.run(molframe.import_cif(CORPUS[0].parent / "cod-1100772.cif"))
    assert result.warnings == []


def test_import_notes_are_molframe_warnings():
    with pytest.warns(molframe.MolframeWarning, match=r"cod-1000035\.cif: note: type symbols") as caught:
        molframe.import_cif(NOTED)
    assert all(w.category is molframe.MolframeWarning for w in caught)
    with pytest.warns(molframe.MolframeWarning, match=r"^<text>: note: type symbols"):
        molframe.import_cif_text(text_of(NOTED))


def test_ignore_silences_and_error_raises():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", molframe.MolframeWarning)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("ignore", molframe.MolframeWarning)
            result = molframe.run(SWAPPED)
        assert caught == [] and result.warnings
    with warnings.catch_warnings():
        warnings.simplefilter("error", molframe.MolframeWarning)
        with pytest.raises(molframe.MolframeWarning, match="record 155"):
            molframe.run(SWAPPED)


def python_script(script, *options):
    return subprocess.run([sys.executable, *options, "-c", script], capture_output=True,
                          text=True, cwd=SOURCE)


SCRIPT = f"""
import molframe
for _ in range(3):
    molframe.run(open({str(SWAPPED_FILE)!r}).read())
print("done")
"""


def test_shown_once_by_default():
    shown = python_script(SCRIPT)
    assert shown.returncode == 0, shown.stderr
    assert shown.stdout == "done\n"
    assert shown.stderr.count("MolframeWarning: at.cif, record 155") == 1


def test_minus_w_error_turns_them_into_exceptions():
    raised = python_script(SCRIPT, "-W", "error")
    assert raised.returncode == 1
    assert raised.stdout == ""
    assert "molframe.MolframeWarning: at.cif, record 155" in raised.stderr
