/*
 * Lays out, paints and handles clicks for a row of segments, each with an image or a label. The
 * control keeps the segments and the selection, while a replaceable cell draws them one at a time
 * and reads their state back from the control. Layout, painting and hit testing share the same
 * segment frames, so a click lands on what is drawn there. Indices out of range are ignored by the
 * setters and give empty values from the getters.
 */
#include "ui/SegmentedControl.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr double kPadding = 8.0;  // around a segment's content, in points

}  // namespace

void SegmentedCell::drawSegment(int segment, const QRectF& frame, SegmentedControl& view, QPainter& painter) {
  DrawPlatformSegment(segment, frame, view, painter);
}

// Draws the style's button bevel, then the image centred on it, or the label when there is no
// image.
void SegmentedCell::DrawPlatformSegment(int segment, const QRectF& frame, SegmentedControl& view, QPainter& painter) {
  QStyleOptionButton option;
  option.initFrom(&view);
  option.rect = frame.toAlignedRect();
  // initFrom copies the state of the whole widget, so the enabled flag is cleared and set again
  // for this segment alone. It takes both the control and the segment to be enabled.
  option.state &= ~(QStyle::State_Enabled | QStyle::State_HasFocus);
  if (view.isEnabled() && view.isEnabledForSegment(segment)) option.state |= QStyle::State_Enabled;
  option.state |= view.isSelectedForSegment(segment) ? (QStyle::State_On | QStyle::State_Sunken) : QStyle::State_Raised;
  view.style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, &view);
  const QImage image = view.image(segment);
  if (!image.isNull()) {
    // Size in points, not pixels: an image 40 pixels wide at a device pixel ratio of 2 covers 20.
    const QSizeF size = image.deviceIndependentSize();
    painter.drawImage(QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
    return;
  }
  painter.save();
  painter.setPen(view.palette().color(option.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled,
                                      QPalette::ButtonText));
  painter.drawText(frame, Qt::AlignCenter, view.label(segment));
  painter.restore();
}

void KyvColorSegmentedCell::drawSegment(int segment, const QRectF& frame, SegmentedControl& view, QPainter& painter) {
  const QImage image = view.image(segment);
  // Only an enabled, unselected segment with an image is drawn bare, without a bevel; the other
  // cases need the platform's look to show their state or label.
  if (!view.isEnabledForSegment(segment) || view.isSelectedForSegment(segment) || image.isNull()) {
    DrawPlatformSegment(segment, frame, view, painter);
    return;
  }
  painter.drawImage(ImageRect(frame, image.deviceIndependentSize()), image);
}

// Centres the image on whole-point offsets from the frame: 16 in a width of 31 leaves 7.5 and
// starts at 7. An image larger than the frame overhangs it, and truncation goes towards zero: 25
// in 20 starts at -2, not -3.
QRectF KyvColorSegmentedCell::ImageRect(const QRectF& frame, const QSizeF& imageSize) {
  return QRectF(frame.x() + std::trunc((frame.width() - imageSize.width()) * 0.5),
                frame.y() + std::trunc((frame.height() - imageSize.height()) * 0.5), imageSize.width(),
                imageSize.height());
}

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent), m_cell(std::make_unique<SegmentedCell>()) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

SegmentedControl::~SegmentedControl() = default;

// Segments that remain keep their contents, and a negative count empties the control. A selection
// whose segment has gone becomes -1, none.
void SegmentedControl::setSegmentCount(int count) {
  m_segments.resize(static_cast<std::size_t>(std::max(count, 0)));
  if (!IsIndex(m_selected)) m_selected = -1;
  updateGeometry();
  update();
}

QImage SegmentedControl::image(int segment) const { return IsIndex(segment) ? m_segments[segment].image : QImage(); }

void SegmentedControl::setImage(const QImage& image, int segment) {
  if (!IsIndex(segment)) return;
  m_segments[segment].image = image;
  updateGeometry();
  update();
}

QString SegmentedControl::label(int segment) const { return IsIndex(segment) ? m_segments[segment].label : QString(); }

void SegmentedControl::setLabel(const QString& label, int segment) {
  if (!IsIndex(segment)) return;
  m_segments[segment].label = label;
  updateGeometry();
  update();
}

bool SegmentedControl::isEnabledForSegment(int segment) const { return IsIndex(segment) && m_segments[segment].enabled; }

void SegmentedControl::setEnabled(bool enabled, int segment) {
  if (!IsIndex(segment)) return;
  m_segments[segment].enabled = enabled;
  update();
}

// An index out of range clears the selection. The action is not run from here, and a disabled
// segment can be selected this way.
void SegmentedControl::setSelectedSegment(int segment) {
  m_selected = IsIndex(segment) ? segment : -1;
  update();
}

void SegmentedControl::setWidth(double width, int segment) {
  if (!IsIndex(segment)) return;
  // Zero, which negative widths become, means a width measured from the content.
  m_segments[segment].width = std::max(width, 0.0);
  updateGeometry();
  update();
}

// The index must be valid, as it is not checked here. A measured width has padding on both sides
// and is rounded up: an image 18 wide gives 18 + 16 = 34.
double SegmentedControl::SegmentWidth(int segment) const {
  const Segment& s = m_segments[segment];
  if (s.width > 0.0) return s.width;
  const double content = !s.image.isNull() ? s.image.deviceIndependentSize().width()
                                            : fontMetrics().horizontalAdvance(s.label);
  return std::ceil(content + 2 * kPadding);
}

QRectF SegmentedControl::segmentFrame(int segment) const {
  if (!IsIndex(segment)) return QRectF();
  double x = 0.0;
  // Segments stand side by side without gaps: after widths of 34 and 50 the third starts at 84.
  for (int i = 0; i < segment; ++i) x += SegmentWidth(i);
  return QRectF(x, 0.0, SegmentWidth(segment), height());
}

void SegmentedControl::setCell(std::unique_ptr<SegmentedCell> cell) {
  // A null cell restores the default one, so painting can rely on having a cell.
  m_cell = cell ? std::move(cell) : std::make_unique<SegmentedCell>();
  update();
}

QSize SegmentedControl::sizeHint() const {
  // The height takes the padding once, 4 above and 4 below: an image 24 high asks for 32. The
  // widths already include theirs.
  double width = 0.0, height = fontMetrics().height() + kPadding;
  for (int i = 0; i < segmentCount(); ++i) {
    width += SegmentWidth(i);
    if (!m_segments[i].image.isNull()) height = std::max(height, m_segments[i].image.deviceIndependentSize().height() + kPadding);
  }
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void SegmentedControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int i = 0; i < segmentCount(); ++i) m_cell->drawSegment(i, segmentFrame(i), *this, painter);
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  for (int i = 0; i < segmentCount(); ++i) {
    // A point on an edge counts as inside, so on a shared edge the segment to the left wins.
    if (!segmentFrame(i).contains(event->position())) continue;
    // A press on a disabled segment ends here, without selection or action.
    if (!isEnabledForSegment(i)) return;
    // Selected first, so that the action reads the new selection. Pressing the selected segment
    // again runs the action again.
    setSelectedSegment(i);
    if (m_action) m_action(*this);
    return;
  }
}
