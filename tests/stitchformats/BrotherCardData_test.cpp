/*
 * Pins the byte form of Brother card stitch blocks, as written from stitch records and as read
 * back. Saved runs the writer into a memory stream, ReadBlock runs the reader over given bytes,
 * and Head puts a block head before a hand-made list. A written block holds a five-byte count, the
 * sizes, a start position at byte 16 and the stitch list from byte 20 up to FF, while the colours
 * go to a separate list. Unless the axes are swapped, y changes sign between records and bytes.
 * Further tests call the helpers for single values, jumps, counts and headers directly.
 */
#include "stitchformats/BrotherCardData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "DesignBuilding.h"
#include "StitchBuffers.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/BaseReadWrite.h"
#include "stitchformats/Format.h"
#include "stitchformats/RelativeStitches.h"
#include "stitchformats/ThreadPalettes.h"

namespace brother_card_data_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// What one save left behind. The status of -1 and the 0xEE fill are there to be overwritten, so a
// test can tell which bytes the writer touched; the ten bytes beyond kCardDataColourListSize are
// spare.
struct Block {
  int status = -1;
  Bytes bytes;
  Bytes colourList = Bytes(kCardDataColourListSize + 10, 0xEE);
};

// Takes either kind of stitch source, CStitches or CRelativeStitches. Null hoop pointers stand for
// no hoop.
template <class Source>
Block Saved(const Source& source, BrotherCardDataXyFlip flip = XyFlipNone,
            const int* hoopWidth = nullptr, const int* hoopHeight = nullptr) {
  Block block;
  Archivers::MemoryStreamRW<> stream;
  block.status = SaveBrotherCardData(source, stream, block.colourList, flip, hoopWidth, hoopHeight);
  block.bytes = stream.Bytes();
  // The stream has to be left at its end, behind the block, so that a following write would append
  // and not overwrite.
  EXPECT_EQ(stream.GetPos(), block.bytes.size());
  return block;
}

// The stitch list behind the list head and the start position.
Bytes ListOf(const Block& block) {
  // A refused save leaves no bytes. The empty list then fails the comparison instead of forming a
  // range past the end.
  if (block.bytes.size() < 20) return {};
  return Bytes(block.bytes.begin() + 20, block.bytes.end());
}

// The values of -1 show whether ReadCardData set the status and the count.
struct Read {
  int status = -1;
  int count = -1;
  CStitchBuildingArray records;
};

// `swap` exchanges x and y on reading. `pec` chooses between two readings: as PEC the start
// position is dropped and an end record is added, as PES the start becomes a jump and no end
// record is added.
Read ReadBlock(const Bytes& bytes, bool swap, bool pec) {
  Read read;
  Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
  read.status = ReadCardData(stream, read.records, swap, pec, read.count);
  return read;
}

// A block head of the given sizes and start, to put a list behind.
Bytes Head(Bytes list, Bytes start = {0x90, 0x00, 0x90, 0x00}) {
  // The count stays 0 whatever the list's length, since the reader finds the list's end by FF or
  // by the end of the stream. Both sizes are 16 (10 00). The default start is (0, 0), which leaves
  // no record when read as PES.
  Bytes bytes = {0x00, 0x00, 0x00, 0x00, 0x00, 0x31, 0xFF, 0xF0, 0x10, 0x00, 0x10, 0x00,
                 0xE0, 0x01, 0xB0, 0x01};
  bytes.insert(bytes.end(), start.begin(), start.end());
  bytes.insert(bytes.end(), list.begin(), list.end());
  return bytes;
}

// The sum of the steps of the stitch and jump records.
std::pair<int, int> Moved(const std::vector<CStitch>& records) {
  int x = 0, y = 0;
  for (const CStitch& r : records) {
    if (r.command != kCmdStitch && r.command != kCmdJump) continue;
    x += r.dx;
    y += r.dy;
  }
  return {x, y};
}

// The colour list's entry for a black thread; white is 29.
const std::uint8_t kBlackEntry = 19 + 1;

}  // namespace

TEST(BrotherCardData, OneStitchGivesTheKnownBlock) {
  const CStitches source = Filled({{kCmdStitch, 10, 0}, {kCmdEnd, 0, 0}});
  const Block block = Saved(source);
  EXPECT_EQ(block.status, kStatusOk);
  // Byte 2 holds 17, that is 23, the size of the whole block with the count field included. The
  // sizes are 10 and 0, and the start is (0, 0) because the design does not reach left of or above
  // its origin.
  const Bytes expected = {0x00, 0x00, 0x17, 0x00, 0x00, 0x31, 0xFF, 0xF0, 0x0A, 0x00, 0x00, 0x00,
                          0xE0, 0x01, 0xB0, 0x01, 0x90, 0x00, 0x90, 0x00, 0x0A, 0x00, 0xFF};
  EXPECT_EQ(block.bytes, expected);
  // The first entry is the number of colour changes, one less than the number of colours. The
  // colours follow from entry 1, and what lies behind them stays untouched.
  EXPECT_EQ(block.colourList[0], 0);
  EXPECT_EQ(block.colourList[1], kBlackEntry);
  EXPECT_EQ(block.colourList[2], 0xEE);
}

// A value from -64 to 63 takes one byte. Others take two, with the high bit set and twelve bits of
// value: -65 is FBF, written 8F BF. Y is written negated, so a dy of 64 still fits the short form
// as -64 (40), while a dy of -128 becomes 128 (80 80).
TEST(BrotherCardData, StitchLists) {
  const CStitch end{kCmdEnd, 0, 0};
  // Behind a trim, the jumps and the stitch that follow are summed into one trim jump with a zero
  // stitch behind it: 100 + 5 = 105 gives A0 69 A0 00 00 00. If a colour change or another trim
  // comes first, the trim jump takes just the moves so far and no zero stitch is written there.
  struct Case {
    const char* name;
    std::vector<CStitch> records;
    // Expected bytes from byte 20 on. 90 marks the values of a plain jump, A0 those of a trim
    // jump, and FE B0 a colour change, whose next byte goes 2, 1, 2 in turn.
    Bytes list;
  };
  // A long jump is shared out with the remainder in its last record: 40 times 125 is 5000, written
  // as 1666 (682), 1666 and 1668 (684). Within a colour a pending jump is added to the next
  // stitch, 20 + 3 = 23 (17), unless the sum passes twelve bits: 17 times 125 is 2125, so it goes
  // out as jumps of 1062 and 1063. A list that ends on a jump or a trim, or has no records, gets a
  // zero stitch before FF.
  const Case cases[] = {
      {"63 and -64 are short", {{kCmdStitch, 63, 64}, end}, {0x3F, 0x40, 0xFF}},
      {"64 is long", {{kCmdStitch, 64, 0}, end}, {0x80, 0x40, 0x00, 0xFF}},
      {"-65 and 128 are long", {{kCmdStitch, -65, -128}, end}, {0x8F, 0xBF, 0x80, 0x80, 0xFF}},
      {"a long jump in three equal records and a closing zero stitch",
       Joined({Repeated(40, {kCmdJump, 125, 0}), {end}}),
       {0x96, 0x82, 0x90, 0x00, 0x96, 0x82, 0x90, 0x00, 0x96, 0x84, 0x90, 0x00, 0x00, 0x00, 0xFF}},
      {"colour changes toggle, with a zero jump unless a jump follows",
       {{kCmdStitch, 1, 0},
        {kCmdColourChange, 0, 0},
        {kCmdStitch, 1, 0},
        {kCmdColourChange, 0, 0},
        {kCmdJump, 5, 0},
        {kCmdStitch, 1, 0},
        {kCmdColourChange, 0, 0},
        {kCmdStitch, 1, 0},
        end},
       {0x01, 0x00, 0xFE, 0xB0, 0x02, 0x90, 0x00, 0x90, 0x00, 0x01, 0x00, 0xFE, 0xB0, 0x01, 0x90,
        0x06, 0x90, 0x00, 0x00, 0x00, 0xFE, 0xB0, 0x02, 0x90, 0x00, 0x90, 0x00, 0x01, 0x00, 0xFF}},
      {"a jump within a colour goes into the next stitch",
       {{kCmdStitch, 1, 0}, {kCmdJump, 20, 0}, {kCmdStitch, 3, 4}, end},
       {0x01, 0x00, 0x17, 0x7C, 0xFF}},
      {"a jump that does not fit with the stitch is written apart",
       Joined({{{kCmdStitch, 1, 0}}, Repeated(17, {kCmdJump, 125, 0}), {{kCmdStitch, 0, 0}, end}}),
       {0x01, 0x00, 0x94, 0x26, 0x90, 0x00, 0x94, 0x27, 0x90, 0x00, 0x00, 0x00, 0xFF}},
      // The zero stitch is the design's last stitch: none other closes the list.
      {"a trim then a stitch: one trim jump and a zero stitch",
       {{kCmdStitch, 1, 0}, {kCmdTrim, 0, 0}, {kCmdStitch, 10, -5}, end},
       {0x01, 0x00, 0xA0, 0x0A, 0xA0, 0x05, 0x00, 0x00, 0xFF}},
      {"a trim then a trim",
       {{kCmdStitch, 1, 0}, {kCmdTrim, 0, 0}, {kCmdTrim, 0, 0}, {kCmdStitch, 2, 0}, end},
       {0x01, 0x00, 0xA0, 0x00, 0xA0, 0x00, 0xA0, 0x02, 0xA0, 0x00, 0x00, 0x00, 0xFF}},
      {"a trim whose jumps lead to the last stitch",
       {{kCmdStitch, 1, 0}, {kCmdTrim, 0, 0}, {kCmdJump, 100, 0}, {kCmdStitch, 5, 0}, end},
       {0x01, 0x00, 0xA0, 0x69, 0xA0, 0x00, 0x00, 0x00, 0xFF}},
      {"a trim takes the jumps and the stitch behind them",
       {{kCmdStitch, 1, 0},
        {kCmdTrim, 0, 0},
        {kCmdJump, 100, 0},
        {kCmdJump, 100, 0},
        {kCmdStitch, 5, 0},
        {kCmdStitch, 1, 0},
        end},
       {0x01, 0x00, 0xA0, 0xCD, 0xA0, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF}},
      {"a trim whose jumps lead to a colour change",
       {{kCmdStitch, 1, 0},
        {kCmdTrim, 0, 0},
        {kCmdJump, 100, 0},
        {kCmdColourChange, 0, 0},
        {kCmdStitch, 1, 0},
        end},
       {0x01, 0x00, 0xA0, 0x64, 0xA0, 0x00, 0xFE, 0xB0, 0x02, 0x90, 0x00, 0x90, 0x00, 0x01, 0x00,
        0xFF}},
      {"ending in a trim",
       {{kCmdStitch, 1, 0}, {kCmdTrim, 0, 0}, end},
       {0x01, 0x00, 0xA0, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFF}},
      {"a trim as the last record",
       {{kCmdStitch, 1, 0}, {kCmdTrim, 0, 0}},
       {0x01, 0x00, 0x00, 0x00, 0xFF}},
      {"ending in a jump",
       {{kCmdStitch, 1, 0}, {kCmdJump, 3, 0}, end},
       {0x01, 0x00, 0x90, 0x03, 0x90, 0x00, 0x00, 0x00, 0xFF}},
      {"a stop writes the pending jump and no mark",
       {{kCmdStitch, 1, 0}, {kCmdJump, 3, 0}, {kCmdStop, 0, 0}, {kCmdStitch, 1, 0}, end},
       {0x01, 0x00, 0x90, 0x03, 0x90, 0x00, 0x01, 0x00, 0xFF}},
      {"records after the end are not written",
       {{kCmdStitch, 1, 0}, end, {kCmdStitch, 1, 0}},
       {0x01, 0x00, 0xFF}},
      {"no records", {}, {0x00, 0x00, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Block block = Saved(Filled(c.records));
    EXPECT_EQ(block.status, kStatusOk);
    EXPECT_EQ(ListOf(block), c.list);
    ASSERT_GE(block.bytes.size(), 5u);
    // The count is little-endian in three bytes from offset 2 and covers the entire block, head
    // included.
    EXPECT_EQ(block.bytes[2] | block.bytes[3] << 8 | block.bytes[4] << 16, block.bytes.size());
  }
}

TEST(BrotherCardData, OrientationsAndHoop) {
  // Running sums (-30, 20) and (20, -40): left -30, right 20, top -40, bottom 20.
  const CStitches source = Filled({{kCmdStitch, -30, 20}, {kCmdStitch, 50, -60}, {kCmdEnd, 0, 0}});
  // Hoop sides are in millimetres and block sizes in tenths, so 100 and 130 become 1000 (3E8) and
  // 1300 (514). The start is then half of each side, 500 (1F4) and 650 (28A), and no longer
  // depends on the design's reach.
  const int hoopW = 100, hoopH = 130;
  struct Case {
    const char* name;
    BrotherCardDataXyFlip flip;
    bool hoop;
    Bytes sizes;
    Bytes startAndList;
  };
  // The first stitch, (-30, 20), goes out as (-30, -20) unturned, as (20, -30) swapped and as
  // (-20, 30) swapped and negated. Without a hoop the sizes are the design's extent, 50 by 60, and
  // they trade places when turned. A hoop changes the sizes and the start but leaves the list
  // alone.
  const Case cases[] = {
      {"none", XyFlipNone, false, {0x32, 0x00, 0x3C, 0x00},
       {0x90, 0x1E, 0x90, 0x14, 0x62, 0x6C, 0x32, 0x3C, 0xFF}},
      {"swap", XyFlipSwap, false, {0x3C, 0x00, 0x32, 0x00},
       {0x90, 0x28, 0x90, 0x1E, 0x14, 0x62, 0x44, 0x32, 0xFF}},
      {"swap negated", XyFlipSwapNegated, false, {0x3C, 0x00, 0x32, 0x00},
       {0x90, 0x28, 0x90, 0x1E, 0x6C, 0x1E, 0x3C, 0x4E, 0xFF}},
      {"none in a hoop", XyFlipNone, true, {0xE8, 0x03, 0x14, 0x05},
       {0x91, 0xF4, 0x92, 0x8A, 0x62, 0x6C, 0x32, 0x3C, 0xFF}},
      {"swap in a hoop", XyFlipSwap, true, {0x14, 0x05, 0xE8, 0x03},
       {0x92, 0x8A, 0x91, 0xF4, 0x14, 0x62, 0x44, 0x32, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Block block = c.hoop ? Saved(source, c.flip, &hoopW, &hoopH) : Saved(source, c.flip);
    // Asserted, because a refused block has no bytes for the ranges taken below.
    ASSERT_EQ(block.status, kStatusOk);
    EXPECT_EQ(Bytes(block.bytes.begin() + 8, block.bytes.begin() + 12), c.sizes);
    EXPECT_EQ(Bytes(block.bytes.begin() + 16, block.bytes.end()), c.startAndList);
  }
  // One hoop size alone is not a hoop.
  EXPECT_EQ(Saved(source, XyFlipNone, &hoopW, nullptr).bytes, Saved(source).bytes);
}

TEST(BrotherCardData, AStartBeyondItsTwelveBitsIsRefusedUnwritten) {
  // Without a hoop the start is how far the design reaches left of and above its origin
  // (up is +y here): 2047 at most, or 12 bits would place it 409.6 mm away. Turned, it is
  // how far the design reaches below and left.
  struct Case {
    const char* name;
    std::vector<CStitch> records;
    BrotherCardDataXyFlip flip;
    Bytes start;  // empty: refused
  };
  // Makes n equal jumps and a zero stitch, so the farthest point lies n steps from the origin.
  const auto reach = [](int dx, int dy, int n) {
    return Joined({Repeated(n, {kCmdJump, static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy)}),
                   {{kCmdStitch, 0, 0}, {kCmdEnd, 0, 0}}});
  };
  // The limit is met from both sides: 20 jumps of -100 and one of -47 reach 2047 (7FF) and fit, 16
  // jumps of -128 reach 2048 and do not. A design reaching only right or below has a start of 0
  // unturned, however large it is.
  const Case cases[] = {
      {"3000 left", reach(-100, 0, 30), XyFlipNone, {}},
      {"2100 left", reach(-100, 0, 21), XyFlipNone, {}},
      {"2047 left", Joined({Repeated(20, {kCmdJump, -100, 0}), {{kCmdJump, -47, 0}, {kCmdStitch, 0, 0}}}),
       XyFlipNone, {0x97, 0xFF, 0x90, 0x00}},
      {"2048 left", Joined({Repeated(16, {kCmdJump, -128, 0}), {{kCmdStitch, 0, 0}}}), XyFlipNone, {}},
      {"2100 above", reach(0, 100, 21), XyFlipNone, {}},
      {"2100 below", reach(0, -100, 21), XyFlipNone, {0x90, 0x00, 0x90, 0x00}},
      {"2100 below turned", reach(0, -100, 21), XyFlipSwap, {}},
      {"2100 left turned", reach(-100, 0, 21), XyFlipSwapNegated, {}},
      {"3000 right", reach(100, 0, 30), XyFlipNone, {0x90, 0x00, 0x90, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Block block = Saved(Filled(c.records), c.flip);
    if (c.start.empty()) {
      // The refusal has to come before either output is touched, so the stream is empty and the
      // colour list still has its fill value.
      EXPECT_EQ(block.status, kStatusMalformed);
      EXPECT_TRUE(block.bytes.empty());
      EXPECT_EQ(block.colourList[0], 0xEE);
      continue;
    }
    ASSERT_EQ(block.status, kStatusOk);
    EXPECT_EQ(Bytes(block.bytes.begin() + 16, block.bytes.begin() + 20), c.start);
  }
  // The sizes are the whole extent, beyond the start's reach: 3000 (B8 0B) wide.
  const Block wide = Saved(Filled(reach(100, 0, 30)));
  EXPECT_EQ(Bytes(wide.bytes.begin() + 8, wide.bytes.begin() + 12), (Bytes{0xB8, 0x0B, 0x00, 0x00}));
  // With a hoop the start is half its sides, which the hoop's caller keeps within reach.
  const int hoopW = 100, hoopH = 60;
  // The design reaches 3000 to the left, which is refused without a hoop. It passes here because
  // the start comes from the hoop: 500 (1F4) and 300 (12C).
  const Block hooped = Saved(Filled(reach(-100, 0, 30)), XyFlipNone, &hoopW, &hoopH);
  ASSERT_EQ(hooped.status, kStatusOk);
  EXPECT_EQ(Bytes(hooped.bytes.begin() + 16, hooped.bytes.begin() + 20), (Bytes{0x91, 0xF4, 0x91, 0x2C}));
  // Half of 410 mm is 2050 tenths, just past 2047.
  const int tooWide = 410;
  EXPECT_EQ(Saved(Filled(reach(1, 0, 1)), XyFlipNone, &tooWide, &hoopH).status, kStatusMalformed);
  // Answers for the start alone and needs no stream; the hoop sizes have to be the ones meant for
  // the save, since they decide the result.
  EXPECT_TRUE(CardDataStartFits(Filled(reach(-100, 0, 30)), XyFlipNone, &hoopW, &hoopH));
  EXPECT_FALSE(CardDataStartFits(Filled(reach(-100, 0, 30)), XyFlipNone));
}

TEST(BrotherCardData, WrittenMovesFitTwelveBits) {
  // A y move of -2048 is written as +2048 with the first orientation, and a move of 4095
  // leaves a rest of 2048 after two records: both need more records to read back right.
  struct Case {
    const char* name;
    std::vector<CStitch> records;
    BrotherCardDataXyFlip flip;
  };
  // The sums sit on the edge of twelve bits: 16 times 128 is 2048, and 32 times 127 plus 31 is
  // 4095. They are built as jumps, as a trim's move and as a move merged into a stitch, since the
  // writer treats these differently.
  const Case cases[] = {
      {"-2048 negated", Joined({Repeated(16, {kCmdJump, 0, -128}), {{kCmdEnd, 0, 0}}}), XyFlipNone},
      // Stitches to the right first, so that the design starts within the start's reach.
      {"-2048 swapped and negated",
       Joined({Repeated(8, {kCmdStitch, 125, 0}), Repeated(16, {kCmdJump, -128, 0}), {{kCmdEnd, 0, 0}}}),
       XyFlipSwapNegated},
      {"-2048 as a stitch", Joined({{{kCmdStitch, 0, 0}}, Repeated(16, {kCmdJump, 0, -128}),
                                    {{kCmdStitch, 0, 0}, {kCmdEnd, 0, 0}}}), XyFlipNone},
      {"4095", Joined({Repeated(32, {kCmdJump, 127, 0}), {{kCmdJump, 31, 0}, {kCmdEnd, 0, 0}}}),
       XyFlipNone},
      {"4095 trimmed", Joined({{{kCmdTrim, 0, 0}}, Repeated(32, {kCmdJump, 127, 0}),
                               {{kCmdJump, 31, 0}, {kCmdEnd, 0, 0}}}), XyFlipSwap},
      {"4095 in a stitch", Joined({{{kCmdStitch, 0, 0}}, Repeated(32, {kCmdJump, 127, 0}),
                                   {{kCmdStitch, 31, 0}, {kCmdEnd, 0, 0}}}), XyFlipNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CStitches source = Filled(c.records);
    const Block block = Saved(source, c.flip);
    ASSERT_EQ(block.status, kStatusOk);
    // The reader knows only swapped or not, so both turned forms pass true. The negated form
    // therefore comes back with both signs changed.
    const Read read = ReadBlock(block.bytes, c.flip != XyFlipNone, false);
    ASSERT_EQ(read.status, kStatusOk);
    // The start position comes first as jumps; the rest moves as the source did.
    auto [x, y] = Moved(Records(read.records));
    const int startX = GetSignedTwelve(block.bytes.data() + 16);
    const int startY = GetSignedTwelve(block.bytes.data() + 18);
    // The start is read back as a move of (startX, -startY), or of (startY, startX) when swapped.
    // It is taken off so that only the source's own moves are compared.
    x -= c.flip == XyFlipNone ? startX : startY;
    y -= c.flip == XyFlipNone ? -startY : startX;
    const auto [sx, sy] = Moved(c.records);
    if (c.flip == XyFlipNone) {
      EXPECT_EQ(x, sx);
      EXPECT_EQ(y, sy);
    } else if (c.flip == XyFlipSwap) {
      EXPECT_EQ(x, sx);  // read back swapped: (Y, X) of (dy, dx)
      EXPECT_EQ(y, sy);
    } else {
      EXPECT_EQ(x, -sx);
      EXPECT_EQ(y, -sy);
    }
  }
}

TEST(BrotherCardData, TooManyColourChangesAreRefusedUnwritten) {
  // Puts one stitch in each colour, with a colour table one longer than the number of changes.
  const auto withChanges = [](int changes) {
    std::vector<CStitch> records = {{kCmdStitch, 1, 0}};
    for (int i = 0; i < changes; ++i)
      records.insert(records.end(), {{kCmdColourChange, 0, 0}, {kCmdStitch, 1, 0}});
    records.push_back({kCmdEnd, 0, 0});
    return Filled(records,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(changes) + 1, 0xFFFFFF));
  };
  const Block most = Saved(withChanges(255));
  EXPECT_EQ(most.status, kStatusOk);
  // The number of changes has one byte, so 255 is the most it can give. The 256 colours then fill
  // entries 1 to 256.
  EXPECT_EQ(most.colourList[0], 255);
  EXPECT_EQ(most.colourList[256], 29);  // white
  EXPECT_EQ(CountCardDataColourChanges(withChanges(255)), 255);

  const Block tooMany = Saved(withChanges(256));
  EXPECT_EQ(tooMany.status, kStatusNoOutput);
  EXPECT_TRUE(tooMany.bytes.empty());
  EXPECT_EQ(tooMany.colourList, Bytes(kCardDataColourListSize + 10, 0xEE));

  // A colour list without room for the blocks.
  Archivers::MemoryStreamRW<> stream;
  // One change needs three bytes, the number of changes and two colours: two bytes are refused and
  // three are just enough.
  Bytes small(2);
  EXPECT_EQ(SaveBrotherCardData(withChanges(1), stream, small, XyFlipNone), kStatusNoOutput);
  EXPECT_TRUE(stream.Bytes().empty());
  Bytes enough(3);
  EXPECT_EQ(SaveBrotherCardData(withChanges(1), stream, enough, XyFlipNone), kStatusOk);
}

TEST(BrotherCardData, BlocksBeyondTheLengthFieldAreRefusedUnwritten) {
  // Four bytes a stitch: the 24-bit length runs out after 4,194,300 of them.
  const int n = 4194300;
  CStitches source;
  source.AllocStorage(n);
  // Both steps are beyond 63, so each takes two bytes. Y swings to and fro and x only grows to the
  // right, which keeps the start at 0 and leaves the length as the reason for the refusal.
  for (int i = 0; i < n; ++i) source.PutStitch(i, {kCmdStitch, 100, static_cast<std::int8_t>(i % 2 ? 100 : -100)});
  source.SizeDesign();
  const Block block = Saved(source);
  EXPECT_EQ(block.status, kStatusNoOutput);
  EXPECT_TRUE(block.bytes.empty());
}

TEST(BrotherCardData, ARefusingStreamIsReported) {
  // Takes no bytes at all, so the first write already falls short.
  struct Full : Archivers::MemoryStreamRW<> {
    std::size_t Write(const void*, std::size_t) override { return 0; }
  } full;
  Bytes colours(kCardDataColourListSize);
  EXPECT_EQ(SaveBrotherCardData(Filled({{kCmdStitch, 1, 0}}), full, colours, XyFlipNone),
            kStatusNoOutput);
}

TEST(BrotherCardData, BothSourcesWriteTheSameBlock) {
  CSimpleDesign design;
  design.AddColourStitch(Thread(255, 255, 255), {0, 0}, false);
  design.AddStitch(Stitch(10, 0));
  design.AddStitch(Stitch(300, 40));
  design.AddStitch(Stitch(300, 40, 0, kAbsStitchTrim));
  design.AddColourStitch(Thread(0, 0, 0), {-50, 60}, false);
  design.AddStitch(Stitch(-40, 70, 1));
  const CRelativeStitches relative(design);
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < relative.GetColorCount(); ++i) colours.push_back(relative.GetColorRGB(i));
  // Holds the same records and colours in the other container, so a difference in the blocks could
  // only come from how the source is accessed.
  const CStitches buffer = Filled(relative.GetRecords(), colours);

  for (const auto flip : {XyFlipNone, XyFlipSwap, XyFlipSwapNegated}) {
    SCOPED_TRACE(flip);
    const Block a = Saved(relative, flip);
    const Block b = Saved(buffer, flip);
    EXPECT_EQ(a.status, kStatusOk);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.colourList, b.colourList);
    // One change, then white and black in sewing order.
    EXPECT_EQ(a.colourList[0], 1);
    EXPECT_EQ(a.colourList[1], 29);
    EXPECT_EQ(a.colourList[2], kBlackEntry);
  }
}

TEST(BrotherCardData, ReadingAsPecOrPes) {
  // Start (30, 20), then stitches (-30, -20) and (50, 60) as written.
  const Bytes bytes = Head({0x62, 0x6C, 0x32, 0x3C, 0xFF}, {0x90, 0x1E, 0x90, 0x14});
  const Read pec = ReadBlock(bytes, false, true);
  EXPECT_EQ(pec.status, kStatusOk);
  const std::vector<CStitch> stitches = {{kCmdStitch, -30, 20}, {kCmdStitch, 50, -60}};
  EXPECT_EQ(Records(pec.records), Joined({stitches, {{kCmdEnd, 0, 0}}}));
  // The end record is counted here. The same 3 in the PES reading below is made up of the start
  // jump and two stitches.
  EXPECT_EQ(pec.count, 3);
  // The mask comes from the sizes in the head, 16 each, and not from the stitches, which span
  // more.
  EXPECT_EQ(pec.records.GetMaskX(), 16);

  const Read pes = ReadBlock(bytes, false, false);
  EXPECT_EQ(pes.status, kStatusOk);
  EXPECT_EQ(Records(pes.records), Joined({{{kCmdJump, 30, -20}}, stitches}));
  EXPECT_EQ(pes.count, 3);

  // Our own known block reads back.
  const Bytes known = {0x00, 0x00, 0x17, 0x00, 0x00, 0x31, 0xFF, 0xF0, 0x0A, 0x00, 0x00, 0x00,
                       0xE0, 0x01, 0xB0, 0x01, 0x90, 0x00, 0x90, 0x00, 0x0A, 0x00, 0xFF};
  const Read back = ReadBlock(known, false, true);
  EXPECT_EQ(Records(back.records), (std::vector<CStitch>{{kCmdStitch, 10, 0}, {kCmdEnd, 0, 0}}));
  EXPECT_EQ(back.records.GetMaskX(), 10);
  EXPECT_EQ(back.records.GetMaskY(), 0);
}

TEST(BrotherCardData, ReadingRecords) {
  struct Case {
    const char* name;
    Bytes list;
    std::vector<CStitch> records;  // read as a PES block
  };
  // A move is cut into steps of 80 with the stitch on the last: 200 (0C8) gives jumps of 80 and 80
  // and a stitch of 40. A record cut short is dropped, but the records before it are kept and the
  // status stays good. In 05 95 the second byte is no stitch value, so y stays at the last value
  // read, 2, which becomes -2 in the record.
  const Case cases[] = {
      {"moves beyond 80 are split",
       {0x80, 0xC8, 0x00, 0xFF},
       {{kCmdJump, 80, 0}, {kCmdJump, 80, 0}, {kCmdStitch, 40, 0}}},
      {"a zero stitch is kept", {0x00, 0x00}, {{kCmdStitch, 0, 0}}},
      {"a trim jump adds a trim first",
       {0xA0, 0x0A, 0xA0, 0x05},
       {{kCmdTrim, 0, 0}, {kCmdJump, 10, -5}}},
      {"a jump whose second value is a trim is a trim jump",
       {0x90, 0x0A, 0xA0, 0x05},
       {{kCmdTrim, 0, 0}, {kCmdJump, 10, -5}}},
      {"trim jumps in a row add one trim",
       {0xA0, 0x32, 0xA0, 0x00, 0xA0, 0x32, 0xA0, 0x00},
       {{kCmdTrim, 0, 0}, {kCmdJump, 50, 0}, {kCmdJump, 50, 0}}},
      {"a zero trim jump adds the trim only",
       {0xA0, 0x00, 0xA0, 0x00, 0xA0, 0x00, 0xA0, 0x00},
       {{kCmdTrim, 0, 0}, {kCmdTrim, 0, 0}}},
      {"a zero jump adds nothing", {0x90, 0x00, 0x90, 0x00, 0x01, 0x00}, {{kCmdStitch, 1, 0}}},
      {"a colour change before any record adds nothing",
       {0xFE, 0xB0, 0x02, 0x01, 0x00, 0xFE, 0xB0, 0x01, 0xE0, 0x01, 0x01, 0x00},
       {{kCmdStitch, 1, 0}, {kCmdColourChange, 0, 0}, {kCmdStitch, 1, 0}}},
      {"a value followed by another kind keeps the last y",
       {0x01, 0x02, 0x05, 0x95, 0xFF},
       {{kCmdStitch, 1, -2}, {kCmdStitch, 5, -2}}},
      {"a record cut short ends the list", {0x01, 0x00, 0x8F}, {{kCmdStitch, 1, 0}}},
      {"a y value cut short ends the list", {0x01, 0x00, 0x05, 0x8F}, {{kCmdStitch, 1, 0}}},
      {"a jump cut short ends the list", {0x01, 0x00, 0x90, 0x05, 0x90}, {{kCmdStitch, 1, 0}}},
      {"a mark cut short ends the list", {0x01, 0x00, 0xB0}, {{kCmdStitch, 1, 0}}},
      {"the list ends with the stream", {0x01, 0x00}, {{kCmdStitch, 1, 0}}},
      {"an empty list", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = ReadBlock(Head(c.list), false, false);
    EXPECT_EQ(read.status, kStatusOk);
    EXPECT_EQ(Records(read.records), c.records);
    EXPECT_EQ(read.count, static_cast<int>(c.records.size()));
  }
}

TEST(BrotherCardData, SwapScaleAndSizeForms) {
  // The list follows the sizes directly here, with no start position between them. Swapping turns
  // the sizes 10 and 5 into 5 and 10 and the stitch 0A 05 into (5, 10), without a change of sign.
  const Bytes swapped = {0x00, 0x00, 0x00, 0x00, 0x00, 0x31, 0xFF, 0xF0, 0x0A, 0x00, 0x05, 0x00,
                         0x0A, 0x05, 0xFF};
  const Read read = ReadBlock(swapped, true, false);
  EXPECT_EQ(read.status, kStatusOk);
  EXPECT_EQ(read.records.GetMaskX(), 5);
  EXPECT_EQ(read.records.GetMaskY(), 10);
  EXPECT_EQ(Records(read.records), (std::vector<CStitch>{{kCmdStitch, 5, 10}}));

  // With 00 in place of FF behind 31, the sizes count tenfold: 10 and 5 are read as 100 and 50.
  const Bytes scaled = {0x00, 0x00, 0x00, 0x00, 0x00, 0x31, 0x00,
                        0xF0, 0x0A, 0x00, 0x05, 0x00, 0xFF};
  const Read tenfold = ReadBlock(scaled, false, false);
  EXPECT_EQ(tenfold.records.GetMaskX(), 100);
  EXPECT_EQ(tenfold.records.GetMaskY(), 50);

  // Without F0 the sizes are one byte each; a 16-bit count needs no further bytes.
  const Bytes bytes = {0x34, 0x12, 0x31, 0xFF, 0x0A, 0x05, 0x01, 0x00, 0xFF};
  const Read small = ReadBlock(bytes, false, true);
  EXPECT_EQ(small.status, kStatusOk);
  EXPECT_EQ(small.records.GetMaskX(), 10);
  EXPECT_EQ(small.records.GetMaskY(), 5);
  EXPECT_EQ(Records(small.records), (std::vector<CStitch>{{kCmdStitch, 1, 0}, {kCmdEnd, 0, 0}}));
}

TEST(BrotherCardData, MalformedBlocks) {
  const Bytes known = {0x00, 0x00, 0x17, 0x00, 0x00, 0x31, 0xFF, 0xF0, 0x0A, 0x00, 0x00, 0x00,
                       0xE0, 0x01, 0xB0, 0x01, 0x90, 0x00, 0x90, 0x00, 0x0A, 0x00, 0xFF};
  // Cut anywhere in the fixed part.
  for (std::size_t size = 0; size < 12; ++size) {
    const Read read =
        ReadBlock(Bytes(known.begin(), known.begin() + static_cast<long>(size)), false, false);
    EXPECT_EQ(read.status, kStatusMalformed) << size;
  }
  Bytes noMark = known;
  noMark[5] = 0x32;
  EXPECT_EQ(ReadBlock(noMark, false, true).status, kStatusMalformed);
  // A list that is cut short is accepted, but a byte that is no known mark fails the read, even
  // behind a good stitch.
  for (const std::uint8_t stray : {0xB1, 0xC5, 0xD0, 0xE1, 0xF0, 0xFD}) {
    EXPECT_EQ(ReadBlock(Head({0x01, 0x00, stray, 0x00}), false, false).status, kStatusMalformed)
        << int{stray};
  }
}

TEST(BrotherCardData, EmptyOrOverlongLists) {
  // A PEC list needs a stitch or a jump; the start position does not count.
  EXPECT_EQ(ReadBlock(Head({0xFF}), false, true).status, kStatusNotThisFormat);
  EXPECT_EQ(ReadBlock(Head({0xFE, 0xB0, 0x02, 0xFF}), false, true).status, kStatusNotThisFormat);
  const Read pes = ReadBlock(Head({0xFF}), false, false);
  EXPECT_EQ(pes.status, kStatusOk);
  EXPECT_EQ(pes.count, 0);
  // A zero jump is a jump, though it moves nothing.
  const Read zeroJump = ReadBlock(Head({0x90, 0x00, 0x90, 0x00, 0xFF}), false, true);
  EXPECT_EQ(zeroJump.status, kStatusOk);
  EXPECT_EQ(Records(zeroJump.records), (std::vector<CStitch>{{kCmdEnd, 0, 0}}));

  // 2047 wide stitches split into 26 records each: 200,000 of them pass 5,000,000.
  Bytes list;
  // 87 FF is 2047, which makes 25 steps of 80 and a rest of 47. With 26 records each, the stitches
  // come to 5,200,000.
  for (int i = 0; i < 200000; ++i) list.insert(list.end(), {0x87, 0xFF, 0x00});
  const Read read = ReadBlock(Head(list), false, true);
  EXPECT_EQ(read.status, kStatusNotThisFormat);
}

TEST(BrotherCardData, ValuePrimitives) {
  for (int v = -64; v <= 63; ++v) {
    // All bits are set beforehand, so a high bit that MakeSignedSeven failed to clear would show.
    std::uint8_t byte = 0xFF;
    MakeSignedSeven(v, &byte);
    EXPECT_EQ(byte & 0x80, 0);
    EXPECT_EQ(GetSignedSeven(&byte), v);
  }
  for (int v = -2048; v <= 2047; ++v) {
    std::uint8_t bytes[2];
    MakeSignedTwelve(static_cast<short>(v), bytes);
    // The upper four bits are left clear for the kind, such as 8 for a stitch value, 9 for a jump
    // or A for a trim jump. GetSignedTwelve ignores them, so 9F FF below still reads as -1.
    EXPECT_EQ(bytes[0] & 0xF0, 0);
    EXPECT_EQ(GetSignedTwelve(bytes), v);
  }
  const std::uint8_t kinded[2] = {0x9F, 0xFF};
  EXPECT_EQ(GetSignedTwelve(kinded), -1);

  Bytes out;
  int count = 0;
  // `count` grows by the bytes written, not by the values: one each for 63 and -64, two each for
  // 64 and -65, six together.
  WriteStitch(63, out, count);
  WriteStitch(-64, out, count);
  WriteStitch(64, out, count);
  WriteStitch(-65, out, count);
  EXPECT_EQ(out, (Bytes{0x3F, 0x40, 0x80, 0x40, 0x8F, 0xBF}));
  EXPECT_EQ(count, 6);
  out.clear();
  WriteFeed(-1, true, out);
  WriteFeed(5, false, out);
  EXPECT_EQ(out, (Bytes{0xAF, 0xFF, 0x90, 0x05}));
}

TEST(BrotherCardData, MovesAsJumpAndTrimRecords) {
  Bytes out;
  int count = 0;
  // The flag decides whether there is a jump to write. While it is false the move is ignored, even
  // one of 5000; once written, the flag is cleared so that the same jump cannot go out twice.
  bool pending = false;
  WriteLeftOverJump(pending, 5000, 0, XyFlipNone, out, count);
  EXPECT_TRUE(out.empty());
  pending = true;
  WriteLeftOverJump(pending, 5000, 0, XyFlipNone, out, count);
  EXPECT_FALSE(pending);
  EXPECT_EQ(out, (Bytes{0x96, 0x82, 0x90, 0x00, 0x96, 0x82, 0x90, 0x00, 0x96, 0x84, 0x90, 0x00}));
  EXPECT_EQ(count, 12);

  out.clear();
  // A move of zero still gives one trim jump, because the record itself carries the trim.
  WriteFeedXY(0, 0, XyFlipNone, out, count);
  EXPECT_EQ(out, (Bytes{0xA0, 0x00, 0xA0, 0x00}));
  out.clear();
  // Swapping puts the move into the second value, shared out as -1666 (97E), -1666 and -1668
  // (97C). `count` was not reset with `out`, so it runs on: 12 + 4 + 12 = 28.
  WriteFeedXY(-5000, 0, XyFlipSwap, out, count);
  EXPECT_EQ(out, (Bytes{0xA0, 0x00, 0xA9, 0x7E, 0xA0, 0x00, 0xA9, 0x7E, 0xA0, 0x00, 0xA9, 0x7C}));
  EXPECT_EQ(count, 28);
}

TEST(BrotherCardData, StreamPrimitives) {
  Archivers::MemoryStreamRW<> written;
  // The count includes its own field: 18 bytes of content and the 5 of the field give 23 (17).
  EXPECT_TRUE(PutByteCount(written, 18));
  EXPECT_EQ(written.Bytes(), (Bytes{0x00, 0x00, 0x17, 0x00, 0x00}));

  struct Case {
    Bytes bytes;
    int count;
  };
  // Two zero bytes in front announce a 24-bit count in the next three; any other pair is the count
  // itself, low byte first. Too few bytes give -1.
  const Case counts[] = {{{0x00, 0x00, 0x17, 0x00, 0x00}, 23}, {{0x34, 0x12}, 0x1234},
                         {{0x00, 0x00, 0x17, 0x00}, -1},       {{0x05}, -1}};
  for (const Case& c : counts) {
    Archivers::MemStreamReadFromBuf<> stream(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(GetByteCount(stream), c.count);
  }

  // The calls below share this stream, so their order matters. 05 is complete in itself and reads
  // nothing; 8F takes the FF, giving FFF or -1, and uses up `remaining`. The refused calls leave
  // the 05 in place, which the trim jump value A0 then takes, and the last call finds nothing
  // left.
  const Bytes seconds = {0xFF, 0x05};
  Archivers::MemStreamReadFromBuf<> stream(seconds.data(), seconds.size());
  int value = 99;
  std::size_t remaining = 1;
  EXPECT_TRUE(GetNextStitch(stream, 0x05, &value, &remaining));
  EXPECT_EQ(value, 5);
  EXPECT_EQ(remaining, 1u);
  EXPECT_TRUE(GetNextStitch(stream, 0x8F, &value, &remaining));
  EXPECT_EQ(value, -1);
  EXPECT_EQ(remaining, 0u);
  EXPECT_FALSE(GetNextStitch(stream, 0x8F, &value, &remaining));  // nothing remains
  EXPECT_FALSE(GetNextStitch(stream, 0x90, &value, nullptr));
  EXPECT_FALSE(GetNextStitch(stream, 0xFF, &value, nullptr));
  EXPECT_EQ(GetFeed(stream, 0x80, &value), 0);
  EXPECT_EQ(GetFeed(stream, 0xA0, &value), 3);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(GetFeed(stream, 0x90, &value), 0);  // the stream has ended

  Bytes out = {1};
  const std::uint8_t data[] = {2, 3, 4, 5};
  // This overload appends to the vector and, like the C function, returns the number of items and
  // not of bytes: two items of two bytes.
  EXPECT_EQ(fwrite(data, 2, 2, out), 2u);
  EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5}));
  // SIZE_MAX times 2 does not fit a size_t. The call must notice that before appending, or a
  // wrapped size would pass for a valid one.
  EXPECT_EQ(fwrite(data, SIZE_MAX, 2, out), 0u);
  EXPECT_EQ(out.size(), 5u);
}

TEST(BrotherCardData, SewingSegmentHeaders) {
  Archivers::MemoryStreamRW<> stream;
  std::size_t at = 0;
  // `at` receives the stream position of the header's last two bytes, written as zero: 4 in the
  // first header of six bytes. Only the low byte of 0x107 is written, as 07 00.
  EXPECT_TRUE(WriteSewSegHeader(0x107, false, &at, stream, true));
  EXPECT_EQ(at, 4u);
  // A header that is not the first has 03 80 in front and so takes eight bytes. It begins at 6,
  // which puts its last two bytes at 12. The true flag shows as 01 00.
  EXPECT_TRUE(WriteSewSegHeader(3, true, &at, stream, false));
  EXPECT_EQ(at, 12u);
  EXPECT_EQ(stream.Bytes(), (Bytes{0x00, 0x00, 0x07, 0x00, 0x00, 0x00,  // first
                                   0x03, 0x80, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00}));
}

TEST(BrotherCardData, JointAngles) {
  struct Case {
    int ax, ay, bx, by;
    double degrees;
  };
  // The angle is the one between the two legs at the joint, not the turn: going straight on gives
  // 180, doubling back gives 0 and a turn of 45 degrees gives 135. Length does not matter, and a
  // step of zero length, which has no direction, counts as straight on.
  const Case cases[] = {{1, 0, 1, 0, 180}, {1, 0, 2, 0, 180}, {1, 0, -1, 0, 0}, {1, 0, 0, 1, 90},
                        {1, 0, 1, 1, 135}, {0, 0, 1, 0, 180}, {1, 0, 0, 0, 180}, {3, 4, -6, -8, 0}};
  for (const Case& c : cases)
    EXPECT_NEAR(AngleTri(c.ax, c.ay, c.bx, c.by), c.degrees, 1e-6) << c.ax << c.ay << c.bx << c.by;
}

TEST(BrotherCardData, CountingStops) {
  // Stops are counted wherever they stand, the very first record included.
  EXPECT_EQ(
      CountStops(Filled({{kCmdStop, 0, 0}, {kCmdStitch, 1, 1}, {kCmdStop, 0, 0}, {kCmdEnd, 0, 0}})),
      2);
  EXPECT_EQ(CountStops(Filled({})), 0);

  CSimpleDesign design;
  design.AddColourStitch(Thread(1, 2, 3), {0, 0}, false);
  design.AddStitch(Stitch(10, 0));
  design.AddStitch(Stitch(10, 0, 0, kAbsStitchStop));
  design.AddStitch(Stitch(20, 0));
  CBaseReadWrite designs;
  designs.AddOutputDesign(design);
  designs.AddOutputDesign(design);
  // The same design is added twice with one stop in it, so a count taken from one design alone
  // would give 1.
  EXPECT_EQ(CountStops(designs), 2);
}

}  // namespace brother_card_data_test
