/*
 * Stacks two arrow buttons and turns their clicks, and the Up and Down keys, into steps of one
 * held value. Both routes meet in Step, which adds the increment, clamps and then reports.
 */
#include "ui/controls/Stepper.h"

#include <algorithm>

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* MakeArrow(Qt::ArrowType arrow, const QString& name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setArrowType(arrow);
  // A held arrow keeps emitting clicked, so one long press makes many steps and as many reports.
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(16, 11);
  return button;
}

}  // namespace

Stepper::Stepper(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::TabFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_up = MakeArrow(Qt::UpArrow, QStringLiteral("stepUp"), this);
  m_down = MakeArrow(Qt::DownArrow, QStringLiteral("stepDown"), this);
  layout->addWidget(m_up);
  layout->addWidget(m_down);
  connect(m_up, &QToolButton::clicked, this, [this] { stepUp(); });
  connect(m_down, &QToolButton::clicked, this, [this] { stepDown(); });
}

void Stepper::Step(int direction) {
  // From 9.5 with increment 1 and limits 0 to 10, a step up reaches 10.5 and is stored as 10.
  // std::clamp needs ordered bounds, so if the minimum exceeds the maximum, the maximum serves as
  // both.
  const double stepped = m_value + direction * m_increment;
  // A value already beyond a limit comes back to it rather than further out.
  m_value = std::clamp(stepped, std::min(m_minimum, m_maximum), m_maximum);
  // Reported even when the limit left the value unchanged.
  if (m_valueEdited) m_valueEdited(m_value);
}

void Stepper::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) {
    stepUp();
  } else if (event->key() == Qt::Key_Down) {
    stepDown();
  } else {
    QWidget::keyPressEvent(event);
  }
}
