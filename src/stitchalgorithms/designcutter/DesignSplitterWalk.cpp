// The stitch walk of the classic design splitter: one pass over the stitches that cuts
// every segment crossing the cut line, hands the pieces to the side they lie on and
// groups each side's stitches into elements, one colour index each.
#include <iterator>

#include "stitchalgorithms/designcutter/DesignSplitter.h"

namespace KyvSoftware::StitchAlgorithms {

namespace {

// A shown jump where an element begins or ends is sewn as a stitch.
void PlainForShownJump(CAbsStitchList& side) {
  if (side.empty()) return;
  CAbsStitch& last = side.back();
  if (last.type == kAbsStitchJump && last.visible != 0) last.type = kAbsStitchNormal;
}

}  // namespace

std::vector<PointI> CDesignSplitter::PositionsOf(const Element& e) {
  std::vector<PointI> positions;
  for (auto it = e.first;; ++it) {
    positions.push_back(it->position);
    if (it == e.last) break;
  }
  return positions;
}

void CDesignSplitter::OpenElement(Element& element, CAbsStitchList& sideStitches,
                                  std::int32_t colour, std::int32_t cutIndex) const {
  PlainForShownJump(sideStitches);
  if (element.open || sideStitches.empty()) return;
  element.open = true;
  element.first = LastStitchOf(sideStitches);
  element.startPosition = ArcPositionOn(cutIndex, sideStitches.back().position);
  element.colour = colour;
}

void CDesignSplitter::CloseElement(Element& element, CAbsStitchList& sideStitches,
                                   std::int32_t cutIndex, VectorOfElements& elements,
                                   std::vector<OverlapElementPair>& links, bool atCut) const {
  PlainForShownJump(sideStitches);
  if (!element.open) return;
  if (!sideStitches.empty()) {
    element.last = LastStitchOf(sideStitches);
    if (element.first != element.last)
      KeepElement(element, atCut ? ArcPositionOn(cutIndex, sideStitches.back().position) : -1,
                  elements, links);
  }
  element = Element{};
}

void CDesignSplitter::AddStitchBackOntoCutLine(CAbsStitchList& side, const PointI& point,
                                               const CAbsStitch&) {
  // Back onto the cut line where this side goes on: a shown stitch.
  CAbsStitch along = side.back();
  along.position = point;
  along.type = kAbsStitchNormal;
  along.visible = 1;
  side.push_back(along);
}

void CDesignSplitter::Split(const CAbsStitchList& stitches) {
  if (stitches.empty()) return;
  const auto onLine = CutLinePixels();
  Element e0;
  Element e1;
  DesignSplitting::WalkPosition at;
  StartWalk(stitches.front(), stitches.front().colourIndex, e0, at, onLine);

  std::int32_t c = -1;
  std::int32_t previousColour = -1;
  VectorOfIntersects crossings;
  for (auto it = stitches.begin(); std::next(it) != stitches.end(); ++it) {
    const CAbsStitch& cur = *it;
    const CAbsStitch& next = *std::next(it);

    // A colour block is a run of one colour index: where it changes, each side takes a
    // colour change.
    if (cur.colourIndex != previousColour) {
      c = cur.colourIndex;
      CAbsStitch change = cur;
      change.type = kAbsStitchColourChange;
      RepeatColourChange(change, e0, e1, c, at);
    }
    previousColour = cur.colourIndex;

    if (next.position == cur.position) {
      if (next.type == kAbsStitchStop || next.type == kAbsStitchTrim) AppendToState(at.state, next);
      continue;
    }
    WalkMovingSegment(cur, next, crossings, e0, e1, at, onLine, c);
  }

  CloseOpenElements(e0, e1, at);
  CreateOutputStitchList();
}

}  // namespace KyvSoftware::StitchAlgorithms
