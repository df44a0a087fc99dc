/*
 * Turns the outline of a satin area into direction lines. GenerateDirectionLines converts the
 * outline to a ring of pixels, asks the triangulation for candidate lines, falls back to tracing
 * when that fails, and offers each candidate to the area, which may refuse it. Tracing rebuilds
 * the ring and hands it to the same triangulation, so both ways end in the same route analysis.
 * The stages there depend on their order: neighbours first, then the cutting of side branches,
 * then the longest route.
 */
#include "designobjects/satinarea/SatinAreaDLG.h"

#include <algorithm>
#include <cmath>

#include "designobjects/satinarea/RemoveEndPointsEqualToFirst.h"
#include "designobjects/satinarea/SatinAreaData.h"
#include "fundamentals/CommonTypes.h"
#include "maths/BorderTracer.h"
#include "maths/FastPixelLookup.h"
#include "maths/Rounding.h"
#include "maths/ScanLineFill.h"
#include "maths/Triangulate.h"

namespace ShapeListObjects {

namespace {

using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Maths::RoundHalfAwayFromZero;

// More refused candidates than this leave the automatic lines incomplete.
constexpr int kMostRefused = 4;
// A second group of triangles larger than this means the outline is pinched.
constexpr int kLargestSideGroup = 5;

PointI Moved(const PointI& p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

}  // namespace

std::unique_ptr<ISatinAreaDLG> MakeSatinAreaDLG() { return std::make_unique<CSatinAreaDLG>(); }

bool CSatinAreaDLG::GenerateDirectionLines(ISatinArea& area) {
  const MyObjPtsWithCorners* outline = area.GetOutline();
  if (outline == nullptr || outline->points.empty() || outline->kinds.empty()) return false;
  // Kinds fewer than points would be read past their end.
  const int count = static_cast<int>(std::min(outline->points.size(), outline->kinds.size()));
  if (count == 0) return false;
  KyvSoftware::optional<std::vector<PointI>> pixels = EdoCurveToPixels(
      outline->points.data(), {nullptr, outline->kinds.data()}, count, eEdoCurveClosed, eEdoCurvePixels);
  if (!pixels) return false;
  std::vector<PointI> ring = std::move(*pixels);
  // The ring is closed implicitly from its last point to its first. A repeated first point at the
  // end would count as a duplicate.
  RemoveEndPointsEqualToFirst(ring);

  std::vector<CLine> candidates;
  bool extracted = ExtractDirectionLinesByTriangulation(ring.data(), static_cast<int>(ring.size()), candidates);
  if (!extracted) {
    candidates.clear();
    extracted = ExtractDirectionLinesByTracing(ring, candidates);
  }

  // The old lines go even when there are no candidates, so a failed extraction does not leave the
  // previous lines in place.
  area.ClearDirectionLines();
  int accepted = 0;
  for (const CLine& line : candidates) {
    if (area.AddDirectionLine(line.first, line.second)) ++accepted;
  }
  int added = accepted;

  // With nothing accepted, every pair of outline points is tried in order until the area takes
  // one. This line raises added but not accepted, so the result is still false.
  if (added == 0) {
    const MyObjPtsWithCorners* again = area.GetOutline();
    if (again != nullptr) {
      const std::vector<PointI>& points = again->points;
      bool done = false;
      for (std::size_t i = 0; i < points.size() && !done; ++i) {
        for (std::size_t j = i + 1; j < points.size() && !done; ++j) done = area.AddDirectionLine(points[i], points[j]);
      }
      if (done) ++added;
    }
  }

  if (added == 1) {
    // A single line gets a parallel companion, tried at 32 pixels first and then at half the
    // distance each time, down to 2.
    const SatinAreaDirectionLine first = area.GetDirectionLine0();
    const double dx = first.edgePoint2.x - first.edgePoint1.x;
    const double dy = first.edgePoint2.y - first.edgePoint1.y;
    const double length = std::hypot(dx, dy);
    // A line of no length has no side to put a parallel one on.
    if (length > 0.0) {
      for (const int s : {32, 16, 8, 4, 2}) {
        // (-dy, dx) is perpendicular to the line. For a line from (0,0) to (30,40), length 50 and
        // s = 32, ox is 26 and oy is 19, so the first try moves it by (-26, 19) and the second by
        // (26, -19).
        const int ox = RoundHalfAwayFromZero(dy * s / length);
        const int oy = RoundHalfAwayFromZero(dx * s / length);
        if (area.AddDirectionLine(Moved(first.edgePoint1, -ox, oy), Moved(first.edgePoint2, -ox, oy)) ||
            area.AddDirectionLine(Moved(first.edgePoint1, ox, -oy), Moved(first.edgePoint2, ox, -oy)))
          break;
      }
    }
  }

  const int offered = static_cast<int>(candidates.size());
  // True needs at least one accepted candidate and at most four refused: of 10 offered, 6 accepted
  // is enough and 5 is not. The area may hold fallback lines even when this is false.
  return extracted && accepted >= 1 && accepted >= offered - kMostRefused;
}

// Joins the start of segment 0 to segment n / 2, for example segment 3 of 7 points. An outline of
// fewer than three points leaves the area unchanged.
void CSatinAreaDLG::GenerateArbitraryDirectionLine(ISatinArea& area) {
  const MyObjPtsWithCorners* outline = area.GetOutline();
  if (outline == nullptr || outline->points.size() < 3) return;
  SatinAreaDirectionLine line;
  line.segment1 = 0;
  line.fraction1 = 0.0;
  line.segment2 = static_cast<std::int32_t>(outline->points.size() / 2);
  line.fraction2 = 0.0;
  area.ReplaceDirectionLine0(line);
}

// Works on a copy of the points and appends to out only when the route analysis succeeds. Each
// false return lets GenerateDirectionLines go on to tracing.
bool CSatinAreaDLG::ExtractDirectionLinesByTriangulation(const PointI* points, int count,
                                                         std::vector<CLine>& out) {
  if (points == nullptr || count <= 0) return false;
  std::vector<PointI> copy(points, points + count);
  RemoveEndPointsEqualToFirst(copy);

  // A path out and straight back collapses to where it left.
  std::vector<PointI> ring;
  ring.reserve(copy.size());
  for (const PointI& p : copy) {
    // For A B C B the second B equals the point before C, so C is dropped and B is not added
    // again, leaving A B. Longer spikes unwind one point at a time.
    if (ring.size() >= 2 && p == ring[ring.size() - 2]) {
      ring.pop_back();
    } else {
      ring.push_back(p);
    }
  }

  // Sorting is done on a separate copy because the triangles refer to points by their position in
  // ring. A point still present twice means that the outline touches itself, which is left to the
  // tracing.
  std::vector<PointI> sorted = ring;
  std::sort(sorted.begin(), sorted.end(), KyvSoftware::CommonTypes::SLessXY());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;

  KyvSoftware::Maths::CTriangulate triangulate;
  const int size = static_cast<int>(ring.size());
  if (!triangulate.InitializePoints(1, &size, ring.data(), false)) return false;
  if (!triangulate.Triangulate()) return false;
  triangulate.FilterTriangulation();
  if (triangulate.CheckAndFixTriangulation(2) == 0) return false;
  const int triangleCount = triangulate.GetNumberOfTriangles();
  const KyvSoftware::Maths::CTriangulate::CTriangle* source = triangulate.GetTriangles();
  if (triangleCount <= 0 || source == nullptr) return false;

  std::vector<CTriangleEx> triangles(static_cast<std::size_t>(triangleCount));
  for (int t = 0; t < triangleCount; ++t) {
    const int indices[3] = {source[t].p1, source[t].p2, source[t].p3};
    for (int k = 0; k < 3; ++k) {
      // The later stages index the ring with these numbers without checking them again.
      if (indices[k] < 0 || indices[k] >= size) return false;
      triangles[static_cast<std::size_t>(t)].points[k] = indices[k];
    }
  }

  // Fills the neighbour lists that the pruning and the route search read, so it has to come before
  // both.
  GetTriangleConnectivity(triangles.data(), triangleCount);
  if (GetLargestUnconnectedChunk(triangles.data(), triangleCount) > kLargestSideGroup) return false;
  RemoveInsignificantBranches(ring.data(), triangles.data(), triangleCount);
  Route route;
  GetLongestRoute(triangles.data(), triangleCount, route);
  return AnalyseTriangulationRoute(route, ring, out);
}

// Fills the outline into a bitmap, thickens it, traces its border and runs the triangulation on
// the traced ring.
bool CSatinAreaDLG::ExtractDirectionLinesByTracing(std::vector<PointI>& points, std::vector<CLine>& out) {
  if (points.empty()) return false;
  std::vector<int> filled;
  SizeI size{0, 0};
  PointI origin{0, 0};
  KyvSoftware::Maths::CreateBitmapFromPixellines(points, {static_cast<int>(points.size())}, filled, size,
                                                 origin);
  if (size.width <= 0 || size.height <= 0 ||
      filled.size() < static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height))
    return false;

  // One pixel more all round closes places where the outline touches itself.
  std::vector<int> grown(filled.size(), 0);
  // Each filled pixel spreads to its eight neighbours, clipped at the bitmap's edge. Writing to a
  // second buffer keeps freshly added pixels from spreading in turn.
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const int value = filled[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) +
                               static_cast<std::size_t>(x)];
      if (value == 0) continue;
      for (int yy = std::max(0, y - 1); yy <= std::min(size.height - 1, y + 1); ++yy) {
        for (int xx = std::max(0, x - 1); xx <= std::min(size.width - 1, x + 1); ++xx)
          grown[static_cast<std::size_t>(yy) * static_cast<std::size_t>(size.width) +
                static_cast<std::size_t>(xx)] = value;
      }
    }
  }

  KyvSoftware::Maths::CBorderTracer tracer;
  tracer.size = size;
  tracer.bitmap = grown.data();
  tracer.createControlPoints = false;
  tracer.CreateBorderPoints();
  const KyvSoftware::Maths::CBorderTracer::BorderInfo* border = tracer.GetBorderPoints();
  if (border == nullptr || border->points == nullptr || border->count <= 0) return false;

  std::vector<PointI> ring;
  // Adding origin turns bitmap positions back into outline coordinates. The last border point is
  // left out, so a border of one point gives an empty ring and fails below.
  for (int i = 0; i + 1 < border->count; ++i) ring.push_back(border->points[i] + origin);
  if (ring.empty()) return false;

  KyvSoftware::Maths::CFastPixelLookup lookup;
  lookup.SetPoints(ring.data(), static_cast<int>(ring.size()));
  // The traced ring may begin anywhere. Rotating it to the point nearest the old first point keeps
  // the start of the outline about where it was, so this must run before points is replaced.
  const int start = lookup.GetNearestPoint(points.front());
  lookup.ResetLookup();
  std::rotate(ring.begin(), ring.begin() + start, ring.end());

  // The caller's points hold the traced ring from here on, even if the triangulation then fails.
  points = std::move(ring);
  return ExtractDirectionLinesByTriangulation(points.data(), static_cast<int>(points.size()), out);
}

}  // namespace ShapeListObjects
