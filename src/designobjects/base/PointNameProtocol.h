#pragma once
// The vocabulary of point editing: every point of a design object belongs to a named
// group and is addressed as "<group>.<index>"; objects hand their groups to callbacks as
// EnumData views that may be edited in place.
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace ShapeListObjects {

using KyvSoftware::CommonTypes::PointI;

class MyObject;

// Kind of one point (32 bits). Any value outside 0 to 5 counts as no kind. 0 and 1 form
// the corner-and-curve family; 2 to 5 the Bezier family, laid out as (control, anchor,
// control) triples.
enum ECurvePointType : std::int32_t {
  eNoPointKind = -1,
  eCurvePoint = 0,
  eCornerPoint = 1,
  eBezierControl = 2,
  eBezierCorner = 3,
  eBezierSmooth = 4,
  eBezierSymmetric = 5,
};

// One point group as an object hands it to an enumeration callback. At most one of the
// two kind arrays is set; with neither the points have no kinds.
struct EnumData {
  // The shape of the group.
  enum Type : std::uint32_t {
    eClosedOutline = 0,   // area outlines and holes
    eOpenLine = 1,        // lines, two-point stitches, direction lines
    eSeparatePoints = 2,  // single points, start and end index, tile and radial points
    eStraightColumn = 3,  // point pairs of a legacy straight column
    eCurvedColumn = 4,    // the eight points of a legacy curved column or feather
    eCircle = 5,          // centre, then a point on the circle (a third for a column)
  };

  // Roles (bit values of flags).
  static constexpr std::uint32_t kShapePoints = 1;     // measured as part of the shape
  static constexpr std::uint32_t kStartEndIndex = 2;   // also the curved cross-hatch radius
  static constexpr std::uint32_t kDirectionLines = 8;  // satin-area direction lines

  PointI* points = nullptr;  // a callback may change them in place
  int* intKinds = nullptr;
  ECurvePointType* curveKinds = nullptr;
  std::uint32_t count = 0;
  Type type = eClosedOutline;
  std::uint32_t flags = 0;

  // The kind of point i: the curve-type array when set, else the int array, else none.
  ECurvePointType KindAt(std::uint32_t i) const {
    if (curveKinds != nullptr) return curveKinds[i];
    if (intKinds != nullptr) return static_cast<ECurvePointType>(intKinds[i]);
    return eNoPointKind;
  }
  bool HasKinds() const { return curveKinds != nullptr || intKinds != nullptr; }
};

// A read view over a kind array given as ints or as ECurvePointType; the latter wins
// when both are set, and with neither the points have no kinds.
template <class IntKind, class CurveKind>
struct PointTypeViewT {
  IntKind* intKinds = nullptr;
  CurveKind* curveKinds = nullptr;

  bool HasKinds() const { return curveKinds != nullptr || intKinds != nullptr; }
  ECurvePointType operator[](std::size_t i) const {
    if (curveKinds != nullptr) return static_cast<ECurvePointType>(curveKinds[i]);
    if (intKinds != nullptr) return static_cast<ECurvePointType>(intKinds[i]);
    return eNoPointKind;
  }
};

using PointTypeView = PointTypeViewT<const int, const ECurvePointType>;

// The kind argument of SetPoint and InsertPoint: the ECurvePointType kind when present,
// else the int kind, else none.
struct CurvePointType {
  CurvePointType() = default;
  CurvePointType(int kind) : intKind(kind) {}
  CurvePointType(ECurvePointType kind) : curveKind(kind) {}

  ECurvePointType Effective() const {
    if (curveKind.has_value()) return *curveKind;
    if (intKind.has_value()) return static_cast<ECurvePointType>(*intKind);
    return eNoPointKind;
  }

  KyvSoftware::optional<int> intKind;
  KyvSoftware::optional<ECurvePointType> curveKind;
};

enum EInsertPointMode : std::int32_t {
  eInsertAsGiven = 0,   // the point and its kind go in before the index as they are
  eInsertValidated = 1  // the container's checked insertion (Bezier lines: index % 3 == 0)
};

enum EModifyPointGroupOperation : std::int32_t {
  eAddPointGroup = 0,     // a new group (a new hole), or the outline set anew
  eReplacePointGroup = 1  // the points and kinds of the named existing group
};

// The curve form of a whole line, read from its first kind.
enum ECurveType : std::int32_t {
  eKyvCurve = 0,     // kinds 0 and 1
  eBezierCurve = 1,  // kinds 2 to 5
  eNoCurve = 2,      // any other first kind, or no points
};

inline ECurveType CurveTypeOf(ECurvePointType firstKind) {
  if (firstKind == eCurvePoint || firstKind == eCornerPoint) return eKyvCurve;
  if (firstKind >= eBezierControl && firstKind <= eBezierSymmetric) return eBezierCurve;
  return eNoCurve;
}

// Whether an area's outline and holes are handed out as closed outlines or open lines.
enum CurveClosing : std::int32_t {
  eCurveOpen = 0,
  eCurveClosed = 1,
};

// 1: the last point of each enumerated line becomes a corner when it is a curve point.
enum ECornerizeLastPoints : std::int32_t {
  eKeepLastPoints = 0,
  eCornerizeLastPoints = 1,
};

// 0: a line may not be a Bezier line (nor lack kinds, nor be empty).
enum EIsKyvBezierCurveAllowed : std::int32_t {
  eBezierNotAllowed = 0,
  eBezierAllowed = 1,
};

// The fewest points a line may keep after a deletion.
struct PtsRequiredOnLine {
  int cornerAndCurve;
  int bezier;
};

// Handed through every enumeration. The lengths scale edit handles with the view:
// [0] extends satin-area direction lines, [3] places the applique rotation handle;
// [1] and [2] are read by no object.
struct EnumPointParameters {
  EnumPointParameters() = default;
  explicit EnumPointParameters(float scale)
      : lengths{12 * scale, 30 * scale, 40 * scale, 22 * scale} {}

  float lengths[4] = {0, 0, 0, 0};
  // Area objects turn the last point of their lines into a corner when set.
  bool cornerizeLastPoints = false;
};

// One answer of GetPoint: the point, its kind when the group has kinds, and its owner (a
// composite may answer points of its parts).
struct Point_OptType_MyObjectPtr {
  PointI point;
  KyvSoftware::optional<int> kind;
  MyObject* object;
};

// Whether a point name begins with prefix; a null name never does.
inline bool PointNameStartsWith(const char* name, const char* prefix) {
  return name != nullptr && std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// The index after a group prefix: dots skipped, then decimal digits; text is left after
// the digits. Empty without a digit or for a number beyond int.
inline std::optional<int> ReadPointIndex(const char*& text) {
  while (*text == '.') ++text;
  if (*text < '0' || *text > '9') return std::nullopt;
  long long value = 0;
  bool fits = true;
  for (; *text >= '0' && *text <= '9'; ++text) {
    if (fits) {
      value = value * 10 + (*text - '0');
      if (value > INT_MAX) fits = false;
    }
  }
  if (!fits) return std::nullopt;
  return static_cast<int>(value);
}

// The item a read index names, or null when there is none.
template <class T>
T* PointGroupAt(std::vector<T>& items, const std::optional<int>& index) {
  if (!index || static_cast<std::size_t>(*index) >= items.size()) return nullptr;
  return &items[static_cast<std::size_t>(*index)];
}

}  // namespace ShapeListObjects
