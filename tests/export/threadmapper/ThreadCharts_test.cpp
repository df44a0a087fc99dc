/*
 * Pins the built-in thread charts to fixed values, so that a lost, moved or mistyped row shows up
 * as a failing test. The tests get a chart as a list of rows, through ChartRows when a table names
 * the chart or straight from its builder, and compare codes, names, colours, material and weight.
 * Expected colours are first packed by Rgb or Hex into the row's layout. Row order matters as much
 * as content, because the mapper settles equal distances by position. Row numbers start at 1 in
 * kRows and kSharedColours, but at 0 in the chart-wide cases and the tests after them.
 */
#include "export/threadmapper/ThreadCharts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "export/threadmapper/ThreadMapper.h"

namespace KyvSoftware::RorodIdev {
namespace thread_charts_test {
namespace {

// Turns the chart value stored in a table into the list its builder returns, so one loop can cover
// different charts. The switch has no default, which lets a compiler that warns about unhandled
// enumerators point here. A value outside the cases gives an empty list, which the row count in
// the first test rejects.
std::vector<S> ChartRows(EThreadRange chart) {
  switch (chart) {
    case EThreadRange::IsacordPoly40: return Make_icord_poly_40();
    case EThreadRange::IsafilRayon40: return Make_isafil_rayon_40();
    case EThreadRange::MadeiraPolyNeon40: return Make_madeira_poly_neon_40();
    case EThreadRange::MadeiraRayon40: return Make_madeira_rayon_40();
    case EThreadRange::RobisonAntonPoly40: return Make_robison_anton_poly_40();
    case EThreadRange::RobisonAntonRayon40: return Make_robison_anton_rayon_40();
    case EThreadRange::SulkyPolyDeco40: return Make_sulky_poly_deco_40();
    case EThreadRange::SulkyRayon40: return Make_sulky_rayon_40();
  }
  return {};
}

// Packs red into the lowest byte, green into the next and blue above it, leaving the top byte
// zero: Rgb(0, 5, 21) gives 0x150500. Each part must lie in 0 to 255, since nothing is masked and
// a larger value would spill into its neighbour.
std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b) << 16;
}

// A colour written as #RRGGBB, in the row's byte order.
std::uint32_t Hex(std::uint32_t rrggbb) {
  // Reverses the byte order of the written form: 0x000515 splits into 0, 5 and 21 and comes out as
  // 0x150500, equal to Rgb(0, 5, 21). The top part is shifted without a mask, so the argument must
  // fit in 24 bits.
  return Rgb(static_cast<int>(rrggbb >> 16), static_cast<int>((rrggbb >> 8) & 0xFF),
             static_cast<int>(rrggbb & 0xFF));
}

struct ChartCase {
  EThreadRange chart;
  std::size_t rows;
  int materialIndex;
  const char* firstCode;  // nullptr: not checked here
  const char* lastCode;
  std::size_t unknownColours;  // placeholder rows of the palettes
};

const ChartCase kCharts[] = {
    {EThreadRange::IsacordPoly40, 424, 7, "0017", "1252", 34},
    {EThreadRange::IsafilRayon40, 288, 8, "270", "20", 3},
    {EThreadRange::MadeiraPolyNeon40, 389, 7, "1727", "2801", 55},
    {EThreadRange::MadeiraRayon40, 356, 8, "1022", "1351", 0},
    {EThreadRange::RobisonAntonPoly40, 439, 7, "9026", "5597", 5},
    {EThreadRange::RobisonAntonRayon40, 419, 8, "2243", "2343", 0},
    {EThreadRange::SulkyPolyDeco40, 131, 7, "1002", "1536", 0},
    {EThreadRange::SulkyRayon40, 333, 8, "1001", "1269", 43},
};

TEST(ThreadCharts, EveryChartHasItsRowsMaterialAndWeight) {
  for (const ChartCase& c : kCharts) {
    SCOPED_TRACE(static_cast<int>(c.chart));
    const std::vector<S> rows = ChartRows(c.chart);
    // Has to be a fatal check, as front() and back() below are undefined on an empty list. When it
    // fails the test ends here, so the charts after this one go unchecked in that run.
    ASSERT_EQ(rows.size(), c.rows);
    if (c.firstCode) {
      EXPECT_EQ(rows.front().code, c.firstCode);
      EXPECT_EQ(rows.back().code, c.lastCode);
    }
    std::set<std::string> codes;
    std::size_t unknown = 0;
    for (const S& row : rows) {
      SCOPED_TRACE(row.code);
      EXPECT_TRUE(codes.insert(row.code).second) << "repeated code";
      EXPECT_EQ(row.materialIndex, c.materialIndex);
      // One row of this chart differs from the rest: 2734 has weight index 4 where the other rows
      // have 5. The mapper's tests show what these indexes give, 35 and 40.
      const bool thinner = c.chart == EThreadRange::RobisonAntonRayon40 && row.code == "2734";
      EXPECT_EQ(row.weightIndex, thinner ? 4 : 5);
      EXPECT_EQ(row.colour & 0xFF000000u, 0u);
      if (row.colourUnknown) {
        ++unknown;
        // A placeholder stores 0, the same value as real black, so only the flag tells them apart.
        // Code that reads the colour must look at the flag first.
        EXPECT_EQ(row.colour, 0u);
      }
    }
    EXPECT_EQ(unknown, c.unknownColours);
  }
}

// Alters one returned list and asks the builder again. The name must still be the original one,
// which shows that a caller may edit its list without changing what later calls give.
TEST(ThreadCharts, BuilderCallsReturnEqualIndependentLists) {
  std::vector<S> first = Make_robison_anton_rayon_40();
  const std::vector<S> second = Make_robison_anton_rayon_40();
  EXPECT_EQ(first, second);
  first[0].name = "changed";
  EXPECT_EQ(Make_robison_anton_rayon_40()[0].name, "Light Pink");
}

// Rows the chart lists by number (from 1), with their exact values.
struct RowCase {
  EThreadRange chart;
  // At least 1: the test subtracts 1 to index the list, and 0 would pass the size check and then
  // wrap round to a huge unsigned index.
  std::size_t row;
  const char* code;
  const char* name;
  std::uint32_t colour;
};

// Names are compared byte by byte, so the trailing blank in "White ", the empty names and the
// spelling "Greeen" are expected data and must not be tidied. Accented letters are written as
// UTF-8 bytes; a hex escape takes in the hex digits after it, so a letter from a to f straight
// behind one would be read as part of it. Several RobisonAntonPoly40 entries are pairs of one
// colour, such as rows 31 and 33, which fixes their order as well.
const RowCase kRows[] = {
    {EThreadRange::RobisonAntonRayon40, 1, "2243", "Light Pink", Rgb(235, 204, 219)},
    {EThreadRange::RobisonAntonRayon40, 107, "2527", "Soldier Blue", Rgb(0, 67, 177)},
    {EThreadRange::RobisonAntonRayon40, 128, "2215", "Navy", Rgb(0, 5, 21)},
    {EThreadRange::RobisonAntonRayon40, 222, "2734", "Pro Dark Green", Rgb(0, 68, 56)},
    {EThreadRange::RobisonAntonRayon40, 419, "2343", "Eggshell", Rgb(255, 254, 252)},
    {EThreadRange::IsacordPoly40, 1, "0017", "Paper White", Rgb(248, 255, 255)},
    {EThreadRange::IsacordPoly40, 2, "0015", "White ", Rgb(255, 255, 254)},
    {EThreadRange::IsacordPoly40, 159, "3554", "Navy", Rgb(0, 0, 10)},
    {EThreadRange::IsacordPoly40, 262, "6043", "Yellowgreen", Rgb(255, 255, 255)},
    {EThreadRange::IsacordPoly40, 424, "1252", "Dark Tan", Rgb(177, 126, 35)},
    {EThreadRange::IsafilRayon40, 1, "270", "Pale Yellow", Rgb(249, 246, 192)},
    {EThreadRange::IsafilRayon40, 10, "510", "Nectar", Rgb(241, 233, 174)},
    {EThreadRange::IsafilRayon40, 14, "625", "Nectar", Rgb(255, 222, 0)},
    {EThreadRange::IsafilRayon40, 46, "1352", "Peach", Rgb(251, 168, 153)},
    {EThreadRange::IsafilRayon40, 161, "3344", "College Blue", Rgb(0, 5, 21)},
    {EThreadRange::IsafilRayon40, 245, "1361", "Peach", Rgb(255, 179, 141)},
    {EThreadRange::IsafilRayon40, 271, "15", "Snow White", Rgb(252, 253, 255)},
    {EThreadRange::IsafilRayon40, 288, "20", "Black", Rgb(14, 21, 28)},
    {EThreadRange::MadeiraPolyNeon40, 1, "1727", "Light Gold", Rgb(226, 211, 126)},
    {EThreadRange::MadeiraPolyNeon40, 122, "1553", "", Rgb(72, 65, 161)},
    {EThreadRange::MadeiraPolyNeon40, 327, "1540", "", Rgb(70, 78, 84)},
    {EThreadRange::MadeiraPolyNeon40, 383, "1805", "Natural Glow", Rgb(255, 255, 255)},
    {EThreadRange::MadeiraPolyNeon40, 388, "2800", "Pure White", Rgb(255, 254, 255)},
    {EThreadRange::MadeiraPolyNeon40, 389, "2801", "Pure Black", Rgb(0, 0, 1)},
    {EThreadRange::MadeiraRayon40, 1, "1022", "Lemonade", Hex(0xFFF989)},
    {EThreadRange::MadeiraRayon40, 2, "1023", "Daylily", Hex(0xFFF544)},
    {EThreadRange::MadeiraRayon40, 3, "1180", "Daffodil", Hex(0xFFED00)},
    {EThreadRange::MadeiraRayon40, 4, "1083", "Moonbeam", Hex(0xFFDE00)},
    {EThreadRange::MadeiraRayon40, 5, "1224", "Sun Yellow", Hex(0xFFE232)},
    {EThreadRange::MadeiraRayon40, 6, "1359", "Marine Gold", Hex(0xE0B500)},
    {EThreadRange::MadeiraRayon40, 7, "1135", "Yellow Rose", Hex(0xFFE235)},
    {EThreadRange::MadeiraRayon40, 8, "1223", "Mimosa Yellow", Hex(0xFFE300)},
    {EThreadRange::MadeiraRayon40, 9, "1064", "Canary", Hex(0xFFE600)},
    {EThreadRange::MadeiraRayon40, 10, "1124", "Lemon", Hex(0xFFE232)},
    {EThreadRange::MadeiraRayon40, 62, "1020", "Coral", Hex(0xFF9A91)},
    {EThreadRange::MadeiraRayon40, 86, "1044", "Navy", Hex(0x000515)},
    {EThreadRange::MadeiraRayon40, 114, "1393", "Peat", Hex(0x2B3214)},
    {EThreadRange::MadeiraRayon40, 167, "1126", "Allspice", Hex(0xB58258)},
    {EThreadRange::MadeiraRayon40, 256, "1336", "Peat", Hex(0x403233)},
    {EThreadRange::MadeiraRayon40, 277, "1000", "Emerald Black", Hex(0x020304)},
    {EThreadRange::MadeiraRayon40, 278, "1006", "Diamond Black", Hex(0x020202)},
    {EThreadRange::MadeiraRayon40, 279, "1007", "Amber Black", Hex(0x0E0E0E)},
    {EThreadRange::MadeiraRayon40, 280, "1008", "Ruby Black", Hex(0x0A0A0A)},
    {EThreadRange::MadeiraRayon40, 281, "1009", "Sapphire Black", Hex(0x0C0C0C)},
    {EThreadRange::MadeiraRayon40, 292, "1001", "Super White", Hex(0xFFFFFF)},
    {EThreadRange::MadeiraRayon40, 293, "1002", "Snow White", Hex(0xFAFAFA)},
    {EThreadRange::MadeiraRayon40, 294, "1003", "Cr\xC3\xA8me White", Hex(0xFAF5F5)},
    {EThreadRange::MadeiraRayon40, 295, "1005", "Fluorescent White", Hex(0xFFFBFF)},
    {EThreadRange::MadeiraRayon40, 296, "1004", "Natural White", Hex(0xFBFBFB)},
    {EThreadRange::MadeiraRayon40, 312, "1379", "Coral", Hex(0xFF7B5A)},
    {EThreadRange::MadeiraRayon40, 325, "1272", "Allspice", Hex(0xCE9463)},
    {EThreadRange::MadeiraRayon40, 356, "1351", "Shutter Green", Hex(0x09533A)},
    {EThreadRange::RobisonAntonPoly40, 1, "9026", "Pink Cascade", Hex(0xF9DDD6)},
    {EThreadRange::RobisonAntonPoly40, 15, "5780", "K.A. Bronze", Hex(0xAB6468)},
    {EThreadRange::RobisonAntonPoly40, 31, "9055", "Salvia Plum", Hex(0x6D213F)},
    {EThreadRange::RobisonAntonPoly40, 33, "5887", "Intense Maroon", Hex(0x6D213F)},
    {EThreadRange::RobisonAntonPoly40, 37, "5560", "Hot Pink", Hex(0x8A005B)},
    {EThreadRange::RobisonAntonPoly40, 108, "5740", "Blue Ink", Hex(0x000D26)},
    {EThreadRange::RobisonAntonPoly40, 109, "5603", "Light Navy", Hex(0x000515)},
    {EThreadRange::RobisonAntonPoly40, 110, "5824", "Lt. Navy PN24", Hex(0x000D26)},
    {EThreadRange::RobisonAntonPoly40, 162, "5591", "Passion", Hex(0x8A005B)},
    {EThreadRange::RobisonAntonPoly40, 228, "9144", "Cone Forest", Hex(0x009E60)},
    {EThreadRange::RobisonAntonPoly40, 243, "9091", "Veggie Green", Hex(0x009E60)},
    {EThreadRange::RobisonAntonPoly40, 294, "5542", "Goldenrod", Hex(0xFFC700)},
    {EThreadRange::RobisonAntonPoly40, 305, "5516", "Marigold", Hex(0xFFC700)},
    {EThreadRange::RobisonAntonPoly40, 375, "9133", "Lucerne", Hex(0x755426)},
    {EThreadRange::RobisonAntonPoly40, 388, "9137", "Cajun Mist", Hex(0x755426)},
    {EThreadRange::RobisonAntonPoly40, 434, "5596", "Black", Hex(0x0E151C)},
    {EThreadRange::RobisonAntonPoly40, 438, "5642", "Natural White", Hex(0xFFFFF8)},
    {EThreadRange::RobisonAntonPoly40, 439, "5597", "Snow White", Hex(0xFFFFFF)},
    {EThreadRange::SulkyRayon40, 1, "1001", "Bright White", Hex(0xFEFEFE)},
    {EThreadRange::SulkyRayon40, 2, "1002", "Soft White", Hex(0xF5F0F4)},
    {EThreadRange::SulkyRayon40, 3, "1071", "Off White", Hex(0xFEFAED)},
    {EThreadRange::SulkyRayon40, 18, "525", "English Green", Hex(0x5E826D)},
    {EThreadRange::SulkyRayon40, 41, "1210", "Dk. Army Green", Hex(0x282419)},
    {EThreadRange::SulkyRayon40, 99, "526", "Cobalt Blue", Hex(0x1B35A7)},
    {EThreadRange::SulkyRayon40, 119, "1182", "Blue Black", Hex(0x000515)},
    {EThreadRange::SulkyRayon40, 150, "1183", "Black Cherry", Hex(0x191012)},
    {EThreadRange::SulkyRayon40, 231, "1234", "Almost Black", Hex(0x081C27)},
    {EThreadRange::SulkyRayon40, 232, "1005", "Black", Hex(0x0E151C)},
    {EThreadRange::SulkyRayon40, 236, "1829", "Cr\xC3\xA8me Brul\xC3\xA9 ", Hex(0xF0EBA5)},
    {EThreadRange::SulkyRayon40, 326, "1131", "Cloister Brown", Hex(0x282419)},
    {EThreadRange::SulkyRayon40, 333, "1269", "Mushroom", Hex(0xA99687)},
    {EThreadRange::SulkyPolyDeco40, 1, "1002", "Soft White", Hex(0xF5F0F4)},
    {EThreadRange::SulkyPolyDeco40, 2, "1001", "Bright White", Hex(0xFEFEFE)},
    {EThreadRange::SulkyPolyDeco40, 25, "1517", "Coachman Greeen", Hex(0x005444)},
    {EThreadRange::SulkyPolyDeco40, 57, "1183", "Black Cherry", Hex(0x191012)},
    {EThreadRange::SulkyPolyDeco40, 84, "1154", "Coral", Hex(0xF47191)},
    {EThreadRange::SulkyPolyDeco40, 92, "1005", "Black", Hex(0x0E151C)},
    {EThreadRange::SulkyPolyDeco40, 130, "1180", "Med.Taupe", Hex(0x8D837A)},
    {EThreadRange::SulkyPolyDeco40, 131, "1536", "Midnight Teal", Hex(0x064623)},
};

TEST(ThreadCharts, ListedRowsHaveTheirValues) {
  for (const RowCase& c : kRows) {
    SCOPED_TRACE(c.code);
    const std::vector<S> rows = ChartRows(c.chart);
    ASSERT_LE(c.row, rows.size());
    const S& row = rows[c.row - 1];
    EXPECT_EQ(row.code, c.code);
    EXPECT_EQ(row.name, c.name);
    EXPECT_EQ(row.colour, c.colour);
    EXPECT_FALSE(row.colourUnknown);
  }
}

// Pairs of rows with one colour: the earlier row wins every match.
struct SharedColourCase {
  EThreadRange chart;
  std::uint32_t colour;
  std::size_t earlier;
  const char* earlierCode;
  std::size_t later;
  const char* laterCode;
};

// Each entry names two rows that hold the same packed colour. Both are equally far from whatever
// colour is looked up, so the code reported depends on position alone: for Rgb(255, 209, 0) in
// IsafilRayon40, row 6 gives 605, and row 13 with 615 must stay behind it.
const SharedColourCase kSharedColours[] = {
    {EThreadRange::RobisonAntonRayon40, Rgb(255, 173, 195), 4, "2373", 24, "2495"},
    {EThreadRange::RobisonAntonRayon40, Rgb(255, 177, 175), 62, "2253", 70, "2511"},
    {EThreadRange::RobisonAntonRayon40, Rgb(255, 192, 168), 65, "2257", 69, "2510"},
    {EThreadRange::RobisonAntonRayon40, Rgb(191, 243, 240), 96, "2222", 230, "2318"},
    {EThreadRange::RobisonAntonRayon40, Rgb(0, 38, 84), 120, "2613", 124, "2609"},
    {EThreadRange::RobisonAntonRayon40, Rgb(43, 40, 37), 160, "2541", 414, "2565"},
    {EThreadRange::RobisonAntonRayon40, Rgb(0, 48, 63), 197, "2589", 199, "2444"},
    {EThreadRange::RobisonAntonRayon40, Rgb(255, 144, 0), 297, "2409", 311, "2327"},
    {EThreadRange::RobisonAntonRayon40, Rgb(255, 188, 51), 304, "2395", 310, "2396"},
    {EThreadRange::IsafilRayon40, Rgb(255, 209, 0), 6, "605", 13, "615"},
    {EThreadRange::IsafilRayon40, Rgb(255, 199, 0), 7, "610", 23, "506"},
    {EThreadRange::IsafilRayon40, Rgb(255, 171, 36), 26, "805", 31, "830"},
};

TEST(ThreadCharts, SharedColourRowsStandWhereListed) {
  for (const SharedColourCase& c : kSharedColours) {
    SCOPED_TRACE(c.earlierCode);
    const std::vector<S> rows = ChartRows(c.chart);
    EXPECT_EQ(rows[c.earlier - 1].code, c.earlierCode);
    EXPECT_EQ(rows[c.earlier - 1].colour, c.colour);
    EXPECT_EQ(rows[c.later - 1].code, c.laterCode);
    EXPECT_EQ(rows[c.later - 1].colour, c.colour);
  }
}

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
// never exceed 0x7F. An empty text counts as ASCII.
bool IsAscii(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  return true;
}

// What the makers' lists promise of a whole chart, where the palette data keeps it.
struct ChartWideCase {
  EThreadRange chart;
  // False means not checked, not that a repeat is required.
  bool namesUnique;
  bool coloursUnique;
  std::vector<std::size_t> threeDigitCodes;  // rows from 0; every other code has four digits
  std::vector<std::size_t> nonAsciiNames;    // rows from 0
};

// Charts cannot be added here freely: IsacordPoly40 has a code starting with 0 (0017),
// IsafilRayon40 has two-digit codes (15) and MadeiraPolyNeon40 has empty names, which these checks
// refuse. The two index lists are collected in one pass and compared whole at the end, so an extra
// row fails as surely as a missing one.
TEST(ThreadCharts, ChartWidePropertiesHold) {
  // Indexes in ascending order, as the loop collects them. 17 and 98 are rows 18 and 99 in kRows,
  // codes 525 and 526.
  const std::vector<std::size_t> sulkyRayonShort{17,  18,  33,  37,  61,  69,  74,  97,  98,  113, 114,
                                                 176, 249, 255, 257, 263, 270, 276, 278, 287, 301, 302};
  const ChartWideCase cases[] = {
      {EThreadRange::MadeiraRayon40, false, false, {}, {293}},
      {EThreadRange::RobisonAntonPoly40, true, false, {}, {}},
      {EThreadRange::SulkyPolyDeco40, true, true, {}, {}},
      {EThreadRange::SulkyRayon40, true, false, sulkyRayonShort, {235}},
  };
  for (const ChartWideCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.chart));
    const std::vector<S> rows = ChartRows(c.chart);
    std::set<std::string> names;
    std::set<std::uint32_t> colours;
    std::vector<std::size_t> threeDigits, nonAscii;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(rows[i].code);
      EXPECT_FALSE(rows[i].name.empty());
      ASSERT_FALSE(rows[i].code.empty());
      EXPECT_NE(rows[i].code.front(), '0');
      EXPECT_EQ(rows[i].code.find_first_not_of("0123456789"), std::string::npos);
      if (rows[i].code.size() == 3)
        threeDigits.push_back(i);
      else
        EXPECT_EQ(rows[i].code.size(), 4u);
      if (!IsAscii(rows[i].name)) nonAscii.push_back(i);
      const bool newName = names.insert(rows[i].name).second;
      if (c.namesUnique) {
        EXPECT_TRUE(newName) << rows[i].name;
      }
      const bool newColour = colours.insert(rows[i].colour).second;
      if (c.coloursUnique) {
        EXPECT_TRUE(newColour);
      }
    }
    EXPECT_EQ(threeDigits, c.threeDigitCodes);
    EXPECT_EQ(nonAscii, c.nonAsciiNames);
  }
}

// Groups the chart's row indexes by name, in order of first appearance, then drops the names used
// once. Coral at 61 and 311 is the same pair as rows 62 and 312 in kRows.
TEST(ThreadCharts, MadeiraRayonRepeatsThreeNames) {
  const std::vector<S> rows = Make_madeira_rayon_40();
  std::vector<std::pair<std::string, std::vector<std::size_t>>> repeated;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    bool seen = false;
    // Bound by reference, so the index is added to the stored entry and not to a copy. No break is
    // needed: a name is entered once, so at most one entry matches.
    for (auto& [name, at] : repeated) {
      if (name != rows[i].name) continue;
      at.push_back(i);
      seen = true;
    }
    // Done after the inner loop, as growing the vector during it would invalidate its iterators.
    if (!seen) repeated.push_back({rows[i].name, {i}});
  }
  std::erase_if(repeated, [](const auto& entry) { return entry.second.size() < 2; });
  const std::vector<std::pair<std::string, std::vector<std::size_t>>> expected{
      {"Coral", {61, 311}}, {"Peat", {113, 255}}, {"Allspice", {166, 324}}};
  EXPECT_EQ(repeated, expected);
}

TEST(ThreadCharts, SulkyRayonKeepsThePointWithoutBlank) {
  const std::vector<S> rows = Make_sulky_rayon_40();
  EXPECT_EQ(rows[331].code, "1180");
  EXPECT_EQ(rows[331].name, "Med.Taupe");
}

// Finds a placeholder by its code rather than by a fixed index, then looks at it and at the row
// before it. The placeholder keeps its place and its code although it has no usable colour, and
// its name here is empty.
TEST(ThreadCharts, PlaceholderRowsKeepCodeAndName) {
  const std::vector<S> isacord = Make_icord_poly_40();
  std::size_t at = 0;
  while (at < isacord.size() && isacord[at].code != "0622") ++at;
  ASSERT_LT(at, isacord.size());
  EXPECT_EQ(isacord[at].name, "");
  EXPECT_TRUE(isacord[at].colourUnknown);
  // Reading at - 1 needs at to be at least 1, which holds because the chart starts with 0017.
  EXPECT_EQ(isacord[at - 1].code, "0020");  // chart order kept around placeholders
  EXPECT_FALSE(isacord[at - 1].colourUnknown);
}

}  // namespace
}  // namespace thread_charts_test
}  // namespace KyvSoftware::RorodIdev
