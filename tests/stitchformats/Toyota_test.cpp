/*
 * Checks reading and writing of the Toyota stitch format against literal bytes. A record is three
 * bytes, control, y magnitude and x magnitude; in the control byte of a move, 0x10 marks a jump,
 * 0x20 a negative x and 0x40 a negative y. Bytes go through Loaded into a CStitches and are
 * compared through Records, while stitches built by Filled go through Saved into a memory stream.
 * The round trips chain both halves, and the last test runs the same path from absolute design
 * positions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DesignBuilding.h"
#include "MemoryRetriever.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/Stitches.h"

namespace toyota_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The stitches are returned whatever the load reported, so a test has to check status itself.
CStitches Loaded(const Bytes& bytes, int& status, int brand = kDefaultThreadBrand) {
  Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
  CStitches stitches(brand);
  DesignInfo info;
  status = stitches.Load(stream, kFormatToyota, {}, info);
  return stitches;
}

std::vector<CStitch> Records(const CStitches& stitches) {
  std::vector<CStitch> records;
  for (int i = 0; i < stitches.GetCount(); ++i) records.push_back(stitches.GetStitch(i));
  return records;
}

// PutStitch addresses a slot by index, so AllocStorage has to make room for the full count first.
CStitches Filled(const std::vector<CStitch>& records) {
  CStitches stitches;
  stitches.AllocStorage(static_cast<int>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i)
    stitches.PutStitch(static_cast<int>(i), records[i]);
  return stitches;
}

// If Save gives up before a stream was created there is no front() to take, and an empty vector
// stands for no output.
Bytes Saved(CStitches& stitches, int& status) {
  MemoryRetriever retriever;
  status = stitches.Save(retriever, kFormatToyota, nullptr, nullptr);
  return retriever.streams.empty() ? Bytes{} : retriever.streams.front()->Bytes();
}

// With valid left false it reports itself unusable yet still hands out a real stream, so a writer
// that ignored IsArchiverValid would leave bytes the test can see.
struct Unusable : StitchFormats::IArchiverRetriever {
  IArchiverStream& GetArchiver() override { return stream; }
  IArchiverStream& CreateAnotherArchiver(bool) override { return stream; }
  bool IsArchiverValid() override { return valid; }
  bool valid = false;
  Archivers::MemoryStreamRW<> stream;
};

// Takes nothing it is given.
struct FullStream : Archivers::MemoryStreamRW<> {
  std::size_t Write(const void*, std::size_t) override { return 0; }
};

// Inherits valid as false, so the test has to set it; otherwise Save would stop at the validity
// check and the refused writes would not come into play.
struct FullRetriever : Unusable {
  IArchiverStream& GetArchiver() override { return full; }
  FullStream full;
};

}  // namespace

// 0xB0 is 0x80 + 0x20 + 0x10, so {0xB0, 0x05, 0x0A} is a jump with y 5 and x -10. Codes 0x81,
// 0x82, 0x85 and 0x87 are trim, stop, colour change and end, and 0x8A yields nothing. Magnitudes
// are taken as signed bytes: 0xC8 is 200, read as -56 and negated to 56, while 0x80 stays -128
// even when negated, because 128 does not fit.
TEST(Toyota, ReadingRecords) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<CStitch> records;
  };
  const Case cases[] = {
      {"jump with x negated", {0xB0, 0x05, 0x0A}, {{kCmdJump, -10, 5}}},
      {"stitch with y negated", {0xC0, 0x05, 0x0A}, {{kCmdStitch, 10, -5}}},
      {"codes without the jump or sign bits are stitches",
       {0x83, 1, 2, 0x84, 1, 2, 0x86, 1, 2, 0x88, 1, 2, 0x89, 1, 2},
       std::vector<CStitch>(5, {kCmdStitch, 2, 1})},
      {"commands drop their steps",
       {0x81, 5, 5, 0x82, 5, 5, 0x85, 5, 5, 0x87, 5, 5},
       {{kCmdTrim, 0, 0}, {kCmdStop, 0, 0}, {kCmdColourChange, 0, 0}, {kCmdEnd, 0, 0}}},
      {"ignored records anywhere",
       {0x8A, 1, 1, 0x80, 1, 2, 0x8A, 0, 0, 0x8A, 9, 9, 0xF0, 3, 4, 0x8A, 1, 1},
       {{kCmdStitch, 2, 1}, {kCmdJump, -4, -3}}},
      {"magnitudes above 127 wrap",
       {0x80, 0xC8, 0xC8, 0xE0, 0xC8, 0xC8, 0xE0, 0x80, 0x80, 0x80, 0x80, 0x80},
       {{kCmdStitch, -56, -56},
        {kCmdStitch, 56, 56},
        {kCmdStitch, -128, -128},
        {kCmdStitch, -128, -128}}},
      {"the end record ends the read",
       {0x80, 1, 1, 0x87, 0, 0, 0x80, 5, 5},
       {{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}}},
      {"a trailing partial record is ignored", {0x80, 1, 2, 0x87, 0}, {{kCmdStitch, 2, 1}}},
      {"one byte", {0x85}, {}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const CStitches stitches = Loaded(c.bytes, status);
    EXPECT_EQ(status, kStatusOk);
    EXPECT_EQ(Records(stitches), c.records);
  }
}

// The colour count is the number of colour changes plus one, so no records still gives one colour.
// The brand given to the constructor comes back as the manufacturer.
TEST(Toyota, AnEmptyFileHasOneColour) {
  int status = -1;
  const CStitches stitches = Loaded({}, status, 6);
  EXPECT_EQ(status, kStatusOk);
  EXPECT_EQ(stitches.GetCount(), 0);
  ASSERT_EQ(stitches.GetNumberColours(), 1);
  EXPECT_EQ(stitches.GetColour(0), GetBrlqRGB(1));
  EXPECT_EQ(stitches.GetManufacturer(0), 6);
  EXPECT_EQ(stitches.GetDesignWidth(), 0);
}

TEST(Toyota, ColoursCycleThroughTheBrlPaletteAndExtentsAreMeasured) {
  Bytes bytes = {0xC0, 0x05, 0x0A, 0xB0, 0x14, 0x1E};  // (10, -5), then (-30, 20)
  // Two moves and 30 colour changes make 32 records and 31 colours. The palette repeats after 28
  // entries: colour 27 takes entry 28, colour 28 starts again at entry 1 and colour 30 gets entry
  // 3.
  for (int i = 0; i < 30; ++i) bytes.insert(bytes.end(), {0x85, 0, 0});
  int status = -1;
  const CStitches stitches = Loaded(bytes, status, 3);
  EXPECT_EQ(status, kStatusOk);
  EXPECT_EQ(stitches.GetCount(), 32);
  ASSERT_EQ(stitches.GetNumberColours(), 31);
  const std::pair<int, int> colours[] = {{0, 1}, {1, 2}, {27, 28}, {28, 1}, {30, 3}};
  for (const auto& [colour, entry] : colours)
    EXPECT_EQ(stitches.GetColour(colour), GetBrlqRGB(entry)) << colour;
  for (int i = 0; i < 31; ++i) EXPECT_EQ(stitches.GetManufacturer(i), 3);
  // The steps add up to (10, -5) and then (-20, 15), so the landing point of a jump counts towards
  // the extents.
  EXPECT_EQ(stitches.GetMinX(), -20);
  EXPECT_EQ(stitches.GetMaxX(), 10);
  EXPECT_EQ(stitches.GetMinY(), -5);
  EXPECT_EQ(stitches.GetMaxY(), 15);
}

// Nine records go in and eight come out, 24 bytes. A step of -128 is written as magnitude 0x80
// with its sign bit set, which the reader's wrap turns back into -128.
TEST(Toyota, WrittenBytes) {
  CStitches stitches = Filled({{kCmdStitch, 10, -5},
                               {kCmdJump, -10, 5},
                               {kCmdJump, -128, -128},
                               {kCmdStitch, 127, 0},
                               {kCmdStop, 0, 0},
                               {kCmdColourChange, 0, 0},
                               {0x99, 1, 1},  // no Toyota record: skipped
                               {kCmdTrim, 0, 0},
                               {kCmdEnd, 0, 0}});
  int status = -1;
  const Bytes bytes = Saved(stitches, status);
  EXPECT_EQ(status, kStatusOk);
  const Bytes expected = {0xC0, 0x05, 0x0A, 0xB0, 0x05, 0x0A, 0xF0, 0x80, 0x80, 0x80, 0x00, 0x7F,
                          0x82, 0x00, 0x00, 0x85, 0x00, 0x00, 0x81, 0x00, 0x00, 0x87, 0x00, 0x00};
  EXPECT_EQ(bytes, expected);
}

TEST(Toyota, RoundTripThroughTheDispatch) {
  // The commands have zero steps here because one that moves would gain a jump record and the
  // lists would differ.
  const std::vector<CStitch> records = {
      {kCmdStitch, 0, 0},       {kCmdStitch, 127, -128}, {kCmdJump, -128, 127},
      {kCmdJump, 0, -1},        {kCmdStop, 0, 0},        {kCmdStitch, -1, 1},
      {kCmdColourChange, 0, 0}, {kCmdTrim, 0, 0},        {kCmdStitch, -128, -128},
      {kCmdColourChange, 0, 0}, {kCmdEnd, 0, 0}};
  CStitches stitches = Filled(records);
  int status = -1;
  const Bytes bytes = Saved(stitches, status);
  ASSERT_EQ(status, kStatusOk);
  EXPECT_EQ(bytes.size(), records.size() * 3);
  // Record 6 is the first of the two colour changes, which together make the three colours
  // expected below.
  EXPECT_EQ(bytes[6 * 3], 0x85);

  const CStitches back = Loaded(bytes, status);
  EXPECT_EQ(status, kStatusOk);
  EXPECT_EQ(Records(back), records);
  EXPECT_EQ(back.GetNumberColours(), 3);
}

// Command records carry no step, so the movement goes into a jump ahead of them: the stop at (3,
// -4) becomes 0xD0 4 3 and then 0x82 0 0. The end record has a zero step and gets no jump.
// Dropping the movement instead would shift what follows and change the extents.
TEST(Toyota, ACommandThatMovesIsPrecededByAJump) {
  CStitches stitches =
      Filled({{kCmdStitch, 5, 5}, {kCmdStop, 3, -4}, {kCmdColourChange, -2, 0}, {kCmdEnd, 0, 0}});
  stitches.SizeDesign();
  int status = -1;
  const Bytes bytes = Saved(stitches, status);
  EXPECT_EQ(status, kStatusOk);
  const Bytes expected = {0x80, 5, 5, 0xD0, 4, 3, 0x82, 0, 0, 0xB0, 0, 2, 0x85, 0, 0, 0x87, 0, 0};
  EXPECT_EQ(bytes, expected);

  const CStitches back = Loaded(bytes, status);
  EXPECT_EQ(back.GetMinX(), stitches.GetMinX());
  EXPECT_EQ(back.GetMaxX(), stitches.GetMaxX());
  EXPECT_EQ(back.GetMinY(), stitches.GetMinY());
  EXPECT_EQ(back.GetMaxY(), stitches.GetMaxY());
}

TEST(Toyota, AnUnusableOutputIsReported) {
  CStitches stitches = Filled({{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}});
  Unusable invalid;
  EXPECT_EQ(stitches.Save(invalid, kFormatToyota, nullptr, nullptr), kStatusNoOutput);
  EXPECT_TRUE(invalid.stream.Bytes().empty());
  FullRetriever full;
  full.valid = true;
  EXPECT_EQ(stitches.Save(full, kFormatToyota, nullptr, nullptr), kStatusNoOutput);

  // Having no stitches is reported before an output is requested, so the retriever's call count
  // stays at 0.
  CStitches empty;
  MemoryRetriever retriever;
  EXPECT_EQ(empty.Save(retriever, kFormatToyota, nullptr, nullptr), kStatusEmpty);
  EXPECT_EQ(retriever.calls, 0);
}

TEST(Toyota, DesignRoundTrip) {
  CSimpleDesign design;
  design.AddColourStitch(Thread(255, 0, 0), {0, 0}, false);
  design.AddStitch(Stitch(10, 0));
  design.AddStitch(Stitch(10, 300));  // split by jumps
  design.AddStitch(Stitch(10, 300, 0, kAbsStitchTrim));
  design.AddColourStitch(Thread(0, 0, 255), {50, 50}, false);
  design.AddStitch(Stitch(60, 40, 1));
  design.AddStitch(Stitch(60, 40, 1, kAbsStitchStop));
  design.AddStitch(Stitch(-128, 0, 1));

  MemoryRetriever retriever;
  ASSERT_EQ(Save(design, retriever, kFormatToyota, nullptr, nullptr), kStatusOk);
  const Bytes& bytes = retriever.streams.front()->Bytes();
  Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
  CSimpleDesign back;
  DesignInfo info;
  ASSERT_EQ(Load(back, stream, 1, kFormatToyota, {}, info), kStatusOk);

  ASSERT_EQ(back.GetStitchCount(), design.GetStitchCount());
  ASSERT_EQ(back.GetColourCount(), 2u);
  // The blue of the second thread is not in the file; colours are numbered through the palette on
  // reading, so colour 1 becomes entry 2.
  EXPECT_EQ(back.GetColour(1).colours[0], GetBrlqRGB(2));
  auto original = design.GetStitchReader();
  // Both readers advance together, and the equal counts asserted above keep original from running
  // past its end.
  for (auto read = back.GetStitchReader(); !read->IsDone(); read->Next(), original->Next()) {
    const CAbsStitch a = original->GetCurrentItem();
    const CAbsStitch b = read->GetCurrentItem();
    EXPECT_EQ(b.position, a.position);
    EXPECT_EQ(b.type, a.type);
    EXPECT_EQ(b.colourIndex, a.colourIndex);
  }
}

}  // namespace toyota_test
