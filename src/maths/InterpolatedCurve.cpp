/*
 * Turns an integer point list into cubic pieces and samples, measures or bounds them. Each piece
 * is cut from a window of four consecutive points; the first and last windows also supply the end
 * pieces, which lack a neighbour on one side. CInterpolatedCurve works out its weight table once
 * at construction, then ForEachSample combines it with each window and hands the samples to a sink
 * that stores, draws or counts them. The length and bound functions need no object: they take the
 * window from PieceOf and evaluate the cubic directly.
 */
#include "maths/InterpolatedCurve.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "maths/LinePoints.h"
#include "maths/Rounding.h"

namespace KyvSoftware::Maths {

namespace {

struct PointD {
  double x;
  double y;
};

// Double holds every 32-bit int exactly, and differences of far-apart coordinates cannot overflow
// in it as they could in int.
std::vector<PointD> MakePointDArray(const PointI* points, int count) {
  std::vector<PointD> out(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    out[static_cast<std::size_t>(i)] = PointD{double(points[i].x), double(points[i].y)};
  return out;
}

// Lagrange weights of the nodes -1, 0, 1, 2 at u.
std::array<double, 4> Weights(double u) {
  // Each weight is 1 at its own node and 0 at the other three, which is why the curve meets the
  // points. At u = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
  return {u * (u - 1) * (u - 2) / -6.0, (u + 1) * (u - 1) * (u - 2) / 2.0,
          (u + 1) * u * (u - 2) / -2.0, (u + 1) * u * (u - 1) / 6.0};
}

// Derivatives of the weights at u.
std::array<double, 4> DerivativeWeights(double u) {
  // For a given u these add up to 0, so the derivative depends on the differences between the
  // points and not on where they lie.
  return {u - u * u / 2 - 1.0 / 3.0, 1.5 * u * u - 2 * u - 0.5, u - 1.5 * u * u + 1,
          u * u / 2 - 1.0 / 6.0};
}

PointD Evaluate(const PointD* window, const std::array<double, 4>& w) {
  return PointD{(((0 + w[0] * window[0].x) + w[1] * window[1].x) + w[2] * window[2].x) +
                    w[3] * window[3].x,
                (((0 + w[0] * window[0].y) + w[1] * window[1].y) + w[2] * window[2].y) +
                    w[3] * window[3].y};
}

// Piece k of a list of count >= 4 points: its window's first point and its parameter
// interval.
struct Piece {
  int windowStart;
  double from;
  double to;
};

// With count 5, piece 0 is window 0 over -1 to 0, pieces 1 and 2 are windows 0 and 1 over 0 to 1,
// and piece 3 is window 1 again over 1 to 2.
Piece PieceOf(int k, int count) {
  if (k == 0) return Piece{0, -1.0, 0.0};
  if (k == count - 2) return Piece{count - 4, 1.0, 2.0};
  return Piece{k - 1, 0.0, 1.0};
}

PointI RoundPoint(const PointF& p) {
  return PointI{RoundHalfAwayFromZero(p.x), RoundHalfAwayFromZero(p.y)};
}

class CInterpolatedCurve final : public IInterpolatedCurve {
 public:
  // A negative n becomes 0, which leaves the table empty and makes HasCurve false. m_rows points
  // into m_table, so the table must not be resized afterwards.
  explicit CInterpolatedCurve(int n)
      : m_n(std::max(n, 0)), m_table(12 * static_cast<std::size_t>(m_n)) {
    for (int r = 0; r < 12; ++r)
      m_rows[r] = m_table.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_n);
    // Rows 0-3 the middle windows at u = i/n, 4-7 the first at u - 1, 8-11 the last at u + 1.
    const double shift[3] = {0.0, -1.0, 1.0};
    for (int i = 0; i < m_n; ++i) {
      // u stays below 1: a piece leaves out its end point, which the next piece supplies as its
      // first sample.
      const double u = static_cast<double>(i) / static_cast<double>(m_n);
      for (int block = 0; block < 3; ++block) {
        const std::array<double, 4> w = Weights(u + shift[block]);
        for (int j = 0; j < 4; ++j) m_rows[block * 4 + j][i] = w[static_cast<std::size_t>(j)];
      }
    }
  }

  int GetPointCount(const PointI* points, int count) override;
  int GetPoints(const PointI* points, int count, PointI* out) override;
  int GetPointsF(const PointI* points, int count, PointF* out) override;

 private:
  bool HasCurve(const PointI* points, int count) const {
    return points != nullptr && count >= 4 && m_n > 0;
  }
  PointF Sample(int firstRow, int i) const {
    const std::array<double, 4> w = {m_rows[firstRow][i], m_rows[firstRow + 1][i],
                                     m_rows[firstRow + 2][i], m_rows[firstRow + 3][i]};
    const PointD p = Evaluate(m_cursor, w);
    return PointF{static_cast<float>(p.x), static_cast<float>(p.y)};
  }
  // Every sample in curve order, piece by piece.
  template <class Sink>
  void ForEachSample(const PointI* points, int count, Sink&& sink) {
    const std::vector<PointD> pts = MakePointDArray(points, count);
    // The count - 3 windows give n samples each, plus n for either end piece: 5 points with n = 10
    // give 20 + 10 + 10 = 40. With 4 points the single window serves all three pieces.
    for (int s = 0; s + 4 <= count; ++s) {
      m_cursor = pts.data() + s;
      if (s == 0)
        for (int i = 0; i < m_n; ++i) sink(Sample(4, i));
      for (int i = 0; i < m_n; ++i) sink(Sample(0, i));
      if (s == count - 4)
        for (int i = 0; i < m_n; ++i) sink(Sample(8, i));
    }
    // The cursor pointed into the local pts, which ends with this call.
    m_cursor = nullptr;
  }

  int m_n;
  const PointD* m_cursor = nullptr;  // the current window
  std::vector<double> m_table;
  double* m_rows[12] = {};
};

int CInterpolatedCurve::GetPointsF(const PointI* points, int count, PointF* out) {
  if (!HasCurve(points, count)) return 0;
  int written = 0;
  ForEachSample(points, count, [&](const PointF& p) {
    if (out) out[written] = p;
    ++written;
  });
  return written;
}

int CInterpolatedCurve::GetPoints(const PointI* points, int count, PointI* out) {
  if (points == nullptr || count <= 0 || out == nullptr) return -1;
  out[0] = points[0];
  if (count == 1) return 0;
  const PointI& last = points[count - 1];
  if (!HasCurve(points, count)) return GetPointsInLine(points[0], last, out + 1);
  // The entry where the next line begins. If GetPointsInLine returns 5 for a line begun at e = 1,
  // e becomes 5, and the following line writes its first pixel over that entry.
  int e = 1;
  bool first = true;
  PointI prev = points[0];
  ForEachSample(points, count, [&](const PointF& s) {
    const PointI p = RoundPoint(s);
    if (!first) e += GetPointsInLine(prev, p, out + e) - 1;  // next line starts on the shared pixel
    first = false;
    prev = p;
  });
  // The samples stop short of the last point, so one more line closes the gap.
  return e + GetPointsInLine(prev, last, out + e) - 1;
}

int CInterpolatedCurve::GetPointCount(const PointI* points, int count) {
  if (points == nullptr || count <= 0) return 0;
  if (count == 1) return 1;
  const PointI& last = points[count - 1];
  // Entry 0 is written apart from the line, hence the extra 1.
  if (!HasCurve(points, count)) return 1 + GetPointsInLineCount(points[0], last);
  // Summed wide and capped: a wrapped sum would under-reserve the buffer GetPoints fills.
  std::int64_t total = 0;
  bool first = true;
  PointI prev = points[0];
  ForEachSample(points, count, [&](const PointF& s) {
    const PointI p = RoundPoint(s);
    // GetPoints overlaps the pixel shared by two consecutive lines, while here it is counted in
    // both, so the total is room enough rather than the exact length.
    if (!first) total += GetPointsInLineCount(prev, p);
    first = false;
    prev = p;
  });
  total += GetPointsInLineCount(prev, last);
  return static_cast<int>(std::min<std::int64_t>(total, INT_MAX));
}

}  // namespace

// The weight table depends on n alone, so one object can serve many point lists.
std::unique_ptr<IInterpolatedCurve> MakeInterpolatedCurve(int samplesPerPiece) {
  return std::make_unique<CInterpolatedCurve>(samplesPerPiece);
}

double ApproximateInterpolatedCurveLength(const PointI* points, int count) {
  if (points == nullptr || count <= 1) return 0;
  if (count < 4) {
    double length = 0;
    for (int i = 1; i < count; ++i)
      length += std::hypot(double(points[i].x) - points[i - 1].x,
                           double(points[i].y) - points[i - 1].y);
    return length;
  }
  // 0.5 -/+ 0.5/sqrt(3), shifted to the first, middle and last pieces' intervals.
  static const double kGauss[3][2] = {{-0.7886751345948129, -0.21132486540518713},
                                      {0.21132486540518713, 0.7886751345948129},
                                      {1.2113248654051871, 1.7886751345948129}};
  const std::vector<PointD> pts = MakePointDArray(points, count);
  double length = 0;
  for (int k = 0; k < count - 1; ++k) {
    const Piece piece = PieceOf(k, count);
    const double* g = kGauss[k == 0 ? 0 : (k == count - 2 ? 2 : 1)];
    const PointD* window = pts.data() + piece.windowStart;
    double sum = 0;
    for (int j = 0; j < 2; ++j) {
      // The length of the derivative is the speed along the curve; the mean of two speeds over an
      // interval of width 1 estimates the piece's length. Points spaced 10 apart on a straight
      // line give 10 per piece.
      const PointD d = Evaluate(window, DerivativeWeights(g[j]));
      sum += std::hypot(d.x, d.y);
    }
    length += sum * 0.5;
  }
  return length;
}

RectI GetInterpolatedCurveBound(const PointI* points, int count) {
  RectI r{536870911, 536870911, -536870912, -536870912};
  if (points == nullptr || count < 2) return r;
  // The curve may swing past the int range of its points: such edges saturate.
  auto toInt = [](double v) { return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX))); };
  auto widen = [&r, &toInt](double x, double y) {
    r.left = std::min(r.left, toInt(std::floor(x)));
    r.top = std::min(r.top, toInt(std::floor(y)));
    r.right = std::max(r.right, toInt(std::ceil(x)));
    r.bottom = std::max(r.bottom, toInt(std::ceil(y)));
  };
  if (count < 4) {
    for (int i = 0; i < count; ++i) widen(points[i].x, points[i].y);
    return r;
  }
  const std::vector<PointD> pts = MakePointDArray(points, count);
  for (int k = 0; k < count - 1; ++k) {
    const Piece piece = PieceOf(k, count);
    const PointD* window = pts.data() + piece.windowStart;
    // A coordinate is extreme either at an end of the piece or where its derivative is 0, so the
    // ends and the roots inside suffice.
    std::vector<double> candidates{piece.from, piece.to};
    auto addRoot = [&](double u) {
      // A root outside the interval lies on a stretch of the cubic that this piece does not draw.
      if (u >= piece.from && u <= piece.to) candidates.push_back(u);
    };
    // Roots of 6 C'(u) = v u^2 + w u + c, for x and then for y.
    for (int axis = 0; axis < 2; ++axis) {
      auto X = [&](int i) { return axis == 0 ? window[i].x : window[i].y; };
      // The factor 6 keeps the coefficients whole numbers for integer points, so the test for v ==
      // 0 is exact.
      const double v = 3 * (X(3) - X(0)) + 9 * (X(1) - X(2));
      const double w = 6 * (X(0) - 2 * X(1) + X(2));
      const double c = 6 * X(2) - 3 * X(1) - X(3) - 2 * X(0);
      // Example, the middle piece through x values 0, 10, 10, 0: v = 0, w = -60 and c = 30 put the
      // root at 0.5, where x is 11.25, so right grows to 12.
      if (v == 0) {
        // Linear derivative: its root is the extremum the quadratic formula cannot give.
        if (w != 0) addRoot(-c / w);
        continue;
      }
      // With D clearly negative the coordinate runs one way along the whole cubic, and the ends
      // are enough.
      const double D = w * w - 4 * v * c;
      if (std::fabs(D) < 1e-8) {
        addRoot(-w / (2 * v));
      } else if (D > 0) {
        addRoot((std::sqrt(D) - w) / (2 * v));
        addRoot((-w - std::sqrt(D)) / (2 * v));
      }
    }
    for (double u : candidates) {
      const PointD p = Evaluate(window, Weights(u));
      widen(p.x, p.y);
    }
  }
  return r;
}

}  // namespace KyvSoftware::Maths
