/*
 * Turns embroidery designs into premultiplied pixels: bounds lead to a size, size and bounds to
 * one uniform scale, and the resulting mapping holds for the whole picture. The public functions
 * forward to templates, so both kinds of pixel container run the same code. DrawScaled derives the
 * size from a scale and hands over to DrawFitted, which merges the designs, has DrawDesign paint
 * the first straight into the picture and blends later ones over it from a separate layer.
 * DrawDesign fills the background before painting and, where the drawing allows it, splits the
 * rows into bands that run on several threads.
 */
#include "zr4/drawing/Make3dBitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "fundamentals/LargePages.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "maths/Rounding.h"
#include "zr4/drawing/BeadRendering.h"
#include "zr4/drawing/DibPmaRenderer.h"
#include "zr4/drawing/DrawEmbDesign3D.h"
#include "zr4/drawing/DrawLoop.h"
#include "zr4/drawing/DrawablesBounds.h"
#include "zr4/drawing/ThreadEffectInfo.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware {

namespace {

using CommonTypes::PointI;
using CommonTypes::RectI;
using Zr4::BitmapFromDesignTransform;
using Zr4::Drawing::EmbStitchDrawingParams;

// Sums of coordinates are formed in 64 bits and brought back here, so an extreme value stops at
// the end of the int range instead of wrapping: 2147483648, the negation of the lowest int,
// becomes 2147483647.
int Clamp32(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Equal edges still count as a point, so a single straight line of stitches has bounds that can be
// drawn; only inverted edges mean that there is nothing.
bool HasPoints(const RectI& r) { return r.left <= r.right && r.top <= r.bottom; }

// Widened before subtracting: from -2000000000 to 2000000000 is 4000000000, more than an int
// holds.
std::int64_t Extent(std::int32_t low, std::int32_t high) {
  return static_cast<std::int64_t>(high) - low;
}

std::size_t PixelCount(int width, int height) {
  return width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                                 : 0;
}

// A float picture size truncated; anything but a finite size of at least one pixel is 0.
int PictureSide(float v) {
  // Written as a negated comparison so that NaN, for which every comparison is false, ends here as
  // well.
  if (!(v >= 1.0f)) return 0;
  return v >= 2147483647.0f ? INT_MAX : static_cast<int>(v);
}

// Fixed bounds win over calculated ones even when they are inverted, so callers test the result
// with HasPoints.
RectI PictureBounds(const EmbStitchDrawingParams& params,
                    const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& designs) {
  return params.hasBounds ? params.bounds : params.CalculateBoundsRect3D(designs);
}

// Pixel = design x s + o, and design = pixel x is + io, so s must not be zero. With x bounds 0 ...
// 100, origin 0, s = 2 and a width of 208, ox is (0 - 50) x 2 + 104 = 4: point 0 lands on pixel 4
// and point 100 on 204. Backwards, iox is -2 and pixel 4 gives 4 x 0.5 - 2 = 0.
void SetTransform(BitmapFromDesignTransform& t, const PointI& origin, float halfWidth,
                  float halfHeight, float s, int width, int height) {
  t.sx = t.sy = s;
  t.ox = (static_cast<float>(origin.x) - halfWidth) * s + static_cast<float>(width) * 0.5f;
  t.oy = (static_cast<float>(origin.y) - halfHeight) * s + static_cast<float>(height) * 0.5f;
  t.isx = t.isy = 1.0f / s;
  t.iox = -t.ox / s;
  t.ioy = -t.oy / s;
}

// Rows are addressed by a byte stride held in an int.
void CheckWidth(int width) {
  if (width > INT_MAX / 4) throw std::length_error("realistic picture wider than 536870911 pixels");
}

bool HasApplique(const Zr4::IEmbSubDesign& design) {
  const std::unique_ptr<Zr4::IIterator<Zr4::CEmbStitch>> reader = design.GetStitchReader();
  if (!reader) return false;
  for (reader->First(); !reader->IsDone(); reader->Next())
    if (reader->GetCurrentItem().type == Zr4::EmbStitchType::Applique) return true;
  return false;
}

// Merging a lone ordinary sub-design gives a copy of it that draws the same: its stitches,
// each colour change with the thread of its number. Such a design is drawn as it stands
// (a stitch list of the whole design copied twice, on one thread, otherwise); one whose
// colour changes outnumber its threads, or carry a payload, is merged as ever.
std::vector<std::shared_ptr<Zr4::IEmbSubDesign>> MergedForDrawing(const Zr4::COneOrManyDesigns& designs) {
  std::vector<std::shared_ptr<Zr4::IEmbSubDesign>> many = designs.AsMany();
  if (many.size() == 1 && many.front() && many.front()->GetType() == Zr4::EmbSubDesignType::Ordinary &&
      many.front()->GetStitchCount() > 0) {
    const Zr4::IEmbSubDesign& design = *many.front();
    std::uint64_t changes = 0;
    bool plain = true;
    // Answers whether the scan should go on. The first payload settles the question, so the number
    // of changes may stay incomplete then; it is not looked at once plain is false.
    const auto count = [&](const Zr4::CEmbStitch& s) {
      if (s.type != Zr4::EmbStitchType::ColourChange) return true;
      ++changes;
      plain = plain && !s.payload;
      return plain;
    };
    // A stored stitch list is scanned directly; other kinds of design go through their visitor.
    // Both feed the same count.
    if (const auto* list = dynamic_cast<const Zr4::CEmbSubDesign*>(&design)) {
      for (const Zr4::CEmbStitch& s : list->Stitches())
        if (!count(s)) break;
    } else {
      design.VisitStitches([&](const Zr4::CEmbStitch& s, unsigned, unsigned) {
        return count(s) ? Zr4::IEmbSubDesign::VisitContinuation::Continue : Zr4::IEmbSubDesign::VisitContinuation::Stop;
      });
    }
    // The very pointers that came in go out again, which is how SameDesigns later recognises that
    // nothing was merged.
    if (plain && changes <= design.GetColourCount()) return many;
  }
  return Zr4::StitchAlgorithms::MergeMultipleDesigns(many, false, true,
                                                     Zr4::StitchAlgorithms::AlignmentBehaviour::KeepAndMerge);
}

template <class Store>
std::uint8_t* Bytes(Store& pixels) {
  return reinterpret_cast<std::uint8_t*>(pixels.data());
}

}  // namespace

namespace {

// Compares addresses, not contents. A single design gets a new shared_ptr from each AsMany call,
// but the address inside stays the same. Lists of different lengths are unequal.
bool SameDesigns(const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& a,
                 const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.get() == y.get(); });
}

// The sized drawing; boundsOfMany, when given, are the bounds of the designs as given,
// which serve when they are drawn without being merged.
template <class Store>
void DrawFitted(const Zr4::COneOrManyDesigns& designs, const EmbStitchDrawingParams& params, int width, int height,
                Store& pixels, unsigned background, BitmapFromDesignTransform* transform,
                const RectI* boundsOfMany);

template <class Store>
void DrawDesign(const Zr4::IEmbSubDesign& design, const EmbStitchDrawingParams& params, float scale, int width,
                int height, const float& halfWidth, const float& halfHeight, const PointI& origin, Store& pixels,
                unsigned background, BitmapFromDesignTransform* transform);

template <class Store>
void DrawScaled(const Zr4::COneOrManyDesigns& designs, const EmbStitchDrawingParams& params, float scale,
                Store& pixels, CommonTypes::SizeI& size, unsigned background, BitmapFromDesignTransform* transform) {
  const RectI r = PictureBounds(params, designs.AsMany());
  // Bounds of 100 x 50 at scale 2 give (100 + 8) x 2 = 216 by (50 + 8) x 2 = 116 pixels.
  // DrawFitted then chooses its own scale for that size, min(216 / 104, 116 / 54), about 2.08, so
  // the drawing comes out slightly larger than the scale asked for.
  const int width = HasPoints(r) ? PictureSide(static_cast<float>(Extent(r.left, r.right) + 8) * scale) : 0;
  const int height = HasPoints(r) ? PictureSide(static_cast<float>(Extent(r.top, r.bottom) + 8) * scale) : 0;
  if (width == 0 || height == 0) {
    // Nothing to draw, or no pixel to draw it in: never a negative or absurd size.
    pixels.clear();
    size = CommonTypes::SizeI{0, 0};
    return;
  }
  DrawFitted(designs, params, width, height, pixels, background, transform, &r);
  // Set last: when the drawing throws, size keeps its former value.
  size = CommonTypes::SizeI{width, height};
}

}  // namespace

void Make3dBitmapFromDesigns(const Zr4::COneOrManyDesigns& designs,
                             const EmbStitchDrawingParams& params, float scale,
                             std::vector<std::uint32_t>& pixels, CommonTypes::SizeI& size,
                             unsigned background, BitmapFromDesignTransform* transform) {
  DrawScaled(designs, params, scale, pixels, size, background, transform);
}

void Make3dBitmapFromDesigns(const Zr4::COneOrManyDesigns& designs,
                             const EmbStitchDrawingParams& params, float scale, PixelStore& pixels,
                             CommonTypes::SizeI& size, unsigned background,
                             BitmapFromDesignTransform* transform) {
  DrawScaled(designs, params, scale, pixels, size, background, transform);
}

void Make3dBitmapFromDesigns(const Zr4::COneOrManyDesigns& designs,
                             const EmbStitchDrawingParams& params, int width, int height,
                             std::vector<std::uint32_t>& pixels, unsigned background,
                             BitmapFromDesignTransform* transform) {
  // No bounds have been measured yet; null makes DrawFitted measure them after merging.
  DrawFitted(designs, params, width, height, pixels, background, transform, nullptr);
}

namespace {

template <class Store>
void DrawFitted(const Zr4::COneOrManyDesigns& designs, const EmbStitchDrawingParams& params, int width, int height,
                Store& pixels, unsigned background, BitmapFromDesignTransform* transform,
                const RectI* boundsOfMany) {
  // Checked before any merging or allocation, so too wide a picture costs nothing and leaves the
  // pixels as they were.
  CheckWidth(width);
  const std::size_t count = PixelCount(width, height);
  const auto merged = MergedForDrawing(designs);
  // Bounds measured before merging are reused only when the same designs are drawn; a merged
  // design is measured afresh.
  const RectI r = merged.empty()                                             ? RectI{}
                  : boundsOfMany != nullptr && SameDesigns(merged, designs.AsMany()) ? *boundsOfMany
                                                                                     : PictureBounds(params, merged);
  // Bounds without any point would scale by a negative size. Otherwise the first design's
  // drawing fills the picture itself.
  if (merged.empty() || count == 0 || !HasPoints(r)) {
    AssignOnLargePages(pixels, count, background);
    return;
  }

  const float bw = static_cast<float>(Extent(r.left, r.right));
  const float bh = static_cast<float>(Extent(r.top, r.bottom));
  const float halfWidth = bw * 0.5f, halfHeight = bh * 0.5f;
  // Moves the left and top bounds to 0, which is why the half sizes alone are enough to centre the
  // drawing.
  const PointI origin{Clamp32(-static_cast<std::int64_t>(r.left)),
                      Clamp32(-static_cast<std::int64_t>(r.top))};
  // The smaller ratio lets both directions fit. The 4 leaves two design units on each side and
  // keeps the divisor above zero for a design of a single point. Bounds of 96 x 46 in 200 x 200
  // pixels give min(200 / 100, 200 / 50) = 2, with spare room above and below.
  const float s = std::min(static_cast<float>(width) / (bw + 4.0f),
                           static_cast<float>(height) / (bh + 4.0f));
  BitmapFromDesignTransform local;
  // The caller's mapping is filled in here rather than by DrawDesign, which returns before setting
  // it for a bead design in a drawMode other than 0.
  SetTransform(transform != nullptr ? *transform : local, origin, halfWidth, halfHeight, s, width,
               height);

  DrawDesign(*merged.front(), params, s, width, height, halfWidth, halfHeight, origin, pixels, background,
             nullptr);
  std::vector<std::uint32_t> layer;
  for (std::size_t i = 1; i < merged.size(); ++i) {
    // The same vector serves every later design and is refilled with 0, fully transparent, each
    // time, so pixels the design does not touch keep what lies below.
    Make3dBitmapFromDesign_(*merged[i], params, s, width, height, halfWidth, halfHeight, origin,
                            layer, 0, nullptr);
    for (int row = 0; row < height; ++row) {
      // The index is formed in size_t because row x width can exceed an int in a large picture. It
      // counts pixels; the byte address needs it times 4.
      const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
      Zr4::Drawing::BlendRowPMA(Bytes(pixels) + 4 * first, layer.data() + first, width, true);
    }
  }
}

}  // namespace

void Make3dBitmapFromDesign_(const Zr4::IEmbSubDesign& design,
                             const EmbStitchDrawingParams& params, float scale, int width,
                             int height, const float& halfWidth, const float& halfHeight,
                             const PointI& origin, std::vector<std::uint32_t>& pixels,
                             unsigned background, BitmapFromDesignTransform* transform) {
  DrawDesign(design, params, scale, width, height, halfWidth, halfHeight, origin, pixels, background, transform);
}

namespace {

template <class Store>
void DrawDesign(const Zr4::IEmbSubDesign& design, const EmbStitchDrawingParams& params, float scale, int width,
                int height, const float& halfWidth, const float& halfHeight, const PointI& origin, Store& pixels,
                unsigned background, BitmapFromDesignTransform* transform) {
  using namespace Zr4::Drawing;
  CheckWidth(width);
  // Negative sides count as 0 and give an empty picture.
  const int w = std::max(0, width), h = std::max(0, height);
  RectI clip = DrawLoop::kNoClip;
  // The clip arrives in design coordinates and is moved by the same origin as the stitches: with
  // origin.x = 100, a left edge of -50 becomes 50.
  if (params.hasClip)
    clip = RectI{Clamp32(static_cast<std::int64_t>(params.clip.left) + origin.x),
                 Clamp32(static_cast<std::int64_t>(params.clip.top) + origin.y),
                 Clamp32(static_cast<std::int64_t>(params.clip.right) + origin.x),
                 Clamp32(static_cast<std::int64_t>(params.clip.bottom) + origin.y)};

  // In drawMode 0 this is null unless some colour has an effect. In other modes it always exists,
  // even for plain threads, and so selects the special walk and rules out bands below.
  const std::unique_ptr<CThreadEffectInfo> info =
      CThreadEffectInfo::PrepareNewThreadEffectInfo(design, params.drawMode == 0);
  // Comes before the early return, so a bead design in another drawMode still yields a picture of
  // plain background.
  AssignOnLargePages(pixels, PixelCount(w, h), background);
  if (params.drawMode != 0 && design.GetType() == Zr4::EmbSubDesignType::Beads) return;

  BitmapFromDesignTransform local;
  BitmapFromDesignTransform& t = transform != nullptr ? *transform : local;
  SetTransform(t, origin, halfWidth, halfHeight, scale, w, h);

  const std::uint8_t beadsMode = params.beadsMode;
  const auto* beads = dynamic_cast<const Zr4::RecreationParams::CEmbBeadParam*>(
      design.GetRecreationParams().get());
  // beadsMode 0 draws the beads if the design has bead parameters and its stitches otherwise; 1
  // draws stitches only, 2 beads only, 3 both. Any other value draws neither.
  const bool beadDesign =
      beads != nullptr && (beadsMode == 0 || beadsMode == 2 || beadsMode == 3);
  const bool stitches = beadsMode == 1 || beadsMode == 3 || (beadsMode == 0 && !beadDesign);

  // Rows first ... end - 1 of the picture, or all of it when whole: every pixel is painted
  // by the same steps in the same order whichever band it lies in.
  const auto makeRenderer = [&] {
    return DibPmaRenderer(Bytes(pixels), w, h, {static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f},
                          {halfWidth, halfHeight}, {scale, scale});
  };
  const auto setUp = [&](CDrawEmbDesign3D& drawer) {
    // A negative ambient, such as -1, keeps the drawer's own value; anything else is brought into
    // 0 ... 1, so 1.5 becomes 1. The small tolerance lets a rounding error just below zero count
    // as 0.
    if (params.ambient >= -1e-8f) drawer.ambient = std::clamp(params.ambient, 0.0f, 1.0f);
    drawer.drawMode = params.drawMode;
  };
  // Declared ahead of paint, which captures it by reference, and filled only once the bands are
  // known.
  std::shared_ptr<const DrawLoop::WalkRecord> record;
  // Each call has its own drawer and renderer, so bands share nothing they write to except the
  // pixel memory. The renderer is always given the full height and then limited, which keeps the
  // mapping the same in every band.
  const auto paint = [&](int first, int end, bool whole) {
    CDrawEmbDesign3D drawer(-1.0f);
    setUp(drawer);
    DibPmaRenderer renderer = makeRenderer();
    if (!whole) {
      renderer.LimitRows(first, end);
      drawer.bandFirstRow = first;
      drawer.bandEndRow = end;
    }
    drawer.renderer = &renderer;
    // Beads go down before the stitches, so in mode 3 stitches are painted over them.
    if (beadDesign && !beads->elements.empty()) Zr4::RenderBeads(renderer, t, *beads);
    if (!stitches) return;
    // The recorded walk takes neither drawOp nor stitchFilter; it exists only with several bands,
    // and those are refused when either is set.
    if (!info && record) {
      DrawLoop::drawLoopBand(*record, design, origin, drawer, params.flags, clip);
    } else if (!info) {
      DrawLoop::drawLoopT(design, origin, drawer, params.drawOp, params.flags, params.stitchFilter,
                          t, params.cutOutFill, clip);
    } else {
      // Paints nothing: it fills the drawer's data for each colour, so it has to precede the walk.
      CThreadEffectInfo::DrawDesign(&design, info.get(), drawer, params.needleAngle);
      DrawLoop::DrawDesign3DSpecial(design, origin, drawer, t, params.cutOutFill, params.drawOp,
                                    params.flags);
    }
  };
  // Bands of rows on the cores. The drawing callback sees the renderer, a filter may keep
  // state, and thread effects keep draw data of their own: those are drawn whole, as are
  // appliques where the walk cannot be taken up part-way.
  // Several bands a thread, taken as threads come free: rows of dense stitching do not
  // leave the other threads waiting.
  constexpr int kLeastBandRows = 64;
  constexpr int kBandsAThread = 4;
  const unsigned threads = WorkPool::Shared().Threads();
  const int wanted = threads > 1 ? static_cast<int>(threads) * kBandsAThread : 1;
  // With 8 threads 32 bands are wanted, but 1000 rows allow only 1000 / 64 = 15. Fewer than 128
  // rows give 1 or 0, and both mean drawing whole.
  int bands = info || params.drawOp || params.stitchFilter ? 1 : std::min<int>(wanted, h / kLeastBandRows);
  std::vector<int> edges;
  // bands + 1 edges from 0 to h, so neighbouring bands meet without gap or overlap: 1000 rows in
  // 15 bands start 0, 66, 133. The product is taken in 64 bits.
  for (int k = 0; bands > 1 && k <= bands; ++k)
    edges.push_back(static_cast<int>(static_cast<std::int64_t>(k) * h / bands));
  if (bands > 1 && stitches) {
    // Each band takes the walk up only where it paints.
    CDrawEmbDesign3D drawer(-1.0f);
    setUp(drawer);
    DibPmaRenderer renderer = makeRenderer();
    drawer.renderer = &renderer;
    record = DrawLoop::RecordWalk(design, origin, drawer, params.flags, clip, t, params.cutOutFill, edges);
    // Without a record each band walks the whole design and keeps to its own rows, which appliques
    // do not permit.
    if (!record && HasApplique(design)) bands = 1;
  }
  if (bands <= 1) {
    paint(0, h, true);
    return;
  }
  // The bands cover separate rows, so they write without a lock. A stop request is noticed when a
  // band starts, and may leave the picture partly painted.
  ForEachOnCores(static_cast<std::size_t>(bands), [&](std::size_t band) {
    ThrowIfStopRequested();
    paint(edges[band], edges[band + 1], false);
  });
}

}  // namespace

namespace Zr4::Drawing {

void PrepareDrawingParamsForEmptySpaceDrawing(EmbStitchDrawingParams& params, float factor,
                                              const COneOrManyDesigns& designs) {
  const RectI r = GetBoundsIncludingOtherDrawables(designs.AsMany(), 2147483647);
  // Bounds 0 ... 100 with factor 1.5 grow by 50 on each side to -50 ... 150, twice the width. A
  // factor below 1 shrinks them: 0.4 gives 60 ... 40, inverted bounds, which are drawn as nothing.
  const float grow = factor - 1.0f;
  const std::int64_t dx =
      Maths::RoundHalfAwayFromZero(static_cast<float>(Extent(r.left, r.right)) * grow);
  const std::int64_t dy =
      Maths::RoundHalfAwayFromZero(static_cast<float>(Extent(r.top, r.bottom)) * grow);
  params.bounds = RectI{Clamp32(r.left - dx), Clamp32(r.top - dy), Clamp32(r.right + dx),
                        Clamp32(r.bottom + dy)};
  params.hasBounds = true;
}

}  // namespace Zr4::Drawing

}  // namespace KyvSoftware
