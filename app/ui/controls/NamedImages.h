#pragma once
// Images of the interface by name. A template image is drawn in the tint of the
// control's text rather than in its own colours.
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

struct NamedImage {
  QImage image;
  bool isTemplate = false;
  // Further bitmaps of the same image at other pixel densities (each with its device
  // pixel ratio), for high-resolution screens.
  std::vector<QImage> representations = {};
};

std::optional<NamedImage> ImageNamed(const std::string& name);
void RegisterImage(const std::string& name, NamedImage image);
void RemoveImage(const std::string& name);

// Every pixel in the colour, keeping the image's own alpha.
QImage TintedImage(const QImage& image, const QColor& colour);
