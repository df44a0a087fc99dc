/*
 * Checks the listed thread ranges at three depths: their names, ids and order, the rows behind
 * their mappers, and the thread a mapper picks for a given colour. A range carries a factory;
 * calling it gives a ThreadMapper, and calling that with red, green and blue gives a thread. The
 * tables of expected values refer to a range by its list position, so reordering the list means
 * renumbering them together. Colours stored in rows are packed with red in the low byte, while
 * mappers take the three components separately.
 */
#include "export/threadmapper/ExportThreadRange.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "designobjects/base/ThreadColourComparison.h"
#include "export/ExpressEmbroideryParams.h"

namespace KyvSoftware::RorodIdev {
namespace export_thread_range_test {
namespace {

// Returns a pointer into the caller's vector, good only while that vector lives and is not
// resized, or null when no id is equal. The comparison is byte for byte, so letter case counts.
const ExportThreadRange* Find(const std::vector<ExportThreadRange>& ranges, const std::string& id) {
  for (const ExportThreadRange& range : ranges)
    if (range.id == id) return &range;
  return nullptr;
}

// Expected values for one listed range; an entry's place in kRanges is also its expected list
// position.
struct RangeCase {
  const char* name;
  const char* id;
  std::size_t rows;
  // Zr4 material index: 7 is polyester and 8 is rayon.
  std::uint8_t material;
};

// The first id says rayon although the range is polyester. The lookup test pins that spelling and
// expects isacord-poly-40 to find nothing, so an id changed to agree with the name breaks the
// tests.
const RangeCase kRanges[] = {
    {"Isacord Poly 40", "isacord-rayon-40", 424, 7},
    {"Isafil Rayon 40", "isafil-rayon-40", 288, 8},
    {"Madeira PolyNeon 40", "madeira-polyneon-40", 389, 7},
    {"Madeira Rayon 40", "madeira-rayon-40", 356, 8},
    {"Robison-Anton Poly 40", "ra-poly-40", 439, 7},
    {"Robison-Anton Rayon 40", "ra-rayon-40", 419, 8},
    {"Sulky Poly Deco 40", "sulky-polydeco-40", 131, 7},
    {"Sulky Rayon 40", "sulky-rayon-40", 333, 8},
};

TEST(ExportThreadRange, EightRangesInListOrder) {
  const std::vector<ExportThreadRange> ranges = GetExportedThreadRanges();
  // Fatal, because the loop uses one index for both lists.
  ASSERT_EQ(ranges.size(), std::size(kRanges));
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    SCOPED_TRACE(kRanges[i].id);
    EXPECT_EQ(ranges[i].name, kRanges[i].name);
    EXPECT_EQ(ranges[i].id, kRanges[i].id);
    EXPECT_EQ(ranges[i].index, i);
    EXPECT_EQ(ranges[i].isDefault, i == 0);
    ASSERT_TRUE(ranges[i].makeThreadMapper);
    const ThreadMapper mapper = ranges[i].makeThreadMapper();
    // target gives null unless the mapper holds exactly this class, so the call both pins the type
    // and reaches the rows.
    const auto* data = mapper.target<CThreadMapperOnDataSet>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Rows().size(), kRanges[i].rows);
    const Zr4::CEmbThread thread = mapper(128, 64, 32);
    EXPECT_EQ(thread.manufacturerName, kRanges[i].name);
    EXPECT_EQ(thread.materialType, kRanges[i].material);
    EXPECT_EQ(thread.threadWeight, 40);
  }
}

TEST(ExportThreadRange, LookupByStoredId) {
  const std::vector<ExportThreadRange> ranges = GetExportedThreadRanges();
  const ExportThreadRange* isacord = Find(ranges, "isacord-rayon-40");
  ASSERT_NE(isacord, nullptr);
  EXPECT_EQ(isacord->name, "Isacord Poly 40");
  EXPECT_EQ(isacord->index, 0u);
  const ExportThreadRange* rayon = Find(ranges, "ra-rayon-40");
  ASSERT_NE(rayon, nullptr);
  EXPECT_EQ(rayon->index, 5u);
  EXPECT_EQ(Find(ranges, "RA-RAYON-40"), nullptr);  // exact bytes only
  EXPECT_EQ(Find(ranges, "isacord-poly-40"), nullptr);
}

TEST(ExportThreadRange, RayonRangeAloneAndFallbackMapLikeTheListedOne) {
  // Built outside the list, the range has index 0 and is not the default, while the same chart
  // sits at position 5 in the list. Only the mapping has to agree.
  const ExportThreadRange alone = MakeThreadRange<EThreadRange::RobisonAntonRayon40>();
  EXPECT_EQ(alone.name, "Robison-Anton Rayon 40");
  EXPECT_EQ(alone.id, "ra-rayon-40");
  EXPECT_EQ(alone.index, 0u);
  EXPECT_FALSE(alone.isDefault);

  const ThreadMapper listed = GetExportedThreadRanges()[5].makeThreadMapper();
  const ThreadMapper single = alone.makeThreadMapper();
  const ThreadMapper fallback = ExpressEmbroideryParams::MakeRARayon40ThreadMapper();
  // Steps of 51 run from 0 to 255, six values per component and 216 colours. The counters are int
  // because an 8-bit one would wrap from 255 to 50 and never end the loop.
  for (int r = 0; r < 256; r += 51)
    for (int g = 0; g < 256; g += 51)
      for (int b = 0; b < 256; b += 51) {
        const auto red = static_cast<std::uint8_t>(r), green = static_cast<std::uint8_t>(g),
                   blue = static_cast<std::uint8_t>(b);
        const std::string code = listed(red, green, blue).serialNumber;
        EXPECT_EQ(single(red, green, blue).serialNumber, code) << r << "," << g << "," << b;
        EXPECT_EQ(fallback(red, green, blue).serialNumber, code) << r << "," << g << "," << b;
      }
}

TEST(ExportThreadRange, FactoryCallsGiveIndependentMappers) {
  const ExportThreadRange range = GetExportedThreadRanges()[0];
  const ThreadMapper first = range.makeThreadMapper();
  const ThreadMapper second = range.makeThreadMapper();
  const auto* a = first.target<CThreadMapperOnDataSet>();
  const auto* b = second.target<CThreadMapperOnDataSet>();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->Rows(), b->Rows());
  // Equal contents at different addresses: the two factory calls built separate rows, so neither
  // mapper depends on the other's storage.
  EXPECT_NE(a->Rows().data(), b->Rows().data());
}

TEST(ExportThreadRange, CopiedRangeKeepsItsFactoryAndEmptyFactoryThrows) {
  // The copy is taken from a temporary list that is gone by the next line, so its factory must not
  // depend on that list.
  const ExportThreadRange copy = GetExportedThreadRanges()[1];
  EXPECT_EQ(copy.makeThreadMapper()(14, 21, 28).serialNumber, "20");
  // A value-initialised range holds an empty std::function, and calling one throws
  // bad_function_call.
  const ExportThreadRange empty{};
  EXPECT_THROW(empty.makeThreadMapper(), std::bad_function_call);
}

TEST(ExportThreadRange, GenericRangeOverAnyBuilder) {
  struct TwoRows {
    // Row colours have blue in the high byte and red in the low one: 0x0000FF is red and 0xFF0000
    // is blue. The third and fourth values are material and weight index; row B's 7 and 4 come out
    // below as polyester and weight 35.
    std::vector<S> operator()() const { return {S{"A", "Red", 8, 5, 0x0000FF, false}, S{"B", "Blue", 7, 4, 0xFF0000, false}}; }
  };
  // Static, so the builder outlives the range and any factory that refers to it.
  static const TwoRows builder;
  const ExportThreadRange range = MakeThreadRange("Own 40", "own-40", 3, true, builder);
  EXPECT_EQ(range.name, "Own 40");
  EXPECT_EQ(range.id, "own-40");
  EXPECT_EQ(range.index, 3u);
  EXPECT_TRUE(range.isDefault);
  // No row has this colour exactly, so the answer comes from the nearest one, the blue of 255 in
  // row B.
  const Zr4::CEmbThread thread = range.makeThreadMapper()(0, 0, 250);
  EXPECT_EQ(thread.serialNumber, "B");
  EXPECT_EQ(thread.nickName, "Blue");
  EXPECT_EQ(thread.manufacturerName, "Own 40");
  EXPECT_EQ(thread.materialType, Zr4::kMaterialPolyester);
  EXPECT_EQ(thread.threadWeight, 35);
}

TEST(ExpressEmbroideryParams, FallbackMapperIsRobisonAntonRayon) {
  const ExpressEmbroideryParams params;
  // A default object has an empty mapper; the fallback is made by the static function called next.
  EXPECT_FALSE(params.threadMapper);
  const Zr4::CEmbThread thread = ExpressEmbroideryParams::MakeRARayon40ThreadMapper()(0, 67, 177);
  EXPECT_EQ(thread.manufacturerName, "Robison-Anton Rayon 40");
  EXPECT_EQ(thread.serialNumber, "2527");
  EXPECT_EQ(thread.nickName, "Soldier Blue");
}

// Known answers of the charts' mappers.
struct MatchCase {
  std::size_t range;  // list position
  std::uint8_t r, g, b;
  const char* code;
  const char* name;
  std::uint8_t weight;
};

// Names are compared exactly, so a trailing space, as in "White ", an empty name and unusual
// spellings are part of the expected answer. Where rows share a colour, their order in the chart
// decides which code is expected here.
const MatchCase kMatches[] = {
    // Robison-Anton Rayon 40: the later row of each shared colour is never answered.
    {5, 255, 173, 195, "2373", "Pink Mist", 40},
    {5, 255, 177, 175, "2253", "Flesh Pink", 40},
    {5, 255, 192, 168, "2257", "Peach", 40},
    {5, 191, 243, 240, "2222", "Light Blue", 40},
    {5, 0, 38, 84, "2613", "Pro Midnight", 40},
    {5, 43, 40, 37, "2541", "Black Chrome", 40},
    {5, 0, 48, 63, "2589", "Deep Windsor", 40},
    {5, 255, 144, 0, "2409", "Yellow Mist", 40},
    {5, 255, 188, 51, "2395", "Cornsilk", 40},
    {5, 0, 68, 56, "2734", "Pro Dark Green", 35},
    {5, 0, 67, 177, "2527", "Soldier Blue", 40},
    {5, 235, 204, 219, "2243", "Light Pink", 40},
    {5, 0, 5, 21, "2215", "Navy", 40},
    {5, 255, 254, 252, "2343", "Eggshell", 40},
    // Isacord Poly 40.
    {0, 255, 255, 255, "6043", "Yellowgreen", 40},
    {0, 248, 255, 255, "0017", "Paper White", 40},
    {0, 255, 255, 254, "0015", "White ", 40},
    {0, 0, 0, 10, "3554", "Navy", 40},
    {0, 177, 126, 35, "1252", "Dark Tan", 40},
    // Isafil Rayon 40.
    {1, 255, 209, 0, "605", "Yellow", 40},
    {1, 255, 199, 0, "610", "Black Eyed Susie", 40},
    {1, 255, 171, 36, "805", "Star Gold", 40},
    {1, 241, 233, 174, "510", "Nectar", 40},
    {1, 255, 222, 0, "625", "Nectar", 40},
    {1, 251, 168, 153, "1352", "Peach", 40},
    {1, 255, 179, 141, "1361", "Peach", 40},
    {1, 14, 21, 28, "20", "Black", 40},
    {1, 249, 246, 192, "270", "Pale Yellow", 40},
    {1, 0, 5, 21, "3344", "College Blue", 40},
    {1, 252, 253, 255, "15", "Snow White", 40},
    // Madeira PolyNeon 40: the placeholder rows of 0, 0, 0 never answer black.
    {2, 255, 255, 255, "1805", "Natural Glow", 40},
    {2, 255, 254, 255, "2800", "Pure White", 40},
    {2, 0, 0, 0, "2801", "Pure Black", 40},
    {2, 0, 0, 1, "2801", "Pure Black", 40},
    {2, 72, 65, 161, "1553", "", 40},
    {2, 70, 78, 84, "1540", "", 40},
    {2, 226, 211, 126, "1727", "Light Gold", 40},
    // Madeira Rayon 40: "1124" "Lemon" shares "1224"'s colour and comes later.
    {3, 0xFF, 0xE2, 0x32, "1224", "Sun Yellow", 40},
    {3, 255, 255, 255, "1001", "Super White", 40},
    {3, 0xFA, 0xF5, 0xF5, "1003", "Cr\xC3\xA8me White", 40},
    {3, 0xFF, 0x9A, 0x91, "1020", "Coral", 40},
    {3, 0xFF, 0x7B, 0x5A, "1379", "Coral", 40},
    {3, 0xFF, 0xF9, 0x89, "1022", "Lemonade", 40},
    {3, 0x09, 0x53, 0x3A, "1351", "Shutter Green", 40},
    // Robison-Anton Poly 40: the earlier row of each shared colour answers it.
    {4, 0x6D, 0x21, 0x3F, "9055", "Salvia Plum", 40},
    {4, 0x8A, 0x00, 0x5B, "5560", "Hot Pink", 40},
    {4, 0x00, 0x0D, 0x26, "5740", "Blue Ink", 40},
    {4, 0x00, 0x9E, 0x60, "9144", "Cone Forest", 40},
    {4, 0xFF, 0xC7, 0x00, "5542", "Goldenrod", 40},
    {4, 0x75, 0x54, 0x26, "9133", "Lucerne", 40},
    {4, 255, 255, 255, "5597", "Snow White", 40},
    {4, 0xAB, 0x64, 0x68, "5780", "K.A. Bronze", 40},
    {4, 0x00, 0x05, 0x15, "5603", "Light Navy", 40},
    {4, 0xF9, 0xDD, 0xD6, "9026", "Pink Cascade", 40},
    // Sulky Poly Deco 40: black is nearer "Black Cherry" than "Black" once lightness counts.
    {6, 0, 0, 0, "1183", "Black Cherry", 40},
    {6, 255, 255, 255, "1001", "Bright White", 40},
    {6, 0xF4, 0x71, 0x91, "1154", "Coral", 40},
    {6, 0x00, 0x54, 0x44, "1517", "Coachman Greeen", 40},
    {6, 0x8D, 0x83, 0x7A, "1180", "Med.Taupe", 40},
    {6, 0xF5, 0xF0, 0xF4, "1002", "Soft White", 40},
    {6, 0x06, 0x46, 0x23, "1536", "Midnight Teal", 40},
    // Sulky Rayon 40.
    {7, 0xFE, 0xFE, 0xFE, "1001", "Bright White", 40},
    {7, 0x28, 0x24, 0x19, "1210", "Dk. Army Green", 40},
    {7, 0xF0, 0xEB, 0xA5, "1829", "Cr\xC3\xA8me Brul\xC3\xA9 ", 40},
    {7, 0x1B, 0x35, 0xA7, "526", "Cobalt Blue", 40},
    {7, 0xA9, 0x96, 0x87, "1269", "Mushroom", 40},
};

TEST(ExportThreadRange, ChartMappersGiveTheKnownThreads) {
  const std::vector<ExportThreadRange> ranges = GetExportedThreadRanges();
  std::vector<ThreadMapper> mappers;
  // Each mapper is made once and reused, since a factory call builds the chart's rows anew.
  for (const ExportThreadRange& range : ranges) mappers.push_back(range.makeThreadMapper());
  for (const MatchCase& c : kMatches) {
    SCOPED_TRACE(c.code);
    // One position indexes mappers, ranges and kRanges alike, so the three must stay in the same
    // order.
    const Zr4::CEmbThread thread = mappers[c.range](c.r, c.g, c.b);
    EXPECT_EQ(thread.serialNumber, c.code);
    EXPECT_EQ(thread.nickName, c.name);
    EXPECT_EQ(thread.threadWeight, c.weight);
    EXPECT_EQ(thread.manufacturerName, ranges[c.range].name);
    EXPECT_EQ(thread.materialType, kRanges[c.range].material);
  }
}

TEST(ExportThreadRange, PolyDecoBlackDistances) {
  // Black Cherry #191012 against Black #0E151C, input black.
  EXPECT_NEAR(CdbCompareColours(0, 0x121019), 0.0780, 5e-5);
  // Packed with blue first, #0E151C is written 0x1C150E. As 0.0780 is below 0.0832, black goes to
  // Black Cherry, the answer 1183 in kMatches; the tolerance is about a hundredth of the gap
  // between the two.
  EXPECT_NEAR(CdbCompareColours(0, 0x1C150E), 0.0832, 5e-5);
}

// Over a grid of inputs: every thread is a whole chart row with the chart's texts, and the
// later row of a shared colour, or a row whose colour is unknown, never answers.
struct SweepCase {
  std::size_t range;
  std::uint8_t material;
  // Codes of the later rows of shared colours. Rows with an unknown colour are added from the
  // chart itself during the test.
  std::vector<std::string> neverAnswered;
};

TEST(ExportThreadRange, MappedThreadsAreChartRows) {
  // The sweep expects weight 40 throughout. Range 5 would not fit that, for its 2734 has weight
  // 35.
  const SweepCase cases[] = {
      {3, Zr4::kMaterialRayon, {"1124"}},
      {4, Zr4::kMaterialPolyester, {"5887", "5591", "5824", "9091", "5516", "9137"}},
      {6, Zr4::kMaterialPolyester, {}},
      {7, Zr4::kMaterialRayon, {"1131"}},
  };
  const std::vector<ExportThreadRange> ranges = GetExportedThreadRanges();
  for (const SweepCase& c : cases) {
    const ExportThreadRange& range = ranges[c.range];
    SCOPED_TRACE(range.name);
    const ThreadMapper mapper = range.makeThreadMapper();
    const auto* data = mapper.target<CThreadMapperOnDataSet>();
    ASSERT_NE(data, nullptr);
    // Points into the mapper's own rows, so the mapper must outlive this map.
    std::map<std::string, const S*> byCode;
    std::set<std::string> never(c.neverAnswered.begin(), c.neverAnswered.end());
    for (const S& row : data->Rows()) {
      byCode[row.code] = &row;
      if (row.colourUnknown) never.insert(row.code);
    }
    // Steps of 15 reach 255 exactly: 18 values per component, 5832 colours per chart.
    for (int r = 0; r < 256; r += 15)
      for (int g = 0; g < 256; g += 15)
        for (int b = 0; b < 256; b += 15) {
          const Zr4::CEmbThread thread =
              mapper(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
          const auto row = byCode.find(thread.serialNumber);
          // Ends the test before row is dereferenced for a code the chart lacks.
          ASSERT_NE(row, byCode.end()) << r << "," << g << "," << b;
          EXPECT_EQ(never.count(thread.serialNumber), 0u) << r << "," << g << "," << b;
          EXPECT_EQ(thread.nickName, row->second->name);
          EXPECT_EQ(thread.manufacturerName, range.name);
          EXPECT_EQ(thread.materialType, c.material);
          EXPECT_EQ(thread.threadWeight, 40);
          ASSERT_EQ(thread.colours.size(), 1u);
          // The thread carries the chart row's colour, not the colour that was asked for.
          EXPECT_EQ(thread.colours[0].colour, row->second->colour);
          EXPECT_EQ(thread.colours[0].length, 1u);
          EXPECT_EQ(thread.blend, 0);
          EXPECT_EQ(thread.colourEffect, nullptr);
        }
  }
}

}  // namespace
}  // namespace export_thread_range_test
}  // namespace KyvSoftware::RorodIdev
