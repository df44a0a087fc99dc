#pragma once
// Editing an outline with holes by point names: "outline", "outline.<i>", "hole",
// "hole.<h>" and "hole.<h>.<i>". Extra dots before a number are skipped; a number that
// does not fit 32 bits is no number, and a request naming one is refused. The line
// objects use the one-list delete and insert on their single line.
#include <vector>

#include "designobjects/base/MyObjectWithHoles.h"
#include "designobjects/base/PointContainers.h"
#include "designobjects/base/PointNameProtocol.h"

namespace ShapeListObjects {

// The answer of every editing function.
enum EPointEditResult : int {
  eEditNotMine = 0,  // the name is not for this function; the caller tries the next one
  eEditDone = 1,     // the caller marks the object dirty
  eEditRefused = 2,  // nothing changed
};

// Sets (operation 0) or replaces (operation 1, an outline must exist) the outline when
// name is exactly groupName. Without acceptBezierStart a list starting with a Bezier kind
// is refused, whatever the name.
EPointEditResult ModifyPointGroup_NoSub(const char* name, const char* groupName,
                                        MyObjShapeWithHoles* shape, const PointI* points,
                                        PointTypeView kinds, int count,
                                        EModifyPointGroupOperation operation,
                                        bool acceptBezierStart);
// For names beginning with groupName: appends a hole (operation 0) or replaces the hole
// whose number ends the name (operation 1).
EPointEditResult ModifyPointGroup_Hole(const char* name, const char* groupName,
                                       MyObjShapeWithHoles* shape, const PointI* points,
                                       PointTypeView kinds, int count,
                                       EModifyPointGroupOperation operation,
                                       bool acceptBezierStart);

struct DeletePointResult {
  bool done = false;
  std::vector<int> removed;  // ascending
};

// Deletes the point that nameRest numbers, or on a Bezier list its whole triple. The list
// keeps at least required points; with keepEnds its first and last point (triple) stay.
DeletePointResult DeletePoint_Impl(const char* nameRest, MyObjPtsWithCorners* list,
                                   PtsRequiredOnLine required, bool keepEnds);
// The same on the outline, keeping the start and end index on their points.
EPointEditResult DeletePoint_Outline(const char* name, const char* prefix,
                                     MyObjShapeWithHoles* shape, PtsRequiredOnLine required,
                                     bool keepEnds);
// The same on hole <h> of "<prefix><h>.<i>".
EPointEditResult DeletePoint_Hole(const char* name, const char* prefix, MyObjShapeWithHoles* shape,
                                  PtsRequiredOnLine required, bool keepEnds);

// Inserts before the point that nameRest numbers, or appends when it numbers none. Mode 0
// inserts the one point with its kind; mode 1 inserts through the list's checked insert
// (a Bezier triple on a Bezier list, only before a triple). A refused insert leaves the
// list as it was.
EPointEditResult InsertPoint_Impl(const char* nameRest, MyObjPtsWithCorners* list, PointI point,
                                  CurvePointType kind, EInsertPointMode mode, bool convertFlag);
// The same on the outline (made when missing), moving the start and end index behind the
// insertion with their points where they can stay on a start kind.
EPointEditResult InsertPoint_Outline(const char* name, const char* prefix,
                                     MyObjShapeWithHoles* shape, PointI point, CurvePointType kind,
                                     EInsertPointMode mode, bool convertFlag);

// The point operations every area type answers with the functions above; each marks the
// object dirty when it changed it.
bool ModifyPointGroup_AreaType(MyObjectWithHoles& object, const char* name, const PointI* points,
                               PointTypeView kinds, int count,
                               EModifyPointGroupOperation operation);
bool DeletePoint_AreaType(MyObjectWithHoles& object, const char* name);
bool InsertPoint_AreaType(MyObjectWithHoles& object, const char* name, PointI point,
                          CurvePointType kind, EInsertPointMode mode, bool convertFlag);
// Only "hole.<h>": the outline is never deleted as a group.
bool DeletePointGroup_AreaType(MyObjectWithHoles& object, const char* name);

// The lines of a group of lines, named "<baseName>.<N>".
// For names beginning with baseName: appends a line (operation 0) or replaces the line
// whose number ends the name (operation 1); the kinds are checked as AddLine and
// ReplaceLine check them. Refused without lines.
EPointEditResult ModifyPointGroup_MultiLine(const char* name, const char* baseName,
                                            Private::MyObjMultiLines* lines, const PointI* points,
                                            PointTypeView kinds, int count,
                                            EModifyPointGroupOperation operation,
                                            EIsKyvBezierCurveAllowed allowed);
// For names beginning with baseName ("<baseName><N>.<i>", dots allowed before N):
// DeletePoint_Impl on line N; refused for a missing line.
EPointEditResult DeletePoint_MultiLine(const char* name, const char* baseName,
                                       Private::MyObjMultiLines* lines, PtsRequiredOnLine required,
                                       bool keepEnds);

}  // namespace ShapeListObjects
