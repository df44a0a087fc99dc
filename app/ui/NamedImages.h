#pragma once
// Images of the interface by name. A template image is drawn in the tint of the
// control's text rather than in its own colours.
#include <optional>
#include <string>

#include <QColor>
#include <QImage>

struct NamedImage {
  QImage image;
  bool isTemplate = false;
};

std::optional<NamedImage> ImageNamed(const std::string& name);
void RegisterImage(const std::string& name, NamedImage image);
void RemoveImage(const std::string& name);

// Every pixel in the colour, keeping the image's own alpha.
QImage TintedImage(const QImage& image, const QColor& colour);
