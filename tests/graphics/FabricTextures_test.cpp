/*
 * Checks how a tint recolours a grey level, the eight 128 x 128 level tables, and MakeTexture,
 * which fills a map for a tint and a fabric. The first tests pin exact colours and tint
 * components, and the table test pins the range and mean of the levels. The later tests compare
 * the map's pixels with a table or with a second map, so they rely on the table tests to show that
 * the tables themselves differ. Fabric numbers outside the eight are covered for pixels and for
 * names.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/FabricTextures.h"
#include "graphics/NorvekRecolour.h"
#include "graphics/ColourMapTesting.h"

namespace fabric_textures_test {

using GraphicsTest::At;
using GraphicsTest::MapOf;
using GraphicsTest::PixelsOf;

using namespace KyvSoftware::Graphics;
using KyvSoftware::CommonTypes::SizeI;

namespace {

// Colour-map layout: red in bits 0-7.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16; }

struct TableCase {
  const char* name;
  // Kept as a function rather than a reference, so that the test can call it twice and compare
  // addresses.
  const Textures::TextureTable& (*table)();
  // The exact lowest and highest level found in the table, not mere bounds.
  int low, high;
};

const TableCase kTables[] = {
    {"Aida", Textures::Aida::hexData, 48, 80},          {"Canvas", Textures::Canvas::hexData, 26, 102},
    {"Fleece", Textures::Fleece::hexData, 40, 107},     {"Knit", Textures::Knit::hexData, 43, 133},
    {"Sheer", Textures::Sheer::hexData, 21, 141},       {"Silk", Textures::Silk::hexData, 47, 100},
    {"Towelling", Textures::Towelling::hexData, 49, 99}, {"Woven", Textures::Woven::hexData, 45, 85},
};

}  // namespace

TEST(FabricTextures, RecolourKnownAnswers) {
  struct Case {
    std::uint32_t tint;
    std::uint8_t grey;
    std::uint32_t expected;
  };
  // At level 70 a white tint gives 248 and a black one 19, so neither is reproduced exactly; under
  // black, levels 50 and 21 both end at 0.
  const Case cases[] = {
      {Rgb(255, 255, 255), 70, Rgb(248, 248, 248)},
      {Rgb(255, 0, 0), 70, Rgb(252, 16, 16)},
      {Rgb(0, 255, 0), 70, Rgb(16, 252, 16)},
      {Rgb(0, 0, 0), 70, Rgb(19, 19, 19)},
      {Rgb(0, 0, 0), 50, Rgb(0, 0, 0)},
      {Rgb(0, 0, 0), 21, Rgb(0, 0, 0)},
      {0xFF000000u | Rgb(255, 0, 0), 70, Rgb(252, 16, 16)},  // the tint's alpha is ignored
  };
  CNorvekRecolour recolour;  // one object across tints: the cache must follow the colour
  for (const Case& c : cases)
    EXPECT_EQ(recolour(c.grey, c.tint), c.expected) << std::hex << c.tint << " grey " << std::dec << int(c.grey);
}

TEST(FabricTextures, TintHls) {
  CNorvekRecolour::Impl tint;
  tint.SetColor(Rgb(255, 0, 0));
  EXPECT_EQ(tint.hue, 0);
  EXPECT_EQ(tint.lightness, 127);
  EXPECT_EQ(tint.saturation, 255);
  tint.SetColor(Rgb(0, 0, 255));
  // Blue lies two thirds of the way round the colour circle, so 160 means a circle of 240 steps,
  // not 256 or 360.
  EXPECT_EQ(tint.hue, 160);
  tint.SetColor(Rgb(128, 128, 128));
  // Grey has no hue of its own. It gets 160, the same as blue, so only the saturation of 0 tells
  // the two apart.
  EXPECT_EQ(tint.hue, 160);
  EXPECT_EQ(tint.saturation, 0);
  tint.SetColor(Rgb(255, 255, 255));
  EXPECT_EQ(tint.lightness, 255);
}

TEST(FabricTextures, TablesHaveTheirFabricsStatistics) {
  for (const TableCase& c : kTables) {
    const Textures::TextureTable& table = c.table();
    EXPECT_EQ(&table, &c.table()) << c.name;  // built once
    int lowest = 255, highest = 0;
    long sum = 0;
    for (std::size_t i = 0; i < 128 * 128; ++i) {
      const int level = Textures::TextureLevel(table, i);
      lowest = std::min(lowest, level);
      highest = std::max(highest, level);
      sum += level;
    }
    const double mean = sum / (128.0 * 128.0);
    EXPECT_EQ(lowest, c.low) << c.name;
    EXPECT_EQ(highest, c.high) << c.name;
    EXPECT_GE(mean, 65.0) << c.name;
    EXPECT_LE(mean, 78.0) << c.name;
  }
  // Starting b after a compares each pair once and never a table with itself: 28 pairs for eight
  // tables.
  for (std::size_t a = 0; a < std::size(kTables); ++a)
    for (std::size_t b = a + 1; b < std::size(kTables); ++b)
      EXPECT_NE(kTables[a].table(), kTables[b].table()) << kTables[a].name << " " << kTables[b].name;
}

TEST(FabricTextures, MakeTextureReplacesTheMap) {
  // The starting size and colour both differ from the result, so leftovers of the old map would
  // show.
  CColourMap32bit map(3, 700, 0x12345678u);
  map.ConvertToPremultipliedAlpha();
  MakeTexture(map, Rgb(200, 40, 90), FabricTypes::Knit);
  EXPECT_EQ(map.GetSize(), (SizeI{128, 128}));
  EXPECT_TRUE(map.IsPremultiplied());
  for (std::uint32_t p : PixelsOf(map)) ASSERT_EQ(p >> 24, 255u);

  // Under a white tint equal levels give equal greys and brighter levels no darker ones.
  MakeTexture(map, Rgb(255, 255, 255), FabricTypes::Sheer);
  const Textures::TextureTable& sheer = Textures::Sheer::hexData();
  // -1 marks a level that has not been met yet; the first pixel of a level sets the grey that its
  // later pixels must repeat.
  std::vector<int> greyOfLevel(256, -1);
  for (std::size_t i = 0; i < 128 * 128; ++i) {
    const int level = Textures::TextureLevel(sheer, i);
    const int grey = static_cast<int>(map.GetData()[i] & 0xFF);
    if (greyOfLevel[level] < 0) greyOfLevel[level] = grey;
    ASSERT_EQ(greyOfLevel[level], grey) << "pixel " << i;
  }
  // Levels missing from the table are skipped, and previous carries the last grey across the gap.
  for (int level = 0, previous = -1; level < 256; ++level)
    if (greyOfLevel[level] >= 0) {
      EXPECT_GE(greyOfLevel[level], previous) << level;
      previous = greyOfLevel[level];
    }
}

TEST(FabricTextures, UnknownFabricsAreAida) {
  CColourMap32bit aida;
  MakeTexture(aida, Rgb(10, 120, 230), FabricTypes::Aida);
  // 8 is the first number after Woven, and -1 has 0xFFFF in its low 16 bits. 0x10000 has zero
  // there, which is Aida's own number.
  for (std::int32_t value : {8, -1, 0x10000, 1000}) {
    CColourMap32bit other;
    MakeTexture(other, Rgb(10, 120, 230), FabricTypes(value));
    EXPECT_EQ(PixelsOf(other), PixelsOf(aida)) << value;
  }
  // Only the low 16 bits choose.
  CColourMap32bit canvas, wrapped;
  MakeTexture(canvas, Rgb(10, 120, 230), FabricTypes::Canvas);
  MakeTexture(wrapped, Rgb(10, 120, 230), FabricTypes(0x10001));
  EXPECT_EQ(PixelsOf(wrapped), PixelsOf(canvas));
  // Without this check the comparison above would also pass if every number gave Aida.
  EXPECT_NE(PixelsOf(canvas), PixelsOf(aida));
}

TEST(FabricTextures, Names) {
  const wchar_t* names[] = {L"Aida", L"Canvas", L"Fleece", L"Knit", L"Sheer", L"Silk", L"Terrycloth", L"Woven"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(GetTextureName(FabricTypes(i)), names[i]) << i;
  EXPECT_EQ(GetTextureName(FabricTypes(9)), L"Aida");
  EXPECT_EQ(GetTextureName(FabricTypes(-1)), L"Aida");
  // The low 16 bits of 0x10006 are 6, the seventh name.
  EXPECT_EQ(GetTextureName(FabricTypes(0x10006)), L"Terrycloth");
}

}  // namespace fabric_textures_test
