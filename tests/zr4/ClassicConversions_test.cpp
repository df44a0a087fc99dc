/*
 * Checks the conversion between CEmbThread and the fixed-size ColourData record in both
 * directions. Most tests build a thread, convert it to a record, look at the record's fields and
 * convert it back to see what survives. The record is narrower than the thread: its texts are
 * Windows-1252 in fields of limited length, its weights are classes and it holds ten colour runs.
 * Needle effects have no field of their own and travel in the record's texts and first colour.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zr4/emb/ClassicConversions.h"
#include "zr4/emb/ColourEffects.h"

namespace classic_conversions_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;

namespace {

// Reads up to the first zero byte, so the field must be terminated. Fields filled to their end
// need ColourDataText instead.
std::string Bytes(const char* field) { return std::string(field); }

CEmbThread Thread(const std::string& manufacturer, const std::string& serial, const std::string& nick) {
  return MakeEmbThread(10, 20, 30, 40, kMaterialRayon, manufacturer, serial, nick);
}

}  // namespace

TEST(ConvertEmbThreadToColourData, TextsInWindows1252AndBack) {
  struct Case {
    std::string utf8;
    std::string win1252;
    // Kept apart from utf8 because a character that became a question mark does not come back.
    std::string back;
  };
  // The character beyond the BMP takes four UTF-8 bytes, yet it must leave a single question mark,
  // not one for each byte or surrogate.
  const Case cases[] = {
      {"Caf\xC3\xA9 Gr\xC3\xBCn", "\x43\x61\x66\xE9\x20\x47\x72\xFC\x6E", "Caf\xC3\xA9 Gr\xC3\xBCn"},
      {"\xE4\xB8\xAD", "?", "?"},                    // U+4E2D has no byte
      {"\xE2\x82\xAC", "\x80", "\xE2\x82\xAC"},      // the euro sign is byte 80
      {"\xF0\x9F\x98\x80!", "?!", "?!"},             // beyond the BMP
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const ColourData record = ConvertEmbThreadToColourData(Thread("Maker", c.utf8, c.utf8));
    EXPECT_EQ(Bytes(record.name), c.win1252);
    EXPECT_EQ(Bytes(record.code), c.win1252);
    const CEmbThread back = ConvertColourDataToEmbThread(record);
    EXPECT_EQ(back.nickName, c.back);
    EXPECT_EQ(back.serialNumber, c.back);
  }
}

// The limits of 39, 13 and 29 characters leave one byte in each field for the terminating zero.
// The 35-character text fits and must arrive whole.
TEST(ConvertEmbThreadToColourData, TextsAreCutToTheirFields) {
  const std::string m35(35, 'm'), m45(45, 'm');
  EXPECT_EQ(Bytes(ConvertEmbThreadToColourData(Thread(m35, "", "")).manufacturer), m35);
  EXPECT_EQ(Bytes(ConvertEmbThreadToColourData(Thread(m45, "", "")).manufacturer), std::string(39, 'm'));
  const ColourData record = ConvertEmbThreadToColourData(Thread("", std::string(20, 'c'), std::string(40, 'n')));
  EXPECT_EQ(Bytes(record.code), std::string(13, 'c'));
  EXPECT_EQ(Bytes(record.name), std::string(29, 'n'));
}

TEST(ConvertColourDataToEmbThread, BytesOfTheUnassignedPositionsReadAsQuestionMarks) {
  ColourData record;
  // Two bytes are enough, as a new record is zero-filled and the rest of the field ends the text.
  // Byte 81 has no character in Windows-1252, while 9F is U+0178.
  std::memcpy(record.name, "\x81\x9F", 2);
  std::memset(record.manufacturer, 'x', sizeof record.manufacturer);  // no terminating zero
  const CEmbThread thread = ConvertColourDataToEmbThread(record);
  EXPECT_EQ(thread.nickName, "?\xC5\xB8");  // U+0178
  // With no zero in the field, reading has to stop by itself after 39 characters instead of
  // running on into the next field.
  EXPECT_EQ(thread.manufacturerName, std::string(39, 'x'));
}

TEST(ConvertEmbThreadToColourData, WeightClassesBothWays) {
  struct Case {
    std::uint8_t weight;
    Cd_ThreadWeight weightClass;
    std::uint8_t back;
  };
  // A weight goes up to the next class: 13 becomes 18, 45 becomes 50 and 61 becomes 80. Zero lands
  // in the lowest class, and weights above 80 stay in the highest. A weight between two classes
  // therefore comes back changed.
  const Case cases[] = {{0, kCd_Weight12, 12},  {12, kCd_Weight12, 12}, {13, kCd_Weight18, 18},
                        {25, kCd_Weight25, 25}, {30, kCd_Weight30, 30}, {35, kCd_Weight35, 35},
                        {40, kCd_Weight40, 40}, {45, kCd_Weight50, 50}, {60, kCd_Weight60, 60},
                        {61, kCd_Weight80, 80}, {255, kCd_Weight80, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.weight));
    CEmbThread thread = MakeSoldierBlue();
    thread.threadWeight = c.weight;
    const ColourData record = ConvertEmbThreadToColourData(thread);
    EXPECT_EQ(record.weight, c.weightClass);
    EXPECT_EQ(ConvertColourDataToEmbThread(record).threadWeight, c.back);
  }
  // Values that name no weight class read as weight 40.
  for (int weightClass : {9, -1, 1000}) {
    ColourData record;
    record.weight = static_cast<Cd_ThreadWeight>(weightClass);
    EXPECT_EQ(ConvertColourDataToEmbThread(record).threadWeight, 40);
  }
}

TEST(ConvertEmbThreadToColourData, RunsMaterialAndBlend) {
  CEmbThread thread = MakeSoldierBlue();
  thread.colours.clear();
  // The colour is i in each of its three channels and the length is i + 100, so a lost or shifted
  // run shows up in either array. Twelve runs are two more than the record holds.
  for (std::uint32_t i = 0; i < 12; ++i) thread.colours.push_back({i * 0x010101u, i + 100});
  thread.blend = 1;
  // The record has no match for material 11, so it falls back to rayon, and the way back then
  // gives rayon as well.
  thread.materialType = static_cast<MaterialType>(11);
  const ColourData record = ConvertEmbThreadToColourData(thread);
  EXPECT_EQ(record.count, 10u);
  // Run 9 is the last one kept: the runs are cut at the end, not at the front.
  EXPECT_EQ(record.colours[9], 9 * 0x010101u);
  EXPECT_EQ(record.lengths[9], 109u);
  EXPECT_TRUE(record.blended);
  EXPECT_EQ(record.material, kCd_MaterialRayon);

  const CEmbThread back = ConvertColourDataToEmbThread(record);
  ASSERT_EQ(back.colours.size(), 10u);
  EXPECT_EQ(back.colours[3], (CEmbThread::RGB_Length{3 * 0x010101u, 103}));
  EXPECT_EQ(back.blend, 1);
  EXPECT_EQ(back.materialType, kMaterialRayon);
  EXPECT_EQ(back.manufacturerName, "Robison-Anton Rayon 40");

  thread.materialType = kMaterialPolyester;
  EXPECT_EQ(ConvertEmbThreadToColourData(thread).material, kCd_MaterialPolyester);
  thread.colours.clear();  // no runs: the record keeps its one black run of length 1
  const ColourData bare = ConvertEmbThreadToColourData(thread);
  EXPECT_EQ(bare.count, 1u);
  EXPECT_EQ(bare.colours[0], 0u);
  EXPECT_EQ(bare.lengths[0], 1u);
}

TEST(ConvertColourDataToEmbThread, CountsOfTheRecord) {
  ColourData record;
  record.count = 0;
  EXPECT_TRUE(ConvertColourDataToEmbThread(record).colours.empty());
  // The count is limited before the runs are read, since the record's arrays end after ten
  // entries.
  for (std::uint32_t count : {11u, 4000000000u}) {
    record.count = count;  // more than the record holds: ten runs
    EXPECT_EQ(ConvertColourDataToEmbThread(record).colours.size(), 10u);
  }
  // A negative material falls back to rayon, while 10 below is passed through as it is.
  record.material = static_cast<Cd_MaterialType>(-3);
  EXPECT_EQ(ConvertColourDataToEmbThread(record).materialType, kMaterialRayon);
  record.material = static_cast<Cd_MaterialType>(10);
  EXPECT_EQ(ConvertColourDataToEmbThread(record).materialType, 10);
}

TEST(ConvertEmbThreadToColourData, FeltingNeedle) {
  CEmbThread thread = MakeSoldierBlue();
  thread.colours = {{0x112233, 7}, {0x445566, 8}};
  auto felting = std::make_shared<CE_FeltingNeedle>();
  // The first channel is in the lowest byte: 10, 20 and 30 are 0A, 14 and 1E, which makes
  // 0x1E140A.
  felting->colour = 10 | 20 << 8 | 30 << 16;
  thread.colourEffect = felting;
  const ColourData record = ConvertEmbThreadToColourData(thread);
  EXPECT_EQ(Bytes(record.manufacturer), "Velmora Felting Needle");
  // The two runs shrink to one, which takes its colour from the effect and its length, 7, from the
  // thread's first run.
  EXPECT_EQ(record.count, 1u);
  EXPECT_EQ(record.colours[0], 0x1E140Au);
  EXPECT_EQ(record.lengths[0], 7u);

  const CEmbThread back = ConvertColourDataToEmbThread(record);
  const auto* effect = dynamic_cast<const CE_FeltingNeedle*>(back.colourEffect.get());
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->colour, 0x1E140Au);

  thread.colours.clear();  // a felting thread without runs writes run length 1
  EXPECT_EQ(ConvertEmbThreadToColourData(thread).lengths[0], 1u);
}

TEST(ConvertEmbThreadToColourData, CutworkNeedle) {
  struct Case {
    std::uint8_t needle;
    std::uint32_t colour;
    const char* code;
  };
  // The needle number is written as the code text, and it also picks the colour that replaces the
  // first run's.
  for (const Case c : {Case{2, 0x00FFFF, "2"}, Case{4, 0xFF0000, "4"}, Case{5, 0, "5"}}) {
    SCOPED_TRACE(int(c.needle));
    CEmbThread thread = MakeSoldierBlue();
    thread.colours = {{0x123456, 3}, {0x654321, 4}};
    auto cutwork = std::make_shared<CE_CutworkNeedle>();
    cutwork->needle = c.needle;
    thread.colourEffect = cutwork;
    const ColourData record = ConvertEmbThreadToColourData(thread);
    EXPECT_EQ(Bytes(record.manufacturer), "Velmora Cutwork Needle");
    EXPECT_EQ(Bytes(record.code), c.code);
    EXPECT_EQ(Bytes(record.name), "Cutwork Needle");
    EXPECT_EQ(record.colours[0], c.colour);
    EXPECT_EQ(record.count, 2u);  // the runs stay as they were
    EXPECT_EQ(record.colours[1], 0x654321u);

    const CEmbThread back = ConvertColourDataToEmbThread(record);
    const auto* effect = dynamic_cast<const CE_CutworkNeedle*>(back.colourEffect.get());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->needle, c.needle);
  }
  // Nothing but the two texts is set here, so the manufacturer text alone is enough to bring back
  // a cutwork effect.
  ColourData record;
  SetColourDataText(record.manufacturer, "Velmora Cutwork Needle");
  SetColourDataText(record.code, "x");
  const CEmbThread noNumber = ConvertColourDataToEmbThread(record);
  // A code that is not a number gives needle 0. The cast to a reference throws std::bad_cast if
  // the effect is of another kind.
  EXPECT_EQ(dynamic_cast<const CE_CutworkNeedle&>(*noNumber.colourEffect).needle, 0);
}

}  // namespace classic_conversions_test
