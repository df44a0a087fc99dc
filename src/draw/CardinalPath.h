#pragma once
// Paths whose sub-paths are corner and curve points drawn as a cardinal spline (tension
// 0.6), sharp at the corners and always open. Chunk 272; the only node chunk that can
// carry node flags.
#include <cstddef>
#include <memory>

#include "draw/PathBase.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

// Set only by stored data; a cardinal path carrying it is written in version 2 so that
// it survives a save.
inline constexpr DrawNodeFlags kNodeFlagStoredMarker = 0x10;

class CCardinalPath : public CPathBaseT<StatesCornerNonCorner> {
 public:
  CCardinalPath() = default;

  // Version 1 without flag 0x10; version 2 with the flags word (masked with 0x10) after
  // the node fields when it is set.
  void WriteChunk(IArchiverStream& stream) const override;
  // Versions 0 (six raw matrix values, no UUID or name), 1 and 2 (flags word replaces
  // the node's flags). See Chunks::ReadPathChunk for the statuses.
  std::uint32_t ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) override;
  std::unique_ptr<CNode> Clone() const override;
  std::string GetTypeName() const override { return "CardinalPath"; }

  // Cubic sections only; a straight piece between corners has its control points on its
  // ends. The last point is never joined to the first.
  BrokenUpCurve BreakupCurve(const Curve& curve) const override;
  bool VisitCubicSections(const Curve& curve, const CubicSectionVisitor& visit) const override;
  std::shared_ptr<const std::vector<CommonTypes::PointF>> CubicPolyOf(const Curve& curve) const override;

  // One sub-path of count points; types[i] 0 makes a curve point, any other a corner.
  void AddCurve(const CommonTypes::PointI* points, const int* types, std::size_t count);
  void AddCurve(const CommonTypes::PointF* points, const int* types, std::size_t count);
};

std::unique_ptr<CCardinalPath> MakeCardinalPath();

}  // namespace KyvSoftware::RorodIdev
