/*
 * Checks the JEF writer byte by byte. Most tests build a small stitch buffer, run it through
 * JefSave with a fixed save time and read header fields back at fixed offsets. The header takes
 * 116 bytes, then come 8 bytes per colour and then the stitch records, so where the records start
 * depends on the colour count. The hoop tests cover both the code written into the header and the
 * lookup functions, and the last test goes through the general Save and Load.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <vector>

#include "DesignBuilding.h"
#include "FormatTestSupport.h"
#include "StitchBuffers.h"
#include "stitchformats/Jef.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/StitchFormats.h"

namespace jef_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

std::tm SaveTime() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  // Months count from 0, so 11 is written as 12 in the header. A fixed time keeps the output the
  // same on every run.
  t.tm_mon = 11;
  t.tm_mday = 17;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  return t;
}

// Calls JefSave directly because the dispatch takes no time argument. The result is empty if the
// writer never asked for a stream.
Bytes Jef(CStitches& stitches, ISaveInformation* options = nullptr, int* status = nullptr) {
  MemoryRetriever retriever;
  const int result = stitches.JefSave(retriever, options, SaveTime());
  if (status) *status = result;
  return retriever.streams.empty() ? Bytes{} : retriever.streams.front()->Bytes();
}

// Builds the value from the highest byte down in unsigned arithmetic, so FF FF FF FF comes back as
// -1, which the margin test relies on. The index is not checked: at + 3 must lie inside the
// buffer.
std::int32_t Le(const Bytes& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | bytes[at + static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(v);
}

}  // namespace

TEST(Jef, OneStitchFile) {
  CStitches stitches = Filled({{kCmdStitch, 10, 0}, {kCmdEnd, 0, 0}}, {0xFFFFFF});
  int status = -1;
  const Bytes bytes = Jef(stitches, nullptr, &status);
  ASSERT_EQ(status, kStatusOk);
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(Le(bytes, 0), 0x7C);
  EXPECT_EQ(Le(bytes, 4), 0x14);
  // The length 16 is passed because the field is 14 digits and two zero bytes; without it the
  // string would end at the first zero.
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 24), std::string("20261217090507\0\0", 16));
  // From offset 24: colour count, record count, hoop code, four half extents (10 / 2 = 5), then
  // four margins for each of four hoops. A margin is half of what the design leaves free: (1100 -
  // 10) / 2 = 545 and (1100 - 0) / 2 = 550.
  const std::int32_t values[] = {1, 2, 1, 5, 0, 5, 0, 545, 550, 545, 550, 245, 250, 245, 250,
                                 695, 1000, 695, 1000, 695, 1000, 695, 1000, 2, 13};
  for (std::size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(Le(bytes, 24 + 4 * i), values[i]) << "value " << i;
  EXPECT_EQ(Bytes(bytes.begin() + 124, bytes.end()), (Bytes{0x0A, 0x00, 0x80, 0x10}));
}

TEST(Jef, Records) {
  CStitches stitches = Filled({{kCmdStitch, -3, 4},
                               {kCmdJump, 7, -7},
                               {kCmdTrim, 0, 0},
                               {kCmdColourChange, 0, 0},
                               {kCmdStitch, -128, 8},  // x -128 would read as the escape
                               {kCmdColourChange, 1, 2},
                               {kCmdEnd, 0, 0}},
                              {0, 0, 0});
  const Bytes bytes = Jef(stitches);
  // The first header field is the offset of the stitch records; with three colours it is 116 + 24
  // = 140.
  const std::size_t data = static_cast<std::size_t>(Le(bytes, 0));
  EXPECT_EQ(data, 116u + 3 * 8);
  // A trim becomes three zero jumps. The stitch of -128, 8 is halved into two of -64, 4 (C0 04),
  // and the colour change that moves by 1, 2 is written as a jump followed by a change without
  // movement.
  const Bytes expected = {0xFD, 0x04, 0x80, 0x02, 0x07, 0xF9, 0x80, 0x02, 0x00, 0x00, 0x80, 0x02,
                          0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0xC0, 0x04,
                          0xC0, 0x04, 0x80, 0x02, 0x01, 0x02, 0x80, 0x01, 0x00, 0x00, 0x80, 0x10};
  EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(data), bytes.end()), expected);
  // The count is in two-byte units, escape codes included: 36 bytes give 18.
  EXPECT_EQ(Le(bytes, 28), static_cast<std::int32_t>(expected.size() / 2));
  EXPECT_EQ(Le(bytes, 116), 1);  // black: the palette's first entry
}

TEST(Jef, StopsBecomeColourChangesOfTheSameColour) {
  CStitches stitches = Filled({{kCmdStitch, 1, 1}, {kCmdStop, 0, 0}, {kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}},
                              {0xFFFFFF});
  const Bytes bytes = Jef(stitches);
  EXPECT_EQ(Le(bytes, 24), 2);
  // The palette indices of all colours come first, so the second one is at 120. Both are the same
  // entry because the stop adds a block in the thread already in use.
  EXPECT_EQ(Le(bytes, 116), 2);
  EXPECT_EQ(Le(bytes, 120), 2);
  EXPECT_EQ(Bytes(bytes.begin() + 132, bytes.end()),
            (Bytes{0x01, 0x01, 0x80, 0x01, 0x00, 0x00, 0x01, 0x01, 0x80, 0x10}));
}

TEST(Jef, Hoops) {
  struct Case {
    int width, height;
    int option;  // -1: none
    int hoop;
  };
  // The limits are exclusive: 499 still gets hoop 1, 500 does not. A design that fits no hoop gets
  // code 0. A valid option overrides the fit, while 5 is outside the five hoops and is ignored.
  const Case cases[] = {
      {499, 499, -1, 1},   {500, 100, -1, 3},   {1259, 1099, -1, 3}, {1300, 1099, -1, 2},
      {1399, 1999, -1, 2}, {1500, 1000, -1, 4}, {2000, 100, -1, 0},  {100, 100, 4, 4},
      {100, 100, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " option " << c.option);
    std::vector<CStitch> moves;
    // A record's move is a signed byte, so the extent is built from jumps of at most 100: 499
    // becomes four of 100 and one of 99.
    for (int w = c.width; w > 0; w -= std::min(w, 100)) moves.push_back({kCmdJump, static_cast<std::int8_t>(std::min(w, 100)), 0});
    for (int h = c.height; h > 0; h -= std::min(h, 100)) moves.push_back({kCmdJump, 0, static_cast<std::int8_t>(std::min(h, 100))});
    moves.push_back({kCmdEnd, 0, 0});
    CStitches stitches = Filled(moves);
    auto options = MakeSaveInformation(false);
    if (c.option >= 0) options->SetI("JEFSaveHoopID", c.option);
    const Bytes bytes = Jef(stitches, options.get());
    EXPECT_EQ(Le(bytes, 32), c.hoop);
  }
}

// The export tells the user when no hoop holds the design; it asks the writer's own rule.
TEST(Jef, TheFittingHoopIsTheWritersChoiceAndNoneBeyondTheLargest) {
  struct Case {
    int width, height;
    std::optional<int> hoop;
  };
  // A side of 2000 does not fit the 2000 hoop, in either direction. Here the answer is empty,
  // where the file header would carry 0.
  const Case cases[] = {{499, 499, 1},     {1259, 1099, 3},         {1399, 1999, 2},
                        {1999, 1999, 4},   {2000, 100, std::nullopt}, {100, 2000, std::nullopt},
                        {2390, 410, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(JefFittingHoop(c.width, c.height), c.hoop);
  }
  EXPECT_EQ(JefLargestHoop().code, 4);
  EXPECT_EQ(JefLargestHoop().width, 2000);
  EXPECT_EQ(JefLargestHoop().height, 2000);
  ASSERT_EQ(JefHoops().size(), 5u);
  EXPECT_EQ(JefHoops()[0].width, 1100);
}

TEST(Jef, HoopsTooSmallHaveNoMargins) {
  std::vector<CStitch> moves(12, CStitch{kCmdJump, 100, 50});  // 1200 x 600
  moves.push_back({kCmdEnd, 0, 0});
  CStitches stitches = Filled(moves);
  const Bytes bytes = Jef(stitches);
  // One side too large voids all four margins of a hoop: 600 would fit into 1100, but 1200 does
  // not. The 1400 x 2000 hoop leaves (1400 - 1200) / 2 = 100 and (2000 - 600) / 2 = 700.
  const std::int32_t margins[] = {-1, -1, -1, -1, -1, -1, -1, -1, 100, 700, 100, 700, 100, 700, 100, 700};
  for (std::size_t i = 0; i < std::size(margins); ++i) EXPECT_EQ(Le(bytes, 52 + 4 * i), margins[i]) << i;
}

TEST(Jef, ThroughTheDispatch) {
  CSimpleDesign design;
  design.AddColourStitch(Thread(255, 255, 255), {0, 0}, false);
  design.AddStitch(Stitch(10, 0));
  MemoryRetriever retriever;
  ASSERT_EQ(Save(design, retriever, kFormatJEF, nullptr, nullptr), kStatusOk);
  const Bytes& bytes = retriever.streams.front()->Bytes();
  // Only the size and the records are compared, since the save time is not fixed on this path.
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(Bytes(bytes.begin() + 124, bytes.end()), (Bytes{0x0A, 0x00, 0x80, 0x10}));

  Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
  CSimpleDesign back;
  DesignInfo info;
  // JEF is only written here; loading it is answered with a status of its own.
  EXPECT_EQ(Load(back, stream, 1, kFormatJEF, {}, info), kStatusNotThisFormat);

  CStitches stitches = Filled({{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}});
  RefusingRetriever invalid;
  EXPECT_EQ(stitches.Save(invalid, kFormatJEF, nullptr, nullptr), kStatusNoOutput);
  // Now the retriever passes the validity check but its stream accepts no bytes, so the failure
  // has to be noticed from the write itself.
  invalid.valid = true;
  EXPECT_EQ(stitches.Save(invalid, kFormatJEF, nullptr, nullptr), kStatusNoOutput);
}

}  // namespace jef_test
