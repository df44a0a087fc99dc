/*
 * Tests how an applique record is stored, read back, changed and offered as editable points. Write
 * and Read push a record through in-memory archivers, so the storage tests can check raw bytes and
 * then load them into a second record. The applique type decides which image is stored and handed
 * out: the held bytes for a picture, a generated PNG for the quick type. The later tests cover the
 * conversion tables to the Zr4 payload, and the tile point with its rotation handle, through which
 * tileBitmapPoint and fabricRotation are edited.
 */
#include "designobjects/fillobjects/AppliqueEdoData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/KeyValueRecorder.h"
#include "fundamentals/BaseArchiver.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/ColourMapFiles.h"

namespace applique_edo_data_test {

using namespace DesignObjectTests;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;
using Bytes = std::vector<std::uint8_t>;
namespace Zr4 = KyvSoftware::Zr4;

namespace {

Bytes Write(const AppliqueEdoData& data) {
  MemoryWriteArchiverT<> archiver;
  WriteAppliqueData(archiver, data);
  return archiver.TakeBytes();
}

void Read(const Bytes& bytes, AppliqueEdoData& data) {
  MemoryReadArchiverT<> archiver(bytes);
  ReadAppliqueData(archiver, data);
}

// Reads four bytes as a little-endian number. The top byte is cast before its shift because a byte
// promotes to signed int, where a value of 0x80 or more shifted by 24 would reach the sign bit. An
// offset past the end throws from at().
std::uint32_t U32At(const Bytes& bytes, std::size_t at) {
  return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

// Hands out shared ownership of a constant vector, so comparing two ImageBytes with EXPECT_EQ
// tests whether they are the same vector, not whether their contents match. Tests that mean the
// contents dereference first.
ImageBytes Image(std::vector<std::uint8_t> bytes) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

}  // namespace

TEST(AppliqueEdoData, DefaultRecordRoundTripsWithNoImage) {
  const AppliqueEdoData defaults;
  const Bytes bytes = Write(defaults);
  // rotation, point (2 bytes), type, two floats, image type, empty UUID, rgb, kind, count
  ASSERT_EQ(bytes.size(), 4u + 2 + 1 + 8 + 1 + 2 + 4 + 2 + 4);
  EXPECT_EQ(U32At(bytes, bytes.size() - 4), 0u);
  EXPECT_EQ(bytes[6], 3);  // QuickApplique

  AppliqueEdoData read;
  // The target starts with values that differ from the defaults, so the checks below fail if
  // reading leaves one of these fields alone.
  read.appliqueType = FabricApplique;
  read.fabricRotation = 12;
  read.tileBitmapPoint = {7, 7};
  Read(bytes, read);
  EXPECT_EQ(read.appliqueType, QuickApplique);
  EXPECT_EQ(read.fabricRotation, 0);
  EXPECT_EQ(read.tileBitmapPoint, (PointI{0, 0}));
  EXPECT_EQ(read.tileRenderSize, (SizeF{1000.0f, 1000.0f}));
  EXPECT_EQ(read.colouredFabric.rgbForColouredTile, 0x0080FFAAu);
  EXPECT_EQ(read.colouredFabric.colourTileIndex, 7u);
  EXPECT_TRUE(read.colouredFabric.needsRebuild);
  // Writing the read record again covers the stored fields that have no check of their own.
  EXPECT_EQ(Write(read), bytes);
}

TEST(AppliqueEdoData, DefaultKeyValueForm) {
  KeyValueRecorder writer;
  WriteKeyValueAplq(AppliqueEdoData(), writer);
  // The order of the calls counts here. An empty fabricUUID gives no entry at all; once set, it
  // comes second, as the other record below shows. The colour is written in decimal: 0x80FFAA is
  // 8454058.
  const std::vector<std::string> expected = {"appliqueType=QuickApplique", "colourTileIndex=7",
                                             "rgbForColouredTile=8454058", "fabricRotation=0",
                                             "tileRenderSize_x=1000", "tileRenderSize_y=1000"};
  EXPECT_EQ(writer.calls, expected);

  AppliqueEdoData other;
  other.appliqueType = static_cast<AppliqueType>(9);
  other.SetFabricUUID("fab-1");
  KeyValueRecorder second;
  WriteKeyValueAplq(other, second);
  ASSERT_GE(second.calls.size(), 2u);
  EXPECT_EQ(second.calls[0], "appliqueType=???");
  EXPECT_EQ(second.calls[1], "fabricUUID=fab-1");
}

TEST(AppliqueEdoData, TilePointIsWrittenAsZigZagVarints) {
  AppliqueEdoData data;
  data.tileBitmapPoint = {-1, 300};
  const Bytes bytes = Write(data);
  // The point follows the four bytes of the rotation. Zigzag maps -1 to 1, one byte 0x01, and 300
  // to 600. 600 is 4 * 128 + 88, so its low seven bits with the continuation bit give 0xD8, and
  // 0x04 follows.
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 7), (Bytes{0x01, 0xD8, 0x04}));
}

TEST(AppliqueEdoData, ImageBytesOnlyForFabricAndPicture) {
  AppliqueEdoData picture;
  picture.appliqueType = PictureApplique;
  picture.sharedImageBytes = Image({1, 2, 3, 4, 5});
  const Bytes bytes = Write(picture);
  // The image is last in the record: a four-byte count, then the bytes. With five image bytes the
  // count therefore starts nine bytes before the end.
  EXPECT_EQ(U32At(bytes, bytes.size() - 9), 5u);
  EXPECT_EQ(Bytes(bytes.end() - 5, bytes.end()), (Bytes{1, 2, 3, 4, 5}));

  AppliqueEdoData read;
  Read(bytes, read);
  ASSERT_NE(read.sharedImageBytes, nullptr);
  EXPECT_EQ(*read.sharedImageBytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));

  // The record still holds its five bytes, but as a quick applique it stores a count of 0 and no
  // image.
  picture.appliqueType = QuickApplique;
  const Bytes quick = Write(picture);
  EXPECT_EQ(U32At(quick, quick.size() - 4), 0u);

  // A count of 0 keeps the image bytes the owner holds.
  AppliqueEdoData owner;
  owner.sharedImageBytes = Image({9});
  Read(quick, owner);
  ASSERT_NE(owner.sharedImageBytes, nullptr);
  EXPECT_EQ(*owner.sharedImageBytes, (std::vector<std::uint8_t>{9}));
}

TEST(AppliqueEdoData, CutOffRecordsThrowBeforeAllocating) {
  AppliqueEdoData data;
  data.appliqueType = FabricApplique;
  data.SetFabricUUID("abcdef");
  data.sharedImageBytes = Image({1, 2, 3});
  const Bytes bytes = Write(data);
  // Tries each proper prefix, from the empty one to the record short of its last image byte. None
  // may be accepted as a shorter record.
  for (std::size_t keep = 0; keep < bytes.size(); ++keep) {
    SCOPED_TRACE(keep);
    AppliqueEdoData read;
    EXPECT_THROW(Read(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(keep)), read),
                 KyvSoftware::Archivers::ReadRanOutOfBytes);
  }
  // A huge stored image count with nothing behind it.
  Bytes huge = bytes;
  // Dropping the three image bytes leaves the count as the last four bytes, and the loop turns it
  // into 0xFFFFFFFF. The reader has to compare the count with what remains before making room for
  // it.
  huge.resize(bytes.size() - 3);
  for (int i = 1; i <= 4; ++i) huge[huge.size() - static_cast<std::size_t>(i)] = 0xFF;
  AppliqueEdoData read;
  EXPECT_THROW(Read(huge, read), KyvSoftware::Archivers::ReadRanOutOfBytes);
  EXPECT_EQ(read.sharedImageBytes, nullptr);
}

TEST(AppliqueEdoData, FabricUUIDSetterDropsImagesOnChangeAndCutsLongValues) {
  AppliqueEdoData data;
  data.SetFabricUUID("one");
  data.sharedImageBytes = Image({1});
  // Setting the same UUID again is no change and keeps the image; a different one drops it, since
  // the bytes belong to the former fabric.
  data.SetFabricUUID("one");
  EXPECT_NE(data.sharedImageBytes, nullptr);
  data.SetFabricUUID("two");
  EXPECT_EQ(data.sharedImageBytes, nullptr);
  EXPECT_EQ(data.fabricUUID, "two");

  // 65534 ASCII bytes and a two-byte character do not fit; the character goes whole.
  const std::string longUuid = std::string(65534, 'a') + "\xC3\xA9" + "z";
  // The limit is 65535 bytes. Cutting exactly there would keep 0xC3 without its second byte, so
  // the cut moves back to 65534. The plain ASCII value below uses the full 65535.
  data.SetFabricUUID(longUuid);
  EXPECT_EQ(data.fabricUUID, std::string(65534, 'a'));
  const std::string exact(65535, 'b');
  data.SetFabricUUID(exact + "c");
  EXPECT_EQ(data.fabricUUID, exact);

  // A UUID put in around the setter is cut as it is written.
  data.fabricUUID = std::string(70000, 'x');
  const Bytes bytes = Write(data);
  AppliqueEdoData read;
  Read(bytes, read);
  EXPECT_EQ(read.fabricUUID.size(), 65535u);
}

TEST(AppliqueEdoData, QuickAppliqueTextureIsA128SquarePngMadeOnce) {
  AppliqueEdoData data;
  data.sharedImageBytes = Image({1, 2, 3});
  const ImageBytes first = data.GetSharedImageBytes();
  ASSERT_NE(first, nullptr);
  // For the quick type the getter returns a generated texture, even though the record holds bytes
  // of its own. The second call has to return the same vector, so the result is kept between
  // calls.
  EXPECT_NE(first, data.sharedImageBytes);
  EXPECT_EQ(data.GetSharedImageBytes(), first);

  KyvSoftware::Graphics::CColourMap32bit map;
  KyvSoftware::Archivers::MemoryStreamRW<> stream(*first);
  ASSERT_TRUE(KyvSoftware::Graphics::LoadFromPng(map, stream));
  EXPECT_EQ(map.GetSize().width, 128);
  EXPECT_EQ(map.GetSize().height, 128);

  data.SetRGBForQuickType(0x000000FF);
  // A new colour must lead to a new vector with new contents. Writing into the old one would
  // change the image under those still holding it.
  const ImageBytes red = data.GetSharedImageBytes();
  EXPECT_NE(red, first);
  EXPECT_NE(*red, *first);
  EXPECT_EQ(first->size() > 0, true);  // the earlier holder keeps its vector

  data.appliqueType = PictureApplique;
  EXPECT_EQ(data.GetSharedImageBytes(), data.sharedImageBytes);
}

TEST(AppliqueEdoData, CopyPropertiesKeepsTheTilePoint) {
  AppliqueEdoData from;
  from.tileBitmapPoint = {5, 6};
  from.appliqueType = PictureApplique;
  from.fabricRotation = 30;
  from.SetFabricUUID("u");
  from.sharedImageBytes = Image({4});
  AppliqueEdoData to;
  to.tileBitmapPoint = {1, 2};
  to.CopyProperties(from);
  EXPECT_EQ(to.tileBitmapPoint, (PointI{1, 2}));
  EXPECT_EQ(to.appliqueType, PictureApplique);
  EXPECT_EQ(to.fabricRotation, 30);
  EXPECT_EQ(to.fabricUUID, "u");
  // The image is shared with the source, not duplicated: both point to the same vector.
  EXPECT_EQ(to.sharedImageBytes, from.sharedImageBytes);
}

TEST(AppliqueEdoData, TablesToTheZr4Payload) {
  // Forward and Backward do not mean the same direction in all three tables. For the texture and
  // image types Forward starts from the Zr4 value; for the applique type it ends there. Values
  // without an entry still give a result: texture 12 becomes 0, applique type 9 the quick type,
  // image type 5 no image.
  EXPECT_EQ(*TextureTypeTable().Backward(12), Zr4::AppliqueData::TextureType(0));
  EXPECT_EQ(*TextureTypeTable().Forward(Zr4::AppliqueData::TextureType(0)), 0u);
  EXPECT_EQ(*TextureTypeTable().Backward(5), Zr4::AppliqueData::TextureType(5));
  EXPECT_EQ(*AppliqueTypeTable().Backward(static_cast<Zr4::AppliqueType>(9)), QuickApplique);
  EXPECT_EQ(*AppliqueTypeTable().Forward(static_cast<AppliqueType>(9)), Zr4::AppliqueType::Quick);
  EXPECT_EQ(*AppliqueTypeTable().Forward(CutOutApplique), Zr4::AppliqueType::CutOut);
  EXPECT_EQ(*ImageTypeTable().Forward(static_cast<Zr4::AppliqueData::ImageType>(5)), NoAppliqueImage);
  EXPECT_EQ(*ImageTypeTable().Backward(JpegAppliqueImage), Zr4::AppliqueData::ImageType::JPEG);
}

TEST(AppliqueTilePoint, RotationHandle) {
  // The handle lies at the given distance from the tile point in the direction of the rotation,
  // with 90 degrees towards positive y: from (10, 10) at 0 degrees and 22 it is (32, 10).
  EXPECT_EQ(CalculateVirtualRotationPoint({0, 0}, 90, 22.0f), (PointI{0, 22}));
  EXPECT_EQ(CalculateVirtualRotationPoint({10, 10}, 0, 22.0f), (PointI{32, 10}));

  const struct {
    PointI newTile;
    PointI newHandle;
    PointI tile;
    int degrees;
  } cases[] = {
      {{0, 0}, {-10, 0}, {0, 0}, 180},
      {{0, 0}, {0, -5}, {0, 0}, 270},
      {{0, 0}, {0, 0}, {0, 0}, 90},    // onto the tile point: nothing
      {{0, 0}, {0, 22}, {0, 0}, 90},   // not moved
      {{5, 5}, {30, 30}, {5, 5}, 90},  // the tile moved: the rotation stays
      {{0, 0}, {10, 10}, {0, 0}, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    PointI tile{0, 0};
    int degrees = 90;
    // The first two arguments are the points before the edit, the next two those after it. The
    // rotation follows the direction from tile point to handle, whatever the distance: (10, 10)
    // gives 45.
    ApplyPointUpdateLogic({0, 0}, {0, 22}, c.newTile, c.newHandle, true, tile, degrees);
    EXPECT_EQ(tile, c.tile);
    EXPECT_EQ(degrees, c.degrees);
  }
  PointI tile{0, 0};
  int degrees = 90;
  // The same handle move gave 180 in the first case; with the flag false the rotation stays.
  ApplyPointUpdateLogic({0, 0}, {0, 22}, {0, 0}, {-10, 0}, false, tile, degrees);
  EXPECT_EQ(degrees, 90);
}

TEST(AppliqueTilePoint, EnumerationAndSettingByName) {
  AppliqueEdoData data;
  data.fabricRotation = 90;
  TestObject owner;
  const EnumPointParameters parameters(1.0f);
  std::vector<PointI> offered;
  EXPECT_TRUE(EnumAppliqueTilePoints(
      [&](const char* group, const EnumData& d, MyObject*) {
        EXPECT_STREQ(group, "appliqueTilePoint");
        EXPECT_EQ(d.flags, 4u);
        EXPECT_EQ(d.type, EnumData::eSeparatePoints);
        EXPECT_FALSE(d.HasKinds());
        // Copied before the next line writes into d.points, or the moved handle would show up in
        // the offered points. That write is how an edit comes back: it turns the rotation from 90
        // to 180.
        offered.assign(d.points, d.points + d.count);
        d.points[1] = {-10, 0};
        return true;
      },
      data, &owner, parameters, 4));
  EXPECT_EQ(offered, (std::vector<PointI>{{0, 0}, {0, 22}}));
  EXPECT_EQ(data.fabricRotation, 180);

  const PointI moved{3, 4};
  EXPECT_TRUE(SetAppliqueTilePoint(data, "appliqueTilePoint.0", &moved, parameters));
  EXPECT_EQ(data.tileBitmapPoint, moved);
  // Index 0 names the tile point and 1 the handle. The tile point is now (3, 4), so a handle at
  // (3, -10) lies straight towards negative y, which is 270 degrees.
  const PointI handle{3, -10};
  EXPECT_TRUE(SetAppliqueTilePoint(data, "appliqueTilePoint.1", &handle, parameters));
  EXPECT_EQ(data.fabricRotation, 270);
  EXPECT_FALSE(SetAppliqueTilePoint(data, "appliqueTilePoint.1", nullptr, parameters));
  EXPECT_FALSE(SetAppliqueTilePoint(data, "appliqueTilePoint.2", &handle, parameters));
}

TEST(AppliqueTilePoint, OriginSuggestedBesideTheOutlineCentre) {
  TestObject object;
  object.groups.push_back({"outline", {{-10, -10}, {11, -10}, {11, 11}, {-10, 11}}, {}, {}});
  const std::unique_ptr<PointI> origin = SuggestAppliqueOriginFromObjectOutline(object);
  ASSERT_NE(origin, nullptr);
  // The outline spans -10 to 11 on both axes, so its centre is at 0.5. The suggestion lies 100
  // further along x and y, in whole units.
  EXPECT_EQ(*origin, (PointI{100, 100}));

  TestObject empty;
  EXPECT_EQ(SuggestAppliqueOriginFromObjectOutline(empty), nullptr);
}

}  // namespace applique_edo_data_test
