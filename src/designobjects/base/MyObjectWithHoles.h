#pragma once
// The base of every area object: an object that owns an outline with holes and a start
// and end index on the outline where stitching begins and ends. Its point groups are
// "outline", "hole.<N>" (the name "hole" stands for all of them) and "startEndIndex",
// whose points 0 and 1 are markers beside the start and end point.
#include <memory>
#include <string>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/PointContainers.h"

namespace ShapeListObjects {

// 0: SetStartIndex and SetEndIndex refuse a point of kind 2 (Bezier control) or -1.
enum ESetIndexFailure : std::int32_t {
  eRefuseControlPoints = 0,
  eAcceptAnyKind = 1,
};

class MyObjectWithHoles : public MyObject {
 public:
  // How AddHole checks a new hole against the shape.
  enum VerifyLevel : std::int32_t {
    eNoCheck = 0,
    eCheckBoundingBoxes = 1,  // each hole's box inside the outline's, edges included
    eCheckPolygons = 2,       // holes inside the outline, crossing neither it nor each other
  };
  enum EFirstOrLastPoint : std::int32_t {
    eFirstPoint = 0,
    eLastPoint = 1,
  };

  ~MyObjectWithHoles() override;

  // The shape; null only for an object built without one.
  MyObjShapeWithHoles* GetShape() { return m_shape.get(); }
  const MyObjShapeWithHoles* GetShape() const { return m_shape.get(); }

  // The five-argument form with a closed outline.
  bool InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode) override;
  virtual bool InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode,
                           bool closed) = 0;
  // The outline point at the start (end) index; null without an outline or for an index
  // outside it. name, if given, receives "outline.<index>".
  const PointI* GetFirstPoint(std::string* name) const override;
  const PointI* GetLastPoint(std::string* name) const override;

  // Appends a hole of copies of the points and kinds (none in the view: kinds -1) and
  // checks the shape at the level; a hole that fails is removed again and false answered.
  virtual bool AddHole(const PointI* points, PointTypeView kinds, int count, VerifyLevel level);
  virtual bool RemoveHole(unsigned index);
  // From the last hole to the first.
  virtual void RemoveHoles();
  // The outline and holes as lines of the given closing, and the markers.
  virtual void EnumPointDataAsLine(EnumPointCallback callback, const char* name,
                                   const EnumPointParameters& parameters, CurveClosing closing);

  // Outline (or none) and holes become copies of the source's; the indices stay.
  void CopyHoleData(const MyObjShapeWithHoles* source);
  // Replaces the outline without marking the object dirty.
  void SetFillPoints(const PointI* points, PointTypeView kinds, int count);
  // Level 1 and 2 need an outline; an unknown level passes.
  bool VerifyShape(VerifyLevel level) const;

  // Stores an index inside the outline (0 always counts as inside) that differs from the
  // current one and marks the object dirty. Without an outline only 0 is stored, and the
  // object stays clean.
  void SetStartIndex(int index, ESetIndexFailure failure);
  void SetEndIndex(int index, ESetIndexFailure failure);
  // The first or last point: of a Bezier outline its first or last anchor.
  void SetStartIndex(EFirstOrLastPoint which);
  void SetEndIndex(EFirstOrLastPoint which);
  int GetStartIndex() const;
  int GetEndIndex() const;
  // Outline points; 0 without an outline.
  int GetCount() const;
  // The index of the outline point nearest to p; 0 without outline points.
  int FindNearestPointOnOutline(const PointI& p) const;

  // The enumeration the area types share. A null or empty name selects every group;
  // "outline", "hole", "hole.<N>" (more dots allowed, anything after the digits
  // ignored) and, with startEnd, "startEndIndex" select theirs. The markers lie
  // parameters.lengths[0] beside the start and end point; a stored index outside the
  // outline puts its marker at point 0.
  void EnumPointDataAreaTypeCommon(EnumPointCallback callback, const char* name,
                                   const EnumPointParameters& parameters, CurveClosing closing,
                                   ECornerizeLastPoints cornerize, bool startEnd);
  // Sets a point of "outline.", "hole." or (with startEnd) "startEndIndex."; false when
  // the name is none of these or the point was not set.
  bool SetPointAreaTypeCommon(const char* name, const PointI* point, CurvePointType kind,
                              bool startEnd, ECornerizeLastPoints cornerize);
  // Moves the start (name ends in "0" after the prefix) or end ("1") index to the anchor
  // or curve point nearest to point; false when it stays.
  static bool SetPointAreaTypeCommon_StartEndIndex(const char* name, const PointI* point,
                                                   const std::string& prefix,
                                                   MyObjShapeWithHoles* shape,
                                                   MyObjectWithHoles& object);

 protected:
  MyObjectWithHoles() = default;
  explicit MyObjectWithHoles(std::unique_ptr<MyObjShapeWithHoles> shape);

 private:
  void SetIndex(std::int32_t MyObjShapeWithHoles::*field, int index, ESetIndexFailure failure);
  void SetIndex(std::int32_t MyObjShapeWithHoles::*field, EFirstOrLastPoint which);
  const PointI* PointAtIndex(std::int32_t index, std::string* name) const;

  std::unique_ptr<MyObjShapeWithHoles> m_shape;
};

// An area class with one type id and one current record schema; it starts with an empty
// shape.
template <ObjectTypes Type, unsigned Schema>
class MyObjectWithHolesT : public MyObjectWithHoles {
 public:
  static constexpr ObjectTypes kObjectType = Type;
  static constexpr unsigned kSchema = Schema;

  MyObjectWithHolesT() : MyObjectWithHoles(std::make_unique<MyObjShapeWithHoles>()) {}

  ObjectTypes ObjectName() const override { return Type; }
  unsigned ObjectSchema() const override { return Schema; }
};

}  // namespace ShapeListObjects
