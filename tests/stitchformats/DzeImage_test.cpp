#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "StitchBuffers.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/DzeImage.h"
#include "stitchformats/ThreadPalettes.h"

namespace dze_image_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Dze;
using namespace KyvSoftware::Testing;

namespace {

const std::uint32_t kRed = StitchFormats::GetBrlqRGB(5);
const std::uint32_t kBlue = StitchFormats::GetBrlqRGB(12);

std::vector<std::uint8_t> Written(const CDzeImage& image) {
  Archivers::MemoryStreamRW<> stream;
  EXPECT_TRUE(image.Write(stream));
  return stream.Bytes();
}

}  // namespace

TEST(DzeImage, SizesFromTheExtentsAndDrawsStitchesNotJumps) {
  // From (0, 0): stitch to (20, 0), jump to (20, 30), stitch to (0, 30).
  const CStitches buffer = Filled({{kCmdStitch, 20, 0}, {kCmdJump, 0, 30}, {kCmdStitch, -20, 0}, {kCmdEnd, 0, 0}},
                                  {kRed});
  CDzeImage image;
  ASSERT_TRUE(image.DrawImage(buffer));
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetHeight(), 3);
  EXPECT_EQ(image.GetEndColumn(), 0);
  EXPECT_EQ(image.GetEndRow(), 3);
  const int pen = CDzeImage::GetMachineColour(kRed);
  for (int x = 0; x <= 2; ++x) {
    EXPECT_EQ(image.GetPixel(x, 0), pen) << x;
    EXPECT_EQ(image.GetPixel(x, 3), pen) << x;
  }
  EXPECT_EQ(image.GetPixel(2, 1), 0);  // the jump
  EXPECT_EQ(image.GetPixel(2, 2), 0);
  // Two columns of two bytes; the low nibble of each second byte holds row 3.
  EXPECT_EQ(Written(image), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(pen << 4), static_cast<std::uint8_t>(pen),
                                                       static_cast<std::uint8_t>(pen << 4), static_cast<std::uint8_t>(pen)}));
}

TEST(DzeImage, RowsAndColumnsStartAtTheMinimum) {
  // A design 15 units wide whose rightmost point lands in the admitted column W = 2.
  const CStitches buffer = Filled({{kCmdStitch, -5, -20}, {kCmdStitch, 15, 0}}, {kBlue});
  CDzeImage image;
  ASSERT_TRUE(image.DrawImage(buffer));
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetHeight(), 2);
  const int pen = CDzeImage::GetMachineColour(kBlue);
  EXPECT_EQ(image.GetPixel(1, 2), pen);  // the origin at (|min x| + 5) / 10, (|min y| + 5) / 10
  EXPECT_EQ(image.GetPixel(0, 0), pen);
  EXPECT_EQ(image.GetPixel(2, 0), pen);
  EXPECT_EQ(image.GetEndColumn(), 2);
  EXPECT_EQ(image.GetEndRow(), 0);
}

TEST(DzeImage, ColourChangesTakeTheNextColour) {
  // The very first record changes colour: it is drawn in colour 1.
  const CStitches buffer =
      Filled({{kCmdColourChange, 0, 0}, {kCmdStitch, 30, 0}}, {kRed, kBlue});
  CDzeImage image;
  ASSERT_TRUE(image.DrawImage(buffer));
  const int blue = CDzeImage::GetMachineColour(kBlue);
  ASSERT_NE(blue, CDzeImage::GetMachineColour(kRed));
  for (int x = 0; x <= 3; ++x) EXPECT_EQ(image.GetPixel(x, 0), blue) << x;
}

TEST(DzeImage, ShortJumpRunsOfAZigzagAreDrawn) {
  // A zigzag whose middle leg is a jump: sharp turns on both sides, so it is drawn.
  const CStitches buffer = Filled({{kCmdStitch, 0, 0},
                                   {kCmdStitch, 100, 0},
                                   {kCmdJump, -100, 10},
                                   {kCmdStitch, -100, 10},
                                   {kCmdStitch, 100, 10}},
                                  {kRed});
  CDzeImage image;
  ASSERT_TRUE(image.DrawImage(buffer));
  // (100, 0) to (0, 10) from the minimum x of -100: pixels (20, 0) to (10, 1), of which
  // only the jump's line reaches (11, 1).
  EXPECT_EQ(image.GetPixel(11, 1), CDzeImage::GetMachineColour(kRed));

  std::vector<Jump> records = {{0, 0, kCmdStitch}, {100, 0, kCmdStitch}, {0, 10, kCmdJump},
                               {-100, 20, kCmdStitch}, {0, 30, kCmdStitch}};
  CDzeImage::ProcessJumps(records.data(), static_cast<int>(records.size()));
  EXPECT_EQ(records[2].command, kCmdStitch);
  EXPECT_EQ(CDzeImage::GetJumpAngle(0, 0, 10, 0, 20, 0), 179);
}

TEST(DzeImage, EmptyAndOversizedBuffers) {
  CDzeImage image;
  EXPECT_TRUE(image.DrawImage(CStitches{}));
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_TRUE(Written(image).empty());

  // 2000 x 3600 units: 200 x 360 pixels, beyond the planes.
  std::vector<CStitch> records;
  for (int i = 0; i < 40; ++i) records.push_back({kCmdJump, 50, 90});
  EXPECT_FALSE(image.DrawImage(Filled(records)));
}

}  // namespace dze_image_test
