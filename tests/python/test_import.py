"""molframe.import_cif against molframe-import, and imported structures through run."""

import warnings

import pytest

import molframe
from conftest import CORPUS, expected_stderr, run_molframe, run_tool, text_of


def import_with_notes(path, **options):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        text = molframe.import_cif(path, **options)
    return text, [str(w.message) for w in caught if w.category is molframe.MolframeWarning]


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
    # The tool alone says that molframe reads the first 300 atom rows of a file of more.
    rows = atom_rows(text)
    if rows > 300:
        notes.append(f"{cif}: note: {rows} sites written; molframe reads the first 300")
    assert tool.stderr == "".join(f"molframe-import: {note}\n" for note in notes)

    # The imported structure runs as the executable runs molframe-import's two files; the
    # module runs every atom of a structure of more than 300.
    result = molframe.run(text)
    folder = run_molframe(tmp_path / "run", text, text_of(tmp_path / "kesp.dat"))
    if rows > 300:
        assert folder.status == 0
        assert f"molframe: at.cif: the atom-site loop has {rows} rows" in folder.err
        assert len(result) == rows
        return
    assert (folder.status, folder.report, folder.xyz) == (0, result.report, result.xyz)
    assert folder.err == expected_stderr(result)


def atom_rows(text):
    """The atom rows of an "at.cif" written by the importer: the first loop's rows."""
    lines = text.splitlines()
    rows = lines[lines.index("_atom_site_disorder_group") + 1:]
    return rows.index("loop_")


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


def tool_notes(stderr):
    """The note and warning lines of molframe-import's standard error, without its name in
    front."""
    prefix = "molframe-import: "
    return [line[len(prefix):] for line in stderr.splitlines()
            if ": note: " in line or ": warning: " in line]


@pytest.mark.parametrize("cif", CORPUS, ids=lambda p: p.name)
def test_molecules_are_the_files_of_molecule_all(cif, tmp_path):
    tool = run_tool("molframe-import", "--molecule", "all", cif, "-o", tmp_path / "at.cif")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            molecules = molframe.molecules(cif)
        except molframe.InputError as error:
            assert tool.returncode == 2
            assert tool.stderr.splitlines()[-1] == f"molframe-import: {error}"
            return
    assert tool.returncode == 0
    folders = sorted((p for p in tmp_path.iterdir() if p.is_dir()), key=lambda p: int(p.name[1:]))
    assert [text for text, _ in molecules] == [text_of(folder / "at.cif") for folder in folders]
    # The tool alone says that molframe reads the first 300 atoms of a molecule of more.
    beyond = [f"{cif}: note: molecule {k}: {atom_rows(text)} atoms written; molframe reads the "
              "first 300" for k, (text, _) in enumerate(molecules, 1) if atom_rows(text) > 300]
    notes = tool_notes(tool.stderr)
    assert [note for note in notes if note in beyond] == beyond
    assert [str(w.message) for w in caught] == [note for note in notes if note not in beyond]
    assert all(formula for _, formula in molecules)


MOLECULE_CHOICES = [
    ("largest", "cod-1000004.cif", "largest", ["--molecule", "largest"]),
    ("second", "cod-1100846.cif", 2, ["--molecule", "2"]),
    ("no such molecule", "cod-1000004.cif", 2, ["--molecule", "2"]),
    ("guest beside a network", "cod-2016949.cif", 1, ["--molecule", "1"]),
    ("network alone", "cod-1000005.cif", 1, ["--molecule", "1"]),
    ("charged type symbols as elements", "cod-1000035.cif", None, []),
    ("charged type symbols kept", "cod-1000035.cif", None, ["--keep-type-symbols"]),
    ("molecule, type symbols kept", "cod-1100979.cif", "largest",
     ["--molecule", "largest", "--keep-type-symbols"]),
]


@pytest.mark.parametrize("name,cif,molecule,options", MOLECULE_CHOICES,
                         ids=[c[0] for c in MOLECULE_CHOICES])
def test_import_options_as_the_tool_takes_them(name, cif, molecule, options):
    path = CORPUS[0].parent / cif
    keep = "--keep-type-symbols" in options
    tool = run_tool("molframe-import", *options, path, "-o", "-")
    if tool.returncode != 0:
        with pytest.raises(molframe.InputError) as raised:
            molframe.import_cif(path, molecule=molecule, keep_type_symbols=keep)
        assert tool.stderr.splitlines()[-1] == f"molframe-import: {raised.value}"
        return
    text, notes = import_with_notes(path, molecule=molecule, keep_type_symbols=keep)
    assert text == tool.stdout
    assert notes == tool_notes(tool.stderr)


def test_the_largest_molecule_completes_the_half_dimer():
    text = molframe.import_cif(CORPUS[0].parent / "cod-1000004.cif", molecule="largest")
    assert text.splitlines()[0] == "data_1000004_molecule_1"
    assert molframe.molecules(CORPUS[0].parent / "cod-1000004.cif")[0] == (text,
                                                                           "C58 H60 Cu2 I2 P4")
    assert len(molframe.run(text)) == 126


def test_molecule_number_beyond_64_bits_is_a_value_error():
    with pytest.raises(ValueError, match="no molecule 1180591620717411303424"):
        molframe.import_cif(CORPUS[0].parent / "cod-1000004.cif", molecule=2**70)


@pytest.mark.parametrize("molecule", ["all", 0, -1, -2**70, True, 1.0, "first"])
def test_molecule_choice_that_is_not_one(molecule):
    with pytest.raises(ValueError, match='molecule takes "largest" or a molecule number from 1'):
        molframe.import_cif(CORPUS[0].parent / "cod-1000004.cif", molecule=molecule)


@pytest.mark.parametrize("cif", [CORPUS[0].parent / n for n in (
    "finalcif-DK_ML7-66-final.cif", "cod-1000004.cif")], ids=lambda p: p.name)
def test_cif_text_imports_as_its_path_does(cif):
    text = text_of(cif)
    assert molframe.import_cif_text(text) == molframe.import_cif(cif)
    assert molframe.import_cif(text) == molframe.import_cif(cif)  # a str holding a line end
    assert molframe.import_cif_text(text, molecule=1) == molframe.import_cif(cif, molecule=1)
    assert molframe.molecules_text(text) == molframe.molecules(cif)


TEXT_FAILURES = [
    ("no atom sites", "data_x\n_cell_length_a 1\n", {}, "x.cif", molframe.InputError,
     "x.cif: no data block with an atom-site loop of _atom_site_fract_x, _y and _z"),
    ("bytes", b"data_x\n", {}, "x.cif", TypeError, "text must be a str, not bytes"),
]


@pytest.mark.parametrize("name,text,options,source,error,message", TEXT_FAILURES,
                         ids=[c[0] for c in TEXT_FAILURES])
def test_cif_text_failures_name_the_text(name, text, options, source, error, message):
    for function in (molframe.import_cif_text, molframe.molecules_text):
        with pytest.raises(error) as raised:
            function(text, name=source, **options)
        assert str(raised.value) == message


def slow_structure(path):
    """60,800 carbon sites 0.12 A apart on a grid: their one molecule takes many seconds."""
    lines = ["data_slow", "_cell_length_a 10", "_cell_length_b 10", "_cell_length_c 10",
             "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
             "_atom_site_fract_y", "_atom_site_fract_z"]
    k = 0
    for i in range(40):
        for j in range(40):
            for m in range(38):
                lines.append(f"C{k} C {0.3 + 0.012 * i:.4f} {0.3 + 0.012 * j:.4f} "
                             f"{0.3 + 0.012 * m:.4f}")
                k += 1
    path.write_text("\n".join(lines) + "\n")
    return path


@pytest.mark.parametrize("call", [lambda p: molframe.molecules(p),
                                  lambda p: molframe.import_cif(p, molecule="largest")],
                         ids=["molecules", "import_cif"])
def test_ctrl_c_stops_a_long_import(call, tmp_path):
    import os
    import signal
    import threading
    import time
    path = slow_structure(tmp_path / "slow.cif")
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    started = time.process_time()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        call(path)
    timer.join()
    # Not a measure of speed: the import alone takes many seconds of processor time, so an
    # import that was not stopped would raise only after it. Processor time, not the clock's:
    # a busy machine stretches the clock's time, not the work done.
    assert time.process_time() - started < 5


def test_a_guest_beside_a_network_is_a_molecule_and_its_disorder_is_said():
    path = CORPUS[0].parent / "cod-2016949.cif"
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        molecules = molframe.molecules(path)
    assert [formula for _, formula in molecules] == ["C2 H24 N3"]
    messages = [str(w.message) for w in caught if w.category is molframe.MolframeWarning]
    assert f"{path}: note: extended network C6 H6 Al Na O12, a framework: the atoms bonded to " \
           "Al1 reach their own lattice translates along 3 independent directions; not " \
           "written" in messages
    assert any(m.startswith(f"{path}: warning: molecule 1: disordered: H2C and H2A ")
               for m in messages)
    summary = molframe.batch([path], molecules=True)
    assert [(row["formula"], row["status"]) for row in summary] == [
        ("C6 H6 Al Na O12", "network"), ("C2 H24 N3", "disordered")]
