#include "zr4/drawing/BeadRendering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fundamentals/ResourceSearch.h"
#include "fundamentals/SettingsProvider.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "fundamentals/TempFolder.h"
#include "fundamentals/TextEncoding.h"
#include "graphics/ImageIO.h"
#include "zr4/drawing/Make3dBitmap.h"
#include "zr4/emb/BeadPlacement.h"
#include "zr4/emb/EmbSubDesign.h"

namespace bead_rendering_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using KyvSoftware::CommonTypes::PointF;
using RecreationParams::BeadsElement;
using RecreationParams::CEmbBeadParam;

namespace {

// Answers one folder for "BeadsSystemRootFolder" and nothing for any other key.
class BeadFolderProvider final : public SettingsProvider::ISettingsProvider {
 public:
  explicit BeadFolderProvider(std::wstring folder) : m_folder(std::move(folder)) {}
  const wchar_t* GetSystemFilePathW(const char* key) override {
    return std::string(key) == "BeadsSystemRootFolder" ? m_folder.c_str() : nullptr;
  }
  SettingsProvider::SettingsProviderOwner Clone() const override {
    return SettingsProvider::SettingsProviderOwner(new BeadFolderProvider(m_folder));
  }
  void Release() override { delete this; }
  bool CheckFileExistsB(const char*) override { return false; }

 private:
  std::wstring m_folder;
};

void UseBeadFolder(const std::wstring& folder) {
  SettingsProvider::Singleton::Lock().set(BeadFolderProvider(folder));
}

// Straight ARGB words (alpha in bits 24-31) as a PNG file.
std::string Png(unsigned w, unsigned h, const std::vector<std::uint32_t>& pixels) {
  const std::vector<unsigned char> png = KyvSoftware::Graphics::MakeImageIO()->EncodedPngBytesFromARGB(
      w, h, reinterpret_cast<const unsigned char*>(pixels.data()), w * 4, false, {});
  return std::string(png.begin(), png.end());
}

// A bead resource of size 30 whose picture is 10 x 10 design units: the top-left quarter
// of a 2 x 2 picture is opaque white, the rest transparent.
void WriteBead(const Testing::TempFolder& folder, const std::string& uuid) {
  folder.Write("img/" + uuid + ".png", Png(2, 2, {0xFFFFFFFF, 0, 0, 0}));
  folder.Write(uuid + ".kyvres",
               "{\n\"kyvres\": {\n\"type\": \"bead\",\n\"UUID\": \"" + uuid +
                   "\",\n\"beadType\": \"rhinestone\",\n\"displayName\": {\n\"en\": \"Bead\"\n},\n"
                   "\"defaultRGB\": \"FFFFFF\",\n\"defaultSize\": \"30\",\n\"displayOrder\": \"1\",\n"
                   "\"availableBeads2d\": {\n\"30\": {\"topdownImage\": \"img/" +
                   uuid +
                   ".png\", \"perspectiveImage\": \"img/" + uuid +
                   ".png\", \"renderingSizeX\": \"10\", \"renderingSizeY\": \"10\", "
                   "\"imgCentreX\": \"0\", \"imgCentreY\": \"0\"}\n},\n"
                   "\"materialParameters\": {\n\"surfaceImage\": \"s.png\",\n"
                   "\"blendMultiplyOverlay\": \"0\",\n\"blendSolid\": \"0\"\n}\n}\n}\n");
}

BeadsElement Single(const std::string& uuid, PointF at, std::uint16_t angleTenths = 0) {
  BeadsElement e;
  e.type = 0;
  e.point = at;
  e.beadUuid = uuid;
  e.size = 30;
  e.angle = angleTenths;
  e.colour = {255, 255, 255};
  return e;
}

std::uint32_t Alpha(std::uint32_t pixel) { return pixel >> 24; }

// Resets the process-wide state these tests share.
class BeadRendering : public ::testing::Test {
 protected:
  void SetUp() override {
    CullBeadImageCache(0);
    KyvResources::ClearCacheForFindItem();
    UseBeadFolder(Utf8ToUtf16(folder.path().string()));
  }
  void TearDown() override {
    CullBeadImageCache(0);
    UseBeadFolder(L"");
  }

  Testing::TempFolder folder;
};

}  // namespace

TEST_F(BeadRendering, PicturesAreMadeOncePerBeadSizeAndColour) {
  WriteBead(folder, "cached");
  const auto first = GetBeadImage("cached", 30, 0x0000FF, "en");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->image.GetSize().width, 2);
  EXPECT_EQ(first->renderingSizeX, 10.0f);
  EXPECT_EQ(GetBeadImage("cached", 30, 0x0000FF, "en"), first);
  EXPECT_EQ(BeadImageCache().Count(), 1u);
  const auto green = GetBeadImage("cached", 30, 0x00FF00, "en");
  ASSERT_TRUE(green);
  EXPECT_NE(green, first);
  EXPECT_EQ(BeadImageCache().Count(), 2u);
  // No picture of that size, and no such bead: nothing, and nothing cached.
  EXPECT_FALSE(GetBeadImage("cached", 40, 0x0000FF, "en"));
  EXPECT_FALSE(GetBeadImage("nobody", 30, 0x0000FF, "en"));
  EXPECT_EQ(BeadImageCache().Count(), 2u);

  // The least recently used go first: red was used last, so green leaves.
  EXPECT_EQ(GetBeadImage("cached", 30, 0x0000FF, "en"), first);
  CullBeadImageCache(1);
  EXPECT_EQ(BeadImageCache().Count(), 1u);
  EXPECT_EQ(GetBeadImage("cached", 30, 0x0000FF, "en"), first);
  EXPECT_NE(GetBeadImage("cached", 30, 0x00FF00, "en"), green);
  EndDrawBeads();
  EXPECT_EQ(BeadImageCache().Count(), 2u);
}

TEST_F(BeadRendering, FailedLookupsAreTriedAgain) {
  WriteBead(folder, "later");
  UseBeadFolder(L"");  // as the application's provider: no folder
  EXPECT_FALSE(GetBeadImage("later", 30, 0, "en"));
  SettingsProvider::Singleton::Lock().set(BeadFolderProvider(L"/no/such/folder"));
  EXPECT_FALSE(GetBeadImage("later", 30, 0, "en"));
  UseBeadFolder(Utf8ToUtf16(folder.path().string()));
  EXPECT_TRUE(GetBeadImage("later", 30, 0, "en"));
  // A description that does not read is no bead.
  folder.Write("broken.kyvres", "{\n\"kyvres\": {\n\"type\": \"bead\",\n\"UUID\": \"broken\"\n}\n}\n");
  EXPECT_FALSE(GetBeadImage("broken", 30, 0, "en"));
}

TEST_F(BeadRendering, UnknownBeadsLeaveATransparentPictureOfTheBounds) {
  CEmbBeadParam beads;
  beads.elements = {Single("unknown", {50, 50})};
  std::vector<std::uint32_t> pixels;
  LTRB rect;
  ASSERT_TRUE(Zr4::Graphics::MakeImageOfBeadsDrawing(beads, {}, pixels, rect, {}));
  // The square of side 30 about (50, 50), widened by 1.01 and truncated.
  EXPECT_EQ(rect, (LTRB{33, 33, 66, 66}));
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(33 * 33, 0));
  // No beads to bound: false.
  EXPECT_FALSE(Zr4::Graphics::MakeImageOfBeadsDrawing(CEmbBeadParam{}, {}, pixels, rect, {}));
  EXPECT_FALSE(Zr4::Graphics::MakeImageOfBeadsDrawing(CEmbBeadParam{}, {}, pixels, rect,
                                                 std::make_pair(0, 0)));
}

TEST_F(BeadRendering, BeadsAreScaledPlacedAndTurnedClockwise) {
  WriteBead(folder, "quarter");
  BitmapFromDesignTransform t;
  t.sx = t.sy = 2;
  t.ox = 10;
  t.oy = 20;
  struct Case {
    std::uint16_t angleTenths;
    int opaqueX, opaqueY;  // pixel offsets from the bead's centre, inside the opaque quarter
  };
  // The picture is 20 x 20 pixels about the centre; its opaque quarter is top left, turned
  // by 90 degrees it lies top right, by 180 bottom right.
  const Case cases[] = {{0, -6, -6}, {900, 6, -6}, {1800, 6, 6}};
  for (const Case& c : cases) {
    CEmbBeadParam beads;
    beads.elements = {Single("quarter", {50, 50}, c.angleTenths)};
    std::vector<std::uint32_t> pixels;
    LTRB rect;
    ASSERT_TRUE(Zr4::Graphics::MakeImageOfBeadsDrawing(beads, t, pixels, rect, {}));
    // Centre (110, 120) in pixels; the square of side 30 design units is 60 pixels (its
    // corners turned by the angle truncate a unit further out on some sides).
    if (c.angleTenths == 0) {
      EXPECT_EQ(rect, (LTRB{78, 88, 141, 151}));
    }
    const auto at = [&](int x, int y) {
      return pixels[static_cast<std::size_t>((120 + y - rect.top) * rect.Width() + 110 + x - rect.left)];
    };
    int opaque = 0;
    for (std::uint32_t p : pixels) opaque += Alpha(p) == 255;
    EXPECT_EQ(Alpha(at(c.opaqueX, c.opaqueY)), 255u) << c.angleTenths;
    EXPECT_EQ(at(-c.opaqueX, -c.opaqueY), 0u) << c.angleTenths;
    EXPECT_EQ(at(c.opaqueX, -c.opaqueY), 0u) << c.angleTenths;
    EXPECT_EQ(at(0, 15), 0u) << c.angleTenths;  // beyond the 20 pixel picture
    // At most a quarter of 20 x 20 pixels; the 2 x 2 picture blends between its pixels'
    // centres, 5 pixels in from each side.
    EXPECT_GE(opaque, 25);
    EXPECT_LE(opaque, 100);
  }
}

TEST_F(BeadRendering, PickDrawsOneBeadOfOneElement) {
  WriteBead(folder, "row");
  BeadsElement row;
  row.type = 1;
  row.points = {{{0, 0}, 1}, {{600, 0}, 1}};
  row.beadUuid = "row";
  row.size = 30;
  row.spacing = 100;
  row.colour = {255, 255, 255};
  CEmbBeadParam beads;
  beads.elements = {Single("row", {0, 300}), row};

  std::vector<PointF> places;
  StitchCreation::Beads::PerformOpForEachBead(
      row, [&](const StitchCreation::Beads::PlacementAndAngle& bead, unsigned, unsigned) {
        places.push_back(bead.position);
      });
  ASSERT_GE(places.size(), 4u);

  std::vector<std::uint32_t> pixels;
  LTRB rect;
  ASSERT_TRUE(Zr4::Graphics::MakeImageOfBeadsDrawing(beads, {}, pixels, rect, std::make_pair(1, 2)));
  // Only the third bead's square: its corners truncated, then widened by 1.01 and truncated.
  const auto edge = [](float centre, float half, double widen) {
    return static_cast<int>(static_cast<int>(centre + half) + widen);
  };
  EXPECT_EQ(rect, (LTRB{edge(places[2].x, -15, -1.01), edge(places[2].y, -15, -1.01),
                        edge(places[2].x, 15, 1.01), edge(places[2].y, 15, 1.01)}));
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(rect.Width() * rect.Height()));
  int opaque = 0;
  for (std::uint32_t p : pixels) opaque += Alpha(p) == 255;
  EXPECT_GT(opaque, 0);

  // Without pick every bead is bounded and drawn.
  ASSERT_TRUE(Zr4::Graphics::MakeImageOfBeadsDrawing(beads, {}, pixels, rect, {}));
  EXPECT_LE(rect.left, -16);
  EXPECT_GE(rect.bottom, 316);
  // A pick naming no bead bounds nothing.
  EXPECT_FALSE(Zr4::Graphics::MakeImageOfBeadsDrawing(beads, {}, pixels, rect, std::make_pair(1, 99)));
  EXPECT_FALSE(Zr4::Graphics::MakeImageOfBeadsDrawing(beads, {}, pixels, rect, std::make_pair(2, 0)));
}

TEST_F(BeadRendering, RenderBeadsComposesIntoTheBufferClipped) {
  WriteBead(folder, "render");
  std::vector<std::uint32_t> buffer(40 * 30, 0);
  Drawing::DibPmaRenderer renderer(reinterpret_cast<std::uint8_t*>(buffer.data()), 40, 30,
                                   PointF{0, 0}, PointF{0, 0}, PointF{1, 1});
  CEmbBeadParam beads;
  // One bead inside, one across the top-left corner, one far outside.
  beads.elements = {Single("render", {20, 15}), Single("render", {2, 2}),
                    Single("render", {100000, 100000})};
  RenderBeads(renderer, {}, beads);
  const auto at = [&](int x, int y) { return buffer[static_cast<std::size_t>(y * 40 + x)]; };
  EXPECT_EQ(Alpha(at(17, 12)), 255u);
  EXPECT_EQ(at(23, 18), 0u);
  EXPECT_GT(Alpha(at(0, 0)), 0u);
  EXPECT_EQ(at(39, 29), 0u);
}

TEST_F(BeadRendering, RealisticPicturesOfBeadSubDesignsShowTheBeads) {
  WriteBead(folder, "shown");
  CEmbSubDesign design;
  design.AddColourStitch(MakeEmbThread(1, 2, 3, 40, kMaterialRayon, "M", "1", "N"), {0, 0});
  design.AddStitch(CEmbStitch({30, 0}, EmbStitchType::Normal));
  auto beads = std::make_shared<CEmbBeadParam>();
  beads->elements = {Single("shown", {15, 0})};
  design.SetRecreationParams(beads);
  std::vector<std::uint32_t> pixels;
  BitmapFromDesignTransform t;
  const auto params = Drawing::EmbStitchDrawingParams::Make3D({}, -1.0f, 0, nullptr);
  Make3dBitmapFromDesigns(design, params, 80, 80, pixels, 0, &t);
  const auto at = [&](float x, float y) {
    return pixels[static_cast<std::size_t>(static_cast<int>(y * t.sy + t.oy) * 80 +
                                           static_cast<int>(x * t.sx + t.ox))];
  };
  // The opaque quarter top left of the bead's centre; the stitches are not drawn.
  EXPECT_EQ(Alpha(at(11, -4)), 255u);
  EXPECT_EQ(at(19, 4), 0u);
  EXPECT_EQ(at(2, 0), 0u);
}

}  // namespace bead_rendering_test
