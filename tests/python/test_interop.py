"""The result in other forms (mc.xyz file, ase.Atoms), the module's docstrings, threads."""

import concurrent.futures
import doctest
import importlib.util
import os
import pathlib
import sys

import numpy
import pytest

import molframe
from conftest import CORPUS, EXAMPLES, text_of

DK = EXAMPLES[[p.name for p in EXAMPLES].index("dk-ml7-66")]
HAVE_ASE = importlib.util.find_spec("ase") is not None


def test_to_xyz_writes_the_xyz_text_whole(tmp_path):
    result = molframe.run(DK / "at.cif", DK / "kesp.dat")
    target = tmp_path / "mc.xyz"
    target.write_text("an older and much longer file\n" * 100)
    result.to_xyz(target)
    assert text_of(target) == result.xyz
    result.to_xyz(str(tmp_path / "second.xyz"))
    assert sorted(os.listdir(tmp_path)) == ["mc.xyz", "second.xyz"]


def test_to_xyz_into_a_missing_folder_is_file_not_found(tmp_path):
    result = molframe.run(DK / "at.cif")
    with pytest.raises(FileNotFoundError):
        result.to_xyz(tmp_path / "missing" / "mc.xyz")
    assert os.listdir(tmp_path) == []


def test_to_ase_without_ase_says_what_is_missing(monkeypatch):
    monkeypatch.setitem(sys.modules, "ase", None)  # import ase now fails
    result = molframe.run(DK / "at.cif")
    with pytest.raises(ImportError, match=r"needs ASE.*apt-get install python3-ase"):
        result.to_ase()


@pytest.mark.skipif(not HAVE_ASE, reason="ASE is not installed")
def test_to_ase_gives_the_molecule_in_its_frame():
    result = molframe.run(DK / "at.cif", DK / "kesp.dat")
    atoms = result.to_ase()
    assert atoms.get_chemical_formula(mode="hill") == "C23H21NO"
    assert atoms.get_chemical_symbols() == result.type_symbols
    numpy.testing.assert_array_equal(atoms.positions, result.molecular.astype(numpy.float64))
    assert atoms.info["labels"] == result.labels


@pytest.mark.skipif(not HAVE_ASE, reason="ASE is not installed")
@pytest.mark.parametrize("symbol,element", [("CL", "Cl"), ("fe2+", "Fe"), ("Xx", None)])
def test_to_ase_takes_the_element_a_type_symbol_begins_with(symbol, element):
    structure = text_of(DK / "at.cif").replace("O1 O 0.24875", f"O1 {symbol} 0.24875", 1)
    result = molframe.run(structure)
    assert result.type_symbols[0] == symbol
    if element is None:
        with pytest.raises(ValueError, match=f'atom 1: type symbol "{symbol}" names no element'):
            result.to_ase()
    else:
        assert result.to_ase().get_chemical_symbols()[0] == element


def test_result_length_and_repr():
    result = molframe.run(DK / "at.cif", DK / "kesp.dat")
    assert len(result) == 46
    # The chemist's numbers first, molframe's extents last.
    length, width, thickness = result.dimensions
    assert repr(result) == (f"<molframe.Result: 46 atoms, {length:.2f} × {width:.2f} × "
                            f"{thickness:.2f} Å, min_width {result.min_width:.2f} Å, min_pore "
                            f"{result.min_pore:.2f} Å, {result.shape}, extents 14.88230 9.20268 "
                            "5.83216>")


PUBLIC = ["run", "import_cif", "molecules", "eigrs", "InputError", "Result", "Result.to_xyz",
          "Result.to_ase"]


@pytest.mark.parametrize("name", PUBLIC)
def test_every_public_name_has_a_docstring_example(name):
    target = molframe
    for part in name.split("."):
        target = getattr(target, part)
    assert ">>> import molframe" in target.__doc__


def test_docstring_examples_run(in_source_tree):
    failed, attempted = doctest.testmod(molframe, optionflags=doctest.ELLIPSIS)
    assert attempted > 15
    assert failed == 0


def run_all(structures):
    results = [molframe.run(text) for text in structures]
    return [(r.report, r.xyz, r.molecular.tobytes(), r.tensor.tobytes()) for r in results]


@pytest.mark.filterwarnings("ignore:.*note:")  # the importer's notes on corpus files
def test_threads_give_the_results_of_runs_one_at_a_time():
    structures = [text_of(p / "at.cif") for p in EXAMPLES]
    structures += [molframe.import_cif(p) for p in CORPUS[:24]]
    expected = run_all(structures)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        batches = list(pool.map(run_all, [structures] * 8))
    assert all(batch == expected for batch in batches)


def readme_python_examples():
    readme = text_of(pathlib.Path(__file__).resolve().parents[2] / "README.md")
    section = readme.split("## Python", 1)[1].split("\n## ", 1)[0]
    return [block.split("```", 1)[0] for block in section.split("```python\n")[1:]]


@pytest.fixture
def structures(tmp_path, monkeypatch):
    """A folder structures/ of three CIFs: a dimer about a centre of inversion, a file with an
    empty _cell_volume (a failed row, not the end of the table) and dk-ml7-66."""
    (tmp_path / "structures").mkdir()
    names = ["cod-1000004.cif", "structurefinder-breit_tb13_85.cif", "finalcif-DK_ML7-66-final.cif"]
    for name in names:
        (tmp_path / "structures" / name).write_bytes((CORPUS[0].parent / name).read_bytes())
    monkeypatch.chdir(tmp_path)
    return names


@pytest.mark.skipif(importlib.util.find_spec("pandas") is None, reason="pandas is not installed")
def test_readme_example_tabulates_the_molecules_of_a_folder_of_cifs(structures, capsys):
    example = readme_python_examples()[0]
    assert len(example.splitlines()) == 5
    import pandas
    with pandas.option_context("display.width", 250, "display.max_columns", None,
                               "display.max_colwidth", None):
        exec(example, {})
    rows = capsys.readouterr().out.splitlines()
    assert rows[0].split() == ["file", "molecule", "formula", "atoms", "length", "width",
                               "thickness", "min_pore", "shape", "status"]
    dimer, dk = molframe.measure(CORPUS[0].parent / structures[0]), molframe.measure(
        CORPUS[0].parent / structures[2])
    for row, name, result in [(rows[1], structures[0], dimer[0]), (rows[2], structures[2], dk[0])]:
        atoms = len(result.formula.split())
        words = row.split()
        assert words[:3] == [str(rows.index(row) - 1), f"structures/{name}", "1"]
        assert " ".join(words[3:3 + atoms]) == result.formula
        assert int(words[3 + atoms]) == len(result)
        printed = [float(value) for value in words[4 + atoms:8 + atoms]]
        assert printed == pytest.approx([*result.dimensions, result.min_pore], abs=1e-4)
        assert words[8 + atoms:] == [result.shape, "ok"]
    assert len(dimer[0]) == 126  # the whole dimer, not the asymmetric unit's half
    assert rows[3].split() == ["2", f"structures/{structures[1]}", "<NA>", "<NA>", *["NaN"] * 4,
                               "NaN",
                               "import-failed"]
    assert rows[4].split() == ["file", "status", "diagnostic"]
    assert rows[5].split()[:3] == ["2", f"structures/{structures[1]}", "import-failed"]
    assert rows[5].endswith("_cell_volume has no value")


def test_readme_example_writes_the_dimer_sd_file(structures, capsys):
    exec("import molframe\n" + readme_python_examples()[1], {})
    assert capsys.readouterr().out.startswith("C58 H60 Cu2 I2 P4 [")
    assert text_of("dimer.sdf") == molframe.measure(CORPUS[0].parent / structures[0])[0].sdf
