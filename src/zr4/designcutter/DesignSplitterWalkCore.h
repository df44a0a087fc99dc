#pragma once
// What the stitch walk of the design splitter does alike over both design models: its
// start, the geometry and links of an element, keeping a closed one, the step from the
// cut line into a side, the colour change repeated on both sides, and one moving stitch
// segment handed to the sides. The model's splitter derives from it, befriends it and
// keeps its stitches and elements; it gives
//   static std::vector<PointI> PositionsOf(const Element&)   the element's positions
//   static auto LastStitchOf(Side&)        where an element at the side's end stands
//   void AddStitchBackOntoCutLine(Side&, const PointI& point, const Stitch& stitch)
//                                          the way along the cut line to point
//   static constexpr auto kPlainStitch     the type of a sewn stitch
// and the members OpenElement, CloseElement, GetSortedShapePixels, CheckPointOnCutLine,
// FindCutPositionsOnStitch and SideOf, and the fields m_want, m_sides, m_optimize,
// m_cutLine and m_arcPositions.
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "zr4/designcutter/DesignSplitterCore.h"

namespace KyvSoftware::DesignSplitting {

template <class Derived, class Element, class Stitch>
class CDesignSplitterWalkCore {
 protected:
  using Elements = std::vector<Element>;

  ~CDesignSplitterWalkCore() = default;

  static void CalculateBoundingRectangle(Element& element) {
    element.bounds = GrownBounds(Derived::PositionsOf(element));
  }
  static void GetLinks(const Elements& elements, std::vector<OverlapElementPair>& links) {
    GetLinksOf(elements, links, Derived::PositionsOf);
  }
  static bool CheckStitchesOverlapping(const Element& a, const Element& b, const RectI& area) {
    return PolylinesMeetIn(Derived::PositionsOf(a), Derived::PositionsOf(b), area);
  }

  void FromCutlineToSide0(Element& e0, Element& e1, const PointI& point, std::int32_t cutIndex,
                          const Stitch& stitch, std::int32_t colour) {
    FromCutlineToSide(0, e0, e1, point, cutIndex, stitch, colour);
  }
  void FromCutlineToSide1(Element& e0, Element& e1, const PointI& point, std::int32_t cutIndex,
                          const Stitch& stitch, std::int32_t colour) {
    FromCutlineToSide(1, e1, e0, point, cutIndex, stitch, colour);
  }
  // Leaves the cut line into side to: closes the element on the other side and opens one
  // on this side from the crossing point.
  void FromCutlineToSide(int to, Element& opened, Element& closed, const PointI& point,
                         std::int32_t cutIndex, const Stitch& stitch, std::int32_t colour) {
    Derived& self = Self();
    const int from = 1 - to;
    if (self.m_want[from])
      self.CloseElement(closed, self.m_sides[from].stitches, cutIndex, ElementsOf(from),
                        self.m_sides[from].links, true);
    if (!self.m_want[to]) return;
    auto& side = self.m_sides[to].stitches;
    // A side without stitches starts at the crossing point, in the colour and flags of the
    // stitch that leads there, so that no element opens over nothing.
    if (side.empty()) {
      Stitch first = stitch;
      first.position = point;
      first.type = Derived::kPlainStitch;
      side.push_back(first);
    }
    if (side.back().position != point) self.AddStitchBackOntoCutLine(side, point, stitch);
    self.OpenElement(opened, side, colour, cutIndex);
    if (side.back().position != stitch.position) side.push_back(stitch);
  }

  // The arc position of a point on cut-line segment cutIndex; -1 for no segment.
  std::int32_t ArcPositionOn(std::int32_t cutIndex, const PointI& point) const {
    const Derived& self = static_cast<const Derived&>(*this);
    return cutIndex == -1
               ? -1
               : ArcPositionOfPoint(self.m_cutLine, self.m_arcPositions, cutIndex, point);
  }
  // A closed element of more than one stitch joins the side's elements with its end and
  // bounds, and its links when the order is optimized.
  void KeepElement(Element& element, std::int32_t endPosition, Elements& elements,
                   std::vector<OverlapElementPair>& links) const {
    element.endPosition = endPosition;
    CalculateBoundingRectangle(element);
    element.open = false;
    elements.push_back(element);
    if (static_cast<const Derived&>(*this).m_optimize) GetLinks(elements, links);
  }

  // Whether a point is a pixel of the cut line.
  auto CutLinePixels() const {
    std::vector<PointI> pixels;
    static_cast<const Derived&>(*this).GetSortedShapePixels(pixels);
    return [pixels = std::move(pixels)](const PointI& p) {
      return Derived::CheckPointOnCutLine(pixels, p);
    };
  }
  // The walk's start at the design's first stitch: side 0 takes it, opening an element of
  // the colour with it when it lies off the cut line.
  template <class OnLine>
  void StartWalk(const Stitch& first, std::int32_t colour, Element& e0, WalkPosition& at,
                 const OnLine& onLine) {
    Derived& self = Self();
    at.state = onLine(first.position) ? WalkState::OnLine : WalkState::Side0;
    if (!self.m_want[0]) return;
    auto& s0 = self.m_sides[0].stitches;
    s0.push_back(first);
    if (at.state != WalkState::Side0) return;
    e0.open = true;
    e0.first = Derived::LastStitchOf(s0);
    e0.startPosition = -1;
    e0.colour = colour;
  }
  // Every colour change is repeated at the end of each side, so that each side's pieces
  // know their colour: change, at the side's last position, closes the open element and
  // opens one of colour after it.
  void RepeatColourChange(const Stitch& change, Element& e0, Element& e1, std::int32_t colour,
                          WalkPosition& at) {
    Derived& self = Self();
    if (self.m_want[0]) RepeatColourChangeOn(0, e0, change, colour, at.q1);
    if (self.m_want[1] && !self.m_sides[1].stitches.empty())
      RepeatColourChangeOn(1, e1, change, colour, at.q0);
  }
  // A stitch that does not move goes to the side the walk stands on, when wanted.
  void AppendToState(WalkState state, const Stitch& stitch) {
    Derived& self = Self();
    if (state == WalkState::Side0 && self.m_want[0])
      self.m_sides[0].stitches.push_back(stitch);
    else if (state == WalkState::Side1 && self.m_want[1])
      self.m_sides[1].stitches.push_back(stitch);
  }
  // The moving stitch segment cur -> next, cut at its crossings of the cut line.
  template <class OnLine>
  void WalkMovingSegment(const Stitch& cur, const Stitch& next, VectorOfIntersects& crossings,
                         Element& e0, Element& e1, WalkPosition& at, const OnLine& onLine,
                         std::int32_t colour) {
    Derived& self = Self();
    crossings.clear();
    self.FindCutPositionsOnStitch(cur.position, next.position, crossings);
    WalkSegment(
        cur, next, crossings, e0.open, e1.open, at, onLine,
        [&self](const PointI& p) { return self.SideOf(p); },
        [&self](int side, const Stitch& stitch) {
          if (self.m_want[side]) self.m_sides[side].stitches.push_back(stitch);
        },
        [&](int side, const PointI& point, std::int32_t cutIndex, const Stitch& stitch) {
          if (side == 0)
            FromCutlineToSide0(e0, e1, point, cutIndex, stitch, colour);
          else
            FromCutlineToSide1(e0, e1, point, cutIndex, stitch, colour);
        });
  }
  // The walk's end: the elements still open close where the walk stands.
  void CloseOpenElements(Element& e0, Element& e1, const WalkPosition& at) {
    Derived& self = Self();
    if (self.m_want[0])
      self.CloseElement(e0, self.m_sides[0].stitches, at.q1, ElementsOf(0), self.m_sides[0].links,
                        false);
    if (self.m_want[1])
      self.CloseElement(e1, self.m_sides[1].stitches, at.q0, ElementsOf(1), self.m_sides[1].links,
                        false);
  }

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }

  // A side's elements, held by value or through a pointer.
  Elements& ElementsOf(int side) {
    auto& elements = Self().m_sides[side].elements;
    if constexpr (std::is_same_v<std::decay_t<decltype(elements)>, Elements>)
      return elements;
    else
      return *elements;
  }

  void RepeatColourChangeOn(int sideIndex, Element& e, const Stitch& change, std::int32_t colour,
                            std::int32_t& leaving) {
    Derived& self = Self();
    auto& side = self.m_sides[sideIndex].stitches;
    Stitch copy = change;
    copy.position = side.back().position;
    if (e.open) {
      self.CloseElement(e, side, leaving, ElementsOf(sideIndex), self.m_sides[sideIndex].links,
                        false);
      side.push_back(copy);
      self.OpenElement(e, side, colour, -1);
    } else {
      side.push_back(copy);
    }
    leaving = -1;
  }
};

}  // namespace KyvSoftware::DesignSplitting
