"""molframe.eigrs against numpy's eigensolver, its options and its argument errors."""

import numpy
import pytest

import molframe
from conftest import EXAMPLES


def random_symmetric(order, seed):
    generator = numpy.random.default_rng(seed)
    a = generator.uniform(-10, 10, (order, order)).astype(numpy.float32)
    return (a + a.T) / numpy.float32(2)


CASES = [(order, seed) for order in (1, 2, 3, 4, 7, 12, 30, 60) for seed in range(3)]


@pytest.mark.parametrize("order,seed", CASES)
def test_agrees_with_numpy_on_random_symmetric_matrices(order, seed):
    a = random_symmetric(order, seed)
    e, v = molframe.eigrs(a)
    assert e.dtype == v.dtype == numpy.float32
    assert e.shape == (order,) and v.shape == (order, order)

    reference, vectors = numpy.linalg.eigh(a.astype(numpy.float64))
    reference, vectors = reference[::-1], vectors[:, ::-1]
    scale = max(1.0, numpy.abs(reference).max())
    tolerance = 1e-5 * order * scale
    numpy.testing.assert_allclose(e, reference, rtol=0, atol=tolerance)
    assert numpy.all(numpy.diff(e) <= tolerance)  # largest first
    numpy.testing.assert_allclose(numpy.linalg.norm(v, axis=0), 1, atol=1e-5)
    numpy.testing.assert_allclose(a @ v, v * e, atol=tolerance)
    # Vectors up to sign where the eigenvalue stands apart from its neighbours.
    gaps = numpy.abs(numpy.subtract.outer(reference, reference)) + numpy.eye(order) * scale
    for k in range(order):
        if gaps[k].min() > 1e-2 * scale:
            assert abs(float(v[:, k] @ vectors[:, k])) == pytest.approx(1, abs=1e-4)


def test_smallest_first_and_a_few_of_them():
    a = random_symmetric(10, 7)
    reference = numpy.linalg.eigvalsh(a.astype(numpy.float64))
    e, v = molframe.eigrs(a, ne=-3, nv=2)
    numpy.testing.assert_allclose(e, reference[:3], atol=1e-3)
    assert v.shape == (10, 2)
    numpy.testing.assert_allclose(a @ v, v * e[:2], atol=1e-3)


def test_vectors_scaled_to_a_largest_component_of_one():
    a = random_symmetric(6, 3)
    e, v = molframe.eigrs(a, nv=-6)
    largest = v[numpy.abs(v).argmax(axis=0), numpy.arange(6)]
    numpy.testing.assert_allclose(largest, 1, atol=1e-6)
    numpy.testing.assert_allclose(a @ v, v * e, atol=1e-3 * numpy.abs(v).max())


def test_no_vectors():
    e, v = molframe.eigrs(random_symmetric(5, 1), nv=0)
    assert e.shape == (5,) and v.shape == (5, 0)


def test_reads_the_lower_part_only_and_leaves_the_argument_alone():
    a = random_symmetric(8, 2)
    spoiled = a.copy()
    spoiled[numpy.triu_indices(8, 1)] = 1e6
    before = spoiled.copy()
    for result, expected in zip(molframe.eigrs(spoiled), molframe.eigrs(a)):
        numpy.testing.assert_array_equal(result, expected)
    numpy.testing.assert_array_equal(spoiled, before)


@pytest.mark.parametrize("example", EXAMPLES, ids=lambda p: p.name)
def test_gives_the_engines_axes_for_its_tensor(example):
    result = molframe.run(example / "at.cif", example / "kesp.dat", legacy_frame=True)
    e, v = molframe.eigrs(result.tensor)
    numpy.testing.assert_array_equal(v.T, result.axes)
    numpy.testing.assert_array_equal(numpy.sqrt(numpy.maximum(e, 0)), result.extents)


ARGUMENT_ERRORS = [
    ("no eigenvalue", dict(ne=0),
     "(SUBR. EIGRS) NE=    0, NE SHOULD BE NON-ZERO. RETURN WITH NO CALCULATION."),
    ("more vectors than values", dict(ne=2, nv=3), "(SUBR. EIGRS) NV=    3, NE=    2, N=    3, N1=    3,"),
    ("more values than the order", dict(ne=-4, nv=1),
     "(SUBR. EIGRS) NV=    1, NE=   -4, N=    3, N1=    3,"),
    ("a value too wide for I5", dict(ne=-100000, nv=1),
     "(SUBR. EIGRS) NV=    1, NE=*****, N=    3, N1=    3,"),
]


@pytest.mark.parametrize("name,options,first_line", ARGUMENT_ERRORS,
                         ids=[c[0] for c in ARGUMENT_ERRORS])
def test_argument_errors_raise_value_error_with_eigrs_diagnostic(name, options, first_line):
    with pytest.raises(ValueError) as raised:
        molframe.eigrs(numpy.eye(3), **options)
    lines = str(raised.value).split("\n")
    assert lines[0] == first_line
    if len(lines) > 1:
        assert lines[1:] == [
            "NV, NE, N, N1 SHOULD SATISFY THE FOLLOWING INEQUALITIES, !NV! <= !NE! <= N <= N1.",
            "RETURN WITH NO CALCULATION."]


@pytest.mark.parametrize("shape", [(2, 3), (4,), (2, 2, 2)])
def test_not_a_square_matrix(shape):
    with pytest.raises(ValueError, match="square matrix"):
        molframe.eigrs(numpy.zeros(shape))
