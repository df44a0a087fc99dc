/*
 * Cuts a design along a closed polygon and writes the part on each wanted side into a design of
 * its own. SplitDesign copies the stitches, prepares the cut line with its arc positions and calls
 * Split; the elements and links of each side are kept in m_sides, and the sewing sequence made
 * from them in m_output. Elements are joined along the cut line or by hidden moves, and
 * CreateOutputDesign then translates each sequence into stitches and colours of the target. The
 * free functions at the end set up a splitter for a cut in two and for cutting out a shape.
 */
#include "stitchalgorithms/designcutter/DesignSplitter.h"

#include <iterator>
#include <utility>

#include "maths/PlanarGeometry.h"
#include "stitchalgorithms/designcutter/CutRouteFinder.h"

namespace KyvSoftware::StitchAlgorithms {

using Maths::DistanceBetween2Points;

namespace {

// A point this far from the cut line still locates onto it.
constexpr double kLocateTolerance = 80;
// A jump starting an element of the current colour closer than this to the needle is
// sewn as a stitch.
constexpr double kShortJump = 30;

PointI FirstPosition(const CDesignSplitter::Element& e) { return e.first->position; }
PointI LastPosition(const CDesignSplitter::Element& e) { return e.last->position; }

}  // namespace

double GetDistancePointToLine(const PointI& a, const PointI& b, const PointI& p, double& distance) {
  return DesignSplitting::GetDistancePointToLine(a, b, p, distance);
}

void CDesignSplitter::AddJumpStitchToNewPosition(CAbsStitchList& stitches, const PointI& point) {
  if (stitches.empty()) return;
  const CAbsStitch& last = stitches.back();
  stitches.emplace_back(point, last.colourIndex, kAbsStitchJump, last.flag, std::uint8_t{0},
                        last.flag3);
}

// Needs m_cutLine filled, and has to run again whenever it changes: locating a point and skirting
// both read the two together.
void CDesignSplitter::CalculateDistanceToShapeStart() {
  DesignSplitting::CalculateArcPositions(m_cutLine, m_arcPositions);
}

void CDesignSplitter::GetSortedShapePixels(std::vector<PointI>& pixels) const {
  DesignSplitting::GetSortedLinePixels(m_cutLine, pixels);
}

bool CDesignSplitter::CheckPointOnCutLine(const std::vector<PointI>& pixels, const PointI& point) {
  return DesignSplitting::PointOnPixels(pixels, point);
}

void CDesignSplitter::FindCutPositionsOnStitch(const PointI& from, const PointI& to,
                                               VectorOfIntersects& crossings) const {
  DesignSplitting::FindCutPositionsOnStitch(m_cutLine, from, to, crossings);
}

std::int32_t CDesignSplitter::LocatePointOnCutLine(const PointI& p) const {
  return DesignSplitting::LocatePointOnCutLine(m_cutLine, m_arcPositions, p, kLocateTolerance);
}

// Side 0 is the side the first stitch lies on, not the inside. With a first stitch outside the
// polygon, another outside point gives 0 and an inside point gives 1.
int CDesignSplitter::SideOf(const PointI& point) const {
  const bool inside =
      Maths::CheckPointInPolygon(m_cutLine.data(), static_cast<int>(m_cutLine.size()), point);
  return inside == m_firstStitchInside ? 0 : 1;
}

bool CDesignSplitter::SplitDesign(const IDesign* design, IDesign* first, IDesign* second,
                                  const PointI* cutLine, const int count) {
  if (first == nullptr && second == nullptr) return false;
  // The polygon must repeat its first point at the end, so a square takes five points. A refusal
  // here leaves both target designs untouched.
  if (design == nullptr || design->GetStitchCount() == 0 || cutLine == nullptr || count <= 1 ||
      cutLine[count - 1] != cutLine[0])
    return false;

  // Results of an earlier run would otherwise mix with this one when the splitter is used again.
  for (int s = 0; s < 2; ++s) {
    m_sides[s].stitches.clear();
    m_sides[s].elements.clear();
    m_sides[s].links.clear();
    m_output[s].clear();
  }
  CAbsStitchList stitches;
  stitches.Assign(design->GetStitchReader());
  if (stitches.empty()) return false;

  m_cutLine.assign(cutLine, cutLine + count);
  CalculateDistanceToShapeStart();
  m_firstStitchInside =
      Maths::CheckPointInPolygon(m_cutLine.data(), count, stitches.front().position);
  // Sides are numbered from the first stitch, but the caller's first design takes the inside part
  // in either case. If the first stitch lies outside, side 0 therefore goes to second.
  IDesign* outputs[2] = {m_firstStitchInside ? first : second,
                         m_firstStitchInside ? second : first};
  m_want[0] = outputs[0] != nullptr;
  m_want[1] = outputs[1] != nullptr;

  Split(stitches);
  // From here on nothing can be located on the cut line or skirted along it; whatever needs that
  // has to be done within Split. CreateOutputDesign works from the finished sequences alone.
  m_cutLine.clear();
  m_arcPositions.clear();

  for (int side = 0; side < 2; ++side)
    if (outputs[side] != nullptr) CreateOutputDesign(*design, *outputs[side], m_output[side]);
  // Also true when one side received no stitches.
  return true;
}

void CDesignSplitter::CreateOutputStitchList() {
  for (int side = 0; side < 2; ++side) {
    if (!m_want[side]) continue;
    if (side == 1 && m_sides[1].stitches.empty()) continue;
    if (m_optimize)
      CreateOptimizedStitchList(m_output[side], m_sides[side].elements, m_sides[side].links);
    else
      CreateNoOptimizedStitchList(m_output[side], m_sides[side].elements);
  }
}

namespace {

// The first stitch an element sews: a jump close to where the output ends, in the colour
// being sewn, becomes a shown stitch.
CAbsStitch Opening(const CAbsStitchList& output, CAbsStitch stitch, bool newColour) {
  // The distance must be strictly below the limit: a jump 29 units away is sewn, one 30 units away
  // stays a jump. The stitch is a copy, so the element's own stitch keeps its type.
  if (stitch.type == kAbsStitchJump && !newColour && !output.empty() &&
      DistanceBetween2Points(stitch.position, output.back().position) < kShortJump) {
    stitch.type = kAbsStitchNormal;
    stitch.visible = 1;
  }
  return stitch;
}

}  // namespace

// Copies the element from first to last, both included, and returns the number of stitches added.
// The end is tested after the copy, so an element of one stitch adds 1; last must be reachable
// from first, or the walk has no end.
int CDesignSplitter::StitchAnElement(CAbsStitchList& output, Element& element, bool newColour) {
  int added = 0;
  for (Node it = element.first;; ++it, ++added) {
    output.push_back(added == 0 ? Opening(output, *it, newColour) : *it);
    if (it == element.last) break;
  }
  element.stitched = true;
  return added + 1;
}

// The same walk from last back to first. Testing before the step keeps the iterator from moving in
// front of first.
int CDesignSplitter::StitchAnElementReversed(CAbsStitchList& output, Element& element,
                                             bool newColour) {
  int added = 0;
  for (Node it = element.last;; --it, ++added) {
    output.push_back(added == 0 ? Opening(output, *it, newColour) : *it);
    if (it == element.first) break;
  }
  element.stitched = true;
  return added + 1;
}

// Joins the end of the output to the next element. The callers set jump when either position is
// -1, since a way along the cut line needs both ends on it; the join is then a hidden move, as it
// is with skirting switched off.
void CDesignSplitter::AddNavigationStitches(CAbsStitchList& output, std::int32_t from,
                                            std::int32_t to, const PointI& target,
                                            bool jump) const {
  if (!jump && m_skirt) {
    Skirt(output, from, to);
    return;
  }
  // There is no stitch to take colour and flags from, so the next element starts without a move.
  if (output.empty()) return;
  // A hidden move in the colour and flags of the stitch before.
  CAbsStitch move = output.back();
  move.position = target;
  move.type = kAbsStitchNormal;
  move.visible = 0;
  output.push_back(move);
}

// Sews along the cut line between two located positions. The points share one copy of the stitch
// before, so colour, flags and visibility carry over and only type and position are set.
void CDesignSplitter::Skirt(CAbsStitchList& output, std::int32_t from, std::int32_t to) const {
  if (output.empty()) return;
  const std::vector<PointI> path =
      DesignSplitting::SkirtPath(m_cutLine.data(), static_cast<std::int32_t>(m_cutLine.size()),
                                 m_arcPositions.data(), from, to);
  CAbsStitch stitch = output.back();
  stitch.type = kAbsStitchNormal;
  DesignSplitting::SewSkirtPath(
      path,
      [&](const PointI& p) {
        stitch.position = p;
        // Lets the path sewing take back the stitch it added last.
        output.push_back(stitch);
      },
      [&] { output.pop_back(); });
}

void CDesignSplitter::CreateNoOptimizedStitchList(CAbsStitchList& output,
                                                  VectorOfElements& elements) {
  output.clear();
  // The reversed argument is ignored, as elements in plain order are sewn forwards.
  DesignSplitting::SewInPlainOrder(
      elements, [&](Element& e, bool, bool newColour) { StitchAnElement(output, e, newColour); },
      [&](std::int32_t from, std::int32_t to, const PointI& target) {
        AddNavigationStitches(output, from, to, target, from == -1 || to == -1);
      },
      FirstPosition);
  // A lone element keeps its own start and end, even when start and end points are set.
  if (elements.size() > 1 && (m_startPoint != nullptr || m_endPoint != nullptr))
    AdjustStartAndEnd(output, elements);
}

// Like the plain order, but the links between elements guide the sequence, and an element may be
// sewn from its end when m_allowReverse permits it.
void CDesignSplitter::CreateOptimizedStitchList(CAbsStitchList& output, VectorOfElements& elements,
                                                std::vector<OverlapElementPair>& links) {
  output.clear();
  DesignSplitting::SewInOptimizedOrder(
      elements, links, m_allowReverse, m_arcPositions,
      [&](Element& e, bool reversed, bool newColour) {
        if (reversed)
          StitchAnElementReversed(output, e, false);
        else
          StitchAnElement(output, e, newColour);
      },
      [&](std::int32_t from, std::int32_t to, const PointI& target) {
        AddNavigationStitches(output, from, to, target, from == -1 || to == -1);
      },
      FirstPosition, LastPosition);
  if (elements.size() > 1 && (m_startPoint != nullptr || m_endPoint != nullptr))
    AdjustStartAndEnd(output, elements);
}

// Leads the sewing in from the start point and out to the end point. Each is handled by itself and
// left out when it, or the stitch it connects to, cannot be located on the cut line within
// kLocateTolerance.
void CDesignSplitter::AdjustStartAndEnd(CAbsStitchList& output,
                                        const VectorOfElements& elements) const {
  if (elements.empty() || output.empty()) return;

  if (m_startPoint != nullptr) {
    const PointI p = FirstPosition(elements[0]);
    // -1 serves both for a start that is already in place and for a point off the cut line; either
    // way nothing is put in front.
    const std::int32_t a = p != *m_startPoint ? LocatePointOnCutLine(*m_startPoint) : -1;
    const std::int32_t b = a != -1 ? LocatePointOnCutLine(p) : -1;
    if (a != -1 && b != -1) {
      CAbsStitchList front;
      CAbsStitch start = output.front();
      start.position = *m_startPoint;
      start.type = kAbsStitchJump;
      // Must go in before the navigation stitches, which copy the last stitch of the list and add
      // nothing to an empty one.
      front.push_back(start);
      AddNavigationStitches(front, a, b, p, false);
      if (output.front().type == kAbsStitchColourChange) {
        // The colour change moves to the start point and stays first.
        CAbsStitch change = output.front();
        change.position = *m_startPoint;
        output.pop_front();
        front.push_front(change);
      }
      // The output now runs: colour change if there was one, jump to the start point, way to the
      // first element, then the stitches as before.
      output.splice(output.begin(), front);
    }
  }

  // No jump is needed here, because the way starts from the last stitch sewn.
  if (m_endPoint != nullptr && output.back().position != *m_endPoint) {
    const std::int32_t a = LocatePointOnCutLine(output.back().position);
    const std::int32_t b = LocatePointOnCutLine(*m_endPoint);
    if (a != -1 && b != -1) AddNavigationStitches(output, a, b, *m_endPoint, false);
  }
}

// Replays the sequence into the target while reference follows the needle. Colours are renumbered:
// stitches take the index of the target's newest colour, whatever index they had in the source.
void CDesignSplitter::CreateOutputDesign(const IDesign& source, IDesign& design,
                                         const CAbsStitchList& output) {
  PointI reference = output.empty() ? PointI{0, 0} : output.front().position;
  std::int32_t previousColour = -1;
  const auto currentColour = [&design] {
    return static_cast<std::int32_t>(design.GetColourCount()) - 1;
  };
  for (const CAbsStitch& s : output) {
    if (s.type == kAbsStitchStop || s.type == kAbsStitchTrim) {
      // Where the needle is, not where the stitch was cut from.
      CAbsStitch moved = s;
      moved.position = reference;
      moved.colourIndex = currentColour();
      design.AddStitch(moved);
      continue;
    }
    // A new colour is recognised by the index, not by the stitch type. The stitch that brings it
    // is replaced by the colour stitch, and indices 5, 2, 5 give three colour stitches, as only
    // the previous index is remembered.
    if (s.colourIndex != previousColour) {
      // An index outside the source's colours, -1 among them, takes its first.
      const auto k = static_cast<std::uint32_t>(s.colourIndex);
      design.AddColourStitch(source.GetColour(k < source.GetColourCount() ? k : 0), s.position,
                             false);
      previousColour = s.colourIndex;
      reference = s.position;
      continue;
    }
    // Drops stitches without length, such as one repeating the position of the colour stitch just
    // added.
    if (s.position == reference) continue;
    if (s.type == kAbsStitchNormal) {
      CAbsStitch stitch = s;
      stitch.colourIndex = currentColour();
      design.AddStitch(stitch);
      reference = s.position;
    } else if (s.type == kAbsStitchJump) {
      // A jump adds no stitch and only moves the reference, so a stop or trim after it is placed
      // at the jump's target.
      reference = s.position;
    }
  }
  design.SetDesignNotes(source.GetDesignNotes());
}

// The bounds are taken once, before any stitch moves, so that the whole design is rescaled against
// the same rectangle.
void RescaleDesign(IDesign& design, bool horizontal, int compensation, int side) {
  const RectI bounds = design.GetDesignRectangle();
  const std::unique_ptr<IIterator<CAbsStitch>> reader = design.GetStitchReader();
  if (reader) DesignSplitting::RescaleStitches(*reader, bounds, horizontal, compensation, side);
}

// Cuts the design in two within rect; the part inside the split polygon goes to first, the rest to
// second. Method 0 searches a route through the stitches, any other cuts straight. False when the
// design does not reach across the split area or the polygon cannot be used.
bool SplitDesignIntoTwo(const IDesign& design, const RectI& rect, int splitMethod,
                        int intelligentTolerance, int straightLineCompensation, IDesign& first,
                        IDesign& second) {
  bool topToBottom = false;
  const RectI area =
      DesignSplitting::SplitArea(rect, splitMethod, intelligentTolerance, topToBottom);
  if (!DesignSplitting::ReachesAcross(design.GetDesignRectangle(), area, topToBottom)) return false;

  CDesignSplitter splitter;
  splitter.SetAllowReverse(false);
  // The parts are joined by hidden moves, never along the cut.
  splitter.SetSkirt(false);
  std::vector<PointI> polygon;
  if (splitMethod != 0)
    DesignSplitting::GetStraightSplitLine(area, topToBottom, polygon);
  else
    DesignSplitting::GetAutoSplitLine<CCutRouteFinderFast>(design, area, topToBottom, polygon,
                                                           true);
  if (!splitter.SplitDesign(&design, &first, &second, polygon.data(),
                            static_cast<int>(polygon.size())))
    return false;
  // Only method 1 is compensated, and only after the split, since each part is rescaled by its own
  // bounds and side.
  if (splitMethod == 1 && straightLineCompensation > 0) {
    RescaleDesign(first, topToBottom, straightLineCompensation, 0);
    RescaleDesign(second, topToBottom, straightLineCompensation, 1);
  }
  return true;
}

// Returns the part inside or outside the polygon as a new design. Null means there was nothing to
// cut or the polygon was unusable; a part without stitches still comes back as a design.
std::unique_ptr<CSimpleDesign> CutOutDesignWithPolygon(const IDesign* design, const PointI* polygon,
                                                       int count, bool keepInside, bool optimize,
                                                       bool allowReverse, bool useStartAndEnd,
                                                       const PointI* startPoint,
                                                       const PointI* endPoint) {
  if (design == nullptr || design->GetStitchCount() == 0) return nullptr;
  CDesignSplitter splitter;
  splitter.SetOptimize(optimize);
  splitter.SetAllowReverse(allowReverse);
  // Start and end count only as a pair: with one of them null, neither is used.
  if (useStartAndEnd && startPoint != nullptr && endPoint != nullptr)
    splitter.SetStartAndEnd(startPoint, endPoint);
  auto result = std::make_unique<CSimpleDesign>();
  // The null target marks the side not wanted, so no sewing sequence is built for it.
  const bool split = keepInside
                         ? splitter.SplitDesign(design, result.get(), nullptr, polygon, count)
                         : splitter.SplitDesign(design, nullptr, result.get(), polygon, count);
  if (!split) return nullptr;
  return result;
}

}  // namespace KyvSoftware::StitchAlgorithms
