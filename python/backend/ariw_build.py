"""The package's own build backend (PEP 517), so that `pip install ./python`
works offline with nothing but the standard library in pip's build
environment: it configures the project's CMake build with only the Python
package (no plug-ins, tests or benchmarks) in a temporary folder, builds it
and writes the wheel. It builds from a clone of the repository, whose root
is the parent of python/; CMake, a C++ compiler, pybind11, Python's headers
and the static ILP64 OpenBLAS/LAPACKE must be installed (`make deps`).

config_settings: "build-dir" keeps the CMake build in that folder (a later
install reuses it); "jobs" sets the parallel build level.
"""

import base64
import hashlib
import os
import shutil
import subprocess
import sys
import sysconfig
import tempfile
import zipfile

NAME = "ariw"
VERSION = "0.1.0"
PYTHON_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(PYTHON_DIR)

METADATA = f"""Metadata-Version: 2.1
Name: {NAME}
Version: {VERSION}
Summary: Bayesian analysis of a time series of covariance matrices under an autoregressive inverse-Wishart law
License: GPL-3.0-or-later
Requires-Python: >=3.9
Requires-Dist: numpy
"""


def _tag():
    impl = f"cp{sys.version_info.major}{sys.version_info.minor}"
    return f"{impl}-{impl}-{sysconfig.get_platform().replace('-', '_').replace('.', '_')}"


def _build(build_dir, jobs):
    if not os.path.exists(os.path.join(ROOT, "CMakeLists.txt")):
        raise RuntimeError(f"{ROOT} is not the root of an ariw clone: build from the repository")
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DARIW_BUILD_PLUGINS=OFF", "-DARIW_BUILD_TESTS=OFF", "-DARIW_BUILD_BENCH=OFF",
                    "-DARIW_BUILD_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}"], check=True)
    subprocess.run(["cmake", "--build", build_dir, "--target", "ariw_python", "-j", str(jobs)], check=True)
    return os.path.join(build_dir, "python", NAME)


def _contents(path):
    """A file's bytes; the extension module without its debug information."""
    if not path.endswith(".so") or not shutil.which("strip"):
        with open(path, "rb") as f:
            return f.read()
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, os.path.basename(path))
        subprocess.run(["strip", "--strip-debug", "-o", copy, path], check=True)
        with open(copy, "rb") as f:
            return f.read()


def _record_line(arcname, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{arcname},sha256={digest},{len(data)}"


def get_requires_for_build_wheel(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    settings = config_settings or {}
    jobs = int(settings.get("jobs", os.cpu_count() or 2))
    keep = settings.get("build-dir")
    build_dir = os.path.abspath(keep) if keep else tempfile.mkdtemp(prefix="ariw-build-")
    try:
        package = _build(build_dir, jobs)
        tag = _tag()
        wheel = f"{NAME}-{VERSION}-{tag}.whl"
        info = f"{NAME}-{VERSION}.dist-info"
        files = {}
        for name in sorted(os.listdir(package)):
            if name.endswith(".py") or (name.startswith("_core") and name.endswith(".so")):
                files[f"{NAME}/{name}"] = _contents(os.path.join(package, name))
        files[f"{info}/METADATA"] = METADATA.encode()
        files[f"{info}/WHEEL"] = (f"Wheel-Version: 1.0\nGenerator: ariw_build\nRoot-Is-Purelib: false\n"
                                  f"Tag: {tag}\n").encode()
        files[f"{info}/top_level.txt"] = f"{NAME}\n".encode()
        record = [_record_line(k, v) for k, v in files.items()] + [f"{info}/RECORD,,"]
        files[f"{info}/RECORD"] = ("\n".join(record) + "\n").encode()
        with zipfile.ZipFile(os.path.join(wheel_directory, wheel), "w", zipfile.ZIP_DEFLATED) as z:
            for arcname, data in files.items():
                z.writestr(arcname, data)
        return wheel
    finally:
        if not keep:
            shutil.rmtree(build_dir, ignore_errors=True)
