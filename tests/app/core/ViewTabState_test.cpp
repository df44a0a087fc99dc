/*
 * Checks the state behind the view tab: writing the grid back, accepting a new design size, and
 * the fade and background values that announce their changes. Grid writes go to the preferences,
 * which live in the standard defaults, and to the drawing, which then sends a notification. The
 * fixture therefore swaps in an empty in-memory store and records notifications, while the tests
 * of plain tab values need neither. Lengths arrive in millimetres and the drawing keeps tenths.
 */
#include "core/ViewTabState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Preferences.h"
#include "core/UserDefaults.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "graphics/ColourMap32bit.h"

namespace view_tab_state_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::SizeI;

// Gives each test its own defaults store, drawing and list of notifications. The store is swapped
// in by the first initialiser, before document_ is made, and the former one is put back in the
// destructor body, before the members go. bucket_ is declared last so that it is destroyed first,
// while announced_, to which its handler appends, still exists.
class ViewTabStateTest : public testing::Test {
 protected:
  ViewTabStateTest() : previous_(Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>())) {
    bucket_.AddObserver(
        [this](const RI::IDocument* document, const void* sender) { announced_.emplace_back(document, sender); },
        RI::g_prefsChangesNotifyForDocument);
  }
  ~ViewTabStateTest() override { Runtime::SetStandardUserDefaults(std::move(previous_)); }

  std::unique_ptr<Runtime::IUserDefaults> previous_;
  std::unique_ptr<RI::IDocument> document_ = RI::MakeDocument();
  std::vector<std::pair<const RI::IDocument*, const void*>> announced_;
  KyvSoftware::CNotifierBucket bucket_;
};

// 2.34 mm is 23.4 tenths and becomes 23, 2.35 mm is 23.5 and becomes 24. The preferences keep the
// millimetres unrounded.
TEST_F(ViewTabStateTest, GridGoesToThePreferencesAndTheDrawingInTenthsRoundedHalfUp) {
  struct Case {
    float millimetres;
    float tenths;
  };
  for (const Case& c : {Case{2.34f, 23.0f}, Case{2.35f, 24.0f}, Case{10.0f, 100.0f}, Case{200.0f, 2000.0f}}) {
    WriteGridBack({c.millimetres, RI::IProperties::GridOriginCorner, RI::IProperties::GridDivisions4, false},
                  document_.get());
    const RI::Preferences preferences;
    EXPECT_FLOAT_EQ(preferences.GridSize(), c.millimetres);
    EXPECT_EQ(document_->Properties()->GetGridSize(), c.tenths) << c.millimetres;
  }
  const RI::Preferences preferences;
  EXPECT_EQ(preferences.GridOrigin(), RI::IProperties::GridOriginCorner);
  EXPECT_EQ(preferences.GridDivisions(), RI::IProperties::GridDivisions4);
  EXPECT_FALSE(preferences.GridIsVisible());
  ASSERT_TRUE(preferences.gridIsVisible.IsBool());
  EXPECT_EQ(document_->Properties()->GetGridOrigin(), RI::IProperties::GridOriginCorner);
  EXPECT_EQ(document_->Properties()->GetGridDivisions(), RI::IProperties::GridDivisions4);
  // Visibility is the drawing's own.
  EXPECT_TRUE(document_->Properties()->GetGridIsVisible());
  // One notification for each of the four writes in the loop, although each write changes several
  // properties. The sender is the address of g_controlPanelViewTab, by which a receiver can tell
  // where the change came from.
  ASSERT_EQ(announced_.size(), 4u);
  EXPECT_EQ(announced_.back().first, document_.get());
  EXPECT_EQ(announced_.back().second, &g_controlPanelViewTab);
}

TEST_F(ViewTabStateTest, WithoutADrawingOnlyThePreferencesAreWritten) {
  WriteGridBack({5.0f, 0, RI::IProperties::GridDivisions2, true}, nullptr);
  EXPECT_FLOAT_EQ(RI::Preferences().GridSize(), 5.0f);
  EXPECT_TRUE(announced_.empty());
}

// The range of 20 to 2000 mm is judged on the millimetres with a little slack, before rounding:
// 19.99 passes and becomes 200 tenths, while 19.98 is refused although it would round to 200 too.
// The difference is judged after rounding: 149.96 and 150.04 both become 1500, the size the
// drawing has, so there is nothing to apply.
TEST_F(ViewTabStateTest, DesignSizeIsAcceptedWithinItsRangeAndWhenItDiffers) {
  document_->Properties()->SetDocumentSize({1500, 1500});
  EXPECT_EQ(DesignSizeToApply(*document_, 100.04f, 50.0f), (SizeI{1000, 500}));
  EXPECT_EQ(DesignSizeToApply(*document_, 2000.0f, 20.0f), (SizeI{20000, 200}));
  EXPECT_EQ(DesignSizeToApply(*document_, 19.99f, 2000.01f), (SizeI{200, 20000}));
  EXPECT_EQ(DesignSizeToApply(*document_, 150.0f, 150.0f), std::nullopt);
  EXPECT_EQ(DesignSizeToApply(*document_, 149.96f, 150.04f), std::nullopt);
  EXPECT_EQ(DesignSizeToApply(*document_, 19.98f, 100.0f), std::nullopt);
  EXPECT_EQ(DesignSizeToApply(*document_, 100.0f, 2000.02f), std::nullopt);
}

TEST(ViewTabValues, FormatterTypeByUnits) {
  EXPECT_EQ(MeasurementTypeForUnits(1), 3);
  EXPECT_EQ(MeasurementTypeForUnits(0), 1);
  EXPECT_EQ(MeasurementTypeForUnits(2), 1);
}

// The tooltip is derived from the fade, so one write announces two keys, the fade first; a control
// bound to the tooltip would otherwise keep the old text. Text is refused as a fade and
// SetValueForKey returns false.
TEST(ViewTabValues, FadeAndItsTooltip) {
  ViewTabState state;
  EXPECT_EQ(state.backgroundFade(), 50);
  EXPECT_EQ(state.backgroundFadeTooltip(), "Fade Background (50%)");
  EXPECT_EQ(state.ValueForKey("backgroundFadeTooltip"), Runtime::Value(std::string("Fade Background (50%)")));
  std::vector<std::string> keys;
  state.DidChange().AddObserver([&](const std::string& key) { keys.push_back(key); });
  ASSERT_TRUE(state.SetValueForKey("backgroundFade", Runtime::Value(25.0)));
  EXPECT_EQ(state.backgroundFade(), 25);
  EXPECT_EQ(state.backgroundFadeTooltip(), "Fade Background (25%)");
  EXPECT_EQ(keys, (std::vector<std::string>{"backgroundFade", "backgroundFadeTooltip"}));
  EXPECT_FALSE(state.SetValueForKey("backgroundFade", Runtime::Value(std::string("half"))));
}

TEST(ViewTabValues, BackgroundPresenceIsAnnouncedWhenItChanges) {
  ViewTabState state;
  std::unique_ptr<RI::IDocument> document = RI::MakeDocument();
  int announcements = 0;
  // The comparison adds 1 for this key and 0 for others, so other announcements do not disturb the
  // count.
  state.DidChange().AddObserver([&](const std::string& key) { announcements += key == "documentHasBackground"; });
  state.bumpDocumentHasBackground(document.get());
  EXPECT_FALSE(state.documentHasBackground());
  EXPECT_EQ(announcements, 0);

  auto picture = std::make_shared<KyvSoftware::Graphics::CColourMap32bit>(4u, 4u, 0xFFFFFFFFu);
  (void)document->Bitmap()->SetBitmap(picture, nullptr, {40, 40});
  state.bumpDocumentHasBackground(document.get());
  // The second call finds the same answer as the first and must stay silent, which keeps the count
  // at 1.
  state.bumpDocumentHasBackground(document.get());
  EXPECT_TRUE(state.documentHasBackground());
  EXPECT_EQ(announcements, 1);
  (void)document->Bitmap()->ClearBitmap();
  state.bumpDocumentHasBackground(document.get());
  // No document counts as no background. The clearing was already announced by the call before, so
  // the count ends at 2, not 3.
  state.bumpDocumentHasBackground(nullptr);
  EXPECT_FALSE(state.documentHasBackground());
  EXPECT_EQ(announcements, 2);
}

}  // namespace

}  // namespace view_tab_state_test
