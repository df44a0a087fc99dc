/*
 * Writes a bead description and small PNG pictures into a temporary folder, loads them as an item
 * and checks what ExtractBeadInfo makes of them. The tests start from one complete set of member
 * texts and change, remove or keep members before the file is written, so a result can be traced
 * to a single difference. The fixture has to create the folder and pictures first, because the
 * picture tests read them through the relative paths in the description. Expected colours have red
 * in the low byte, while the source pixels have it in bits 16-23.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "fundamentals/TextEncoding.h"
#include "graphics/BeadInformation.h"
#include "graphics/ImageIO.h"

namespace bead_information_test {

using namespace KyvSoftware;
using namespace KyvSoftware::KyvResources;
using Members = std::map<std::string, std::string>;

namespace {

// Raw JSON member values of a complete bead description; each object member on its own
// line, so that document order is the written order.
Members BeadMembers() {
  // The map sorts its keys, so the top-level members reach the file in key order ("UUID" before
  // the lower-case names), not in the order listed here. In availableBeads2d only size 30 is
  // complete; the others each carry one defect. The key "x" there does not stop extraction,
  // whereas the same key in availableBeadGeometries does, as ExtractionFailures shows.
  return {
      {"type", R"("bead")"},
      {"UUID", R"("b-0001")"},
      {"beadType", R"("rhinestone")"},
      {"displayName", "{\n\"de\": \"Perle\",\n\"en\": \"Bead\"\n}"},
      {"tooltip", "{\n\"en\": \"A round bead\"\n}"},
      {"tags", "{\n\"en\": \"hot-fix;round\",\n\"de\": \"a;;b; c;\"\n}"},
      {"defaultRGB", R"("FF8000")"},
      {"defaultSize", R"("30")"},
      {"displayOrder", R"("7")"},
      {"availableBeadGeometries", "{\n\"30\": \"g30.obj\",\n\"20\": \"g20.obj\"\n}"},
      {"availableBeads2d",
       "{\n\"30\": {\"topdownImage\": \"img/top30.png\", \"perspectiveImage\": "
       "\"img/persp30.png\", \"renderingSizeX\": \"2.5\", \"renderingSizeY\": \"3.5\", "
       "\"imgCentreX\": \"1\", \"imgCentreY\": \"-2\"},\n"
       "\"20\": {\"topdownImage\": \"img/top30.png\", \"renderingSizeX\": \"1\", "
       "\"renderingSizeY\": \"1\", \"imgCentreX\": \"0\", \"imgCentreY\": \"0\"},\n"
       "\"40\": {\"topdownImage\": \"img/top30.png\", \"perspectiveImage\": \"img/top30.png\", "
       "\"renderingSizeX\": \"wide\", \"renderingSizeY\": \"1\", \"imgCentreX\": \"0\", "
       "\"imgCentreY\": \"0\"},\n"
       "\"50\": {\"topdownImage\": \"img/missing.png\", \"perspectiveImage\": \"img/not-a-picture.png\", "
       "\"renderingSizeX\": \"1\", \"renderingSizeY\": \"1\", \"imgCentreX\": \"0\", "
       "\"imgCentreY\": \"0\"},\n"
       "\"x\": {\"topdownImage\": \"img/top30.png\", \"perspectiveImage\": \"img/top30.png\", "
       "\"renderingSizeX\": \"1\", \"renderingSizeY\": \"1\", \"imgCentreX\": \"0\", "
       "\"imgCentreY\": \"0\"}\n}"},
      {"materialParameters",
       "{\n\"surfaceImage\": \"surface.png\",\n\"blendMultiplyOverlay\": \"0\",\n"
       "\"blendSolid\": \"1\"\n}"},
  };
}

// Straight ARGB words (alpha in bits 24-31, red in 16-23).
constexpr std::uint32_t kTopDown[] = {0xFFFFFFFF, 0xFF808080, 0x80FFFFFF, 0x00000000};

// Gives each test its own folder, so files written by one test cannot be read by another.
class BeadInformation : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/fyx-beads-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    m_folder = name;
    // An ofstream does not create directories, so the folder has to exist before the first picture
    // is written.
    std::filesystem::create_directory(m_folder / "img");
    WritePng("img/top30.png", 2, 2, kTopDown);
    // The perspective picture is 3x1 and the top-down one 2x2, so a result's size alone tells
    // which file it came from.
    const std::uint32_t perspective[] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    WritePng("img/persp30.png", 3, 1, perspective);
    WriteText("img/not-a-picture.png", "no picture here");
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  void WriteText(const std::string& name, const std::string& text) {
    // Binary mode keeps PNG bytes from being altered by newline translation. The temporary stream
    // is flushed and closed at the end of this statement, so the file can be read straight
    // afterwards.
    std::ofstream(m_folder / name, std::ios::binary) << text;
  }

  void WritePng(const std::string& name, unsigned w, unsigned h, const std::uint32_t* pixels) {
    // The fourth argument is the row length in bytes: four per pixel with no padding, so 8 for the
    // 2x2 picture.
    const std::vector<unsigned char> png = Graphics::MakeImageIO()->EncodedPngBytesFromARGB(
        w, h, reinterpret_cast<const unsigned char*>(pixels), w * 4, false, {});
    ASSERT_FALSE(png.empty());
    WriteText(name, std::string(png.begin(), png.end()));
  }

  // Joins the raw values into one "kyvres" object, writes it and opens it by path. Values are
  // inserted as they stand, so callers must supply valid JSON text, quotes included.
  std::unique_ptr<IItem> Item(const Members& members, const std::string& name = "bead.kyvres") {
    std::string text = "{\n\"kyvres\": {\n";
    bool first = true;
    for (const auto& [key, value] : members) {
      // The first member starts with a quote and later ones with a comma, a newline and a quote,
      // so no comma trails after the last member.
      text += (first ? "\"" : ",\n\"") + key + "\": " + value;
      first = false;
    }
    WriteText(name, text + "\n}\n}\n");
    return MakeItemFromPath(Utf8ToUtf16((m_folder / name).string()));
  }

  // The item is a temporary that is destroyed when this statement ends, so the returned bead must
  // stay usable without it. Each call overwrites the same bead.kyvres.
  std::unique_ptr<IBeadInfo> Bead(const Members& members, const std::string& language = "en") {
    return ExtractBeadInfo(*Item(members), language);
  }

  std::filesystem::path m_folder;
};

// Byte k counted from the low end; the shift binds tighter than the mask. Channel(0x00336699, 2)
// is 0x33.
std::uint32_t Channel(std::uint32_t pixel, int k) { return pixel >> (8 * k) & 0xFF; }

// What ExtractBeadInfo threw, by kind.
std::string Failure(const std::function<void()>& f) {
  // An exception of another kind is not caught here and fails the test. Only out_of_range carries
  // its message along, because the case table compares that text; an empty result means that
  // nothing was thrown.
  try {
    f();
  } catch (const IItem::NotFoundException&) {
    return "not found";
  } catch (const std::invalid_argument&) {
    return "invalid argument";
  } catch (const std::out_of_range& e) {
    return std::string("out of range: ") + e.what();
  }
  return "";
}

}  // namespace

TEST_F(BeadInformation, ExtractsTheDescription) {
  const auto bead = Bead(BeadMembers());
  EXPECT_EQ(bead->GetDisplayName(), "Bead");
  EXPECT_EQ(bead->GetTooltip(), "A round bead");
  EXPECT_EQ(bead->GetBeadType(), "rhinestone");
  EXPECT_EQ(bead->GetUUID(), "b-0001");
  EXPECT_EQ(bead->GetSurfaceImage(), "surface.png");
  // The text "FF8000" is read as red FF, green 80, blue 00 and returned with red in the low byte,
  // hence 0x000080FF.
  EXPECT_EQ(bead->GetDefaultRGB(), 0x000080FFu);
  EXPECT_EQ(bead->GetDefaultSize(), 30);
  EXPECT_EQ(bead->GetDisplayOrder(), 7);
  EXPECT_EQ(bead->GetBlendMultiplyOverlay(), 0.0f);
  EXPECT_EQ(bead->GetBlendSolid(), 1.0f);
  EXPECT_EQ(bead->GetSortedAvailableSizes(), (std::vector<std::uint32_t>{30, 20}));
  EXPECT_EQ(bead->GetPathOfGeomFileForSize(30), optional<std::string>("g30.obj"));
  // A size that is not listed gives an empty optional, not an exception.
  EXPECT_FALSE(bead->GetPathOfGeomFileForSize(25).has_value());
  EXPECT_EQ(bead->GetTags(false), (std::vector<std::string>{"hot-fix", "round"}));
  // The flag asks for tags in the bead's own language. With "en" both calls agree; the German bead
  // below tells them apart.
  EXPECT_EQ(bead->GetTags(true), bead->GetTags(false));
  EXPECT_THROW(bead->GetLanguageCode(), std::logic_error);

  const auto german = Bead(BeadMembers(), "de");
  EXPECT_EQ(german->GetDisplayName(), "Perle");
  // The tooltip has no German text, so the English one is returned.
  EXPECT_EQ(german->GetTooltip(), "A round bead");
  // "a;;b; c;" splits at the semicolons; the empty pieces are dropped, but the blank in " c" is
  // kept.
  EXPECT_EQ(german->GetTags(true), (std::vector<std::string>{"a", "b", " c"}));
  EXPECT_EQ(german->GetTags(false), (std::vector<std::string>{"hot-fix", "round"}));
}

TEST_F(BeadInformation, OddValues) {
  Members members = BeadMembers();
  members["defaultRGB"] = R"("not hex")";
  members["availableBeadGeometries"] = "{\n\"20\": \"a.obj\",\n\"20\": \"b.obj\",\n\"7\": \"c.obj\"\n}";
  members.erase("tags");
  const auto bead = Bead(members);
  // An unreadable colour becomes 0, unlike an unreadable defaultSize, which makes extraction
  // throw.
  EXPECT_EQ(bead->GetDefaultRGB(), 0u);
  // The reader keeps the first of two equal keys.
  EXPECT_EQ(bead->GetSortedAvailableSizes(), (std::vector<std::uint32_t>{20, 7}));
  EXPECT_EQ(bead->GetPathOfGeomFileForSize(20), optional<std::string>("a.obj"));
  EXPECT_TRUE(bead->GetTags(false).empty());
  // Size 15 has a label in the next test; without tags it has none.
  EXPECT_EQ(bead->GetSizeExtString(15), "");
}

TEST_F(BeadInformation, SizeLabelsOfHotFixRoundBeads) {
  const auto bead = Bead(BeadMembers());
  const std::pair<int, const char*> labels[] = {
      {15, "SS 3-4, PP 7-10"}, {40, "SS 15-17, PP 29-32"}, {50, "SS 18-22"},
      {120, "SS 46-50"},       {45, ""},                   {0, ""},
      {-15, ""},
  };
  for (const auto& [size, label] : labels) EXPECT_EQ(bead->GetSizeExtString(size), label) << size;

  // Only the English tags count, exactly as written.
  Members members = BeadMembers();
  members["tags"] = "{\n\"en\": \"hot-fix;Round\",\n\"de\": \"hot-fix;round\"\n}";
  // The German tags would qualify, and the bead is even opened in German, yet the capital R in the
  // English tag leaves size 15 without a label.
  EXPECT_EQ(Bead(members, "de")->GetSizeExtString(15), "");
}

TEST_F(BeadInformation, ExtractionFailures) {
  struct Case {
    const char* name;
    const char* member;  // changed or removed
    const char* value;   // null removes the member
    const char* failure;
  };
  // A missing colour is reported as out_of_range with a fixed message, while the other removed
  // members give "not found". A value that is present but not numeric gives "invalid argument".
  const Case cases[] = {
      {"no bead type", "beadType", nullptr, "not found"},
      {"no UUID", "UUID", nullptr, "not found"},
      {"no colour", "defaultRGB", nullptr, "out of range: Accessing a zero pointer."},
      {"size no number", "defaultSize", R"("big")", "invalid argument"},
      {"no display order", "displayOrder", nullptr, "not found"},
      {"geometry key no number", "availableBeadGeometries", "{\n\"x\": \"a.obj\"\n}",
       "invalid argument"},
      {"no material", "materialParameters", nullptr, "not found"},
      {"no blend solid", "materialParameters",
       "{\n\"surfaceImage\": \"s.png\",\n\"blendMultiplyOverlay\": \"0\"\n}", "not found"},
      {"no surface image", "materialParameters",
       "{\n\"blendMultiplyOverlay\": \"0\",\n\"blendSolid\": \"0\"\n}", "not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one case's change out of the next.
    Members members = BeadMembers();
    if (c.value == nullptr) members.erase(c.member);
    else members[c.member] = c.value;
    EXPECT_EQ(Failure([&] { Bead(members); }), c.failure);
  }

  // Items without a description.
  WriteText("broken.kyvres", "{ \"kyvres\": { \"beadType\": 5 } }");
  // Opening the item happens outside Failure, so neither a malformed description nor an absent
  // file may throw here; the error has to come from ExtractBeadInfo.
  const auto broken = MakeItemFromPath(Utf8ToUtf16((m_folder / "broken.kyvres").string()));
  EXPECT_EQ(Failure([&] { ExtractBeadInfo(*broken, "en"); }), "not found");
  const auto missing = MakeItemFromPath(Utf8ToUtf16((m_folder / "none.kyvres").string()));
  EXPECT_EQ(Failure([&] { ExtractBeadInfo(*missing, "en"); }), "not found");
}

TEST_F(BeadInformation, TintedPicturesTakeTheColour) {
  const auto bead = Bead(BeadMembers());
  const std::uint32_t rgb = 0x00336699;  // red 0x99, green 0x66, blue 0x33
  const auto bead2d = bead->GetColorizedBead2dImage_ABGR(30, rgb);
  ASSERT_TRUE(bead2d);
  EXPECT_EQ(bead2d->renderingSizeX, 2.5f);
  EXPECT_EQ(bead2d->renderingSizeY, 3.5f);
  EXPECT_EQ(bead2d->imgCentreX, 1);
  EXPECT_EQ(bead2d->imgCentreY, -2);
  const Graphics::CColourMap32bit& image = bead2d->image;
  // Must stop the test on a mismatch, since the loop below reads four pixels.
  ASSERT_EQ(image.GetSize(), (CommonTypes::SizeI{2, 2}));
  EXPECT_TRUE(image.IsPremultiplied());
  // Blend solid 1: the plain colour at each pixel's own alpha, premultiplied.
  for (int i = 0; i < 4; ++i) {
    // Pixel 2 has alpha 0x80, so its red should be near 153 * 128 / 255 = 76.8. The opaque grey
    // pixel 1 should show the full colour, as its own brightness plays no part here.
    const std::uint32_t pixel = image.GetData()[i];
    const std::uint32_t alpha = kTopDown[i] >> 24;
    SCOPED_TRACE(i);
    EXPECT_EQ(Channel(pixel, 3), alpha);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(double(Channel(pixel, k)), Channel(rgb, k) * alpha / 255.0, 1.5) << k;
  }
  // Stricter than the loop, whose tolerance would let a colour value of 1 pass in a fully
  // transparent pixel.
  EXPECT_EQ(image.GetData()[3], 0u);

  const auto again = bead->GetColorizedBead2dImage(30, rgb);
  ASSERT_TRUE(again);
  EXPECT_EQ(std::vector<std::uint32_t>(again->image.GetData(), again->image.GetData() + 4),
            std::vector<std::uint32_t>(image.GetData(), image.GetData() + 4));

  // The last argument selects the picture: false for perspective, true for top-down.
  const auto perspective = bead->GetColorizedThumbnail_ABGR(30, rgb, false);
  ASSERT_TRUE(perspective);
  EXPECT_EQ(perspective->GetSize(), (CommonTypes::SizeI{3, 1}));
  const auto topDown = bead->GetColorizedThumbnail(30, rgb, true);
  ASSERT_TRUE(topDown);
  EXPECT_EQ(topDown->GetSize(), (CommonTypes::SizeI{2, 2}));
}

TEST_F(BeadInformation, UntintedBlendIsTheGammaCorrectProduct) {
  Members members = BeadMembers();
  members["materialParameters"] =
      "{\n\"surfaceImage\": \"s.png\",\n\"blendMultiplyOverlay\": \"0\",\n\"blendSolid\": \"0\"\n}";
  // The bead is a temporary, so the picture is used after the bead is gone.
  const auto picture = Bead(members)->GetColorizedThumbnail_ABGR(30, 0x00808080, true);
  ASSERT_TRUE(picture);
  const std::uint32_t* p = picture->GetData();
  // For a pure power curve, multiplying in linear light and converting back equals multiplying the
  // stored fractions. Grey 128 times colour 128 therefore gives 128 * 128 / 255 = 64.25, and white
  // leaves the colour at 128.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(double(Channel(p[0], k)), 128.0, 1.0);              // white x colour
    EXPECT_NEAR(double(Channel(p[1], k)), 128.0 * 128 / 255, 1.0);  // grey x colour
  }
  EXPECT_EQ(p[3], 0u);
}

TEST_F(BeadInformation, SizesWithoutReadablePicturesGiveNothing) {
  const auto bead = Bead(BeadMembers());
  struct Case {
    unsigned size;
    bool topDown;
  };
  // 20 lacks its perspective picture, 40 has a bad number, 25 is not listed, 50 points at a
  // missing file and at a file that is no picture.
  const Case cases[] = {{20, true}, {20, false}, {40, true}, {25, true}, {50, true}, {50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.topDown ? " top" : " perspective"));
    // Size 20 is expected to give nothing even for its readable top-down picture: one absent path
    // rules out the whole entry.
    EXPECT_FALSE(bead->GetColorizedThumbnail_ABGR(c.size, 0xFF, c.topDown));
    // GetColorizedBead2dImage_ABGR has no choice of view, so asking once per size is enough.
    if (c.topDown) {
      EXPECT_FALSE(bead->GetColorizedBead2dImage_ABGR(c.size, 0xFF));
    }
  }
}

}  // namespace bead_information_test
