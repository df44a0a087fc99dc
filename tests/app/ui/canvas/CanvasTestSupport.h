#pragma once
// Canvas tests: a window document without a window, a canvas that records what it was
// asked to redraw, the test drawing with its background picture, and pixel reads of a
// rendered canvas at document points.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPixmap>

#include "core/DocumentCore.h"
#include "document/DocumentNotifications.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "graphics/ColourMap32bit.h"
#include "ui/canvas/LXView.h"
#include "ui/canvas/ToolDelegate.h"

namespace CanvasTesting {

// The window document's core alone: its drawing document and shared state, no window.
class BareDocument : public DocumentCore {
 public:
  BareDocument() { Init(); }
  ~BareDocument() override { Teardown(); }

 protected:
  bool BaseRespondsToAction(const std::string&) const override { return false; }
  void BasePerformAction(const std::string&, void*) override {}
  void BaseUpdateChangeCount(int) override {}
};

// Records every request to redraw.
class RecordingCanvas : public LXView {
 public:
  using LXView::LXView;
  void setNeedsDisplay() override {
    ++displays;
    LXView::setNeedsDisplay();
  }
  void setNeedsDisplayInRect(ViewRect rect) override {
    rects.push_back(rect);
    LXView::setNeedsDisplayInRect(rect);
  }
  void resetCursorRects() override {
    ++cursorResets;
    LXView::resetCursorRects();
  }

  int displays = 0;
  std::vector<ViewRect> rects;
  int cursorResets = 0;
};

// Colours of the test drawing, 0xAARRGGBB.
constexpr std::uint32_t kPictureTop = 0xFFFF0000u;
constexpr std::uint32_t kPictureBottom = 0xFF0000FFu;
constexpr std::uint32_t kPathFill = 0xFF00A000u;

// 400 x 200 pixels, the upper half red and the lower half blue (the map's pixels hold
// red in the lowest byte).
inline std::shared_ptr<const KyvSoftware::Graphics::CColourMap32bit> TwoBandPicture() {
  auto map = std::make_shared<KyvSoftware::Graphics::CColourMap32bit>(400, 200, 0xFF0000FFu);
  std::uint32_t* pixels = map->GetData();
  for (int i = 100 * 400; i < 200 * 400; ++i) pixels[i] = 0xFFFF0000u;
  return map;
}

// The drawing of the canvas tests, put into a window's drawing document: 100 mm square
// with the two-band picture (fitted into -500..500 by -250..250) and a green filled
// square from (-390, -490) to (-310, -410) above it, between the grid lines.
inline void PutTestDrawing(KyvSoftware::RorodIdev::IDocument& document) {
  using namespace KyvSoftware::RorodIdev;
  document.Properties()->SetDocumentSize({1000, 1000});
  document.Bitmap()->SetBitmap(TwoBandPicture(), nullptr, {400, 200});
  CRoot& root = *document.RootNode()->Get();
  root.ChildAdd(ExportTesting::ColouredPath(ExportTesting::Square(-390, -490, -310, -410), true, kPathFill));
  g_ntfyObjectAppearanceDidChange(&document, nullptr);
}

// The canvas as drawn now.
inline QImage Rendered(LXView& canvas) { return canvas.grab().toImage(); }

// The pixel at a document point of a rendered canvas.
inline QColor PixelAtDocumentPoint(LXView& canvas, const QImage& image, float x, float y) {
  const KyvSoftware::Tools::PointF view = canvas.toolDelegate()->ConvertDocToView({x, y});
  const QPointF widget = canvas.viewToWidget({view.x, view.y}) * image.devicePixelRatio();
  return image.pixelColor(static_cast<int>(widget.x()), static_cast<int>(widget.y()));
}

inline QColor Rgb(std::uint32_t argb) { return QColor::fromRgba(argb); }

// Colours equal within a step of rounding.
inline bool Near(const QColor& a, const QColor& b, int tolerance = 2) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

}  // namespace CanvasTesting
