/*
 * Checks the FCM writer at the level of bytes. Expected pieces are built with LE, while Write runs
 * the writer and hands the result to Parse, which cuts it into name, preview and chunks. Parse
 * also checks the stored lengths, offsets and counts, so a test that goes through Write checks the
 * file's structure as well as its own subject. Point coordinates are in tenths of a millimetre,
 * and chunk coordinates are ten times as large. A type list holds a number for each point, where 1
 * is a corner and 0 a curve point.
 */
#include "export/vectorwriting/FCMWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/ArchiverStreams.h"

namespace fcm_writer_test {

using namespace KyvSoftware::Graphics;
using KyvSoftware::Archivers::MemoryStreamRW;
using KyvSoftware::CommonTypes::RectI;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Sequences = std::vector<std::vector<PointF>>;
using Types = std::vector<std::vector<std::int32_t>>;

// Little-endian values appended to an expected byte list.
struct LE {
  Bytes bytes;
  // Shifts put the low byte first whatever the machine's own order: u32(29) appends 1D 00 00 00.
  // Each method returns the object so that calls chain, and the chain ends in .bytes.
  LE& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  LE& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  LE& f32(float v) { return u32(std::bit_cast<std::uint32_t>(v)); }
  LE& raw(std::initializer_list<std::uint8_t> v) {
    bytes.insert(bytes.end(), v);
    return *this;
  }
};

// The inverse of LE::u32. Reading through at() makes a file that is too short throw instead of
// reading past its end.
std::uint32_t U32(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | b.at(at + static_cast<std::size_t>(i));
  return v;
}
std::int32_t I32(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

// The parts of a written file.
struct FcmFile {
  Bytes bytes;
  // Counts 16-bit units, so the name takes twice as many bytes.
  std::size_t nameUnits = 0;
  Bytes preview;
  std::size_t body = 0;  // offset of 31 57 45 42
  // Cut out by the offset table, each with its own header, so offsets in the tests count from the
  // chunk's start.
  std::vector<Bytes> chunks;
};

// Walks the file front to back, since the place of each part depends on the sizes before it. The
// EXPECT lines only record a mismatch and parsing goes on.
FcmFile Parse(Bytes bytes) {
  FcmFile f;
  f.bytes = std::move(bytes);
  const Bytes& b = f.bytes;
  f.nameUnits = b.at(24);
  // 16 fixed bytes, 8 of the short name, 1 for the count and 8 after the units make 33; the
  // preview's length stands there, followed by the preview.
  const std::size_t tAt = 33 + 2 * f.nameUnits;
  const std::uint32_t t = U32(b, tAt);
  f.preview.assign(b.begin() + static_cast<std::ptrdiff_t>(tAt + 4),
                   b.begin() + static_cast<std::ptrdiff_t>(tAt + 4 + t));
  EXPECT_EQ(U32(b, 12), tAt + 4 + t - 8) << "header length after offset 8";
  f.body = tAt + 4 + t;
  const std::uint32_t n = U32(b, f.body + 28);
  // The table has n + 1 offsets, the last being the end of the last chunk, and then n is stored a
  // second time.
  const std::size_t offsets = f.body + 32;
  EXPECT_EQ(U32(b, offsets + 4 * (n + 1)), n);
  std::size_t chunkBase = offsets + 4 * (n + 1) + 4;
  for (std::uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(b.at(chunkBase + 2 * i) | b.at(chunkBase + 2 * i + 1) << 8, static_cast<int>(i));
  }
  // The offsets count from here, after the n two-byte indices, and not from the start of the file.
  chunkBase += 2 * n;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t from = chunkBase + U32(b, offsets + 4 * i), to = chunkBase + U32(b, offsets + 4 * (i + 1));
    f.chunks.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
    EXPECT_EQ(U32(f.chunks.back(), 68), f.chunks.back().size() - 72) << "chunk length after offset 72";
  }
  // The extra offset must land exactly on the file's end, so no bytes may trail the last chunk.
  EXPECT_EQ(chunkBase + U32(b, offsets + 4 * n), b.size());
  return f;
}

FcmFile Write(const Sequences& sequences, const Types& types, const std::string& name = "") {
  MemoryStreamRW<> stream;
  EXPECT_TRUE(WriteFCM(FCMPointSource{&sequences, nullptr}, types, stream, name));
  return Parse(stream.Bytes());
}

Types Corners(const Sequences& sequences) {
  Types types;
  // Builds a list of s.size() ones, not a list of two numbers.
  for (const auto& s : sequences) types.emplace_back(s.size(), 1);
  return types;
}

// The black pixels of a preview as (x, y).
std::set<std::pair<int, int>> BlackPixels(const Bytes& preview) {
  // The pixels start at byte 62, in rows of 12 bytes stored bottom row first, so y = 0 lies at 62
  // + 99 * 12 = 1250. The high bit is the leftmost pixel and a clear bit is black. The loop goes
  // to column 95 although the picture is 92 wide, so that a pixel set in the padding shows up too.
  std::set<std::pair<int, int>> black;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 96; ++x)
      if ((preview.at(static_cast<std::size_t>(62 + (99 - y) * 12 + x / 8)) & (0x80 >> (x % 8))) == 0)
        black.insert({x, y});
  return black;
}

}  // namespace

TEST(FCMWriter, PlacementOnTheMat) {
  struct Case {
    const char* name;
    Sequences points;
    bool fits;
    PointF shift;
  };
  // A design centred on the origin moves by half the mat, 1483 and 1494; another has its smallest
  // corner moved to (2, 2). The limits follow from the last usable positions, 2965 and 2987: 2 +
  // 2963 = 2965 fits and 2 + 2964 = 2966 does not, while 2964 wide about the centre runs from 1 to
  // 2965. Positions are rounded first, so 1482.4 + 1483 = 2965.4 still fits.
  const std::vector<Case> cases = {
      {"centred design", {{{-100, -50}, {100, 50}}, {{0, 0}}}, true, {1483, 1494}},
      {"rounds to the mat's edge", {{{-1483.4f, -1494.4f}, {1482.4f, 1493.4f}}}, true, {1483, 1494}},
      {"off centre goes to the corner", {{{2000, 2000}, {2100, 2150}}}, true, {-1998, -1998}},
      {"negative side to the corner", {{{-5000, 30}, {-4000, 60}}}, true, {5002, -28}},
      {"2964 wide centred", {{{-1482, 0}, {1482, 0}}}, true, {1483, 1494}},
      {"2964 wide elsewhere", {{{0, 0}, {2964, 0}}}, false, {}},
      {"2963 wide elsewhere", {{{0, 0}, {2963, 0}}}, true, {2, 2}},
      {"2966 wide centred", {{{-1483, 0}, {1483, 0}}}, false, {}},
      {"2966 wide elsewhere", {{{0, 0}, {2966, 0}}}, false, {}},
      {"2985 high elsewhere", {{{0, 0}, {0, 2985}}}, true, {2, 2}},
      {"2986 high elsewhere", {{{0, 0}, {0, 2986}}}, false, {}},
      {"no sequence", {}, false, {}},
      {"only empty sequences", {{}, {}}, false, {}},
  };
  for (const Case& c : cases) {
    // The call moves the points in place, so it works on a copy. Points that do not fit must come
    // back unchanged, which the comparison below checks as well.
    Sequences points = c.points;
    EXPECT_EQ(OffsetAndCheckFCMPoints(points), c.fits) << c.name;
    Sequences expected = c.points;
    if (c.fits)
      for (auto& s : expected)
        for (PointF& p : s) p = {p.x + c.shift.x, p.y + c.shift.y};
    EXPECT_EQ(points, expected) << c.name;
  }
  EXPECT_EQ(WriteFCMBoundsRect(), (RectI{0, 0, 2966, 2988}));
}

TEST(FCMWriter, FileWithoutSequences) {
  // clang-format off
  const Bytes expected = LE()
      .raw({'#', 'F', 'C', 'M', '0', '1', '0', '0', 0x01, 0x84, 0xD7, 0x17}).u32(29)
      .raw({0, 0, 0, 0, 0, 0, 0, 0, 0})
      .raw({0x01, 0x20, 0x00, 0x01, 0x20, 0x00, 0x03, 0x03}).u32(0)
      .raw({0x31, 0x57, 0x45, 0x42, 0x64, 0, 0, 0, 0x10, 0, 0, 0})
      .u32(0).u32(29667).u32(29880).u32(700)
      .u32(0).u32(0).u32(0)
      .bytes;
  // clang-format on
  MemoryStreamRW<> stream;
  const Sequences none;
  EXPECT_TRUE(WriteFCM(FCMPointSource{&none, nullptr}, {}, stream, ""));
  EXPECT_EQ(stream.Bytes(), expected);
  // A source with both pointers null counts as an empty one: the call succeeds and writes the same
  // bytes.
  MemoryStreamRW<> nullSource;
  EXPECT_TRUE(WriteFCM(FCMPointSource{}, nullSource, ""));
  EXPECT_EQ(nullSource.Bytes(), expected);
  // One point alone makes no cut path either.
  EXPECT_EQ(Write({{{100, 100}}}, {{1}}).bytes, expected);
}

TEST(FCMWriter, TwoCornerPointsMakeOneLineChunk) {
  // The points become (1000, 1000) and (2000, 1500), so the size is 1000 by 500 and the centre
  // (1500, 1250). The chunk holds the points relative to that centre, -500, -250 and 500, 250. Its
  // whole length is 116 bytes, hence the stored 116 - 72 = 44.
  const FcmFile file = Write({{{100, 100}, {200, 150}}}, {{1, 1}});
  ASSERT_EQ(file.chunks.size(), 1u);
  // clang-format off
  const Bytes chunk = LE()
      .i32(0).i32(0).i32(1000).i32(500).i32(1)
      .f32(1).f32(0).f32(0).f32(1).f32(1500).f32(1250)
      .i32(0).i32(0).i32(4).i32(4)
      .raw({0x01, 'A', '0', '1'})
      .i32(1).u32(44)
      .i32(4).i32(3).i32(1).i32(0).i32(0)
      .i32(-500).i32(-250)
      .i32(0).i32(1).i32(500).i32(250)
      .bytes;
  // clang-format on
  EXPECT_EQ(file.chunks[0], chunk);

  // The preview: the BMP header, and the one line from pixel (8, 4) to (11, 6).
  ASSERT_EQ(file.preview.size(), 1262u);
  // clang-format off
  const Bytes bmpHeader = LE()
      .raw({'B', 'M'}).u32(1262).u32(0).u32(62)
      .u32(40).u32(92).u32(100).raw({1, 0, 1, 0}).u32(0).u32(0).u32(3780).u32(3780)
      .u32(2).u32(2).raw({0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})
      .bytes;
  // clang-format on
  EXPECT_EQ(Bytes(file.preview.begin(), file.preview.begin() + 62), bmpHeader);
  // Three columns for two rows: the error starts at 2 * 2 - 3 = 1, so y steps after the first
  // pixel, stays after the second and steps again after the third.
  EXPECT_EQ(BlackPixels(file.preview), (std::set<std::pair<int, int>>{{8, 4}, {9, 5}, {10, 5}, {11, 6}}));
}

TEST(FCMWriter, ClosedPathsAndTheirFlag) {
  const FcmFile file =
      Write({{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {{0, 0}, {10, 0}, {10, 10}}}, {{1, 1, 1, 1}, {1, 1, 1}});
  ASSERT_EQ(file.chunks.size(), 2u);
  // The value at offset 76 is 6 when the last point equals the first, and 3 for the open path of
  // the second chunk.
  EXPECT_EQ(I32(file.chunks[0], 76), 6);
  EXPECT_EQ(I32(file.chunks[1], 76), 3);
  EXPECT_EQ(I32(file.chunks[0], 104), 3);  // three line ends after the start
  EXPECT_EQ(Bytes(file.chunks[1].begin() + 60, file.chunks[1].begin() + 64), (Bytes{0x01, 'A', '0', '2'}));
}

TEST(FCMWriter, CurvePointsMakeCubicRuns) {
  const Sequences wave = {{{0, 0}, {50, 40}, {100, 0}, {150, 40}}};
  struct Case {
    const char* name;
    Types types;
    std::int32_t kind;
  };
  // One 0 in a list turns the whole sequence into a cubic run. Points for which the list has no
  // entry count as corners, so a short list of ones and an empty list both give lines.
  for (const Case& c : {Case{"all curve points", {{0, 0, 0, 0}}, 1}, Case{"one curve point", {{1, 1, 0, 1}}, 1},
                        Case{"all corners", {{1, 1, 1, 1}}, 0}, Case{"short list of corners", {{1}}, 0},
                        Case{"short list with a curve point", {{1, 0}}, 1}, Case{"empty list", {{}}, 0}}) {
    const FcmFile file = Write(wave, c.types);
    ASSERT_EQ(file.chunks.size(), 1u) << c.name;
    const Bytes& chunk = file.chunks[0];
    EXPECT_EQ(I32(chunk, 100), c.kind) << c.name;
    // The run's points start at offset 108, each being two 32-bit numbers.
    const std::size_t points = (chunk.size() - 108) / 8;
    const std::int32_t count = I32(chunk, 104);
    // A cubic run counts curves of three points each, a line run counts line ends. The starting
    // point is stored earlier and is in neither count.
    EXPECT_EQ(static_cast<std::size_t>(c.kind == 1 ? 3 * count : count), points) << c.name;
    if (c.kind == 0) {
      EXPECT_EQ(count, 3) << c.name;
    }
    // The run ends at the sequence's last point, relative to the chunk's centre.
    const std::int32_t cx = static_cast<std::int32_t>(std::bit_cast<float>(U32(chunk, 36)));
    EXPECT_EQ(I32(chunk, chunk.size() - 8) + cx, 1500) << c.name;
  }
  // Sequences beyond the type lists are not written.
  EXPECT_EQ(Write({{{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}}, {{1, 1}}).chunks.size(), 1u);
}

TEST(FCMWriter, ChunkIdentifiersRunFromA01ToZ99) {
  // 26 letters with numbers 01 to 99 give 2574 identifiers, so sequence 2575 is the first to
  // repeat one, A01. The number never becomes 00: A99 is followed by B01.
  Sequences many(2575, std::vector<PointF>{{0, 0}, {1, 1}});
  const FcmFile file = Write(many, Corners(many));
  ASSERT_EQ(file.chunks.size(), 2575u);
  const auto id = [&](std::size_t i) { return Bytes(file.chunks[i].begin() + 60, file.chunks[i].begin() + 64); };
  EXPECT_EQ(id(0), (Bytes{0x01, 0x41, 0x30, 0x31}));
  EXPECT_EQ(id(98), (Bytes{0x01, 'A', '9', '9'}));
  EXPECT_EQ(id(99), (Bytes{0x01, 0x42, 0x30, 0x31}));
  EXPECT_EQ(id(2573), (Bytes{0x01, 'Z', '9', '9'}));
  EXPECT_EQ(id(2574), (Bytes{0x01, 0x41, 0x30, 0x31}));
}

TEST(FCMWriter, NameFields) {
  struct Case {
    std::string name;
    Bytes ascii;
    std::u16string units;
  };
  // The 8-byte field keeps plain letters, leaves out the space, tab, DEL and non-ASCII characters,
  // and is cut or filled with zeros to its length. The 16-bit name keeps those characters, but
  // drops one that would need two units, such as the emoji in the last case. The literals are
  // split after \x7F because a following c would be read as part of the hexadecimal escape.
  const std::vector<Case> cases = {
      {"", {0, 0, 0, 0, 0, 0, 0, 0}, u""},
      {"Piece one.fcm", {'P', 'i', 'e', 'c', 'e', 'o', 'n', 'e'}, u"Piece one.fcm"},
      {"a\tb\x7F"
       "c\xC3\xA9",
       {'a', 'b', 'c', 0, 0, 0, 0, 0},
       u"a\tb\x7F"
       u"c\u00E9"},
      {"x\xF0\x9F\x98\x80y", {'x', 'y', 0, 0, 0, 0, 0, 0}, u"xy"},
  };
  for (const Case& c : cases) {
    const FcmFile file = Write({}, {}, c.name);
    EXPECT_EQ(Bytes(file.bytes.begin() + 16, file.bytes.begin() + 24), c.ascii) << c.name;
    // Must stop the test on a mismatch, as the loop below takes its indices from the expected
    // length.
    ASSERT_EQ(file.nameUnits, c.units.size()) << c.name;
    for (std::size_t i = 0; i < c.units.size(); ++i)
      EXPECT_EQ(file.bytes[25 + 2 * i] | file.bytes[26 + 2 * i] << 8, c.units[i]) << c.name;
  }
  // The count is a single byte, so 300 characters are cut to 255.
  const FcmFile longName = Write({}, {}, std::string(300, 'n'));
  EXPECT_EQ(longName.nameUnits, 255u);
  // The preview's zero length right after 255 units, at 33 + 510, shows that no further unit was
  // written.
  EXPECT_EQ(U32(longName.bytes, 33 + 510), 0u);
}

TEST(FCMWriter, IntegerSequencesComeFirst) {
  const std::vector<std::vector<PointI>> integers = {{{100, 100}, {200, 150}}};
  const Sequences floats = {{{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}};
  MemoryStreamRW<> stream;
  EXPECT_TRUE(WriteFCM(FCMPointSource{&floats, &integers}, stream, "x"));
  const FcmFile file = Parse(stream.Bytes());
  // One chunk, although the float list holds two sequences: with integer sequences given, the
  // float ones are not written.
  ASSERT_EQ(file.chunks.size(), 1u);
  EXPECT_EQ(I32(file.chunks[0], 8), 1000);
  // Without type lists, integer points give the same chunk as float points that are all corners.
  EXPECT_EQ(file.chunks[0], Write({{{100, 100}, {200, 150}}}, {{1, 1}}).chunks[0]);
}

TEST(FCMWriter, PreviewLeavesOutWhatLiesOffThePicture) {
  // x = 2966 tenths is pixel column 95; columns from 92 on are not drawn.
  const FcmFile file = Write({{{0, 0}, {2966, 0}}}, {{1, 1}});
  std::set<std::pair<int, int>> expected;
  // Coordinate 0 falls on column 5 and row 1, and the line stops at column 91, the last one of the
  // picture.
  for (int x = 5; x < 92; ++x) expected.insert({x, 1});
  EXPECT_EQ(BlackPixels(file.preview), expected);
}

TEST(FCMWriter, PreviewLinesAreBresenhamsEvenFromFarAway) {
  // The textbook loop over every step, both ends included.
  const auto reference = [](FcmWriterDetail::PreviewBitmap& bitmap, int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    int sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    if (dx == 0 && dy == 0) sy = 1;
    // Equal distances go to the loop over y. The choice matters for matching pixels, as does
    // stepping when the error is exactly 0.
    if (2 * dx > 2 * dy) {
      int error = 2 * dy - dx, y = y0;
      for (int x = x0;; x += sx) {
        bitmap.SetPixel(x, y, true);
        if (error >= 0) {
          y += sy;
          error -= 2 * dx;
        }
        error += 2 * dy;
        if (x == x1) break;
      }
    } else {
      int error = 2 * dx - dy, x = x0;
      for (int y = y0;; y += sy) {
        bitmap.SetPixel(x, y, true);
        if (error >= 0) {
          x += sx;
          error -= 2 * dy;
        }
        error += 2 * dx;
        if (y == y1) break;
      }
    }
  };
  std::mt19937 random(101);
  // The range reaches well past the 92 by 100 picture on all sides, so lines start inside it,
  // cross it or miss it.
  std::uniform_int_distribution<int> coordinate(-150, 250);
  for (int i = 0; i < 3000; ++i) {
    const int x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random), y1 = coordinate(random);
    // Fresh bitmaps for each line, so that a wrong pixel cannot hide under an earlier line.
    FcmWriterDetail::PreviewBitmap fast, slow;
    FcmWriterDetail::DrawLine(fast, x0, y0, x1, y1);
    reference(slow, x0, y0, x1, y1);
    ASSERT_EQ(fast.Finish(), slow.Finish()) << x0 << "," << y0 << " to " << x1 << "," << y1;
  }
  // Points far off the mat cost no more than near ones.
  FcmWriterDetail::PreviewBitmap far;
  // The distance between these ends is 4294967295, more than an int holds. The reference loop
  // cannot check such lines, as its own subtraction would overflow.
  FcmWriterDetail::DrawLine(far, -2147483647 - 1, 50, 2147483647, 50);
  FcmWriterDetail::DrawLine(far, 2147483647, -2147483647 - 1, -2147483647 - 1, 2147483647);
  // The level line must cover the full width, so its first and last visible columns, 0 and 91, are
  // looked at.
  EXPECT_EQ(BlackPixels(far.Finish()).count({0, 50}), 1u);
  EXPECT_EQ(BlackPixels(far.Finish()).count({91, 50}), 1u);
  // Coordinates far beyond the range of an int must still end in a file that Parse can read, with
  // its one chunk.
  EXPECT_TRUE(Write({{{-3e12f, 10}, {3e12f, 20}, {1e38f, -1e38f}}}, {{1, 1, 1}}).chunks.size() == 1u);
}

}  // namespace fcm_writer_test
