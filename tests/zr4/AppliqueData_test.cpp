/*
 * Checks the extra data an embroidery stitch can carry, and the functions that fill or correct it.
 * Stop and applique payloads sit behind one interface with Transform, UpdateBounds and Clone, so
 * the tests cast back to the concrete type to look inside. A stitch owns its payload and clones it
 * on copy, while copies of an applique share picture bytes and cached surfaces. The functions that
 * set a picture or turn shapes report by bool whether they changed anything, and the tests also
 * check that a refused call leaves the payload as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fundamentals/TempFolder.h"
#include "fundamentals/TextEncoding.h"
#include "graphics/ImageIO.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/StopData.h"

namespace applique_data_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using Maths::AffineTransform;

namespace {

// Left and top lie beyond right and bottom, so the first shape merged in by minimum and maximum
// replaces all four sides. An unchanged value therefore also shows that nothing was merged.
constexpr RectI kEmptyBounds{536870911, 536870911, -536870912, -536870912};

AffineTransform Rotation(double degrees) {
  const double r = degrees * 3.141592654 / 180.0;
  // The matrix holds floats, and the cosine for 90 degrees comes out close to zero but not zero.
  // Code that gets the angle back from it has to round.
  const float c = static_cast<float>(std::cos(r));
  const float s = static_cast<float>(std::sin(r));
  return {c, s, -s, c, 0, 0};
}

using Shape = std::vector<AppliqueData::Point_Corner>;

// An axis-aligned square of corners, in one of the two directions.
Shape Square(float x, float y, float size, bool reversed) {
  Shape s = {{{x, y}, true}, {{x + size, y}, true}, {{x + size, y + size}, true}, {{x, y + size}, true}};
  // Turning the order keeps the same outline and flips the sign of its area. Square(2, 2, 2, true)
  // starts at (2,4) and ends at (2,2).
  if (reversed) std::reverse(s.begin(), s.end());
  return s;
}

std::vector<std::uint8_t> PictureBytes(bool jpeg, unsigned width, unsigned height) {
  // One opaque colour fills the picture. Rows are packed without padding, which is why the encoder
  // gets a stride of 4 * width bytes.
  const std::vector<std::uint32_t> pixels(width * height, 0xFF336699u);
  const auto* data = reinterpret_cast<const unsigned char*>(pixels.data());
  auto io = KyvSoftware::Graphics::MakeImageIO();
  const std::vector<unsigned char> bytes =
      jpeg ? io->EncodedJpgBytesFromARGB(width, height, data, 4 * width, true, {})
           : io->EncodedPngBytesFromARGB(width, height, data, 4 * width, true, {});
  return {bytes.begin(), bytes.end()};
}

// The tests compare surfaces by address and count them, so one without any content is enough.
class Surface : public Zr4::Graphics::ICachedSurface {};

}  // namespace

TEST(StopData, CarriesItsTextAndNoGeometry) {
  StopData stop("Change to gold");
  RectI bounds = kEmptyBounds;
  stop.Transform(Rotation(90));
  stop.UpdateBounds(bounds);
  EXPECT_EQ(bounds, kEmptyBounds);
  EXPECT_EQ(stop.text, "Change to gold");
  const auto clone = stop.Clone();
  // Casting to a reference throws std::bad_cast if the clone has another type, so this line checks
  // the type along with the text.
  EXPECT_EQ(dynamic_cast<const StopData&>(*clone).text, "Change to gold");
}

TEST(CEmbStitch, CopiesOwnIndependentPayloads) {
  auto applique = std::make_unique<AppliqueData>();
  applique->shapes = {Square(0, 0, 10, false)};
  // The two bools are flag and visible, in that order, so this stitch is hidden. The payload moves
  // into the stitch, and the local pointer is null afterwards.
  CEmbStitch a({1, 2}, EmbStitchType::Applique, true, false, std::move(applique));
  CEmbStitch b = a;
  // Moves the payload of b by 100 to the right. The corner of a stays at 0, which shows that the
  // copy has its own payload.
  b.payload->Transform({1, 0, 0, 1, 100, 0});
  EXPECT_EQ(dynamic_cast<AppliqueData&>(*a.payload).shapes[0][0].point, (PointF{0, 0}));
  EXPECT_EQ(dynamic_cast<AppliqueData&>(*b.payload).shapes[0][0].point, (PointF{100, 0}));
  EXPECT_EQ(b.position, (PointI{1, 2}));
  EXPECT_FALSE(b.visible);

  CEmbStitch c;
  EXPECT_EQ(c.position, (PointI{0, 0}));
  EXPECT_EQ(c.type, EmbStitchType::Normal);
  EXPECT_TRUE(c.flag && c.visible);
  EXPECT_EQ(c.payload, nullptr);
  c = a;
  // Assignment clones just as copying does. Two stitches holding one payload would both try to
  // delete it.
  EXPECT_NE(c.payload.get(), a.payload.get());
  const IEmbStitchSupplementary* own = c.payload.get();
  c = c;  // self-assignment keeps the payload
  EXPECT_EQ(c.payload.get(), own);
  c = CEmbStitch{};
  EXPECT_EQ(c.payload, nullptr);  // the previous payload is gone with the assignment
}

TEST(AppliqueData, NewPayloadIsAGreyQuickApplique) {
  const AppliqueData a;
  EXPECT_TRUE(a.shapes.empty());
  EXPECT_EQ(a.appliqueType, AppliqueType::Quick);
  EXPECT_EQ(a.imageType, AppliqueData::ImageType::None);
  EXPECT_EQ(a.thickness, 0);
  EXPECT_EQ(a.renderingSize, (SizeF{0, 0}));
  EXPECT_EQ(a.position, (PointF{0, 0}));
  EXPECT_EQ(a.rotation, 0);
  EXPECT_EQ(a.quickAppliqueColor, (libZr4::Zr4Rgb{128, 128, 128}));
  EXPECT_EQ(a.quickAppliqueTexture, 7);
  EXPECT_EQ(a.opacity, 1.0f);
  // No picture is held until one is set, so imageData has to be tested before it is read.
  EXPECT_EQ(a.imageData, nullptr);
}

TEST(AppliqueData, FabricTakesUpTheRotation) {
  struct Case {
    AppliqueType type;
    std::uint16_t rotation;
    double degrees;
    std::uint16_t expected;
  };
  // Rotation counts tenths of a degree. 3500 plus 900 gives 4400 and is not brought back below
  // 3600, while a negative sum gets a full turn added: 0 - 900 becomes 2700, and 100 - 200 becomes
  // 3500. Picture and Quick keep their rotation as it is.
  const Case cases[] = {
      {AppliqueType::Fabric, 3500, 90, 4400},
      {AppliqueType::Fabric, 0, -90, 2700},
      {AppliqueType::Fabric, 100, -20, 3500},
      {AppliqueType::Picture, 3500, 90, 3500},
      {AppliqueType::Quick, 1, 45, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    AppliqueData a;
    a.appliqueType = c.type;
    a.rotation = c.rotation;
    a.Transform(Rotation(c.degrees));
    EXPECT_EQ(a.rotation, c.expected);
  }
}

TEST(AppliqueData, TransformMapsShapesAndPositionButNotTheSize) {
  AppliqueData a;
  a.shapes = {Square(1, 2, 3, false)};
  a.position = {4, 5};
  a.renderingSize = {6, 7};
  a.Transform({2, 0, 0, 3, 10, 20});
  // Corner 2 of the square is (4,5), the same as the position, so both land on 2 * 4 + 10 = 18 and
  // 3 * 5 + 20 = 35. The rendering size stays 6 by 7 despite the scaling.
  EXPECT_EQ(a.shapes[0][2].point, (PointF{18, 35}));
  EXPECT_TRUE(a.shapes[0][2].isCorner);
  EXPECT_EQ(a.position, (PointF{18, 35}));
  EXPECT_EQ(a.renderingSize, (SizeF{6, 7}));
}

TEST(AppliqueData, BoundsAreTheWholeUnitsAroundTheCurves) {
  AppliqueData a;
  RectI bounds = kEmptyBounds;
  a.UpdateBounds(bounds);
  EXPECT_EQ(bounds, kEmptyBounds);  // no shapes

  // The near corner rounds down, 0.2 to 0, and the far corner rounds up, 10.5 to 11 and 3.1 to 4,
  // so that the whole units enclose the curve.
  a.shapes = {{{{0.2f, 0.2f}, true}, {{10.5f, 3.1f}, true}}};
  a.UpdateBounds(bounds);
  EXPECT_EQ(bounds, (RectI{0, 0, 11, 4}));

  // Bounds grow and do not shrink: -5 stays as the smaller left side, the top drops from 1 to 0,
  // and the right and bottom sides rise to 11 and 4.
  RectI wider{-5, 1, 5, 2};
  a.UpdateBounds(wider);
  EXPECT_EQ(wider, (RectI{-5, 0, 11, 4}));

  // A one-point shape has no curve and does not pull the bounds to the origin.
  a.shapes = {{{{50.5f, 60.5f}, true}}, {{{40, 40}, true}, {{45, 44}, true}}};
  bounds = kEmptyBounds;
  a.UpdateBounds(bounds);
  EXPECT_EQ(bounds, (RectI{40, 40, 45, 44}));
}

TEST(AppliqueData, CopiesShareBytesAndCacheEntriesButNotTheLock) {
  AppliqueData a;
  a.imageData = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2});
  const auto surface = std::make_shared<const Surface>();
  a.imageSurfaces["picture"] = surface;
  a.fabricUUID = "f";

  const AppliqueData b = a;
  // The addresses are equal, so the bytes are shared and not duplicated. They are const, so one
  // owner cannot change them for another.
  EXPECT_EQ(b.imageData.get(), a.imageData.get());
  EXPECT_EQ(b.imageSurfaces.at("picture").get(), surface.get());
  EXPECT_EQ(b.fabricUUID, "f");
  // A std::mutex cannot be copied, so every payload has its own and the copy operations have to
  // leave it out.
  EXPECT_NE(&b.imageSurfacesLock, &a.imageSurfacesLock);

  {
    // The source is locked while being copied; a held lock on the copy does not matter.
    std::lock_guard<std::mutex> held(b.imageSurfacesLock);
    const auto clone = a.Clone();
    EXPECT_EQ(dynamic_cast<const AppliqueData&>(*clone).imageSurfaces.size(), 1u);
  }

  AppliqueData c;
  c = a;
  EXPECT_EQ(c.imageSurfaces.size(), 1u);
  // Self-assignment must neither lock the same mutex twice nor clear the entries before copying
  // them.
  c = c;
  EXPECT_EQ(c.imageSurfaces.size(), 1u);
}

TEST(AppliqueData, PrintedPictureFromPngOrJpegBytes) {
  for (const bool jpeg : {false, true}) {
    SCOPED_TRACE(jpeg ? "jpeg" : "png");
    AppliqueData a;
    // An old surface and a changed opacity are put in first, because the new picture has to clear
    // the one and reset the other to 1.
    a.imageSurfaces["old"] = std::make_shared<const Surface>();
    a.opacity = 0.5f;
    const std::vector<std::uint8_t> bytes = PictureBytes(jpeg, 3, 2);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(SetAppliqueDataToPrintedApplique(a, bytes));
    EXPECT_EQ(a.appliqueType, AppliqueType::Picture);
    EXPECT_EQ(a.imageType, jpeg ? AppliqueData::ImageType::JPEG : AppliqueData::ImageType::PNG);
    // The size is taken from the picture itself, one unit for each pixel.
    EXPECT_EQ(a.renderingSize, (SizeF{3, 2}));
    EXPECT_EQ(a.opacity, 1.0f);
    ASSERT_NE(a.imageData, nullptr);
    EXPECT_EQ(*a.imageData, bytes);
    EXPECT_TRUE(a.imageSurfaces.empty());
  }
}

TEST(AppliqueData, OtherBytesLeaveThePayloadAlone) {
  const std::vector<std::vector<std::uint8_t>> refused = {
      {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0},  // TIFF
      {},
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0},  // a PNG cut short
  };
  for (const auto& bytes : refused) {
    AppliqueData a;
    a.appliqueType = AppliqueType::Fabric;
    // The kept surface shows that the bytes are checked before the cache is cleared.
    a.imageSurfaces["kept"] = std::make_shared<const Surface>();
    EXPECT_FALSE(SetAppliqueDataToPrintedApplique(a, bytes));
    EXPECT_EQ(a.appliqueType, AppliqueType::Fabric);
    EXPECT_EQ(a.imageType, AppliqueData::ImageType::None);
    EXPECT_EQ(a.imageData, nullptr);
    EXPECT_EQ(a.imageSurfaces.size(), 1u);
  }
}

TEST(AppliqueData, PrintedPictureFromAFile) {
  const Testing::TempFolder folder;
  const std::vector<std::uint8_t> png = PictureBytes(false, 5, 4);
  const auto file = folder.Write("picture.png", std::string(png.begin(), png.end()));
  const auto empty = folder.Write("empty.png", "");
  // The file overload takes its path as UTF-16.
  auto wide = [](const std::filesystem::path& p) { return Utf8ToUtf16(p.string()); };

  AppliqueData a;
  EXPECT_FALSE(SetAppliqueDataToPrintedApplique(a, wide(folder.path() / "missing.png")));
  EXPECT_FALSE(SetAppliqueDataToPrintedApplique(a, wide(empty)));
  EXPECT_FALSE(SetAppliqueDataToPrintedApplique(a, wide(folder.path())));  // a folder reads nothing
  // Three refused calls in a row on one payload must leave it a new Quick applique.
  EXPECT_EQ(a.appliqueType, AppliqueType::Quick);
  EXPECT_TRUE(SetAppliqueDataToPrintedApplique(a, wide(file)));
  EXPECT_EQ(a.renderingSize, (SizeF{5, 4}));
  EXPECT_EQ(*a.imageData, png);
}

TEST(CorrectAppliqueCurveDirections, ReversesTheFewestShapes) {
  struct Case {
    const char* label;
    std::vector<Shape> shapes;
    optional<unsigned> keep;
    bool expected;
    std::vector<bool> reversed;
  };
  // Shapes must run opposite to a reference shape: the one to keep if given, the first of two, or
  // the largest of three or more. Shapes that agree with it are turned, unless turning the
  // reference alone takes fewer changes. With a large middle shape and two small ones in the same
  // direction, only the middle one is turned. In the case of four, one shape agrees, so that one
  // is turned.
  const Case cases[] = {
      {"one shape", {Square(0, 0, 10, false)}, {}, false, {false}},
      {"two, same direction", {Square(0, 0, 10, false), Square(2, 2, 2, false)}, {}, true, {false, true}},
      {"two, keep the second", {Square(0, 0, 10, false), Square(2, 2, 2, false)}, 1u, true, {true, false}},
      {"two, keep the first", {Square(0, 0, 10, false), Square(2, 2, 2, false)}, 0u, true, {false, true}},
      {"two, already opposed", {Square(0, 0, 10, false), Square(2, 2, 2, true)}, {}, false, {false, false}},
      {"two: the first is the reference even when smaller",
       {Square(0, 0, 2, false), Square(0, 0, 10, false)}, {}, true, {false, true}},
      {"three, middle largest", {Square(0, 0, 2, false), Square(0, 0, 10, false), Square(5, 5, 2, false)},
       {}, true, {false, true, false}},
      {"four, one agrees with the reference",
       {Square(0, 0, 10, false), Square(1, 1, 2, true), Square(4, 4, 2, false), Square(7, 7, 2, true)},
       {}, true, {false, false, true, false}},
      {"zero area agrees only with zero area",
       {Square(0, 0, 10, false), {{{1, 1}, true}, {{5, 1}, true}}, Square(2, 2, 2, true)}, {}, false,
       {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AppliqueData a;
    a.shapes = c.shapes;
    EXPECT_EQ(CorrectAppliqueCurveDirections(a, c.keep), c.expected);
    ASSERT_EQ(a.shapes.size(), c.shapes.size());
    for (std::size_t s = 0; s < c.shapes.size(); ++s) {
      // The expected shape is built from the input, so order, points and corner flags are compared
      // together.
      Shape expected = c.shapes[s];
      if (c.reversed[s]) std::reverse(expected.begin(), expected.end());
      EXPECT_EQ(a.shapes[s], expected) << "shape " << s;
    }
  }
}

TEST(CorrectAppliqueCurveDirections, ReversingKeepsCornerFlagsWithTheirPoints) {
  AppliqueData a;
  a.shapes = {Square(0, 0, 100, false),
              {{{10, 10}, true}, {{50, 10}, false}, {{50, 50}, true}, {{10, 50}, false}}};
  // Both shapes run the same way and there are two, so the first is the reference and the second
  // is turned. Its last point (10,50), no corner, comes first, followed by the corner (50,50).
  ASSERT_TRUE(CorrectAppliqueCurveDirections(a));
  EXPECT_EQ(a.shapes[1][0], (AppliqueData::Point_Corner{{10, 50}, false}));
  EXPECT_EQ(a.shapes[1][1], (AppliqueData::Point_Corner{{50, 50}, true}));
}

TEST(CorrectAppliqueCurveDirections, AKeepNamingNoShapeChangesNothing) {
  AppliqueData a;
  a.shapes = {Square(0, 0, 10, false), Square(2, 2, 2, false)};
  const auto before = a.shapes;
  // With two shapes the valid indexes are 0 and 1. The index has to be checked before a shape is
  // turned, as the comparison with the earlier copy shows.
  EXPECT_THROW(CorrectAppliqueCurveDirections(a, 2u), std::out_of_range);
  EXPECT_EQ(a.shapes, before);
}

}  // namespace applique_data_test
