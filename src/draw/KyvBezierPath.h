#pragma once
// Paths whose sub-paths are anchors with two handles each, stored as triples (incoming
// handle, anchor, outgoing handle) with the states handle, corner, smooth or symmetric.
// Chunk 274.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "draw/PathBase.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Tools {
class CBezierCurveManager;
}

namespace KyvSoftware::RorodIdev {

class CKyvBezierPath : public CPathBaseT<StatesBezierPoint> {
 public:
  CKyvBezierPath() = default;

  // Version 1.
  void WriteChunk(IArchiverStream& stream) const override;
  // Versions 0 and 1 alike; the stream ends at the chunk's end. See
  // Chunks::ReadPathChunk for the statuses.
  std::uint32_t ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) override;
  std::unique_ptr<CNode> Clone() const override;
  std::string GetTypeName() const override { return "KyvBezierPath"; }

  // Whether the bounds of a sub-path, widened by a visible line, meet the rectangle in
  // document coordinates; fills the sub-paths' bound caches.
  bool PathOverlapsRect(const CommonTypes::RectF& rect) override;

  // One cubic section per pair of neighbouring anchors; no closing section.
  BrokenUpCurve BreakupCurve(const Curve& curve) const override;
  bool VisitCubicSections(const Curve& curve, const CubicSectionVisitor& visit) const override;

  // One sub-path of count points (three per anchor) and count states, stored unchecked.
  void AddCurveWithPointTriples(const CommonTypes::PointF* points, const StatesBezierPoint* states, std::size_t count);
  void AddCurveWithPointTriples(const CommonTypes::PointI* points, const StatesBezierPoint* states, std::size_t count);

  // One sub-path from a split-up poly cubic Bezier (flag 1 a corner anchor, 0 a control
  // point or smooth anchor); entries beyond the shorter of the two lists are ignored.
  void AddBezierSplitUpCurve(const std::vector<CommonTypes::PointF>& points, const std::vector<int>& flags);
  void AddBezierSplitUpCurve(const std::vector<CommonTypes::PointI>& points, const std::vector<int>& flags);

  // Replaces sub-path index by the manager's triples (document coordinates, mapped back
  // through the inverse of GetCTM()). Kinds: 0 corner, 1 and 2 smooth, 3 symmetric, any
  // other a corner. Nothing happens for an index out of range or a transform without an
  // inverse.
  void ReplaceCurveWithBezierManager(unsigned index, const Tools::CBezierCurveManager& manager);
};

std::unique_ptr<CKyvBezierPath> MakeKyvBezierPath();

// The sections of a triple sub-path, as CKyvBezierPath::BreakupCurve gives them.
BrokenUpCurve SplitUpBezierPointCurve(const CCurve<StatesBezierPoint>& curve);
// Those sections' points in turn, in place.
void VisitBezierPointSections(const CCurve<StatesBezierPoint>& curve, const CubicSectionVisitor& visit);

// Anchor state (Corner, Smooth or Symmetric) for an anchor with these handles: corner
// when a handle is retracted or the handles make an acute or right angle; symmetric
// when the handle vectors agree within a hundredth of the larger component.
StatesBezierPoint DetermineBezierCurveEndType(const CommonTypes::PointF& in, const CommonTypes::PointF& anchor,
                                              const CommonTypes::PointF& out);

// Triples and their states from a split-up poly cubic Bezier. A list should begin and
// end with flag 1; where a handle would lie before the start or after the end of the
// list, the anchor stands in for it.
std::unique_ptr<std::pair<std::vector<CommonTypes::PointF>, std::vector<StatesBezierPoint>>>
GetPointTriplesFromBezierSplitUpCurve(const CommonTypes::PointF* points, const int* flags, int count);

}  // namespace KyvSoftware::RorodIdev
