/*
 * Checks how a document's fill and line facet reads, changes and swaps the look of its paths, and
 * what it leaves in the settings used for new objects. Tests build a Drawing, flag paths with
 * kNodeSelected, call the facet and then compare the paths, the settings, the undo step or the
 * events sent. Reading is not free of effects: with a selection, GetProperties also copies the
 * common values into the settings, so the order of calls matters. Without a selection the settings
 * themselves are read and changed. Controls records the calls made on the user interface, in
 * order, as plain strings.
 */
#include "document/IFillLineProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "document/DrawObjectCreateSettings.h"
#include "draw/Group.h"

namespace fill_line_properties_facet_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Root;
using DocumentTest::Square;
using KyvSoftware::optional;
using Localization::LocalizableString;
using Properties = IFillLineProperties::Properties;
using State = Properties::State;

namespace {

// A document with two squares, a and b; b sits inside a group.
struct Drawing {
  std::unique_ptr<IDocument> document = MakeDocument();
  // Both paths are shared with the document tree, so a test can change or flag them through these
  // pointers and the facet sees the result without a lookup.
  std::shared_ptr<CKyvCurvePath> a = Square(0, 0, 10, L"a");
  std::shared_ptr<CKyvCurvePath> b = Square(20, 0, 10, L"b");
  // The group is added last and b is its only child. The undo test relies on this order when it
  // finds b again as the first child of the root's last child.
  Drawing() {
    auto group = std::make_shared<CGroup>();
    group->ChildAdd(b);
    Root(*document).ChildAdd(a);
    Root(*document).ChildAdd(group);
  }
  IFillLineProperties& Facet() { return *document->FillLineProperties(); }
  // Asks the document on each call, so a test that wants the state after a change must call it
  // after that change.
  DrawObjectCreateSettings Settings() { return DrawObjectCreateSettingsForDocument(document.get()); }
};

// Replaces the whole settings with fresh property objects, so colours and width fall back to the
// defaults of FillProperties and LineProperties. The last value is the source, set to 0 here; the
// tests see 2 for settings that no selection has touched and 1 once a selection was merged.
void SetSettings(IDocument& document, FillType fillType, bool lineVisible) {
  auto fill = std::make_shared<FillProperties>();
  fill->m_type = fillType;
  auto line = std::make_shared<LineProperties>();
  line->m_visible = lineVisible;
  SetDrawObjectCreateSettingsForDocument(&document, {fill, line, 0});
}

// The nearest table entry wins, and values outside the table go to its ends: -3 gives index 0 and
// 1000 gives index 15. 44 is nearest to 40, which is index 9. NaN compares false with every
// number, so its row pins a defined answer of 0.
TEST(FillLineProperties, NearestWidthIndex) {
  const struct {
    float width;
    unsigned long index;
  } cases[] = {
      {7.5f, 2},  // exactly between 5 and 10: the lower index
      {0, 0},     {1000, 15}, {1.75f, 0}, {2.4f, 1}, {100, 15}, {44, 9}, {-3, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Properties::IndexFromWidthT(Properties::s_widthsForIndices2, c.width), c.index) << c.width;
}

// An empty selection must leave the settings alone, which the source of 2 after the read shows; a
// merge would have left 1.
TEST(FillLineProperties, WithoutSelectionTheSettingsAnswerAndNothingIsWrittenBack) {
  Drawing d;
  const Properties p = d.Facet().GetProperties({});
  EXPECT_EQ(p.line, State::On);
  EXPECT_EQ(p.widthIndex, optional<unsigned long>(2ul));  // width 5
  EXPECT_EQ(p.lineColor, optional<Color>(0xFFA43CACu));
  EXPECT_EQ(p.fill, State::On);
  EXPECT_EQ(p.fillColor, optional<Color>(0xFFD18EE5u));
  EXPECT_EQ(d.Settings().source, 2);

  // Settings with a gradient read Off, never Mixed.
  SetSettings(*d.document, FillGradient, false);
  // For a selected path a gradient reads Mixed instead, so the two ways of reading need their own
  // rules.
  const Properties q = d.Facet().GetProperties({});
  EXPECT_EQ(q.fill, State::Off);
  EXPECT_EQ(q.line, State::Off);
}

// Values on which the selected paths agree are reported and stored in the settings; where they
// differ, the result is empty and the settings keep what they had. Widths are compared by table
// index and not by exact value, so 10 and 9 agree on index 3.
TEST(FillLineProperties, TheSelectionIsMergedAndItsCommonValuesBecomeTheSettings) {
  Drawing d;
  d.a->AddFlags(kNodeSelected);
  d.b->AddFlags(kNodeSelected);
  d.a->GetLine().m_colour = 0xFF000001;
  d.b->GetLine().m_colour = 0xFF000002;
  d.a->GetLine().m_width = 10;
  d.b->GetLine().m_width = 9;  // nearest entry also 10
  d.a->GetFill().m_colour = 0xFF0000AA;
  d.b->GetFill().m_colour = 0xFF0000AA;

  // This call does the storing as well, so it has to come before the settings are read below.
  const Properties p = d.Facet().GetProperties({});
  EXPECT_EQ(p.line, State::On);
  EXPECT_EQ(p.widthIndex, optional<unsigned long>(3ul));
  EXPECT_FALSE(p.lineColor.has_value());
  EXPECT_EQ(p.fill, State::On);
  EXPECT_EQ(p.fillColor, optional<Color>(0xFF0000AAu));

  // The source of 1 marks settings that were taken from a selection.
  const DrawObjectCreateSettings s = d.Settings();
  EXPECT_EQ(s.source, 1);
  EXPECT_EQ(s.line->m_colour, 0xFFA43CACu) << "mixed line colours leave the settings' colour";
  EXPECT_EQ(s.line->m_width, 10.0f);
  EXPECT_EQ(s.fill->m_colour, 0xFF0000AAu);
}

// A single path can read Mixed too: a gradient or FillZolt fill is neither plainly on nor off.
// FillNone alone reads Off, and becomes Mixed only beside a path that is filled.
TEST(FillLineProperties, DisagreementsAndUnusualFillsReadMixed) {
  const struct {
    const char* what;
    bool bLineVisible;
    FillType aFill;
    FillType bFill;
    bool selectB;
    State line;
    State fill;
  } cases[] = {
      {"one gradient path", true, FillGradient, FillSolid, false, State::On, State::Mixed},
      {"one robot-filled path", true, FillZolt, FillSolid, false, State::On, State::Mixed},
      {"one unfilled path", true, FillNone, FillSolid, false, State::On, State::Off},
      {"filled and unfilled", true, FillSolid, FillNone, true, State::On, State::Mixed},
      {"line on and off", false, FillSolid, FillSolid, true, State::Mixed, State::On},
  };
  for (const auto& c : cases) {
    Drawing d;
    d.a->AddFlags(kNodeSelected);
    // Where b is not selected, its solid fill and visible line must have no influence on the
    // result.
    if (c.selectB) d.b->AddFlags(kNodeSelected);
    d.a->GetFill().m_type = c.aFill;
    d.b->GetFill().m_type = c.bFill;
    d.b->GetLine().m_visible = c.bLineVisible;
    const Properties p = d.Facet().GetProperties({});
    EXPECT_EQ(p.line, c.line) << c.what;
    EXPECT_EQ(p.fill, c.fill) << c.what;
  }
}

// Records the calls the controls receive.
class Controls : public Properties::UpdateHandler {
 public:
  void SetLineWidthToIndex(int index) override { calls.push_back("width " + std::to_string(index)); }
  void SetLineWidthToShowMixed() override { calls.push_back("width mixed"); }
  void SetLineWidthControlDisabled() override { calls.push_back("width disabled"); }
  void SetLineColorToShowSymbolAndBlank(char symbol) override { calls.push_back(std::string("line ") + symbol); }
  // The components arrive as alpha, red, green, blue. 0x80FF1002 is therefore recorded as
  // 128,255,16,2.
  void SetLineColor(unsigned char a, unsigned char r, unsigned char g, unsigned char b) override {
    calls.push_back("line " + Argb(a, r, g, b));
  }
  void SetFillColorToShowSymbolAndBlank(char symbol) override { calls.push_back(std::string("fill ") + symbol); }
  void SetFillColor(unsigned char a, unsigned char r, unsigned char g, unsigned char b) override {
    calls.push_back("fill " + Argb(a, r, g, b));
  }
  // The button removes the fill, so checked means that the fill is off. The line button below
  // works the same way round.
  void CheckOrUncheckFillRemoveButton(bool checked) override { calls.push_back(checked ? "fill-off" : "fill-on"); }
  void CheckOrUncheckLineRemoveButton(bool checked) override { calls.push_back(checked ? "line-off" : "line-on"); }
  void EnableOrDisableSwapColorsButton(bool enabled) override { calls.push_back(enabled ? "swap" : "no swap"); }
  std::vector<std::string> calls;

 private:
  static std::string Argb(int a, int r, int g, int b) {
    return std::to_string(a) + "," + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
  }
};

// The whole list is compared, so the order counts too: width, line colour, fill colour, line
// button, fill button, swap. A line that is Off shows x even though a colour is known, and a Mixed
// line hides a common width. Swapping is refused in the rows with a Mixed state, while a missing
// line colour alone does not prevent it.
TEST(FillLineProperties, TheStateReachesTheControls) {
  const struct {
    const char* what;
    Properties p;
    std::vector<std::string> calls;
  } cases[] = {
      {"all on",
       {State::On, 4ul, Color(0x80FF1002), State::On, Color(0xFF000000)},
       {"width 4", "line 128,255,16,2", "fill 255,0,0,0", "line-on", "fill-on", "swap"}},
      {"line off, fill mixed",
       {State::Off, {}, Color(0xFF000001), State::Mixed, Color(0xFF000002)},
       {"width disabled", "line x", "fill ?", "line-off", "fill-on", "no swap"}},
      {"line mixed with a common width",
       {State::Mixed, 3ul, {}, State::Off, {}},
       {"width mixed", "line ?", "fill ?", "line-on", "fill-off", "no swap"}},
      {"line on, widths differ",
       {State::On, {}, {}, State::On, Color(0x01020304)},
       {"width mixed", "line ?", "fill 1,2,3,4", "line-on", "fill-on", "swap"}},
  };
  for (const auto& c : cases) {
    Controls controls;
    c.p.ApplyUpdatesToUI(controls);
    EXPECT_EQ(controls.calls, c.calls) << c.what;
  }
}

// Runs the real path from selection to controls, where the table above starts from ready-made
// states.
TEST(FillLineProperties, AGradientPathDisablesSwapAndTwoLineColoursShowAQuestionMark) {
  Drawing d;
  d.a->AddFlags(kNodeSelected);
  d.a->GetFill().m_type = FillGradient;
  Controls one;
  d.Facet().GetProperties({}).ApplyUpdatesToUI(one);
  // The swap button is the last control updated, so back() picks its call.
  EXPECT_EQ(one.calls.back(), "no swap");

  d.a->GetFill().m_type = FillSolid;
  d.b->AddFlags(kNodeSelected);
  d.b->GetLine().m_colour = 0xFF123456;
  Controls two;
  d.Facet().GetProperties({}).ApplyUpdatesToUI(two);
  // Index 1 is the line colour, which follows the width.
  EXPECT_EQ(two.calls[1], "line ?");
}

// Hiding the line of an unfilled path would leave nothing to see, so the fill turns solid. It
// takes the colour it still held while it was off, and the hidden line keeps its width of 30 for
// when it is shown again.
TEST(FillLineProperties, LineOffMakesTheFillSolidInItsOldColour) {
  Drawing d;
  d.b->AddFlags(kNodeSelected);
  d.b->GetFill().m_type = FillNone;
  d.b->GetFill().m_colour = 0xFF445566;
  d.b->GetLine().m_width = 30;
  // Taken after the setup above, so only the facet's own changes count. Two things change, the
  // fill type and the line's visibility, and the id moves on by two.
  const std::int32_t changeId = d.b->GetChangeID();
  // Both logs start after the setup too, since the checks below expect exactly one stored step and
  // one event.
  DidStoreLog stores(*d.document);
  EventLog log;

  d.Facet().SetLineOff();
  EXPECT_EQ(d.b->GetFill().m_type, FillSolid);
  EXPECT_EQ(d.b->GetFill().m_colour, 0xFF445566u);
  EXPECT_FALSE(d.b->GetLine().m_visible);
  EXPECT_EQ(d.b->GetLine().m_width, 30.0f);
  EXPECT_EQ(d.b->GetChangeID(), changeId + 2);
  EXPECT_TRUE(d.a->GetLine().m_visible) << "unselected paths stay";
  const LocalizableString name{"undo.properties_set_line_off", "Set Line Off"};
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), name}}));
  // The event carries the sender as a bare address, so the facet's address is converted to void*
  // before comparing.
  void* facet = &d.Facet();
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0", facet}}));
  EXPECT_FALSE(d.Settings().line->m_visible);

  EXPECT_EQ(d.document->UndoRedo()->ApplyUndo(), name.key);
  // The path is looked up in the tree again rather than through d.b, so the check holds even if
  // undo puts another node object in its place. The cast relies on the layout made by Drawing.
  const auto& restored = static_cast<const CKyvCurvePath&>(**Root(*d.document).GetKids().back()->GetKids().begin());
  EXPECT_TRUE(restored.GetLine().m_visible);
  EXPECT_EQ(restored.GetFill().m_type, FillNone);
}

// The mirror of the rule for the line: removing the fill of a path whose line is hidden brings the
// line back. The fill colour survives under FillNone, which is what lets a later change restore
// it.
TEST(FillLineProperties, FillOffMakesAHiddenLineVisible) {
  Drawing d;
  d.a->AddFlags(kNodeSelected);
  d.a->GetLine().m_visible = false;
  d.a->GetFill().m_colour = 0xFF00FF00;
  d.Facet().SetFillOff();
  EXPECT_TRUE(d.a->GetLine().m_visible);
  EXPECT_EQ(d.a->GetFill().m_type, FillNone);
  EXPECT_EQ(d.a->GetFill().m_colour, 0xFF00FF00u);
  EXPECT_EQ(d.document->UndoRedo()->CanUndo(), std::string("undo.properties_set_fill_off"));
}

// A path and the settings are judged separately. With a hidden line the path stays at 5 while the
// settings, whose own line is visible, take 40. An index outside the table gives width 1 instead
// of reading past its end.
TEST(FillLineProperties, LineWidthByIndex) {
  const struct {
    const char* what;
    bool visible;
    unsigned long index;
    float width;
    float settingsWidth;  // the settings' line is visible
  } cases[] = {
      {"visible line", true, 9, 40, 40},
      {"index beyond the table", true, 20, 1, 1},
      {"hidden line keeps its width", false, 9, 5, 40},
  };
  for (const auto& c : cases) {
    Drawing d;
    d.a->AddFlags(kNodeSelected);
    d.a->GetLine().m_visible = c.visible;
    d.Facet().SetLineWidth(c.index);
    EXPECT_EQ(d.a->GetLine().m_width, c.width) << c.what;
    EXPECT_EQ(d.a->GetLine().m_visible, c.visible) << c.what;
    // A selected path was found: one step, even when it did not change.
    EXPECT_EQ(d.document->UndoRedo()->CanUndo(), std::string("undo.properties_set_line_width")) << c.what;
    EXPECT_EQ(d.Settings().line->m_width, c.settingsWidth) << c.what;
  }
}

// Choosing a colour implies wanting to see it: a hidden line is shown, and a gradient fill is
// replaced by a solid one.
TEST(FillLineProperties, ColoursShowLineAndMakeFillSolid) {
  Drawing d;
  d.a->AddFlags(kNodeSelected);
  d.a->GetLine().m_visible = false;
  d.a->GetFill().m_type = FillGradient;
  d.Facet().SetLineColor(0xFF010203);
  d.Facet().SetFillColor(0xFF040506);
  EXPECT_TRUE(d.a->GetLine().m_visible);
  EXPECT_EQ(d.a->GetLine().m_colour, 0xFF010203u);
  EXPECT_EQ(d.a->GetFill().m_type, FillSolid);
  EXPECT_EQ(d.a->GetFill().m_colour, 0xFF040506u);
  const DrawObjectCreateSettings s = d.Settings();
  EXPECT_EQ(s.line->m_colour, 0xFF010203u);
  EXPECT_EQ(s.fill->m_colour, 0xFF040506u);
}

// Selected paths are found at every depth and beside empty groups and null entries; the
// unselected ones, and a selected group's own unselected paths, stay as they were.
TEST(FillLineProperties, SelectedPathsAreFoundAtEveryDepth) {
  const std::unique_ptr<IDocument> document = MakeDocument();
  std::vector<std::shared_ptr<CKyvCurvePath>> paths;
  for (int i = 0; i < 6; ++i) paths.push_back(Square(static_cast<float>(20 * i), 0, 10));
  auto outer = std::make_shared<CGroup>(), inner = std::make_shared<CGroup>(), empty = std::make_shared<CGroup>();
  auto last = std::make_shared<CGroup>();
  // Path 1 ends up two groups deep, next to an empty group, so the search must go down and come
  // back up to reach the later ones.
  inner->ChildAdd(paths[1]);
  inner->ChildAdd(empty);
  outer->ChildAdd(inner);
  outer->ChildAdd(paths[2]);
  last->ChildAdd(paths[4]);
  last->ChildAdd(paths[5]);
  // Only the group is flagged here. Path 4 inside it is not, and must keep its colour.
  last->AddFlags(kNodeSelected);
  auto& root = Root(*document);
  root.ChildAdd(paths[0]);
  root.ChildAdd(outer);
  // Pushed straight into the list of children to get a null entry in the middle; path 3 comes
  // after it and must still be found.
  root.GetKids().push_back(nullptr);
  root.ChildAdd(paths[3]);
  root.ChildAdd(last);
  // The selected paths are those with odd indices, which the loop below uses to tell them apart.
  for (int selected : {1, 3, 5}) paths[static_cast<std::size_t>(selected)]->AddFlags(kNodeSelected);
  // One differing colour is enough to leave the common colour empty before the change.
  paths[5]->GetLine().m_colour = 0xFF000001;

  const Properties before = document->FillLineProperties()->GetProperties({});
  EXPECT_FALSE(before.lineColor.has_value());  // the three selected disagree
  document->FillLineProperties()->SetLineColor(0xFF0A0B0C);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const bool selected = i % 2 == 1;
    EXPECT_EQ(paths[i]->GetLine().m_colour, selected ? 0xFF0A0B0Cu : LineProperties().m_colour) << i;
  }
  const Properties after = document->FillLineProperties()->GetProperties({});
  ASSERT_TRUE(after.lineColor.has_value());
  EXPECT_EQ(*after.lineColor, 0xFF0A0B0Cu);
}

// With no selected path there is nothing to undo, so no step is stored. One change event is still
// sent, because the settings did change.
TEST(FillLineProperties, WithoutSelectionOnlyTheSettingsChange) {
  Drawing d;
  DidStoreLog stores(*d.document);
  EventLog log;
  d.Facet().SetLineColor(0xFF0A0B0C);
  EXPECT_EQ(d.a->GetLine().m_colour, LineProperties().m_colour);
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo().has_value());
  EXPECT_TRUE(stores.calls.empty());
  void* facet = &d.Facet();
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0", facet}}));
  EXPECT_EQ(d.Settings().line->m_colour, 0xFF0A0B0Cu);
}

// The settings follow the same rule as the paths: off on one side turns the other on.
TEST(FillLineProperties, SettingsKeepSomethingVisible) {
  // The lambdas capture nothing, so they convert to the plain function pointer in the table.
  const struct {
    const char* what;
    FillType fill;
    bool lineVisible;
    void (*change)(IFillLineProperties&);
    FillType expectedFill;
    bool expectedLine;
  } cases[] = {
      {"line off", FillNone, true, [](IFillLineProperties& f) { f.SetLineOff(); }, FillSolid, false},
      {"fill off", FillSolid, false, [](IFillLineProperties& f) { f.SetFillOff(); }, FillNone, true},
      {"line colour keeps the fill", FillNone, false, [](IFillLineProperties& f) { f.SetLineColor(1); }, FillNone,
       true},
      {"fill colour keeps the line", FillNone, false, [](IFillLineProperties& f) { f.SetFillColor(1); }, FillSolid,
       false},
      {"width keeps a hidden line hidden", FillSolid, false, [](IFillLineProperties& f) { f.SetLineWidth(3); },
       FillSolid, false},
      {"swap may hide both", FillSolid, true,
       [](IFillLineProperties& f) { f.SwapColors(State::Off, {}, State::Mixed, {}); }, FillNone, false},
  };
  // A new Drawing for each row, with nothing selected, so the change acts on the settings alone.
  // The swap row is the exception to the rule: a line that was Off gives FillNone, a Mixed fill
  // gives a hidden line, and neither is turned back on.
  for (const auto& c : cases) {
    Drawing d;
    SetSettings(*d.document, c.fill, c.lineVisible);
    c.change(d.Facet());
    const DrawObjectCreateSettings s = d.Settings();
    EXPECT_EQ(s.fill->m_type, c.expectedFill) << c.what;
    EXPECT_EQ(s.line->m_visible, c.expectedLine) << c.what;
  }
}

// State and colour move together. The visible blue line becomes a solid blue fill, and the missing
// fill becomes a hidden line that still carries the red.
TEST(FillLineProperties, SwapExchangesLineAndFill) {
  Drawing d;
  d.a->AddFlags(kNodeSelected);
  d.a->GetLine().m_colour = 0xFF0000FF;
  d.a->GetFill().m_colour = 0xFFFF0000;
  d.a->GetFill().m_type = FillNone;
  // The values to exchange are read first and handed over, so the swap works from what the user
  // was shown.
  const Properties p = d.Facet().GetProperties({});
  d.Facet().SwapColors(p);
  EXPECT_FALSE(d.a->GetLine().m_visible);
  EXPECT_EQ(d.a->GetLine().m_colour, 0xFFFF0000u);
  EXPECT_EQ(d.a->GetFill().m_type, FillSolid);
  EXPECT_EQ(d.a->GetFill().m_colour, 0xFF0000FFu);
  EXPECT_EQ(d.document->UndoRedo()->CanUndo(), std::string("undo.properties_swap_colors"));
}

}  // namespace

}  // namespace fill_line_properties_facet_test
