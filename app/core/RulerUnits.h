#pragma once
// The rulers' measurement units and their drawing arithmetic, without the platform: the
// unit table, the units a preference code selects, the snapping of tick lines to pixel
// centres, and the plain scale drawn where the platform's own hash marks are asked for.
#include <string>
#include <vector>

struct RulerUnit {
  std::string name;
  std::string abbreviation;
  // Client-view units per unit: the canvas's bounds are in tenths of a millimetre.
  double unitToPointsConversionFactor = 1;
  std::vector<double> stepUpCycle;
  std::vector<double> stepDownCycle;
};

// "Millimeters", then "Inches"; registered once, on first use.
const std::vector<RulerUnit>& RulerUnitTable();
// Null for a name that was never registered.
const RulerUnit* FindRulerUnit(const std::string& name);
// 0 selects "Millimeters", every other code "Inches".
std::string RulerUnitsNameForCode(int units);

// Where a one-pixel tick at x is drawn: on the pixel centre next to x when that is within
// 0.2 of it, else half a pixel past x.
float SnapRulerTickPosition(float x);

// One mark of the plain scale: position along the ruler in its own pixels, tick length,
// and the label (empty but on the labelled marks).
struct RulerHashMark {
  double position = 0;
  int length = 0;
  std::string label;
};

// The unit's scale between two ruler positions: its zero at zeroAt, pixelsPerClientUnit
// ruler pixels per client-view unit. Labels step up by the unit's cycle until they stand
// far enough apart; ticks step down by its fractions while they do. Nothing for a scale
// that is not a positive number.
std::vector<RulerHashMark> PlainRulerHashMarks(const RulerUnit& unit, double pixelsPerClientUnit, double zeroAt,
                                              double from, double to);
