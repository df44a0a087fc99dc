#pragma once
// The speciality fill: one area object type with five fill styles, each drawn by its own
// engine. Wherever a type is reported with its sub-type it shows as 21 to 25, one id per
// style. The object keeps the settings of every style, so a change of style loses none.
// Its point protocol and record come with the fill objects.
#include <cstdint>
#include <deque>
#include <vector>

#include "designobjects/MyObjectWithHoles.h"

namespace ShapeListObjects {

class SSpecialityFill : public MyObjectWithHolesT<eSpecialityFill, 4> {
 public:
  enum ESpecialityStyle : std::uint32_t {
    eStipple = 0,
    eRadial = 1,
    eSpiral = 2,
    eShape = 3,
    eContour = 4,
  };

  // 20 + 1 + style: eSpecialityStipple to eSpecialityContour.
  unsigned ObjectNameWithSpecialitySubType() const {
    return static_cast<unsigned>(ObjectName()) + specialityStyle + 1;
  }

  void CreateStitches(ICreateStitchesContext& ctx) const override;

  // The line of a style that makes one path: a run of stitches of at most stitchLength
  // to its first point, then the path as a running (or tripled) line through corners, or
  // with curveForm false stitch by stitch between its points.
  static void OutputStitches(ICreateStitchesContext& ctx, const std::vector<PointI>& path,
                             int stitchLength, bool triple, bool curveForm);
  // The runs of a style that makes several: each begins with a plain stitch at its first
  // point and goes on in stitches of at most stitchLength.
  static void OutputStitches(ICreateStitchesContext& ctx, const std::deque<std::vector<PointI>>& polylines,
                             int stitchLength);

  std::uint32_t specialityStyle = eShape;  // 0 to 4
  std::uint32_t stitchLength = 15;
  std::uint32_t spacing = 50;  // stipple cell width
  bool curveLine = true;  // stipple: smooth curve, else straight between cell centres
  bool isSingleRun = true;  // false triples the line
  std::uint32_t stitchType = 1;  // contour: 0 separate runs, 1 one run, 2 tripled runs
  std::uint32_t singleDensity = 20;  // contour spacing

 private:
  void StitchShapeImpl(ICreateStitchesContext& ctx) const;
};

}  // namespace ShapeListObjects
