"""Structures of more atoms than the molframe executable reads run whole in the module."""

import math

import numpy
import pytest

import molframe
from conftest import CORPUS, run_molframe

CELL = (100.0, 100.0, 100.0, 90.0, 100.0, 90.0)


def helix(count=400):
    """A molecule known by construction: an elliptical helix (radii 6 and 4 A, 24 atoms a turn,
    4 A a turn) of C, N and O, each 1.07 to 1.57 A from the next and 2.1 A or more from the others, in a monoclinic cell of 100 A
    edges. The "at.cif" text in the layout molframe reads, and the coordinates it writes."""
    beta = math.radians(CELL[4])
    lines = ["data_helix"]
    names = ["_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha",
             "_cell_angle_beta", "_cell_angle_gamma"]
    lines += [f"{name:<19}{value:g}" for name, value in zip(names, CELL)]
    lines += ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
              "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_disorder_assembly",
              "_atom_site_disorder_group"]
    written = []
    for i in range(count):
        turn = 2 * math.pi * i / 24
        x, y, z = 50 + 6 * math.cos(turn), 50 + 4 * math.sin(turn), 15 + 4 * i / 24
        fz = z / (100 * math.sin(beta))  # z = c sin(beta) fz, x = a fx + c cos(beta) fz
        texts = [f"{v:.5f}" for v in ((x - 100 * math.cos(beta) * fz) / 100, y / 100, fz)]
        element = "N" if i % 5 == 2 else "O" if i % 5 == 4 else "C"
        lines.append(f"{element}{i + 1} {element} {' '.join(texts)} . .")
        written.append([float(t) for t in texts])
    lines += ["loop_", "_atom_type_symbol", "C", "N", "O"]
    return "\n".join(lines) + "\n", numpy.array(written)


def extents_in_double(fractional, cell=CELL):
    """VL, VS and VV as molframe defines them, computed in double precision with numpy: the
    centre of all atoms (the origin when its squared length is at most 0.1), the roots of the
    eigenvalues of the moment tensor about it."""
    a, b, c = cell[:3]
    ca, cb, cg = (math.cos(math.radians(angle)) for angle in cell[3:])
    sg = math.sin(math.radians(cell[5]))
    volume = math.sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg)
    transfer = numpy.array([[a, b * cg, c * cb],
                            [0, b * sg, c * (ca - cb * cg) / sg],
                            [0, 0, c * volume / sg]])
    cartesian = fractional @ transfer.T
    centre = cartesian.mean(axis=0)
    if centre @ centre <= 0.1:
        centre = numpy.zeros(3)
    centred = cartesian - centre
    eigenvalues = numpy.linalg.eigvalsh(centred.T @ centred)[::-1]
    return numpy.sqrt(numpy.maximum(eigenvalues, 0))


def test_a_molecule_of_400_atoms_runs_whole(tmp_path):
    text, written = helix()
    path = tmp_path / "helix.cif"
    path.write_text(text)
    expected = extents_in_double(written)
    imported = molframe.import_cif(path, molecule="largest")
    for result in (molframe.run(text), molframe.run(imported)):
        assert len(result) == 400
        assert result.molecular.shape == (400, 3)
        assert result.xyz.splitlines()[0].strip() == "400"
        assert len(result.xyz.splitlines()) == 402
        assert result.selected.all()
        assert not result.warnings
        numpy.testing.assert_allclose(result.extents, expected, rtol=0, atol=1e-3)

    summary = molframe.batch([path], molecules=True)
    assert [row["atoms"] for row in summary] == [400]
    assert [row["status"] for row in summary] == ["ok"]
    numpy.testing.assert_allclose([summary[0][axis] for axis in ("extent_VL", "extent_VS", "extent_VV")], expected,
                                  rtol=0, atol=1e-3)


def test_the_executable_reads_the_first_300_and_says_so(tmp_path):
    text, written = helix()
    folder = run_molframe(tmp_path / "run", text, "\n\n\n\n300 0\n")
    assert folder.status == 0
    assert folder.err == ("molframe: at.cif: the atom-site loop has 400 rows and molframe reads "
                          "the first 300: 100 rows left out (molframe-batch and the Python module "
                          "read every row)\n")
    assert folder.xyz.splitlines()[0].strip() == "300"
    lines = folder.report.splitlines()
    axes = lines.index(" Molecular orientation vectors")
    reported = [float(line.split()[0]) for line in lines[axes + 1:axes + 4]]
    numpy.testing.assert_allclose(reported, extents_in_double(written[:300]), rtol=0, atol=1e-3)


@pytest.mark.filterwarnings("ignore:.*note:")  # the importer's notes on the disorder left out
def test_a_disordered_corpus_molecule_runs_whole():
    path = next(p for p in CORPUS if p.name == "cod-1503204.cif")
    text, formula = molframe.molecules(path)[0]
    result = molframe.run(text)
    lines = text.splitlines()
    cell = [float(line.split()[1].split("(")[0]) for line in lines if line.startswith("_cell_")]
    rows = lines[lines.index("_atom_site_disorder_group") + 1:]
    rows = rows[:rows.index("loop_")]
    # Each coordinate as molframe reads it: at most 7 characters, in front of an uncertainty.
    fractional = numpy.array([[float(item.split("(")[0][:7]) for item in row.split()[2:5]]
                              for row in rows])
    assert len(result) == len(rows) > 100
    numpy.testing.assert_allclose(result.extents, extents_in_double(fractional, cell), rtol=0,
                                  atol=1e-3)
    summary = molframe.batch([path], molecules=True)
    assert summary[0]["formula"] == formula
    assert summary[0]["atoms"] == len(rows)
    numpy.testing.assert_allclose([summary[0][axis] for axis in ("extent_VL", "extent_VS", "extent_VV")],
                                  result.extents, rtol=0, atol=1e-5)
