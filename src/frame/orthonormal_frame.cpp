#include "frame/orthonormal_frame.hpp"

#include <cmath>
#include <cstdint>

namespace molframe {

namespace {

using Vector = std::array<float, 3>;

/// Tolerances of the frame, in single precision.
constexpr float orthonormalTolerance = 1.0E-5f;  // every dot product of axes that stand
constexpr float anchorTolerance = 1.0E-2f;       // squared length of a usable anchor
constexpr float remainderTolerance = 1.0E-3f;    // length of VS left beside the anchor

/// (u1 w1 + u2 w2) + u3 w3: each product rounded, the first two added first.
float dot(const Vector& u, const Vector& w) {
    return (u[0] * w[0] + u[1] * w[1]) + u[2] * w[2];
}

/// u x w = (u2 w3 - u3 w2, u3 w1 - u1 w3, u1 w2 - u2 w1).
Vector cross(const Vector& u, const Vector& w) {
    return {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
}

/// v / sqrt(dot(v, v)), component by component.
Vector toUnitLength(const Vector& v) {
    const float length = std::sqrt(dot(v, v));
    return {v[0] / length, v[1] / length, v[2] / length};
}

/// Whether dot(v, v) lies within the tolerance of 1.
bool hasNearUnitLength(const Vector& v, float tolerance) {
    return std::fabs(dot(v, v) - 1.0f) <= tolerance;
}

Vector axisAt(const PrincipalAxes& axes, int32_t column) {
    const auto first = static_cast<std::size_t>(tensorPosition(1, column));
    return {axes.axis[first], axes.axis[first + 1], axes.axis[first + 2]};
}

void setAxis(PrincipalAxes& axes, int32_t column, const Vector& v) {
    const auto first = static_cast<std::size_t>(tensorPosition(1, column));
    for (std::size_t i = 0; i < 3; ++i) axes.axis[first + i] = v[i];
}

constexpr int32_t columnVL = 1;
constexpr int32_t columnVS = 2;
constexpr int32_t columnVV = 3;

bool isFinite(const PrincipalAxes& axes) {
    for (const float component : axes.axis) {
        if (!std::isfinite(component)) return false;
    }
    return true;
}

bool isOrthonormal(const Vector& vl, const Vector& vs, const Vector& vv) {
    const auto small = [](float value) { return std::fabs(value) <= orthonormalTolerance; };
    return small(dot(vl, vs)) && small(dot(vl, vv)) && small(dot(vs, vv)) &&
           hasNearUnitLength(vl, orthonormalTolerance) &&
           hasNearUnitLength(vs, orthonormalTolerance) &&
           hasNearUnitLength(vv, orthonormalTolerance);
}

/// VS without its part along the unit anchor a: VS - dot(VS, a) a, or, when less than the
/// tolerance is left, e_k - a_k a for the first k of smallest |a_k|; then of unit length.
Vector orthogonalPart(const Vector& vs, const Vector& a) {
    const float d = dot(vs, a);
    Vector s{vs[0] - d * a[0], vs[1] - d * a[1], vs[2] - d * a[2]};
    if (!(std::sqrt(dot(s, s)) >= remainderTolerance)) {
        std::size_t k = 0;
        for (std::size_t i = 1; i < 3; ++i) {
            if (std::fabs(a[i]) < std::fabs(a[k])) k = i;
        }
        for (std::size_t i = 0; i < 3; ++i) s[i] = (i == k ? 1.0f : 0.0f) - a[k] * a[i];
    }
    return toUnitLength(s);
}

}  // namespace

void makeAxesOrthonormal(PrincipalAxes& axes, const std::array<float, 3>& eigenvalues) {
    if (!isFinite(axes)) return;
    if (isOrthonormal(axisAt(axes, columnVL), axisAt(axes, columnVS), axisAt(axes, columnVV)))
        return;

    // Anchor a = A / |A| on the axis best set apart from the middle one; s = VS - (VS.a) a
    // made unit; the third axis a x s (anchor VL) or s x a (anchor VV).
    const float g1 = eigenvalues[0] - eigenvalues[1];
    const float g2 = eigenvalues[1] - eigenvalues[2];
    const int32_t first = g1 >= g2 ? columnVL : columnVV;
    int32_t role = first;
    Vector a = axisAt(axes, first);
    if (!hasNearUnitLength(a, anchorTolerance)) {
        const int32_t other = first == columnVL ? columnVV : columnVL;
        if (hasNearUnitLength(axisAt(axes, other), anchorTolerance)) {
            role = other;
            a = axisAt(axes, other);
        } else {
            a = {1.0f, 0.0f, 0.0f};
        }
    }
    a = toUnitLength(a);
    const Vector s = orthogonalPart(axisAt(axes, columnVS), a);
    setAxis(axes, role, a);
    setAxis(axes, columnVS, s);
    if (role == columnVL) {
        setAxis(axes, columnVV, cross(a, s));
    } else {
        setAxis(axes, columnVL, cross(s, a));
    }
}

}  // namespace molframe
