#pragma once
// The cursors the tools ask for by name, without the platform: each name is a standard
// cursor, an image of the application with the hot spot its image name carries, or none.
// Also the two environment switches that help to check the high-resolution cursors.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ECanvasCursor : std::int32_t {
  DefaultOne = 0,
  NoEntry,
  SelectBoxNesw,
  SelectBoxNwse,
  SelectBoxMirrorUpdown,
  SelectBoxMirrorLeftright,
  SelectBoxMove,
  SelectBoxRotate,
  SelectBoxOrigin,
  SelectBoxVskew,
  SelectBoxHskew,
  SelectDefaultReplace,
  SelectDefaultToggle,
  SelectDefaultAdd,
  SelectDefaultSubtract,
  SelectDefaultBeneathAdd,
  SelectDefaultBeneathSubtract,
  SelectDefaultBeneath,
  PointDrag,
  SelectBoxRemoveFrom,
  SelectBoxAddTo,
  SelectBox,
  SelectFreehandRemoveFrom,
  SelectFreehandAddTo,
  SelectFreehand,
  SelectPointRemoveFrom,
  SelectPointAddTo,
  SelectPoint,
  HandleCorner,
  HandleCurve,
  MovePoint,
  JoinLines,
  Close,
  CreateFreehand,
  CreateBezier,
  CreateEditBezierInsert,
  CreateEditBezierDelete,
  CreateEditBezierMoveNode,
  CreateEditBezierMoveHandle,
  CreateEditBezierClose,
  DeletePoint,
  InsertPoint,
  ConvertBezierPointToSmooth,
  ConvertBezierPointToSymmetric,
  ConvertBezierPointToCorner,
  Knife,
  ZoomIn,
  GetLength,
  PickColorFill,
  PickColorLine,
  PanHand,
  PanHandDrag,
  SnapLine,
};

inline constexpr std::int32_t kCanvasCursorCount = 53;

// Exact and case-sensitive; none for a name outside the table.
std::optional<ECanvasCursor> FromString(std::string_view name);
std::string_view NameOfCanvasCursor(ECanvasCursor cursor);

enum class EStandardCursor { Arrow, Crosshair, ResizeUpDown, ResizeLeftRight, OpenHand, ClosedHand };

struct CanvasCursorSource {
  enum class Kind { None, Standard, Image };
  Kind kind = Kind::None;
  EStandardCursor standard = EStandardCursor::Arrow;  // with Standard
  std::string_view imageName;                         // with Image
};

CanvasCursorSource SourceOfCanvasCursor(ECanvasCursor cursor);

// Every image the table names, each once, in the table's order.
std::vector<std::string_view> CanvasCursorImageNames();

// Points from the image's top-left corner.
struct CursorHotSpot {
  int x = 1;
  int y = 1;
  friend bool operator==(const CursorHotSpot&, const CursorHotSpot&) = default;
};

// The pair "(x-y)" that ends an image name; (1, 1) when the name ends without one.
CursorHotSpot HotSpotOfImageName(std::string_view imageName);

inline constexpr const char* kFake2xCursorsVariable = "KYV_MIRELO_FAKE_2X_CURSORS";
inline constexpr const char* kColourize2xCursorsVariable = "KYV_MIRELO_COLOURIZE_2X_CURSORS";

namespace EnvironmentValues {
// On exactly while the variable is set to "1"; read at every call, under a process-wide
// mutex.
bool Test(const char* variable);
}  // namespace EnvironmentValues
