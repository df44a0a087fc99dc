/*
 * Builds a stitch's height profile as a list of pixels. Five scaled control points go through a
 * cardinal spline, whose spans are evaluated as Bezier curves and joined by rasterised straight
 * pieces. The spline is run twice, first to count the pixels and then to write them into a buffer
 * of that size. For puffy foam, a bump traced once per process is added to the finished heights.
 */
#include "zr4/drawing/CurveModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "maths/KyvCurveFlattening.h"

namespace KyvSoftware::Zr4::Drawing {

namespace {

int Trunc(double v) { return static_cast<int>(v); }

// Pixels k = 0 ... M of the piece a -> b, M the major-axis length; the minor axis steps
// floor((k + 1) m / M). Writes from pixel `from` on and answers how many it wrote.
int RasterisePiece(PointI a, PointI b, int from, PointI* out) {
  // Widened before subtracting, because the difference of two ints can exceed the int range.
  const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
  const std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
  const std::int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool xMajor = adx >= ady;
  const std::int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  if (out != nullptr) {
    for (std::int64_t k = from; k <= major; ++k) {
      // From (0, 0) to (4, 2) the minor steps are 0, 1, 1, 2, 2, and the piece ends exactly on b.
      // With equal lengths the formula would overshoot by one at the end, so k itself is used;
      // that branch also avoids dividing by zero when a and b coincide.
      const std::int64_t along = minor < major ? (k + 1) * minor / major : k;
      const std::int64_t stepX = xMajor ? k : along, stepY = xMajor ? along : k;
      out[k - from] = PointI{static_cast<int>(a.x + sx * stepX), static_cast<int>(a.y + sy * stepY)};
    }
  }
  // A piece of coinciding points counts one pixel when from is 0 and none when it is 1.
  return static_cast<int>(major + 1 - from);
}

// De Casteljau's construction: exact where the control points coincide or lie evenly on
// a line, so that truncation never drops a pixel there.
PointI Bezier(const PointI& p0, const PointI& c0, const PointI& c1, const PointI& p1, double t) {
  const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
  const auto at = [&](double a, double b, double c, double d) {
    const double ab = lerp(a, b), bc = lerp(b, c), cd = lerp(c, d);
    return lerp(lerp(ab, bc), lerp(bc, cd));
  };
  return PointI{Trunc(at(p0.x, c0.x, c1.x, p1.x)), Trunc(at(p0.y, c0.y, c1.y, p1.y))};
}

PointI Handle(const PointI& p, const PointI& from, const PointI& to, double u) {
  return PointI{p.x + Trunc((static_cast<double>(to.x) - from.x) * u),
                p.y + Trunc((static_cast<double>(to.y) - from.y) * u)};
}

}  // namespace

template <int Steps>
int CCardinalSplineDD3D<Steps>::DrawCurveToBuffer(PointI* out) const {
  // The result depends on the points and tension, not on out, so a counting call gives exactly the
  // size the writing call needs.
  if (points == nullptr || count < 2) return 0;
  // Tension 0.6 gives 0.2: an inner point whose neighbours lie 100 apart in x gets handles 20
  // before and after it. The two end points have one neighbour, so their handle is that share of
  // the single chord.
  const double u = tension / 3.0;
  const int n = count;
  std::vector<PointI> handleOut(n), handleIn(n);
  handleOut[0] = Handle(points[0], points[0], points[1], u);
  for (int j = 1; j + 1 < n; ++j) {
    const PointI t{Trunc((static_cast<double>(points[j + 1].x) - points[j - 1].x) * u),
                   Trunc((static_cast<double>(points[j + 1].y) - points[j - 1].y) * u)};
    handleIn[j] = points[j] - t;
    handleOut[j] = points[j] + t;
  }
  handleIn[n - 1] = Handle(points[n - 1], points[n - 1], points[n - 2], u);

  int written = 0;
  for (int i = 0; i + 1 < n; ++i) {
    PointI previous = points[i];
    // At k = Steps the parameter is 1 and the curve point is the next control point itself, so the
    // following span starts where this one ended.
    for (int k = 1; k <= Steps; ++k) {
      const PointI next = Bezier(points[i], handleOut[i], handleIn[i + 1], points[i + 1],
                                 static_cast<double>(k) / Steps);
      // Every piece after the first starts at the previous piece's last pixel.
      const int from = written == 0 ? 0 : 1;
      written += RasterisePiece(previous, next, from, out != nullptr ? out + written : nullptr);
      previous = next;
    }
  }
  return written;
}

template class CCardinalSplineDD3D<10>;

void CCurveModel::GetControlPoints(PointI* out, int shoulderStart, int shoulderEnd, int crown,
                                   float scale) {
  // Scale 0.5 gives length 100, with control points at x 0, 10, 50, 90 and 100. Subtracting the
  // same truncated tenth at the far end keeps the shoulders symmetrical.
  const int length = static_cast<int>(200.0f * scale);
  out[0] = PointI{0, 0};
  out[1] = PointI{length / 10, static_cast<int>(static_cast<float>(shoulderStart) * scale)};
  out[2] = PointI{length / 2, static_cast<int>(static_cast<float>(crown) * scale)};
  out[3] = PointI{length - length / 10, static_cast<int>(static_cast<float>(shoulderEnd) * scale)};
  out[4] = PointI{length, 0};
}

void CCurveModel::BuildCurvePoints(int shoulderStart, int shoulderEnd, int crown, float scale) {
  PointI control[5];
  GetControlPoints(control, shoulderStart, shoulderEnd, crown, scale);
  BuildCurvePoints(control, 5, scale);
}

// The scale is unused here, as the control points are expected to be scaled already.
void CCurveModel::BuildCurvePoints(const PointI* controlPoints, int controlCount, float) {
  const CCardinalSplineDD3D<10> spline(0.6, controlPoints, controlCount);
  const int n = spline.DrawCurveToBuffer(nullptr);
  points.resize(static_cast<std::size_t>(std::max(0, n)));
  // The null test matters: data() of an empty vector may be null, which would request a count
  // instead of a drawing. count stays equal to the size of points.
  count = n > 0 ? spline.DrawCurveToBuffer(points.data()) : 0;
}

const std::vector<PointI>& CCurveModel::PuffyFoamBump() {
  // Traced on the first call and shared afterwards; initialisation of a local static is
  // thread-safe.
  static const std::vector<PointI> bump = [] {
    static constexpr PointI kBump[15] = {{0, 0},       {53, 369},    {100, 734},   {138, 1003},
                                         {188, 1182},  {293, 1268},  {629, 1280},  {1000, 1280},
                                         {1370, 1280}, {1706, 1268}, {1811, 1182}, {1861, 1003},
                                         {1899, 734},  {1946, 369},  {2000, 0}};
    const int curvePoints[15] = {};  // no corners
    std::vector<PointI> pixels;
    pixels.reserve(2000);
    Maths::KyvCurveToPixels2(pixels, kBump, curvePoints, 15, nullptr);
    // Steep flanks put several pixels on one x, as the first stretch climbs 369 over 53 columns.
    // Keeping one per x is what lets the foam profile use x as an index.
    std::vector<PointI> kept;
    for (const PointI& p : pixels)
      if (kept.empty() || kept.back().x != p.x) kept.push_back(p);
    return kept;
  }();
  return bump;
}

void CCurveModel::BuildCurvePointsForPuffyFoam(int shoulderStart, int shoulderEnd, int crown,
                                               int, float scale) {
  BuildCurvePoints(shoulderStart, shoulderEnd, crown, scale);
  const std::vector<PointI>& bump = PuffyFoamBump();
  // Changes heights in place, leaving x and count alone. The bump is looked up by the pixel's x
  // and is not scaled; a pixel outside its range keeps its plain height.
  for (PointI& p : points)
    if (p.x >= 0 && static_cast<std::size_t>(p.x) < bump.size()) p.y += bump[p.x].y;
}

}  // namespace KyvSoftware::Zr4::Drawing
