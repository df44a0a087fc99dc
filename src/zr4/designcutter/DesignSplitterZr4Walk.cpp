// The stitch walk of the design splitter: one pass over the stitches that cuts every
// segment crossing the cut line, hands the pieces to the side they lie on and groups
// each side's stitches into elements.
#include <algorithm>
#include <climits>

#include "maths/KyvCurveFlattening.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolygonIntersect.h"
#include "maths/Rounding.h"
#include "zr4/designcutter/DesignSplitterZr4.h"
#include "zr4/emb/AppliqueData.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

using Maths::RoundHalfAwayFromZero;
using Zr4::CEmbStitch;
using Zr4::EmbStitchType;

namespace {

// Both ends of an element belong to it, so an index equal to first or last counts as covered.
bool Covered(const CDesignSplitter::VectorOfElements& elements, std::int32_t index) {
  return std::any_of(elements.begin(), elements.end(), [index](const auto& e) {
    return e.first <= index && index <= e.last;
  });
}

// Unattached appliques are sewn right after the element before them. One before the
// side's first element is sewn at the start of that element, after its first stitch (the
// part's opening colour change), so that the part keeps it.
void AssociateUnattachedAppliques(CDesignSplitter::VectorOfElements& elements) {
  // All elements of one side point to the same stitch vector, so the first element's pointer
  // serves for all of them.
  if (elements.empty() || elements.front().stitches == nullptr) return;
  std::vector<CEmbStitch>& stitches = *elements.front().stitches;
  std::vector<std::int32_t> unattached;
  // The indices are collected before anything is changed, because the loop below inserts into and
  // overwrites the same vector.
  for (std::size_t s = 0; s < stitches.size(); ++s) {
    const auto index = static_cast<std::int32_t>(s);
    if (stitches[s].type == EmbStitchType::Applique && !Covered(elements, index))
      unattached.push_back(index);
  }
  std::int32_t inserted = 0;
  for (std::int32_t s : unattached) {
    s += inserted;
    if (s < elements.front().first) {
      const std::int32_t at = elements.front().first + 1 + inserted;
      // Copied first, since the insertion moves the vector's contents.
      const CEmbStitch applique = stitches[static_cast<std::size_t>(s)];
      stitches.insert(stitches.begin() + at, applique);
      // Everything from the insertion point on moves up by one. With at 4, an element from 3 to 7
      // becomes 3 to 8 and the next from 8 to 12 becomes 9 to 13.
      for (CDesignSplitter::Element& e : elements) {
        if (e.first >= at) ++e.first;
        if (e.last >= at) ++e.last;
      }
      // The element now reaches over the inserted stitch even when it ended before it.
      elements.front().last = std::max(elements.front().last, at);
      ++inserted;
      continue;
    }
    // Finds the element that ends before the applique while the next one starts after it; INT_MAX
    // stands in for the missing successor of the last element.
    for (std::size_t j = 0; j < elements.size(); ++j) {
      const std::int32_t successorFirst = j + 1 < elements.size() ? elements[j + 1].first : INT_MAX;
      if (elements[j].last < s && successorFirst > s) {
        // The element grows by one slot and the applique is written there. For an element from 2
        // to 5 and appliques at 7 and 8, they go to slots 6 and 7 in that order. The slot lies at
        // or before the applique and before the next element, so no stitch of that next element is
        // overwritten.
        ++elements[j].last;
        stitches[static_cast<std::size_t>(elements[j].last)] = stitches[static_cast<std::size_t>(s)];
        break;
      }
    }
  }
}

}  // namespace

std::vector<PointI> CDesignSplitter::PositionsOf(const Element& e) {
  std::vector<PointI> positions;
  for (std::int32_t i = e.first; i <= e.last; ++i)
    positions.push_back((*e.stitches)[static_cast<std::size_t>(i)].position);
  return positions;
}

// The element starts at the last stitch already in the side's list, so the entry stitch must be
// appended before this call. An element that is already open is left as it is.
void CDesignSplitter::OpenElement(Element& element, std::vector<CEmbStitch>& sideStitches,
                                  std::int32_t colour, std::int32_t cutIndex) const {
  if (element.open || sideStitches.empty()) return;
  element.open = true;
  element.stitches = &sideStitches;
  element.first = LastStitchOf(sideStitches);
  element.startPosition = ArcPositionOn(cutIndex, sideStitches.back().position);
  element.colour = colour;
}

void CDesignSplitter::CloseElement(Element& element, std::vector<CEmbStitch>& sideStitches,
                                   std::int32_t cutIndex, VectorOfElements& elements,
                                   std::vector<OverlapElementPair>& links, bool atCut) const {
  if (!element.open) return;
  element.stitches = &sideStitches;
  element.last = LastStitchOf(sideStitches);
  // A dropped single stitch remains in the side's list, just not covered by any element. Without
  // atCut the end position is -1, as the run did not end on the cut line.
  if (element.first != element.last)
    KeepElement(element, atCut ? ArcPositionOn(cutIndex, sideStitches.back().position) : -1,
                elements, links);
  // first and last are not reset, because opening and closing the next element set them again.
  element.startPosition = -1;
  element.endPosition = -1;
  element.stitched = false;
  element.bounds = RectI{0, 0, 0, 0};
  element.colour = -1;
  element.open = false;
}

// The new stitch copies the side's last one but takes its visibility from the given stitch. An
// empty side has nothing to copy and gets no stitch.
void CDesignSplitter::AddStitchBackOntoCutLine(std::vector<CEmbStitch>& side, const PointI& point,
                                               const CEmbStitch& stitch) const {
  CBackContainer<std::vector<CEmbStitch>> container(side);
  MakeNavi().AddLongStitchToNewPosition(container, point, stitch.visible);
}

// Walks over pairs of neighbours, where cur is the stitch already dealt with and next the one to
// hand out. The closing steps depend on their order: elements must be closed before appliques can
// be matched to them, and the output lists copy the final element ranges.
void CDesignSplitter::Split(std::vector<CEmbStitch>& stitches) {
  if (stitches.empty()) return;
  const auto onLine = CutLinePixels();
  std::vector<CEmbStitch>& s0 = m_sides[0].stitches;
  std::vector<CEmbStitch>& s1 = m_sides[1].stitches;
  VectorOfElements& elements0 = *m_sides[0].elements;
  VectorOfElements& elements1 = *m_sides[1].elements;
  Element e0;
  Element e1;
  e0.stitches = &s0;
  e1.stitches = &s1;
  using DesignSplitting::WalkState;
  // q0 is used entering side 0 or leaving side 1, q1 entering side 1 or leaving side 0.
  DesignSplitting::WalkPosition at;
  StartWalk(stitches[0], 0, e0, at, onLine);

  const auto distributeApplique = [&](const CEmbStitch& applique) {
    // An applique stitch without applique data has no outline to classify, so it goes to the side
    // the walk is on.
    const auto* data = dynamic_cast<const Zr4::AppliqueData*>(applique.payload.get());
    if (data == nullptr) {
      AppendToState(at.state, applique);
      return;
    }
    const int kind = ClassifyApplique(*data);  // 0 inside, 1 outside, 2 both
    const int inside = InsideSide();
    for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
      // If the inside is side 1, kind 0 goes to side 1, kind 1 to side 0 and kind 2 to both.
      const bool receives = kind == 2 || (kind == 0) == (sideIndex == inside);
      if (!receives || !m_want[sideIndex]) continue;
      std::vector<CEmbStitch>& side = m_sides[sideIndex].stitches;
      CEmbStitch copy = applique;
      // Each copy sits on its side's last stitch, so it causes no travel on that side.
      if (!side.empty()) copy.position = side.back().position;
      side.push_back(copy);
    }
  };

  // The colour block index: -1 before the first colour change, 0 after it. It is counted when the
  // change is cur, so one at the very end of the design opens no block.
  std::int32_t c = -1;
  VectorOfIntersects crossings;
  for (std::size_t i = 0; i + 1 < stitches.size(); ++i) {
    const CEmbStitch& cur = stitches[i];
    CEmbStitch& next = stitches[i + 1];

    if (cur.type == EmbStitchType::ColourChange) {
      ++c;
      RepeatColourChange(cur, e0, e1, c, at);
    }

    // Without movement nothing can cross the cut line. Only stops, trims and appliques are passed
    // on; a plain stitch is dropped, and a colour change is handled when it becomes cur.
    if (next.position == cur.position) {
      if (next.type == EmbStitchType::Stop || next.type == EmbStitchType::Trim)
        AppendToState(at.state, next);
      else if (next.type == EmbStitchType::Applique)
        distributeApplique(next);
      continue;
    }
    if (next.type == EmbStitchType::Applique) {
      distributeApplique(next);
      continue;
    }

    if (cur.type == EmbStitchType::Trim) {
      // The move after a trim is hidden and cuts nothing.
      next.visible = false;
      // Only the end point decides the side, as the hidden move is not cut. The other side's
      // element is closed, but one already open on this side continues, so a trim alone does not
      // split an element.
      if (SideOf(next.position) == 0) {
        if (m_want[1]) CloseElement(e1, s1, at.q0, elements1, m_sides[1].links, true);
        at.state = WalkState::Side0;
        at.q1 = -1;
        if (m_want[0]) {
          if (s0.back().position != next.position) s0.push_back(next);
          if (!e0.open) OpenElement(e0, s0, c, at.q0);
        }
      } else {
        if (m_want[0]) CloseElement(e0, s0, at.q1, elements0, m_sides[0].links, true);
        at.state = WalkState::Side1;
        at.q0 = -1;
        if (m_want[1]) {
          // Side 1 can still be empty here, because the walk starts on side 0.
          if (s1.empty() || s1.back().position != next.position) s1.push_back(next);
          if (!e1.open) OpenElement(e1, s1, c, at.q1);
        }
      }
      continue;
    }

    WalkMovingSegment(cur, next, crossings, e0, e1, at, onLine, c);
  }

  // The design may end in the middle of a run, and only closed elements are sewn.
  CloseOpenElements(e0, e1, at);
  AssociateUnattachedAppliques(elements0);
  AssociateUnattachedAppliques(elements1);
  CreateOutputStitchList();
}

// Turns each outline into pixels and returns 2 at the first one that crosses the cut polygon. If
// none does, one pixel is enough to tell the side, and it is taken from the first shape that has
// any. An applique without pixels counts as outside.
int CDesignSplitter::ClassifyApplique(const Zr4::AppliqueData& applique) const {
  const auto n = static_cast<int>(m_cutLine.size());
  bool hasPixel = false;
  PointI firstPixel{0, 0};
  std::vector<PointI> points;
  std::vector<int> types;
  for (const auto& shape : applique.shapes) {
    points.clear();
    types.clear();
    for (const Zr4::AppliqueData::Point_Corner& pc : shape) {
      points.push_back({RoundHalfAwayFromZero(static_cast<double>(pc.point.x)),
                        RoundHalfAwayFromZero(static_cast<double>(pc.point.y))});
      types.push_back(pc.isCorner ? 1 : 0);
    }
    const std::vector<PointI> pixels =
        Maths::KyvCurveToPixels(points.data(), types.data(), static_cast<int>(points.size()), nullptr);
    if (Maths::CheckPolygonIntersectsPolygon(pixels.data(), static_cast<int>(pixels.size()),
                                             m_cutLine.data(), n))
      return 2;
    if (!hasPixel && !pixels.empty()) {
      hasPixel = true;
      firstPixel = pixels.front();
    }
  }
  if (!hasPixel) return 1;
  return Maths::CheckPointInPolygon(m_cutLine.data(), n, firstPixel) ? 0 : 1;
}

}  // namespace KyvSoftware::StitchAlgorithmsZr4
