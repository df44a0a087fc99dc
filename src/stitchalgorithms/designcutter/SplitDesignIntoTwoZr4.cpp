// Splitting a design too large for one hooping into two parts: the cut line through the
// overlap area of the two hoopings and the widening that lets the parts overlap.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "maths/Rounding.h"
#include "stitchalgorithms/designcutter/CutRouteFinderZr4.h"
#include "stitchalgorithms/designcutter/DesignSplitterZr4.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

using Zr4::CEmbStitch;
using Zr4::IEmbSubDesign;

namespace {

// The polygon round the inside part reaches this far (600 mm) beyond the cut.
constexpr std::int32_t kFar = 6000;

// Saturates instead of wrapping, so a coordinate pushed out of range stays at the limit on its own
// side.
std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The sum is taken in 64 bits because two large coordinates could overflow 32; halves are cut
// towards zero, so -3 and 0 give -1.
std::int32_t Middle(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(a) + b) / 2);
}

}  // namespace

// Appends a closed polygon whose first two points are the cut through the middle of the area; the
// others run round the left part, or the upper part for a cut from left to right. An area from 0
// to 100 is cut at 50.
void CDesignSplitter::GetStraightSplitLine(const RectI& area, bool topToBottom,
                                           std::vector<PointI>& line) {
  if (topToBottom) {
    const std::int32_t x = Middle(area.left, area.right);
    line.insert(line.end(), {{x, area.top}, {x, area.bottom}, {x, kFar}, {-kFar, kFar},
                             {-kFar, -kFar}, {x, -kFar}, {x, area.top}});
  } else {
    const std::int32_t y = Middle(area.top, area.bottom);
    line.insert(line.end(), {{area.left, y}, {area.right, y}, {kFar, y}, {kFar, -kFar},
                             {-kFar, -kFar}, {-kFar, y}, {area.left, y}});
  }
}

void CDesignSplitter::GetAutoSplitLine(const IEmbSubDesign& design, const RectI& area,
                                       bool topToBottom, std::vector<PointI>& line, bool close) {
  const std::size_t begin = line.size();
  {
    CCutRouteFinderFast finder;
    finder.CreateStitchesBitmap(area, design, topToBottom);
    // Without a route the cut falls back to the straight middle line, still open here so that the
    // closing below serves both cases.
    if (!finder.GetOptimalRoute(line)) {
      if (topToBottom) {
        const std::int32_t x = Middle(area.left, area.right);
        line.insert(line.end(), {{x, area.top}, {x, area.bottom}});
      } else {
        const std::int32_t y = Middle(area.top, area.bottom);
        line.insert(line.end(), {{area.left, y}, {area.right, y}});
      }
    }
  }
  if (!close || line.size() == begin) return;
  // Copied by value, because the insert below may reallocate the vector. A route may end at
  // another offset than it began: from (40, 0) to (55, 100) it leaves downwards at x = 55 and
  // comes back at x = 40.
  const PointI first = line[begin], last = line.back();
  if (topToBottom)
    line.insert(line.end(), {{last.x, kFar}, {-kFar, kFar}, {-kFar, -kFar}, {first.x, -kFar}, first});
  else
    line.insert(line.end(), {{kFar, last.y}, {kFar, -kFar}, {-kFar, -kFar}, {-kFar, first.y}, first});
}

namespace Private {

// Stretches a part along one axis, in place, while one of its edges stays put. Side 0 holds the
// left or top edge, any other value the right or bottom one. The bounds are read before any stitch
// moves, so one scale and one anchor hold for the whole part.
void RescaleDesign(IEmbSubDesign& design, bool horizontal, int compensation, int side) {
  const RectI bounds = Zr4::GetBounds(design, Zr4::EGetBounds::Stitches);
  const std::int64_t extent = horizontal ? static_cast<std::int64_t>(bounds.right) - bounds.left
                                         : static_cast<std::int64_t>(bounds.bottom) - bounds.top;
  // A part without extent across the cut (or without stitches) has nothing to scale by:
  // the division would give positions that are not numbers.
  if (extent <= 0) return;
  // The free edge moves by twice the compensation: an extent of 1000 with 5 gives 1010 / 1000 =
  // 1.01, so that edge shifts by 10.
  const double scale = (static_cast<double>(extent) + 2.0 * compensation) / static_cast<double>(extent);
  // The axis along the cut keeps scale 1.0, which returns its coordinates unchanged whichever
  // anchor is used.
  const double sx = horizontal ? scale : 1.0, sy = horizontal ? 1.0 : scale;
  const std::int64_t anchorX = side == 0 ? bounds.left : bounds.right;
  const std::int64_t anchorY = side == 0 ? bounds.top : bounds.bottom;
  const auto scaled = [](std::int64_t anchor, std::int32_t v, double s) {
    const double d = static_cast<double>(static_cast<std::int64_t>(v) - anchor) * s;
    return ClampToInt32(anchor + Maths::RoundHalfAwayFromZero(d));
  };
  const std::unique_ptr<Zr4::IIterator<CEmbStitch>> reader = design.GetStitchReader();
  for (reader->First(); !reader->IsDone(); reader->Next()) {
    CEmbStitch stitch = reader->GetCurrentItem();
    stitch.position = {scaled(anchorX, stitch.position.x, sx), scaled(anchorY, stitch.position.y, sy)};
    // The loop changes a local copy, so the stitch must be written back to take effect.
    reader->SetCurrentItem(stitch);
  }
}

}  // namespace Private

std::unique_ptr<SplitDesignResult> SplitDesignIntoTwo(const IEmbSubDesign& design, const RectI& rect,
                                                      int splitMethod, int intelligentTolerance,
                                                      int straightLineCompensation,
                                                      ESplitDesignContains contains) {
  // One unit is taken off each side, in 64 bits so that extreme rectangle values cannot overflow
  // before the clamp.
  std::int64_t left = static_cast<std::int64_t>(rect.left) + 1, top = static_cast<std::int64_t>(rect.top) + 1;
  std::int64_t right = static_cast<std::int64_t>(rect.right) - 1, bottom = static_cast<std::int64_t>(rect.bottom) - 1;
  // A tall area is cut from its top to its bottom, a wide or square one from left to right.
  const bool topToBottom = right - left < bottom - top;
  // The tolerance narrows only the band across the cut, and only for the automatic line: 1 to 99
  // with 10 becomes 11 to 89. The direction was settled before, so narrowing cannot turn it.
  if (splitMethod == 0 && intelligentTolerance > 0) {
    if (topToBottom) {
      left += intelligentTolerance;
      right -= intelligentTolerance;
    } else {
      top += intelligentTolerance;
      bottom -= intelligentTolerance;
    }
  }
  const RectI area{ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};

  const RectI bounds = Zr4::GetBounds(design, Zr4::EGetBounds::Stitches);
  // The stitches must reach both sides of the band, or there is no split: for a band from 11 to
  // 89, bounds from 20 to 200 give null.
  const bool across = topToBottom ? bounds.left <= area.left && bounds.right >= area.right
                                  : bounds.top <= area.top && bounds.bottom >= area.bottom;
  if (!across) return nullptr;

  CDesignSplitter splitter;
  splitter.SetAllowReverse(false);
  // The parts are joined by hidden moves, never along the cut.
  splitter.SetSkirt(false);
  std::vector<PointI> polygon;
  // Any method other than 0 cuts straight, but only method 1 also gets the widening below.
  if (splitMethod != 0)
    CDesignSplitter::GetStraightSplitLine(area, topToBottom, polygon);
  else
    CDesignSplitter::GetAutoSplitLine(design, area, topToBottom, polygon, true);
  std::unique_ptr<SplitDesignResult> parts =
      splitter.SplitDesign(design, polygon.data(), static_cast<int>(polygon.size()), contains);
  if (!parts) return nullptr;
  if (splitMethod == 1 && straightLineCompensation > 0) {
    // A cut from top to bottom widens the parts horizontally. The first keeps its left or top edge
    // and the second its right or bottom one, so both grow towards the cut; either part may be
    // null.
    if (parts->first) Private::RescaleDesign(*parts->first, topToBottom, straightLineCompensation, 0);
    if (parts->second) Private::RescaleDesign(*parts->second, topToBottom, straightLineCompensation, 1);
  }
  return parts;
}

}  // namespace KyvSoftware::StitchAlgorithmsZr4
