#include "designobjects/base/ColumnSides.h"

#include <algorithm>
#include <cstring>

#include "designobjects/base/MyObject.h"

namespace ShapeListObjects {

namespace {

std::size_t GroupSizeOf(ECurveType form) { return form == eBezierCurve ? 3 : 1; }

bool HasPointsAndKinds(const EnumData& group) {
  return group.points != nullptr && group.HasKinds() && group.count != 0;
}

// Runs the edit on the object's group of that name; true when it changed the group.
template <class Edit>
bool EditGroup(MyObject& object, const char* name, Edit edit) {
  bool changed = false;
  object.EnumPointData(
      [&](const char* group, const EnumData& data, MyObject*) {
        if (group == nullptr || std::strcmp(group, name) != 0 || !HasPointsAndKinds(data)) {
          return false;
        }
        const bool edited = edit(data);
        changed = changed || edited;
        return edited;
      },
      name, EnumPointParameters());
  if (changed) object.SetDirty(true);
  return changed;
}

}  // namespace

std::vector<GrabSideValue> GrabSideValue::Make(unsigned count, std::size_t groupSize) {
  std::vector<GrabSideValue> entries;
  if (groupSize == 0) return entries;
  entries.reserve(count);
  std::size_t next[2] = {0, 0};
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned side = static_cast<unsigned>((i / groupSize) % 2);
    entries.push_back({i, side, next[side]++});
  }
  return entries;
}

ColumnSides ExtractColumnSides(const PointI* points, PointTypeView kinds, std::size_t count,
                               bool dropFlag) {
  ColumnSides sides{{}, {}, eKyvCurve};
  if (count == 0 || points == nullptr) return sides;
  const ECurveType form = CurveTypeOf(kinds[0]);
  if (form == eNoCurve) return sides;
  ColumnSide* both[2] = {&std::get<0>(sides), &std::get<1>(sides)};
  for (const GrabSideValue& entry :
       GrabSideValue::Make(static_cast<unsigned>(count), GroupSizeOf(form))) {
    both[entry.side]->emplace_back(points[entry.sourceIndex], kinds[entry.sourceIndex]);
  }
  std::get<2>(sides) = form;
  if (form == eBezierCurve && dropFlag) {
    for (ColumnSide* side : both) {
      if (!side->empty()) side->erase(side->begin());
      if (!side->empty()) side->pop_back();
    }
  }
  return sides;
}

ColumnSides ExtractColumnSides(const MyObjPtsWithCorners& column, bool dropFlag) {
  column.CheckKinds();
  PointTypeView kinds;
  kinds.curveKinds = column.kinds.data();
  return ExtractColumnSides(column.points.data(), kinds, column.points.size(), dropFlag);
}

ColumnSides ExtractColumnSides(const EnumData& group, bool dropFlag) {
  if (!HasPointsAndKinds(group)) return {{}, {}, eKyvCurve};
  PointTypeView kinds;
  kinds.intKinds = group.intKinds;
  kinds.curveKinds = group.curveKinds;
  return ExtractColumnSides(group.points, kinds, group.count, dropFlag);
}

bool UnextractColumnSides(const EnumData& group, const ColumnSides& sides) {
  if (!HasPointsAndKinds(group)) return false;
  const ECurveType form = CurveTypeOf(group.KindAt(0));
  if (form == eNoCurve) return false;
  const ColumnSide* both[2] = {&std::get<0>(sides), &std::get<1>(sides)};
  const std::vector<GrabSideValue> entries = GrabSideValue::Make(group.count, GroupSizeOf(form));
  for (const GrabSideValue& entry : entries) {
    if (entry.sideIndex >= both[entry.side]->size()) return false;
  }
  for (const GrabSideValue& entry : entries) {
    const auto& [point, kind] = (*both[entry.side])[entry.sideIndex];
    group.points[entry.sourceIndex] = point;
    if (group.curveKinds != nullptr) {
      group.curveKinds[entry.sourceIndex] = kind;
    } else {
      group.intKinds[entry.sourceIndex] = kind;
    }
  }
  return true;
}

bool ReverseColumnEndToEnd(MyObject& object) {
  return EditGroup(object, "column", [](const EnumData& data) {
    ColumnSides sides = ExtractColumnSides(data, false);
    if (std::get<0>(sides).empty() && std::get<1>(sides).empty()) return false;
    std::reverse(std::get<0>(sides).begin(), std::get<0>(sides).end());
    std::reverse(std::get<1>(sides).begin(), std::get<1>(sides).end());
    return UnextractColumnSides(data, sides);
  });
}

bool ReverseColumnSideToSide(MyObject& object) {
  return EditGroup(object, "column", [](const EnumData& data) {
    ColumnSides sides = ExtractColumnSides(data, false);
    ColumnSide& first = std::get<0>(sides);
    ColumnSide& second = std::get<1>(sides);
    if (first.empty() && second.empty()) return false;
    // Swapped sides of unequal length would not fit the interleaving.
    if (first.size() != second.size()) return false;
    std::swap(first, second);
    return UnextractColumnSides(data, sides);
  });
}

bool ReverseOutline(MyObject& object) {
  return EditGroup(object, "outline", [](const EnumData& data) {
    std::reverse(data.points, data.points + data.count);
    if (data.curveKinds != nullptr) std::reverse(data.curveKinds, data.curveKinds + data.count);
    if (data.intKinds != nullptr) std::reverse(data.intKinds, data.intKinds + data.count);
    return true;
  });
}

}  // namespace ShapeListObjects
