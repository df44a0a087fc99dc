/*
 * Stitches a shape list at a given scale and searches for the scale that makes the result fit a
 * target. CreateSizedOutputDesign drives the search; each pass calls ConvertCanToDesign, which
 * starts afresh from the unchanged list and reports the size and the transform of that pass. The
 * transform returned therefore belongs to the design returned. AlterPointsOnCores can then apply
 * such a transform to the caller's own objects, splitting long lists into stretches for the worker
 * threads.
 */
#include "autoloom/creation/AutoloomSizing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "designobjects/base/MyObject.h"
#include "fundamentals/WorkPool.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace AutoloomCreation {

namespace {

using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Zr4::IEmbSubDesign;

// Objects a piece on the cores: a few hundred microseconds of copying or stepping points.
constexpr std::size_t kObjectsAStretch = 64;

std::int32_t RoundF(float value) { return static_cast<std::int32_t>(std::lround(value)); }

ShapeListObjects::CreateStitchesParams StitchParams(const StitchParameters::TiesAndTrims& ties) {
  ShapeListObjects::CreateStitchesParams params;
  params.tiesEnabled = ties.ties;
  params.trimLength = ties.trimLength;
  params.removeRedundantColours = true;
  params.feltingNeedleLength = ShapeListObjects::DefaultFeltingNeedleLength();
  // The scale is already in the points by the time stitches are made, so none is added here.
  params.sx = 1.0f;
  params.sy = 1.0f;
  return params;
}

// Each object's copy and its points are its own: made a stretch at a time on the cores,
// kept in list order.
std::vector<ShapeListObjects::CShapeList::Entry> ScaledCopiesOnCores(const ShapeListObjects::CShapeList& list,
                                                                     const std::function<void(PointI&)>& alter) {
  std::vector<const ShapeListObjects::MyObjectWrapper*> sources;
  sources.reserve(list.size());
  for (const auto& entry : list)
    if (entry != nullptr) sources.push_back(entry.get());
  std::vector<ShapeListObjects::CShapeList::Entry> copies(sources.size());
  KyvSoftware::ForEachStretchOnCores(sources.size(), kObjectsAStretch, [&](std::size_t from, std::size_t to) {
    ShapeListObjects::CShapeList stretch;
    for (std::size_t i = from; i < to; ++i) stretch.push_back(sources[i]->Clone());
    stretch.AlterPoints(alter, true);
    std::size_t i = from;
    // Each task writes only its own slots, from up to but not including to, of the presized
    // vector, so no lock is needed and the order of the sources holds.
    for (const auto& copy : stretch) copies[i++] = copy;
  });
  return copies;
}

}  // namespace

void AlterPointsOnCores(ShapeListObjects::CShapeList& list, const std::function<void(PointI&)>& alter) {
  if (KyvSoftware::WorkPool::Shared().Threads() < 2 || list.size() < 2 * kObjectsAStretch) {
    list.AlterPoints(alter, true);
    return;
  }
  // The copied entries point to the same objects as the list, so altering a stretch changes the
  // list itself.
  const std::vector<ShapeListObjects::CShapeList::Entry> entries(list.begin(), list.end());
  KyvSoftware::ForEachStretchOnCores(entries.size(), kObjectsAStretch, [&](std::size_t from, std::size_t to) {
    ShapeListObjects::CShapeList stretch;
    for (std::size_t i = from; i < to; ++i) stretch.push_back(entries[i]);
    stretch.AlterPoints(alter, true);
  });
}

std::function<void(PointI&)> Transform::MakeTransformI() const {
  return [this](PointI& p) {
    p.x = RoundF(static_cast<float>(p.x) * scale + offsetX);
    p.y = RoundF(static_cast<float>(p.y) * scale + offsetY);
  };
}

std::function<void(PointF&)> Transform::MakeTransformF() const {
  return [this](PointF& p) {
    p.x = p.x * scale + offsetX;
    p.y = p.y * scale + offsetY;
  };
}

std::unique_ptr<IEmbSubDesign> ConvertCanToDesign(const ShapeListObjects::CShapeList& list, SizeI& size,
                                                  double pixelSize, double factor,
                                                  const StitchParameters::TiesAndTrims& ties, Transform& transform) {
  auto design = std::make_unique<KyvSoftware::Zr4::CEmbSubDesign>();
  const double s = pixelSize * 10 * factor;
  // At exactly one design unit a list unit the list is stitched as it stands, without copies or
  // centring. Otherwise, for example, pixelSize 0.2 with factor 1.5 gives s = 3.
  if (s == 1.0) {
    list.CreateStitchesFinal(StitchParams(ties), *design);
    transform = Transform{};
  } else {
    const auto scale = [s](PointI& p) {
      p.x = static_cast<std::int32_t>(std::lround(p.x * s));
      p.y = static_cast<std::int32_t>(std::lround(p.y * s));
    };
    // Scaling goes into copies, because the list is const and each pass must start from the
    // original points; rounding would otherwise add up over the passes.
    ShapeListObjects::CShapeList scaled;
    std::vector<ShapeListObjects::CShapeList::Entry> copies;
    if (KyvSoftware::WorkPool::Shared().Threads() < 2) {
      for (const auto& entry : list) {
        if (entry != nullptr) scaled.push_back(entry->Clone());
      }
      scaled.AlterPoints(scale, true);
    } else {
      copies = ScaledCopiesOnCores(list, scale);
      for (const auto& copy : copies) scaled.push_back(copy);
    }
    scaled.CreateStitchesFinal(StitchParams(ties), *design);
    // Cleared first so that copies holds the last reference from here and the objects are freed on
    // the cores. In the single-thread branch copies is empty.
    scaled.clear();
    KyvSoftware::LetGoOnCores(copies, kObjectsAStretch);
    const RectI bounds = KyvSoftware::Zr4::GetBounds(*design, KyvSoftware::Zr4::EGetBounds::Stitches);
    // Bounds from 10 to 51 give cx = -30.5 and a move of -31, so the stitches stay on whole units.
    const float cx = -(static_cast<float>(bounds.left) + static_cast<float>(bounds.right)) * 0.5f;
    const float cy = -(static_cast<float>(bounds.top) + static_cast<float>(bounds.bottom)) * 0.5f;
    KyvSoftware::Maths::AffineTransform move;
    move.tx = static_cast<float>(RoundF(cx));
    move.ty = static_cast<float>(RoundF(cy));
    KyvSoftware::Zr4::StitchAlgorithms::Transform(*design, move);
    transform = Transform{static_cast<float>(s), cx, cy};
  }
  const RectI bounds = KyvSoftware::Zr4::GetBounds(*design, KyvSoftware::Zr4::EGetBounds::Stitches);
  size = SizeI{bounds.right - bounds.left, bounds.bottom - bounds.top};
  return design;
}

bool SizingDependsOnStitches(double pixelSize, KyvSoftware::optional<SizeI> target) {
  const bool searches = target.has_value() && (target->width > 2 || target->height > 2);
  // The same expression as s in ConvertCanToDesign at factor 1. The two must agree to the last
  // bit, or a needed transform would be skipped.
  return searches || pixelSize * 10 * 1.0 != 1.0;
}

std::unique_ptr<IEmbSubDesign> CreateSizedOutputDesign(const ShapeListObjects::CShapeList& list, double pixelSize,
                                                       KyvSoftware::optional<SizeI> target,
                                                       const StitchParameters::TiesAndTrims& ties,
                                                       Transform& transform) {
  if (list.empty()) return nullptr;
  // A target side of 2 or less leaves nothing to divide by.
  const bool useWidth = target.has_value() && target->width > 2;
  const bool useHeight = target.has_value() && target->height > 2;
  double f = 1.0;
  SizeI size{0, 0};
  std::unique_ptr<IEmbSubDesign> out;
  bool seenLarge = false;
  bool seenSmall = false;
  double largestTooLarge = 0;
  double largestTooSmall = 0;
  bool haveBest = false;
  double bestF = 0;
  SizeI best{0, 0};
  for (int pass = 0; pass < 10; ++pass) {
    out = ConvertCanToDesign(list, size, pixelSize, f, ties, transform);
    if (!useWidth && !useHeight) return out;
    // A pass without stitches cannot steer the next factor.
    if (size.width <= 0 && size.height <= 0) return out;
    const SizeI t = *target;
    const bool tooLarge = (useWidth && size.width >= t.width) || (useHeight && size.height >= t.height);
    if (tooLarge) {
      largestTooLarge = seenLarge ? std::max(f, largestTooLarge) : f;
      seenLarge = true;
    } else {
      largestTooSmall = seenSmall ? std::max(f, largestTooSmall) : f;
      seenSmall = true;
      int gap = INT32_MAX;
      if (useWidth) gap = std::min(gap, t.width - size.width);
      if (useHeight) gap = std::min(gap, t.height - size.height);
      // One side within 2 of its target is enough: 99 x 40 against 100 x 80 has gap 1 and is
      // accepted.
      if (gap < 3) return out;
      if (!haveBest || size.width > best.width || (size.width == best.width && size.height > best.height)) {
        haveBest = true;
        bestF = f;
        best = size;
      }
    }
    // Aims two units below the target, led by the side that needs the stronger shrink. Width 200
    // against 100 gives 200 / 98, about 2.04, and moves f from 1 to 0.49.
    double ratio = 0;
    if (useWidth) ratio = static_cast<double>(size.width) / (t.width - 2);
    if (useHeight) ratio = std::max(ratio, static_cast<double>(size.height) / (t.height - 2));
    // A fitted side without extent, such as the width of a vertical line, can leave the ratio at
    // 0, which cannot be divided by.
    if (ratio <= 0) return out;
    double next = f / ratio;
    // An estimate outside the known factors is replaced by their midpoint: with 0.8 too small and
    // 1.2 too large, 1.3 becomes 1.0.
    if (seenLarge && seenSmall && (next < largestTooSmall || next > largestTooLarge)) {
      next = (largestTooSmall + largestTooLarge) / 2;
    }
    f = next;
  }
  // After ten passes out is the last try, so the best one is stitched again, which also sets size
  // and transform to match. If every pass was too large, the last one is returned.
  if (haveBest && !(best == size)) out = ConvertCanToDesign(list, size, pixelSize, bestF, ties, transform);
  return out;
}

}  // namespace AutoloomCreation
