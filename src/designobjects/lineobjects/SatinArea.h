#pragma once
// The satin area: a closed shape with holes filled with satin stitches whose direction
// is steered by direction lines across the shape. It owns the editing state of its
// direction lines; its record and the rest of its point protocol come with the satin
// objects. The satin-area stitcher reads the settings below, the stitch-generation
// driver the pattern number, and the conversion of object lines restores direction lines
// through the operations below.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "designobjects/MyObjectWithHoles.h"
#include "designobjects/satinarea/SatinAreaDirectionLine.h"
#include "fundamentals/Optional.h"

namespace ShapeListObjects {

class CSatinArea_Impl;

class SSatinArea : public MyObjectWithHolesT<eSatinArea, 3> {
 public:
  SSatinArea();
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
