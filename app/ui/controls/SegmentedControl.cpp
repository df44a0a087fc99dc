/*
 * Lays out and paints a row of segments and turns presses on them into selection changes and an
 * action call. No geometry is stored: segmentFrame adds up the widths to the left, and painting,
 * hit testing and tool tips all ask it, so they agree. A press runs through SegmentAt and
 * performClick, which drops disabled segments, to Clicked, which updates the selection before the
 * action runs. Setters that change the content or width of segments call updateGeometry as well as
 * update, because sizeHint is computed from them.
 */
#include "ui/controls/SegmentedControl.h"

#include <algorithm>
#include <cmath>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {

constexpr double kPadding = 8.0;  // around a segment's content, in points

}  // namespace

void SegmentedCell::drawSegment(int segment, const QRectF& frame, SegmentedControl& view, QPainter& painter) {
  DrawPlatformSegment(segment, frame, view, painter);
}

void SegmentedCell::DrawPlatformSegment(int segment, const QRectF& frame, SegmentedControl& view, QPainter& painter) {
  QStyleOptionButton option;
  option.initFrom(&view);
  option.rect = frame.toAlignedRect();
  // initFrom copies the state of the whole widget, so the enabled and focus flags are cleared and
  // the first is set again per segment. Without this a disabled segment in an enabled control
  // would look enabled.
  option.state &= ~(QStyle::State_Enabled | QStyle::State_HasFocus);
  const bool enabled = view.isEnabled() && view.isEnabledForSegment(segment);
  if (enabled) option.state |= QStyle::State_Enabled;
  option.state |= view.isSelectedForSegment(segment) ? (QStyle::State_On | QStyle::State_Sunken) : QStyle::State_Raised;
  view.style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, &view);
  const QImage image = view.image(segment);
  if (!image.isNull()) {
    const QSizeF size = view.imageDrawSize(image);
    painter.save();
    // The image is painted here and not by the style, so it has to be faded by hand; restore()
    // brings the opacity back for the next segment.
    if (!enabled) painter.setOpacity(0.35);
    painter.drawImage(QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
    painter.restore();
    return;
  }
  painter.save();
  painter.setPen(view.palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(frame, Qt::AlignCenter, view.label(segment));
  painter.restore();
}

void KyvColorSegmentedCell::drawSegment(int segment, const QRectF& frame, SegmentedControl& view, QPainter& painter) {
  const QImage image = view.image(segment);
  if (!view.isEnabledForSegment(segment) || view.isSelectedForSegment(segment) || image.isNull()) {
    DrawPlatformSegment(segment, frame, view, painter);
    return;
  }
  painter.drawImage(ImageRect(frame, view.imageDrawSize(image)), image);
}

QRectF KyvColorSegmentedCell::ImageRect(const QRectF& frame, const QSizeF& imageSize) {
  // For a frame at x 10, 30 wide, and an image 17 wide, half the room is 6.5, cut to 6, so the
  // image starts at 16. An image wider than its frame gives negative room: 25 in 20 is -2.5, cut
  // to -2, and it sticks out on both sides.
  return QRectF(frame.x() + std::trunc((frame.width() - imageSize.width()) * 0.5),
                frame.y() + std::trunc((frame.height() - imageSize.height()) * 0.5), imageSize.width(),
                imageSize.height());
}

SegmentedControl::SegmentedControl(int segmentCount, QWidget* parent)
    : QWidget(parent), m_cell(std::make_unique<SegmentedCell>()) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setSegmentCount(segmentCount);
}

SegmentedControl::~SegmentedControl() = default;

void SegmentedControl::setSegmentCount(int count) {
  m_segments.resize(static_cast<std::size_t>(std::max(count, 0)));
  // Segments that remain keep their content and states, and added ones start enabled and
  // unselected. Only an index cut off by shrinking has to be forgotten.
  if (!IsIndex(m_selectedSegment)) m_selectedSegment = -1;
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

void SegmentedControl::setImageSize(const QSize& size) {
  m_imageSize = size;
  updateGeometry();
  update();
}

QSizeF SegmentedControl::imageDrawSize(const QImage& image) const {
  // A default QSize is invalid and counts as empty, as does one with a zero side. The image's own
  // size is in points, so 32 pixels at a device pixel ratio of 2 draw 16 wide.
  return m_imageSize.isEmpty() ? image.deviceIndependentSize() : QSizeF(m_imageSize);
}

QString SegmentedControl::label(int segment) const { return IsIndex(segment) ? m_segments[segment].label : QString(); }

void SegmentedControl::setLabel(const QString& label, int segment) {
  if (!IsIndex(segment)) return;
  m_segments[segment].label = label;
  updateGeometry();
  update();
}

void SegmentedControl::setToolTip(const QString& toolTip, int segment) {
  if (IsIndex(segment)) m_segments[segment].toolTip = toolTip;
}

QString SegmentedControl::toolTipForSegment(int segment) const {
  return IsIndex(segment) ? m_segments[segment].toolTip : QString();
}

bool SegmentedControl::isEnabledForSegment(int segment) const { return IsIndex(segment) && m_segments[segment].enabled; }

void SegmentedControl::setEnabled(bool enabled, int segment) {
  if (!IsIndex(segment) || m_segments[segment].enabled == enabled) return;
  m_segments[segment].enabled = enabled;
  update();
}

void SegmentedControl::setSelectedSegment(int segment) {
  // Every flag is cleared, not just that of the last selected segment, because with OwnerSets
  // several can be set at once. An index outside the row then leaves nothing selected.
  for (Segment& s : m_segments) s.selected = false;
  m_selectedSegment = IsIndex(segment) ? segment : -1;
  if (m_selectedSegment >= 0) m_segments[m_selectedSegment].selected = true;
  update();
}

void SegmentedControl::setSelected(bool selected, int segment) {
  if (!IsIndex(segment)) return;
  if (m_tracking == Tracking::SelectOne) {
    if (selected) {
      // Both branches go through setSelectedSegment, so the flags and the index change together.
      // Deselecting a segment that is not selected leaves the current selection alone.
      setSelectedSegment(segment);
    } else if (m_segments[segment].selected) {
      setSelectedSegment(-1);
    }
    return;
  }
  if (m_segments[segment].selected == selected) return;
  m_segments[segment].selected = selected;
  update();
}

bool SegmentedControl::isSelectedForSegment(int segment) const {
  return IsIndex(segment) && m_segments[segment].selected;
}

void SegmentedControl::setWidth(double width, int segment) {
  if (!IsIndex(segment)) return;
  m_segments[segment].width = std::max(width, 0.0);
  updateGeometry();
  update();
}

// Indexes the vector without a check, so callers must pass a valid segment. An image 20.5 points
// wide with 8 of padding on each side gives 36.5, rounded up to 37; a fixed width is used as it
// is, without padding.
double SegmentedControl::SegmentWidth(int segment) const {
  const Segment& s = m_segments[segment];
  if (s.width > 0.0) return s.width;
  const double content = !s.image.isNull() ? imageDrawSize(s.image).width() : fontMetrics().horizontalAdvance(s.label);
  return std::ceil(content + 2 * kPadding);
}

QRectF SegmentedControl::segmentFrame(int segment) const {
  if (!IsIndex(segment)) return QRectF();
  double x = 0.0;
  for (int i = 0; i < segment; ++i) x += SegmentWidth(i);
  return QRectF(x, 0.0, SegmentWidth(segment), height());
}

int SegmentedControl::SegmentAt(const QPointF& point) const {
  for (int i = 0; i < segmentCount(); ++i) {
    // QRectF counts its edges as inside, so a point on the border of two segments matches both and
    // the left one wins: with two segments 30 wide, x 30 belongs to segment 0.
    if (segmentFrame(i).contains(point)) return i;
  }
  return -1;
}

void SegmentedControl::setCell(std::unique_ptr<SegmentedCell> cell) {
  // m_cell must never be null, since paintEvent and cell() dereference it unchecked.
  m_cell = cell ? std::move(cell) : std::make_unique<SegmentedCell>();
  update();
}

QSize SegmentedControl::sizeHint() const {
  // The padding is added once to the height, half above and half below, but twice to each
  // segment's width. With text 16 high the row is 24 high, and an image 24 high raises it to 32.
  // The size policy is fixed, so layouts take this size as it is.
  double width = 0.0, height = fontMetrics().height() + kPadding;
  for (int i = 0; i < segmentCount(); ++i) {
    width += SegmentWidth(i);
    if (!m_segments[i].image.isNull()) height = std::max(height, imageDrawSize(m_segments[i].image).height() + kPadding);
  }
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

bool SegmentedControl::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // Outside the segments SegmentAt answers -1, which gives an empty text and hides the tip, the
    // same as a segment without one.
    const QString text = toolTipForSegment(SegmentAt(help->pos()));
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this, segmentFrame(SegmentAt(help->pos())).toAlignedRect());
    }
    // Handled in both cases, so that QWidget does not go on to show the tip of the whole widget.
    return true;
  }
  return QWidget::event(event);
}

void SegmentedControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int i = 0; i < segmentCount(); ++i) m_cell->drawSegment(i, segmentFrame(i), *this, painter);
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const int segment = SegmentAt(event->position());
  // The click counts on the press; there is no tracking until release, so moving off the segment
  // does not cancel it.
  if (segment >= 0) performClick(segment);
}

void SegmentedControl::performClick(int segment) {
  if (!isEnabled() || !isEnabledForSegment(segment)) return;
  Clicked(segment);
}

void SegmentedControl::Clicked(int segment) {
  if (m_tracking == Tracking::SelectOne) {
    setSelectedSegment(segment);
  } else {
    // Only the index is recorded, without touching the flags, so that the action can read from
    // selectedSegment() which segment was clicked.
    m_selectedSegment = segment;
  }
  // A copy: the action may close the window and this control with it.
  if (m_action) {
    const Action action = m_action;
    // This stays the last step, and neither performClick nor mousePressEvent touches a member
    // after it, because the control may be gone by then.
    action(*this);
  }
}
