/*
 * Paints a ruler beside the canvas of a scroll view, with its ticks, labels and a line that can be
 * moved along it. Notices about the canvas position, the preferences and the document end in
 * setters that store a value and ask for a repaint. Painting then works out the marks afresh,
 * mapping canvas positions through the scroll view, so the current scroll and zoom are taken in
 * each time. The style decides whether the marks come from the plain unit division, from the
 * document's ruler layout or from both.
 */
#include "ui/canvas/LXRulerView.h"

#include <cmath>
#include <vector>

#include <QApplication>
#include <QFontMetricsF>
#include <QLineF>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include "core/DocumentCore.h"
#include "core/Preferences.h"
#include "core/RulerUnits.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "document/canvas/Ruler.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/canvas/LXView.h"

namespace {

using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::RorodIdev::RulerMarker;

const QColor kBackground = QColor::fromRgbF(0.96f, 0.96f, 0.96f);
const QColor kEdge = QColor::fromRgbF(0.7f, 0.7f, 0.7f);

// A label placed as the ruler places it: right of its tick on the horizontal ruler; on
// the vertical one turned a quarter turn about (2, y), reading upward, below its tick.
void DrawLabel(QPainter& painter, const QFontMetricsF& metrics, const QString& text, double along, bool isLR) {
  // drawText takes the baseline, so adding the ascent puts the top of the text 2 below the outer
  // edge.
  if (isLR) {
    painter.drawText(QPointF(along + 3, 2 + metrics.ascent()), text);
    return;
  }
  const double y = along;
  const double w = metrics.horizontalAdvance(text);
  painter.save();
  // Applied from left to right: the pivot goes to the origin, (x, y) turns into (y, -x), and the
  // pivot goes back. Passing true adds this to the painter's transform instead of replacing it.
  painter.setTransform(QTransform::fromTranslate(-2, -y) * QTransform(0, -1, 1, 0, 0, 0) * QTransform::fromTranslate(2, y),
                       true);
  // Starting at -w makes the turned text end 2 below the tick: with w = 20 it runs from y + 22 up
  // to y + 2.
  painter.drawText(QPointF(-w, y + 1.5 + metrics.ascent()), text);
  painter.restore();
}

// One pixel wide, from the ruler's outer edge across it.
QLineF TickLine(float along, float length, bool isLR) {
  const float snapped = SnapRulerTickPosition(along);
  return isLR ? QLineF(snapped, 0, snapped, length) : QLineF(0, snapped, length, snapped);
}

// Ends where the tick ends.
QPen TickPen() {
  QPen pen(LXRulerView::MarkerColor(), 1.0);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

}  // namespace

LXRulerView::LXRulerView(LXScrollView* scrollView, Orientation orientation)
    : QWidget(scrollView), m_scrollView(scrollView), m_orientation(orientation), m_self(std::make_shared<LXRulerView*>(this)) {
  setObjectName(orientation == Orientation::Horizontal ? QStringLiteral("horizontalRuler")
                                                       : QStringLiteral("verticalRuler"));
  // Qt no longer clears the background with this set, so paintEvent has to fill the whole exposed
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // No value means the units are read from the preferences; later changes come through the
  // observer.
  setUnitsByUnitsMmInch(std::nullopt);
  addObservers();
}

LXRulerView::~LXRulerView() = default;

void LXRulerView::addObservers() {
  // The observers hold only a weak pointer to m_self, which goes away with the ruler, so a notice
  // arriving after that finds nothing to lock and does nothing.
  const std::weak_ptr<LXRulerView*> weak = m_self;
  m_ntfyBucket.AddObserver(
      [weak](LXView* canvas) {
        const std::shared_ptr<LXRulerView*> self = weak.lock();
        // The notice goes out for any canvas; only the one in this ruler's scroll view counts.
        if (self && canvas != nullptr && canvas == (*self)->lxView()) (*self)->bumpOriginWithView(canvas);
      },
      g_ntfyLXViewDidChangePos);
  m_ntfyBucket.AddObserver(
      [weak](const KyvSoftware::RorodIdev::Preferences& preferences) {
        if (const std::shared_ptr<LXRulerView*> self = weak.lock()) (*self)->setUnitsByUnitsMmInch(preferences.Units());
      },
      KyvSoftware::RorodIdev::g_prefsChangesNotify);
  m_ntfyBucket.AddObserver(
      [weak](const KyvSoftware::RorodIdev::IDocument* document, const void*) {
        const std::shared_ptr<LXRulerView*> self = weak.lock();
        if (!self || document == nullptr) return;
        LXView* canvas = (*self)->lxView();
        // A change in another document must not move this ruler.
        if (canvas == nullptr || canvas->document() == nullptr || document != canvas->document()->pdDoc()) return;
        (*self)->bumpOriginWithView(canvas);
      },
      KyvSoftware::RorodIdev::g_prefsChangesNotifyForDocument);
}

// Asked for at each use and not stored, so the ruler follows the scroll view when its document
// view changes.
LXView* LXRulerView::lxView() const { return m_scrollView != nullptr ? m_scrollView->documentView() : nullptr; }

void LXRulerView::setClientView(LXView* canvas) {
  m_clientView = canvas;
  // The origin comes from the scroll view's canvas, not from the one passed in.
  if (LXView* view = lxView()) bumpOriginWithView(view);
}

void LXRulerView::setMeasurementUnits(const std::string& name) {
  // An unknown name leaves the present units in place, and an unchanged one costs no repaint.
  if (FindRulerUnit(name) == nullptr || name == m_measurementUnits) return;
  m_measurementUnits = name;
  update();
}

void LXRulerView::setUnitsByUnitsMmInch(std::optional<int> units) {
  const int code = units ? *units : KyvSoftware::RorodIdev::Preferences().Units();
  setMeasurementUnits(RulerUnitsNameForCode(code));
}

// Repaints even for an equal offset; bumpOriginWithView counts on that when only the scroll or
// zoom has changed.
void LXRulerView::setOriginOffset(double offset) {
  m_originOffset = offset;
  update();
}

void LXRulerView::bumpOriginWithView(LXView* canvas) {
  if (canvas == nullptr) return;
  const auto [x, y] = canvas->boundsOriginsInLXView();
  // A scroll or a zoom moves every tick even where the zero stays put.
  setOriginOffset(m_orientation == Orientation::Horizontal ? x : y);
}

void LXRulerView::setStyle(int style) {
  _style = style;
  update();
}

// Goes from view to canvas widget, up to the scroll view and down into the ruler. Without a canvas
// the point comes back unchanged.
QPointF LXRulerView::convertPointFromCanvas(ViewPoint point) const {
  const LXView* canvas = lxView();
  if (canvas == nullptr) return {point.x, point.y};
  // Both lie in the scroll view.
  return mapFrom(m_scrollView.data(), canvas->mapTo(m_scrollView.data(), canvas->viewToWidget(point)));
}

int LXRulerView::ruleThickness() const {
  const QFontMetricsF metrics(FontAttrs());
  // Leaves 2 above and below the text and rounds up: a text height of 14.2 gives 19, while one of
  // 11 gives 15 and is raised to 16.
  return std::max(16, static_cast<int>(std::ceil(2 + metrics.height() + 2)));
}

// Measuring and drawing both use this font; were they to differ, label widths and the ruler's
// thickness would no longer fit the text.
QFont LXRulerView::FontAttrs() {
  QFont font = QApplication::font();
  font.setPointSizeF(9);
  return font;
}

QColor LXRulerView::MarkerColor() { return QColor::fromRgbF(0.3f, 0.3f, 0.3f, 1.0f); }

void LXRulerView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), kBackground);
  painter.setPen(kEdge);
  // The half puts the line in the middle of the last pixel row or column: with a height of 20 it
  // lies at 19.5.
  if (m_orientation == Orientation::Horizontal)
    painter.drawLine(QLineF(0, height() - 0.5, width(), height() - 0.5));
  else
    painter.drawLine(QLineF(width() - 0.5, 0, width() - 0.5, height()));
  drawHashMarksAndLabelsInRect(painter, event->rect());
  // Drawn last so that it lies over the ticks and labels.
  if (m_rulerline) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A pen of width 0 is cosmetic, one pixel wide under any transform.
    painter.setPen(QPen(Qt::black, 0));
    // Rounded down just as in rulerlineRect, so the strip repainted there holds the pixel drawn
    // here.
    const int at = static_cast<int>(std::floor(*m_rulerline));
    if (m_orientation == Orientation::Horizontal)
      painter.drawLine(at, 0, at, height() - 1);
    else
      painter.drawLine(0, at, width() - 1, at);
  }
}

// The exposed rectangle is not used: the marks of the whole ruler are worked out at each paint.
void LXRulerView::drawHashMarksAndLabelsInRect(QPainter& painter, const QRectF&) {
  const bool metric = m_measurementUnits == "Millimeters";
  LXView* canvas = lxView();
  if (canvas == nullptr) return;
  const Markers markers{canvas, this, static_cast<float>(m_originOffset), metric};
  const bool horizontal = m_orientation == Orientation::Horizontal;
  // Style 0 draws the document's markers, 1 the plain marks, 2 the plain marks with the markers
  // over them, and any other value neither.
  switch (_style) {
    case 0:
      break;
    case 1:
      drawPlainHashMarks(painter);
      return;
    case 2:
      drawPlainHashMarks(painter);
      break;
    default:
      return;
  }
  if (horizontal)
    drawLRWithMarkers(painter, markers);
  else
    drawTBWithMarkers(painter, markers);
}

void LXRulerView::drawWithMarkersImpl(QPainter& painter, const Markers& markers, bool isLR) {
  const DocumentCore* document = markers.canvas != nullptr ? markers.canvas->document() : nullptr;
  KyvSoftware::RorodIdev::IDocument* pdDoc = document != nullptr ? document->pdDoc() : nullptr;
  if (pdDoc == nullptr || markers.ruler == nullptr) return;
  LXRulerView& ruler = *markers.ruler;
  const QFont font = FontAttrs();
  const QFontMetricsF metrics(font);
  // The layout gets the label width in the drawing font and the mapping from canvas to ruler as
  // callbacks. They refer to locals of this call, so the layout must not outlive it. Any grid
  // origin other than 0 is passed as 1.
  const KyvSoftware::RorodIdev::Ruler layout(
      [&metrics](const std::string& text) {
        return static_cast<float>(metrics.horizontalAdvance(QString::fromStdString(text)));
      },
      [&ruler](PointF point) {
        const QPointF mapped = ruler.convertPointFromCanvas({point.x, point.y});
        return PointF{static_cast<float>(mapped.x()), static_cast<float>(mapped.y())};
      },
      markers.metric, pdDoc->Properties()->GetDocumentSize(), pdDoc->Properties()->GetGridOrigin() != 0 ? 1 : 0);
  const std::vector<RulerMarker> all = isLR ? layout.CalculateHorizontal() : layout.CalculateVertical();

  struct Label {
    QString text;
    float position;
  };
  std::vector<Label> labels;
  std::vector<std::pair<float, float>> ticks;  // position, length
  for (const RulerMarker& marker : all) {
    switch (marker.kind) {
      case RulerMarker::Label: labels.push_back({QString::fromStdString(marker.label), marker.position}); break;
      case RulerMarker::MajorTick: ticks.emplace_back(marker.position, 10.0f); break;
      case RulerMarker::HalfTick: ticks.emplace_back(marker.position, 5.0f); break;
      case RulerMarker::MinorTick: ticks.emplace_back(marker.position, 3.0f); break;
      default: break;
    }
  }
  const auto along = [&](float position) {
    // Marker positions count from the ruler's zero: with an offset of 20, a marker at 100 is
    // mapped from canvas position 120.
    const double at = static_cast<double>(position) + markers.originOffset;
    const QPointF mapped = ruler.convertPointFromCanvas(isLR ? ViewPoint{at, 0} : ViewPoint{0, at});
    return static_cast<float>(isLR ? mapped.x() : mapped.y());
  };

  painter.save();
  painter.setFont(font);
  painter.setPen(MarkerColor());
  for (const Label& label : labels) DrawLabel(painter, metrics, label.text, along(label.position), isLR);
  // All ticks in one stroke.
  std::vector<QLineF> lines;
  lines.reserve(ticks.size());
  for (const auto& [position, length] : ticks) lines.push_back(TickLine(along(position), length, isLR));
  // Switched on only after the labels, for the ticks; restore puts the hint, pen and font back for
  // the caller.
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(TickPen());
  painter.drawLines(lines.data(), static_cast<int>(lines.size()));
  painter.restore();
}

void LXRulerView::drawPlainHashMarks(QPainter& painter) {
  const RulerUnit* unit = FindRulerUnit(m_measurementUnits);
  if (unit == nullptr) return;
  const bool isLR = m_orientation == Orientation::Horizontal;
  const QPointF zero = convertPointFromCanvas(isLR ? ViewPoint{m_originOffset, 0} : ViewPoint{0, m_originOffset});
  // Mapping a second point one canvas unit further on gives the scale: if the zero lands at 40 and
  // this one at 42, perUnit is 2. The difference keeps its sign, so an axis running the other way
  // gives a negative scale.
  const QPointF one =
      convertPointFromCanvas(isLR ? ViewPoint{m_originOffset + 1, 0} : ViewPoint{0, m_originOffset + 1});
  const double zeroAt = isLR ? zero.x() : zero.y();
  const double perUnit = isLR ? one.x() - zero.x() : one.y() - zero.y();
  // The range from 0 to the ruler's own length limits the marks to its visible extent.
  const std::vector<RulerHashMark> marks =
      PlainRulerHashMarks(*unit, perUnit, zeroAt, 0, isLR ? width() : height());
  const QFont font = FontAttrs();
  const QFontMetricsF metrics(font);
  painter.save();
  painter.setFont(font);
  painter.setPen(MarkerColor());
  std::vector<QLineF> lines;
  lines.reserve(marks.size());
  for (const RulerHashMark& mark : marks) {
    const auto at = static_cast<float>(mark.position);
    lines.push_back(TickLine(at, static_cast<float>(mark.length), isLR));
    if (!mark.label.empty()) DrawLabel(painter, metrics, QString::fromStdString(mark.label), at, isLR);
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(TickPen());
  painter.drawLines(lines.data(), static_cast<int>(lines.size()));
  painter.restore();
}

QRect LXRulerView::rulerlineRect(double location) const {
  const int at = static_cast<int>(std::floor(location));
  // Takes one pixel on either side of the line: location 10.7 is drawn at 10, and the strip covers
  // 9 to 11.
  return m_orientation == Orientation::Horizontal ? QRect(at - 1, 0, 3, height()) : QRect(0, at - 1, width(), 3);
}

void LXRulerView::moveRulerlineFromLocation(double oldLocation, double newLocation) {
  // A negative location stands for no line: as the old one it needs no repaint, as the new one it
  // removes the line. Only the narrow strips are repainted, not the whole ruler.
  if (oldLocation >= 0) update(rulerlineRect(oldLocation));
  // Where the line is drawn now, should it differ from where the caller thinks.
  if (m_rulerline) update(rulerlineRect(*m_rulerline));
  m_rulerline = newLocation >= 0 ? std::optional<double>(newLocation) : std::nullopt;
  if (m_rulerline) update(rulerlineRect(*m_rulerline));
}
