/*
 * Turns a closed outline with optional holes into one stitch path that covers it with one or more
 * sets of parallel lines. SetShapeInfo and SetObjectSettings fill the members that
 * MakeCrosshatchFill works on, so both come before it. MakeCrosshatchFill lays the lines, records
 * where contours cross them, and links the records twice: along the hatch line through the inside,
 * and along the contour. The links then drive one of two routes: loops spliced together along the
 * contours, or a walk along contours whose hatch lines are stitched out and back. Records refer to
 * each other by position, so their order is fixed once they are numbered.
 */
#include "designobjects/specialityfills/CrossHatchFill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/StitchManager.h"
#include "maths/Angles.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

namespace {

using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::RectI;
using Info = CCrossHatchFill::IntersectionInfo;

using Maths::kPi;

PointI Round(const PointF& p) {
  return {Maths::RoundHalfAwayFromZero(p.x), Maths::RoundHalfAwayFromZero(p.y)};
}

int Sign(float v) { return (v > 0.0f) - (v < 0.0f); }

// Side of x with respect to the line from a to b, in single precision as the lines are.
int Side(const PointF& a, const PointF& b, const PointF& x) {
  // Cross product of the line's direction with the offset of x; 0 means x is on the line as far as
  // single precision can tell. For a = (0,0), b = (10,0) and x = (5,3) it is 0 - 10 * 3 = -30, so
  // the side is -1. Two parallel lines that run the same way give opposite sides for a point
  // between them, which the crossing sweep relies on.
  const float d = (b.y - a.y) * x.x - (b.x - a.x) * x.y - (b.y * a.x - a.y * b.x);
  return Sign(d);
}

// Perpendicular distance of p from the line through a and b; from a when a equals b.
double DistanceToLine(const PointF& a, const PointF& b, const PointF& p) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double px = static_cast<double>(p.x) - a.x;
  const double py = static_cast<double>(p.y) - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0) return std::sqrt(px * px + py * py);
  return std::fabs(dx * py - dy * px) / length;
}

// Also turns away the -1 that a record holds while it has no partner, so partner indices can be
// passed in unchecked.
bool ValidIndex(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// The contour vertices sorted, for exact lookups of many points.
class VertexSet {
 public:
  explicit VertexSet(const CCrossHatchFill::Contours& contours) {
    for (const auto& contour : contours)
      for (const PointF& p : contour) m_vertices.emplace_back(p.x, p.y);
    // Pairs compare by x and then y, the same order the binary search uses. Contour vertices are
    // converted from whole numbers, which float holds exactly up to 16777216, so exact comparison
    // works here.
    std::sort(m_vertices.begin(), m_vertices.end());
  }
  bool Contains(const PointI& p) const {
    return std::binary_search(m_vertices.begin(), m_vertices.end(),
                              std::pair<float, float>(static_cast<float>(p.x),
                                                      static_cast<float>(p.y)));
  }

 private:
  std::vector<std::pair<float, float>> m_vertices;
};

// Points and kinds are parallel lists, and appending to both here keeps them the same length,
// which StitchPath insists on.
void AppendPoint(std::vector<PointI>& points, std::vector<int>& kinds, const PointI& p,
                 int kind) {
  points.push_back(p);
  kinds.push_back(kind);
}

}  // namespace

CCrossHatchFill::CCrossHatchFill() = default;
CCrossHatchFill::~CCrossHatchFill() = default;

// ---- Shape intake

bool CCrossHatchFill::SetShapeInfo(const std::vector<PointI>& points,
                                   const std::vector<ShapeListObjects::ECurvePointType>& kinds,
                                   const std::vector<std::int32_t>& sizes,
                                   std::int32_t startIndex_, std::int32_t endIndex_) {
  // Members are reset before the input is checked, so a refused shape leaves no contours and an
  // empty rectangle, and MakeCrosshatchFill then returns false.
  contours.clear();
  outlineBounds = {0, 0, 0, 0};
  startIndex = 0;
  endIndex = 0;
  if (points.size() != kinds.size()) return false;
  std::size_t total = 0;
  for (std::int32_t size : sizes) {
    if (size < 0) return false;
    total += static_cast<std::size_t>(size);
    // Checked inside the loop so that the reads below stay within points. A sum smaller than the
    // number of points is accepted, and the points left over are not read.
    if (total > points.size()) return false;
  }

  // Indices from records may lie anywhere; outside the outline they name its start.
  const int outlineSize = sizes.empty() ? 0 : sizes[0];
  startIndex = (startIndex_ >= 0 && startIndex_ < outlineSize) ? startIndex_ : 0;
  endIndex = (endIndex_ >= 0 && endIndex_ < outlineSize) ? endIndex_ : 0;
  // The closing point of a closed outline is the same place as its first.
  if (outlineSize - 1 == startIndex) startIndex = 0;
  if (outlineSize - 1 == endIndex) endIndex = 0;

  std::size_t w = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const auto n = static_cast<std::size_t>(sizes[i]);
    // All contours lie one after another in the same arrays; w is where the current one begins and
    // moves on by its size at the end of the loop.
    const PointI* in = points.data() + w;
    const ShapeListObjects::ECurvePointType* inKinds = kinds.data() + w;
    std::vector<PointI> polyline;
    if (n > 0) {
      const ShapeListObjects::CCurveRep curve(in, {nullptr, inKinds}, n, true);
      polyline = curve.Polyline(true).first;
    }
    if (n >= 2) {
      // The outline is turned so that its vertex 0 is the start point, which lets the travel code
      // take vertex 0 as the start without consulting startIndex.
      if (i == 0 && startIndex != 0) {
        // Where the start point lies on the polyline: input points are met in order,
        // Bezier controls (kind 2) skipped.
        const auto s = static_cast<std::size_t>(startIndex);
        std::size_t e = polyline.size();
        std::size_t j = 1;
        for (std::size_t k = 0; k < polyline.size(); ++k) {
          // j is the next input point expected on the polyline. Each match moves j on, and the
          // first match with j at or past the start index gives the polyline position to rotate
          // to. Comparing in order keeps an earlier passage through the same place from being
          // taken for the start point.
          if (!(polyline[k] == in[j])) continue;
          if (j >= s) {
            e = k;
            break;
          }
          do ++j;
          while (j < n && inKinds[j] == ShapeListObjects::eBezierControl);
          if (j >= n) break;
        }
        // The repeated closing point goes before the rotation, or it would end up doubled in the
        // middle. A B C D A with start C becomes A B C D, then C D A B, and the push below closes
        // it again as C D A B C.
        if (!polyline.empty() && polyline.size() > 1 && polyline.back() == polyline.front())
          polyline.pop_back();
        if (e != 0 && e < polyline.size())
          std::rotate(polyline.begin(), polyline.begin() + static_cast<std::ptrdiff_t>(e),
                      polyline.end());
        if (polyline.empty() || !(polyline.back() == in[s])) polyline.push_back(in[s]);
      } else if (in[n - 1] == in[0] && !polyline.empty() && !(polyline.back() == in[n - 1])) {
        // The input is closed but its polyline stops short of the first point; adding that point
        // keeps the stored contour closed.
        polyline.push_back(in[0]);
      }
    }
    std::vector<PointF> contour;
    contour.reserve(polyline.size());
    for (const PointI& p : polyline)
      contour.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    // Empty contours are stored too, so contour numbers match the positions in sizes and contour 0
    // stays the outline.
    contours.push_back(std::move(contour));
    if (i == 0)
      outlineBounds =
          Maths::GetBoundingRectangle(polyline.data(), static_cast<int>(polyline.size()));
    w += n;
  }

  if (startIndex != 0 && !contours.empty()) {
    // The end index is counted from the new start. The closing point repeats the first, so one
    // round is outlineSize - 1 steps: with 5 points, start 3 and end 1, the result is 1 - 3 + 4 =
    // 2.
    endIndex -= startIndex;
    if (endIndex < 0) endIndex += outlineSize - 1;
    startIndex = 0;
  }
  return true;
}

// Converts the kinds one for one, so a length that differs from points is still noticed by the
// other overload.
bool CCrossHatchFill::SetShapeInfo(const std::vector<PointI>& points,
                                   const std::vector<std::int32_t>& kinds,
                                   const std::vector<std::int32_t>& sizes, std::int32_t start,
                                   std::int32_t end) {
  std::vector<ShapeListObjects::ECurvePointType> curveKinds;
  curveKinds.reserve(kinds.size());
  for (std::int32_t kind : kinds)
    curveKinds.push_back(static_cast<ShapeListObjects::ECurvePointType>(kind));
  return SetShapeInfo(points, curveKinds, sizes, start, end);
}

void CCrossHatchFill::SetObjectSettings(std::uint32_t gap, std::int32_t firstAngle,
                                        std::int32_t secondAngle,
                                        std::int32_t stitchLengthOutline,
                                        std::uint32_t stitchLengthInner,
                                        std::uint32_t stitchType, std::uint32_t zigzagWidth_) {
  // Values beyond int from a record make no family rather than a negative spacing.
  spacing = gap > static_cast<std::uint32_t>(INT_MAX) ? 0 : static_cast<int>(gap);
  // A second angle of -1 means there is none, and one equal to the first is dropped, since it
  // would lay the same lines twice. The stored angle is measured the other way round, so 45
  // becomes 315.
  angles.clear();
  angles.push_back(firstAngle);
  if (secondAngle != -1 && secondAngle != firstAngle) angles.push_back(secondAngle);
  for (int& angle : angles) angle = 360 - angle;
  outlineStep = stitchLengthOutline;
  innerStitchLength = static_cast<int>(std::min<std::uint32_t>(stitchLengthInner, INT_MAX));
  // Types 0 and 3 take the route of loops along the contours; other values take the route that
  // stitches each hatch line out and back. A zigzag width is kept for type 2 alone, and 0 makes
  // the way back a plain running stitch.
  travelAlongOutline = stitchType == 0 || stitchType == 3;
  zigzagWidth =
      stitchType == 2 ? static_cast<int>(std::min<std::uint32_t>(zigzagWidth_, INT_MAX)) : 0;
}

void CCrossHatchFill::StitchPath(ShapeListObjects::ICreateStitchesContext& ctx,
                                 const std::vector<PointI>& points, const std::vector<int>& kinds,
                                 std::uint32_t stitchType, int stitchLength) {
  using ShapeListObjects::CStitchManager;
  // The needle goes down at the first point before any stitch is made, so an empty path must leave
  // here before front() is read.
  if (points.empty() || points.size() != kinds.size()) return;
  CStitchManager::EnsureNeedleDown(ctx, points.front(), ShapeListObjects::eNeedleDownAlways);
  const auto count = static_cast<int>(points.size());
  if (stitchType == 3)
    CStitchManager::TripleStitch(ctx, points.data(), kinds.data(), count, stitchLength,
                                 ShapeListObjects::eKyvCurveToPixels);
  else
    CStitchManager::RunningStitch(ctx, points.data(), kinds.data(), count, stitchLength,
                                  ShapeListObjects::eKyvCurveToPixels);
}

// ---- Lines and crossings

int CCrossHatchFill::MakeHatchLines(std::vector<PointF>& lines, const RectI& bounds, int angle,
                                    int spacing) {
  // Appends the start points of all lines and then all their end points, so line i runs from
  // element i to element count + i. The return value is the number of lines, and 0 means nothing
  // was appended.
  if (spacing < 1) return 0;
  const float cx = static_cast<float>(bounds.left + bounds.right) * 0.5f;
  const float cy = static_cast<float>(bounds.top + bounds.bottom) * 0.5f;
  const double radians = angle * kPi / 180.0;
  const double s = std::sin(radians);
  const double c = std::cos(radians);
  const double w = static_cast<double>(bounds.right) - bounds.left;
  const double h = static_cast<double>(bounds.bottom) - bounds.top;
  const auto n = static_cast<std::int64_t>((h * std::fabs(c) + w * std::fabs(s)) * 0.5 / spacing);
  // Keeps 2 * n + 3 within int.
  if (n < 0 || n > (INT_MAX - 3) / 2) return 0;
  const int count = static_cast<int>(2 * n + 3);
  const int m = static_cast<int>(n + 1);
  // The full extent of the rectangle along the lines. It is laid off to both sides of the centre,
  // so each line reaches past the rectangle at both ends.
  const double half = std::fabs(c) * w + std::fabs(s) * h;

  std::vector<PointF> starts(static_cast<std::size_t>(count));
  std::vector<PointF> ends(static_cast<std::size_t>(count));
  const auto mi = static_cast<std::size_t>(m);
  starts[mi] = {cx - static_cast<float>(c * half), cy - static_cast<float>(s * half)};
  ends[mi] = {cx + static_cast<float>(c * half), cy + static_cast<float>(s * half)};
  // The step from one line to the next, at right angles to the lines. Both ends of a line move by
  // the same step, so the family stays parallel and keeps one direction, as the side tests need.
  const auto I = static_cast<float>(s * spacing);
  const auto J = static_cast<float>(spacing * c);
  for (int i = m - 1; i >= 0; --i) {
    const auto k = static_cast<std::size_t>(i);
    starts[k] = {starts[k + 1].x - I, starts[k + 1].y + J};
    ends[k] = {ends[k + 1].x - I, ends[k + 1].y + J};
  }
  for (int i = m + 1; i < count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    starts[k] = {starts[k - 1].x + I, starts[k - 1].y - J};
    ends[k] = {ends[k - 1].x + I, ends[k - 1].y - J};
  }
  lines.insert(lines.end(), starts.begin(), starts.end());
  lines.insert(lines.end(), ends.begin(), ends.end());
  return count;
}

// Sweeps the vertices of each contour once per family while holding a bracket of two neighbouring
// lines, u below a, around the current vertex. An edge that leaves the bracket yields a record and
// shifts the bracket. Following the contour this way tests at most two lines per edge instead of
// the whole family. The bracket shifts by at most one line per edge, which suits edges shorter
// than the spacing.
void CCrossHatchFill::CollectIntersectInfo(Records& records, const Contours& contours,
                                           const Families& families) {
  for (std::size_t ci = 0; ci < contours.size(); ++ci) {
    const std::vector<PointF>& p = contours[ci];
    const auto K = p.size();
    const int c = static_cast<int>(ci);
    int a = 1;  // carried from one family's sweep of this contour to the next
    for (std::size_t fi = 0; fi < families.size(); ++fi) {
      const std::vector<PointF>& family = families[fi];
      const int N = static_cast<int>(family.size() / 2);
      if (N < 2 || K == 0) continue;
      const int f = static_cast<int>(fi);
      auto side = [&](int line, const PointF& x) {
        return Side(family[static_cast<std::size_t>(line)],
                    family[static_cast<std::size_t>(N + line)], x);
      };
      auto record = [&](int line, std::size_t vertex) {
        // Partners start at -1 for none. The index is a placeholder until MakeCrosshatchFill
        // numbers the records in their final order.
        records.push_back({f, line, c, static_cast<int>(vertex), p[vertex], eUntravelled, -1, -1,
                           0});
      };
      // A crossing stands on whichever end of the edge is nearer the line.
      auto recordNearer = [&](int line, std::size_t j) {
        const PointF& A = family[static_cast<std::size_t>(line)];
        const PointF& B = family[static_cast<std::size_t>(N + line)];
        record(line, DistanceToLine(A, B, p[j]) > DistanceToLine(A, B, p[j + 1]) ? j + 1 : j);
      };
      const std::size_t first = records.size();

      const int s0 = side(0, p[0]);
      for (int i = 1; i < N; ++i) {
        if (side(i, p[0]) != s0) {
          a = i;
          if (side(a, p[0]) == 0) record(a, 0);
          break;
        }
      }
      // A contour outside the family's lines (a hole outside the outline) must not walk
      // the bracket off the family.
      a = std::clamp(a, 1, N - 1);
      int u = a - 1;
      int su = side(u, p[0]);
      int sa = side(a, p[0]);
      auto moveUp = [&](const PointF& q) {
        if (a + 1 < N) {
          ++u;
          ++a;
        }
        // The sides are taken again at the new vertex, even when the bracket is already at the
        // last line and stays put, so that su and sa describe the vertex the next edge starts
        // from.
        su = side(u, q);
        sa = side(a, q);
      };
      auto moveDown = [&](const PointF& q) {
        if (u > 0) {
          --u;
          --a;
        }
        su = side(u, q);
        sa = side(a, q);
      };
      for (std::size_t j = 0; j + 1 < K; ++j) {
        const PointF& Q = p[j + 1];
        // Vertex j lies on line a. While the contour runs along the line nothing is recorded; the
        // record is made when it leaves.
        if (sa == 0) {
          const int sq = side(a, Q);
          if (sq == 0) continue;
          // Reaching the line already gave a record at this vertex, and the one made now replaces
          // it, so a mere touch counts once. If the contour ran along the line, the earlier record
          // has a lower vertex and stays, which leaves one record for each end of the shared
          // stretch.
          if (records.size() > first && records.back().vertex == static_cast<int>(j))
            records.pop_back();
          record(a, j);
          // Inside the bracket a point is on opposite sides of u and a. Being on the same side of
          // a as of u therefore means it has gone beyond a; otherwise the contour turned back into
          // the bracket.
          if (sq == su)
            moveUp(Q);
          else
            sa = sq;
        } else if (const int squ = side(u, Q); squ != su) {
          if (squ == 0)
            record(u, j + 1);
          else
            recordNearer(u, j);
          // After the shift the line just reached is the upper line a. If Q is exactly on it, sa
          // becomes 0 and the next edge takes the branch for a vertex on a line.
          moveDown(Q);
        } else {
          const int sqa = side(a, Q);
          if (sqa == sa) continue;
          if (sqa == 0) {
            record(a, j + 1);
            sa = 0;
          } else if (sqa != su) {
            // The side of a has changed, but not to the side that lies beyond it, so the bracket
            // still holds and only the remembered side is updated.
            sa = sqa;
          } else {
            recordNearer(a, j);
            moveUp(Q);
          }
        }
      }
      // The closing vertex of a closed contour repeats its first.
      if (records.size() - first >= 2 && records[first].point == records.back().point)
        records.pop_back();
    }
  }
}

// The order along the contours, in which records are numbered. MarkOnShapePartners and the
// searches by contour need records of one contour to be adjacent and in vertex order.
bool CCrossHatchFill::CompareIntersectionPoint(const IntersectionInfo& a,
                                               const IntersectionInfo& b) {
  if (a.contour != b.contour) return a.contour < b.contour;
  return a.vertex < b.vertex;
}

// Groups records by family and line and orders them along the line, by x and then by y.
// Differences of up to 1 count as equal, because a record stands on a contour vertex near the line
// and not exactly on it. On a steep line x hardly changes, so y decides.
bool CCrossHatchFill::CompareIntersectionPoint2(const IntersectionInfo& a,
                                                const IntersectionInfo& b) {
  if (a.hatchSet != b.hatchSet) return a.hatchSet < b.hatchSet;
  if (a.hatchLine != b.hatchLine) return a.hatchLine < b.hatchLine;
  const float dx = a.point.x - b.point.x;
  if (dx < -1.0f) return true;
  if (dx > 1.0f) return false;
  return a.point.y - b.point.y < -1.0f;
}

// ---- Inside pieces and contour pairs

bool CCrossHatchFill::HatchLineOverlapShapeLine(const Contours& contours,
                                                const Families& families,
                                                const IntersectionInfo& a,
                                                const IntersectionInfo& b) {
  // Tells whether the contour itself follows the hatch line between two records, by requiring
  // every vertex between them to be within 1 of the line. Such a stretch counts as inside although
  // its points lie on the edge. Records on neighbouring vertices have none between them and pass.
  if (a.contour != b.contour) return false;
  if (!ValidIndex(a.contour, contours.size()) || !ValidIndex(a.hatchSet, families.size()))
    return false;
  const std::vector<PointF>& family = families[static_cast<std::size_t>(a.hatchSet)];
  const auto N = family.size() / 2;
  if (!ValidIndex(a.hatchLine, N)) return false;
  const PointF& A = family[static_cast<std::size_t>(a.hatchLine)];
  const PointF& B = family[N + static_cast<std::size_t>(a.hatchLine)];
  const std::vector<PointF>& contour = contours[static_cast<std::size_t>(a.contour)];
  const int from = std::max(std::min(a.vertex, b.vertex) + 1, 0);
  const int to = std::min(std::max(a.vertex, b.vertex), static_cast<int>(contour.size()));
  for (int v = from; v < to; ++v)
    if (DistanceToLine(A, B, contour[static_cast<std::size_t>(v)]) > 1.0) return false;
  return true;
}

bool CCrossHatchFill::CheckPointInPolygon(const PointF* points, int count, PointI point) {
  if (points == nullptr || count <= 0) return false;
  const double x = point.x;
  const double y = point.y;
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const double xi = points[i].x, yi = points[i].y;
    const double xj = points[j].x, yj = points[j].y;
    // Counts the edges to the right of the point and flips on each, an odd count being inside. The
    // y range includes its lower end but not its upper one, so a vertex shared by two edges is not
    // counted twice on a passing line. A level edge fails both tests, so the division never meets
    // yj equal to yi. The edge from the last point to the first is included.
    if (((y >= yi && yj > y) || (yi > y && y >= yj)) &&
        x < xi + (y - yi) * (xj - xi) / (yj - yi))
      inside = !inside;
  }
  return inside;
}

// Contour 0 is the outline and the others are holes: a point within any hole is outside the shape,
// whatever the outline says.
bool CCrossHatchFill::CheckPointInShape(PointI point, const Contours& contours) {
  if (contours.empty()) return false;
  if (contours.size() >= 2) {
    for (std::size_t i = 1; i < contours.size(); ++i)
      if (CheckPointInPolygon(contours[i].data(), static_cast<int>(contours[i].size()), point))
        return false;
  }
  return CheckPointInPolygon(contours[0].data(), static_cast<int>(contours[0].size()), point);
}

bool CCrossHatchFill::IsPixelOnShapes(PointI point, const Contours& contours) {
  const PointF p{static_cast<float>(point.x), static_cast<float>(point.y)};
  for (const auto& contour : contours)
    if (std::find(contour.begin(), contour.end(), p) != contour.end()) return true;
  return false;
}

// Links the two ends of each inside piece of a hatch line. Works on a copy sorted along the lines
// and writes back through index, so the records keep their order along the contours. Returns false
// if the numbering does not match the positions, or if a record ends up with neither a partner nor
// the mark for no inside piece.
bool CCrossHatchFill::MakeInShapePairs(Records& records, const Contours& contours,
                                       const Families& families) {
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].index != static_cast<int>(i)) return false;
  Records sorted = records;
  // The line order treats near crossings as equal, which is no strict weak order: a merge
  // sort stays in bounds with it where an introsort may not.
  std::stable_sort(sorted.begin(), sorted.end(), CompareIntersectionPoint2);
  const VertexSet vertices(contours);
  auto list = [&records](const Info& copy) -> Info& {
    return records[static_cast<std::size_t>(copy.index)];
  };
  auto partner = [&](const Info& x, const Info& y) {
    list(x).inShapePartner = y.index;
    list(y).inShapePartner = x.index;
  };

  auto inside = [&](const Info& a, const Info& b) {
    if (HatchLineOverlapShapeLine(contours, families, a, b) || a.point == b.point) return true;
    const PointI mid{Maths::RoundHalfAwayFromZero((a.point.x + b.point.x) * 0.5f),
                     Maths::RoundHalfAwayFromZero((a.point.y + b.point.y) * 0.5f)};
    // The point test is unreliable for a point on the contour itself, so the midpoint decides only
    // when it is not a contour vertex.
    if (!vertices.Contains(mid)) return CheckPointInShape(mid, contours);
    // The midpoint is on a contour: the first pixel of the piece that is not decides.
    std::vector<PointI> pixels;
    const PointI from = Round(a.point);
    const PointI to = Round(b.point);
    Maths::LineToPointsArray(&pixels, from, to);
    pixels.push_back(to);
    if (pixels.size() < 2) return true;
    for (std::size_t k = 1; k < pixels.size(); ++k)
      if (!vertices.Contains(pixels[k])) return CheckPointInShape(pixels[k], contours);
    // Every pixel of the piece lies on a contour, so the piece counts as inside.
    return true;
  };

  std::size_t runStart = 0;
  for (std::size_t e = 1; e <= sorted.size(); ++e) {
    // Runs on while the family and line stay the same; the pass with e at the end closes the last
    // run.
    if (e < sorted.size() && sorted[e].hatchSet == sorted[runStart].hatchSet &&
        sorted[e].hatchLine == sorted[runStart].hatchLine)
      continue;
    const std::size_t n = e - runStart;
    const Info* r = sorted.data() + runStart;
    // One crossing alone has no second end, so no piece can be stitched from it.
    if (n == 1) {
      list(r[0]).state = eNoInsidePiece;
    } else {
      bool open = false;
      const Info* openRecord = nullptr;
      // Piece i lies between records i and i + 1. With pieces inside, outside, inside, records 0
      // and 1 become partners and so do 2 and 3. With two inside pieces in a row, records 0 and 2
      // are joined, and record 1, in the middle of the stretch, is marked as having no piece.
      for (std::size_t i = 0; i + 1 < n; ++i) {
        const bool in = inside(r[i], r[i + 1]);
        if (in == open) {
          if (list(r[i]).inShapePartner < 0) list(r[i]).state = eNoInsidePiece;
        } else if (in) {
          openRecord = &r[i];
          open = true;
        } else {
          partner(*openRecord, r[i]);
          open = false;
        }
        // No later piece can close an open stretch, so the last record does it here. When this
        // piece is inside, openRecord has been set, either just now or by an earlier piece.
        if (i + 2 == n) {
          if (in)
            partner(*openRecord, r[n - 1]);
          else
            list(r[n - 1]).state = eNoInsidePiece;
        }
      }
    }
    if (e == sorted.size()) {
      for (std::size_t i = runStart; i < e; ++i)
        if (list(sorted[i]).inShapePartner < 0) list(sorted[i]).state = eNoInsidePiece;
    }
    runStart = e;
  }

  for (const Info& record : records)
    if (record.state != eNoInsidePiece && record.inShapePartner < 0) return false;
  return true;
}

void CCrossHatchFill::MarkOnShapePartners(Records& records) {
  bool parity = false;
  std::size_t open = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    Info& record = records[i];
    // Records without an inside piece are passed over and do not upset the pairing: if record 1 of
    // 0, 1, 2 is marked, 0 and 2 are partners along the contour.
    if (record.state == eNoInsidePiece) continue;
    if (!parity) {
      open = i;
      parity = true;
    } else if (record.contour == records[open].contour) {
      records[open].onShapePartner = static_cast<int>(i);
      record.onShapePartner = static_cast<int>(open);
      parity = false;
    } else {
      records[open].onShapePartner = static_cast<int>(open);
      parity = false;
    }
  }
}

// ---- Travel steps

void CCrossHatchFill::AddOnShapeTravelPath(std::vector<PointI>& points, std::vector<int>& kinds,
                                           const Contours& contours_, int contour,
                                           int fromVertex, int toVertex) const {
  // Travels the way round the contour that passes fewer vertices. With n = 100, going from 10 to
  // 90 is 80 steps directly, which is not below 50, so the run goes 10 down to 0 and then 99 down
  // to 90. Equal or invalid vertices add nothing.
  if (fromVertex == toVertex || !ValidIndex(contour, contours_.size())) return;
  const std::vector<PointF>& V = contours_[static_cast<std::size_t>(contour)];
  const int n = static_cast<int>(V.size());
  if (!ValidIndex(fromVertex, V.size()) || !ValidIndex(toVertex, V.size())) return;
  std::vector<PointF> run;
  auto take = [&](int i) { run.push_back(V[static_cast<std::size_t>(i)]); };
  const int h = std::abs(toVertex - fromVertex);
  if (h < n / 2) {
    if (toVertex > fromVertex)
      for (int i = fromVertex; i <= toVertex; ++i) take(i);
    else
      for (int i = fromVertex; i >= toVertex; --i) take(i);
  } else if (toVertex > fromVertex) {
    for (int i = fromVertex; i >= 0; --i) take(i);
    for (int i = n - 1; i >= toVertex; --i) take(i);
  } else {
    for (int i = fromVertex; i < n; ++i) take(i);
    for (int i = 0; i <= toVertex; ++i) take(i);
  }
  AddStitchPointAlongPixelLine(points, kinds, run.data(), static_cast<int>(run.size()),
                               outlineStep);
}

void CCrossHatchFill::AddInShapeTravelPath(std::vector<PointI>& points, std::vector<int>& kinds,
                                           const IntersectionInfo& from,
                                           const IntersectionInfo& to) {
  // The starting point is skipped when the path already ends there, as it does after a travel
  // along the contour to the same record, so no stitch of zero length arises.
  const PointI a = Round(from.point);
  const PointI b = Round(to.point);
  if (points.empty() || !(points.back() == a)) AppendPoint(points, kinds, a, 1);
  if (!(b == a)) AppendPoint(points, kinds, b, 1);
}

// Places stitches along a dense polyline so that the straight distance between them is close to
// step, and puts a stitch on each corner found. Corners and the last point get kind 1, stitches in
// between kind 0.
void CCrossHatchFill::AddStitchPointAlongPixelLine(std::vector<PointI>& points,
                                                   std::vector<int>& kinds, const PointF* q,
                                                   int count, int step) {
  CArray_MFC<int> corners;
  FindCorners(q, count, corners);
  if (count < 2) return;
  // A step below 1 would never move on.
  const int L = std::max(step, 1);
  if (L < count) {
    int s = 0;
    int a = 0;
    int t = 0;
    std::size_t k = 0;
    // s is the last stitch, c the candidate for the next one, a the correction to the number of
    // vertices ahead, and t the number of corrections so far.
    int c = s + L + a;
    while (c < count) {
      bool past = false;
      // A corner at or before the candidate is stitched first and becomes the new base, so no
      // stitch cuts across it. This relies on the corners being in ascending order.
      while (k < corners.size() && corners[k] <= c) {
        s = corners[k];
        AppendPoint(points, kinds, Round(q[s]), 1);
        ++k;
        c = s + L + a;
        if (c >= count) {
          past = true;
          break;
        }
      }
      if (past) break;
      const float dx = q[c].x - q[s].x;
      const float dy = q[c].y - q[s].y;
      const float squares = dx * dx + dy * dy;
      const int d = Maths::RoundHalfAwayFromZero(std::sqrt(static_cast<double>(squares)));
      // Vertices ahead and distance differ on slanted lines. With L = 10 on a pixel diagonal, 10
      // vertices ahead is a distance of 14, so a goes down to -3, where 7 vertices give 9.9,
      // rounded to 10. The limit of 30 corrections ends the search where no vertex gives exactly
      // L.
      if (t == 30 || d == L) {
        AppendPoint(points, kinds, Round(q[c]), 0);
        s = c;
        a = 0;
        t = 0;
      } else {
        // A polyline that jumps could pull the candidate back to the base: it stays ahead.
        if (d < L || s + L + a - 1 > s) a += d < L ? 1 : -1;
        ++t;
      }
      c = s + L + a;
    }
  }
  // The end is added whatever the step, so a run shorter than one step still arrives.
  AppendPoint(points, kinds, Round(q[count - 1]), 1);
}

// Measures the bend at a vertex as the angle between the summed offsets to vertices before and
// after it, so 180 is straight and small values are sharp. Offsets run from 2 to reach + 1,
// leaving out the direct neighbours, and indices wrap round the ends.
double CCrossHatchFill::GetInsideAngleOnContour(int index, const PointF* pixels, int count,
                                                int reach) {
  if (pixels == nullptr || count <= 0) return 180.0;
  const PointF& p = pixels[index];
  auto at = [&](long long i) -> const PointF& {
    long long k = i % count;
    if (k < 0) k += count;
    return pixels[k];
  };
  double v1x = 0.0, v1y = 0.0, v2x = 0.0, v2y = 0.0;
  for (int m = 2; m <= reach + 1; ++m) {
    const PointF& before = at(static_cast<long long>(index) - m);
    const PointF& after = at(static_cast<long long>(index) + m);
    v1x += before.x - p.x;
    v1y += before.y - p.y;
    v2x += after.x - p.x;
    v2y += after.y - p.y;
  }
  // A sum of zero has no direction and would divide by zero, so it counts as straight.
  if ((v1x == 0.0 && v1y == 0.0) || (v2x == 0.0 && v2y == 0.0)) return 180.0;
  double cosine = (v1x * v2x + v1y * v2y) /
                  (std::sqrt(v1x * v1x + v1y * v1y) * std::sqrt(v2x * v2x + v2y * v2y));
  // Rounding can push the cosine just past 1 or -1, where acos gives NaN.
  if (cosine < -1.0 && cosine > -1.0 - 1e-5) cosine = -1.0;
  if (cosine > 1.0 && cosine < 1.0 + 1e-5) cosine = 1.0;
  return std::acos(cosine) * 180.0 / kPi;
}

// Collects corner positions in ascending order. A line whose first and last points coincide is
// scanned all round; an open one has its start added as a corner and is scanned from 4 to count -
// 5. Open lines of fewer than 10 points get no corners.
void CCrossHatchFill::FindCorners(const PointF* pixels, int count, CArray_MFC<int>& corners) {
  corners.clear();
  if (pixels == nullptr || count < 2) return;
  int begin = 0;
  int end = count;  // exclusive
  if (!(pixels[0] == pixels[count - 1])) {
    if (count < 10) return;
    corners.push_back(0);
    begin = 4;
    end = count - 4;
  }
  // An open line has no pixels beyond its ends: reaching past one takes the end itself
  // rather than wrapping round to the far end, which would mark sharp false corners four
  // pixels in from both ends of every open run.
  std::vector<PointF> padded;
  const PointF* line = pixels;
  int shift = 0;
  if (begin != 0) {
    // With a reach of 4 the angle looks up to 5 pixels away, and the inner loop can go on to the
    // last pixel, so 5 copies at each end keep the lookups from wrapping.
    constexpr int kReach = 5;
    padded.reserve(static_cast<std::size_t>(count) + 2 * kReach);
    padded.insert(padded.end(), kReach, pixels[0]);
    padded.insert(padded.end(), pixels, pixels + count);
    padded.insert(padded.end(), kReach, pixels[count - 1]);
    line = padded.data();
    shift = kReach;
  }
  const int lineCount = count + 2 * shift;
  auto angle = [&](int i) { return GetInsideAngleOnContour(i + shift, line, lineCount, 4); };
  std::vector<int> ties;
  int i = begin;
  while (i < end) {
    double a = angle(i);
    if (a >= 115.0) {
      ++i;
      continue;
    }
    // The sharpest point of the bend, and every point of 60 degrees or less.
    double best = a;
    int b = i;
    ties.clear();
    if (a <= 60.0) corners.push_back(i);
    int j = i;
    // The window runs to 3 pixels past the sharpest point so far and moves along with it. For
    // angles 110, 95, 90, 95, 112, 130 from pixel 20 on, the best moves to pixel 22, the window
    // ends at 25, and 22 becomes the corner. Scanning then resumes at 26.
    while (j + 1 < count && j < b + 3) {
      ++j;
      a = angle(j);
      if (a <= 60.0) corners.push_back(j);
      if (std::fabs(a - best) < 1e-5) {
        ties.push_back(j);
      } else if (a < best) {
        best = a;
        b = j;
        ties.clear();
      }
    }
    // If the sharpest point were at 60 degrees or less, it and its like would already have been
    // added in the loop.
    if (best > 60.0) {
      corners.push_back(b);
      for (int tie : ties) corners.push_back(tie);
    }
    i = j + 1;
  }
  RemoveAdjacentCorners(corners);
}

// Thins out corners at neighbouring positions, from back to front so that erasing does not shift
// pairs still to come. In the last pair the later corner stays, elsewhere the earlier one: 10, 11,
// 12 becomes 10, 12, and 10, 11, 20 becomes 10, 20.
void CCrossHatchFill::RemoveAdjacentCorners(CArray_MFC<int>& corners) {
  for (std::size_t i = corners.size(); i-- > 1;) {
    if (i >= corners.size()) continue;
    if (std::abs(static_cast<long long>(corners[i]) - corners[i - 1]) > 1) continue;
    if (i + 1 == corners.size())
      corners.erase(i - 1);
    else
      corners.erase(i);
  }
}

// ---- Outline-travel paths

bool CCrossHatchFill::MakeTravelPaths(PointPaths& paths, IntLists& pathKinds,
                                      IntLists& pathRecords, Records& records,
                                      int endVertex) const {
  // Builds one path per contour on which untravelled records are met, following the records in
  // order. c is the contour being followed and v the vertex reached on it. Travelled marks keep a
  // hatch piece from being stitched twice. A missing partner makes the whole method return false.
  const std::size_t n = records.size();
  int c = 0;
  int v = 0;
  std::vector<PointI> points;
  std::vector<int> kinds;
  std::vector<int> listed;

  auto close = [&](bool onlyWithPoints) {
    if (c != 0) {
      if (ValidIndex(c, contours.size()) &&
          v < static_cast<int>(contours[static_cast<std::size_t>(c)].size()) - 1 &&
          !listed.empty() && records[static_cast<std::size_t>(listed.front())].contour == c)
        AddOnShapeTravelPath(points, kinds, contours, c, v,
                             records[static_cast<std::size_t>(listed.front())].vertex);
    } else {
      // The outline's path finishes at the end vertex, while the path of another contour goes back
      // to its first record so that it can be spliced in as a loop.
      AddOnShapeTravelPath(points, kinds, contours, 0, v, endVertex);
    }
    // On a change of contour the path is kept even when empty, so the outline's path is the first
    // one, as MakeCombinedPath expects.
    if (!onlyWithPoints || !points.empty()) {
      paths.push_back(std::move(points));
      pathKinds.push_back(std::move(kinds));
      pathRecords.push_back(std::move(listed));
    }
    // A moved-from vector is left in an unspecified state, so the lists are cleared before they
    // are filled again.
    points.clear();
    kinds.clear();
    listed.clear();
  };
  auto valid = [n](int index) { return ValidIndex(index, n); };

  if (records.empty()) {
    AddOnShapeTravelPath(points, kinds, contours, 0, 0, endVertex);
    v = endVertex;
  }
  for (std::size_t i = 0; i < n; ++i) {
    Info& r = records[i];
    if (r.state != eUntravelled) continue;
    if (r.contour == c) {
      AddOnShapeTravelPath(points, kinds, contours, c, v, r.vertex);
    } else {
      close(false);
      c = r.contour;
    }
    listed.push_back(static_cast<int>(i));

    // The cycle: along the hatch line, along the contour to the partner, and on, until
    // it comes back next to r.
    int x = r.inShapePartner;
    if (!valid(x)) return false;
    AddInShapeTravelPath(points, kinds, r, records[static_cast<std::size_t>(x)]);
    r.state = eTravelled;
    listed.push_back(x);
    std::size_t guard = 0;
    // From x go along the contour to its partner y, then across the inside to z, until x is the
    // contour partner of r. Example: with hatch pieces 0-3 and 1-2 and contour pairs 0-1 and 2-3,
    // the cycle goes 0, 3, 2, 1 and stops at 1, the partner of 0.
    while (x != r.onShapePartner) {
      Info& rx = records[static_cast<std::size_t>(x)];
      const int y = rx.onShapePartner;
      // No cycle can have more steps than there are records, so the guard ends one that does not
      // come back to r.
      if (!valid(y) || ++guard > n) return false;
      Info& ry = records[static_cast<std::size_t>(y)];
      AddOnShapeTravelPath(points, kinds, contours, rx.contour, rx.vertex, ry.vertex);
      rx.state = eTravelled;
      listed.push_back(y);
      const int z = ry.inShapePartner;
      if (!valid(z)) return false;
      AddInShapeTravelPath(points, kinds, ry, records[static_cast<std::size_t>(z)]);
      ry.state = eTravelled;
      listed.push_back(z);
      x = z;
    }
    records[static_cast<std::size_t>(x)].state = eTravelled;
    // The cycle has ended at the other end of r's contour pair, so the sweep along the contour
    // continues from there.
    v = records[static_cast<std::size_t>(r.onShapePartner)].vertex;
  }
  close(true);
  return true;
}

// Splices the loops of the other contours into the first path one at a time. A loop is attached
// where one of its records and one of the combined path are closest on a contour they share. The
// records of a spliced loop join the list, so later loops can attach to it as well.
void CCrossHatchFill::MakeCombinedPath(std::vector<PointI>& points, std::vector<int>& kinds,
                                       const PointPaths& paths, const IntLists& pathKinds,
                                       const IntLists& pathRecords,
                                       const Records& records) const {
  if (paths.empty() || pathKinds.size() != paths.size() || pathRecords.size() != paths.size()) {
    points.clear();
    kinds.clear();
    return;
  }
  std::vector<PointI> M = paths[0];
  std::vector<int> MK = pathKinds[0];
  std::vector<int> MR = pathRecords[0];
  std::vector<bool> waiting(paths.size(), true);
  waiting[0] = false;

  auto sortedCopies = [&records](const std::vector<int>& listed) {
    Records copies;
    for (int index : listed)
      if (ValidIndex(index, records.size()))
        copies.push_back(records[static_cast<std::size_t>(index)]);
    std::sort(copies.begin(), copies.end(), CompareIntersectionPoint);
    return copies;
  };
  auto onContour = [](const Records& sorted, int contour) {
    return std::equal_range(sorted.begin(), sorted.end(),
                            Info{0, 0, contour, 0, {0, 0}, 0, -1, -1, 0},
                            [](const Info& a, const Info& b) { return a.contour < b.contour; });
  };
  auto firstPosition = [](const std::vector<PointI>& line, const PointI& p) {
    const auto it = std::find(line.begin(), line.end(), p);
    return it == line.end() ? -1 : static_cast<int>(it - line.begin());
  };

  bool joined = true;
  while (joined && std::find(waiting.begin(), waiting.end(), true) != waiting.end()) {
    joined = false;
    // Taken afresh in each round, because the previous splice added records. The round ends at the
    // first splice for that reason, and a round without a splice ends the loop, leaving out paths
    // that could not be attached.
    const Records A = sortedCopies(MR);
    int best = INT_MAX;
    int bestContour = -1;
    PointI pa{0, 0};
    PointI pb{0, 0};
    for (std::size_t k = 1; k < paths.size() && !joined; ++k) {
      if (!waiting[k]) continue;
      const Records B = sortedCopies(pathRecords[k]);
      if (!A.empty() && !B.empty()) {
        const int low = std::max(A.front().contour, B.front().contour);
        const int high = std::min(A.back().contour, B.back().contour);
        for (int v = low; v <= high; ++v) {
          const auto [a0, a1] = onContour(A, v);
          const auto [b0, b1] = onContour(B, v);
          for (auto a = a0; a != a1; ++a) {
            for (auto b = b0; b != b1; ++b) {
              // Closeness is the difference in vertex numbers, not the length of the travel.
              const long long d = std::llabs(static_cast<long long>(a->vertex) - b->vertex);
              if (d < best) {
                best = static_cast<int>(d);
                bestContour = v;
                pa = Round(a->point);
                pb = Round(b->point);
              }
            }
          }
        }
      }
      if (bestContour < 0 || !ValidIndex(bestContour, contours.size())) continue;

      const int ia = firstPosition(M, pa);
      const int ib = firstPosition(paths[k], pb);
      const std::vector<PointF>& V = contours[static_cast<std::size_t>(bestContour)];
      int va = -1;
      int vb = -1;
      for (std::size_t i = 0; i < V.size(); ++i) {
        const PointI vertex = Round(V[i]);
        if (vertex == pa) va = static_cast<int>(i);
        if (vertex == pb) vb = static_cast<int>(i);
        if (va >= 0 && vb >= 0) break;
      }
      if (ia < 0 || ib < 0) continue;

      std::vector<PointI> Pk = paths[k];
      std::vector<int> Kk = pathKinds[k];
      if (Kk.size() != Pk.size()) continue;
      // The loop is turned to begin at its attaching point and closed there. P Q R P with ib = 1
      // loses its last P, becomes Q R P and ends as Q R P Q.
      if (ib != 0) {
        if (Pk.size() > 1 && Pk.back() == Pk.front()) {
          Pk.pop_back();
          Kk.pop_back();
        }
        const auto shift = static_cast<std::ptrdiff_t>(ib);
        if (shift < static_cast<std::ptrdiff_t>(Pk.size())) {
          std::rotate(Pk.begin(), Pk.begin() + shift, Pk.end());
          std::rotate(Kk.begin(), Kk.begin() + shift, Kk.end());
        }
        AppendPoint(Pk, Kk, Pk.front(), 1);
      }
      Kk.front() = 1;
      MK[static_cast<std::size_t>(ia)] = 1;
      if (va >= 0 && vb >= 0) {
        // Travel on the shared contour from the splice point to the loop and back.
        std::reverse(Pk.begin(), Pk.end());
        std::reverse(Kk.begin(), Kk.end());
        AddOnShapeTravelPath(Pk, Kk, contours, bestContour, vb, va);
        std::reverse(Pk.begin(), Pk.end());
        std::reverse(Kk.begin(), Kk.end());
        AddOnShapeTravelPath(Pk, Kk, contours, bestContour, vb, va);
      }
      const auto at = static_cast<std::ptrdiff_t>(ia);
      std::vector<PointI> joinedPoints(M.begin(), M.begin() + at + 1);
      joinedPoints.insert(joinedPoints.end(), Pk.begin(), Pk.end());
      // The splice point is repeated after the loop, so the combined path goes on from where it
      // was left.
      joinedPoints.insert(joinedPoints.end(), M.begin() + at, M.end());
      std::vector<int> joinedKinds(MK.begin(), MK.begin() + at + 1);
      joinedKinds.insert(joinedKinds.end(), Kk.begin(), Kk.end());
      joinedKinds.insert(joinedKinds.end(), MK.begin() + at, MK.end());
      M = std::move(joinedPoints);
      MK = std::move(joinedKinds);
      MR.insert(MR.end(), pathRecords[k].begin(), pathRecords[k].end());
      waiting[k] = false;
      joined = true;
    }
  }
  points = std::move(M);
  kinds = std::move(MK);
}

// ---- Return-stitch path

void CCrossHatchFill::AddToPathUnusedNodeAndInShapePartner(std::vector<int>& path,
                                                           std::vector<int>& steps, int record,
                                                           Records& records) {
  // Adds a hatch piece as a spur: to the record along the contour, out to its partner, and back.
  // path and steps stay parallel, steps[i] telling how path[i] is reached from path[i - 1]. If the
  // partner has been used already, the record alone is added.
  if (!ValidIndex(record, records.size())) return;
  Info& r = records[static_cast<std::size_t>(record)];
  if (r.state != eUntravelled) return;
  path.push_back(record);
  steps.push_back(eStepAlongContour);
  r.state = eTravelled;
  const int p = r.inShapePartner;
  if (!ValidIndex(p, records.size()) || records[static_cast<std::size_t>(p)].state != eUntravelled)
    return;
  path.push_back(p);
  steps.push_back(eStepOut);
  records[static_cast<std::size_t>(p)].state = eTravelled;
  path.push_back(record);
  steps.push_back(eStepReturn);
}

// Lays the first walk along the outline from the start towards the end point, on the side with
// more records. Records on other contours are reached here only as partners; JoinInIsolatedPoints
// attaches what is left.
void CCrossHatchFill::MakeInitialTravelPath(std::vector<int>& path, std::vector<int>& steps,
                                            int endVertex, Records& records) const {
  int outline = 0;
  while (outline < static_cast<int>(records.size()) &&
         records[static_cast<std::size_t>(outline)].contour == 0)
    ++outline;
  int m = outline;
  int k = 0;
  if (endIndex != startIndex) {
    m = 0;
    // Records on the outline come first and in vertex order, so m is also the position of the
    // first one past the end vertex. With 10 records of which 3 lie before the end, m = 3 and k =
    // 7, and the walk takes records 9 down to 4.
    for (int i = 0; i < outline; ++i)
      if (records[static_cast<std::size_t>(i)].vertex <= endVertex) ++m;
    k = outline - m;
  }
  if (m > k) {
    // Forward from the start point to the end point.
    for (int i = 0; i < m; ++i) AddToPathUnusedNodeAndInShapePartner(path, steps, i, records);
  } else {
    // Backward round the outline; record m is left for the attaching.
    if (outline > 0 && records[0].vertex == 0)
      AddToPathUnusedNodeAndInShapePartner(path, steps, 0, records);
    for (int i = m + k - 1; i >= m + 1; --i)
      AddToPathUnusedNodeAndInShapePartner(path, steps, i, records);
  }
}

// Attaches untravelled records as detours beside travelled ones on the same contour. A spur's far
// end counts as travelled, so the walk can spread from the outline to the holes. Records that no
// travelled neighbour reaches stay out of the path.
void CCrossHatchFill::JoinInIsolatedPoints(std::vector<int>& path, std::vector<int>& steps,
                                           Records& records) {
  std::vector<int> U;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].state == eUntravelled) U.push_back(static_cast<int>(i));
  if (U.empty()) return;
  // Records are sorted by contour, so the last one has the highest contour number and sizes the
  // two tables.
  const int lastContour = records.back().contour;
  if (lastContour < 0) return;
  std::vector<int> firstOf(static_cast<std::size_t>(lastContour) + 1, -1);
  std::vector<int> lastOf(static_cast<std::size_t>(lastContour) + 1, -1);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const int c = records[i].contour;
    if (!ValidIndex(c, firstOf.size())) continue;
    if (firstOf[static_cast<std::size_t>(c)] < 0) firstOf[static_cast<std::size_t>(c)] = static_cast<int>(i);
    lastOf[static_cast<std::size_t>(c)] = static_cast<int>(i);
  }
  auto travelled = [&](int i, int contour) {
    return ValidIndex(i, records.size()) && records[static_cast<std::size_t>(i)].contour == contour &&
           records[static_cast<std::size_t>(i)].state == eTravelled;
  };
  // A travelled record next to f on its contour, the contour's ends counting as neighbours.
  auto neighbour = [&](int f) {
    const int c = records[static_cast<std::size_t>(f)].contour;
    if (travelled(f - 1, c)) return f - 1;
    if (travelled(f + 1, c)) return f + 1;
    if (!ValidIndex(c, firstOf.size())) return -1;
    const int first = firstOf[static_cast<std::size_t>(c)];
    const int last = lastOf[static_cast<std::size_t>(c)];
    if (f == first && travelled(last, c)) return last;
    if (f == last && travelled(first, c)) return first;
    return -1;
  };

  for (;;) {
    int f = -1;
    int g = -1;
    for (int candidate : U) {
      g = neighbour(candidate);
      if (g >= 0) {
        f = candidate;
        break;
      }
    }
    if (f < 0) return;
    // The last visit to g is where the detour goes in. Since the detour returns to g, the step
    // after it still starts from the record it was made for: g, h becomes g, f, p, f, g, h.
    const auto occurrence = std::find(path.rbegin(), path.rend(), g);
    if (occurrence == path.rend()) return;
    auto at = static_cast<std::ptrdiff_t>(path.rend() - occurrence);  // just after g
    std::vector<int> detour{f};
    std::vector<int> detourSteps{eStepAlongContour};
    const int p = records[static_cast<std::size_t>(f)].inShapePartner;
    const bool spur = ValidIndex(p, records.size()) &&
                      records[static_cast<std::size_t>(p)].state == eUntravelled;
    if (spur) {
      detour.insert(detour.end(), {p, f});
      detourSteps.insert(detourSteps.end(), {eStepOut, eStepReturn});
      records[static_cast<std::size_t>(p)].state = eTravelled;
    }
    detour.push_back(g);
    detourSteps.push_back(eStepAlongContour);
    path.insert(path.begin() + at, detour.begin(), detour.end());
    steps.insert(steps.begin() + at, detourSteps.begin(), detourSteps.end());
    records[static_cast<std::size_t>(f)].state = eTravelled;
    // Each round removes at least f from the list, so the loop ends.
    U.erase(std::remove_if(U.begin(), U.end(),
                           [&](int i) { return i == f || (spur && i == p); }),
            U.end());
  }
}

// Turns the walk into stitch points by handling each step according to how it reaches its record.
// The first step along a contour starts from vertex 0, the start point of the outline.
void CCrossHatchFill::MakeTravelPathZigzag(const std::vector<int>& path,
                                           const std::vector<int>& steps, int endVertex,
                                           const Records& records, std::vector<PointI>& points,
                                           std::vector<int>& kinds) const {
  using ShapeListObjects::CStitchManager;
  const std::size_t count = std::min(path.size(), steps.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (!ValidIndex(path[i], records.size())) return;
    const Info& r = records[static_cast<std::size_t>(path[i])];
    const Info* q = i > 0 ? &records[static_cast<std::size_t>(path[i - 1])] : nullptr;
    switch (steps[i]) {
      case eStepAlongContour:
        AddOnShapeTravelPath(points, kinds, contours, r.contour, q != nullptr ? q->vertex : 0,
                             r.vertex);
        break;
      case eStepOut:
        if (q != nullptr) AddInShapeTravelPath(points, kinds, *q, r);
        break;
      case eStepReturn: {
        if (q == nullptr) break;
        // The line is laid from r, the record returned to, out to q, and its points are added back
        // to front below, so the stitching runs from q to r.
        const PointI ends[2] = {Round(r.point), Round(q->point)};
        const int endKinds[2] = {1, 1};
        std::vector<PointI> R;
        CStitchManager::RunningStitch(ends, endKinds, 2, innerStitchLength, R, true,
                                      ShapeListObjects::eKyvCurveToPixels);
        std::vector<PointI> Z;
        if (zigzagWidth == 0) {
          Z = R;
        } else {
          CStitchManager::GetZigZagStitches(R, Z, zigzagWidth);
          // The end is shaped only for a spur that comes straight back to its record, and only
          // when each zigzag point has its counterpart at the same position in R.
          if (i >= 2 && path[i - 2] == path[i] && Z.size() >= 2 && Z.size() == R.size()) {
            // The end at q: the outgoing line stops a stitch short and a bar crosses its end.
            bool shape = true;
            // A short last stitch is merged with the one before by dropping the last point but one
            // and keeping the end. With a stitch length of 30 the limit is 20.
            if (Maths::DistanceBetween2Points(R[R.size() - 1], R[R.size() - 2]) <
                (2 * innerStitchLength) / 3) {
              R.erase(R.end() - 2);
              Z.erase(Z.end() - 2);
              shape = Z.size() >= 3;
            }
            if (shape && !points.empty()) {
              const std::size_t k = Z.size() - 1;
              const PointI d{Z[k - 1].x - R[k - 1].x, Z[k - 1].y - R[k - 1].y};
              Z[k - 1] = R[k - 1];
              const PointI beyond{Z[k].x + 2 * d.x, Z[k].y + 2 * d.y};
              Z[k] = {Z[k].x - 2 * d.x, Z[k].y - 2 * d.y};
              Z.push_back(beyond);
              // The outgoing line had ended at q; its last point moves back to R[k - 1]. Added
              // back to front, the bar follows from one side of the end to the other, and the
              // stitching then returns to R[k - 1] and on towards r.
              points.back() = R[k - 1];
            }
          }
        }
        for (auto it = Z.rbegin(); it != Z.rend(); ++it) AppendPoint(points, kinds, *it, 1);
        break;
      }
      default:
        break;
    }
  }
  if (count > 0) {
    const Info& last = records[static_cast<std::size_t>(path[count - 1])];
    AddOnShapeTravelPath(points, kinds, contours, last.contour, last.vertex, endVertex);
  }
}

// ---- Entry

bool CCrossHatchFill::MakeCrosshatchFill(std::vector<PointI>& points, std::vector<int>& kinds,
                                         PointI startPoint, PointI endPoint) {
  // Each early return leaves points and kinds as they were, since the results are built in local
  // lists first.
  if (outlineBounds.right <= outlineBounds.left || outlineBounds.bottom <= outlineBounds.top)
    return false;
  if (spacing < 1 || angles.empty() || contours.empty()) return false;
  Families families;
  for (int angle : angles) {
    std::vector<PointF> lines;
    if (MakeHatchLines(lines, outlineBounds, angle, spacing) != 0)
      families.push_back(std::move(lines));
  }
  if (families.empty()) return false;

  Records records;
  CollectIntersectInfo(records, contours, families);
  // A single family is already swept in contour and vertex order; with several, their records
  // follow one another family by family and must be merged.
  if (families.size() > 1)
    std::sort(records.begin(), records.end(), CompareIntersectionPoint);
  // Partners are stored as positions, so numbering comes after the sort, and the records must not
  // be reordered from here on.
  for (std::size_t i = 0; i < records.size(); ++i) records[i].index = static_cast<int>(i);
  if (!MakeInShapePairs(records, contours, families) || records.size() < 2) return false;
  MarkOnShapePartners(records);

  int endVertex = 0;
  if (endIndex != startIndex) {
    const std::vector<PointF>& outline = contours.front();
    for (std::size_t i = 0; i < outline.size(); ++i) {
      // The end point is looked up on the outline to within half a unit. If no vertex matches,
      // endVertex stays 0, the start of the outline.
      if (std::fabs(outline[i].x - static_cast<float>(endPoint.x)) < 0.5f &&
          std::fabs(outline[i].y - static_cast<float>(endPoint.y)) < 0.5f) {
        endVertex = static_cast<int>(i);
        break;
      }
    }
  }

  if (travelAlongOutline) {
    PointPaths paths;
    IntLists pathKinds;
    IntLists pathRecords;
    if (!MakeTravelPaths(paths, pathKinds, pathRecords, records, endVertex) || paths.empty())
      return false;
    if (paths.size() == 1) {
      points = std::move(paths.front());
      kinds = std::move(pathKinds.front());
    } else {
      MakeCombinedPath(points, kinds, paths, pathKinds, pathRecords, records);
    }
    return true;
  }

  std::vector<int> path;
  std::vector<int> steps;
  MakeInitialTravelPath(path, steps, endVertex, records);
  JoinInIsolatedPoints(path, steps, records);
  // This route begins with the start point itself as a fixed point, and the first travel along the
  // contour follows it.
  points.assign(1, startPoint);
  kinds.assign(1, 1);
  MakeTravelPathZigzag(path, steps, endVertex, records, points, kinds);
  return true;
}

}  // namespace KyvSoftware
