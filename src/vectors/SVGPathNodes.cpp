/*
 * Builds drawable paths from imported path records and samples arcs into points. The public makers
 * and the CSubGroupData methods only choose a path type and a record list; the templates do the
 * work, and overloads of IsClosed and AddRecord cover what differs between cardinal and Bezier
 * records. Each path gets its line and fill before its curve is added. The arc functions share
 * only ArcSections and do not touch the records.
 */
#include "vectors/SVGPathNodes.h"

#include <algorithm>
#include <cmath>

#include "draw/FillProperties.h"
#include "draw/Group.h"
#include "draw/LineProperties.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Alpha is the top byte: 0xFF000000 is opaque black, while 0x00FF0000 counts as invisible.
bool HasAlpha(Color colour) { return (colour >> 24) != 0; }
bool SamePoint(const CommonTypes::PointF& a, const CommonTypes::PointF& b) { return a.x == b.x && a.y == b.y; }

// The comparison is exact, so ends that merely lie close leave the path open and unfilled. A
// single point counts as closed.
bool IsClosed(const CCardinalPathData& record) {
  return !record.points.empty() && SamePoint(record.points.front(), record.points.back());
}
// Points come in triples of handle, anchor, handle, so the first anchor is at 1 and the last at n
// - 2. The size test also keeps the unsigned n - 2 from wrapping.
bool IsClosed(const CKyvBezierPathData& record) {
  const std::size_t n = record.points.size();
  return n >= 3 && SamePoint(record.points[1], record.points[n - 2]);
}

// Join, cap, mitre limit and type are set outright here; MakeNodeOrSubGroup leaves them as
// LineProperties starts them.
LineProperties ImportLine(Color colour, float width) {
  LineProperties line;
  line.m_colour = colour;
  line.m_visible = HasAlpha(colour);
  line.m_width = width;
  line.m_type = static_cast<LineType>(0);
  line.m_join = 1;
  line.m_cap = 0;
  line.m_miterLimit = 4.0f;
  line.m_zoltLine.reset();
  return line;
}

// An open path keeps its fill colour but gets FillNone.
FillProperties ImportFill(Color colour, bool closed) {
  FillProperties fill;
  fill.m_colour = colour;
  fill.m_type = closed && HasAlpha(colour) ? FillSolid : FillNone;
  return fill;
}

// Points beyond the shorter of the two lists have no state and are not taken.
void AddRecord(CKyvCurvePath& path, const CCardinalPathData& record) {
  path.AddCurve(record.points.data(), record.cornerFlags.data(), std::min(record.points.size(), record.cornerFlags.size()));
}
void AddRecord(CKyvBezierPath& path, const CKyvBezierPathData& record) {
  path.AddCurveWithPointTriples(record.points.data(), record.states.data(),
                                std::min(record.points.size(), record.states.size()));
}

template <class Path, class Record>
std::unique_ptr<Path> MakePath(const Record& record) {
  auto path = std::make_unique<Path>();
  path->SetLine(ImportLine(record.lineColour, record.lineWidth));
  path->SetFill(ImportFill(record.fillColour, IsClosed(record)));
  AddRecord(*path, record);
  return path;
}

// Holds one path under construction and moves it into the group when a record starts a new one.
// Without combine, records A, B joining A, and C give a group of two paths, {A, B} and {C}.
template <class Path, class Record>
std::unique_ptr<CNode> MakeNodeOrSubGroup(const std::vector<Record>& records, bool combine) {
  if (records.empty()) return nullptr;
  LineProperties line;
  line.m_colour = 0xFF000000;
  FillProperties fill;
  fill.m_type = FillNone;
  auto path = std::make_unique<Path>();
  std::unique_ptr<CGroup> group;
  for (const Record& record : records) {
    if (record.points.empty()) continue;
    // The first record with points never splits, whatever its joinsPrevious says, because the path
    // has no curves yet.
    if (!combine && !path->GetCurves().empty() && !record.joinsPrevious) {
      if (!group) group = std::make_unique<CGroup>();
      // The move empties path, so a new one must follow before the code below uses it.
      group->ChildAdd(std::shared_ptr<CNode>(std::move(path)));
      path = std::make_unique<Path>();
    }
    line.m_colour = record.lineColour;
    line.m_visible = HasAlpha(record.lineColour);
    line.m_width = record.lineWidth;
    fill.m_colour = record.fillColour;
    fill.m_type = IsClosed(record) && HasAlpha(record.fillColour) ? FillSolid : FillNone;
    // Set again for every record, so in a path of several curves the last record's colours and
    // width win.
    path->SetLine(line);
    path->SetFill(fill);
    AddRecord(*path, record);
  }
  // With combine a path is returned even if every record was skipped; it then has no curves.
  if (combine) return path;
  if (path->GetCurves().empty()) return group;
  // The records all joined into one compound path: that path is the node.
  if (!group && path->GetCurves().size() >= 2) return path;
  // A lone curve is still wrapped in a group here, as when all other records were empty.
  if (!group) group = std::make_unique<CGroup>();
  group->ChildAdd(std::shared_ptr<CNode>(std::move(path)));
  return group;
}

// A list of exactly one record gives a bare path without a group, and combine plays no part.
template <class Path, class Record>
std::unique_ptr<CNode> MakeNodeChild(const std::vector<Record>& records, bool combine) {
  if (records.empty()) return nullptr;
  if (records.size() == 1) {
    if (records[0].points.empty()) return nullptr;
    return MakePath<Path>(records[0]);
  }
  return MakeNodeOrSubGroup<Path>(records, combine);
}

// Taking the absolute value lets a negative sweep work. A length of 157.08 with steps of 10 gives
// 16 sections.
int ArcSections(double length, double maxStep) {
  const double sections = std::ceil(std::fabs(length / maxStep));
  if (!(sections >= 3)) return 3;  // NaN included
  // The cap is tested before the cast, since converting an infinite or too large double to int is
  // undefined.
  return sections >= kMaxArcSections ? kMaxArcSections : static_cast<int>(sections);
}

}  // namespace

std::unique_ptr<CKyvCurvePath> MakeKyvCurvePath(const CCardinalPathData& record) {
  return MakePath<CKyvCurvePath>(record);
}

std::unique_ptr<CKyvBezierPath> MakeKyvBezierPath(const CKyvBezierPathData& record) {
  return MakePath<CKyvBezierPath>(record);
}

std::unique_ptr<CNode> MakeKyvCurvePathNodeOrSubGroup(const std::vector<CCardinalPathData>& records, bool combine) {
  return MakeNodeOrSubGroup<CKyvCurvePath>(records, combine);
}

std::unique_ptr<CNode> MakeKyvBezierPathNodeOrSubGroup(const std::vector<CKyvBezierPathData>& records, bool combine) {
  return MakeNodeOrSubGroup<CKyvBezierPath>(records, combine);
}

// Cardinal and Bezier records sit in separate lists; each method reads its own, and both obey
// combineIntoOnePath.
std::unique_ptr<CNode> CSubGroupData::MakeKyvCurveNodeChild() const {
  return MakeNodeChild<CKyvCurvePath>(cardinalPaths, combineIntoOnePath);
}

std::unique_ptr<CNode> CSubGroupData::MakeKyvBezierNodeChild() const {
  return MakeNodeChild<CKyvBezierPath>(bezierPaths, combineIntoOnePath);
}

void MakeCircle(double cx, double cy, double r, double start, double sweep, std::vector<CommonTypes::PointF>& out,
                double maxStep) {
  const int n = ArcSections(r * sweep, maxStep);
  // Both ends are included, and out is appended to, not cleared. After a full turn the last point
  // repeats the first only up to rounding.
  for (int k = 0; k <= n; ++k) {
    // Each angle comes from k itself, so rounding errors do not add up along the arc.
    const double t = k * sweep / n + start;
    out.push_back({static_cast<float>(cx + r * std::cos(t)), static_cast<float>(cy + r * std::sin(t))});
  }
}

void MakeEllipse(double cx, double cy, double ux, double uy, double ratio, double start, double sweep,
                 std::vector<CommonTypes::PointF>& out, double maxStep) {
  // The root is the first semi-axis, and ratio scales it to the second: (30, 40) with ratio 0.5
  // gives 25.
  const int n = ArcSections(std::sqrt(ux * ux + uy * uy) * ratio * sweep, maxStep);
  for (int k = 0; k <= n; ++k) {
    const double t = k * sweep / n + start;
    const double c = std::cos(t), s = std::sin(t);
    // Here t is the ellipse's parameter, not a polar angle. With (ux, uy) = (2, 0), ratio 0.5 and
    // t a quarter turn, the point is (cx, cy + 1).
    out.push_back({static_cast<float>(cx + ux * c - ratio * uy * s), static_cast<float>(cy + uy * c + ratio * ux * s)});
  }
}

}  // namespace KyvSoftware::RorodIdev
