#pragma once
// A zoom slider's scale: four slider points and four scales joined by three pieces that
// are linear in the scale's logarithm, all in single precision. Positions and scales
// outside the points are held to the smallest and largest point.
#include <array>

namespace KyvSoftware::Maths {

class CZoomAdjuster {
 public:
  // The scales must be positive.
  CZoomAdjuster(const std::array<float, 4>& sliderPoints, const std::array<float, 4>& scalePoints);

  float SliderToScale(float slider) const;
  float ScaleToSlider(float scale) const;

  float Slope(int piece) const { return m_slope[piece]; }
  float Intercept(int piece) const { return m_intercept[piece]; }

 private:
  std::array<float, 3> m_slope{};
  std::array<float, 3> m_intercept{};
  std::array<float, 4> m_slider{};
  std::array<float, 4> m_scale{};
  float m_sliderMin = 0.0f;
  float m_sliderMax = 0.0f;
  float m_scaleMin = 0.0f;
  float m_scaleMax = 0.0f;
};

}  // namespace KyvSoftware::Maths
