/*
 * Checks the 1-bit map from single pixels up to lines, shapes, records, run-length coding and
 * conversion to colour. Picture and FromPicture translate between maps and rows of text, so
 * expected shapes can be read in the source. Faster row operations are compared on random maps
 * with the same work done through SetPixel and ResetPixel, so the pixel tests at the top support
 * the later ones. Failure tests also check what the map holds after an error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/BaseArchiver.h"
#include "graphics/BWMap.h"
#include "graphics/ColourMap32bit.h"

namespace bw_map_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;
using CommonTypes::PointI;
using Bytes = std::vector<std::uint8_t>;

namespace {

BWMap Blank(std::uint32_t w, std::uint32_t h) {
  BWMap map;
  map.SetSizeAndClear(w, h);
  return map;
}

// One text line per row, '#' for set and '.' for clear.
std::vector<std::string> Picture(const BWMap& map) {
  // GetPixel reads missing bytes as set, so a map whose array is too short shows '#' there.
  std::vector<std::string> rows;
  for (std::uint32_t y = 0; y < map.height; ++y) {
    std::string row;
    for (std::uint32_t x = 0; x < map.width; ++x) row += map.GetPixel(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

BWMap FromPicture(const std::vector<std::string>& rows) {
  // The first row gives the width, so rows should be equally long. Pixels of a longer row are
  // dropped by SetPixel, and an empty list gives a 0 x 0 map.
  BWMap map = Blank(rows.empty() ? 0 : std::uint32_t(rows[0].size()), std::uint32_t(rows.size()));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '#') map.SetPixel(int(x), int(y));
  return map;
}

// The caller's generator is advanced, so successive maps differ while a fixed seed keeps the run
// repeatable.
BWMap RandomMap(std::uint32_t w, std::uint32_t h, double density, std::mt19937& random) {
  BWMap map = Blank(w, h);
  std::bernoulli_distribution on(density);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      if (on(random)) map.SetPixel(int(x), int(y));
  return map;
}

// An empty result means that nothing was thrown. Exceptions of types not derived from
// std::runtime_error pass through and fail the test.
std::string ThrownMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(BWMap, BitOrderIsMostSignificantFirst) {
  BWMap map = Blank(10, 2);
  // Rows are padded to whole bytes: 10 pixels take 2 bytes, and two rows take 4.
  EXPECT_EQ(map.bytesPerRow, 2u);
  EXPECT_EQ(map.rows, 2u);
  EXPECT_EQ(map.bits.size(), 4u);
  map.SetPixel(0, 0);
  map.SetPixel(9, 0);
  map.SetPixel(1, 1);
  // Pixel 9 is bit 1 of the row's second byte, counted from the top, hence 0x40. Row 1 starts at
  // byte 2, where pixel 1 gives 0x40 again.
  EXPECT_EQ(map.bits, (Bytes{0x80, 0x40, 0x40, 0x00}));
  map.ResetPixel(0, 0);
  EXPECT_EQ(map.bits[0], 0x00);
  EXPECT_EQ(map.GetPixelUnchecked(9, 0), 1);
  EXPECT_EQ(map.GetPixelUnchecked(8, 0), 0);
}

TEST(BWMap, OutsideReadsSetAndWritesAreDropped) {
  BWMap map = Blank(10, 3);
  // The extreme values catch range checks that would overflow or wrap when forming a byte offset.
  const PointI outside[] = {{-1, 0}, {10, 0}, {0, -1}, {0, 3}, {INT32_MIN, INT32_MIN}, {INT32_MAX, 1}};
  for (const PointI& p : outside) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(map.GetPixel(p.x, p.y), 1);
    map.SetPixel(p.x, p.y);
  }
  EXPECT_EQ(map.bits, Bytes(6, 0));
  EXPECT_EQ(map.GetPixel(9, 2), 0);

  // Bytes missing from the array also read as set.
  map.bits.resize(2);
  // Row 1 starts at byte 2, just past the two bytes that are left.
  EXPECT_EQ(map.GetPixel(0, 1), 1);
  map.SetPixel(0, 2);  // dropped, no write past the array
  EXPECT_EQ(map.bits.size(), 2u);
}

TEST(BWMap, SetLinePixelsClipsAndSetsRuns) {
  struct Case {
    int x0, x1;
    std::string row;  // of a 16-pixel row
  };
  // Both ends belong to the run, so 7 to 8 sets two pixels. A run whose end lies before its start
  // sets nothing, and parts outside the row are cut off.
  const Case cases[] = {
      {-5, 3, "####............"},  {5, 2, "................"},  {3, 12, "...##########..."},
      {0, 15, "################"},  {14, 40, "..............##"}, {-100, -1, "................"},
      {7, 8, ".......##......."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x0) + ".." + std::to_string(c.x1));
    BWMap map = Blank(16, 1);
    map.SetLinePixels(c.x0, c.x1, 0, true);
    EXPECT_EQ(Picture(map)[0], c.row);
    BWMap old = Blank(16, 1);
    old.SetLinePixels_Old(c.x0, c.x1, 0, true);
    EXPECT_EQ(Picture(old)[0], c.row);
  }
}

TEST(BWMap, SetLinePixelsMatchesPixelByPixel) {
  std::mt19937 random(7);
  // The range reaches past both sides of the 37-pixel row, and the ends are drawn independently,
  // so clipped, outside and reversed runs all can occur.
  std::uniform_int_distribution<int> x(-20, 60);
  for (int i = 0; i < 300; ++i) {
    BWMap map = RandomMap(37, 2, 0.5, random);
    BWMap old = map, expected = map;
    const int x0 = x(random), x1 = x(random);
    const bool set = i % 2 == 0;
    map.SetLinePixels(x0, x1, 1, set);
    old.SetLinePixels_Old(x0, x1, 1, set);
    // For a reversed run this loop does nothing, which is the expected result.
    for (int px = x0; px <= x1; ++px) {
      if (set) expected.SetPixel(px, 1);
      else expected.ResetPixel(px, 1);
    }
    SCOPED_TRACE(std::to_string(x0) + ".." + std::to_string(x1));
    // Comparing whole arrays also covers row 0 and the padding bits, which the run on row 1 must
    // leave alone.
    EXPECT_EQ(map.bits, expected.bits);
    EXPECT_EQ(old.bits, expected.bits);
  }
}

TEST(BWMap, OverlongRunsThrowOnlyOnRowsOfTheMap) {
  BWMap map = Blank(16, 1);
  EXPECT_EQ(ThrownMessage([&] { map.SetLinePixels(0, 9000000, 0, true); }), "lineData is too small.");
  // Row 1 does not exist in this map, so the call does nothing and the length is not reported.
  EXPECT_EQ(ThrownMessage([&] { map.SetLinePixels(0, 9000000, 1, true); }), "");
  // 8,388,608 pixels is the longest run.
  EXPECT_EQ(ThrownMessage([&] { map.SetLinePixels(0, 8388607, 0, true); }), "");
  EXPECT_EQ(ThrownMessage([&] { map.SetLinePixels(0, 8388608, 0, true); }), "lineData is too small.");
  // The length of this run does not fit in a 32-bit int. The _Old form has no length limit and
  // clears the row.
  EXPECT_EQ(ThrownMessage([&] { map.SetLinePixels_Old(INT32_MIN, INT32_MAX, 0, false); }), "");
  // The permitted run above set all 16 pixels, so the zeros show that the _Old call really cleared
  // them.
  EXPECT_EQ(map.bits, Bytes(2, 0));
}

TEST(BWMap, SetLinePixelsFromDataCopiesBitsAtAnyOffset) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> x(-20, 50);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 300; ++i) {
    // The second draw plus 20 lies between 0 and 70, so x1 is never below x0 and the data size
    // below is at least 1.
    const int x0 = x(random), x1 = x0 + x(random) + 20;
    // One byte per eight pixels, rounded up: 8 pixels have a difference of 7 and need 1 byte, 9
    // pixels have a difference of 8 and need 2.
    Bytes data(std::size_t((x1 - x0) / 8 + 1));
    for (auto& b : data) b = std::uint8_t(byte(random));
    BWMap map = RandomMap(29, 2, 0.5, random);
    BWMap expected = map, old = map;
    for (int px = x0; px <= x1; ++px) {
      // Data bits count from x0, even when x0 is off the map. With x0 = -3, pixel 0 takes bit 3 of
      // the first byte, which is a shift by 4.
      const int bit = (data[(px - x0) / 8] >> (7 - (px - x0) % 8)) & 1;
      if (bit) expected.SetPixel(px, 0);
      else expected.ResetPixel(px, 0);
    }
    map.SetLinePixelsFromData(x0, x1, 0, data);
    old.SetLinePixelsFromData_Old(x0, x1, 0, data);
    SCOPED_TRACE(std::to_string(x0) + ".." + std::to_string(x1));
    EXPECT_EQ(map.bits, expected.bits);
    EXPECT_EQ(old.bits, expected.bits);
  }
}

TEST(BWMap, SetLinePixelsFromDataErrors) {
  BWMap map = Blank(16, 2);
  // Nine pixels need two bytes. The size is checked before writing, so the map is still clear
  // below.
  EXPECT_EQ(ThrownMessage([&] { map.SetLinePixelsFromData(0, 8, 0, Bytes{0xFF}); }),
            "lineData is too small.");
  // Row 5 is outside the map, so the missing data is not reported.
  EXPECT_EQ(ThrownMessage([&] { map.SetLinePixelsFromData(0, 8, 5, Bytes{}); }), "");
  EXPECT_EQ(map.bits, Bytes(4, 0));
  // The old form writes pixel by pixel until its data runs out.
  EXPECT_EQ(ThrownMessage([&] { map.SetLinePixelsFromData_Old(0, 8, 0, Bytes{0xFF}); }),
            "lineData is too small.");
  // The one byte supplied the first eight pixels, and the error came at the ninth.
  EXPECT_EQ(Picture(map)[0], "########........");
  // A map whose bytes stop short of its rows.
  map.bits.resize(2);
  // Row 1 is within the height but has no bytes. The _Old form throws for it, while the other form
  // skips the row.
  EXPECT_EQ(ThrownMessage([&] { map.SetLinePixelsFromData_Old(0, 3, 1, Bytes{0xFF}); }),
            "Internal error.");
  EXPECT_EQ(ThrownMessage([&] { map.SetLinePixelsFromData(0, 3, 1, Bytes{0xFF}); }), "");
  EXPECT_EQ(map.bits, (Bytes{0xFF, 0x00}));
}

TEST(BWMap, RowsFromZeroOneData) {
  BWMap map = Blank(11, 2);
  // The row starts out full, so the clear pixels expected below must have been written and not
  // merely left alone.
  map.SetLinePixels(0, 10, 1, true);
  const std::vector<int> values{1, 0, 2, 0, -1};  // runs out: the rest is clear
  map.SetLinePixelsFrom01Data(values.begin(), values.end(), 1);
  // Any value other than 0 sets the pixel, including 2 and -1.
  EXPECT_EQ(Picture(map)[1], "#.#.#......");
  int calls = 0;
  map.SetLinePixelsFrom01Data_([&] { return ++calls % 3 == 0; }, 0);
  // The function is called once per pixel from left to right. Calls 3, 6 and 9 answer true, which
  // are pixels 2, 5 and 8.
  EXPECT_EQ(calls, 11);
  EXPECT_EQ(Picture(map)[0], "..#..#..#..");
}

TEST(BWMap, PixelGetterAndExtractedData) {
  const BWMap map = FromPicture({"#..#.....#", ".#......#."});
  // A row outside the map gives an empty getter, so callers must test it before calling.
  EXPECT_FALSE(map.MakePixelGetter(2));
  EXPECT_FALSE(map.MakePixelGetter(-1));
  const auto row1 = map.MakePixelGetter(1);
  ASSERT_TRUE(row1);
  EXPECT_EQ(row1(1), 1);
  EXPECT_EQ(row1(8), 1);
  EXPECT_EQ(row1(9), 0);

  std::vector<int> values;
  std::uint32_t w = 0, h = 0;
  map.ExtractBitmapData(values, w, h);
  EXPECT_EQ(w, 10u);
  EXPECT_EQ(h, 2u);
  // One int per pixel without padding, ten for row 0 followed by ten for row 1.
  EXPECT_EQ(values, (std::vector<int>{1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0}));
}

TEST(BWMap, OnePixelLines) {
  BWMap map = Blank(8, 2);
  map.DrawOnePixelLine(0, 0, 5, 0, true, true);
  EXPECT_EQ(Picture(map)[0], "#####...");
  // The end pixel keeps its state, set or clear.
  map.SetPixel(5, 1);
  map.DrawOnePixelLine(0, 1, 5, 1, true, true);
  EXPECT_EQ(Picture(map)[1], "######..");
  // With both flags false the line clears pixels, and its end pixel 2 is cleared too. It runs from
  // right to left here.
  map.DrawOnePixelLine(7, 0, 2, 0, false, false);
  EXPECT_EQ(Picture(map)[0], "##......");
  map.DrawOnePixelLine(7, 1, 7, 1, true, true);  // one point: drawn whatever keepEnd says
  EXPECT_EQ(Picture(map)[1], "######.#");
}

TEST(BWMap, PolylinesAndPolygons) {
  BWMap map = Blank(10, 8);
  // One point makes no line and two points make no polygon, so the map must stay empty after these
  // calls.
  const PointI one[] = {{1, 1}};
  map.DrawPolyline(one, 1, true);
  map.DrawPolylineNoGap(one, 1, true);
  const PointI two[] = {{1, 1}, {5, 5}};
  map.DrawFilledPolygon(two, 2, eDrawFilledPolygonGapOne, true);
  EXPECT_EQ(map.bits, Bytes(16, 0));

  // Unlike a polygon the path is not closed, and its last point (4, 2) is drawn.
  const PointI path[] = {{0, 0}, {4, 0}, {4, 2}};
  map.DrawPolyline(path, 3, true);
  EXPECT_EQ(Picture(map)[0], "#####.....");
  EXPECT_EQ(Picture(map)[2], "....#.....");

  for (auto gap : {eDrawFilledPolygonGapOne, eDrawFilledPolygonGapTwo}) {
    BWMap filled = Blank(10, 8);
    // The corner pixels belong to the shape: columns 2 to 7 and rows 2 to 6 give six by five
    // pixels.
    const PointI square[] = {{2, 2}, {7, 2}, {7, 6}, {2, 6}};  // closed for us
    filled.DrawFilledPolygon(square, 4, gap, true);
    EXPECT_EQ(Picture(filled), (std::vector<std::string>{"..........", "..........", "..######..",
                                                          "..######..", "..######..", "..######..",
                                                          "..######..", ".........."}));
    // Clearing with the same points must cover exactly the pixels that were set, or some would
    // remain.
    filled.DrawFilledPolygon(square, 4, gap, false);
    EXPECT_EQ(filled.bits, Bytes(16, 0));
  }
}

TEST(BWMap, Rectangles) {
  BWMap map = Blank(8, 6);
  // The corners may come in any order, and both corner pixels lie on the frame.
  map.DrawRectangle(6, 1, 1, 4, 1.0);
  const std::vector<std::string> frame{"........", ".######.", ".#....#.",
                                       ".#....#.", ".######.", "........"};
  EXPECT_EQ(Picture(map), frame);
  BWMap filled = Blank(8, 6);
  // The rows -3 to 2 are clipped to 0 to 2, and the swapped columns are put in order.
  filled.DrawFilledRectangle(6, -3, 1, 2);
  EXPECT_EQ(Picture(filled)[0], ".######.");
  EXPECT_EQ(Picture(filled)[2], ".######.");
  EXPECT_EQ(Picture(filled)[3], "........");
  BWMap thick = Blank(8, 6);
  thick.DrawRectangle(1, 1, 6, 4, 0.0);  // thick sides of thickness 0 draw nothing
  EXPECT_EQ(thick.bits, Bytes(6, 0));
}

TEST(BWMap, ThickLineCoversTheBand) {
  BWMap map = Blank(30, 20);
  map.DrawThickenedLine(10, 10, 20, 10, 3.0, true);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      // A thickness of 3 centred on row 10 covers rows 9 to 11. The ends are cut square at columns
      // 10 and 20, without caps.
      EXPECT_EQ(map.GetPixel(x, y), int(y >= 9 && y <= 11 && x >= 10 && x <= 20));
    }
  map.DrawThickenedLine(10, 10, 20, 10, 3.0, false);
  EXPECT_EQ(map.bits, Bytes(80, 0));
}

TEST(BWMap, Ellipses) {
  BWMap thin = Blank(4, 8);
  // The box is two columns wide, yet only column 0 is filled, over rows 0 to 6.
  thin.DrawFilledEllipse(0, 0, 1, 6);
  EXPECT_EQ(Picture(thin), (std::vector<std::string>{"#...", "#...", "#...", "#...", "#...",
                                                      "#...", "#...", "...."}));
  BWMap flat = Blank(4, 2);
  flat.DrawFilledEllipse(0, 0, 3, 0);  // degenerate: nothing
  EXPECT_EQ(flat.bits, Bytes(2, 0));

  BWMap disc = Blank(11, 11);
  // The box is given from bottom right to top left and must be filled all the same.
  disc.DrawFilledEllipse(10, 10, 0, 0);
  EXPECT_EQ(Picture(disc), (std::vector<std::string>{
                               ".....#.....", "..#######..", ".#########.", "###########",
                               "###########", "###########", "###########", "###########",
                               ".#########.", "..#######..", ".....#....."}));
  // An odd height: the last row lies past the radius and stays empty.
  BWMap odd = Blank(5, 4);
  odd.DrawFilledEllipse(0, 0, 4, 3);
  EXPECT_EQ(Picture(odd), (std::vector<std::string>{"..#..", "#####", "..#..", "....."}));

  BWMap ring = Blank(11, 11);
  ring.DrawEllipse(0, 0, 10, 10);
  // The outline touches the middle of each side of its box, while the centre and the box corner
  // stay clear.
  for (const PointI p : {PointI{5, 0}, PointI{0, 5}, PointI{10, 5}, PointI{5, 10}})
    EXPECT_EQ(ring.GetPixel(p.x, p.y), 1);
  EXPECT_EQ(ring.GetPixel(5, 5), 0);
  EXPECT_EQ(ring.GetPixel(0, 0), 0);
}

TEST(BWMap, RecordLayoutAndRoundTrip) {
  const BWMap map = FromPicture({"#........#", ".#.#......"});
  MemoryWriteArchiverT<> writer;
  // Serialize handles both writing and reading and so may change the map, which is why a const map
  // has to be copied first.
  BWMap copy = map;
  copy.Serialize(writer);
  // Width, height and byte count are stored as four bytes each, lowest byte first, and the rows
  // follow. Pixels 1 and 3 of the second row give 0x40 + 0x10 = 0x50.
  EXPECT_EQ(writer.Bytes(),
            (Bytes{10, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0x80, 0x40, 0x50, 0x00}));

  MemoryReadArchiverT<> reader(writer.Bytes());
  // Starting from another size shows that loading replaces the whole map.
  BWMap read = Blank(3, 3);
  read.Serialize(reader);
  EXPECT_EQ(read.bits, map.bits);
  EXPECT_EQ(read.width, 10u);
  EXPECT_EQ(read.height, 2u);
  // The record holds neither rows nor bytesPerRow, so the loader has to derive them from the size.
  EXPECT_EQ(read.rows, 2u);
  EXPECT_EQ(read.bytesPerRow, 2u);
}

TEST(BWMap, RecordLoaderRejectsBadRecords) {
  struct Case {
    const char* name;
    Bytes record;
    const char* message;
  };
  const char* mismatch = "1-bit map record: byte count does not match width and height.";
  const char* cut = "1-bit map record cut short.";
  // A 10 x 2 map needs 4 bytes, so counts of 5 and 3 do not match. In "huge count" the size is
  // 524288 x 16384, which needs 2^30 bytes and agrees with the count, so the error has to come
  // from the missing bytes.
  const Case cases[] = {
      {"count too large", {10, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5}, mismatch},
      {"count too small", {10, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3}, mismatch},
      {"huge size, empty", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, mismatch},
      {"huge count", {0, 0, 8, 0, 0, 0x40, 0, 0, 0, 0, 0, 0x40}, cut},
      {"bytes missing", {10, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3}, cut},
      {"header cut", {10, 0, 0, 0, 2, 0, 0}, cut},
      {"nothing", {}, cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryReadArchiverT<> reader(c.record);
    // The map has content before loading, so a load that fails halfway and alters it is noticed.
    BWMap map = FromPicture({"#..", ".#."});
    const BWMap before = map;
    EXPECT_EQ(ThrownMessage([&] { map.Serialize(reader); }), c.message);
    EXPECT_EQ(map.bits, before.bits);
    EXPECT_EQ(map.width, before.width);
    EXPECT_EQ(map.height, before.height);
  }
  // An empty map is a valid record.
  MemoryReadArchiverT<> reader(Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  BWMap map = Blank(3, 3);
  map.Serialize(reader);
  EXPECT_EQ(map.GetSize(), (CommonTypes::SizeI{0, 0}));
  EXPECT_TRUE(map.bits.empty());
}

TEST(BWMap, RunLengthKnownAnswers) {
  struct Case {
    std::uint32_t width;
    std::vector<int> setPixels;
    Bytes code;
  };
  // Each byte counts the clear pixels before the next set pixel, and 255 means 255 clear pixels
  // with no set pixel after them. In the 600-pixel case the first two zeros are pixels 0 and 1,
  // and the 597 clear pixels up to 599 are coded as 255 + 255 + 87.
  const Case cases[] = {
      {10, {3}, {3, 6}},
      {300, {}, {255, 45}},
      {4, {3}, {3}},
      {255, {}, {255}},
      {256, {255}, {255, 0}},
      {600, {0, 1, 599}, {0, 0, 255, 255, 87}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    BWMap map = Blank(c.width, 1);
    for (int x : c.setPixels) map.SetPixel(x, 0);
    // Old content in the output must be replaced, not appended to.
    Bytes code{9, 9};
    CompressRLE(map, code);
    EXPECT_EQ(code, c.code);
    BWMap decoded;
    DecompressRLE(decoded, c.width, 1, code);
    EXPECT_EQ(decoded.bits, map.bits);
  }
  Bytes code{1};
  // Five rows of width 0 hold no pixels, so the earlier content is removed and nothing is written.
  CompressRLE(Blank(0, 5), code);
  EXPECT_TRUE(code.empty());
}

TEST(BWMap, RunLengthRoundTripsAndStopsAtTheEnd) {
  std::mt19937 random(3);
  // The widths lie around whole bytes and around multiples of 255, where a run of clear pixels
  // needs another code byte.
  for (std::uint32_t w : {1u, 7u, 8u, 9u, 254u, 255u, 256u, 510u, 777u})
    for (double density : {0.0, 0.002, 0.1, 0.5, 1.0}) {
      SCOPED_TRACE(std::to_string(w) + " " + std::to_string(density));
      const BWMap map = RandomMap(w, 3, density, random);
      Bytes code;
      CompressRLE(map, code);
      BWMap decoded;
      DecompressRLE(decoded, w, 3, code);
      EXPECT_EQ(decoded.bits, map.bits);
    }
  // Bytes running out leave the rest clear.
  BWMap decoded;
  // 0 sets pixel 0, and 3 skips pixels 1 to 3 and sets pixel 4.
  DecompressRLE(decoded, 10, 3, Bytes{0, 3});
  EXPECT_EQ(Picture(decoded), (std::vector<std::string>{"#...#.....", "..........", ".........."}));
}

TEST(BWMap, ThresholdingAndColourConversion) {
  CColourMap32bit colours(4, 1, 0);
  std::uint32_t* p = colours.GetData();
  p[0] = 0xFFFFFFFF;  // white
  p[1] = 0xFF000000;  // black
  p[2] = 0x00FFFFFF;  // transparent white: alpha plays no part
  p[3] = 0xFF0000FF;  // pure red, luminance 0.299
  BWMap map = MakeBWMapByThresholding(colours, 0.5f);
  EXPECT_EQ(Picture(map)[0], "#.#.");
  // The red pixel's 0.299 is above 0.29, so it is now set.
  EXPECT_EQ(Picture(MakeBWMapByThresholding(colours, 0.29f))[0], "#.##");
  // Black has luminance 0 and is set at threshold 0, so a pixel equal to the threshold counts as
  // set.
  EXPECT_EQ(Picture(MakeBWMapByThresholding(colours, 0.0f))[0], "####");

  CColourMap32bit back;
  *back.ImplData().premultiplied = true;
  ConvertToCm32(map, back);
  ASSERT_EQ(back.GetSize(), (CommonTypes::SizeI{4, 1}));
  EXPECT_TRUE(back.IsPremultiplied());
  // Set pixels become opaque white and clear pixels opaque black, so the original colours do not
  // come back.
  EXPECT_EQ(std::vector<std::uint32_t>(back.GetData(), back.GetData() + 4),
            (std::vector<std::uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}));
}

TEST(BWMap, TgaPicture) {
  const BWMap map = FromPicture({"#.", ".."});
  Archivers::MemoryStreamRW<> stream;
  ASSERT_TRUE(SaveAsTga(map, stream));
  const Bytes& bytes = stream.Bytes();
  // An 18-byte header and four pixels of 4 bytes each.
  ASSERT_EQ(bytes.size(), 18u + 16u);  // no footer
  // Bytes 12 and 14 are the low bytes of the width and height in a TGA header.
  EXPECT_EQ(bytes[12], 2);
  EXPECT_EQ(bytes[14], 2);
  // The top row comes first: one opaque white pixel, then one opaque black one.
  EXPECT_EQ(Bytes(bytes.begin() + 18, bytes.begin() + 26),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF}));
  EXPECT_FALSE(SaveAsTga(map, "/nonexistent-folder/x.tga"));
}

TEST(BWMap, RecordWithOneSideZeroIsTheEmptyMap) {
  const Bytes records[] = {
      {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},  // width 0, height 4,294,967,295
      {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0},  // height 0
  };
  // A byte count of 0 fits a map with one side 0, so the record is accepted. The other side is
  // reset as well, or code looping over the height would walk billions of empty rows.
  for (const Bytes& record : records) {
    MemoryReadArchiverT<> reader(record);
    BWMap map = Blank(3, 3);
    map.Serialize(reader);
    EXPECT_EQ(map.width, 0u);
    EXPECT_EQ(map.height, 0u);
    EXPECT_EQ(map.rows, 0u);
    EXPECT_EQ(map.bytesPerRow, 0u);
    EXPECT_TRUE(map.bits.empty());
    CColourMap32bit colours(2, 2, 0);
    ConvertToCm32(map, colours);
    EXPECT_EQ(colours.GetSize(), (CommonTypes::SizeI{0, 0}));
  }
}

TEST(BWMap, TgaLimitIsCheckedBeforeConverting) {
  // Set by hand past what the loader now accepts: converting it would walk 2^32 rows.
  BWMap map;
  map.height = 0xFFFFFFFFu;
  map.rows = map.height;
  Archivers::MemoryStreamRW<> stream;
  // The stream stays empty, so the size is refused before even the header is written.
  EXPECT_FALSE(SaveAsTga(map, stream));
  EXPECT_TRUE(stream.Bytes().empty());
  // A TGA header stores each side in 16 bits, so 65535 is the largest width that can be saved.
  const BWMap wide = Blank(65536, 1);
  EXPECT_FALSE(SaveAsTga(wide, stream));
  EXPECT_TRUE(SaveAsTga(Blank(65535, 1), stream));
}

TEST(BWMap, SetRunsAreTheSetPixelsRowByRow) {
  // Widths on and off whole bytes; empty, full and noisy rows with long runs.
  std::mt19937 random(5);
  for (const std::uint32_t width : {1u, 7u, 8u, 9u, 16u, 37u, 63u, 64u, 65u, 130u, 200u}) {
    BWMap map;
    map.SetSizeAndClear(width, 12);
    for (std::uint32_t y = 2; y < 12; ++y) {
      // Rows 0 and 1 stay empty. In row 2 every pixel of an "on" stretch is set, and the later
      // rows thin them out to between 27 and 99 percent.
      const unsigned density = y == 2 ? 100 : y * 9;
      bool on = random() % 2 == 0;
      for (std::uint32_t x = 0; x < width; ++x) {
        // The state changes at about 15 percent of the pixels, which gives runs long enough to
        // cross byte borders.
        if (random() % 100 < 15) on = !on;
        if (on && random() % 100 < density) map.SetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
      }
      // The bits of the last byte past the width are no pixels, whatever they hold.
      if (y % 2 == 1) map.bits[y * map.bytesPerRow + map.bytesPerRow - 1] |= static_cast<std::uint8_t>(0xFFu >> (width % 8 == 0 ? 8 : width % 8));
    }
    std::vector<Maths::Sline> expected;
    for (std::int32_t y = 0; y < 12; ++y)
      for (std::int32_t x = 0; x < static_cast<std::int32_t>(width); ++x) {
        // The reference builds runs pixel by pixel. A set pixel extends the last run only if it is
        // on the same row and directly to its right, so a run never continues onto the next row.
        // x2 is the last set pixel, not one past it.
        if (map.GetPixelUnchecked(x, y) == 0) continue;
        if (!expected.empty() && expected.back().y == y && expected.back().x2 == x - 1)
          expected.back().x2 = x;
        else
          expected.push_back({x, x, y});
      }
    EXPECT_EQ(map.SetRuns(), expected) << "width " << width;
  }
  EXPECT_TRUE(BWMap().SetRuns().empty());
}

}  // namespace bw_map_test
