"""Builds the module molframe and its four command-line tools with the project's CMake build
(see pyproject.toml).

The version is the project's, from CMakeLists.txt, as molframe --version prints it. The
extension is the CMake target molframe_python, copied where setuptools puts extensions; the
executables molframe, molframe-import, molframe-batch and molframe-draw are installed beside
the interpreter's scripts (the venv's bin/, ~/.local/bin, /usr/local/bin).

The build tree: MOLFRAME_CMAKE_BUILD when set; else build/ of this source tree when `make
build` has configured it for a module of this interpreter's kind, so that pip builds nothing
that make built already; else a tree of its own in setuptools' temporary folder, configured
for the interpreter that runs this script (kept there for the next install).
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist

# After setuptools, which provides distutils where Python no longer does.
from distutils.command.build_scripts import build_scripts  # noqa: E402

SOURCE = pathlib.Path(__file__).resolve().parent
TOOLS = ("molframe", "molframe-import", "molframe-batch", "molframe-draw")
# Where the built executables are put for setuptools' scripts step, relative to this folder.
TOOLS_STAGE = pathlib.Path("build") / "molframe-tools"


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(molframe VERSION ([0-9.]+)", text).group(1)


def cache_entry(cache_text, name):
    """The value of a CMakeCache.txt entry, or None."""
    found = re.search(rf"^{re.escape(name)}:[A-Z]+=(.*)$", cache_text, re.MULTILINE)
    return found.group(1) if found else None


def extension_suffix(python):
    """The file name ending of the extension modules of the interpreter, e.g.
    ".cpython-311-x86_64-linux-gnu.so"; None when it cannot be run."""
    try:
        shown = subprocess.run(
            [python, "-c", "import sysconfig; print(sysconfig.get_config_var('EXT_SUFFIX'))"],
            capture_output=True, text=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        return None
    return shown.stdout.strip()


def configured_build():
    """The build tree to reuse, or None: MOLFRAME_CMAKE_BUILD, else build/ when it is a CMake
    tree of this source whose module is of this interpreter's kind."""
    named = os.environ.get("MOLFRAME_CMAKE_BUILD")
    if named:
        return pathlib.Path(named).resolve()
    tree = SOURCE / "build"
    try:
        cache = (tree / "CMakeCache.txt").read_text(errors="replace")
    except OSError:
        return None
    home = cache_entry(cache, "CMAKE_HOME_DIRECTORY")
    if home is None or pathlib.Path(home).resolve() != SOURCE:
        return None
    python = cache_entry(cache, "MOLFRAME_PYTHON") or "/usr/bin/python3"
    if extension_suffix(python) != sysconfig.get_config_var("EXT_SUFFIX"):
        return None
    return tree


class CMakeBuild(build_ext):
    """Builds the module's target and the four tools in the build tree (configured_build, or
    one configured here), copies the module where setuptools puts extensions and the tools
    where its scripts step takes them."""

    def build_extension(self, extension):
        jobs = os.environ.get("MOLFRAME_JOBS", str(os.cpu_count() or 2))
        build = configured_build()
        if build is None:
            build = pathlib.Path(self.build_temp).resolve() / "cmake"
            build.mkdir(parents=True, exist_ok=True)
            subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build),
                            "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_RULE_MESSAGES=OFF",
                            f"-DMOLFRAME_PYTHON={sys.executable}"],
                           check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", str(build), "--target", "molframe_python", *TOOLS,
                        "-j", jobs], check=True)
        built = build / "python" / ("molframe" + sysconfig.get_config_var("EXT_SUFFIX"))
        target = pathlib.Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        stage = SOURCE / TOOLS_STAGE
        stage.mkdir(parents=True, exist_ok=True)
        for tool in TOOLS:
            shutil.copy2(build / tool, stage / tool)


class ToolScripts(build_scripts):
    """Copies the tools as they are: executables, not Python scripts whose first line would be
    adjusted to the interpreter."""

    def copy_scripts(self):
        self.mkpath(self.build_dir)
        copied = []
        for script in self.scripts:
            copied.append(os.path.join(self.build_dir, os.path.basename(script)))
            self.copy_file(script, copied[-1])
        return copied, copied


class SourceDistribution(sdist):
    """The source without the tools: they are built, not shipped."""

    def _add_defaults_scripts(self):
        pass


if __name__ == "__main__":
    setup(version=project_version(),
          ext_modules=[Extension("molframe", sources=[])],
          scripts=[str(TOOLS_STAGE / tool) for tool in TOOLS],
          cmdclass={"build_ext": CMakeBuild, "build_scripts": ToolScripts,
                    "sdist": SourceDistribution})
