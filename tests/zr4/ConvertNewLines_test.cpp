/*
 * Checks that line breaks of many forms are replaced by one given break, in wide text and in
 * UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "zr4/emb/ConvertNewLines.h"

namespace convert_new_lines_test {

using KyvSoftware::ConvertNewLines;
using KyvSoftware::ConvertNewLinesUtf8;

TEST(ConvertNewLines, EveryFormBecomesTheGivenBreak) {
  struct Case {
    std::wstring text;
    std::wstring expected;
  };
  // Pairs are taken greedily from the left, in either order. In "\n\r\n" the first two characters
  // are one break and the last is a second, while "\n\n" is two breaks because equal characters do
  // not pair.
  const Case cases[] = {
      {L"a\r\nb", L"a|b"},       {L"a\n\rb", L"a|b"},       {L"a\nb", L"a|b"},
      {L"a\vb", L"a|b"},         {L"a\fb", L"a|b"},         {L"a\rb", L"a|b"},
      {L"a\u0085b", L"a|b"},     {L"a\u2028b", L"a|b"},     {L"a\u2029b", L"a|b"},
      {L"a\n\nb", L"a||b"},      {L"a\r\n\rb", L"a||b"},    {L"a\n\r\nb", L"a||b"},
      {L"\r\n", L"|"},           {L"\r", L"|"},             {L"plain", L"plain"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertNewLines(c.text.c_str(), L"|"), c.expected);
  }
  EXPECT_EQ(ConvertNewLines(nullptr, L"|"), L"");
  EXPECT_EQ(ConvertNewLines(L"a\r\nb", L""), L"ab");
  // A null break acts like an empty one: the line breaks are removed.
  EXPECT_EQ(ConvertNewLines(L"a\r\nb", nullptr), L"ab");
}

TEST(ConvertNewLines, Utf8TextKeepsItsOtherCharacters) {
  // The break is given as wide text and must arrive as the three UTF-8 bytes of U+2028.
  EXPECT_EQ(ConvertNewLinesUtf8("\xE2\x82\xAC\r\n\xF0\x9F\x98\x80", L"\u2028"),
            "\xE2\x82\xAC\xE2\x80\xA8\xF0\x9F\x98\x80");
}

}  // namespace convert_new_lines_test
