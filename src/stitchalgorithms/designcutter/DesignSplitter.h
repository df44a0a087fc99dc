#pragma once
// The design splitter over the classic design: cuts the stitches of a design along a
// closed cut polygon into the part inside and the part outside it, as the Zr4 splitter
// does (DesignSplitterZr4.h). Here a colour block is a run of stitches of one colour
// index, every stitch carries its colour, and there are no appliques.
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "zr4/designcutter/DesignSplitterCore.h"
#include "zr4/designcutter/DesignSplitterWalkCore.h"
#include "stitchformats/AbsStitchList.h"
#include "stitchformats/Design.h"
#include "stitchformats/SimpleDesign.h"

namespace KyvSoftware::StitchAlgorithms {

using CommonTypes::PointI;
using CommonTypes::RectI;

// Cuts a design too large for one hooping into two parts within rect, the overlap area of
// the two hoopings, as the Zr4 split does; first receives the left (or top) part and
// second the other, both appended to. False, both left as they were, when the design does
// not reach across the area or cannot be split.
bool SplitDesignIntoTwo(const IDesign& design, const RectI& rect, int splitMethod,
                        int intelligentTolerance, int straightLineCompensation, IDesign& first,
                        IDesign& second);

// Keeps one part of the design cut with the closed polygon (last point equal to the
// first): the inside or the outside, as the Zr4 cut-out does. Null for no design, a
// design without stitches, or a polygon that is not closed or has fewer than two points.
std::unique_ptr<CSimpleDesign> CutOutDesignWithPolygon(const IDesign* design, const PointI* polygon,
                                                       int count, bool keepInside, bool optimize,
                                                       bool allowReverse, bool useStartAndEnd,
                                                       const PointI* startPoint,
                                                       const PointI* endPoint);

// Scales the design across the cut by (extent + 2 * compensation) / extent about its
// left-top corner (side 0) or its right-bottom corner (side 1). A design without extent
// is left alone.
void RescaleDesign(IDesign& design, bool horizontal, int compensation, int side);

// The parameter t of the foot of p on the line through a and b (0.5 and the foot at a
// when a = b); distance receives the distance from p to the foot.
double GetDistancePointToLine(const PointI& a, const PointI& b, const PointI& p, double& distance);

// A run of consecutive stitches of one side and one colour: CDesignSplitter::Element.
struct SplitElement {
  std::int32_t startPosition = -1;  // arc positions, -1 off the cut line
  std::int32_t endPosition = -1;
  CAbsStitchList::iterator first{};  // nodes of the side's list
  CAbsStitchList::iterator last{};
  bool stitched = false;
  RectI bounds{0, 0, 0, 0};  // of the stitch positions, grown by 1
  std::int32_t colour = -1;  // the stitches' colour index
  bool open = false;
};

// The stitch walk's share with the Zr4 splitter comes from CDesignSplitterWalkCore.
class CDesignSplitter
    : public DesignSplitting::CDesignSplitterWalkCore<CDesignSplitter, SplitElement, CAbsStitch> {
 public:
  using Node = CAbsStitchList::iterator;
  using Intersect = DesignSplitting::Intersect;
  using VectorOfIntersects = DesignSplitting::VectorOfIntersects;  // sorted by fraction
  // Element second overlaps element first and is sewn after it.
  using OverlapElementPair = DesignSplitting::OverlapElementPair;

  using Element = SplitElement;
  using VectorOfElements = std::vector<Element>;  // in the order they were closed

  // One stitch segment, as the overlap test of elements sees it.
  using Line = DesignSplitting::Line;

  CDesignSplitter() = default;
  CDesignSplitter(const CDesignSplitter&) = delete;
  CDesignSplitter& operator=(const CDesignSplitter&) = delete;
  virtual ~CDesignSplitter() = default;

  // Defaults: optimize true, allowReverse false, skirt true, no start or end point.
  void SetOptimize(bool optimize) { m_optimize = optimize; }
  void SetAllowReverse(bool allowReverse) { m_allowReverse = allowReverse; }
  void SetSkirt(bool skirt) { m_skirt = skirt; }
  // The points must stay valid during SplitDesign; null for none.
  void SetStartAndEnd(const PointI* startPoint, const PointI* endPoint) {
    m_startPoint = startPoint;
    m_endPoint = endPoint;
  }

  // Appends the part inside the cut line to first and the part outside to second; a null
  // output is not built. False, the outputs untouched, when both are null, the design has
  // no stitch, or the cut line has fewer than two points or is not closed.
  bool SplitDesign(const IDesign* design, IDesign* first, IDesign* second, const PointI* cutLine,
                   const int count);

  // Appends a hidden jump to the point in the colour and flags of the list's last stitch.
  static void AddJumpStitchToNewPosition(CAbsStitchList& stitches, const PointI& point);

 protected:
  struct SideRecord {
    CAbsStitchList stitches;
    VectorOfElements elements;
    std::vector<OverlapElementPair> links;
  };

  // Cut-line geometry.
  void CalculateDistanceToShapeStart();
  void GetSortedShapePixels(std::vector<PointI>& pixels) const;
  static bool CheckPointOnCutLine(const std::vector<PointI>& pixels, const PointI& point);
  void FindCutPositionsOnStitch(const PointI& from, const PointI& to,
                                VectorOfIntersects& crossings) const;
  // The arc position of a point within 80 of the cut line, else -1.
  std::int32_t LocatePointOnCutLine(const PointI& point) const;

  // The stitch walk: fills both sides and then their output lists.
  void Split(const CAbsStitchList& stitches);
  void OpenElement(Element& element, CAbsStitchList& sideStitches, std::int32_t colour,
                   std::int32_t cutIndex) const;
  // An element of a single stitch is dropped; the working element is reset either way.
  void CloseElement(Element& element, CAbsStitchList& sideStitches, std::int32_t cutIndex,
                    VectorOfElements& elements, std::vector<OverlapElementPair>& links,
                    bool atCut) const;
  int SideOf(const PointI& point) const;

  // Output order and output designs.
  void CreateOutputStitchList();
  void CreateOptimizedStitchList(CAbsStitchList& output, VectorOfElements& elements,
                                 std::vector<OverlapElementPair>& links);
  void CreateNoOptimizedStitchList(CAbsStitchList& output, VectorOfElements& elements);
  // newColour: the element starts a colour; otherwise a jump it starts with that lies
  // closer than 30 to the output's end is sewn as a shown stitch.
  static int StitchAnElement(CAbsStitchList& output, Element& element, bool newColour);
  static int StitchAnElementReversed(CAbsStitchList& output, Element& element, bool newColour);
  void AddNavigationStitches(CAbsStitchList& output, std::int32_t from, std::int32_t to,
                             const PointI& target, bool jump) const;
  void Skirt(CAbsStitchList& output, std::int32_t from, std::int32_t to) const;
  void AdjustStartAndEnd(CAbsStitchList& output, const VectorOfElements& elements) const;
  // Appends the output to the design: a colour change wherever the colour index
  // changes, with the source's thread of that index (its first for an index outside).
  static void CreateOutputDesign(const IDesign& source, IDesign& design,
                                 const CAbsStitchList& output);

  friend CDesignSplitterWalkCore;
  // What the shared walk asks of this model.
  static std::vector<PointI> PositionsOf(const Element& e);
  static Node LastStitchOf(CAbsStitchList& side) { return std::prev(side.end()); }
  static void AddStitchBackOntoCutLine(CAbsStitchList& side, const PointI& point,
                                       const CAbsStitch& stitch);
  static constexpr std::uint8_t kPlainStitch = kAbsStitchNormal;

  const PointI* m_startPoint = nullptr;
  const PointI* m_endPoint = nullptr;
  std::vector<PointI> m_cutLine;  // closed; held during SplitDesign
  std::vector<std::int32_t> m_arcPositions;
  CAbsStitchList m_output[2];
  bool m_want[2] = {true, true};
  bool m_firstStitchInside = true;
  bool m_optimize = true;
  bool m_allowReverse = false;
  bool m_skirt = true;
  SideRecord m_sides[2];
};

}  // namespace KyvSoftware::StitchAlgorithms
