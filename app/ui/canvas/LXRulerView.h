#pragma once
// A ruler beside the canvas, one of the two margins of its scroll area: it measures the
// drawing in millimetres or inches (the "units" preference), its zero at the drawing's
// centre or top-left corner (the drawing's grid origin), and shows a line where the mouse
// is. Ticks and labels come from the drawing's ruler layout. Coordinates are the ruler's
// own pixels, y downward; along the ruler x for the horizontal one, y for the vertical
// one. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include "core/ZoomView.h"
#include "fundamentals/NotificationCentre.h"

class LXScrollView;
class LXView;
class QPainter;

class LXRulerView : public QWidget {
 public:
  enum class Orientation { Horizontal, Vertical };

  // In the scroll view's margins; the units from the stored preferences.
  LXRulerView(LXScrollView* scrollView, Orientation orientation);
  ~LXRulerView() override;

  Orientation orientation() const { return m_orientation; }
  LXScrollView* scrollView() const { return m_scrollView; }
  // The canvas: the scroll view's document view; null without either.
  LXView* lxView() const;
  LXView* clientView() const { return m_clientView; }
  // The ruler takes the canvas's origin at once.
  void setClientView(LXView* canvas);

  // "Millimeters" or "Inches" (RulerUnits.h).
  const std::string& measurementUnits() const { return m_measurementUnits; }
  void setMeasurementUnits(const std::string& name);
  // 0 millimetres, any other value inches; none: the stored preferences' units.
  void setUnitsByUnitsMmInch(std::optional<int> units);

  // The canvas view coordinate of the ruler's zero, along the ruler.
  double originOffset() const { return m_originOffset; }
  void setOriginOffset(double offset);
  // From the canvas's ruler origin.
  void bumpOriginWithView(LXView* canvas);

  // 0: the drawing's own ticks and labels; 1: a plain scale in the ruler's units
  // instead; 2: the plain scale, then the drawing's own. Nothing else is drawn.
  int style() const { return _style; }
  void setStyle(int style);

  // The mouse line: the ruler repaints where the old one was (none below 0) and draws
  // the new one (none below 0).
  void moveRulerlineFromLocation(double oldLocation, double newLocation);
  std::optional<double> rulerlineLocation() const { return m_rulerline; }

  // A point of the canvas's view coordinates in the ruler's pixels.
  QPointF convertPointFromCanvas(ViewPoint point) const;
  // The extent across the ruler.
  int ruleThickness() const;
  // The ruler's text: the system font at size 9.
  static QFont FontAttrs();
  // Its ticks and labels: white 0.3.
  static QColor MarkerColor();

  // One drawing pass of the ticks and labels.
  struct Markers {
    LXView* canvas = nullptr;
    LXRulerView* ruler = nullptr;
    float originOffset = 0;
    bool metric = true;
  };
  void drawHashMarksAndLabelsInRect(QPainter& painter, const QRectF& rect);
  void drawLRWithMarkers(QPainter& painter, const Markers& markers) { drawWithMarkersImpl(painter, markers, true); }
  void drawTBWithMarkers(QPainter& painter, const Markers& markers) { drawWithMarkersImpl(painter, markers, false); }
  void drawWithMarkersImpl(QPainter& painter, const Markers& markers, bool isLR);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void addObservers();
  // The plain scale in the measurement units, for styles 1 and 2.
  void drawPlainHashMarks(QPainter& painter);
  // The strip of the mouse line at a location, for repainting.
  QRect rulerlineRect(double location) const;

  QPointer<LXScrollView> m_scrollView;
  Orientation m_orientation;
  QPointer<LXView> m_clientView;
  std::string m_measurementUnits;
  double m_originOffset = 0;
  std::optional<double> m_rulerline;
  KyvSoftware::CNotifierBucket m_ntfyBucket;
  int _style = 0;
  // Observers hold this weakly.
  std::shared_ptr<LXRulerView*> m_self;
};
