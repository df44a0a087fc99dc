#pragma once
// The scan-line fill engine behind pattern fills and their underlay. An area (outline
// contours in stitch units, outer first, then holes, each point with a kind) is turned by
// the fill angle so that stitch rows run horizontally, rasterised into spans and a 1-bit
// map, widened by the pull compensation, cleared of gaps too narrow to sew, and sorted
// into groups of spans that are sewn as blocks of back-and-forth rows. The rows that are
// not stitch rows are dropped, a route through the groups is planned from the start point
// to the end point, and the rows are sewn with the fill pattern's needle points; every
// travel stitch is kept inside the area. One engine serves one area once, its operations
// called in this order: set startIndex, endIndex and patternOrigin; RotateFillArea;
// GetScanLines; GroupScanLines; a row choice; SetUpPattern; StitchGroups; then read
// needlePoints and needleMaxLengths.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "designobjects/engines/FillPatternImpl.h"
#include "designobjects/engines/ScanLineGroup.h"
#include "fundamentals/CommonTypes.h"
#include "graphics/BWMap.h"
#include "maths/ScanLineFill.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::RectI;

// Rasters of fills are refused beyond these sizes, so that a hostile outline costs
// bounded time and memory: no side above kMaxFillRasterSide pixels, no more than
// kMaxFillRasterCells cells, coordinates within kMaxFillCoordinate of the origin.
constexpr std::int64_t kMaxFillRasterSide = std::int64_t{1} << 15;
constexpr std::int64_t kMaxFillRasterCells = std::int64_t{1} << 25;
constexpr std::int64_t kMaxFillCoordinate = std::int64_t{1} << 30;

// The growing lists of an engine, handed from one engine to the next on a thread so that
// engines made on every core at once do not each take their memory afresh.
struct FillShapeMemory {
  std::vector<Maths::Sline> scanLines;
  std::vector<ScanLineGroup> groups;  // slots keep their rows' room
  std::vector<PointI> shapePixelPoints, sortedContourPoints, needlePoints;
  std::vector<std::int32_t> contourSizes, sortedContourOrder;
  std::vector<int> aliveGroups, candidates;
  std::vector<double> needleMaxLengths;
  std::vector<PathNode> route;
  std::unique_ptr<Graphics::BWMap> bitmap;
  std::size_t HeldBytes() const;
};

class FillShape {
 public:
  // Travel and connecting stitches, and stitches along pattern rows.
  static constexpr double kTravelLength = 40.0;
  static constexpr double kRowLength = 120.0;

  RectI shapeRect{0, 0, 0, 0};  // bitmap coordinates once the bitmap exists
  std::int32_t stitchAngle = 0;  // degrees needle points are turned back by; <= 0 none
  std::int32_t travelRowStep = 2;  // rows skipped by each travel stitch along a group
  std::int32_t groupCount = 0;
  PointI bitmapOrigin{0, 0};
  std::vector<Maths::Sline> scanLines;  // by row, then x
  std::unique_ptr<Graphics::BWMap> shapeBitmap;  // reads outside it answer "inside"
  std::unique_ptr<FillPatternImpl> pattern;
  PointI rotationCentre{0, 0};
  std::vector<ScanLineGroup> groups;
  std::vector<PointI> shapePixelPoints;  // outer outline, then holes
  std::vector<std::int32_t> contourSizes;
  std::vector<PointI> sortedContourPoints;  // each outline's run sorted by y, then x
  bool endDistanceChecked = false;
  std::int32_t startIndex = 0;  // among the outline points RotateFillArea is given
  std::int32_t endIndex = 0;
  PointI patternOrigin{0, 0};
  PointI startPoint{0, 0};
  PointI endPoint{0, 0};
  bool shortRowEndStitch = true;
  bool tooLarge = false;  // GetScanLines refused the area as beyond the limits above
  // Set before GetScanLines: the pixel outline (shapePixelPoints, contourSizes) is traced
  // only when a stitch first has to follow it, instead of at once.
  bool deferPixelOutline = false;
  std::vector<PointI> needlePoints;  // the output, turned back by stitchAngle
  std::vector<double> needleMaxLengths;  // longest stitch allowed to each needle point
  std::vector<PathNode> route;

  FillShape();
  ~FillShape();
  // Before RotateFillArea: the engine works in memory's lists, emptied, and memory holds
  // the engine's own. GiveBackMemory, once the outputs are read, swaps them back.
  void TakeMemory(FillShapeMemory& memory);
  void GiveBackMemory(FillShapeMemory& memory);
  FillShape(const FillShape&) = delete;
  FillShape& operator=(const FillShape&) = delete;

  // ---- Area, spans and groups

  // Turns the points in place by angle degrees about the centre of their bounds, and
  // patternOrigin with them. False, nothing changed, for no contours.
  bool RotateFillArea(std::vector<PointI>& points, const std::vector<std::int32_t>& sizes,
                      std::int32_t angle);
  // Spans, bitmap and pixel outline of the turned area, widened by compensation pixels
  // (at least one) each side. False when no spans result or the raster would be too
  // large (tooLarge then tells the second from the first). The curve-handling flag is
  // not used.
  bool GetScanLines(const std::vector<PointI>& points, const std::vector<std::int32_t>& kinds,
                    const std::vector<std::int32_t>& sizes, std::int32_t compensation,
                    bool curveHandling);
  void GroupScanLines();
  // Keeps every spacing-th row (a spacing below 1 counts as 1).
  void RemoveUnusedLineFromGroupsNormal(std::int32_t spacing);
  // One spacing: every spacing-th row; more: the rows of GetRequiredYsForGradientEffect.
  void RemoveUnusedLines(const std::int32_t* spacings, std::int32_t count);
  // Removes a group linked to exactly one other; nothing for any other index.
  void RemoveSingleConnectedGroup(int k);
  // Removes a group linked to exactly two others and links those two, when the straight
  // line between their ends facing it stays inside. False, nothing changed, otherwise.
  bool RemoveDualConnectedGroup(int k);
  void SetUpPattern(int number, int rowsPerStep);
  void SetUpUserPattern(int number);
  // 1 inside the area and everywhere outside the bitmap.
  int GetPointInShape(int x, int y) const;

  // Row flags (one per row from the first scan row to the last) of a spacing list.
  void GetRequiredYsForGradientEffect(const std::int32_t* spacings, std::int32_t count,
                                      std::vector<char>& keep) const;
  // The spacing interpolated at row offset y of range rows; rising tells whether the
  // list climbs there.
  static float GapBetweenScanlines(const std::int32_t* spacings, std::int32_t count,
                                   std::int32_t y, std::int32_t range, bool& rising);

  // Steps of GetScanLines and GroupScanLines, open for callers that build spans
  // themselves.
  void ApplyCompensation(std::int32_t compensation);
  void CloseNarrowGaps();
  void CreateMemoryBitmap();
  void UpdateShapePixelPoints();
  // Gap between span i and span i + 1 (one row) followed into the next row: 2 when a
  // span there covers it, 1 with the overlapping gap there (span j to j + 1, w pixels
  // wide), else 0.
  int FindConnectedGapInNextY(int i, int& j, int& w) const;
  bool CheckRestOfRange(int i, int depth, int limit) const;

  // ---- Stitches kept inside the area

  // Lays the stitch, along the outline where the straight line would leave the area.
  void RotateStitchInShape(int x1, int y1, int x2, int y2, double maxLength);
  // True when the points at steps 1, 1 + step, ... of the line lie inside.
  bool CheckLineInShape(PointI a, PointI b, int step) const;
  void GetRouteInsideShape(PointI a, PointI b, std::vector<PointI>& route);
  // Index of the outline that p or one of its neighbours lies on, that pixel in found;
  // -1 when none.
  int GetContourNumber(PointI p, PointI& found);
  // Outline pixels of outline k from one pixel to the other, the shorter way round;
  // route unchanged when either is not on it.
  void GetShortestRoute(int k, PointI from, PointI to, std::vector<PointI>& route);
  static void GetNeedlePtsFromPixelLine(std::vector<PointI>& out, const std::vector<PointI>& pixels,
                                        int stitchLength);
  void GetSortedContourPoints();
  static int FindPositionOfPointOnContour(const PointI* pixels, int count, PointI point);

  // ---- Routing and rows

  // Sews all groups from the start point to the end point into needlePoints. With
  // checkEndDistance nothing is sewn when the end point lies more than six spacings
  // from every span.
  void StitchGroups(int angle, int spacing, bool checkEndDistance);
  // Distance from point to the nearest span (1000 when none is nearer); its group, span
  // index and whether it lies in the group's upper half (group 0, span 0, upper when
  // none is nearer).
  double FindClosestGroupLine(PointI point, int& group, int& line, int& topHalf) const;
  void GetInitialRoute(int group, int end);
  void FindNextNode(int parent, int node, int atEnd);
  void AdjustRouteForStartEndPosition(int group, int end);
  void StitchPointToGroupEnd(int group, int line, int toTop);
  void StitchGroupsInOrder(int unused1, int endLine, int unused2);
  void StitchDown(const ScanLineGroup& group);
  void StitchUp(const ScanLineGroup& group);
  // Tuck-in, all rows, travel to next; returns next.
  PointI StitchOneGroup(const ScanLineGroup& group, PointI next, int fromTop);
  void StitchLastGroup(int group, int fromTop, int endLine);
  void TopTuckInRight(const ScanLineGroup& group);
  void TopTuckInLeft(const ScanLineGroup& group);
  void BottomTuckInRight(const ScanLineGroup& group);
  void BottomTuckInLeft(const ScanLineGroup& group);
  // All rows of a group of odd (differing sides) or even (same side) span count;
  // each returns the last row's span.
  ScanLineCenter StartTopRightEndBottomLeft(const ScanLineGroup& group);
  ScanLineCenter StartTopLeftEndBottomRight(const ScanLineGroup& group);
  ScanLineCenter StartBottomRightEndTopLeft(const ScanLineGroup& group);
  ScanLineCenter StartBottomLeftEndTopRight(const ScanLineGroup& group);
  ScanLineCenter StartTopLeftEndBottomLeft(const ScanLineGroup& group);
  ScanLineCenter StartTopRightEndBottomRight(const ScanLineGroup& group);
  ScanLineCenter StartBottomLeftEndTopLeft(const ScanLineGroup& group);
  ScanLineCenter StartBottomRightEndTopRight(const ScanLineGroup& group);
  // One row from x a to x f with its pattern needle points, and the connection to the
  // next row's start (nx, ny); nx = ny = -1 ends the row without one.
  void RotateStitchPattern(int a, int patternY, int f, int y, int nx, int ny);
  void RotateStitch(int x1, int y1, int x2, int y2, double maxLength);
  PointI RotateStartPoint() const;

  // ---- Gradient fills: only the planned rows, travel along group edges

  // Rows from the first scan row to the last; 0 without rows.
  int GetScanlineYRange() const;
  // Keeps the rows whose plan entry (by row offset from the first scan row) is value;
  // a group left without rows is removed when it links one or two others (where
  // possible), else kept as a transit group.
  void RemoveUnusedLineFromGroupsGradient2(const std::vector<std::int32_t>& plan, std::int32_t value);
  void RemoveUnusedLineFromGroupsGradient(std::int32_t count, const std::int32_t* spacings);
  void BackupScanlineGroups(std::vector<ScanLineGroup>& backup) const;
  void RestoreScanlineGroups(const std::vector<ScanLineGroup>& backup);
  // The multi-density pass.
  void StitchGroupsOutside(int angle);
  // One colour pass; firstPoint is where the first row starts, in the area's frame, and
  // tieType the tie to lay there. False, outputs unchanged, without groups.
  bool StitchGroupsOutside(int angle, PointI& firstPoint, int& tieType);
  // Drops transit passages and dead-end returns from the route; the number removed.
  int OptimizeRouteGradientFill();
  PointI StitchPointToGroupEndOutside(int group, int line, int end);
  void StitchGroupsInOrderOutside(int unused1, int endLine, int unused2, PointI at);
  // Edge travel to row 0 / to the last row along the cheaper edge (the right one on a
  // tie); the position reached.
  PointI StitchUpOutside(const ScanLineGroup& group, PointI at);
  PointI StitchDownOutside(const ScanLineGroup& group, PointI at);
  PointI TravelAlongEdge(const ScanLineGroup& group, std::vector<int> rows, int lastRow,
                        PointI at);
  PointI StitchOneGroupNoTuckIn(const ScanLineGroup& group, int end, PointI at);
  void StitchLastGroupOutside(int group, int end, int endLine, PointI at);
  PointI StitchOneGroupNoTuckInPreferedFinish(const ScanLineGroup& group, PointI exit, int end, PointI at);
  // The tie type (CStitchManager::TieStitch) for a fill direction in degrees.
  static int DecideTieStitchType(double angle);
  // A group of one row whose ends coincide: a passage point, never sewn.
  bool IsTransitGroup(int group) const;
  bool IsNodeDeadEnd(int node) const;

 private:
  void SwapMemory(FillShapeMemory& memory);
  void PutScanlineInGroups(const Maths::Sline& span);
  // Makes room for a group at index groupCount.
  void EnsureGroupSlot();
  // A new alive group of one span at index groupCount; its index.
  int StartNewGroup(const ScanLineCenter& line);
  // Removal links a group's neighbours in their tables; MoveGroupsDown then drops the
  // removed groups and renumbers the links of the others.
  bool UnlinkSingle(int k);
  bool UnlinkDual(int k);
  void MoveGroupsDown(const std::vector<char>& removed);
  PointI GroupEndPosition(int group, int end) const;
  static PointI GroupEndPosition(const ScanLineGroup& group, int end);
  void Travel(PointI& from, PointI to);
  void TuckIn(const ScanLineGroup& group, bool bottom, bool right);
  ScanLineCenter SewRows(const ScanLineGroup& group, bool fromBottom, bool startRight);
  PointI TurnBack(PointI p) const;
  bool EnsureSortedContours();
  bool pixelOutlinePending = false;
  // TurnBack's sine and cosine, of turnAngle.
  mutable std::int32_t turnAngle = INT32_MIN;
  mutable double turnSine = 0.0;
  mutable double turnCosine = 1.0;
  // The last point RotateStitch turned back, with the angle and centre it was turned by.
  bool turnedValid = false;
  PointI turnedFrom{0, 0};
  PointI turnedTo{0, 0};
  std::int32_t turnedAngle = 0;
  PointI turnedCentre{0, 0};

  // Alive groups in index order while grouping.
  std::vector<int> aliveGroups;
  std::vector<int> candidateScratch;
  // Outline order index of each point of sortedContourPoints.
  std::vector<std::int32_t> sortedContourOrder;
  // Node visits the route search may still make.
  std::int64_t routeNodeBudget = 0;
};

// The pixel outline of contours given as points with kinds (corner/curve or Bezier, by
// each contour's first kind; contours of other kinds are skipped) and the pixel count of
// each contour that gave pixels.
std::pair<std::vector<PointI>, std::vector<std::int32_t>> GetShapePixelOnKyvOrBezierCurve(
    const std::vector<PointI>& points, const std::vector<std::int32_t>& kinds,
    const std::vector<std::int32_t>& sizes);
// The same into pixels and counts, emptied first, keeping their room.
void GetShapePixelOnKyvOrBezierCurve(const std::vector<PointI>& points, const std::vector<std::int32_t>& kinds,
                                     const std::vector<std::int32_t>& sizes, std::vector<PointI>& pixels,
                                     std::vector<std::int32_t>& counts);
// The same through closed curve sections of every contour; every contour's count.
std::pair<std::vector<PointI>, std::vector<std::int32_t>> GetShapePixelPointsVC2Closed(
    const std::vector<PointI>& points, const std::vector<std::int32_t>& kinds,
    const std::vector<std::int32_t>& sizes);

}  // namespace KyvSoftware
