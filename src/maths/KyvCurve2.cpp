/*
 * Cuts a typed point list into straight and cubic sections and walks those to make a connected
 * pixel line or a polygon. ToCurveSections pads the list so that every segment has four points
 * around it, from which its kind and control points follow. Both pixel line functions share one
 * walk and differ in the callback run after a section's start and end; ToPolygon has its own loop
 * and uses the pixel sink for sampling.
 */
#include "maths/KyvCurve2.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "maths/BezierSubdivision.h"
#include "maths/Rounding.h"

namespace KyvSoftware::Maths {

namespace {

// Section kind by corner pattern of the four points around a segment: bit 0 the point
// before it, bit 1 its start, bit 2 its end, bit 3 the point after it.
constexpr int MASKS[16] = {0, 0, 1, 1, 2, 3, 3, 3, 0, 0, 3, 3, 2, 3, 3, 3};

// Tension 0.6 of the cardinal splines elsewhere gives this tangent factor.
constexpr float kTangent = 0.2f;

const float kDefaultTolerance = 0.25f;

PointF ToFloat(PointF p) { return p; }
PointF ToFloat(PointI p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

PointF Scale(PointF p, float k) { return {p.x * k, p.y * k}; }

// The quadratic through a, b, c (equally spaced) extrapolated half a step before a.
PointF ExtrapolateBefore(PointF a, PointF b, PointF c) {
  // These are the Lagrange weights at -0.5 for nodes 0, 1 and 2; they sum to 1, so shifting all
  // three points shifts the result equally. For 0, 10, 20 the result is 0 + 7.5 - 12.5 = -5.
  return Scale(a, 1.875f) + (Scale(c, 0.375f) - Scale(b, 1.25f));
}

// Appends the sections of segments offset .. offset + segmentCount - 1 of a padded
// list, each from the four entries starting at its index.
template <class P>
void MakeCurveSections(std::vector<CKyvCurve2Section>& out, const std::vector<P>& points,
                       const std::vector<int>& types, unsigned offset, unsigned segmentCount) {
  for (unsigned s = 0; s < segmentCount; ++s) {
    const unsigned i = offset + s;
    int pattern = 0;
    for (unsigned k = 0; k < 4; ++k)
      if (types[i + k] != 0) pattern |= 1 << k;
    // Types 0 1 0 0 set only bit 1, so pattern 2 gives kind 1. Types 1 0 1 0 give pattern 5 and
    // kind 3: a lone curve point between two corners has straight segments on both sides.
    const int kind = MASKS[pattern];
    const PointF q0 = ToFloat(points[i]), q1 = ToFloat(points[i + 1]);
    const PointF q2 = ToFloat(points[i + 2]), q3 = ToFloat(points[i + 3]);
    CKyvCurve2Section section{};
    section.kind = kind;
    section.p0 = q1;
    if (kind == 3) {
      section.p1 = q2;
      section.p2 = PointF{0, 0};
      section.p3 = PointF{0, 0};
    } else {
      // The neighbour beyond a corner is replaced, so it has no influence on the tangent. With q1,
      // q2, q3 at 0, 10, 20 a kind 1 section gets before = -5, p1 = 0.2 * 15 = 3 and p2 = 10 - 0.2
      // * 20 = 6.
      const PointF before = kind == 1 ? ExtrapolateBefore(q1, q2, q3) : q0;
      const PointF after = kind == 2 ? ExtrapolateBefore(q2, q1, q0) : q3;
      section.p1 = q1 + Scale(q2 - before, kTangent);
      section.p2 = q2 + Scale(q1 - after, kTangent);
      section.p3 = q2;
    }
    out.push_back(section);
  }
}

template <class P>
void CutIntoSections(std::vector<CKyvCurve2Section>& out, const P* pts, const int* types,
                     std::uint32_t n, int closeMode) {
  if (pts == nullptr || types == nullptr || n < 2) return;
  std::vector<P> points;
  std::vector<int> kinds;
  if (closeMode == 0) {
    points.reserve(std::size_t(n) + 2);
    kinds.reserve(std::size_t(n) + 2);
    // The end points are doubled so that the first and last segments also have four entries. Both
    // ends count as corners, which keeps the copies out of the tangents. Points a b c become a a b
    // c c and give two sections.
    points.push_back(pts[0]);
    kinds.push_back(1);
    for (std::uint32_t i = 0; i < n; ++i) {
      points.push_back(pts[i]);
      kinds.push_back(i == 0 || i == n - 1 || types[i] != 0 ? 1 : 0);
    }
    points.push_back(pts[n - 1]);
    kinds.push_back(1);
    MakeCurveSections(out, points, kinds, 0, n - 1);
  } else if (closeMode == 1 || closeMode == 2) {
    points.reserve(std::size_t(n) + 4);
    kinds.reserve(std::size_t(n) + 4);
    auto add = [&](std::uint32_t i, bool forceCorner) {
      points.push_back(pts[i]);
      kinds.push_back(forceCorner ? 1 : types[i]);
    };
    // A closed list wraps around: a b c becomes b c a b c a b. Starting at entry 1, the first
    // section reads c a b c and the third b c a b, which closes the curve.
    add((n - 2) % n, false);
    add(n - 1, false);
    for (std::uint32_t i = 0; i < n; ++i) add(i, closeMode == 2 && (i == 0 || i == n - 1));
    add(0, false);
    add(1 % n, false);
    MakeCurveSections(out, points, kinds, 1, n);
  }
}

// Appends 8-connected pixels from the last pixel to each delivered point.
class PixelSink {
 public:
  explicit PixelSink(std::vector<PointI>& pixels) : m_pixels(pixels) {}

  void operator()(float x, float y) {
    LineTo({RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)});
  }

 private:
  void LineTo(PointI target) {
    if (m_pixels.empty()) {
      m_pixels.push_back(target);
      return;
    }
    const PointI last = m_pixels.back();
    // 64-bit so that far-apart pixels cannot overflow the decision variable.
    const std::int64_t dx = std::int64_t(target.x) - last.x, dy = std::int64_t(target.y) - last.y;
    const std::int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = ax > ay;
    const std::int64_t major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    // Bresenham's decision variable: a minor step joins the major step of the same pass, so a
    // diagonal move adds one pixel. From (0,0) to (4,1), d starts at -2 and the pixels added are
    // (1,0), (2,1), (3,1), (4,1). A target equal to the last pixel adds nothing.
    std::int64_t d = 2 * minor - major;
    PointI p = last;
    for (std::int64_t k = 0; k < major; ++k) {
      if (d >= 0) {
        if (xMajor)
          p.y += sy;
        else
          p.x += sx;
        d -= 2 * major;
      }
      if (xMajor)
        p.x += sx;
      else
        p.y += sy;
      d += 2 * minor;
      m_pixels.push_back(p);
    }
  }

  std::vector<PointI>& m_pixels;
};

void Flatten(const CKyvCurve2Section& s, float tolerance,
             const std::function<void(float, float)>& sink) {
  SubdivideCubicBezier(s.p0.x, s.p0.y, s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y, sink,
                       tolerance);
}

// Drives every section through the pixel sink; mark(section, atEnd) follows the
// delivery of each section's start (atEnd false) and end.
template <class Mark>
void ToPixellineImpl(const std::vector<CKyvCurve2Section>& sections, std::vector<PointI>& pixels,
                     Mark mark) {
  PixelSink sink(pixels);
  const std::function<void(float, float)> sinkFn = [&sink](float x, float y) { sink(x, y); };
  for (const CKyvCurve2Section& s : sections) {
    sink(s.p0.x, s.p0.y);
    mark(s, false);
    if (s.kind == 3) {
      // A straight section ends in p1; its p3 is (0,0) and would pull the line to the origin.
      sink(s.p1.x, s.p1.y);
    } else {
      Flatten(s, kDefaultTolerance, sinkFn);
      sink(s.p3.x, s.p3.y);
    }
    mark(s, true);
  }
}

PointI Round(PointF p) { return {RoundHalfAwayFromZero(p.x), RoundHalfAwayFromZero(p.y)}; }

}  // namespace

std::vector<CKyvCurve2Section> CKyvCurve2::ToCurveSections() const {
  std::vector<CKyvCurve2Section> out;
  if (pointsF) CutIntoSections(out, *pointsF, types, count, closeMode);
  if (pointsI) CutIntoSections(out, *pointsI, types, count, closeMode);
  return out;
}

std::vector<PointI> ToPixelline(const std::vector<CKyvCurve2Section>& sections) {
  std::vector<PointI> pixels;
  ToPixellineImpl(sections, pixels, [](const CKyvCurve2Section&, bool) {});
  return pixels;
}

std::pair<std::vector<PointI>, std::vector<int>> ToPixellineAndCornerIndices(
    const std::vector<CKyvCurve2Section>& sections) {
  std::vector<PointI> pixels;
  std::vector<int> corners;
  ToPixellineImpl(sections, pixels, [&](const CKyvCurve2Section& s, bool atEnd) {
    const bool isCorner = s.kind == 3 || (s.kind == 1 && !atEnd) || (s.kind == 2 && atEnd);
    if (!isCorner || pixels.empty()) return;
    const int index = static_cast<int>(pixels.size() - 1);
    // Where two sections meet in a corner, the end of one and the start of the next give the same
    // index, so comparing with the last entry is enough. The closed triangle (0,0), (4,0), (0,4)
    // gives 0, 4, 8, 12, where 0 and 12 are two separate pixels at (0,0).
    if (corners.empty() || corners.back() != index) corners.push_back(index);
  });
  return {std::move(pixels), std::move(corners)};
}

std::vector<PointI> ToPolygon(const std::vector<CKyvCurve2Section>& sections,
                              KyvCurveToPolygonParam param) {
  std::vector<PointI> polygon;
  auto add = [&polygon](PointI p) {
    if (polygon.empty() || !(polygon.back() == p)) polygon.push_back(p);
  };
  const std::function<void(float, float)> addFn = [&add](float x, float y) {
    add({RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)});
  };
  const float tolerance = param.tolerance < 0 ? kDefaultTolerance : param.tolerance;
  // A step of 0 would divide by zero; no step is finer than one pixel.
  const unsigned step = param.pixelStep == 0 ? 1u : param.pixelStep;
  std::vector<PointI> scratch;
  for (const CKyvCurve2Section& s : sections) {
    if (s.kind == 3) {
      add(Round(s.p0));
      add(Round(s.p1));
      continue;
    }
    if (param.samplePixelLine) {
      scratch.clear();
      PixelSink sink(scratch);
      sink(s.p0.x, s.p0.y);
      // Sampling flattens at the default tolerance; param.tolerance affects only the flatten
      // branch.
      Flatten(s, kDefaultTolerance, [&sink](float x, float y) { sink(x, y); });
      sink(s.p3.x, s.p3.y);
      add(Round(s.p0));
      const std::size_t l = scratch.size() - 1;
      if (l > 1) {
        // Rounding the count up keeps the picks at most step pixels apart. With l = 10 and step 4,
        // n is 3 and the picks are pixels 3, 6 and 10; the last pick is l, the section's end.
        const int n = RoundHalfAwayFromZero(std::ceil(double(l) / double(step)));
        for (std::size_t k = 1; n > 0 && k <= std::size_t(n); ++k)
          add(scratch[k * l / std::size_t(n)]);
      }
    }
    if (param.flatten) {
      add(Round(s.p0));
      Flatten(s, tolerance, addFn);
      add(Round(s.p3));
    }
  }
  return polygon;
}

}  // namespace KyvSoftware::Maths
