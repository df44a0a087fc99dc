/*
 * Stores sub-paths as points marked corner or curve, and works out their cubic Bezier form when it
 * is asked for. BreakupCurve, VisitCubicSections and CubicPolyOf all obtain that form from
 * PolyCubicBezierOf and differ in how they hand it out. AddCurve fills the points and states from
 * which it is computed.
 */
#include "draw/KyvCurvePath.h"

#include <vector>

#include "draw/ChunkIO.h"
#include "draw/PathOverlap.h"
#include "draw/io/NodeChunks.h"
#include "draw/io/PathChunkReader.h"
#include "maths/KyvCurveToPolyCubicBezier.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;

namespace {
// Lowest and highest version are both 1, so unlike the Bezier path this one doesn't read version
// 0.
constexpr Chunks::PathChunkLayout kLayout{Chunks::kChunkKyvCurvePath, 1, 1, false, false};
}  // namespace

void CKyvCurvePath::WriteChunk(IArchiverStream& stream) const {
  Chunks::WriteCornerCurvePathWithoutFlags(*this, {Chunks::kChunkKyvCurvePath, 1}, stream);
}

std::uint32_t CKyvCurvePath::ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) {
  return Chunks::ReadPathChunk(*this, stream, inspector, kLayout);
}

std::unique_ptr<CNode> CKyvCurvePath::Clone() const {
  auto copy = MakeForCopy([] { return MakeKyvCurvePath(); });
  copy->CopyFrom(*this);
  copy->SetFill(GetFill());
  copy->SetLine(GetLine());
  copy->TakeCurvesOf(*this);
  return copy;
}

bool CKyvCurvePath::PathOverlapsRect(const CommonTypes::RectF& rect) { return PathOverlapsRectImpl(*this, rect); }

BrokenUpCurve CKyvCurvePath::BreakupCurve(const Curve& curve) const {
  // The three conversions must pass the same behaviour value, or a sub-path whose ends meet would
  // be closed in one and open in another.
  return CubicSectionsOf(*PolyCubicBezierOf(curve, Maths::EKyvCurveToPolyCubicBezierBehaviour::CyclicIfEndsMeet));
}

bool CKyvCurvePath::VisitCubicSections(const Curve& curve, const CubicSectionVisitor& visit) const {
  // The temporary pointer keeps the points alive until the visit is over; visit should copy what
  // it needs for longer.
  VisitCubicSectionsOf(*PolyCubicBezierOf(curve, Maths::EKyvCurveToPolyCubicBezierBehaviour::CyclicIfEndsMeet), visit);
  return true;
}

std::shared_ptr<const std::vector<PointF>> CKyvCurvePath::CubicPolyOf(const Curve& curve) const {
  return PolyCubicBezierOf(curve, Maths::EKyvCurveToPolyCubicBezierBehaviour::CyclicIfEndsMeet);
}

void CKyvCurvePath::AddCurve(const PointF* points, const int* kinds, std::size_t count) {
  Curve& curve = NewCurve();
  curve.m_points.reserve(count);
  curve.m_states.reserve(count);
  // A point and its state are added together, so both lists keep equal length. Kinds 0, 1, -1
  // become NonCorner, Corner, Corner.
  for (std::size_t i = 0; i < count; ++i) {
    curve.m_points.push_back(points[i]);
    curve.m_states.push_back(kinds[i] == 0 ? StatesCornerNonCorner::NonCorner : StatesCornerNonCorner::Corner);
  }
}

void CKyvCurvePath::AddCurve(const PointI* points, const int* kinds, std::size_t count) {
  std::vector<PointF> converted(count);
  for (std::size_t i = 0; i < count; ++i)
    converted[i] = {static_cast<float>(points[i].x), static_cast<float>(points[i].y)};
  AddCurve(converted.data(), kinds, count);
}

std::unique_ptr<CKyvCurvePath> MakeKyvCurvePath() { return std::make_unique<CKyvCurvePath>(); }

}  // namespace KyvSoftware::RorodIdev
