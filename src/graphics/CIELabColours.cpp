/*
 * Turns packed colours into L*a*b* triples and measures how far apart two of them look.
 * ColourDifference looks both colours up; Lookup answers from the map that SetLookupColour fills,
 * or converts on the spot through the same RGBtoLABv2, so registering a colour changes the cost
 * and not the result. The v1 and v2 chains work on different scales, XYZ of about 0 to 1 against
 * about 0 to 100, so their steps cannot be mixed.
 */
#include "graphics/CIELabColours.h"

#include <cmath>

namespace KyvSoftware::Graphics {

namespace {

void Channels(unsigned int colour, int& r, int& g, int& b) {
  r = int(colour & 0xFF);
  g = int((colour >> 8) & 0xFF);
  b = int((colour >> 16) & 0xFF);
}

// Undoes the sRGB transfer curve and scales to 0-100. Level 10 (0.0392) is still on the straight
// part, level 11 (0.0431) takes the power, and 255 gives 100.
double LinearSRGB(int c) {
  const double v = c / 255.0;
  return (v > 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92) * 100.0;
}

double CubeRoot(double t) { return std::pow(t, 1.0 / 3.0); }

// At t = 0 the straight branch gives 16/116, which puts black at L = 0 in XYZtoLABv2.
double LabF(double t) { return t > 0.008856 ? CubeRoot(t) : 7.787 * t + 16.0 / 116.0; }

}  // namespace

CCIELabColours::CCIELabColours() { m_cache.max_load_factor(1.0f); }

void CCIELabColours::SetLookupColour(unsigned int colour) {
  if (m_cache.count(colour) != 0) return;
  LabColours lab;
  RGBtoLABv2(colour, lab.L, lab.a, lab.b);
  m_cache.emplace(colour, lab);
}

CCIELabColours::LabColours CCIELabColours::Lookup(unsigned int colour) const {
  const auto it = m_cache.find(colour);
  if (it != m_cache.end()) return it->second;
  LabColours lab;
  RGBtoLABv2(colour, lab.L, lab.a, lab.b);
  return lab;
}

double CCIELabColours::ColourDifference(unsigned int colour1, unsigned int colour2) const {
  const LabColours c1 = Lookup(colour1), c2 = Lookup(colour2);
  return cielab94(c1.L, c1.a, c1.b, c2.L, c2.a, c2.b);
}

void CCIELabColours::RGBtoXYZv1(int r, int g, int b, double& x, double& y, double& z) {
  const double R = r / 255.0, G = g / 255.0, B = b / 255.0;
  x = 0.431 * R + 0.342 * G + 0.178 * B;
  y = 0.222 * R + 0.707 * G + 0.071 * B;
  z = 0.020 * R + 0.130 * G + 0.939 * B;
}

void CCIELabColours::XYZtoLABv1(double x, double y, double z, double& L, double& a, double& b) {
  const double fx = CubeRoot(x), fy = CubeRoot(y), fz = CubeRoot(z);
  // The straight branch gives L = 0 for y = 0, where the cube root formula would give -16.
  L = y > 0.008856 ? 116.0 * fy - 16.0 : 903.3 * y;
  a = 500.0 * (fx - fy);
  b = 200.0 * (fy - fz);
}

void CCIELabColours::RGBtoLABv1(unsigned int colour, double& L, double& a, double& b) {
  int r, g, bl;
  Channels(colour, r, g, bl);
  double x, y, z;
  RGBtoXYZv1(r, g, bl, x, y, z);
  XYZtoLABv1(x, y, z, L, a, b);
}

void CCIELabColours::RGBtoXYZv2(int r, int g, int b, double& x, double& y, double& z) {
  const double R = LinearSRGB(r), G = LinearSRGB(g), B = LinearSRGB(b);
  x = 0.4124 * R + 0.3576 * G + 0.1805 * B;
  y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
  z = 0.0193 * R + 0.1192 * G + 0.9505 * B;
}

void CCIELabColours::XYZtoLABv2(double x, double y, double z, double& L, double& a, double& b) {
  const double fx = LabF(x / 95.047), fy = LabF(y / 100.0), fz = LabF(z / 108.883);
  L = 116.0 * fy - 16.0;
  a = 500.0 * (fx - fy);
  b = 200.0 * (fy - fz);
}

void CCIELabColours::RGBtoLABv2(unsigned int colour, double& L, double& a, double& b) {
  int r, g, bl;
  Channels(colour, r, g, bl);
  double x, y, z;
  RGBtoXYZv2(r, g, bl, x, y, z);
  XYZtoLABv2(x, y, z, L, a, b);
}

double CCIELabColours::cielab94(double L1, double a1, double b1, double L2, double a2, double b2) {
  const double dL2 = (L2 - L1) * (L2 - L1);
  const double C1 = std::sqrt(a1 * a1 + b1 * b1);
  const double C2 = std::sqrt(a2 * a2 + b2 * b2);
  const double dC = C2 - C1;
  const double dE = std::sqrt(dL2 + (a2 - a1) * (a2 - a1) + (b2 - b1) * (b2 - b1));
  // Rounding can push the difference just below 0 when only chroma differs; the test then yields 0
  // instead of the NaN of a negative root.
  const double dH = dE * dE > dL2 + dC * dC ? std::sqrt(dE * dE - dL2 - dC * dC) : 0.0;
  // Only the first colour's chroma weighs the terms. From (50, 3, 4) to (50, 6, 8), C1 is 5 and
  // the result 5 / 1.225 = 4.08; the other way round C1 is 10 and it is 5 / 1.45 = 3.45.
  const double tC = dC / (1.0 + 0.045 * C1);
  const double tH = dH / (1.0 + 0.015 * C1);
  return std::sqrt(dL2 + tC * tC + tH * tH);
}

double CCIELabColours::cielab(double L1, double a1, double b1, double L2, double a2, double b2) {
  return std::sqrt((L2 - L1) * (L2 - L1) + (a2 - a1) * (a2 - a1) + (b2 - b1) * (b2 - b1));
}

}  // namespace KyvSoftware::Graphics
