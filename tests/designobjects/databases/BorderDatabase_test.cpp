/*
 * Checks how CBorderDatabase reads, writes and edits its list of shapes, largely byte for byte.
 * Builder lays out files by hand, LoadBytes and SaveBytes pass bytes through memory archivers, and
 * ExpectSameShape compares the results. The expected codes are 0 for success, 1 for no usable
 * source or target, 2 for a refused version and 3 for bad or cut data. A load refused before its
 * first shape leaves the store as it was, while a failure inside a shape keeps the shapes already
 * read and an empty slot. The fixture at the end repeats loading through real files, settings keys
 * and the process-wide store.
 */
#include "designobjects/databases/BorderDatabase.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "fundamentals/BaseArchiver.h"

namespace border_database_test {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;
using KyvSoftware::Databases::BorderShapeAttachment;
using KyvSoftware::Databases::CBorderDatabase;
using KyvSoftware::Databases::CBorderShape;
using KyvSoftware::Databases::LoadWithTestShapes;
using KyvSoftware::Databases::PointF;
using KyvSoftware::Databases::PointI;
using KyvSoftware::Databases::SizeI;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Little-endian bytes built field by field, as the file lays them out.
struct Builder {
  Bytes bytes;
  Builder& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Builder& U16(std::uint16_t v) { return Le(v, 2); }
  Builder& U32(std::uint32_t v) { return Le(v, 4); }
  // A negative value is stored in two's complement: -20 becomes 0xFFFFFFEC and goes out as EC FF
  // FF FF.
  Builder& I32(std::int32_t v) { return Le(static_cast<std::uint32_t>(v), 4); }
  // Floating-point values are written as their bit patterns, so no rounding or text conversion
  // comes between the test and the file.
  Builder& F32(float v) { return Le(std::bit_cast<std::uint32_t>(v), 4); }
  Builder& F64(double v) { return Le(std::bit_cast<std::uint64_t>(v), 8); }
  Builder& Magic() {
    const char magic[] = "KYV_BrdrShps";
    // The array holds twelve letters plus the closing NUL, and all 13 bytes belong to the magic.
    bytes.insert(bytes.end(), magic, magic + 13);
    return *this;
  }
  // Takes 13 + 2 + 4 = 19 bytes, with the version at offset 13 and the shape count at offset 15.
  // Later offsets in these tests build on those numbers.
  Builder& Header(std::uint16_t version, std::uint32_t count) {
    return Magic().U16(version).U32(count);
  }

 private:
  // Appends the lowest bytes of v, least significant first, so U16(0x0300) gives 00 03. The size
  // may be at most 8, since a 64-bit value cannot be shifted by 64 bits or more.
  Builder& Le(std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
};

std::uint32_t LoadBytes(CBorderDatabase& store, const Bytes& bytes) {
  MemoryReadArchiverT<> archiver(bytes);
  return store.Load(archiver);
}

// Returns what was written even when the save is refused, so that a caller can also check the
// partial output. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
Bytes SaveBytes(CBorderDatabase& store, unsigned short version, std::uint32_t expected = 0) {
  MemoryWriteArchiverT<> archiver;
  EXPECT_EQ(store.Save(archiver, version), expected);
  return archiver.Bytes();
}

// Points and corners are parallel lists, so pass one corner flag per point. Centre and attachment
// stay unset.
std::shared_ptr<CBorderShape> MakeShape(std::vector<PointI> points, std::vector<std::uint8_t> corners,
                                        double scale) {
  auto shape = std::make_shared<CBorderShape>();
  shape->points = std::move(points);
  shape->corners = std::move(corners);
  shape->scale = scale;
  return shape;
}

// Two points, a centre and an attachment.
std::shared_ptr<CBorderShape> FullShape() {
  auto shape = MakeShape({{10, -20}, {300, 40}}, {1, 0}, 1.5);
  shape->centre = PointI{7, 8};
  BorderShapeAttachment attachment;
  // The four values differ from each other, so two that are swapped in the file show up.
  // 0xDEADBEEF also has four different bytes and its top bit set, which reveals a wrong byte order
  // or a lossy signed conversion.
  attachment.values[0] = 1;
  attachment.values[1] = 2;
  attachment.values[2] = 0xDEADBEEF;
  attachment.values[3] = 4;
  attachment.points = {{0.5f, -1.25f}};
  shape->attachment = attachment;
  return shape;
}

// Takes references, so callers must know that the slot is not null before they dereference it. The
// scale is compared exactly because it is stored as a full double.
void ExpectSameShape(const CBorderShape& a, const CBorderShape& b) {
  EXPECT_EQ(a.points, b.points);
  EXPECT_EQ(a.corners, b.corners);
  EXPECT_EQ(a.centre, b.centre);
  EXPECT_EQ(a.scale, b.scale);
  EXPECT_EQ(a.attachment, b.attachment);
}

}  // namespace

TEST(BorderDatabase, EmptyStoreFileLoadsAndIsWrittenExactly) {
  const Bytes empty = Builder().Header(0x0300, 0).bytes;
  CBorderDatabase store;
  // The store starts with two shapes, so a count of 0 after the load proves that a valid empty
  // file replaces the old content.
  LoadWithTestShapes(store);
  EXPECT_EQ(LoadBytes(store, empty), 0u);
  EXPECT_EQ(store.GetCount(), 0u);
  EXPECT_EQ(SaveBytes(store, 0x0300), empty);
  EXPECT_EQ(SaveBytes(store, 0x0200), Builder().Header(0x0200, 0).bytes);
}

TEST(BorderDatabase, RefusedFilesLeaveTheStoreAsItWas) {
  // Each case fails before a shape is read. The last one claims two shapes but has only 4 bytes
  // after the header, and as each shape starts with a 4-byte point count, two would need at least
  // 8.
  const struct {
    const char* name;
    Bytes bytes;
    std::uint32_t result;
  } cases[] = {
      {"13th byte not NUL", [] {
         Builder b = Builder().Header(0x0300, 0);
         b.bytes[12] = 'x';
         return b.bytes;
       }(), 3},
      {"other magic", Builder().U32(0x12345678).U32(0).U32(0).U8(0).U16(0x0300).U32(0).bytes, 3},
      {"no bytes", Bytes{}, 3},
      {"magic only", Builder().Magic().bytes, 3},
      {"version 0x0100", Builder().Header(0x0100, 0).bytes, 2},
      // Unknown versions would otherwise claim success with shapes made of no bytes.
      {"version 0x0400", Builder().Header(0x0400, 3).bytes, 2},
      {"version 0x0400 huge count", Builder().Header(0x0400, 0xFFFFFFFFu).bytes, 2},
      {"count beyond the data", Builder().Header(0x0300, 0xFFFFFFFFu).bytes, 3},
      {"count beyond the data 0x0200", Builder().Header(0x0200, 2).U32(0).bytes, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBorderDatabase store;
    LoadWithTestShapes(store);
    EXPECT_EQ(LoadBytes(store, c.bytes), c.result);
    // The old shapes must still be there, recognised by their 6 and 36 points. ASSERT stops here
    // on a wrong count, because the next lines dereference the items.
    ASSERT_EQ(store.GetCount(), 2u);
    EXPECT_EQ(store.GetItem(0)->points.size(), 6u);
    EXPECT_EQ(store.GetItem(1)->points.size(), 36u);
  }
}

// Save writes the magic before it judges the version, so a refused version leaves exactly 13 bytes
// and result 2.
TEST(BorderDatabase, RefusedVersionIsWrittenAfterTheMagicOnly) {
  CBorderDatabase store;
  LoadWithTestShapes(store);
  EXPECT_EQ(SaveBytes(store, 0x0100, 2), Builder().Magic().bytes);
  EXPECT_EQ(SaveBytes(store, 0x0400, 2), Builder().Magic().bytes);

  MemoryReadArchiverT<> reading(Builder().Header(0x0300, 0).bytes);
  // An archiver opened for reading cannot take a save: the result is 1 and the shapes stay.
  EXPECT_EQ(store.Save(reading, 0x0300), 1u);
  EXPECT_EQ(store.GetCount(), 2u);
}

// In this layout centre and scale are stored once per shape, and a flag byte announces the centre
// and the attachment. The first shape takes 4 + 1 + 8 + 8 + 2 * 9 + 1 + 16 + 4 + 8 = 68 bytes and
// the second 4 + 1 + 8 + 9 + 1 = 23, so the file has 19 + 68 + 23 = 110 bytes.
TEST(BorderDatabase, WritesVersion0300Exactly) {
  CBorderDatabase store;
  store.AddShape(FullShape());
  store.AddShape(MakeShape({{-1, 2}}, {1}, 1.0));
  const Bytes expected = Builder()
                             .Header(0x0300, 2)
                             // shape 1: count, centre, scale, points, attachment
                             .U32(2).U8(1).I32(7).I32(8).F64(1.5)
                             .I32(10).I32(-20).U8(1).I32(300).I32(40).U8(0)
                             .U8(1).U32(1).U32(2).U32(0xDEADBEEF).U32(4).U32(1).F32(0.5f).F32(-1.25f)
                             // shape 2: no centre, no attachment
                             .U32(1).U8(0).F64(1.0).I32(-1).I32(2).U8(1).U8(0)
                             .bytes;
  EXPECT_EQ(SaveBytes(store, 0x0300), expected);

  MemoryWriteArchiverT<> archiver;
  // Serialize is given no version, and with a writing archiver it must produce the same bytes as
  // Save with 0x0300.
  EXPECT_EQ(store.Serialize(archiver), 0u);
  EXPECT_EQ(archiver.Bytes(), expected);

  CBorderDatabase back;
  ASSERT_EQ(LoadBytes(back, expected), 0u);
  ASSERT_EQ(back.GetCount(), 2u);
  ExpectSameShape(*back.GetItem(0), *FullShape());
  ExpectSameShape(*back.GetItem(1), *store.GetItem(1));
}

// Here each point repeats the centre flag, centre and scale of its shape, and the attachment has
// no place. A point takes 26 bytes with a centre and 18 without, so the file has 19 + (4 + 2 * 26)
// + (4 + 18) = 97 bytes.
TEST(BorderDatabase, WritesVersion0200Exactly) {
  CBorderDatabase store;
  store.AddShape(FullShape());
  store.AddShape(MakeShape({{-1, 2}}, {1}, 0.75));
  const Bytes expected = Builder()
                             .Header(0x0200, 2)
                             .U32(2)
                             .I32(10).I32(-20).U8(1).U8(1).I32(7).I32(8).F64(1.5)
                             .I32(300).I32(40).U8(0).U8(1).I32(7).I32(8).F64(1.5)
                             .U32(1)
                             .I32(-1).I32(2).U8(1).U8(0).F64(0.75)
                             .bytes;
  EXPECT_EQ(SaveBytes(store, 0x0200), expected);
}

TEST(BorderDatabase, Version0200RoundTripDropsAttachmentsAndPointlessDetails) {
  CBorderDatabase store;
  store.AddShape(FullShape());
  // Version 0x0200 keeps centre and scale only inside points. With no points there is nowhere to
  // put them, so this shape comes back without its centre and with scale 1.0 instead of 3.0.
  auto pointless = MakeShape({}, {}, 3.0);
  pointless->centre = PointI{5, 5};
  store.AddShape(pointless);
  LoadWithTestShapes(store);

  CBorderDatabase back;
  ASSERT_EQ(LoadBytes(back, SaveBytes(store, 0x0200)), 0u);
  ASSERT_EQ(back.GetCount(), 4u);

  CBorderShape withoutAttachment = *FullShape();
  withoutAttachment.attachment.reset();
  ExpectSameShape(*back.GetItem(0), withoutAttachment);
  EXPECT_FALSE(back.GetItem(0)->attachment.has_value());
  EXPECT_TRUE(back.GetItem(1)->points.empty());
  EXPECT_FALSE(back.GetItem(1)->centre.has_value());
  EXPECT_EQ(back.GetItem(1)->scale, 1.0);
  ExpectSameShape(*back.GetItem(2), *store.GetItem(2));
  ExpectSameShape(*back.GetItem(3), *store.GetItem(3));
}

TEST(BorderDatabase, ShapeEndingAtTheEndOfTheDataHasNoAttachment) {
  // The data stops right after the corner byte, where the attachment flag would follow. That still
  // counts as a complete shape. The corner byte 7 must be read as 1, so a nonzero flag is
  // normalised on loading.
  const Bytes bytes = Builder().Header(0x0300, 1).U32(1).U8(0).F64(2.0).I32(3).I32(4).U8(7).bytes;
  CBorderDatabase store;
  ASSERT_EQ(LoadBytes(store, bytes), 0u);
  ASSERT_EQ(store.GetCount(), 1u);
  const auto shape = store.GetItem(0);
  EXPECT_FALSE(shape->attachment.has_value());
  EXPECT_EQ(shape->points, (std::vector<PointI>{{3, 4}}));
  EXPECT_EQ(shape->corners, (std::vector<std::uint8_t>{1}));
  EXPECT_EQ(shape->scale, 2.0);
}

TEST(BorderDatabase, CutFileKeepsTheShapesReadAndEmptySlots) {
  CBorderDatabase source;
  LoadWithTestShapes(source);
  source.AddShape(FullShape());
  LoadWithTestShapes(source);  // third shape: the rectangle again
  ASSERT_EQ(source.GetCount(), 5u);
  // Remove the higher index first. After RemoveAt(2) only four slots would be left and RemoveAt(4)
  // would throw. What remains is the rectangle, the 36-point shape and the rectangle again.
  source.RemoveAt(4);
  source.RemoveAt(2);
  Bytes bytes = SaveBytes(source, 0x0300);
  // Into the third shape's fourth point: after its head (count, centre flag, scale) and three points.
  const std::size_t third = 19 + (13 + 6 * 9 + 1) + (13 + 36 * 9 + 1);
  // The third shape starts at 19 + 68 + 338 = 425 and the cut falls at 425 + 13 + 27 + 5 = 470,
  // five bytes into a nine-byte point.
  bytes.resize(third + 4 + 1 + 8 + 3 * 9 + 5);

  CBorderDatabase store;
  LoadWithTestShapes(store);
  LoadWithTestShapes(store);  // stale shapes that must not survive the read
  EXPECT_EQ(LoadBytes(store, bytes), 3u);
  ASSERT_EQ(store.GetCount(), 3u);
  ExpectSameShape(*store.GetItem(0), *source.GetItem(0));
  ExpectSameShape(*store.GetItem(1), *source.GetItem(1));
  EXPECT_EQ(store.GetItem(2), nullptr);

  // Empty slots are skipped and the count says so, so the file reads back whole.
  const Bytes written = SaveBytes(store, 0x0300);
  // Offset 15 is the low byte of the shape count, after 13 bytes of magic and 2 of version.
  EXPECT_EQ(written[15], 2u);
  CBorderDatabase back;
  EXPECT_EQ(LoadBytes(back, written), 0u);
  EXPECT_EQ(back.GetCount(), 2u);
}

TEST(BorderDatabase, HugeStoredCountsAreRefusedBeforeAllocation) {
  // The header is plausible in each case, so the store is already being refilled when the shape
  // fails. That is why one empty slot remains, unlike a refused header. In the last case only 4 of
  // the scale's 8 bytes are there.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"0x0300 points", Builder().Header(0x0300, 1).U32(0xFFFFFFFFu).U8(0).F64(1).bytes},
      {"0x0200 points", Builder().Header(0x0200, 1).U32(0x10000000u).bytes},
      {"attachment points",
       Builder().Header(0x0300, 1).U32(0).U8(0).F64(1).U8(1).U32(0).U32(0).U32(0).U32(0).U32(0xFFFFFFFFu).bytes},
      {"scale cut", Builder().Header(0x0300, 1).U32(0).U8(1).I32(1).I32(2).U32(0).bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBorderDatabase store;
    EXPECT_EQ(LoadBytes(store, c.bytes), 3u);
    ASSERT_EQ(store.GetCount(), 1u);
    EXPECT_EQ(store.GetItem(0), nullptr);
  }
}

TEST(BorderDatabase, ItemAccessAndRemoval) {
  CBorderDatabase store;
  LoadWithTestShapes(store);
  store.AddShape(nullptr);
  store.AddShape(MakeShape({{1, 1}}, {1}, 2.0));
  ASSERT_EQ(store.GetCount(), 4u);
  // Reading past the end gives null, just like an empty slot, whereas RemoveAt past the end
  // throws.
  EXPECT_EQ(store.GetItem(4), nullptr);
  EXPECT_EQ(store.GetItem(2), nullptr);
  EXPECT_THROW(store.RemoveAt(4), std::out_of_range);

  store.RemoveAt(2);  // an empty slot stays where it is
  EXPECT_EQ(store.GetCount(), 4u);
  store.RemoveAt(0);
  ASSERT_EQ(store.GetCount(), 3u);
  const auto slots = store.GetObArray();
  // The later slots move down by one: the 36-point shape goes from 1 to 0, the empty slot from 2
  // to 1 and the added shape from 3 to 2.
  EXPECT_EQ(slots[0]->points.size(), 36u);
  EXPECT_EQ(slots[1], nullptr);
  EXPECT_EQ(slots[2]->scale, 2.0);
}

TEST(BorderDatabase, RemoveCurvedShapesKeepsCornerOnlyShapes) {
  CBorderDatabase store;
  store.AddShape(nullptr);
  LoadWithTestShapes(store);
  store.AddShape(MakeShape({}, {}, 1.0));
  store.AddShape(MakeShape({{0, 0}, {5, 5}}, {1, 0}, 1.0));
  // Of five slots two survive: the rectangle and the shape without points, which has no curve
  // point either. The empty slot goes, and so does the two-point shape, as its second corner flag
  // is 0.
  store.RemoveCurvedShapes();
  ASSERT_EQ(store.GetCount(), 2u);
  EXPECT_EQ(store.GetItem(0)->scale, 1.2);
  EXPECT_EQ(store.GetItem(0)->points.size(), 6u);
  EXPECT_TRUE(store.GetItem(1)->points.empty());
}

TEST(BorderDatabase, BoundingSize) {
  CBorderDatabase store;
  LoadWithTestShapes(store);
  EXPECT_EQ(store.GetItem(0)->GetBoundingSize(), (SizeI{1811, 1814}));
  // Fewer than two points give 1 by 1. From two points on the size is the plain difference of the
  // extremes, so x from -5 to 5 gives 10 and a flat line keeps height 0.
  EXPECT_EQ(MakeShape({{40, 50}}, {1}, 1.0)->GetBoundingSize(), (SizeI{1, 1}));
  EXPECT_EQ(MakeShape({}, {}, 1.0)->GetBoundingSize(), (SizeI{1, 1}));
  EXPECT_EQ(MakeShape({{-5, 2}, {5, 2}}, {1, 1}, 1.0)->GetBoundingSize(), (SizeI{10, 0}));
}

TEST(BorderDatabase, TestShapesEndOnTheirFirstPoint) {
  CBorderDatabase store;
  LoadWithTestShapes(store);
  for (unsigned i = 0; i < 2; ++i) {
    const auto shape = store.GetItem(i);
    // A closed shape repeats its first point at the end, so the 6-point rectangle list includes
    // that repeated point.
    EXPECT_EQ(shape->points.front(), shape->points.back());
    EXPECT_EQ(shape->corners.size(), shape->points.size());
    EXPECT_FALSE(shape->centre.has_value());
    EXPECT_FALSE(shape->attachment.has_value());
  }
  EXPECT_EQ(store.GetItem(1)->scale, 1.0);
}

class BorderDatabaseFiles : public StoreTests::StoreTest {
 protected:
  Bytes StoreBytes() {
    CBorderDatabase store;
    LoadWithTestShapes(store);
    return SaveBytes(store, 0x0300);
  }
  void WriteFile(const StoreTests::fs::path& path, const Bytes& bytes) {
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before a test loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(BorderDatabaseFiles, LoadsByPathAndFile) {
  // The name holds a non-ASCII letter as two UTF-8 bytes, to show that the wide path survives. The
  // hex escape ends at the n because that is not a hex digit.
  const auto path = File("r\xC3\xA4nder.brd");
  WriteFile(path, StoreBytes());
  CBorderDatabase store;
  EXPECT_EQ(store.Load(StoreTests::Wide(path).c_str()), 0u);
  EXPECT_EQ(store.GetCount(), 2u);

  EXPECT_EQ(store.Load(StoreTests::Wide(File("missing")).c_str()), 1u);
  EXPECT_EQ(store.Load(L""), 1u);
  // The cast selects the FILE* overload, since a bare nullptr would not say which pointer is
  // meant.
  EXPECT_EQ(store.Load(static_cast<std::FILE*>(nullptr)), 1u);
  EXPECT_EQ(store.GetCount(), 2u);

  // A cut file through a FILE*: the handle stays open for its owner.
  Bytes cut = StoreBytes();
  // Ten bytes are the last shape's attachment flag and its last nine-byte point. The shape then
  // promises 36 points but has 35, so the load ends with 3 and its slot stays empty.
  cut.resize(cut.size() - 10);
  WriteFile(path, cut);
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  ASSERT_NE(file, nullptr);
  CBorderDatabase partial;
  EXPECT_EQ(partial.Load(file), 3u);
  // Seeking works only on an open handle, so this shows that Load did not close it. The test
  // closes it itself.
  EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0);
  std::fclose(file);
  EXPECT_EQ(partial.GetCount(), 2u);
  EXPECT_NE(partial.GetItem(0), nullptr);
  EXPECT_EQ(partial.GetItem(1), nullptr);
}

TEST_F(BorderDatabaseFiles, LoadsTheFilesOfTheSettingsKeys) {
  CBorderDatabase store;
  EXPECT_EQ(store.Load(), 1u);  // no path known
  EXPECT_EQ(store.LoadVetrix(), 1u);

  const auto border = File("border.brd");
  const auto vetrix = File("vetrix.brd");
  WriteFile(border, StoreBytes());
  // A refused version in the second file makes LoadVetrix answer 2, and the two shapes loaded from
  // the first file must remain.
  WriteFile(vetrix, Builder().Header(0x0100, 0).bytes);
  StoreTests::InstallPaths({{"BorderShapes", StoreTests::Wide(border)},
                            {"VetrixShapes", StoreTests::Wide(vetrix)}});
  EXPECT_EQ(store.Load(), 0u);
  EXPECT_EQ(store.GetCount(), 2u);
  EXPECT_EQ(store.LoadVetrix(), 2u);
  EXPECT_EQ(store.GetCount(), 2u);

  StoreTests::InstallPaths({{"BorderShapes", L""}});
  EXPECT_EQ(store.Load(), 1u);
}

TEST_F(BorderDatabaseFiles, ProcessWideStoreIsOneAndLocksNest) {
  CBorderDatabase::Lock outer;
  CBorderDatabase* store = outer.get();
  ASSERT_NE(store, nullptr);
  {
    // The inner lock is taken on the same thread while the outer one is held, so the lock has to
    // be re-entrant. Releasing it must leave the outer one usable.
    CBorderDatabase::Lock inner;
    EXPECT_EQ(inner.get(), store);
  }
  EXPECT_EQ(outer.get(), store);
}

}  // namespace border_database_test
