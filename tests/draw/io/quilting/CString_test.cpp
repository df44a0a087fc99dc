/*
 * Exercises CString's printf-style formatting: wide format strings, UTF-8 `%s` arguments and the
 * conversion back through ToUtf8. Each test builds its own string and compares the whole stored
 * text; one runs under a comma locale that lasts until the test's scope ends.
 */
#include "draw/io/quilting/CString.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "draw/io/quilting/CommaLocale.h"

namespace c_string_test {

using KyvSoftware::RorodIdev::Quilting::CString;

TEST(QuiltingCString, FormatReplacesAndAppendFormatAppends) {
  CString s(L"old");
  s.Format(L"%d,%d;", 40, -80);
  EXPECT_EQ(s.GetString(), L"40,-80;");
  s.AppendFormat(L"-%04d", 7);
  EXPECT_EQ(s.GetString(), L"40,-80;-0007");
}

TEST(QuiltingCString, FloatsPrintAsTheirDoubleWidening) {
  CString s;
  s.Format(L"%.10f %.3f", 0.1f, -0.0f);
  EXPECT_EQ(s.GetString(), L"0.1000000015 -0.000");
}

TEST(QuiltingCString, ResultsUpTo1598CharactersAreKept) {
  struct Case {
    std::size_t length;
    bool kept;
  };
  // 100 bytes first, doubled up to 1600; a result must leave one byte spare.
  for (const Case c : {Case{0, false}, Case{1, true}, Case{98, true}, Case{99, true}, Case{1598, true},
                       Case{1599, false}, Case{5000, false}}) {
    const std::string text(c.length, 'a');
    CString s(L"x");
    s.AppendFormat(L"%s", text.c_str());
    // The starting "x" accounts for the extra 1: a kept result of 98 gives 99, while a rejected
    // one leaves just the "x". Length 0 gives 1 either way.
    EXPECT_EQ(s.GetString().size(), c.kept ? c.length + 1 : 1) << c.length;
  }
}

TEST(QuiltingCString, Utf8ResultsBecomeUtf16Units) {
  CString s;
  s.Format(L"%s", "\xE2\x82\xAC\xF0\x9F\x98\x80");
  // U+1F600 is spelled as two casts because a wide literal would hold it as one unit where wchar_t
  // has 32 bits.
  EXPECT_EQ(s.GetString(), std::wstring(L"\u20AC") + wchar_t(0xD83D) + wchar_t(0xDE00));
  EXPECT_EQ(s.ToUtf8(), "\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(QuiltingCString, FormatsWithAPointUnderACommaLocale) {
  QuiltingTest::CommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma could be set up";
  CString s;
  s.Format(L"%f %.3f", 0.5f, -1.25f);
  EXPECT_EQ(s.GetString(), L"0.500000 -1.250");
  // The thread's own locale is back afterwards.
  char text[16];
  // snprintf follows the calling thread's locale, so a comma here shows that Format's switch to a
  // decimal point did not outlast the call.
  std::snprintf(text, sizeof text, "%.1f", 0.5);
  EXPECT_STREQ(text, "0,5");
}

}  // namespace c_string_test
