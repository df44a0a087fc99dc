/*
 * Checks the state behind controls that repeat a drawing's selection around a circle,
 * horizontally, vertically or as tiles. Its values are loaded from the user defaults, held to the
 * ranges the controls offer, and stored again when a control changes them. multiplyModeApply
 * starts a preview by handing the document settings built for the current mode, and while it is on
 * a change sends new ones. multiplyModeCancel takes the preview away, and multiplyModeFinish turns
 * its copies into real nodes. The tests look at the result through the document and the store.
 */
#include "core/MultiplyTabState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "document/IEditing.h"
#include "document/IMultiply.h"
#include "document/canvas/DrawShapes.h"
#include "draw/NodeIterator.h"

namespace multiply_tab_state_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

// A fresh store of user defaults for the test, put back after it.
class ScopedDefaults {
 public:
  // One call installs the empty store and returns the former one, which is owned here until the
  // destructor puts it back.
  ScopedDefaults() : m_previous(Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>())) {}
  ~ScopedDefaults() { Runtime::SetStandardUserDefaults(std::move(m_previous)); }
  Runtime::IUserDefaults& store() { return Runtime::StandardUserDefaults(); }

 private:
  std::unique_ptr<Runtime::IUserDefaults> m_previous;
};

// A drawing holding one selected shape.
std::unique_ptr<RI::IDocument> DocumentWithSelectedShape() {
  std::unique_ptr<RI::IDocument> document = RI::MakeDocument();
  // An empty list of shapes makes at(0) throw instead of reading past the end.
  const std::vector<RI::DrawShape> shapes = RI::GetDrawShapes(RI::DrawShapesParams{});
  // ASSERT_TRUE cannot be used here, because it returns without a value and this function has to
  // return the document.
  EXPECT_TRUE(document->Editing()->InsertShape(shapes.at(0), nullptr, "a"));
  return document;
}

// Counts the nodes reached from the root. The document's own structure is included, so tests
// compare counts before and after a step and expect no fixed number.
int NodeCount(RI::IDocument& document) {
  int count = 0;
  for (RI::CNode& node : RI::NodeRange(*document.RootNode()->GetAsNode())) {
    (void)node;
    ++count;
  }
  return count;
}

// The order of the members matters. The defaults are replaced before the state can read them, and
// the state is destroyed before the document that its callback returns.
class MultiplyTabStateTest : public testing::Test {
 protected:
  // The state is made on the first call, because its constructor reads the defaults. A test that
  // wants stored values to be loaded must write them before it calls this.
  MultiplyTabState& State() {
    if (!m_state) m_state = std::make_unique<MultiplyTabState>([this] { return m_document.get(); });
    return *m_state;
  }
  // The settings the drawing holds now.
  std::shared_ptr<const RI::Multiply> Current() const { return m_document->Multiply()->GetMultiplyMode(); }

  ScopedDefaults m_defaults;
  std::unique_ptr<RI::IDocument> m_document = DocumentWithSelectedShape();
  std::unique_ptr<MultiplyTabState> m_state;
};

TEST_F(MultiplyTabStateTest, ANewUserStartsWithFourCopiesAroundACircle) {
  const MultiplyTabState& state = State();
  EXPECT_EQ(state.mode, RI::MultiplyCircle);
  EXPECT_EQ(state.circleRepeats, 4);
  EXPECT_EQ(state.circleMethod, 0);
  EXPECT_EQ(state.horizontalRepeats, 4);
  EXPECT_EQ(state.verticalRepeats, 4);
  EXPECT_FLOAT_EQ(state.horizontalSize, 25.0f);
  EXPECT_FLOAT_EQ(state.verticalSize, 25.0f);
  EXPECT_EQ(state.horizontalMirror, 0);
  EXPECT_EQ(state.verticalMirror, 0);
  EXPECT_FALSE(state.enabled);
  EXPECT_TRUE(state.multiplyIsCircle());
  EXPECT_FALSE(state.multiplyIsHorizontal());
  EXPECT_FALSE(state.multiplyIsVertical());
  // The limits offered to the controls.
  EXPECT_EQ(State().ValueForKey("circleRepeatsMin"), Runtime::Value(2.0));
  // The same ranges bound the stored values when they are loaded: 2 to 40 repeats and sizes from
  // 10 to 1000.
  EXPECT_EQ(State().ValueForKey("verticalRepeatsMax"), Runtime::Value(40.0));
  EXPECT_EQ(State().ValueForKey("horizontalSizeMin"), Runtime::Value(10.0));
  EXPECT_EQ(State().ValueForKey("verticalSizeMax"), Runtime::Value(1000.0));
}

TEST_F(MultiplyTabStateTest, StoredValuesAreTakenOnlyAsNumbersAndHeldToWhatTheControlsOffer) {
  Runtime::IUserDefaults& store = m_defaults.store();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  store.Set(MultiplyTabState::kModeKey, 70000);  // cut to 16 bits
  store.Set(MultiplyTabState::kCircleRepeatsKey, 1.0e9);
  // Text is not taken as a number even when it looks like one, so the method stays 0. A boolean
  // does count, and true becomes mirror 1.
  store.Set(MultiplyTabState::kCircleMethodKey, "2");
  store.Set(MultiplyTabState::kHorizontalRepeatsKey, -3);
  store.Set(MultiplyTabState::kHorizontalMirrorKey, true);
  store.Set(MultiplyTabState::kHorizontalSizeKey, 1.0e30);
  // NaN compares false with both limits and cannot be clamped, so the built-in 4 repeats and size
  // 25 are kept.
  store.Set(MultiplyTabState::kVerticalRepeatsKey, nan);
  store.Set(MultiplyTabState::kVerticalMirrorKey, 2);
  store.Set(MultiplyTabState::kVerticalSizeKey, nan);
  const MultiplyTabState& state = State();
  // The mode is cut to 16 bits but not held to the known modes, so 4464 is kept as it is.
  EXPECT_EQ(state.mode, 70000 - 65536);
  EXPECT_EQ(state.circleRepeats, 40);
  EXPECT_EQ(state.circleMethod, 0);
  EXPECT_EQ(state.horizontalRepeats, 2);
  EXPECT_EQ(state.horizontalMirror, 1);
  EXPECT_FLOAT_EQ(state.horizontalSize, 1000.0f);
  EXPECT_EQ(state.verticalRepeats, 4);
  EXPECT_EQ(state.verticalMirror, 2);
  EXPECT_FLOAT_EQ(state.verticalSize, 25.0f);

  // Loading needs no document, so this state is made without a callback.
  MultiplyTabState small;
  store.Set(MultiplyTabState::kHorizontalSizeKey, 3.5);
  store.Set(MultiplyTabState::kVerticalSizeKey, 123.25);
  // Counts lose their fraction and are not rounded, so 7.9 gives 7.
  store.Set(MultiplyTabState::kCircleRepeatsKey, 7.9);
  small.LoadFromDefaults(store);
  EXPECT_FLOAT_EQ(small.horizontalSize, 10.0f);
  EXPECT_FLOAT_EQ(small.verticalSize, 123.25f);
  EXPECT_EQ(small.circleRepeats, 7);
}

TEST_F(MultiplyTabStateTest, AChangeWithThePreviewOffIsOnlyStored) {
  MultiplyTabState& state = State();
  std::vector<std::string> changed;
  KyvSoftware::CNotifierBucket observers;
  observers.AddObserver([&](const std::string& key) { changed.push_back(key); }, state.DidChange());
  ASSERT_TRUE(state.SetValueForKey("circleRepeats", Runtime::Value(7.0)));
  ASSERT_TRUE(state.SetValueForKey("horizontalSize", Runtime::Value(12.5)));
  // A size given as text and a flag derived from the mode are both refused, and neither may appear
  // among the announced keys.
  EXPECT_FALSE(state.SetValueForKey("verticalSize", Runtime::Value(std::string("12"))));
  EXPECT_FALSE(state.SetValueForKey("multiplyIsCircle", Runtime::Value(0.0)));
  EXPECT_EQ(changed, (std::vector<std::string>{"circleRepeats", "horizontalSize"}));
  // The preview is off, so the document must not have received any settings.
  EXPECT_EQ(Current(), nullptr);

  const Runtime::IUserDefaults& store = m_defaults.store();
  // All nine values are in the store after the two changes, not just the changed ones. The
  // untouched ones hold their starting values, with 8 for the circle mode.
  const std::pair<const char*, double> stored[] = {
      {MultiplyTabState::kModeKey, 8},           {MultiplyTabState::kCircleRepeatsKey, 7},
      {MultiplyTabState::kCircleMethodKey, 0},   {MultiplyTabState::kHorizontalRepeatsKey, 4},
      {MultiplyTabState::kHorizontalMirrorKey, 0}, {MultiplyTabState::kHorizontalSizeKey, 12.5},
      {MultiplyTabState::kVerticalRepeatsKey, 4}, {MultiplyTabState::kVerticalMirrorKey, 0},
      {MultiplyTabState::kVerticalSizeKey, 25}};
  for (const auto& [key, number] : stored) {
    const std::optional<Runtime::DefaultsValue> value = store.Get(key);
    ASSERT_TRUE(value && value->IsNumber()) << key;
    EXPECT_DOUBLE_EQ(*value->Number(), number) << key;
  }
}

TEST_F(MultiplyTabStateTest, EachModeSendsItsOwnSettings) {
  // The two optional members are the expected settings for each direction; an empty one means that
  // the mode must not send that part.
  struct Case {
    std::uint16_t mode;
    float horizontalSize;
    std::int32_t horizontalMirror;
    bool sendsCircle;
    std::optional<RI::MultiplyTileOptions> horizontal;
    std::optional<RI::MultiplyTileOptions> vertical;
  };
  // Tile options hold the count, the mirror switch and the size in tenths of a millimetre, so
  // 12.34 gives 123 and 12.36 gives 124. Mirror 1 gives true and mirror 2 gives false. In the
  // vertical case the horizontal mirror is 1 and must not show up in the vertical options.
  const Case cases[] = {
      {RI::MultiplyCircle, 25.0f, 0, true, std::nullopt, std::nullopt},
      {RI::MultiplyHorizontal, 12.34f, 1, false, RI::MultiplyTileOptions{5, true, 123}, std::nullopt},
      {RI::MultiplyHorizontal, 12.36f, 2, false, RI::MultiplyTileOptions{5, false, 124}, std::nullopt},
      {RI::MultiplyVertical, 25.0f, 1, false, std::nullopt, RI::MultiplyTileOptions{3, false, 400}},
      {RI::MultiplyTile, 10.0f, 0, false, RI::MultiplyTileOptions{5, false, 100}, RI::MultiplyTileOptions{3, false, 400}},
  };
  for (const Case& c : cases) {
    MultiplyTabState state([this] { return m_document.get(); });
    // The fields are written directly, which neither announces nor sends anything; the settings
    // reach the document with multiplyModeApply.
    state.circleRepeats = 6;
    state.circleMethod = 2;
    state.horizontalRepeats = 5;
    state.horizontalMirror = c.horizontalMirror;
    state.horizontalSize = c.horizontalSize;
    state.verticalRepeats = 3;
    state.verticalSize = 40.0f;
    state.mode = c.mode;
    state.multiplyModeApply();
    const std::shared_ptr<const RI::Multiply> sent = Current();
    // The pointer is dereferenced below, so a null one has to end the test here.
    ASSERT_NE(sent, nullptr) << c.mode;
    EXPECT_EQ(sent->m_mode, c.mode);
    EXPECT_EQ(sent->m_circleCount.has_value(), c.sendsCircle) << c.mode;
    if (c.sendsCircle) {
      EXPECT_EQ(sent->m_circleCount.value(), 6);
      EXPECT_EQ(sent->m_circleMethod.value(), 2);
    }
    EXPECT_EQ(sent->m_horizontal.has_value(), c.horizontal.has_value()) << c.mode;
    // A failed EXPECT does not stop the test, so the presence is checked again before the value is
    // read.
    if (c.horizontal && sent->m_horizontal.has_value()) {
      EXPECT_EQ(sent->m_horizontal.value(), *c.horizontal) << c.mode;
    }
    EXPECT_EQ(sent->m_vertical.has_value(), c.vertical.has_value()) << c.mode;
    if (c.vertical && sent->m_vertical.has_value()) {
      EXPECT_EQ(sent->m_vertical.value(), *c.vertical) << c.mode;
    }
    // Clearing the document makes sure that the next case cannot pass on settings left by this
    // one.
    state.multiplyModeCancel();
    EXPECT_EQ(Current(), nullptr);
  }

  // A mode outside the four sends nothing.
  MultiplyTabState state([this] { return m_document.get(); });
  state.mode = RI::MultiplyRotate4;
  state.multiplyModeApply();
  EXPECT_EQ(Current(), nullptr);
  EXPECT_EQ(state.MakeMultiply(), nullptr);
}

TEST_F(MultiplyTabStateTest, WhileThePreviewIsOnEveryChangeSendsFreshSettings) {
  MultiplyTabState& state = State();
  std::vector<std::string> announced;
  KyvSoftware::CNotifierBucket observers;
  observers.AddObserver([&](const std::string& key) { announced.push_back("will " + key); }, state.WillChange());
  observers.AddObserver([&](const std::string& key) { announced.push_back("did " + key); }, state.DidChange());
  // Starting the preview announces the enabled flag alone, since no other value changes.
  state.multiplyModeApply();
  EXPECT_TRUE(state.enabled);
  EXPECT_EQ(announced, (std::vector<std::string>{"will multiplyIsEnabled", "did multiplyIsEnabled"}));
  // The shared pointer keeps the first settings alive after the document has replaced them, so the
  // two can be compared.
  const std::shared_ptr<const RI::Multiply> first = Current();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_circleCount.value(), 4);

  ASSERT_TRUE(state.SetValueForKey("circleRepeats", Runtime::Value(9.0)));
  const std::shared_ptr<const RI::Multiply> second = Current();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->m_circleCount.value(), 9);
  // The counter tells one settings object from the next, so the document can be seen to hold a new
  // one.
  EXPECT_NE(second->m_counter, first->m_counter);

  announced.clear();
  // The three flags are derived from the mode, so changing it announces them all. The
  // announcements are nested: the last flag to begin is the first to end.
  state.setMultiplyMode(RI::MultiplyTile);
  EXPECT_EQ(announced, (std::vector<std::string>{"will multiplyIsCircle", "will multiplyIsHorizontal",
                                                 "will multiplyIsVertical", "did multiplyIsVertical",
                                                 "did multiplyIsHorizontal", "did multiplyIsCircle"}));
  EXPECT_EQ(Current()->m_mode, RI::MultiplyTile);
  // Tile is stored as 11 and counts as horizontal and vertical at once.
  EXPECT_DOUBLE_EQ(*m_defaults.store().Get(MultiplyTabState::kModeKey)->Number(), 11.0);
  EXPECT_TRUE(state.multiplyIsHorizontal());
  EXPECT_TRUE(state.multiplyIsVertical());
  EXPECT_FALSE(state.multiplyIsCircle());
}

TEST_F(MultiplyTabStateTest, FinishMakesTheCopiesRealAndWithoutAPreviewChangesNothing) {
  const int before = NodeCount(*m_document);
  MultiplyTabState& state = State();
  // No preview has been started, so finishing must not create any nodes.
  state.multiplyModeFinish();
  EXPECT_EQ(NodeCount(*m_document), before);

  state.multiplyModeApply();
  state.multiplyModeCancel();
  // A cancelled preview leaves nothing to finish either.
  state.multiplyModeFinish();
  EXPECT_EQ(NodeCount(*m_document), before);

  state.multiplyModeApply();
  state.multiplyModeFinish();
  // Finishing also ends the preview: the flag goes off and the document gives up its settings,
  // while the copies stay as nodes.
  EXPECT_FALSE(state.enabled);
  EXPECT_EQ(Current(), nullptr);
  EXPECT_GT(NodeCount(*m_document), before);
}

TEST_F(MultiplyTabStateTest, TheModeItemsShowTheMode) {
  MultiplyTabState& state = State();
  state.mode = RI::MultiplyVertical;
  // Each mode action is reported as usable, but only the one for the current mode is switched on.
  for (const auto& [action, mode] : MultiplyTabState::kModeActions) {
    Runtime::RecordingItem item(action);
    EXPECT_EQ(state.validateUserInterfaceItem(item), std::optional<bool>(true)) << action;
    EXPECT_EQ(item.state, mode == RI::MultiplyVertical ? Runtime::ActionState::On : Runtime::ActionState::Off)
        << action;
  }
  // An action outside the table gives no answer at all, which differs from false, and the item's
  // state is left unset.
  Runtime::RecordingItem other("multiplyModeApply:");
  EXPECT_EQ(state.validateUserInterfaceItem(other), std::nullopt);
  EXPECT_FALSE(other.state.has_value());
}

TEST(TileSizeInTenths, HalfATenthRoundsUp) {
  // The size is multiplied by ten and rounded, so 12.34 gives 123 and 0.04 gives 0. Converting a
  // negative, huge or NaN float straight to an unsigned integer is undefined in C++, so these need
  // results of their own: 0 for negative and NaN, the largest 32-bit value for 1e30.
  const std::pair<float, std::uint32_t> cases[] = {
      {12.34f, 123}, {12.36f, 124}, {25.0f, 250}, {0.04f, 0}, {-5.0f, 0}, {1.0e30f, 4294967295u},
      {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& [millimetres, tenths] : cases) EXPECT_EQ(TileSizeInTenths(millimetres), tenths) << millimetres;
}

}  // namespace

}  // namespace multiply_tab_state_test
