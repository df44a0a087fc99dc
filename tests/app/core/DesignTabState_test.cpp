/*
 * Checks how the line and fill controls follow the selected paths of a drawing, and how actions on
 * those controls change the paths. The fixture hands DesignTabState a Host of lambdas that supply
 * a test document and record what the state shows in the wells and the width popup. Tests add
 * paths, trigger an update through Refresh, a notification or windowDidUpdate, and compare the
 * recordings, the state's flags and the announced keys. User defaults and the main scheduler are
 * global, so the fixture replaces them for each test and puts them back or clears them afterwards.
 */
#include "core/DesignTabState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestWindowDocument.h"
#include "core/DocumentCore.h"
#include "core/Preferences.h"
#include "core/Scheduler.h"
#include "core/UserDecimalPoint.h"
#include "core/UserDefaults.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "document/IUndoRedo.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"

namespace design_tab_state_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using State = RI::IFillLineProperties::State;
using WellShow = DesignTabState::WellShow;

using WindowDocument = TestWindowDocument;

// Builds the expected show for a well that has a symbol in place of a colour: in these tests 'x'
// for a removed line and '?' for mixed values. A char argument selects this overload, a Color the
// one below.
WellShow Shows(char symbol) {
  WellShow show;
  show.indeterminate = symbol;
  return show;
}

// Splits a packed colour into alpha, red, green and blue, each cast keeping the low eight bits:
// 0xFF102030 becomes {255, 16, 32, 48}.
WellShow Shows(RI::Color colour) {
  WellShow show;
  show.argb = {static_cast<std::uint8_t>(colour >> 24), static_cast<std::uint8_t>(colour >> 16),
               static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour)};
  return show;
}

class DesignTabStateTest : public testing::Test {
 protected:
  // SetStandardUserDefaults returns the store it replaces, which is kept for the destructor.
  // Preferences set by a test thus end with its in-memory store.
  DesignTabStateTest() : previous_(Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>())) {
    Runtime::SetMainScheduler(&scheduler_);
    // The hooks capture the fixture and append to its vectors, so the state must not outlive those
    // members.
    DesignTabState::Host host;
    host.coreDocument = [this] { return document_.pdDoc(); };
    host.windowDocument = [this]() -> DocumentCore* { return &document_; };
    host.showLineWell = [this](const WellShow& show) { lineWell_.push_back(show); };
    host.showFillWell = [this](const WellShow& show) { fillWell_.push_back(show); };
    host.fillLineWidths = [this](const std::vector<std::string>& titles) { titles_ = titles; };
    state_ = std::make_unique<DesignTabState>(std::move(host));
    state_->DidChange().AddObserver([this](const std::string& key) { announced_.push_back(key); });
  }
  ~DesignTabStateTest() override {
    // Members are destroyed in reverse order of declaration, which would take the recording
    // vectors before state_. Resetting it here ends the state while the members its hooks use, and
    // the scheduler, are still in place.
    state_.reset();
    Runtime::SetMainScheduler(nullptr);
    Runtime::SetStandardUserDefaults(std::move(previous_));
  }

  RI::IDocument& Drawing() { return *document_.pdDoc(); }

  // A selected (or not) open path of the line width (tenths), colours and states.
  RI::CKyvCurvePath& AddPath(float width, RI::Color line, bool lineShown, RI::Color fill, bool filled,
                             bool selected = true) {
    auto path = std::make_shared<RI::CKyvCurvePath>();
    const KyvSoftware::CommonTypes::PointF points[] = {{0, 0}, {100, 0}, {100, 100}};
    const int corners[] = {1, 1, 1};
    path->AddCurve(points, corners, 3);
    path->GetLine().m_width = width;
    path->GetLine().m_colour = line;
    path->GetLine().m_visible = lineShown;
    path->GetFill().m_colour = fill;
    // An unfilled path keeps its fill colour; its type alone says that there is no fill.
    path->GetFill().m_type = filled ? RI::FillSolid : RI::FillNone;
    if (selected) path->AddFlags(RI::kNodeSelected);
    // The local shared pointer ends with this method, so the returned reference relies on the
    // drawing keeping the path it is given here.
    Drawing().RootNode()->Get()->ChildAdd(path);
    return *path;
  }

  // Clears the recordings first, so a comparison afterwards sees the output of this one update and
  // nothing from the setup.
  void Refresh() {
    lineWell_.clear();
    fillWell_.clear();
    announced_.clear();
    state_->updateDesignLineFillControls();
  }

  // Counts the announcements of a key since announced_ was last cleared.
  int Count(const std::string& key) const { return static_cast<int>(std::count(announced_.begin(), announced_.end(), key)); }

  Runtime::ManualScheduler scheduler_;
  // Declared before document_, and so initialised first: the in-memory store is already installed
  // when the document is built.
  std::unique_ptr<Runtime::IUserDefaults> previous_;
  WindowDocument document_;
  std::unique_ptr<DesignTabState> state_;
  std::vector<WellShow> lineWell_;
  std::vector<WellShow> fillWell_;
  std::vector<std::string> titles_;
  std::vector<std::string> announced_;
};

TEST(DesignTabValues, WidthTitlesInMillimetresAndInches) {
  EXPECT_EQ(LineWidthTitles(false),
            (std::vector<std::string>{"0.1 mm", "0.25 mm", "0.5 mm", "1 mm", "1.5 mm", "2 mm", "2.5 mm", "3 mm",
                                      "3.5 mm", "4 mm", "5 mm", "6 mm", "7 mm", "8 mm", "9 mm", "10 mm"}));
  // The inch titles match the millimetre widths after rounding: 0.1 mm is about 0.0039 inches and
  // reads 0.004, 8 mm is about 0.315 and reads 0.31. Trailing zeros stay, as in 0.10 for 2.5 mm.
  EXPECT_EQ(LineWidthTitles(true),
            (std::vector<std::string>{"0.004\"", "0.01\"", "0.02\"", "0.04\"", "0.06\"", "0.08\"", "0.10\"", "0.12\"",
                                      "0.14\"", "0.16\"", "0.20\"", "0.24\"", "0.28\"", "0.31\"", "0.35\"",
                                      "0.39\""}));
  // The user's decimal mark; whole millimetres have none.
  Runtime::SetUserDecimalPointProvider([] { return L','; });
  const std::vector<std::string> millimetres = LineWidthTitles(false);
  const std::vector<std::string> inches = LineWidthTitles(true);
  // The provider is global, so it is emptied again before the checks; otherwise later tests would
  // get commas too.
  Runtime::SetUserDecimalPointProvider({});
  EXPECT_EQ(millimetres[1], "0,25 mm");
  EXPECT_EQ(millimetres[3], "1 mm");
  EXPECT_EQ(inches[0], "0,004\"");
}

TEST(DesignTabValues, WellColoursAreOpaqueAndClamped) {
  // With truncation these results need a scale between 255 and 256: 0.999 times 255 would end at
  // 254, and 0.5 times 256 would give 128.
  EXPECT_EQ(ColorFromWellComponents({1.0, 0.5, 0.0}), 0xFFFF7F00u);
  // Truncated, not rounded: 0.5 gives 127, 0.999 still 255.
  EXPECT_EQ(ColorFromWellComponents({0.2, 0.6, 0.999}), 0xFF3399FFu);
  // Components outside 0 to 1 are clamped before they are packed: -0.5 gives 00, 1.5 and 2.0 give
  // FF.
  EXPECT_EQ(ColorFromWellComponents({-0.5, 1.5, 2.0}), 0xFF00FFFFu);
}

TEST(DesignTabValues, ToleranceForTraceToolsSmoothingAlsoForFreehand) {
  for (const char* trace : {"traceArea", "traceLine", "traceAreaWithHole"}) {
    EXPECT_TRUE(ToolUsesTolerance(trace)) << trace;
    EXPECT_TRUE(ToolUsesSmoothing(trace)) << trace;
  }
  // Freehand is the one name tested here for which the two answers differ.
  EXPECT_FALSE(ToolUsesTolerance("createFreehand"));
  EXPECT_TRUE(ToolUsesSmoothing("createFreehand"));
  for (const char* other : {"selectDefault", "createPoint", "createBezier", "knife", ""}) {
    EXPECT_FALSE(ToolUsesTolerance(other)) << other;
    EXPECT_FALSE(ToolUsesSmoothing(other)) << other;
  }
}

TEST_F(DesignTabStateTest, OneSelectedPathIsShownAsItIs) {
  state_->setupDtLineWidths();
  ASSERT_EQ(titles_.size(), 16u);
  // There is one tag more than there are titles, because the mixed entry comes first. A width's
  // popup index is therefore its tag plus one: tag 15 sits at index 16.
  ASSERT_EQ(state_->lineWidthTags().size(), 17u);
  EXPECT_EQ(state_->lineWidthTags()[0], DesignTabState::kMixedWidthTag);
  EXPECT_EQ(state_->lineWidthTags()[16], 15);

  AddPath(20, 0xFF102030u, true, 0xFF405060u, true);
  Refresh();
  EXPECT_TRUE(state_->dtLineWidthEnabled());
  EXPECT_TRUE(state_->dtLineWidthMixedIsHidden());
  // Width index 5 (2 mm) sits after the mixed entry.
  EXPECT_EQ(state_->dtLineWidthSelectedIndex(), 6);
  EXPECT_EQ(lineWell_, std::vector<WellShow>{Shows(0xFF102030u)});
  EXPECT_EQ(fillWell_, std::vector<WellShow>{Shows(0xFF405060u)});
  EXPECT_FALSE(state_->dtLineRemovedIsChecked());
  EXPECT_FALSE(state_->dtFillRemovedIsChecked());
  EXPECT_TRUE(state_->dtSwapColorIsEnabled());
  EXPECT_EQ(state_->merged().line, State::On);

  // Every flag is announced on every refresh, changed or not.
  Refresh();
  // Refresh empties announced_ beforehand, so a count of 1 belongs to this second update, in which
  // no value has changed.
  for (const char* key : {"dtLineWidthEnabled", "dtLineRemovedIsChecked", "dtFillRemovedIsChecked",
                          "dtSwapColorIsEnabled"}) {
    EXPECT_EQ(Count(key), 1) << key;
  }
}

TEST_F(DesignTabStateTest, DifferentWidthsShowTheMixedEntryAndChoosingItChangesNothing) {
  state_->setupDtLineWidths();
  // Widths are in tenths of a millimetre, so the two paths are 1 mm and 5 mm wide. Their colours
  // agree, leaving the width as the one difference.
  AddPath(10, 0xFF000000u, true, 0xFFFFFFFFu, true);
  AddPath(50, 0xFF000000u, true, 0xFFFFFFFFu, true);
  Refresh();
  EXPECT_TRUE(state_->dtLineWidthEnabled());
  EXPECT_FALSE(state_->dtLineWidthMixedIsHidden());
  EXPECT_EQ(state_->dtLineWidthSelectedIndex(), 0);

  // The undo state is compared before and after, since choosing the mixed entry must not register
  // a step.
  const auto undoBefore = Drawing().UndoRedo()->CanUndo();
  state_->lineWidthChanged(DesignTabState::kMixedWidthTag);
  EXPECT_EQ(Drawing().UndoRedo()->CanUndo(), undoBefore);
  Refresh();
  EXPECT_FALSE(state_->dtLineWidthMixedIsHidden());

  // A width for both: one step, and the drawing's announcement refreshes the tab.
  state_->addObservers();
  announced_.clear();
  // Tag 9 is 4 mm, which sits at index 10 behind the mixed entry. Refresh is not called here: the
  // index can be right just because the observers added above react to the change.
  state_->lineWidthChanged(9);
  EXPECT_TRUE(Drawing().UndoRedo()->CanUndo().has_value());
  EXPECT_TRUE(state_->dtLineWidthMixedIsHidden());
  EXPECT_EQ(state_->dtLineWidthSelectedIndex(), 10);
}

TEST_F(DesignTabStateTest, RemovedLineAndMixedColoursShowTheirSymbols) {
  AddPath(10, 0xFF112233u, false, 0xFF445566u, true);
  Refresh();
  EXPECT_EQ(lineWell_, std::vector<WellShow>{Shows('x')});
  EXPECT_TRUE(state_->dtLineRemovedIsChecked());
  // One common width: the popup stays enabled with it.
  EXPECT_TRUE(state_->dtLineWidthEnabled());

  // The second path has the same line colour as the first, so the '?' in the line well comes from
  // the visibility alone.
  AddPath(10, 0xFF112233u, true, 0xFF000000u, true);
  Refresh();
  // Line shown and hidden: mixed; two fill colours: none.
  EXPECT_EQ(lineWell_, std::vector<WellShow>{Shows('?')});
  EXPECT_EQ(fillWell_, std::vector<WellShow>{Shows('?')});
  // A line hidden in one path and shown in the other does not count as removed.
  EXPECT_FALSE(state_->dtLineRemovedIsChecked());
  EXPECT_FALSE(state_->dtSwapColorIsEnabled());
}

TEST_F(DesignTabStateTest, HiddenLinesOfDifferentWidthsDisableThePopup) {
  AddPath(10, 0xFF000000u, false, 0xFF445566u, true);
  AddPath(50, 0xFF000000u, false, 0xFF445566u, true);
  Refresh();
  // Hidden lines without a common width leave the popup disabled. Visible lines of different
  // widths show the mixed entry instead, and a hidden line with a single width keeps the popup
  // enabled.
  EXPECT_FALSE(state_->dtLineWidthEnabled());
  EXPECT_TRUE(state_->dtLineRemovedIsChecked());
}

TEST_F(DesignTabStateTest, ActionsChangeTheSelectionThroughTheFacet) {
  RI::CKyvCurvePath& path = AddPath(10, 0xFF112233u, true, 0xFF445566u, true);
  // The last argument leaves this path unselected, so it lies in the drawing but outside the
  // selection.
  AddPath(10, 0xFF000000u, true, 0xFF000000u, true, false);
  state_->lineColorChanged(std::array<double, 3>{1.0, 0.0, 0.5});
  EXPECT_EQ(path.GetLine().m_colour, 0xFFFF007Fu);
  state_->fillColorChanged(std::array<double, 3>{0.0, 1.0, 0.0});
  EXPECT_EQ(path.GetFill().m_colour, 0xFF00FF00u);
  // A well without colour does nothing.
  state_->fillColorChanged(std::nullopt);
  EXPECT_EQ(path.GetFill().m_colour, 0xFF00FF00u);

  // This test adds no observers, so the state is brought up to date with the two new colours by
  // hand before they are swapped.
  Refresh();
  state_->dtSwapColor();
  EXPECT_EQ(path.GetLine().m_colour, 0xFF00FF00u);
  EXPECT_EQ(path.GetFill().m_colour, 0xFFFF007Fu);
  // A click toggles: the line was visible and is hidden now, and the next click takes the fill
  // away in the same way.
  state_->dtLineRemovedIsClicked();
  EXPECT_FALSE(path.GetLine().m_visible);
  state_->dtFillRemovedIsClicked();
  EXPECT_EQ(path.GetFill().m_type, RI::FillNone);
}

TEST_F(DesignTabStateTest, OnlyContentAndSelectionChangesRefresh) {
  state_->addObservers();
  state_->addObservers();
  AddPath(10, 0xFF112233u, true, 0xFF445566u, true);
  // Drops whatever adding the path has recorded through the observers, so the counts below start
  // from zero.
  lineWell_.clear();
  RI::g_ntfyDocumentDidChange.Notify(&Drawing(), RI::DocumentChangeFlags{RI::EDocumentChangeFlag::Background}, nullptr);
  RI::g_ntfyDocumentDidChange.Notify(&Drawing(), RI::DocumentChangeFlags{RI::EDocumentChangeFlag::TraceTolerance},
                                     nullptr);
  EXPECT_TRUE(lineWell_.empty());
  // Added once however often asked: one refresh per change.
  RI::g_ntfyDocumentDidChange.Notify(&Drawing(), RI::DocumentChangeFlags{RI::EDocumentChangeFlag::Selection}, nullptr);
  EXPECT_EQ(lineWell_.size(), 1u);
  RI::g_ntfyDocumentDidChange.Notify(&Drawing(), RI::DocumentChangeFlags{RI::EDocumentChangeFlag::Objects}, nullptr);
  EXPECT_EQ(lineWell_.size(), 2u);

  // A preferences change sets the titles up again in the units, then refreshes.
  RI::Preferences::SetPrefSetting("units", Runtime::DefaultsValue(1));
  RI::g_prefsChangesNotify.Notify(RI::Preferences());
  ASSERT_EQ(titles_.size(), 16u);
  EXPECT_EQ(titles_[0], "0.004\"");
  // Changing the setting and sending the notice add one refresh between them, from 2 to 3.
  EXPECT_EQ(lineWell_.size(), 3u);
}

TEST_F(DesignTabStateTest, ToleranceGoesToTheDrawingWithTheStateAsSender) {
  EXPECT_EQ(state_->toleranceValue(), 10);
  EXPECT_EQ(state_->toleranceTooltip(), "Tolerance 10%");
  std::vector<std::pair<bool, void*>> changes;
  // Declared after changes, which the observer writes to, so the bucket is destroyed before that
  // vector.
  KyvSoftware::CNotifierBucket bucket;
  bucket.AddObserver(
      [&](RI::IDocument*, const RI::DocumentChangeFlags& flags, void* sender) {
        changes.emplace_back(flags.Contains(RI::EDocumentChangeFlag::TraceTolerance), sender);
      },
      RI::g_ntfyDocumentDidChange);

  // The value arrives by key as a double and reaches the drawing as the whole number 35. The
  // drawing sends one notice for it, with the state's own address as sender, by which a listener
  // can tell where the change came from.
  ASSERT_TRUE(state_->SetValueForKey("toleranceValue", Runtime::Value(35.0)));
  EXPECT_EQ(Drawing().Properties()->GetTraceTolerance(), 35);
  EXPECT_EQ(state_->toleranceTooltip(), "Tolerance 35%");
  EXPECT_EQ(Count("toleranceTooltip"), 1);
  EXPECT_EQ(changes, (std::vector<std::pair<bool, void*>>{{true, state_.get()}}));

  // From the drawing: announced only when it differs.
  announced_.clear();
  state_->maybeUpdateTolerance(35);
  EXPECT_TRUE(announced_.empty());
  // The change is made directly in the drawing, and no observers were added, so it is
  // windowDidUpdate that fetches the 60. The tooltip is derived from the value and is announced
  // with it.
  Drawing().Properties()->SetTraceTolerance(60, nullptr);
  state_->windowDidUpdate();
  EXPECT_EQ(state_->toleranceValue(), 60);
  EXPECT_EQ(Count("toleranceValue"), 1);
  EXPECT_EQ(Count("toleranceTooltip"), 1);
  // Without a tool manager no tolerance control and no smoothing.
  EXPECT_FALSE(state_->toleranceIsEnabled());
  EXPECT_FALSE(state_->isSmoothingAvailable());
}

TEST_F(DesignTabStateTest, TheTickFollowsTheDrawingsSmoothing) {
  Drawing().Properties()->SetSmoothing(static_cast<RI::ESmoothing>(2));
  state_->windowDidUpdate();
  EXPECT_EQ(state_->dtSmoothingValue(), 2);
  // The second update finds the value it already has and announces nothing, so repeated window
  // updates cause no stream of changes.
  announced_.clear();
  state_->windowDidUpdate();
  EXPECT_EQ(Count("dtSmoothingValue"), 0);
}

}  // namespace

}  // namespace design_tab_state_test
