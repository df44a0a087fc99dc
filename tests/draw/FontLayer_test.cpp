/*
 * Checks font lookup, metrics, glyph outlines and the splitting of text into lines against the
 * DejaVu fonts installed on the machine. Fonts come either from the shared manager by name or
 * straight from a file, and the layout and outline tests use the latter, so they do not depend on
 * name lookup. Expected numbers come from the font's own units, scaled to the point size. Without
 * these font files at their fixed paths most of the tests fail.
 */
#include "draw/FontLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "draw/OutlinePath.h"
#include "draw/TextLayout.h"

namespace font_layer_test {

using namespace KyvSoftware::RorodIdev;
namespace fs = std::filesystem;

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Throws when there is no shared manager, so a test stops there and does not go on to use a null
// pointer.
const CFontManager& Manager() {
  const CFontManager* manager = CFontManager::Shared();
  if (!manager) throw std::runtime_error("no font manager");
  return *manager;
}

// A scratch folder removed with the object.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("fyx-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(path);
  }
  ~TempDir() {
    // With an error code remove_all does not throw on a file system error, which matters in a
    // destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// A file that cannot be opened gives an empty string and no error, so callers have to check the
// size.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace

TEST(FontLayer, InstalledFontsByExactName) {
  struct Case {
    const char* name;
    const char* file;  // null: no font
  };
  const Case cases[] = {
      {"DejaVuSans", kDejaVuSans},              // PostScript name
      {"DejaVuSans-Bold", kDejaVuSansBold},     // PostScript name
      {"DejaVu Sans Bold", kDejaVuSansBold},    // full name
      {"DejaVu Sans", kDejaVuSans},             // family: its regular upright member
      {"NoSuchFont Whatever", nullptr},         // a substitute is not that font
      {"DejaVu", nullptr},                      // a prefix is not the name
      {"DejaVuSans ", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto font = Manager().FontWithName(c.name, 20);
    if (!c.file) {
      EXPECT_FALSE(font) << c.name;
      continue;
    }
    ASSERT_TRUE(font) << c.name;
    // Both paths are resolved first, so a font found through a symbolic link still counts as the
    // same file.
    EXPECT_EQ(fs::canonical(font->GetDescription().file), fs::canonical(c.file)) << c.name;
    EXPECT_EQ(font->GetPointSize(), 20) << c.name;
  }
}

TEST(FontLayer, FamilyMembersWithStyleNames) {
  const auto members = Manager().AvailableMembersOfFontFamily("DejaVu Sans");
  const auto has = [&](const char* name, const char* style) {
    for (const auto& m : members)
      if (m.fontName == name && m.styleName == style) return true;
    return false;
  };
  EXPECT_TRUE(has("DejaVuSans", "Book"));
  EXPECT_TRUE(has("DejaVuSans-Bold", "Bold"));
  EXPECT_FALSE(has("DejaVuSansMono", "Book"));
  EXPECT_TRUE(Manager().AvailableMembersOfFontFamily("NoSuchFamily").empty());
}

TEST(FontLayer, FamiliesEachOnceByTheirGroupingName) {
  // A condensed face names its own family second: it is grouped under the first.
  const auto face = [](std::vector<std::string> families) {
    FontDescription d;
    d.families = std::move(families);
    return d;
  };
  // Faces without a family, or with an empty one, add nothing, and Beta appears once although two
  // faces name it. The order is by character code, so "Alpha" comes before "Beta" and "alpha"
  // last, and the two spellings stay separate families.
  const CFontManager manager({face({"Beta", "Beta Condensed"}), face({"alpha"}), face({"Beta"}), face({}),
                              face({""}), face({"Alpha"})});
  EXPECT_EQ(manager.AvailableFontFamilies(), (std::vector<std::string>{"Alpha", "Beta", "alpha"}));

  const auto installed = Manager().AvailableFontFamilies();
  EXPECT_NE(std::find(installed.begin(), installed.end(), "DejaVu Sans"), installed.end());
  EXPECT_EQ(std::find(installed.begin(), installed.end(), "DejaVu Sans Condensed"), installed.end());
}

TEST(FontLayer, TraitConversionHandsBackTheFontWhenNothingChanges) {
  auto book = Manager().FontWithName("DejaVuSans", 30);
  auto bold = Manager().FontWithName("DejaVuSans-Bold", 30);
  ASSERT_TRUE(book && bold);
  EXPECT_EQ(book->GetDescription().Traits(), 0u);
  EXPECT_EQ(bold->GetDescription().Traits(), kFontBoldTrait);

  auto converted = Manager().ConvertFontToHaveTrait(book, kFontBoldTrait);
  ASSERT_NE(converted, book);
  EXPECT_EQ(converted->GetDescription().postScriptName, "DejaVuSans-Bold");
  EXPECT_EQ(converted->GetPointSize(), 30);

  // These compare pointers: asking for no trait, or for one the font already has, must return the
  // very same object.
  EXPECT_EQ(Manager().ConvertFontToHaveTrait(book, 0), book);
  EXPECT_EQ(Manager().ConvertFontToHaveTrait(bold, kFontBoldTrait), bold);
  EXPECT_EQ(Manager().ConvertFontToHaveTrait(nullptr, kFontBoldTrait), nullptr);
}

TEST(FontLayer, FontFilesThatAreNotInstalled) {
  TempDir dir;
  const std::string bytes = ReadFile(kDejaVuSans);
  ASSERT_GT(bytes.size(), 1000u);
  WriteFile(dir.path / "Copy.ttf", bytes);
  // The first 200 bytes still begin like a font but lack nearly all of its data.
  WriteFile(dir.path / "Cut.ttf", bytes.substr(0, 200));
  WriteFile(dir.path / "Text.ttf", "not a font at all");
  WriteFile(dir.path / "Empty.ttf", "");

  auto copy = CFont::FromFile((dir.path / "Copy.ttf").string(), 10);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetDescription().postScriptName, "DejaVuSans");
  ASSERT_FALSE(copy->GetDescription().families.empty());
  EXPECT_EQ(copy->GetDescription().families.front(), "DejaVu Sans");

  // The empty name makes the path of the folder itself, so opening a directory as a font must fail
  // as well.
  for (const char* bad : {"Cut.ttf", "Text.ttf", "Empty.ttf", "Missing.ttf", ""})
    EXPECT_FALSE(CFont::FromFile((dir.path / bad).string(), 10)) << bad;
  EXPECT_FALSE(CFont::FromFile(kDejaVuSans, 10, 7)) << "no such face in the file";
}

TEST(FontLayer, MetricsInPoints) {
  // DejaVu Sans: 2048 units per em, ascent 1901, descent 483, no line gap; the em space
  // is one em wide.
  auto font = CFont::FromFile(kDejaVuSans, 72);
  ASSERT_TRUE(font);
  // At 72 points one em is 72 points, so font units convert as units / 2048 * 72. The line height
  // is 1901 + 483 = 2384 units, or 83.8125 points.
  EXPECT_DOUBLE_EQ(font->GetAdvance(font->GlyphForCodePoint(0x2003)), 72);
  EXPECT_DOUBLE_EQ(font->GetDefaultLineHeight(), 2384.0 / 2048 * 72);
  EXPECT_DOUBLE_EQ(font->GetAscent(), 1901.0 / 2048 * 72);
  // Line breaks and tabs get kNullGlyph, which has no width and is distinct from glyph 0, the box
  // shown for missing characters.
  EXPECT_EQ(font->GlyphForCodePoint('\n'), kNullGlyph);
  EXPECT_EQ(font->GlyphForCodePoint('\t'), kNullGlyph);
  EXPECT_EQ(font->GlyphForCodePoint(0x2028), kNullGlyph);
  EXPECT_EQ(font->GlyphForCodePoint(0xE0000), 0u) << "missing characters show the missing-glyph box";
  EXPECT_EQ(font->GetAdvance(kNullGlyph), 0);

  // A size of 0 asks for the default of 12 points.
  auto defaultSize = CFont::FromFile(kDejaVuSans, 0);
  ASSERT_TRUE(defaultSize);
  EXPECT_EQ(defaultSize->GetPointSize(), 12);
}

TEST(FontLayer, GlyphOutlineClosedPerContourThenPenMove) {
  auto font = CFont::FromFile(kDejaVuSans, 72);
  ASSERT_TRUE(font);
  COutlinePath path;
  // The glyph has to be placed at this point and leave the pen one advance to its right, ready for
  // the next glyph.
  path.MoveTo({100, -50});
  const unsigned o = font->GlyphForCodePoint('o');  // two quadratic contours
  font->AppendGlyph(o, path);

  const std::size_t n = path.ElementCount();
  ASSERT_GE(n, 6u);
  // The pen move and the first contour's move are one element.
  EXPECT_EQ(path.Element(0).type, EOutlineElement::Move);
  EXPECT_EQ(path.Element(n - 1).type, EOutlineElement::Move);
  EXPECT_EQ(path.Element(n - 1).points[0], (PointD{100 + font->GetAdvance(o), -50}));

  int moves = 0, closes = 0, cubics = 0;
  PointD start{}, last{};
  // The last element is left out because it is the pen move, which would make the count of moves 3
  // instead of one for each contour.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const OutlineElement& e = path.Element(i);
    switch (e.type) {
      case EOutlineElement::Move:
        ++moves;
        start = last = e.points[0];
        break;
      case EOutlineElement::Line:
        last = e.points[0];
        break;
      case EOutlineElement::Cubic:
        ++cubics;
        last = e.points[2];
        break;
      case EOutlineElement::Close:
        ++closes;
        EXPECT_EQ(e.points[0], start);
        EXPECT_EQ(last, start) << "contours end where they start";
        break;
    }
  }
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(closes, 2);
  // The font stores quadratic curves, but the path has only cubic ones, so each curve must arrive
  // converted.
  EXPECT_GT(cubics, 4);
}

TEST(FontLayer, OutlinePathMergesMovesAndTransforms) {
  COutlinePath path;
  EXPECT_EQ(path.CurrentPoint(), (PointD{0, 0}));
  // Closing an empty path adds nothing, and neither does the second Close further down. With the
  // two moves merged, the elements left are move, line, cubic and close.
  path.Close();
  EXPECT_EQ(path.ElementCount(), 0u);
  path.MoveTo({1, 1});
  path.MoveTo({2, 3});
  path.LineTo({5, 3});
  path.CurveTo({6, 3}, {7, 4}, {7, 5});
  path.Close();
  path.Close();
  ASSERT_EQ(path.ElementCount(), 4u);
  EXPECT_EQ(path.Element(0).points[0], (PointD{2, 3}));
  EXPECT_EQ(path.CurrentPoint(), (PointD{2, 3}));
  // Maps x to 2x + 1 and y to -2y: the curve's end (7, 5) becomes (15, -10) and the start (2, 3)
  // becomes (5, -6).
  path.Transform(2, 0, 0, -2, 1, 0);
  EXPECT_EQ(path.Element(2).points[2], (PointD{15, -10}));
  EXPECT_EQ(path.Element(3).points[0], (PointD{5, -6}));
  // Drawing on after a close adds no move of its own, so this line is element 4 and its close
  // element 5.
  path.LineTo({0, 0});
  path.Close();
  EXPECT_EQ(path.Element(5).points[0], (PointD{5, -6})) << "the contour start is transformed too";
}

TEST(TextLayout, OneLinePerParagraph) {
  auto font = CFont::FromFile(kDejaVuSans, 72);
  ASSERT_TRUE(font);
  struct Case {
    std::wstring text;
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // first, count
  };
  // A break belongs to the line it ends, and \r\n is one break: in "A\r\nB\r" the lines are 3 and
  // 2 characters long. A break at the very end opens no further line. The literals are split after
  // \x2028 and the like because the letters B, C and D would otherwise be read as more hex digits.
  const Case cases[] = {
      {L"", {}},
      {L"AB", {{0, 2}}},
      {L"A\nB", {{0, 2}, {2, 1}}},
      {L"A\r\nB\r", {{0, 3}, {3, 2}}},
      {L"\n\n", {{0, 1}, {1, 1}}},
      {L"A\x2028" L"B\x2029" L"C\x85" L"D", {{0, 2}, {2, 2}, {4, 2}, {6, 1}}},
      {L"A\tB", {{0, 3}}},
  };
  for (const Case& c : cases) {
    const CTextLayout layout(c.text, font);
    ASSERT_EQ(layout.GetLines().size(), c.lines.size()) << c.text.size();
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const auto& line = layout.GetLines()[i];
      EXPECT_EQ(line.firstChar, c.lines[i].first) << i;
      EXPECT_EQ(line.charCount, c.lines[i].second) << i;
      EXPECT_EQ(line.x, 0);
      EXPECT_DOUBLE_EQ(line.y, static_cast<double>(i) * font->GetDefaultLineHeight());
    }
  }
}

TEST(TextLayout, GlyphsOfSurrogates) {
  auto font = CFont::FromFile(kDejaVuSans, 72);
  ASSERT_TRUE(font);
  // U+1F600 as a pair, a lone low and a lone high surrogate.
  const std::wstring text{L'A', wchar_t(0xD83D), wchar_t(0xDE00), wchar_t(0xDE00), wchar_t(0xD83D)};
  const CTextLayout layout(text, font);
  EXPECT_EQ(layout.GlyphForCharacter(0), font->GlyphForCodePoint('A'));
  EXPECT_EQ(layout.GlyphForCharacter(1), font->GlyphForCodePoint(0x1F600));
  EXPECT_NE(layout.GlyphForCharacter(1), 0u);
  // The pair's glyph belongs to its first half. The second half gets none, or the character would
  // count twice; lone halves get none either.
  EXPECT_EQ(layout.GlyphForCharacter(2), kNullGlyph);
  EXPECT_EQ(layout.GlyphForCharacter(3), kNullGlyph);
  EXPECT_EQ(layout.GlyphForCharacter(4), kNullGlyph);
  // Index 5 is one past the last character, and asking for it must give kNullGlyph too.
  EXPECT_EQ(layout.GlyphForCharacter(5), kNullGlyph);
}

}  // namespace font_layer_test
