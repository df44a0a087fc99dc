/*
 * Drives the Cairo graphics context through small drawings with known geometry and checks the
 * pixels, and in some tests the Cairo state, that result. Paths are built with AddCurveBits or the
 * support helpers, filled or stroked through a context, then read back as a colour map taken from
 * a bitmap context or as raw words of a Surface. Contexts draw through a current target that
 * belongs to the calling thread: making a bitmap context replaces it, push and pop bracket a
 * view's target, and save and restore bring back the target with its colours. Tests that push a
 * target therefore pop it again before they end. Two tests compare whole pictures with a reference
 * drawing instead of hand-computed pixels.
 */
#include "draw/render/GraphicsContextCairo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "draw/render/Brush.h"
#include "draw/render/Pen.h"
#include "draw/render/RenderTestSupport.h"
#include "graphics/ImageIO.h"

namespace graphics_context_cairo_test {

using namespace KyvSoftware::RorodIdev;
using namespace RenderTest;
using KyvSoftware::Graphics::CColourMap32bit;
using Option = DrawRendererSettings::Option;

namespace {

using GraphicsContextCairoTest = SavedTargetTest;

// Map pixels (red in the low byte) of opaque colours.
constexpr std::uint32_t kMapBlack = 0xff000000;
// Brush and pen colours have red in bits 16 to 23 and map pixels have it in the low byte, so a
// brush of 0xffff0000 is expected back as 0xff0000ff. Words read from a Surface keep Cairo's own
// order, with red above blue.
constexpr std::uint32_t kMapRed = 0xff0000ff;
constexpr std::uint32_t kMapGreen = 0xff00ff00;
constexpr std::uint32_t kMapBlue = 0xffff0000;

// A square image surface with its own Cairo context, standing in for a view that owns its target.
// The destructor body destroys the Cairo context first; the surface pointer, being a member, goes
// after it.
struct Surface {
  explicit Surface(int side)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side)), cr(cairo_create(surface.get())) {}
  ~Surface() { cairo_destroy(cr); }
  // Flushes first so that pending drawing has reached memory. The stride is in bytes, so the row
  // is found by byte arithmetic before the cast to 32-bit words. The result is a premultiplied
  // pixel with alpha in the top byte; x and y are not range-checked.
  std::uint32_t Word(int x, int y) {
    cairo_surface_flush(surface.get());
    const unsigned char* row = cairo_image_surface_get_data(surface.get()) + y * cairo_image_surface_get_stride(surface.get());
    return reinterpret_cast<const std::uint32_t*>(row)[x];
  }
  // Must stay declared above cr: members are initialised in declaration order, and cr is created
  // from this surface.
  KyvSoftware::Graphics::CairoSurfacePtr surface;
  cairo_t* cr;
};

}  // namespace

// The sections are changed between the two calls, so the sizes 1 and 2 show that the first curve
// kept its own copy and did not follow the caller's vector.
TEST(GraphicsPath, AddCurveBitsAppendsACopy) {
  GraphicsPath path;
  EXPECT_EQ(path.fillMode, GraphicsPath::NonZero);
  BrokenUpCurve sections = Lines({{0, 0}, {5, 0}});
  path.AddCurveBits(sections, false);
  sections.push_back({{{7, 7}}, static_cast<PathCurveType>(9)});  // kept as given
  path.AddCurveBits(sections, true);
  ASSERT_EQ(path.curves.size(), 2u);
  EXPECT_EQ(path.curves[0].sections.size(), 1u);
  EXPECT_FALSE(path.curves[0].closed);
  EXPECT_EQ(path.curves[1].sections.size(), 2u);
  EXPECT_TRUE(path.curves[1].closed);
  // Copying a path copies its points too: after the original's point moves from 5 to 99, the copy
  // must still read 5.
  const GraphicsPath copy = path;
  path.curves[0].sections[0].first[1].x = 99;
  EXPECT_EQ(copy.curves[0].sections[0].first[1].x, 5);
}

// Pins pixel (0, 0) to the drawing's origin, with y growing downwards. The rectangle's edges fall
// on pixel borders, so antialiasing has no partial coverage to add and both settings must give the
// same words. A flip or a half-pixel shift would move or blur the one red pixel.
TEST_F(GraphicsContextCairoTest, UnitScaleCoversTheBitmapFromItsTopLeft) {
  for (bool antialiased : {true, false}) {
    DrawRendererSettings settings;
    if (!antialiased) settings.options = {Option::NoAntialiasing};
    auto ctx = MakeCairoGraphicsContextOnBitmap({6, 4}, settings);
    ASSERT_NE(ctx, nullptr);
    SolidBrush red(0xffff0000);
    GraphicsPath corner = Rect(0, 0, 1, 1);
    ctx->FillPath(&red, &corner);
    auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->IsPremultiplied());
    ASSERT_EQ(map->GetSize(), (KyvSoftware::CommonTypes::SizeI{6, 4}));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(PixelAt(*map, x, y), x == 0 && y == 0 ? kMapRed : 0u) << x << "," << y << " aa " << antialiased;

    // Drawing goes on after the first extraction, so extracting must leave the context usable and
    // a second extraction must show the newer pixels.
    SolidBrush blue(0xff0000ff);
    GraphicsPath all = Rect(0, 0, 6, 4);
    ctx->FillPath(&blue, &all);
    map = ExtractBitmapFromCairoGraphicsContext(*ctx);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(*map, x, y), kMapBlue) << x << "," << y << " aa " << antialiased;
  }
}

// The offset is in device pixels and is added after scaling. The unit square spans x from 0 * 2 +
// 1 = 1 to 1 * 2 + 1 = 3, which is columns 1 and 2, and y from 2 to 1 * 3 + 2 = 5, which is rows 2
// to 4. Were the offset scaled as well, the square would start at (2, 6).
TEST_F(GraphicsContextCairoTest, SettingsScaleAndOffsetPlacePixels) {
  DrawRendererSettings settings;
  settings.scaleX = 2;
  settings.scaleY = 3;
  settings.offsetX = 1;
  settings.offsetY = 2;
  settings.options = {Option::NoAntialiasing};
  auto ctx = MakeCairoGraphicsContextOnBitmap({8, 8}, settings);
  ASSERT_NE(ctx, nullptr);
  SolidBrush black(0xff000000);
  GraphicsPath unit = Rect(0, 0, 1, 1);
  ctx->FillPath(&black, &unit);
  const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Painted(*map, x, y), x >= 1 && x <= 2 && y >= 2 && y <= 4) << x << "," << y;
}

TEST_F(GraphicsContextCairoTest, FillRules) {
  for (std::int32_t mode : {GraphicsPath::NonZero, GraphicsPath::EvenOdd}) {
    auto ctx = HardBitmap(10, 10);
    GraphicsPath rings = Rect(1, 1, 9, 9);
    // With both squares running the same way, the winding number inside the inner one is 2:
    // painted under the non-zero rule, a hole under even-odd. Opposite directions would cancel to
    // 0 and the two rules would look alike.
    rings.curves.push_back(Rect(3, 3, 7, 7).curves[0]);  // same direction
    rings.fillMode = mode;
    SolidBrush black(0xff000000);
    ctx->FillPath(&black, &rings);
    const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
    EXPECT_TRUE(Painted(*map, 2, 2)) << mode;
    EXPECT_EQ(Painted(*map, 5, 5), mode == GraphicsPath::NonZero) << mode;
  }
}

// If the second curve were joined to the first, a stroke from (8, 2) to (8, 8) would cover columns
// 7 and 8. Rows 3 to 6 are checked because the two real strokes, 2 wide, already cover rows 1 to 2
// and 7 to 8.
TEST_F(GraphicsContextCairoTest, CurvesStartTheirOwnSubPaths) {
  auto ctx = HardBitmap(10, 10);
  GraphicsPath path;
  path.AddCurveBits(Lines({{2, 2}, {8, 2}}), false);
  path.AddCurveBits(Lines({{8, 8}, {2, 8}}), false);
  Pen pen;
  pen.width = 2;
  ctx->DrawPath(&pen, &path);
  const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
  EXPECT_TRUE(Painted(*map, 5, 2));
  EXPECT_TRUE(Painted(*map, 5, 8));
  for (int y = 3; y < 7; ++y) {
    EXPECT_FALSE(Painted(*map, 7, y)) << y;
    EXPECT_FALSE(Painted(*map, 8, y)) << y;
  }
}

// The two drawn edges run along the top and the right side. The edge back from (9, 9) to (2, 2)
// passes through pixel (5, 5), which is painted only when the curve is closed.
TEST_F(GraphicsContextCairoTest, ClosedFlagClosesBackToTheFirstPoint) {
  for (bool closed : {false, true}) {
    auto ctx = HardBitmap(12, 12);
    GraphicsPath path;
    path.AddCurveBits(Lines({{2, 2}, {9, 2}, {9, 9}}), closed);
    Pen pen;
    pen.width = 2;
    ctx->DrawPath(&pen, &path);
    const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
    EXPECT_TRUE(Painted(*map, 5, 2)) << closed;
    EXPECT_EQ(Painted(*map, 5, 5), closed) << "closing diagonal";
  }
}

// Runs curves that hold nothing drawable through both fill and stroke, as curves and in the flat
// layout, where FlatFrom is told to keep 0 sub-paths as curves. The bitmap must stay clear in each
// case.
TEST_F(GraphicsContextCairoTest, PathsWithoutDrawableSectionsDrawNothing) {
  using P = KyvSoftware::CommonTypes::PointF;
  GraphicsPath noCurves;
  GraphicsPath emptyCurves;
  emptyCurves.AddCurveBits({}, true);
  emptyCurves.AddCurveBits({}, false);
  GraphicsPath oddKinds;
  // These four points would enclose a large square if the unknown kind were treated as lines, so a
  // clear bitmap shows that the section was skipped.
  oddKinds.AddCurveBits({{{P{1, 1}, P{9, 1}, P{9, 9}, P{1, 9}}, static_cast<PathCurveType>(3)}}, true);
  GraphicsPath shortSections;  // too few points for their kinds
  shortSections.AddCurveBits({{{}, PathCurveType::Line},
                              {{P{1, 1}}, PathCurveType::Line},
                              {{P{1, 1}, P{9, 1}}, PathCurveType::Cubic}},
                             true);
  GraphicsPath flatEmpty = FlatFrom(emptyCurves, 0), flatOdd = FlatFrom(oddKinds, 0),
               flatShort = FlatFrom(shortSections, 0);
  for (GraphicsPath* path : {&noCurves, &emptyCurves, &oddKinds, &shortSections, &flatEmpty, &flatOdd, &flatShort}) {
    auto ctx = HardBitmap(10, 10);
    SolidBrush black(0xff000000);
    Pen pen;
    pen.width = 3;
    ctx->FillPath(&black, path);
    ctx->DrawPath(&pen, path);
    // A null path or a null pen makes the call do nothing. A null brush is different: it fills
    // with the last fill colour, as a later test shows.
    ctx->FillPath(&black, nullptr);
    ctx->DrawPath(nullptr, path);
    EXPECT_TRUE(AllClear(*ExtractBitmapFromCairoGraphicsContext(*ctx)));
  }
}

// At the middle of the curve x is (2 + 3 * 18 + 3 * 18 + 2) / 8 = 14 and y is 10, so column 13 is
// inside and column 15 is not. Pixels (15, 10) and (16, 3) lie inside the polygon of control
// points and would be painted if those points were joined by straight lines.
TEST_F(GraphicsContextCairoTest, CubicSectionsFollowTheirControlPoints) {
  auto ctx = HardBitmap(20, 20);
  GraphicsPath path;
  // A bulge to the right of the line x = 2; its widest point is 0.75 of the way to the controls.
  path.AddCurveBits({{{{2, 2}, {18, 2}, {18, 18}, {2, 18}}, PathCurveType::Cubic}}, true);
  SolidBrush black(0xff000000);
  ctx->FillPath(&black, &path);
  const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
  EXPECT_TRUE(Painted(*map, 13, 10));
  EXPECT_FALSE(Painted(*map, 15, 10));
  EXPECT_FALSE(Painted(*map, 16, 3));
}

TEST_F(GraphicsContextCairoTest, CapsFromTheStartCap) {
  struct Case {
    std::int32_t cap;
    bool corner;  // pixel inside a square cap only
    bool near;    // pixel inside square and round caps
  };
  // The stroke spans x 4 to 8 and y 4 to 8, and a cap reaches 2 further. The centre of pixel (2,
  // 4) is about 2.12 from the line's end at (4, 6), outside a round cap of radius 2 but inside a
  // square one; that of (3, 5) is about 0.71 away. Values 0, 3 and 7 all give a flat end, 1 a
  // square one and 2 a round one.
  const Case cases[] = {{0, false, false}, {1, true, true}, {2, false, true}, {3, false, false}, {7, false, false}};
  for (const Case& c : cases) {
    auto ctx = HardBitmap(12, 12);
    GraphicsPath path;
    path.AddCurveBits(Lines({{4, 6}, {8, 6}}), false);
    Pen pen;
    pen.width = 4;
    pen.startCap = c.cap;
    pen.endCap = 0;  // not used
    ctx->DrawPath(&pen, &path);
    const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
    EXPECT_EQ(Painted(*map, 2, 4), c.corner) << "cap " << c.cap;
    EXPECT_EQ(Painted(*map, 3, 5), c.near) << "cap " << c.cap;
    EXPECT_EQ(Painted(*map, 9, 5), c.near) << "end cap follows the start cap " << c.cap;
  }
}

TEST_F(GraphicsContextCairoTest, Joins) {
  struct Case {
    std::int32_t join;
    bool near;    // inside round and miter joins
    bool corner;  // inside the miter join only
  };
  // The corner is at (10, 10) and the stroke is 3 wide on either side. The centre of pixel (12,
  // 11) is about 2.92 from the corner, inside a round join but beyond the bevel's edge x + y = 23;
  // that of (12, 12) is about 3.54 away, where just the miter reaches. Values 3 and 9 fall back to
  // the miter.
  const Case cases[] = {{0, true, true}, {1, false, false}, {2, true, false}, {3, true, true}, {9, true, true}};
  for (const Case& c : cases) {
    auto ctx = HardBitmap(16, 16);
    GraphicsPath path;
    path.AddCurveBits(Lines({{2, 10}, {10, 10}, {10, 2}}), false);
    Pen pen;
    pen.width = 6;
    pen.lineJoin = c.join;
    // A right-angled miter has a length of about 1.41 stroke widths. A limit of 1 would cut it to
    // a bevel if it were passed on to Cairo, and pixel (12, 12) would then be clear.
    pen.miterLimit = 1;  // not used: the miter stays
    ctx->DrawPath(&pen, &path);
    const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
    EXPECT_EQ(Painted(*map, 12, 11), c.near) << "join " << c.join;
    EXPECT_EQ(Painted(*map, 12, 12), c.corner) << "join " << c.join;
  }
}

// Zero and negative widths mean the thinnest line, one device pixel whatever the scale. At scale 4
// the line's y is 1.125 * 4 = 4.5, so the stroke fills exactly row 4. A width of one drawing unit
// would be 4 pixels and would reach the neighbouring rows too.
TEST_F(GraphicsContextCairoTest, WidthZeroStrokesOneDevicePixel) {
  for (float width : {0.0f, -2.0f}) {
    DrawRendererSettings settings;
    settings.scaleX = settings.scaleY = 4;
    settings.options = {Option::NoAntialiasing};
    auto ctx = MakeCairoGraphicsContextOnBitmap({12, 12}, settings);
    GraphicsPath path;
    path.AddCurveBits(Lines({{0.5f, 1.125f}, {2.5f, 1.125f}}), false);
    Pen pen;
    pen.width = width;
    ctx->DrawPath(&pen, &path);
    const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
    for (int y = 0; y < 12; ++y) EXPECT_EQ(Painted(*map, 5, y), y == 4) << "width " << width << " row " << y;
  }
}

TEST_F(GraphicsContextCairoTest, FillAndStrokeColoursAreKeptApart) {
  auto ctx = HardBitmap(10, 10);
  GraphicsPath a = Rect(0, 0, 2, 2);
  GraphicsPath b = Rect(3, 0, 5, 2);
  GraphicsPath c = Rect(6, 0, 8, 2);
  GraphicsPath d = Rect(0, 5, 2, 7);
  // Before any colour is set, fills and strokes are opaque black.
  ctx->FillPath(nullptr, &a);
  SolidBrush green(0xff00ff00);
  ctx->FillPath(&green, &b);
  // The red stroke comes between the green fill and the fills that reuse the last colour. If
  // strokes and fills shared one colour, the last two squares would come out red.
  Pen red;
  red.color = 0xffff0000;
  GraphicsPath line;
  line.AddCurveBits(Lines({{0, 9.5f}, {10, 9.5f}}), false);
  ctx->DrawPath(&red, &line);
  // A brush that is not solid fills with the last fill colour.
  PathGradientBrush gradient(c);
  ctx->FillPath(&gradient, &c);
  // Still green after the gradient brush, so a brush that is not solid leaves the remembered fill
  // colour alone.
  ctx->FillPath(nullptr, &d);
  const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
  EXPECT_EQ(PixelAt(*map, 1, 1), kMapBlack);
  EXPECT_EQ(PixelAt(*map, 4, 1), kMapGreen);
  EXPECT_EQ(PixelAt(*map, 7, 1), kMapGreen);
  EXPECT_EQ(PixelAt(*map, 1, 6), kMapGreen);
  EXPECT_EQ(PixelAt(*map, 5, 9), kMapRed);
}

TEST_F(GraphicsContextCairoTest, CompositingModes) {
  auto ctx = HardBitmap(4, 4);
  EXPECT_EQ(ctx->GetCompositingMode(), SourceOver);
  SolidBrush blue(0xff0000ff);
  SolidBrush halfRed(0x80ff0000);
  GraphicsPath all = Rect(0, 0, 4, 4);
  GraphicsPath left = Rect(0, 0, 2, 4);
  GraphicsPath right = Rect(2, 0, 4, 4);
  ctx->FillPath(&blue, &all);
  ctx->FillPath(&halfRed, &left);  // blended over the blue
  ctx->SetCompositingMode(SourceCopy);
  EXPECT_EQ(ctx->GetCompositingMode(), SourceCopy);
  // A mode value other than the two known ones is ignored: the mode set before it stays in force.
  ctx->SetCompositingMode(static_cast<GraphicsContextCompositingMode>(2));
  EXPECT_EQ(ctx->GetCompositingMode(), SourceCopy);
  ctx->FillPath(&halfRed, &right);  // replaces the blue, alpha included
  const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
  // Over the blue, the red adds 0x80 and leaves 255 - 128 = 127 = 0x7f of the blue, with alpha
  // back at 0xff. In the map's order that is ff, 7f, 00, 80.
  EXPECT_EQ(PixelAt(*map, 0, 0), 0xff7f0080u);
  // Source copy stores the premultiplied colour itself: alpha 0x80 and red 0xff * 0x80 / 0xff =
  // 0x80, with nothing left of the blue.
  EXPECT_EQ(PixelAt(*map, 3, 0), 0x80000080u);
  ctx->SetCompositingMode(SourceOver);
  EXPECT_EQ(ctx->GetCompositingMode(), SourceOver);
}

TEST_F(GraphicsContextCairoTest, OnlyOptionTwoSwitchesAntialiasingOff) {
  struct Case {
    std::set<Option> options;
    bool smooth;
  };
  const Case cases[] = {{{}, true},
                        {{static_cast<Option>(3), static_cast<Option>(0)}, true},
                        {{Option::UseSRGB}, true},
                        {{Option::NoAntialiasing}, false},
                        {{Option::NoAntialiasing, Option::UseSRGB}, false}};
  for (const Case& c : cases) {
    DrawRendererSettings settings;
    settings.options = c.options;
    auto ctx = MakeCairoGraphicsContextOnBitmap({10, 10}, settings);
    GraphicsPath triangle;
    // The long side runs diagonally across pixels, so smoothing must leave some alpha strictly
    // between 0 and 255 there, while hard edges give just the two extremes. Pixel (1, 1) is well
    // inside and shows the plain colour in both cases.
    triangle.AddCurveBits(Lines({{0, 0}, {10, 0}, {0, 10}}), true);
    SolidBrush black(0xff102030);
    ctx->FillPath(&black, &triangle);
    const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
    bool partial = false;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const std::uint32_t alpha = PixelAt(*map, x, y) >> 24;
        partial = partial || (alpha != 0 && alpha != 255);
      }
    EXPECT_EQ(partial, c.smooth) << c.options.size();
    // Device and sRGB colours are the same channels.
    EXPECT_EQ(PixelAt(*map, 1, 1), 0xff302010u);
  }
}

// A zero scale or an offset that is not finite gives a matrix Cairo cannot invert. Cairo keeps an
// error status on a context for good once it is set, so besides finding no pixels the test checks
// that the target's status is still success.
TEST_F(GraphicsContextCairoTest, UnusableTransformsDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The unary plus turns each lambda into a plain function pointer, which gives the braced list
  // the single element type it needs.
  for (auto tweak : {+[](DrawRendererSettings& s) { s.scaleX = 0; }, +[](DrawRendererSettings& s) { s.scaleY = 0; }}) {
    DrawRendererSettings settings;
    tweak(settings);
    auto ctx = MakeCairoGraphicsContextOnBitmap({5, 5}, settings);
    ASSERT_NE(ctx, nullptr);
    SolidBrush black(0xff000000);
    GraphicsPath all = Rect(-100, -100, 100, 100);
    ctx->FillPath(&black, &all);
    EXPECT_TRUE(AllClear(*ExtractBitmapFromCairoGraphicsContext(*ctx)));
    EXPECT_EQ(cairo_status(CairoGraphicsContextCurrentTarget()), CAIRO_STATUS_SUCCESS);
  }
  // On a view's target: the target stays usable for the next context.
  Surface view(5);
  CairoGraphicsContextPushTarget(view.cr);
  for (float bad : {nan, inf, 0.0f}) {
    DrawRendererSettings settings;
    settings.offsetY = bad;
    // A zero offset is a valid setting, so for this value the unusable part is a zero scale
    // instead.
    if (bad == 0) settings.scaleY = 0;
    auto ctx = MakeCairoGraphicsContext(settings);
    SolidBrush black(0xff000000);
    GraphicsPath all = Rect(0, 0, 5, 5);
    ctx->FillPath(&black, &all);
    Pen pen;
    ctx->DrawPath(&pen, &all);
    EXPECT_EQ(view.Word(2, 2), 0u) << bad;
  }
  EXPECT_EQ(cairo_status(view.cr), CAIRO_STATUS_SUCCESS);
  // A usable context on the same target must still paint, which shows that the three bad ones left
  // nothing behind in it.
  auto ctx = MakeCairoGraphicsContext({});
  SolidBrush black(0xff000000);
  GraphicsPath all = Rect(0, 0, 5, 5);
  ctx->FillPath(&black, &all);
  EXPECT_EQ(view.Word(2, 2), 0xff000000u);
  CairoGraphicsContextPopTarget();
}

TEST_F(GraphicsContextCairoTest, ViewContextDrawsIntoThePushedTargetUntilRestored) {
  Surface view(8);
  // The earlier target is remembered rather than assumed to be null, since popping must bring back
  // whatever was current before the push.
  cairo_t* before = CairoGraphicsContextCurrentTarget();
  CairoGraphicsContextPushTarget(view.cr);
  EXPECT_EQ(CairoGraphicsContextCurrentTarget(), view.cr);
  DrawRendererSettings settings;
  settings.scaleX = settings.scaleY = 2;
  settings.offsetX = settings.offsetY = 1;
  settings.options = {Option::NoAntialiasing};
  auto ctx = MakeCairoGraphicsContext(settings);
  // This context draws on a target it was lent and has no bitmap of its own, so extraction gives
  // null and an empty vector.
  EXPECT_EQ(ExtractBitmapFromCairoGraphicsContext(*ctx), nullptr);
  EXPECT_TRUE(ExtractPngFromCairoGraphicsContext(*ctx).empty());
  SolidBrush black(0xff000000);
  GraphicsPath unit = Rect(0, 0, 1, 1);
  // With scale 2 and offset 1 the unit square covers 1 to 3 in both directions: pixels (1, 1) and
  // (2, 2) are inside, (0, 0) and (3, 3) outside.
  ctx->FillPath(&black, &unit);
  // No flip: drawing y grows with the view's y.
  EXPECT_EQ(view.Word(1, 1), 0xff000000u);
  EXPECT_EQ(view.Word(2, 2), 0xff000000u);
  EXPECT_EQ(view.Word(3, 3), 0u);
  EXPECT_EQ(view.Word(0, 0), 0u);
  // The mode goes straight to the target's Cairo operator, so the pop below has an operator to put
  // back as well as a matrix and an antialiasing mode.
  ctx->SetCompositingMode(SourceCopy);
  EXPECT_EQ(cairo_get_operator(view.cr), CAIRO_OPERATOR_SOURCE);

  CairoGraphicsContextPopTarget();
  EXPECT_EQ(CairoGraphicsContextCurrentTarget(), before);
  cairo_matrix_t m;
  cairo_get_matrix(view.cr, &m);
  EXPECT_EQ(m.xx, 1);
  EXPECT_EQ(m.x0, 0);
  EXPECT_EQ(cairo_get_antialias(view.cr), CAIRO_ANTIALIAS_DEFAULT);
  EXPECT_EQ(cairo_get_operator(view.cr), CAIRO_OPERATOR_OVER);
  EXPECT_EQ(cairo_status(view.cr), CAIRO_STATUS_SUCCESS);
}

// A fill lays its points in as Cairo itself would map them under the target's matrix: every
// pixel as Cairo draws the path given in user space, whatever the matrix, and the matrix
// is the target's again after it.
TEST_F(GraphicsContextCairoTest, AFillUnderAnyMatrixPaintsThePixelsCairoPaintsFromUserSpace) {
  constexpr int kSide = 64;
  GraphicsPath path;
  path.fillMode = GraphicsPath::EvenOdd;
  // A closed curve of cubics with a line in it, an open sub-path of lines, and a cubic
  // section too short to add a segment.
  path.AddCurveBits({{{{3.1f, 2.7f}, {20.3f, -4.9f}, {31.7f, 15.2f}, {25.05f, 24.4f}}, PathCurveType::Cubic},
                     {{{25.05f, 24.4f}, {9.9f, 27.3f}}, PathCurveType::Line},
                     {{{9.9f, 27.3f}, {0.2f, 20.1f}, {-2.3f, 9.7f}, {3.1f, 2.7f}}, PathCurveType::Cubic}},
                    true);
  path.AddCurveBits({{{{12.3f, 6.6f}, {18.8f, 11.1f}, {14.4f, 19.9f}}, PathCurveType::Line},
                     {{{14.4f, 19.9f}, {1.0f, 1.0f}}, PathCurveType::Cubic}},
                    false);
  // The reference drawing: the same sections handed to Cairo in user space with the matrix set on
  // its context, so that Cairo does the mapping. It must follow the same rules for odd sections as
  // the context under test, or the pictures would differ for reasons that have nothing to do with
  // mapping.
  const auto userSpace = [&](cairo_t* cr) {
    cairo_new_path(cr);
    for (const GraphicsPath::Curve& curve : path.curves) {
      bool first = true;
      for (const PathSection& section : curve.sections) {
        const auto& q = section.first;
        // Only the first section of a curve moves the pen; later ones go on from where the last
        // one ended, and their first point is not read.
        if (first) cairo_move_to(cr, q[0].x, q[0].y);
        first = false;
        // A cubic with fewer than four points adds nothing. A line section goes straight to its
        // last point: (12.3, 6.6), (18.8, 11.1), (14.4, 19.9) gives one segment and passes over
        // the middle point.
        if (section.second == PathCurveType::Cubic && q.size() >= 4)
          cairo_curve_to(cr, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y);
        else if (section.second == PathCurveType::Line)
          cairo_line_to(cr, q.back().x, q.back().y);
      }
      if (curve.closed) cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
  };
  // Matrix fields are in Cairo's order xx, yx, xy, yy, x0, y0. The mirrored case has a negative
  // determinant, -1.9 * 1.1 - 0.61 * 0.23, about -2.23, which reverses the path's direction. In
  // the zoomed case x = 3.1 lands near -197 and x = 25.05 near 323, so the shape overruns the
  // 64-pixel surface on both sides.
  const struct {
    const char* name;
    cairo_matrix_t m;
  } cases[] = {
      {"identity", {1, 0, 0, 1, 0, 0}},
      {"fractional scale and offset", {1.37, 0, 0, 1.37, 0.3017, -2.71}},
      {"turned", {std::cos(0.7), std::sin(0.7), -std::sin(0.7), std::cos(0.7), 31.3, -5.9}},
      {"sheared and mirrored", {-1.9, 0.23, 0.61, 1.1, 58.6, 3.3}},
      {"zoomed far in", {23.7, 0, 0, 23.9, -270.3, -88.1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface cairos(kSide);
    cairo_set_matrix(cairos.cr, &c.m);
    userSpace(cairos.cr);
    // The sub-paths as curves, laid out flat, and the first as a curve with the rest flat.
    for (std::size_t kept : {std::size_t{2}, std::size_t{0}, std::size_t{1}}) {
      SCOPED_TRACE(kept);
      Surface ours(kSide);
      cairo_set_matrix(ours.cr, &c.m);
      GraphicsPath laid = FlatFrom(path, kept);
      CairoGraphicsContextPushTarget(ours.cr);
      {
        // The inner block ends the context's life before its target is popped.
        auto ctx = MakeCairoGraphicsContext(DrawRendererSettings{});
        SolidBrush black(0xff000000);
        ctx->FillPath(&black, &laid);
      }
      CairoGraphicsContextPopTarget();
      cairo_matrix_t after;
      cairo_get_matrix(ours.cr, &after);
      // Compared byte for byte: a matrix undone by applying an inverse could differ in its last
      // bits, and later drawing on the view would then shift slightly.
      EXPECT_EQ(std::memcmp(&after, &c.m, sizeof after), 0);
      int painted = 0;
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          ASSERT_EQ(ours.Word(x, y), cairos.Word(x, y)) << x << ", " << y;
          if (ours.Word(x, y) != 0) ++painted;
        }
      }
      // Two blank surfaces would also be equal, so a minimum of painted pixels is required.
      EXPECT_GT(painted, 100);
    }
  }
}

// Fills held in one run give the pixels of the same fills one at a time, whatever comes
// between them: strokes, other compositing modes, saved and restored states, brushes
// that paint with the last colour, and the target asked for and drawn on directly.
TEST_F(GraphicsContextCairoTest, FillsInARunPaintWhatFillsOneAtATimePaint) {
  constexpr int kSide = 72;
  // The translucent colours make the order of overlapping fills visible. One opaque colour is
  // listed twice, so neighbouring fills share a colour more often.
  const Color palette[] = {0xff102030, 0x80ff0000, 0xff102030, 0x3300ff00, 0xc00000ff, 0xffffffff};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    // Replays one random drawing from the seed, with or without fill runs. Both replays must take
    // the same numbers from the generator in the same order, so the operations that exist just for
    // runs draw no random values beyond the pick that selected them. An extra draw in one of them
    // would make the two pictures unrelated.
    const auto draw = [&](bool inRuns) {
      auto view = std::make_unique<Surface>(kSide);
      std::mt19937 random(seed);
      std::uniform_real_distribution<float> along(-8.0f, kSide + 8.0f);
      std::uniform_real_distribution<double> unit(0.0, 1.0);
      const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      const double turn = pick(3) == 0 ? unit(random) : 0.0;
      const double scale = 0.6 + unit(random);
      const cairo_matrix_t m = {scale * std::cos(turn), scale * std::sin(turn), -scale * std::sin(turn),
                                scale * std::cos(turn), 5 * unit(random) - 2.5, 5 * unit(random) - 2.5};
      cairo_set_matrix(view->cr, &m);
      CairoGraphicsContextPushTarget(view->cr);
      {
        DrawRendererSettings settings;
        settings.scaleX = static_cast<float>(0.75 + 0.5 * unit(random));
        settings.scaleY = settings.scaleX;
        settings.offsetX = static_cast<float>(3 * unit(random));
        if (pick(5) == 0) settings.options = {Option::NoAntialiasing};
        auto ctx = MakeCairoGraphicsContext(settings);
        // A run lasts as long as its object: emplace begins it and reset ends it. Two of them let
        // runs nest within each other.
        std::optional<CairoFillRun> outer;
        std::optional<CairoFillRun> inner;
        if (inRuns) outer.emplace();
        // Counts the saves not yet restored. It is capped at 3 and brought back to zero before the
        // pop, so that saves and restores stay paired.
        int saved = 0;
        for (int op = 0; op < 90; ++op) {
          const int what = pick(20);
          if (what < 13) {
            GraphicsPath path;
            path.fillMode = pick(2) == 0 ? GraphicsPath::EvenOdd : GraphicsPath::NonZero;
            const int subPaths = 1 + pick(2);
            for (int k = 0; k < subPaths; ++k) {
              BrokenUpCurve sections;
              KyvSoftware::CommonTypes::PointF start{along(random), along(random)};
              KyvSoftware::CommonTypes::PointF at = start;
              const int count = 1 + pick(5);
              for (int j = 0; j < count; ++j) {
                // The last section returns to the starting point, so the outline meets itself even
                // when the closed flag is not set.
                const KyvSoftware::CommonTypes::PointF next = j + 1 == count ? start : KyvSoftware::CommonTypes::PointF{along(random), along(random)};
                if (pick(2) == 0)
                  sections.push_back({{at, next}, PathCurveType::Line});
                else
                  sections.push_back({{at, {along(random), along(random)}, {along(random), along(random)}, next},
                                      PathCurveType::Cubic});
                at = next;
              }
              path.AddCurveBits(sections, pick(3) != 0);
            }
            // Keeps 0, 1 or 2 sub-paths as curves and lays out the rest flat, so a run meets both
            // forms.
            GraphicsPath laid = FlatFrom(path, static_cast<std::size_t>(pick(3)));
            SolidBrush brush(palette[pick(6)]);
            // One fill in eight has no brush and takes the last fill colour, so a run must know
            // the colour as of that call and not as of its end.
            ctx->FillPath(pick(8) == 0 ? nullptr : &brush, &laid);
          } else if (what == 13) {
            Pen pen;
            pen.color = palette[pick(6)];
            pen.width = static_cast<float>(pick(3));
            pen.lineJoin = pick(3);
            GraphicsPath line = Rect(along(random), along(random), along(random), along(random));
            ctx->DrawPath(&pen, &line);
          } else if (what == 14) {
            ctx->SetCompositingMode(pick(2) == 0 ? SourceCopy : SourceOver);
          } else if (what == 15 && saved < 3) {
            CairoGraphicsContextSaveState();
            ++saved;
          } else if (what == 16 && saved > 0) {
            CairoGraphicsContextRestoreState();
            --saved;
          } else if (what == 17) {
            // Drawing directly on the target needs the earlier fills to be there already, or the
            // rectangle would end up beneath them. The translation is left in place, so later
            // fills have to follow the changed matrix, and the pop at the end has to undo it.
            cairo_t* cr = CairoGraphicsContextCurrentTarget();
            cairo_translate(cr, 1.5, -0.75);
            cairo_rectangle(cr, along(random), along(random), 9, 7);
            cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 0.7);
            cairo_fill(cr);
          } else if (what == 18 && inRuns) {
            // Alternately begins and ends the nested run, which may leave it open while the outer
            // one is replaced or the loop ends.
            if (inner)
              inner.reset();
            else
              inner.emplace();
          } else if (what == 19 && inRuns) {
            // A run may end and another begin on the same target.
            inner.reset();
            outer.reset();
            outer.emplace();
          }
        }
        // Both runs end, inner first, while their target and saved states still exist; the
        // restores and the pop follow.
        inner.reset();
        outer.reset();
        while (saved-- > 0) CairoGraphicsContextRestoreState();
      }
      CairoGraphicsContextPopTarget();
      cairo_matrix_t after;
      cairo_get_matrix(view->cr, &after);
      // Saves, restores and direct translations have all touched the matrix by now, yet after the
      // pop the view must have its own back, bit for bit.
      EXPECT_EQ(std::memcmp(&after, &m, sizeof after), 0);
      return view;
    };
    const std::unique_ptr<Surface> apart = draw(false);
    const std::unique_ptr<Surface> together = draw(true);
    int painted = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        ASSERT_EQ(together->Word(x, y), apart->Word(x, y)) << x << ", " << y;
        if (apart->Word(x, y) != 0) ++painted;
      }
    }
    EXPECT_GT(painted, 200);
  }
}

// With a null target a context can still be made, and drawing on it has no effect. A mode set on
// it is not kept either: it goes on reporting source over.
TEST_F(GraphicsContextCairoTest, WithoutTargetNothingHappens) {
  CairoGraphicsContextPushTarget(nullptr);
  auto ctx = MakeCairoGraphicsContext({});
  ASSERT_NE(ctx, nullptr);
  SolidBrush black(0xff000000);
  GraphicsPath unit = Rect(0, 0, 1, 1);
  ctx->FillPath(&black, &unit);
  ctx->SetCompositingMode(SourceCopy);
  EXPECT_EQ(ctx->GetCompositingMode(), SourceOver);
  CairoGraphicsContextPopTarget();
}

TEST_F(GraphicsContextCairoTest, FailedCreationKeepsTheCurrentTarget) {
  Surface view(4);
  CairoGraphicsContextPushTarget(view.cr);
  // Covers a zero side, a negative side and one above the limit of 32767. A refused bitmap must
  // not replace the current target, or the caller's later drawing would go astray.
  for (KyvSoftware::CommonTypes::SizeI size : {KyvSoftware::CommonTypes::SizeI{0, 5}, {5, 0}, {-1, 3}, {40000, 10}}) {
    EXPECT_EQ(MakeCairoGraphicsContextOnBitmap(size, {}), nullptr) << size.width << "x" << size.height;
    EXPECT_EQ(CairoGraphicsContextCurrentTarget(), view.cr);
  }
  CairoGraphicsContextPopTarget();
}

// Four bytes a pixel: a row of more than 536,870,911 pixels has more bytes than an int holds.
TEST_F(GraphicsContextCairoTest, SizesCairoCannotMakeAreRefusedInWords) {
  using KyvSoftware::CommonTypes::SizeI;
  // The first row would need 974,409,450 * 4 = 3,897,637,800 bytes, which wraps to a negative
  // number in a 32-bit int. The last rows sit on either side of the limit: 32767 is made, 32768 is
  // refused.
  const struct {
    SizeI size;
    bool made;
  } cases[] = {{{974'409'450, 3}, false}, {{536'870'912, 1}, false}, {{2'147'483'647, 1}, false},
               {{1, 2'147'483'647}, false}, {{32768, 1}, false},         {{1, 32768}, false},
               {{0, 5}, false},                {{32767, 1}, true},          {{1, 32767}, true}};
  for (const auto& c : cases) {
    // An empty reason means that the size is accepted. The text and the creation function must
    // agree on each size, so that a null context can be explained to the user.
    const std::string reason = CairoBitmapSizeRefusal(c.size);
    EXPECT_EQ(reason.empty(), c.made) << c.size.width << "x" << c.size.height;
    EXPECT_EQ(MakeCairoGraphicsContextOnBitmap(c.size, {}) != nullptr, c.made) << c.size.width << "x" << c.size.height;
  }
  EXPECT_EQ(CairoBitmapSizeRefusal({974'409'450, 3}),
            "A picture of 974409450 x 3 pixels cannot be made: each side must be 1 to 32767 pixels.");
}

// A large bitmap's store serves the next bitmap of its size: that one starts clear all the
// same, whatever the first one held, and shows only what is drawn on it.
TEST_F(GraphicsContextCairoTest, TheNextLargeBitmapOfASizeStartsClear) {
  using KyvSoftware::CommonTypes::SizeI;
  const SizeI large{2048, 1100};  // more than 8 MB
  // The second pass repeats the size at once; the third changes to 2000 x 1200, so a store kept
  // for the first size must not be handed over as it is; the fourth goes back to the first size.
  for (const SizeI size : {large, large, SizeI{2000, 1200}, large}) {
    DrawRendererSettings settings;
    settings.options = {Option::NoAntialiasing};
    auto ctx = MakeCairoGraphicsContextOnBitmap(size, settings);
    ASSERT_NE(ctx, nullptr);
    SolidBrush red(0xffff0000);
    GraphicsPath square = Rect(10, 20, 30, 40);
    ctx->FillPath(&red, &square);
    std::unique_ptr<CColourMap32bit> map = TakeBitmapFromCairoGraphicsContext(*ctx);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetSize().width, size.width);
    // One pointer walks the whole map, which relies on rows following each other with no padding
    // between them.
    const std::uint32_t* pixel = map->GetData();
    std::size_t painted = 0, wrong = 0;
    for (std::int32_t y = 0; y < size.height; ++y) {
      for (std::int32_t x = 0; x < size.width; ++x, ++pixel) {
        const bool inside = x >= 10 && x < 30 && y >= 20 && y < 40;
        painted += inside;
        // Red left over from an earlier bitmap would show up outside the 20 by 20 square and be
        // counted here.
        if (*pixel != (inside ? kMapRed : 0u)) ++wrong;
      }
    }
    EXPECT_EQ(painted, 400u);
    EXPECT_EQ(wrong, 0u) << size.width << "x" << size.height;
    // Its store goes to a bitmap painted all over, and that one's to the next.
    map.reset();
    // The map and its context are both released first, so neither still holds the pixels when the
    // next bitmap of this size is made.
    ctx.reset();
    auto dirty = MakeCairoGraphicsContextOnBitmap(size, settings);
    ASSERT_NE(dirty, nullptr);
    GraphicsPath all = Rect(0, 0, static_cast<float>(size.width), static_cast<float>(size.height));
    dirty->FillPath(&red, &all);
  }
}

TEST_F(GraphicsContextCairoTest, SaveAndRestoreBringBackTargetAndColours) {
  auto a = HardBitmap(4, 4);
  cairo_t* targetA = CairoGraphicsContextCurrentTarget();
  ASSERT_NE(targetA, nullptr);
  SolidBrush green(0xff00ff00);
  GraphicsPath left = Rect(0, 0, 1, 4);
  a->FillPath(&green, &left);

  CairoGraphicsContextSaveState();
  SolidBrush red(0xffff0000);
  GraphicsPath second = Rect(1, 0, 2, 4);
  a->FillPath(&red, &second);
  // Making a second bitmap context makes its bitmap the current target, so the restore below has
  // to bring back the first target as well as the first colour.
  auto b = HardBitmap(4, 4);
  EXPECT_NE(CairoGraphicsContextCurrentTarget(), targetA);
  CairoGraphicsContextRestoreState();
  EXPECT_EQ(CairoGraphicsContextCurrentTarget(), targetA);

  // The fill colour saved with the target is back; b's bitmap saw nothing.
  GraphicsPath third = Rect(2, 0, 3, 4);
  // The null brush asks for the remembered colour. Green shows that the restore undid the change
  // to red, while the red column painted in between stays, since pixels are not part of the saved
  // state.
  a->FillPath(nullptr, &third);
  const auto map = ExtractBitmapFromCairoGraphicsContext(*a);
  EXPECT_EQ(PixelAt(*map, 0, 0), kMapGreen);
  EXPECT_EQ(PixelAt(*map, 1, 0), kMapRed);
  EXPECT_EQ(PixelAt(*map, 2, 0), kMapGreen);
  EXPECT_TRUE(AllClear(*ExtractBitmapFromCairoGraphicsContext(*b)));
}

// A new thread starts with no target, whatever the thread that started it has. The thread saves
// that empty state, makes a bitmap context and restores, which must lead back to null and leave
// the first thread's target as it was.
TEST(GraphicsContextCairo, CurrentTargetBelongsToItsThread) {
  cairo_t* mine = CairoGraphicsContextCurrentTarget();
  std::thread other([] {
    CairoGraphicsContextRestoreState();  // nothing saved: no effect
    EXPECT_EQ(CairoGraphicsContextCurrentTarget(), nullptr);
    CairoGraphicsContextSaveState();
    auto ctx = HardBitmap(2, 2);
    EXPECT_NE(CairoGraphicsContextCurrentTarget(), nullptr);
    CairoGraphicsContextRestoreState();
    EXPECT_EQ(CairoGraphicsContextCurrentTarget(), nullptr);
  });
  // Joined before the comparison, so the other thread has finished all its changes by then.
  other.join();
  EXPECT_EQ(CairoGraphicsContextCurrentTarget(), mine);
}

TEST_F(GraphicsContextCairoTest, ExtractedPixelsAndPng) {
  auto ctx = HardBitmap(3, 2);
  SolidBrush halfRed(0x80ff0000);
  GraphicsPath left = Rect(0, 0, 1, 2);
  ctx->FillPath(&halfRed, &left);
  SolidBrush cyan(0xff00ffff);
  GraphicsPath right = Rect(2, 0, 3, 2);
  ctx->FillPath(&cyan, &right);
  const auto map = ExtractBitmapFromCairoGraphicsContext(*ctx);
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->IsPremultiplied());
  EXPECT_EQ(PixelAt(*map, 0, 1), 0x80000080u);  // premultiplied red
  EXPECT_EQ(PixelAt(*map, 1, 1), 0u);
  EXPECT_EQ(PixelAt(*map, 2, 1), 0xffffff00u);

  const std::vector<unsigned char> png = ExtractPngFromCairoGraphicsContext(*ctx);
  ASSERT_FALSE(png.empty());
  KyvSoftware::Graphics::DIB_ARGB dib;
  // Must be set before the call: it asks the decoder for straight alpha, in which half-transparent
  // red keeps its full 0xff and is not reduced to 0x80.
  dib.premultiplied = false;
  ASSERT_TRUE(KyvSoftware::Graphics::MakeImageIO()->CreateDIBFromImageFileBytes(
      png.data(), static_cast<unsigned>(png.size()), dib));
  ASSERT_EQ(dib.width, 3u);
  ASSERT_EQ(dib.height, 2u);
  // Index 3 is row 1 * width 3 + column 0, the same pixel that the map gave as 0x80000080.
  EXPECT_EQ(dib.pixels[3], 0x80ff0000u);  // straight ARGB once decoded
  EXPECT_EQ(dib.pixels[4], 0u);
  EXPECT_EQ(dib.pixels[5], 0xff00ffffu);
}

// Extraction takes any graphics context, so it must recognise one of another class and return null
// or nothing at all. A Cairo context constructed directly, without a bitmap, gives the same
// answers.
TEST(GraphicsContextCairo, ExtractionNeedsABitmapContextOfThisKind) {
  struct Other : IGraphicsContext {
    void FillPath(Brush*, GraphicsPath*) override {}
    void DrawPath(Pen*, GraphicsPath*) override {}
    GraphicsContextCompositingMode GetCompositingMode() const override { return SourceOver; }
    void SetCompositingMode(GraphicsContextCompositingMode) override {}
  } other;
  EXPECT_EQ(ExtractBitmapFromCairoGraphicsContext(other), nullptr);
  EXPECT_TRUE(ExtractPngFromCairoGraphicsContext(other).empty());
  GraphicsContextCairo plain;
  EXPECT_EQ(plain.ExtractBitmap(), nullptr);
  EXPECT_TRUE(plain.ExtractPngData().empty());
}

// Channels come out as red, green, blue, alpha, with alpha not multiplied in: 0x33 / 255 = 0.2 and
// 0x80 / 255 is about 0.502. The sRGB maker applies no curve; one would turn 0.2 into about 0.033.
TEST(GraphicsContextCairo, ColourMakersDivideBy255) {
  for (const CairoColorMaker& maker :
       {GraphicsContextCairo::Make_sRGBColorMaker(), GraphicsContextCairo::Make_DeviceColorMaker()}) {
    const CairoColor c = maker(0x80ff3300);
    EXPECT_EQ(c, (CairoColor{1.0, 0x33 / 255.0, 0.0, 0x80 / 255.0}));
  }
}

}  // namespace graphics_context_cairo_test

namespace graphics_context_cairo_test {

// The same drawing taken as drawn is the taken bitmap with red and blue exchanged, every
// word, whatever colours, sizes and blending made it.
TEST_F(GraphicsContextCairoTest, TakenAsDrawnIsTheTakenBitmapWithRedAndBlueExchanged) {
  struct Case {
    int width, height;
    bool smooth;
  };
  const Case cases[] = {{1, 1, false}, {7, 3, true}, {64, 40, false}, {33, 65, true}, {300, 2, true}};
  std::mt19937 random(180);
  for (const Case& c : cases) {
    std::vector<std::pair<std::uint32_t, GraphicsPath>> fills;
    // Corners may lie up to 2 pixels outside the bitmap, so some triangles are cut off by its
    // edges.
    std::uniform_int_distribution<int> x(-2, c.width + 2), y(-2, c.height + 2);
    for (int k = 0; k < 12; ++k) {
      GraphicsPath triangle;
      triangle.AddCurveBits(Lines({{float(x(random)), float(y(random))},
                                   {float(x(random)), float(y(random))},
                                   {float(x(random)), float(y(random))}}),
                            true);
      fills.emplace_back(static_cast<std::uint32_t>(random()), std::move(triangle));
    }
    // Called twice to get two equal contexts, because taking a bitmap leaves its context without
    // one and a single context could not supply both.
    const auto draw = [&] {
      DrawRendererSettings settings;
      if (!c.smooth) settings.options = {Option::NoAntialiasing};
      auto ctx = MakeCairoGraphicsContextOnBitmap({c.width, c.height}, settings);
      for (auto& [colour, path] : fills) {
        SolidBrush brush(colour);
        ctx->FillPath(&brush, &path);
      }
      return ctx;
    };
    auto plainContext = draw();
    auto drawnContext = draw();
    const auto plain = TakeBitmapFromCairoGraphicsContext(*plainContext);
    const auto drawn = TakeBitmapAsDrawnFromCairoGraphicsContext(*drawnContext);
    ASSERT_TRUE(plain && drawn);
    ASSERT_EQ(drawn->GetSize(), plain->GetSize());
    EXPECT_EQ(drawn->IsPremultiplied(), plain->IsPremultiplied());
    EXPECT_EQ(ExtractBitmapFromCairoGraphicsContext(*drawnContext), nullptr);  // the context keeps none
    std::size_t differing = 0, exchanged = 0;
    for (int py = 0; py < c.height; ++py)
      for (int px = 0; px < c.width; ++px) {
        const std::uint32_t p = PixelAt(*plain, px, py);
        const std::uint32_t d = PixelAt(*drawn, px, py);
        // Alpha and green stay put while the low byte and the third byte change places: 0xff0000ff
        // becomes 0xff000000 | 0x00 | 0x00ff0000 = 0xffff0000.
        if (d != ((p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16))) ++differing;
        if (d != p) ++exchanged;
      }
    EXPECT_EQ(differing, 0u) << c.width << " x " << c.height;
    // Small pictures may happen to be blank or to have equal red and blue throughout, so a real
    // difference between the two maps is demanded just of the larger ones.
    if (c.width * c.height > 100) {
      EXPECT_GT(exchanged, 0u);
    }
  }
}

}  // namespace graphics_context_cairo_test
