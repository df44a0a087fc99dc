#pragma once
// What the design splitter does alike over both design models: the geometry of the
// closed cut line (arc positions, its pixels, crossings of a stitch, locating a point on
// it), the vertices a skirt runs through, the overlap test and links of elements, the
// plain and the optimized sewing order, the cut polygons and the widening of the parts.
// Each model keeps its own stitches and elements and hands them in through small
// functions.
//
// Lengths are design units (a tenth of a millimetre), y grows downwards. An arc position
// is the length along the cut line from its first point, each step between vertices
// rounded on its own; -1 means "not on the cut line".
#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware::DesignSplitting {

using CommonTypes::PointI;
using CommonTypes::RectI;

// A crossing of a stitch with the cut line.
struct Intersect {
  PointI position;       // rounded
  std::int32_t segment;  // cut-line segment i joins points i and i + 1
  double fraction;       // along the stitch, 0 at its start and 1 at its end
};
using VectorOfIntersects = std::vector<Intersect>;  // sorted by fraction

// One stitch segment, as the overlap test of elements sees it.
struct Line {
  PointI from;
  PointI to;
};

// Element second overlaps element first and is sewn after it.
struct OverlapElementPair {
  std::int32_t first;
  std::int32_t second;
};

// The polygon round the inside part reaches this far (600 mm) beyond the cut.
constexpr std::int32_t kFar = 6000;

std::int32_t ClampToInt32(std::int64_t v);

// The parameter t of the foot of p on the line through a and b (0 at a, 1 at b; 0.5 and
// the foot at a when a = b); distance receives the distance from p to the foot.
double GetDistancePointToLine(const PointI& a, const PointI& b, const PointI& p, double& distance);

// d[0] = 0, d[i] = d[i - 1] + the rounded length of segment i - 1.
void CalculateArcPositions(const std::vector<PointI>& line,
                           std::vector<std::int32_t>& arcPositions);
// The arc position of a point on segment cutIndex.
std::int32_t ArcPositionOfPoint(const std::vector<PointI>& line,
                                const std::vector<std::int32_t>& arcPositions,
                                std::int32_t cutIndex, const PointI& point);
// The line's pixels, sorted with LessYX for PointOnPixels.
void GetSortedLinePixels(const std::vector<PointI>& line, std::vector<PointI>& pixels);
bool PointOnPixels(const std::vector<PointI>& pixels, const PointI& point);
// Inserts the crossings of the stitch from -> to in fraction order; a crossing at a
// position already listed is dropped.
void FindCutPositionsOnStitch(const std::vector<PointI>& line, const PointI& from, const PointI& to,
                              VectorOfIntersects& crossings);
// The arc position of a point within tolerance of the line, else -1.
std::int32_t LocatePointOnCutLine(const std::vector<PointI>& line,
                                  const std::vector<std::int32_t>& arcPositions,
                                  const PointI& point, double tolerance);
// The shorter way between two arc positions along the closed line.
std::int64_t CyclicDistance(const std::vector<std::int32_t>& arcPositions, std::int32_t a,
                            std::int32_t b);

// The vertices a skirt from arc position from to arc position to passes, the shorter
// way round.
std::vector<PointI> SkirtPath(const PointI* line, std::int32_t count,
                              const std::int32_t* arcPositions, std::int32_t from, std::int32_t to);

// Sews a skirt path: append(point) adds a running stitch, dropLast() takes the last one
// away. Points closer than 10 to the last sewn one are left out; the path's end replaces
// a last sewn point closer than 5 to it.
template <class Append, class DropLast>
void SewSkirtPath(const std::vector<PointI>& path, Append append, DropLast dropLast);

enum class WalkState { Side0, Side1, OnLine };

// Where the stitch walk stands: its side, and the cut-line segments it last crossed: q0
// is used when the walk enters side 0 or leaves side 1, q1 when it enters side 1 or
// leaves side 0 (-1 for none).
struct WalkPosition {
  WalkState state = WalkState::Side0;
  std::int32_t q0 = -1;
  std::int32_t q1 = -1;
};

// One moving stitch segment cur -> next of the walk, with its crossings of the cut line
// (in fraction order): the pieces go to the sides they lie on. onLine(p) tells a cut-line
// pixel, sideOf(p) the side of a point; append(side, stitch) adds to a wanted side;
// toSide(side, point, cutIndex, stitch) leaves the cut line at the point into the side.
// e0Open and e1Open tell whether an element is open on side 0 and side 1.
template <class Stitch, class OnLine, class SideOf, class Append, class ToSide>
void WalkSegment(const Stitch& cur, const Stitch& next, VectorOfIntersects& crossings, bool e0Open,
                 bool e1Open, WalkPosition& at, OnLine onLine, SideOf sideOf, Append append,
                 ToSide toSide);

// The bounding box of the positions grown by 1 on every side.
RectI GrownBounds(const std::vector<PointI>& positions);

// Whether a segment of polyline a meets one of polyline b within the area (segments with
// both ends beyond one side of it are not looked at).
bool PolylinesMeetIn(const std::vector<PointI>& a, const std::vector<PointI>& b, const RectI& area);

// The links of the element just closed (the last one) with the earlier elements of its
// colour, element 0 left out. positions(e) gives an element's stitch positions in order.
template <class Stitch, class OnLine, class SideOf, class Append, class ToSide>
void WalkSegment(const Stitch& cur, const Stitch& next, VectorOfIntersects& crossings, bool e0Open,
                 bool e1Open, WalkPosition& at, OnLine onLine, SideOf sideOf, Append append,
                 ToSide toSide) {
  // Walking along the cut line, the stitch that leaves it starts where the walk stands.
  if (at.state == WalkState::OnLine &&
      (crossings.empty() || crossings.front().position != cur.position) && (e0Open || e1Open) &&
      onLine(cur.position))
    crossings.insert(crossings.begin(), Intersect{cur.position, e1Open ? at.q0 : at.q1, 0.0});

  if (crossings.empty()) {
    if (at.state == WalkState::Side0) {
      append(0, next);
    } else if (at.state == WalkState::Side1) {
      append(1, next);
    } else if (!onLine(next.position)) {
      if (sideOf(next.position) == 0) {
        toSide(0, cur.position, at.q0, next);
        at.state = WalkState::Side0;
        at.q1 = -1;
      } else {
        toSide(1, cur.position, at.q1, next);
        at.state = WalkState::Side1;
        at.q0 = -1;
      }
    }
    return;
  }

  std::int32_t A = at.q1;
  std::int32_t B = at.q0;
  for (std::size_t k = 0; k < crossings.size(); ++k) {
    Stitch piece = next;
    piece.position = crossings[k].position;
    const std::int32_t sk = crossings[k].segment;
    if (k == 0) {
      if (at.state == WalkState::Side0) {
        append(0, piece);
        A = sk;
      } else if (at.state == WalkState::Side1) {
        append(1, piece);
        B = sk;
      }
      continue;
    }
    // The piece between two crossings lies on the side of its middle.
    const Intersect& previous = crossings[k - 1];
    const PointI middle{Maths::RoundHalfAwayFromZero(
                            (static_cast<double>(previous.position.x) + piece.position.x) / 2),
                        Maths::RoundHalfAwayFromZero(
                            (static_cast<double>(previous.position.y) + piece.position.y) / 2)};
    if (sideOf(middle) == 0) {
      toSide(0, previous.position, previous.segment, piece);
      A = sk;
      B = previous.segment;
    } else {
      toSide(1, previous.position, previous.segment, piece);
      A = previous.segment;
      B = sk;
    }
  }
  const Intersect& lastCrossing = crossings.back();
  if (next.position == lastCrossing.position) {
    at.state = WalkState::OnLine;
    at.q0 = B;
    at.q1 = A;
  } else if (sideOf(next.position) == 0) {
    toSide(0, lastCrossing.position, lastCrossing.segment, next);
    at.state = WalkState::Side0;
    at.q0 = lastCrossing.segment;
    at.q1 = -1;
  } else {
    toSide(1, lastCrossing.position, lastCrossing.segment, next);
    at.state = WalkState::Side1;
    at.q1 = lastCrossing.segment;
    at.q0 = -1;
  }
}

template <class Element, class Positions>
void GetLinksOf(const std::vector<Element>& elements, std::vector<OverlapElementPair>& links,
                Positions positions);

// Both orders sew element 0 first. sew(element, reversed, newColour) sews one element;
// navigate(from, to, target) joins the arc positions towards the target point;
// firstPosition(element) and lastPosition(element) give its end stitches' positions.
template <class Element, class Sew, class Navigate, class Position>
void SewInPlainOrder(std::vector<Element>& elements, Sew sew, Navigate navigate,
                     Position firstPosition);
template <class Element, class Sew, class Navigate, class Position>
void SewInOptimizedOrder(std::vector<Element>& elements, std::vector<OverlapElementPair>& links,
                         bool allowReverse, const std::vector<std::int32_t>& arcPositions, Sew sew,
                         Navigate navigate, Position firstPosition, Position lastPosition);

// The working area of a split in two within rect and whether it is cut from top to
// bottom; the automatic route narrows it across the cut by the tolerance.
RectI SplitArea(const RectI& rect, int splitMethod, int intelligentTolerance, bool& topToBottom);
// Whether a design of these bounds reaches across the area.
bool ReachesAcross(const RectI& bounds, const RectI& area, bool topToBottom);
// Appends the closed polygon round everything left of the vertical line through the
// area's middle (topToBottom) or above the horizontal one, within +-kFar.
void GetStraightSplitLine(const RectI& area, bool topToBottom, std::vector<PointI>& line);
// Appends the finder's route through the area, or the straight line through its middle
// when it has none; with close, closed round the left (or top) part.
template <class Finder, class Design>
void GetAutoSplitLine(const Design& design, const RectI& area, bool topToBottom,
                      std::vector<PointI>& line, bool close);
// Scales the stitches the reader walks across the cut by (extent + 2 * compensation) /
// extent about the bounds' left-top corner (side 0) or right-bottom corner (side 1). A
// part without extent is left alone.
template <class Reader>
void RescaleStitches(Reader& reader, const RectI& bounds, bool horizontal, int compensation,
                     int side);

// ---------------------------------------------------------------------------------------

template <class Append, class DropLast>
void SewSkirtPath(const std::vector<PointI>& path, Append append, DropLast dropLast) {
  // Skirt stitches shorter than this are left out.
  constexpr double kSkirtMinStitch = 10;
  // A last kept vertex this close to the end gives way to it.
  constexpr double kSkirtEndMerge = 5;
  if (path.empty()) return;
  const auto distance = [](const PointI& a, const PointI& b) {
    return Maths::DistanceBetween2Points(a, b);
  };
  append(path.front());
  PointI lastAppended = path.front();
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (distance(path[i], lastAppended) > kSkirtMinStitch) {
      append(path[i]);
      lastAppended = path[i];
    }
  }
  if (lastAppended != path.back()) {
    if (distance(lastAppended, path.back()) < kSkirtEndMerge) dropLast();
    append(path.back());
  }
}

template <class Element, class Positions>
void GetLinksOf(const std::vector<Element>& elements, std::vector<OverlapElementPair>& links,
                Positions positions) {
  const auto n = static_cast<std::int32_t>(elements.size());
  if (n < 3) return;
  const Element& last = elements.back();
  std::vector<PointI> lastPositions;
  bool haveLast = false;
  for (std::int32_t j = 1; j <= n - 2; ++j) {
    const Element& e = elements[static_cast<std::size_t>(j)];
    if (e.colour != last.colour) continue;
    const RectI overlap{
        std::max(e.bounds.left, last.bounds.left), std::max(e.bounds.top, last.bounds.top),
        std::min(e.bounds.right, last.bounds.right), std::min(e.bounds.bottom, last.bounds.bottom)};
    if (overlap.left > overlap.right || overlap.top > overlap.bottom) continue;
    if (!haveLast) {
      lastPositions = positions(last);
      haveLast = true;
    }
    if (PolylinesMeetIn(positions(e), lastPositions, overlap)) links.push_back({j, n - 1});
  }
}

template <class Element, class Sew, class Navigate, class Position>
void SewInPlainOrder(std::vector<Element>& elements, Sew sew, Navigate navigate,
                     Position firstPosition) {
  if (elements.empty()) return;
  sew(elements[0], false, true);
  for (std::size_t i = 1; i < elements.size(); ++i) {
    Element& e = elements[i];
    const Element& before = elements[i - 1];
    // A new colour needs no way there: its colour change moves the needle.
    const bool newColour = e.colour != before.colour;
    if (!newColour) navigate(before.endPosition, e.startPosition, firstPosition(e));
    sew(e, false, newColour);
  }
}

template <class Element, class Sew, class Navigate, class Position>
void SewInOptimizedOrder(std::vector<Element>& elements, std::vector<OverlapElementPair>& links,
                         bool allowReverse, const std::vector<std::int32_t>& arcPositions, Sew sew,
                         Navigate navigate, Position firstPosition, Position lastPosition) {
  if (elements.empty()) return;
  sew(elements[0], false, true);
  if (elements.size() == 1) return;

  const auto n = static_cast<std::int32_t>(elements.size());
  std::int32_t lastEnd = elements[0].endPosition;
  std::int32_t currentColour = elements[0].colour;
  const auto waitsForLink = [&links](std::int32_t i) {
    return std::any_of(links.begin(), links.end(),
                       [i](const OverlapElementPair& l) { return l.second == i; });
  };
  const auto sewn = [&links](std::int32_t i) {
    links.erase(std::remove_if(links.begin(), links.end(),
                               [i](const OverlapElementPair& l) { return l.first == i; }),
                links.end());
  };
  const auto at = [&elements](std::int32_t i) -> Element& {
    return elements[static_cast<std::size_t>(i)];
  };

  for (std::int32_t k = 1; k < n;) {
    std::int32_t j = k;
    while (j + 1 < n && at(j + 1).colour == at(k).colour) ++j;
    const std::int32_t groupColour = at(k).colour;
    const std::int32_t steps = j - k + 1;
    for (std::int32_t step = 0; step < steps; ++step) {
      if (currentColour != groupColour) {
        sew(at(k), false, true);
        lastEnd = at(k).endPosition;
        currentColour = groupColour;
        sewn(k);
        continue;
      }
      // Pieces that do not end on the cut line wait for the group's last step.
      const bool lastStep = step == steps - 1;
      std::int32_t best = -1;
      std::int64_t bestDistance = 0;
      bool reversed = false;
      for (std::int32_t i = k; i <= j; ++i) {
        const Element& e = at(i);
        if (e.stitched || waitsForLink(i)) continue;
        if (!lastStep && e.endPosition == -1) continue;
        const std::int64_t forwards = CyclicDistance(arcPositions, lastEnd, e.startPosition);
        if (best == -1 || forwards < bestDistance) {
          best = i;
          bestDistance = forwards;
          reversed = false;
        }
        if (allowReverse && e.endPosition != -1) {
          const std::int64_t backwards = CyclicDistance(arcPositions, lastEnd, e.endPosition);
          if (backwards < bestDistance) {
            best = i;
            bestDistance = backwards;
            reversed = true;
          }
        }
        if (bestDistance >= 0 && bestDistance <= 2) break;
      }
      if (best == -1) {
        for (std::int32_t i = k; i <= j && best == -1; ++i)
          if (!at(i).stitched) best = i;
        reversed = false;
      }
      if (best == -1) break;
      Element& e = at(best);
      if (!reversed) {
        navigate(lastEnd, e.startPosition, firstPosition(e));
        sew(e, false, false);
        lastEnd = e.endPosition;
      } else {
        navigate(lastEnd, e.endPosition, lastPosition(e));
        sew(e, true, false);
        lastEnd = e.startPosition;
      }
      sewn(best);
    }
    k = j + 1;
  }
}

template <class Finder, class Design>
void GetAutoSplitLine(const Design& design, const RectI& area, bool topToBottom,
                      std::vector<PointI>& line, bool close) {
  const std::size_t begin = line.size();
  {
    Finder finder;
    finder.CreateStitchesBitmap(area, design, topToBottom);
    if (!finder.GetOptimalRoute(line)) {
      if (topToBottom) {
        const auto x =
            static_cast<std::int32_t>((static_cast<std::int64_t>(area.left) + area.right) / 2);
        line.insert(line.end(), {{x, area.top}, {x, area.bottom}});
      } else {
        const auto y =
            static_cast<std::int32_t>((static_cast<std::int64_t>(area.top) + area.bottom) / 2);
        line.insert(line.end(), {{area.left, y}, {area.right, y}});
      }
    }
  }
  if (!close || line.size() == begin) return;
  const PointI first = line[begin], last = line.back();
  if (topToBottom)
    line.insert(line.end(),
                {{last.x, kFar}, {-kFar, kFar}, {-kFar, -kFar}, {first.x, -kFar}, first});
  else
    line.insert(line.end(),
                {{kFar, last.y}, {kFar, -kFar}, {-kFar, -kFar}, {-kFar, first.y}, first});
}

template <class Reader>
void RescaleStitches(Reader& reader, const RectI& bounds, bool horizontal, int compensation,
                     int side) {
  const std::int64_t extent = horizontal ? static_cast<std::int64_t>(bounds.right) - bounds.left
                                         : static_cast<std::int64_t>(bounds.bottom) - bounds.top;
  // A part without extent across the cut (or without stitches) has nothing to scale by:
  // the division would give positions that are not numbers.
  if (extent <= 0) return;
  const double scale =
      (static_cast<double>(extent) + 2.0 * compensation) / static_cast<double>(extent);
  const double sx = horizontal ? scale : 1.0, sy = horizontal ? 1.0 : scale;
  const std::int64_t anchorX = side == 0 ? bounds.left : bounds.right;
  const std::int64_t anchorY = side == 0 ? bounds.top : bounds.bottom;
  const auto scaled = [](std::int64_t anchor, std::int32_t v, double s) {
    const double d = static_cast<double>(static_cast<std::int64_t>(v) - anchor) * s;
    return ClampToInt32(anchor + Maths::RoundHalfAwayFromZero(d));
  };
  for (reader.First(); !reader.IsDone(); reader.Next()) {
    auto stitch = reader.GetCurrentItem();
    stitch.position = {scaled(anchorX, stitch.position.x, sx),
                       scaled(anchorY, stitch.position.y, sy)};
    reader.SetCurrentItem(stitch);
  }
}

}  // namespace KyvSoftware::DesignSplitting
