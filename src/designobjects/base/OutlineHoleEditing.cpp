/*
 * Turns a point name and a request into a change of an outline, a hole or a line, and answers
 * whether the name fitted and whether the change was made. The area functions try the outline and
 * hole functions, and Report turns their answer into a dirty mark and a bool. ReadNumber takes a
 * name apart, and the text it leaves over is handed on to find the next number. The edits work on
 * two parallel vectors, points and kinds, where the first kind tells a Bezier list, laid out in
 * triples, from a line. Inserting or deleting an outline point also carries startIndex and
 * endIndex along.
 */
#include "designobjects/base/OutlineHoleEditing.h"
#include "designobjects/base/PointNameProtocol.h"

#include <climits>
#include <cstring>
#include <memory>

namespace ShapeListObjects {

namespace {

// The bare "outline" is compared as a whole, while the bare "hole" is matched as a beginning, so
// "hole" and "hole.2" both reach the hole function. The dotted forms are skipped by their length,
// which leaves a number or further dots at the front of the remaining text.
constexpr char kOutline[] = "outline";
constexpr char kOutlinePrefix[] = "outline.";
constexpr char kHole[] = "hole";
constexpr char kHolePrefix[] = "hole.";

// The range test needs the Bezier kinds to stay next to each other in ECurvePointType, from
// eBezierControl to eBezierSymmetric.
bool IsBezierKind(ECurvePointType kind) { return kind >= eBezierControl && kind <= eBezierSymmetric; }
bool IsLineKind(ECurvePointType kind) { return kind == eCurvePoint || kind == eCornerPoint; }
// Where stitching may start or end: not on a control point, not on no kind.
bool IsStartKind(ECurvePointType kind) { return IsLineKind(kind) || (IsBezierKind(kind) && kind != eBezierControl); }

struct Number {
  // A missing number and one that is too large are kept apart because an insert treats the first
  // as "append" and refuses the second.
  enum State { eAbsent, eValue, eTooLarge } state = eAbsent;
  int value = 0;
  const char* rest = nullptr;  // after the digits
};

// Dots, then a run of decimal digits. The whole run is consumed even when it overflows,
// so that what follows is never read as part of the name.
Number ReadNumber(const char* text) {
  Number number;
  // Null text is read like an empty string, so rest is never null and a caller may dereference it
  // or parse on from it. "..12.3" gives the value 12 and the rest ".3".
  const char* p = text != nullptr ? text : "";
  while (*p == '.') ++p;
  if (*p < '0' || *p > '9') {
    number.rest = p;
    return number;
  }
  long long value = 0;
  number.state = Number::eValue;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Adding up stops at the first value above INT_MAX, so the 64-bit sum cannot overflow however
    // long the run is. "2147483648" ends as eTooLarge with value 0.
    if (number.state == Number::eValue) {
      value = value * 10 + (*p - '0');
      if (value > INT_MAX) number.state = Number::eTooLarge;
    }
  }
  number.value = number.state == Number::eValue ? static_cast<int>(value) : 0;
  number.rest = p;
  return number;
}

// The run of digits that ends the name; absent when the name ends otherwise or the run
// does not fit 32 bits.
KyvSoftware::optional<int> TrailingNumber(const char* name) {
  const std::size_t length = std::strlen(name);
  // Walks back from the end to the first digit of the run: "hole.12" gives 12 and "hole" gives
  // nothing.
  std::size_t start = length;
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  if (start == length) return {};
  const Number number = ReadNumber(name + start);
  if (number.state != Number::eValue) return {};
  return number.value;
}

MyObjPtsWithCorners MakeList(const PointI* points, PointTypeView kinds, int count) {
  MyObjPtsWithCorners list;
  list.points.assign(points, points + count);
  list.kinds.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) list.kinds.push_back(kinds[static_cast<std::size_t>(i)]);
  return list;
}

bool StartsAsBezier(PointTypeView kinds, int count) { return count != 0 && IsBezierKind(kinds[0]); }

// An empty list does not count as Bezier, whatever kind is inserted into it next.
bool IsBezierList(const MyObjPtsWithCorners& list) {
  return !list.points.empty() && !list.kinds.empty() && IsBezierKind(list.kinds[0]);
}

// Null stands for a missing shape, an unusable number and a hole out of range alike; the one-list
// functions refuse a null list, so callers pass the result straight on. The pointer refers into
// shape->holes and holds only until that vector changes.
MyObjPtsWithCorners* HoleOf(MyObjShapeWithHoles* shape, const Number& number) {
  if (shape == nullptr || number.state != Number::eValue) return nullptr;
  if (static_cast<std::size_t>(number.value) >= shape->holes.size()) return nullptr;
  return &shape->holes[static_cast<std::size_t>(number.value)];
}

}  // namespace

EPointEditResult ModifyPointGroup_NoSub(const char* name, const char* groupName,
                                        MyObjShapeWithHoles* shape, const PointI* points,
                                        PointTypeView kinds, int count,
                                        EModifyPointGroupOperation operation,
                                        bool acceptBezierStart) {
  if (!acceptBezierStart && StartsAsBezier(kinds, count)) return eEditRefused;
  if (name == nullptr || groupName == nullptr || std::strcmp(name, groupName) != 0) return eEditNotMine;
  // Another operation is answered as "not mine" rather than refused, so the caller goes on to its
  // next function.
  if (operation != eAddPointGroup && operation != eReplacePointGroup) return eEditNotMine;
  if (shape == nullptr || count < 0 || (count > 0 && points == nullptr)) return eEditRefused;
  MyObjPtsWithCorners list = MakeList(points, kinds, count);
  // Replacing assigns into the existing list object, so pointers to the outline stay valid,
  // whereas adding puts a new object in its place. A count of 0 is accepted by both and leaves an
  // empty outline.
  if (operation == eReplacePointGroup) {
    if (!shape->outline) return eEditRefused;
    *shape->outline = std::move(list);
    return eEditDone;
  }
  shape->SetOutline(list);
  return eEditDone;
}

EPointEditResult ModifyPointGroup_Hole(const char* name, const char* groupName,
                                       MyObjShapeWithHoles* shape, const PointI* points,
                                       PointTypeView kinds, int count,
                                       EModifyPointGroupOperation operation,
                                       bool acceptBezierStart) {
  if (!PointNameStartsWith(name, groupName)) return eEditNotMine;
  if (!acceptBezierStart && kinds.HasKinds() && (count == 0 || StartsAsBezier(kinds, count))) {
    return eEditRefused;
  }
  // Unlike the outline, a hole may not be empty: a count of 0 is refused for both operations.
  if (shape == nullptr || count <= 0 || points == nullptr) return eEditRefused;
  if (operation == eReplacePointGroup) {
    // Only an existing hole can be replaced. With two holes "hole.1" works and "hole.2" is
    // refused, as is a name without a number at its end.
    const KyvSoftware::optional<int> hole = TrailingNumber(name);
    if (!hole || static_cast<std::size_t>(*hole) >= shape->holes.size()) return eEditRefused;
    shape->holes[static_cast<std::size_t>(*hole)] = MakeList(points, kinds, count);
    return eEditDone;
  }
  if (operation == eAddPointGroup) {
    // Any number in the name is ignored here; the new hole goes to the end of the list.
    shape->AddHole(MakeList(points, kinds, count));
    return eEditDone;
  }
  return eEditRefused;
}

DeletePointResult DeletePoint_Impl(const char* nameRest, MyObjPtsWithCorners* list,
                                   PtsRequiredOnLine required, bool keepEnds) {
  DeletePointResult result;
  const Number index = ReadNumber(nameRest);
  if (index.state != Number::eValue || list == nullptr) return result;
  const std::size_t n = list->points.size();
  const auto i = static_cast<std::size_t>(index.value);
  if (n == 0 || i >= n) return result;
  // Throws when there are fewer kinds than points, before anything is changed. After it kinds[0]
  // exists and erasing the same position from both vectors stays in range.
  list->CheckKinds();
  const ECurvePointType first = list->kinds[0];
  if (IsLineKind(first)) {
    if (keepEnds && (i == 0 || i == n - 1)) return result;
    // A negative minimum counts as 0; converted directly to size_t it would become a huge number
    // and block each deletion. With a minimum of 3, a list of 4 points may lose one and a list of
    // 3 may not.
    if (n <= static_cast<std::size_t>(required.cornerAndCurve < 0 ? 0 : required.cornerAndCurve)) {
      return result;
    }
    list->points.erase(list->points.begin() + static_cast<std::ptrdiff_t>(i));
    list->kinds.erase(list->kinds.begin() + static_cast<std::ptrdiff_t>(i));
    result.done = true;
    result.removed = {static_cast<int>(i)};
    return result;
  }
  if (!IsBezierKind(first)) return result;
  // Rounds down to the start of the triple: index 4 gives r = 3, and the points 3, 4 and 5 go
  // together.
  const std::size_t r = (i / 3) * 3;
  // With 9 points only the triple at 3 passes: r = 0 is the first one, and r = 6 fails because 6 +
  // 3 is not below 9.
  if (keepEnds && !(r > 0 && r + 3 < n)) return result;
  // Signed 64-bit arithmetic lets a list of fewer than three points give a negative number here
  // instead of wrapping to a large one.
  if (static_cast<long long>(n) - 3 < required.bezier) return result;
  const MyObjPtsWithCorners before = *list;
  // Runs from r + 2 down to r, because erasing the highest position first leaves the lower ones
  // where they were.
  for (std::size_t k = r + 3; k-- > r;) {
    if (k >= list->points.size() || k >= list->kinds.size()) {
      *list = before;  // an incomplete last triple: nothing goes
      return result;
    }
    list->points.erase(list->points.begin() + static_cast<std::ptrdiff_t>(k));
    list->kinds.erase(list->kinds.begin() + static_cast<std::ptrdiff_t>(k));
  }
  result.done = true;
  // These are positions from before the deletion; the outline's index correction compares against
  // them in this ascending order.
  result.removed = {static_cast<int>(r), static_cast<int>(r + 1), static_cast<int>(r + 2)};
  return result;
}

EPointEditResult DeletePoint_Outline(const char* name, const char* prefix,
                                     MyObjShapeWithHoles* shape, PtsRequiredOnLine required,
                                     bool keepEnds) {
  if (!PointNameStartsWith(name, prefix)) return eEditNotMine;
  if (shape == nullptr || !shape->outline) return eEditRefused;
  MyObjPtsWithCorners& outline = *shape->outline;
  const DeletePointResult deleted =
      DeletePoint_Impl(name + std::strlen(prefix), &outline, required, keepEnds);
  if (!deleted.done) return eEditRefused;

  // The count after the deletion. An index equal to it has just run off the end, which is how
  // follow recognises that the last point went.
  const int n = static_cast<int>(outline.points.size());
  const bool bezier = IsBezierList(outline);
  // The indices follow their points; one whose point went names the next point, or the
  // new last one when the last went.
  auto follow = [&](int index) {
    int moved = index;
    // With 5 points and point 2 deleted, index 3 becomes 2 and index 2 stays, now naming the next
    // point. With point 4 deleted, index 4 equals the new count 4 and becomes 3.
    for (const int d : deleted.removed) {
      if (moved > d || moved == n) --moved;
    }
    // Moves the index to the middle of its triple, where the anchor lies. If the triple 3 to 5 of
    // 9 points goes, index 7 leaves the loop as 5 and ends here as 4, the new place of the same
    // anchor.
    if (bezier) moved = moved + 1 - (moved % 3);
    // A result outside the list is dropped and the old index kept. For an emptied list the limit
    // is 1, so that 0 remains a possible result.
    return (moved != index && moved >= 0 && moved < (n > 0 ? n : 1)) ? moved : index;
  };
  shape->startIndex = follow(shape->startIndex);
  shape->endIndex = follow(shape->endIndex);
  return eEditDone;
}

EPointEditResult DeletePoint_Hole(const char* name, const char* prefix, MyObjShapeWithHoles* shape,
                                  PtsRequiredOnLine required, bool keepEnds) {
  if (!PointNameStartsWith(name, prefix)) return eEditNotMine;
  // For "hole.2.5" this reads 2 and leaves ".5", which DeletePoint_Impl reads as point 5.
  const Number hole = ReadNumber(name + std::strlen(prefix));
  MyObjPtsWithCorners* list = HoleOf(shape, hole);
  return DeletePoint_Impl(hole.rest, list, required, keepEnds).done ? eEditDone : eEditRefused;
}

EPointEditResult InsertPoint_Impl(const char* nameRest, MyObjPtsWithCorners* list, PointI point,
                                  CurvePointType kind, EInsertPointMode mode, bool convertFlag) {
  if (list == nullptr) return eEditRefused;
  const Number index = ReadNumber(nameRest);
  if (index.state == Number::eTooLarge) return eEditRefused;
  list->CheckKinds();
  const std::size_t n = list->points.size();
  // A name without a point number means the position after the last point. The same position may
  // also be named outright, since only i > n is refused.
  const std::size_t i = index.state == Number::eValue ? static_cast<std::size_t>(index.value) : n;
  if (i > n) return eEditRefused;
  const ECurvePointType requested = kind.Effective();
  const bool insideBezier = i < n && IsBezierKind(list->kinds[i]);
  // When appending or inserting before a line point, the requested kind must lie in the range from
  // eCurvePoint to eBezierSymmetric.
  if (!insideBezier && !(requested >= eCurvePoint && requested <= eBezierSymmetric)) {
    return eEditRefused;
  }
  if (mode == eInsertAsGiven) {
    list->points.insert(list->points.begin() + static_cast<std::ptrdiff_t>(i), point);
    list->kinds.insert(list->kinds.begin() + static_cast<std::ptrdiff_t>(i), requested);
    return eEditDone;
  }
  if (mode != eInsertValidated) return eEditRefused;
  // A Bezier list of 6 points takes an insert at 3 or 6 but not at 4, which would split a triple.
  // Position 0 passes this test and is refused later by the Bezier insert, which puts nothing
  // before the first triple.
  if (IsBezierList(*list) && i % 3 != 0) return eEditRefused;
  // The checked insert leaves a new triple behind when its anchor kind is refused.
  const MyObjPtsWithCorners before = *list;
  if (list->InsertPoint_Checked(static_cast<unsigned>(i), point, requested, convertFlag)) {
    return eEditDone;
  }
  *list = before;
  return eEditRefused;
}

EPointEditResult InsertPoint_Outline(const char* name, const char* prefix,
                                     MyObjShapeWithHoles* shape, PointI point, CurvePointType kind,
                                     EInsertPointMode mode, bool convertFlag) {
  if (!PointNameStartsWith(name, prefix)) return eEditNotMine;
  if (shape == nullptr) return eEditRefused;
  // Remembers that the outline was created here, so that a refused insert brings back the missing
  // outline instead of leaving an empty one.
  const bool made = !shape->outline;
  if (made) shape->outline = std::make_unique<MyObjPtsWithCorners>();
  MyObjPtsWithCorners& outline = *shape->outline;
  // Taken before the insert because an append happens at the old count, which is needed below to
  // decide which indices move.
  const std::size_t oldCount = outline.points.size();
  const char* rest = name + std::strlen(prefix);
  const EPointEditResult inserted = InsertPoint_Impl(rest, &outline, point, kind, mode, convertFlag);
  if (inserted != eEditDone) {
    if (made) shape->outline.reset();
    return inserted;
  }
  const Number index = ReadNumber(rest);
  const std::size_t p = index.state == Number::eValue ? static_cast<std::size_t>(index.value) : oldCount;
  // Three entries are added for a checked insert on a Bezier list, otherwise one.
  const int shift = mode == eInsertValidated && IsBezierList(outline) ? 3 : 1;
  const std::size_t n = outline.points.size();
  // Indices before the insertion stay; one at or behind it follows its point. With a triple
  // inserted at 3, index 4 becomes 7. The new place must exist and carry a start kind, otherwise
  // the stored index is left alone.
  auto follow = [&](std::int32_t& stored) {
    if (stored < 0 || static_cast<std::size_t>(stored) < p) return;
    const long long moved = static_cast<long long>(stored) + shift;
    if (moved < static_cast<long long>(n) && IsStartKind(outline.kinds[static_cast<std::size_t>(moved)])) {
      stored = static_cast<std::int32_t>(moved);
    }
  };
  follow(shape->startIndex);
  follow(shape->endIndex);
  return eEditDone;
}

namespace {

// "Not mine" and "refused" both become false; the distinction matters only while a caller is still
// choosing between functions.
bool Report(MyObjectWithHoles& object, EPointEditResult result) {
  if (result != eEditDone) return false;
  object.SetDirty(true);
  return true;
}

}  // namespace

bool ModifyPointGroup_AreaType(MyObjectWithHoles& object, const char* name, const PointI* points,
                               PointTypeView kinds, int count,
                               EModifyPointGroupOperation operation) {
  MyObjShapeWithHoles* shape = object.GetShape();
  EPointEditResult result =
      ModifyPointGroup_NoSub(name, kOutline, shape, points, kinds, count, operation, true);
  // Only "not mine" leads on to the holes. A refusal by the outline function is final.
  if (result == eEditNotMine) {
    result = ModifyPointGroup_Hole(name, kHole, shape, points, kinds, count, operation, true);
  }
  return Report(object, result);
}

bool DeletePoint_AreaType(MyObjectWithHoles& object, const char* name) {
  MyObjShapeWithHoles* shape = object.GetShape();
  // Holes have the higher minimums and keep their first and last point; the outline may shrink
  // further and may lose an end.
  EPointEditResult result = DeletePoint_Hole(name, kHolePrefix, shape, {3, 9}, true);
  if (result == eEditNotMine) result = DeletePoint_Outline(name, kOutlinePrefix, shape, {2, 6}, false);
  return Report(object, result);
}

bool InsertPoint_AreaType(MyObjectWithHoles& object, const char* name, PointI point,
                          CurvePointType kind, EInsertPointMode mode, bool convertFlag) {
  MyObjShapeWithHoles* shape = object.GetShape();
  if (PointNameStartsWith(name, kHolePrefix)) {
    // "hole.1.4" inserts before point 4 of hole 1, while "hole.1" leaves no point number and so
    // appends to that hole. A missing hole arrives as a null list and is refused.
    const Number hole = ReadNumber(name + std::strlen(kHolePrefix));
    return Report(object, InsertPoint_Impl(hole.rest, HoleOf(shape, hole), point, kind, mode,
                                           convertFlag));
  }
  return Report(object, InsertPoint_Outline(name, kOutlinePrefix, shape, point, kind, mode,
                                            convertFlag));
}

bool DeletePointGroup_AreaType(MyObjectWithHoles& object, const char* name) {
  if (!PointNameStartsWith(name, kHolePrefix)) return false;
  const Number hole = ReadNumber(name + std::strlen(kHolePrefix));
  if (hole.state != Number::eValue) return false;
  // The answer comes straight from the object's own RemoveHole, without passing through Report.
  return object.RemoveHole(static_cast<unsigned>(hole.value));
}

EPointEditResult ModifyPointGroup_MultiLine(const char* name, const char* baseName,
                                            Private::MyObjMultiLines* lines, const PointI* points,
                                            PointTypeView kinds, int count,
                                            EModifyPointGroupOperation operation,
                                            EIsKyvBezierCurveAllowed allowed) {
  if (!PointNameStartsWith(name, baseName)) return eEditNotMine;
  if (lines == nullptr || count < 0 || (count > 0 && points == nullptr)) return eEditRefused;
  // The containers take kinds as ECurvePointType; an int view is copied over.
  std::vector<ECurvePointType> copied;
  // curveKinds may end up pointing into copied, so copied has to outlive the calls of AddLine and
  // ReplaceLine below. If the view holds both arrays, the curve kinds win and nothing is copied.
  const ECurvePointType* curveKinds = kinds.curveKinds;
  if (curveKinds == nullptr && kinds.intKinds != nullptr) {
    copied.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) copied.push_back(kinds[static_cast<std::size_t>(i)]);
    curveKinds = copied.data();
  }
  if (operation == eAddPointGroup) {
    return lines->AddLine(points, curveKinds, count, allowed) ? eEditDone : eEditRefused;
  }
  if (operation != eReplacePointGroup) return eEditRefused;
  const KyvSoftware::optional<int> index = TrailingNumber(name);
  if (!index) return eEditRefused;
  return lines->ReplaceLine(static_cast<unsigned>(*index), points, curveKinds, count, allowed)
             ? eEditDone
             : eEditRefused;
}

EPointEditResult DeletePoint_MultiLine(const char* name, const char* baseName,
                                       Private::MyObjMultiLines* lines, PtsRequiredOnLine required,
                                       bool keepEnds) {
  if (!PointNameStartsWith(name, baseName)) return eEditNotMine;
  const Number number = ReadNumber(name + std::strlen(baseName));
  const char* rest = number.rest;
  // The test keeps the pointer from stepping over the terminator. A name that ends after the line
  // number then gives no point index, and the deletion is refused.
  if (*rest != '\0') ++rest;  // the separator before the point index
  MyObjPtsWithCorners* line = nullptr;
  if (lines != nullptr && number.state == Number::eValue &&
      static_cast<std::size_t>(number.value) < lines->lines.size()) {
    line = &lines->lines[static_cast<std::size_t>(number.value)];
  }
  return DeletePoint_Impl(rest, line, required, keepEnds).done ? eEditDone : eEditRefused;
}

}  // namespace ShapeListObjects
