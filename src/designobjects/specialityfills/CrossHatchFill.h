#pragma once
// The straight cross-hatch fill engine: one or two families of parallel lines laid over a
// shape (an outline with holes), the pieces of line inside the shape kept, and all of them
// joined into one path that travels along the outline and the holes between the pieces,
// or (return-stitch mode) stitches every piece out and back as a spur off the outline.
// One engine per stitch generation, made on the stack: take the shape, set the public
// settings, make the path. Coordinates are integer stitch units.
#include <cstdint>
#include <deque>
#include <vector>

#include "designobjects/base/PointNameProtocol.h"
#include "fundamentals/CommonTypes.h"
#include "maths/CArray_MFC.h"

namespace ShapeListObjects {
class ICreateStitchesContext;
}

namespace KyvSoftware {

class CCrossHatchFill {
 public:
  using PointF = CommonTypes::PointF;
  using PointI = CommonTypes::PointI;
  using RectI = CommonTypes::RectI;

  // Where a hatch line crosses a contour, standing on the contour vertex nearest to it.
  struct IntersectionInfo {
    std::int32_t hatchSet;   // index of the family
    std::int32_t hatchLine;  // index of the line within its family
    std::int32_t contour;    // 0 the outline, 1 and up the holes
    std::int32_t vertex;     // the contour vertex standing for the crossing
    PointF point;            // that vertex
    std::int32_t state;      // EState
    std::int32_t onShapePartner;  // record paired with this one along its contour; -1 none
    std::int32_t inShapePartner;  // record at the other end of its inside piece; -1 none
    std::int32_t index;           // position in the sorted list
  };
  enum EState : std::int32_t { eUntravelled = 0, eTravelled = 1, eNoInsidePiece = 2 };
  // Kinds of the entries of a return-stitch path (the previous entry's record is q).
  enum EStep : std::int32_t {
    eStepAlongContour = 0,  // along the record's contour from q's vertex to its own
    eStepOut = 1,           // out along the hatch line from q
    eStepReturn = 2,        // back along the hatch line from q with return stitches
  };

  using Records = std::vector<IntersectionInfo>;
  // Closed pixel polylines, the outline first; and the hatch families, each 2N points:
  // the N line starts, then the N line ends.
  using Contours = std::deque<std::vector<PointF>>;
  using Families = std::deque<std::vector<PointF>>;
  using PointPaths = std::deque<std::vector<PointI>>;
  using IntLists = std::deque<std::vector<int>>;

  CCrossHatchFill();
  ~CCrossHatchFill();

  // points holds the contours one after the other (sizes[i] points each, outline first),
  // kinds one per point. Each contour becomes a closed pixel polyline; the outline's is
  // turned to begin and end at its start point, and the end index is moved with it. An
  // index outside the outline counts as 0. False, with no contours kept, when the sizes
  // need more points than given or points and kinds differ in number.
  bool SetShapeInfo(const std::vector<PointI>& points,
                    const std::vector<ShapeListObjects::ECurvePointType>& kinds,
                    const std::vector<std::int32_t>& sizes, std::int32_t startIndex,
                    std::int32_t endIndex);
  // The same with the kinds as ints, as PrepareScaledShapeInfo gives them.
  bool SetShapeInfo(const std::vector<PointI>& points, const std::vector<std::int32_t>& kinds,
                    const std::vector<std::int32_t>& sizes, std::int32_t startIndex,
                    std::int32_t endIndex);

  // The settings as the cross-hatch fill object hands them over: each angle a as 360 - a
  // (a second angle of -1, or one equal to the first, gives one family); travel along the
  // outline for stitch types 0 (running) and 3 (triple), return stitches for 1 and 2, and
  // zigzag returns of zigzagWidth for type 2 only.
  void SetObjectSettings(std::uint32_t gap, std::int32_t firstAngle, std::int32_t secondAngle,
                         std::int32_t stitchLengthOutline, std::uint32_t stitchLengthInner,
                         std::uint32_t stitchType, std::uint32_t zigzagWidth);

  // Replaces points and kinds (1 corner, 0 curve point) with the whole path from startPoint
  // to endPoint, the outline points at the start and end index. False, leaving both as
  // they were, when there is no path: an outline without area, a spacing below 1, no
  // angles, fewer than 2 crossings, or a crossing graph the walk cannot close.
  bool MakeCrosshatchFill(std::vector<PointI>& points, std::vector<int>& kinds, PointI startPoint,
                          PointI endPoint);

  // Writes a path as the object stitches it: the needle down at its first point, then
  // triple stitches for stitch type 3 and running stitches for the others. Nothing unless
  // there are points and one kind per point.
  static void StitchPath(ShapeListObjects::ICreateStitchesContext& ctx,
                         const std::vector<PointI>& points, const std::vector<int>& kinds,
                         std::uint32_t stitchType, int stitchLength);

  // ---- Lines and crossings

  // Appends a family covering bounds with overshoot (2n + 3 lines, each twice the extent
  // of the bounds along it); returns the line count, 0 for a spacing below 1.
  static int MakeHatchLines(std::vector<PointF>& lines, const RectI& bounds, int angle,
                            int spacing);
  // Appends the crossing records of every contour with every family, contour by contour.
  static void CollectIntersectInfo(Records& records, const Contours& contours,
                                   const Families& families);
  // Order along the contours: contour, then vertex.
  static bool CompareIntersectionPoint(const IntersectionInfo& a, const IntersectionInfo& b);
  // Order along the hatch lines: family, line, then x and y with crossings closer than 1.0
  // in both counting as equal (not a strict weak order; sort it with a merge sort).
  static bool CompareIntersectionPoint2(const IntersectionInfo& a, const IntersectionInfo& b);

  // ---- Inside pieces and contour pairs (records sorted along the contours, index set)

  // Partners the two ends of every inside piece and marks crossings that end none; false
  // when a record is left with neither, or an index is not its position.
  static bool MakeInShapePairs(Records& records, const Contours& contours,
                               const Families& families);
  // Whether the contour between two crossings of one line stays within 1.0 of that line.
  static bool HatchLineOverlapShapeLine(const Contours& contours, const Families& families,
                                        const IntersectionInfo& a, const IntersectionInfo& b);
  // Inside the outline and outside every hole.
  static bool CheckPointInShape(PointI point, const Contours& contours);
  // Even-odd rule.
  static bool CheckPointInPolygon(const PointF* points, int count, PointI point);
  // Whether the point is exactly a vertex of some contour.
  static bool IsPixelOnShapes(PointI point, const Contours& contours);
  // Pairs the remaining records of each contour in vertex order; an odd one out before
  // another contour is its own partner.
  static void MarkOnShapePartners(Records& records);

  // ---- Travel steps (appending to points and kinds)

  // Along one contour the shorter way round (a tie goes the long way through vertex 0),
  // points outlineStep apart and the contour's corners kept.
  void AddOnShapeTravelPath(std::vector<PointI>& points, std::vector<int>& kinds,
                            const Contours& contours, int contour, int fromVertex,
                            int toVertex) const;
  // Straight between two crossings, both ends corners, no point repeated.
  static void AddInShapeTravelPath(std::vector<PointI>& points, std::vector<int>& kinds,
                                   const IntersectionInfo& from, const IntersectionInfo& to);
  // Points step apart in straight distance along a pixel polyline, its corners kept as
  // corners and its last pixel always a corner; nothing below 2 pixels.
  static void AddStitchPointAlongPixelLine(std::vector<PointI>& points, std::vector<int>& kinds,
                                           const PointF* pixels, int count, int step);
  static void FindCorners(const PointF* pixels, int count, CArray_MFC<int>& corners);
  // Degrees, 180 on a straight run; the pixels at 2 to reach + 1 on either side count.
  static double GetInsideAngleOnContour(int index, const PointF* pixels, int count, int reach);
  static void RemoveAdjacentCorners(CArray_MFC<int>& corners);

  // ---- Outline-travel paths

  // The first path runs from the outline's start to endVertex, the others are loops on
  // holes; each cycle zigzags over a band of inside pieces. False when the walk meets a
  // record without a contour partner.
  bool MakeTravelPaths(PointPaths& paths, IntLists& pathKinds, IntLists& pathRecords,
                       Records& records, int endVertex) const;
  // Splices the loops into the first path at their closest crossings on a shared contour.
  void MakeCombinedPath(std::vector<PointI>& points, std::vector<int>& kinds,
                        const PointPaths& paths, const IntLists& pathKinds,
                        const IntLists& pathRecords, const Records& records) const;

  // ---- Return-stitch path (record indices with one EStep each)

  void MakeInitialTravelPath(std::vector<int>& path, std::vector<int>& steps, int endVertex,
                             Records& records) const;
  static void AddToPathUnusedNodeAndInShapePartner(std::vector<int>& path,
                                                   std::vector<int>& steps, int record,
                                                   Records& records);
  static void JoinInIsolatedPoints(std::vector<int>& path, std::vector<int>& steps,
                                   Records& records);
  void MakeTravelPathZigzag(const std::vector<int>& path, const std::vector<int>& steps,
                            int endVertex, const Records& records, std::vector<PointI>& points,
                            std::vector<int>& kinds) const;

  // Settings, all set by the caller before MakeCrosshatchFill.
  int spacing = 100;  // between neighbouring hatch lines
  std::vector<int> angles{45, 135};  // one family per entry, degrees
  int startIndex = 0;  // outline point where the path begins
  int endIndex = 0;    // outline point where it ends
  int outlineStep = 20;  // between points laid along a contour
  int innerStitchLength = 15;  // of the return stitches
  bool travelAlongOutline = true;  // false: the return-stitch path
  int zigzagWidth = 6;  // of zigzag returns; 0 straight returns

  Contours contours;
  RectI outlineBounds{0, 0, 0, 0};  // of the outline polyline, edges inclusive
};

}  // namespace KyvSoftware
