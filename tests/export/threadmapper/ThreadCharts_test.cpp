#include "export/threadmapper/ThreadCharts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "export/threadmapper/ThreadMapper.h"

namespace KyvSoftware::RorodIdev {
namespace {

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

std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b) << 16;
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
    {EThreadRange::MadeiraRayon40, 356, 8, nullptr, nullptr, 0},
    {EThreadRange::RobisonAntonPoly40, 439, 7, nullptr, nullptr, 5},
    {EThreadRange::RobisonAntonRayon40, 419, 8, "2243", "2343", 0},
    {EThreadRange::SulkyPolyDeco40, 131, 7, nullptr, nullptr, 0},
    {EThreadRange::SulkyRayon40, 333, 8, nullptr, nullptr, 43},
};

TEST(ThreadCharts, EveryChartHasItsRowsMaterialAndWeight) {
  for (const ChartCase& c : kCharts) {
    SCOPED_TRACE(static_cast<int>(c.chart));
    const std::vector<S> rows = ChartRows(c.chart);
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
      const bool thinner = c.chart == EThreadRange::RobisonAntonRayon40 && row.code == "2734";
      EXPECT_EQ(row.weightIndex, thinner ? 4 : 5);
      EXPECT_EQ(row.colour & 0xFF000000u, 0u);
      if (row.colourUnknown) {
        ++unknown;
        EXPECT_EQ(row.colour, 0u);
      }
    }
    EXPECT_EQ(unknown, c.unknownColours);
  }
}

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
  std::size_t row;
  const char* code;
  const char* name;
  std::uint32_t colour;
};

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

TEST(ThreadCharts, PlaceholderRowsKeepCodeAndName) {
  const std::vector<S> isacord = Make_icord_poly_40();
  std::size_t at = 0;
  while (at < isacord.size() && isacord[at].code != "0622") ++at;
  ASSERT_LT(at, isacord.size());
  EXPECT_EQ(isacord[at].name, "");
  EXPECT_TRUE(isacord[at].colourUnknown);
  EXPECT_EQ(isacord[at - 1].code, "0020");  // chart order kept around placeholders
  EXPECT_FALSE(isacord[at - 1].colourUnknown);
}

}  // namespace
}  // namespace KyvSoftware::RorodIdev
