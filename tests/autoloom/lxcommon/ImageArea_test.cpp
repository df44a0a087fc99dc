/*
 * Checks how image areas, lists of them and lists with colours are written, read back and copied.
 * MakeArea builds areas with known masks; the Write and Read helpers pass them through in-memory
 * archivers, and ExpectRecordedEqual compares what a record carries. An area record is its mask
 * (width, height, byte count, bits) followed by 47 bytes of its own, and the damage tests patch
 * those by offset. The later tests hold CopyImageAreas to the result of writing and reading the
 * same list, and CopyMaskFaultedInOnCores to an exact copy of the mask for several thread counts.
 */
#include "autoloom/lxcommon/ImageArea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "designobjects/base/DefaultThreads.h"
#include "fundamentals/BaseArchiver.h"
#include "fundamentals/WorkPool.h"

namespace image_area_test {

using namespace KyvSoftware;
using CommonTypes::PointI;
using Graphics::BWMap;

namespace {

// The least creator a test can own: its answers are constants and extraction does nothing. The
// tests need just a non-null creator, to see that records and copies leave it out.
class StubCreator : public CImageToCanConverter {
 public:
  ObjectType GetType() const override { return Fill; }
  void ExtractCanObjects(ShapeListObjects::CShapeList&, bool, bool, bool, PointI, PointI,
                         std::bitset<64>&) override {}
  bool CanStartEndBeAdjusted() const override { return true; }
};

// Fills the mask as a checkerboard and counts the pixels on the way, so pixelCount agrees with the
// mask: 3 x 3 gives 5, 11 x 4 gives 22. Pixel (0, 0) is set in any mask that is not empty, which
// the copy test relies on.
std::shared_ptr<CImageArea> MakeArea(std::uint32_t w, std::uint32_t h, PointI position, std::uint32_t colour,
                                     std::uint64_t flags) {
  auto area = std::make_shared<CImageArea>();
  area->mask = std::make_unique<BWMap>();
  area->mask->SetSizeAndClear(w, h);
  std::uint32_t count = 0;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      if ((x + y) % 2 == 0) {
        area->mask->SetPixel(int(x), int(y));
        ++count;
      }
  area->position = position;
  area->seedPoint = {int(w / 2), int(h / 2)};
  // The opposite of the default, so a read that skipped this field would be noticed.
  area->noInteriorSeed = false;
  area->colourIndex = colour;
  area->pixelCount = count;
  area->flags = flags;
  return area;
}

std::vector<std::uint8_t> WriteArea(CImageArea& area) {
  MemoryWriteArchiverT<> writer;
  // EXPECT, because gtest's ASSERT macros need a function returning void. After a failed write the
  // bytes so far are still returned.
  EXPECT_TRUE(area.Serialize(writer));
  return writer.Bytes();
}

std::vector<std::uint8_t> WriteList(ImageAreaList& areas) {
  MemoryWriteArchiverT<> writer;
  EXPECT_TRUE(Serialize(areas, writer));
  return writer.Bytes();
}

// Hands the result back instead of expecting success, since the damage tests want false.
bool ReadArea(const std::vector<std::uint8_t>& bytes, CImageArea& area) {
  MemoryReadArchiverT<> reader(bytes);
  return area.Serialize(reader);
}

bool ReadList(const std::vector<std::uint8_t>& bytes, ImageAreaList& areas) {
  MemoryReadArchiverT<> reader(bytes);
  return Serialize(areas, reader);
}

// A failed ASSERT leaves just this helper, not the test that called it. Creator, start and end
// points, link data and index are not compared because the record does not hold them.
void ExpectRecordedEqual(const CImageArea& a, const CImageArea& b) {
  ASSERT_NE(a.mask, nullptr);
  ASSERT_NE(b.mask, nullptr);
  EXPECT_EQ(a.mask->width, b.mask->width);
  EXPECT_EQ(a.mask->height, b.mask->height);
  EXPECT_EQ(a.mask->bits, b.mask->bits);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.seedPoint, b.seedPoint);
  EXPECT_EQ(a.noInteriorSeed, b.noInteriorSeed);
  EXPECT_EQ(a.colourIndex, b.colourIndex);
  EXPECT_EQ(a.pixelCount, b.pixelCount);
  EXPECT_EQ(a.flags, b.flags);
}

// Offset of the area header behind a 1 x 1 mask record.
constexpr std::size_t kHeaderAt = 13;

}  // namespace

TEST(ImageArea, Defaults) {
  CImageArea area;
  EXPECT_EQ(area.mask, nullptr);
  EXPECT_EQ(area.creator, nullptr);
  EXPECT_TRUE(area.noInteriorSeed);
  EXPECT_EQ(area.flags, 0u);
  EXPECT_EQ(area.linkType, CImageArea::LinkUndecided);
  area.SetFlag(CImageArea::UnderlayArea, true);
  area.SetFlag(CImageArea::NoStitches, true);
  area.SetFlag(CImageArea::UnderlayArea, false);
  // UnderlayArea was set and cleared again, so what remains is NoStitches alone, with the value 2.
  // Clearing one flag must leave the others as they were.
  EXPECT_EQ(area.flags, 2u);
  EXPECT_TRUE(area.HasFlag(CImageArea::NoStitches));
}

TEST(ImageArea, OnePixelAreaRecordBytes) {
  CImageArea area;
  area.mask = std::make_unique<BWMap>();
  area.mask->SetSizeAndClear(1, 1);
  area.mask->SetPixel(0, 0);
  // The negative coordinate shows the signed form in the record: -6 is FA FF FF FF.
  area.position = {5, -6};
  area.seedPoint = {0, 0};
  area.colourIndex = 2;
  area.pixelCount = 1;
  area.flags = CImageArea::Background | CImageArea::UnderlayArea;
  // The creator and the link points are set on purpose: the expected bytes have no place for them,
  // so writing them would make the record longer and fail the comparison.
  area.creator = std::make_unique<StubCreator>();
  area.linkPoints = {{1, 2}, {3, 4}};
  // The single pixel is the top bit of its byte, hence 0x80. The mask takes 12 + 1 = 13 bytes,
  // which is where kHeaderAt points.
  const std::vector<std::uint8_t> expected = {
      0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80,  // mask
      'C',  'I',  'm',  'a',  'g',  'e',  'A',  'r',  'e',  'a',  0x00, 0x00,        // header
      0x03, 0x00,                                                                    // version
      0x05, 0x00, 0x00, 0x00, 0xFA, 0xFF, 0xFF, 0xFF,                                // position
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                // seed point
      0x01,                                                                          // no interior seed
      0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,                                // colour, pixels
      0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                // flags
  };
  EXPECT_EQ(WriteArea(area), expected);
}

TEST(ImageArea, RoundTripOfTheRecordedFields) {
  // 11 pixels do not fill whole bytes, and 70000 does not fit in 16 bits.
  std::shared_ptr<CImageArea> written = MakeArea(11, 4, {-3, 70000}, 6, CImageArea::ThinBand);
  CImageArea read;
  ASSERT_TRUE(ReadArea(WriteArea(*written), read));
  ExpectRecordedEqual(read, *written);
}

TEST(ImageArea, WritingWithoutMaskFails) {
  CImageArea area;
  MemoryWriteArchiverT<> writer;
  EXPECT_FALSE(area.Serialize(writer));
}

// Older records are made by trimming a version 3 record. Fields that an old version lacks are
// preset in the reader to something other than the default, which tells a field that was set from
// one that was left alone.
TEST(ImageArea, OlderVersions) {
  std::shared_ptr<CImageArea> written = MakeArea(3, 3, {1, 2}, 4, CImageArea::Background);
  const std::vector<std::uint8_t> bytes = WriteArea(*written);
  // 47 is 12 header bytes, 2 for the version, 8 each for position and seed point, 1 for the
  // interior seed, 4 each for colour and pixels, and 8 flags.
  const std::size_t maskBytes = bytes.size() - 47;  // the area's own part is 47 bytes
  // Skips header, version and the two points, 30 bytes in all, to reach the interior-seed byte.
  const std::size_t seedByte = maskBytes + 12 + 2 + 16;

  // Version 1: no interior-seed byte and no flags.
  std::vector<std::uint8_t> v1(bytes.begin(), bytes.end() - 8);
  // Low byte of the version; the high byte is already 0.
  v1[maskBytes + 12] = 1;
  v1.erase(v1.begin() + std::ptrdiff_t(seedByte));
  CImageArea one;
  one.noInteriorSeed = false;
  one.flags = CImageArea::NoStitches;
  ASSERT_TRUE(ReadArea(v1, one));
  // The reader was preset to false, so version 1 sets this to true itself, while the flags it
  // lacks keep the reader's value.
  EXPECT_TRUE(one.noInteriorSeed);
  EXPECT_EQ(one.flags, std::uint64_t{CImageArea::NoStitches});
  EXPECT_EQ(one.colourIndex, 4u);
  EXPECT_EQ(one.position, (PointI{1, 2}));

  // Version 2: the interior-seed byte, no flags.
  std::vector<std::uint8_t> v2(bytes.begin(), bytes.end() - 8);
  v2[maskBytes + 12] = 2;
  CImageArea two;
  two.flags = CImageArea::ThinBand;
  ASSERT_TRUE(ReadArea(v2, two));
  // The default is true, so this false came from the record's own byte.
  EXPECT_FALSE(two.noInteriorSeed);
  EXPECT_EQ(two.flags, std::uint64_t{CImageArea::ThinBand});
  EXPECT_EQ(two.pixelCount, written->pixelCount);
}

// Each case changes or cuts one thing in a 60-byte record that reads well otherwise, so a refusal
// can be put down to that one thing. The cuts fall on edges: one byte short of the 12 header
// bytes, directly behind the version, one byte before the end, and between the mask's byte count
// and its bits.
TEST(ImageArea, DamagedRecordsAreRefused) {
  std::shared_ptr<CImageArea> written = MakeArea(1, 1, {0, 0}, 0, 0);
  const std::vector<std::uint8_t> good = WriteArea(*written);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // Works on a copy, so the cases do not build on each other's damage.
  auto with = [&good](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const Case cases[] = {
      {"version 0", with(kHeaderAt + 12, 0)},
      {"version 4", with(kHeaderAt + 12, 4)},
      {"non-zero twelfth header byte", with(kHeaderAt + 11, 'x')},
      {"text ends early", with(kHeaderAt + 9, 0)},
      {"other text", with(kHeaderAt, 'D')},
      {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + kHeaderAt + 11)},
      {"fields cut short after the version", std::vector<std::uint8_t>(good.begin(), good.begin() + kHeaderAt + 14)},
      {"flags cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"mask byte count wrong", with(8, 2)},
      {"mask cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    // A fresh area for each case, so nothing left by an earlier read can influence the next.
    CImageArea area;
    EXPECT_FALSE(ReadArea(c.bytes, area)) << c.name;
  }
}

TEST(ImageArea, ListRoundTrip) {
  // The widths 5, 1 and 17 need one, one and three bytes a row.
  ImageAreaList written = {MakeArea(5, 2, {0, 0}, 0, 0), MakeArea(1, 1, {9, 9}, 1, CImageArea::Background),
                           MakeArea(17, 3, {4, 1}, 2, CImageArea::UnderlayArea)};
  ImageAreaList read;
  ASSERT_TRUE(ReadList(WriteList(written), read));
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    ASSERT_NE(read[i], nullptr);
    ExpectRecordedEqual(*read[i], *written[i]);
  }
}

TEST(ImageArea, EmptyListRecordEmptiesTheList) {
  ImageAreaList none;
  const std::vector<std::uint8_t> bytes = WriteList(none);
  // An empty list is just its four-byte count.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  ImageAreaList five(5);
  for (auto& area : five) area = MakeArea(2, 2, {0, 0}, 0, 0);
  ASSERT_TRUE(ReadList(bytes, five));
  EXPECT_TRUE(five.empty());
}

TEST(ImageArea, DamagedSecondAreaLeavesAnEmptyEntry) {
  ImageAreaList written = {MakeArea(2, 2, {1, 1}, 0, 0), MakeArea(2, 2, {3, 3}, 1, 0)};
  std::vector<std::uint8_t> bytes = WriteList(written);
  // Each record is 14 + 47 = 61 bytes behind a four-byte count, 126 in total. 126 / 2 + 2 = 65,
  // the same as 4 + 61, where the second record begins.
  const std::size_t second = bytes.size() / 2 + 2;  // both records have the same length
  bytes[second + 14 + 12] = 9;                      // its version, behind a 14-byte mask
  ImageAreaList read;
  EXPECT_FALSE(ReadList(bytes, read));
  // The list already has its full size when an area fails: the good first one stays and the failed
  // one is a null entry. Callers that get false must expect null entries.
  ASSERT_EQ(read.size(), 2u);
  ASSERT_NE(read[0], nullptr);
  EXPECT_EQ(read[0]->position, (PointI{1, 1}));
  EXPECT_EQ(read[1], nullptr);
}

// Unlike a damaged area, an impossible count is refused before the list is changed, so the
// reader's own area survives. The last case cuts the count itself after two of its four bytes.
TEST(ImageArea, CountBeyondTheBytesIsRefusedUntouched) {
  ImageAreaList written = {MakeArea(2, 2, {1, 1}, 0, 0)};
  std::vector<std::uint8_t> bytes = WriteList(written);
  bytes[0] = 2;
  ImageAreaList read = {MakeArea(1, 1, {7, 7}, 0, 0)};
  EXPECT_FALSE(ReadList(bytes, read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->position, (PointI{7, 7}));

  const std::vector<std::uint8_t> huge = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(ReadList(huge, read));
  EXPECT_EQ(read.size(), 1u);
  EXPECT_FALSE(ReadList({0x01, 0x00}, read));
  EXPECT_EQ(read.size(), 1u);
}

TEST(ImageArea, WritingAListWithAnEmptyEntryFails) {
  // The first area is sound, so the failure comes from the null entry behind it.
  ImageAreaList areas = {MakeArea(1, 1, {0, 0}, 0, 0), nullptr};
  MemoryWriteArchiverT<> writer;
  EXPECT_FALSE(Serialize(areas, writer));
}

TEST(ImageArea, ColoursWithAreasRoundTrip) {
  std::vector<ColourData> colours = {LookupThread6D(eLookupGoldenlite), LookupThread6D(eLookupSoldierBlue)};
  ImageAreaList areas = {MakeArea(3, 2, {0, 5}, 1, 0)};
  MemoryWriteArchiverT<> writer;
  ASSERT_TRUE(Serialize(areas, colours, writer));

  std::vector<ColourData> readColours;
  ImageAreaList readAreas;
  MemoryReadArchiverT<> reader(writer.Bytes());
  ASSERT_TRUE(Serialize(readAreas, readColours, reader));
  ASSERT_EQ(readColours.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_EQ(std::memcmp(&readColours[i], &colours[i], sizeof(ColourData)), 0) << i;
  ASSERT_EQ(readAreas.size(), 1u);
  ExpectRecordedEqual(*readAreas[0], *areas[0]);
}

TEST(ImageArea, DamagedColourListsAreRefused) {
  std::vector<ColourData> colours = {LookupThread6D(eLookupHazel)};
  ImageAreaList areas = {MakeArea(1, 1, {0, 0}, 0, 0)};
  MemoryWriteArchiverT<> writer;
  ASSERT_TRUE(Serialize(areas, colours, writer));
  const std::vector<std::uint8_t> good = writer.Bytes();

  // A count that the bytes cannot hold changes nothing.
  std::vector<std::uint8_t> many = good;
  // High byte of the leading count: 1 becomes 0x10000001.
  many[3] = 0x10;
  // Three entries, a size the record does not have, so an untouched list can be told from one that
  // was read.
  std::vector<ColourData> readColours(3);
  ImageAreaList readAreas;
  MemoryReadArchiverT<> manyReader(many);
  EXPECT_FALSE(Serialize(readAreas, readColours, manyReader));
  EXPECT_EQ(readColours.size(), 3u);

  // A colour record cut inside its texts.
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + 12);
  MemoryReadArchiverT<> cutReader(cut);
  EXPECT_FALSE(Serialize(readAreas, readColours, cutReader));
}

TEST(ImageArea, CopyImageAreasKeepsOnlyTheRecordedFields) {
  ImageAreaList from = {MakeArea(4, 4, {2, 3}, 1, CImageArea::Background), MakeArea(6, 1, {8, 0}, 0, 0)};
  // Fills the fields the record lacks with non-default values; a copy that carried them over would
  // fail the checks below.
  for (auto& area : from) {
    area->creator = std::make_unique<StubCreator>();
    area->startPoint = {1, 1};
    area->endPoint = {2, 0};
    area->linkType = CImageArea::LinkSewn;
    area->linkPoints = {{0, 0}, {5, 5}};
    area->index = 7;
  }
  // Starts with an area of its own, which the copy must replace rather than add to.
  ImageAreaList to = {MakeArea(1, 1, {0, 0}, 0, 0)};
  ASSERT_TRUE(CopyImageAreas(from, to));
  ASSERT_EQ(to.size(), 2u);
  for (std::size_t i = 0; i < to.size(); ++i) {
    ASSERT_NE(to[i], nullptr);
    EXPECT_NE(to[i], from[i]);
    ExpectRecordedEqual(*to[i], *from[i]);
    EXPECT_EQ(to[i]->creator, nullptr);
    EXPECT_EQ(to[i]->startPoint, (PointI{0, 0}));
    EXPECT_EQ(to[i]->endPoint, (PointI{0, 0}));
    EXPECT_EQ(to[i]->linkType, CImageArea::LinkUndecided);
    EXPECT_TRUE(to[i]->linkPoints.empty());
    EXPECT_EQ(to[i]->index, 0);
  }
  // (0, 0) is set in the source's checkerboard. Clearing it in the copy and finding it still set
  // in the source shows that the masks are separate.
  to[0]->mask->ResetPixel(0, 0);
  EXPECT_EQ(from[0]->mask->GetPixel(0, 0), 1);

  ImageAreaList withHole = {from[0], nullptr};
  EXPECT_FALSE(CopyImageAreas(withHole, to));
}

// Compares CopyImageAreas with its reference, a write followed by a read, on 300 random lists of 0
// to 5 areas. Both must agree on success or failure, and on success in the fields too. The fixed
// seed brings a failing round back on the next run.
TEST(ImageArea, CopiedAreasAreThoseTheListsRecordReadsBack) {
  std::mt19937 random(180);
  auto below = [&random](std::uint32_t n) { return std::uint32_t(random() % n); };
  for (int round = 0; round < 300; ++round) {
    ImageAreaList from;
    const std::uint32_t count = below(6);
    for (std::uint32_t k = 0; k < count; ++k) {
      auto area = std::make_shared<CImageArea>();
      area->mask = std::make_unique<BWMap>();
      BWMap& mask = *area->mask;
      mask.SetSizeAndClear(below(40), below(12));
      // Random bits also fill the unused bits at the end of a row, so those are compared as well.
      for (std::uint8_t& byte : mask.bits) byte = std::uint8_t(random());
      // Maps a reader could never leave: one side 0, stale row fields, or bits that do not fit.
      switch (below(8)) {
        case 0: mask.width = 0; break;
        case 1: mask.height = 0; break;
        case 2: mask.rows = mask.height + 1; break;
        case 3: mask.bytesPerRow += 1; break;
        case 4: mask.bits.push_back(0xA5); break;
        default: break;
      }
      area->position = {int(below(500)) - 250, int(below(500))};
      area->seedPoint = {int(below(40)), int(below(12))};
      area->noInteriorSeed = below(2) == 1;
      area->colourIndex = below(20);
      area->pixelCount = std::uint32_t(random());
      area->flags = below(16);
      area->linkType = CImageArea::LinkSewn;
      area->linkPoints = {{1, 2}};
      area->startPoint = {3, 4};
      area->index = 9;
      from.push_back(std::move(area));
    }
    MemoryWriteArchiverT<> writer;
    const bool written = Serialize(from, writer);
    ImageAreaList expected;
    MemoryReadArchiverT<> reader(writer.Bytes());
    // Reading is tried only if writing succeeded, so read says whether the whole round trip
    // worked.
    const bool read = written && Serialize(expected, reader);

    ImageAreaList copied;
    const bool copiedAll = CopyImageAreas(from, copied);
    ASSERT_EQ(copiedAll, read) << round;
    // After a failure only the results are compared, not what either list was left with.
    if (!read) continue;
    ASSERT_EQ(copied.size(), expected.size());
    for (std::size_t i = 0; i < copied.size(); ++i) {
      ASSERT_NE(copied[i], nullptr);
      const CImageArea& a = *copied[i];
      const CImageArea& b = *expected[i];
      SCOPED_TRACE(round);
      ExpectRecordedEqual(a, b);
      // Not part of the record: the reader derives the row fields, so a copy must not carry over
      // the stale ones set above.
      EXPECT_EQ(a.mask->bytesPerRow, b.mask->bytesPerRow);
      EXPECT_EQ(a.mask->rows, b.mask->rows);
      EXPECT_EQ(a.linkType, b.linkType);
      EXPECT_EQ(a.linkPoints, b.linkPoints);
      EXPECT_EQ(a.startPoint, b.startPoint);
      EXPECT_EQ(a.endPoint, b.endPoint);
      EXPECT_EQ(a.index, b.index);
      EXPECT_EQ(a.creator, nullptr);
    }
  }
}

TEST(ImageArea, MasksCopiedFaultedInOnTheCoresAreThePlainCopies) {
  // Masks below, at and past the size copied through the cores, of odd widths, into maps
  // empty, already holding room, or holding another mask.
  const struct {
    std::uint32_t width, height;
    // 16384 pixels are 2048 bytes a row, so 1023 rows stay just under 2 MiB, 1024 rows reach it
    // exactly, and 16385 x 1025 lies just past it. The 7-pixel mask is large through its row count
    // alone. A before of 1u << 24 is 16 MiB, more than the mask that replaces it.
    std::uint32_t before;  // bytes the destination holds first
  } cases[] = {{0, 0, 0},          {1, 1, 0},         {13, 7, 40},      {16384, 1023, 0}, {16384, 1024, 0},
               {16385, 1025, 0},    {3001, 7000, 0},   {3001, 7000, 1u << 24}, {7, 3000000, 0}, {5000, 5000, 100}};
  std::uint32_t seed = 17;
  for (const auto& c : cases) {
    // Each case gets its own pattern, drawn outside the thread loop, so the three thread counts
    // copy the same mask.
    std::mt19937 random(seed++);
    Graphics::BWMap from;
    from.SetSizeAndClear(c.width, c.height);
    for (std::uint8_t& byte : from.bits) byte = static_cast<std::uint8_t>(random());
    for (const unsigned threads : {1u, 2u, 4u}) {
      const SharedThreadsScope pool(threads);
      // A new destination each time, so a correct copy from the previous thread count cannot hide
      // a failed one.
      Graphics::BWMap to;
      // One row of before * 8 pixels takes before bytes; 0 leaves the map empty.
      to.SetSizeAndClear(c.before * 8, c.before == 0 ? 0 : 1);
      CopyMaskFaultedInOnCores(from, to);
      EXPECT_EQ(to.width, from.width) << c.width << "x" << c.height << " on " << threads;
      EXPECT_EQ(to.height, from.height);
      EXPECT_EQ(to.bytesPerRow, from.bytesPerRow);
      EXPECT_EQ(to.rows, from.rows);
      // EXPECT_TRUE on the comparison, so a mismatch reports size and thread count rather than
      // printing bytes from both vectors.
      EXPECT_TRUE(to.bits == from.bits) << c.width << "x" << c.height << " on " << threads;
    }
  }
}

}  // namespace image_area_test
