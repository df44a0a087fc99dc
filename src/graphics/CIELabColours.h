#pragma once
// How different two colours look: 8-bit RGB to CIE L*a*b* and the CIE94 difference
// (graphic-arts weights), with a cache of the L*a*b* values of registered colours.
// Colour words hold red in bits 0-7, green 8-15, blue 16-23; bits 24-31 are ignored by
// the conversions but are part of the cache key.
#include <cstdint>
#include <unordered_map>

namespace KyvSoftware::Graphics {

class CCIELabColours {
 public:
  struct LabColours {
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
  };

  CCIELabColours();
  CCIELabColours(const CCIELabColours&) = delete;
  CCIELabColours& operator=(const CCIELabColours&) = delete;

  // Caches the colour's L*a*b* unless it is cached already. Not to overlap other use.
  void SetLookupColour(unsigned int colour);
  // CIE94 from colour1 (the reference, whose chroma weighs the terms) to colour2; uses
  // cached values where present and never changes the cache, so concurrent calls are safe.
  double ColourDifference(unsigned int colour1, unsigned int colour2) const;

  // A plain conversion without a white point.
  static void RGBtoXYZv1(int r, int g, int b, double& x, double& y, double& z);
  static void XYZtoLABv1(double x, double y, double z, double& L, double& a, double& b);
  static void RGBtoLABv1(unsigned int colour, double& L, double& a, double& b);
  // sRGB, D65 white, 2 degree observer.
  static void RGBtoXYZv2(int r, int g, int b, double& x, double& y, double& z);
  static void XYZtoLABv2(double x, double y, double z, double& L, double& a, double& b);
  static void RGBtoLABv2(unsigned int colour, double& L, double& a, double& b);
  // CIE94 from the first triple to the second (not symmetric).
  static double cielab94(double L1, double a1, double b1, double L2, double a2, double b2);
  // CIE76: the Euclidean distance of the triples.
  static double cielab(double L1, double a1, double b1, double L2, double a2, double b2);

 private:
  LabColours Lookup(unsigned int colour) const;

  std::unordered_map<std::uint32_t, LabColours> m_cache;
};

}  // namespace KyvSoftware::Graphics
