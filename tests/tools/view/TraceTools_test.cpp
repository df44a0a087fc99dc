// The trace tools on small generated background pictures: the colour class, the outline
// and its holes as shown and added, the tolerance keys, the picture cache and budget, and
// the centre-line trace of a region.
#include "tools/view/TraceTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ViewToolScene.h"
#include "document/DocumentNotifications.h"
#include "document/DrawObjectCreateSettings.h"
#include "document/IBitmap.h"
#include "document/IProperties.h"
#include "document/IUndoRedo.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "fundamentals/NotificationCentre.h"

namespace trace_tools_test {

using namespace ViewToolTest;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Graphics::CColourMap32bit;
using KyvSoftware::Graphics::VectorShape;

namespace {

// Pixels are 32-bit values with the alpha in the top byte, so all three colours here are fully
// opaque.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kNewFill = 0xFF112233;

// The right and bottom edges are inclusive, so 20..79 fills 60 pixels a side. Nothing is clipped:
// the rectangle has to lie inside the map, because the index y * width + x would otherwise run
// into the next row or past the data.
void FillRect(CColourMap32bit& map, int left, int top, int right, int bottom, std::uint32_t colour) {
  const int width = map.GetSize().width;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) map.GetData()[y * width + x] = colour;
}

// 100 x 100 pixels, white, with a black square of 20..79 holding a white hole of 40..59
// and a white hole of 2 x 2 pixels at 25, too small to count.
std::shared_ptr<const CColourMap32bit> SquareWithHoles() {
  auto map = std::make_shared<CColourMap32bit>(100, 100, kWhite);
  // The black square has to be painted first; the two white holes are then cut by painting over
  // it.
  FillRect(*map, 20, 20, 79, 79, kBlack);
  FillRect(*map, 40, 40, 59, 59, kWhite);
  FillRect(*map, 25, 25, 26, 26, kWhite);
  return map;
}

// On a document of 99 x 99 units the 100-pixel picture is scaled one to one and pixel
// (x, y) is shown at (x - 49.5, y - 49.5).
PointF At(float x, float y) { return {x - 49.5f, y - 49.5f}; }

// Starts inside out, so that the first point sets all four sides. A shape without points keeps
// left greater than right.
struct Bounds {
  float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
};
// Measures the points of the polyline only and needs a shape that has one, since the pointer is
// followed without a check.
Bounds BoundsOf(const Tools::Shape& shape) {
  Bounds b;
  for (std::size_t i = 0; i < shape.polyline->count; ++i) {
    const PointF p = shape.polyline->points[i];
    b.left = std::min(b.left, p.x);
    b.right = std::max(b.right, p.x);
    b.top = std::min(b.top, p.y);
    b.bottom = std::max(b.bottom, p.y);
  }
  return b;
}

// One document with one trace tool, set up the way the tests need it: size, picture and creation
// settings first, then the tool is activated. Tests drive it through Move, Click and KeyUp, and
// read the outcome from Draw, Paths and undo. The undo callback captures this, so the object must
// stay at its address.
struct TraceScene {
  explicit TraceScene(std::unique_ptr<Tools::ITool> tool, const std::string& name,
                      std::shared_ptr<const CColourMap32bit> picture = SquareWithHoles())
      : document(MakeDocument()), scene(std::move(tool), name, document.get()) {
    // 100 pixels have 99 steps between the first and the last, so 99 units give one unit per
    // pixel: pixel 0 lies at -49.5 and pixel 99 at 49.5.
    document->Properties()->SetDocumentSize({99, 99});
    // A null picture leaves the document without a bitmap, which is how the bare scene is made.
    if (picture) document->Bitmap()->SetBitmap(picture, nullptr, picture->GetSize());
    // New paths take their fill from these settings, so finding kNewFill on a path shows that the
    // tool applied them and not some default.
    auto fill = std::make_shared<FillProperties>();
    fill->m_colour = kNewFill;
    SetDrawObjectCreateSettingsForDocument(document.get(), {fill, std::make_shared<LineProperties>(), 0});
    document->UndoRedo()->SetNtfyDidStoreUndoStateFunction(
        [this](IDocument*, const Localization::LocalizableString& step) { undo.push_back(step); });
    // Comes last, when the document already has its size and picture. A test that changes the size
    // afterwards activates the tool again.
    scene.tool->GetActionTool()->OnSetActive();
  }

  void Move(PointF p) { scene.tool->GetMouseTool()->OnMouseMove({}, p); }
  bool Click(PointF p) { return scene.tool->GetMouseTool()->OnLButtonDown({}, p); }
  bool KeyUp(KeysState keys) { return scene.tool->GetKeyboardTool()->OnKeyUp(keys, 1, {}); }
  // The outlines are drawn at 90; the test that also draws at 50 expects nothing there.
  RecordingContext Draw() { return scene.Draw(90); }
  // Walks the whole node tree, so paths nested in groups would be found too. The pointers are
  // borrowed from the document and hold only while their nodes exist.
  std::vector<CKyvCurvePath*> Paths() {
    std::vector<CKyvCurvePath*> out;
    for (CNode& node : NodeRange(*document->RootNode()->GetAsNode()))
      if (auto* path = dynamic_cast<CKyvCurvePath*>(&node)) out.push_back(path);
    return out;
  }

  // Declared before scene because scene is constructed from document.get(); the reverse order of
  // destruction also takes the scene down while the document still exists.
  std::unique_ptr<IDocument> document;
  Scene scene;
  std::vector<Localization::LocalizableString> undo;
};

KeysState Up() {
  KeysState keys;
  keys.up = true;
  return keys;
}
KeysState Left() {
  KeysState keys;
  keys.left = true;
  return keys;
}

// The components run alpha, red, green, blue. The band is a mid grey at about a quarter opacity
// (64 of 255).
const Tools::Color kBand{64.0f / 255, 128.0f / 255, 128.0f / 255, 128.0f / 255};
const Tools::Color kRed{1, 1, 0, 0}, kBlue{1, 0, 0, 1}, kYellow{1, 1, 1, 0}, kGreen{1, 0, 1, 0};

}  // namespace

// The expected masks fit a tolerance read as a percentage of the longest colour distance, 255
// times the root of 3, about 441.7. Black at 59.9 is out at 13 (57.4) and in at 14 (61.8); white
// at 386.9 is out at 87 (384.3) and in at 88 (388.7).
TEST(TraceColourMask, ToleranceAndTransparency) {
  // The reference, its colour fully transparent, one step off, white, black.
  CColourMap32bit picture(5, 1, 0);
  // The second pixel differs from the first in alpha alone, so its 0 in each mask, even at 100,
  // comes from its transparency and not from its colour.
  const std::uint32_t pixels[] = {0xFF302010, 0x00302010, 0xFF312010, 0xFFFFFFFF, 0xFF000000};
  picture.SetData(pixels, 5, 1);
  struct Case {
    int tolerance;
    std::vector<std::int32_t> mask;
  };
  // Distances from the reference: 1, 386.9 (white), 59.9 (black).
  const Case cases[] = {
      {0, {1, 0, 0, 0, 0}},   {1, {1, 0, 1, 0, 0}},    {13, {1, 0, 1, 0, 0}}, {14, {1, 0, 1, 0, 1}},
      {87, {1, 0, 1, 0, 1}},  {88, {1, 0, 1, 1, 1}},   {100, {1, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(TraceColourMask(picture, {0, 0}, c.tolerance), c.mask) << c.tolerance;
  // The seed's own alpha is not asked; outside the picture nothing belongs.
  EXPECT_EQ(TraceColourMask(picture, {1, 0}, 0), (std::vector<std::int32_t>{1, 0, 0, 0, 0}));
  // x = 5 is one past the last pixel. The mask keeps the picture's size and is all zero, whereas
  // the empty picture below gives an empty mask.
  EXPECT_EQ(TraceColourMask(picture, {5, 0}, 100), (std::vector<std::int32_t>(5, 0)));
  EXPECT_TRUE(TraceColourMask(CColourMap32bit(), {0, 0}, 100).empty());
}

// The divisor is the smallest one that brings the scaled picture within the budget. At 8191 units,
// 2 leaves 4095 whole steps and so 4096 pixels a side, which fits; at 8192 it leaves 4097, so 3 is
// needed.
TEST(TracePictureDivisor, OnePixelPerUnitWithinTheBudget) {
  struct Case {
    SizeI picture, document;
    std::int32_t divisor;
  };
  // The 200 x 100 picture keeps its 2:1 shape inside 10000 x 2000 and becomes 4000 x 2000 units,
  // about 8 million pixels, which fits undivided; the document's own box would be about 20
  // million. A negative document size or an empty picture gives 1, so the result can be used as a
  // divisor in those cases too.
  const Case cases[] = {
      {{100, 100}, {99, 99}, 1},
      {{100, 100}, {4095, 4095}, 1},  // 4096 x 4096, the budget exactly
      {{100, 100}, {4096, 4096}, 2},
      {{100, 100}, {8191, 8191}, 2},
      {{100, 100}, {8192, 8192}, 3},
      {{200, 100}, {10000, 2000}, 1},  // the picture's shape, not the document's, counts
      {{100, 100}, {-5, 10}, 1},
      {{0, 0}, {1 << 30, 1 << 30}, 1},
      {{100, 100}, {2'000'000'000, 10}, 1},  // 11 x 11 pixels
      {{100, 100}, {2'147'483'647, 10}, 2},  // a box side past 32 bits at 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(TracePictureDivisor(c.picture, c.document), c.divisor) << c.document.width << " " << c.document.height;
}

TEST(TraceTools, AreaWithHoleShowsAndAddsTheOutlineAndItsLargeHole) {
  TraceScene trace(MakeTraceAreaWithHoleTool(), "traceAreaWithHole");
  EXPECT_FALSE(trace.scene.tool->GetActionTool()->IsTemporaryTool());
  EXPECT_EQ(trace.scene.Cursor(), "");
  // The stroke widths expected below, 2 for the band and 1 for the dashes, are those at this zoom.
  trace.scene.delegate.zoom = 2;
  // Pixel (22, 50) lies in the black strip between the square's left edge at 20 and the large hole
  // at 40, well away from the small hole at 25.
  trace.Move(At(22, 50));
  EXPECT_TRUE(trace.scene.Draw(50).shapes.empty());
  const RecordingContext drawn = trace.Draw();
  // The outline and the large hole, each as a grey band and two interleaved dashes.
  ASSERT_EQ(drawn.shapes.size(), 6u);
  const Tools::Color expected[] = {kBand, kRed, kBlue, kBand, kYellow, kGreen};
  // The shapes come in threes: i % 3 == 0 is the solid band, and 1 and 2 are the dashes with
  // patterns 0 and 1. The band has to come first, or it would cover the dashes.
  for (std::size_t i = 0; i < 6; ++i) {
    const Tools::RenderProperties& p = drawn.shapes[i].second;
    EXPECT_EQ(p.stroke, optional<Tools::Color>(expected[i])) << i;
    EXPECT_EQ(p.strokeWidth, optional<float>(i % 3 == 0 ? 2.0f : 1.0f)) << i;
    EXPECT_EQ(p.dash, i % 3 == 0 ? optional<Tools::EDashPattern>() : optional<Tools::EDashPattern>(i % 3 - 1)) << i;
    EXPECT_TRUE(drawn.shapes[i].first.closed);
  }
  // Pixels 20..79 reach from -30 to 30 once their outer edges are counted, and the hole's 40..59
  // from -10 to 10. The limits leave a few units of play for the fitting of the outline.
  const Bounds outline = BoundsOf(drawn.shapes[0].first), hole = BoundsOf(drawn.shapes[3].first);
  EXPECT_LT(outline.left, -28);
  EXPECT_GT(outline.right, 28);
  EXPECT_GE(outline.left, -30);
  EXPECT_LE(outline.bottom, 30);
  EXPECT_GT(hole.right, 7);
  EXPECT_LT(hole.left, -7);
  EXPECT_LE(hole.right, 11);

  EXPECT_TRUE(trace.Click(At(22, 50)));
  const std::vector<CKyvCurvePath*> paths = trace.Paths();
  ASSERT_EQ(paths.size(), 1u);
  // Outline and hole are two curves of one path, added in a single undo step, so one undo takes
  // both away.
  EXPECT_EQ(paths[0]->GetCurves().size(), 2u);
  EXPECT_EQ(paths[0]->GetFill().m_colour, kNewFill);
  ASSERT_EQ(trace.undo.size(), 1u);
  EXPECT_EQ(trace.undo[0].key, "undo.trace.area_with_hole");
  EXPECT_EQ(trace.undo[0].defaultText, "Trace Area & Hole");
  // The outline stays until the mouse moves.
  EXPECT_EQ(trace.Draw().shapes.size(), 6u);
}

TEST(TraceTools, AreaShowsAndAddsTheOutlineOnly) {
  TraceScene trace(MakeTraceAreaTool(), "traceArea");
  trace.Move(At(22, 50));
  const RecordingContext drawn = trace.Draw();
  // A single group of three: the large hole is neither shown here nor added by the click, which
  // makes a path with one curve.
  ASSERT_EQ(drawn.shapes.size(), 3u);
  EXPECT_EQ(drawn.shapes[1].second.stroke, optional<Tools::Color>(kRed));
  EXPECT_EQ(drawn.shapes[2].second.stroke, optional<Tools::Color>(kBlue));
  trace.Click(At(22, 50));
  const std::vector<CKyvCurvePath*> paths = trace.Paths();
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0]->GetCurves().size(), 1u);
  ASSERT_EQ(trace.undo.size(), 1u);
  EXPECT_EQ(trace.undo[0].key, "undo.trace.area");
  EXPECT_EQ(trace.undo[0].defaultText, "Trace Area");
  // Inside the large hole the region is the hole itself, with no hole of its own.
  trace.Move(At(50, 50));
  // The white around the black square has the same colour, yet the outline ends at the hole's
  // edge: a region is made of connected pixels, not of every pixel that matches.
  const Bounds hole = BoundsOf(trace.Draw().shapes.at(0).first);
  EXPECT_LE(hole.right, 11);
}

// The holes are drawn like the outline, in red and blue where the area-with-hole tool uses yellow
// and green. How many lines the trace finds is left open; the test asks only for at least one path
// and one undo step.
TEST(TraceTools, LineShowsHolesInTheOutlineColoursAndAddsTheTracedLines) {
  TraceScene trace(MakeTraceLineTool(), "traceLine");
  trace.Move(At(22, 50));
  const RecordingContext drawn = trace.Draw();
  ASSERT_EQ(drawn.shapes.size(), 6u);
  EXPECT_EQ(drawn.shapes[4].second.stroke, optional<Tools::Color>(kRed));
  EXPECT_EQ(drawn.shapes[5].second.stroke, optional<Tools::Color>(kBlue));
  EXPECT_TRUE(trace.Click(At(22, 50)));
  EXPECT_FALSE(trace.Paths().empty());
  ASSERT_EQ(trace.undo.size(), 1u);
  EXPECT_EQ(trace.undo[0].key, "undo.trace.line");
}

TEST(TraceTools, ArrowKeysStepTheToleranceAndDetectAgain) {
  TraceScene trace(MakeTraceAreaTool(), "traceArea");
  std::vector<std::pair<int, void*>> announced;  // tolerance and sender of each notice
  // The notification is global, so the observer filters by document and by flag. It captures
  // locals by reference and therefore has to be removed before the test returns.
  const std::uint32_t token = g_ntfyDocumentDidChange.AddObserver(
      [&](IDocument* d, const DocumentChangeFlags& flags, void* sender) {
        if (d == trace.document.get() && flags.Contains(EDocumentChangeFlag::TraceTolerance))
          announced.emplace_back(d->Properties()->GetTraceTolerance(), sender);
      });
  auto& keys = *trace.scene.tool->GetKeyboardTool();
  // Key down claims the arrow keys and declines others such as space; the tolerance steps
  // themselves are checked on key up.
  EXPECT_TRUE(keys.OnKeyDown(Up(), 1, {}));
  EXPECT_TRUE(keys.OnKeyDown(Left(), 2, {}));
  KeysState space;
  space.space = true;
  EXPECT_FALSE(keys.OnKeyDown(space, 1, {}));

  // Starting at 85 makes the second step run into the upper limit: 85, 95, then 100 and not 105.
  // Clearing the list afterwards leaves only the notices that the tool itself causes.
  trace.document->Properties()->SetTraceTolerance(85, nullptr);
  announced.clear();
  trace.Move(At(22, 50));
  // 30 is the right edge of the black square; a region that takes in the whole picture reaches
  // about 50, hence the limit of 45 further down.
  EXPECT_LE(BoundsOf(trace.Draw().shapes.at(0).first).right, 30);
  // 95 with the white taken in: the whole picture is one region.
  EXPECT_TRUE(trace.KeyUp(Up()));
  EXPECT_TRUE(trace.KeyUp(Up()));
  EXPECT_EQ(trace.document->Properties()->GetTraceTolerance(), 100);
  EXPECT_GT(BoundsOf(trace.Draw().shapes.at(0).first).right, 45);
  // Counted just before the key, so the difference of one belongs to this key alone. It shows a
  // new detection even though the tolerance stays the same and no notice is sent.
  const std::size_t invalidations = trace.scene.delegate.invalidations.size();
  EXPECT_TRUE(trace.KeyUp(Up()));  // at 100 nothing is stored, yet it detects again
  EXPECT_EQ(trace.document->Properties()->GetTraceTolerance(), 100);
  EXPECT_EQ(trace.scene.delegate.invalidations.size(), invalidations + 1);
  EXPECT_FALSE(trace.KeyUp(space));
  // The sender is the tool, which lets an observer tell its changes from those made elsewhere. The
  // third key up at 100 adds no entry.
  EXPECT_EQ(announced, (std::vector<std::pair<int, void*>>{{95, trace.scene.tool.get()}, {100, trace.scene.tool.get()}}));
  // Ten steps go from 100 to 0 and the last two change nothing, so the 2 earlier notices grow to
  // 12 and not to 14.
  for (int i = 0; i < 12; ++i) trace.KeyUp(Left());
  EXPECT_EQ(trace.document->Properties()->GetTraceTolerance(), 0);
  EXPECT_EQ(announced.size(), 12u);
  EXPECT_LE(BoundsOf(trace.Draw().shapes.at(0).first).right, 30);
  g_ntfyDocumentDidChange.RemoveObserver(token);
}

TEST(TraceTools, AReplacedPictureIsUsedByTheNextDetection) {
  TraceScene trace(MakeTraceAreaTool(), "traceArea");
  trace.Move(At(22, 50));
  EXPECT_LE(BoundsOf(trace.Draw().shapes.at(0).first).right, 30);
  // The tool is not activated again after the swap, so a scaled picture kept from the first move
  // would show up here as the old outline ending at 30.
  trace.document->Bitmap()->SetBitmap(std::make_shared<CColourMap32bit>(100, 100, kBlack), nullptr, {100, 100});
  trace.Move(At(22, 50));
  EXPECT_GT(BoundsOf(trace.Draw().shapes.at(0).first).right, 45);
  // The same through the keys, which detect at the last point.
  trace.document->Bitmap()->SetBitmap(SquareWithHoles(), nullptr, {100, 100});
  // No mouse move comes before this key, so the detection has to remember the last point and still
  // fetch the new picture.
  trace.KeyUp(Left());
  EXPECT_LE(BoundsOf(trace.Draw().shapes.at(0).first).right, 30);
}

TEST(TraceTools, NothingWithoutAPictureOrOutsideIt) {
  TraceScene bare(MakeTraceAreaTool(), "traceArea", nullptr);
  bare.Move({0, 0});
  EXPECT_TRUE(bare.Draw().shapes.empty());
  // The click is claimed even when there is nothing to trace, and it adds no path.
  EXPECT_TRUE(bare.Click({0, 0}));
  EXPECT_TRUE(bare.Paths().empty());

  TraceScene trace(MakeTraceAreaWithHoleTool(), "traceAreaWithHole");
  trace.Move(At(22, 50));
  EXPECT_FALSE(trace.Draw().shapes.empty());
  // The picture ends at 49.5, so this point is outside. The move must also clear the outline left
  // by the one before, or the click would add a stale region.
  trace.Move({80, 0});
  EXPECT_TRUE(trace.Draw().shapes.empty());
  trace.Click({80, 0});
  EXPECT_TRUE(trace.Paths().empty());
  EXPECT_TRUE(trace.undo.empty());

  // A fully transparent pixel belongs to no region.
  auto clear = std::make_shared<CColourMap32bit>(100, 100, 0x00000000);
  TraceScene transparent(MakeTraceAreaTool(), "traceArea", clear);
  transparent.Move(At(50, 50));
  EXPECT_TRUE(transparent.Draw().shapes.empty());
}

TEST(TraceTools, AHugeDocumentIsTracedWithinThePictureBudget) {
  TraceScene trace(MakeTraceAreaTool(), "traceArea");
  const SizeI size{2'000'000'000, 2'000'000'000};
  // The constructor activated the tool at 99 x 99 units, so it is activated again for the new
  // size.
  trace.document->Properties()->SetDocumentSize(size);
  trace.scene.tool->GetActionTool()->OnSetActive();
  // Pixel 23 of the original picture: in the black square, left of its hole.
  trace.Move({-5.4e8f, 1e7f});
  const RecordingContext drawn = trace.Draw();
  ASSERT_EQ(drawn.shapes.size(), 3u);
  const Bounds outline = BoundsOf(drawn.shapes[0].first);
  // The square's left edge lies 30 pixels from the centre, about -6.06e8, between the two limits.
  EXPECT_LT(outline.left, -5.5e8f);
  EXPECT_GT(outline.right, 5.5e8f);
  EXPECT_GT(outline.left, -6.1e8f);

  // Asks for the picture with the same size and divisor rule, to measure the pixels really used.
  // The upper check holds the budget; the lower one catches a divisor that shrinks the picture
  // more than needed.
  const std::int32_t divisor = TracePictureDivisor({100, 100}, size);
  const optional<ScaledBitmap> scaled = trace.document->Bitmap()->GetCachedScaledBitmap(size, divisor);
  ASSERT_TRUE(scaled.has_value());
  const SizeI pixels = scaled->bitmap->GetSize();
  EXPECT_LE(std::int64_t{pixels.width} * pixels.height, kTracePictureBudget);
  EXPECT_GT(std::int64_t{pixels.width} * pixels.height, kTracePictureBudget * 9 / 10);
}

namespace {

// 60 x 50: a square of 5..44 with a hole of 15..34 holding an island of 22..27, and a
// separate blob at 50..55 x 10..15.
std::vector<std::int32_t> RingMask() {
  std::vector<std::int32_t> mask(60 * 50, 0);
  // Edges are inclusive and later calls overwrite earlier ones, so the order square, hole, island
  // matters: the hole would otherwise wipe out the island.
  const auto set = [&](int left, int top, int right, int bottom, std::int32_t v) {
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) mask[y * 60 + x] = v;
  };
  set(5, 5, 44, 44, 1);
  set(15, 15, 34, 34, 0);
  set(22, 22, 27, 27, 1);
  set(50, 10, 55, 15, 1);
  return mask;
}

}  // namespace

TEST(TraceLine, TracesTheRegionWithoutItsHolesAndAddsTheLinesInDocumentPlace) {
  std::unique_ptr<IDocument> document = MakeDocument();
  auto fill = std::make_shared<FillProperties>();
  fill->m_colour = kNewFill;
  SetDrawObjectCreateSettingsForDocument(document.get(), {fill, std::make_shared<LineProperties>(), 0});
  std::vector<Localization::LocalizableString> undo;
  document->UndoRedo()->SetNtfyDidStoreUndoStateFunction(
      [&](IDocument*, const Localization::LocalizableString& step) { undo.push_back(step); });

  SizeI cropSize{0, 0};
  std::vector<std::uint32_t> cropPixels;
  // Takes the place of the line tracer: it records the picture handed over and returns fixed lines
  // in that picture's coordinates. The pixels are copied because the crop is only a reference
  // during the call.
  const auto lines = [&](const CColourMap32bit& crop) {
    cropSize = crop.GetSize();
    cropPixels.assign(crop.GetData(), crop.GetData() + cropSize.width * cropSize.height);
    VectorShape curve;
    // The flags 1, 0, 1 mark corner, smooth point, corner. The polyline below carries no flags,
    // and its points are expected to become corners.
    curve.push_back({}, {{{0, 0}, {10, 0}, {10, 10}}, {1, 0, 1}});
    VectorShape polyline;
    polyline.outlines = {{{1, 1}, {2, 2}}};
    return std::vector<VectorShape>{curve, polyline};
  };
  // Scales both axes but shifts only y, so swapped axes or a wrong order of steps would show in
  // the results.
  const auto toDocument = [](PointF p) { return PointF{p.x * 2, p.y * 2 + 1}; };
  TraceLine(*document, RingMask(), {60, 50}, {5, 5}, toDocument, lines);

  // The square without the hole, the island and the blob, black on white, cut to 40 x 40.
  ASSERT_EQ(cropSize, (SizeI{40, 40}));
  // Takes mask coordinates and subtracts the crop's origin (5, 5), so the checks can use the
  // numbers of RingMask.
  const auto pixel = [&](int x, int y) { return cropPixels[(y - 5) * 40 + (x - 5)]; };
  EXPECT_EQ(pixel(5, 5), kBlack);
  EXPECT_EQ(pixel(44, 44), kBlack);
  EXPECT_EQ(pixel(14, 30), kBlack);
  EXPECT_EQ(pixel(15, 30), kWhite);
  EXPECT_EQ(pixel(24, 24), kWhite);
  // The 20 x 20 hole counts as white throughout, the island included, because the island is not
  // connected to the seed's region: 1600 - 400 = 1200 black pixels.
  EXPECT_EQ(std::count(cropPixels.begin(), cropPixels.end(), kBlack), 40 * 40 - 20 * 20);

  std::vector<CKyvCurvePath*> paths;
  for (CNode& node : NodeRange(*document->RootNode()->GetAsNode()))
    if (auto* path = dynamic_cast<CKyvCurvePath*>(&node)) paths.push_back(path);
  ASSERT_EQ(paths.size(), 2u);
  const auto& curve = paths[0]->GetCurves().at(0);
  EXPECT_EQ(std::vector<PointF>(curve.m_points.begin(), curve.m_points.end()),
            (std::vector<PointF>{{10, 11}, {30, 11}, {30, 31}}));
  EXPECT_EQ(curve.m_states[0], StatesCornerNonCorner::Corner);
  EXPECT_EQ(curve.m_states[1], StatesCornerNonCorner::NonCorner);
  const auto& straight = paths[1]->GetCurves().at(0);
  EXPECT_EQ(std::vector<PointF>(straight.m_points.begin(), straight.m_points.end()),
            (std::vector<PointF>{{12, 13}, {14, 15}}));
  EXPECT_EQ(straight.m_states[1], StatesCornerNonCorner::Corner);
  // Both new paths take the creation fill and end up selected, and together they make one undo
  // step.
  for (CKyvCurvePath* path : paths) {
    EXPECT_EQ(path->GetFill().m_colour, kNewFill);
    EXPECT_NE(path->GetFlags() & kNodeSelected, 0u);
  }
  ASSERT_EQ(undo.size(), 1u);
  EXPECT_EQ(undo[0].key, "undo.trace.line");
  EXPECT_EQ(undo[0].defaultText, "Trace Line");
}

TEST(TraceLine, NothingIsStoredWithoutALine) {
  std::unique_ptr<IDocument> document = MakeDocument();
  const auto toDocument = [](PointF p) { return p; };
  int calls = 0;
  SizeI cropSize{0, 0};
  const auto none = [&](const CColourMap32bit& crop) {
    ++calls;
    cropSize = crop.GetSize();
    return std::vector<VectorShape>{};
  };
  // A region filling the whole mask, up to its edges.
  TraceLine(*document, std::vector<std::int32_t>(7 * 3, 1), {7, 3}, {0, 0}, toDocument, none);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cropSize, (SizeI{7, 3}));
  // An empty region, and a mask shorter than its size, reach no trace at all.
  TraceLine(*document, std::vector<std::int32_t>(7 * 3, 0), {7, 3}, {0, 0}, toDocument, none);
  // Five entries stand where 7 x 3 needs 21; the length is checked before the mask is read.
  TraceLine(*document, std::vector<std::int32_t>(5, 1), {7, 3}, {0, 0}, toDocument, none);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
  for (CNode& node : NodeRange(*document->RootNode()->GetAsNode())) EXPECT_FALSE(node.IsPathNode());
}

TEST(TraceLine, DesignEngineTracesTheRingIntoLinesOnIt) {
  std::unique_ptr<IDocument> document = MakeDocument();
  // Without the last argument the built-in line tracer runs, so the checks below bound where the
  // points lie and not their exact values.
  TraceLine(*document, RingMask(), {60, 50}, {5, 5}, [](PointF p) { return p; });
  EXPECT_TRUE(document->UndoRedo()->CanUndo().has_value());
  std::size_t paths = 0;
  for (CNode& node : NodeRange(*document->RootNode()->GetAsNode())) {
    auto* path = dynamic_cast<CKyvCurvePath*>(&node);
    if (path == nullptr) continue;
    ++paths;
    // The centre lines run inside the ring (5..44 without 15..34), not on the island.
    for (const auto& curve : path->GetCurves())
      for (const PointF& p : curve.m_points) {
        EXPECT_TRUE(p.x >= 4 && p.x <= 46 && p.y >= 4 && p.y <= 46) << p.x << "," << p.y;
        // The hole is 15..34; leaving out two units on each side allows centre lines that stray
        // slightly over its edge.
        EXPECT_FALSE(p.x > 17 && p.x < 32 && p.y > 17 && p.y < 32) << p.x << "," << p.y;
      }
  }
  // Without this the loops above would pass on a document that holds no path.
  EXPECT_GE(paths, 1u);
}

}  // namespace trace_tools_test
