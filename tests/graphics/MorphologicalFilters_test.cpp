/*
 * Checks the picture filters on small drawings written as text, comparing whole pictures before
 * and after. Most tests go through Filtered, which turns rows into a map, lets a CFiltersHandler
 * change it in place and reads it back as rows. The others drive CIpBmp directly, in the order
 * InitBitmap, the step under test, then MakeBitmap, to reach its work copy, marks and colour slots
 * without the margin that the handler adds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/FiltersHandler.h"
#include "graphics/IpBmp.h"
#include "graphics/StructuringElement.h"

namespace morphological_filters_test {

using namespace KyvSoftware::Graphics;
using KyvSoftware::CommonTypes::SizeI;

namespace {

// Pictures drawn as text, one character a pixel. The two last colours are the ones a
// careless speck remover could take for its own marks.
std::uint32_t ColourOf(char c) {
  // Red sits in the low byte here, unlike the Rgb order of an ARGB value. The colours of p and q
  // are pure red and pure green less one step.
  switch (c) {
    case '.': return 0xFFFFFFFFu;
    case 'K': return 0xFF000000u;
    case 'R': return 0xFF0000FFu;
    case 'B': return 0xFFFF0000u;
    case 'Y': return 0xFF00FFFFu;
    case 'C': return 0xFFFFFF00u;
    case 'G': return 0xFF00FF00u;
    case 'p': return 0xFF0000FEu;
    case 'q': return 0xFF00FE00u;
    // ADD_FAILURE marks the test as failed but lets it run on, so a value still has to be
    // returned.
    default: ADD_FAILURE() << "no colour for " << c; return 0;
  }
}

char CharOf(std::uint32_t colour) {
  // Searches through ColourOf, so the two directions cannot disagree. A new letter must be added
  // to this string too, or its pixels read back as '?'.
  for (char c : std::string(".KRBYCGpq"))
    if (ColourOf(c) == colour) return c;
  return '?';
}

// Without alpha bits, unlike the opaque pixels of the pictures: the filters take object and
// background as plain 24-bit colours.
constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0;

// The first row sets the width, so there must be at least one row and no later row may be shorter.
CColourMap32bit Picture(const std::vector<std::string>& rows) {
  const auto width = static_cast<std::uint32_t>(rows[0].size());
  CColourMap32bit map(width, static_cast<std::uint32_t>(rows.size()), 0);
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < width; ++x) map.GetData()[y * width + x] = ColourOf(rows[y][x]);
  return map;
}

std::vector<std::string> Rows(const CColourMap32bit& map) {
  const auto size = map.GetSize();
  std::vector<std::string> rows(size.height, std::string(size.width, ' '));
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) rows[y][x] = CharOf(map.GetData()[y * size.width + x]);
  return rows;
}

std::vector<std::string> Filtered(std::uint32_t type, const std::vector<std::string>& rows,
                                  std::uint32_t object = kBlack, std::uint32_t background = kWhite,
                                  std::int32_t parameter = 4) {
  CColourMap32bit map = Picture(rows);
  CFiltersHandler handler;
  handler.filterType = type;
  handler.filterParameter = parameter;
  EXPECT_TRUE(handler.ApplyFilter(&map, object, background));
  return Rows(map);
}

using Art = std::vector<std::string>;

}  // namespace

TEST(MorphologicalFilters, GrowObjectColour) {
  EXPECT_EQ(Filtered(1, {".....", ".....", "..K..", ".....", "....."}),
            (Art{".....", ".KKK.", ".KKK.", ".KKK.", "....."}));
  // Growth stops at the picture's edge, and the red pixel neither grows nor is covered, as only
  // the object colour spreads and black does not reach it.
  EXPECT_EQ(Filtered(1, {"K....", ".....", "...R."}), (Art{"KK...", "KK...", "...R."}));
}

TEST(MorphologicalFilters, GrowIntoBackgroundLastNeighbourWins) {
  // Column 1 touches red on its left and blue on its right and turns blue, the neighbour visited
  // later. Column 0 touches only red, so its empty pixels turn red.
  EXPECT_EQ(Filtered(2, {".....", "R.B..", "....."}), (Art{"RBBB.", "RBBB.", "RBBB."}));
  EXPECT_EQ(Filtered(2, {"R", ".", "B"}), (Art{"R", "B", "B"}));
}

TEST(MorphologicalFilters, OutlinesKeepPixelsTouchingTheBackground) {
  // Diagonal contact counts. In the fourth row the pixel in column 2 has black on all sides but
  // its upper left corner, and it is kept; column 3 is surrounded by black and is cleared.
  EXPECT_EQ(Filtered(3, {"........", "...KK...", "..KKKK..", ".KKKKKK.", ".KKKKKK.", "..KKKK..", "...KK...",
                         "........"}),
            (Art{"........", "...KK...", "..KKKK..", ".KK..KK.", ".KK..KK.", "..KKKK..", "...KK...",
                 "........"}));
  // The white margin makes the picture's border count as background.
  EXPECT_EQ(Filtered(3, {"KKKK", "KKKK", "KKKK"}), (Art{"KKKK", "K..K", "KKKK"}));
}

TEST(MorphologicalFilters, OutlinesOfTouchingRegionsAreKeptApart) {
  // Blue meets red between rows 2 and 3. Blue keeps its edge row, red's first row turns white as a
  // gap, and the next red row is the outline beside that gap.
  const Art out = Filtered(3, {"BBBBBB", "BBBBBB", "BBBBBB", "RRRRRR", "RRRRRR", "RRRRRR", "RRRRRR"});
  EXPECT_EQ(out[2], "BBBBBB");
  EXPECT_EQ(out[3], "......");
  EXPECT_EQ(out[4], "RRRRRR");
}

TEST(MorphologicalFilters, EdgeTemplatesWhitenWhatLiesAlongAStraightEdge) {
  // The processor works on its own pixels, so the source can be const and the result has to be
  // fetched with MakeBitmap.
  const CColourMap32bit map = Picture({".......", "..RYC..", ".BBBBB.", ".BBBBB.", "......."});
  CIpBmp processor;
  processor.InitBitmap(&map, kBlack, kWhite, 0, CMyRGB(kWhite));
  processor.Process(IP_EDGE_ENHANCER);
  CColourMap32bit out = Picture({".......", ".......", ".......", ".......", "......."});
  processor.MakeBitmap(&out);
  EXPECT_EQ(Rows(out), (Art{".......", ".......", ".BBBBB.", ".BBBBB.", "......."}));
  // Process must release the work copy it needed; one left behind would be reused by a later
  // MakeAndClearTempRGBMap.
  EXPECT_TRUE(processor.workCopy.empty());
}

TEST(MorphologicalFilters, DepixelatorRecoloursSmallSpecks) {
  struct Case {
    const char* what;
    Art in, out;
  };
  // The threshold passed below is 4: a speck of three pixels is recoloured and one of four stays.
  // Its new colour is the one that borders it most often, with the background's count halved.
  const Case cases[] = {
      {"three pixels inside red", {"RRRRR", "RKKRR", "RRKRR", "RRRRR"}, {"RRRRR", "RRRRR", "RRRRR", "RRRRR"}},
      {"four pixels stay", {"RRRRR", "RKKRR", "RKKRR", "RRRRR"}, {"RRRRR", "RKKRR", "RKKRR", "RRRRR"}},
      // Red borders the speck twice, white twice, halved to once.
      {"red beats half the white", {"...RRR", "..KRRR", "..RRRR"}, {"...RRR", "..RRRR", "..RRRR"}},
      // One red border and three white ones halved to one: the colour met first wins,
      // the neighbours being visited right, left, below, above.
      {"tie, red met first", {"....RR", "...KRR", "....RR"}, {"....RR", "...RRR", "....RR"}},
      {"tie, white met first", {"RR....", "RRK...", "RR...."}, {"RR....", "RR....", "RR...."}},
      // Nothing borders a speck that fills the picture: it keeps its colour.
      {"a lone speck fills the picture", {"R"}, {"R"}},
      {"a lone pair fills the picture", {"GG"}, {"GG"}},
      {"mark-like colours are ordinary colours",
       {"RRRRRR", "RppRqR", "RpRRqR", "RRRRRR"},
       {"RRRRRR", "RRRRRR", "RRRRRR", "RRRRRR"}},
      {"large mark-like regions end", {"pppppp", "ppKppp", "pppppp", "qqqqqq", "qqqqqq"},
       {"pppppp", "pppppp", "pppppp", "qqqqqq", "qqqqqq"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Filtered(0, c.in, kBlack, kWhite, 4), c.out) << c.what;
}

TEST(MorphologicalFilters, DepixelatorLargeRegionsUseDeferredSeeds) {
  // A 40 x 40 region goes through many chains of 300 pixels; with a threshold of 300 the
  // first chain decides.
  Art rows(40, std::string(40, 'B'));
  rows[20][20] = 'K';
  // The blue chain of 300 pixels is not below 300, so blue stays and only the single black pixel
  // is recoloured.
  const Art out = Filtered(0, rows, kBlack, kWhite, 300);
  EXPECT_EQ(out, Art(40, std::string(40, 'B')));
  const Art kept = Filtered(0, rows, kBlack, kWhite, 301);
  // The blue region's first chain holds 300 pixels, below 301: it takes its border colour, black.
  EXPECT_EQ(kept[0][0], 'K');
}

TEST(MorphologicalFilters, BlockageSlotsHoldTheFirstTwentyColours) {
  CIpBmp processor;
  // Set before any colour is saved or read, since the count of this colour is the one that gets
  // halved.
  processor.backgroundColour = CMyRGB(kWhite);
  processor.InitFillBlockageRGBs();
  for (std::uint32_t i = 1; i <= 20; ++i) processor.SaveFillBlockageRGB(CMyRGB(i));
  // All twenty slots are taken, so this colour is dropped. If it had a slot, its count of 5 would
  // beat the 2 that colour 7 reaches next.
  for (int i = 0; i < 5; ++i) processor.SaveFillBlockageRGB(CMyRGB(0x123456u));
  processor.SaveFillBlockageRGB(CMyRGB(7u));
  const auto [colour, count] = processor.GetFillBlockageRGB();
  EXPECT_EQ(colour, CMyRGB(7u));
  EXPECT_EQ(count, 2);

  // Needed before the second half: with the slots still full of 1 to 20, white would find no
  // place.
  processor.InitFillBlockageRGBs();
  for (int i = 0; i < 6; ++i) processor.SaveFillBlockageRGB(CMyRGB(kWhite));
  for (int i = 0; i < 3; ++i) processor.SaveFillBlockageRGB(CMyRGB(5u));
  EXPECT_EQ(processor.GetFillBlockageRGB().first, CMyRGB(kWhite));  // 6 halved is 3: a tie
  // The fourth sight of colour 5 breaks the tie, 4 against 3; before it, white won by being saved
  // first.
  processor.SaveFillBlockageRGB(CMyRGB(5u));
  EXPECT_EQ(processor.GetFillBlockageRGB().first, CMyRGB(5u));
}

TEST(MorphologicalFilters, ThinningKnownShapes) {
  struct Case {
    const char* what;
    Art in, out;
  };
  // The results are not symmetric. The 2 x 2 block keeps its lower row, and the bar keeps its
  // middle row but loses the left end only, going from seven pixels to six. Lines already one
  // pixel wide must come through whole.
  const Case cases[] = {
      {"2 x 2 block", {"......", ".KK...", ".KK...", "......"}, {"......", "......", ".KK...", "......"}},
      {"bar three high",
       {"..........", ".KKKKKKK..", ".KKKKKKK..", ".KKKKKKK..", ".........."},
       {"..........", "..........", "..KKKKKK..", "..........", ".........."}},
      {"one pixel wide lines", {"......", ".KKKK.", "......", "..K...", "..K...", "..K..."},
       {"......", ".KKKK.", "......", "..K...", "..K...", "..K..."}},
      {"single pixel", {"...", ".K.", "..."}, {"...", ".K.", "..."}},
      {"no line", {"RRR", "..."}, {"RRR", "..."}},
  };
  for (const Case& c : cases) EXPECT_EQ(Filtered(4, c.in), c.out) << c.what;
}

TEST(MorphologicalFilters, StrippedPixelsTakeTheirNeighboursColour) {
  const Art out = Filtered(4, {"RRR.....", "RRRKK...", "RRRKK...", "RRRKK...", "RRRKK...", "RRRKK...",
                               "RRR....."});
  // The pixel stripped beside the red area becomes red, not background, so thinning opens no white
  // gap between touching colours.
  EXPECT_EQ(out[3][3], 'R');
  EXPECT_EQ(out[3][4], 'K');
  for (const std::string& row : out) EXPECT_EQ(row.substr(0, 3), "RRR");
}

TEST(MorphologicalFilters, ThinningNeedsRoomForItsPasses) {
  // Without the handler's margin a 5 x 5 picture has only empty pass ranges.
  const CColourMap32bit map = Picture({"KKKKK", "KKKKK", "KKKKK", "KKKKK", "KKKKK"});
  CIpBmp processor;
  processor.InitBitmap(&map, kBlack, kWhite, 0, CMyRGB(kWhite));
  processor.SetAllMarkFlags(255);
  processor.SThin(kBlack);
  CColourMap32bit out = Picture({".....", ".....", ".....", ".....", "....."});
  processor.MakeBitmap(&out);
  EXPECT_EQ(Rows(out), Rows(map));
  // The marks set before SThin are all still there, so empty pass ranges neither recolour nor
  // re-mark a pixel.
  for (const CMyRGB& p : processor.pixels) EXPECT_EQ(p.mark, 255);
}

TEST(MorphologicalFilters, WorkCopyHelpers) {
  const CColourMap32bit map = Picture({"K.", "RB"});
  const CMyRGB background(0x123456u);
  CIpBmp processor;
  // The background is a colour that the picture does not contain, so pixels filled with it cannot
  // be mistaken for copied ones.
  processor.InitBitmap(&map, kBlack, 0x123456u, 0, CMyRGB(kWhite));
  processor.MakeAndClearTempRGBMap();
  EXPECT_EQ(processor.workCopy, std::vector<CMyRGB>(4, background));
  processor.DeleteTempRGBMap();
  EXPECT_TRUE(processor.workCopy.empty());
  // A copy that is already there keeps its pixels; only missing ones become the background.
  processor.MakeTempRGBMap();
  // Leaves the copy one pixel short of the picture, so only the last pixel is missing and gets
  // filled.
  processor.workCopy.pop_back();
  processor.MakeAndClearTempRGBMap();
  EXPECT_EQ(processor.workCopy, (std::vector<CMyRGB>{processor.pixels[0], processor.pixels[1],
                                                     processor.pixels[2], background}));
}

TEST(MorphologicalFilters, UnknownFilterAndEmptyPictures) {
  CColourMap32bit map = Picture({"K.", ".R"});
  CFiltersHandler handler;
  EXPECT_EQ(handler.filterType, 0u);
  EXPECT_EQ(handler.filterParameter, 4);
  // The types run from 0 to 4, so 5 is the first unknown one. It must be refused with the picture
  // untouched.
  handler.filterType = 5;
  EXPECT_FALSE(handler.ApplyFilter(&map, kBlack, kWhite));
  EXPECT_EQ(Rows(map), (Art{"K.", ".R"}));
  handler.filterType = 1;
  EXPECT_FALSE(handler.ApplyFilter(nullptr, kBlack, kWhite));
  for (std::uint32_t type = 0; type <= 4; ++type) {
    CColourMap32bit empty;
    handler.filterType = type;
    // An empty picture counts as success for each known type, while a null one is a failure.
    EXPECT_TRUE(handler.ApplyFilter(&empty, kBlack, kWhite)) << type;
    EXPECT_EQ(empty.GetSize(), (SizeI{0, 0}));
  }
}

TEST(MorphologicalFilters, ArrayFormKeepsMarks) {
  std::vector<CMyRGB> pixels(9, CMyRGB(kWhite));
  pixels[4] = CMyRGB(kBlack);
  for (CMyRGB& p : pixels) p.mark = 7;
  CFiltersHandler handler(1, 4);
  handler.ApplyFilter(pixels.data(), SizeI{3, 3}, kBlack, kWhite);
  // The object colour carries mark 0, so marked pixels are not the object colour.
  std::vector<CMyRGB> marked(9, CMyRGB(kWhite));
  marked[4] = CMyRGB(kBlack);
  for (CMyRGB& p : marked) p.mark = 7;
  // The comparison includes the marks, so this shows both that nothing grew and that every 7
  // survived.
  EXPECT_EQ(pixels, marked);

  // Assigning fresh pixels drops the marks. The centre now equals the object colour, and one step
  // of growth covers the whole 3 x 3 picture.
  pixels.assign(9, CMyRGB(kWhite));
  pixels[4] = CMyRGB(kBlack);
  handler.ApplyFilter(pixels.data(), SizeI{3, 3}, kBlack, kWhite);
  for (const CMyRGB& p : pixels) EXPECT_EQ(p, CMyRGB(kBlack));

  handler.filterType = 9;
  // The growth above left every pixel black. One white pixel among them would be covered if any
  // growing took place, so its staying white shows that type 9 does nothing.
  pixels[0] = CMyRGB(kWhite);
  handler.ApplyFilter(pixels.data(), SizeI{3, 3}, kBlack, kWhite);
  EXPECT_EQ(pixels[0], CMyRGB(kWhite));
}

TEST(MorphologicalFilters, CellHelpersIgnorePointsFarOffThePicture) {
  const CColourMap32bit map = Picture({"K.", ".."});
  CIpBmp processor;
  processor.InitBitmap(&map, kBlack, kWhite, 0, CMyRGB(kWhite));
  processor.structuringElement = &CStructuringElement::Get3x3();
  EXPECT_FALSE(processor.IfSEMatch(0, 0));
  // Adding an offset to these extremes in 32 bits could overflow, which is undefined for signed
  // numbers, so the helpers must cope with them before any such sum.
  const std::int32_t far[][2] = {{INT32_MIN, 0}, {INT32_MAX, 1}, {0, INT32_MIN}, {1, INT32_MAX}};
  for (const auto& p : far) {
    // With no cell of the element on the picture there is nothing to contradict a match, so the
    // answer is true.
    EXPECT_TRUE(processor.IfSEMatch(p[0], p[1])) << p[0] << "," << p[1];
    processor.translateNoCheck(p[0], p[1]);  // no work copy, no point on the picture: nothing
    processor.translateBgCheck(p[0], p[1]);
    processor.FloodFill(p[0], p[1]);
  }
  processor.translateNoCheck(0, 0);  // no work copy yet
  processor.FloodFill(0, 0);         // outside the depixelator's walk
  // Starts out all white, so the black pixel in the result must come from the processor, whose
  // pixels none of the calls above may have changed.
  CColourMap32bit out = Picture({"..", ".."});
  processor.MakeBitmap(&out);
  EXPECT_EQ(Rows(out), (Art{"K.", ".."}));
}

}  // namespace morphological_filters_test
