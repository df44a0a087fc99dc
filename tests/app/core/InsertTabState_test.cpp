/*
 * Covers the state behind the insert tab: the text, font, size and alignment choices for
 * lettering, and the list of shapes to draw. The tests drive the state directly, starting from an
 * empty shape list or from three small shapes. Choices go in through setters or by key and come
 * out as lettering parameters, change announcements or a stored preference. A typeface tag is
 * resolved to a style first, and such a style is then passed with the font name to build the
 * parameters.
 */
#include "core/InsertTabState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fundamentals/TextEncoding.h"

namespace insert_tab_state_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

// Ids start at 1 while indices start at 0, and the previews are separate bitmaps, so mixing up an
// index, an id or an image shows in the checks.
std::vector<RI::DrawShape> ThreeShapes() {
  std::vector<RI::DrawShape> shapes(3);
  for (std::uint32_t i = 0; i < 3; ++i) {
    shapes[i].id = i + 1;
    shapes[i].preview = std::make_shared<KyvSoftware::Graphics::CColourMap32bit>(i + 1, 2, 0xFF000000u);
  }
  return shapes;
}

TEST(InsertTabState, TheFirstInstalledPreferredFamilyIsChosen) {
  struct Case {
    std::vector<std::string> titles;
    std::optional<std::size_t> chosen;
  };
  // The order of preference outranks the order of the titles: in the second case Tahoma at 0 loses
  // to Arial at 2. Matching is case-sensitive, and no match gives an empty result instead of
  // falling back to index 0.
  const Case cases[] = {
      {{"Abyssinica", "Arial", "Tahoma"}, 1},
      {{"Tahoma", "Verdana", "Arial"}, 2},
      {{"Abyssinica", "Tahoma"}, 1},
      {{"Abyssinica", "DejaVu Sans"}, std::nullopt},
      {{"arial", "tahoma"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(InsertTabState::PreferredFontIndex(c.titles), c.chosen);
  EXPECT_EQ(InsertTabState::defaultFontList(), (std::vector<std::string>{"Arial", "Tahoma"}));
}

TEST(InsertTabState, SizesFrom36To360StartingAt72) {
  EXPECT_EQ(InsertTabState::FontSizes(),
            (std::vector<std::int64_t>{36, 48, 60, 72, 96, 120, 144, 180, 216, 252, 288, 324, 360}));
  const InsertTabState state({});
  EXPECT_EQ(state.fontSizeTag(), 72);
  EXPECT_EQ(state.fontAlignmentTag(), 0);
  // The index is 0 even though this state has no shapes, so it does not prove that a shape exists.
  EXPECT_EQ(state.selectedShapeIndex(), 0);
  EXPECT_FALSE(state.letteringText().has_value());
  EXPECT_FALSE(state.letteringTextIsNonEmpty());
}

TEST(InsertTabState, OneItemPerShapeShowingItsPreview) {
  const InsertTabState state(ThreeShapes());
  ASSERT_NE(state.popoverItems(), nullptr);
  ASSERT_EQ(state.popoverItems()->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*state.popoverItems())[i]->GetImage(), state.drawShapes()[i].preview);
  }
  EXPECT_EQ(state.shapeAtIndex(0)->id, 1u);
  EXPECT_EQ(state.shapeAtIndex(2)->id, 3u);
  // An index past either end gives null, so callers have to check the pointer before using it.
  EXPECT_EQ(state.shapeAtIndex(3), nullptr);
  EXPECT_EQ(state.shapeAtIndex(-1), nullptr);
}

TEST(InsertTabState, TypefacesAreKeptByTheirVariant) {
  InsertTabState state({});
  // Tags count from 1 in list order, making Italic 2 and the first Bold 3. The repeated name is
  // not merged but keeps its own tag 4.
  state.setTypefaces({"Regular", "Italic", "Bold", "Bold"});
  ASSERT_EQ(state.typefaceMap().size(), 4u);
  EXPECT_EQ(state.typefaceMap().at(1).typefaceName, std::optional<std::string>("Regular"));
  EXPECT_FALSE(state.typefaceMap().at(1).style.has_value());

  // This is a copy, so its variant stays usable after the typeface map is replaced below.
  const SelectedTextStyle bold = state.styleForTag(3);
  ASSERT_TRUE(bold.variant.has_value());
  EXPECT_EQ(bold.typefaceName, std::optional<std::string>("Bold"));
  EXPECT_FALSE(bold.style.has_value());

  // Another family: the first tag standing for the same variant.
  state.setTypefaces({"Book", "Bold", "Oblique"});
  // Tags shift between families: Bold was 3 and is 2 here. Looking up the variant instead of
  // reusing the tag is what carries the choice over.
  EXPECT_EQ(state.tagOfVariant(*bold.variant), std::optional<std::int64_t>(2));
  state.setTypefaces({"Book", "Oblique"});
  EXPECT_EQ(state.tagOfVariant(*bold.variant), std::nullopt);

  // Not in the map: the plain style, no typeface, no variant.
  for (const std::optional<std::int64_t> tag : {std::optional<std::int64_t>(9), std::optional<std::int64_t>()}) {
    const SelectedTextStyle plain = state.styleForTag(tag);
    EXPECT_EQ(plain.style, std::optional<RI::TextStyle>(RI::TextStyle::Regular));
    EXPECT_FALSE(plain.typefaceName.has_value());
    EXPECT_FALSE(plain.variant.has_value());
  }
}

TEST(InsertTabState, TheLetteringParametersFollowTheChoices) {
  InsertTabState state({});
  const SelectedTextStyle bold{std::nullopt, std::string("Bold"), TextStyleVariant{std::nullopt, "Bold"}};
  // An unset text and an empty one both give no parameters, so callers must test the result before
  // inserting.
  EXPECT_FALSE(state.letteringParameters("DejaVu Sans", bold).has_value());
  state.setLetteringText(std::string());
  EXPECT_FALSE(state.letteringParameters("DejaVu Sans", bold).has_value());

  // The literal is split before the e because a hex escape takes in as many hex digits as follow,
  // and e would be read as part of \x9F.
  state.setLetteringText(std::string("Gr\xC3\xBC\xC3\x9F""e\nzwei"));
  state.setFontSizeTag(144);
  // 258 cut to one byte is 2, which is the right alignment expected below.
  state.setFontAlignmentTag(2 + 256);  // one byte of it
  const std::optional<RI::TextParams> params = state.letteringParameters("DejaVu Sans", bold);
  ASSERT_TRUE(params.has_value());
  EXPECT_EQ(params->text, KyvSoftware::Utf8ToUtf16("Gr\xC3\xBC\xC3\x9F""e\nzwei"));
  EXPECT_EQ(params->fontName, L"DejaVu Sans");
  EXPECT_FALSE(params->useFontFile);
  EXPECT_EQ(params->pointSize, 144u);
  // A typeface name and a style exclude each other: with a name the style stays empty and
  // useStyleName is set, while the plain style further down does the reverse.
  EXPECT_FALSE(params->style.has_value());
  EXPECT_TRUE(params->useStyleName);
  EXPECT_EQ(params->styleName, "Bold");
  EXPECT_EQ(params->alignment, RI::TextHorizontalAlignment::Right);

  const SelectedTextStyle plain{RI::TextStyle::Regular, std::nullopt, std::nullopt};
  state.setFontSizeTag(72);
  const std::optional<RI::TextParams> regular = state.letteringParameters("DejaVu Serif", plain);
  ASSERT_TRUE(regular.has_value());
  EXPECT_EQ(regular->pointSize, 72u);
  EXPECT_TRUE(regular->style.has_value() && regular->style.value() == RI::TextStyle::Regular);
  EXPECT_FALSE(regular->useStyleName);
}

TEST(InsertTabState, TheTextIsAnnouncedWithWhetherItIsEmpty) {
  InsertTabState state({});
  std::vector<std::string> announced;
  // Declared after the state and the vector, the bucket is destroyed before both.
  KyvSoftware::CNotifierBucket observers;
  observers.AddObserver([&](const std::string& key) { announced.push_back("will " + key); }, state.WillChange());
  observers.AddObserver([&](const std::string& key) { announced.push_back("did " + key); }, state.DidChange());
  ASSERT_TRUE(state.SetValueForKey("itLetteringText", Runtime::Value(std::string("A"))));
  // The derived key encloses the text key: it is announced first before the change and last after
  // it.
  EXPECT_EQ(announced, (std::vector<std::string>{"will letteringTextIsNonEmpty", "will itLetteringText",
                                                 "did itLetteringText", "did letteringTextIsNonEmpty"}));
  EXPECT_EQ(state.ValueForKey("letteringTextIsNonEmpty"), Runtime::Value(1.0));
  state.setLetteringText(std::string());
  EXPECT_EQ(state.ValueForKey("letteringTextIsNonEmpty"), Runtime::Value(0.0));
  EXPECT_EQ(state.ValueForKey("itLetteringText"), Runtime::Value(std::string()));
  // A value of nothing clears the text, which then reads back as nothing. The empty string above
  // stayed a text of length zero.
  ASSERT_TRUE(state.SetValueForKey("itLetteringText", Runtime::Value()));
  EXPECT_TRUE(Runtime::IsNothing(state.ValueForKey("itLetteringText")));

  ASSERT_TRUE(state.SetValueForKey("itFontSizeTag", Runtime::Value(96.0)));
  EXPECT_EQ(state.fontSizeTag(), 96);
  // A text is not converted to a number, even when it spells one. The derived key on the next line
  // refuses to be set at all.
  EXPECT_FALSE(state.SetValueForKey("itFontSizeTag", Runtime::Value(std::string("96"))));
  EXPECT_FALSE(state.SetValueForKey("letteringTextIsNonEmpty", Runtime::Value(1.0)));
}

TEST(InsertTabState, TheTextSurvivesInTheUserDefaults) {
  Runtime::MemoryUserDefaults store;
  InsertTabState state({});
  state.loadLetteringText(store);
  EXPECT_FALSE(state.letteringText().has_value());
  store.Set(InsertTabState::kLetteringTextDefaultsKey, 12);  // not a text
  // A stored value of the wrong type is ignored, just as a missing one is.
  state.loadLetteringText(store);
  EXPECT_FALSE(state.letteringText().has_value());

  state.setLetteringText(std::string("Line one\nLine two"));
  state.storeLetteringText(store);
  InsertTabState next({});
  next.loadLetteringText(store);
  EXPECT_EQ(next.letteringText(), std::optional<std::string>("Line one\nLine two"));
  next.setLetteringText(std::nullopt);
  // Storing an unset text removes the key, so the earlier text cannot return at the next load.
  next.storeLetteringText(store);
  EXPECT_FALSE(store.Get(InsertTabState::kLetteringTextDefaultsKey).has_value());
}

TEST(InsertTabState, TheCleanupRunsWhenTheStateGoesAndPreselectionScopesNest) {
  // Lives outside the block because the cleanup writes to it while the state is being destroyed.
  int cleaned = 0;
  std::shared_ptr<void> outlived;
  {
    InsertTabState state({});
    state.setCleanup([&] { ++cleaned; });
    EXPECT_FALSE(state.isPreselecting());
    {
      const std::shared_ptr<void> outer = state.preselectionScope();
      // Two scopes are open at once, and the state has stopped preselecting once both are
      // released.
      const std::shared_ptr<void> inner = state.preselectionScope();
      EXPECT_TRUE(state.isPreselecting());
    }
    EXPECT_FALSE(state.isPreselecting());
    // This scope outlives the state on purpose, so releasing it must not depend on the state still
    // being there.
    outlived = state.preselectionScope();
    EXPECT_EQ(cleaned, 0);
  }
  EXPECT_EQ(cleaned, 1);
  outlived.reset();  // after the state: does nothing
}

}  // namespace

}  // namespace insert_tab_state_test
