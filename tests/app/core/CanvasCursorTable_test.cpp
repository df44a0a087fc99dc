// The cursor names of the tools, their sources and hot spots, and the environment switches.
#include "core/CanvasCursorTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace canvas_cursor_table_test {

namespace {

using Kind = CanvasCursorSource::Kind;

// Pins both the spelling of the names and the numbers behind them. Near misses in case, a trailing
// space or a mere beginning of a name must find nothing.
TEST(CanvasCursorTable, NamesAreExactAndCaseSensitive) {
  ASSERT_TRUE(FromString("pan_hand").has_value());
  EXPECT_EQ(*FromString("pan_hand"), ECanvasCursor::PanHand);
  EXPECT_EQ(static_cast<int>(*FromString("pan_hand")), 50);
  EXPECT_EQ(static_cast<int>(*FromString("default_one")), 0);
  EXPECT_EQ(static_cast<int>(*FromString("snap_line")), 52);
  for (const char* name : {"Pan_hand", "pan_hand ", "PAN_HAND", "", "pan", "no such cursor"}) {
    EXPECT_FALSE(FromString(name).has_value()) << name;
  }
  // Every identifier has its own name, and the name leads back to it.
  std::set<std::string> names;
  for (int id = 0; id < kCanvasCursorCount; ++id) {
    const std::string_view name = NameOfCanvasCursor(static_cast<ECanvasCursor>(id));
    names.emplace(name);
    // Asserted rather than expected, because the next line dereferences the result.
    ASSERT_TRUE(FromString(name).has_value()) << name;
    EXPECT_EQ(static_cast<int>(*FromString(name)), id) << name;
  }
  // Each name led back to its own identifier, so no two are equal and the size is the number of
  // identifiers: 53, numbered 0 to 52.
  EXPECT_EQ(names.size(), 53u);
}

// A source is a standard cursor, an image or none. The rows that are not standard carry Arrow only
// to fill the field.
TEST(CanvasCursorTable, EachNameHasItsSource) {
  struct Case {
    const char* name;
    Kind kind;
    EStandardCursor standard;
    const char* image;
  };
  const Case cases[] = {
      {"default_one", Kind::Standard, EStandardCursor::Arrow, ""},
      {"select_default_replace", Kind::Standard, EStandardCursor::Arrow, ""},
      {"select_box_origin", Kind::Standard, EStandardCursor::Crosshair, ""},
      {"select_box_vskew", Kind::Standard, EStandardCursor::ResizeUpDown, ""},
      {"select_box_hskew", Kind::Standard, EStandardCursor::ResizeLeftRight, ""},
      {"pan_hand", Kind::Standard, EStandardCursor::OpenHand, ""},
      {"pan_hand_drag", Kind::Standard, EStandardCursor::ClosedHand, ""},
      {"point_drag", Kind::None, EStandardCursor::Arrow, ""},
      {"no_entry", Kind::Image, EStandardCursor::Arrow, "Cursor_NotPermitted_(8-8)"},
      {"select_box_rotate", Kind::Image, EStandardCursor::Arrow, "Cursor_Rotate_(1-8)"},
      {"create_freehand", Kind::Image, EStandardCursor::Arrow, "Cursor_Pen_(1-20)"},
      {"pick_color_line", Kind::Image, EStandardCursor::Arrow, "Cursor_Pick_Line_Color(1-16)"},
      {"snap_line", Kind::Image, EStandardCursor::Arrow, "Cursor_LineConnect"},
  };
  for (const Case& c : cases) {
    const CanvasCursorSource source = SourceOfCanvasCursor(*FromString(c.name));
    EXPECT_EQ(source.kind, c.kind) << c.name;
    // The standard cursor means something only for this kind, so it is not compared for the
    // others.
    if (c.kind == Kind::Standard) {
      EXPECT_EQ(source.standard, c.standard) << c.name;
    }
    // Compared for each kind: a source that is not an image must have an empty image name.
    EXPECT_EQ(source.imageName, c.image) << c.name;
  }
  // Names that share an image share its hot spot and so its cached cursor.
  EXPECT_EQ(SourceOfCanvasCursor(ECanvasCursor::CreateEditBezierMoveNode).imageName,
            SourceOfCanvasCursor(ECanvasCursor::MovePoint).imageName);
  // Fewer images than the 53 names, since some names share one and others have none.
  EXPECT_EQ(CanvasCursorImageNames().size(), 37u);
}

// Takes the two numbers from the closing brackets, so (1-8) gives 1 and 8. The underscore before
// the bracket is optional, and the digit inside TopRight2BottomLeft does not count.
TEST(CanvasCursorTable, TheHotSpotIsThePairThatEndsTheImageName) {
  EXPECT_EQ(HotSpotOfImageName("Cursor_Rotate_(1-8)"), (CursorHotSpot{1, 8}));
  EXPECT_EQ(HotSpotOfImageName("Cursor_Pick_Fill_Color(1-16)"), (CursorHotSpot{1, 16}));
  EXPECT_EQ(HotSpotOfImageName("Cursor_TopRight2BottomLeft_(7-6)"), (CursorHotSpot{7, 6}));
  // Each of these falls back to 1, 1: no pair, a pair that is not at the end, a wrong separator, a
  // missing number, a letter for a number, and an empty name.
  for (const char* name : {"Cursor_Toggle", "Cursor_(1-8)_Later", "Cursor_(1_8)", "Cursor_(-8)", "Cursor_(a-8)", ""}) {
    EXPECT_EQ(HotSpotOfImageName(name), (CursorHotSpot{1, 1})) << name;
  }
}

TEST(CanvasCursorTable, ASwitchIsOnOnlyForExactlyOne) {
  const char* variable = kFake2xCursorsVariable;
  // The variable may already be set where the tests run, so it is removed before the unset case is
  // checked.
  unsetenv(variable);
  EXPECT_FALSE(EnvironmentValues::Test(variable));
  // The whole value is compared, not parsed: 10 begins with a one and the value with a leading
  // space would parse as one, yet both are off.
  for (const char* value : {"true", "10", "", " 1", "yes"}) {
    // The last argument lets setenv overwrite; without it the value from the first pass would stay
    // for the whole loop.
    setenv(variable, value, 1);
    EXPECT_FALSE(EnvironmentValues::Test(variable)) << value;
  }
  setenv(variable, "1", 1);
  EXPECT_TRUE(EnvironmentValues::Test(variable));
  // Read again at each call.
  unsetenv(variable);
  EXPECT_FALSE(EnvironmentValues::Test(variable));
}

}  // namespace

}  // namespace canvas_cursor_table_test
