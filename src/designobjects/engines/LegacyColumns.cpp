// The shapes of the legacy object types (circle stitch, circle column, straight, curved and
// feathered columns), the split-up curves and underlay breakup the column objects share,
// and emboss, which puts needle points where stitches cross an emboss line.
#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

#include "designobjects/engines/StitchManager.h"
#include "maths/Angles.h"
#include "maths/CardinalSpline.h"
#include "maths/InterpolatedCurve.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

using KyvSoftware::Maths::DistanceBetween2Points;
using KyvSoftware::Maths::RoundHalfAwayFromZero;
using KyvSoftware::Zr4::CEmbStitch;

namespace {

// The circle constant of the legacy circles, kept short as they always had it.
constexpr double kTwoPi = KyvSoftware::Maths::kTwoPiNineDecimals;

// Drops repeats only where they are neighbours, so A A B A becomes A B A and a path may still come
// back to an earlier point.
void RemoveConsecutiveDuplicates(std::vector<PointI>& points) {
  points.erase(std::unique(points.begin(), points.end()), points.end());
}

void AddAll(ICreateStitchesContext& ctx, const std::vector<PointI>& points) {
  for (const PointI& p : points) ctx.Add(CEmbStitch(p, EmbStitchType::Normal));
}

// Stitches around a circle of radius r: floor(circumference / length), 0 for a length of
// 0 or less or no circumference.
long long CircleCount(double r, int length, double& angleStep) {
  // With r = 100 and length = 50 the circumference is about 628.3, the step 0.5 radians and the
  // count 12. Twelve steps cover 6.0 radians, so the caller has to close the remaining 0.28
  // itself.
  const double circumference = r * kTwoPi;
  angleStep = 0;
  // Written as a negated comparison so that a radius that is not a number also ends here with a
  // count of 0.
  if (length <= 0 || !(circumference > 0)) return 0;
  angleStep = length * (kTwoPi / circumference);
  const double count = std::floor(circumference / length);
  // The bound is tested before the cast, since converting a double beyond the range of long long
  // is undefined.
  return count < 9.0e18 ? static_cast<long long>(count) : 0;
}

// The angle of p seen from c, in radians. The subtraction is done in double so that far apart
// coordinates cannot overflow an int; a point on the centre has no direction and gets 0.
double StartAngle(const PointI& p, const PointI& c) {
  if (p == c) return 0;
  return std::atan2(static_cast<double>(p.y) - c.y, static_cast<double>(p.x) - c.x);
}

PointI Rounded(double x, double y) { return {RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)}; }

// A side as a pixel line plus its last index.
struct SideLine {
  std::vector<PointI> pixels;
  // Inclusive index of the last pixel that counts. The vector is allocated with spare entries
  // behind it, so its size must not be taken for the length of the side.
  int last = 0;
};

SideLine StraightSide(const PointI& a, const PointI& b) {
  SideLine side;
  const int count = KyvSoftware::Maths::GetPointsInLineCount(a, b);
  side.pixels.resize(static_cast<std::size_t>(count) + 2);
  KyvSoftware::Maths::GetPointsInLine(a, b, side.pixels.data());
  side.last = count - 1;
  return side;
}

// The interpolated curve through four defining points, its last point written again at
// the returned last index.
SideLine CurvedSide(KyvSoftware::Maths::IInterpolatedCurve& curve, const PointI (&defining)[4]) {
  SideLine side;
  side.pixels.resize(static_cast<std::size_t>(curve.GetPointCount(defining, 4)) + 2);
  const int n = curve.GetPoints(defining, 4, side.pixels.data());
  // The number of points written becomes the last index, so the end point lands one place behind
  // them; the extra entries allocated above make room for it. If nothing was written, the side is
  // the single point defining[3].
  side.last = std::max(n, 0);
  side.pixels[static_cast<std::size_t>(side.last)] = defining[3];
  return side;
}

// Needs eight points, given as four pairs across the column: even indices form side a, odd indices
// side b.
void CurvedSides(const PointI* points, SideLine& a, SideLine& b) {
  const auto curve = KyvSoftware::Maths::MakeInterpolatedCurve(20);
  const PointI sideA[4] = {points[0], points[2], points[4], points[6]};
  const PointI sideB[4] = {points[1], points[3], points[5], points[7]};
  a = CurvedSide(*curve, sideA);
  b = CurvedSide(*curve, sideB);
}

// Curved, then straight, then bad curve; the first that succeeds is sewn.
void SewColumn(ICreateStitchesContext& ctx, const SideLine& a, const SideLine& b, int spacing,
               std::uint32_t pattern) {
  // Holds bare pointers into the pixel vectors of a and b, which therefore have to stay alive and
  // unresized until the last attempt below is done.
  CStitchManager::TwoSidePixels sides;
  sides.side1 = a.pixels.data();
  sides.last1 = a.last;
  sides.side2 = b.pixels.data();
  sides.last2 = b.last;
  const CStitchManager::PatternInfo info = CStitchManager::PatternInfo::From(ctx, pattern);
  std::vector<PointI> points;
  if (!CStitchManager::SatinCurvedStitchOutput(points, sides, spacing, info, false)) {
    // A failed attempt may have left points behind; they must not be sewn in front of the next
    // attempt's result.
    points.clear();
    if (!CStitchManager::SatinStitchOutput(points, sides, spacing, info, false)) {
      points.clear();
      // The last resort: its result is not tested, and whatever it leaves in points is sewn.
      CStitchManager::SatinBadCurveStitchOutput(points, sides, spacing, info, false);
    }
  }
  RemoveConsecutiveDuplicates(points);
  AddAll(ctx, points);
}

}  // namespace

void CStitchManager::BreakupForZigzagSatinUnderlay(std::vector<PointI>& points, int step) {
  // Guards the division by step below. With fewer than two points there is no stitch to break up,
  // and the list stays as it is.
  if (step <= 0 || points.size() < 2) return;
  std::vector<PointI> out;
  out.reserve(points.size());
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const PointI a = points[i];
    const PointI b = points[i + 1];
    if (a == b) continue;
    out.push_back(a);
    // A stitch may exceed the step by 5 units before it is split. With step 30, a length of 35
    // stays whole, 65 gives 2 parts and 66 gives 3.
    const double n = std::ceil((DistanceBetween2Points(a, b) - 5) / step);
    if (n < 2) continue;
    const long long parts = static_cast<long long>(n);
    const long long dx = static_cast<long long>(b.x) - a.x;
    const long long dy = static_cast<long long>(b.y) - a.y;
    for (long long j = 1; j < parts; ++j) {
      // Each point is measured from a, not from the point before, so rounding does not add up
      // along the stitch. The division truncates: a dx of 65 in 2 parts puts the middle point 32
      // from a. The products are long long to keep them from overflowing.
      out.push_back({static_cast<int>(a.x + j * dx / parts), static_cast<int>(a.y + j * dy / parts)});
    }
  }
  // The loop writes only the start of each stitch, so the end of the line is added here. A list of
  // identical points shrinks to this one.
  out.push_back(points.back());
  points = std::move(out);
}

// points[0] lies on the circle and points[1] is its centre. The angle moves on before the first
// stitch, so the start point is sewn only once, at the end, where it closes the circle exactly.
// With a count of 0 that is the only stitch.
void CStitchManager::CircleStitch(ICreateStitchesContext& ctx, const PointI* points, int length) {
  const PointI& p = points[0];
  const PointI& c = points[1];
  const double r = DistanceBetween2Points(p, c);
  double step = 0;
  const long long count = CircleCount(r, length, step);
  double angle = StartAngle(p, c);
  for (long long i = 1; i <= count; ++i) {
    angle += step;
    ctx.Add(CEmbStitch(Rounded(c.x + r * std::cos(angle), c.y + r * std::sin(angle)),
                       EmbStitchType::Normal));
  }
  ctx.Add(CEmbStitch(p, EmbStitchType::Normal));
}

// points[0] sets the radius of one edge, points[1] is the centre and points[2] sets the radius of
// the other edge. The spokes are spaced along the circle through points[2], starting at its angle,
// and the column ends on that point.
void CStitchManager::CircleColumn(ICreateStitchesContext& ctx, const PointI* points, int spacing,
                                  std::uint32_t pattern) {
  const PointI& q = points[0];
  const PointI& c = points[1];
  const PointI& p = points[2];
  const double r1 = DistanceBetween2Points(q, c);
  const double r2 = DistanceBetween2Points(p, c);
  double step = 0;
  const long long count = CircleCount(r2, spacing, step);
  double angle = StartAngle(p, c);
  const PatternInfo info = PatternInfo::From(ctx, pattern);
  std::vector<PointI> collected;
  PointI previous = q;
  // Runs from 0 to count inclusive, so a count of 0 still sews one spoke.
  for (long long k = 0; k <= count; ++k) {
    const double vx = r2 * std::cos(angle);
    const double vy = r2 * std::sin(angle);
    const PointI outer = Rounded(c.x + vx, c.y + vy);
    const double w = std::hypot(vx, vy);
    // Scales the radius vector to the width of the column. With radii 40 and 100 at angle 0 around
    // the origin, outer is (100, 0), f is 0.6 and inner is (40, 0). A zero r2 would divide by
    // zero; there both points fall on the centre.
    const double f = w != 0 ? (r2 - r1) / w : 1.0;
    const PointI inner = Rounded(outer.x - vx * f, outer.y - vy * f);
    if (pattern == 0) {
      ctx.Add(CEmbStitch(inner, EmbStitchType::Normal));
      ctx.Add(CEmbStitch(outer, EmbStitchType::Normal));
    } else {
      // Two stitches per spoke go through the pattern: the connection from the last outer point
      // (at first points[0]) and then the spoke itself. They are collected, not added, so that
      // repeats can be removed at the end.
      PatternStitchOutPut(collected, previous, inner, false, info);
      PatternStitchOutPut(collected, inner, outer, false, info);
    }
    previous = outer;
    angle += step;
  }
  if (pattern == 0) {
    ctx.Add(CEmbStitch(p, EmbStitchType::Normal));
    return;
  }
  PatternStitchOutPut(collected, previous, p, false, info);
  RemoveConsecutiveDuplicates(collected);
  AddAll(ctx, collected);
}

// Here each side is a neighbouring pair, points 0 and 1 against 2 and 3, unlike the curved
// columns, whose sides alternate point by point.
void CStitchManager::ColumnStitch(ICreateStitchesContext& ctx, const PointI* points, int spacing,
                                  std::uint32_t pattern) {
  SewColumn(ctx, StraightSide(points[0], points[1]), StraightSide(points[2], points[3]), spacing,
            pattern);
}

void CStitchManager::CurvedColumn(ICreateStitchesContext& ctx, const PointI* points, int spacing,
                                  std::uint32_t pattern) {
  SideLine a;
  SideLine b;
  CurvedSides(points, a, b);
  SewColumn(ctx, a, b, spacing, pattern);
}

void CStitchManager::FeatherColumn(ICreateStitchesContext& ctx, const PointI* points, int step,
                                   int pixelStep, int selector) {
  SideLine a;
  SideLine b;
  CurvedSides(points, a, b);
  std::vector<PointI> out;
  // Starts at 0 on each call, so no state carries over from one column to the next.
  ChangeLineRand state = 0;
  FeatherStitch(out, a.last, b.last, a.pixels.data(), b.pixels.data(), step, pixelStep, selector,
                state, false);
  RemoveConsecutiveDuplicates(out);
  AddAll(ctx, out);
}

// Cuts the points into runs at the corners and emits a line or a cubic piece for each neighbouring
// pair of a run. Callers may pass null outputs to get just the counts, then call again with
// buffers of that size.
void CStitchManager::DrawSplitUpCurve(const PointI* points, const int* kinds, int count,
                                      PointI* outPoints, std::uint8_t* outKinds, int* pointCount,
                                      int* segmentCount) {
  if (points == nullptr || count < 2) return;
  PointI* pointCursor = outPoints;
  std::uint8_t* kindCursor = outKinds;
  std::vector<PointI> bezier;
  int start = 0;
  for (int i = 1; i < count; ++i) {
    // The first point's kind is never looked at, as it starts a run anyway. Without kinds all
    // points form one run.
    const bool corner = kinds != nullptr && kinds[i] == eCornerPoint;
    if (!corner && i != count - 1) continue;
    const int runLength = i - start + 1;
    const PointI* run = points + start;
    // Runs of up to three points are drawn straight. Six points with a corner at index 2 give two
    // lines for points 0 to 2 and three cubic pieces for points 2 to 5.
    if (runLength <= 3) {
      for (int k = 0; k + 1 < runLength; ++k) {
        AddLine(run[k], run[k + 1], pointCursor, kindCursor, pointCount, segmentCount);
      }
    } else {
      bezier.assign(4 * static_cast<std::size_t>(runLength - 1), PointI{0, 0});
      DrawCardinalCurve(run, runLength, bezier.data());
      for (int k = 0; k + 1 < runLength; ++k) {
        const PointI* b = bezier.data() + 4 * k;
        AddCubicBezier(b[0], b[1], b[2], b[3], pointCursor, kindCursor, pointCount, segmentCount);
      }
    }
    // The corner belongs to both runs: it ends this one and begins the next, which keeps the curve
    // connected.
    start = i;
  }
}

void CStitchManager::GetPointsInSplitUpCurveSection(const PointI* points, const int* kinds,
                                                    int count, int section,
                                                    std::vector<PointI>& out) {
  int pointCount = 0;
  int segmentCount = 0;
  DrawSplitUpCurve(points, kinds, count, nullptr, nullptr, &pointCount, &segmentCount);
  // Also ends here when there was nothing to draw, as the counts then stay 0; out is left
  // untouched.
  if (section < 0 || section >= segmentCount) return;
  std::vector<PointI> split(static_cast<std::size_t>(pointCount));
  std::vector<std::uint8_t> segmentKinds(static_cast<std::size_t>(segmentCount), 0);
  DrawSplitUpCurve(points, kinds, count, split.data(), segmentKinds.data(), nullptr, nullptr);
  std::size_t at = 0;
  // Skips the points of the earlier segments, 4 for a cubic piece and 2 for a line. After a line
  // and a cubic piece, section 2 starts at point 6.
  for (int s = 0; s < section; ++s) at += segmentKinds[static_cast<std::size_t>(s)] != 0 ? 4 : 2;
  const PointI* segment = split.data() + at;
  if (segmentKinds[static_cast<std::size_t>(section)] != 0) {
    // Called once without a buffer to learn the size, then again to fill it.
    const int room = KyvSoftware::Maths::CCardinalSpline::SplitBez4(segment, nullptr, -1);
    std::vector<PointI> flat(static_cast<std::size_t>(std::max(room, 0)));
    const int n = KyvSoftware::Maths::CCardinalSpline::SplitBez4(segment, flat.data(), -1);
    flat.resize(static_cast<std::size_t>(std::clamp(n, 0, room)));
    const std::vector<int> corners(flat.size(), eCornerPoint);
    KyvSoftware::Maths::KyvCurveToPixels2(out, flat.data(), corners.data(),
                                          static_cast<int>(flat.size()), nullptr);
  } else {
    const int corners[2] = {eCornerPoint, eCornerPoint};
    KyvSoftware::Maths::KyvCurveToPixels2(out, segment, corners, 2, nullptr);
  }
}

void CStitchManager::Emboss(ICreateStitchesContext& ctx, const PointI* points, const int* kinds,
                            int count, int stitchCount, int colourCount) {
  if (stitchCount <= 0 || points == nullptr || count <= 0) return;
  std::vector<PointI> flat;
  KyvSoftware::Maths::FlattenCardinalCurve(points, kinds, count, flat);
  const double sx = ctx.GetSx();
  const double sy = ctx.GetSy();
  // The line is scaled only after flattening, by the context's factors, before it is compared with
  // stitch positions.
  for (PointI& p : flat) p = Rounded(p.x * sx, p.y * sy);
  Emboss(ctx, flat.data(), static_cast<int>(flat.size()), stitchCount, colourCount);
}

void CStitchManager::Emboss(ICreateStitchesContext& ctx, const PointI* polyline, int count,
                            int stitchCount, int colourCount) {
  // Negative counts must be turned away before the casts below, which would make them huge.
  if (stitchCount <= 0 || colourCount < 0) return;
  const auto stitchesWanted = static_cast<std::size_t>(stitchCount);
  const auto coloursWanted = static_cast<std::size_t>(colourCount);
  // This and the returns below come before anything is popped, so giving up leaves the context
  // unchanged.
  if (ctx.GetStitchesCount() < stitchesWanted || ctx.GetColoursCount() < coloursWanted) return;
  std::vector<CEmbStitch> fetched(stitchesWanted);
  std::vector<CEmbThread> threads(coloursWanted);
  if (ctx.GetRecentStitches(stitchesWanted, fetched.data()) < stitchesWanted) return;
  if (coloursWanted != 0 && ctx.GetRecentColours(coloursWanted, threads.data()) < coloursWanted) {
    return;
  }
  // A list, because EmbossTest inserts in front of the stitch it is working on and its iterator
  // has to stay valid.
  std::list<CEmbStitch> stitches(std::make_move_iterator(fetched.begin()),
                                 std::make_move_iterator(fetched.end()));
  if (stitches.size() >= 2 && polyline != nullptr) EmbossTest(polyline, count, stitches);
  // Stitches and threads are removed only after they were copied out; the loop below then adds
  // them again with the new needle points in between.
  ctx.PopRecentStitches(stitchesWanted);
  ctx.PopRecentColours(coloursWanted);
  std::size_t nextThread = 0;
  for (const CEmbStitch& s : stitches) {
    // A colour change without a thread left to go with it stays as it was.
    if (s.type == EmbStitchType::ColourChange && nextThread < threads.size()) {
      ctx.Add(threads[nextThread++]);
      ctx.Add(CEmbStitch(s.position, EmbStitchType::ColourChange));
    } else {
      ctx.Add(s);
    }
  }
}

void CStitchManager::EmbossTest(const PointI* polyline, int count,
                                std::list<CEmbStitch>& stitches) {
  if (polyline == nullptr || count < 2 || stitches.size() < 2) return;
  struct Segment {
    PointI left;
    PointI right;
  };
  std::vector<Segment> segments;
  for (int i = 0; i + 1 < count; ++i) {
    const PointI& a = polyline[i];
    const PointI& b = polyline[i + 1];
    // Ends are ordered by x because the tests on left and right below depend on it.
    segments.push_back(a.x <= b.x ? Segment{a, b} : Segment{b, a});
  }
  std::stable_sort(segments.begin(), segments.end(),
                   [](const Segment& x, const Segment& y) { return x.left.x < y.left.x; });

  auto it = stitches.begin();
  // The first stitch serves only as a starting position; nothing is inserted before it.
  PointI prev = it->position;
  for (++it; it != stitches.end();) {
    const PointI cur = it->position;
    const double d = DistanceBetween2Points(cur, prev);
    double best = 1e30;
    bool found = false;
    PointI crossing{0, 0};
    for (const Segment& seg : segments) {
      // Only skips this segment: the list is sorted by left end, so a later one may still reach
      // further right.
      if (prev.x > seg.right.x && cur.x > seg.right.x) continue;
      // Later segments start at the same x or further right, so none of them can meet this stitch
      // either.
      if (prev.x < seg.left.x && cur.x < seg.left.x) break;
      if (!KyvSoftware::Maths::LineIntersect(seg.left, seg.right, prev, cur)) continue;
      double x = 0;
      double y = 0;
      if (KyvSoftware::Maths::LineIntersectExt(seg.left, seg.right, prev, cur, &x, &y) == 0) continue;
      const PointI candidate = Rounded(x, y);
      const double e = DistanceBetween2Points(candidate, prev);
      // Takes the crossing nearest to prev that keeps more than 6 units from both ends. For a
      // stitch from x = 0 to 100 with crossings at 5, 30, 60 and 95, only 30 and 60 qualify and 30
      // is taken first.
      if (e < d - 6 && e < best && e > 6) {
        crossing = candidate;
        best = e;
        found = true;
      }
    }
    if (found) {
      CEmbStitch split = *it;
      // The copy keeps the stitch's other data but is a plain needle point, so a colour change is
      // not doubled.
      split.type = EmbStitchType::Normal;
      split.position = crossing;
      stitches.insert(it, std::move(split));
      // The iterator stays on the same stitch, so its remainder is tested again from the new
      // point. In the example 60 follows, then nothing qualifies and the walk moves on. Each
      // insertion shortens the remainder, which ends the repetition.
      prev = crossing;
    } else {
      prev = cur;
      ++it;
    }
  }
}

}  // namespace ShapeListObjects
