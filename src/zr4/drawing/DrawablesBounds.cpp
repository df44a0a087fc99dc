#include "zr4/drawing/DrawablesBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
  DrawablesMargin margin;
  const std::uint64_t colours = design.GetColourCount();
  // What reaches beyond a stitch: the needles of its colour, its payload.
  const auto reachOf = [&](CommonTypes::RectI& r, const CEmbStitch& s, std::uint64_t colourIndex) {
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
  CommonTypes::RectI r{0x1FFFFFFF, 0x1FFFFFFF, -0x20000000, -0x20000000};
  if (const auto* list = dynamic_cast<const CEmbSubDesign*>(&design)) {
    // The stitches' own bounds and what reaches beyond them in one pass over the list: every
    // step only widens the rectangle, so their order does not matter.
    std::uint64_t colourIndex = UINT64_MAX;
    for (const CEmbStitch& s : list->Stitches()) {
      if (s.type != EmbStitchType::Applique) {
        r.left = std::min(r.left, s.position.x);
        r.top = std::min(r.top, s.position.y);
        r.right = std::max(r.right, s.position.x);
        r.bottom = std::max(r.bottom, s.position.y);
      }
      if (s.type == EmbStitchType::ColourChange) ++colourIndex;
      reachOf(r, s, colourIndex);
    }
  } else {
    r = GetBounds(design, EGetBounds::Stitches);
    design.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned colourIndex) {
      reachOf(r, s, colourIndex);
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
