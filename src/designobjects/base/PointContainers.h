#pragma once
// The value containers that hold every design object's geometry: a point list, a point
// list with one kind per point, an outline with holes and a start and end index, and a
// group of lines. Coordinates are tenths of a millimetre. In records the coordinates
// are zig-zag varints and counts and indices little-endian 32-bit values; the readers
// throw Archivers::ReadRanOutOfBytes on data that ends early or counts more than it
// holds, and leave the container as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "designobjects/base/PointNameProtocol.h"

namespace KyvSoftware {
class CBaseArchiver;
}

namespace ShapeListObjects {

class MyObjPts {
 public:
  std::vector<PointI> points;

  // Each coordinate scaled in double and rounded half away from zero.
  std::vector<PointI> GetScaledPoints(double sx, double sy) const;
  // Writes when the archiver is storing, else reads.
  void Serialize(KyvSoftware::CBaseArchiver& archiver);
};

class MyObjPtsWithCorners : public MyObjPts {
 public:
  // One per point; an operation that finds fewer throws std::out_of_range.
  std::vector<ECurvePointType> kinds;

  MyObjPtsWithCorners() = default;
  // Copies count points and their kinds (no kinds in the view: every kind -1).
  MyObjPtsWithCorners(const PointI* source, PointTypeView sourceKinds, std::size_t count);

  // The record stores the low byte of each kind; a kind read back is 0 to 255.
  void Serialize(KyvSoftware::CBaseArchiver& archiver);

  // An offset vector (not a point) of the given length, perpendicular to the chord
  // through the neighbours of point index, the list taken as closed. (d rounded, 0)
  // below two points, past the end or when the neighbours coincide.
  PointI PerpendicularAt(unsigned index, double distance) const;

  // Inserts before index. On a Bezier line (the kind at index, or at the end the first
  // kind, is 2 to 5) a whole triple goes in through InsertPoint_KyvBezierCurve; else the
  // point with the kind as given. False past the end.
  bool InsertPoint_Checked(unsigned index, PointI point, ECurvePointType kind, bool closed);
  // Inserts a triple on the point in front of triple index / 3 and gives its anchor the
  // kind through RIR_ConvertPointsTo, whose answer it answers (the triple stays when the
  // kind is refused). False before the first triple and past the end.
  bool InsertPoint_KyvBezierCurve(unsigned index, PointI point, ECurvePointType kind, bool closed);

  // Throws std::out_of_range "Bad access in MyObjPtsWithCorners" when the kinds are
  // fewer than the points.
  void CheckKinds() const;
};

class MyObjShapeWithHoles {
 public:
  std::unique_ptr<MyObjPtsWithCorners> outline;  // none in a new shape
  std::vector<MyObjPtsWithCorners> holes;
  std::int32_t startIndex = 0;  // outline points where stitching starts and ends
  std::int32_t endIndex = 0;

  MyObjShapeWithHoles() = default;
  MyObjShapeWithHoles(const MyObjShapeWithHoles& other);
  MyObjShapeWithHoles& operator=(const MyObjShapeWithHoles& other);
  MyObjShapeWithHoles(MyObjShapeWithHoles&&) noexcept = default;
  MyObjShapeWithHoles& operator=(MyObjShapeWithHoles&&) noexcept = default;
  ~MyObjShapeWithHoles() = default;

  void SetOutline(const MyObjPtsWithCorners& line);
  // False when index is not a hole.
  bool SetHole(int index, const MyObjPtsWithCorners& hole);
  void AddHole(const MyObjPtsWithCorners& hole);
  bool RemoveHole(unsigned index);
  // Outline (or none) and holes become copies of the source's; the indices stay.
  void CopyHoleData(const MyObjShapeWithHoles* source);
  // The outline when present, then every hole.
  std::vector<const MyObjPtsWithCorners*> OutlineAndHoles() const;

  // Without an outline the shape is written as an empty outline and no holes; a shape
  // read back always has an outline.
  void Serialize(KyvSoftware::CBaseArchiver& archiver);
};

namespace Private {

// The schema a caller reads a multi-line group with; only 0 exists.
using ReadSchemaType = unsigned;

class MyObjMultiLines {
 public:
  std::vector<MyObjPtsWithCorners> lines;

  // Empties the destination, then copies every line into it.
  void CopyTo(MyObjMultiLines& destination) const;
  // With Bezier lines not allowed, refuses a line without kinds, an empty line and one
  // whose first kind is 2 to 5; otherwise any line, an empty one included. A negative
  // count, or no points for a positive one, is refused.
  bool AddLine(const PointI* points, const ECurvePointType* kinds, int count,
               EIsKyvBezierCurveAllowed allowed);
  bool ReplaceLine(unsigned index, const PointI* points, const ECurvePointType* kinds, int count,
                   EIsKyvBezierCurveAllowed allowed);
  bool RemoveLine(unsigned index);

  // Reading throws CBaseArchiver::BadSchema for a schema other than 0, drops empty lines
  // and appends what it read to the lines present.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, ReadSchemaType schema);
};

}  // namespace Private

}  // namespace ShapeListObjects
