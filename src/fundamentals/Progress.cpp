#include "fundamentals/Progress.h"

#include <cmath>
#include <cstdint>

namespace KyvSoftware {

std::int32_t PercentOfProgress(const ProgressBlock& block, double fraction) {
  const double value = (fraction * block.span + block.start) * 100.0;
  const double rounded = value > 0.0 ? std::trunc(value + 0.5) : -std::trunc(0.5 - value);
  // A non-finite or huge fraction must not reach the integer conversion.
  if (!(rounded > -2147483648.0)) return rounded != rounded ? 0 : INT32_MIN;
  if (!(rounded < 2147483647.0)) return INT32_MAX;
  return static_cast<std::int32_t>(rounded);
}

void ProgressReporter::ReportPercent(std::int32_t percent) {
  if (percent > 100) percent = 100;
  if (m_sink == nullptr || percent == m_lastPercent) return;
  m_sink->ReportPercent(percent);
  m_lastPercent = percent;
  if (percent == 100) m_sink->status = 2;
}

void ProgressReporter::ReportFraction(const ProgressBlock* block, double fraction) {
  if (block == nullptr) return;
  ReportPercent(PercentOfProgress(*block, fraction));
}

}  // namespace KyvSoftware
