// The point names of the multi-wave fill: its outline and holes through the area
// editing functions, its guide lines through the multi-line ones, and the start and end
// markers beside the outline.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "designobjects/base/OutlineHoleEditing.h"
#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/base/PointSetting.h"
#include "designobjects/base/ShapePointGroups.h"
#include "designobjects/fillobjects/MultiWaveFill.h"

namespace ShapeListObjects {

namespace {

constexpr char kOutline[] = "outline";
// The forms with a dot match only names that go on after the group, so a bare "hole" does not pass
// for a numbered one.
constexpr char kOutlinePrefix[] = "outline.";
constexpr char kHole[] = "hole";
constexpr char kHolePrefix[] = "hole.";
constexpr char kLine[] = "multiWaveLine";
constexpr char kLinePrefix[] = "multiWaveLine.";
constexpr char kStartEnd[] = "startEndIndex";
constexpr char kStartEndPrefix[] = "startEndIndex.";

// Wraps like the other area markers instead of overflowing.
PointI Moved(const PointI& p, const PointI& offset, int sign) {
  // The sign picks the side: (100, 50) with offset (0, 10) becomes (100, 60) for 1 and (100, 40)
  // for -1.
  return {static_cast<std::int32_t>(static_cast<std::int64_t>(p.x) + sign * static_cast<std::int64_t>(offset.x)),
          static_cast<std::int32_t>(static_cast<std::int64_t>(p.y) + sign * static_cast<std::int64_t>(offset.y))};
}

}  // namespace

std::vector<std::pair<int, std::string>> SMultiWaveFill::ExposedPoints() const {
  return {{7, kOutline}, {8, kHole}, {8, kLine}, {1, kStartEnd}};
}

// Offers the name to the outline, hole and guide-line editors in turn. Only eEditNotMine passes it
// on; an editor that recognises the name but refuses the edit ends the search, and the object is
// then not marked dirty.
bool SMultiWaveFill::ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds,
                                      int count, EModifyPointGroupOperation operation) {
  MyObjShapeWithHoles* shape = GetShape();
  EPointEditResult result =
      ModifyPointGroup_NoSub(group, kOutline, shape, points, kinds, count, operation, true);
  if (result == eEditNotMine) {
    result = ModifyPointGroup_Hole(group, kHole, shape, points, kinds, count, operation, true);
  }
  if (result == eEditNotMine) {
    result = ModifyPointGroup_MultiLine(group, kLine, m_guideLines.get(), points, kinds, count,
                                        operation, eBezierNotAllowed);
  }
  if (result != eEditDone) return false;
  SetDirty(true);
  return true;
}

// Needs a numbered name such as "hole.2". A bare group name, "outline" included, or one without a
// readable index removes nothing and answers false.
bool SMultiWaveFill::DeletePointGroup(const char* group) {
  bool removed = false;
  if (PointNameStartsWith(group, kHolePrefix)) {
    const char* p = group + std::strlen(kHolePrefix);
    const std::optional<int> index = ReadPointIndex(p);
    removed = index && GetShape()->RemoveHole(static_cast<unsigned>(*index));
  } else if (PointNameStartsWith(group, kLinePrefix)) {
    const char* p = group + std::strlen(kLinePrefix);
    const std::optional<int> index = ReadPointIndex(p);
    removed = index && m_guideLines->RemoveLine(static_cast<unsigned>(*index));
  }
  if (removed) SetDirty(true);
  return removed;
}

bool SMultiWaveFill::DeletePoint(const char* point) {
  MyObjShapeWithHoles* shape = GetShape();
  // As in ModifyPointGroup, eEditNotMine alone leads to the next editor, so a deletion refused for
  // a hole is never tried on the outline or a guide line.
  EPointEditResult result = DeletePoint_Hole(point, kHolePrefix, shape, {3, 9}, true);
  if (result == eEditNotMine) result = DeletePoint_Outline(point, kOutlinePrefix, shape, {2, 6}, false);
  if (result == eEditNotMine) {
    result = DeletePoint_MultiLine(point, kLinePrefix, m_guideLines.get(), {2, 6}, true);
  }
  if (result != eEditDone) return false;
  SetDirty(true);
  return true;
}

bool SMultiWaveFill::InsertPoint(const char* point, PointI p, CurvePointType kind,
                                 EInsertPointMode mode, bool closed) {
  MyObjShapeWithHoles* shape = GetShape();
  // Starts as not handled, so a name without the hole prefix falls through to the outline and then
  // to the guide lines.
  EPointEditResult result = eEditNotMine;
  if (PointNameStartsWith(point, kHolePrefix)) {
    const char* rest = point + std::strlen(kHolePrefix);
    // Read in a statement of its own: ReadPointIndex moves rest past the number, and the arguments
    // of a single call are evaluated in no fixed order.
    const std::optional<int> index = ReadPointIndex(rest);
    result = InsertPoint_Impl(rest, PointGroupAt(shape->holes, index), p, kind, mode, closed);
  }
  if (result == eEditNotMine) {
    result = InsertPoint_Outline(point, kOutlinePrefix, shape, p, kind, mode, closed);
  }
  if (result == eEditNotMine && PointNameStartsWith(point, kLinePrefix)) {
    const char* rest = point + std::strlen(kLinePrefix);
    const std::optional<int> index = ReadPointIndex(rest);
    // The test keeps rest on the terminator when the name stops after the line index, as in
    // "multiWaveLine.2"; stepping on would leave the string.
    if (*rest != '\0') ++rest;  // the separator before the point index
    // Passes false whatever the caller asked for, since guide lines are open and SetUpWaveFill
    // leaves closed ones out.
    result = InsertPoint_Impl(rest, PointGroupAt(m_guideLines->lines, index), p, kind, mode, false);
  }
  if (result != eEditDone) return false;
  SetDirty(true);
  return true;
}

// Finds the line a name belongs to and leaves rest at the part that names the point, then changes
// all three sorts of line through one call at the end.
void SMultiWaveFill::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                              const EnumPointParameters&) {
  if (point == nullptr) return;
  MyObjShapeWithHoles* shape = GetShape();
  const ECurvePointType effective = kind.Effective();
  MyObjPtsWithCorners* line = nullptr;
  const char* rest = nullptr;
  if (PointNameStartsWith(point, kOutlinePrefix)) {
    line = shape->outline.get();
    rest = point + std::strlen(kOutlinePrefix);
  } else if (PointNameStartsWith(point, kHolePrefix)) {
    rest = point + std::strlen(kHolePrefix);
    // rest has to be set before this lookup, which reads the index from it and moves it on.
    line = PointGroupAt(shape->holes, ReadPointIndex(rest));
  } else if (PointNameStartsWith(point, kStartEndPrefix)) {
    // The markers belong to no line of points, so they have their own setter and return before the
    // shared ending.
    SetPointAreaTypeCommon_StartEndIndex(point, p, kStartEndPrefix, shape, *this);
    return;
  } else if (PointNameStartsWith(point, kLinePrefix)) {
    rest = point + std::strlen(kLinePrefix);
    line = PointGroupAt(m_guideLines->lines, ReadPointIndex(rest));
  }
  // An unset outline or an unknown name leaves line null, and the call then does nothing. The
  // dirty mark follows only a change that was made.
  if (line != nullptr && SetPointFn_Outline(line, rest, p, effective)) SetDirty(true);
}

void SMultiWaveFill::EnumPointData(EnumPointCallback callback, const char* group,
                                   const EnumPointParameters& parameters) {
  // A null and an empty group name both mean every group, so the tests below need to look at null
  // only.
  const char* name = group != nullptr && *group != '\0' ? group : nullptr;
  MyObjShapeWithHoles* shape = GetShape();
  const ECornerizeLastPoints cornerize =
      parameters.cornerizeLastPoints ? eCornerizeLastPoints : eKeepLastPoints;
  bool changed = false;
  if (name == nullptr || std::strcmp(name, kOutline) == 0) {
    changed |= EnumDataOutline(callback, shape, kOutline, EnumData::eClosedOutline, this, cornerize);
  }
  if (name == nullptr || std::strcmp(name, kHole) == 0) {
    changed |= EnumDataHoles(callback, shape, kHole, EnumData::eClosedOutline, this, cornerize);
  }
  if (name == nullptr || PointNameStartsWith(name, kLine)) {
    // A longer name than the group's asks for that one line only.
    const char* exact = name != nullptr && std::strlen(name) > std::strlen(kLine) ? name : "";
    // The bare group name has 13 characters and leaves exact empty, while "multiWaveLine.1" with
    // 15 is passed on whole. Guide lines keep their last points whatever the parameters say,
    // unlike the outline and holes.
    changed |= EnumDataFnWithExactSearch(callback, m_guideLines.get(), kLine, exact,
                                         EnumData::eOpenLine, 0, this, eKeepLastPoints);
  }
  // Marked before the returns below, which would otherwise lose a change made through the outline,
  // hole or line callbacks.
  if (changed) SetDirty(true);

  if (name != nullptr && std::strcmp(name, kStartEnd) != 0) return;
  // Without outline points there is nothing to place markers on, not even the point 0 that inside
  // falls back to.
  if (!shape->outline || shape->outline->points.empty()) return;
  const MyObjPtsWithCorners& outline = *shape->outline;
  auto inside = [&](std::int32_t index) {
    // A stored index may come from a file; one outside the outline marks point 0.
    return index >= 0 && static_cast<std::size_t>(index) < outline.points.size()
               ? static_cast<unsigned>(index)
               : 0u;
  };
  const double distance = parameters.lengths[0];
  const unsigned start = inside(shape->startIndex);
  const unsigned end = inside(shape->endIndex);
  // Start and end go to opposite sides of the outline, so they stay apart even when both indices
  // name the same point, provided the offset is not zero.
  PointI markers[2] = {Moved(outline.points[start], outline.PerpendicularAt(start, distance), 1),
                       Moved(outline.points[end], outline.PerpendicularAt(end, distance), -1)};
  EnumData data;
  data.points = markers;
  data.count = 2;
  data.type = EnumData::eSeparatePoints;
  data.flags = 0;
  // The markers are a local array, so the callback may use data.points only until it returns.
  callback(kStartEnd, data, this);
}

}  // namespace ShapeListObjects
