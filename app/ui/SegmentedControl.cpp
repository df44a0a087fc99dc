#include "ui/SegmentedControl.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>

SegmentedControl::SegmentedControl(int segmentCount, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < segmentCount; ++i) {
    auto* button = new QToolButton(this);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setIconSize(QSize(24, 24));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, i] { Clicked(i); });
    layout->addWidget(button);
    m_buttons.push_back(button);
  }
  m_selected.assign(m_buttons.size(), false);
  m_labels.assign(m_buttons.size(), QString());
}

void SegmentedControl::Clicked(int segment) {
  // The click toggled the button; its state is the owner's to set.
  {
    const QSignalBlocker quiet(m_buttons[segment]);
    m_buttons[segment]->setChecked(m_selected[segment]);
  }
  m_selectedSegment = segment;
  // A copy: the action may close the window and this control with it.
  if (m_action) {
    const Action action = m_action;
    action(*this);
  }
}

void SegmentedControl::performClick(int segment) {
  if (!Valid(segment) || !m_buttons[segment]->isEnabled()) return;
  Clicked(segment);
}

void SegmentedControl::setSelected(bool selected, int segment) {
  if (!Valid(segment)) return;
  m_selected[segment] = selected;
  const QSignalBlocker quiet(m_buttons[segment]);
  m_buttons[segment]->setChecked(selected);
}

bool SegmentedControl::isSelectedForSegment(int segment) const { return Valid(segment) && m_selected[segment]; }

void SegmentedControl::setEnabled(bool enabled, int segment) {
  if (Valid(segment) && m_buttons[segment]->isEnabled() != enabled) m_buttons[segment]->setEnabled(enabled);
}

bool SegmentedControl::isEnabledForSegment(int segment) const {
  return Valid(segment) && m_buttons[segment]->isEnabled();
}

void SegmentedControl::setImage(const QImage& image, int segment) {
  if (!Valid(segment)) return;
  QToolButton* button = m_buttons[segment];
  if (image.isNull()) {
    button->setIcon(QIcon());
    button->setText(m_labels[segment]);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return;
  }
  button->setIcon(QIcon(QPixmap::fromImage(image)));
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void SegmentedControl::setLabel(const QString& label, int segment) {
  if (!Valid(segment)) return;
  m_labels[segment] = label;
  m_buttons[segment]->setText(label);
  // Read by screen readers whether an image or the label shows.
  m_buttons[segment]->setAccessibleName(label);
}

void SegmentedControl::setToolTip(const QString& toolTip, int segment) {
  if (Valid(segment)) m_buttons[segment]->setToolTip(toolTip);
}

QString SegmentedControl::toolTipForSegment(int segment) const {
  return Valid(segment) ? m_buttons[segment]->toolTip() : QString();
}

QToolButton* SegmentedControl::segmentButton(int segment) const { return Valid(segment) ? m_buttons[segment] : nullptr; }
