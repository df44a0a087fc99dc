#include "ui/FilmstripTreeVC.h"

#include <QFrame>

FilmstripTreeVC::~FilmstripTreeVC() {
  // A view never placed in a window is still ours.
  if (m_view != nullptr && m_view->parent() == nullptr) delete m_view;
}

QWidget* FilmstripTreeVC::view() {
  if (m_view == nullptr) {
    auto* frame = new QFrame();
    frame->setObjectName(QStringLiteral("FilmstripTreeVC"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMinimumWidth(160);
    m_view = frame;
  }
  return m_view;
}
