#pragma once
// Paths whose sub-paths are corner and curve points joined by a smooth interpolating
// curve, closed when the ends (of three or more points) lie less than 0.01 apart.
// Chunk 275.
#include <cstddef>
#include <memory>

#include "draw/PathBase.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

class CKyvCurvePath : public CPathBaseT<StatesCornerNonCorner> {
 public:
  CKyvCurvePath() = default;

  // Version 1.
  void WriteChunk(IArchiverStream& stream) const override;
  // Version 1 only; others are skipped with Chunks::kNoteSkipped. See
  // Chunks::ReadPathChunk for the statuses.
  std::uint32_t ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) override;
  std::unique_ptr<CNode> Clone() const override;
  std::string GetTypeName() const override { return "KyvCurvePath"; }

  // See PathOverlapsRectImpl.
  bool PathOverlapsRect(const CommonTypes::RectF& rect) override;

  // Cubic sections only.
  BrokenUpCurve BreakupCurve(const Curve& curve) const override;
  bool VisitCubicSections(const Curve& curve, const CubicSectionVisitor& visit) const override;
  std::shared_ptr<const std::vector<CommonTypes::PointF>> CubicPolyOf(const Curve& curve) const override;

  // One sub-path of count points; kinds[i] 0 makes a curve point, any other a corner.
  void AddCurve(const CommonTypes::PointF* points, const int* kinds, std::size_t count);
  void AddCurve(const CommonTypes::PointI* points, const int* kinds, std::size_t count);
};

std::unique_ptr<CKyvCurvePath> MakeKyvCurvePath();

}  // namespace KyvSoftware::RorodIdev
