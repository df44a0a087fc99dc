#pragma once
// The design splitter: cuts the stitches of one sub-design along a closed cut polygon
// into the part inside and the part outside it. Each part is a sewable sub-design of its
// own: runs are cut where they cross the polygon, the pieces of a side are joined again
// along the polygon (a skirt) or by hidden moves, colour blocks keep their threads, and
// the pieces are put into a sewing order.
//
// Lengths are design units (a tenth of a millimetre), y grows downwards. Positions along
// the cut line are arc positions: the length of the line from its first point, each step
// between vertices rounded on its own; -1 means "not on the cut line".
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "zr4/designcutter/DesignSplitterCore.h"
#include "zr4/designcutter/DesignSplitterWalkCore.h"
#include "zr4/designcutter/DesignSplitterZr4Navi.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::Zr4 {
class AppliqueData;
}

namespace KyvSoftware::StitchAlgorithmsZr4 {

using CommonTypes::PointI;
using CommonTypes::RectI;

// Which parts a split builds; any other value builds both.
enum class ESplitDesignContains : int {
  Both = 0,
  InsideOnly = 1,   // the outside part comes out empty
  OutsideOnly = 2,  // the inside part comes out empty
};

struct SplitDesignResult {
  std::unique_ptr<Zr4::IEmbSubDesign> first;   // the part inside the cut polygon
  std::unique_ptr<Zr4::IEmbSubDesign> second;  // the part outside it
};

// Cuts a design too large for one hooping into two parts within rect, the overlap area of
// the two hoopings: a tall area from its top to its bottom, a wide or square one from its
// left edge to its right. splitMethod 0 cuts along the automatic route through the
// thinnest stitching, narrowing the area across the cut by intelligentTolerance on both
// sides; any other method cuts straight through the middle, and 1 then widens each part
// by straightLineCompensation on both sides of its cut, anchored at its outer edge, so
// that the parts overlap. first is the left (or top) part. Null when the design does not
// reach across the area (it needs no cut) or cannot be split.
std::unique_ptr<SplitDesignResult> SplitDesignIntoTwo(
    const Zr4::IEmbSubDesign& design, const RectI& rect, int splitMethod, int intelligentTolerance,
    int straightLineCompensation, ESplitDesignContains contains = ESplitDesignContains::Both);

namespace Private {
// Scales the design across the cut by (extent + 2 * compensation) / extent about its
// left-top corner (side 0) or its right-bottom corner (side 1), horizontally or
// vertically; payloads keep their coordinates. A design without extent is left alone.
void RescaleDesign(Zr4::IEmbSubDesign& design, bool horizontal, int compensation, int side);
}  // namespace Private

// Keeps one part of the design cut with the closed polygon (last point equal to the
// first): the inside or the outside. optimize sews the pieces in an order that follows
// the cut line and keeps overlapping pieces in their stacking order, allowReverse lets
// it sew a piece backwards. With useStartAndEnd and both points given, the part starts at
// startPoint and ends towards endPoint along the polygon. Null for a design without
// stitches, a polygon that is not closed or has fewer than two points, and a bead
// decoration without beads on the kept side; an empty sub-design when nothing of any
// other design lies on the kept side.
std::unique_ptr<Zr4::IEmbSubDesign> CutOutDesignWithPolygon(
    const Zr4::IEmbSubDesign& design, const PointI* polygon, int count, bool keepInside,
    bool optimize, bool allowReverse, bool useStartAndEnd, const PointI* startPoint,
    const PointI* endPoint);

// The worker of one split at a time; each SplitDesign starts afresh with the settings
// made. Side 0 is the side of the polygon the design's first stitch lies on, side 1 the
// other.
// A run of consecutive stitches of one side and one colour block: CDesignSplitter::Element.
struct SplitElement {
  std::vector<Zr4::CEmbStitch>* stitches = nullptr;  // the side's, not owned
  std::int32_t first = 0;                           // indices into stitches
  std::int32_t last = 0;
  std::int32_t startPosition = -1;  // arc positions, -1 off the cut line
  std::int32_t endPosition = -1;
  bool stitched = false;
  RectI bounds{0, 0, 0, 0};  // of the stitch positions, grown by 1
  std::int32_t colour = -1;  // colour block: 0 after the first colour change
  bool open = false;
};

// The stitch walk's share with the classic splitter comes from CDesignSplitterWalkCore.
class CDesignSplitter
    : public DesignSplitting::CDesignSplitterWalkCore<CDesignSplitter, SplitElement,
                                                      Zr4::CEmbStitch> {
 public:
  using Intersect = DesignSplitting::Intersect;
  using VectorOfIntersects = DesignSplitting::VectorOfIntersects;  // sorted by fraction

  using Element = SplitElement;
  using VectorOfElements = std::vector<Element>;  // in the order they were closed

  // Element second overlaps element first and is sewn after it.
  using OverlapElementPair = DesignSplitting::OverlapElementPair;

  CDesignSplitter();
  CDesignSplitter(const CDesignSplitter&) = delete;
  CDesignSplitter& operator=(const CDesignSplitter&) = delete;
  virtual ~CDesignSplitter();

  // Defaults: optimize true, allowReverse false, skirt true, no start or end point.
  void SetOptimize(bool optimize) { m_optimize = optimize; }
  void SetAllowReverse(bool allowReverse) { m_allowReverse = allowReverse; }
  void SetSkirt(bool skirt) { m_skirt = skirt; }
  // The points must stay valid during SplitDesign; null for none.
  void SetStartAndEnd(const PointI* startPoint, const PointI* endPoint) {
    m_startPoint = startPoint;
    m_endPoint = endPoint;
  }

  // Null for a design without stitches, fewer than two cut-line points or a cut line that
  // is not closed. Both members are filled, an unwanted part being a sub-design without
  // stitches; except for a bead decoration, which is split by its beads (either member
  // may then be null, see SplitDesignDeco).
  std::unique_ptr<SplitDesignResult> SplitDesign(const Zr4::IEmbSubDesign& design,
                                                 const PointI* cutLine, const int count,
                                                 ESplitDesignContains contains);

  // Appends the closed polygon round everything left of the vertical line through the
  // area's middle (topToBottom) or above the horizontal one, within +-6000.
  static void GetStraightSplitLine(const RectI& area, bool topToBottom, std::vector<PointI>& line);
  // Appends the cut route through the area, or the straight line through its middle when
  // the route finder has none; with close, closed round the left (or top) part as the
  // straight line is.
  static void GetAutoSplitLine(const Zr4::IEmbSubDesign& design, const RectI& area, bool topToBottom,
                               std::vector<PointI>& line, bool close);

 protected:
  struct SideRecord {
    std::vector<Zr4::CEmbStitch> stitches;
    std::unique_ptr<VectorOfElements> elements;
    std::vector<OverlapElementPair> links;
  };

  // Cut-line geometry.
  void CalculateDistanceToShapeStart();
  // The cut line's pixel line, sorted with LessYX for CheckPointOnCutLine.
  void GetSortedShapePixels(std::vector<PointI>& pixels) const;
  static bool CheckPointOnCutLine(const std::vector<PointI>& pixels, const PointI& point);
  // Inserts the crossings of the stitch from -> to in fraction order; a crossing at a
  // position already listed is dropped.
  void FindCutPositionsOnStitch(const PointI& from, const PointI& to,
                                VectorOfIntersects& crossings) const;
  // The arc position of a point within 40 of the cut line, else -1.
  std::int32_t LocatePointOnCutLine(const PointI& point) const;
  CDesignSplitterZr4Navi MakeNavi() const;

  // The stitch walk: fills both sides and then their output lists.
  void Split(std::vector<Zr4::CEmbStitch>& stitches);
  void OpenElement(Element& element, std::vector<Zr4::CEmbStitch>& sideStitches,
                   std::int32_t colour, std::int32_t cutIndex) const;
  // An element of a single stitch is dropped; the working element is reset either way.
  void CloseElement(Element& element, std::vector<Zr4::CEmbStitch>& sideStitches,
                    std::int32_t cutIndex, VectorOfElements& elements,
                    std::vector<OverlapElementPair>& links, bool atCut) const;
  // The side (0 or 1) a point lies on.
  int SideOf(const PointI& point) const;
  // 0 when the applique's outline lies inside the cut polygon, 1 outside, 2 across it.
  int ClassifyApplique(const Zr4::AppliqueData& applique) const;
  int InsideSide() const { return m_firstStitchInside ? 0 : 1; }

  // Output order and output designs.
  void CreateOutputStitchList();
  void CreateOptimizedStitchList(std::vector<Zr4::CEmbStitch>& output,
                                 std::vector<std::int32_t>& colours, VectorOfElements& elements,
                                 std::vector<OverlapElementPair>& links);
  void CreateNoOptimizedStitchList(std::vector<Zr4::CEmbStitch>& output,
                                   std::vector<std::int32_t>& colours, VectorOfElements& elements);
  static int StitchAnElement(std::vector<Zr4::CEmbStitch>& output,
                             std::vector<std::int32_t>& colours, Element& element);
  static int StitchAnElementReversed(std::vector<Zr4::CEmbStitch>& output,
                                     std::vector<std::int32_t>& colours, Element& element);
  // Leads the output in from the start point and out towards the end point along the cut
  // line, for points that locate onto it.
  void AdjustStartAndEnd(std::vector<Zr4::CEmbStitch>& output, std::vector<std::int32_t>& colours,
                         const VectorOfElements& elements) const;
  std::unique_ptr<Zr4::CEmbSubDesign> CreateOutputDesign(
      const Zr4::IEmbSubDesign& design, const std::vector<Zr4::CEmbStitch>& output,
      const std::vector<std::int32_t>& colours) const;
  // The shorter way between two arc positions along the closed line.
  std::int64_t CyclicDistance(std::int32_t a, std::int32_t b) const;
  void Navigate(std::vector<Zr4::CEmbStitch>& output, std::vector<std::int32_t>& colours,
                std::int32_t from, std::int32_t to, const PointI& target) const;

  friend CDesignSplitterWalkCore;
  // What the shared walk asks of this model.
  static std::vector<PointI> PositionsOf(const Element& e);
  static std::int32_t LastStitchOf(std::vector<Zr4::CEmbStitch>& side) {
    return static_cast<std::int32_t>(side.size()) - 1;
  }
  void AddStitchBackOntoCutLine(std::vector<Zr4::CEmbStitch>& side, const PointI& point,
                                const Zr4::CEmbStitch& stitch) const;
  static constexpr Zr4::EmbStitchType kPlainStitch = Zr4::EmbStitchType::Normal;

  const PointI* m_startPoint = nullptr;
  const PointI* m_endPoint = nullptr;
  std::vector<PointI> m_cutLine;  // closed
  std::vector<std::int32_t> m_arcPositions;
  std::vector<Zr4::CEmbStitch> m_output[2];
  std::vector<std::int32_t> m_outputColours[2];  // one colour block per output stitch
  bool m_want[2] = {true, true};
  bool m_firstStitchInside = true;
  bool m_optimize = true;
  bool m_allowReverse = false;
  bool m_skirt = true;
  SideRecord m_sides[2];
};

}  // namespace KyvSoftware::StitchAlgorithmsZr4
