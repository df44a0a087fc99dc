#include "ui/ControlPanel.h"

#include <QFrame>

ControlPanel::~ControlPanel() {
  // A view never placed in a window is still ours.
  if (m_view != nullptr && m_view->parent() == nullptr) delete m_view;
}

QWidget* ControlPanel::view() {
  if (m_view == nullptr) {
    auto* frame = new QFrame();
    frame->setObjectName(QStringLiteral("ControlPanel"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMinimumWidth(240);
    m_view = frame;
  }
  return m_view;
}
