/*
 * Stores curves as points with corner states and hands them out as cubic sections. The section
 * list, the visitor and the shared point array all come from PolyCubicBezierOf with the same Open
 * behaviour, so the three agree on the shape. When writing, the stored marker flag selects one of
 * two chunk versions. Both AddCurve overloads end in the float one.
 */
#include "draw/CardinalPath.h"

#include "draw/ChunkIO.h"
#include "draw/io/NodeChunks.h"
#include "draw/io/PathChunkReader.h"
#include "maths/KyvCurveToPolyCubicBezier.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;

namespace {

constexpr Chunks::PathChunkLayout kLayout{Chunks::kChunkCardinalPath, 0, 2, true, true};

// Any value but 0, negative ones included, makes a corner.
StatesCornerNonCorner StateForType(int type) {
  return type == 0 ? StatesCornerNonCorner::NonCorner : StatesCornerNonCorner::Corner;
}

}  // namespace

void CCardinalPath::WriteChunk(IArchiverStream& stream) const {
  // Without marker bits there is no flag value to keep, so the path goes out as version 1.
  if ((GetFlags() & kNodeFlagStoredMarker) == 0) {
    Chunks::WriteCornerCurvePathWithoutFlags(*this, {Chunks::kChunkCardinalPath, 1}, stream);
    return;
  }
  Chunks::WriteChunkFrame(stream, {Chunks::kChunkCardinalPath, 2}, [&] {
    WriteChunkBasic(stream);
    // Other flags are masked out here. The order of these three writes is the layout of the chunk,
    // so a reader depends on it.
    Chunks::WriteU32(stream, GetFlags() & kNodeFlagStoredMarker);
    WriteFillLineAndCurves(stream);
  });
}

std::uint32_t CCardinalPath::ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) {
  return Chunks::ReadPathChunk(*this, stream, inspector, kLayout);
}

std::unique_ptr<CNode> CCardinalPath::Clone() const {
  auto copy = MakeForCopy([] { return MakeCardinalPath(); });
  copy->CopyFrom(*this);
  copy->SetFill(GetFill());
  copy->SetLine(GetLine());
  copy->TakeCurvesOf(*this);
  return copy;
}

BrokenUpCurve CCardinalPath::BreakupCurve(const Curve& curve) const {
  return CubicSectionsOf(*PolyCubicBezierOf(curve, Maths::EKyvCurveToPolyCubicBezierBehaviour::Open));
}

bool CCardinalPath::VisitCubicSections(const Curve& curve, const CubicSectionVisitor& visit) const {
  VisitCubicSectionsOf(*PolyCubicBezierOf(curve, Maths::EKyvCurveToPolyCubicBezierBehaviour::Open), visit);
  // The answer is true even when the curve has no sections to visit.
  return true;
}

std::shared_ptr<const std::vector<CommonTypes::PointF>> CCardinalPath::CubicPolyOf(const Curve& curve) const {
  return PolyCubicBezierOf(curve, Maths::EKyvCurveToPolyCubicBezierBehaviour::Open);
}

void CCardinalPath::AddCurve(const PointI* points, const int* types, std::size_t count) {
  std::vector<PointF> converted(count);
  for (std::size_t i = 0; i < count; ++i)
    converted[i] = {static_cast<float>(points[i].x), static_cast<float>(points[i].y)};
  AddCurve(converted.data(), types, count);
}

void CCardinalPath::AddCurve(const PointF* points, const int* types, std::size_t count) {
  // Added before the loop, so a count of 0 still leaves an empty sub-path. Both arrays must hold
  // count entries.
  Curve& curve = NewCurve();
  curve.m_points.reserve(count);
  curve.m_states.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    curve.m_points.push_back(points[i]);
    curve.m_states.push_back(StateForType(types[i]));
  }
}

std::unique_ptr<CCardinalPath> MakeCardinalPath() { return std::make_unique<CCardinalPath>(); }

}  // namespace KyvSoftware::RorodIdev
