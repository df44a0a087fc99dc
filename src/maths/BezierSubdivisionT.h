#pragma once
// The subdivision of BezierSubdivision.h with the sinks as template arguments, for
// callers that take a point per call in hot loops and should not pay an indirect call
// per point. The std::function forms run this same body, so both give the same points.
#include <array>
#include <cmath>
#include <vector>

namespace KyvSoftware::Maths {

namespace Private {

template <class T>
struct Subdivide {
  int depth;
  T x0, y0, x1, y1, x2, y2, x3, y3;
};

}  // namespace Private

namespace SubdivisionDetail {

// Pending pieces: the first 32 in fixed storage. The depth limit keeps at most a
// dozen pending, so the overflow list is never used in practice.
template <class T>
class PieceStack {
 public:
  void push(const Private::Subdivide<T>& e) {
    if (m_size < m_fixed.size())
      m_fixed[m_size] = e;
    else
      m_more.push_back(e);
    ++m_size;
  }
  Private::Subdivide<T> pop() {
    --m_size;
    if (m_size < m_fixed.size()) return m_fixed[m_size];
    Private::Subdivide<T> e = m_more.back();
    m_more.pop_back();
    return e;
  }
  bool empty() const { return m_size == 0; }

 private:
  std::array<Private::Subdivide<T>, 32> m_fixed;
  std::vector<Private::Subdivide<T>> m_more;
  std::size_t m_size = 0;
};

// Tangent for the point at t of piece q: the given leg when it is long enough, else
// the derivative just before or after t, else the chord.
template <class T, class VectorSink>
void DeliverDirection(T legX, T legY, T t, const Private::Subdivide<T>& q, VectorSink& sink) {
  const T eps = T(0.0001);
  if (std::fabs(legX) >= eps || std::fabs(legY) >= eps) {
    sink(legX, legY);
    return;
  }
  for (const T s : {t - eps, t + eps}) {
    if (!(s >= T(0) && s <= T(1))) continue;
    const T dx = T(3) * (q.x1 - q.x0) + (T(6) * q.x0 - T(12) * q.x1 + T(6) * q.x2) * s +
                 (-T(3) * q.x0 + T(9) * q.x1 - T(9) * q.x2 + T(3) * q.x3) * s * s;
    const T dy = T(3) * (q.y1 - q.y0) + (T(6) * q.y0 - T(12) * q.y1 + T(6) * q.y2) * s +
                 (-T(3) * q.y0 + T(9) * q.y1 - T(9) * q.y2 + T(3) * q.y3) * s * s;
    if (std::fabs(dy) >= eps || std::fabs(dx) >= eps) {
      sink(dx, dy);
      return;
    }
  }
  sink(q.x3 - q.x0, q.y3 - q.y0);
}

struct NoVectors {
  template <class T>
  void operator()(T, T) const {}
};

template <bool kVectors, class T, class PointSink, class VectorSink>
void SubdivideCubicBezierT(const Private::Subdivide<T>& whole, T tolerance, PointSink& points,
                           VectorSink& vectors) {
  if constexpr (kVectors)
    DeliverDirection(whole.x1 - whole.x0, whole.y1 - whole.y0, T(0), whole, vectors);
  points(whole.x0, whole.y0);
  // The left half of a split piece is taken next, so it goes straight on rather than
  // through the stack; q ends as the last piece processed.
  PieceStack<T> stack;
  Private::Subdivide<T> q = whole;
  const T half = T(0.5);
  for (;;) {
    const T x01 = (q.x0 + q.x1) * half, y01 = (q.y0 + q.y1) * half;
    const T x12 = (q.x1 + q.x2) * half, y12 = (q.y1 + q.y2) * half;
    const T x23 = (q.x2 + q.x3) * half, y23 = (q.y2 + q.y3) * half;
    const T x012 = (x01 + x12) * half, y012 = (y01 + y12) * half;
    const T x123 = (x12 + x23) * half, y123 = (y12 + y23) * half;
    const T x0123 = (x012 + x123) * half, y0123 = (y012 + y123) * half;
    bool accept = q.depth > 10;
    if (!accept) {
      const T dx = q.x3 - q.x0, dy = q.y3 - q.y0;
      const T e1 = std::fabs((q.x1 - q.x3) * dy - (q.y1 - q.y3) * dx);
      const T e2 = std::fabs((q.x2 - q.x3) * dy - (q.y2 - q.y3) * dx);
      accept = tolerance * (dx * dx + dy * dy) >= (e1 + e2) * (e1 + e2);
    }
    if (accept) {
      if constexpr (kVectors) DeliverDirection(x23 - x12, y23 - y12, half, q, vectors);
      points(x0123, y0123);
      if (stack.empty()) break;
      q = stack.pop();
    } else {
      stack.push({q.depth + 1, x0123, y0123, x123, y123, x23, y23, q.x3, q.y3});
      q = {q.depth + 1, q.x0, q.y0, x01, y01, x012, y012, x0123, y0123};
    }
  }
  if constexpr (kVectors) DeliverDirection(q.x3 - q.x2, q.y3 - q.y2, T(1), q, vectors);
  points(q.x3, q.y3);
}

}  // namespace SubdivisionDetail

// points(x, y) receives the points of the curve in order, as the float sink form does.
template <class T, class PointSink>
void SubdivideCubicBezierWith(T x0, T y0, T x1, T y1, T x2, T y2, T x3, T y3, PointSink&& points,
                              T tolerance) {
  SubdivisionDetail::NoVectors none;
  SubdivisionDetail::SubdivideCubicBezierT<false>(Private::Subdivide<T>{0, x0, y0, x1, y1, x2, y2, x3, y3},
                                                  tolerance, points, none);
}

}  // namespace KyvSoftware::Maths
