#pragma once
// A row of joined buttons, each a segment with its own image, tool tip, enabled and
// selected state. A click makes the segment the selected segment and runs the control's
// action; it does not change any segment's selected state: its owner sets those from
// what the click did.
#include <functional>
#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

class QToolButton;

class SegmentedControl : public QWidget {
 public:
  using Action = std::function<void(SegmentedControl& sender)>;

  explicit SegmentedControl(int segmentCount, QWidget* parent = nullptr);

  int segmentCount() const { return static_cast<int>(m_buttons.size()); }
  // The segment clicked last; -1 before the first click.
  int selectedSegment() const { return m_selectedSegment; }
  void setAction(Action action) { m_action = std::move(action); }

  // The whole control.
  using QWidget::setEnabled;
  // Segments outside the control are ignored, and answer false.
  void setSelected(bool selected, int segment);
  bool isSelectedForSegment(int segment) const;
  void setEnabled(bool enabled, int segment);
  bool isEnabledForSegment(int segment) const;
  // An image shows in place of the label; a null image shows the label.
  void setImage(const QImage& image, int segment);
  void setLabel(const QString& label, int segment);
  void setToolTip(const QString& toolTip, int segment);
  QString toolTipForSegment(int segment) const;

  // As a click on an enabled segment; nothing for a disabled one.
  void performClick(int segment);
  // For tests and screenshots: the button of the segment.
  QToolButton* segmentButton(int segment) const;

 private:
  bool Valid(int segment) const { return segment >= 0 && segment < segmentCount(); }
  void Clicked(int segment);

  std::vector<QToolButton*> m_buttons;
  std::vector<bool> m_selected;
  std::vector<QString> m_labels;
  int m_selectedSegment = -1;
  Action m_action;
};
