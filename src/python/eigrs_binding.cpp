#include "python/eigrs_binding.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "eigen/eigrs.hpp"

namespace molframe::python {

namespace py = pybind11;

namespace {

/// A size as EIGRS takes it: one beyond 32 bits becomes +-99999999, which breaks the same
/// inequalities (no matrix has that order) and prints as asterisks in I5, as it would.
int32_t eigrsSize(int64_t v) {
    if (v == int64_t(int32_t(v))) return int32_t(v);
    return v < 0 ? -99999999 : 99999999;
}

/// The console lines EIGRS writes for an argument error, without the carriage-control column,
/// one message; "" when the arguments pass its tests.
std::string argumentError(int64_t NE, int64_t NV, int64_t N) {
    std::string message;
    for (const std::string& line :
         eigrsArgumentRecords(eigrsSize(NE), eigrsSize(NV), eigrsSize(N), eigrsSize(N))) {
        if (!message.empty()) message += "\n";
        message += line.substr(1);
    }
    return message;
}

py::tuple eigrs(const py::array_t<float, py::array::c_style | py::array::forcecast>& a,
                std::optional<int64_t> ne, std::optional<int64_t> nv, double eps) {
    if (a.ndim() != 2 || a.shape(0) != a.shape(1)) {
        std::string shape;
        for (py::ssize_t k = 0; k < a.ndim(); ++k) {
            shape += (k == 0 ? "" : " x ") + std::to_string(a.shape(k));
        }
        throw py::value_error("eigrs needs a square matrix, not one of shape " + shape);
    }
    const int64_t N = a.shape(0);
    const int64_t NE = ne.value_or(N);
    const int64_t NV = nv.value_or(std::abs(NE));
    const std::string error = argumentError(NE, NV, N);
    if (!error.empty()) throw py::value_error(error);

    const size_t n = size_t(N);
    const size_t values = size_t(std::abs(NE));
    const size_t vectors = size_t(std::abs(NV));
    // EIGRS reads the lower part by columns: column j of A is row j of the C-ordered copy
    // transposed, so element (i, j), i >= j, comes from a[i][j].
    std::vector<float> A(n * n);
    const auto source = a.unchecked<2>();
    for (size_t j = 0; j < n; ++j) {
        for (size_t i = 0; i < n; ++i) A[i + n * j] = source(i, j);
    }
    std::vector<float> WK(6 * n);
    std::vector<int32_t> IW(n);
    std::vector<float> E(values);
    std::vector<float> V(n * std::max<size_t>(vectors, 1));
    {
        py::gil_scoped_release release;
        float EPS = float(eps);
        EIGRS(A.data(), int32_t(N), int32_t(N), int32_t(NE), int32_t(NV), EPS, WK.data(), IW.data(),
              E.data(), V.data());
    }
    py::array_t<float> eigenvalues(values);
    std::copy(E.begin(), E.end(), eigenvalues.mutable_data());
    py::array_t<float> eigenvectors({n, vectors});
    auto cells = eigenvectors.mutable_unchecked<2>();
    for (size_t j = 0; j < vectors; ++j) {
        for (size_t i = 0; i < n; ++i) cells(i, j) = V[i + n * j];
    }
    return py::make_tuple(eigenvalues, eigenvectors);
}

constexpr const char* eigrsDoc =
    R"(Eigenvalues and eigenvectors of a symmetric matrix with EIGRS, in single precision.

a: a square matrix, converted to float32; only its diagonal and the part below it are read.
ne: how many eigenvalues, the largest first when positive, the smallest first when negative;
    all (the order of a) by default.
nv: how many eigenvectors, for the first |nv| eigenvalues: of unit length when positive,
    with a largest component of 1 when negative; |ne| by default, 0 for none.
eps: the tolerance factor of the bisection (a negative value becomes 1.0E-6).
Returns (e, v): e the |ne| eigenvalues (float32), v the eigenvectors as the columns of an
n x |nv| float32 array (v[:, k] belongs to e[k]). ValueError with EIGRS's own diagnostic when
ne is 0 or |nv| <= |ne| <= n fails; ValueError for a matrix that is not square.
Householder reduction, bisection on Sturm counts, inverse iteration: O(n^3).

>>> import molframe, numpy
>>> e, v = molframe.eigrs(numpy.array([[2.0, 1.0], [1.0, 2.0]]))
>>> e.tolist()
[3.0, 1.0]
>>> e, v = molframe.eigrs(numpy.diag([1.0, 5.0, 3.0]), ne=-1)
>>> e.tolist(), v[:, 0].tolist()
([1.0], [1.0, 0.0, 0.0])
)";

}  // namespace

void defineEigrs(py::module_& module) {
    module.def("eigrs", eigrs, py::arg("a"), py::arg("ne") = py::none(), py::arg("nv") = py::none(),
               py::arg("eps") = 1e-8, eigrsDoc);
}

}  // namespace molframe::python
