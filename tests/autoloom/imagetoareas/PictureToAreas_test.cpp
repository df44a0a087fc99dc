/*
 * Checks the conversion of a picture into image areas, from the choice of colours to the bitmaps
 * shown to the user. The chain under test picks a palette with FillAutoColourRange, turns it into
 * a remap list, lets ConvertImageToAreas cut out areas and underlay layers, and has
 * PrepareAreasForCreationType reduce both lists to what a creation type uses.
 * SetupImageAreasForExpressTypes covers that chain in one call, and its OverPicture variant has to
 * give equal results from a picture it may write to. Small drawn pictures give pixel counts that
 * can be worked out by hand, while two tests with seeded random pictures compare one route through
 * the code with another. The order of the area list matters throughout, since areas are checked by
 * index.
 */
#include "autoloom/imagetoareas/PictureToAreas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "autoloom/imagetoareas/PictureFixture.h"
#include "autoloom/lxcommon/ITCParameters.h"
#include "autoloom/preferences/AutoloomPreferences.h"
#include "fundamentals/WorkPool.h"
#include "graphics/BWMap.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/MedianQuant.h"
#include "zr4/emb/ColourData.h"

namespace picture_to_areas_test {

using namespace KyvSoftware;
using namespace AutoloomCreation;
using CommonTypes::PointI;
using CommonTypes::RectI;
using CommonTypes::SizeI;
using Graphics::CColourMap32bit;
using namespace AutoloomTesting;

namespace {

// White with a red and a blue square apart from each other.
CColourMap32bit TwoSquares() {
  // The squares cover 15 x 15 = 225 and 20 x 20 = 400 of the 2400 pixels, so their areas can be
  // told apart by pixel count alone. Columns 20 to 34 between them stay white, and neither square
  // reaches the picture's edge.
  CColourMap32bit picture(60, 40, kWhite);
  FillRect(picture, 5, 5, 15, 15, kRed);
  FillRect(picture, 35, 10, 20, 20, kBlue);
  return picture;
}

// Sets just the type and the pixel size. Width, height and sizeByWidth keep their defaults, so a
// test whose result depends on the stitched size has to set them itself.
CITCParameters Parameters(int creationType) {
  CITCParameters p;
  p.creationType = creationType;
  p.pixelSize = 1.0;
  return p;
}

// With several bits in flag, an area counts as soon as it has one of them.
std::size_t CountFlag(const ImageAreaList& areas, std::uint64_t flag) {
  return static_cast<std::size_t>(
      std::count_if(areas.begin(), areas.end(), [flag](const auto& a) { return (a->flags & flag) != 0; }));
}

// Builds an area whose mask is completely set. pixelCount is not filled in, so these areas suit
// functions that go by mask, position, flags and colour index, not ones that rely on the count.
std::shared_ptr<CImageArea> MakeArea(PointI position, SizeI size, std::uint64_t flags, std::uint32_t colourIndex) {
  auto area = std::make_shared<CImageArea>();
  area->mask = std::make_unique<Graphics::BWMap>();
  // The new mask needs its size before SetPixel can address a pixel.
  area->mask->SetSizeAndClear(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height));
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) area->mask->SetPixel(x, y);
  area->position = position;
  area->flags = flags;
  area->colourIndex = colourIndex;
  return area;
}

}  // namespace

// Runs the quantizer on greys whose number is known and checks where the colour count is cut off.
TEST(PictureToAreas, ColourCountFollowsTheErrors) {
  struct Case {
    int distinct;
    int step;
    int expectedCount;
  };
  // 6 far-apart colours: 6 levels, all kept. 40 close greys: the errors stay small from
  // level 11 on, so 10.
  for (const Case c : {Case{6, 40, 6}, Case{40, 1, 10}}) {
    CColourMap32bit picture(40, 40, 0);
    // The index runs through the picture without regard to rows, so with 40 greys each one fills a
    // column of 40 pixels.
    for (int i = 0; i < 40 * 40; ++i) {
      // The greys run from 20 to 220 in the first case and from 20 to 59 in the second. They stay
      // within one byte, so the shifts below cannot spill into the next channel.
      const auto grey = static_cast<std::uint32_t>(20 + (i % c.distinct) * c.step);
      picture.GetData()[i] = 0xFF000000u | grey | grey << 8 | grey << 16;
    }
    Graphics::CICRMedianQuant quant(Graphics::ECICRMedianQuantOptimizationNone);
    const AutoColourRange range = FillAutoColourRange(picture, quant);
    ASSERT_TRUE(range.valid);
    // The errors are kept for every distinct colour, 40 in the second case, while the count and
    // the palette are cut to the 10 colours chosen.
    EXPECT_EQ(range.errorPerLevel.size(), static_cast<std::size_t>(c.distinct));
    EXPECT_EQ(range.colourCount, c.expectedCount);
    EXPECT_EQ(range.palette.size(), static_cast<std::size_t>(c.expectedCount));
  }
}

TEST(PictureToAreas, AutomaticCreation) {
  const CColourMap32bit picture = TwoSquares();
  const StitchParameters::CAutoloomPreferences preferences;
  ColourList colours;
  ImageAreaList areas;
  // Asserted, because the checks below index into the lists that this call fills.
  ASSERT_TRUE(SetupImageAreasForExpressTypes(picture, {}, preferences, Parameters(CITCParameters::AutomaticCreation),
                                             colours, areas));
  EXPECT_EQ(colours.size(), 3u);
  // Two layers (the squares do not touch), then the white background and the two squares.
  ASSERT_EQ(areas.size(), 5u);
  EXPECT_EQ(CountFlag(areas, CImageArea::UnderlayArea), 2u);
  EXPECT_EQ(CountFlag(areas, CImageArea::Background), 1u);
  // The background follows the two layers at index 2 and must not be stitched, so it carries both
  // flags.
  EXPECT_TRUE((areas[2]->flags & CImageArea::Background) && (areas[2]->flags & CImageArea::NoStitches));
  std::vector<std::uint32_t> counts;
  for (const auto& area : areas) {
    // A colour index refers to the returned colour list and has to lie inside it.
    EXPECT_LT(area->colourIndex, colours.size());
    counts.push_back(area->pixelCount);
  }
  // Each layer covers as many pixels as its square, hence 225 and 400 twice. The background is
  // what the squares leave: 2400 - 625 = 1775.
  EXPECT_EQ(counts, (std::vector<std::uint32_t>{225, 400, 60 * 40 - 625, 225, 400}));
  // The squares have different colours, the background a third.
  EXPECT_NE(areas[3]->colourIndex, areas[4]->colourIndex);
  EXPECT_NE(areas[2]->colourIndex, areas[3]->colourIndex);
  EXPECT_NE(areas[2]->colourIndex, areas[4]->colourIndex);
  // The position is the top left corner of the area within the picture, here the corner at which
  // the red square was drawn.
  EXPECT_EQ(areas[3]->position, (PointI{5, 5}));
}

// The same picture gives five areas in automatic creation. Trace removes the two layers, which
// leaves the two squares and the background.
TEST(PictureToAreas, TraceCreationDropsLayers) {
  const CColourMap32bit picture = TwoSquares();
  const StitchParameters::CAutoloomPreferences preferences;
  ColourList colours;
  ImageAreaList areas;
  ASSERT_TRUE(SetupImageAreasForExpressTypes(picture, {}, preferences, Parameters(CITCParameters::TraceCreation),
                                             colours, areas));
  ASSERT_EQ(colours.size(), 2u);
  // The first colour becomes the border colour of the preferences, compared byte by byte over the
  // whole struct.
  EXPECT_EQ(std::memcmp(&colours[0], &preferences.border.colour, sizeof(ColourData)), 0);
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(CountFlag(areas, CImageArea::UnderlayArea), 0u);
  // The background (no stitches) last.
  EXPECT_TRUE(areas[2]->flags & CImageArea::NoStitches);
  // Only two colours are left, so the indexes that pointed into the longer list must have been
  // brought down to 0 or 1.
  for (const auto& area : areas) EXPECT_LE(area->colourIndex, 1u);
}

TEST(PictureToAreas, BorderCreationKeepsLayersAndBackground) {
  const CColourMap32bit picture = TwoSquares();
  const StitchParameters::CAutoloomPreferences preferences;
  ColourList colours;
  ImageAreaList areas;
  ASSERT_TRUE(SetupImageAreasForExpressTypes(picture, {}, preferences, Parameters(CITCParameters::BorderCreation),
                                             colours, areas));
  ASSERT_EQ(colours.size(), 2u);
  ASSERT_EQ(areas.size(), 3u);
  // These two entries are the former layers: their flags are cleared, so they are stitched like
  // ordinary areas, and they take colour 0. The areas of the squares themselves are gone.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(areas[i]->flags, 0u);
    EXPECT_EQ(areas[i]->colourIndex, 0u);
  }
  EXPECT_EQ(areas[2]->flags, std::uint64_t{CImageArea::Background | CImageArea::NoStitches});
  EXPECT_EQ(areas[2]->colourIndex, 1u);
}

// Calls the preparing step alone on a hand-made list of one layer, one background and two plain
// areas, so that it shows which entries each creation type keeps and how it renumbers their
// colours.
TEST(PictureToAreas, PreparingForCreationTypes) {
  const StitchParameters::CAutoloomPreferences preferences;
  // A lambda instead of one shared list: the list holds shared pointers and the step changes the
  // areas behind them, so a copied list would carry the changes of one block into the next.
  auto list = [] {
    return ImageAreaList{MakeArea({0, 0}, {4, 4}, CImageArea::UnderlayArea | CImageArea::NoStitches, 0),
                         MakeArea({1, 1}, {2, 2}, CImageArea::Background, 3),
                         MakeArea({0, 0}, {1, 1}, 0, 0), MakeArea({2, 2}, {1, 1}, 0, 2)};
  };
  {
    ColourList colours(4);
    ImageAreaList areas = list();
    PrepareAreasForCreationType(preferences, CITCParameters::TraceCreation, colours, areas);
    EXPECT_EQ(colours.size(), 2u);
    // Only the layer is dropped. The remaining colour indexes 3, 0 and 2 become 1, 0 and 1, as
    // every index above 0 falls to the second of the two colours.
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0]->colourIndex, 1u);  // was 3
    EXPECT_EQ(areas[1]->colourIndex, 0u);  // 0 stays
    EXPECT_EQ(areas[2]->colourIndex, 1u);
  }
  {
    ColourList colours(4);
    ImageAreaList areas = list();
    PrepareAreasForCreationType(preferences, CITCParameters::QuickRunCreation, colours, areas);
    // The reverse of trace: the layer and the background stay and the two plain areas go.
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0]->flags, 0u);  // the layer, its outline in the border colour
    EXPECT_EQ(areas[0]->colourIndex, 0u);
    // The background came in without NoStitches, so the flag is added here.
    EXPECT_EQ(areas[1]->flags, std::uint64_t{CImageArea::Background | CImageArea::NoStitches});
    EXPECT_EQ(areas[1]->colourIndex, 1u);
  }
  {
    // Neither background nor layers: nothing is left.
    ColourList colours(4);
    ImageAreaList areas{MakeArea({0, 0}, {1, 1}, 0, 0), MakeArea({2, 2}, {1, 1}, 0, 2)};
    PrepareAreasForCreationType(preferences, CITCParameters::BorderCreation, colours, areas);
    EXPECT_TRUE(areas.empty());
    // The colour list is cut to two even when no area is left to use it.
    EXPECT_EQ(colours.size(), 2u);
  }
  {
    ColourList colours(4);
    ImageAreaList areas = list();
    PrepareAreasForCreationType(preferences, CITCParameters::AutomaticCreation, colours, areas);
    // Automatic creation keeps the four colours and the four areas, the layer among them.
    EXPECT_EQ(colours.size(), 4u);
    EXPECT_EQ(areas.size(), 4u);
  }
}

// Both entry points have to refuse a picture without columns and one that is too large, and must
// leave the area list empty.
TEST(PictureToAreas, UnusablePictures) {
  const StitchParameters::CAutoloomPreferences preferences;
  const CITCParameters p = Parameters(CITCParameters::AutomaticCreation);
  CColourMap32bit noColumns(0, 10, 0);
  CColourMap32bit huge(4, 4, kWhite);
  // The size is overwritten through these pointers while the buffer still holds 16 pixels. The
  // refusal therefore has to come from the size alone, before a pixel is read. The real size is
  // put back at the end, before the picture is destroyed.
  const auto refs = huge.ImplData();
  *refs.width = 20000;  // claims 400 million pixels
  *refs.height = 20000;
  const RemapList remap{{kWhite, 1}};
  for (const CColourMap32bit* picture : {&noColumns, &huge}) {
    ColourList colours(1);
    // The list starts with one entry, so finding it empty afterwards shows that a failed call
    // clears it.
    ImageAreaList areas{std::make_shared<CImageArea>()};
    EXPECT_FALSE(SetupImageAreasForExpressTypes(*picture, {}, preferences, p, colours, areas));
    EXPECT_FALSE(ConvertImageToAreas(*picture, {}, {}, remap, colours, p, areas));
    EXPECT_TRUE(areas.empty());
  }
  *refs.width = 4;
  *refs.height = 4;
}

// The picture converts well in the tests above, so the empty remap list is what makes this call
// fail. The entry already in the area list has to go here too.
TEST(PictureToAreas, ConvertWithoutRemapFails) {
  const CColourMap32bit picture = TwoSquares();
  ImageAreaList areas{std::make_shared<CImageArea>()};
  EXPECT_FALSE(ConvertImageToAreas(picture, {}, {}, {}, ColourList(3), Parameters(0), areas));
  EXPECT_TRUE(areas.empty());
}

TEST(PictureToAreas, DetailLevelSetsTheSmallestArea) {
  // 100 x 100 pixels sized to 10 mm high: the threshold box is 20 x 10 mm, 10 pixels a
  // millimetre, so 400, 100 and 25 pixels for detail levels 0, 1 and 2.
  CColourMap32bit picture(100, 100, kGreen);
  FillRect(picture, 10, 10, 8, 8, kRed);     // 64 pixels
  FillRect(picture, 50, 50, 15, 15, kBlue);  // 225 pixels
  const RemapList remap{{kGreen, 1}, {kRed, 2}, {kBlue, 3}};
  CITCParameters p = Parameters(CITCParameters::AutomaticCreation);
  // In tenths of a millimetre, so 100 is 10 mm. With sizeByWidth off, the height sets the scale:
  // 100 pixels over 10 mm.
  p.height = 100;
  p.sizeByWidth = false;
  KyvSoftware::optional<ImageOptions::CBackgroundOptions> background;  // mode 1
  struct Case {
    int detailLevel;
    std::size_t areas;
  };
  // The green ground has 10000 - 64 - 225 = 9711 pixels and passes every threshold. At 400 it is
  // alone, at 100 the blue square joins it, at 25 the red one as well. Level 3 gives the count of
  // level 1.
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 2}}) {
    ImageOptions::CPictureOptions options;
    options.detailLevel = c.detailLevel;
    ImageAreaList areas;
    ASSERT_TRUE(ConvertImageToAreas(picture, options, background, remap, ColourList(3), p, areas));
    // Layers are taken out of the count, as the case table lists only the areas themselves.
    EXPECT_EQ(areas.size() - CountFlag(areas, CImageArea::UnderlayArea), c.areas) << c.detailLevel;
  }
}

// Here the background is named by its colour in the options instead of being left to the finder's
// default.
TEST(PictureToAreas, BackgroundColourOfTheOptions) {
  CColourMap32bit picture(30, 30, kGreen);
  FillRect(picture, 10, 10, 8, 8, kRed);
  const RemapList remap{{kGreen, 1}, {kRed, 2}};
  const CITCParameters p = Parameters(CITCParameters::AutomaticCreation);
  ImageOptions::CBackgroundOptions options;
  options.backgroundColour = kGreen;
  ImageAreaList areas;
  ASSERT_TRUE(ConvertImageToAreas(picture, {}, KyvSoftware::optional(options), remap, ColourList(2), p, areas));
  EXPECT_EQ(CountFlag(areas, CImageArea::Background), 1u);
  EXPECT_EQ(CountFlag(areas, CImageArea::NoStitches), 2u);  // the background and the small layer

  // A background colour found nowhere leaves the finder without one.
  options.backgroundColour = kBlue;
  // The list still holds the areas of the first call. A count of 0 below also shows that the
  // conversion replaces the content instead of adding to it.
  ASSERT_TRUE(ConvertImageToAreas(picture, {}, KyvSoftware::optional(options), remap, ColourList(2), p, areas));
  EXPECT_EQ(CountFlag(areas, CImageArea::Background), 0u);
}

TEST(PictureToAreas, OutputSizeToFit) {
  // The chosen side becomes 50 x 10 = 500. The other follows the proportions and gets 100 more:
  // 500 x 100 / 200 = 250 gives 350.
  EXPECT_EQ(CalculateOutputSizeToFit({200, 100}, 50, true), (SizeI{500, 350}));
  // With the height chosen, 500 x 200 / 100 = 1000 gives a width of 1100.
  EXPECT_EQ(CalculateOutputSizeToFit({200, 100}, 50, false), (SizeI{1100, 500}));
  // A width of 0 must not be divided by. The scaled part drops out and only the added 100 remains.
  EXPECT_EQ(CalculateOutputSizeToFit({0, 100}, 50, true), (SizeI{500, 100}));
}

TEST(PictureToAreas, StitchSizing) {
  const CColourMap32bit picture(200, 200, 0);
  CITCParameters p;
  StitchParameters::StitchSizing sizing;
  sizing.fitInBox = true;
  sizing.boxWidth = 1000;
  sizing.boxHeight = 500;
  SetStitchSizingParameters(sizing, picture, p);
  // A square picture in a box of 1000 x 500 is limited by the height, so the height sets the size:
  // 50 mm over 200 pixels is 0.25 mm a pixel.
  EXPECT_FALSE(p.sizeByWidth);
  EXPECT_DOUBLE_EQ(p.pixelSize, 0.25);
  EXPECT_TRUE(p.width.has_value());
  EXPECT_EQ(*p.width, 1000);
  EXPECT_EQ(*p.height, 500);

  sizing.fitInBox = false;
  sizing.size = 95;
  sizing.sizeIsWidth = true;
  SetStitchSizingParameters(sizing, picture, p);
  EXPECT_TRUE(p.sizeByWidth);
  EXPECT_DOUBLE_EQ(p.pixelSize, 0.05);  // 10 mm over 200 pixels
  // The requested 95 comes out as 100, and the pixel size above follows from the 100, not from the
  // 95.
  EXPECT_EQ(*p.width, 100);
  EXPECT_EQ(*p.height, 500);

  sizing.sizeIsWidth = false;
  SetStitchSizingParameters(sizing, picture, p);
  EXPECT_FALSE(p.sizeByWidth);
  // The side that was not requested takes the value of the box, 1000, and not the 100 that the
  // call before left in p.
  EXPECT_EQ(*p.width, 1000);
  EXPECT_EQ(*p.height, 100);
}

// Converts the same random picture by both entry points and compares the results field by field.
TEST(PictureToAreas, AreasSetUpOverThePictureAreThoseOfThePictureOnlyRead) {
  // The fixed seed makes every run draw the same pictures. Adding, removing or moving a draw
  // changes all the pictures after it.
  std::mt19937 random(5);
  const std::uint32_t inks[] = {0xFF000000u, kRed, kBlue, 0xFF808080u, 0xFF404040u, 0xFFC0C0C0u};
  const int types[] = {CITCParameters::TraceCreation, CITCParameters::BorderCreation,
                       CITCParameters::QuickRunCreation, CITCParameters::AutomaticCreation};
  const StitchParameters::CAutoloomPreferences preferences;
  for (int round = 0; round < 40; ++round) {
    // Names the round in each failure message, which is enough to find the picture again.
    SCOPED_TRACE(round);
    const int width = 20 + static_cast<int>(random() % 140), height = 20 + static_cast<int>(random() % 100);
    CColourMap32bit picture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), kWhite);
    for (int k = 0, n = 1 + static_cast<int>(random() % 12); k < n; ++k) {
      const int x = static_cast<int>(random() % width), y = static_cast<int>(random() % height);
      const int w = 1 + static_cast<int>(random() % 30), h = 1 + static_cast<int>(random() % 30);
      // FillRect does not clip, so the rectangle is cut at the right and bottom edges here.
      // Without that it would run into the next row or past the end of the buffer.
      FillRect(picture, x, y, std::min(w, width - x), std::min(h, height - y), inks[random() % 6]);
    }
    // Specks of near colours, as antialiased edges leave them.
    for (int k = 0, n = static_cast<int>(random() % 200); k < n; ++k)
      picture.GetData()[random() % (static_cast<std::size_t>(width) * height)] = 0xFF000000u | (random() & 0xFFFFFF);
    CITCParameters p = Parameters(types[round % 4]);
    p.pixelSize = 0.1;
    p.sizeByWidth = round % 3 != 0;
    p.width = 10 + static_cast<int>(random() % 400);
    ImageOptions::CPictureOptions options;
    options.detailLevel = static_cast<int>(random() % 3);
    options.filterLevel = static_cast<int>(random() % 3);
    // The scope lasts until the end of the round, so both conversions run under the same thread
    // setting.
    const SharedThreadsScope pool(round % 2 == 0 ? 1u : 4u);
    // Taken before either call, because the second one gets the picture itself and may write to
    // it.
    const CColourMap32bit original = picture;
    ColourList colours, coloursOver;
    ImageAreaList areas, areasOver;
    const bool made = SetupImageAreasForExpressTypes(original, options, preferences, p, colours, areas);
    const bool madeOver = SetupImageAreasForExpressTypesOverPicture(picture, options, preferences, p, coloursOver,
                                                                    areasOver);
    // Success is not demanded, only that both calls agree. The sizes of the lists are asserted
    // below because the loops index both with one counter.
    ASSERT_EQ(made, madeOver);
    // Only the size has to survive the call; the pixels are not compared.
    EXPECT_EQ(picture.GetSize(), original.GetSize());
    ASSERT_EQ(colours.size(), coloursOver.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
      EXPECT_EQ(std::memcmp(&colours[i], &coloursOver[i], sizeof(ColourData)), 0);
    ASSERT_EQ(areas.size(), areasOver.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const CImageArea& a = *areas[i];
      const CImageArea& b = *areasOver[i];
      EXPECT_EQ(a.position, b.position);
      EXPECT_EQ(a.seedPoint, b.seedPoint);
      EXPECT_EQ(a.noInteriorSeed, b.noInteriorSeed);
      EXPECT_EQ(a.pixelCount, b.pixelCount);
      EXPECT_EQ(a.flags, b.flags);
      EXPECT_EQ(a.colourIndex, b.colourIndex);
      // Asserted before the masks are dereferenced in the next lines.
      ASSERT_TRUE(a.mask && b.mask);
      EXPECT_EQ(a.mask->GetSize(), b.mask->GetSize());
      EXPECT_EQ(a.mask->bits, b.mask->bits);
    }
  }
}

// Trace drops the records of the underlay layers: set up for trace, the areas are those of
// every area and layer converted, then prepared for trace.
TEST(PictureToAreas, TraceAreasAreThoseOfAllAreasAndLayersPreparedForTrace) {
  // A seed and picture sizes of its own: 20 to 239 by 20 to 179 pixels, with up to 16 rectangles
  // and 399 specks.
  std::mt19937 random(11);
  const std::uint32_t inks[] = {0xFF000000u, kRed, kBlue, 0xFF808080u, 0xFF404040u, 0xFFC0C0C0u};
  const StitchParameters::CAutoloomPreferences preferences;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    const int width = 20 + static_cast<int>(random() % 220), height = 20 + static_cast<int>(random() % 160);
    CColourMap32bit picture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), kWhite);
    for (int k = 0, n = 1 + static_cast<int>(random() % 16); k < n; ++k) {
      const int x = static_cast<int>(random() % width), y = static_cast<int>(random() % height);
      const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 40);
      FillRect(picture, x, y, std::min(w, width - x), std::min(h, height - y), inks[random() % 6]);
    }
    for (int k = 0, n = static_cast<int>(random() % 400); k < n; ++k)
      picture.GetData()[random() % (static_cast<std::size_t>(width) * height)] = 0xFF000000u | (random() & 0xFFFFFF);
    CITCParameters p = Parameters(CITCParameters::TraceCreation);
    p.pixelSize = 0.1;
    p.sizeByWidth = round % 3 != 0;
    p.width = 10 + static_cast<int>(random() % 400);
    p.height = 10 + static_cast<int>(random() % 400);
    ImageOptions::CPictureOptions options;
    options.detailLevel = static_cast<int>(random() % 3);
    const SharedThreadsScope pool(round % 2 == 0 ? 1u : 4u);

    Graphics::CICRMedianQuant quantizer(Graphics::ECICRMedianQuantOptimizationNone);
    // The long route starts here: choose the palette, build the remap list, convert with layers,
    // then prepare for trace. The calls depend on each other's results, so their order is fixed.
    const AutoColourRange range = FillAutoColourRange(picture, quantizer);
    ASSERT_TRUE(range.valid);
    RemapList remap;
    // Palette entries are numbered from 1 in palette order, as in the handwritten remap lists
    // above.
    std::uint32_t position = 1;
    for (const auto& entry : range.palette)
      remap.emplace_back(Graphics::ARGBu32le::FromABGR(entry.first.value).value, position++);
    // One default entry per palette colour. The colours themselves are not compared below, only
    // the areas and their indexes.
    ColourList plainColours(remap.size());
    ImageAreaList plain;
    ASSERT_TRUE(ConvertImageToAreas(picture, options, {}, remap, plainColours, p, plain));
    PrepareAreasForCreationType(preferences, p.creationType, plainColours, plain);

    ColourList colours;
    ImageAreaList areas;
    ASSERT_TRUE(SetupImageAreasForExpressTypes(picture, options, preferences, p, colours, areas));
    // A copy, so that the call that may write to its picture does not touch the one used before.
    CColourMap32bit over = picture;
    ColourList coloursOver;
    ImageAreaList areasOver;
    ASSERT_TRUE(SetupImageAreasForExpressTypesOverPicture(over, options, preferences, p, coloursOver, areasOver));
    // Both short routes must match the long one in number, order and content of the areas.
    for (const ImageAreaList* made : {&areas, &areasOver}) {
      ASSERT_EQ(made->size(), plain.size());
      for (std::size_t i = 0; i < plain.size(); ++i) {
        const CImageArea& a = *plain[i];
        const CImageArea& b = *(*made)[i];
        EXPECT_EQ(a.position, b.position) << i;
        EXPECT_EQ(a.seedPoint, b.seedPoint) << i;
        EXPECT_EQ(a.noInteriorSeed, b.noInteriorSeed) << i;
        EXPECT_EQ(a.pixelCount, b.pixelCount) << i;
        EXPECT_EQ(a.flags, b.flags) << i;
        EXPECT_EQ(a.colourIndex, b.colourIndex) << i;
        ASSERT_TRUE(a.mask && b.mask);
        EXPECT_EQ(a.mask->GetSize(), b.mask->GetSize()) << i;
        EXPECT_EQ(a.mask->bits, b.mask->bits) << i;
      }
    }
  }
}

TEST(PictureToAreas, RectOfAreas) {
  // Without areas the result is an inverted rectangle, its left and top far beyond its right and
  // bottom, which any real area would replace when the minimum and maximum are taken.
  EXPECT_EQ(RectFromImageAreas({}), (RectI{0x1FFFFFFF, 0x1FFFFFFF, -0x20000000, -0x20000000}));
  const ImageAreaList areas{MakeArea({3, 4}, {5, 2}, 0, 0), nullptr, MakeArea({-1, 6}, {2, 3}, 0, 0)};
  // The null entry is skipped. The areas span 3 to 8 by 4 to 6 and -1 to 1 by 6 to 9, with right
  // and bottom exclusive, which together gives -1, 4, 8, 9.
  EXPECT_EQ(RectFromImageAreas(areas), (RectI{-1, 4, 8, 9}));
}

TEST(PictureToAreas, Resize) {
  CColourMap32bit small(120, 40, kRed);
  small.GetData()[0] = kBlue;
  // The returned factor is the enlargement: 40 x 12.5 = 500 and 120 x 12.5 = 1500. The blue corner
  // pixel shows that the content keeps its orientation.
  EXPECT_DOUBLE_EQ(ResizeImageForAutoloom(small, false), 12.5);
  EXPECT_EQ(small.GetSize(), (SizeI{1500, 500}));
  EXPECT_EQ(small.GetData()[0], kBlue);
  EXPECT_EQ(small.GetData()[1500 * 500 - 1], kRed);

  CColourMap32bit big(600, 600, kRed);
  // A picture of 600 x 600 is left as it is, and the empty one below also reports a factor of 1.
  EXPECT_DOUBLE_EQ(ResizeImageForAutoloom(big, true), 1.0);
  EXPECT_EQ(big.GetSize(), (SizeI{600, 600}));
  CColourMap32bit empty;
  EXPECT_DOUBLE_EQ(ResizeImageForAutoloom(empty, true), 1.0);
}

TEST(PictureToAreas, PreviewAndDisplay) {
  ColourList colours(2);
  colours[0].colours[0] = 0x0000FF;
  colours[1].colours[0] = 0x00FF00;
  // The second area must not be drawn because of NoStitches. The third has a colour index beyond
  // the two colours and reaches one column past the right edge of the 4 x 3 picture.
  const ImageAreaList areas{MakeArea({1, 1}, {2, 2}, 0, 1), MakeArea({0, 0}, {1, 1}, CImageArea::NoStitches, 0),
                            MakeArea({3, 0}, {2, 1}, 0, 7)};
  EXPECT_EQ(CreateRemappedPreviewImage({4, 3}, colours, {}), nullptr);
  const auto preview = CreateRemappedPreviewImage({4, 3}, colours, areas);
  ASSERT_NE(preview, nullptr);
  // Pixels without an area stay white with alpha 0, the corner of the NoStitches area among them.
  // The index out of range gives opaque black at the end of the first row, and the column past the
  // edge is cut off, so the second row still starts white.
  const std::vector<std::uint32_t> expected = {0xFFFFFF, 0xFFFFFF,   0xFFFFFF,   0xFF000000,  //
                                               0xFFFFFF, 0xFF00FF00, 0xFF00FF00, 0xFFFFFF,    //
                                               0xFFFFFF, 0xFF00FF00, 0xFF00FF00, 0xFFFFFF};
  EXPECT_EQ(std::vector<std::uint32_t>(preview->GetData(), preview->GetData() + 12), expected);

  const CColourMap32bit picture(4, 3, 0);
  const unsigned thread = 0xFF123456u;
  // Automatic creation has no display bitmap of its own and returns null.
  EXPECT_EQ(CreateDisplayBitmap(picture, thread, areas, colours, Parameters(CITCParameters::AutomaticCreation)),
            nullptr);
  const auto trace = CreateDisplayBitmap(picture, thread, areas, colours, Parameters(CITCParameters::TraceCreation));
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->GetData()[0], 0u);  // the white background becomes 0
  // Pixel 5 is column 1 of row 1 and keeps the green of its area, not the thread colour passed in.
  EXPECT_EQ(trace->GetData()[5], 0xFF00FF00u);
  const auto border = CreateDisplayBitmap(picture, thread, areas, colours, Parameters(CITCParameters::BorderCreation));
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->GetSize(), (SizeI{4, 3}));
}

}  // namespace picture_to_areas_test
