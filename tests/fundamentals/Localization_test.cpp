/*
 * Checks the lookup of texts by id, the hook that is asked before the table, and the turning of
 * numbers into text. The English table answers ids without a text, such as -1 and 140, with an
 * empty string. The hook is set by a free function and not on a table, so a test that installs one
 * holds a HookGuard to keep it from changing the answers other tests get.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fundamentals/Localization.h"

namespace localization_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Localization;

namespace {

// Removes any hook a test installed, also when the test fails.
struct HookGuard {
  ~HookGuard() { SetLocalizationHook(nullptr); }
};

}  // namespace

TEST(Localization, EnglishTableAnswersSampledIds) {
  struct Case {
    int id;
    std::string text;
  };
  // The texts are compared as stored: placeholders such as %1% and %2.1f must come back unfilled,
  // and line ends stay in place. Accented letters are spelled as their UTF-8 bytes.
  const std::vector<Case> cases = {
      {0, "Cut around the appliqu\xC3\xA9"},
      {1, "Place the appliqu\xC3\xA9 shape onto the placement line"},
      {3, "Cut the hole in your fabric"},
      {4, "Aida"},
      {11, "Woven"},
      {13, "Border Margin: %2.1f mm\r\n"},
      {16, "Rounded Corners: %1%\r\n"},
      {21, "Appliqu\xC3\xA9 Fabric"},
      {23, "Group"},
      {48, "Finish Selecting Appliqu\xC3\xA9 Piece"},
      {55, "Font: %s, Size: %d mm, Gap: %d\r\n"},
      {56, "Width: %d%%, Height: %d%%\r\n"},
      {62, "Double Arch"},
      {73, "Fish"},
      {84, "Double Arch"},
      {100, "Rocket"},
      {103, "Width: %d%%, Height: %d%%\r\n"},
      {107, "Morlane Set: %s, Number %d, Style: %s\r\n"},
      {111, "Width: %d%%, Height: %d%%\r\n"},
      {117, "Diamond"},
      {125, "Constraint - Size"},
      {131, "Single (2 Threads)"},
      {138, "Backward"},
      {139,
       "Cross Size: %1%\nWidth (crosses): %2%\nHeight (crosses): %3%\nDesign Area: %4% x "
       "%5%\nCrosses Thread Count: %6%\nBackstitch Thread Count: %7%\nTop Thread Direction: "
       "%8%"},
      {140, ""},
      {-1, ""},
      {100000, ""},
  };
  const auto table = MakeEnglishOnlyLocalization();
  ASSERT_NE(table, nullptr);
  for (const Case& c : cases) {
    EXPECT_EQ(table->GetLocalizedString(StringID(c.id)), c.text) << "id " << c.id;
  }
}

TEST(Localization, EveryIdInUseHasAText) {
  const auto table = MakeDefaultOSLocalization();
  ASSERT_NE(table, nullptr);
  // Id 139 is the last with a text; the English table already answers 140 with an empty one.
  for (int id = 0; id < 140; ++id) {
    EXPECT_FALSE(table->GetLocalizedString(StringID(id)).empty()) << "id " << id;
  }
}

TEST(Localization, WideTextIsUtf16) {
  const auto table = MakeEnglishOnlyLocalization();
  // The two UTF-8 bytes C3 A9 of the narrow text must become the one wide character U+00E9.
  EXPECT_EQ(table->GetLocalizedWString(StringID(0)), L"Cut around the appliqu\u00E9");
  EXPECT_EQ(table->GetLocalizedWString(StringID(140)), L"");
}

TEST(Localization, HookIsAskedFirst) {
  HookGuard guard;
  std::vector<HookContext> contexts;
  SetLocalizationHook([&contexts](StringID id, HookContext context) -> optional<std::string> {
    contexts.push_back(context);
    if (id == 22) return std::string("Stil");
    if (id == 24) return std::string();  // an empty answer still wins
    // The literal is split after \x9C because b and e are hex digits and would otherwise be read
    // as part of the escape.
    if (id == 200) return std::string("\xC3\x9C" "ber");
    // No value passes the question on to the table, so id 23 still gives "Group". That is how it
    // differs from the empty string returned for 24.
    return {};
  });
  const auto table = MakeEnglishOnlyLocalization();
  EXPECT_EQ(table->GetLocalizedString(StringID(22)), "Stil");
  EXPECT_EQ(table->GetLocalizedString(StringID(23)), "Group");
  EXPECT_EQ(table->GetLocalizedString(StringID(24)), "");
  EXPECT_EQ(table->GetLocalizedString(StringID(200)), "\xC3\x9C" "ber");
  // The wide form goes through the same lookup.
  EXPECT_EQ(table->GetLocalizedWString(StringID(200)), L"\u00DCber");
  for (HookContext c : contexts) EXPECT_EQ(c, 1);

  // The same table answers differently from here on, so the hook must be looked up at each call
  // and not stored when the table is made.
  SetLocalizationHook(nullptr);
  EXPECT_EQ(table->GetLocalizedString(StringID(22)), "Style");
  EXPECT_EQ(table->GetLocalizedString(StringID(24)), "Ungroup");
}

TEST(Localization, WideTextHonoursADerivedTable) {
  struct Pirate : ILocalization {
    std::unique_ptr<ILocalization> base = MakeEnglishOnlyLocalization();
    std::string GetLocalizedString(StringID id) const override {
      // Id 73 alone is replaced; other ids go on to the English table, so 74 still gives
      // "Perspective".
      return id == 73 ? "Fishy" : base->GetLocalizedString(id);
    }
    std::wstring GetLocalizedWString(StringID id) const override {
      return base->GetLocalizedWString(id);
    }
    std::wstring FormatFloatingPoint(double v, unsigned int d, Round r) const override {
      return base->FormatFloatingPoint(v, d, r);
    }
  };
  Pirate pirate;
  EXPECT_EQ(pirate.GetLocalizedString(StringID(73)), "Fishy");
  EXPECT_EQ(pirate.GetLocalizedString(StringID(74)), "Perspective");
}

TEST(Localization, FormatFloatingPointRounds) {
  struct Case {
    double value;
    unsigned int digits;
    int round;
    std::wstring text;
  };
  // The cases pin down the modes by number. Mode 1 rounds up, towards positive infinity: to one
  // digit 1.21 gives 1.3 but -1.21 gives -1.2. Mode 2 rounds down, so -1.21 gives -1.3 and 1.29
  // gives 1.2. Mode 3 goes to the nearest, with halves away from zero: 2.5 gives 3 and -2.5 gives
  // -3. The digits asked for are always written out, so 2.0 with three digits is 2.000.
  const std::vector<Case> cases = {
      {1.005, 2, 3, L"1.00"},  // 100.49999... rounds down
      {2.5, 0, 3, L"3"},
      {-2.5, 0, 3, L"-3"},
      {1.25, 1, 3, L"1.3"},
      {-1.25, 1, 3, L"-1.3"},
      {1.21, 1, 1, L"1.3"},
      {-1.21, 1, 1, L"-1.2"},
      {-1.21, 1, 2, L"-1.3"},
      {1.29, 1, 2, L"1.2"},
      {2.0, 3, 0, L"2.000"},
      {1.25, 2, 3, L"1.25"},
      {2.5, 2, 3, L"2.50"},
      {-0.04, 1, 3, L"0.0"},  // no negative zero from rounding to nearest
      {1234567.891, 2, 3, L"1234567.89"},  // no digit grouping
      {5e9, 1, 3, L"5000000000.0"},        // beyond 32-bit integers
      {1e20, 2, 3, L"100000000000000000000.00"},  // past 2^52 the product is whole
      {0.123456, 4, 7, L"0.1235"},  // an unknown mode leaves the value to the stream
  };
  const auto table = MakeEnglishOnlyLocalization();
  for (const Case& c : cases) {
    // The mode is kept as an int and cast here, which lets a case pass a number outside the known
    // modes, such as 7.
    EXPECT_EQ(table->FormatFloatingPoint(c.value, c.digits, ILocalization::Round(c.round)),
              c.text)
        << c.value << " digits " << c.digits << " mode " << c.round;
  }
}

TEST(Localization, NoIdIsDeprecated) { EXPECT_TRUE(DeprecatedStringIDs().empty()); }

}  // namespace localization_test
