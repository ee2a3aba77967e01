"""Builds the module molframe with the project's CMake build (see pyproject.toml).

The version is the project's, from CMakeLists.txt, as molframe --version prints it. The
extension is the CMake target molframe_python, built in setuptools' temporary folder for the
interpreter that runs this script and copied where setuptools puts extensions.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(molframe VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures the project in build_temp and builds the module's target there; with
    MOLFRAME_CMAKE_BUILD set, builds it in that folder, configured before (a build tree of
    this project, e.g. the one make build made), instead of building everything anew."""

    def build_extension(self, extension):
        jobs = os.environ.get("MOLFRAME_JOBS", str(os.cpu_count() or 2))
        configured = os.environ.get("MOLFRAME_CMAKE_BUILD")
        if configured:
            build = pathlib.Path(configured).resolve()
        else:
            build = pathlib.Path(self.build_temp).resolve() / "cmake"
            build.mkdir(parents=True, exist_ok=True)
            subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build),
                            "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_RULE_MESSAGES=OFF",
                            f"-DMOLFRAME_PYTHON={sys.executable}"],
                           check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", str(build), "--target", "molframe_python",
                        "-j", jobs], check=True)
        built = next((build / "python").glob("molframe.*.so"))
        target = pathlib.Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(version=project_version(),
      ext_modules=[Extension("molframe", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
