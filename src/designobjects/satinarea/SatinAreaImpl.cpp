/*
 * Keeps the direction lines of a satin area tied to its outline. A line drawn by the user is
 * reduced to an inside point and a direction, then walked both ways until it meets the outline's
 * pixel line; the two pixels found become outline positions. Those positions are what a line
 * really consists of, and RecalculateLinePos derives its cached end pixels from them, so it must
 * follow each change of a position. Moving one end first tries a search along the curve between
 * the neighbouring ends, then falls back to the walk. The pixels in m_data are built on demand,
 * before they are read.
 */
#include "designobjects/satinarea/SatinAreaImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "designobjects/satinarea/SatinAreaStitcher.h"
#include "maths/KyvCurveToPolyCubicBezier.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolyBezierFlattening.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

namespace {

using KyvSoftware::Maths::RoundHalfAwayFromZero;

constexpr int kProbeSteps = 999;
constexpr int kBackwardExtraSteps = 199;

// The result is capped at the largest int, so a far pixel cannot wrap round to a small distance.
int SquaredDistance(const PointI& a, const PointI& b) {
  const long long dx = static_cast<long long>(a.x) - b.x;
  const long long dy = static_cast<long long>(a.y) - b.y;
  const long long d = dx * dx + dy * dy;
  return d > 0x7fffffff ? 0x7fffffff : static_cast<int>(d);
}

bool Close(const PointI& a, const PointI& b) {
  return std::llabs(static_cast<long long>(a.x) - b.x) <= 1 &&
         std::llabs(static_cast<long long>(a.y) - b.y) <= 1;
}

// Halves are cut towards zero: 3 and 4 give 3, while -3 and -4 give -3.
PointI Middle(const PointI& a, const PointI& b) {
  return {static_cast<int>((static_cast<long long>(a.x) + b.x) / 2),
          static_cast<int>((static_cast<long long>(a.y) + b.y) / 2)};
}

double Position(int segment, double fraction) { return segment + fraction; }

// Positions come from stored lines: one that is no number counts as 0, one beyond the
// range of segment indices is held at its end.
void SplitPosition(double position, std::int32_t& segment, double& fraction) {
  if (std::isnan(position)) position = 0.0;
  // Limiting the floor first keeps the conversion to an integer defined. 7.25 splits into 7 and
  // 0.25; -0.25 splits into -1 and 0.75, a segment for which PixelAt returns (0, 0).
  const double whole = std::clamp(std::floor(position), -2147483648.0, 2147483647.0);
  segment = static_cast<std::int32_t>(whole);
  fraction = std::isfinite(position) ? std::clamp(position - whole, 0.0, 1.0) : 0.0;
}

}  // namespace

CSatinArea_Impl::CSatinArea_Impl() : m_data(std::make_unique<CSatinArea_Data>()) {}
CSatinArea_Impl::~CSatinArea_Impl() = default;

// The new outline is compared in its recorded form, and an equal one is thrown away so that pixels
// already built survive. Input without points or kinds records nothing, and so replaces an
// existing outline with an empty one.
void CSatinArea_Impl::MarkPixelLineAsOld(const PointI* points, PointTypeView kinds, int count) {
  auto fresh = std::make_unique<CSatinArea_Data>();
  fresh->SetupFromPoints(points, kinds, count);
  if (fresh->SameOutline(*m_data)) return;
  m_data = std::move(fresh);
}

PointI CSatinArea_Impl::GetEdgePoint(int segment, double fraction) {
  m_data->RegeneratePixelLineIfNeeded();
  return m_data->PixelAt(segment, fraction);
}

void CSatinArea_Impl::RecalculateLinePos(SatinAreaDirectionLine& line) {
  m_data->RegeneratePixelLineIfNeeded();
  line.point1 = line.edgePoint1 = m_data->PixelAt(line.segment1, line.fraction1);
  line.point2 = line.edgePoint2 = m_data->PixelAt(line.segment2, line.fraction2);
}

bool CSatinArea_Impl::AddDirectionLine(const PointI& p1, const PointI& p2) {
  KyvSoftware::optional<SatinAreaDirectionLine> line = GetDirectionLineFromUserLine(p1, p2);
  if (!line) return false;
  RecalculateLinePos(*line);
  directionLines.push_back(*line);
  return true;
}

bool CSatinArea_Impl::AddDirectionLine(double position1, double position2) {
  SatinAreaDirectionLine line;
  SplitPosition(position1, line.segment1, line.fraction1);
  SplitPosition(position2, line.segment2, line.fraction2);
  RecalculateLinePos(line);
  directionLines.push_back(line);
  return true;
}

void CSatinArea_Impl::RemoveLastDirectionLine() {
  if (!directionLines.empty()) directionLines.pop_back();
}

void CSatinArea_Impl::ClearDirectionLines() { directionLines.clear(); }

// Only the outline and the lines are taken over. The new data starts out stale, so its pixels and
// lookup are built from its own control points on first use.
void CSatinArea_Impl::Copy(const CSatinArea_Impl& other) {
  auto fresh = std::make_unique<CSatinArea_Data>();
  fresh->pointCount = other.m_data->pointCount;
  fresh->controlPoints = other.m_data->controlPoints;
  fresh->pointKinds = other.m_data->pointKinds;
  m_data = std::move(fresh);
  directionLines = other.directionLines;
}

bool CSatinArea_Impl::AreDirectionLinesOK() {
  const CSatinArea_Data& d = *m_data;
  return CSatinArea_Initialize(d.controlPoints.data(), {nullptr, d.pointKinds.data()}, d.pointCount,
                               directionLines);
}

// Being const, this cannot rebuild the pixels; callers have to regenerate them beforehand.
bool CSatinArea_Impl::Inside(const PointI& p) const {
  return KyvSoftware::Maths::CheckPointInPolygon(m_data->pixels.data(),
                                                 static_cast<int>(m_data->pixels.size()), p);
}

int CSatinArea_Impl::GetPolygonIntersects(const PointI& p1, const PointI& p2,
                                          std::vector<PointI>& crossings) {
  m_data->RegeneratePixelLineIfNeeded();
  const CSatinArea_Data& d = *m_data;
  const std::vector<PointI>& pixels = d.pixels;
  const int n = static_cast<int>(pixels.size());
  std::vector<PointI> found;
  for (int j = 0; j < d.runCount && j < static_cast<int>(d.runBounds.size()); ++j) {
    const RectI& r = d.runBounds[static_cast<std::size_t>(j)];
    // A run is skipped only if both ends lie beyond the same side of its rectangle, where no
    // crossing is possible.
    if ((r.top > p1.y && r.top > p2.y) || (r.left > p1.x && r.left > p2.x) ||
        (r.right < p1.x && r.right < p2.x) || (r.bottom < p1.y && r.bottom < p2.y))
      continue;
    const int last = std::min(d.runLength * j + d.runLength, n - 1);
    for (int k = d.runLength * j; k < last; ++k) {
      // Pixel 0 is paired with the last pixel, which brings in the edge that closes the outline.
      const PointI& a = pixels[static_cast<std::size_t>(k == 0 ? n - 1 : k - 1)];
      const PointI& b = pixels[static_cast<std::size_t>(k)];
      double x = 0.0;
      double y = 0.0;
      if (KyvSoftware::Maths::LineIntersectExt(a, b, p1, p2, &x, &y) == 1)
        found.push_back({RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)});
    }
  }
  crossings.clear();
  std::size_t start = 0;
  // Neighbouring pixel edges can report one crossing several times, so consecutive points at most
  // one pixel apart on both axes are merged into one. The middle of the group is kept, the later
  // one if there are two: entries 5 to 8 give m = 3 and 5 + 2 = 7.
  while (start < found.size()) {
    std::size_t end = start;
    while (end + 1 < found.size() && Close(found[end], found[end + 1])) ++end;
    const std::size_t m = end - start;
    crossings.push_back(found[start + (m - m / 2)]);
    start = end + 1;
  }
  return static_cast<int>(crossings.size());
}

KyvSoftware::optional<SatinAreaDirectionLine> CSatinArea_Impl::GetDirectionLineFromUserLine(
    const PointI& p1, const PointI& p2) {
  m_data->RegeneratePixelLineIfNeeded();
  std::vector<PointI> crossings;
  const int c = GetPolygonIntersects(p1, p2, crossings);
  const PointI mid = Middle(p1, p2);
  // The direction runs from p2 to p1, so the first end of the resulting line lies on p1's side.
  // SetOnePoint depends on this.
  const double dx = static_cast<double>(p1.x) - p2.x;
  const double dy = static_cast<double>(p1.y) - p2.y;
  // The crossing count decides where an inside point is sought. With none, the middle of the drawn
  // line tells whether it is inside at all; with one, the middle and then either end is tried;
  // with two, the point halfway between the crossings is used. More crossings leave open which
  // stretch is meant, so no line is made.
  switch (c) {
    case 0:
      if (Inside(mid)) return GetDirectionLineFromUserLine(mid.x, mid.y, dx, dy);
      return {};
    case 1:
      for (const PointI& from : {mid, p1, p2}) {
        if (Inside(from)) return GetDirectionLineFromUserLine(from.x, from.y, dx, dy);
      }
      return {};
    case 2: {
      const PointI between = Middle(crossings[0], crossings[1]);
      if (Inside(between)) return GetDirectionLineFromUserLine(between.x, between.y, dx, dy);
      return {};
    }
    default:
      return {};
  }
}

KyvSoftware::optional<SatinAreaDirectionLine> CSatinArea_Impl::GetDirectionLineFromUserLine(
    int x, int y, double dx, double dy) {
  m_data->RegeneratePixelLineIfNeeded();
  const CSatinArea_Data& d = *m_data;
  const int n = static_cast<int>(d.pixels.size());
  const double length = std::hypot(dx, dy);
  // Without pixels there is no nearest point to index, and two equal points give no direction to
  // divide by.
  if (n == 0 || !(length > 0.0) || !std::isfinite(length)) return {};
  const double ux = dx / length;
  const double uy = dy / length;
  const auto at = [&](int k) {
    return PointI{RoundHalfAwayFromZero(x + k * ux), RoundHalfAwayFromZero(y + k * uy)};
  };

  int u = -1;
  int k1 = 0;
  PointI previous{};
  bool havePrevious = false;
  for (int k = 1; k <= kProbeSteps; ++k) {
    const PointI p = at(k);
    // Steps have length 1, so on a slant two of them can round to the same pixel, which need not
    // be looked up twice.
    if (havePrevious && p == previous) continue;
    previous = p;
    havePrevious = true;
    const int nearest = d.pixelLookup.GetNearestPoint(p);
    // Squared distances 0, 1 and 2 are the pixel itself and its eight neighbours. A slanting walk
    // can slip between two diagonally joined outline pixels without touching either, and this
    // margin still catches it.
    if (SquaredDistance(d.pixels[static_cast<std::size_t>(nearest)], p) < 3) {
      u = nearest;
      k1 = k;
      break;
    }
  }
  if (u < 0) return {};

  int v = -1;
  havePrevious = false;
  for (int j = 1; j <= k1 + kBackwardExtraSteps; ++j) {
    const PointI q = at(-j);
    if (havePrevious && q == previous) continue;
    previous = q;
    havePrevious = true;
    const int nearest = d.pixelLookup.GetNearestPoint(q);
    const PointI& pixel = d.pixels[static_cast<std::size_t>(nearest)];
    if (SquaredDistance(pixel, q) >= 3) continue;
    const int gap = std::abs(u - nearest);
    // The gap is measured the shorter way round the closed line. With n = 400, u = 1 and pixel
    // 399, the gap of 398 becomes 1, so the pixel counts as next to the first end and is passed
    // over. Otherwise a start close to the outline could put both ends in one place.
    const int indexDistance = gap < n / 2 ? gap : n - 1 - gap;
    if (indexDistance <= 2) continue;
    // A pair whose middle falls outside the outline is rejected and the walk goes on outwards.
    if (!Inside(Middle(d.pixels[static_cast<std::size_t>(u)], pixel))) continue;
    v = nearest;
    break;
  }
  if (v < 0) return {};

  SatinAreaDirectionLine line;
  d.PositionOfPixel(u, line.segment1, line.fraction1);
  d.PositionOfPixel(v, line.segment2, line.fraction2);
  return line;
}

bool CSatinArea_Impl::SetOnePoint(const PointI& point, std::size_t lineIndex, int end) {
  if (lineIndex >= directionLines.size()) return false;
  if (m_data->pointCount == 0) return false;
  const EEdoCurveForm form = m_data->Form();
  if (form == EEdoCurveForm::KyvCurve) {
    // The curve search picks a place between the neighbouring ends, and its result is kept without
    // the check made further down. If it finds nothing, the line is untouched and the walk below
    // gets its turn.
    if (SetOnePointNew_KyvCurve(point, lineIndex, end, *m_data, directionLines)) {
      RecalculateLinePos(directionLines[lineIndex]);
      return true;
    }
  } else if (form != EEdoCurveForm::PointTriples) {
    return false;
  }

  if (end != 0 && end != 1) return false;
  const SatinAreaDirectionLine remembered = directionLines[lineIndex];
  // The fixed end is read from its cached pixel, which must be up to date for the walk to take the
  // right direction.
  const PointI other = end == 0 ? remembered.edgePoint2 : remembered.edgePoint1;
  const KyvSoftware::optional<SatinAreaDirectionLine> snapped = GetDirectionLineFromUserLine(point, other);
  if (!snapped) return false;
  SatinAreaDirectionLine& line = directionLines[lineIndex];
  // Whichever end is moved, the snapped line's first end is the one used, because it lies towards
  // point. The fixed end keeps its exact position instead of being snapped again.
  if (end == 0) {
    line.segment1 = snapped->segment1;
    line.fraction1 = snapped->fraction1;
  } else {
    line.segment2 = snapped->segment1;
    line.fraction2 = snapped->fraction1;
  }
  RecalculateLinePos(line);
  // A single line has no other to conflict with; with two or more, a failed check puts the whole
  // remembered line back.
  if (directionLines.size() >= 2 && !AreDirectionLinesOK()) {
    directionLines[lineIndex] = remembered;
    return false;
  }
  return true;
}

// Moves one end to the curve pixel nearest to point, without passing the ends next to it on the
// outline. Only the position is written, and only on success, so the caller has to refresh the
// cached pixels.
bool CSatinArea_Impl::SetOnePointNew_KyvCurve(const PointI& point, std::size_t lineIndex, int end,
                                               const CSatinArea_Data& data,
                                               std::vector<SatinAreaDirectionLine>& lines) {
  if ((end != 0 && end != 1) || lineIndex >= lines.size()) return false;
  const int n = data.pointCount;
  // The closing copy has to be present, since n + 1 points are read below to include the segment
  // back to the start.
  if (n <= 0 || data.controlPoints.size() <= static_cast<std::size_t>(n) ||
      data.pointKinds.size() <= static_cast<std::size_t>(n) ||
      !(data.controlPoints[static_cast<std::size_t>(n)] == data.controlPoints.front()))
    return false;
  SatinAreaDirectionLine& line = lines[lineIndex];
  const double p = end == 0 ? Position(line.segment1, line.fraction1)
                            : Position(line.segment2, line.fraction2);

  const std::vector<PointF> bezier = KyvSoftware::Maths::KyvCurveToPolyCubicBezier(
      [&](unsigned i) {
        const PointI& q = data.controlPoints[i];
        return PointF{static_cast<float>(q.x), static_cast<float>(q.y)};
      },
      [&](unsigned i) { return data.pointKinds[i] != eCurvePoint; }, static_cast<unsigned>(n + 1), 0.6f);
  if (bezier.size() < 4) return false;

  double lo = 0.0;
  double hi = 0.0;
  // With a single line the other end is the only barrier, so the window is one full turn from it
  // back to itself. For n = 8, p = 2 and o = 5 it runs from -3 to 5.
  if (lines.size() == 1) {
    const double o = end == 0 ? Position(line.segment2, line.fraction2)
                              : Position(line.segment1, line.fraction1);
    if (p <= o) {
      lo = o - n;
      hi = o;
    } else {
      lo = o;
      hi = o + n;
    }
  } else {
    std::vector<double> positions;
    for (const SatinAreaDirectionLine& l : lines) {
      positions.push_back(Position(l.segment1, l.fraction1));
      positions.push_back(Position(l.segment2, l.fraction2));
    }
    std::sort(positions.begin(), positions.end());
    const std::size_t own = static_cast<std::size_t>(
        std::lower_bound(positions.begin(), positions.end(), p) - positions.begin());
    const std::size_t count = positions.size();
    const std::size_t self = own < count ? own : count - 1;
    // The neighbours are taken cyclically and then shifted by a whole turn so that they enclose p.
    // With n = 8 and ends at 0.5, 2, 5 and 7, moving 0.5 gives lo = 7 - 8 = -1 and hi = 2. Another
    // end at exactly p leaves no room above it.
    lo = positions[(self + count - 1) % count];
    hi = positions[(self + 1) % count];
    if (p <= lo) lo -= n;
    if (hi < p) hi += n;
  }

  const auto inWindow = [&](double t) {
    return (t > lo && t < p) || (t > p && t < hi);
  };
  bool found = false;
  double best = 0.0;
  long long bound = (1LL << 30) - 1;
  const std::size_t segments = (bezier.size() - 1) / 3;
  for (std::size_t s = 0; s < segments; ++s) {
    const std::vector<PointF> cubic(bezier.begin() + static_cast<std::ptrdiff_t>(3 * s),
                                    bezier.begin() + static_cast<std::ptrdiff_t>(3 * s + 4));
    const std::vector<PointI> pixels = KyvSoftware::Maths::PolyBezierToPolyline(cubic, true, false);
    const std::size_t m = pixels.size();
    // At least two pixels are needed, because the parameter below divides by m - 1.
    if (m < 2) continue;
    for (std::size_t i = 0; i < m; ++i) {
      const double t = static_cast<double>(s) + static_cast<double>(i) / static_cast<double>(m - 1);
      // t runs from 0 to n while the window may reach below or beyond that, so t is also tried one
      // turn earlier and later. In the single-line example, 6 is accepted as -2.
      if (!inWindow(t) && !inWindow(t - n) && !inWindow(t + n)) continue;
      const long long dx = std::llabs(static_cast<long long>(pixels[i].x) - point.x);
      const long long dy = std::llabs(static_cast<long long>(pixels[i].y) - point.y);
      // Besides skipping distant pixels cheaply, this keeps both differences under 2^30, so their
      // squares cannot overflow.
      if (dx > bound || dy > bound) continue;
      const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
      if (distance < static_cast<double>(bound)) {
        found = true;
        best = t;
        bound = static_cast<long long>(distance);
      }
    }
  }
  if (!found) return false;
  // The end of the last cubic gives best = n, stored as segment n with fraction 0, which PixelAt
  // reads as the closing position.
  const int segment = static_cast<int>(best);
  if (end == 0) {
    line.segment1 = segment;
    line.fraction1 = best - segment;
  } else {
    line.segment2 = segment;
    line.fraction2 = best - segment;
  }
  return true;
}

}  // namespace ShapeListObjects
