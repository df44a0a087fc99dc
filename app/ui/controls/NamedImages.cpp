/*
 * Keeps images by name in one map shared by the whole process, handing out copies, and recolours
 * an image through its alpha.
 */
#include "ui/controls/NamedImages.h"

#include <map>

#include <QPainter>

namespace {

std::map<std::string, NamedImage>& Registry() {
  static std::map<std::string, NamedImage> registry;
  return registry;
}

}  // namespace

std::optional<NamedImage> ImageNamed(const std::string& name) {
  const auto it = Registry().find(name);
  if (it == Registry().end()) return std::nullopt;
  return it->second;
}

void RegisterImage(const std::string& name, NamedImage image) { Registry()[name] = std::move(image); }

void RemoveImage(const std::string& name) { Registry().erase(name); }

QImage TintedImage(const QImage& image, const QColor& colour) {
  QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&tinted);
  // SourceIn scales the fill by the alpha already there: a half-transparent pixel becomes
  // half-transparent in the new colour, and an empty one stays empty.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(tinted.rect(), colour);
  painter.end();
  return tinted;
}
