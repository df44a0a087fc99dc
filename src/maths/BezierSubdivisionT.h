#pragma once
// The subdivision of BezierSubdivision.h with the sinks as template arguments, for
// callers that take a point per call in hot loops and should not pay an indirect call
// per point. The std::function forms run this same body, so both give the same points.
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The float body with x and y side by side: every lane does the scalar body's operation
// on the same operands in the same order, so the points are the same to the bit.
template <bool kVectors, class PointSink, class VectorSink>
void SubdivideFloatPairs(const Private::Subdivide<float>& whole, float tolerance, PointSink& points,
                         VectorSink& vectors) {
  struct Piece {
    __m128 a, b;  // (x0, y0, x1, y1), (x2, y2, x3, y3)
    int depth;
  };
  auto scalar = [](const Piece& p) {
    float a[4], b[4];
    _mm_storeu_ps(a, p.a);
    _mm_storeu_ps(b, p.b);
    return Private::Subdivide<float>{p.depth, a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]};
  };
  auto lane = [](__m128 v, int i) {
    float f[4];
    _mm_storeu_ps(f, v);
    return f[i];
  };
  if constexpr (kVectors)
    DeliverDirection(whole.x1 - whole.x0, whole.y1 - whole.y0, 0.0f, whole, vectors);
  points(whole.x0, whole.y0);
  // Pending pieces have distinct depths from 1 to 11.
  Piece stack[12];
  int pending = 0;
  Piece q{_mm_setr_ps(whole.x0, whole.y0, whole.x1, whole.y1), _mm_setr_ps(whole.x2, whole.y2, whole.x3, whole.y3),
          0};
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 noSign = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  for (;;) {
    const __m128 inner = _mm_shuffle_ps(q.a, q.b, _MM_SHUFFLE(1, 0, 3, 2));        // x1 y1 x2 y2
    const __m128 m01_12 = _mm_mul_ps(_mm_add_ps(q.a, inner), half);                // x01 y01 x12 y12
    const __m128 m12_23 = _mm_mul_ps(_mm_add_ps(inner, q.b), half);                // x12 y12 x23 y23
    const __m128 m012_123 = _mm_mul_ps(_mm_add_ps(m01_12, m12_23), half);          // x012 y012 x123 y123
    const __m128 m0123 =
        _mm_mul_ps(_mm_add_ps(m012_123, _mm_movehl_ps(m012_123, m012_123)), half);  // x0123 y0123
    bool accept = q.depth > 10;
    if (!accept) {
      const __m128 end = _mm_shuffle_ps(q.b, q.b, _MM_SHUFFLE(3, 2, 3, 2));        // x3 y3 x3 y3
      const __m128 start = _mm_shuffle_ps(q.a, q.a, _MM_SHUFFLE(1, 0, 1, 0));      // x0 y0 x0 y0
      const __m128 chord = _mm_sub_ps(end, start);                                 // dx dy dx dy
      const __m128 toEnd = _mm_sub_ps(inner, end);                                 // x1-x3 y1-y3 x2-x3 y2-y3
      const __m128 cross = _mm_mul_ps(toEnd, _mm_shuffle_ps(chord, chord, _MM_SHUFFLE(0, 1, 0, 1)));
      const __m128 e = _mm_and_ps(noSign, _mm_sub_ps(_mm_shuffle_ps(cross, cross, _MM_SHUFFLE(2, 0, 2, 0)),
                                                     _mm_shuffle_ps(cross, cross, _MM_SHUFFLE(3, 1, 3, 1))));
      const float dx = _mm_cvtss_f32(chord), dy = lane(chord, 1);
      const float e1 = _mm_cvtss_f32(e), e2 = lane(e, 1);
      accept = tolerance * (dx * dx + dy * dy) >= (e1 + e2) * (e1 + e2);
    }
    if (accept) {
      if constexpr (kVectors) DeliverDirection(lane(m12_23, 2) - lane(m12_23, 0), lane(m12_23, 3) - lane(m12_23, 1),
                                               0.5f, scalar(q), vectors);
      points(_mm_cvtss_f32(m0123), lane(m0123, 1));
      if (pending == 0) break;
      q = stack[--pending];
    } else {
      stack[pending++] = {_mm_shuffle_ps(m0123, m012_123, _MM_SHUFFLE(3, 2, 1, 0)),
                          _mm_shuffle_ps(m12_23, q.b, _MM_SHUFFLE(3, 2, 3, 2)), q.depth + 1};
      q = {_mm_shuffle_ps(q.a, m01_12, _MM_SHUFFLE(1, 0, 1, 0)), _mm_shuffle_ps(m012_123, m0123, _MM_SHUFFLE(1, 0, 1, 0)),
           q.depth + 1};
    }
  }
  if constexpr (kVectors) {
    const Private::Subdivide<float> last = scalar(q);
    DeliverDirection(last.x3 - last.x2, last.y3 - last.y2, 1.0f, last, vectors);
  }
  points(lane(q.b, 2), lane(q.b, 3));
}
#endif

// The body in plain scalar steps, for any coordinate type.
template <bool kVectors, class T, class PointSink, class VectorSink>
void SubdivideScalarT(const Private::Subdivide<T>& whole, T tolerance, PointSink& points, VectorSink& vectors) {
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

template <bool kVectors, class T, class PointSink, class VectorSink>
void SubdivideCubicBezierT(const Private::Subdivide<T>& whole, T tolerance, PointSink& points,
                           VectorSink& vectors) {
#if defined(__SSE2__)
  if constexpr (std::is_same_v<T, float>) {
    SubdivideFloatPairs<kVectors>(whole, tolerance, points, vectors);
  } else
#endif
  {
    SubdivideScalarT<kVectors>(whole, tolerance, points, vectors);
  }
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
