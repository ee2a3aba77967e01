"""The module as pip installs it: from a copy of the source tree, into a scratch environment.

The module's code is that of this build tree (MOLFRAME_CMAKE_BUILD), so that the test does not
compile the project a second time; pip, the project's metadata and setup.py do the rest."""

import pathlib
import shutil
import subprocess
import sys
import venv

from conftest import BUILD, SOURCE

# What a fresh clone holds: no build trees, no repository.
LEFT_OUT = shutil.ignore_patterns(".git", "build", "build-*", "*.egg-info", "__pycache__")


def test_pip_installs_a_module_that_imports_from_anywhere(tmp_path):
    source = tmp_path / "molframe"
    shutil.copytree(SOURCE, source, ignore=LEFT_OUT)
    environment = tmp_path / "env"
    venv.create(environment, system_site_packages=True, with_pip=False)
    python = environment / "bin" / "python"
    install = subprocess.run(
        [python, "-m", "pip", "install", "--no-build-isolation", "--no-index", "--no-deps",
         str(source)], capture_output=True, text=True, env={"PATH": "/usr/bin:/bin",
                                                            "MOLFRAME_JOBS": "2",
                                                            "MOLFRAME_CMAKE_BUILD": str(BUILD)})
    assert install.returncode == 0, install.stdout + install.stderr

    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    shown = subprocess.run(
        [python, "-c", "import molframe; print(molframe.__version__, molframe.__file__)"],
        cwd=elsewhere, capture_output=True, text=True, env={"PATH": "/usr/bin:/bin"})
    assert shown.returncode == 0, shown.stderr
    version, location = shown.stdout.split()
    assert pathlib.Path(location).is_relative_to(environment)
    molframe_version = subprocess.run([BUILD / "molframe", "--version"], capture_output=True,
                                      text=True, stdin=subprocess.DEVNULL)
    assert molframe_version.stdout.split() == ["molframe", version]

    run = subprocess.run(
        [python, "-c", "import molframe, sys; print(len(molframe.run(sys.argv[1])))",
         str(SOURCE / "examples" / "dk-ml7-66" / "at.cif")],
        cwd=elsewhere, capture_output=True, text=True, env={"PATH": "/usr/bin:/bin"})
    assert run.stdout == "46\n", run.stderr

    # The four tools beside the environment's interpreter, the build's own.
    for tool in ("molframe", "molframe-import", "molframe-batch", "molframe-draw"):
        installed = environment / "bin" / tool
        assert installed.read_bytes() == (BUILD / tool).read_bytes(), tool
    shown = subprocess.run([environment / "bin" / "molframe-batch", "--version"],
                           capture_output=True, text=True, stdin=subprocess.DEVNULL)
    assert shown.stdout.split() == ["molframe-batch", version]

    # The metadata names its authors; what pip leaves beside setup.py is not the project's.
    metadata = subprocess.run(
        [python, "-c", "import importlib.metadata as m; print(m.metadata('molframe')['Author-email'])"],
        cwd=elsewhere, capture_output=True, text=True, env={"PATH": "/usr/bin:/bin"})
    assert "The molframe maintainers" in metadata.stdout, metadata.stderr
    assert (source / "molframe.egg-info").is_dir()
    if (SOURCE / ".git").exists():
        ignored = subprocess.run(["git", "-C", str(SOURCE), "check-ignore", "-q",
                                  "molframe.egg-info/"], capture_output=True)
        assert ignored.returncode == 0


def chosen_build(source):
    """The build tree setup.py in the source folder would build in, as text."""
    shown = subprocess.run(
        [sys.executable, "-c", "import runpy; "
         "print(runpy.run_path('setup.py', run_name='setup')['configured_build']())"],
        cwd=source, capture_output=True, text=True, env={"PATH": "/usr/bin:/bin"})
    assert shown.returncode == 0, shown.stderr
    return shown.stdout.strip()


def test_pip_reuses_the_build_tree_that_make_build_configured(tmp_path):
    """Without MOLFRAME_CMAKE_BUILD, the build/ of the source tree is the one pip builds in
    when make build configured it for this source and this kind of interpreter."""
    source = tmp_path / "molframe"
    shutil.copytree(SOURCE, source, ignore=LEFT_OUT)
    assert chosen_build(source) == "None"  # a fresh clone: a tree of its own
    (source / "build").mkdir()
    cases = [(source, sys.executable, str(source / "build")),  # as make build leaves it
             (tmp_path, sys.executable, "None"),  # configured from another source
             (source, "/no/such/python", "None")]  # for an interpreter not at hand
    for home, python, expected in cases:
        (source / "build" / "CMakeCache.txt").write_text(
            f"CMAKE_HOME_DIRECTORY:INTERNAL={home}\nMOLFRAME_PYTHON:FILEPATH={python}\n")
        assert chosen_build(source) == expected, (home, python)
