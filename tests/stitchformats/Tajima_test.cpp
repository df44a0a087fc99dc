/*
 * Pins the DST format at three levels: the bits of one three-byte record, the splitting of long
 * moves by ConvertStitch, and whole files written by Save and read by Load. A file is a 512-byte
 * header followed by records. Writing and reading are tied together by a convention the tests
 * spell out: a trim has no record of its own and travels as three jumps in a row. Expected moves
 * are built with the encoder itself, so the splitting and reading tests lean on the digit test for
 * the actual bits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "StitchBuffers.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/Tajima.h"

namespace tajima_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

Bytes Record(int dx, int dy, bool jump = false) {
  const auto r = TajimaRecord(dx, dy, jump);
  return Bytes(r.begin(), r.end());
}

// Runs one record through ConvertStitch, with the jump flag taken from its command, and returns
// whatever bytes came out: three for a short move, six for a split one.
Bytes Converted(CStitch record) {
  CStitches stitches = Filled({record});
  Archivers::MemoryStreamRW<> stream;
  stitches.ConvertStitch(stream, 0, record.command == kCmdJump);
  return stream.Bytes();
}

// A DST file: the header of the reader's indifference, then the records.
Bytes File(const std::vector<Bytes>& records) {
  Bytes bytes(512, ' ');
  for (const Bytes& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  return bytes;
}

// The kind of record is in the top bits of the third byte: 0x80 for a jump, 0xC0 for a colour
// change and 0xF0 for the end. The low 0x03 is set in ordinary moves too.
const Bytes kZeroJump = {0x00, 0x00, 0x83};
const Bytes kColourChange = {0x00, 0x00, 0xC3};
const Bytes kEnd = {0x00, 0x00, 0xF3};

}  // namespace

TEST(Tajima, DigitBits) {
  struct Case {
    int dx, dy;
    bool jump;
    Bytes bytes;
  };
  // Each axis is a sum of the digits 1, 3, 9, 27 and 81, each added, subtracted or left out. That
  // makes 121 the largest move, with all five digits added: 81 + 27 + 9 + 3 + 1.
  const Case cases[] = {
      {0, 0, true, {0x00, 0x00, 0x83}},   {1, 0, false, {0x01, 0x00, 0x03}},
      {-1, 0, false, {0x02, 0x00, 0x03}}, {9, 0, false, {0x04, 0x00, 0x03}},
      {0, 1, false, {0x80, 0x00, 0x03}},  {0, -1, false, {0x40, 0x00, 0x03}},
      {3, 0, false, {0x00, 0x01, 0x03}},  {0, -27, false, {0x00, 0x10, 0x03}},
      {81, 0, false, {0x00, 0x00, 0x07}}, {0, -81, false, {0x00, 0x00, 0x13}},
      {2, 0, false, {0x02, 0x01, 0x03}},  // 3 - 1
      {121, 121, false, {0xA5, 0xA5, 0x27}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    EXPECT_EQ(Record(c.dx, c.dy, c.jump), c.bytes);
  }
  EXPECT_EQ(ReverseByte(0xF0), 0x0Fu);
  // Swapping the two halves of the byte would also turn 0xF0 into 0x0F. This value tells the two
  // apart, since a swap would give 0x08.
  EXPECT_EQ(ReverseByte(0x80), 0x01u);
  EXPECT_EQ(ReverseByte(0x10), 0x08u);
}

TEST(Tajima, EveryStepDecodesToItself) {
  // The y move takes all 243 values, while x goes in steps of 3 from -121 to 119.
  for (int dx = -121; dx <= 121; dx += 3) {
    for (int dy = -121; dy <= 121; ++dy) {
      const auto bytes = TajimaRecord(dx, dy, false);
      const std::uint8_t record[3] = {bytes[0], bytes[1], bytes[2]};
      int x = 0, y = 0;
      DecodeTajimaRecord(record, x, y);
      ASSERT_EQ(x, dx);
      ASSERT_EQ(y, dy);
    }
  }
}

// A move within 121 on both axes stays one record. Beyond that it is halved with whole numbers and
// the second record takes the rest, so -128, 5 becomes -64, 2 and -64, 3. Both halves keep the
// jump flag; without it the split of a jump would add a needle penetration.
TEST(Tajima, LongStepsGoAsTwoRecords) {
  EXPECT_EQ(Converted({kCmdStitch, 121, -121}), Record(121, -121));
  Bytes two = Record(61, 0);
  Bytes rest = Record(61, 0);
  two.insert(two.end(), rest.begin(), rest.end());
  EXPECT_EQ(Converted({kCmdStitch, 122, 0}), two);
  two = Record(-64, 2, true);
  rest = Record(-64, 3, true);
  two.insert(two.end(), rest.begin(), rest.end());
  EXPECT_EQ(Converted({kCmdJump, -128, 5}), two);
}

TEST(Tajima, OneStitchFile) {
  CStitches stitches = Filled({{kCmdStitch, 5, -3}, {kCmdEnd, 0, 0}});
  auto options = MakeSaveInformation(false);
  // Ten characters, of which the label keeps eight; spaces fill it up to its 16 columns.
  options->SetS("Filename", "ABCDEFGHIJ");
  int status = -1;
  const Bytes bytes = SavedAs(kFormatDST, stitches, status, options.get());
  ASSERT_EQ(status, kStatusOk);
  // The 10 bytes after the header are three records (a leading zero jump, the stitch and the end)
  // and one closing 0x1A.
  ASSERT_EQ(bytes.size(), 512u + 10);
  const std::string header(bytes.begin(), bytes.begin() + 125);
  // The fields have fixed widths, and these add up to the 125 characters taken above. The extents
  // are written without a sign: the move of -3 along y appears as 3 under -Y, and +Y stays 0.
  EXPECT_EQ(header,
            "LA:ABCDEFGH        \r"
            "ST:      2\r"
            "CO:  1\r"
            "+X:    5\r"
            "-X:    0\r"
            "+Y:    0\r"
            "-Y:    3\r"
            "AX:+    0\r"
            "AY:     0\r"
            "MX:+    0\r"
            "MY:+    0\r"
            "PD:******\r"
            "\x1A");
  EXPECT_EQ(Bytes(bytes.begin() + 125, bytes.begin() + 512), Bytes(387, ' '));
  // The zero jump is not in the buffer; the writer puts it ahead of the first record.
  Bytes records = kZeroJump;
  const Bytes stitch = Record(5, -3);
  records.insert(records.end(), stitch.begin(), stitch.end());
  records.insert(records.end(), kEnd.begin(), kEnd.end());
  records.push_back(0x1A);
  EXPECT_EQ(Bytes(bytes.begin() + 512, bytes.end()), records);
}

TEST(Tajima, LabelsEndWithAWholeCharacter) {
  struct Case {
    const char* name;
    std::string label;
  };
  // The limit is eight bytes, not eight characters. The first name uses seven up to its e, and the
  // three-byte flower would make ten. Of three flowers two fit, as six bytes. Some literals are
  // broken before an e or a b, because a hex escape would otherwise take that letter as another
  // digit.
  const Case cases[] = {
      {"Gr\xC3\xBC\xC3\x9F" "e\xE2\x9C\xBF", "Gr\xC3\xBC\xC3\x9F" "e         "},  // "Grüße✿": the flower does not fit
      {"\xE2\x9C\xBF\xE2\x9C\xBF\xE2\x9C\xBF", "\xE2\x9C\xBF\xE2\x9C\xBF          "},
      // An 8-bit name is no UTF-8: its bytes are kept as they are.
      {"Gr\xFC\xDF" "e\xA9\xA9\xA9\xA9", "Gr\xFC\xDF" "e\xA9\xA9\xA9        "},
      // Control bytes are spaces: a carriage return would end the field and forge the next.
      {"a\rCO:99\x1A", "a CO:99         "},
      {"\t\x7F" "b", "  b             "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStitches stitches = Filled({{kCmdStitch, 5, -3}, {kCmdEnd, 0, 0}});
    auto options = MakeSaveInformation(false);
    options->SetS("Filename", c.name);
    int status = -1;
    const Bytes bytes = SavedAs(kFormatDST, stitches, status, options.get());
    ASSERT_EQ(status, kStatusOk);
    // The label follows the three characters of LA: and fills columns 3 to 18, so its carriage
    // return must stay at 19 whatever the name holds.
    EXPECT_EQ(std::string(bytes.begin() + 3, bytes.begin() + 19), c.label);
    EXPECT_EQ(bytes[19], '\r');
  }
}

TEST(Tajima, CommandRecords) {
  CStitches stitches = Filled({{kCmdStop, 0, 0},
                               {kCmdColourChange, 0, 0},
                               {kCmdTrim, 0, 0},
                               {kCmdColourChange, 4, 0},  // its move goes ahead as a jump
                               {kCmdEnd, 0, 0},
                               {kCmdStitch, 1, 1}});  // after the end: not written
  int status = -1;
  const Bytes bytes = SavedAs(kFormatDST, stitches, status);
  ASSERT_EQ(status, kStatusOk);
  // A stop and a colour change give the same record, so the difference is lost in the file. The
  // trim becomes jumps of 3, -2 and -1 along x, which add up to 0 and leave the needle where it
  // was.
  const Bytes expected = File({kZeroJump, kColourChange, kColourChange, {0x00, 0x01, 0x83},
                               {0x01, 0x02, 0x83}, {0x02, 0x00, 0x83}, Record(4, 0, true),
                               kColourChange, kEnd, {0x1A}});
  // Only the part after the header is compared, since File fills its header with spaces.
  EXPECT_EQ(Bytes(bytes.begin() + 512, bytes.end()), Bytes(expected.begin() + 512, expected.end()));
}

TEST(Tajima, Reading) {
  struct Case {
    const char* name;
    std::vector<Bytes> records;
    std::vector<CStitch> commands;
    int colours;
  };
  // The number of colours is one more than the number of colour changes, so three changes give
  // four. A run of three jumps after a stitch gains a trim in front, and the jumps themselves
  // stay, so no movement is lost. An end command closes the buffer even when the data stop without
  // an end record.
  const Case cases[] = {
      {"a zero jump adds nothing", {kZeroJump, Record(5, 0), kEnd},
       {{kCmdStitch, 5, 0}, {kCmdEnd, 0, 0}}, 1},
      // The needle goes down again where it stands: a tie-in, or the needle after a jump.
      {"a zero stitch is kept", {kZeroJump, Record(0, 0), Record(5, 0), Record(0, 0), kEnd},
       {{kCmdStitch, 0, 0}, {kCmdStitch, 5, 0}, {kCmdStitch, 0, 0}, {kCmdEnd, 0, 0}}, 1},
      {"any end value ends", {Record(1, 1), {0x00, 0x00, 0xF0}, Record(2, 2)},
       {{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}}, 1},
      {"a file cut short ends its data", {Record(1, 1), {0x00, 0x00}},
       {{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}}, 1},
      {"three jumps after stitches are a trim",
       {Record(1, 0), Record(10, 0, true), Record(10, 0, true), Record(10, 0, true), Record(1, 0)},
       {{kCmdStitch, 1, 0}, {kCmdTrim, 0, 0}, {kCmdJump, 10, 0}, {kCmdJump, 10, 0},
        {kCmdJump, 10, 0}, {kCmdStitch, 1, 0}, {kCmdEnd, 0, 0}}, 1},
      {"two are jumps", {Record(1, 0), Record(10, 0, true), Record(10, 0, true), Record(1, 0)},
       {{kCmdStitch, 1, 0}, {kCmdJump, 10, 0}, {kCmdJump, 10, 0}, {kCmdStitch, 1, 0},
        {kCmdEnd, 0, 0}}, 1},
      {"jumps at the start are no trim",
       {Record(10, 0, true), Record(10, 0, true), Record(10, 0, true), Record(1, 0)},
       {{kCmdJump, 10, 0}, {kCmdJump, 10, 0}, {kCmdJump, 10, 0}, {kCmdStitch, 1, 0},
        {kCmdEnd, 0, 0}}, 1},
      // A stop is a colour change too: a stop and the change after it are both kept.
      {"every colour change is kept, after one command and one after another",
       {Record(1, 0), kColourChange, Record(2, 0), kColourChange, kColourChange, Record(3, 0)},
       {{kCmdStitch, 1, 0}, {kCmdColourChange, 0, 0}, {kCmdStitch, 2, 0}, {kCmdColourChange, 0, 0},
        {kCmdColourChange, 0, 0}, {kCmdStitch, 3, 0}, {kCmdEnd, 0, 0}}, 4},
      {"a colour change before any stitch is kept", {kZeroJump, kColourChange, Record(1, 0)},
       {{kCmdColourChange, 0, 0}, {kCmdStitch, 1, 0}, {kCmdEnd, 0, 0}}, 2},
      {"a colour change that moves keeps its move",
       {Record(1, 0), Record(2, 0), {0x01, 0x00, 0xC3}},
       {{kCmdStitch, 1, 0}, {kCmdStitch, 2, 0}, {kCmdJump, 1, 0}, {kCmdColourChange, 0, 0},
        {kCmdEnd, 0, 0}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const CStitches loaded = LoadedAs(kFormatDST, File(c.records), status);
    EXPECT_EQ(status, kStatusOk);
    EXPECT_EQ(Records(loaded), c.commands);
    EXPECT_EQ(loaded.GetNumberColours(), c.colours);
  }
}

// 120 colour changes would make 121 colours, but the table stops at 99. Colour i takes palette
// entry i % 28 + 1: colour 0 gets entry 1, and colour 28 starts again at entry 1, so entry 0 is
// passed over.
TEST(Tajima, ColoursFollowTheBrlPaletteUpTo99) {
  std::vector<Bytes> records;
  for (int i = 0; i < 120; ++i) {
    records.push_back(Record(1, 0));
    records.push_back(Record(1, 0));
    records.push_back(kColourChange);
  }
  int status = -1;
  const CStitches loaded = LoadedAs(kFormatDST, File(records), status);
  ASSERT_EQ(status, kStatusOk);
  ASSERT_EQ(loaded.GetNumberColours(), 99);
  EXPECT_EQ(loaded.GetColour(0), GetBrlqRGB(1));
  EXPECT_EQ(loaded.GetColour(1), GetBrlqRGB(2));
  EXPECT_EQ(loaded.GetColour(28), GetBrlqRGB(1));
  EXPECT_EQ(loaded.GetColour(29), GetBrlqRGB(2));
  EXPECT_EQ(loaded.GetManufacturer(5), loaded.GetDefaultManufacturer());
}

TEST(Tajima, TrimsBeyondFiveThousandAreAllKept) {
  std::vector<Bytes> records;
  for (int i = 0; i < 6000; ++i) {
    records.push_back(Record(1, 0));
    for (int j = 0; j < 3; ++j) records.push_back(Record(5, 5, true));
  }
  int status = -1;
  const CStitches loaded = LoadedAs(kFormatDST, File(records), status);
  ASSERT_EQ(status, kStatusOk);
  int trims = 0;
  for (const CStitch& r : Records(loaded)) trims += r.command == kCmdTrim;
  EXPECT_EQ(trims, 6000);
  // Each round gives a stitch, the trim found by the reader and three jumps, so five records; the
  // end command adds one, for 30001 in all.
  EXPECT_EQ(loaded.GetCount(), 6000 * 5 + 1);
}

TEST(Tajima, RefusedInputAndOutput) {
  int status = -1;
  LoadedAs(kFormatDST, ContainerBytes(), status);
  EXPECT_EQ(status, kStatusMalformed);

  CStitches stitches = Filled({{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}});
  // An output that is not valid must be noticed before anything is written to it.
  RefusingRetriever invalid;
  EXPECT_EQ(stitches.Save(invalid, kFormatDST, nullptr, nullptr), kStatusNoOutput);
  EXPECT_TRUE(invalid.stream.Bytes().empty());
  // Here the trouble shows up during writing, and it must reach the caller as the same status.
  invalid.valid = true;  // valid, but takes nothing
  EXPECT_EQ(stitches.Save(invalid, kFormatDST, nullptr, nullptr), kStatusNoOutput);
}

}  // namespace tajima_test
