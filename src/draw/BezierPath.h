#pragma once
// Paths that store a poly-Bezier directly: corner points end runs, non-corner points are
// the control points inside a run. A run with two inner points is a cubic, one with
// fewer is a polyline. Chunk 273.
#include <memory>
#include <vector>

#include "draw/PathBase.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

class CBezierPath : public CPathBaseT<StatesCornerNonCorner> {
 public:
  CBezierPath() = default;

  // Version 1.
  void WriteChunk(IArchiverStream& stream) const override;
  // Versions 0 (six raw matrix values, no UUID or name) and 1; the stream ends at the
  // chunk's end. See Chunks::ReadPathChunk for the statuses.
  std::uint32_t ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) override;
  std::unique_ptr<CNode> Clone() const override;
  std::string GetTypeName() const override { return "BezierPath"; }

  BrokenUpCurve BreakupCurve(const Curve& curve) const override;

  // One sub-path holding exactly these points and states (as many of each).
  void AddSplitUpCurve(const std::vector<CommonTypes::PointF>& points, const std::vector<StatesCornerNonCorner>& states);
  void AddSplitUpCurve(const std::vector<CommonTypes::PointI>& points, const std::vector<StatesCornerNonCorner>& states);
};

std::unique_ptr<CBezierPath> MakeBezierPath();

// The breakup rule of Bezier paths. The first point starts the first run whatever its
// state; a run of more than three points whose length is not a multiple of three drops
// the points after its last whole cubic and goes on from its last point. A point without
// a state counts as a corner.
BrokenUpCurve SplitUpCornerNonCornerCurve(const CCurve<StatesCornerNonCorner>& curve);

}  // namespace KyvSoftware::RorodIdev
