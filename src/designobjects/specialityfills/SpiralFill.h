#pragma once
// The spiral fill's canvas: an Archimedean spiral about a centre whose pitch follows the
// density markers from the centre (position 0) out to the area's largest radius (1).
#include <vector>

#include "designobjects/base/FillDensityData.h"
#include "designobjects/specialityfills/TrimmedShape.h"

class CSpiralFill : public KyvSoftware::CTrimmedShape {
 public:
  using FillDensityData2Ex = ShapeListObjects::Properties::FillDensityData2Ex;

  // The spiral out to the area's largest radius (rounded up).
  void MakeCanvasStitchPoints(std::vector<PointI>& canvas) override;

  // Takes the markers, type and base density, the markers sorted by position.
  void SetDensity(const FillDensityData2Ex& data);

  // Replaces out by centre, p1, centre, p1 and then the spiral from p1 out to the first
  // point beyond maxRadius, no two points closer than 5; turning counterclockwise on screen
  // with the flag cleared. Nothing below two markers, or for a pitch or a marker density
  // that is not positive.
  void MakeArchimedeanSpiral(std::vector<PointI>& out, PointI spiralCentre,
                             const FillDensityData2Ex& data, int maxRadius, bool turnClockwise);
  // The pitch (growth per turn) at radius r: the base density for single density, else
  // the base times the markers' density at r / maxRadius, linear between markers.
  static double GetDensity(const FillDensityData2Ex& data, int maxRadius, double r);

  FillDensityData2Ex density;
  PointI centre{0, 0};
  bool directionFlag = true;  // clockwise on screen; the speciality fill clears it
};
