/*
 * Translates canvas cursors between identifier, name and the source of their picture, using one
 * constant table in which a row's position is the identifier's number. FromString searches by name
 * and turns the row index into an identifier; the other lookups index the table directly and give
 * an empty answer outside it. An image name may end in its hot spot, which HotSpotOfImageName
 * parses out of the text. A separate helper reads on/off switches from the environment.
 */
#include "core/CanvasCursorTable.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

namespace {

using Kind = CanvasCursorSource::Kind;

// A row does not store its identifier, so rows and the values of ECanvasCursor must be added,
// moved or removed together. More rows than kCanvasCursorCount do not compile; fewer leave empty
// rows at the end.
struct Row {
  std::string_view name;
  CanvasCursorSource source;
};

constexpr CanvasCursorSource Standard(EStandardCursor cursor) { return {Kind::Standard, cursor, {}}; }
// The arrow only fills the field here: kind tells which of the other two fields counts.
constexpr CanvasCursorSource Image(std::string_view name) { return {Kind::Image, EStandardCursor::Arrow, name}; }

// In identifier order.
constexpr std::array<Row, kCanvasCursorCount> kRows{{
    {"default_one", Standard(EStandardCursor::Arrow)},
    {"no_entry", Image("Cursor_NotPermitted_(8-8)")},
    {"select_box_nesw", Image("Cursor_TopRight2BottomLeft_(7-6)")},
    {"select_box_nwse", Image("Cursor_TopLeft2BottomRight_(6-6)")},
    {"select_box_mirror_updown", Image("Cursor_Top2Bottom_(4-9)")},
    {"select_box_mirror_leftright", Image("Cursor_Left2Right_(9-4)")},
    {"select_box_move", Image("Cursor_Move_(8-8)")},
    {"select_box_rotate", Image("Cursor_Rotate_(1-8)")},
    {"select_box_origin", Standard(EStandardCursor::Crosshair)},
    {"select_box_vskew", Standard(EStandardCursor::ResizeUpDown)},
    {"select_box_hskew", Standard(EStandardCursor::ResizeLeftRight)},
    {"select_default_replace", Standard(EStandardCursor::Arrow)},
    {"select_default_toggle", Image("Cursor_Toggle")},
    {"select_default_add", Image("Cursor_Insert")},
    {"select_default_subtract", Image("Cursor_Remove")},
    {"select_default_beneath_add", Image("Cursor_SelectBeneathAdd")},
    {"select_default_beneath_subtract", Image("Cursor_SelectBeneathDelete")},
    {"select_default_beneath", Image("Cursor_SelectBeneath")},
    {"point_drag", {}},
    {"select_box_remove_from", Image("Cursor_BoxSelectSubtract")},
    {"select_box_add_to", Image("Cursor_BoxSelectAdd")},
    {"select_box", Image("Cursor_BoxSelect")},
    {"select_freehand_remove_from", Image("Cursor_FreehandSelectSubtract")},
    {"select_freehand_add_to", Image("Cursor_FreehandSelectAdd")},
    {"select_freehand", Image("Cursor_FreehandSelect")},
    {"select_point_remove_from", Image("Cursor_PointSelectSubtract")},
    {"select_point_add_to", Image("Cursor_PointSelectAdd")},
    {"select_point", Image("Cursor_PointSelect")},
    {"handle_corner", Image("Cursor_CornerHandle")},
    {"handle_curve", Image("Cursor_CurveHandle")},
    {"move_point", Image("Cursor_MovePoint")},
    {"join_lines", Image("Cursor_LineConnect")},
    {"close", Image("Cursor_Close")},
    {"create_freehand", Image("Cursor_Pen_(1-20)")},
    {"create_bezier", Image("Cursor_BezierAdd")},
    {"create_edit_bezier_insert", Image("Cursor_Insert")},
    {"create_edit_bezier_delete", Image("Cursor_Remove")},
    {"create_edit_bezier_move_node", Image("Cursor_MovePoint")},
    {"create_edit_bezier_move_handle", Image("Cursor_MovePoint")},
    {"create_edit_bezier_close", Image("Cursor_Close")},
    {"delete_point", Image("Cursor_Remove")},
    {"insert_point", Image("Cursor_Insert")},
    {"convert_bezier_point_to_smooth", Image("Cursor_BezierConvertSmooth")},
    {"convert_bezier_point_to_symmetric", Image("Cursor_BezierConvertSymmetric")},
    {"convert_bezier_point_to_corner", Image("Cursor_BezierConvertCorner")},
    {"knife", Image("Cursor_Knife")},
    {"zoom_in", Image("Cursor_Zoom_(3-3)")},
    {"get_length", Image("Cursor_Measure")},
    {"pick_color_fill", Image("Cursor_Pick_Fill_Color(1-16)")},
    {"pick_color_line", Image("Cursor_Pick_Line_Color(1-16)")},
    {"pan_hand", Standard(EStandardCursor::OpenHand)},
    {"pan_hand_drag", Standard(EStandardCursor::ClosedHand)},
    {"snap_line", Image("Cursor_LineConnect")},
}};

// A run of decimal digits, at most six, as a number; none otherwise.
std::optional<int> Digits(std::string_view text) {
  // Six digits reach at most 999999, so the sum below cannot overflow an int.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // "16" goes 1, then 1 * 10 + 6 = 16. Leading zeros are harmless, and a sign has already been
    // refused as a non-digit.
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<ECanvasCursor> FromString(std::string_view name) {
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    // The match is exact. "no_entry" stands in the second row and gives the identifier with value
    // 1.
    if (kRows[i].name == name) return static_cast<ECanvasCursor>(i);
  }
  return std::nullopt;
}

std::string_view NameOfCanvasCursor(ECanvasCursor cursor) {
  // As an unsigned index a negative value becomes huge, so the one comparison below covers both
  // ends of the range.
  const auto index = static_cast<std::size_t>(cursor);
  return index < kRows.size() ? kRows[index].name : std::string_view();
}

CanvasCursorSource SourceOfCanvasCursor(ECanvasCursor cursor) {
  const auto index = static_cast<std::size_t>(cursor);
  // An identifier outside the table gets the same default source as the point_drag row, so the two
  // cannot be told apart by the answer.
  return index < kRows.size() ? kRows[index].source : CanvasCursorSource{};
}

std::vector<std::string_view> CanvasCursorImageNames() {
  std::vector<std::string_view> names;
  for (const Row& row : kRows) {
    if (row.source.kind != Kind::Image) continue;
    // Rows share images: Cursor_Insert serves select_default_add, create_edit_bezier_insert and
    // insert_point but is listed once, at the place of its first use.
    if (std::find(names.begin(), names.end(), row.source.imageName) == names.end()) names.push_back(row.source.imageName);
  }
  return names;
}

// "Cursor_Pen_(1-20)" gives x 1 and y 20. A name without such an ending, as "Cursor_Toggle", gets
// the default hot spot.
CursorHotSpot HotSpotOfImageName(std::string_view imageName) {
  if (imageName.empty() || imageName.back() != ')') return {};
  const std::size_t open = imageName.rfind('(');
  if (open == std::string_view::npos) return {};
  // The 2 takes off both brackets. In "Cursor_Pen_(1-20)", 17 characters with the bracket at 11,
  // it leaves 17 - 11 - 2 = 4 characters, "1-20". The length cannot go below zero, since the
  // closing bracket comes after the opening one.
  const std::string_view inside = imageName.substr(open + 1, imageName.size() - open - 2);
  // Splits at the first dash. With "1-2-3" the second half is "2-3", which Digits refuses.
  const std::size_t dash = inside.find('-');
  if (dash == std::string_view::npos) return {};
  const std::optional<int> x = Digits(inside.substr(0, dash));
  const std::optional<int> y = Digits(inside.substr(dash + 1));
  // One unreadable half discards both, so a hot spot is never half parsed.
  if (!x || !y) return {};
  return {*x, *y};
}

namespace EnvironmentValues {

// Reads the environment anew at each call. Just the exact text "1" counts as set: "true", "01" and
// an absent variable all give false. The mutex is shared by the calls for all variables.
bool Test(const char* variable) {
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  const char* value = std::getenv(variable);
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace EnvironmentValues
