// The stitch walk of the classic design splitter: one pass over the stitches that cuts
// every segment crossing the cut line, hands the pieces to the side they lie on and
// groups each side's stitches into elements, one colour index each.
#include <algorithm>
#include <climits>
#include <iterator>

#include "stitchalgorithms/designcutter/DesignSplitter.h"

namespace KyvSoftware::StitchAlgorithms {

namespace {

std::vector<PointI> PositionsOf(const CDesignSplitter::Element& e) {
  std::vector<PointI> positions;
  for (auto it = e.first;; ++it) {
    positions.push_back(it->position);
    if (it == e.last) break;
  }
  return positions;
}

// A shown jump where an element begins or ends is sewn as a stitch.
void PlainForShownJump(CAbsStitchList& side) {
  if (side.empty()) return;
  CAbsStitch& last = side.back();
  if (last.type == kAbsStitchJump && last.visible != 0) last.type = kAbsStitchNormal;
}

}  // namespace

void CDesignSplitter::OpenElement(Element& element, CAbsStitchList& sideStitches,
                                  std::int32_t colour, std::int32_t cutIndex) const {
  PlainForShownJump(sideStitches);
  if (element.open || sideStitches.empty()) return;
  element.open = true;
  element.first = std::prev(sideStitches.end());
  element.startPosition =
      cutIndex == -1 ? -1
                     : DesignSplitting::ArcPositionOfPoint(m_cutLine, m_arcPositions, cutIndex,
                                                           sideStitches.back().position);
  element.colour = colour;
}

void CDesignSplitter::CloseElement(Element& element, CAbsStitchList& sideStitches,
                                   std::int32_t cutIndex, VectorOfElements& elements,
                                   std::vector<OverlapElementPair>& links, bool atCut) const {
  PlainForShownJump(sideStitches);
  if (!element.open) return;
  if (!sideStitches.empty()) {
    element.last = std::prev(sideStitches.end());
    if (element.first != element.last) {
      element.endPosition = cutIndex != -1 && atCut ? DesignSplitting::ArcPositionOfPoint(
                                                          m_cutLine, m_arcPositions, cutIndex,
                                                          sideStitches.back().position)
                                                    : -1;
      CalculateBoundingRectangle(element);
      element.open = false;
      elements.push_back(element);
      if (m_optimize) GetLinks(elements, links);
    }
  }
  element = Element{};
}

void CDesignSplitter::CalculateBoundingRectangle(Element& element) {
  element.bounds = DesignSplitting::GrownBounds(PositionsOf(element));
}

void CDesignSplitter::GetLinks(const VectorOfElements& elements,
                               std::vector<OverlapElementPair>& links) {
  DesignSplitting::GetLinksOf(elements, links, PositionsOf);
}

bool CDesignSplitter::CheckStitchesOverlapping(const Element& a, const Element& b,
                                               const RectI& area) {
  return DesignSplitting::PolylinesMeetIn(PositionsOf(a), PositionsOf(b), area);
}

void CDesignSplitter::FromCutlineToSide(int to, Element& opened, Element& closed,
                                        const PointI& point, std::int32_t cutIndex,
                                        const CAbsStitch& stitch, std::int32_t colour) {
  const int from = 1 - to;
  if (m_want[from])
    CloseElement(closed, m_sides[from].stitches, cutIndex, m_sides[from].elements,
                 m_sides[from].links, true);
  if (!m_want[to]) return;
  CAbsStitchList& side = m_sides[to].stitches;
  // A side without stitches starts at the crossing point, in the colour and flags of the
  // stitch that leads there.
  if (side.empty()) {
    CAbsStitch first = stitch;
    first.position = point;
    first.type = kAbsStitchNormal;
    side.push_back(first);
  }
  if (side.back().position != point) {
    // Back onto the cut line where this side goes on: a shown stitch.
    CAbsStitch along = side.back();
    along.position = point;
    along.type = kAbsStitchNormal;
    along.visible = 1;
    side.push_back(along);
  }
  OpenElement(opened, side, colour, cutIndex);
  if (side.back().position != stitch.position) side.push_back(stitch);
}

void CDesignSplitter::FromCutlineToSide0(Element& e0, Element& e1, const PointI& point,
                                         std::int32_t cutIndex, const CAbsStitch& stitch,
                                         std::int32_t colour) {
  FromCutlineToSide(0, e0, e1, point, cutIndex, stitch, colour);
}

void CDesignSplitter::FromCutlineToSide1(Element& e0, Element& e1, const PointI& point,
                                         std::int32_t cutIndex, const CAbsStitch& stitch,
                                         std::int32_t colour) {
  FromCutlineToSide(1, e1, e0, point, cutIndex, stitch, colour);
}

void CDesignSplitter::Split(const CAbsStitchList& stitches) {
  if (stitches.empty()) return;
  std::vector<PointI> pixels;
  GetSortedShapePixels(pixels);
  const auto onLine = [&pixels](const PointI& p) { return CheckPointOnCutLine(pixels, p); };

  CAbsStitchList& s0 = m_sides[0].stitches;
  CAbsStitchList& s1 = m_sides[1].stitches;
  Element e0;
  Element e1;
  std::int32_t c = -1;
  using DesignSplitting::WalkState;
  const CAbsStitch& firstStitch = stitches.front();
  DesignSplitting::WalkPosition at;
  at.state = onLine(firstStitch.position) ? WalkState::OnLine : WalkState::Side0;
  if (m_want[0]) {
    s0.push_back(firstStitch);
    if (at.state == WalkState::Side0) {
      e0.open = true;
      e0.first = s0.begin();
      e0.startPosition = -1;
      e0.colour = firstStitch.colourIndex;
    }
  }

  // Every change of colour is repeated at the end of each side as a colour change, so
  // that each side's pieces know their colour.
  const auto repeatColourChange = [&](int sideIndex, Element& e, const CAbsStitch& change,
                                      std::int32_t& leaving) {
    CAbsStitchList& side = m_sides[sideIndex].stitches;
    CAbsStitch copy = change;
    copy.type = kAbsStitchColourChange;
    copy.position = side.back().position;
    if (e.open) {
      CloseElement(e, side, leaving, m_sides[sideIndex].elements, m_sides[sideIndex].links, false);
      side.push_back(copy);
      OpenElement(e, side, c, -1);
    } else {
      side.push_back(copy);
    }
    leaving = -1;
  };

  const auto appendToState = [&](const CAbsStitch& stitch) {
    if (at.state == WalkState::Side0 && m_want[0])
      s0.push_back(stitch);
    else if (at.state == WalkState::Side1 && m_want[1])
      s1.push_back(stitch);
  };

  std::int32_t previousColour = -1;
  VectorOfIntersects crossings;
  for (auto it = stitches.begin(); std::next(it) != stitches.end(); ++it) {
    const CAbsStitch& cur = *it;
    const CAbsStitch& next = *std::next(it);

    if (cur.colourIndex != previousColour) {
      c = cur.colourIndex;
      if (m_want[0]) repeatColourChange(0, e0, cur, at.q1);
      if (m_want[1] && !s1.empty()) repeatColourChange(1, e1, cur, at.q0);
    }
    previousColour = cur.colourIndex;

    if (next.position == cur.position) {
      if (next.type == kAbsStitchStop || next.type == kAbsStitchTrim) appendToState(next);
      continue;
    }

    crossings.clear();
    FindCutPositionsOnStitch(cur.position, next.position, crossings);
    DesignSplitting::WalkSegment(
        cur, next, crossings, e0.open, e1.open, at, onLine,
        [this](const PointI& p) { return SideOf(p); },
        [&](int side, const CAbsStitch& stitch) {
          if (m_want[side]) m_sides[side].stitches.push_back(stitch);
        },
        [&](int side, const PointI& point, std::int32_t cutIndex, const CAbsStitch& stitch) {
          if (side == 0)
            FromCutlineToSide0(e0, e1, point, cutIndex, stitch, c);
          else
            FromCutlineToSide1(e0, e1, point, cutIndex, stitch, c);
        });
  }

  if (m_want[0]) CloseElement(e0, s0, at.q1, m_sides[0].elements, m_sides[0].links, false);
  if (m_want[1]) CloseElement(e1, s1, at.q0, m_sides[1].elements, m_sides[1].links, false);
  CreateOutputStitchList();
}

}  // namespace KyvSoftware::StitchAlgorithms
