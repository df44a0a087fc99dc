#include "maths/ZoomAdjuster.h"

#include <algorithm>
#include <cmath>

namespace KyvSoftware::Maths {

namespace {

// Clamped while still in double precision, so that the conversion to float stays in
// range; the float result is the same as clamping after it.
float HeldToRange(double value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return static_cast<float>(value);  // NaN passes
}

}  // namespace

CZoomAdjuster::CZoomAdjuster(const std::array<float, 4>& sliderPoints, const std::array<float, 4>& scalePoints)
    : m_slider(sliderPoints), m_scale(scalePoints) {
  // Ties keep the first.
  m_sliderMin = *std::min_element(m_slider.begin(), m_slider.end());
  m_sliderMax = *std::max_element(m_slider.begin(), m_slider.end());
  m_scaleMin = *std::min_element(m_scale.begin(), m_scale.end());
  m_scaleMax = *std::max_element(m_scale.begin(), m_scale.end());
  for (int i = 0; i < 3; ++i) {
    const float logLow = std::log10(m_scale[i]);
    const float logHigh = std::log10(m_scale[i + 1]);
    m_slope[i] = (logLow - logHigh) / (m_slider[i] - m_slider[i + 1]);
    m_intercept[i] = logLow - m_slope[i] * m_slider[i];
  }
}

float CZoomAdjuster::SliderToScale(float slider) const {
  const int piece = slider < m_slider[1] ? 0 : slider < m_slider[2] ? 1 : 2;
  const float exponent = m_slope[piece] * slider + m_intercept[piece];
  return HeldToRange(std::pow(10.0, static_cast<double>(exponent)), m_scaleMin, m_scaleMax);
}

float CZoomAdjuster::ScaleToSlider(float scale) const {
  const int piece = scale < m_scale[1] ? 0 : scale < m_scale[2] ? 1 : 2;
  const double slider =
      (std::log10(static_cast<double>(scale)) - static_cast<double>(m_intercept[piece])) / m_slope[piece];
  return HeldToRange(slider, m_sliderMin, m_sliderMax);
}

}  // namespace KyvSoftware::Maths
