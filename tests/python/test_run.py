"""molframe.run against the molframe executable: reports, arrays, selections, failures."""

import pathlib

import numpy
import pytest

import molframe
from conftest import CORPUS, EXAMPLES, expected_stderr, run_molframe, text_of

DK = pathlib.Path(__file__).resolve().parents[2] / "examples" / "dk-ml7-66"


def assert_same_as_executable(result, structure, tmp_path):
    """The executable, given the structure and the kesp.dat text the module used, writes the
    module's report and xyz text byte for byte and prints the module's warnings and note."""
    folder = run_molframe(tmp_path / "run", structure, result.selection)
    assert folder.status == 0
    assert folder.report == result.report
    assert folder.xyz == result.xyz
    assert folder.err == expected_stderr(result)


@pytest.mark.parametrize("example", EXAMPLES, ids=lambda p: p.name)
def test_example_gives_the_executables_files(example, tmp_path):
    result = molframe.run(example / "at.cif", example / "kesp.dat")
    assert result.selection == text_of(example / "kesp.dat")
    assert_same_as_executable(result, text_of(example / "at.cif"), tmp_path)


# --- the arrays hold the values the report and the xyz text print ---------------------------


def assert_prints(values, tokens):
    """Each value, printed with the decimals of its token, gives the token."""
    values = numpy.asarray(values, dtype=numpy.float32).ravel()
    assert len(values) == len(tokens)
    for value, token in zip(values, tokens):
        if "*" in token:  # too wide for its field: nothing to compare
            continue
        decimals = len(token.split(".")[1])
        assert f"{float(value):.{decimals}f}" == token


def block_after(lines, heading, count):
    start = lines.index(heading) + 1
    return lines[start:start + count]


def fields(lines, start, width, count):
    """The fixed-width fields of a block of lines, e.g. 3F10.5 from column start."""
    return [line[start + k * width:start + (k + 1) * width].strip()
            for line in lines for k in range(count)]


def check_arrays_against_report(result):
    lines = result.report.splitlines()
    n = len(result)
    assert_prints(result.cell, lines[0].split())

    listing = lines[1:1 + n]  # (I4,X,3F10.5,4X,A4,X,A4)
    assert [int(line[0:4]) for line in listing] == result.groups.tolist()
    assert_prints(result.fractional, fields(listing, 5, 10, 3))
    assert [line[39:43].rstrip() for line in listing] == result.labels
    assert [line[44:48].rstrip() for line in listing] == result.type_symbols

    t = block_after(lines, " TRANSFER MATRIX", 3)  # 3X,3F10.5 / 13X,2F10.5 / 23X,F10.5
    printed = fields(t[:1], 3, 10, 3) + fields(t[1:2], 13, 10, 2) + fields(t[2:], 23, 10, 1)
    assert_prints(result.transfer[numpy.triu_indices(3)], printed)
    assert numpy.all(result.transfer[numpy.tril_indices(3, -1)] == 0)

    centre = [line for line in lines if line.startswith(" CENTER OF GRAVITY= (")]
    assert_prints(result.centre, fields(centre, 21, 10, 3))
    # One line per column of the tensor: M1k, M2k, M3k.
    assert_prints(result.tensor.T, fields(block_after(lines, " Molecular moments", 3), 0, 10, 3))

    axes = block_after(lines, " Molecular orientation vectors", 3)  # F10.5,' A  VL = ',3F10.5
    assert [line[14:16] for line in axes] == ["VL", "VS", "VV"]
    assert_prints(result.extents, fields(axes, 0, 10, 1))
    # The block keeps the eigensolver's VV; a left-handed set was turned right-handed after it,
    # and the line after the block says so.
    reversed_vv = lines[lines.index(axes[2]) + 1] == (
        " Right-handed frame: molecular coordinates along VL, VS and -VV")
    printed = numpy.array(result.axes)
    if reversed_vv:
        printed[2] = -printed[2]
    assert_prints(printed, fields(axes, 19, 10, 3))
    assert result.handedness == "right"
    assert numpy.linalg.det(result.axes.astype(float)) > 0

    coordinates = block_after(lines, " Molecular Coordinates", n + 1)[1:]  # I4,1X,3F10.5,4X,2A4,I2
    assert_prints(result.molecular, fields(coordinates, 5, 10, 3))
    flags = [int(line[47:49]) for line in coordinates]
    if any(flags):
        assert (numpy.array(flags) != 0).tolist() == result.selected.tolist()

    xyz = result.xyz.splitlines()  # (I3,/) then (A4,3F12.7)
    assert int(xyz[0]) == n
    assert [line[0:4].rstrip() for line in xyz[2:]] == result.type_symbols
    assert_prints(result.molecular, fields(xyz[2:], 4, 12, 3))


def check_cartesian(result):
    """Cartesian coordinates are the fractional ones through the transfer matrix, in single
    precision and the engine's order of operations, less the centre of gravity."""
    f = result.fractional
    t = result.transfer
    x = (f[:, 0] * t[0, 0] + t[0, 1] * f[:, 1]) + t[0, 2] * f[:, 2]
    y = f[:, 1] * t[1, 1] + t[1, 2] * f[:, 2]
    z = t[2, 2] * f[:, 2]
    expected = numpy.stack([x, y, z], axis=1) - result.centre
    assert expected.dtype == numpy.float32
    numpy.testing.assert_array_equal(result.cartesian, expected)


STRUCTURES = [(p.name, p / "at.cif", p / "kesp.dat") for p in EXAMPLES] + [
    (p.name, p, "all") for p in CORPUS[::8]]


@pytest.mark.filterwarnings("ignore:.*note:")  # the importer's notes on corpus files
@pytest.mark.parametrize("name,structure,selection", STRUCTURES, ids=[s[0] for s in STRUCTURES])
def test_arrays_hold_the_printed_values(name, structure, selection):
    text = text_of(structure) if structure.parent.name != "corpus" else None
    if text is None:
        text = molframe.import_cif(structure)
    result = molframe.run(text, selection)
    for array in (result.cell, result.transfer, result.fractional, result.cartesian,
                  result.molecular, result.centre, result.tensor, result.axes, result.extents):
        assert array.dtype == numpy.float32
        assert not array.flags.writeable
    assert result.fractional.shape == result.molecular.shape == (len(result), 3)
    check_arrays_against_report(result)
    check_cartesian(result)


def test_axes_are_rows_and_molecular_coordinates_their_projections():
    result = molframe.run(DK / "at.cif", DK / "kesp.dat")
    numpy.testing.assert_allclose(result.axes @ result.axes.T, numpy.eye(3), atol=1e-5)
    numpy.testing.assert_allclose(result.cartesian @ result.axes.T, result.molecular, atol=1e-4)
    selected = result.cartesian[result.selected]
    numpy.testing.assert_allclose(selected.T @ selected, result.tensor, rtol=1e-5)


# --- selections ----------------------------------------------------------------------------

# dk-ml7-66: O1, 23 C, 21 H take flags 1 to 45; N1, atom 46, is the last group.
FLAGS_1_3_5 = "101010" + "0" * 39 + "\n"
SELECTIONS = [
    ("all", "all", "\n46 0\n", range(1, 47)),
    ("range", range(1, 25), "\n1 24\n", range(1, 25)),
    ("one atom", [3], "\n3 3\n", [3]),
    ("last group alone", [46], "\n46 46\n", [46]),
    ("range into the last group", list(range(40, 47)), "\n40 46\n", range(40, 47)),
    ("unordered with a repeat", [5, 1, 3, 3], FLAGS_1_3_5, [1, 3, 5]),
    ("numpy numbers", numpy.array([5, 1, 3], dtype=numpy.int16), FLAGS_1_3_5, [1, 3, 5]),
    ("set", {1, 3, 5}, FLAGS_1_3_5, [1, 3, 5]),
    ("numpy mask", numpy.arange(46) % 2 == 0, "10" * 22 + "1\n", range(1, 46, 2)),
    ("list mask", [i in (0, 2, 4) for i in range(46)], FLAGS_1_3_5, [1, 3, 5]),
    ("mask of a range", [i >= 44 for i in range(46)], "\n45 46\n", [45, 46]),
    ("none", [], "\n0 0\n", []),
    ("kesp text", "1" * 24 + "\n", "1" * 24 + "\n", range(1, 25)),
    ("kesp path", DK / "kesp.dat", text_of(DK / "kesp.dat"), range(1, 25)),
]


@pytest.mark.parametrize("name,selection,kesp,atoms", SELECTIONS, ids=[s[0] for s in SELECTIONS])
def test_selection_form(name, selection, kesp, atoms, tmp_path):
    result = molframe.run(DK / "at.cif", selection)
    assert result.selection == kesp
    assert numpy.flatnonzero(result.selected).tolist() == [a - 1 for a in atoms]
    assert_same_as_executable(result, text_of(DK / "at.cif"), tmp_path)


def test_flags_beyond_80_atoms_take_further_records(tmp_path):
    # 208 atoms, the last group from atom 205 on: 204 flags in records of 80, 80 and 44.
    structure = molframe.import_cif(CORPUS[0].parent / "cod-4101385.cif")
    atoms = [1, 80, 81, 160, 161, 204]
    result = molframe.run(structure, atoms)
    records = result.selection.splitlines()
    assert [len(record) for record in records] == [80, 80, 44]
    assert [i + 1 for i, c in enumerate("".join(records)) if c == "1"] == atoms
    assert numpy.flatnonzero(result.selected).tolist() == [a - 1 for a in atoms]
    assert_same_as_executable(result, structure, tmp_path)


def test_all_is_the_importers_select_all_file(tmp_path):
    from conftest import run_tool
    source = CORPUS[0].parent / "cod-1004001.cif"
    assert run_tool("molframe-import", "--kesp", "all", source, "-o", tmp_path / "at.cif").returncode == 0
    result = molframe.run(tmp_path / "at.cif")
    assert result.selection == text_of(tmp_path / "kesp.dat")
    assert result.selected.all()


def test_selection_no_kesp_dat_can_hold_goes_to_the_engine_directly():
    # dk-ml7-66: the N of the last type group is atom 46; all non-hydrogen atoms are not
    # consecutive in the listing, so no kesp.dat can select them.
    result = molframe.run(DK / "at.cif")
    heavy = [not symbol.startswith("H") for symbol in result.type_symbols]
    chosen = molframe.run(DK / "at.cif", heavy)
    assert chosen.selection == ""
    assert chosen.diagnostic == (
        "kesp.dat: atom 46 belongs to the last type group (atom 46), which takes no flag: only a "
        "range of consecutive atoms can select it; the run took the 25 selected atoms directly, "
        "without kesp.dat")
    assert chosen.selected.tolist() == heavy
    assert molframe.run(DK / "at.cif", [1, 46]).selected.nonzero()[0].tolist() == [0, 45]
    # The report echoes a flag for every atom after the group tally.
    assert "\n" + "".join("1" if h else "0" for h in heavy) + "\n" in chosen.report

    # Against numpy: the centre of all atoms, the tensor of exactly the selected atoms about it,
    # its eigenvectors (up to sign) and the square roots of its eigenvalues.
    cartesian = chosen.fractional.astype(numpy.float64) @ chosen.transfer.T.astype(numpy.float64)
    centre = cartesian.mean(axis=0)
    numpy.testing.assert_allclose(chosen.centre, centre, rtol=1e-5)
    about = cartesian[heavy] - centre
    tensor = about.T @ about
    numpy.testing.assert_allclose(chosen.tensor, tensor, rtol=1e-4, atol=1e-3)
    values, vectors = numpy.linalg.eigh(tensor)
    order = numpy.argsort(values)[::-1]
    numpy.testing.assert_allclose(chosen.extents, numpy.sqrt(values[order]), rtol=1e-4)
    for axis, vector in zip(chosen.axes, vectors[:, order].T):
        assert abs(float(numpy.dot(axis, vector))) == pytest.approx(1.0, abs=1e-4)
    numpy.testing.assert_allclose(chosen.molecular, (cartesian - centre) @ chosen.axes.T,
                                  atol=2e-4)
    # Not the numbers of every atom: the selection changed them.
    assert abs(chosen.extents[0] - result.extents[0]) > 0.1


BAD_SELECTIONS = [
    ("atom 0", [0, 1], ValueError, "atom 0 is not among the atoms 1 to 46"),
    ("atom 47", [47], ValueError, "atom 47 is not among the atoms 1 to 46"),
    ("short mask", [True] * 45, ValueError, "the mask has 45 entries for 46 atoms"),
    ("two-dimensional", numpy.ones((2, 23), dtype=bool), ValueError,
     "a selection array must have one dimension"),
    ("reals", [1.0, 2.0], TypeError, "atom numbers must be integers, not float"),
    ("truth values and numbers", [True, 2], TypeError,
     "a selection mixes truth values and atom numbers"),
    ("a bare number", 5, TypeError, 'selection must be "all", a kesp.dat text or path, atom '
     "numbers or a boolean mask"),
    ("beyond 64 bits", [1, 2**63], ValueError,
     "atom 9223372036854775808 is not among the atoms of any structure"),
    ("far below", [-2**70], ValueError, "atom -1180591620717411303424 is not among the atoms of any structure"),
    ("numpy uint64", numpy.array([1, 2**64 - 1], dtype=numpy.uint64), ValueError,
     "atom 18446744073709551615 is not among the atoms of any structure"),
]


@pytest.mark.parametrize("name,selection,error,message", BAD_SELECTIONS,
                         ids=[s[0] for s in BAD_SELECTIONS])
def test_selection_that_does_not_fit(name, selection, error, message):
    with pytest.raises(error) as raised:
        molframe.run(DK / "at.cif", selection)
    assert str(raised.value) == message
    assert not isinstance(raised.value, molframe.InputError)


class Interrupted(Exception):
    pass


class IndexRaises:
    def __init__(self, error):
        self.error = error

    def __index__(self):
        raise self.error


class IterRaises:
    def __init__(self, error):
        self.error = error

    def __iter__(self):
        raise self.error


@pytest.mark.parametrize("error", [KeyboardInterrupt, Interrupted, MemoryError])
@pytest.mark.parametrize("selection", [lambda e: [1, IndexRaises(e())], lambda e: IterRaises(e())],
                         ids=["__index__", "__iter__"])
def test_exception_of_a_selection_item_goes_through(selection, error):
    with pytest.raises(error):
        molframe.run(DK / "at.cif", selection(error))


def test_structure_text_with_only_carriage_returns_is_a_text():
    text = text_of(DK / "at.cif")
    with_crlf = molframe.run(text.replace("\n", "\r\n"), DK / "kesp.dat")
    # A text, never a path: molframe reads it as one record, as the executable would.
    with pytest.raises(molframe.InputError):
        molframe.run(text.replace("\n", "\r"), DK / "kesp.dat")
    assert with_crlf.report == molframe.run(text, DK / "kesp.dat").report


def test_structure_as_text_path_or_pathlike():
    text = text_of(DK / "at.cif")
    reports = {molframe.run(s, DK / "kesp.dat").report for s in (text, str(DK / "at.cif"), DK / "at.cif")}
    assert len(reports) == 1


# --- failures: the executable's diagnostic --------------------------------------------------


def dk_lines(count):
    return "".join(text_of(DK / "at.cif").splitlines(keepends=True)[:count])


FAILURES = [
    ("structure cut in the cell block", dk_lines(110), "1\n"),
    ("structure cut in the cell block, atom numbers", dk_lines(110), [1, 2]),
    ("structure cut in the cell block, all", dk_lines(110), "all"),
    ("bad flag", text_of(DK / "at.cif"), "1-1\n"),
    ("range record missing", text_of(DK / "at.cif"), "\n"),
    ("bad range", text_of(DK / "at.cif"), "\n1 x\n"),
]


@pytest.mark.parametrize("name,structure,selection", FAILURES, ids=[f[0] for f in FAILURES])
def test_failure_raises_input_error_with_the_executables_diagnostic(name, structure, selection,
                                                                    tmp_path):
    with pytest.raises(molframe.InputError) as raised:
        molframe.run(structure, selection)
    error = raised.value
    assert isinstance(error, ValueError)
    kesp = selection if isinstance(selection, str) and selection != "all" else "\n1 2\n"
    folder = run_molframe(tmp_path / "run", structure, kesp)
    assert folder.status == 2
    warnings = "".join(f"molframe: {warning}\n" for warning in error.warnings)
    assert folder.err == warnings + f"molframe: {error}\n"
    assert (folder.report or "") == error.report
    location = f"{error.file}, record {error.record}" if error.record else error.file
    assert str(error) == f"{location}: {error.cause}"


def test_input_error_names_file_record_and_cause():
    with pytest.raises(molframe.InputError) as raised:
        molframe.run(DK / "at.cif", "1-1\n")
    error = raised.value
    assert (error.file, error.record, error.cause) == ("kesp.dat", 1, 'bad integer "-" in column 2')
    assert error.report.startswith(" 8.1475")


@pytest.mark.parametrize("argument", ["structure", "selection"])
def test_missing_file_is_file_not_found(argument, tmp_path):
    missing = tmp_path / "nothing.dat"
    arguments = {"structure": DK / "at.cif", "selection": DK / "kesp.dat"}
    arguments[argument] = str(missing) if argument == "structure" else missing
    with pytest.raises(FileNotFoundError) as raised:
        molframe.run(**arguments)
    assert raised.value.filename == str(missing)


def test_folder_as_structure_is_an_os_error(tmp_path):
    with pytest.raises(IsADirectoryError):
        molframe.run(tmp_path)


def test_floating_point_note_and_flags_as_the_executable_prints_them(tmp_path):
    result = molframe.run(DK / "at.cif", [])
    assert result.flags
    assert result.note.endswith(" ".join(result.flags))
    assert_same_as_executable(result, text_of(DK / "at.cif"), tmp_path)
