#pragma once
// The satin area: a closed shape with holes filled with satin stitches whose direction
// is steered by direction lines across the shape. It owns the editing state of its
// direction lines. The satin-area stitcher reads the settings below, the stitch-generation
// driver the pattern number, and the conversion of object lines restores direction lines
// through the operations below. Point groups: "outline", "hole" and "directionLine"
// ("directionLine.<line>.<end>" for one end of a line).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/MyObjectWithHoles.h"
#include "designobjects/satinarea/SatinAreaDirectionLine.h"
#include "fundamentals/Optional.h"

namespace ShapeListObjects {

class CSatinArea_Impl;

// Satin pattern numbers of the oldest records in today's numbering; 0 for unknown ones.
int MapToNewPatternNumber(int oldNumber);

class SSatinArea : public MyObjectWithHolesT<eSatinArea, 3> {
 public:
  using MyObject::EnumPointData;
  using MyObjectWithHoles::InsertPoint;

  SSatinArea();
  SSatinArea(const PointI* points, PointTypeView kinds, int count);
  // Density, pattern number and compensation as given (no default marker).
  SSatinArea(const PointI* points, PointTypeView kinds, int count, int density, int patternNumber,
             int compensation);
  ~SSatinArea() override;

  // The outline's point container; null when the shape has none.
  const MyObjPtsWithCorners* GetOutline() const;
  // Hands the current outline to the editing state, which rebuilds its pixel line when
  // it next needs it and the outline changed.
  void UpdateInternalCurveState();

  // Removes every direction line; the dirty flag is not touched.
  virtual void ClearDirectionLines();
  // Maps the line drawn from first to second onto the outline; false when it cannot, or
  // when the lines would no longer be usable together. Marks the object dirty when a
  // line was derived.
  virtual bool AddDirectionLine(const PointI& first, const PointI& second);
  // Appends a line at outline positions (segment + fraction) unchecked; always true.
  bool AddDirectionLine(double first, double second);
  // Replaces the direction lines by automatic ones; true when they are complete.
  virtual bool GenerateDirectionLines();
  // One line from outline point 0 to point count / 2, replacing all others.
  virtual void GenerateArbitraryDirectionLine();
  // A copy of direction line i; empty when i is not below the line count.
  virtual KyvSoftware::optional<SatinAreaDirectionLine> GetDirectionLine(std::size_t i) const;
  // One line between each pair of opposite outline points (i and n - 1 - i), the outer
  // ones pulled a little inside their spans; always true.
  bool GenerateDirectionLinesOnControlPairs();

  bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                        EModifyPointGroupOperation operation) override;
  // Only "hole.<N>"; the outline and the direction lines stay.
  bool DeletePointGroup(const char* group) override;
  // An outline point on whose span a direction line ends at span 0 stays; deleting or
  // inserting outline points moves the lines' spans with their points. The last
  // direction line stays.
  bool DeletePoint(const char* point) override;
  bool InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode,
                   bool closed) override;
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;

  std::unique_ptr<MyObject> Create() const override;
  // Settings of another satin area, except the stitch length.
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 1: schema 1; 2: schema 2.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  // Schemas 1 to 3; schema 1 stores the old pattern numbers.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  // "directionLine.<line>.<end>" moves that end of a line along the outline (dirty when
  // it moved); any other name sets an outline, hole or start and end point.
  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;

  // The satin-area stitcher's underlays and column, joined run to run with hidden moves
  // (tied when longer than 4 mm).
  void CreateStitches(ICreateStitchesContext& context) const override;

  bool centreLineTravel = true;     // kept with the object; stitching does not read it
  std::int32_t stitchLength = 20;   // running stitches of the underlays and travel
  std::int32_t density = 4;         // satin spacing
  std::int32_t compensation = 0;    // pull compensation, percent of the local width
  std::int32_t patternNumber = 0;   // satin fill pattern; 0: none
  bool zigZagUnderlay = true;
  bool edgeWalkUnderlay = false;
  // The direction lines and the outline's pixel line; never null.
  std::unique_ptr<CSatinArea_Impl> satinAreaImpl;
};

}  // namespace ShapeListObjects
