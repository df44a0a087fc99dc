#include <gtest/gtest.h>
#include <map>
#include <string>

#include "AlternativeColourFile.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "zr4/drawing/AlternativeColourLookup.h"
#include "zr4/drawing/Trim.h"

namespace alternative_colour_lookup_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using namespace KyvSoftware::Zr4::Drawing;

namespace {

struct Found {
  bool found;
  unsigned colour;
  bool glow;
};

Found Lookup(const CAlternativeColourLookup& table, const std::string& code,
             const std::string& manufacturer) {
  CEmbThread t;
  t.serialNumber = code;
  t.manufacturerName = manufacturer;
  Found f{false, 0xDEADu, true};
  f.found = table.LookupAlternativeColour(t, f.colour, f.glow);
  return f;
}

const std::string kRA = "Robison-Anton Rayon 40";

}  // namespace

TEST(AlternativeColourLookup, LinesOfTheTable) {
  const auto table = CAlternativeColourLookup::FromText(
      "# code, manufacturer, red, green, blue, glow\n"
      "2527, Robison-Anton Rayon 40, 0, 67, 177, 1\n"
      "  1801 \t,  Robison-Anton Rayon 40 ,5,6,7,0\r\n"
      "1802,,Robison-Anton Rayon 40,0,67,177\n"
      "1803,M,1,2,3,\n"
      "1804,M,300,256,-1,7,extra,fields\n"
      " #1805,M,9,9,9,1\n"
      "#1806,M,9,9,9,1\n"
      "1807,M,1,1,1,1\n"
      "1807,M,2,2,2,0\n"
      "1808,M,4x,  12,x,0009\n");
  auto f = Lookup(table, "2527", kRA);
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.colour, 0u | 67u << 8 | 177u << 16);
  EXPECT_TRUE(f.glow);
  // The code and the manufacturer are trimmed; the numbers need not be.
  f = Lookup(table, "1801", kRA);
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.colour, 0x070605u);
  EXPECT_FALSE(f.glow);
  // An empty field is dropped, so five fields remain and the line is skipped.
  EXPECT_FALSE(Lookup(table, "1802", kRA).found);
  EXPECT_FALSE(Lookup(table, "1802", "").found);
  // A sixth field of only the line end counts, as no glow.
  f = Lookup(table, "1803", "M");
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.colour, 0x030201u);
  EXPECT_FALSE(f.glow);
  // Low eight bits; a number stops at its first non-digit; more fields are ignored.
  f = Lookup(table, "1804", "M");
  EXPECT_EQ(f.colour, 44u | 0u << 8 | 0u << 16);
  EXPECT_TRUE(f.glow);
  // Only a "#" in the first column makes a comment.
  EXPECT_TRUE(Lookup(table, "#1805", "M").found);
  EXPECT_FALSE(Lookup(table, "#1806", "M").found);
  // The later line wins.
  f = Lookup(table, "1807", "M");
  EXPECT_EQ(f.colour, 0x020202u);
  EXPECT_FALSE(f.glow);
  f = Lookup(table, "1808", "M");
  EXPECT_EQ(f.colour, 4u | 12u << 8);
  EXPECT_TRUE(f.glow);
}

TEST(AlternativeColourLookup, MissesLeaveTheAnswersAlone) {
  const auto table = CAlternativeColourLookup::FromText("2527, Robison-Anton Rayon 40, 0, 67, 177, 1\n");
  for (const auto& [code, manufacturer] :
       std::map<std::string, std::string>{{"2527", "Other Rayon"},
                                          {"2527", "robison-anton rayon 40"},
                                          {"2527 ", kRA},
                                          {"252", kRA}}) {
    const Found f = Lookup(table, code, manufacturer);
    EXPECT_FALSE(f.found) << code << "/" << manufacturer;
    EXPECT_EQ(f.colour, 0xDEADu);
    EXPECT_TRUE(f.glow);
  }
  unsigned colour = 1;
  bool glow = false;
  EXPECT_FALSE(CAlternativeColourLookup::FromText("").LookupInternal("2527", kRA.c_str(), colour, glow));
  EXPECT_EQ(colour, 1u);
}

TEST(AlternativeColourLookup, LongLinesAreReadInPiecesOf399) {
  // The rest of a line longer than 399 characters is read as a line of its own.
  const std::string first = "1,M,1,2,3,1";
  const auto table = CAlternativeColourLookup::FromText(
      first + std::string(399 - first.size(), ' ') + "8,N,4,5,6,1\n7,P,4,5,6,1\n");
  EXPECT_TRUE(Lookup(table, "1", "M").found);
  EXPECT_TRUE(Lookup(table, "8", "N").found);
  EXPECT_TRUE(Lookup(table, "7", "P").found);
  EXPECT_EQ(table.Entries().size(), 3u);
  // A line cut within its fields loses them.
  const std::string split = std::string(396, ' ') + "9,M,1,2,3,1\n";
  EXPECT_TRUE(CAlternativeColourLookup::FromText(split).Entries().empty());
}

TEST(AlternativeColourLookup, KeysOrderByUnsignedBytes) {
  const auto table = CAlternativeColourLookup::FromText(
      "\xC3\xA9,M,1,1,1,1\n"
      "a,M,1,1,1,1\n"
      "a,\xC3\xA9,1,1,1,1\n"
      "ab,A,1,1,1,1\n");
  std::vector<std::string> keys;
  for (const auto& [key, value] : table.Entries()) keys.push_back(key.code + "/" + key.manufacturer);
  EXPECT_EQ(keys, (std::vector<std::string>{"a/M", "a/\xC3\xA9", "ab/A", "\xC3\xA9/M"}));
}

class AlternativeColourFile : public ::testing::Test {
 protected:
  DrawingTests::AlternativeColourFile file{""};
  void Write(const std::string& text) { file.Write(text); }
};

TEST_F(AlternativeColourFile, ReadFromTheSettingsFile) {
  Write("2527, Robison-Anton Rayon 40, 0, 67, 177, 1\n1,M,1,2,3,0");
  const CAlternativeColourLookup table;
  EXPECT_TRUE(Lookup(table, "2527", kRA).found);
  EXPECT_TRUE(Lookup(table, "1", "M").found);  // the last line needs no line end
  // The process-wide table is read once, on first use.
  const CAlternativeColourLookup& instance = CAlternativeColourLookup::instance();
  EXPECT_EQ(&instance, &CAlternativeColourLookup::instance());
  Write("");
  EXPECT_TRUE(Lookup(CAlternativeColourLookup::instance(), "2527", kRA).found);
  // Each new table reads the file again, long lines in pieces as from text.
  Write("1,M,1,2,3,1" + std::string(388, ' ') + "8,N,4,5,6,1\n");
  const CAlternativeColourLookup again;
  EXPECT_FALSE(Lookup(again, "2527", kRA).found);
  EXPECT_TRUE(Lookup(again, "8", "N").found);
  EXPECT_EQ(again.Entries().size(), 2u);
}

TEST_F(AlternativeColourFile, AMissingFileGivesAnEmptyTable) {
  EXPECT_TRUE(CAlternativeColourLookup().Entries().empty());
  SettingsProvider::Singleton::Lock().set(DrawingTests::OneFileProvider(L""));
  EXPECT_TRUE(CAlternativeColourLookup().Entries().empty());
}

TEST(Trim, BothEnds) {
  const std::string blanks = " \r\n\t";
  for (const auto& [in, out] : std::map<std::string, std::string>{{"  a b \t\r\n", "a b"},
                                                                  {"ab", "ab"},
                                                                  {" \t\r\n ", ""},
                                                                  {"", ""},
                                                                  {"\nx", "x"}}) {
    std::string text = in;
    EXPECT_EQ(&trim(text, blanks), &text);
    EXPECT_EQ(text, out) << in;
  }
}

}  // namespace alternative_colour_lookup_test
