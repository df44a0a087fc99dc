/*
 * Pins down the byte form of a classic thread record and the built-in default threads in both
 * their forms. A record is written as a run count, the colour runs, material, weight, the blended
 * flag and three length-prefixed texts. The tests compare written bytes with literals, read
 * hand-built bytes back, and check how oversized, truncated and damaged input is handled. The last
 * two tests compare the default lookups with each other and with fixed values.
 */
#include "designobjects/base/ColourDataArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "designobjects/base/DefaultThreads.h"
#include "designobjects/base/PointArchive.h"
#include "zr4/emb/ColourDataEx.h"

namespace colour_data_archive_test {

using namespace KyvSoftware;
using Archivers::ReadRanOutOfBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Written(const ColourData& record) {
  MemoryWriteArchiverT<> archiver;
  Write(archiver, record);
  return archiver.TakeBytes();
}

// When left is given it receives the number of unread bytes, which shows whether the read stopped
// exactly at the end of the record.
ColourData ReadBack(const Bytes& bytes, std::uint64_t* left = nullptr) {
  MemoryReadArchiverT<> archiver(bytes);
  ColourData record;
  Read(archiver, record);
  if (left) *left = archiver.BytesRemaining();
  return record;
}

void Append(Bytes& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

// A record after the count and runs: material 8, weight 5, not blended, then the texts.
Bytes Tail(const std::string& code, const std::string& name, const std::string& manufacturer) {
  Bytes bytes{0x08, 0x05, 0x00};
  for (const std::string* text : {&code, &name, &manufacturer}) {
    // One byte is a complete varint length only up to 127, so texts passed to Tail have to stay
    // below 128 characters.
    bytes.push_back(static_cast<std::uint8_t>(text->size()));
    Append(bytes, *text);
  }
  return bytes;
}

// Compares whole objects, including array slots past count and bytes behind a text's terminator.
// Records match only if reading leaves those unused bytes the same as in the other record.
bool SameRecord(const ColourData& a, const ColourData& b) {
  return std::memcmp(&a, &b, sizeof(ColourData)) == 0;
}

}  // namespace

TEST(ColourDataArchive, SoldierBlueKnownBytes) {
  const ColourData record = ColourDataEx(0, 67, 177, kCd_Weight40, kCd_MaterialRayon,
                                         "Robison-Anton Rayon 40", "2527", "Soldier Blue");
  // One run comes first: the colour in four bytes, red lowest (0x43 is 67, 0xB1 is 177), then
  // length 1. The texts go out as code, name, manufacturer, while the constructor takes the
  // manufacturer first.
  Bytes expected{0x01, 0x00, 0x43, 0xB1, 0x00, 0x01, 0x08, 0x05, 0x00, 0x04};
  Append(expected, "2527");
  expected.push_back(0x0C);
  Append(expected, "Soldier Blue");
  expected.push_back(0x16);
  Append(expected, "Robison-Anton Rayon 40");
  EXPECT_EQ(Written(record), expected);

  // Starts at 1 so that the zero expected below has to come from the read.
  std::uint64_t left = 1;
  EXPECT_TRUE(SameRecord(ReadBack(expected, &left), record));
  EXPECT_EQ(left, 0u);
}

// Fills the record to its limits: ten runs, and texts of 13, 29 and 39 characters, each one short
// of its 14, 30 or 40 character field.
TEST(ColourDataArchive, VariegatedThreadRoundTrips) {
  ColourData record;
  record.count = 10;
  for (std::uint32_t i = 0; i < 10; ++i) {
    record.colours[i] = 0x00102030u * (i + 1);
    record.lengths[i] = i * 1000;  // up to two varint bytes
  }
  record.material = kCd_MaterialPolyester;
  record.weight = kCd_Weight60;
  record.blended = true;
  SetColourDataText(record.code, "1234567890123");
  SetColourDataText(record.name, "Twenty-nine characters of nam");
  SetColourDataText(record.manufacturer, std::string(39, 'm'));
  EXPECT_TRUE(SameRecord(ReadBack(Written(record)), record));
}

TEST(ColourDataArchive, RunLengthsOf128AndMoreTakeTwoBytes) {
  ColourData record = ColourDataEx(1, 2, 3, kCd_Weight40, kCd_MaterialRayon, "", "", "");
  // A varint holds seven bits per byte, lowest first, with the top bit meaning that more follow:
  // 300 is 2 * 128 + 44, so 44 with the top bit set (0xAC) and then 0x02.
  for (const auto& [length, bytes] : std::vector<std::pair<std::uint32_t, Bytes>>{
           {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}}) {
    SCOPED_TRACE(length);
    record.lengths[0] = length;
    const Bytes written = Written(record);
    // The run length starts at offset 5, after one count byte and four colour bytes.
    EXPECT_EQ(Bytes(written.begin() + 5, written.begin() + 5 + static_cast<long>(bytes.size())), bytes);
    EXPECT_EQ(ReadBack(written).lengths[0], length);
  }
}

TEST(ColourDataArchive, FullFourteenCharacterCodeIsReadWholeAndWrittenAsThirteen) {
  Bytes bytes{0x01, 0x01, 0x02, 0x03, 0x00, 0x01};
  const Bytes tail = Tail("ABCDEFGHIJKLMN", "n", "m");
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  const ColourData record = ReadBack(bytes);
  // Fourteen characters leave no room for a terminator, so the string is built with an explicit
  // length.
  EXPECT_EQ(std::string(record.code, 14), "ABCDEFGHIJKLMN");
  EXPECT_EQ(ColourDataText(record.name), "n");

  const Bytes written = Written(record);
  const std::size_t codeAt = 9;  // count, run, material, weight, blended
  ASSERT_GT(written.size(), codeAt + 13);
  // The writer keeps at most 13 characters, so a full code loses its last letter when written
  // back.
  EXPECT_EQ(written[codeAt], 13);
  EXPECT_EQ(std::string(written.begin() + codeAt + 1, written.begin() + codeAt + 14), "ABCDEFGHIJKLM");
}

TEST(ColourDataArchive, LongerTextsFillTheFieldAndTheRestIsSkipped) {
  Bytes bytes{0x00};  // no runs
  // The texts are 6, 5 and 5 characters too long. The surplus has to be consumed as well, or the
  // next length would be taken from the middle of a text.
  const Bytes tail = Tail(std::string(20, 'c'), std::string(35, 'n'), std::string(45, 'm'));
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  bytes.push_back(0x5A);  // whatever follows the record
  std::uint64_t left = 0;
  const ColourData record = ReadBack(bytes, &left);
  EXPECT_EQ(left, 1u);
  EXPECT_EQ(std::string(record.code, 14), std::string(14, 'c'));
  EXPECT_EQ(std::string(record.name, 30), std::string(30, 'n'));
  EXPECT_EQ(std::string(record.manufacturer, 40), std::string(40, 'm'));
  EXPECT_EQ(record.count, 0u);
}

TEST(ColourDataArchive, RunsBeyondTenAreReadAndDropped) {
  Bytes bytes{12};
  for (std::uint8_t i = 0; i < 12; ++i) {
    // Run i has colour i in its lowest byte and length i + 1, so slot 9 must end up with colour 9
    // and length 10.
    bytes.insert(bytes.end(), {i, 0, 0, 0, static_cast<std::uint8_t>(i + 1)});
  }
  const Bytes tail = Tail("c", "n", "m");
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  std::uint64_t left = 1;
  const ColourData record = ReadBack(bytes, &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(record.count, 10u);
  EXPECT_EQ(record.colours[9], 9u);
  EXPECT_EQ(record.lengths[9], 10u);
  // Material and manufacturer come out right only if the bytes of the two dropped runs were read
  // past.
  EXPECT_EQ(record.material, kCd_MaterialRayon);
  EXPECT_EQ(ColourDataText(record.manufacturer), "m");
  // Written back, the record holds what was kept.
  EXPECT_EQ(Written(record)[0], 10);
}

TEST(ColourDataArchive, TruncatedOrDamagedRecordsThrowAndLeaveTheRecordAlone) {
  const Bytes whole = Written(LookupThread6D(eLookupHazel));
  // Cuts the record at every length from zero to one byte short; each cut must throw.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    MemoryReadArchiverT<> archiver(whole.data(), size);
    // Starts as a different thread, so a read that stored some fields before failing would show.
    ColourData record = LookupThread6D(eLookupGoldenlite);
    EXPECT_THROW(Read(archiver, record), ReadRanOutOfBytes);
    EXPECT_TRUE(SameRecord(record, LookupThread6D(eLookupGoldenlite)));
  }
  // The last entry's length bytes 0xFF 0xFF 0x03 decode to 65535. Running out of data and an
  // overlong varint raise the same exception.
  const Bytes damaged[] = {
      {0xFF, 0xFF, 0xFF, 0xFF, 0x0F},              // four billion runs
      {0x80, 0x80, 0x80, 0x80, 0x80, 0x01},        // a count of six varint bytes
      {0x00, 0x08, 0x05, 0x00, 0xFF, 0xFF, 0x03},  // a code longer than the data
  };
  for (const Bytes& bytes : damaged) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    ColourData record;
    MemoryReadArchiverT<> archiver(bytes);
    EXPECT_THROW(Read(archiver, record), ReadRanOutOfBytes);
  }
}

TEST(DefaultThreads, ClassicRecordsAndZr4ThreadsAgree) {
  const struct {
    ELookupThread which;
    std::uint32_t rgb;
    const char* code;
    const char* name;
  } cases[] = {
      {eLookupGoldenlite, 255u | 204u << 8 | 73u << 16, "2605", "Goldenlite"},
      {eLookupHazel, 168u | 89u << 8 | 11u << 16, "2481", "Hazel"},
      {eLookupSoldierBlue, 0u | 67u << 8 | 177u << 16, "2527", "Soldier Blue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ColourData record = LookupThread6D(c.which);
    EXPECT_EQ(record.count, 1u);
    EXPECT_EQ(record.colours[0], c.rgb);
    EXPECT_EQ(record.lengths[0], 1u);
    // The two forms keep the weight differently: the record holds an enumerator, written as 5 in
    // the bytes above, while the Zr4 thread holds the plain number 40.
    EXPECT_EQ(record.weight, kCd_Weight40);
    EXPECT_EQ(record.material, kCd_MaterialRayon);
    EXPECT_EQ(ColourDataText(record.code), c.code);
    EXPECT_EQ(ColourDataText(record.name), c.name);
    EXPECT_EQ(ColourDataText(record.manufacturer), "Robison-Anton Rayon 40");

    const Zr4::CEmbThread thread = LookupThread7D(c.which);
    ASSERT_EQ(thread.colours.size(), 1u);
    EXPECT_EQ(thread.colours[0].colour, c.rgb);
    EXPECT_EQ(thread.threadWeight, 40);
    EXPECT_EQ(thread.materialType, Zr4::kMaterialRayon);
    EXPECT_EQ(thread.serialNumber, c.code);
    EXPECT_EQ(thread.nickName, c.name);
    EXPECT_EQ(thread.manufacturerName, "Robison-Anton Rayon 40");
  }
}

// Casts numbers outside the three named threads; both lookups must fall back instead of failing.
TEST(DefaultThreads, EveryOtherValueActsAsSoldierBlue) {
  for (const int value : {7, 3, -1}) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(SameRecord(LookupThread6D(static_cast<ELookupThread>(value)),
                           LookupThread6D(eLookupSoldierBlue)));
    EXPECT_EQ(LookupThread7D(static_cast<ELookupThread>(value)).nickName, "Soldier Blue");
  }
  EXPECT_TRUE(SameRecord(LookupThread6D(eLookupSoldierBlue), ColourDataEx::MakeSoldierBlue()));
}

}  // namespace colour_data_archive_test
