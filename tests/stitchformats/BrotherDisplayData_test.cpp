/*
 * Checks thumbnail drawing at three levels: MakeCardBmp turning a design into a one-bit picture,
 * WriteDisplayData writing one or more such pictures to a stream, and the bit and outline helpers
 * beneath them. Two bit orders meet here: pictures are drawn with bit 7 leftmost and written with
 * bit 0 leftmost, so written images go through Reversed before their pixels are read. The design's
 * own pixels are isolated by clearing the frame drawn around it, which FrameOnly obtains by
 * drawing a design without stitches.
 */
#include "stitchformats/BrotherDisplayData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "DesignBuilding.h"
#include "StitchBuffers.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/RelativeStitches.h"

namespace brother_display_data_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kRows = kPecImageRows;
constexpr int kBytesPerRow = kPecImageBytesPerRow;
constexpr int kWidth = kBytesPerRow * 8;
// Rows follow one another without padding, so image k of a written stream starts at k times this
// size.
constexpr std::size_t kImageSize = kRows * kBytesPerRow;

// Pixels of a picture in drawing order (bit 7 leftmost).
bool DrawnPixel(const Bytes& image, int x, int y) {
  // The shift binds tighter than the mask, so the byte is moved first and bit 0 tested: x = 10
  // reads byte 1 of its row, shifted right by 5. Nothing checks the range, so x must stay below
  // kWidth and y below kRows.
  return (image[static_cast<std::size_t>(y * kBytesPerRow + x / 8)] >> (7 - x % 8) & 1) != 0;
}

void SetDrawnPixel(Bytes& image, int x, int y) {
  // For x = 10 the mask is 0x80 >> 2 = 0x20, the same bit 5 that DrawnPixel reads.
  image[static_cast<std::size_t>(y * kBytesPerRow + x / 8)] |=
      static_cast<std::uint8_t>(0x80 >> (x % 8));
}

int CountPixels(const Bytes& image) {
  int n = 0;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kWidth; ++x) n += DrawnPixel(image, x, y);
  return n;
}

// Draws all records as one block starting at the origin. The hoop sizes are optional pointers;
// when given, they replace the design's own extent.
template <class Source>
Bytes Drawn(const Source& source, const int* hoopWidth = nullptr, const int* hoopHeight = nullptr) {
  // A non-zero fill shows that drawing overwrites the whole buffer: a stale bit would spoil the
  // pixel counts and comparisons.
  Bytes image(kImageSize, 0xEE);
  int x = -1, y = -1;
  MakeCardBmp(source, kRows, kBytesPerRow, 0, source.GetCount(), 0, 0, &x, &y, image, hoopWidth,
              hoopHeight);
  return image;
}

Bytes FrameOnly() { return Drawn(Filled({})); }

// What is drawn besides the frame.
Bytes WithoutFrame(Bytes image) {
  // The mask also removes design pixels lying on the frame, so pixel counts hold only for designs
  // drawn inside it.
  const Bytes frame = FrameOnly();
  for (std::size_t k = 0; k < image.size(); ++k) image[k] &= static_cast<std::uint8_t>(~frame[k]);
  return image;
}

// Turns drawing order into file order and back again, since reversing twice restores each byte.
Bytes Reversed(Bytes image) {
  ReverseBitArray(image.data(), static_cast<int>(image.size()));
  return image;
}

template <class Source>
Bytes Written(const Source& source, bool perColour, std::uint64_t* position = nullptr) {
  Archivers::MemoryStreamRW<> stream;
  EXPECT_TRUE(WriteDisplayData(source, kRows, kBytesPerRow, perColour, stream));
  // This is where the stream stands after writing, which need not be its end: with several colours
  // it is behind the first image only.
  if (position) *position = stream.GetPos();
  return stream.Bytes();
}

// The bytes must hold at least index + 1 whole images, so callers assert the size first.
Bytes ImageAt(const Bytes& bytes, std::size_t index) {
  return Bytes(bytes.begin() + static_cast<long>(index * kImageSize),
               bytes.begin() + static_cast<long>((index + 1) * kImageSize));
}

// A closed rectangle of stitches, steps of 100, from (0, 0).
std::vector<CStitch> RectangleOf(int width, int height) {
  // The divisions drop any remainder, so sizes should be multiples of 100. A 300 x 200 rectangle
  // gives 3 + 2 + 3 + 2 stitches and the end record.
  return Joined({Repeated(width / 100, {kCmdStitch, 100, 0}),
                 Repeated(height / 100, {kCmdStitch, 0, 100}),
                 Repeated(width / 100, {kCmdStitch, -100, 0}),
                 Repeated(height / 100, {kCmdStitch, 0, -100}),
                 {{kCmdEnd, 0, 0}}});
}

}  // namespace

TEST(BrotherDisplayData, TheFrame) {
  const Bytes frame = FrameOnly();
  // Neighbouring points bound the straight sides: (4, 1) to (43, 1) is 40 pixels, (1, 4) to (1,
  // 33) is 30.
  const std::pair<int, int> corners[] = {{1, 4},   {4, 1},   {43, 1}, {46, 4},
                                         {46, 33}, {43, 36}, {4, 36}, {1, 33}};
  for (const auto& [x, y] : corners) EXPECT_TRUE(DrawnPixel(frame, x, y)) << x << "," << y;
  // This pixel lies on the cut from (1, 4) to (4, 1); the square corner at (1, 1) stays empty.
  EXPECT_TRUE(DrawnPixel(frame, 2, 3));
  EXPECT_TRUE(DrawnPixel(frame, 24, 1));
  EXPECT_TRUE(DrawnPixel(frame, 1, 20));
  EXPECT_FALSE(DrawnPixel(frame, 1, 1));
  EXPECT_FALSE(DrawnPixel(frame, 0, 4));
  EXPECT_FALSE(DrawnPixel(frame, 24, 2));
  EXPECT_FALSE(DrawnPixel(frame, 47, 37));
  // Two sides of 40 pixels, two of 30, and two more in each cut corner.
  EXPECT_EQ(CountPixels(frame), 40 + 40 + 30 + 30 + 4 * 2);
}

TEST(BrotherDisplayData, DesignsWithoutAreaDrawTheFrameOnly) {
  const Bytes frame = FrameOnly();
  const int zero = 0, negative = -10, some = 100;
  struct Case {
    const char* name;
    CStitches source;
    const int* hoopWidth;
    const int* hoopHeight;
  };
  // The first three designs have no extent in x, in y or in both. The rectangle of the last three
  // does have area, so there only the hoop size can reduce the picture to the frame.
  const Case cases[] = {
      {"no width", Filled({{kCmdStitch, 0, 50}, {kCmdStitch, 0, -90}}), nullptr, nullptr},
      {"no height", Filled({{kCmdStitch, 50, 0}, {kCmdStitch, -90, 0}}), nullptr, nullptr},
      {"one point", Filled({{kCmdStitch, 0, 0}}), nullptr, nullptr},
      {"a hoop of no size", Filled(RectangleOf(300, 200)), &zero, &zero},
      {"a hoop of no height", Filled(RectangleOf(300, 200)), &some, &zero},
      {"a negative hoop", Filled(RectangleOf(300, 200)), &negative, &some},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Drawn(c.source, c.hoopWidth, c.hoopHeight), frame);
  }
}

TEST(BrotherDisplayData, AWideDesignFillsTheWidth) {
  // 2000 x 1000: 38 x 18 pixels from (4, 9).
  const Bytes drawn = WithoutFrame(Drawn(Filled(RectangleOf(2000, 1000))));
  // The limits start inverted so that the first pixel found sets all four; an empty drawing would
  // leave left at kWidth and fail below.
  int left = kWidth, right = -1, top = kRows, bottom = -1;
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!DrawnPixel(drawn, x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(left, 4);
  // The 38 pixels are the distance between the outer columns, 4 + 38 = 42, so 39 columns are
  // touched. Likewise the rows end at 9 + 18 = 27.
  EXPECT_EQ(right, 42);
  EXPECT_EQ(top, 9);
  EXPECT_EQ(bottom, 27);
  for (const auto& [x, y] : {std::pair{4, 9}, {42, 9}, {42, 27}, {4, 27}, {20, 9}, {4, 20}})
    EXPECT_TRUE(DrawnPixel(drawn, x, y)) << x << "," << y;
  // Only the stitch lines are drawn; the inside is not filled.
  EXPECT_FALSE(DrawnPixel(drawn, 20, 20));
}

TEST(BrotherDisplayData, JumpsMoveWithoutDrawing) {
  // 100 x 100 drawn 30 x 30 from (8, 3); larger y lies higher.
  const CStitches source =
      Filled({{kCmdStitch, 100, 0}, {kCmdJump, 0, 100}, {kCmdStitch, -100, 0}});
  const Bytes drawn = WithoutFrame(Drawn(source));
  EXPECT_TRUE(DrawnPixel(drawn, 8, 33));
  EXPECT_TRUE(DrawnPixel(drawn, 38, 33));
  EXPECT_TRUE(DrawnPixel(drawn, 20, 3));
  // The jump passes column 38 at half height, and column 8 would be the side closing the square,
  // which no stitch covers.
  EXPECT_FALSE(DrawnPixel(drawn, 38, 18));
  EXPECT_FALSE(DrawnPixel(drawn, 8, 18));
  // Each of the two lines covers columns 8 to 38 inclusive, hence 31 pixels.
  EXPECT_EQ(CountPixels(drawn), 2 * 31);

  // Drawn block by block, the positions carry over.
  Bytes image(kImageSize);
  int x = 0, y = 0;
  MakeCardBmp(source, kRows, kBytesPerRow, 0, 1, 0, 0, &x, &y, image);
  EXPECT_EQ(std::pair(x, y), std::pair(100, 0));
  // The end position of the first block goes in by value as the start of the next and comes back
  // through the pointers. Positions are in design units, not pixels, and the record range excludes
  // its end.
  MakeCardBmp(source, kRows, kBytesPerRow, 1, 3, x, y, &x, &y, image);
  EXPECT_EQ(std::pair(x, y), std::pair(0, 100));
  EXPECT_TRUE(DrawnPixel(image, 20, 3));
  // The bottom line came from the first call; its absence shows that each call starts a new
  // picture instead of adding to the old one.
  EXPECT_FALSE(DrawnPixel(image, 20, 33));
  // A buffer too small is left alone; the positions are still given.
  Bytes small(10, 0x55);
  MakeCardBmp(source, kRows, kBytesPerRow, 0, 3, 0, 0, &x, &y, small);
  EXPECT_EQ(small, Bytes(10, 0x55));
  EXPECT_EQ(std::pair(x, y), std::pair(0, 100));
}

// A hoop of 100 is drawn 30 x 30 from (8, 3), as the 100 x 100 design above, so its centre is (8 +
// 15, 3 + 15) = (23, 18). The zero stitch marks just that pixel.
TEST(BrotherDisplayData, AHoopIsCentredOnTheOrigin) {
  const int hoop = 100;
  const Bytes drawn = WithoutFrame(Drawn(Filled({{kCmdStitch, 0, 0}}), &hoop, &hoop));
  EXPECT_TRUE(DrawnPixel(drawn, 23, 18));
  EXPECT_EQ(CountPixels(drawn), 1);
}

// With perColour the overall image is followed by one image per colour block, so even a single
// block is written twice.
TEST(BrotherDisplayData, OneColourIsOneImage) {
  const CStitches source = Filled(RectangleOf(300, 200), {0xFFFFFF});
  const Bytes expected = Reversed(Drawn(source));
  EXPECT_EQ(Written(source, false), expected);
  const Bytes twice = Written(source, true);
  ASSERT_EQ(twice.size(), 2 * kImageSize);
  EXPECT_EQ(ImageAt(twice, 0), expected);
  EXPECT_EQ(ImageAt(twice, 1), expected);
}

TEST(BrotherDisplayData, SeveralColoursGiveTheUnionOfOutlinesFirst) {
  // The path runs right to (600, 0), up to (600, 400), jumps left to (300, 400) and is stitched
  // down to (300, 100), one part per colour.
  const std::vector<CStitch> records = Joined({Repeated(6, {kCmdStitch, 100, 0}),
                                               {{kCmdColourChange, 0, 0}},
                                               Repeated(4, {kCmdStitch, 0, 100}),
                                               {{kCmdColourChange, 0, 0}},
                                               Repeated(3, {kCmdJump, -100, 0}),
                                               Repeated(3, {kCmdStitch, 0, -100}),
                                               {{kCmdEnd, 0, 0}}});
  const CStitches source = Filled(records, {0, 0xFF, 0xFF00});
  std::uint64_t position = 0;
  const Bytes all = Written(source, true, &position);
  ASSERT_EQ(all.size(), 4 * kImageSize);
  EXPECT_EQ(position, kImageSize);  // behind the union

  Bytes outlines(kImageSize, 0);
  // Index 0 is the union, so the blocks start at 1. Their outlines are merged here to rebuild the
  // union independently of the writer.
  for (std::size_t block = 1; block <= 3; ++block) {
    Bytes image = Reversed(ImageAt(all, block));
    GetOutline(image, kRows, kBytesPerRow);
    for (std::size_t k = 0; k < kImageSize; ++k) outlines[k] |= image[k];
  }
  EXPECT_EQ(ImageAt(all, 0), Reversed(outlines));
  // Each block is drawn at its own place: the first is the bottom line only.
  const Bytes first = WithoutFrame(Reversed(ImageAt(all, 1)));
  const Bytes second = WithoutFrame(Reversed(ImageAt(all, 2)));
  EXPECT_NE(first, second);
  EXPECT_FALSE(DrawnPixel(first, 42, 10));
  EXPECT_TRUE(DrawnPixel(second, 42, 10));
  // The first block has no height, and scaled by its own extent it would leave the frame only. The
  // pixel here shows that blocks are placed by the extent of the whole design.
  EXPECT_TRUE(DrawnPixel(first, 20, 31));

  EXPECT_EQ(Written(source, false), ImageAt(all, 0));
  // A buffer without colours is drawn as blocks too.
  EXPECT_EQ(Written(Filled(records, {}), false), ImageAt(all, 0));
}

// The relative stitches and a buffer filled from their records and colours must give identical
// bytes: two colours, so the union and two blocks.
TEST(BrotherDisplayData, BothSourcesDrawAlike) {
  CSimpleDesign design;
  design.AddColourStitch(Thread(255, 0, 0), {0, 0}, false);
  design.AddStitch(Stitch(500, 0));
  design.AddStitch(Stitch(500, 300));
  design.AddColourStitch(Thread(0, 0, 255), {100, 100}, false);
  design.AddStitch(Stitch(200, 400, 1));
  const CRelativeStitches relative(design);
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < relative.GetColorCount(); ++i) colours.push_back(relative.GetColorRGB(i));
  const CStitches buffer = Filled(relative.GetRecords(), colours);
  EXPECT_EQ(Written(relative, true), Written(buffer, true));
  EXPECT_EQ(Written(relative, true).size(), 3 * kImageSize);
}

// A pixel survives if it ends a run in its row or its column. In the filled rectangle (20, 10)
// lies inside its row's run but starts its column's, so it stays, while (20, 15) is inside both
// and goes.
TEST(BrotherDisplayData, OutlinesKeepRunEnds) {
  Bytes rectangle(kImageSize, 0);
  for (int y = 10; y <= 20; ++y)
    for (int x = 10; x <= 30; ++x) SetDrawnPixel(rectangle, x, y);
  Bytes outline = rectangle;
  GetOutline(outline, kRows, kBytesPerRow);
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool border =
          (x == 10 || x == 30 || y == 10 || y == 20) && x >= 10 && x <= 30 && y >= 10 && y <= 20;
      EXPECT_EQ(DrawnPixel(outline, x, y), border) << x << "," << y;
    }
  }

  // One-pixel lines survive whole, so the frame does.
  Bytes lines = FrameOnly();
  // Each pixel of the diagonal is a run of length one, and so is its own end.
  for (int i = 0; i < 20; ++i) SetDrawnPixel(lines, 10 + i, 8 + i);
  Bytes kept = lines;
  GetOutline(kept, kRows, kBytesPerRow);
  EXPECT_EQ(kept, lines);
}

TEST(BrotherDisplayData, RunEndsAlongRowsAndColumns) {
  // File order: bit 0 leftmost. Row 0 holds runs 2-5, a single pixel at 9, and 44-47
  // reaching the right end.
  Bytes image(kImageSize, 0);
  image[0] = 0x3C;
  image[1] = 0x02;
  image[5] = 0xF0;
  // Filled with ones so that the zeros expected below must have been written by the scan.
  Bytes rows(kImageSize, 0xFF);
  ScanHorizontal(image, rows, kRows, kBytesPerRow);
  // 0x3C has bits 2 to 5 set, and only the two ends, bits 2 and 5, remain: 0x24.
  EXPECT_EQ(rows[0], 0x24);
  EXPECT_EQ(rows[1], 0x02);
  // A run that reaches the last column is marked at its start only, here bit 4 for x = 44. Columns
  // running to the bottom row behave alike below.
  EXPECT_EQ(rows[5], 0x10);
  EXPECT_EQ(std::count(rows.begin() + 6, rows.end(), 0), static_cast<long>(kImageSize - 6));

  // Column 0 set from row 30 to the bottom, column 1 in rows 3 to 4.
  Bytes columns(kImageSize, 0);
  for (int y = 30; y < kRows; ++y) columns[static_cast<std::size_t>(y * kBytesPerRow)] |= 0x01;
  for (int y = 3; y <= 4; ++y) columns[static_cast<std::size_t>(y * kBytesPerRow)] |= 0x02;
  Bytes marks(kImageSize, 0xFF);
  ScanVertical(columns, marks, kRows, kBytesPerRow);
  for (int y = 0; y < kRows; ++y) {
    // The run in rows 3 and 4 is two long, so both of its pixels are ends; the one from row 30
    // gets its start mark only.
    const std::uint8_t expected = (y == 30 ? 0x01 : 0) | (y == 3 || y == 4 ? 0x02 : 0);
    EXPECT_EQ(marks[static_cast<std::size_t>(y * kBytesPerRow)], expected) << y;
  }
}

TEST(BrotherDisplayData, BitOrder) {
  const std::pair<std::uint8_t, std::uint8_t> cases[] = {
      {0x01, 0x80}, {0x0F, 0xF0}, {0xA5, 0xA5}, {0x12, 0x48}, {0x00, 0x00}, {0xFF, 0xFF}};
  for (const auto& [in, out] : cases) {
    std::uint8_t byte = in;
    ReverseBits(&byte);
    EXPECT_EQ(byte, out) << int{in};
  }
  Bytes bytes = {0x01, 0x02};
  // Lengths of zero and below leave the bytes untouched.
  ReverseBitArray(bytes.data(), 0);
  ReverseBitArray(bytes.data(), -1);
  EXPECT_EQ(bytes, (Bytes{0x01, 0x02}));
  // Bits are reversed within each byte, while the bytes keep their order.
  ReverseBitArray(bytes.data(), 2);
  EXPECT_EQ(bytes, (Bytes{0x80, 0x40}));

  std::uint8_t byte = 0;
  SetBit(&byte, 0);
  SetBit(&byte, 7);
  // Bit numbers outside 0 to 7 are ignored when setting and read as not set when checking.
  SetBit(&byte, 8);
  SetBit(&byte, -1);
  EXPECT_EQ(byte, 0x81);
  EXPECT_TRUE(CheckBitSet(byte, 7));
  EXPECT_FALSE(CheckBitSet(byte, 6));
  EXPECT_FALSE(CheckBitSet(0xFF, 8));
  EXPECT_FALSE(CheckBitSet(0xFF, -1));
}

}  // namespace brother_display_data_test
