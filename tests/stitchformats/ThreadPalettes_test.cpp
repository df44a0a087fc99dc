/*
 * Checks the thread colour tables and the searches that map a free colour to the nearest table
 * entry. On top of those searches stand the conversion of a whole CStitches colour list to the
 * palette of an output format and the lookup of a thread record by brand. The tests share a few
 * rules: the first of equally close entries wins, an index outside a table gives 0, and the
 * special cases of single tables are pinned by value. WithColours and ColoursOf carry colour lists
 * into a buffer and back.
 */
#include "stitchformats/ThreadPalettes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "stitchformats/Stitches.h"
#include "zr4/emb/ColourDataEx.h"

namespace thread_palettes_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

namespace {

constexpr rgbData kWhite = MakeRGB(255, 255, 255);
constexpr rgbData kBlack = MakeRGB(0, 0, 0);
constexpr rgbData kRed = MakeRGB(255, 0, 0);

// The number of colours is set first, because SetColour drops an index outside the table. The
// brand becomes the buffer's default manufacturer, which the conversion test relies on.
CStitches WithColours(const std::vector<rgbData>& colours, int brand = kDefaultThreadBrand) {
  CStitches stitches(brand);
  stitches.SetNumberColours(static_cast<int>(colours.size()));
  for (std::size_t i = 0; i < colours.size(); ++i)
    stitches.SetColour(static_cast<int>(i), colours[i]);
  return stitches;
}

std::vector<rgbData> ColoursOf(const CStitches& stitches) {
  std::vector<rgbData> colours;
  for (int i = 0; i < stitches.GetNumberColours(); ++i) colours.push_back(stitches.GetColour(i));
  return colours;
}

}  // namespace

TEST(ThreadPalettes, TabulatedRows) {
  struct Row {
    int index;
    std::array<std::uint8_t, 3> code;
    rgbData rgb;
  };
  // The table runs from 0 to 64. Entries from 61 on have a colour but only zeros for a code.
  const Row brother[] = {
      {0, {0, 0, 7}, MakeRGB(14, 31, 124)},    {19, {9, 0, 0}, kBlack},
      {21, {8, 6, 9}, MakeRGB(119, 1, 118)},   {28, {0, 0, 1}, MakeRGB(240, 240, 240)},
      {44, {8, 0, 4}, MakeRGB(178, 175, 212)}, {60, {0, 2, 7}, MakeRGB(227, 243, 91)},
      {61, {0, 0, 0}, MakeRGB(255, 200, 100)}, {63, {0, 0, 0}, MakeRGB(255, 200, 200)},
      {64, {0, 0, 0}, MakeRGB(220, 220, 220)},
  };
  for (const Row& row : brother) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(GetBrotherRGB(row.index), row.rgb);
    const BrotherCode& code = BrotherCodes[static_cast<std::size_t>(row.index)];
    // The first three bytes of a code entry are its digits, one per byte.
    EXPECT_EQ((std::array<std::uint8_t, 3>{code[0], code[1], code[2]}), row.code);
  }
  EXPECT_EQ(GetBrotherRGB(-1), 0u);
  EXPECT_EQ(GetBrotherRGB(65), 0u);

  const std::pair<int, rgbData> brl[] = {{0, kBlack},
                                         {1, MakeRGB(0, 0, 255)},
                                         {12, kWhite},
                                         {24, MakeRGB(255, 174, 64)},
                                         {28, MakeRGB(230, 96, 36)},
                                         {-1, 0},
                                         {29, 0}};
  for (const auto& [index, rgb] : brl) EXPECT_EQ(GetBrlqRGB(index), rgb) << index;

  const std::pair<int, rgbData> sew[] = {{0, kBlack},
                                         {1, kWhite},
                                         {9, kRed},
                                         {50, MakeRGB(255, 255, 239)},
                                         {77, MakeRGB(223, 175, 127)},
                                         {78, 0},
                                         {-1, 0}};
  for (const auto& [code, rgb] : sew) EXPECT_EQ(GetExtendedSewRGB(code), rgb) << code;
  // The special table repeats the first colours of the other one, with the entry's own index put
  // in front of the three colour bytes.
  for (std::size_t i = 0; i < NewSewColsSpecial.size(); ++i) {
    EXPECT_EQ(NewSewColsSpecial[i][0], i);
    EXPECT_EQ(MakeRGB(NewSewColsSpecial[i][1], NewSewColsSpecial[i][2], NewSewColsSpecial[i][3]),
              MakeRGB(NewSewCols[i][0], NewSewCols[i][1], NewSewCols[i][2]));
  }

  std::array<std::uint8_t, 64> pcs{};
  SetToPcsCols(pcs);
  // Each colour takes four bytes, so these 12 cover entries 0 to 2, and entry 13 starts at byte
  // 52.
  const std::array<std::uint8_t, 12> head = {0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0xFF, 0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), pcs.begin()));
  EXPECT_EQ(pcs[52], 0x80);  // 13: 80 80 80 00
  EXPECT_EQ(pcs[56], 0xC0);  // 14: C0 C0 C0 00
  EXPECT_EQ(pcs[60], 0xFF);
  EXPECT_EQ(pcs[63], 0x00);
}

// Beyond the search itself this proves that the searched entries hold no colour twice: a duplicate
// would be answered with the lower index. The Brother loop stops at the entries taking part in the
// nearest search.
TEST(ThreadPalettes, EveryEntryIsItsOwnNearest) {
  for (int i = 0; i < kBrotherSearchCount; ++i)
    EXPECT_EQ(GetClosestBrotherToRGB(GetBrotherRGB(i)), i);
  for (int i = 0; i < kBrlqColourCount; ++i) EXPECT_EQ(GetClosestBrlqToRGB(GetBrlqRGB(i)), i);
  for (int i = 0; i < kSewColourCount; ++i) EXPECT_EQ(GetClosestSewToRGB(GetExtendedSewRGB(i)), i);
}

TEST(ThreadPalettes, BrotherSearchWithItsOutputs) {
  struct Case {
    rgbData colour;
    int index;
    RGBEntry rgb;
    std::array<std::uint8_t, 3> digits;
    std::array<std::uint8_t, 15> rows;  // rows 0, 1, 5, 6 and 8 of the code picture
  };
  const Case cases[] = {
      {kWhite, 28, {240, 240, 240}, {0, 0, 1},
       {0x1C, 0x0E, 0x04, 0x22, 0x11, 0x07, 0x22, 0x11, 0x04, 0x22, 0x11, 0x04, 0x1C, 0x0E, 0x04}},
      {kBlack, 19, {0, 0, 0}, {9, 0, 0},
       {0x1C, 0x0E, 0x07, 0x22, 0x91, 0x08, 0x3C, 0x91, 0x08, 0x20, 0x91, 0x08, 0x1C, 0x0E, 0x07}},
      {MakeRGB(10, 85, 163), 1, {10, 85, 163}, {4, 0, 5},
       {0x30, 0x8E, 0x0F, 0x28, 0x91, 0x00, 0x22, 0x11, 0x08, 0x7E, 0x91, 0x08, 0x20, 0x0E, 0x07}},
      {MakeRGB(253, 217, 222), 56, {253, 217, 222}, {1, 2, 4},
       {0x10, 0x0E, 0x0C, 0x1C, 0x11, 0x0A, 0x10, 0x84, 0x08, 0x10, 0x82, 0x1F, 0x10, 0x1F, 0x08}},
      // Entry 63's own colour keeps its entry, which has no code and no picture; a colour
      // just off it is searched among the entries up to 60.
      {MakeRGB(255, 200, 200), 63, {255, 200, 200}, {0, 0, 0}, {}},
      {MakeRGB(255, 200, 201), 26, {252, 187, 196}, {0, 7, 9},
       {0x1C, 0x1F, 0x07, 0x22, 0x91, 0x08, 0x22, 0x08, 0x0F, 0x22, 0x04, 0x08, 0x1C, 0x04, 0x07}},
      {MakeRGB(220, 220, 220), 64, {220, 220, 220}, {0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    RGBEntry rgb{};
    std::array<std::uint8_t, 3> digits{};
    std::array<std::uint8_t, 27> picture{};
    EXPECT_EQ(GetClosestBrotherToRGB(c.colour, &rgb, &digits, &picture), c.index);
    // The three outputs are optional, and leaving them out must not change the index.
    EXPECT_EQ(GetClosestBrotherToRGB(c.colour), c.index);
    EXPECT_EQ(rgb, c.rgb);
    EXPECT_EQ(digits, c.digits);
    const std::size_t rows[] = {0, 1, 5, 6, 8};
    // The picture is nine rows of three bytes. Row 8, for example, lies in bytes 24 to 26, while
    // the expected values are packed without the rows that are skipped.
    for (std::size_t r = 0; r < 5; ++r) {
      for (std::size_t byte = 0; byte < 3; ++byte)
        EXPECT_EQ(picture[rows[r] * 3 + byte], c.rows[r * 3 + byte]) << "row " << rows[r];
    }
  }
  for (std::size_t i = 61; i < 65; ++i) {
    for (const std::uint8_t byte : BrotherCodes[i]) EXPECT_EQ(byte, 0) << i;
  }
}

// Files store the chosen index, so a changed tie rule would change saved threads without any
// colour being wrong.
TEST(ThreadPalettes, EquallyCloseEntriesGiveTheFirst) {
  // Each colour lies exactly as far from both entries named.
  EXPECT_EQ(GetClosestBrotherToRGB(MakeRGB(107, 187, 52)), 13);  // and 36
  EXPECT_EQ(GetClosestBrotherToRGB(MakeRGB(102, 98, 43)), 16);   // and 18
  EXPECT_EQ(GetClosestBrlqToRGB(MakeRGB(0, 0, 64)), 0);          // and 13
  EXPECT_EQ(GetClosestBrlqToRGB(MakeRGB(32, 32, 96)), 13);       // and 21
  EXPECT_EQ(GetClosestSewToRGB(MakeRGB(63, 39, 0)), 56);         // and 57
  EXPECT_EQ(CStitches::GetClosestBrlqToRGB(MakeRGB(0, 0, 64)), 0);

  const rgbData table[] = {MakeRGB(0, 0, 0), MakeRGB(20, 20, 20), MakeRGB(20, 20, 20)};
  // Entries 1 and 2 are the same colour. A later entry may replace the best one only when it is
  // strictly closer; accepting an equal distance would give 2.
  EXPECT_EQ(GetNearestColourA(MakeRGB(18, 18, 18), table), 1);
  const RGBEntry entries[] = {{0, 0, 0}, {20, 20, 20}, {20, 20, 20}};
  EXPECT_EQ(GetNearestColour(18, 18, 18, entries), 1);
}

TEST(ThreadPalettes, NearestInATable) {
  // An empty table gives 0, the same answer as a match with the first entry, so the result alone
  // does not tell a caller that there was nothing to search.
  EXPECT_EQ(GetNearestColourA(kWhite, {}), 0);
  EXPECT_EQ(GetNearestColour(255, 255, 255, {}), 0);

  // Equal in red, green and blue, whatever the top byte: taken at once.
  const rgbData table[] = {MakeRGB(250, 250, 250), MakeRGB(1, 2, 3), MakeRGB(9, 9, 9)};
  EXPECT_EQ(GetNearestColourA(MakeRGB(1, 2, 3) | 0xFF000000u, table), 1);
  EXPECT_EQ(GetNearestColourA(MakeRGB(240, 240, 240), table), 0);
  EXPECT_EQ(GetNearestColourA(MakeRGB(8, 9, 9), table), 2);

  // Nothing closer than 255: index 0, not the nearest.
  const rgbData far[] = {MakeRGB(0, 0, 0), MakeRGB(10, 10, 10)};
  // The second entry is the closer one, only 245 off in each channel. The channels are combined
  // before the comparison with 255, so even this entry is too far.
  EXPECT_EQ(GetNearestColourA(kWhite, far), 0);

  const RGBEntry entries[] = {{200, 0, 0}, {201, 0, 0}};
  // The channels may be fractions. Cutting them to whole numbers would turn both 200.4 and 200.6
  // into 200 and give entry 0 twice.
  EXPECT_EQ(GetNearestColour(200.4, 0, 0, entries), 0);
  EXPECT_EQ(GetNearestColour(200.6, 0, 0, entries), 1);
}

TEST(ThreadPalettes, DistinctColoursInOrderOfFirstAppearance) {
  // The whole value is compared here, top byte included, so 5 and 0x01000005 are two colours,
  // although GetNearestColourA ignores that byte.
  const rgbData colours[] = {5, 7, 5, 0x01000005, 7, 9};
  std::vector<rgbData> distinct;
  EXPECT_EQ(NumberDistinctRGB(colours, &distinct), 4);
  EXPECT_EQ(distinct, (std::vector<rgbData>{5, 7, 0x01000005, 9}));
  EXPECT_EQ(NumberDistinctRGB(colours), 4);
  // The output list is replaced, not added to: the four colours of the earlier call must be gone.
  EXPECT_EQ(NumberDistinctRGB({}, &distinct), 0);
  EXPECT_TRUE(distinct.empty());
}

TEST(ThreadPalettes, GreloReductionKeepsTheFirstFifteen) {
  std::vector<rgbData> fifteen;
  for (std::uint8_t i = 0; i < 15; ++i)
    fifteen.push_back(MakeRGB(static_cast<std::uint8_t>(i * 16), 0, 0));

  // Fifteen distinct colours, repeats among them: unchanged.
  std::vector<rgbData> colours = fifteen;
  // Now there are 16 entries but still 15 distinct colours. The limit is on distinct colours, so
  // nothing may change.
  colours.push_back(fifteen[3]);
  EXPECT_EQ(ReduceGreloPalette(WithColours(colours)), colours);

  // A sixteenth maps to the nearest of the first fifteen; a repeat keeps its value.
  colours = fifteen;
  // The first fifteen have red values in steps of 16. 67 is 3 away from 64, which is entry 4, and
  // 13 away from 80, the next one.
  colours.push_back(MakeRGB(67, 0, 0));
  colours.push_back(fifteen[7]);
  std::vector<rgbData> expected = fifteen;
  expected.push_back(fifteen[4]);
  expected.push_back(fifteen[7]);
  EXPECT_EQ(ReduceGreloPalette(WithColours(colours)), expected);
  EXPECT_EQ(ConvertRGBOut(WithColours(colours), kConvertGrelo), expected);

  // A buffer without colours gives an empty list.
  EXPECT_TRUE(ReduceGreloPalette(CStitches()).empty());
}

TEST(ThreadPalettes, ConversionToAFormatsPalette) {
  const std::vector<rgbData> colours = {kWhite, kBlack, kRed, MakeRGB(1, 2, 3)};
  const rgbData brother[] = {MakeRGB(240, 240, 240), kBlack, MakeRGB(237, 23, 31), kBlack};
  const rgbData brl[] = {kWhite, kBlack, kRed, kBlack};
  const rgbData sew[] = {kWhite, kBlack, kRed, kBlack};
  struct Case {
    int type;
    const rgbData* expected;
  };
  // Types 6, 7 and 8 share the Brother table, 1 uses the Brlq table and 10 the sewing table. Types
  // 0 and 2 and the unknown 99 hand the colours back as they were.
  const Case cases[] = {{1, brl},  {6, brother},        {7, brother},        {8, brother},
                        {10, sew}, {0, colours.data()}, {2, colours.data()}, {99, colours.data()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::vector<rgbData> expected(c.expected, c.expected + colours.size());
    EXPECT_EQ(ConvertRGBOut(WithColours(colours), static_cast<ConvertType>(c.type)), expected);

    CStitches stitches = WithColours(colours, 4);
    // Two entries get a manufacturer other than the default of 4. ConvertRGBToFormat must put 4
    // back everywhere, even for the types that leave the colours alone.
    stitches.SetManufacturer(0, 7);
    stitches.SetManufacturer(3, 0);
    stitches.ConvertRGBToFormat(static_cast<ConvertType>(c.type));
    EXPECT_EQ(ColoursOf(stitches), expected);
    for (int i = 0; i < stitches.GetNumberColours(); ++i) EXPECT_EQ(stitches.GetManufacturer(i), 4);
  }
}

TEST(BrandPalettes, NearestThreadRecord) {
  struct Case {
    rgbData colour;
    int brand;
    rgbData thread;
    const char* code;
  };
  // The code is the palette index plus one, written as text: white is entry 12 and has code 13.
  // Brands 9 and -1 lie outside the brands 0 to 8 and still find a thread.
  const Case cases[] = {
      {kWhite, 0, kWhite, "13"},
      {MakeRGB(250, 5, 5), 9, kRed, "4"},
      {MakeRGB(250, 5, 5), -1, kRed, "4"},
      {MakeRGB(0, 0, 64), 8, kBlack, "1"},  // as close to entry 13: the first
      {MakeRGB(231, 97, 35), 5, MakeRGB(230, 96, 36), "29"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ColourData record;
    // The record starts with leftovers on purpose. The memcmp below covers every byte, so the
    // lookup has to overwrite the whole record, including what follows the text in a field.
    record.count = 7;
    SetColourDataText(record.name, "old");
    CStitches::GetNearestColourData(record, c.colour, c.brand);
    const ColourData expected = ColourDataEx(c.thread & 0xFF, c.thread >> 8 & 0xFF, c.thread >> 16,
                                             kCd_Weight40, kCd_MaterialRayon, "", c.code, "");
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    // The stored numbers are pinned as well, since a changed constant would alter both sides of
    // the comparison above and pass unnoticed.
    EXPECT_EQ(record.weight, 5);
    EXPECT_EQ(record.material, 8);
    EXPECT_EQ(ColourDataText(record.code), c.code);
  }
}

TEST(BrandPalettes, CodesToColoursAndBack) {
  EXPECT_EQ(CStitches::GetOldColourRGB(3, 13), kWhite);
  EXPECT_EQ(CStitches::GetOldColourRGB(8, 29), MakeRGB(230, 96, 36));
  // A code outside 1 to 29 or a brand outside 0 to 8 gives red, which is also the real colour of
  // code 4, so the result does not reveal a bad code.
  for (const auto& [brand, code] : {std::pair{3, 30}, {3, 0}, {0, -1}, {9, 1}, {-1, 1}})
    EXPECT_EQ(CStitches::GetOldColourRGB(brand, code), kRed) << brand << ", " << code;

  for (int brand = 0; brand < 9; ++brand) {
    for (int code = 1; code <= 29; ++code) {
      ColourData record;
      // Going from code to colour and back must give the same code for each of the nine brands,
      // which works because no two codes share a colour.
      CStitches::GetNearestColourData(record, CStitches::GetOldColourRGB(brand, code), brand);
      EXPECT_EQ(ColourDataText(record.code), std::to_string(code)) << brand;
      EXPECT_EQ(record.colours[0], CStitches::GetOldColourRGB(brand, code));
    }
  }
  EXPECT_EQ(CStitches::GetRGBFromBrlqIndex(12), kWhite);
  // Unlike the lookup by code, this one counts from zero and answers an index past the end with 0
  // instead of red.
  EXPECT_EQ(CStitches::GetRGBFromBrlqIndex(29), 0u);
}

}  // namespace thread_palettes_test
