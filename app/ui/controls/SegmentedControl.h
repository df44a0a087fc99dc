#pragma once
// A row of joined segments, each with an image or a label, a tool tip, an enabled and a
// selected state; the widget set has no such control. Its cell draws the segments, by
// default in the style's button look, a selected one pressed in. KyvColorSegmentedCell
// shows an enabled, unselected image segment as its image alone, centred on whole points
// (colour swatches unframed until chosen). Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class SegmentedControl;

class SegmentedCell {
 public:
  virtual ~SegmentedCell() = default;
  virtual void drawSegment(int segment, const QRectF& frame, SegmentedControl& view, QPainter& painter);

 protected:
  // The style's drawing of the segment: a bevel (pressed in when selected) with the image,
  // else the label, centred; greyed when disabled.
  static void DrawPlatformSegment(int segment, const QRectF& frame, SegmentedControl& view, QPainter& painter);
};

class KyvColorSegmentedCell : public SegmentedCell {
 public:
  void drawSegment(int segment, const QRectF& frame, SegmentedControl& view, QPainter& painter) override;
  // Where an image of that size is drawn in the frame: its size, at the frame's origin
  // plus half the room left either way, truncated toward zero.
  static QRectF ImageRect(const QRectF& frame, const QSizeF& imageSize);
};

class SegmentedControl : public QWidget {
 public:
  using Action = std::function<void(SegmentedControl& sender)>;

  // How a click changes the selected states.
  enum class Tracking {
    SelectOne,  // the clicked segment becomes the one selected segment
    OwnerSets,  // no state changes: the action's owner sets the states from what it did
  };

  explicit SegmentedControl(int segmentCount = 0, QWidget* parent = nullptr);
  ~SegmentedControl() override;

  int segmentCount() const { return static_cast<int>(m_segments.size()); }
  void setSegmentCount(int count);
  void setTracking(Tracking tracking) { m_tracking = tracking; }

  QImage image(int segment) const;
  // An image shows in place of the label; a null image shows the label.
  void setImage(const QImage& image, int segment);
  // Points every image is drawn in; empty (the default): each image's own size.
  void setImageSize(const QSize& size);
  QString label(int segment) const;
  void setLabel(const QString& label, int segment);
  void setToolTip(const QString& toolTip, int segment);
  QString toolTipForSegment(int segment) const;
  // The whole control.
  using QWidget::setEnabled;
  bool isEnabledForSegment(int segment) const;
  void setEnabled(bool enabled, int segment);

  // The segment selected last, by a click or by the setters; -1 for none.
  int selectedSegment() const { return m_selectedSegment; }
  // Selects that segment alone; -1 selects none.
  void setSelectedSegment(int segment);
  // One segment's state; with SelectOne, selecting one deselects the others. Segments
  // outside the control are ignored, and answer false.
  void setSelected(bool selected, int segment);
  bool isSelectedForSegment(int segment) const;

  // Points; 0 makes the segment as wide as its content asks.
  void setWidth(double width, int segment);
  QRectF segmentFrame(int segment) const;

  // Replaces the cell; null brings back the standard one.
  void setCell(std::unique_ptr<SegmentedCell> cell);
  SegmentedCell& cell() const { return *m_cell; }
  // Sent after the user clicked an enabled segment.
  void setAction(Action action) { m_action = std::move(action); }
  // As a click on an enabled segment; nothing for a disabled one.
  void performClick(int segment);

  // The size an image is drawn at.
  QSizeF imageDrawSize(const QImage& image) const;
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct Segment {
    QImage image;
    QString label;
    QString toolTip;
    bool enabled = true;
    bool selected = false;
    double width = 0.0;
  };
  double SegmentWidth(int segment) const;
  bool IsIndex(int segment) const { return segment >= 0 && segment < segmentCount(); }
  int SegmentAt(const QPointF& point) const;
  void Clicked(int segment);

  std::vector<Segment> m_segments;
  int m_selectedSegment = -1;
  Tracking m_tracking = Tracking::SelectOne;
  QSize m_imageSize;
  std::unique_ptr<SegmentedCell> m_cell;
  Action m_action;
};
