#pragma once
// A row of segments, each with an image or a label, of which one may be selected; the
// widget set has no such control. Its cell draws the segments, by default in the style's
// button look, the selected one pressed in. KyvColorSegmentedCell shows an enabled,
// unselected image segment as its image alone, centred on whole points (colour swatches
// unframed until chosen). Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

class SegmentedControl;

class SegmentedCell {
 public:
  virtual ~SegmentedCell() = default;
  virtual void drawSegment(int segment, const QRectF& frame, SegmentedControl& view, QPainter& painter);

 protected:
  // The style's drawing of the segment: a bevel (pressed in when selected) with the image,
  // else the label, centred.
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
  explicit SegmentedControl(QWidget* parent = nullptr);
  ~SegmentedControl() override;

  int segmentCount() const { return static_cast<int>(m_segments.size()); }
  void setSegmentCount(int count);
  QImage image(int segment) const;
  void setImage(const QImage& image, int segment);
  QString label(int segment) const;
  void setLabel(const QString& label, int segment);
  bool isEnabledForSegment(int segment) const;
  void setEnabled(bool enabled, int segment);
  // -1 for none.
  int selectedSegment() const { return m_selected; }
  void setSelectedSegment(int segment);
  bool isSelectedForSegment(int segment) const { return segment >= 0 && segment == m_selected; }
  // Points; 0 makes the segment as wide as its content asks.
  void setWidth(double width, int segment);
  QRectF segmentFrame(int segment) const;

  // Replaces the cell; null brings back the standard one.
  void setCell(std::unique_ptr<SegmentedCell> cell);
  SegmentedCell& cell() const { return *m_cell; }
  // Sent after the user selected a segment.
  void setAction(std::function<void(SegmentedControl&)> action) { m_action = std::move(action); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct Segment {
    QImage image;
    QString label;
    bool enabled = true;
    double width = 0.0;
  };
  double SegmentWidth(int segment) const;
  bool IsIndex(int segment) const { return segment >= 0 && segment < segmentCount(); }

  std::vector<Segment> m_segments;
  int m_selected = -1;
  std::unique_ptr<SegmentedCell> m_cell;
  std::function<void(SegmentedControl&)> m_action;
};
