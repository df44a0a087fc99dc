#pragma once
// The echo fill engine: copies of a shape's outline and holes repeated at a fixed gap
// outward, inward or both, as closed pixel lines, like the rings a stone makes in water.
// One engine per stitch generation: take the shape, set the parameters, make the rings.
#include <cstdint>
#include <vector>

#include "designobjects/base/PointNameProtocol.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware {

class CEchoFill {
 public:
  using ECurvePointType = ShapeListObjects::ECurvePointType;
  using Ring = std::vector<CommonTypes::PointI>;

  enum EDirection : std::int32_t {
    eInwardUntilUsedUp = 0,
    eInward = 1,
    eOutward = 2,
    eOutwardAndInward = 3,
  };
  enum EStyle : std::int32_t { eRounded = 0, eMitred = 1, eSquare = 2 };

  // Takes the contours (outline first, then holes) given one after the other, sizes[i]
  // points each, and the start and end index on the first contour. Corner/curve contours
  // are closed, and the first contour is turned to begin at the start index (its closing
  // point at index 0 of a corner/curve list, its first anchor at index 1 of a Bezier list);
  // the indices are then moved with it. An index outside the first contour counts as its
  // start. False, changing nothing, when points and kinds differ in number, there are no
  // kinds or no sizes, a size is negative or the sizes need more points than given.
  bool SetShapeInfo(const std::vector<CommonTypes::PointI>& points,
                    const std::vector<ECurvePointType>& kinds, const std::vector<std::int32_t>& sizes,
                    std::int32_t startIndex, std::int32_t endIndex);

  // Appends the rings: with includeOutline the shape's own contours first (made 4-connected,
  // the outline turned to a non-positive AreaOfPolygon and holes to a positive one), then
  // the outward rings from the nearest to the furthest and the inward ones from the
  // outermost to the innermost. Every ring offsets the shape itself by a multiple of the
  // gap; shapes and holes enclosing less than 30 are dropped, and inward rings stop at the
  // first step that leaves nothing. Ring starts and order are those of the offsetting.
  // False when the shape is too large to trace (nothing appended) or the rings were cut
  // short at the limits below.
  bool MakeEchoFillPixelLines(std::vector<Ring>& rings) const;

  const std::vector<CommonTypes::PointI>& Points() const { return m_points; }
  const std::vector<ECurvePointType>& Kinds() const { return m_kinds; }
  const std::vector<std::int32_t>& ContourSizes() const { return m_sizes; }
  std::int32_t StartIndex() const { return m_startIndex; }
  std::int32_t EndIndex() const { return m_endIndex; }

  // Set directly by the caller after SetShapeInfo.
  std::int32_t gap = 50;  // distance between rings, stitch units
  std::int32_t count = 5;  // rings per side; worked out from the shape for eInwardUntilUsedUp
  std::int32_t direction = eInwardUntilUsedUp;  // EDirection; other values make no rings
  std::int32_t style = eRounded;  // EStyle of the ring corners; other values round them
  bool includeOutline = false;
  bool useCurveSections = false;  // corner/curve contours traced through curve sections

  // Bounds that keep hostile shapes and settings from costing unbounded time and memory:
  // shapes longer than kMaxOutlineLength pixels or reaching beyond kMaxCoordinate are not
  // traced; rings are grown no further than maxRingDistance, and no more rings are begun
  // once one call has made maxRingPoints points (by default about 1.7 km of rings).
  static constexpr std::int64_t kMaxOutlineLength = std::int64_t{1} << 22;
  static constexpr std::int64_t kMaxCoordinate = std::int64_t{1} << 30;
  double maxRingDistance = 1 << 20;
  std::size_t maxRingPoints = std::size_t{1} << 24;

 private:
  void CloseAndTurnCornerCurveShape();
  void TurnBezierShape();
  bool WithinLimits() const;

  std::vector<CommonTypes::PointI> m_points;
  std::vector<ECurvePointType> m_kinds;
  std::vector<std::int32_t> m_sizes;
  std::int32_t m_startIndex = 0;
  std::int32_t m_endIndex = 0;
};

}  // namespace KyvSoftware
