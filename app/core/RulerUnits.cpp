/*
 * Holds the unit table and computes where ruler marks go. PlainRulerHashMarks first widens the
 * label step until labels have room, then derives the tick levels from that step and emits them
 * finest first, the labelled marks last. Positions are multiples counted from the ruler's zero, so
 * they do not shift with the visible range.
 */
#include "core/RulerUnits.h"

#include <cmath>
#include <cstdio>

namespace {

// Ruler pixels between two labels, and between two ticks, at the least.
constexpr double kLabelSpacing = 40;
constexpr double kTickSpacing = 4;
constexpr int kLabelTick = 10;
constexpr int kTickLengths[] = {6, 4, 2};

std::string LabelText(double value) {
  char text[32];
  // Rounding up a small negative quotient gives a negative zero, which %g would print as "-0".
  std::snprintf(text, sizeof text, "%g", std::abs(value) < 1e-9 ? 0.0 : value);
  return text;
}

}  // namespace

const std::vector<RulerUnit>& RulerUnitTable() {
  static const std::vector<RulerUnit> table{
      {"Millimeters", "mm", 10.0, {2.0, 5.0}, {0.5, 0.2, 0.1, 0.05}},
      {"Inches", "in", 254.0, {2.0, 5.0}, {0.5, 0.25}},
  };
  return table;
}

const RulerUnit* FindRulerUnit(const std::string& name) {
  for (const RulerUnit& unit : RulerUnitTable()) {
    if (unit.name == name) return &unit;
  }
  return nullptr;
}

std::string RulerUnitsNameForCode(int units) { return units == 0 ? "Millimeters" : "Inches"; }

float SnapRulerTickPosition(float x) {
  // 3.4 gives the centre 3.5, only 0.1 away, which is used; 3.8 gives 4.5, too far, so the result
  // is 4.3.
  const float s = (x >= 0 ? std::trunc(x + 0.5f) : std::trunc(x - 0.5f)) + 0.5f;
  return std::abs(s - x) < 0.2f ? s : x + 0.5f;
}

std::vector<RulerHashMark> PlainRulerHashMarks(const RulerUnit& unit, double pixelsPerClientUnit, double zeroAt,
                                              double from, double to) {
  std::vector<RulerHashMark> marks;
  const double unitPixels = unit.unitToPointsConversionFactor * pixelsPerClientUnit;
  // The negated comparisons turn away NaN too.
  if (!(unitPixels > 0) || !std::isfinite(unitPixels) || !std::isfinite(zeroAt) || !(to >= from)) return marks;
  if (!std::isfinite(from) || !std::isfinite(to)) return marks;

  double labelStep = 1;  // units
  // Millimeters at 0.5 pixels per client unit take 5 pixels each: steps of 1, 2 and 10 give 5, 10
  // and 50 pixels, so labels stand every 10.
  for (std::size_t i = 0; labelStep * unitPixels < kLabelSpacing && !unit.stepUpCycle.empty(); ++i) {
    const double factor = unit.stepUpCycle[i % unit.stepUpCycle.size()];
    if (!(factor > 1)) break;
    labelStep *= factor;
  }
  const auto add = [&](double step, int length, bool labelled) {
    const double spacing = step * unitPixels;
    const double first = std::ceil((from - zeroAt) / spacing);
    const double last = std::floor((to - zeroAt) / spacing);
    for (double k = first; k <= last; ++k) {
      marks.push_back({zeroAt + k * spacing, length, labelled ? LabelText(k * step) : std::string()});
    }
  };
  // Finer ticks first, so that the longer ones of a coarser step lie over them.
  std::vector<std::pair<double, int>> levels;
  // With a label step of 10 the ticks fall every 5, 2 and 1 units, at 5 pixels per unit 25, 10 and
  // 5 pixels apart.
  for (const double fraction : unit.stepDownCycle) {
    if (levels.size() == std::size(kTickLengths)) break;
    if (!(fraction > 0 && fraction < 1) || labelStep * fraction * unitPixels < kTickSpacing) break;
    levels.emplace_back(labelStep * fraction, kTickLengths[levels.size()]);
  }
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) add(level->first, level->second, false);
  add(labelStep, kLabelTick, true);
  return marks;
}
