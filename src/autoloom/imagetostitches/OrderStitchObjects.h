#pragma once
// Puts the image areas of one run into sewing order: which area owns each pixel, which
// areas touch, fills grown under running lines and areas a line cuts apart merged again,
// which waiting area may be sewn now, the nearest next area with its start and end points,
// and whether the link to the next area is sewn. Used once per run on the caller's thread;
// the caller owns the area list and the colour list.
//
// Indexes name entries of the current area list. The adjacency matrix is n x n bytes
// (n = number of areas, row-major, nonzero where two areas touch), null when n is 0.
// Picture coordinates are pixels; masks, seed, start and end points are area-local.
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "autoloom/imagetostitches/AreaOwnerMap.h"
#include "autoloom/lxcommon/ITCParameters.h"
#include "autoloom/lxcommon/ImageArea.h"
#include "fundamentals/CommonTypes.h"
#include "maths/CArray_MFC.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware {

class ISubThreadProgress;

class COrderStitchObjects {
 public:
  using PointI = CommonTypes::PointI;
  using RectI = CommonTypes::RectI;
  using IndexList = CArray_MFC<int>;

  // Sizes the area map over the rectangle of every area.
  COrderStitchObjects(ImageAreaList& areas, const std::vector<ColourData>& colours);
  COrderStitchObjects(const COrderStitchObjects&) = delete;
  COrderStitchObjects& operator=(const COrderStitchObjects&) = delete;
  ~COrderStitchObjects();

  // ---- State and basic operations

  // The rectangle (right and bottom exclusive) from an area's position over its mask.
  static RectI AreaRectangle(const CImageArea& area);
  // Every area; (0, 0, 0, 0) for none.
  RectI GetAreaTotalRect() const;
  // Every area that makes stitches; (0, 0, 0, 0) for none.
  RectI GetStitchableAreaTotalRect() const;

  // Rebuilds areaMap over areaRect; where masks overlap the later area owns the pixel.
  void SetupWholeAreaBitmap();
  // Fills the n x n matrix from areaMap with 2 x 2 windows; a map narrower or lower than 2
  // marks nothing.
  void CheckAreaConnections(std::uint8_t* matrix) const;
  // Whether list[position] may be sewn while list[0 .. count - 1] still wait: nothing it
  // lies on may still be waiting (fills under satins under borders and runs).
  bool CanBeStitchedNow(const int* list, const int& count, const int& position,
                        const std::uint8_t* matrix) const;
  // CanBeStitchedNow of each of list[0 .. count - 1]; by the touch lists within the
  // picking, so that each costs the area's neighbours rather than the list.
  std::vector<char> StitchableNow(const int* list, int count, const std::uint8_t* matrix) const;
  // Stitchable entries of the colour go to the front (in reverse order), the rest keep
  // their order behind them.
  void MoveShapeOfSameColourToFront(IndexList& list, const unsigned int& colourIndex,
                                    const std::uint8_t* matrix) const;

  // Of each area, the touching areas that keep it back and those it keeps back, by the
  // matrix of the picking (null keeps none; the picking sets and clears it): the
  // stitchability tests at every pick then need no pass over the waiting list per area.
  // Types, flags, colours, masks and positions are read here once: changing any of them
  // calls for KeepTouching again.
  void KeepTouching(const std::uint8_t* matrix);

  // Progress in tenths of a percent over five stages: 0-5, 5-50, 50-55, 55-90, 90-100 %.
  void SetProgressNextStage();
  // Step done of total (from 0 to total - 1) inside the current stage; reports only moves.
  void SetProgress(unsigned int done, unsigned int total);
  // Reports the position (tenths of a percent) as it is.
  void SetProgress(unsigned int position);

  // ---- Nearest-object search and links

  // Picks the area of the waiting list's leading colour run nearest to the picture point
  // (one that contains it first), sets its start point and removes it from the list.
  // Throws std::runtime_error on an empty list.
  int FindNearestObject(const PointI& point, IndexList& waiting, const std::uint8_t* matrix);
  // Picks the next area after previous: a touching one first, else the nearest by outline;
  // sets previous's end point and the pick's start point and removes the pick from the
  // list. layers holds the layer of every area. Throws std::runtime_error on an empty list.
  int FindNearestObject(const int& previous, IndexList& waiting, const IndexList& layers,
                        const std::uint8_t* matrix);
  // Of the candidates, the one whose outline comes nearest to previous's; end is the point
  // on previous, start the point on the result (picture coordinates). No candidates change
  // nothing.
  void FindNearestObjectInShortList(const int& previous, const int* candidates, const int& count,
                                    PointI& end, int& result, PointI& start);
  // Where previous hands over to the touching area next: start on previous's left-side
  // pixels owned by next, end on previous's outline nearest to it.
  void FindTouchingPosition(const int& previous, const int& next, PointI& end, PointI& start);
  // The pick after previous where the waiting area touching touches it: where one's
  // rectangle holds the other's the nearest outline points, else the hand-over.
  void PickTouching(int previous, int touching, PointI& end, int& result, PointI& start);
  // Sets linkType and linkPoints of every area of the order but the last: a link is sewn
  // when it is short, passes straight into the next area or crosses only areas not yet sewn
  // (or sewn ones briefly); it is not sewn when it leaves every area.
  void DecideLinkStitchType(const IndexList& order);

  // The outer outline of the area's mask as traced pixels (mask coordinates); empty when
  // nothing can be traced.
  static void GetOutlinePoints(const CImageArea* area, std::vector<PointI>& out);
  // The same by the border tracer over every region and hole of the mask.
  static void TraceEveryBorderForOutline(const CImageArea* area, std::vector<PointI>& out);
  // The outline the border tracer finds first in the mask, walked alone: that of the region
  // of the first set pixel in row order. False, out empty, for a map whose rows do not
  // hold its width.
  static bool TraceOuterOutline(const Graphics::BWMap& mask, std::vector<PointI>& out);
  // The outline point nearest to the picture point, in picture coordinates; the area's
  // position for an empty outline.
  static PointI GetClosestShapePoint(const CImageArea* area, const PointI& point);
  // The stored point nearest to point - offset; (0, 0) for none.
  static PointI GetClosestPointOnOutline(const PointI* points, const int& count, const PointI& point,
                                         const PointI& offset);
  // 0 inside, else the distance to the nearest edge or corner, truncated.
  static int DistancePointToRectangle(const PointI& point, const RectI& rect);
  // Keeps every step-th point from the first; a step of 1 or less keeps all.
  static void ResampleOutline(std::vector<PointI>& points, int step);
  // The shortest distance between the outlines sampled at every fifth point (each moved by
  // its offset), with the two points; stops early once within 0.4 mm.
  double GetClosestDistanceBetweenTwoPologons(const std::vector<PointI>& a, const PointI& offsetA,
                                              const std::vector<PointI>& b, const PointI& offsetB,
                                              PointI& pointA, PointI& pointB) const;
  // The pixels next to a closed outline on the left of its walking direction (y downward),
  // without immediate repeats; a last point repeating the first is ignored.
  static void GetLeftSidePoints(const std::vector<PointI>& outline, std::vector<PointI>& out);
  // The same pixels in the same order, each handed to visit until it answers false.
  template <class Visit>
  static void WalkLeftSide(const std::vector<PointI>& outline, Visit visit) {
    static constexpr int xOffset[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int yOffset[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int direction[9] = {5, 6, 7, 4, -1, 0, 3, 2, 1};
    // Steps longer than one pixel count by their signs, so that no step reads past the table.
    auto directionOf = [](const PointI& step) {
      const int dx = (step.x > 0) - (step.x < 0);
      const int dy = (step.y > 0) - (step.y < 0);
      return direction[(dy + 1) * 3 + (dx + 1)];
    };
    std::size_t n = outline.size();
    if (n == 0) return;
    if (outline.back() == outline.front()) --n;
    PointI lastAdded = outline[0];
    PointI other = outline[0];
    for (std::size_t i = 0; i < n; ++i) {
      const PointI& l = outline[(i + n - 1) % n];
      const PointI& o = outline[i];
      const PointI& u = outline[(i + 1) % n];
      const int dIn = directionOf(l - o);
      const int dOut = directionOf(u - o);
      const int stop = (dOut + 7) % 8;
      for (int k = dIn + 1; k <= dIn + 7; ++k) {
        const int d = ((k % 8) + 8) % 8;
        if (d == stop) break;
        const PointI p{o.x + xOffset[d], o.y + yOffset[d]};
        if (p != lastAdded && p != other) {
          if (!visit(p)) return;
          lastAdded = p;
        }
      }
      other = l;
    }
  }

  // ---- Joining areas around running objects

  // Adds each running object's pixels to the one fill it lies in, and merges same-colour
  // areas that a running object cuts apart through bridges of its pixels. Merged-away areas
  // are removed from the list and destroyed; an area once merged away joins nothing more.
  // True when areas were removed (areaMap and the matrix are then out of date).
  bool JoinAreasAroundRunningObject(std::uint8_t* matrix);
  // An area of at most limit square millimetres (not a running object) touching exactly one
  // fill whose rectangle holds its own is copied into that fill's mask, so the fill runs
  // under it; the small area stays.
  void FillSmallHolesInFillObjects(const double& limit, const std::uint8_t* matrix);
  // Along one same-colour run of running object r's neighbours, earlier areas absorb the
  // later ones they reach across r; deleted gets the absorbed, refreshed the grown.
  void MultiShapeCombine(int* run, int count, int r, IndexList& deleted, IndexList& refreshed);
  // Of others, those that x's outline grown by gap reaches through pixels of r, x or
  // themselves only (found), and the pixels of r next to x towards them (bridge points,
  // picture coordinates).
  void ExpandOutlineForMeetingShapes(int x, const int* others, int othersCount, int r, int gap,
                                     std::vector<PointI>& bridgePoints, IndexList& found);
  // Merges the found areas and the bridge points into x when they form one 4-connected
  // region and x is a fill (or, with allowNonFillJoins, the region is wide); areaMap follows.
  // False changes nothing.
  bool CombineShapes(int x, IndexList& found, std::vector<PointI>& bridgePoints);
  // Destination's mask grows over the source's pixels; areaMap is not changed.
  static void JoinImageArea(CImageArea* destination, const CImageArea* source);
  // Sets a fill creator up again for the area's current mask and starts and ends it at the
  // seed point; other creators keep their data.
  void RegenerateFillAreaData(CImageArea* area);
  // Whether more than t + 2 consecutive rows each hold a run of set cells longer than t.
  static bool FastTestFillType(const bool* grid, const CommonTypes::SizeI& size, double threshold);

  // ---- Ordering

  // Automatic designs: areas without stitches first (reversed), then fills, satins and
  // quick types, lines, and a full-size thin band last; nearest-first within each layer,
  // from the centre of the picture; link types decided. Joins and fills small holes first.
  void OrderStitchObjects();
  // Quick border designs: no layers or adjacency, nearest-first in one list.
  void OrderQuickBorderObjects();
  // Over a colour-sorted list: plain fill colours to l0, plain line and border colours to
  // l2, the rest (satins, quick types, mixed colours) to l1.
  void SeparateObjectsIntoLayers(IndexList& l0, IndexList& l1, IndexList& l2) const;
  // By colour index; equal colours in no particular order.
  static void SortImageAreasByColour(ImageAreaList& list);
  // Fills, satins, type 4, borders, runs, then every further type; by colour within a type.
  void SortImageAreasByTypeAndColour(IndexList& indexes);

  // ---- Fields

  ISubThreadProgress* progress = nullptr;  // not owned, may be null
  bool allowNonFillJoins = true;
  const std::vector<ColourData>* colours;  // not owned; indexed by an area's colourIndex
  CITCParameters parameters;
  double scaleX = 1.0;  // millimetres per picture pixel
  double scaleY = 1.0;
  ImageAreaList& areas;
  // Over areaRect (its top-left at (0, 0)): owning area index or -1.
  AreaOwnerMap areaMap;
  RectI areaRect;
  RectI stitchableRect;
  int lastProgress = INT_MAX;   // tenths of a percent
  unsigned int stageStart = 0;  // tenths of a percent
  unsigned int stageEnd = 0;
  int stageCounter = 0;
  // The picking by asking the whole waiting list at every pick, kept to hold the quick
  // one to: both give the same order and the same points.
  bool plainPicking = false;

 private:
  CImageArea& Area(int index) const { return *areas[static_cast<std::size_t>(index)]; }
  // An area without a creator counts as Null and is not adjustable.
  static CImageToCanConverter::ObjectType TypeOf(const CImageArea& area);
  static bool IsAdjustable(const CImageArea& area);
  // The area-map entry of a picture point; -1 outside areaRect.
  int OwnerAt(const PointI& point) const;
  // Destroys the listed areas and erases them from the list, each once.
  void RemoveAreas(IndexList& deleted);
  // Moves areas without stitches and underlay areas to front, last first.
  void TakeLeftOutAreas(ImageAreaList& front);
  // Each layer in turn becomes its nearest-first order, the first from the centre of
  // areaRect, every later one from where the one before ended.
  void PickInLayers(std::vector<IndexList*> layers, const IndexList& layerTable, const std::uint8_t* matrix);
  // One layer in turn becomes its nearest-first order from previous (-1: from centre), over
  // a waiting list that keeps its leading run apart; returns the last pick.
  int PickLayerQuickly(IndexList& layer, int previous, const PointI& centre, const IndexList& layerTable,
                       const std::uint8_t* matrix);
  struct QuickWaiting;
  // Picks from remaining in turn onto picked by the plain search; returns the last pick.
  int PickPlainly(IndexList& remaining, IndexList& picked, int previous, const PointI& centre,
                  const IndexList& layerTable, const std::uint8_t* matrix, unsigned total);
  // Appends the ordered areas to front, which becomes the area list.
  void FillFrontList(ImageAreaList& front, const IndexList& order);
  // The area's outline when it is adjustable and has one, else its start point alone.
  void GetMatchingPoints(const CImageArea& area, std::vector<PointI>& out) const;
  // GetOutlinePoints, traced once per area while the picking keeps masks unchanged.
  void OutlineOf(const CImageArea& area, std::vector<PointI>& out) const;
  // The same, the kept outline itself where there is one, else traced into scratch.
  const std::vector<PointI>& KeptOutlineOf(const CImageArea& area, std::vector<PointI>& scratch) const;
  // Traces, on the cores, the outline of every adjustable area of the layers not yet kept.
  void KeepOutlinesOf(const std::vector<IndexList*>& layers);

  // The points the outline distance compares (picture coordinates) and their bounds.
  struct Samples {
    std::vector<PointI> points;
    RectI bounds{0, 0, 0, 0};  // right and bottom inclusive
  };
  // The area's matching points, a last point repeating the first dropped, sampled as the
  // outline distance samples them; kept with the outlines for areas measured by outline.
  const Samples& SamplesOf(int index, Samples& scratch) const;
  // Every fifth point of six or more, else the first alone, each moved by offset.
  static void Sample(const std::vector<PointI>& points, const PointI& offset, Samples& out);
  // The search of GetClosestDistanceBetweenTwoPologons over samples: the squared distance
  // of the pair it settles on.
  std::int64_t ClosestSamples(const Samples& a, const Samples& b, PointI& pointA, PointI& pointB) const;

  // Filled only within PickInLayers, where every waiting area's outline is asked for again
  // at each pick; emptied when the picking ends.
  mutable std::unordered_map<const CImageArea*, std::vector<PointI>> outlines;
  // By area index, with whether each is kept.
  mutable std::vector<Samples> samples;
  mutable std::vector<char> samplesKept;
  bool keepOutlines = false;
  const std::uint8_t* touchingMatrix = nullptr;
  // The colour of each area for the same picking: colours do not change while it runs.
  std::vector<unsigned int> touchingColours;
  // And the rectangle of each: masks and positions hold still too.
  std::vector<RectI> touchingRects;
  unsigned int ColourOf(int index) const {
    return touchingMatrix != nullptr ? touchingColours[static_cast<std::size_t>(index)] : Area(index).colourIndex;
  }
  // Length of the waiting list's leading run of one colour.
  int LeadingRunLength(const IndexList& waiting) const;
  RectI RectangleOf(int index) const {
    return touchingMatrix != nullptr ? touchingRects[static_cast<std::size_t>(index)] : AreaRectangle(Area(index));
  }
  // One mark per area, set only while one stitchability question runs and cleared after.
  mutable std::vector<char> waitingMarks;
  // Whether v may be sewn while the marked areas wait; by the lists of what keeps it back.
  bool StitchableAmongMarked(int v) const;
  // Of each area u, the areas touching it that u keeps back while it waits.
  std::vector<std::vector<int>> touchedBy;
  // Of each area v, the areas touching it that keep it back while they wait.
  std::vector<std::vector<int>> keptBackBy;
  // Of each area, every area touching it.
  std::vector<std::vector<int>> touchingOf;
  // Each column of a row of the matrix holding a mark, in order, until visit answers false.
  // Rows are mostly clear: eight entries at a time pass over them.
  template <class Visit>
  static void ForEachMarked(const std::uint8_t* row, std::size_t n, Visit visit) {
    for (std::size_t u = 0; u < n; ++u) {
      if (u % 8 == 0 && u + 8 <= n) {
        std::uint64_t word = 0;
        std::memcpy(&word, row + u, 8);
        if (word == 0) {
          u += 7;
          continue;
        }
      }
      if (row[u] != 0 && !visit(u)) return;
    }
  }
  // No two points, one within each of the bounds (right and bottom inclusive), lie nearer.
  static std::int64_t SquaredDistanceBetweenBounds(const RectI& a, const RectI& b);
  // Of each area, how many areas of the last waiting list FollowWaiting saw keep it back.
  mutable std::vector<int> blockers;
  struct KeptWaiting {
    std::vector<int> list;
    std::vector<char> waiting;        // per area: in list
    std::vector<unsigned int> stamps;  // per area: the stamp of the list it was last seen in
    unsigned int stamp = 0;
    // The same-colour move's positions of the entries it moves and its new list, kept
    // between calls.
    std::vector<int> moving, moved;
  };
  mutable KeptWaiting kept;
  // Brings blockers from the last waiting list seen to this one.
  void FollowWaiting(const int* list, int count) const;
};

// Type rank, then colour index; a strict weak order over every type.
bool CompareTypeThenColour(const std::shared_ptr<CImageArea>& a, const std::shared_ptr<CImageArea>& b);

}  // namespace KyvSoftware
