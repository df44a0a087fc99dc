#include "document/canvas/Ruler.h"

#include <cstdlib>
#include <utility>

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;

// An exact length, numerator / denominator tenths of a millimetre; a quarter inch is
// 127 / 2. The denominator is positive.
struct RationalMaths {
  std::int64_t numerator;
  std::int64_t denominator;
};

constexpr std::int64_t kTenthsPerInch = 254;

std::string MetricLabel(RationalMaths value) {
  return std::to_string(value.numerator / (value.denominator * 10));
}

// Whole inches, then the quarter; "0" gives way to the quarter alone (or "-" and the
// quarter below zero).
std::string InchLabel(RationalMaths value) {
  const std::int64_t unit = value.denominator * kTenthsPerInch;
  const std::int64_t whole = value.numerator / unit;
  const std::int64_t quarter = (std::llabs(value.numerator) * 4 / unit) % 4;
  if (quarter == 0) return std::to_string(whole);
  static const std::string kQuarters[] = {"", "\u00BC", "\u00BD", "\u00BE"};
  if (whole != 0) return std::to_string(whole) + kQuarters[quarter];
  return (value.numerator < 0 ? "-" : "") + kQuarters[quarter];
}

using LabelText = std::string (*)(RationalMaths);

// The majors -K a / b ... K a / b, each with its label and its n ticks, kept where they
// fall inside the document length; all range tests are exact.
std::vector<RulerMarker> AtNmm(RationalMaths step, std::int64_t subdivisions, std::int64_t length, bool centred,
                               LabelText labelText) {
  const std::int64_t a = step.numerator;
  const std::int64_t b = step.denominator;
  const std::int64_t n = subdivisions;
  // value = numerator / (b * n); twice the numerator is compared so that L / 2 stays whole.
  const std::int64_t high = centred ? length * b * n : 2 * length * b * n;
  const std::int64_t low = centred ? -high : 0;
  const auto inRange = [&](std::int64_t numeratorOverBN) {
    const std::int64_t twice = 2 * numeratorOverBN;
    return twice >= low && twice <= high;
  };

  std::vector<RulerMarker> markers;
  const std::int64_t k = (length * b + a) / a;
  for (std::int64_t i = -k; i <= k; ++i) {
    const std::int64_t x = i * a;
    if (inRange(x * n)) {
      markers.push_back({RulerMarker::Label, static_cast<float>(static_cast<double>(x) / static_cast<double>(b)),
                         labelText({x, b})});
    }
    for (std::int64_t j = 0; j < n; ++j) {
      if (!inRange(x * n + j * a)) continue;
      const std::int32_t kind = j == 0 ? RulerMarker::MajorTick : 2 * j == n ? RulerMarker::HalfTick : RulerMarker::MinorTick;
      const double position = static_cast<double>(j * a) / static_cast<double>(b) / static_cast<double>(n) +
                              static_cast<double>(x) / static_cast<double>(b);
      markers.push_back({kind, static_cast<float>(position), {}});
    }
  }
  return markers;
}

float ToFloat(RationalMaths value) {
  return static_cast<float>(static_cast<double>(value.numerator) / static_cast<double>(value.denominator));
}

std::vector<RulerMarker> CalculateHV(bool horizontal, bool metric, const Ruler::PointMap& pointMap,
                                     const Ruler::LabelWidth& labelWidth, std::int32_t length, bool centred) {
  // Signed: an axis that runs backwards passes no test.
  const auto viewLength = [&](float d) {
    const PointF zero = pointMap(PointF{0, 0});
    return horizontal ? pointMap(PointF{d, 0}).x - zero.x : pointMap(PointF{0, d}).y - zero.y;
  };
  struct Unit {
    std::vector<RationalMaths> steps;
    RationalMaths fallback;
    std::int64_t subdivisions;
    std::string testLabel;
    LabelText labelText;
  };
  static const Unit kMetric{{{100, 1}, {200, 1}, {500, 1}}, {1000, 1}, 10, "-999", MetricLabel};
  static const Unit kInch{{{127, 2}, {127, 1}, {254, 1}, {508, 1}}, {1270, 1}, 8, "-99\u00BE", InchLabel};
  const Unit& unit = metric ? kMetric : kInch;

  RationalMaths chosen = unit.fallback;
  for (const RationalMaths& step : unit.steps) {
    const float width = labelWidth(unit.testLabel);
    const float d = ToFloat(step);
    const float sub = metric ? d / 10 : d * 0.125f;
    if (viewLength(d) > 1.5f * width && viewLength(sub) >= 3) {
      chosen = step;
      break;
    }
  }
  return AtNmm(chosen, unit.subdivisions, length, centred, unit.labelText);
}

}  // namespace

Ruler::Ruler(LabelWidth labelWidth, PointMap pointMap, bool metric, CommonTypes::SizeI documentSize,
             RulerOrigin origin)
    : labelWidth(std::move(labelWidth)),
      pointMap(std::move(pointMap)),
      metric(metric),
      documentSize(documentSize),
      origin(origin) {}

std::vector<RulerMarker> Ruler::CalculateHorizontal() const {
  return CalculateHV(true, metric, pointMap, labelWidth, documentSize.width, origin == 0);
}

std::vector<RulerMarker> Ruler::CalculateVertical() const {
  return CalculateHV(false, metric, pointMap, labelWidth, documentSize.height, origin == 0);
}

}  // namespace KyvSoftware::RorodIdev
