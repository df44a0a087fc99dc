/*
 * Two converters between the stored triples and QColor, each going through ViewColor as the step
 * in between.
 */
#pragma once
// The stored colour triples as Qt colours, and back.
#include <QColor>

#include "core/Preferences.h"

inline QColor ToQColor(const KyvSoftware::RorodIdev::ColorTriple& triple) {
  const KyvSoftware::RorodIdev::ViewColor colour = KyvSoftware::RorodIdev::Preferences::ToColor(triple);
  return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                          static_cast<float>(colour.blue), static_cast<float>(colour.alpha));
}

// An invalid colour gives 0, 0, 0.
inline KyvSoftware::RorodIdev::ColorTriple ColorToRGB(const QColor& colour) {
  if (!colour.isValid()) return {0, 0, 0};
  // Converted once, so a colour held as HSV or CMYK is read by its red, green and blue parts.
  const QColor rgb = colour.toRgb();
  return KyvSoftware::RorodIdev::ColorToRGB(
      KyvSoftware::RorodIdev::ViewColor{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()});
}
