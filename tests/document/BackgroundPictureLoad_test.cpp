// Loading a background picture from file bytes, its fair size, and its scaled copies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "DocumentTestSupport.h"
#include "PictureTestSupport.h"
#include "document/BitmapFacet.h"
#include "document/IBitmap.h"
#include "document/IUndoRedo.h"
#include "document/NearestNeighbourScale.h"

namespace background_picture_load_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::Bytes;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Gradient;
using DocumentTest::PixelsOf;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Graphics::CColourMap32bit;

namespace {

SetBitmapFromBytesResult Load(IBitmap& background, const Bytes& bytes) {
  return background.SetBitmapFromBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Returns shared ownership of a const picture, the form SetBitmap takes; the map is moved in, not
// copied.
std::shared_ptr<const CColourMap32bit> Shared(CColourMap32bit map) {
  return std::make_shared<const CColourMap32bit>(std::move(map));
}

// Both arguments are replaced in place when the picture is resampled, so a test that needs the
// original must copy it first.
void Fair(CColourMap32bit& picture, Bytes& bytes) { CDocument::Bitmap_t::ResampleBitmapAndFileBytesForFairSize(picture, bytes); }

// Flat, so that large pictures encode quickly, with distinct corners.
CColourMap32bit Cornered(std::uint32_t width, std::uint32_t height) {
  CColourMap32bit map(width, height, 0xFF808080u);
  std::uint32_t* p = map.GetData();
  p[0] = 0xFF0000FFu;
  p[width - 1] = 0xFF00FF00u;
  // The index is computed in size_t, because a product of two 32-bit values could wrap for large
  // pictures.
  p[std::size_t{height - 1} * width] = 0xFFFF0000u;
  p[std::size_t{height} * width - 1] = 0xFFFFFFFFu;
  return map;
}

// Order: top left, top right, bottom left, bottom right. The last index is taken from the end of
// the data, so it also holds when a side is one pixel long.
std::vector<std::uint32_t> Corners(const CColourMap32bit& map) {
  const std::size_t w = std::size_t(map.GetSize().width), h = std::size_t(map.GetSize().height);
  const std::uint32_t* p = map.GetData();
  return {p[0], p[w - 1], p[(h - 1) * w], p[h * w - 1]};
}

}  // namespace

TEST(BackgroundPictureLoad, RefusedBytesChangeNothing) {
  // The error depends on how far the bytes get. Seven of the eight PNG signature bytes are still
  // an unknown type, while a full signature, or the two JPEG start bytes, picks a decoder that
  // then fails.
  const struct {
    const char* what;
    Bytes bytes;
    ESetBitmapFromBytesError error;
  } cases[] = {
      {"one byte", {0x89}, ESetBitmapFromBytesError::UnknownFileType},
      {"short PNG signature", {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A}, ESetBitmapFromBytesError::UnknownFileType},
      {"no bytes", {}, ESetBitmapFromBytesError::UnknownFileType},
      {"JPEG start only", {0xFF, 0xD8}, ESetBitmapFromBytesError::CannotDecode},
      {"PNG signature only", {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, ESetBitmapFromBytesError::CannotDecode},
      // The image service refuses it before allocating 400 million pixels, and the refusal
      // says that it is too large rather than damaged.
      {"PNG claiming 20000 x 20000", DocumentTest::PngClaiming(20000, 20000), ESetBitmapFromBytesError::TooLarge},
      {"PNG claiming 10000 x 10000, cut short", DocumentTest::PngClaiming(10000, 10000),
       ESetBitmapFromBytesError::CannotDecode},
  };
  for (const auto& c : cases) {
    // A new document for each case, so that nothing left by one refusal can hide a change made by
    // the next.
    const auto document = MakeDocument();
    IBitmap& background = *document->Bitmap();
    EventLog log;
    const SetBitmapFromBytesResult r = Load(background, c.bytes);
    EXPECT_EQ(r.error, c.error) << c.what;
    // Only this error is checked for a size: the one claimed by the file, although no picture was
    // decoded.
    if (c.error == ESetBitmapFromBytesError::TooLarge) {
      EXPECT_EQ(r.pictureSize.width, 20000u);
      EXPECT_EQ(r.pictureSize.height, 20000u);
    }
    EXPECT_FALSE(r.commitUndo) << c.what;
    EXPECT_EQ(background.GetBitmap().bitmap, nullptr) << c.what;
    EXPECT_EQ(background.GetBitmap().bytes, nullptr) << c.what;
    EXPECT_TRUE(log.events.empty()) << c.what;
  }
  const auto document = MakeDocument();
  // A null pointer is refused even when the length says there are bytes.
  EXPECT_EQ(document->Bitmap()->SetBitmapFromBytes(nullptr, 10).error, ESetBitmapFromBytesError::UnknownFileType);
}

TEST(BackgroundPictureLoad, LoadsPngAndJpegAsOneUndoStep) {
  const CColourMap32bit source = Gradient(5, 3);
  for (const Bytes& file : {DocumentTest::EncodedPng(source), DocumentTest::EncodedJpg(source)}) {
    const auto document = MakeDocument();
    IBitmap& background = *document->Bitmap();
    // A mode other than 0 makes the reset by the load visible. It is set before the logs exist, so
    // it adds no event to them.
    background.SetMode(EBitmapMode{7});
    DidStoreLog stores(*document);
    EventLog log;
    const SetBitmapFromBytesResult r = Load(background, file);
    ASSERT_FALSE(r.error.has_value());
    ASSERT_TRUE(r.commitUndo);

    const BitmapData data = background.GetBitmap();
    ASSERT_NE(data.bitmap, nullptr);
    EXPECT_EQ(PixelsOf(*data.bitmap), PixelsOf(*DocumentTest::Decoded(file)));
    EXPECT_TRUE(data.bitmap->IsPremultiplied());
    EXPECT_EQ(*data.bytes, file);
    EXPECT_EQ(data.size, (SizeI{5, 3}));
    EXPECT_EQ(data.mode, EBitmapMode{0});
    // The new picture, then the mode back to 0.
    EXPECT_EQ(log.events, (std::vector<Event>{{document.get(), "change 2", &background},
                                              {document.get(), "change 2", &background}}));

    // Loading changes the document at once, but the undo step is stored through this returned
    // function. One call covers both the picture and the mode.
    r.commitUndo();
    EXPECT_EQ(stores.calls,
              (std::vector<DidStoreLog::Call>{{document.get(), {"undo.background.load", "Load Background"}}}));
    // A single undo brings back the empty picture and mode 7 together. Nothing is left to undo
    // after it, so the earlier SetMode left no step of its own.
    EXPECT_EQ(document->UndoRedo()->ApplyUndo(), std::string("undo.background.load"));
    EXPECT_EQ(background.GetBitmap().bitmap, nullptr);
    EXPECT_EQ(background.GetBitmap().mode, EBitmapMode{7});
    EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
  }
}

// One pixel over the limit is enough to resample. The height becomes 10 * 2500 / 2501 = 9.996,
// which must round to 10 and not be cut to 9.
TEST(BackgroundPictureLoad, WidePictureIsCutDownToTheFairSize) {
  const auto document = MakeDocument();
  IBitmap& background = *document->Bitmap();
  const Bytes file = DocumentTest::EncodedPng(Gradient(2501, 10));
  ASSERT_FALSE(Load(background, file).error.has_value());
  const BitmapData data = background.GetBitmap();
  EXPECT_EQ(data.size, (SizeI{2500, 10}));
  EXPECT_EQ(data.bitmap->GetSize(), (SizeI{2500, 10}));
  // Stored as a new PNG that decodes to exactly the stored picture.
  EXPECT_NE(*data.bytes, file);
  EXPECT_EQ(PixelsOf(*DocumentTest::Decoded(*data.bytes)), PixelsOf(*data.bitmap));
}

TEST(BackgroundPictureLoad, FairSizeByFileSize) {
  // Over the limit by its file alone, a picture grows until its longer side is 2500.
  // (1000 x 4 rather than 1000 x 500 -> 2500 x 1250: the same rule, a thousandth of the pixels.)
  const CColourMap32bit source = Cornered(1000, 4);
  CColourMap32bit picture = source;
  Bytes bytes = DocumentTest::EncodedPng(picture);
  // Padding after the encoded PNG takes the file one byte over the limit while the picture itself
  // stays well inside 2500.
  bytes.resize(kFairPictureFileBytes + 1);
  Fair(picture, bytes);
  // The factor is 2500 / 1000 = 2.5, so 4 rows become 10.
  EXPECT_EQ(picture.GetSize(), (SizeI{2500, 10}));
  EXPECT_EQ(Corners(picture), Corners(source));
  EXPECT_EQ(KyvSoftware::Graphics::ImageFormatFromImageFileBytes(bytes.data(), 8), KyvSoftware::Graphics::kImageFilePNG);
  EXPECT_EQ(PixelsOf(*DocumentTest::Decoded(bytes, false)), PixelsOf(picture));
}

// Anything not a PNG is stored as JPEG of quality 80.
TEST(BackgroundPictureLoad, FairSizeOfAJpeg) {
  CColourMap32bit photo = Gradient(1000, 10);
  // Fair overwrites photo, and the expected JPEG below must be built from the pixels before
  // scaling.
  const CColourMap32bit original = photo;
  Bytes jpeg = DocumentTest::EncodedJpg(photo);
  jpeg.resize(kFairPictureFileBytes + 1);
  Fair(photo, jpeg);
  EXPECT_EQ(photo.GetSize(), (SizeI{2500, 25}));
  EXPECT_EQ(KyvSoftware::Graphics::ImageFormatFromImageFileBytes(jpeg.data(), 2), KyvSoftware::Graphics::kImageFileJPEG);
  EXPECT_LT(jpeg.size(), kFairPictureFileBytes);
  // The picture kept is the one decoded from the new JPEG, not the scaled pixels before encoding.
  // JPEG loses detail, so otherwise the picture and its bytes would disagree.
  EXPECT_EQ(PixelsOf(*DocumentTest::Decoded(jpeg, false)), PixelsOf(photo));
  KyvSoftware::Archivers::MemoryStreamRW<> quality80;
  KyvSoftware::Graphics::ImageIOParameters parameters;
  parameters.jpegQuality = std::uint8_t{80};
  // Repeats the steps by hand: scale to 2500 x 25, encode at quality 80, decode. Equal pixels
  // confirm both the order and the quality.
  KyvSoftware::Graphics::SaveAsJpg(*NearestNeighbourScale(original, 2500, 25), quality80, parameters);
  EXPECT_EQ(PixelsOf(*DocumentTest::Decoded(quality80.Bytes(), false)), PixelsOf(photo));
}

// Both limits are inclusive, so 2500 pixels a side in exactly the allowed bytes is left alone. The
// 1 x 10000 picture is too long, but its width would be 1 * 2500 / 10000 = 0.25, rounded to 0, so
// it is kept at full size.
TEST(BackgroundPictureLoad, FairPicturesAndDegenerateTargetsAreKept) {
  const struct {
    const char* what;
    std::uint32_t width, height;
    std::size_t bytes;
  } cases[] = {
      {"2500 x 2500 in exactly 8 MiB", 2500, 2500, kFairPictureFileBytes},
      {"1 x 10000 fits to width 0", 1, 10000, 100},
  };
  for (const auto& c : cases) {
    CColourMap32bit picture(c.width, c.height, 0xFF102030u);
    // The filler is not an image file, so any attempt to encode the picture again would show up as
    // changed bytes.
    Bytes bytes(c.bytes, 0x5A);
    Fair(picture, bytes);
    EXPECT_EQ(picture.GetSize(), (SizeI{std::int32_t(c.width), std::int32_t(c.height)})) << c.what;
    EXPECT_EQ(bytes, Bytes(c.bytes, 0x5A)) << c.what;
  }
}

TEST(BackgroundPictureLoad, NearestNeighbourScaleIsCornerAligned) {
  CColourMap32bit source(3, 3, 0);
  // Each pixel holds its own index, row * 3 + column, so a scaled pixel tells which source pixel
  // it came from.
  for (std::uint32_t i = 0; i < 9; ++i) source.GetData()[i] = i;
  const auto scaled = NearestNeighbourScale(source, 5, 5);
  ASSERT_EQ(scaled->GetSize(), (SizeI{5, 5}));
  // First and last pixels line up, so target i reads source i * 2 / 4: 0, 0.5, 1, 1.5, 2. Halves
  // round up, giving 0, 1, 1, 2, 2. Row 1, column 3 thus reads 1 * 3 + 2 = 5.
  const std::uint32_t picked[5] = {0, 1, 1, 2, 2};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(scaled->GetData()[r * 5 + c], picked[r] * 3 + picked[c]) << r << ", " << c;

  EXPECT_EQ(PixelsOf(*NearestNeighbourScale(source, 1, 1)), (std::vector<std::uint32_t>{0}));
  // A side of one target pixel has no last pixel to align and takes the first source column, here
  // the values 0, 3 and 6.
  EXPECT_EQ(PixelsOf(*NearestNeighbourScale(source, 1, 3)), (std::vector<std::uint32_t>{0, 3, 6}));
  // A zero side gives a map without data, whereas a size too large to hold gives a null pointer,
  // as for 100000 x 100000 below. Callers have to tell the two apart.
  EXPECT_EQ(NearestNeighbourScale(source, 0, 4)->GetData(), nullptr);
  // An empty source has nothing to sample.
  EXPECT_EQ(PixelsOf(*NearestNeighbourScale(CColourMap32bit(), 2, 1)), (std::vector<std::uint32_t>{0, 0}));
  EXPECT_EQ(NearestNeighbourScale(source, 100000, 100000), nullptr);

  CColourMap32bit premultiplied(2, 2, 0xFF000000u);
  premultiplied.ConvertToPremultipliedAlpha();
  // The copied pixels keep their alpha form, so the flag has to travel with them.
  EXPECT_TRUE(NearestNeighbourScale(premultiplied, 3, 3)->IsPremultiplied());
  EXPECT_FALSE(NearestNeighbourScale(source, 3, 3)->IsPremultiplied());
}

TEST(BackgroundPictureLoad, ScaledCopyAndItsMappings) {
  const auto document = MakeDocument();
  IBitmap& background = *document->Bitmap();
  background.SetBitmap(Shared(Gradient(2000, 1000)), nullptr, {2000, 1000});
  const optional<ScaledBitmap> scaled = background.GetCachedScaledBitmap({1000, 1000}, 1);
  ASSERT_TRUE(scaled.has_value());
  // The box for divisor 1 is 1000 + 1 = 1001 a side, one pixel for each unit with both edges
  // included. A 2:1 picture fills it with 1001 x 500.5, rounded to 1001 x 501.
  EXPECT_EQ(scaled->bitmap->GetSize(), (SizeI{1001, 501}));
  // The document's origin is the centre of the picture, so the corner pixels map to minus and plus
  // half the extent.
  EXPECT_EQ(scaled->pixelToDocument({0, 0}), (PointF{-500, -250}));
  EXPECT_EQ(scaled->pixelToDocument({1000, 500}), (PointF{500, 250}));

  // A pixel reaches half a unit around its centre. Here x maps to x + 500: -500.4 gives -0.4,
  // still pixel 0, and 500.4 gives 1000.4, still pixel 1000. At exactly half a unit past either
  // edge the point is outside and has no pixel, and neither has NaN or infinity.
  const struct {
    PointF point;
    optional<PointI> pixel;
  } cases[] = {
      {{0, 0}, PointI{500, 250}},       {{-500.4f, 0}, PointI{0, 250}}, {{-500.5f, 0}, {}},
      {{500.4f, 0}, PointI{1000, 250}}, {{500.5f, 0}, {}},              {{0, -250.4f}, PointI{500, 0}},
      {{0, 250.5f}, {}},
      {{std::numeric_limits<float>::quiet_NaN(), 0}, {}},
      {{std::numeric_limits<float>::infinity(), 0}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(scaled->documentToPixel(c.point), c.pixel) << c.point.x << ", " << c.point.y;
}

TEST(BackgroundPictureLoad, ScaledCopiesAreCachedBySizeAndDivisor) {
  const auto document = MakeDocument();
  IBitmap& background = *document->Bitmap();
  EXPECT_FALSE(background.GetCachedScaledBitmap({1000, 1000}, 1).has_value());
  background.SetBitmap(Shared(Gradient(2000, 1000)), nullptr, {2000, 1000});
  // A divisor has to be positive; zero and negative ones give no copy, even with a picture set.
  EXPECT_FALSE(background.GetCachedScaledBitmap({1000, 1000}, 0).has_value());
  EXPECT_FALSE(background.GetCachedScaledBitmap({1000, 1000}, -3).has_value());

  const ScaledBitmap first = *background.GetCachedScaledBitmap({1000, 1000}, 1);
  EXPECT_EQ(background.GetCachedScaledBitmap({1000, 1000}, 1)->bitmap, first.bitmap);
  // Another divisor is another picture: 501 x 251 for two units a pixel.
  const ScaledBitmap halved = *background.GetCachedScaledBitmap({1000, 1000}, 2);
  EXPECT_EQ(halved.bitmap->GetSize(), (SizeI{501, 251}));
  // The bottom edge is at 250.5 here but at 250 for divisor 1, so pixels must be converted with
  // the mapping of their own copy.
  EXPECT_EQ(halved.pixelToDocument({500, 250}), (PointF{500, 250.5f}));
  // Asking for divisor 2 did not push out the copy for divisor 1; both stay cached side by side.
  EXPECT_EQ(background.GetCachedScaledBitmap({1000, 1000}, 1)->bitmap, first.bitmap);

  // The current mode keeps the cache, any change replaces it; copies handed out live on.
  background.SetMode(EBitmapMode{0});
  EXPECT_EQ(background.GetCachedScaledBitmap({1000, 1000}, 1)->bitmap, first.bitmap);
  background.SetMode(EBitmapMode{1});
  // Holding first keeps its bitmap alive, so a new one cannot take the same address and the
  // pointers prove that a new copy was made.
  EXPECT_NE(background.GetCachedScaledBitmap({1000, 1000}, 1)->bitmap, first.bitmap);
  const ScaledBitmap beforeSet = *background.GetCachedScaledBitmap({1000, 1000}, 1);
  // The pixels and size are the same as before, yet setting a picture still drops the cached
  // copies.
  background.SetBitmap(Shared(Gradient(2000, 1000)), nullptr, {2000, 1000});
  EXPECT_NE(background.GetCachedScaledBitmap({1000, 1000}, 1)->bitmap, beforeSet.bitmap);
  EXPECT_EQ(beforeSet.bitmap->GetSize(), (SizeI{1001, 501}));
  // The mapping of an old copy keeps working after its picture has been replaced, so it does not
  // depend on the current state of the background.
  EXPECT_EQ(beforeSet.documentToPixel({0, 0}), (PointI{500, 250}));
}

TEST(BackgroundPictureLoad, ScaledSizeKeepsThePictureShapeOnHugeDocuments) {
  struct Case {
    SizeI picture, document;
    std::int32_t divisor;
    optional<SizeI> size;
  };
  // The box side is document / divisor + 1 and the picture is fitted inside it. For 2'000'000'000
  // / 500'000 that is 4001; for a document of 2'000'000'000 x 10 the short side decides and gives
  // 11 x 11. An empty result means no valid size, while 0 x 0 is a size without room.
  const Case cases[] = {
      {{2000, 1000}, {1000, 1000}, 1, SizeI{1001, 501}},
      {{2000, 1000}, {1000, 1000}, 2, SizeI{501, 251}},
      {{2000, 1000}, {1000, 1000}, 0, {}},
      {{100, 100}, {2'000'000'000, 2'000'000'000}, 500'000, SizeI{4001, 4001}},
      {{100, 100}, {2'000'000'000, 10}, 1, SizeI{11, 11}},
      {{2500, 1250}, {1'000'000, 1'000'000}, 1, SizeI{1'000'001, 500'001}},
      {{100, 100}, {2'147'483'647, 10}, 1, {}},  // a box side past 32 bits
      {{100, 100}, {-5, 10}, 1, SizeI{0, 0}},
      {{0, 100}, {10, 10}, 1, SizeI{0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaledBitmapSize(c.picture, c.document, c.divisor), c.size) << c.document.width << " / " << c.divisor;

  const auto document = MakeDocument();
  document->Bitmap()->SetBitmap(Shared(Gradient(100, 100)), nullptr, {100, 100});
  const optional<ScaledBitmap> scaled = document->Bitmap()->GetCachedScaledBitmap({2'000'000'000, 2'000'000'000}, 500'000);
  ASSERT_TRUE(scaled.has_value());
  EXPECT_EQ(scaled->bitmap->GetSize(), (SizeI{4001, 4001}));
  // 4001 pixels have 4000 steps of 500'000 units, together 2'000'000'000, so the edges lie at
  // minus and plus 1e9, which a float holds exactly.
  EXPECT_EQ(scaled->pixelToDocument({0, 0}), (PointF{-1e9f, -1e9f}));
  EXPECT_EQ(scaled->pixelToDocument({4000, 4000}), (PointF{1e9f, 1e9f}));
  EXPECT_EQ(scaled->documentToPixel({0, 0}), (PointI{2000, 2000}));
}

// One pixel along an axis, or no extent, has nothing to divide by: it sits at the centre.
TEST(BackgroundPictureLoad, DegenerateAxesMapToTheCentre) {
  const auto document = MakeDocument();
  IBitmap& background = *document->Bitmap();
  background.SetBitmap(Shared(Gradient(1000, 1)), nullptr, {1000, 1});
  const ScaledBitmap line = *background.GetCachedScaledBitmap({1000, 1000}, 1);
  // The height is 1001 / 1000 = 1.001, rounded to one row. That row stands for every y, which is
  // why 123 still finds row 0.
  EXPECT_EQ(line.bitmap->GetSize(), (SizeI{1001, 1}));
  EXPECT_EQ(line.pixelToDocument({1000, 0}), (PointF{500, 0}));
  EXPECT_EQ(line.documentToPixel({0, 123}), (PointI{500, 0}));

  background.SetBitmap(Shared(Gradient(2000, 1000)), nullptr, {2000, 1000});
  // A document without extent still has a box of 0 + 1 = 1 pixel. The height of 0.5 rounds up to
  // 1, and any finite point, such as (-7, 9), lands on the only pixel.
  const ScaledBitmap dot = *background.GetCachedScaledBitmap({0, 0}, 1);
  EXPECT_EQ(dot.bitmap->GetSize(), (SizeI{1, 1}));
  EXPECT_EQ(dot.pixelToDocument({0, 0}), (PointF{0, 0}));
  EXPECT_EQ(dot.documentToPixel({-7, 9}), (PointI{0, 0}));
}

// Three ways to get no copy: a box side of INT32_MAX + 1 does not fit 32 bits, a negative side
// leaves a size of 0 x 0, and 100001 x 50001 is a valid size but about 5 billion pixels.
TEST(BackgroundPictureLoad, NoScaledCopyForDocumentsWithoutRoom) {
  const auto document = MakeDocument();
  IBitmap& background = *document->Bitmap();
  background.SetBitmap(Shared(Gradient(20, 10)), nullptr, {20, 10});
  EXPECT_FALSE(background.GetCachedScaledBitmap({INT32_MAX, INT32_MAX}, 1).has_value());
  EXPECT_FALSE(background.GetCachedScaledBitmap({-5, 1000}, 1).has_value());
  EXPECT_FALSE(background.GetCachedScaledBitmap({100000, 100000}, 1).has_value());
}

}  // namespace background_picture_load_test
