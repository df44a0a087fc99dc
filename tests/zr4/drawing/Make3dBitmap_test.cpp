/*
 * Tests the painting of embroidery designs as shaded pictures, from the bounds around the stitches
 * to the finished pixels. The picture tests build a small design, have it fitted and centred in a
 * picture, and look up pixels by design coordinates through the transform that comes back with it.
 * Below them, draw-loop tests feed a recording renderer and count the boxes laid along a stitch,
 * one every 3 units. Colours keep red in the lowest byte, in threads as in finished pixels, and
 * finished pixels hold their colour multiplied by alpha.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "RecordingRenderer.h"
#include "fundamentals/WorkPool.h"
#include "zr4/drawing/DrawLoop.h"
#include "zr4/drawing/DrawablesBounds.h"
#include "zr4/drawing/Gamma.h"
#include "zr4/drawing/Make3dBitmap.h"
#include "zr4/drawing/ThreadEffectInfo.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace make3d_bitmap_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using namespace KyvSoftware::Zr4::Drawing;
using CommonTypes::RectI;
using CommonTypes::SizeI;
using DrawingTests::RecordingRenderer;
using Designs = std::vector<std::shared_ptr<IEmbSubDesign>>;

namespace {

// Bounds of nothing: left and top lie far beyond right and bottom, so taking the minimum and
// maximum with a first real point replaces all four sides. It also differs from the bounds of a
// flat design, whose opposite sides are merely equal.
constexpr RectI kNothing{536870911, 536870911, -536870912, -536870912};

// A single run makes the thread plain: whatever the run's length, the same colour holds along the
// whole stitch line.
CEmbThread Thread(std::uint32_t colour = 0x2040C0) {
  CEmbThread t;
  t.colours = {{colour, 1}};
  return t;
}

CEmbThread With(CEmbThread t, std::shared_ptr<const IColourEffect> effect) {
  t.colourEffect = std::move(effect);
  return t;
}

// One colour block: a colour change at the first point, normal stitches to the others.
std::shared_ptr<CEmbSubDesign> Polyline(const std::vector<PointI>& points,
                                        const CEmbThread& thread = Thread()) {
  // The list must hold at least one point, since the first is read unasked. With n points there
  // are n - 1 segments to draw, because the colour change only places the needle.
  auto d = std::make_shared<CEmbSubDesign>();
  d->AddColourStitch(thread, points.front());
  for (std::size_t i = 1; i < points.size(); ++i)
    d->AddStitch(CEmbStitch(points[i], EmbStitchType::Normal));
  return d;
}

// Plain settings that the tests then alter as they need: no flags, no draw callback, no stitch
// filter, and bounds taken from the design.
EmbStitchDrawingParams Params() {
  return EmbStitchDrawingParams::Make3D(CutOutFill{0x0000FF00, 0xFFFFFFFF}, -1.0f, 0, nullptr);
}

// A vector without pixels counts as empty too, so a picture of no size passes as well as one left
// at the background.
bool Empty(const std::vector<std::uint32_t>& pixels, std::uint32_t background = 0) {
  for (std::uint32_t p : pixels)
    if (p != background) return false;
  return true;
}

// A rendered picture together with the transform that made it, so that a test can ask for the
// pixel under a design point without working out the scale.
struct Picture {
  std::vector<std::uint32_t> pixels;
  BitmapFromDesignTransform t;
  int width = 0, height = 0;

  // Scales, shifts, then drops the fraction: at a scale of 40 / 34 with design 15 landing on 20,
  // design x = 0 gives 2.35 and so column 2. Nothing is checked against width and height, so the
  // point must lie inside the picture.
  std::uint32_t At(float designX, float designY) const {
    const int x = static_cast<int>(designX * t.sx + t.ox), y = static_cast<int>(designY * t.sy + t.oy);
    return pixels[static_cast<std::size_t>(y * width + x)];
  }
};

// The design is fitted into the given size whatever its extent: its bounds grow by 2 units on each
// side, and the smaller of the two scales serves both axes. A design 30 units wide in the default
// 40 pixels is thus drawn at 40 / 34.
Picture Render(const COneOrManyDesigns& designs, const EmbStitchDrawingParams& params, int width = 40,
               int height = 40) {
  Picture p;
  p.width = width;
  p.height = height;
  Make3dBitmapFromDesigns(designs, params, width, height, p.pixels, 0, &p.t);
  return p;
}

// The distance is the full gap between the needles, so each thread runs half of it beside the
// stitch line. The effect's own colour is the second needle's thread, green here; the first needle
// sews with the thread the effect hangs on.
std::shared_ptr<CE_TwinNeedle> Twin(int distance) {
  auto e = std::make_shared<CE_TwinNeedle>();
  e->distanceBetweenNeedles = static_cast<std::uint16_t>(distance);
  e->colour = Thread(0x00FF00);
  return e;
}

// The point is the bead's centre and the size its diameter, so a bead at 100 reaches 110. Setting
// these parameters on a design is also what makes the beads modes treat it as a bead design.
std::shared_ptr<RecreationParams::CEmbBeadParam> OneBead(float x, float y) {
  auto params = std::make_shared<RecreationParams::CEmbBeadParam>();
  RecreationParams::BeadsElement e;
  e.point = {x, y};
  e.size = 20;
  params->elements.push_back(e);
  return params;
}

}  // namespace

TEST(EmbStitchDrawingParams, Make3D) {
  int calls = 0;
  const auto p = EmbStitchDrawingParams::Make3D(CutOutFill{1, 2}, 0.75f, 2, [&](EmbStitchDrawOpData&) {
    ++calls;
    return EEmbStitchDrawOpCont::Continue;
  });
  EXPECT_EQ(p.ambient, 0.75f);
  EXPECT_EQ(p.flags, 2u);
  EXPECT_EQ(p.cutOutFill.colour, 1u);
  EXPECT_EQ(p.cutOutFill.fabric, 2u);
  EXPECT_FALSE(p.stitchFilter);
  EXPECT_EQ(p.beadsMode, 0);
  EXPECT_EQ(p.needleAngle, 0);
  EXPECT_FALSE(p.hasBounds);
  EXPECT_EQ(p.bounds, (RectI{0, 0, 0, 0}));
  EXPECT_FALSE(p.hasClip);
  EXPECT_EQ(p.clip, (RectI{0, 0, 0, 0}));
  EXPECT_EQ(p.drawMode, 0);
  EmbStitchDrawOpData data;
  EXPECT_EQ(data.pixelsPerUnit, 1.0f);
  // The callback runs on default data, without a renderer. A count of 1 afterwards shows that it
  // was stored ready to call and had not been run while the settings were made.
  p.drawOp(data);
  EXPECT_EQ(calls, 1);
}

// The margin is worked out afresh for each colour rather than widened, so a wing needle after a
// felting one clears it. Half of 29 is 14.5 and gives 15. The sign depends on the angle: at 90
// degrees dy is -15, so whoever applies the margin must reach out to both sides.
TEST(DrawablesBounds, MarginsOfSpecialThreads) {
  DrawablesMargin m;
  m.UpdateMarginForColour(With(Thread(), Twin(29)), 0);
  EXPECT_TRUE(m.active);
  EXPECT_EQ(m.dx, 15);
  EXPECT_EQ(m.dy, 0);
  m.UpdateMarginForColour(With(Thread(), Twin(29)), 90);
  EXPECT_EQ(m.dx, 0);
  EXPECT_EQ(m.dy, -15);
  m.UpdateMarginForColour(With(Thread(), std::make_shared<CE_FeltingNeedle>()), 0);
  EXPECT_TRUE(m.active);
  EXPECT_EQ(m.dx, 13);
  EXPECT_EQ(m.dy, 13);
  m.UpdateMarginForColour(With(Thread(), std::make_shared<CE_WingNeedle>()), 0);
  EXPECT_FALSE(m.active);
  EXPECT_EQ(m.dx, 0);
  // INT_MIN has no positive counterpart in an int, so the angle may not simply be negated.
  m.UpdateMarginForColour(With(Thread(), Twin(29)), INT_MIN);  // no overflow
  EXPECT_TRUE(m.active);
}

TEST(DrawablesBounds, StitchesAndWhatReachesBesideThem) {
  // Twin needle 29: 15 left and right of every stitch of that colour only.
  auto d = Polyline({{0, 0}, {100, 0}}, With(Thread(), Twin(29)));
  // The plain block starts at x = 200 and the bounds end there, not at 215: the new thread's
  // margin, here none, already holds for the point of the colour change itself.
  d->AddColourStitch(Thread(), {200, 0});
  d->AddStitch(CEmbStitch({200, 10}, EmbStitchType::Normal));
  EXPECT_EQ(GetBoundsIncludingOtherDrawables(*d, 0), (RectI{-15, 0, 200, 10}));
  EXPECT_EQ(GetBoundsIncludingOtherDrawables(*d, 90), (RectI{0, -15, 200, 15}));
  const auto felt = Polyline({{0, 0}, {100, 0}}, With(Thread(), std::make_shared<CE_FeltingNeedle>()));
  EXPECT_EQ(GetBoundsIncludingOtherDrawables(*felt, 0), (RectI{-13, -13, 113, 13}));
  EXPECT_EQ(Params().CalculateBoundsRect3D(*felt), (RectI{-13, -13, 113, 13}));

  // Applique outlines and bead parameters grow the bounds.
  auto applique = std::make_unique<AppliqueData>();
  // The outline spans x from -30 to -20 and y from 5 to 15. Joined with the stitches' 0 to 10 it
  // moves only the left and bottom edges.
  applique->shapes = {{{{-30, 5}, true}, {{-20, 5}, true}, {{-20, 15}, true}}};
  auto withApplique = Polyline({{0, 0}, {10, 10}});
  withApplique->AddStitch(CEmbStitch({5, 5}, EmbStitchType::Applique, true, true, std::move(applique)));
  EXPECT_EQ(GetBoundsIncludingOtherDrawables(*withApplique, 0), (RectI{-30, 0, 10, 15}));
  auto beads = Polyline({{0, 0}, {10, 10}});
  beads->SetRecreationParams(OneBead(100, 100));
  EXPECT_EQ(GetBoundsIncludingOtherDrawables(*beads, 0), (RectI{0, 0, 110, 110}));

  EXPECT_EQ(GetBoundsIncludingOtherDrawables(CEmbSubDesign(), 0), kNothing);
}

// Long designs are bounded in stretches on the cores: each stretch takes up the margin of
// the colour it starts in, wherever the colour changes fall.
TEST(DrawablesBounds, StretchesOnFourCoresGiveTheBoundsOfOnePass) {
  std::uint32_t seed = 5u;
  // A small generator with a fixed seed, so that a failing round can be run again. The lowest 8
  // bits are shifted away because in a generator that works modulo a power of two they repeat
  // after few steps.
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  int differing = 0;
  for (int round = 0; round < 18; ++round) {
    SCOPED_TRACE(round);
    auto d = std::make_shared<CEmbSubDesign>();
    // One to four full stretches of 65536 stitches and a rest of up to 2999, so the last piece is
    // usually a short one.
    const std::size_t total = 65536u * (1 + next(4)) + next(3000);
    // Colour changes at random, in some designs also just before, at or after the stretch
    // edges.
    std::set<std::size_t> changes{0};
    // The round number sits in the loop's condition, so only one round in three gets these
    // changes. For the edge at 65536 the change falls on stitch 65535, 65536 or 65537: the last of
    // one stretch, the first of the next, or the one after it.
    for (std::size_t edge = 65536; round % 3 == 0 && edge < total; edge += 65536)
      changes.insert(edge - 1 + next(3));
    for (int k = 0; k < 6; ++k) changes.insert(next(static_cast<std::uint32_t>(total)));
    for (std::size_t i = 0; i < total; ++i) {
      // Far stitches now and then, so that a margin of the colour they are in moves the edge.
      const int spread = next(5000) == 0 ? 4000 : 500;
      const PointI at{static_cast<int>(next(static_cast<std::uint32_t>(2 * spread))) - spread,
                      static_cast<int>(next(static_cast<std::uint32_t>(2 * spread))) - spread};
      if (changes.count(i) != 0) {
        if (next(6) == 0) {
          // A colour change without a thread of its own.
          d->AddStitch(CEmbStitch(at, EmbStitchType::ColourChange));
          continue;
        }
        const std::uint32_t kind = next(3);
        CEmbThread thread = Thread(0x101010u * (1 + next(9)));
        if (kind == 0) thread = With(thread, Twin(static_cast<int>(5 + next(60))));
        if (kind == 1) thread = With(thread, std::make_shared<CE_FeltingNeedle>());
        d->AddColourStitch(thread, at);
      } else {
        d->AddStitch(CEmbStitch(at, EmbStitchType::Normal));
      }
    }
    const int angle = static_cast<int>(next(360));
    RectI one, four;
    {
      // Each pool setting lasts for its own block. One thread gives the reference that the result
      // of four threads is compared with.
      const SharedThreadsScope pool(1);
      one = GetBoundsIncludingOtherDrawables(*d, angle);
    }
    {
      const SharedThreadsScope pool(4);
      four = GetBoundsIncludingOtherDrawables(*d, angle);
    }
    EXPECT_EQ(four, one);
    // The margins count: without them the stitches alone are narrower.
    if (one != GetBounds(*d, EGetBounds::Stitches)) ++differing;
  }
  // Equal bounds prove little if no margin ever reached an edge, so at least a third of the 18
  // rounds must give bounds other than those of the stitches alone.
  EXPECT_GE(differing, 6);
}

TEST(DrawablesBounds, UnionOfAList) {
  const auto line = Polyline({{-10, 3}, {20, 3}});  // flat: it keeps its place
  const auto box = Polyline({{0, 0}, {5, 8}});
  const auto empty = std::make_shared<CEmbSubDesign>();
  // The line has no height. A union that dropped rectangles without area would lose its ends at x
  // = -10 and x = 20.
  EXPECT_EQ(GetBoundsIncludingOtherDrawables(Designs{line, box}, 0), (RectI{-10, 0, 20, 8}));
  // Empty designs and null pointers in the list are passed over, in front as well as between the
  // others.
  EXPECT_EQ(GetBoundsIncludingOtherDrawables(Designs{empty, box, nullptr, line}, 0), (RectI{-10, 0, 20, 8}));
  EXPECT_EQ(GetBoundsIncludingOtherDrawables(Designs{}, 0), kNothing);
  EXPECT_EQ(Params().CalculateBoundsRect3D(Designs{box, line}), (RectI{-10, 0, 20, 8}));
}

TEST(Make3dBitmap, EmptySpaceAroundTheDesigns) {
  auto params = Params();
  auto d = Polyline({{0, 0}, {100, 50}}, With(Thread(), Twin(29)));
  // The twin-needle margin is taken at the angle 2147483647: about -7 and 13 here.
  const RectI inner = GetBoundsIncludingOtherDrawables(Designs{d}, 2147483647);
  PrepareDrawingParamsForEmptySpaceDrawing(params, 1.5f, Designs{d});
  EXPECT_TRUE(params.hasBounds);
  const int dx = static_cast<int>(std::lround((inner.right - inner.left) * 0.5f));
  const int dy = static_cast<int>(std::lround((inner.bottom - inner.top) * 0.5f));
  EXPECT_EQ(params.bounds, (RectI{inner.left - dx, inner.top - dy, inner.right + dx, inner.bottom + dy}));

  auto plain = Params();
  auto box = Polyline({{0, 0}, {100, 50}});
  PrepareDrawingParamsForEmptySpaceDrawing(plain, 1.5f, *box);
  // At a factor of 1.5 half the design's extent is added on each side: 50 for the width of 100 and
  // 25 for the height of 50. The picture then covers twice the width and height.
  EXPECT_EQ(plain.bounds, (RectI{-50, -25, 150, 75}));
  // A float beyond the range of int has no defined conversion, so the huge margin has to be
  // limited first. Only the sign and rough size of the result are checked.
  PrepareDrawingParamsForEmptySpaceDrawing(plain, 1e30f, *box);  // saturates, no overflow
  EXPECT_LT(plain.bounds.left, -1000000);
}

// Two different margins are at work. The size takes 4 units on each side, (100 + 8) * 0.5 = 54 by
// (50 + 8) * 0.5 = 29, while the drawing is fitted with 2 on each side. The scales are then 54 /
// 104 = 0.5192 and 29 / 54 = 0.5370. The smaller one serves both axes, so the result is not
// exactly the 0.5 asked for.
TEST(Make3dBitmap, SizeAndTransformFromTheScale) {
  auto d = Polyline({{0, 0}, {100, 0}, {100, 50}});
  std::vector<std::uint32_t> pixels;
  SizeI size{-1, -1};
  BitmapFromDesignTransform t;
  Make3dBitmapFromDesigns(*d, Params(), 0.5f, pixels, size, 0, &t);
  EXPECT_EQ(size, (SizeI{54, 29}));
  ASSERT_EQ(pixels.size(), 54u * 29u);
  const float s = std::min(54.0f / 104.0f, 29.0f / 54.0f);
  EXPECT_EQ(t.sx, s);
  EXPECT_EQ(t.sy, s);
  EXPECT_NEAR(s, 0.5192f, 1e-4f);
  // The design is centred: its centre (50, 25) lands on the picture's.
  EXPECT_NEAR(50 * t.sx + t.ox, 27.0f, 1e-4f);
  EXPECT_NEAR(25 * t.sy + t.oy, 14.5f, 1e-4f);
  // The inverse is stored beside the forward transform: the picture's centre column 27 leads back
  // to design x = 50.
  EXPECT_EQ(t.isx, 1.0f / s);
  EXPECT_NEAR(t.iox + 27.0f * t.isx, 50.0f, 1e-3f);
  EXPECT_NEAR(t.ioy + 14.5f * t.isy, 25.0f, 1e-3f);
  // The stitches are drawn, opaque along their middle; the picture's corners stay empty.
  Picture p{pixels, t, 54, 29};
  EXPECT_EQ(p.At(50, 0) >> 24, 255u);
  EXPECT_GT(p.At(100, 25) >> 24, 200u);
  EXPECT_EQ(p.At(50, 25), 0u);
  EXPECT_EQ(p.At(0, 50), 0u);
}

// A lone ordinary design is drawn as it stands, a list through the merge: the same
// pixels, also with a hidden stitch, a stop and a thread beyond the colour changes.
TEST(Make3dBitmap, ALoneDesignDrawsAsItsMergedCopy) {
  auto d = Polyline({{0, 0}, {30, 0}, {30, 20}}, Thread(0x3050A0));
  d->AddStitch(CEmbStitch({5, 20}, EmbStitchType::Normal, true, false));
  d->AddColourStitch(Thread(0xA03020), {5, 25});
  d->AddStitch(CEmbStitch({25, 5}, EmbStitchType::Normal));
  d->AddStitch(CEmbStitch({25, 5}, EmbStitchType::Stop));
  d->AddStitch(CEmbStitch({0, 10}, EmbStitchType::Normal));
  // The design has two colour changes, so no stitch reaches the third colour.
  d->SetColourCount(3);
  const Picture alone = Render(*d, Params());
  // The empty second design adds no stitches and no bounds, but makes the input a list and so
  // sends it through the merge.
  const Picture merged = Render(Designs{d, std::make_shared<CEmbSubDesign>()}, Params());
  EXPECT_FALSE(Empty(alone.pixels));
  EXPECT_EQ(alone.pixels, merged.pixels);
  EXPECT_EQ(alone.t.sx, merged.t.sx);
  EXPECT_EQ(alone.t.ox, merged.t.ox);
  EXPECT_EQ(alone.t.oy, merged.t.oy);
}

TEST(Make3dBitmap, NothingToDraw) {
  // Each field holds a different value, so a write to any one of them shows when the bytes are
  // compared below.
  const BitmapFromDesignTransform untouched{2, 3, 4, 5, 6, 7, 8, 9};
  // An empty list: background pixels, the transform untouched.
  std::vector<std::uint32_t> pixels{1, 2, 3};
  BitmapFromDesignTransform t = untouched;
  // The three old values must be gone afterwards: the vector is resized to 5 * 4 pixels and filled
  // with the background.
  Make3dBitmapFromDesigns(Designs{}, Params(), 5, 4, pixels, 0xFF112233u, &t);
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(20, 0xFF112233u));
  EXPECT_EQ(std::memcmp(&t, &untouched, sizeof t), 0);
  // Negative sizes make an empty picture.
  Make3dBitmapFromDesigns(*Polyline({{0, 0}, {9, 9}}), Params(), -5, 4, pixels, 7, &t);
  EXPECT_TRUE(pixels.empty());
  EXPECT_EQ(std::memcmp(&t, &untouched, sizeof t), 0);

  // From a scale: no bounds, no picture.
  SizeI size{9, 9};
  // Size and pixels start with stale contents, and both have to be reset when there is nothing to
  // paint.
  pixels = {1, 2, 3};
  Make3dBitmapFromDesigns(Designs{}, Params(), 0.5f, pixels, size, 7, &t);
  EXPECT_EQ(size, (SizeI{0, 0}));
  EXPECT_TRUE(pixels.empty());
  CEmbSubDesign nothing;
  Make3dBitmapFromDesigns(nothing, Params(), 0.5f, pixels, size, 7, &t);
  EXPECT_EQ(size, (SizeI{0, 0}));
  EXPECT_TRUE(pixels.empty());
  EXPECT_EQ(std::memcmp(&t, &untouched, sizeof t), 0);
  // Inverted fixed bounds, and a scale that makes less than a pixel, likewise.
  auto fixed = Params();
  fixed.hasBounds = true;
  fixed.bounds = RectI{10, 10, 0, 0};
  Make3dBitmapFromDesigns(*Polyline({{0, 0}, {9, 9}}), fixed, 1.0f, pixels, size, 7, &t);
  EXPECT_EQ(size, (SizeI{0, 0}));
  // (9 + 8) * 0.01 is 0.17, which leaves no whole pixel.
  Make3dBitmapFromDesigns(*Polyline({{0, 0}, {9, 9}}), Params(), 0.01f, pixels, size, 7, &t);
  EXPECT_EQ(size, (SizeI{0, 0}));
  // NaN fails every ordered comparison, so a test for a scale that is too small lets it through
  // unless it asks for a good scale instead.
  Make3dBitmapFromDesigns(*Polyline({{0, 0}, {9, 9}}), Params(), NAN, pixels, size, 7, &t);
  EXPECT_EQ(size, (SizeI{0, 0}));
  EXPECT_TRUE(pixels.empty());
  // A list whose first stitch is not a colour change draws nothing.
  CEmbSubDesign headless;
  // The block after the later colour change stays unpainted too: the walk does not pick up again
  // at the first change it meets.
  headless.AddStitch(CEmbStitch({0, 0}, EmbStitchType::Normal));
  headless.AddColourStitch(Thread(), {30, 0});
  headless.AddStitch(CEmbStitch({30, 30}, EmbStitchType::Normal));
  EXPECT_TRUE(Empty(Render(headless, Params()).pixels));
}

TEST(Make3dBitmap, FixedBounds) {
  auto params = Params();
  params.hasBounds = true;
  // These bounds replace the design's own: (200 + 8) * 0.25 = 52 pixels each way, although the
  // stitches span only 10 units. The centre of the bounds, design 0, lands on pixel 26.
  params.bounds = RectI{-100, -100, 100, 100};
  std::vector<std::uint32_t> pixels;
  SizeI size;
  BitmapFromDesignTransform t;
  Make3dBitmapFromDesigns(*Polyline({{0, 0}, {10, 0}}), params, 0.25f, pixels, size, 0, &t);
  EXPECT_EQ(size, (SizeI{52, 52}));
  EXPECT_NEAR(0 * t.sx + t.ox, 26.0f, 1e-4f);
}

// Three things must come together for a stitch to be left out: the flag, a cutwork needle and a
// length above 60 units. Exactly 60 is still drawn, and the last two checks take away the needle
// and the flag in turn.
TEST(Make3dBitmap, LongCutworkStitchesWithFlag2) {
  auto cutwork = std::make_shared<CE_CutworkNeedle>();
  cutwork->needle = 1;
  auto params = Params();
  params.flags = kSkipLongCutworkStitches;
  EXPECT_TRUE(Empty(Render(*Polyline({{0, 0}, {61, 0}}, With(Thread(), cutwork)), params, 70, 10).pixels));
  EXPECT_FALSE(Empty(Render(*Polyline({{0, 0}, {60, 0}}, With(Thread(), cutwork)), params, 70, 10).pixels));
  // Other threads, or no flag: drawn.
  EXPECT_FALSE(Empty(Render(*Polyline({{0, 0}, {61, 0}}), params, 70, 10).pixels));
  EXPECT_FALSE(Empty(Render(*Polyline({{0, 0}, {61, 0}}, With(Thread(), cutwork)), Params(), 70, 10).pixels));
}

TEST(Make3dBitmap, Callback) {
  auto d = Polyline({{0, 0}, {30, 0}, {30, 30}});
  std::vector<EmbStitchType> seen;
  float pixelsPerUnit = 0;
  bool hadRenderer = false;
  auto stopAtOnce = Params();
  stopAtOnce.drawOp = [&](EmbStitchDrawOpData& data) {
    seen.push_back(data.stitch->type);
    return EEmbStitchDrawOpCont::Stop;
  };
  // The callback is already asked at the colour change, so stopping there ends the walk before the
  // first segment.
  EXPECT_TRUE(Empty(Render(*d, stopAtOnce).pixels));
  EXPECT_EQ(seen, (std::vector<EmbStitchType>{EmbStitchType::ColourChange}));

  seen.clear();
  auto paint = Params();
  paint.drawOp = [&](EmbStitchDrawOpData& data) {
    seen.push_back(data.stitch->type);
    pixelsPerUnit = data.pixelsPerUnit;
    hadRenderer = data.renderer != nullptr;
    if (data.stitch->position == PointI{30, 30}) {
      // Colours are passed here as alpha, red, green, blue from the top byte down, while finished
      // pixels hold red lowest. Blue 0xFF0000FF therefore ends up as 0xFFFF0000.
      data.fillRect(10, 10, 10, 10, 0xFF0000FFu);  // opaque blue
      data.setPixel(0, 0, 0x80FF0000u);            // half red
      float x = 30, y = 30;
      data.docToBmp(x, y);
      // The 30 units of the design take 2 more on each side, so 34 units fill 40 pixels, and
      // design 30 lands at 15 * 40 / 34 + 20 = 37.65.
      EXPECT_NEAR(x, (30 - 15) * 40 / 34.0f + 20, 1e-3f);
    }
    return EEmbStitchDrawOpCont::Continue;
  };
  const Picture p = Render(*d, paint);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_TRUE(hadRenderer);
  EXPECT_NEAR(pixelsPerUnit, p.t.sx, 1e-5f);
  EXPECT_EQ(p.At(15, 15), 0xFFFF0000u);  // bytes 0, 0, 255, 255
  // setPixel counts in picture pixels; the design point 0, 0 would be pixel 2, 2. Red comes out
  // near 128 rather than 255 because it is stored multiplied by the alpha 0x80, and the range
  // leaves room for rounding.
  const std::uint32_t corner = p.pixels[0];
  EXPECT_NEAR(static_cast<int>(corner & 0xFF), 129, 2);
  EXPECT_NEAR(static_cast<int>(corner >> 24), 129, 2);
}

TEST(Make3dBitmap, StitchFilter) {
  auto d = Polyline({{0, 0}, {30, 0}});
  d->AddColourStitch(Thread(0xFF), {30, 30});
  d->AddStitch(CEmbStitch({0, 30}, EmbStitchType::Normal));
  // Stitches are numbered through the whole design, colour changes included: 0 and 2 are the
  // changes, so the questions are about 1 in colour 0 and 3 in colour 1. A set does not show how
  // often each was asked.
  std::set<std::pair<int, int>> asked;
  auto params = Params();
  params.stitchFilter = [&](int stitch, int colour) {
    asked.insert({stitch, colour});
    return colour == 1;
  };
  const Picture p = Render(*d, params);
  // Asked for the stitches that end a segment.
  EXPECT_EQ(asked, (std::set<std::pair<int, int>>{{1, 0}, {3, 1}}));
  EXPECT_EQ(p.At(15, 0), 0u);
  EXPECT_NE(p.At(15, 30), 0u);
}

TEST(Make3dBitmap, BeadsModes) {
  auto ordinary = Polyline({{0, 0}, {30, 0}});
  // The same line with a bead attached, so a difference in the results comes from the bead
  // parameters alone.
  auto beadDesign = Polyline({{0, 0}, {30, 0}});
  beadDesign->SetRecreationParams(OneBead(15, 0));
  struct Case {
    int mode;
    bool ordinaryDrawn, beadStitchesDrawn;
  };
  // Mode 0 keeps the stitches of bead designs out, 1 and 3 draw both kinds, and 2 draws neither.
  // The larger values tried, 4 and 200, fall in with 2 rather than with the default 0.
  for (const Case& c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, false},
                        Case{3, true, true}, Case{4, false, false}, Case{200, false, false}}) {
    auto params = Params();
    params.beadsMode = static_cast<std::uint8_t>(c.mode);
    EXPECT_EQ(!Empty(Render(*ordinary, params).pixels), c.ordinaryDrawn) << c.mode;
    EXPECT_EQ(!Empty(Render(*beadDesign, params).pixels), c.beadStitchesDrawn) << c.mode;
  }
}

TEST(Make3dBitmap, LaterDesignsAreLaidOver) {
  // An ordinary and a bead sub-design stay apart when merged: the beads' layer comes
  // second and its opaque pixels replace the first layer's.
  auto red = Polyline({{0, 0}, {30, 0}}, Thread(0x0000FF));
  auto blue = Polyline({{15, -15}, {15, 15}}, Thread(0xFF0000));
  blue->SetRecreationParams(OneBead(15, 0));
  auto params = Params();
  params.beadsMode = 1;
  // Blue is first in the list and still ends up on top: the order of the layers comes from the
  // kind of design, not from the place in the list.
  const Picture p = Render(Designs{blue, red}, params);
  const std::uint32_t crossing = p.At(15, 0);
  EXPECT_EQ(crossing >> 24, 255u);
  EXPECT_EQ(crossing & 0xFF, 0u);
  EXPECT_GT((crossing >> 16) & 0xFF, 0u);
  EXPECT_GT(p.At(5, 0) & 0xFF, 0u);  // red where blue is not
  // A half-covered blue pixel at the edge blends over the red below it.
  bool blended = false;
  for (std::uint32_t px : p.pixels)
    blended = blended || ((px & 0xFF) > 0 && ((px >> 16) & 0xFF) > 0);
  EXPECT_TRUE(blended);
}

TEST(Make3dBitmap, SpecialThreadsDrawBeside) {
  // A twin needle at angle 0 draws its two threads 15 units left and right of the stitch.
  auto twin = Polyline({{0, 0}, {0, 30}}, With(Thread(0x0000FF), Twin(30)));
  auto params = Params();
  const Picture p = Render(*twin, params, 60, 60);
  EXPECT_EQ(p.At(0, 15), 0u);
  EXPECT_GT(p.At(-15, 15) & 0xFF, 0u);  // the colour's own thread, red
  const std::uint32_t second = p.At(15, 15);
  EXPECT_GT((second >> 8) & 0xFF, 0u);  // the second needle's, green
  EXPECT_EQ(second & 0xFF, 0u);
  // At 90 degrees they lie below and above a stitch along x.
  auto along = Polyline({{0, 0}, {30, 0}}, With(Thread(0x0000FF), Twin(30)));
  // The angle turns the margin of the bounds as well as the threads, so y = 15 and y = -15 both
  // lie inside the picture.
  params.needleAngle = 90;
  const Picture turned = Render(*along, params, 60, 60);
  EXPECT_EQ(turned.At(15, 0), 0u);
  EXPECT_GT(turned.At(15, 15) & 0xFF, 0u);
  EXPECT_GT((turned.At(15, -15) >> 8) & 0xFF, 0u);
}

TEST(Make3dBitmap, ThreadlessColourChanges) {
  // The design model refuses to merge a colour change without a thread.
  CEmbSubDesign threadless;
  threadless.AddStitch(CEmbStitch({0, 0}, EmbStitchType::ColourChange));
  threadless.AddStitch(CEmbStitch({30, 0}, EmbStitchType::Normal));
  EXPECT_THROW(Render(threadless, Params()), std::out_of_range);
  // Drawn directly, the walk ends where the threads do.
  CEmbSubDesign d = *Polyline({{0, 0}, {30, 0}});
  d.AddStitch(CEmbStitch({30, 30}, EmbStitchType::ColourChange));
  d.AddStitch(CEmbStitch({0, 30}, EmbStitchType::Normal));
  RecordingRenderer r;
  CDrawEmbDesign3D drawer(-1);
  drawer.renderer = &r;
  DrawLoop::drawLoopT(d, {0, 0}, drawer, nullptr, 0, nullptr, BitmapFromDesignTransform{}, CutOutFill{},
                      DrawLoop::kNoClip);
  // The first line gives 30 / 3 = 10 boxes. The line after the threadless change gives none,
  // though it is just as long.
  EXPECT_EQ(r.boxes.size(), 10u);
}

TEST(DrawLoop, PenStateAndTheColourRunningOn) {
  CEmbThread variegated = Thread();
  // Runs of 5000 are far longer than the 210 units walked here, so the position is still within
  // the first colour at the end.
  variegated.colours = {{0x0000FF, 5000}, {0x00FF00, 5000}};
  CEmbSubDesign d;
  d.AddColourStitch(variegated, {0, 0});
  d.AddStitch(CEmbStitch({30, 0}, EmbStitchType::Normal));               // drawn
  d.AddStitch(CEmbStitch({30, 30}, EmbStitchType::Trim));                // drawn
  d.AddStitch(CEmbStitch({60, 30}, EmbStitchType::Normal));              // jump after the trim
  d.AddStitch(CEmbStitch({90, 30}, EmbStitchType::Normal));              // drawn
  d.AddStitch(CEmbStitch({120, 30}, EmbStitchType::Normal, true, false));  // hidden
  d.AddStitch(CEmbStitch({150, 30}, EmbStitchType::Normal));             // drawn
  d.AddStitch(CEmbStitch({180, 30}, EmbStitchType::Stop));               // drawn
  RecordingRenderer r;
  CDrawEmbDesign3D drawer(-1);
  drawer.renderer = &r;
  EXPECT_FALSE(DrawLoop::drawLoopT(d, {1000, 0}, drawer, nullptr, 0, nullptr, BitmapFromDesignTransform{},
                                   CutOutFill{}, DrawLoop::kNoClip));
  // Five of the seven segments are drawn, at 10 boxes each. The trim itself is sewn and only the
  // segment after it is lost. A hidden stitch loses its own segment, but the next one starts from
  // its point.
  ASSERT_EQ(r.boxes.size(), 50u);
  std::set<int> rows;
  for (const auto& b : r.boxes) {
    // A box is recorded by its corner, 2 units before its centre, and carries the offset of 1000.
    // Centres stand at 3, 6 and so on up to 30 along a segment, so a segment's start is left out
    // and its end counted.
    const float x = b.x + 2 - 1000, y = b.y + 2;
    const bool drawnSegment = (y == 0 && x > 0 && x <= 30) || (x == 30 && y > 0 && y <= 30) ||
                              (y == 30 && ((x > 60 && x <= 90) || (x > 120 && x <= 180)));
    EXPECT_TRUE(drawnSegment) << x << ", " << y;
  }
  // The colour ran along all seven segments.
  EXPECT_EQ(drawer.ColourIterator()->GetPosition(), 7 * 30);
}

TEST(DrawLoop, ClipAndBlocks) {
  auto d = Polyline({{0, 0}, {30, 0}, {30, 30}, {60, 30}});
  RecordingRenderer r;
  CDrawEmbDesign3D drawer(-1);
  drawer.renderer = &r;
  // Only the segment wholly above the clip's top is left out.
  DrawLoop::drawLoopT(*d, {0, 0}, drawer, nullptr, 0, nullptr, BitmapFromDesignTransform{}, CutOutFill{},
                      RectI{-100, 10, 100, 100});
  // The segment from y = 0 to y = 30 crosses the clip's top and still gives all its 10 boxes,
  // those above 10 too: the clip decides on whole segments and does not cut them.
  EXPECT_EQ(r.boxes.size(), 20u);

  // A second colour change opens the next block with the next thread.
  auto two = Polyline({{0, 0}, {3, 0}}, Thread(0x0000FF));
  two->AddColourStitch(Thread(0xFF0000), {3, 0});
  two->AddStitch(CEmbStitch({6, 0}, EmbStitchType::Normal));
  RecordingRenderer colours;
  CDrawEmbDesign3D second(1.0f);
  second.renderer = &colours;
  DrawLoop::drawLoopT(*two, {0, 0}, second, nullptr, 0, nullptr, BitmapFromDesignTransform{}, CutOutFill{},
                      DrawLoop::kNoClip);
  // Each segment is 3 units long and gives a single box, the first with red in c0, the second with
  // blue in c2.
  ASSERT_EQ(colours.boxes.size(), 2u);
  EXPECT_GT(colours.boxes[0].c0, 0u);
  EXPECT_EQ(colours.boxes[0].c2, 0u);
  EXPECT_EQ(colours.boxes[1].c0, 0u);
  EXPECT_GT(colours.boxes[1].c2, 0u);
}

TEST(DrawLoop, SpecialThreadLoop) {
  auto twin = Polyline({{0, 0}, {30, 0}}, With(Thread(0x0000FF), Twin(30)));
  RecordingRenderer r;
  CDrawEmbDesign3D drawer(-1);
  drawer.renderer = &r;
  // The special loop is given no effect data among its arguments, so the data is prepared from the
  // design and passed with the drawer to DrawDesign before the loop runs.
  const auto info = CThreadEffectInfo::PrepareNewThreadEffectInfo(*twin, true);
  CThreadEffectInfo::DrawDesign(twin.get(), info.get(), drawer, 0);
  DrawLoop::DrawDesign3DSpecial(*twin, {0, 0}, drawer, BitmapFromDesignTransform{}, CutOutFill{},
                                nullptr, 0);
  ASSERT_EQ(r.boxes.size(), 20u);
  // The whole stitch is laid for the first thread before the second starts. For k = 1 the two
  // boxes are at 3 - 15 - 2 = -14 and 3 + 15 - 2 = 16.
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(r.boxes[static_cast<std::size_t>(k - 1)].x, 3.0f * k - 15 - 2);
    EXPECT_EQ(r.boxes[static_cast<std::size_t>(k + 9)].x, 3.0f * k + 15 - 2);
  }
  EXPECT_EQ(drawer.specialDrawData[0].currentThread, 1);

  // Felting: one soft blob of the felt colour at the stitch's end.
  auto feltEffect = std::make_shared<CE_FeltingNeedle>();
  feltEffect->colour = 0x00FF00;
  auto felt = Polyline({{0, 0}, {30, 0}}, With(Thread(0x0000FF), feltEffect));
  RecordingRenderer blobs;
  CDrawEmbDesign3D feltDrawer(1.0f);
  feltDrawer.renderer = &blobs;
  CThreadEffectInfo::DrawDesign(felt.get(), CThreadEffectInfo::PrepareNewThreadEffectInfo(*felt, true).get(),
                                feltDrawer, 0);
  DrawLoop::DrawDesign3DSpecial(*felt, {0, 0}, feltDrawer, BitmapFromDesignTransform{}, CutOutFill{},
                                nullptr, 0);
  ASSERT_EQ(blobs.boxes.size(), 25u);
  // The 25 boxes make a blob of 5 by 5, and index 12 is its middle, which sits on the stitch's end
  // at 30.
  EXPECT_EQ(blobs.boxes[12].x, 30.0f - 2);
  EXPECT_EQ(blobs.boxes[12].alpha, 76u);
  EXPECT_EQ(blobs.boxes[12].c0, 0u);
  EXPECT_GT(blobs.boxes[12].c1, 0u);
  EXPECT_EQ(feltDrawer.seed.state, Rand64{}.state * 214013u + 2531011u);  // one shuffle draw

  // A dual needle draws both threads on the same line, in a shuffled order.
  auto dualEffect = std::make_shared<CE_DualNeedle>();
  dualEffect->colour = Thread(0x00FF00);
  auto dual = Polyline({{0, 0}, {3, 0}, {6, 0}, {9, 0}, {12, 0}}, With(Thread(0x0000FF), dualEffect));
  RecordingRenderer both;
  CDrawEmbDesign3D dualDrawer(-1);
  dualDrawer.renderer = &both;
  CThreadEffectInfo::DrawDesign(dual.get(), CThreadEffectInfo::PrepareNewThreadEffectInfo(*dual, true).get(),
                                dualDrawer, 0);
  DrawLoop::DrawDesign3DSpecial(*dual, {0, 0}, dualDrawer, BitmapFromDesignTransform{}, CutOutFill{},
                                nullptr, 0);
  // Four stitches of 3 units give one box for each of the two threads, 8 in all. As the order is
  // shuffled, only the count and the line are checked: a corner at y = -2 means no shift to the
  // side.
  ASSERT_EQ(both.boxes.size(), 8u);
  for (const auto& b : both.boxes) EXPECT_EQ(b.y, -2.0f);
}

TEST(DrawLoop, ForMakeSatin) {
  auto d = Polyline({{2, 5}, {18, 5}});
  std::vector<std::uint32_t> pixels(20 * 10, 0);
  // The renderer draws straight into the vector through this pointer, so the vector has to outlive
  // it and keep its size meanwhile. At scale 1 without an offset a design unit is a pixel, and
  // index 5 * 20 + 10 is the stitch's middle at 10, 5.
  DibPmaRenderer renderer(reinterpret_cast<std::uint8_t*>(pixels.data()), 20, 10, {0, 0}, {0, 0}, {1, 1});
  DrawLoopForMakeSatin(*d, renderer);
  EXPECT_EQ(pixels[5 * 20 + 10] >> 24, 255u);
  EXPECT_EQ(pixels[0], 0u);
}

TEST(Make3dBitmap, AmbientAndDrawMode) {
  auto d = Polyline({{0, 0}, {30, 0}}, Thread(0x203040));
  // Full ambient light: every square twice the linear colour (rayon's highlight).
  auto lit = Params();
  lit.ambient = 1.0f;
  // The doubling is done on linear light, not on bytes: 64 becomes about 195.7, twice that reads
  // entry 391 of the gamma table, and the byte there is 87, not 128.
  const auto twice = [](int byte) { return static_cast<std::uint32_t>(ByteFromLinear(2.0 * LinearFromByte(static_cast<std::uint8_t>(byte)))); };
  EXPECT_EQ(Render(*d, lit).At(15, 0), twice(0x40) | twice(0x30) << 8 | twice(0x20) << 16 | 0xFF000000u);
  lit.ambient = 7.0f;  // clamped to 1
  EXPECT_EQ(Render(*d, lit).At(15, 0), twice(0x40) | twice(0x30) << 8 | twice(0x20) << 16 | 0xFF000000u);

  // The albedo mode paints the thread's colour unshaded, through the special-thread loop.
  auto albedo = Params();
  albedo.drawMode = CDrawEmbDesign3D::kAlbedo;
  const unsigned colour = IDD3DColourIterator::Convert(LinearFromByte(0x40), LinearFromByte(0x30),
                                                       LinearFromByte(0x20));
  EXPECT_EQ(Render(*d, albedo).At(15, 0), colour | 0xFF000000u);
  // Bead sub-designs draw nothing in the texture modes, whatever the beads mode.
  d->SetRecreationParams(OneBead(15, 0));
  // In the shaded picture this mode does draw the stitches of bead designs, so the empty result
  // comes from the draw mode.
  albedo.beadsMode = 1;
  EXPECT_TRUE(Empty(Render(*d, albedo).pixels));
}

TEST(Make3dBitmap, PicturesTooWideToAddress) {
  std::vector<std::uint32_t> pixels;
  // INT_MAX / 4 + 1 is 536870912 pixels. At 4 bytes each a row takes 2147483648 bytes, one more
  // than an int can hold, so a height of 1 is enough for the refusal.
  EXPECT_THROW(Make3dBitmapFromDesigns(*Polyline({{0, 0}, {9, 9}}), Params(), INT_MAX / 4 + 1, 1, pixels, 0,
                                       nullptr),
               std::length_error);
}

}  // namespace make3d_bitmap_test
