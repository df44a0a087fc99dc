/*
 * Checks the Dze writer and reader, and the reader of Yze files, which place several Dze designs
 * on one hoop. The usual path is a CStitches buffer built with Filled, saved to bytes by Saved,
 * then compared byte for byte or read back by Loaded. Records hold relative moves in signed bytes,
 * and the sign of y flips between buffer and file, so expected bytes and expected records differ
 * in it. Damaged input is made by cutting or patching saved bytes at positions that Trailer finds,
 * which holds for files with the short image header only.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DesignBuilding.h"
#include "MemoryRetriever.h"
#include "StitchBuffers.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/Dze.h"
#include "stitchformats/DzeRaster.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/Stitches.h"
#include "stitchformats/ThreadPalettes.h"

namespace dze_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Hands the status out unchecked, so that refused saves can go through here too. A retriever
// without a stream gives empty bytes, which the refusal tests look for.
Bytes Saved(CStitches& buffer, const std::string& name, int& status) {
  MemoryRetriever retriever;
  const auto options = MakeSaveInformation(false);
  options->SetS("Filename", name);
  status = buffer.Save(retriever, kFormatDze, options.get(), nullptr);
  return retriever.streams.empty() ? Bytes{} : retriever.streams.front()->Bytes();
}

// For saves that must succeed. The name has a default because the writer refuses an empty one. A
// wrong status is reported without ending the test, which goes on with whatever bytes came back.
Bytes Saved(CStitches& buffer, const std::string& name = "AB") {
  int status = -1;
  Bytes bytes = Saved(buffer, name, status);
  EXPECT_EQ(status, kStatusOk);
  return bytes;
}

// Reads into a new buffer made with the given brand, which shows up in blocks whose brand byte is
// 0. A caller that wants the design information passes info; otherwise it goes to a local that is
// dropped.
CStitches Loaded(const Bytes& bytes, int& status, Format format = kFormatDze, DesignInfo* info = nullptr,
                 int brand = kDefaultThreadBrand) {
  Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
  CStitches buffer(brand);
  DesignInfo own;
  status = buffer.Load(stream, format, {}, info ? *info : own);
  return buffer;
}

CStitches Loaded(const Bytes& bytes, Format format = kFormatDze) {
  int status = -1;
  CStitches buffer = Loaded(bytes, status, format);
  EXPECT_EQ(status, kStatusOk);
  return buffer;
}

// Where the trailer header lies in a file of a short image header.
std::size_t Trailer(const Bytes& file) {
  // Byte 86, right behind the signature, is the length of the name, so the six header bytes start
  // at 87 plus that length. The picture packs two rows into a byte, and an odd last row still
  // takes a whole one. For the name AB and a picture of 1 by 1 the header is at 89 and the trailer
  // at 89 + 6 + 1 = 96.
  const std::size_t header = 87 + file[86];
  return header + 6 + file[header] * ((file[header + 1] + 1u) / 2);
}

// The stitch data of a saved file.
Bytes StitchData(const Bytes& file) {
  // The trailer has 19 fixed bytes, the first being the number of colour blocks, then 14 bytes for
  // each block. With one block the data starts 33 bytes after the start of the trailer.
  const std::size_t c = Trailer(file);
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(c + 19 + 14 * file[c]), file.end());
}

std::uint32_t Palette(int i) { return GetBrlqRGB(i); }

// Records that reach (x, y) and come back, so that the extents span them.
std::vector<CStitch> Reaching(int x, int y, std::uint8_t command = kCmdJump) {
  std::vector<CStitch> records;
  // Counts from zero on each call, so the second call, with both signs turned, walks back to the
  // origin. Reaching(150, -200) gives moves of (100, -100) and (50, -100), then the same two
  // reversed. An axis that has arrived adds zeros until the other one does.
  const auto go = [&](int tx, int ty) {
    int cx = 0, cy = 0;
    while (cx != tx || cy != ty) {
      // A move must fit the signed byte of a record, so longer ways go in steps of at most 100.
      const int dx = std::clamp(tx - cx, -100, 100);
      const int dy = std::clamp(ty - cy, -100, 100);
      records.push_back({command, static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy)});
      cx += dx;
      cy += dy;
    }
  };
  go(x, y);
  go(-x, -y);
  // Ends the path with a stitch, since the writer drops a jump run that no stitch follows.
  records.push_back({kCmdStitch, 1, 1});
  return records;
}

}  // namespace

// Pins each field at its place. Numbers of more than one byte go high byte first, and lengths
// count units of two bytes: two stitches make 2 units, and the end record adds none. The extents
// keep the buffer's sign of y (max y 5), while the stitch data turns it, so 5 becomes 0xFB and -2
// becomes 0x02.
TEST(Dze, FileLayoutByteByByte) {
  CStitches buffer = Filled({{kCmdStitch, 10, 5}, {kCmdStitch, -3, -2}, {kCmdEnd, 0, 0}}, {Palette(3)});
  const Bytes file = Saved(buffer, "AB");
  Bytes expected(Dze::kSignature.begin(), Dze::kSignature.end());
  const std::uint8_t pen = Dze::colourTable[3];
  const Bytes rest = {
      2, 'A', 'B',
      1, 1, 0, 0, 1, 0,   // W, H, start column and row, end column and row
      pen,                // the one column: rows 0 and 1
      1, 0xC4, 0x28, 0x00, 0x10, 0x00, 0x00,
      0x00, 0x0A, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00,  // max x, max y, min x, min y
      0x00, 0x00, 0x00, 0x02,                          // units of all blocks
      0x00, 0x00, 0x00, 0x02, 3, 2, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00,
      0x0A, 0xFB, 0xFD, 0x02};  // y negated
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(file, expected);
}

// In the data 0x80 opens a command: 0x80 0x01 a jump with two 16-bit moves, 0x80 0x02 its end,
// 0x80 0x03 a stop, 0x80 0x00 a trim. The first case sums x to 10 + 5 + 1 = 16 and y to 0 + 5 + 1
// = 6, turned into 0xFFFA. In the last case x -128 would be the byte 0x80 itself, and y -128 turns
// into 128, which no signed byte holds, so each goes as two steps of 64.
TEST(Dze, JumpRunsFoldIntoOneJump) {
  const struct {
    std::vector<CStitch> records;
    Bytes data;
  } cases[] = {
      // A jump run then a stitch: one jump that holds the stitch's move.
      {{{kCmdJump, 10, 0}, {kCmdJump, 5, 5}, {kCmdStitch, 1, 1}},
       {0x80, 0x01, 0x00, 0x10, 0xFF, 0xFA, 0x80, 0x02}},
      // Jumps that cancel out: nothing, and the stitch after them goes as it is.
      {{{kCmdStitch, 5, 0}, {kCmdJump, 10, 0}, {kCmdJump, -10, 0}, {kCmdStitch, 1, 1}},
       {0x05, 0x00, 0x01, 0xFF}},
      // A jump lands with the needle down: a run that no stitch ends goes on after the trim,
      // the colour change or the stop to the next stitch, and is dropped at the end.
      {{{kCmdJump, -2, 3}, {kCmdTrim, 0, 0}, {kCmdStitch, 1, 1}},
       {0x80, 0x00, 0x80, 0x01, 0xFF, 0xFF, 0xFF, 0xFC, 0x80, 0x02}},
      {{{kCmdStitch, 1, 0}, {kCmdJump, 50, 0}, {kCmdStop, 0, 0}, {kCmdJump, 50, 0}, {kCmdStitch, 0, 0},
        {kCmdJump, 7, 7}, {kCmdTrim, 0, 0}, {kCmdEnd, 0, 0}},
       {0x01, 0x00, 0x80, 0x03, 0x80, 0x01, 0x00, 0x64, 0x00, 0x00, 0x80, 0x02, 0x80, 0x00}},
      // Stops and trims by meaning.
      {{{kCmdStitch, 1, 0}, {kCmdStop, 0, 0}, {kCmdTrim, 0, 0}}, {0x01, 0x00, 0x80, 0x03, 0x80, 0x00}},
      // Steps of -128 cannot go as one unit.
      {{{kCmdStitch, -128, 0}, {kCmdStitch, 0, -128}}, {0xC0, 0x00, 0xC0, 0x00, 0x00, 0x40, 0x00, 0x40}},
  };
  for (const auto& c : cases) {
    CStitches buffer = Filled(c.records, {Palette(1)});
    const Bytes file = Saved(buffer);
    EXPECT_EQ(StitchData(file), c.data) << c.records.size();
    const std::size_t t = Trailer(file);
    // The total of units must agree with the data that follows: the 8 bytes of the first case
    // count as 4.
    EXPECT_EQ(file[t + 15] << 24 | file[t + 16] << 16 | file[t + 17] << 8 | file[t + 18],
              static_cast<int>(c.data.size() / 2));
  }

  // Calls the folding step directly. It leaves index on the stitch that ended the run and moves x
  // and y by the folded sum in the file's direction, hence 16 and -6. Without such a stitch, index
  // stays where the run began.
  CStitches buffer = Filled({{kCmdJump, 10, 0}, {kCmdJump, 5, 5}, {kCmdStitch, 1, 1}, {kCmdJump, 1, 1}});
  Archivers::MemoryStreamRW<> data;
  int index = 0, x = 0, y = 0;
  EXPECT_EQ(Dze::ConvertJumpToLine(buffer, &data, index, x, y), 4);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, -6);
  index = 3;
  EXPECT_EQ(Dze::ConvertJumpToLine(buffer, &data, index, x, y), 4);
  EXPECT_EQ(index, 3);  // no stitch after the run
}

TEST(Dze, ColourBlocksHaveOneHeaderEach) {
  // Two colour changes, the first one before any stitch: three blocks, the first empty.
  CStitches buffer = Filled({{kCmdColourChange, 0, 0}, {kCmdStitch, 20, 0}, {kCmdColourChange, 0, 0},
                             {kCmdStitch, 0, -30}, {kCmdStitch, 1, 0}},
                            {Palette(2), Palette(13), Palette(20)});
  // The file holds the brand plus one, so 6 shows up as 7 in the third header, and the blocks left
  // at the default show 2.
  buffer.SetManufacturer(2, 6);
  const Bytes file = Saved(buffer);
  const std::size_t c = Trailer(file);
  ASSERT_EQ(file[c], 3);
  const auto header = [&](int k) {
    return Bytes(file.begin() + static_cast<std::ptrdiff_t>(c + 19 + 14 * k),
                 file.begin() + static_cast<std::ptrdiff_t>(c + 33 + 14 * k));
  };
  // A header holds the block's units in four bytes, the card number, the brand, the thread code in
  // packed BCD up to byte 9, and the start x and y in 16 bits each. The empty first block has 0
  // units but still takes a header and a colour. Card number and thread code differ: Palette(13)
  // has card 33 and code 14.
  EXPECT_EQ(header(0), (Bytes{0, 0, 0, 0, 2, 2, 0, 0x00, 0x00, 0x03, 0, 0, 0, 0}));
  EXPECT_EQ(header(1), (Bytes{0, 0, 0, 1, 33, 2, 0, 0x00, 0x00, 0x14, 0, 0, 0, 0}));
  // Block 2 starts at (20, 0) after a move of y -30 in the buffer: 30 downwards in the file.
  EXPECT_EQ(header(2), (Bytes{0, 0, 0, 2, 21, 7, 0, 0x00, 0x00, 0x21, 0, 20, 0, 0}));
  EXPECT_EQ(StitchData(file), (Bytes{20, 0, 0, 30, 1, 0}));
}

// The extents choose the code, and a name that begins with p or P and a digit can change it: at
// 400 by 500, "P1" gives 0x71 and "tulip" 0x30. The letter must come first and the digit must be
// there, so "xP1" and "P" count as plain names. The limits are 750 across and 1800 along in either
// direction; 751 or -1801 gives 0x00.
TEST(Dze, HoopCodesByExtentsAndName) {
  const struct {
    int x, y;
    const char* name;
    int code;
  } cases[] = {
      {150, -200, "p2 roses", 0x72}, {150, 150, "xP1", 0x10}, {150, 150, "P", 0x10},
      {150, 150, "P3", 0x73},        {400, 500, "P1", 0x71},  {400, 500, "tulip", 0x30},
      {-750, 700, "p1", 0xB1},       {700, 750, "", 0x50},    {-700, 1200, "P2", 0xB2},
      {700, -1100, "X", 0x90},       {700, 1800, "P1", 0xB7}, {751, 10, "P1", 0x00},
      {10, -1801, "a", 0x00},
  };
  for (const auto& c : cases) {
    CStitches buffer = Filled(Reaching(c.x, c.y));
    EXPECT_EQ(Dze::GetDzeHoopType(buffer, c.name), c.code) << c.x << " " << c.y << " " << c.name;
  }
}

TEST(Dze, TheLargestHoopWritesTheLongImageHeader) {
  // The stitch in front shifts the far corner to (105, -1495), so that the extents are no round
  // multiples of the 10 units a pixel spans: 105 units take 11 columns and 1501 units take 151
  // rows.
  CStitches buffer = Filled(Joined({{{kCmdStitch, 5, 5}}, Reaching(100, -1500, kCmdStitch)}), {Palette(7)});
  const Bytes file = Saved(buffer, "Q");
  // Ends the test before bytes 88 to 102 are taken from a file too short to have them.
  ASSERT_GT(file.size(), 120u);
  // Extents 0 to 105 and -1495 to 6: W = 11, H = 151; the origin at row 150.
  EXPECT_EQ(Bytes(file.begin() + 88, file.begin() + 103),
            (Bytes{0xFF, 0xFF, 0x01, 0, 11, 0, 151, 0, 0, 0, 150, 0, 1, 0, 150}));
  // Trailer cannot be used here, as it reads the six-byte header. This image header has 15 bytes
  // and starts at 88, behind a name of one letter, and 151 rows at two to a byte take 76 bytes for
  // each of the 11 columns.
  const std::size_t c = 88 + 15 + 11 * 76;
  EXPECT_EQ(file[c + 4], 0xB7);
  const CStitches back = Loaded(file);
  EXPECT_EQ(back.GetMinY(), -1495);
  EXPECT_EQ(back.GetMaxX(), 105);
}

TEST(Dze, ThreadCodesArePackedBcd) {
  unsigned char bytes[3] = {};
  // Two decimal digits go into a byte, the highest first. Three bytes hold six digits, so a longer
  // number loses its leading ones: 12345678 is kept as 345678.
  Dze::NumberToBcd(1801, bytes, 3);
  EXPECT_EQ(Bytes(bytes, bytes + 3), (Bytes{0x00, 0x18, 0x01}));
  EXPECT_EQ(Dze::BcdToNumber(bytes, 3), 1801);
  Dze::NumberToBcd(12345678, bytes, 3);
  EXPECT_EQ(Bytes(bytes, bytes + 3), (Bytes{0x34, 0x56, 0x78}));
  EXPECT_EQ(Dze::BcdToNumber(bytes, 3), 345678);
}

TEST(Dze, CardNumbersAndTheirInverse) {
  for (int i = 0; i < kBrlqColourCount; ++i) {
    // Going from palette index to card number and back must return the same index, which also
    // means that no two palette colours share a card number.
    EXPECT_EQ(Dze::CardColInverse[Dze::CardCol[static_cast<std::size_t>(i)]], i);
    EXPECT_EQ(CStitches::SetRGBFromCardIndex(Dze::CardCol[static_cast<std::size_t>(i)]), GetBrlqRGB(i));
  }
  EXPECT_EQ(Dze::CardCol[13], 33);
  EXPECT_EQ(Dze::CardCol[28], 27);
  // Card numbers have gaps, so a number is no palette index: 13 names no card, while palette entry
  // 13 has card 33. A number without a card, outside the range too, gives palette entry 0.
  for (const int unknown : {13, 18, 23, 24, 28, 32, 39, 40, 44, 255, -1})
    EXPECT_EQ(CStitches::SetRGBFromCardIndex(unknown), GetBrlqRGB(0)) << unknown;
  EXPECT_EQ(Dze::GetCardIndexFromRGB(GetBrlqRGB(15)), 35);
}

TEST(Dze, ColoursAndBrandsReadBackExactly) {
  std::vector<std::uint32_t> colours;
  std::vector<CStitch> records;
  for (int brand = 0; brand < 9; ++brand) {
    colours.push_back(Palette(brand * 3 + 1));
    // Nine blocks need eight changes, as the first block opens without one. The writer refuses a
    // buffer whose colours are not one per block.
    if (brand > 0) records.push_back({kCmdColourChange, 0, 0});
    records.push_back({kCmdStitch, static_cast<std::int8_t>(brand), 3});
  }
  CStitches buffer = Filled(records, colours);
  for (int brand = 0; brand < 9; ++brand) buffer.SetManufacturer(brand, brand);
  const CStitches back = Loaded(Saved(buffer));
  // Ends the test on a wrong count, before the loop asks for colours that may not be there.
  ASSERT_EQ(back.GetNumberColours(), 9);
  for (int brand = 0; brand < 9; ++brand) {
    EXPECT_EQ(back.GetColour(brand), colours[static_cast<std::size_t>(brand)]) << brand;
    EXPECT_EQ(back.GetManufacturer(brand), brand);
  }
}

TEST(Dze, RecordsReadBack) {
  // Every record comes back as written, the long jump and the stitch it lands on in jumps
  // of 80 units and a stitch; the end closes.
  CStitches buffer = Filled({{kCmdStitch, 10, -20}, {kCmdStop, 0, 0}, {kCmdStitch, -5, 7}, {kCmdTrim, 0, 0},
                             {kCmdJump, 100, 0}, {kCmdJump, 100, 0}, {kCmdStitch, 0, 0},
                             {kCmdColourChange, 0, 0}, {kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}},
                            {Palette(4), Palette(9)});
  const CStitches back = Loaded(Saved(buffer));
  EXPECT_EQ(Records(back), (std::vector<CStitch>{{kCmdStitch, 10, -20},
                                                 {kCmdStop, 0, 0},
                                                 {kCmdStitch, -5, 7},
                                                 {kCmdTrim, 0, 0},
                                                 {kCmdJump, 80, 0},
                                                 {kCmdJump, 80, 0},
                                                 {kCmdStitch, 40, 0},
                                                 {kCmdColourChange, 0, 0},
                                                 {kCmdStitch, 1, 1},
                                                 {kCmdEnd, 0, 0}}));
  // The path adds up to 10 - 5 + 200 + 1 = 206, so splitting the long jump has lost no distance.
  EXPECT_EQ(back.GetMaxX(), 206);
  EXPECT_EQ(back.GetMinY(), -20);
}

TEST(Dze, ReadAndSavedAgainTheStitchesStayAsTheyWere) {
  // The design starts where the pen stands: no zero stitch is added in front of it.
  CStitches buffer = Filled({{kCmdStitch, 10, -20}, {kCmdStitch, 0, 0}, {kCmdJump, 90, 0}, {kCmdStitch, 0, 0},
                             {kCmdColourChange, 0, 0}, {kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}},
                            {Palette(4), Palette(9)});
  const Bytes first = Saved(buffer);
  CStitches read = Loaded(first);
  const Bytes second = Saved(read);
  EXPECT_EQ(StitchData(second), StitchData(first));
  CStitches again = Loaded(second);
  // Compared with the first reading and not with the buffer, because the jump of 90 changes form
  // once: it comes back as a jump of 80 and a stitch of 10. Those fold into the same 90 when
  // saved, so from then on nothing changes.
  EXPECT_EQ(Records(again), Records(read));
  EXPECT_EQ(Records(read).front(), (CStitch{kCmdStitch, 10, -20}));
}

TEST(Dze, LongMovesReadAsJumpsOfEightyUnits) {
  // The parts must add up to the whole move, but they need not be equal: in the last case y 160
  // goes as 81 and 79. A move of 80 is still one stitch, and 81 is the first to need a jump.
  const struct {
    int dx, dy;
    std::vector<CStitch> records;
  } cases[] = {
      {200, 0, {{kCmdJump, 80, 0}, {kCmdJump, 80, 0}, {kCmdStitch, 40, 0}}},
      {80, 0, {{kCmdStitch, 80, 0}}},
      {81, 0, {{kCmdJump, 80, 0}, {kCmdStitch, 1, 0}}},
      {0, 0, {{kCmdStitch, 0, 0}}},
      {0, 100, {{kCmdJump, 0, -80}, {kCmdStitch, 0, -20}}},  // y grows downwards in the file
      {160, -160, {{kCmdJump, 80, 81}, {kCmdStitch, 80, 79}}},
  };
  for (const auto& c : cases) {
    CStitches buffer;
    int index = 0;
    buffer.ConvertToJumpStitch(c.dx, c.dy, index);
    // The conversion writes records from index on and moves index past them, so the buffer's
    // length has to be set from it before the records are read.
    buffer.SetCount(index);
    EXPECT_EQ(Records(buffer), c.records) << c.dx << " " << c.dy;
  }
}

TEST(Dze, NamesAndTheDesignInformation) {
  CStitches buffer = Filled({{kCmdStitch, 1, 1}}, {Palette(1)});
  // The byte 0xE9 alone is not valid UTF-8; it must come back as the one character U+00E9, so
  // names are read one byte to a character.
  const Bytes file = Saved(buffer, "\xE9t\xE9");
  DesignInfo info;
  int status = -1;
  Loaded(file, status, kFormatDze, &info);
  ASSERT_EQ(status, kStatusOk);
  ASSERT_TRUE(info.designName.has_value());
  EXPECT_EQ(info.designName.value(), L"\u00e9t\u00e9");
}

TEST(Dze, BrandByteZeroTakesTheCardColour) {
  CStitches buffer = Filled({{kCmdStitch, 1, 1}}, {Palette(5)});
  Bytes file = Saved(buffer);
  const std::size_t header = Trailer(file) + 19;
  // Byte 5 of the block header is the brand and byte 4 the card number. With the brand at 0, the
  // colour comes from the card number.
  file[header + 5] = 0;
  EXPECT_EQ(Loaded(file, kFormatDze).GetColour(0), Palette(5));  // card 5
  // Card 13 does not exist, so the colour falls back to palette entry 0.
  file[header + 4] = 13;
  int status = -1;
  const CStitches back = Loaded(file, status, kFormatDze, nullptr, 4);
  EXPECT_EQ(back.GetColour(0), Palette(0));
  EXPECT_EQ(back.GetManufacturer(0), 4);  // the buffer's own brand
}

TEST(Dze, ADesignWithoutBlocksHoldsTheEndOnly) {
  Bytes file(Dze::kSignature.begin(), Dze::kSignature.end());
  // Built by hand, because the writer refuses an empty name while the reader takes one. The bytes
  // are a name length of 0, six header bytes for an empty picture, and a trailer of 19 bytes that
  // counts no blocks and no units.
  const Bytes rest = {0, 0, 0, 0, 0, 0, 0, 0, 0xC4, 0x28, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  file.insert(file.end(), rest.begin(), rest.end());
  const CStitches back = Loaded(file);
  EXPECT_EQ(Records(back), (std::vector<CStitch>{{kCmdEnd, 0, 0}}));
  EXPECT_EQ(back.GetNumberColours(), 0);
}

TEST(Dze, ManyColourBlocksAndRoundTripsThroughDesigns) {
  // 150 blocks: more than a fixed table of 100 would hold.
  std::vector<CStitch> records;
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < 150; ++i) {
    if (i > 0) records.push_back({kCmdColourChange, 0, 0});
    records.push_back({kCmdStitch, static_cast<std::int8_t>(i % 7 - 3), 2});
    colours.push_back(Palette(i % kBrlqColourCount));
  }
  CStitches buffer = Filled(records, colours);
  const CStitches back = Loaded(Saved(buffer));
  ASSERT_EQ(back.GetNumberColours(), 150);
  EXPECT_EQ(back.GetColour(149), colours[149]);

  // A classic design through the design-level save and load.
  CSimpleDesign design;
  // Design stitches have absolute positions, unlike the relative records of the buffer. The colour
  // stitch at the origin is why the rectangle below starts at left 0, although the first sewn
  // point is (10, 10).
  design.AddColourStitch(Thread(0, 0, 0), CAbsStitch({0, 0}, 0, kAbsStitchColourChange), false);
  design.AddStitch(Stitch(10, 10));
  design.AddStitch(Stitch(40, -20));
  design.AddStitch(Stitch(40, -20, 0, kAbsStitchJump));
  // This move of 360 units does not fit one record, so the right edge of 400 also shows that the
  // parts add up again.
  design.AddStitch(Stitch(400, 100));
  MemoryRetriever retriever;
  const auto options = MakeSaveInformation(false);
  options->SetS("Filename", "rose");
  ASSERT_EQ(Save(design, retriever, kFormatDze, options.get(), nullptr), kStatusOk);
  const Bytes& file = retriever.streams.front()->Bytes();
  Archivers::MemStreamReadFromBuf<> stream(file.data(), file.size());
  CSimpleDesign read;
  DesignInfo info;
  ASSERT_EQ(Load(read, stream, 1, kFormatDze, {}, info), kStatusOk);
  EXPECT_EQ(info.designName.value(), L"rose");
  const CommonTypes::RectI rect = read.GetDesignRectangle();
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, -20);
  EXPECT_EQ(rect.right, 400);
  EXPECT_EQ(rect.bottom, 100);
}

// The number of blocks and the length of the name are single bytes in the file, so 256 of either
// cannot be written. A refused save must leave no bytes behind as well as report the status.
TEST(Dze, TheWriterRefusesWhatTheFormatCannotHold) {
  std::vector<CStitch> manyBlocks;
  std::vector<std::uint32_t> manyColours;
  for (int i = 0; i < 256; ++i) {
    if (i > 0) manyBlocks.push_back({kCmdColourChange, 0, 0});
    manyBlocks.push_back({kCmdStitch, 1, 0});
    manyColours.push_back(Palette(1));
  }
  const struct {
    const char* what;
    CStitches buffer;
    std::string name;
  } cases[] = {
      {"no name", Filled({{kCmdStitch, 1, 1}}), ""},
      {"a name of 256 bytes", Filled({{kCmdStitch, 1, 1}}), std::string(256, 'a')},
      {"256 colours", Filled(manyBlocks, manyColours), "a"},
      {"colours that are not one per block", Filled({{kCmdStitch, 1, 1}}, {Palette(1), Palette(2)}), "a"},
      {"a picture 260 pixels wide", Filled(Reaching(2600, 0)), "a"},
      {"a picture beyond the planes", Filled(Reaching(1000, 3600)), "a"},
  };
  for (const auto& c : cases) {
    // Saving takes a buffer it may change, and the cases are const, so a copy goes in.
    CStitches buffer = c.buffer;
    int status = -1;
    EXPECT_TRUE(Saved(buffer, c.name, status).empty()) << c.what;
    EXPECT_EQ(status, kStatusNoOutput) << c.what;
  }

  CStitches buffer = Filled({{kCmdStitch, 1, 1}});
  MemoryRetriever retriever;
  // Without options there is no name, which ends like an empty name. For an empty buffer the
  // status is kStatusEmpty even with null options, so that check has to come first.
  EXPECT_EQ(buffer.Save(retriever, kFormatDze, nullptr, nullptr), kStatusNoOutput);
  CStitches empty;
  EXPECT_EQ(empty.Save(retriever, kFormatDze, nullptr, nullptr), kStatusEmpty);

  // Takes one byte at most from each write and returns that count, as a full disk might. The
  // writer has to compare the returned count with what it asked for, or it would report success
  // for a broken file.
  struct ShortStream : Archivers::MemoryStreamRW<> {
    std::size_t Write(const void* data, std::size_t count) override {
      return Archivers::MemoryStreamRW<>::Write(data, std::min<std::size_t>(count, 1));
    }
  };
  struct ShortRetriever : StitchFormats::IArchiverRetriever {
    IArchiverStream& GetArchiver() override { return stream; }
    IArchiverStream& CreateAnotherArchiver(bool) override { return stream; }
    bool IsArchiverValid() override { return valid; }
    bool valid = true;
    ShortStream stream;
  } shortRetriever;
  const auto options = MakeSaveInformation(false);
  options->SetS("Filename", "a");
  EXPECT_EQ(buffer.Save(shortRetriever, kFormatDze, options.get(), nullptr), kStatusNoOutput);
  // A retriever that reports itself as not valid must give the same status as a failed write.
  shortRetriever.valid = false;
  EXPECT_EQ(buffer.Save(shortRetriever, kFormatDze, options.get(), nullptr), kStatusNoOutput);
}

TEST(Dze, DamagedFilesAreRefused) {
  CStitches buffer = Filled({{kCmdStitch, 10, 5}, {kCmdJump, 100, 0}, {kCmdJump, 100, 0}, {kCmdStitch, 1, 1},
                             {kCmdColourChange, 0, 0}, {kCmdStitch, -3, -2}},
                            {Palette(3), Palette(8)});
  const Bytes file = Saved(buffer);
  // Cuts the file at every length below the full one, so a missing last byte is found as surely as
  // a missing trailer. The buffer must come back empty, with no records from the part that could
  // be read.
  for (std::size_t size = 0; size < file.size(); ++size) {
    int status = -1;
    const CStitches back = Loaded(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)), status);
    EXPECT_EQ(status, kStatusMalformed) << size;
    EXPECT_EQ(back.GetCount(), 0) << size;
  }

  // A unit total the stream cannot hold.
  Bytes claims = file;
  // This is the highest byte of the 32-bit total, which now claims more than two thousand million
  // units of two bytes each.
  claims[Trailer(file) + 15] = 0x7F;
  int status = -1;
  Loaded(claims, status);
  EXPECT_EQ(status, kStatusMalformed);

  // Design-object container data.
  Bytes container = file;
  const std::string marker = "SColourStitch";
  // Overwrites the first 13 bytes and leaves the rest of a good file, so the refusal comes from
  // the start alone, under both format ids.
  std::copy(marker.begin(), marker.end(), container.begin());
  Loaded(container, status);
  EXPECT_EQ(status, kStatusMalformed);
  Loaded(container, status, kFormatYze);
  EXPECT_EQ(status, kStatusMalformed);
}

TEST(Dze, RecordsBeyondTheUnitTotalAreKept) {
  // Five jumps of 32767 units claimed as 20 units: about 2000 records, past the room of
  // the total plus 1000.
  CStitches buffer = Filled({{kCmdStitch, 1, 0}}, {Palette(1)});
  Bytes file = Saved(buffer);
  const std::size_t data = Trailer(file) + 19 + 14;
  // Cuts off the saved stitch and keeps the one block header, so that new data can follow it.
  file.resize(data);
  for (int i = 0; i < 5; ++i) {
    const Bytes jump = {0x80, 0x01, 0x7F, 0xFF, 0x00, 0x00, 0x80, 0x02};
    file.insert(file.end(), jump.begin(), jump.end());
  }
  const std::size_t t = Trailer(file);
  // The total and the block's own count are both patched, in their lowest bytes, as the block
  // holds all the data. Five jumps of 8 bytes are 40 bytes, so 20 units is the true size of the
  // data; it is the records that outgrow it, at about 410 for each jump.
  file[t + 18] = 20;
  file[t + 19 + 3] = 20;
  const CStitches back = Loaded(file);
  ASSERT_GT(back.GetCount(), 2000);
  EXPECT_EQ(back.GetMaxX(), 5 * 32767);
  EXPECT_EQ(back.GetStitch(back.GetCount() - 1), (CStitch{kCmdEnd, 0, 0}));
}

namespace {

// A Yze file of the designs, each with its placement record (flags, x, y, scale bytes).
struct Placed {
  Bytes design;
  // Bit 0 makes a quarter turn, bit 1 a half turn, and bit 2 mirrors x before the turn. With 5, a
  // stitch of (10, 0) becomes (-10, 0) and then (0, 10).
  std::uint8_t flags;
  int x, y;
  // Percent added to the full size: 0 keeps it, 50 makes 10 units 15, and 100 makes them 20.
  std::int8_t scaleX, scaleY;
};

Bytes YzeFile(const std::vector<Placed>& designs) {
  Bytes file(86, 'Y');
  file.push_back(3);
  file.insert(file.end(), {'m', 'e', 'm'});
  file.insert(file.end(), 9, 0);
  file.push_back(static_cast<std::uint8_t>(designs.size()));
  // Offsets count from the start of the file to a design's placement record, so the table's own
  // four bytes per design come first. The part before the table has 100 bytes: with two designs
  // the first offset is 108, and the next lies 7 bytes plus the first design's size further on.
  std::size_t offset = file.size() + 4 * designs.size();
  for (const Placed& p : designs) {
    file.insert(file.end(), {static_cast<std::uint8_t>(offset >> 24), static_cast<std::uint8_t>(offset >> 16),
                             static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset)});
    offset += 7 + p.design.size();
  }
  for (const Placed& p : designs) {
    // Positions go as 16-bit two's complement, high byte first: -30 becomes 0xFF 0xE2.
    file.insert(file.end(), {p.flags, static_cast<std::uint8_t>(p.x >> 8), static_cast<std::uint8_t>(p.x),
                             static_cast<std::uint8_t>(p.y >> 8), static_cast<std::uint8_t>(p.y),
                             static_cast<std::uint8_t>(p.scaleX), static_cast<std::uint8_t>(p.scaleY)});
    file.insert(file.end(), p.design.begin(), p.design.end());
  }
  return file;
}

// Records are relative moves, so their sum is where the needle ends up, counted from the origin.
CommonTypes::PointI Sum(const std::vector<CStitch>& records) {
  CommonTypes::PointI sum{0, 0};
  for (const CStitch& r : records) {
    sum.x += r.dx;
    sum.y += r.dy;
  }
  return sum;
}

}  // namespace

TEST(Yze, DesignsArePlacedOnOneHoop) {
  CStitches one = Filled({{kCmdStitch, 10, 0}}, {Palette(2)});
  CStitches two = Filled({{kCmdStitch, 10, 0}}, {Palette(6)});
  const Bytes first = Saved(one);
  const Bytes second = Saved(two);
  const struct {
    std::uint8_t flags;
    std::int8_t scaleX, scaleY;
    CStitch last;
  } cases[] = {
      {0, 0, 0, {kCmdStitch, 10, 0}},
      {1, 100, 0, {kCmdStitch, 0, -20}},  // a quarter turn: the x scale goes to y
      {1, 0, 100, {kCmdStitch, 0, -10}},
      {5, 0, 100, {kCmdStitch, 0, 10}},  // mirrored
      {2, 0, 0, {kCmdStitch, -10, 0}},
      {4, 50, 0, {kCmdStitch, -15, 0}},
  };
  for (const auto& c : cases) {
    const Bytes file = YzeFile({{first, 0, 100, 50, 0, 0}, {second, c.flags, -30, 0, c.scaleX, c.scaleY}});
    const CStitches back = Loaded(file, kFormatYze);
    const std::vector<CStitch> records = Records(back);
    ASSERT_GE(records.size(), 6u);
    // The first design: jumps to (100, 50), its stitch, its end; then the second.
    const std::vector<CStitch> firstPart(records.begin(), records.begin() + 4);
    // The place (100, 50) in the file is (100, -50) in the buffer, reached with a jump and a
    // stitch. The first design keeps its end record, so an end can stand in the middle of the
    // buffer.
    EXPECT_EQ(firstPart, (std::vector<CStitch>{{kCmdJump, 80, -40}, {kCmdStitch, 20, -10},
                                               {kCmdStitch, 10, 0}, {kCmdEnd, 0, 0}}));
    EXPECT_EQ(records[4], (CStitch{kCmdColourChange, 0, 0}));
    EXPECT_EQ(records[records.size() - 2], c.last) << int{c.flags};
    EXPECT_EQ(records.back(), (CStitch{kCmdEnd, 0, 0}));
    // The second design lies at its own place, wherever the first one ended. The way there from
    // (110, -50) must therefore bring the needle to (-30, 0) before the last stitch.
    const CommonTypes::PointI end = Sum(records);
    EXPECT_EQ(end.x, -30 + c.last.dx);
    EXPECT_EQ(end.y, c.last.dy);
    EXPECT_EQ(back.GetNumberColours(), 2);
    EXPECT_EQ(back.GetColour(1), Palette(6));
  }
}

TEST(Yze, EmptyAndDamagedFiles) {
  const CStitches none = Loaded(YzeFile({}), kFormatYze);
  // No designs leave the buffer without records, not even the end that a Dze file without blocks
  // gives.
  EXPECT_EQ(none.GetCount(), 0);
  EXPECT_EQ(none.GetNumberColours(), 0);

  CStitches one = Filled({{kCmdStitch, 10, 0}, {kCmdStitch, 10, 0}}, {Palette(2)});
  const Bytes file = YzeFile({{Saved(one), 0, 0, 0, 0, 0}, {Saved(one), 0, 5, 5, 0, 0}});
  for (std::size_t size = 0; size < file.size(); ++size) {
    int status = -1;
    Loaded(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)), status, kFormatYze);
    EXPECT_EQ(status, kStatusMalformed) << size;
  }
  // Scaled up, a stitch longer than one record goes in parts.
  CStitches longStitch = Filled({{kCmdStitch, 120, 0}}, {Palette(2)});
  // Twice 120 is 240, too long for a signed byte. The parts are both stitches, unlike a long move
  // in the file, which reads as jumps.
  const CStitches back = Loaded(YzeFile({{Saved(longStitch), 0, 0, 0, 100, 0}}), kFormatYze);
  EXPECT_EQ(Records(back), (std::vector<CStitch>{{kCmdStitch, 120, 0}, {kCmdStitch, 120, 0}, {kCmdEnd, 0, 0}}));
}

}  // namespace dze_test
