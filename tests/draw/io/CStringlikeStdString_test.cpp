/*
 * Checks slicing and tokenizing of CStringlikeStdString against literal texts. The tokenizer cases
 * form a table in which one position variable is carried from call to call, so a row tests a whole
 * walk through its text.
 */
#include "draw/io/CStringlikeStdString.h"

#include <gtest/gtest.h>

namespace c_stringlike_std_string_test {

using KyvSoftware::RorodIdev::IO::CStringlikeStdString;

TEST(CStringlikeStdString, LeftAndMidClampToTheText) {
  const CStringlikeStdString s("PU10,20;");
  EXPECT_EQ(s.Left(2).Str(), "PU");
  EXPECT_EQ(s.Left(50).Str(), "PU10,20;");
  EXPECT_EQ(s.Left(0).Str(), "");
  EXPECT_EQ(s.Mid(2).Str(), "10,20;");
  EXPECT_EQ(s.Mid(8).Str(), "");
  EXPECT_EQ(s.Mid(99).Str(), "");
}

TEST(CStringlikeStdString, TokenizeSkipsDelimitersAndEndsWithMinusOne) {
  struct Case {
    const char* text;
    int start;
    std::vector<std::pair<std::string, int>> steps;  // token and position after each call
  };
  const Case cases[] = {
      {"10,20;", 0, {{"10", 3}, {"20", -1}, {"", -1}}},
      {" 1,0,0,0;", 0, {{"1", 3}, {"0", 5}, {"0", 7}, {"0", -1}, {"", -1}}},
      {";;, 7 ,8", 0, {{"7", 6}, {"8", -1}, {"", -1}}},
      {",,,", 0, {{"", -1}}},
      {"", 0, {{"", -1}}},
      {"5,6", -1, {{"", -1}}},
      {"5,6", 2, {{"6", -1}}},
  };
  for (const Case& c : cases) {
    const CStringlikeStdString s(c.text);
    // Tokenize rewrites this variable, so each step depends on the one before. In "10,20;" the
    // first call leaves 3, the index of the "2", and the second leaves -1.
    int position = c.start;
    for (const auto& [token, after] : c.steps) {
      EXPECT_EQ(s.Tokenize(";, ", position).Str(), token) << c.text;
      EXPECT_EQ(position, after) << c.text;
    }
  }
}

}  // namespace c_stringlike_std_string_test
