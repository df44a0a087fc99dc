/*
 * Checks names built from a base and numbered levels, and their split at the last dot into head,
 * tail and an optional number.
 */
#include <gtest/gtest.h>

#include <string>

#include "designobjects/base/StrPointIx.h"

namespace str_point_ix_test {

using ShapeListObjects::StrPointIx;

TEST(StrPointIx, AppendsLevels) {
  EXPECT_EQ((StrPointIx("hole") / 2 / 5).str(), "hole.2.5");
  // A negative level keeps its sign after the dot, and HeadTail reads it back, as "emboss.-3"
  // shows.
  EXPECT_EQ((StrPointIx("outline") / -1).str(), "outline.-1");
  EXPECT_EQ((StrPointIx("") / 0).str(), ".0");
}

TEST(StrPointIx, HeadTail) {
  // The head and tail count only when split is true, and number only when hasNumber is.
  struct Case {
    const char* name;
    bool split;
    const char* head;
    const char* tail;
    bool hasNumber;
    int number;
  };
  // A tail is a number only if the whole of it parses and fits an int, so "1-2", "-" and
  // 99999999999 split without one.
  const Case cases[] = {
      {"hole.2.5", true, "hole.2", "5", true, 5},
      {"startEndIndex", false, "", "", false, 0},
      {"outline.x", true, "outline", "x", false, 0},
      {"", false, "", "", false, 0},
      {"outline.0", true, "outline", "0", true, 0},
      {"emboss.-3", true, "emboss", "-3", true, -3},
      {"outline.", true, "outline", "", false, 0},
      {"outline.-", true, "outline", "-", false, 0},
      {"outline.1-2", true, "outline", "1-2", false, 0},
      {"outline.99999999999", true, "outline", "99999999999", false, 0},
      {".7", true, "", "7", true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = StrPointIx(c.name).HeadTail();
    ASSERT_EQ(result.has_value(), c.split);
    // Without a split the result holds nothing, so it must not be dereferenced below.
    if (!c.split) continue;
    EXPECT_EQ(result->head, c.head);
    EXPECT_EQ(result->tail, c.tail);
    ASSERT_EQ(result->number.has_value(), c.hasNumber);
    if (c.hasNumber) {
      EXPECT_EQ(*result->number, c.number);
    }
  }
}

}  // namespace str_point_ix_test
