"""Size, shape and handedness over the corpus, against peers and against the CIFs themselves.

- The mass-weighted descriptors of every molecule against RDKit's Descriptors3D on its mc.xyz.
- Spans and the van der Waals box against numpy from the CIF's own coordinates.
- Every default frame right-handed, and every stereocentre's signed volume of the same sign in
  mc.xyz as in the crystal; with legacy_frame=True the executable's files byte for byte.
"""

import csv
import functools
import math
import warnings

import numpy
import pytest

import molframe
from conftest import CORPUS, run_molframe, run_tool

gemmi = pytest.importorskip("gemmi")
rdkit_chem = pytest.importorskip("rdkit.Chem")
descriptors3d = pytest.importorskip("rdkit.Chem.Descriptors3D")

CHIRAL = ["cod-2006132", "codtools-jo030050x"]  # P 21 and P 21 21 21: proper operations only

# Bondi's van der Waals radii (J. Phys. Chem. 1964, 68, 441), in Å, of the corpus's elements.
BONDI = {"H": 1.20, "C": 1.70, "N": 1.55, "O": 1.52, "F": 1.47, "P": 1.80, "S": 1.80,
         "Cl": 1.75, "Br": 1.85, "I": 1.98, "Si": 2.10, "Se": 1.90, "B": 1.92}

# Covalent radii (Cordero et al. 2008) for finding bonds around stereocentres.
COVALENT = {"H": 0.31, "C": 0.76, "N": 0.71, "O": 0.66, "F": 0.57, "P": 1.07, "S": 1.05,
            "Cl": 1.02, "Br": 1.20, "Si": 1.11, "B": 0.84}


def quiet(call, *args, **kwargs):
    """The call with the module's warnings on misread input silenced."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return call(*args, **kwargs)


@functools.lru_cache(maxsize=None)
def corpus_molecules(legacy_frame=False):
    """Every molecule of every corpus file that has molecules, run with every atom selected:
    (file stem, molecule number, Result)."""
    runs = []
    for path in CORPUS:
        try:
            texts = quiet(molframe.molecules, path)
        except (molframe.InputError, ValueError):
            continue  # an extended network, or no structure molframe can take
        for number, (text, _formula) in enumerate(texts, start=1):
            try:
                result = quiet(molframe.run, text, legacy_frame=legacy_frame)
            except (molframe.InputError, ValueError):
                continue
            runs.append((path.stem, number, result))
    return runs


def molecule_ids(runs):
    return [f"{stem}-m{number}" for stem, number, _ in runs]


def xyz_atoms(xyz):
    """Element symbols and coordinates of an mc.xyz text."""
    lines = xyz.splitlines()[2:]
    symbols = [line[:4].strip() for line in lines]
    coordinates = numpy.array([[float(line[4 + 12 * k:16 + 12 * k]) for k in range(3)]
                               for line in lines]).reshape(-1, 3)
    return symbols, coordinates


def test_the_corpus_gives_many_molecules_some_left_handed_in_the_legacy_frame():
    runs = corpus_molecules()
    legacy = corpus_molecules(legacy_frame=True)
    assert len(runs) == len(legacy) >= 150
    assert sum(result.handedness == "left" for _, _, result in legacy) >= 20
    assert all(result.selected.all() for _, _, result in runs)


# --- the descriptors against RDKit ---------------------------------------------------------


def close(value, expected, scale):
    """Within 1E-4 relative, or 1E-4 of the scale of its kind for values near zero."""
    return abs(value - expected) <= 1e-4 * max(abs(expected), scale)


@pytest.mark.parametrize("index", range(len(corpus_molecules())),
                         ids=molecule_ids(corpus_molecules()))
def test_descriptors_agree_with_rdkit_on_mc_xyz(index):
    _, _, result = corpus_molecules()[index]
    mol = rdkit_chem.MolFromXYZBlock(result.xyz)
    assert mol is not None and mol.GetNumAtoms() == len(result)
    d = result.descriptors()
    pmi3 = descriptors3d.PMI3(mol)
    assert close(d["PMI3"], pmi3, 1e-9)
    for name in ("PMI1", "PMI2"):
        assert close(d[name], getattr(descriptors3d, name)(mol), pmi3), name
    assert close(d["Rg"], descriptors3d.RadiusOfGyration(mol), 1e-9)
    if pmi3 < 1e-9:  # one atom: no ratios
        assert d["NPR1"] is None and d["NPR2"] is None
        return
    for name in ("NPR1", "NPR2"):
        assert close(d[name], getattr(descriptors3d, name)(mol), 1e-6), name
    # Near 0 (a near-spherical molecule) asphericity magnifies the difference of the mass
    # tables, gemmi's (S 32.065) and RDKit's (S 32.067): 1E-4 relative, or 1E-5 absolute.
    assert close(d["asphericity"], descriptors3d.Asphericity(mol), 0.1)
    assert (result.npr1, result.npr2) == (d["NPR1"], d["NPR2"])
    assert list(result.pmi) == [d["PMI1"], d["PMI2"], d["PMI3"]]


def test_batch_columns_are_the_modules_descriptors(tmp_path):
    stems = sorted({stem for stem, _, _ in corpus_molecules()})[:12]
    paths = [path for path in CORPUS if path.stem in stems]
    tool = run_tool("molframe-batch", "-j", "2", "--molecules", "-o", tmp_path, *paths)
    assert tool.returncode in (0, 1), tool.stderr
    with open(tmp_path / "summary.tsv", newline="") as summary:
        rows = [row for row in csv.DictReader(summary, delimiter="\t", quoting=csv.QUOTE_NONE)
                if row["status"] == "ok"]
    results = {(stem, number): result for stem, number, result in corpus_molecules()}
    assert rows
    for row in rows:
        stem = row["file"].rsplit("/", 1)[-1].removesuffix(".cif")
        result = results[(stem, int(row["molecule"]))]
        assert row["handedness"] == "right"
        for name, value in result.descriptors().items():
            if value is None or isinstance(value, str):
                assert row[name] == (value or ""), name
            else:
                # Volume and area have three decimals, the lengths four.
                last = 5e-4 if name in ("volume", "surface_area") else 5e-5
                assert float(row[name]) == pytest.approx(value, rel=5e-6, abs=last), name


# --- spans and box against the CIF's own coordinates ----------------------------------------


def cif_sites(path, with_labels=False):
    """Element symbols and Cartesian coordinates (a along X, b in the XY plane) of the sites
    of the first block with a cell and fractional coordinates, in double precision; the labels
    first when asked for."""
    for block in gemmi.cif.read_file(str(path)):
        table = block.find("_atom_site_", ["label", "fract_x", "fract_y", "fract_z",
                                           "?type_symbol"])
        if block.find_value("_cell_length_a") is None or len(table) == 0:
            continue
        cell = [gemmi.cif.as_number(block.find_value(f"_cell_{name}")) for name in
                ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta",
                 "angle_gamma")]
        a, b, c = cell[:3]
        alpha, beta, gamma = (math.radians(angle) for angle in cell[3:])
        volume = math.sqrt(1 - math.cos(alpha) ** 2 - math.cos(beta) ** 2 - math.cos(gamma) ** 2
                           + 2 * math.cos(alpha) * math.cos(beta) * math.cos(gamma))
        to_cartesian = numpy.array([
            [a, b * math.cos(gamma), c * math.cos(beta)],
            [0, b * math.sin(gamma),
             c * (math.cos(alpha) - math.cos(beta) * math.cos(gamma)) / math.sin(gamma)],
            [0, 0, c * volume / math.sin(gamma)]])
        labels, symbols, fractional = [], [], []
        for row in table:
            labels.append(row[0])
            fractional.append([gemmi.cif.as_number(row[k]) for k in (1, 2, 3)])
            symbol = row[4] if row.has(4) else row[0]
            symbols.append(gemmi.Element(symbol.rstrip("0123456789+-")).name)
        cartesian = numpy.array(fractional) @ to_cartesian.T
        return (labels, symbols, cartesian) if with_labels else (symbols, cartesian)
    raise AssertionError(f"{path}: no block with sites")


@functools.lru_cache(maxsize=None)
def asymmetric_units():
    """(path, Result, CIF symbols, CIF Cartesian coordinates) of each corpus file whose
    asymmetric unit molframe runs whole (every site of the CIF)."""
    units = []
    for path in CORPUS:
        try:
            result = quiet(molframe.run, quiet(molframe.import_cif, path))
            symbols, cartesian = cif_sites(path)
        except (molframe.InputError, ValueError, RuntimeError):
            continue
        if len(result) == len(symbols):
            units.append((path, result, symbols, cartesian))
    return units


def test_spans_and_box_agree_with_numpy_from_the_cifs_coordinates():
    units = asymmetric_units()
    assert len(units) >= 30
    boxes = 0
    for path, result, symbols, cartesian in units:
        # The CIF's atoms about their centre, along the run's axes VL, VS, VV (rows).
        along = (cartesian - cartesian.mean(axis=0)) @ numpy.asarray(result.axes, float).T
        spans = along.max(axis=0) - along.min(axis=0)
        assert numpy.abs(result.spans - spans).max() < 5e-3, path.name
        if not all(s in BONDI for s in symbols):
            continue
        boxes += 1
        radii = numpy.array([BONDI[s] for s in symbols])
        # The envelope: the farthest reach of any atom's sphere each way along each axis.
        box = (along + radii[:, None]).max(axis=0) - (along - radii[:, None]).min(axis=0)
        assert numpy.abs(result.box - box).max() < 5e-3, path.name
    assert boxes >= 15


# --- handedness ------------------------------------------------------------------------------


def stereo_volumes(symbols, coordinates, labels=None):
    """For each atom bonded to four others (bonds by covalent radii + 0.4 Å), the signed volume
    det(n1 - c, n2 - c, n3 - c) of its first three neighbours, atoms in the order given; with
    labels, keyed by the centre's label with the neighbours' labels."""
    volumes = {}
    points = numpy.asarray(coordinates, float)
    for i, symbol in enumerate(symbols):
        if symbol not in ("C", "N", "P", "Si", "S"):
            continue
        neighbours = [j for j, other in enumerate(symbols) if j != i and other in COVALENT
                      and numpy.linalg.norm(points[j] - points[i])
                      < COVALENT[symbol] + COVALENT[other] + 0.4]
        if len(neighbours) == 4:
            volume = numpy.linalg.det(points[neighbours[:3]] - points[i])
            if labels is None:
                volumes[i] = volume
            else:
                volumes[labels[i]] = ([labels[j] for j in neighbours[:3]], volume)
    return volumes


def test_default_frames_are_right_handed_and_keep_every_stereocentre():
    checked = 0
    for stem, number, result in corpus_molecules():
        axes = numpy.asarray(result.axes, float)
        assert result.handedness == "right"
        assert numpy.linalg.det(axes) == pytest.approx(1, abs=1e-5), f"{stem}-m{number}"
        symbols, molecular = xyz_atoms(result.xyz)
        crystal = stereo_volumes(symbols, result.cartesian)
        frame = stereo_volumes(symbols, molecular)
        assert frame.keys() == crystal.keys()
        for atom, volume in crystal.items():
            assert numpy.sign(frame[atom]) == numpy.sign(volume), f"{stem}-m{number} {atom}"
        checked += len(crystal)
    assert checked > 500


@pytest.mark.parametrize("stem", CHIRAL)
def test_chiral_structures_keep_the_cifs_hand(stem):
    """Each stereocentre of the CIF's own sites has in every molecule's mc.xyz the sign it has
    in the crystal (atoms matched by label); in the legacy frame the left-handed molecules of
    these structures are mirror images, which the same comparison sees."""
    path = next(p for p in CORPUS if p.stem == stem)
    labels, symbols, cartesian = cif_sites(path, with_labels=True)
    crystal = stereo_volumes(symbols, cartesian, labels)
    assert len(crystal) >= 5
    seen = {"right": 0, "left": 0}
    texts = [text for text, _ in quiet(molframe.molecules, path)]
    for legacy in (False, True):
        for text in texts:
            result = quiet(molframe.run, text, legacy_frame=legacy)
            _, molecular = xyz_atoms(result.xyz)
            place = dict(zip(result.labels, molecular))
            checked = 0
            for centre, (neighbours, volume) in crystal.items():
                if not all(label in place for label in (centre, *neighbours)):
                    continue
                vectors = [place[label] - place[centre] for label in neighbours]
                if max(numpy.linalg.norm(v) for v in vectors) > 2.0:
                    continue  # the neighbours of another image in this molecule
                same = numpy.sign(numpy.linalg.det(vectors)) == numpy.sign(volume)
                assert same == (result.handedness == "right"), (stem, centre, legacy)
                checked += 1
            if checked:
                seen[result.handedness] += 1
    assert seen["right"] >= 1 and seen["left"] >= 1


def test_legacy_frame_gives_the_executables_files(tmp_path):
    """With legacy_frame=True every molecule's report and XYZ text are those of molframe run
    without options; left-handed ones differ from the default frame's only in the VV signs and
    the report's line that says so."""
    left = 0
    for k, (stem, number, legacy) in enumerate(corpus_molecules(legacy_frame=True)):
        if k % 4 and legacy.handedness == "right":
            continue  # every fourth right-handed one, every left-handed one
        text = quiet(molframe.molecules, next(p for p in CORPUS if p.stem == stem))[number - 1][0]
        folder = run_molframe(tmp_path / f"{stem}-m{number}", text, legacy.selection, options=())
        assert folder.status == 0
        assert (folder.report, folder.xyz) == (legacy.report, legacy.xyz), f"{stem}-m{number}"
        if legacy.handedness == "left":
            left += 1
            right = quiet(molframe.run, text)
            _, legacy_xyz = xyz_atoms(legacy.xyz)
            _, right_xyz = xyz_atoms(right.xyz)
            assert (right_xyz[:, :2] == legacy_xyz[:, :2]).all()
            assert (right_xyz[:, 2] == -legacy_xyz[:, 2]).all()
            assert right.report.count("Right-handed frame") == 1
    assert left >= 20


def test_batch_frames_are_right_handed_unless_legacy(tmp_path):
    """Every molecule of the chiral structures in a right-handed frame by default; the legacy
    frame's hands are the module's, left for some; every row's results its own."""
    paths = [p for p in CORPUS if p.stem in CHIRAL]
    legacy = {(stem, number): result.handedness
              for stem, number, result in corpus_molecules(legacy_frame=True) if stem in CHIRAL}
    for options in ((), ("--legacy-frame",)):
        out = tmp_path / ("legacy" if options else "default")
        tool = run_tool("molframe-batch", "--molecules", *options, "-o", out, *paths)
        assert tool.returncode == 0, tool.stderr
        with open(out / "summary.tsv", newline="") as summary:
            rows = list(csv.DictReader(summary, delimiter="\t", quoting=csv.QUOTE_NONE))
        hands = {(row["file"].rsplit("/", 1)[-1][:-4], int(row["molecule"])): row["handedness"]
                 for row in rows}
        assert hands.keys() == legacy.keys()
        if options:
            assert hands == legacy and "left" in hands.values()
        else:
            assert set(hands.values()) == {"right"}
        for row in rows:
            symbols, molecular = xyz_atoms((out / "results" / f"{row['results']}.xyz").read_text())
            assert int(row["atoms"]) == len(symbols)
