#include "zr4/drawing/DrawablesBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fundamentals/WorkPool.h"
#include "maths/Angles.h"
#include "maths/Rounding.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbRecreationParameters.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::Zr4 {

namespace {

constexpr CommonTypes::RectI kNothing{0x1FFFFFFF, 0x1FFFFFFF, -0x20000000, -0x20000000};

int Clamp32(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void Include(CommonTypes::RectI& r, std::int64_t x, std::int64_t y) {
  r.left = std::min(r.left, Clamp32(x));
  r.top = std::min(r.top, Clamp32(y));
  r.right = std::max(r.right, Clamp32(x));
  r.bottom = std::max(r.bottom, Clamp32(y));
}

}  // namespace

void DrawablesMargin::UpdateMarginForColour(const CEmbThread& thread, int needleAngle) {
  active = false;
  dx = dy = 0;
  if (!thread.colourEffect) return;
  if (const auto* twin = dynamic_cast<const CE_TwinNeedle*>(thread.colourEffect.get())) {
    // Negated in double: the negation of the lowest int would overflow.
    const double theta = -static_cast<double>(needleAngle) * Maths::kDegreesToRadiansTenDigitPi;
    const float half = (static_cast<float>(twin->distanceBetweenNeedles) + 1.0f) * 0.5f;
    dx = Maths::RoundHalfAwayFromZero(half * std::cos(theta));
    dy = Maths::RoundHalfAwayFromZero(half * std::sin(theta));
    active = true;
  } else if (thread.colourEffect->Type() == CE_FeltingNeedle::kType) {
    dx = dy = 13;
    active = true;
  }
}

void UnionBounds(CommonTypes::RectI& accumulated, const CommonTypes::RectI& other) {
  accumulated.left = std::min(accumulated.left, other.left);
  accumulated.top = std::min(accumulated.top, other.top);
  accumulated.right = std::max(accumulated.right, other.right);
  accumulated.bottom = std::max(accumulated.bottom, other.bottom);
}

CommonTypes::RectI GetBoundsIncludingOtherDrawables(const IEmbSubDesign& design, int needleAngle) {
  const std::uint64_t colours = design.GetColourCount();
  // What reaches beyond a stitch: the needles of its colour, its payload.
  const auto reachOf = [&](CommonTypes::RectI& r, DrawablesMargin& margin, const CEmbStitch& s,
                           std::uint64_t colourIndex) {
    if (s.type == EmbStitchType::ColourChange) {
      // A colour change without a thread of its own reaches no further than its stitches.
      if (colourIndex < colours)
        margin.UpdateMarginForColour(design.GetColour(colourIndex), needleAngle);
      else
        margin = DrawablesMargin{};
    }
    if (margin.active) {
      Include(r, static_cast<std::int64_t>(s.position.x) - margin.dx,
              static_cast<std::int64_t>(s.position.y) - margin.dy);
      Include(r, static_cast<std::int64_t>(s.position.x) + margin.dx,
              static_cast<std::int64_t>(s.position.y) + margin.dy);
    }
    if (s.payload) s.payload->UpdateBounds(r);
  };
  CommonTypes::RectI r = kNothing;
  if (const auto* list = dynamic_cast<const CEmbSubDesign*>(&design)) {
    // The stitches' own bounds and what reaches beyond them in one pass over the list: every
    // step only widens the rectangle, so their order does not matter. A stretch needs only
    // the colour it starts in: on several cores each stretch counts its colour changes
    // first, then takes up the margin of the last one before it.
    const std::vector<CEmbStitch>& stitches = list->Stitches();
    const auto stretchBounds = [&](std::size_t from, std::size_t to, std::uint64_t colourIndex) {
      DrawablesMargin margin;
      if (colourIndex != UINT64_MAX && colourIndex < colours)
        margin.UpdateMarginForColour(design.GetColour(colourIndex), needleAngle);
      CommonTypes::RectI part = kNothing;
      for (std::size_t i = from; i < to; ++i) {
        const CEmbStitch& s = stitches[i];
        if (s.type != EmbStitchType::Applique) {
          part.left = std::min(part.left, s.position.x);
          part.top = std::min(part.top, s.position.y);
          part.right = std::max(part.right, s.position.x);
          part.bottom = std::max(part.bottom, s.position.y);
        }
        if (s.type == EmbStitchType::ColourChange) ++colourIndex;
        reachOf(part, margin, s, colourIndex);
      }
      return part;
    };
    constexpr std::size_t kStretch = std::size_t{1} << 16;
    const std::size_t count = stitches.size();
    if (count <= kStretch || WorkPool::Shared().Threads() < 2) {
      r = stretchBounds(0, count, UINT64_MAX);
    } else {
      const std::size_t parts = (count + kStretch - 1) / kStretch;
      std::vector<std::uint64_t> changes(parts, 0);
      ForEachStretchOnCores(count, kStretch, [&](std::size_t from, std::size_t to) {
        std::uint64_t n = 0;
        for (std::size_t i = from; i < to; ++i) n += stitches[i].type == EmbStitchType::ColourChange ? 1 : 0;
        changes[from / kStretch] = n;
      });
      // The colour index each stretch starts in, counted on from before the first change.
      std::vector<std::uint64_t> startIndex(parts);
      std::uint64_t index = UINT64_MAX;
      for (std::size_t k = 0; k < parts; ++k) {
        startIndex[k] = index;
        index += changes[k];
      }
      std::vector<CommonTypes::RectI> bounds(parts);
      ForEachStretchOnCores(count, kStretch, [&](std::size_t from, std::size_t to) {
        bounds[from / kStretch] = stretchBounds(from, to, startIndex[from / kStretch]);
      });
      for (const CommonTypes::RectI& part : bounds) UnionBounds(r, part);
    }
  } else {
    DrawablesMargin margin;
    r = GetBounds(design, EGetBounds::Stitches);
    design.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned colourIndex) {
      reachOf(r, margin, s, colourIndex);
      return IEmbSubDesign::VisitContinuation::Continue;
    });
  }
  if (const auto* params = dynamic_cast<const RecreationParams::CEmbRecreationParameters*>(
          design.GetRecreationParams().get()))
    params->UpdateBounds(r);
  return r;
}

CommonTypes::RectI GetBoundsIncludingOtherDrawables(
    const std::vector<std::shared_ptr<IEmbSubDesign>>& designs, int needleAngle) {
  // A flat design (a straight line, one point) keeps its place in the union: only bounds
  // without any point are left out.
  CommonTypes::RectI r = kNothing;
  for (const auto& design : designs)
    if (design) UnionBounds(r, GetBoundsIncludingOtherDrawables(*design, needleAngle));
  return r;
}

}  // namespace KyvSoftware::Zr4
