/*
 * Checks the XXX format in both directions: cutting long moves, mapping colour slots to codes,
 * writing records and reading them back. Writer tests fill a CStitches, save it and look at the
 * bytes between the 256-byte header and the trailing block, or at fixed offsets in those two.
 * Reader tests build a file by hand from raw records, load it and compare commands and colours. A
 * design with more colours than the block has needles is followed through both directions, and
 * damaged input and refused output are checked by their status.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "FormatTestSupport.h"
#include "StitchBuffers.h"
#include "stitchformats/CompuXXX.h"
#include "stitchformats/SimpleDesign.h"

namespace compu_xxx_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

// Size of what the writer puts after the records. RecordsOf cuts it off the end, so the records
// can be compared without knowing their length beforehand.
constexpr std::size_t kTrailingBlockSize = 1873;

// Reads an unsigned little-endian number of up to four bytes, starting with the highest byte:
// 0x41, 0x4B, 0x4C gives 0x4C4B41, or 5,000,001. There is no bounds check, so the caller must know
// that the bytes exist.
std::uint32_t Le(const Bytes& bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes[at + static_cast<std::size_t>(i)];
  return v;
}

// The record stream of a saved buffer, without header and trailing block.
Bytes RecordsOf(CStitches stitches) {
  int status = -1;
  const Bytes bytes = SavedAs(kFormatXXX, stitches, status);
  EXPECT_EQ(status, kStatusOk);
  // A failed EXPECT_EQ does not leave the function, so a short buffer can still arrive here.
  // Without this test the two iterators below would cross.
  if (bytes.size() < 256 + kTrailingBlockSize) return {};
  return Bytes(bytes.begin() + 256, bytes.end() - static_cast<std::ptrdiff_t>(kTrailingBlockSize));
}

// A file of the records, with a trailing block of the needle colours when there are any.
Bytes File(const Bytes& records, const std::vector<std::uint32_t>& needles = {}, bool block = true) {
  Bytes bytes = records;
  // The header is all zero, so the field at 252 that holds the end of the records, and the colour
  // count at 39, say nothing. The reader has to find the end from the records themselves.
  bytes.insert(bytes.begin(), 256, 0);
  if (!block) return bytes;
  // The same start as in a written block: marker, needle count, colours. The block stops after the
  // two closing values and is much shorter than a written one.
  bytes.insert(bytes.end(), {0x7F, 0x7F, 3});
  const auto put = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // The count is the number of needles given. The writer puts 20 here instead and fills unused
  // slots with zero, so only files made by hand have other counts.
  put(static_cast<std::uint32_t>(needles.size()));
  for (const std::uint32_t c : needles) put(c);
  put(0);
  put(0xFFFFFF);
  return bytes;
}

// Runs one of the two cutting functions from the origin with a step limit of 80 and returns the
// records it made. The function writes at position and moves it on, but the buffer learns its
// length only through SetCount. The storage of 16 bounds the moves that may be passed.
std::vector<CStitch> Put(bool jump, int x2, int y2) {
  CStitches target;
  target.AllocStorage(16);
  int position = 0;
  (jump ? LongJumpStitchPut : LongStitchPut)(&target, 0, 0, x2, y2, 80, position);
  target.SetCount(position);
  return Records(target);
}

}  // namespace

TEST(CompuXXX, LongMoves) {
  // Only the last piece is a stitch; those before it are jumps, so the needle goes down once, at
  // the end. 170 is cut into 80, 80 and 10.
  EXPECT_EQ(Put(false, 170, 0),
            (std::vector<CStitch>{{kCmdJump, 80, 0}, {kCmdJump, 80, 0}, {kCmdStitch, 10, 0}}));
  // A rest of 2 gets no piece of its own: it joins the last one, which then exceeds the limit of
  // 80.
  EXPECT_EQ(Put(false, 162, 0), (std::vector<CStitch>{{kCmdJump, 80, 0}, {kCmdStitch, 82, 0}}));
  EXPECT_EQ(Put(true, 162, 0), (std::vector<CStitch>{{kCmdJump, 80, 0}, {kCmdJump, 82, 0}}));
  EXPECT_EQ(Put(true, 30, -40), (std::vector<CStitch>{{kCmdJump, 30, -40}}));
  EXPECT_TRUE(Put(false, 0, 0).empty());
  // Counting only.
  int position = 3;
  // With a null target nothing is stored, but position still advances by the three pieces, from 3
  // to 6. A caller can measure first and allocate afterwards.
  LongStitchPut(nullptr, 0, 0, 170, 0, 80, position);
  EXPECT_EQ(position, 6);

  // 571 pieces of (57, -57) overshoot (32300, -32300) by 247: the rest is cut again, so
  // that no step wraps and the pieces reach the end exactly.
  for (const bool jump : {false, true}) {
    CStitches target;
    // Leaves room for the 571 pieces and for those that the second cut adds.
    target.AllocStorage(700);
    int at = 0;
    (jump ? LongJumpStitchPut : LongStitchPut)(&target, 0, 0, 32300, -32300, 80, at);
    int counted = 0;
    (jump ? LongJumpStitchPut : LongStitchPut)(nullptr, 0, 0, 32300, -32300, 80, counted);
    // Counting and writing must agree, or storage sized by a counting pass would not fit.
    EXPECT_EQ(counted, at);
    target.SetCount(at);
    // The sum proves that no piece was lost or wrapped; the limits above hold for each axis on its
    // own.
    long x = 0, y = 0;
    for (const CStitch& r : Records(target)) {
      EXPECT_LE(std::abs(r.dx), 80);
      EXPECT_LE(std::abs(r.dy), 80);
      x += r.dx;
      y += r.dy;
    }
    EXPECT_EQ(x, 32300);
    EXPECT_EQ(y, -32300);
    EXPECT_EQ(Records(target).back().command, jump ? kCmdJump : kCmdStitch);
  }
}

TEST(CompuXXX, ColourCodes) {
  // The codes have gaps, after 19 and after 27, so a slot cannot be turned into its code by adding
  // a constant. The way back gives slot + 1, which keeps 0 free for xxxNORMALCOL and -1 for codes
  // that name no slot.
  const int codes[] = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 25, 26, 27, 45, 46, 47, 48, 49, 50};
  for (int slot = 0; slot < 20; ++slot) {
    EXPECT_EQ(XXXColourCode(slot), codes[slot]);
    EXPECT_EQ(XXXColourCodeValue(codes[slot]), slot + 1);
  }
  EXPECT_EQ(XXXColourCodeValue(xxxNORMALCOL), 0);
  EXPECT_EQ(XXXColourCodeValue(51), -1);
  EXPECT_EQ(XXXColourCodeValue(7), -1);
}

TEST(CompuXXX, WrittenRecords) {
  struct Case {
    const char* name;
    std::vector<CStitch> commands;
    Bytes records;
  };
  // A short stitch is two signed bytes. From 121 on, and for -128, the record is 0x7D with two
  // 16-bit little-endian deltas, so a first byte of 0x7D to 0x7F can introduce a code. Jumps use
  // 0x7F 0x01 when short and 0x7E when long. Jumps in line are summed into one long record, even
  // when the sum is small: 10 + 10 gives 0x14, and 100 + 100 gives 0xC8. A stop is written as 0x7F
  // 0x09, the code of slot 0, which is the current slot there.
  const Case cases[] = {
      {"short stitch", {{kCmdStitch, 120, 0}}, {0x78, 0x00}},
      {"long stitch", {{kCmdStitch, 121, 0}}, {0x7D, 0x79, 0x00, 0x00, 0x00}},
      {"stitch of -128", {{kCmdStitch, 0, -128}}, {0x7D, 0x00, 0x00, 0x80, 0xFF}},
      // Every needle goes down: the stitches after a jump in line stay stitches.
      {"a jump going on straight into stitches", {{kCmdJump, 10, 0}, {kCmdStitch, 10, 0}, {kCmdStitch, 10, 0}},
       {0x7F, 0x01, 0x0A, 0x00, 0x0A, 0x00, 0x0A, 0x00}},
      {"jumps going on straight", {{kCmdJump, 10, 0}, {kCmdJump, 10, 0}}, {0x7E, 0x14, 0x00, 0x00, 0x00}},
      {"jumps going on straight into a stitch", {{kCmdJump, 100, 0}, {kCmdJump, 100, 0}, {kCmdStitch, 100, 0}},
       {0x7E, 0xC8, 0x00, 0x00, 0x00, 0x64, 0x00}},
      {"a slight turn is no straight line", {{kCmdJump, 10, 0}, {kCmdJump, 10, 1}},
       {0x7F, 0x01, 0x0A, 0x00, 0x7F, 0x01, 0x0A, 0x01}},
      {"a jump turning", {{kCmdJump, 10, 0}, {kCmdStitch, 0, 10}},
       {0x7F, 0x01, 0x0A, 0x00, 0x00, 0x0A}},
      {"long jump", {{kCmdJump, -128, 0}, {kCmdStitch, 5, 5}},
       {0x7E, 0x80, 0xFF, 0x00, 0x00, 0x05, 0x05}},
      {"trim and stop", {{kCmdStitch, 1, 1}, {kCmdTrim, 0, 0}, {kCmdStop, 0, 0}},
       {0x01, 0x01, 0x7F, 0x03, 0x00, 0x00, 0x7F, 0x09, 0x00, 0x00}},
      {"the end ends the records", {{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}, {kCmdStitch, 2, 2}},
       {0x01, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RecordsOf(Filled(c.commands)), c.records);
  }
}

TEST(CompuXXX, ColourSlots) {
  const std::uint32_t a = 0x0000FF, b = 0x00FF00;
  // Three blocks in two colours, with the first colour coming back. The change to the new colour
  // is written as code 8, the next slot, and the return to slot 0 as its own code 9.
  CStitches stitches = Filled({{kCmdStitch, 1, 1}, {kCmdColourChange, 0, 0}, {kCmdStitch, 1, 1},
                               {kCmdColourChange, 0, 0}, {kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}},
                              {a, b, a});
  int status = -1;
  const Bytes bytes = SavedAs(kFormatXXX, stitches, status);
  ASSERT_EQ(status, kStatusOk);
  const Bytes records(bytes.begin() + 256, bytes.end() - static_cast<std::ptrdiff_t>(kTrailingBlockSize));
  EXPECT_EQ(records, (Bytes{0x01, 0x01, 0x7F, 0x08, 0x00, 0x00, 0x01, 0x01, 0x7F, 0x09, 0x00, 0x00, 0x01, 0x01}));

  // Header: records counted per colour, the number of needle colours, the design's size,
  // the end of the records.
  EXPECT_EQ(Le(bytes, 23, 3), 5u);
  EXPECT_EQ(Le(bytes, 39, 2), 2u);
  EXPECT_EQ(Le(bytes, 45, 2), 3u);
  EXPECT_EQ(Le(bytes, 47, 2), 3u);
  EXPECT_EQ(Le(bytes, 252, 4), 256u + records.size());

  // Trailing block: two slots, then zero; usage 3 and 2 records.
  const std::size_t block = 256 + records.size();
  EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(block), bytes.begin() + static_cast<std::ptrdiff_t>(block) + 3),
            (Bytes{0x7F, 0x7F, 0x03}));
  // The block has a fixed 20 slots of four bytes from offset 7, so the values after them start at
  // 7 + 80 = 87, however many colours are in use.
  EXPECT_EQ(Le(bytes, block + 3, 4), 20u);
  EXPECT_EQ(Le(bytes, block + 7, 4), a);
  EXPECT_EQ(Le(bytes, block + 11, 4), b);
  EXPECT_EQ(Le(bytes, block + 15, 4), 0u);
  EXPECT_EQ(Le(bytes, block + 87, 4), 0u);
  EXPECT_EQ(Le(bytes, block + 91, 4), 0xFFFFFFu);
  EXPECT_EQ(Le(bytes, block + 95, 4), 1u);
  // Each slot has an entry of 62 bytes with its record count at offset 8. The first colour has two
  // stitches and one change, the second one of each.
  const std::size_t slots = block + 99 + 90;
  EXPECT_EQ(Le(bytes, slots + 8, 4), 3u);
  EXPECT_EQ(Le(bytes, slots + 62 + 8, 4), 2u);
  EXPECT_EQ(Le(bytes, bytes.size() - 44, 4), 10u);

  const CStitches loaded = LoadedAs(kFormatXXX, bytes, status);
  ASSERT_EQ(status, kStatusOk);
  // The colours come back per block, not per needle, so the repeated one counts twice.
  ASSERT_EQ(loaded.GetNumberColours(), 3);
  EXPECT_EQ(loaded.GetColour(0), a);
  EXPECT_EQ(loaded.GetColour(1), b);
  EXPECT_EQ(loaded.GetColour(2), a);

  // The count is for other readers: ours reads the file the same without it.
  Bytes without = bytes;
  without[39] = without[40] = 0;
  const CStitches alike = LoadedAs(kFormatXXX, without, status);
  ASSERT_EQ(status, kStatusOk);
  EXPECT_EQ(Records(alike), Records(loaded));
  ASSERT_EQ(alike.GetNumberColours(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(alike.GetColour(i), loaded.GetColour(i)) << i;
}

TEST(CompuXXX, TheColourCountIsOfTheNeedlesWritten) {
  // 22 distinct colours: the trailing block holds 20.
  std::vector<CStitch> commands{{kCmdStitch, 1, 1}};
  std::vector<std::uint32_t> colours{0x010000};
  for (std::uint32_t k = 1; k < 22; ++k) {
    // One change and one stitch per further colour; a block without stitches would not show that
    // its colour is used.
    commands.insert(commands.end(), {{kCmdColourChange, 0, 0}, {kCmdStitch, 1, 1}});
    colours.push_back(0x010000 * (k + 1));
  }
  commands.push_back({kCmdEnd, 0, 0});
  CStitches stitches = Filled(commands, colours);
  int status = -1;
  const Bytes bytes = SavedAs(kFormatXXX, stitches, status);
  ASSERT_EQ(status, kStatusOk);
  EXPECT_EQ(Le(bytes, 39, 2), 20u);
}

TEST(CompuXXX, ColoursBeyondTheNeedlesAreSewnWithTheNearestAndNamed) {
  // 20 greys, then a colour near the ninth, white, and the second grey again.
  std::vector<rgbData> list;
  // The greys run from 0 to 228 in steps of 12, so the ninth is 96 and the last, 228, is the
  // nearest to white.
  for (std::uint8_t k = 0; k < 20; ++k) list.push_back(MakeRGB(12 * k, 12 * k, 12 * k));
  list.insert(list.end(), {MakeRGB(97, 95, 96), MakeRGB(255, 255, 255), MakeRGB(12, 12, 12)});
  const std::vector<rgbData> needles = XXXNeedleColours(list);
  EXPECT_EQ(needles, std::vector<rgbData>(list.begin(), list.begin() + 20));
  const std::vector<XXXMergedColour> merged = XXXMergedColours(list);
  // Two and not three: the last colour of the list equals the second grey and so has its own
  // needle, although it comes after the 20 slots are full.
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].colour, MakeRGB(97, 95, 96));
  EXPECT_EQ(merged[0].needle, MakeRGB(96, 96, 96));
  EXPECT_EQ(merged[1].colour, MakeRGB(255, 255, 255));
  EXPECT_EQ(merged[1].needle, MakeRGB(228, 228, 228));
  // Exactly 20 colours fit, so nothing is merged.
  EXPECT_TRUE(XXXMergedColours(std::span<const rgbData>(list.data(), 20)).empty());

  // The writer sews each block with the needle named, and keeps the others' own.
  std::vector<CStitch> commands{{kCmdStitch, 1, 1}};
  for (std::size_t k = 1; k < list.size(); ++k) commands.insert(commands.end(), {{kCmdColourChange, 0, 0}, {kCmdStitch, 1, 1}});
  commands.push_back({kCmdEnd, 0, 0});
  CStitches stitches = Filled(commands, list);
  int status = -1;
  const CStitches loaded = LoadedAs(kFormatXXX, SavedAs(kFormatXXX, stitches, status), status);
  ASSERT_EQ(status, kStatusOk);
  ASSERT_EQ(loaded.GetNumberColours(), 23);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(loaded.GetColour(k), list[static_cast<std::size_t>(k)]) << k;
  EXPECT_EQ(loaded.GetColour(20), merged[0].needle);
  EXPECT_EQ(loaded.GetColour(21), merged[1].needle);
  EXPECT_EQ(loaded.GetColour(22), list[1]);

  // A design's colours are those of its relative stitches, the form the dispatch writes.
  CSimpleDesign design;
  // The stitch's colour index has to match the thread added just before it, so both use k.
  for (std::size_t k = 0; k < list.size(); ++k) {
    ColourData thread;
    thread.colours[0] = list[k];
    design.AddColourStitch(thread, CommonTypes::PointI{static_cast<int>(k), 0}, false);
    design.AddStitch(CAbsStitch({static_cast<int>(k), 5}, static_cast<std::int32_t>(k), kAbsStitchNormal));
  }
  const std::vector<XXXMergedColour> ofDesign = XXXMergedColours(design);
  ASSERT_EQ(ofDesign.size(), 2u);
  EXPECT_EQ(ofDesign[0].colour, merged[0].colour);
  EXPECT_EQ(ofDesign[1].needle, merged[1].needle);
}

TEST(CompuXXX, Reading) {
  struct Case {
    const char* name;
    Bytes records;
    std::vector<CStitch> commands;
  };
  // No case has a trailing block. Deltas inside a trim or colour record become a jump of their
  // own, and long moves are cut on loading as in LongMoves: 0xAA is 170, read as 80, 80 and 10.
  // The ignored codes have no delta bytes, so the reader must skip two bytes and not four. A
  // record cut off in the middle is dropped without an error, and each result closes with an end
  // command.
  const Case cases[] = {
      {"long stitch", {0x7D, 0xAA, 0x00, 0x00, 0x00, 0x7F, 0x7F},
       {{kCmdJump, 80, 0}, {kCmdJump, 80, 0}, {kCmdStitch, 10, 0}, {kCmdEnd, 0, 0}}},
      // A zero stitch is a needle going down where it stands, also as the last record.
      {"a zero stitch is kept, a zero jump adds nothing",
       {0x00, 0x00, 0x7F, 0x01, 0x00, 0x00, 0x03, 0x04, 0x00, 0x00, 0x7F, 0x7F},
       {{kCmdStitch, 0, 0}, {kCmdStitch, 3, 4}, {kCmdStitch, 0, 0}, {kCmdEnd, 0, 0}}},
      {"ignored codes", {0x7F, 0x02, 0x7F, 0x04, 0x7F, 0x18, 0x7F, 0x1C, 0x7F, 0x33, 0x01, 0x01, 0x7F, 0x7F},
       {{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}}},
      {"trim then jump", {0x7F, 0x03, 0x05, 0x00, 0x7F, 0x7F},
       {{kCmdTrim, 0, 0}, {kCmdJump, 5, 0}, {kCmdEnd, 0, 0}}},
      {"trim then long jump", {0x7F, 0x03, 0x7E, 0x64, 0x00, 0x00, 0x00, 0x7F, 0x7F},
       {{kCmdTrim, 0, 0}, {kCmdJump, 80, 0}, {kCmdJump, 20, 0}, {kCmdEnd, 0, 0}}},
      {"next colour with a jump: jump first",
       {0x01, 0x01, 0x7F, 0x08, 0x05, 0x00, 0x01, 0x01, 0x7F, 0x7F},
       {{kCmdStitch, 1, 1}, {kCmdJump, 5, 0}, {kCmdColourChange, 0, 0}, {kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}}},
      {"a slot's colour with a jump: colour first",
       {0x01, 0x01, 0x7F, 0x0A, 0x05, 0x00, 0x01, 0x01, 0x7F, 0x7F},
       {{kCmdStitch, 1, 1}, {kCmdColourChange, 0, 0}, {kCmdJump, 5, 0}, {kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}}},
      {"a trailing colour change is dropped", {0x01, 0x01, 0x7F, 0x08, 0x00, 0x00, 0x7F, 0x7F},
       {{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}}},
      // A stop is written as a change to the current slot: a stop and the change after it.
      {"colour changes in a row are each kept",
       {0x01, 0x01, 0x7F, 0x09, 0x00, 0x00, 0x7F, 0x0A, 0x00, 0x00, 0x01, 0x01, 0x7F, 0x7F},
       {{kCmdStitch, 1, 1}, {kCmdColourChange, 0, 0}, {kCmdColourChange, 0, 0}, {kCmdStitch, 1, 1},
        {kCmdEnd, 0, 0}}},
      {"records cut short", {0x01, 0x01, 0x7F, 0x01, 0x05}, {{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const CStitches loaded = LoadedAs(kFormatXXX, File(c.records, {}, false), status);
    EXPECT_EQ(status, kStatusOk);
    EXPECT_EQ(Records(loaded), c.commands);
  }
}

TEST(CompuXXX, ColoursOfTheRecords) {
  // Without a trailing block: the Brl palette, code 8 the next entry, others their slot.
  const Bytes records = {0x01, 0x01, 0x7F, 0x08, 0x00, 0x00, 0x01, 0x01, 0x7F, 0x0C, 0x00, 0x00,
                         0x01, 0x01, 0x7F, 0x08, 0x00, 0x00, 0x01, 0x01};
  int status = -1;
  CStitches loaded = LoadedAs(kFormatXXX, File(records, {}, false), status);
  ASSERT_EQ(status, kStatusOk);
  ASSERT_EQ(loaded.GetNumberColours(), 4);
  // The palette entry is the slot plus one, so slot 0 starts at entry 1.
  EXPECT_EQ(loaded.GetColour(0), GetBrlqRGB(1));
  EXPECT_EQ(loaded.GetColour(1), GetBrlqRGB(2));
  EXPECT_EQ(loaded.GetColour(2), GetBrlqRGB(4));  // code 12: slot 3
  EXPECT_EQ(loaded.GetColour(3), GetBrlqRGB(5));

  // With one: the needles' colours; a slot beyond the needles wraps round them.
  Bytes withBlock = records;
  withBlock.insert(withBlock.end(), {0x7F, 0x0E, 0x00, 0x00, 0x01, 0x01});  // code 14: slot 5
  loaded = LoadedAs(kFormatXXX, File(withBlock, {0x11, 0x22, 0x33}), status);
  ASSERT_EQ(status, kStatusOk);
  ASSERT_EQ(loaded.GetNumberColours(), 5);
  // Code 8 counts on from the unwrapped slot: after slot 3 comes slot 4, and 4 mod 3 gives 0x22.
  const std::uint32_t expected[] = {0x11, 0x22, 0x11 /* slot 3 mod 3 */, 0x22, 0x33 /* slot 5 mod 3 */};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(loaded.GetColour(i), expected[i]) << i;
}

TEST(CompuXXX, ColourChangesInARowKeepTheirColours) {
  // A stop in slot 0 (code 9), then a change to slot 1 (code 8, the next).
  const Bytes records = {0x01, 0x01, 0x7F, 0x09, 0x00, 0x00, 0x7F, 0x08, 0x00, 0x00, 0x01, 0x01};
  int status = -1;
  const CStitches loaded = LoadedAs(kFormatXXX, File(records, {0x11, 0x22}), status);
  ASSERT_EQ(status, kStatusOk);
  // Two changes make three colours, although no stitch lies between them. If the stop's change
  // were folded into the next one, the later colours would move up by one block.
  ASSERT_EQ(loaded.GetNumberColours(), 3);
  EXPECT_EQ(loaded.GetColour(0), 0x11u);
  EXPECT_EQ(loaded.GetColour(1), 0x11u);
  EXPECT_EQ(loaded.GetColour(2), 0x22u);
}

TEST(CompuXXX, DamagedFiles) {
  int status = -1;
  LoadedAs(kFormatXXX, ContainerBytes(), status);
  EXPECT_EQ(status, kStatusMalformed);
  LoadedAs(kFormatXXX, Bytes(100, 0), status);  // no whole header
  EXPECT_EQ(status, kStatusMalformed);

  // Offset 252 holds the end of the records, here set far beyond a file of 277 bytes.
  Bytes far = File({0x01, 0x01}, {0x11});
  far[252] = 0x41;
  far[253] = 0x4B;
  far[254] = 0x4C;  // 5,000,001
  LoadedAs(kFormatXXX, far, status);
  EXPECT_EQ(status, kStatusMalformed);

  // A block that declares zero needles is an error, while a file with no block at all loads with
  // the palette colours.
  LoadedAs(kFormatXXX, File({0x01, 0x01}, {}), status);  // no needles
  EXPECT_EQ(status, kStatusMalformed);
  Bytes many = File({0x01, 0x01}, {0x11});
  many[256 + 2 + 3 + 3] = 0x10;  // 16 million needles in a few bytes
  LoadedAs(kFormatXXX, many, status);
  EXPECT_EQ(status, kStatusMalformed);
}

TEST(CompuXXX, RefusedOutput) {
  CStitches stitches = Filled({{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}});
  RefusingRetriever invalid;
  // Both states of the retriever must lead to the same status, so a caller cannot tell them apart
  // by it.
  EXPECT_EQ(stitches.Save(invalid, kFormatXXX, nullptr, nullptr), kStatusNoOutput);
  invalid.valid = true;
  EXPECT_EQ(stitches.Save(invalid, kFormatXXX, nullptr, nullptr), kStatusNoOutput);
}

}  // namespace compu_xxx_test
