/*
 * Checks the way from a drawing to stitches, both whole and step by step. A pass renders the
 * drawing to a layer with a colour table, the layer's pixels become thread indices, areas are
 * found in that index map, and objects and stitches are made from them in document coordinates.
 * Many tests compare two routes that must agree: one core against four, memory returned aside or
 * in place, a bitmap indexed in a copy or written over, and red and blue in either order. A layer
 * that alone holds its bitmap has it overwritten by the indices, so the tests take their copies
 * and expected values first.
 */
#include "export/expressembroidery/ExpressEmbroidery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ExpressEmbroideryTestSupport.h"
#include "autoloom/creation/AutoloomCreation.h"
#include "designobjects/base/MyObject.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "draw/Root.h"
#include "fundamentals/FreeMemory.h"
#include "fundamentals/WorkPool.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/Zr4DesignData.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace express_embroidery_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using ExpressTest::FilledRect;
using ExpressTest::Line;
using ShapeListObjects::CShapeList;

namespace {

// Objects of a shape list counted by type id.
std::map<int, int> ObjectTypes(const CShapeList& list) {
  // Null entries and entries without an object are skipped. A type that does not occur has no key,
  // so comparing the whole map with a literal also proves that no other type of object was made.
  std::map<int, int> counts;
  for (const auto& entry : list)
    if (entry && entry->object) ++counts[entry->object->ObjectName()];
  return counts;
}

std::vector<std::string> ThreadCodes(const Zr4::IEmbSubDesign& design) {
  // One code for each entry of the design's colour list, in its order and with repeats kept, so
  // comparing two lists also compares the order of the threads.
  std::vector<std::string> codes;
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i) codes.push_back(design.GetColour(i).serialNumber);
  return codes;
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The area sets both the place of the picture in the document and, through its width and height,
// the size in pixels. The RGB mapper puts the colour into the thread's code, which lets tests look
// for a colour by text.
ExpressEmbroideryParams SmallParams(CommonTypes::RectI area) {
  ExpressEmbroideryParams params;
  params.area = area;
  params.threadMapper = ExpressEmbroideryParams::MakeRGBThreadMapper();
  return params;
}

// The area must be set, since value() throws on an empty optional. EXPECT is used because ASSERT
// cannot return from a function with a result; on a wrong count the caller gets an empty layer or
// the first one. The local result dies on return, which leaves the returned layer as the one
// holder of its bitmap, and tests of the in-place route rely on that.
Layer RenderOne(const CRoot& root, const ExpressEmbroideryParams& params, Pass pass) {
  const CommonTypes::RectI a = params.area.value();
  auto bitmaps = MakeExpressEmbroideryBitmapsWithPasses({a.right - a.left, a.bottom - a.top}, root, params, {pass});
  EXPECT_EQ(bitmaps.layers.size(), 1u);
  return bitmaps.layers.empty() ? Layer{} : bitmaps.layers.front();
}

// Every stitch's position, type, flag and visibility, and the threads' codes.
std::vector<std::tuple<int, int, int, int, bool>> StitchesOf(const ExpressEmbroideryResult& result) {
  // A missing embroidery gives an empty list, so two missing results compare equal and callers
  // check for null separately. The visitor's colour argument is dropped here, which is why the
  // thread codes are compared beside this list.
  std::vector<std::tuple<int, int, int, int, bool>> out;
  if (!result.embroidery) return out;
  const Zr4::IEmbSubDesign& design = result.embroidery->GetEmbroidery();
  design.VisitStitches([&out](const Zr4::CEmbStitch& s, unsigned, unsigned) {
    out.emplace_back(s.position.x, s.position.y, static_cast<int>(s.type), static_cast<int>(s.flag), s.visible);
    return Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
  return out;
}

}  // namespace

// Where the return of memory goes aside, the last layer's areas and objects go with it: the
// design is the one made with the memory returned in place, for every route and pass, and
// the areas never reach a keeper of the caller's.
TEST(ExpressEmbroidery, LayersLetGoWithTheReturnAsideGiveTheDesignOfOnesLetGoInPlace) {
  // The seed is fixed, so the trial number in a failure message leads back to the same sequence of
  // numbers.
  std::mt19937 random(20105);
  const SharedThreadsScope pool(4);
  int stitched = 0;
  for (int trial = 0; trial < 8; ++trial) {
    CRoot root;
    const Color colours[] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00A000u, 0xFF303030u};
    // Two to five rectangles. A corner is at most 149 and a side at most 49, so the furthest edge
    // is 198 and all of them lie inside the area of 200 by 200.
    for (int k = 0; k < 2 + trial % 4; ++k) {
      const float x = static_cast<float>(random() % 150), y = static_cast<float>(random() % 150);
      root.ChildAdd(FilledRect(x, y, x + 10 + static_cast<float>(random() % 40), y + 10 + static_cast<float>(random() % 40),
                               colours[random() % 4]));
    }
    if (trial % 2 == 1)
      root.ChildAdd(Line({{5, 20.0f + static_cast<float>(trial * 15)}, {190, 30.0f + static_cast<float>(trial * 12)}},
                         colours[trial % 4], 6));
    // Eight trials with two values for each of three settings make 64 comparisons.
    for (const std::int32_t method : {0, 1}) {
      for (const bool applique : {false, true}) {
        for (const std::int32_t outline : {0, 1}) {
          SCOPED_TRACE(::testing::Message() << "trial " << trial << " method " << method << " applique " << applique
                                            << " outline " << outline);
          ExpressEmbroideryParams params = SmallParams({0, 0, 200, 200});
          params.method = method;
          params.applique = applique;
          params.outlineCreationMethod = outline;
          params.fillSatinBias = {0, 8};
          // This keeper stands in for one owned by the caller and is in scope for both runs. It is
          // emptied between them, so that what it holds at the end came from the second run alone.
          AutoloomCreation::KeepAreasLetGo callers;
          const ExpressEmbroideryResult inPlace = MakeExpressEmbroideryFromDrawing(root, params);
          const std::size_t keptInPlace = callers.areas.size();
          callers.areas.clear();
          ExpressEmbroideryResult aside;
          {
            // The scope of this object switches the return of memory aside on, and the assertion
            // proves that it took effect; otherwise both runs would take the same route and the
            // comparison would say nothing. Wait is called before the block ends, so the work set
            // aside is finished before the results are compared.
            ReturnFreeMemoryAside away;
            ASSERT_TRUE(ReturnFreeMemoryGoesAside());
            aside = MakeExpressEmbroideryFromDrawing(root, params);
            away.Wait();
          }
          // The last layer's areas went to the embroidery's own keeper, not the caller's;
          // the applique route's are let go where they were.
          EXPECT_LE(callers.areas.size(), keptInPlace);
          // Method 0 renders a single combined layer, so the last layer is also the first and
          // nothing may reach the caller's keeper. With method 1 an earlier layer can still leave
          // areas there, hence the weaker check above for the general case.
          if (method == 0 && !applique) {
            EXPECT_TRUE(callers.areas.empty());
            EXPECT_GT(keptInPlace, 0u);
          }
          // Checked before the stitches, because StitchesOf gives the same empty list for a
          // missing embroidery as for one without stitches.
          EXPECT_EQ(aside.embroidery != nullptr, inPlace.embroidery != nullptr);
          EXPECT_EQ(StitchesOf(aside), StitchesOf(inPlace));
          if (inPlace.embroidery && aside.embroidery) {
            EXPECT_EQ(ThreadCodes(aside.embroidery->GetEmbroidery()), ThreadCodes(inPlace.embroidery->GetEmbroidery()));
          }
          stitched += inPlace.embroidery != nullptr;
        }
      }
    }
  }
  // Guards against a test that passes on empty results: of the 64 runs more than 40 must have made
  // an embroidery.
  EXPECT_GT(stitched, 40);
}

// The applique route makes its areas and lets go of their pieces on the cores: every
// stitch, payload and thread is the one made on one core, whatever the margin, the kind
// of piece and the colours before each area.
TEST(ExpressEmbroidery, AppliqueOnFourCoresGivesTheFileOfOneCore) {
  std::mt19937 random(12102);
  // Compares designs as saved files, which covers data that a list of positions and types would
  // leave out. The design is cloned because the result still owns it while the file data needs a
  // shared pointer of its own. No embroidery gives no bytes.
  const auto fileOf = [](const ExpressEmbroideryResult& result) {
    std::vector<std::uint8_t> bytes;
    if (!result.embroidery) return bytes;
    Zr4::Zr4DesignData data;
    data.subDesigns.push_back(result.embroidery->GetEmbroidery().Clone());
    EXPECT_EQ(Zr4::EmbIO::Save(bytes, data), Zr4::EmbIO::kStatusSuccess);
    return bytes;
  };
  int stitched = 0;
  for (int trial = 0; trial < 10; ++trial) {
    CRoot root;
    const Color colours[] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00A000u, 0xFF303030u, 0xFFE0C000u};
    // The number of shapes grows from 3 to 30, so later trials have many overlapping pieces to
    // share out among the cores. A corner at 169 with a side of 35 reaches 204, so a shape may
    // also be cut by the edge of the area.
    const int shapes = 3 + trial * 3;
    for (int k = 0; k < shapes; ++k) {
      const float x = static_cast<float>(random() % 170), y = static_cast<float>(random() % 170);
      root.ChildAdd(FilledRect(x, y, x + 6 + static_cast<float>(random() % 30), y + 6 + static_cast<float>(random() % 30),
                               colours[random() % 5]));
    }
    ExpressEmbroideryParams params = SmallParams({0, 0, 200, 200});
    params.applique = true;
    params.fillSatinBias = {0, 8};
    // The margin repeats every three trials, while the two switches below go through their four
    // combinations every four trials. Together they repeat after twelve, so the ten trials all
    // have different settings.
    params.appliquePieceMargin = static_cast<std::uint16_t>(std::vector<int>{0, 4, 30}[static_cast<std::size_t>(trial % 3)]);
    params.appliqueUseOption2 = trial % 2 == 1;
    params.appliqueMatchPlacementLine = trial % 4 < 2;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " margin " << params.appliquePieceMargin);
    std::vector<std::uint8_t> one, four;
    {
      // The scope fixes the number of cores for this block and must end before the next one sets
      // its own.
      const SharedThreadsScope pool(1);
      one = fileOf(MakeExpressEmbroideryFromDrawing(root, params));
    }
    {
      const SharedThreadsScope pool(4);
      four = fileOf(MakeExpressEmbroideryFromDrawing(root, params));
    }
    EXPECT_EQ(four, one);
    stitched += !one.empty();
  }
  // All ten trials must have made a file, since two empty byte lists would also be equal.
  EXPECT_EQ(stitched, 10);
}

TEST(ExpressEmbroidery, EmptyOrUnpaintedDrawingGivesNoEmbroidery) {
  CRoot root;
  ExpressEmbroideryResult result = MakeExpressEmbroideryFromDrawing(root, SmallParams({0, 0, 50, 50}));
  EXPECT_EQ(result.embroidery, nullptr);
  EXPECT_FALSE(result.failed);

  root.ChildAdd(FilledRect(10, 10, 40, 40, 0xFF0000FFu));
  // The first area has no width. The second has a width of 2147483647 + 2147483647 = 4294967294,
  // which does not fit a 32-bit int. Both must end as a drawing without embroidery and not as a
  // failure.
  for (const CommonTypes::RectI area : {CommonTypes::RectI{0, 0, 0, 50}, CommonTypes::RectI{-2147483647, 0, 2147483647, 1}}) {
    result = MakeExpressEmbroideryFromDrawing(root, SmallParams(area));
    EXPECT_EQ(result.embroidery, nullptr);
    EXPECT_FALSE(result.failed);
  }
}

TEST(ExpressEmbroidery, TwoColourDrawingBecomesOneSubDesignInDocumentCoordinates) {
  CRoot root;
  root.ChildAdd(FilledRect(1020, 520, 1100, 600, 0xFFFF0000u));
  root.ChildAdd(FilledRect(1120, 520, 1200, 600, 0xFF0000FFu));
  // The mapper is left empty on purpose: the codes expected below show that threads are then named
  // by their RGB values as well.
  ExpressEmbroideryParams params;  // the default mapper
  params.area = CommonTypes::RectI{1000, 500, 1220, 620};
  const ExpressEmbroideryResult result = MakeExpressEmbroideryFromDrawing(root, params);
  ASSERT_NE(result.embroidery, nullptr);
  EXPECT_FALSE(result.failed);
  const Zr4::IEmbSubDesign& design = result.embroidery->GetEmbroidery();
  EXPECT_GT(design.GetStitchCount(), 50u);

  // The codes are searched for instead of compared as a list, which leaves the sewing order of the
  // two colours open.
  const auto codes = ThreadCodes(design);
  EXPECT_TRUE(Contains(codes, "RGB(255,0,0")) << ::testing::PrintToString(codes);
  EXPECT_TRUE(Contains(codes, "RGB(0,0,255")) << ::testing::PrintToString(codes);

  // The rectangles span 1020 to 1200 across and 520 to 600 down. The limits leave some units for
  // the way stitches sit at an edge, but they are far tighter than the area's origin of (1000,
  // 500): without it added, the left side would be near 20.
  const CommonTypes::RectI bounds = Zr4::GetBounds(design, Zr4::EGetBounds::Stitches);
  EXPECT_GE(bounds.left, 1010);
  EXPECT_LE(bounds.left, 1035);
  EXPECT_LE(bounds.right, 1210);
  EXPECT_GE(bounds.right, 1185);
  EXPECT_GE(bounds.top, 510);
  EXPECT_LE(bounds.bottom, 610);
}

TEST(ExpressEmbroidery, MethodChoosesThePasses) {
  CRoot root;
  root.ChildAdd(FilledRect(10, 10, 90, 90, 0xFF00A000u));
  struct Case {
    std::int32_t method;
    std::vector<std::string> rendered;
    bool stitched;
  };
  // Method 0 renders fill and line in one pass, 1 renders them one after the other, and 2 renders
  // the line alone. The rectangle's line is hidden, so method 2 has nothing to paint and yields no
  // embroidery.
  const Case cases[] = {
      {0, {"Rendered_02_fillAndLine"}, true},
      {1, {"Rendered_00_fill"}, true},  // no visible line: the line pass paints no layer
      {2, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ExpressEmbroideryParams params = SmallParams({0, 0, 100, 100});
    params.method = c.method;
    std::vector<std::string> names;
    // The sink is called for the layers that were painted, so the list of names shows both which
    // passes ran and which of them had something in them.
    params.renderedBitmapSink = [&names](const Graphics::CColourMap32bit&, const std::string& name) {
      names.push_back(name);
    };
    const ExpressEmbroideryResult result = MakeExpressEmbroideryFromDrawing(root, params);
    EXPECT_EQ(names, c.rendered);
    EXPECT_EQ(result.embroidery != nullptr, c.stitched);
  }
}

TEST(ExpressEmbroidery, IndexMapOfALayer) {
  Layer layer;
  // The keys are in the map's word order, with red in the lowest byte, and an index is one more
  // than the key's position. The last two keys differ in alpha alone, which sets up the tie tested
  // below.
  layer.colourIndices = {{0, 1}, {0xFF0000FFu, 2}, {0xFFFF0000u, 3}, {0x90FF0000u, 4}};
  struct Case {
    std::uint32_t pixel;
    bool premultiplied;
    std::uint32_t index;
  };
  const Case cases[] = {
      {0x00000000u, true, 7},   // transparent: background
      {0x80FFFFFFu, false, 7},  // alpha 0x80 still background
      // From 0x81 on matched: blended over grey it is equally near keys 3 and 4; the lower
      // key wins.
      {0x81FF0000u, false, 4},
      {0x81202020u, false, 1},  // (79, 79, 79) lies nearest to key 0
      {0xFF0000FFu, true, 2},   // exact keys
      {0x90FF0000u, false, 4},
      {0xFF0000F0u, true, 2},   // near red
      {0xFF000000u, true, 1},   // black is nearest to the transparent key's colour
      {0xC0000080u, true, 2},   // premultiplied: red 0x80 at alpha 0xC0 blends to (191, 32, 32)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixel);
    // Both pixels have the same value and the second is read back, so an index written to the
    // first pixel alone would be noticed.
    layer.bitmap = std::make_shared<Graphics::CColourMap32bit>(2, 1, c.pixel);
    if (c.premultiplied) *layer.bitmap->ImplData().premultiplied = true;
    const Graphics::CColourMap32bit map = LayerIndexMap(layer, 7);
    EXPECT_EQ(map.GetSize(), (CommonTypes::SizeI{2, 1}));
    EXPECT_EQ(map.IsPremultiplied(), c.premultiplied);
    EXPECT_EQ(ExpressTest::PixelAt(map, 1, 0), c.index);
  }
}

// Runs of every length of exact keys, near colours and background, in a picture copied
// and in one turned into its own index map: each pixel gets the index it gets alone.
TEST(ExpressEmbroidery, IndexMapOfLongRuns) {
  Layer layer;
  layer.colourIndices = {{0, 1}, {0xFF0000FFu, 2}, {0xFFFF0000u, 3}, {0xFF00FF00u, 4}};
  // No paint at all, the three opaque keys, a red just beside its key, a white too faint to count,
  // and a half-transparent red that has to be matched by distance.
  const std::uint32_t kinds[] = {0, 0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000F0u, 0x40FFFFFFu, 0xC0000080u};
  // The 1421 pixels are filled as one sequence, so runs also go on from the end of one row into
  // the next.
  const std::uint32_t width = 203, height = 7;
  auto picture = std::make_shared<Graphics::CColourMap32bit>(width, height, 0u);
  *picture->ImplData().premultiplied = true;
  std::uint32_t seed = 5;
  std::uint32_t* pixels = picture->GetData();
  for (std::uint32_t i = 0; i < width * height;) {
    // Unsigned overflow wraps and is part of this generator. The higher bits are used because the
    // lowest bits of such a sequence repeat after a few steps. Lengths run from 1 to 23, and
    // longer when two runs in a row draw the same kind.
    seed = seed * 1664525u + 1013904223u;
    const std::uint32_t value = kinds[(seed >> 8) % 7], length = 1 + (seed >> 20) % 23;
    for (std::uint32_t k = 0; k < length && i < width * height; ++k) pixels[i++] = value;
  }
  // The colours are copied before the layer's bitmap is turned into indices, because the loop at
  // the end needs the original pixels as its input.
  const Graphics::CColourMap32bit colours = *picture;
  // Moved and not copied: a second holder would send the call below down the route that leaves the
  // bitmap as it is.
  layer.bitmap = std::move(picture);
  const Graphics::CColourMap32bit copied = LayerIndexMap(layer, 0);
  ExpressEmbroideryParams params = SmallParams({0, 0, 100, 100});
  CITCParameters parameters;
  // The areas are ignored; the test is after the side effect on the layer's bitmap.
  LayerImageAreas(layer, params, 0, {0, 0}, parameters);  // the layer alone holds it: in place
  for (std::uint32_t i = 0; i < width * height; ++i) {
    // The reference is a picture of one pixel, where no neighbour and no run can influence the
    // result. It needs the same premultiplied flag, as the flag changes how a partly transparent
    // pixel is matched.
    Layer one;
    one.colourIndices = layer.colourIndices;
    one.bitmap = std::make_shared<Graphics::CColourMap32bit>(1, 1, colours.GetData()[i]);
    *one.bitmap->ImplData().premultiplied = true;
    const std::uint32_t alone = LayerIndexMap(one, 0).GetData()[0];
    ASSERT_EQ(copied.GetData()[i], alone) << i;
    ASSERT_EQ(layer.bitmap->GetData()[i], alone) << i;
  }
}

TEST(ExpressEmbroidery, AreaThresholdFollowsTheDetailLevel) {
  const Graphics::CColourMap32bit map(200, 100, 0);  // 10 pixels a millimetre
  // The second number is the detail level. The thresholds are the squares of 20, 10 and 5 pixels,
  // so at this resolution 4, 1 and a quarter square millimetres. A level outside 0 to 2 gets the
  // value of level 1.
  EXPECT_EQ(LayerAreaThreshold(map, {0, 0}), 400u);
  EXPECT_EQ(LayerAreaThreshold(map, {0, 1}), 100u);
  EXPECT_EQ(LayerAreaThreshold(map, {0, 2}), 25u);
  EXPECT_EQ(LayerAreaThreshold(map, {0, 7}), 100u);
}

TEST(ExpressEmbroidery, LayerAreasAddTheBackgroundThread) {
  CRoot root;
  root.ChildAdd(FilledRect(10, 10, 90, 90, 0xFF00A000u));
  ExpressEmbroideryParams params = SmallParams({0, 0, 100, 100});
  params.backgroundColour = Color{0xFF102030u};
  Layer layer = RenderOne(root, params, Pass::fill);
  // The base thread and the green of the fill; the background's thread does not exist until the
  // areas are made.
  ASSERT_EQ(layer.threads.size(), 2u);
  CITCParameters parameters;
  const auto areas = LayerImageAreas(layer, params, 0, {0, 0}, parameters);
  EXPECT_FALSE(areas.empty());
  ASSERT_EQ(layer.threads.size(), 3u);
  // The settings' 0x102030 has red in its high byte and a thread has it in the low one, so the
  // bytes appear reversed. The new thread is appended, which keeps the indices already in the
  // colour table valid, and the underlay colour is its position, 2.
  EXPECT_EQ(layer.threads[2].colours[0], 0x302010u);
  ASSERT_TRUE(parameters.underlayColour.has_value());
  EXPECT_EQ(parameters.underlayColour.value(), 2);
}

TEST(ExpressEmbroidery, LayerAreasAreTheSameWhetherThePictureIsSharedOrNot) {
  CRoot root;
  root.ChildAdd(FilledRect(10, 10, 60, 60, 0xFF00A000u));
  root.ChildAdd(FilledRect(40, 40, 90, 90, 0xFFA00000u));
  ExpressEmbroideryParams params = SmallParams({0, 0, 100, 100});
  Layer alone = RenderOne(root, params, Pass::fill);
  Layer shared = alone;
  // Copying the layer copied just the pointer, which would leave both layers with two holders. A
  // bitmap of its own for this layer makes the other one the sole holder again.
  shared.bitmap = std::make_shared<Graphics::CColourMap32bit>(*alone.bitmap);
  const std::shared_ptr<Graphics::CColourMap32bit> holder = shared.bitmap;
  const Graphics::CColourMap32bit colours = *holder;
  // Computed before the areas are made, since that call overwrites this layer's bitmap with its
  // indices.
  const Graphics::CColourMap32bit indices = LayerIndexMap(alone, 0);
  CITCParameters p1, p2;
  const auto a = LayerImageAreas(alone, params, 0, {0, 0}, p1);
  const auto b = LayerImageAreas(shared, params, 0, {0, 0}, p2);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->position, b[i]->position);
    EXPECT_EQ(a[i]->pixelCount, b[i]->pixelCount);
    EXPECT_EQ(a[i]->colourIndex, b[i]->colourIndex);
  }
  // The picture held elsewhere keeps its colours; the layer's own became its index map.
  EXPECT_EQ(ExpressTest::PixelAt(*holder, 20, 20), ExpressTest::PixelAt(colours, 20, 20));
  EXPECT_EQ(alone.bitmap->GetSize(), indices.GetSize());
  // One point each in the background, the first square, the overlap of both from 40 to 60, and the
  // second square.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{20, 20}, std::pair{50, 50}, std::pair{80, 80}})
    EXPECT_EQ(ExpressTest::PixelAt(*alone.bitmap, x, y), ExpressTest::PixelAt(indices, x, y));
}

TEST(ExpressEmbroidery, NearIdentityTransforms) {
  struct Case {
    float scale, x, y;
    bool identity;
  };
  // A scale off by 0.005 and a shift of half a unit still count as no transform, while 0.02 and
  // 0.6 do not. A scale of 0 must be refused too, however small the shift.
  for (const Case& c : {Case{1, 0, 0, true}, Case{0.995f, 0.4f, 0.4f, true}, Case{1.005f, -0.5f, 0.5f, true},
                        Case{0.98f, 0, 0, false}, Case{1, 0.6f, 0, false}, Case{1, 0, -0.6f, false},
                        Case{0, 0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.x << " " << c.y);
    EXPECT_EQ(IsNearIdentity({c.scale, c.x, c.y}), c.identity);
  }
}

TEST(ExpressEmbroidery, RoutesByLayerKind) {
  CRoot root;
  root.ChildAdd(FilledRect(10, 10, 110, 110, 0xFF00A000u));
  auto outline = Line({{20, 140}, {180, 140}, {180, 60}}, 0xFF0000FFu, 6);
  root.ChildAdd(outline);
  ExpressEmbroideryParams params = SmallParams({0, 0, 200, 160});
  params.applique = true;
  params.fillSatinBias = {0, 8};
  params.appliquePieceMargin = 25;
  params.appliqueMatchPlacementLine = false;

  // The area layer takes the applique route: thread changes and applique areas only.
  {
    Layer layer = RenderOne(root, params, Pass::fill);
    CShapeList list;
    AutoloomCreation::Transform transform;
    Zr4::CEmbSubDesign design;
    // Fills the list, the transform and the design together; they start empty in each block, so
    // the checks see the objects of one layer alone.
    MakeLayerObjects(layer, params, 0, list, transform, design);
    const auto types = ObjectTypes(list);
    // One thread change and one applique area for the one rectangle.
    EXPECT_EQ(types, (std::map<int, int>{{ShapeListObjects::eColourStitch, 1}, {ShapeListObjects::eArea, 1}}))
        << ::testing::PrintToString(types);
    for (const auto& entry : list) {
      // The list also holds the thread change, for which the cast gives null and the loop moves
      // on.
      const auto* area = dynamic_cast<const ShapeListObjects::SArea*>(entry->object.get());
      if (area == nullptr) continue;
      // The piece option was left at its default of true, and this is the method it leads to. The
      // margin and the placement setting below were changed from their defaults, so they show that
      // the values are really passed on.
      EXPECT_EQ(area->appliqueMethod, ShapeListObjects::SArea::PreCutPiece);
      EXPECT_EQ(area->appliquePieceMargin, 25);
      EXPECT_FALSE(area->appliqueMatchPlacementLine);
      EXPECT_FALSE(area->hasFill);
      EXPECT_FALSE(area->hasLine);
      // Red and blue are both zero in this green, so the value reads the same in either byte
      // order.
      EXPECT_EQ(area->GetAplqRGBForQuickType(), 0x00A000u);
    }
    EXPECT_GT(design.GetStitchCount(), 0u);
  }

  // Without applique the engine chooses, fills among its objects.
  {
    // The same drawing with a single setting changed, so the different objects below can come from
    // nothing else.
    ExpressEmbroideryParams plain = params;
    plain.applique = false;
    Layer layer = RenderOne(root, plain, Pass::fill);
    CShapeList list;
    AutoloomCreation::Transform transform;
    Zr4::CEmbSubDesign design;
    MakeLayerObjects(layer, plain, 0, list, transform, design);
    EXPECT_EQ(ObjectTypes(list).count(ShapeListObjects::eArea), 0u);
    EXPECT_EQ(ObjectTypes(list),
              (std::map<int, int>{{ShapeListObjects::eColourStitch, 1}, {ShapeListObjects::eFillStitch, 1}}));
    EXPECT_GT(design.GetStitchCount(), 0u);
  }

  // The line layer of bias 8 is never applique: the engine's route, or with fixed lines
  // the traced line of the chosen kind in the chosen thread.
  {
    // Applique is still on in these settings, so the absence of areas below is decided by the line
    // layer's bias.
    Layer layer = RenderOne(root, params, Pass::line);
    CShapeList list;
    AutoloomCreation::Transform transform;
    Zr4::CEmbSubDesign design;
    MakeLayerObjects(layer, params, 0, list, transform, design);
    EXPECT_EQ(ObjectTypes(list).count(ShapeListObjects::eArea), 0u);
    EXPECT_GT(design.GetStitchCount(), 0u);
  }
  {
    ExpressEmbroideryParams fixed = params;
    fixed.outlineCreationMethod = 1;
    fixed.outlineLineType = 0;
    fixed.outlineLineColour = 0xFF123456u;
    Layer layer = RenderOne(root, fixed, Pass::line);
    CShapeList list;
    AutoloomCreation::Transform transform;
    Zr4::CEmbSubDesign design;
    MakeLayerObjects(layer, fixed, 0, list, transform, design);
    const auto types = ObjectTypes(list);
    EXPECT_EQ(types.count(ShapeListObjects::eArea), 0u);
    EXPECT_EQ(types.count(ShapeListObjects::eFillStitch), 0u);
    EXPECT_GE(types.count(ShapeListObjects::eDoubleStitch), 1u) << ::testing::PrintToString(types);
    // The traced lines are sewn in the one fixed thread.
    EXPECT_EQ(types.count(ShapeListObjects::eColourStitch) ? types.at(ShapeListObjects::eColourStitch) : 0, 1);
    ASSERT_GT(design.GetColourCount(), 0u);
    // The line was drawn in blue, yet the thread is the one of the fixed colour: 0x12, 0x34 and
    // 0x56 are 18, 52 and 86.
    EXPECT_EQ(design.GetColour(0).serialNumber, "RGB(18,52,86");
  }
}

TEST(ExpressEmbroidery, RestitchingUndoesTheCreationTransform) {
  // A line the engine would have placed at twice the size, moved by (10, 20).
  const std::vector<CommonTypes::PointI> points{{30, 50}, {230, 50}};
  const std::vector<int> kinds{1, 1};
  ShapeListObjects::PointTypeView view;
  view.intKinds = kinds.data();
  CShapeList list;
  list.push_back(std::make_shared<ShapeListObjects::SColourStitch>(CommonTypes::PointI{30, 50},
                                                                   Zr4::MakeSoldierBlue()));
  list.push_back(std::make_shared<ShapeListObjects::SRunningStitch>(points.data(), view, 2));

  std::unique_ptr<Zr4::IEmbSubDesign> design = std::make_unique<Zr4::CEmbSubDesign>();
  const Zr4::IEmbSubDesign* before = design.get();
  // A scale of 0 cannot be undone, as that means dividing by it. The call must refuse and leave
  // the caller's design in place, which the address taken above proves.
  EXPECT_FALSE(RestitchWithoutTransform({0.0f, 1.0f, 1.0f}, list, design));
  EXPECT_EQ(design.get(), before);

  // The design is passed as the owning pointer, so the call can put a newly stitched one in its
  // place. The old pointer must not be used after this.
  ASSERT_TRUE(RestitchWithoutTransform({2.0f, 10.0f, 20.0f}, list, design));
  ASSERT_NE(design, nullptr);
  EXPECT_GT(design->GetStitchCount(), 3u);
  // Undoing takes off the shift and then divides by the scale: x goes from 30 to (30 - 10) / 2 =
  // 10 and from 230 to 110, and y from 50 to (50 - 20) / 2 = 15.
  EXPECT_EQ(Zr4::GetBounds(*design, Zr4::EGetBounds::Stitches), (CommonTypes::RectI{10, 15, 110, 15}));
  ASSERT_EQ(design->GetColourCount(), 1u);
  EXPECT_EQ(design->GetColour(0).serialNumber, "2527");
}

TEST(ExpressEmbroidery, FillAndLineLayersMergeIntoOneDesign) {
  CRoot root;
  root.ChildAdd(FilledRect(-80, -80, 0, 0, 0xFFFF0000u));
  root.ChildAdd(Line({{-90, 30}, {90, 30}}, 0xFF00C000u, 8));
  // The area starts at negative coordinates, so a layer left in picture coordinates would show at
  // once: the fill's left side would lie near 20 instead of -80.
  ExpressEmbroideryParams params = SmallParams({-100, -100, 100, 100});
  params.method = 1;
  std::vector<std::string> names;
  params.renderedBitmapSink = [&names](const Graphics::CColourMap32bit&, const std::string& name) {
    names.push_back(name);
  };
  const ExpressEmbroideryResult result = MakeExpressEmbroideryFromDrawing(root, params);
  EXPECT_EQ(names, (std::vector<std::string>{"Rendered_00_fill", "Rendered_01_line"}));
  ASSERT_NE(result.embroidery, nullptr);
  const Zr4::IEmbSubDesign& design = result.embroidery->GetEmbroidery();
  const auto codes = ThreadCodes(design);
  EXPECT_TRUE(Contains(codes, "RGB(255,0,0")) << ::testing::PrintToString(codes);
  EXPECT_TRUE(Contains(codes, "RGB(0,192,0")) << ::testing::PrintToString(codes);
  const CommonTypes::RectI bounds = Zr4::GetBounds(design, Zr4::EGetBounds::Stitches);
  EXPECT_LE(bounds.left, -75);  // the fill's side, in document units
  EXPECT_GE(bounds.right, 80);  // the line's end
  EXPECT_GE(bounds.bottom, 25);
  // The line is 8 wide around y = 30 and so covers 26 to 34. With the fill ending at 0, the bottom
  // of the design can come from the line layer alone, which proves that both layers were merged in
  // the same coordinates.
  EXPECT_LE(bounds.bottom, 40);
}

TEST(ExpressEmbroidery, FixedLinesOfNoLengthStillTrace) {
  // A run length or satin width of 0 or less would give the tracer no step.
  CRoot root;
  root.ChildAdd(Line({{20, 40}, {180, 40}}, 0xFF0000FFu, 6));
  for (const std::int32_t type : {0, 2}) {
    for (const std::int32_t value : {0, -5}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " value " << value);
      ExpressEmbroideryParams params = SmallParams({0, 0, 200, 80});
      // Renders the line pass alone, so all stitches counted below come from the traced line and
      // no fill can hide a missing one.
      params.method = 2;
      params.fillSatinBias = {0, 8};
      params.outlineCreationMethod = 1;
      params.outlineLineType = type;
      params.outlineLineValue = value;
      const ExpressEmbroideryResult result = MakeExpressEmbroideryFromDrawing(root, params);
      ASSERT_NE(result.embroidery, nullptr);
      EXPECT_GT(result.embroidery->GetEmbroidery().GetStitchCount(), 10u);
    }
  }
}

TEST(ExpressEmbroidery, ColoursBeyondTheAreaSearchAreSewnInTheThreadsItTakes) {
  // 600 squares of colours of their own, each its own thread; then their outlines in 300
  // colours of their own. Without the join the search found no area in either layer.
  for (const bool lines : {false, true}) {
    SCOPED_TRACE(lines ? "with lines" : "fills");
    const auto document = ExportTesting::SquaresOfColours(600);
    CRoot& root = *document->RootNode()->Get();
    if (lines) {
      int k = 0;
      for (const auto& node : root.GetKids()) {
        // A cast to a reference throws if a node is of another type, so a change of the test
        // drawing would fail here and not go unnoticed.
        auto& path = dynamic_cast<CPathBase&>(*node);
        path.GetLine().m_visible = true;
        // Starting at 1000 keeps these colours apart from the fills' 0 to 599. With 600 outlines
        // and 300 colours, each colour is used twice, and the merge below must count 300 and not
        // 600.
        path.GetLine().m_colour = ExportTesting::DistinctColour(1000 + k++ % 300);
      }
    }
    ExpressEmbroideryParams params = SmallParams({-20, -20, 1000, 1000});
    // Separate passes give each layer a colour table of its own, and so a merge record of its own.
    params.method = 1;
    const ExpressEmbroideryResult result = MakeExpressEmbroideryFromDrawing(root, params);
    ASSERT_NE(result.embroidery, nullptr);
    // A record holds the kind of layer, the colours it had and the colours left after joining.
    std::vector<ExpressColourMerge> expected{{kExpressAreaLayer, 600, 254}};
    if (lines) expected.push_back({kExpressLineLayer, 300, 254});
    EXPECT_EQ(result.colourMerges, expected);
    // The checks that follow count threads of the fills; the outlines' threads would add to them.
    if (lines) continue;
    // Every square is stitched, in the thread of one of the drawing's colours.
    const Zr4::IEmbSubDesign& design = result.embroidery->GetEmbroidery();
    std::set<std::uint32_t> drawn, sewn;
    for (int k = 0; k < 600; ++k) {
      const Color c = ExportTesting::DistinctColour(k);
      // Turns a drawing's colour into a thread's by exchanging red and blue and dropping alpha:
      // 0xFF112233 becomes 0x332211.
      drawn.insert((c >> 16 & 0xFFu) | (c & 0xFF00u) | (c & 0xFFu) << 16);
    }
    for (std::uint64_t i = 0; i < design.GetColourCount(); ++i) {
      const std::uint32_t colour = design.GetColour(i).colours.front().colour;
      // Joining must pick one of the existing colours; a mixed colour would be a thread that the
      // drawing does not have.
      EXPECT_TRUE(drawn.count(colour)) << std::hex << colour;
      sewn.insert(colour);
    }
    EXPECT_EQ(sewn.size(), 254u);
    const CommonTypes::RectI bounds = Zr4::GetBounds(design, Zr4::EGetBounds::Stitches);
    EXPECT_LE(bounds.left, 5);
    EXPECT_GE(bounds.right, 955);
  }
}

TEST(ExpressEmbroidery, FixedLinesOfABitmapHeldOnlyByTheLayerAreThoseOfAShownOne) {
  CRoot root;
  root.ChildAdd(FilledRect(10, 10, 110, 110, 0xFF00A000u));
  root.ChildAdd(Line({{20, 140}, {180, 140}, {180, 60}, {40, 30}}, 0xFF0000FFu, 6));
  root.ChildAdd(Line({{150, 20}, {60, 150}}, 0xFFFF0000u, 3));
  ExpressEmbroideryParams params = SmallParams({0, 0, 200, 160});
  params.fillSatinBias = {0, 8};
  params.outlineCreationMethod = 1;
  params.outlineLineColour = 0xFF123456u;
  // Unlike StitchesOf this takes a bare design and keeps the colour number of each stitch, so a
  // stitch sewn in the wrong thread is a difference too.
  auto stitchesOf = [](const Zr4::CEmbSubDesign& design) {
    std::vector<std::tuple<int, int, int, bool, bool, unsigned>> stitches;
    design.VisitStitches([&](const Zr4::CEmbStitch& stitch, unsigned, unsigned colour) {
      stitches.emplace_back(stitch.position.x, stitch.position.y, int(stitch.type), stitch.flag, stitch.visible, colour);
      return Zr4::IEmbSubDesign::VisitContinuation::Continue;
    });
    return stitches;
  };
  for (int type = 0; type <= 2; ++type) {
    SCOPED_TRACE(type);
    params.outlineLineType = type;
    // Held also elsewhere, the bitmap is only read; held by the layer alone, written over.
    Layer shown = RenderOne(root, params, Pass::line);
    // A second holder, as if the picture were shown somewhere; its one purpose is to raise the use
    // count before the objects are made.
    const std::shared_ptr<Graphics::CColourMap32bit> holder = shown.bitmap;
    // Rendered anew and not copied from the first layer, which would share the bitmap and make
    // both cases the same.
    Layer alone = RenderOne(root, params, Pass::line);
    // The precondition of the route that writes over the bitmap. If rendering ever kept a
    // reference of its own, the test would compare the reading route with itself.
    ASSERT_EQ(alone.bitmap.use_count(), 1);
    CShapeList shownList, aloneList;
    AutoloomCreation::Transform shownTransform, aloneTransform;
    Zr4::CEmbSubDesign shownDesign, aloneDesign;
    MakeLayerObjects(shown, params, 0, shownList, shownTransform, shownDesign);
    MakeLayerObjects(alone, params, 0, aloneList, aloneTransform, aloneDesign);
    EXPECT_GT(shownDesign.GetStitchCount(), 0u);
    EXPECT_EQ(stitchesOf(aloneDesign), stitchesOf(shownDesign));
    EXPECT_EQ(ObjectTypes(aloneList), ObjectTypes(shownList));
    // Compared exactly, without a tolerance, because both routes must do the same arithmetic on
    // the same numbers.
    EXPECT_EQ(aloneTransform.scale, shownTransform.scale);
    EXPECT_EQ(aloneTransform.offsetX, shownTransform.offsetX);
    EXPECT_EQ(aloneTransform.offsetY, shownTransform.offsetY);
    EXPECT_EQ(alone.bitmap->GetSize(), holder->GetSize());
  }
}

}  // namespace express_embroidery_test

namespace express_embroidery_test {
namespace {

std::uint32_t Exchanged(std::uint32_t word) {
  // Alpha and green stay where they are, and the two other bytes change places: 0xFF112233 becomes
  // 0xFF332211. Applying it twice gives the word back, so it converts in both directions.
  return (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
}

// A copy of the picture with red and blue exchanged in every word.
std::shared_ptr<Graphics::CColourMap32bit> ExchangedCopy(const Graphics::CColourMap32bit& picture) {
  auto copy = std::make_shared<Graphics::CColourMap32bit>(picture);
  std::uint32_t* p = copy->GetData();
  for (std::size_t i = 0, n = copy->ImplData().pixels->size(); i < n; ++i) p[i] = Exchanged(p[i]);
  return copy;
}

}  // namespace

// Pictures left in the renderer's order index as the same pictures in the map's order:
// exact keys, colours between keys (channels of a few values, so that many lie equally near
// two keys), the empty and the faint, in pictures copied and in ones indexed in place.
TEST(ExpressEmbroidery, IndexMapOfAPictureInTheRenderersOrder) {
  static constexpr std::uint32_t kLevels[] = {0x00, 0x20, 0x40, 0x80, 0xC0, 0xFF};
  std::uint32_t seed = 11;
  const auto next = [&seed] {
    // The result has 24 bits with the top byte zero, which is why a word of 32 random bits is put
    // together below from two calls.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  // In a word made from three calls, the order of the calls is left to the compiler, so the
  // channels may differ between builds. That does no harm, as both layers get the same picture.
  const auto level = [&] { return kLevels[next() % 6]; };
  struct Case {
    int keys;
    bool premultiplied;
    std::uint32_t background;
  };
  // From a single key up to 64 besides the transparent one, with both settings of the flag and
  // with background indices other than 0.
  const Case cases[] = {{1, false, 0}, {2, true, 0}, {3, false, 5}, {5, true, 0}, {8, false, 0},
                        {8, true, 3},  {17, true, 0}, {30, false, 0}, {64, true, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Layer layer;
    layer.colourIndices = {{0, 1}};
    for (int k = 0; k < c.keys; ++k)
      layer.colourIndices.emplace_back(0xFF000000u | level() << 16 | level() << 8 | level(),
                                       static_cast<std::uint32_t>(k + 2));
    const std::uint32_t width = 97, height = 13;
    auto picture = std::make_shared<Graphics::CColourMap32bit>(width, height, 0u);
    *picture->ImplData().premultiplied = c.premultiplied;
    std::uint32_t* pixels = picture->GetData();
    for (std::uint32_t i = 0; i < width * height;) {
      std::uint32_t value;
      // In order: empty, an exact key, a colour with alpha from 0x70 to 0x8F around the limit
      // where a pixel starts to count, any word at all, and an opaque colour that may lie between
      // keys.
      switch (next() % 5) {
        case 0: value = 0; break;
        case 1: value = layer.colourIndices[next() % layer.colourIndices.size()].first; break;
        case 2: value = (0x70u + next() % 0x20u) << 24 | level() << 16 | level() << 8 | level(); break;
        case 3: value = next() << 8 | next() % 256; break;
        default: value = 0xFF000000u | level() << 16 | level() << 8 | level(); break;
      }
      for (std::uint32_t k = 0, length = 1 + next() % 9; k < length && i < width * height; ++k) pixels[i++] = value;
    }
    // Copied before the layer gets its bitmap, so the two share the colour table's values but not
    // a picture. The keys stay in the map's order; the flag alone says that the pixels are not.
    Layer exchanged = layer;
    exchanged.bitmap = ExchangedCopy(*picture);
    exchanged.redBlueExchanged = true;
    layer.bitmap = picture;
    // The expected indices are taken while the colours are still there, since the calls below
    // overwrite both pictures.
    Graphics::CColourMap32bit expected = LayerIndexMap(layer, c.background);
    Graphics::CColourMap32bit copied = LayerIndexMap(exchanged, c.background);
    ASSERT_EQ(*copied.ImplData().pixels, *expected.ImplData().pixels);
    // Each layer alone holds its picture: both are indexed in place.
    ExpressEmbroideryParams params = SmallParams({0, 0, 100, 100});
    CITCParameters p1, p2;
    // Drops the test's own reference, as otherwise the first layer would not be the sole holder
    // and its bitmap would be left unindexed.
    picture.reset();
    LayerImageAreas(layer, params, c.background, {0, 0}, p1);
    LayerImageAreas(exchanged, params, c.background, {0, 0}, p2);
    ASSERT_EQ(*exchanged.bitmap->ImplData().pixels, *expected.ImplData().pixels);
    ASSERT_EQ(*layer.bitmap->ImplData().pixels, *expected.ImplData().pixels);
  }
}

// Layers read only through their keys keep the renderer's words, red and blue exchanged
// against the map's, and index as the map's do; a layer a sink sees is in the map's order.
TEST(ExpressEmbroidery, LayersReadThroughTheirKeysKeepTheRenderersOrder) {
  CRoot root;
  root.ChildAdd(FilledRect(5, 5, 60, 40, 0xFF2080C0u));
  root.ChildAdd(FilledRect(30, 20, 95, 90, 0xFFC04010u));
  root.ChildAdd(FilledRect(50, 60, 70, 95, 0x80FF00FFu));
  root.ChildAdd(Line({{2, 90}, {90, 3}, {97, 60}}, 0xFF10E040u, 3.0f));
  root.ChildAdd(Line({{10, 10}, {80, 80}}, 0xFFFFFF00u, 5.0f));
  for (const Pass pass : {Pass::fill, Pass::line, Pass::fillAndLine}) {
    SCOPED_TRACE(static_cast<int>(pass));
    ExpressEmbroideryParams params = SmallParams({0, 0, 100, 100});
    const auto plain = MakeExpressEmbroideryBitmapsWithPasses({100, 100}, root, params, {pass});
    // The last argument allows the renderer's order to be kept; without it the words are put into
    // the map's order before they are returned.
    const auto kept = MakeExpressEmbroideryBitmapsWithPasses({100, 100}, root, params, {pass}, true);
    ASSERT_EQ(plain.layers.size(), 1u);
    ASSERT_EQ(kept.layers.size(), 1u);
    const Layer& a = plain.layers.front();
    const Layer& b = kept.layers.front();
    EXPECT_FALSE(a.redBlueExchanged);
    EXPECT_TRUE(b.redBlueExchanged);
    ASSERT_EQ(a.colourIndices, b.colourIndices);
    const Graphics::CColourMap32bit::Pixels& words = *a.bitmap->ImplData().pixels;
    // A copy, because the layer's own pixels must stay in the renderer's order for the index map
    // made from them below.
    Graphics::CColourMap32bit::Pixels exchanged = *b.bitmap->ImplData().pixels;
    for (std::uint32_t& word : exchanged) word = Exchanged(word);
    ASSERT_EQ(exchanged, words);
    EXPECT_EQ(*LayerIndexMap(b, 0).ImplData().pixels, *LayerIndexMap(a, 0).ImplData().pixels);

    // The sink does nothing; that it is set is enough. It reads the picture as colours, so the
    // permission to keep the renderer's order must give way to it.
    params.renderedBitmapSink = [](const Graphics::CColourMap32bit&, const std::string&) {};
    const auto seen = MakeExpressEmbroideryBitmapsWithPasses({100, 100}, root, params, {pass}, true);
    ASSERT_EQ(seen.layers.size(), 1u);
    EXPECT_FALSE(seen.layers.front().redBlueExchanged);
    EXPECT_EQ(*seen.layers.front().bitmap->ImplData().pixels, words);
  }
}

}  // namespace express_embroidery_test
