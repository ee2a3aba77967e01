"""measure() and run() of a crystal structure: its molecules, named, with the files other tools
read (XYZ with a comment line, SD with bonds) and the picture as SVG."""

import pathlib
import xml.etree.ElementTree as ElementTree

import pytest

import molframe
from conftest import CORPUS, EXAMPLES, run_tool, text_of

DIMER = CORPUS[0].parent / "cod-1000004.cif"     # one dimer about a centre of inversion
SALT = CORPUS[0].parent / "cod-2006132.cif"      # two cations and two anions
NETWORK = CORPUS[0].parent / "cod-1100772.cif"   # a Gd network with water in its pores
C60 = CORPUS[0].parent / "cod-2102165.cif"       # C60 on a site of higher symmetry
DK = next(p for p in EXAMPLES if p.name == "dk-ml7-66")

pytestmark = pytest.mark.filterwarnings("ignore::molframe.MolframeWarning")


def test_measure_gives_every_molecule_named_most_atoms_first():
    results = molframe.measure(SALT)
    assert [(r.molecule, r.formula, len(r), r.status) for r in results] == [
        (1, "C23 H30 Cl F N3 O4", 62, "ok"), (2, "C23 H30 Cl F N3 O4", 62, "ok"),
        (3, "C4 H5 O6", 15, "ok"), (4, "C4 H5 O6", 15, "ok")]
    assert all(r.file == str(SALT) for r in results)
    # Each is the run of the at.cif text the importer writes of it.
    texts = [text for text, _ in molframe.molecules(SALT)]
    assert [r.report for r in results] == [molframe.run(text).report for text in texts]


def test_measure_of_the_text_is_that_of_the_file():
    by_path = molframe.measure(DIMER)
    by_text = molframe.measure(text_of(DIMER))
    assert [r.report for r in by_text] == [r.report for r in by_path]
    assert by_text[0].file is None and by_path[0].file == str(DIMER)


def test_a_network_is_no_molecule_and_a_disordered_one_says_so():
    with pytest.warns(molframe.MolframeWarning, match="extended network"):
        results = molframe.measure(NETWORK)
    assert [r.formula for r in results] == ["H2 O", "H2 O"]
    disordered = molframe.measure(C60)[0]
    assert disordered.status == "disordered" and disordered.formula == "C174"
    assert "C115 (-y,x-y,z) and C115 (-y,-x,z) are 0.17 A apart" in disordered.diagnostic


def test_run_of_a_crystal_structure_is_its_largest_molecule():
    result = molframe.run(DIMER)
    assert (result.molecule, result.formula, len(result)) == (1, "C58 H60 Cu2 I2 P4", 126)
    assert result.report == molframe.measure(DIMER)[0].report
    assert result.npr1 == pytest.approx(0.52, abs=0.01)
    assert result.npr2 == pytest.approx(0.96, abs=0.01)


def test_run_says_when_the_crystal_holds_more_molecules():
    with pytest.warns(molframe.MolframeWarning,
                      match=r"cod-2006132\.cif: 4 molecules; run\(\) measured the largest, "
                            r"molecule 1 \(molframe\.measure\(\) gives every one\)"):
        result = molframe.run(SALT)
    assert result.formula == "C23 H30 Cl F N3 O4"


@pytest.mark.parametrize("structure", [DK / "at.cif", str(DK / "at.cif"), text_of(DK / "at.cif")],
                         ids=["path", "str", "text"])
def test_an_at_cif_and_a_text_run_as_molframe_runs_them(structure, tmp_path):
    result = molframe.run(structure)
    # The report of the file as molframe reads it: the numbers it cuts, no molecule grown.
    assert result.molecule is None and result.warnings
    assert result.report == molframe.run(text_of(DK / "at.cif")).report
    assert result.xyz.splitlines()[1] == ""


def test_the_xyz_comment_line_names_structure_molecule_formula_and_frame():
    result = molframe.measure(DIMER)[0]
    lines = result.xyz.splitlines()
    assert lines[1] == ('structure="cod-1000004.cif" molecule=1 formula="C58 H60 Cu2 I2 P4" '
                        'frame="VL VS VV, right-handed"')
    assert lines[0].strip() == "126" and len(lines) == 128


def test_the_batch_writes_the_same_comment_line(tmp_path):
    tool = run_tool("molframe-batch", "--molecules", "-o", tmp_path / "out", DIMER)
    assert tool.returncode == 0, tool.stderr
    written = sorted((tmp_path / "out").rglob("*.xyz"))
    assert len(written) == 1
    assert text_of(written[0]) == molframe.measure(DIMER)[0].xyz


def rdkit_bonds(molecule):
    return sorted((b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1) for b in molecule.GetBonds())


def test_rdkit_reads_the_sd_file_with_the_bonds_molframe_found(tmp_path):
    Chem = pytest.importorskip("rdkit.Chem")
    results = molframe.measure(SALT)
    path = tmp_path / "cod-2006132.sdf"
    path.write_text("".join(r.sdf for r in results))
    read = list(Chem.SDMolSupplier(str(path), removeHs=False))
    assert len(read) == len(results)
    for molecule, result in zip(read, results):
        assert molecule is not None
        assert rdkit_bonds(molecule) == sorted(map(tuple, result.bonds.tolist()))
        assert [a.GetSymbol() for a in molecule.GetAtoms()] == result.type_symbols
        coordinates = molecule.GetConformer().GetPositions()
        assert coordinates == pytest.approx(result.molecular, abs=1e-4)
        assert molecule.GetProp("formula") == result.formula
        assert float(molecule.GetProp("NPR1")) == pytest.approx(result.npr1, abs=1e-5)
    # A cation holds its 64 bonds: rings closed, no bond across to a neighbour.
    assert len(results[0].bonds) == 64


def test_to_sdf_writes_the_record(tmp_path):
    result = molframe.measure(DIMER)[0]
    result.to_sdf(tmp_path / "dimer.sdf")
    assert text_of(tmp_path / "dimer.sdf") == result.sdf
    assert result.sdf.startswith("cod-1000004.cif molecule 1\n  molframe\n\n126136  0")


def test_the_picture_as_svg_text_and_in_a_notebook():
    result = molframe.measure(DIMER)[0]
    document = result.svg()
    assert document.startswith("<?xml")
    element = result._repr_svg_()
    assert element.startswith("<svg") and document.endswith(element)
    root = ElementTree.fromstring(element)
    title = root.find("{http://www.w3.org/2000/svg}title").text
    assert title == "cod-1000004.cif molecule 1 \u2014 C58 H60 Cu2 I2 P4"


@pytest.mark.parametrize("call", [molframe.run, molframe.measure], ids=["run", "measure"])
def test_a_path_holding_a_nul_is_a_value_error(call):
    with pytest.raises(ValueError, match="embedded null byte"):
        call(str(DIMER) + "\0.cif")


def test_the_batch_sd_file_holds_every_molecule_with_its_bonds_and_row(tmp_path):
    Chem = pytest.importorskip("rdkit.Chem")
    tool = run_tool("molframe-batch", "--molecules", "--sdf", "-o", tmp_path / "out", SALT, DIMER)
    assert tool.returncode == 0, tool.stderr
    read = list(Chem.SDMolSupplier(str(tmp_path / "out" / "molecules.sdf"), removeHs=False))
    results = molframe.measure(SALT) + molframe.measure(DIMER)
    assert len(read) == len(results) == 5
    for molecule, result in zip(read, results):
        assert molecule.GetProp("_Name") == f"{pathlib.Path(result.file).name} molecule {result.molecule}"
        assert rdkit_bonds(molecule) == sorted(map(tuple, result.bonds.tolist()))
        assert molecule.GetProp("formula") == result.formula
        assert molecule.GetProp("status") == "ok"
        assert float(molecule.GetProp("NPR2")) == pytest.approx(result.npr2, abs=1e-5)
    # Every column of the summary row, by its heading.
    heading = text_of(tmp_path / "out" / "summary.tsv").splitlines()[0].split("\t")
    assert list(read[4].GetPropNames()) == heading
