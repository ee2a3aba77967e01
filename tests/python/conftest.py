"""Shared pieces of the module's tests: the source tree, the built tools, runs in folders."""

import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("MOLFRAME_BIN_DIR", SOURCE / "build"))
EXAMPLES = sorted(p for p in (SOURCE / "examples").iterdir() if (p / "at.cif").exists())
CORPUS = sorted((SOURCE / "tests" / "data" / "corpus").glob("*.cif"))


class FolderRun:
    """What the molframe executable left in its folder: status, streams and output files."""

    def __init__(self, folder, process):
        self.status = process.returncode
        self.out = process.stdout
        self.err = process.stderr
        self.report = _read(folder / "at.dat")
        self.xyz = _read(folder / "mc.xyz")


def _read(path):
    return path.read_bytes().decode("utf-8", "surrogateescape") if path.exists() else None


def _write(path, text):
    path.write_bytes(text.encode("utf-8", "surrogateescape"))


def run_molframe(folder, structure, selection, options=("--right-handed",)):
    """Runs the built molframe in a fresh folder holding the two texts; by default in the
    right-handed frame that molframe.run gives unless legacy_frame=True."""
    folder.mkdir(parents=True, exist_ok=True)
    _write(folder / "at.cif", structure)
    if selection is not None:
        _write(folder / "kesp.dat", selection)
    process = subprocess.run([str(BUILD / "molframe"), *options], cwd=folder, capture_output=True,
                             stdin=subprocess.DEVNULL, text=True, errors="surrogateescape")
    return FolderRun(folder, process)


def run_tool(name, *arguments, cwd=None):
    """Runs a companion of the build; status, standard output and standard error."""
    return subprocess.run([str(BUILD / name), *map(str, arguments)], cwd=cwd,
                          capture_output=True, stdin=subprocess.DEVNULL, text=True,
                          errors="surrogateescape")


def expected_stderr(result):
    """What molframe prints on standard error after a run that went through."""
    lines = "".join(f"molframe: {warning}\n" for warning in result.warnings)
    return lines + (result.note + "\n" if result.note else "")


def text_of(path):
    return pathlib.Path(path).read_bytes().decode("utf-8", "surrogateescape")


@pytest.fixture
def in_source_tree(monkeypatch):
    """Runs the test in the source tree, where the docstrings' example paths lead."""
    monkeypatch.chdir(SOURCE)
