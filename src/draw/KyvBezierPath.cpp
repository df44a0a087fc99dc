/*
 * Holds sub-paths as handle, anchor, handle triples, and converts between them and plain cubic
 * sections. Flagged point lists pass through GetPointTriplesFromBezierSplitUpCurve, which picks
 * each anchor's state, and then through AddCurveWithPointTriples, which stores them. In the other
 * direction, VisitBezierPointSections walks the triples, and both BreakupCurve and
 * VisitCubicSections rely on it, so they agree on the sections. Triples from a curve manager
 * arrive in document coordinates and are mapped into the path's own before they replace a
 * sub-path.
 */
#include "draw/KyvBezierPath.h"

#include <algorithm>
#include <cmath>

#include "draw/BezierCurveManager.h"
#include "draw/ChunkIO.h"
#include "draw/PathOverlap.h"
#include "draw/io/PathChunkReader.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;

namespace {

// Versions 0 to 1 are read, though WriteChunk stores 1.
constexpr Chunks::PathChunkLayout kLayout{Chunks::kChunkKyvBezierPath, 0, 1, false, false};

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Whether one component of the two handle vectors differs by more than a hundredth of
// the larger one (at least 0.001).
bool ComponentsDiffer(float u, float v) {
  // For 50 and 50.4 the limit is 0.504, so they count as equal; 50 and 51 differ. The floor of
  // 0.001 keeps tiny components such as 0 and 0.0005 from counting as different.
  return std::fabs(u - v) > std::max(0.001f, std::max(std::fabs(u), std::fabs(v)) / 100.0f);
}

}  // namespace

void CKyvBezierPath::WriteChunk(IArchiverStream& stream) const {
  Chunks::WriteChunkFrame(stream, {Chunks::kChunkKyvBezierPath, 1}, [&] {
    WriteChunkBasic(stream);
    WriteFillLineAndCurves(stream);
  });
}

std::uint32_t CKyvBezierPath::ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) {
  return Chunks::ReadPathChunk(*this, stream, inspector, kLayout);
}

std::unique_ptr<CNode> CKyvBezierPath::Clone() const {
  auto copy = MakeForCopy([] { return MakeKyvBezierPath(); });
  copy->CopyFrom(*this);
  copy->SetFill(GetFill());
  copy->SetLine(GetLine());
  copy->TakeCurvesOf(*this);
  return copy;
}

bool CKyvBezierPath::PathOverlapsRect(const CommonTypes::RectF& rect) { return PathOverlapsRectImpl(*this, rect); }

BrokenUpCurve CKyvBezierPath::BreakupCurve(const Curve& curve) const { return SplitUpBezierPointCurve(curve); }

bool CKyvBezierPath::VisitCubicSections(const Curve& curve, const CubicSectionVisitor& visit) const {
  VisitBezierPointSections(curve, visit);
  return true;
}

// The count is of points, not anchors: two anchors need 6. A count of 0 still adds a sub-path, an
// empty one.
void CKyvBezierPath::AddCurveWithPointTriples(const PointF* points, const StatesBezierPoint* states,
                                              std::size_t count) {
  Curve& curve = NewCurve();
  curve.m_points.assign(points, points + count);
  curve.m_states.assign(states, states + count);
}

void CKyvBezierPath::AddCurveWithPointTriples(const PointI* points, const StatesBezierPoint* states,
                                              std::size_t count) {
  std::vector<PointF> converted(count);
  // Whole numbers up to 16777216 in size convert exactly; larger ones may be rounded to the
  // nearest float.
  for (std::size_t i = 0; i < count; ++i)
    converted[i] = {static_cast<float>(points[i].x), static_cast<float>(points[i].y)};
  AddCurveWithPointTriples(converted.data(), states, count);
}

void CKyvBezierPath::AddBezierSplitUpCurve(const std::vector<PointF>& points, const std::vector<int>& flags) {
  const std::size_t count = std::min(points.size(), flags.size());
  const auto triples = GetPointTriplesFromBezierSplitUpCurve(points.data(), flags.data(), static_cast<int>(count));
  AddCurveWithPointTriples(triples->first.data(), triples->second.data(), triples->first.size());
}

void CKyvBezierPath::AddBezierSplitUpCurve(const std::vector<PointI>& points, const std::vector<int>& flags) {
  std::vector<PointF> converted(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    converted[i] = {static_cast<float>(points[i].x), static_cast<float>(points[i].y)};
  AddBezierSplitUpCurve(converted, flags);
}

void CKyvBezierPath::ReplaceCurveWithBezierManager(unsigned index, const Tools::CBezierCurveManager& manager) {
  if (index >= GetCurveCount()) return;
  const CMatrix3x3 t = GetCTM();
  const float a = t[0], b = t[1], c = t[2], d = t[3], e = t[4], f = t[5];
  const float det = a * e - b * d;
  // The inverse divides by det, so zero, infinite and NaN values all stop here, before the
  // sub-path is touched.
  if (det == 0 || !std::isfinite(det)) return;
  // Solves x' = a*x + b*y + c and y' = d*x + e*y + f for x and y. With a scale of 2 and a shift of
  // 10 on both axes, det is 4 and the document point (14, 18) becomes (2, 4).
  const auto toOwn = [&](PointF p) {
    return PointF{(e * (p.x - c) - b * (p.y - f)) / det, (a * (p.y - f) - d * (p.x - c)) / det};
  };

  std::vector<PointF> points;
  std::vector<StatesBezierPoint> states;
  points.reserve(3 * manager.GetTriples().size());
  states.reserve(3 * manager.GetTriples().size());
  for (const Tools::BezierTriple& triple : manager.GetTriples()) {
    points.push_back(toOwn(triple.in));
    points.push_back(toOwn(triple.anchor));
    points.push_back(toOwn(triple.out));
    states.push_back(StatesBezierPoint::Handle);
    states.push_back(StateOfTripleKind(triple.kind));
    states.push_back(StatesBezierPoint::Handle);
  }
  Curve& curve = GetCurves()[index];
  curve.m_points = points;
  curve.m_states = states;
}

std::unique_ptr<CKyvBezierPath> MakeKyvBezierPath() { return std::make_unique<CKyvBezierPath>(); }

BrokenUpCurve SplitUpBezierPointCurve(const CCurve<StatesBezierPoint>& curve) {
  BrokenUpCurve sections;
  VisitBezierPointSections(curve, [&sections](const PointF* p) {
    sections.push_back({{p[0], p[1], p[2], p[3]}, PathCurveType::Cubic});
  });
  return sections;
}

void VisitBezierPointSections(const CCurve<StatesBezierPoint>& curve, const CubicSectionVisitor& visit) {
  const auto& p = curve.m_points;
  // Anchors sit at indices 1, 4, 7 and so on. At i = 4 the section is p[1] to p[4]: anchor, its
  // outgoing handle, the next incoming handle, next anchor. The very first and very last handles
  // are thus never used, and fewer than five points give no section. The pointer passed leads into
  // the curve's own storage, so visit must not change the curve.
  for (std::size_t i = 4; i < p.size(); i += 3) visit(&p[i - 3]);
}

StatesBezierPoint DetermineBezierCurveEndType(const PointF& in, const PointF& anchor, const PointF& out) {
  const float ax = in.x - anchor.x, ay = in.y - anchor.y;
  const float bx = out.x - anchor.x, by = out.y - anchor.y;
  const float dot = ax * bx + ay * by;
  if (std::fabs(dot) < 0.001f) return StatesBezierPoint::Corner;
  // Needed besides the dot test, since a retracted handle beside a very long one can still give a
  // larger product: lengths 0.0005 and 1000 reach 0.5.
  if (Length(ax, ay) < 0.001f || Length(bx, by) < 0.001f) return StatesBezierPoint::Corner;
  if (dot > 0) return StatesBezierPoint::Corner;
  // Both vectors now run in the direction of travel, so mirrored handles compare as equal. Around
  // an anchor at the origin, handles at (-10, 0) and (10, 0) are symmetric, while (-10, 0) and
  // (20, 0) are smooth.
  const float ux = anchor.x - in.x, uy = anchor.y - in.y;
  const float vx = out.x - anchor.x, vy = out.y - anchor.y;
  if (ComponentsDiffer(ux, vx) || ComponentsDiffer(uy, vy)) return StatesBezierPoint::Smooth;
  return StatesBezierPoint::Symmetric;
}

// Steps from anchor to anchor. Flags 1 0 0 1 give the triples p0 p0 p1 and p2 p3 p3, both corners.
// In 1 0 0 0 0 0 1 the entry at index 3 is reached as an anchor despite its 0, and takes p2 and p4
// as handles.
std::unique_ptr<std::pair<std::vector<PointF>, std::vector<StatesBezierPoint>>>
GetPointTriplesFromBezierSplitUpCurve(const PointF* p, const int* f, int count) {
  auto result = std::make_unique<std::pair<std::vector<PointF>, std::vector<StatesBezierPoint>>>();
  auto& [points, states] = *result;
  constexpr auto H = StatesBezierPoint::Handle;
  // 64-bit arithmetic keeps i + 3 from overflowing for counts near the largest int.
  const std::int64_t n = count;
  std::int64_t i = 0;
  while (i < n) {
    const bool hasBefore = i >= 1;
    const bool hasAfter = i < n - 1;
    if (f[i] == 1) {
      const PointF in = hasBefore && f[i - 1] == 0 ? p[i - 1] : p[i];
      PointF out = p[i];
      // When another corner follows directly, both facing handles stay on their anchors, which
      // makes a straight section, and the walk moves on by one. A following 0 starts a pair of
      // control points, so the next anchor is three entries on.
      std::int64_t next = i + 1;
      if (hasAfter && f[i + 1] == 0) {
        out = p[i + 1];
        next = i + 3;
      }
      points.insert(points.end(), {in, p[i], out});
      states.insert(states.end(), {H, StatesBezierPoint::Corner, H});
      i = next;
    } else {
      // A smooth anchor between two control points; at an end of the list the anchor
      // itself stands in for the missing one.
      const PointF in = hasBefore ? p[i - 1] : p[i];
      const PointF out = hasAfter ? p[i + 1] : p[i];
      points.insert(points.end(), {in, p[i], out});
      states.insert(states.end(), {H, DetermineBezierCurveEndType(in, p[i], out), H});
      i += 3;
    }
  }
  return result;
}

}  // namespace KyvSoftware::RorodIdev
