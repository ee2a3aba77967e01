"""Length, width, thickness, the narrowest slit and cylinder, volume and shape over the corpus.

- On every molecule: min_width <= thickness, min_width <= min_pore, and min_pore no larger than
  the diagonal of the box's cross-section across any principal axis (the axes are among the
  directions searched); length >= width >= thickness, the box's sides sorted.
- The volume of five corpus molecules within 0.5 % of a Monte Carlo estimate.
- The summary loads in pandas with the new columns numeric, the shape a category.
- The README's own Python line prints the dimensions, the narrowest slit and pore and the shape.
"""

import functools
import math
import re
import subprocess

import numpy
import pytest

import molframe
from conftest import BUILD, CORPUS, SOURCE, run_tool

gemmi = pytest.importorskip("gemmi")


@functools.cache
def molecule_rows():
    """The rows of every molecule of the corpus that went through, with its numbers."""
    summary = molframe.batch(CORPUS, molecules=True, jobs=2)
    rows = [row for row in summary if row["status"] in ("ok", "disordered")
            and row["min_width"] is not None]
    assert len(rows) >= 200
    return rows


def test_narrowest_slit_and_cylinder_keep_their_order_on_every_molecule():
    for row in molecule_rows():
        name = f'{row["file"]} {row["molecule"]}'
        box = {axis: row[f"box_{axis}"] for axis in ("VL", "VS", "VV")}
        sides = [row["length"], row["width"], row["thickness"]]
        assert sides == sorted(box.values(), reverse=True), name
        assert [row[f"{d}_axis"] for d in ("length", "width", "thickness")] != [None] * 3, name
        # The slit: no wider than the thinnest side, since the axes are among the directions.
        assert row["min_width"] <= row["thickness"] + 1e-9, name
        assert row["min_width"] <= row["min_pore"] + 1e-9, name
        # The cylinder along an axis holds the box's cross-section across it.
        for axis in box:
            a, b = (box[other] for other in box if other != axis)
            assert row["min_pore"] <= math.hypot(a, b) + 1e-9, (name, axis)


def monte_carlo_volume(centres, radii, samples, seed):
    """The volume of the union of the balls by random points in their bounding box, with the
    standard error of the estimate."""
    low = (centres - radii[:, None]).min(axis=0)
    high = (centres + radii[:, None]).max(axis=0)
    random = numpy.random.default_rng(seed)
    inside = 0
    for _ in range(samples // 10000):
        points = low + (high - low) * random.random((10000, 3))
        d2 = ((points[:, None, :] - centres[None, :, :]) ** 2).sum(axis=2)
        inside += int((d2 < radii[None, :] ** 2).any(axis=1).sum())
    fraction = inside / samples
    box = float(numpy.prod(high - low))
    return box * fraction, box * math.sqrt(fraction * (1 - fraction) / samples)


@pytest.mark.parametrize("name", ["cod-1000004", "cod-1514866", "cod-2016949", "cod-7106028",
                                  "finalcif-DK_ML7-66-final"])
def test_volume_agrees_with_monte_carlo(name):
    path = next(p for p in CORPUS if p.stem == name)
    result = molframe.run(molframe.import_cif(path, molecule="largest"))
    symbols = [re.match(r"[A-Z][a-z]?", t).group(0) for t in result.type_symbols]
    radii = numpy.array([round(gemmi.Element(s).vdw_r, 2) for s in symbols])
    centres = numpy.asarray(result.molecular, float)
    estimate, error = monte_carlo_volume(centres, radii, 1200000, 29)
    assert error < 0.002 * estimate
    assert result.volume == pytest.approx(estimate, rel=0.005), (result.volume, estimate, error)


def test_summary_loads_in_pandas_with_the_new_columns_numeric(tmp_path):
    pandas = pytest.importorskip("pandas")
    paths = [p for p in CORPUS if p.stem in ("cod-1000004", "cod-1514866", "cod-7106028")]
    tool = run_tool("molframe-batch", "--molecules", "-o", tmp_path, *paths)
    assert tool.returncode in (0, 1), tool.stderr
    table = pandas.read_csv(tmp_path / "summary.tsv", sep="\t", keep_default_na=False,
                            na_values=[""], dtype={"shape": "category"})
    numbers = ["length", "width", "thickness", "min_width", "min_pore", "volume", "NPR1", "NPR2",
               "Rg", "surface_area", "extent_VL"]
    numbers += [f"{axis}_{c}" for axis in ("VL", "VS", "VV") for c in "xyz"]
    for column in numbers:
        assert pandas.api.types.is_numeric_dtype(table[column]), column
    assert table["shape"].dtype.name == "category"
    assert set(table["shape"].dropna()) <= {"rod", "disc", "sphere", "intermediate", "atom"}
    assert list(table.columns[:16]) == [
        "file", "molecule", "formula", "atoms", "length", "width", "thickness", "min_width",
        "min_pore", "volume", "shape", "NPR1", "NPR2", "Rg", "handedness", "status"]


def test_the_readmes_python_line_prints_the_dimensions_and_shape():
    readme = (SOURCE / "README.md").read_text(encoding="utf-8")
    command = re.search(r"\$ python3 -c '(.*)'\n\s*(<molframe\.Result: .*>)\n", readme)
    assert command is not None
    shown = subprocess.run(["python3", "-c", command.group(1)], cwd=SOURCE, capture_output=True,
                           text=True, env={"PYTHONPATH": str(BUILD / "python"),
                                           "PATH": "/usr/bin:/bin"})
    assert shown.returncode == 0, shown.stderr
    assert shown.stdout.strip() == command.group(2)
    assert re.fullmatch(r"<molframe\.Result: 46 atoms, [0-9.]+ × [0-9.]+ × [0-9.]+ Å, min_width "
                        r"[0-9.]+ Å, min_pore [0-9.]+ Å, (rod|disc|sphere|intermediate), "
                        r"extents .*>", shown.stdout.strip())
