"""molframe.import_cif against molframe-import, and imported structures through run."""

import warnings

import pytest

import molframe
from conftest import CORPUS, expected_stderr, run_molframe, run_tool, text_of


def import_with_notes(path, **options):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        text = molframe.import_cif(path, **options)
    return text, [str(w.message) for w in caught if w.category is UserWarning]


@pytest.mark.parametrize("cif", CORPUS, ids=lambda p: p.name)
def test_corpus_file_imports_as_molframe_import_writes_it(cif, tmp_path):
    tool = run_tool("molframe-import", "--kesp", "all", cif, "-o", tmp_path / "at.cif")
    if tool.returncode != 0:
        with pytest.raises(molframe.InputError) as raised:
            molframe.import_cif(cif)
        assert tool.stderr == f"molframe-import: {raised.value}\n"
        assert raised.value.file == str(cif)
        return
    text, notes = import_with_notes(cif)
    assert text == text_of(tmp_path / "at.cif")
    assert tool.stderr == "".join(f"molframe-import: {note}\n" for note in notes)

    # The imported structure runs as the executable runs molframe-import's two files.
    result = molframe.run(text)
    folder = run_molframe(tmp_path / "run", text, text_of(tmp_path / "kesp.dat"))
    assert (folder.status, folder.report, folder.xyz) == (0, result.report, result.xyz)
    assert folder.err == expected_stderr(result)


TWO_BLOCKS = """data_first
_cell_length_a 5.0
_cell_length_b 6.0
_cell_length_c 7.0
loop_
_atom_site_label
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
C1 0.1 0.2 0.3
data_Second
_cell_length_a 8.0
_cell_length_b 9.0
_cell_length_c 10.0
_cell_angle_alpha 90
_cell_angle_beta 100
_cell_angle_gamma 90
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
O1 O 0.5 0.5 0.5
N1 N 0.25 0.5 0.75
"""


@pytest.mark.parametrize("block", [None, "second", "FIRST", "third"])
def test_block_option_as_the_tool_takes_it(block, tmp_path):
    cif = tmp_path / "two.cif"
    cif.write_text(TWO_BLOCKS)
    options = ["--block", block] if block else []
    tool = run_tool("molframe-import", *options, cif, "-o", "-")
    if tool.returncode != 0:
        with pytest.raises(molframe.InputError) as raised:
            molframe.import_cif(cif, block=block)
        assert tool.stderr == f"molframe-import: {raised.value}\n"
        assert raised.value.file == str(cif)
        return
    text, notes = import_with_notes(cif, block=block)
    assert text == tool.stdout
    assert tool.stderr == "".join(f"molframe-import: {note}\n" for note in notes)
    assert text.startswith("data_Second" if block == "second" else "data_first")


def test_syntax_error_names_the_line(tmp_path):
    cif = tmp_path / "broken.cif"
    cif.write_text("data_x\nloop_\n_a\n_b\n1\n")
    with pytest.raises(molframe.InputError) as raised:
        molframe.import_cif(cif)
    error = raised.value
    assert str(error) == f"{cif}:2:1: Wrong number of values in the loop"
    assert (error.file, error.record, error.cause) == (str(cif), 2,
                                                       "Wrong number of values in the loop")
    assert isinstance(error, ValueError)


def test_missing_cif_is_file_not_found(tmp_path):
    with pytest.raises(FileNotFoundError) as raised:
        molframe.import_cif(tmp_path / "none.cif")
    assert raised.value.filename == str(tmp_path / "none.cif")
