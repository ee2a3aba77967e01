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
