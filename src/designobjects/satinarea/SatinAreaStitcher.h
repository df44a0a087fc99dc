#pragma once
// The satin-area stitcher. Direction lines drawn across a closed outline cut it into a
// ladder of sections; a satin column runs from the tip beyond the first rung through
// every section to the tip beyond the last. The stitcher tests that a set of lines forms
// such a ladder, divides the outline's pixel line into sections, shapes the two sides of
// every section (pull compensation, a minimum width), travels inside the area, and makes
// the underlay and column passes of one satin area. Made for one validation or one
// stitching call and dropped afterwards. Coordinates are stitch units.
#include <cstdint>
#include <vector>

#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/engines/RunningStitches.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/satinarea/SatinAreaDirectionLine.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "maths/FastPixelLookup.h"

namespace ShapeListObjects {

class SSatinArea;

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;

class CSatinArea {
 public:
  // A direction line with the pixel-line index of each end (filled with the sections).
  struct DirectionLine {
    std::int32_t segment1 = 0;
    std::int32_t segment2 = 0;
    double fraction1 = 0.0;
    double fraction2 = 0.0;
    std::int32_t pixel1 = 0;
    std::int32_t pixel2 = 0;
  };

  // One section of the ladder. Side A runs forward (increasing pixel index, wrapping)
  // from sideAStart to sideAEnd, side B backward from sideBStart to sideBEnd, both ends
  // included; pixelCount is the pixel-line length the section was made for.
  struct CStitchingSection {
    std::int32_t sideAStart = 0;
    std::int32_t sideAEnd = 0;
    std::int32_t sideBStart = 0;
    std::int32_t sideBEnd = 0;
    std::int32_t pixelCount = 0;
  };

  using Points = std::vector<PointI>;

  CSatinArea() = default;
  CSatinArea(const CSatinArea&) = delete;
  CSatinArea& operator=(const CSatinArea&) = delete;

  // Loads the outline and lines and answers whether the lines form a usable ladder:
  // false without lines or outline points, for a segment outside 0 ... N (N the
  // outline's points without closing copies of the first) or a fraction outside [0, 1],
  // for crossing lines, lines whose far sides span a whole turn, or other than two end
  // rungs.
  bool Initialize(const PointI* points, PointTypeView kinds, int count,
                  const std::vector<SatinAreaDirectionLine>& lines);
  // Orients every line so that walking forward from the tip beyond a free rung meets
  // end 1 first, and sorts them from that tip on; false without such a rung or when
  // the end-2 sides go round more than once.
  bool SortDirectionLines();

  // The closed outline as a pixel line without a closing copy of its first pixel.
  void MakePixelLine(EKyvCurveHandling handling);
  // With the pixel line made: the pixel of every line end, a rung through endPoint when
  // it lies on the pixel line (in a tip only when the column stays at least 20 pixels
  // long on both sides of it), and the sections. Also sets the lookup over the pixel line.
  void SetupDirectionLineExtraData(const KyvSoftware::optional<PointI>& endPoint);
  // The index among the lines at which a rung through point belongs, with its two ends
  // in pixelA (side A) and pixelB; -1 when point is on no searched run, or on a run of a
  // single pixel, where a partner has no place.
  int InsertDirectionLineAtEndPoint(const PointI& point, int& pixelA, int& pixelB) const;

  // Moves both sides of one section away from each other by compensation percent of
  // the local width. Middle sections (endOffset (0, 0)) move each pixel away from its
  // partner; tip sections move both sides along endOffset, the end rung's direction.
  static void CompensateSatinSides(PointI* sideA, PointI* sideB, int countA, int countB,
                                   int compensation, SizeI endOffset);
  // Compensates every section of the pixel line; pixels keep their indices.
  void CompensatePixelLine();
  // Pushes the sides of every place narrower than minWidth apart to minWidth, fading to
  // nothing at the two tips.
  void PostThickenPoints(int minWidth);

  // Travel from currentPoint to pixel targetPixel: along the middle of the sections when
  // both lie in one, else along the outline.
  void StitchChosenType(int targetPixel, Points& out);
  bool AddHiddenTravelByInterpolation(Points& out, const PointI& from, const PointI& to);
  // direction +1 or -1; fromPixel and toPixel -1 for the section's whole length.
  void AddHiddenTravelForSection(Points& out, int section, int direction, int fromPixel,
                                 int toPixel);
  void EdgeTravel(const PointI& from, const PointI& to, Points& out);
  void CollectEdgePoints(int from, int to, bool forward, Points& out) const;
  // The first section holding pixel p; -1 for none.
  int SectionOfPixel(int p) const;

  // Runs the passes of one satin area: edge-walk underlay (one group per ring), zig-zag
  // underlay and the column, each appended to groups as a group of needle points. Lines
  // that fail validation give a straight move from start to end.
  void StitchShape(std::vector<Points>& groups, const PointI* points, const int* kinds, int count,
                   const SSatinArea& object, const std::vector<SatinAreaDirectionLine>& lines,
                   const CStitchManager::PatternInfo& pattern, EKyvCurveHandling handling);
  // One column pass from start to end with the stitcher's density, compensation and
  // travel length; breakupLength cuts the pass's points into steps of about that length.
  void CreateStitches(Points& out, const PointI& start, const PointI& end,
                      const CStitchManager::PatternInfo& pattern,
                      KyvSoftware::optional<int> breakupLength, EKyvCurveHandling handling);

  std::vector<DirectionLine> directionLines;
  std::vector<CStitchingSection> sections;
  Points outlinePoints;             // the outline, then its first point again
  std::vector<int> outlineKinds;    // one per outline point, the first again at the end
  std::int32_t outlineCount = 0;    // without trailing copies of the first point
  std::int32_t density = 0;
  std::int32_t compensation = 0;    // percent of the local column width
  std::int32_t travelStitchLength = 20;
  Points pixelLine;
  KyvSoftware::Maths::CFastPixelLookup pixelLookup;
  PointI currentPoint{0, 0};

 private:
  int PixelCount() const { return static_cast<int>(pixelLine.size()); }
  int Nearest(const PointI& p) const;
  void ResetLookup();
  void EdgeWalkUnderlay(std::vector<Points>& groups, const PointI* points, const int* kinds,
                        int count, const PointI& start) const;
};

// Validation of a satin area's direction lines over its outline.
bool CSatinArea_Initialize(const PointI* points, PointTypeView kinds, int count,
                           const std::vector<SatinAreaDirectionLine>& lines);

// The satin area's needle points: appends the groups of its underlays and column.
void CSatinArea_StitchShape(std::vector<std::vector<PointI>>& groups, const PointI* points,
                            const int* kinds, int count, const SSatinArea& object,
                            const std::vector<SatinAreaDirectionLine>& lines,
                            const CStitchManager::PatternInfo& pattern,
                            EKyvCurveHandling handling);

}  // namespace ShapeListObjects
