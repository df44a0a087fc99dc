/*
 * Turns text into groups of Bezier paths with DejaVu Sans and checks the outlines' count, names,
 * size, placement and point layout. Most tests fill a TextParams through Params, call
 * CreateTextGroupWithKyvBezierPath, then measure the children with ChildrenBox or compare two
 * groups with SameOutlines. The last tests go below that call and feed hand-made path elements to
 * AppendGlyphSubPaths and hand-made points to CreateKyvBezierPathGroupFromSubPaths, so each stage
 * can fail on its own. The expected numbers come from the metrics of DejaVu Sans, so the fonts
 * must be installed at the paths named here.
 */
#include "draw/TextOutlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "draw/KyvBezierPath.h"
#include "draw/OutlinePath.h"
#include "draw/PathBounds.h"

namespace text_outlines_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectF;
namespace fs = std::filesystem;

namespace {

// Short names for the state lists below, where each anchor takes three entries: a handle, the
// anchor's own state, a handle.
constexpr auto H = StatesBezierPoint::Handle;
constexpr auto K = StatesBezierPoint::Corner;

const wchar_t* const kDejaVuSansFile = L"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const wchar_t* const kDejaVuSansBoldFile = L"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// At the default 72 points one em is 72 units in points, or one inch, which keeps the expected
// distances easy to work out. Fields not set here keep the defaults of TextParams.
TextParams Params(std::wstring text, std::uint32_t pointSize = 72) {
  TextParams p;
  p.text = std::move(text);
  p.fontName = L"DejaVu Sans";
  p.pointSize = pointSize;
  return p;
}

// The box starts inside out, so the first Add sets all four edges. If nothing is added, the width
// is minus infinity, and checks such as "width greater than 0" fail instead of passing by chance.
struct Box {
  float left = std::numeric_limits<float>::max(), top = std::numeric_limits<float>::max();
  float right = -std::numeric_limits<float>::max(), bottom = -std::numeric_limits<float>::max();
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
  void Add(const RectF& r) {
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
};

// Bounds of children [first, end) as drawn, line widths included.
Box ChildrenBox(const CGroup& group, std::size_t first = 0, std::size_t end = ~std::size_t{0}) {
  Box box;
  // Brings the default end, the largest size_t, down to the child count. An end past the last
  // child is cut in the same way, while a first past it gives an empty box.
  end = std::min(end, group.GetKids().size());
  for (std::size_t i = first; i < end; ++i) {
    auto path = std::dynamic_pointer_cast<CKyvBezierPath>(group.GetChild(static_cast<unsigned>(i)));
    // A throw, because the fatal gtest assertions work only in functions that return void. The
    // framework reports the exception as a failure of the running test.
    if (!path) throw std::runtime_error("a child that is not a KyvBezier path");
    const auto r = GetBoundBoxT(*path, true, CMatrix3x3());
    // A path without bounds adds nothing, so it cannot pull the box towards the origin.
    if (r) box.Add(r.value());
  }
  return box;
}

std::vector<std::wstring> Names(const CGroup& group) {
  std::vector<std::wstring> names;
  for (const auto& kid : group.GetKids()) names.push_back(kid->GetName());
  return names;
}

// The result includes the line width around the outlines, which does not scale with the text.
// Callers that need a pure distance subtract two widths, and the constant part cancels out.
float TextWidth(const std::wstring& text, bool tenthMm = true) {
  auto group = CreateTextGroupWithKyvBezierPath(Params(text), tenthMm);
  if (!group) throw std::runtime_error("no text group");
  return ChildrenBox(*group).Width();
}

// Whether both groups hold the same outlines.
bool SameOutlines(const CGroup& a, const CGroup& b) {
  if (a.GetKids().size() != b.GetKids().size()) return false;
  for (unsigned i = 0; i < a.GetKids().size(); ++i) {
    auto pa = std::dynamic_pointer_cast<CKyvBezierPath>(a.GetChild(i));
    auto pb = std::dynamic_pointer_cast<CKyvBezierPath>(b.GetChild(i));
    // Only the number of curves and their points count, compared as exact floats. Names, point
    // states and matrices may differ, so a test that cares about those has to check them itself.
    if (!pa || !pb || pa->GetCurveCount() != pb->GetCurveCount()) return false;
    for (std::size_t c = 0; c < pa->GetCurveCount(); ++c)
      if (pa->GetCurves()[c].m_points.items() != pb->GetCurves()[c].m_points.items()) return false;
  }
  return true;
}

}  // namespace

TEST(TextOutlines, OnePathPerGlyphNamedByCharacter) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> names;
  };
  // Blanks and line ends make no child, and a surrogate pair makes one child whose name keeps both
  // units. The pair is built from two wchar_t values because a literal would become a single unit
  // where wchar_t has 32 bits. The literal after \x2003 is split since the escape would otherwise
  // swallow the hex digits A and B.
  const Case cases[] = {
      {L"AB", {L"A", L"B"}},
      {L"A B", {L"A", L"B"}},
      {L" \tA  B \n", {L"A", L"B"}},
      {L"AB\nC", {L"A", L"B", L"C"}},
      {L"\n\nx", {L"x"}},
      {L"\r\nx\r\ny", {L"x", L"y"}},
      {L"\x2003" L"AB\n\xA0" L"C", {L"A", L"B", L"C"}},
      {std::wstring{L'a', wchar_t(0xD83D), wchar_t(0xDE00), L'b'},
       {L"a", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, L"b"}},
  };
  for (const Case& c : cases) {
    auto group = CreateTextGroupWithKyvBezierPath(Params(c.text), true);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetTypeName(), "Group");
    EXPECT_EQ(Names(*group), c.names) << c.names.size();
    for (const auto& kid : group->GetKids()) {
      EXPECT_EQ(kid->GetTypeName(), "KyvBezierPath");
      EXPECT_EQ(kid->GetParent(), group.get());
      EXPECT_EQ(kid->GetMatrix(), CMatrix3x3());
    }
  }
}

// Text with nothing to draw still succeeds: the group exists and is empty. A null group is kept
// for a font that cannot be had, as NoFontNoGroup checks.
TEST(TextOutlines, TextWithoutVisibleGlyphsGivesAnEmptyGroup) {
  // A leading em space owns only the pen move before it.
  for (const wchar_t* text : {L"", L" ", L"\n\n", L" \t\r\n\x2003", L"\x2003\xA0\x2003"}) {
    auto group = CreateTextGroupWithKyvBezierPath(Params(text), true);
    ASSERT_TRUE(group) << Params(text).text.size();
    EXPECT_TRUE(group->GetKids().empty());
    EXPECT_EQ(group->GetMatrix(), CMatrix3x3()) << "nothing to move to the origin";
  }
}

TEST(TextOutlines, BoundsBeginAtTheOrigin) {
  // The last text begins with spaces, which must not push the box to the right: the origin is set
  // by the visible outlines, not by where the pen starts.
  for (const wchar_t* text : {L"AB", L"A B", L"gjy\nTT", L"  .  "}) {
    auto group = CreateTextGroupWithKyvBezierPath(Params(text), true);
    ASSERT_TRUE(group);
    ASSERT_FALSE(group->GetKids().empty());
    const Box box = ChildrenBox(*group);
    EXPECT_NEAR(box.left, 0, 1e-3) << Params(text).text.size();
    EXPECT_NEAR(box.top, 0, 1e-3) << Params(text).text.size();
    EXPECT_GT(box.Width(), 0);
  }
}

// 72 points are one inch, 25.4 mm, or 254 tenths of a millimetre. With tenthMm false the same em
// stays at 72.
TEST(TextOutlines, OneEmIs254TenthsOfAMillimetreAt72Points) {
  // The em space is one em wide in DejaVu Sans: "I<em>I" is wider than "II" by one em.
  EXPECT_NEAR(TextWidth(L"I\x2003I") - TextWidth(L"II"), 254, 0.01);
  EXPECT_NEAR(TextWidth(L"I\x2003I", false) - TextWidth(L"II", false), 72, 0.001);

  // Differences of widths: the line width around the outlines is not scaled.
  const float points = TextWidth(L"WaveWave", false) - TextWidth(L"Wave", false);
  EXPECT_NEAR((TextWidth(L"WaveWave", true) - TextWidth(L"Wave", true)) / points, 3.5277777f, 1e-5);
}

TEST(TextOutlines, LinesGoDownward) {
  auto group = CreateTextGroupWithKyvBezierPath(Params(L"x\nx"), false);
  ASSERT_TRUE(group);
  ASSERT_EQ(group->GetKids().size(), 2u);
  // Each line holds one glyph, so child 0 is the first line and child 1 the second. The pitch
  // checked below comes to 1.1640625 em, or 83.8125 points.
  const Box first = ChildrenBox(*group, 0, 1), second = ChildrenBox(*group, 1, 2);
  // Line pitch of DejaVu Sans: (1901 + 483) / 2048 em.
  EXPECT_NEAR(second.top - first.top, 2384.0 / 2048 * 72, 1e-3);
  EXPECT_NEAR(second.left, first.left, 1e-4);

  // y points down: the baseline of "p" lies above the bottom of its descender.
  auto p = CreateTextGroupWithKyvBezierPath(Params(L"xp"), false);
  ASSERT_TRUE(p);
  const Box x = ChildrenBox(*p, 0, 1), descender = ChildrenBox(*p, 1, 2);
  EXPECT_GT(descender.bottom, x.bottom + 10);
  EXPECT_NEAR(descender.top, x.top, 1);
}

// The lines have 6, 2 and 4 letters, so they own children 0 to 5, 6 and 7, and 8 to 11. The values
// 3 and 200 must act like 0 and line up the left edges.
TEST(TextOutlines, HorizontalAlignment) {
  struct Case {
    std::uint8_t alignment;
    int edge;  // 0 left edges meet, 1 centres, 2 right edges
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {200, 0}};
  for (const Case& c : cases) {
    TextParams params = Params(L"IIIIII\nII\nIIII");
    params.alignment = static_cast<TextHorizontalAlignment>(c.alignment);
    auto group = CreateTextGroupWithKyvBezierPath(params, true);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetKids().size(), 12u);
    const Box lines[3] = {ChildrenBox(*group, 0, 6), ChildrenBox(*group, 6, 8), ChildrenBox(*group, 8, 12)};
    // Makes sure the lines differ clearly in width. With lines of equal width every alignment
    // would give the same picture and the checks below would prove nothing.
    EXPECT_GT(lines[0].Width(), lines[1].Width() + 100);
    for (const Box& line : {lines[1], lines[2]}) {
      const float expected[3] = {lines[0].left, lines[0].left + lines[0].Width() / 2, lines[0].right};
      const float actual[3] = {line.left, line.left + line.Width() / 2, line.right};
      EXPECT_NEAR(actual[c.edge], expected[c.edge], 1e-3) << int(c.alignment);
    }
    EXPECT_NEAR(ChildrenBox(*group).left, 0, 1e-3) << int(c.alignment);
    // Children move by their own matrices; the widest line stays.
    EXPECT_EQ(group->GetChild(0)->GetMatrix(), CMatrix3x3());
    // With left edges lined up no line has to move, so even the first child of the second line
    // keeps the identity matrix.
    if (c.edge == 0) {
      EXPECT_EQ(group->GetChild(6)->GetMatrix(), CMatrix3x3());
    }
  }
}

TEST(TextOutlines, AlignmentOfAResultWithoutGroupOrLines) {
  // A default result has no group, and the call has to return without reaching for one.
  CreateTextGroupAsBezierTypePathResult none;
  ApplyHorizontalAlignment(none, TextHorizontalAlignment::Right);
  EXPECT_FALSE(none.group);

  // Entries that point past the group's children are passed over.
  CreateTextGroupAsBezierTypePathResult result;
  result.group = std::make_unique<CGroup>();
  auto path = MakeKyvBezierPath();
  const PointF pts[3] = {{5, 5}, {5, 5}, {5, 5}};
  const StatesBezierPoint states[3] = {H, K, H};
  path->AddCurveWithPointTriples(pts, states, 3);
  result.group->ChildAdd(std::shared_ptr<CNode>(std::move(path)));
  result.lineFirstChild = {0, 4};
  result.lineChildCount = {1, 3};
  result.lineGroup = {result.group.get(), result.group.get()};
  ApplyHorizontalAlignment(result, TextHorizontalAlignment::Centred);
  EXPECT_EQ(result.group->GetChild(0)->GetMatrix(), CMatrix3x3());
}

TEST(TextOutlines, GlyphPathsAreTriplesWithRetractedEndHandles) {
  auto group = CreateTextGroupWithKyvBezierPath(Params(L"IO"), true);
  ASSERT_TRUE(group);
  ASSERT_EQ(group->GetKids().size(), 2u);
  bool smoothSeen = false;
  for (unsigned i = 0; i < 2; ++i) {
    auto path = std::dynamic_pointer_cast<CKyvBezierPath>(group->GetChild(i));
    ASSERT_TRUE(path);
    // "I" has a single contour, while "O" has an outer and an inner one.
    EXPECT_EQ(path->GetCurveCount(), i == 0 ? 1u : 2u);
    EXPECT_EQ(path->GetLine().m_width, LineProperties().m_width);
    EXPECT_EQ(path->GetFill().m_colour, FillProperties().m_colour);
    for (const auto& curve : path->GetCurves()) {
      const auto& p = curve.m_points;
      const auto& s = curve.m_states;
      ASSERT_EQ(p.size(), s.size());
      // Points come in threes: in-handle, anchor, out-handle. A contour needs at least two
      // anchors, hence six points, because its last anchor repeats the first.
      ASSERT_EQ(p.size() % 3, 0u);
      ASSERT_GE(p.size(), 6u);
      EXPECT_EQ(p[0], p[1]) << "first anchor's in-handle";
      EXPECT_EQ(p[p.size() - 1], p[p.size() - 2]) << "last anchor's out-handle";
      EXPECT_EQ(p[1], p[p.size() - 2]) << "contours end where they start";
      for (std::size_t j = 0; j < p.size(); ++j) {
        // Index 1 of each triple is the anchor; the others must be marked as handles. With six
        // points the anchors are 1 and 4.
        if (j % 3 != 1) {
          EXPECT_EQ(s[j], H);
          continue;
        }
        EXPECT_NE(s[j], H);
        if (i == 0) {
          // Straight sides: every handle sits on its anchor.
          EXPECT_EQ(s[j], K);
          EXPECT_EQ(p[j - 1], p[j]);
          EXPECT_EQ(p[j + 1], p[j]);
        } else if (s[j] != K) {
          smoothSeen = true;
        }
      }
    }
  }
  EXPECT_TRUE(smoothSeen) << "the round letter has smooth anchors";
}

TEST(TextOutlines, FontByFileByStyleAndByStyleName) {
  TextParams file = Params(L"lo");
  file.useFontFile = true;
  file.fontFilePath = kDejaVuSansBoldFile;
  file.fontName = L"NoSuchFont";  // ignored with a file
  // With a font file neither the name nor the style counts. The regular file is read with Italic
  // still set, and its outlines must equal those of plain "DejaVu Sans" in the cases below.
  file.style = TextStyle::Italic;
  auto boldByFile = CreateTextGroupWithKyvBezierPath(file, true);
  ASSERT_TRUE(boldByFile);
  file.fontFilePath = kDejaVuSansFile;
  auto regularByFile = CreateTextGroupWithKyvBezierPath(file, true);
  ASSERT_TRUE(regularByFile);
  // The cases below tell bold from regular by comparing with these two groups, so the groups have
  // to differ for the comparison to mean anything.
  ASSERT_FALSE(SameOutlines(*boldByFile, *regularByFile));

  struct Case {
    const wchar_t* fontName;
    KyvSoftware::optional<TextStyle> style;
    bool useStyleName;
    const char* styleName;
    bool bold;
  };
  // A style name, when switched on, wins over the style value. A style value or style name that
  // cannot be found leaves the font as named, and the text is still made.
  const Case cases[] = {
      {L"DejaVu Sans", {}, false, "", false},
      {L"DejaVu Sans", TextStyle::Regular, false, "", false},
      {L"DejaVu Sans", TextStyle::Bold, false, "", true},
      {L"DejaVuSans", TextStyle::Bold, false, "", true},
      {L"DejaVu Sans Bold", TextStyle::Bold, false, "", true},  // already bold: used as named
      {L"DejaVu Sans Bold", {}, false, "", true},
      {L"DejaVu Sans", static_cast<TextStyle>(9), false, "", false},
      {L"DejaVu Sans", TextStyle::Regular, true, "Bold", true},  // the style is ignored
      {L"DejaVu Sans", TextStyle::Bold, true, "Book", false},
      {L"DejaVu Sans", {}, true, "No Such Style", false},
      {L"DejaVuSans", {}, true, "Bold", false},  // not a family name: the font as named
  };
  for (const Case& c : cases) {
    TextParams params = Params(L"lo");
    params.fontName = c.fontName;
    params.style = c.style;
    params.useStyleName = c.useStyleName;
    params.styleName = c.styleName;
    auto group = CreateTextGroupWithKyvBezierPath(params, true);
    ASSERT_TRUE(group) << c.styleName;
    EXPECT_TRUE(SameOutlines(*group, c.bold ? *boldByFile : *regularByFile)) << c.styleName;
  }
}

TEST(TextOutlines, NoFontNoGroup) {
  struct Case {
    const wchar_t* fontName;
    bool useFontFile;
    const wchar_t* file;
    bool useStyleName;
  };
  // A part of a family name such as "DejaVu" is not enough to find a font. A missing file, a
  // directory or an empty path fails even though the font name beside it is valid: there is no
  // fallback from the file to the name.
  const Case cases[] = {
      {L"NoSuchFont", false, L"", false},
      {L"NoSuchFont", false, L"", true},
      {L"", false, L"", false},
      {L"DejaVu", false, L"", false},
      {L"DejaVu Sans", true, L"/nonexistent/font.ttf", false},
      {L"DejaVu Sans", true, L"/usr/share/fonts/truetype/dejavu", false},
      {L"DejaVu Sans", true, L"", false},
  };
  for (const Case& c : cases) {
    TextParams params = Params(L"AB");
    params.fontName = c.fontName;
    params.useFontFile = c.useFontFile;
    params.fontFilePath = c.file;
    params.useStyleName = c.useStyleName;
    params.style = TextStyle::Bold;
    EXPECT_FALSE(CreateTextGroupWithKyvBezierPath(params, true)) << std::wstring(c.fontName).size() << " "
                                                                 << std::wstring(c.file).size();
  }
}

TEST(TextOutlines, FontFileThatIsNotInstalledLoadsByPath) {
  const fs::path dir = fs::temp_directory_path() / "fyx-text-outline-font";
  fs::create_directories(dir);
  const fs::path copy = dir / "Private Font.ttf";
  fs::copy_file(kDejaVuSansFile, copy, fs::copy_options::overwrite_existing);

  TextParams params = Params(L"Ag");
  params.useFontFile = true;
  params.fontFilePath = copy.wstring();
  auto byFile = CreateTextGroupWithKyvBezierPath(params, true);
  auto byName = CreateTextGroupWithKyvBezierPath(Params(L"Ag"), true);
  // The copy goes before the assertions, since a failing ASSERT leaves the test at once and would
  // keep the directory on disk. It also shows that the finished group no longer needs the file.
  fs::remove_all(dir);
  ASSERT_TRUE(byFile && byName);
  EXPECT_EQ(Names(*byFile), (std::vector<std::wstring>{L"A", L"g"}));
  EXPECT_TRUE(SameOutlines(*byFile, *byName));
  // SameOutlines does not look at the groups' own matrices, so they are compared here.
  EXPECT_EQ(byFile->GetMatrix(), byName->GetMatrix());
}

TEST(TextOutlines, CanConvertFontToStyle) {
  struct Case {
    const wchar_t* name;
    TextStyle style;
    bool can;
  };
  // The answer is true only if the conversion leads to another font. "DejaVu Sans Bold" with Bold
  // is therefore false here, although creating text with the same pair works. Unknown or empty
  // names give false.
  const Case cases[] = {
      {L"DejaVu Sans", TextStyle::Bold, true},
      {L"DejaVuSans", TextStyle::Bold, true},
      {L"DejaVu Sans", TextStyle::Regular, false},  // the same font comes back
      {L"DejaVu Sans Bold", TextStyle::Bold, false},
      {L"DejaVuSans-Bold", TextStyle::Regular, false},
      {L"DejaVu Sans", static_cast<TextStyle>(4), false},
      {L"NoSuchFont", TextStyle::Bold, false},
      {L"", TextStyle::Bold, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CanConvertFontToStyle_OSX(c.name, c.style), c.can) << int(c.style) << " " << std::wstring(c.name).size();
}

TEST(TextOutlines, ElementsToSubPaths) {
  COutlinePath path;
  path.MoveTo({0, 0});
  path.LineTo({10, 0});
  path.CurveTo({12, 0}, {14, 2}, {14, 4});
  path.LineTo({0, 0.005});  // closes within 0.01: no closing segment
  path.Close();
  path.MoveTo({20, 0});
  path.LineTo({30, 0});
  path.LineTo({20, 0.02});  // 0.02 short of the start: a straight closing cubic
  path.Close();
  path.LineTo({40, 0});  // no move after the close: starts at its own end
  path.Close();
  path.MoveTo({50, 50});  // a lone move is a sub-path of one point

  // The list already holds one sub-path, which has to stay in front untouched. The returned 4
  // counts only the appended ones.
  std::vector<std::vector<PointF>> subPaths{{{-1, -1}}};
  EXPECT_EQ(AppendGlyphSubPaths(path, 0, path.ElementCount(), subPaths), 4);
  // A sub-path is its start point plus three points per segment, so n segments take 1 + 3n points.
  // A straight segment repeats its ends as control points: (0, 0) to (10, 0) adds (0, 0), (10, 0),
  // (10, 0). The first sub-path has three segments and so ten points.
  const std::vector<std::vector<PointF>> expected{
      {{-1, -1}},
      {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {12, 0}, {14, 2}, {14, 4}, {14, 4}, {0, 0.005f}, {0, 0.005f}},
      {{20, 0}, {20, 0}, {30, 0}, {30, 0}, {30, 0}, {20, 0.02f}, {20, 0.02f}, {20, 0.02f}, {20, 0}, {20, 0}},
      {{40, 0}, {40, 0}, {40, 0}, {40, 0}, {40, 0}, {20, 0}, {20, 0}},  // closed towards the last move
      {{50, 50}},
  };
  EXPECT_EQ(subPaths, expected);

  // A glyph whose first move went into the element before it starts from that move.
  std::vector<std::vector<PointF>> tail;
  // The range is half-open: elements 1 and 2 are the line and the curve, and the start (0, 0)
  // comes from the move at element 0.
  EXPECT_EQ(AppendGlyphSubPaths(path, 1, 3, tail), 1);
  EXPECT_EQ(tail, (std::vector<std::vector<PointF>>{{{0, 0}, {0, 0}, {10, 0}, {10, 0}, {12, 0}, {14, 2}, {14, 4}}}));
  std::vector<std::vector<PointF>> curveFirst;
  // The element before this range is a line, not a move, so the curve starts at its own first
  // control point, (12, 0), and not at (10, 0), where the line ended.
  EXPECT_EQ(AppendGlyphSubPaths(path, 2, 3, curveFirst), 1);
  EXPECT_EQ(curveFirst, (std::vector<std::vector<PointF>>{{{12, 0}, {12, 0}, {14, 2}, {14, 4}}}));

  std::vector<std::vector<PointF>> none;
  // An empty range and one beyond the path's twelve elements both return 0 and leave the list as
  // it was.
  EXPECT_EQ(AppendGlyphSubPaths(path, 4, 4, none), 0);
  EXPECT_EQ(AppendGlyphSubPaths(path, 100, 200, none), 0);
  EXPECT_TRUE(none.empty());
}

TEST(TextOutlines, PathsFromSubPathsAndCounts) {
  const std::vector<std::vector<PointF>> subPaths{
      {{0, 0}, {0, 0}, {10, 0}, {10, 0}},               // a straight segment
      {{0, 0}, {5, 5}, {15, 5}, {20, 0}, {25, -5}, {35, -5}, {40, 0}},
      {},
      {{7, 7}},
  };
  const auto paths = CreateKyvBezierPathGroupFromSubPaths(subPaths, {1, 0, 1, 1, 1, 2, -1});
  // Counts 1, 0, 1, 1, 1, 2: sub-path 0; none; 1; 2 (empty: dropped); 3; past the end
  // after 3 (nothing left: dropped). A negative count makes nothing.
  ASSERT_EQ(paths.size(), 3u);
  const auto curve = [&](std::size_t i) {
    auto path = std::dynamic_pointer_cast<CKyvBezierPath>(paths[i]);
    if (!path || path->GetCurveCount() != 1) throw std::runtime_error("one curve expected");
    return path->GetCurves()[0];
  };
  // The four points gain a copy of the first in front and of the last at the end, which makes two
  // full triples.
  EXPECT_EQ(curve(0).m_points.items(), (std::vector<PointF>{{0, 0}, {0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 0}}));
  EXPECT_EQ(curve(0).m_states.items(), (std::vector<StatesBezierPoint>{H, K, H, H, K, H}));
  EXPECT_EQ(curve(1).m_points.size(), 9u);
  // The middle anchor (20, 0) has its handles at (15, 5) and (25, -5). They are offset by (-5, 5)
  // and (5, -5), opposite and equally long, so its state is Symmetric.
  EXPECT_EQ(curve(1).m_states.items(),
            (std::vector<StatesBezierPoint>{H, K, H, H, StatesBezierPoint::Symmetric, H, H, K, H}));
  EXPECT_EQ(curve(2).m_points.items(), (std::vector<PointF>{{7, 7}, {7, 7}, {7, 7}}));
  EXPECT_EQ(paths[0]->GetName(), L"Path");

  EXPECT_TRUE(CreateKyvBezierPathGroupFromSubPaths(subPaths, {}).empty());
  EXPECT_TRUE(CreateKyvBezierPathGroupFromSubPaths(std::vector<std::vector<PointF>>{}, {1, 2, 3}).empty());
}

TEST(TextOutlines, PathsFromSplitUpSubPaths) {
  SubPathData<PointI> ints;
  ints.points = {{{0, 0}, {10, 0}}, {{0, 0}, {5, 5}, {15, 5}, {20, 0}}, {{1, 1}}};
  // The flags run parallel to the points: 1 marks an anchor, 0 a handle. An anchor without handles
  // beside it gets them at its own position, so {1, 1} becomes two full triples.
  ints.types = {{1, 1}, {1, 0, 0, 1}};  // the third has no flags: no curve
  // The first count puts two sub-paths into one path, as its two curves. The second takes the
  // sub-path without flags, and with no curve to hold, its path is left out.
  const auto paths = CreateKyvBezierPathGroupFromSubPaths(ints, {2, 1});
  ASSERT_EQ(paths.size(), 1u);
  auto path = std::dynamic_pointer_cast<CKyvBezierPath>(paths[0]);
  ASSERT_TRUE(path);
  ASSERT_EQ(path->GetCurveCount(), 2u);
  EXPECT_EQ(path->GetCurves()[0].m_points.items(), (std::vector<PointF>{{0, 0}, {0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 0}}));
  EXPECT_EQ(path->GetCurves()[1].m_points.items(),
            (std::vector<PointF>{{0, 0}, {0, 0}, {5, 5}, {15, 5}, {20, 0}, {20, 0}}));

  SubPathData<PointF> floats;
  floats.points = {{{0.5f, 0}, {10, 0}}};
  floats.types = {{1, 1}};
  // The 0 makes nothing, the 1 takes the only sub-path, and the 5 finds none left. Point 1 is the
  // first anchor, whose 0.5 must not be rounded as it would be in integers.
  const auto fromFloats = CreateKyvBezierPathGroupFromSubPaths(floats, {0, 1, 5});
  ASSERT_EQ(fromFloats.size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<CKyvBezierPath>(fromFloats[0])->GetCurves()[0].m_points[1], (PointF{0.5f, 0}));
}

}  // namespace text_outlines_test
