/*
 * Checks the string helpers for replacing, splitting, upper-casing, formatting, joining notes with
 * settings and building sort keys. Most tests run a table of inputs and expected results, some
 * with a wide-character call beside the narrow ones. The tests share no state, and a row can be
 * added without touching the others.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fundamentals/StringUtils.h"

namespace string_utils_test {

using namespace KyvSoftware;

TEST(FindAndReplace, NeverSearchesInsideAReplacement) {
  std::string s = "aaa";
  // The text is changed in place and the number of replacements returned. The search goes on
  // behind the inserted text; otherwise replacing "a" by "aa" would never end.
  EXPECT_EQ(findAndReplace(s, "a", "aa"), 3);
  EXPECT_EQ(s, "aaaaaa");

  std::string t = "a&b&&c";
  EXPECT_EQ(findAndReplace(t, std::string("&"), std::string()), 3);
  EXPECT_EQ(t, "abc");

  std::string u = "abc";
  // An empty or null search text matches nowhere: the count is 0 and the text stays as it was.
  EXPECT_EQ(findAndReplace(u, "", "x"), 0);
  EXPECT_EQ(findAndReplace(u, nullptr, "x"), 0);
  EXPECT_EQ(u, "abc");

  std::wstring w = L"one two one";
  EXPECT_EQ(findAndReplace(w, L"one", L"1"), 2);
  EXPECT_EQ(w, L"1 two 1");
  EXPECT_EQ(findAndReplace(w, std::wstring(L"1"), std::wstring(L"11")), 2);
  EXPECT_EQ(w, L"11 two 11");
}

TEST(Tokenize, KeepsOrDropsEmptyPieces) {
  struct Case {
    std::string text;
    std::string delimiters;
    bool keepEmpty;
    std::vector<std::string> pieces;
  };
  // Each character of the delimiters splits by itself, so "a, b;c" has an empty piece between
  // comma and space, dropped here. When empty pieces are kept, "|" gives two, yet an empty text
  // gives none.
  const std::vector<Case> cases = {
      {"Single|Jump|", "|", false, {"Single", "Jump"}},
      {"Single|Jump|", "|", true, {"Single", "Jump", ""}},
      {"a||b", "|", false, {"a", "b"}},
      {"a||b", "|", true, {"a", "", "b"}},
      {"|a", "|", true, {"", "a"}},
      {"a, b;c", ",; ", false, {"a", "b", "c"}},
      {"abc", "|", true, {"abc"}},
      {"", "|", true, {}},
      {"", "|", false, {}},
      {"|", "|", false, {}},
      {"|", "|", true, {"", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokenize(c.text, c.delimiters, c.keepEmpty), c.pieces)
        << '"' << c.text << "\" keepEmpty=" << c.keepEmpty;
  }
  EXPECT_EQ(Tokenize(std::wstring(L"x/y//"), std::wstring(L"/"), true),
            (std::vector<std::wstring>{L"x", L"y", L"", L""}));
}

TEST(MakeUppercase, UsesFullCaseMapping) {
  EXPECT_EQ(MakeUppercase(""), "");
  EXPECT_EQ(MakeUppercase("Appliqu\xC3\xA9 piece"), "APPLIQU\xC3\x89 PIECE");
  // The literal is split because the hex escape would otherwise take the e as a further digit.
  EXPECT_EQ(MakeUppercase("stra\xC3\x9F" "e"), "STRASSE");  // sharp s becomes two letters
  EXPECT_EQ(MakeUppercase("i"), "I");
  EXPECT_EQ(MakeUppercase("\xEF\xAC\x81"), "FI");             // the fi ligature
  // Not UTF-8: nothing can be made of it.
  EXPECT_EQ(MakeUppercase("a\xFF"), "");
}

TEST(MakeUppercase, FollowsTheGivenLocale) {
  EXPECT_EQ(MakeUppercaseWithLocale("i", "tr"), "\xC4\xB0");  // dotted capital I
  EXPECT_EQ(MakeUppercaseWithLocale("i", "tr_TR"), "\xC4\xB0");
  EXPECT_EQ(MakeUppercaseWithLocale("i", "en_US"), "I");
  EXPECT_EQ(MakeUppercaseWithLocale("i", nullptr), "I");
  EXPECT_EQ(MakeUppercaseWithLocale("", "tr"), "");
}

TEST(WStrFormat, FormatsAndCutsOverlongOutput) {
  // 2.25 is exact in binary, and the tie rounds to the even digit, giving 2.2.
  EXPECT_EQ(WStrFormat(L"%d-%ls %2.1f%%", 42, L"mm", 2.25), L"42-mm 2.2%");
  const std::wstring longText(40000, L'x');
  const std::wstring out = WStrFormat(L"%ls", longText.c_str());
  // Output is cut to its first 32767 characters instead of failing.
  EXPECT_EQ(out.size(), 32767u);
  EXPECT_EQ(out, longText.substr(0, 32767));
}

TEST(CombineNotesAndSettings, TheSeparatorOccursOnce) {
  struct Case {
    std::wstring notes;
    std::wstring settings;
    std::wstring combined;
  };
  // A "Settings:" inside either input has its colon turned into a semicolon, so the joined text
  // can be split again at the one separator left.
  const std::vector<Case> cases = {
      {L"", L"", L"Settings:"},
      {L"Rose", L"density=4", L"RoseSettings:density=4"},
      {L"a Settings: b", L"Settings:x Settings:", L"a Settings; bSettings:Settings;x Settings;"},
      {L"settings: stays", L"", L"settings: staysSettings:"},  // the case counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineNotesAndSettings(c.notes, c.settings), c.combined)
        << std::string(c.combined.begin(), c.combined.end());
  }
}

TEST(AdjustedStringForNaturalSorting, PadsShortDigitRuns) {
  struct Case {
    std::string text;
    unsigned int width;
    std::string key;
  };
  // Each run of digits is padded by itself with zeros up to the width: "-1.5" at width 3 becomes
  // "-001.005". Runs already that long, such as "12345", are not cut.
  const std::vector<Case> cases = {
      {"x7y123", 4, "x0007y0123"},
      {"12345", 3, "12345"},
      {"007", 4, "0007"},
      {"-1.5", 3, "-001.005"},
      {"abc", 8, "abc"},
      {"", 4, ""},
      {"9", 0, "9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AdjustedStringForNaturalSorting(c.text, c.width), c.key) << c.text;
  }
  EXPECT_EQ(AdjustedStringForNaturalSorting(std::wstring(L"Design 2 \u0663"), 3),
            L"Design 002 \u0663");  // only ASCII digits count
  // Compares "Design 0002" with "Design 0010"; unpadded, the 1 of 10 would sort before the 2.
  EXPECT_LT(AdjustedStringForNaturalSorting("Design 2", 4),
            AdjustedStringForNaturalSorting("Design 10", 4));
}

}  // namespace string_utils_test
