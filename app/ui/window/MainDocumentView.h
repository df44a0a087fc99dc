#pragma once
// The content view of a document window: it hands context menus to the canvas and finds
// a target for actions that nothing in the focus chain handled.
#include <string>

#include <QPointer>
#include <QWidget>

#include "core/ActionRouter.h"

class MainDocumentView : public QWidget {
 public:
  explicit MainDocumentView(QWidget* parent = nullptr);

  // The window's canvas, not owned.
  QWidget* lxview() const { return m_lxview; }
  void setLxview(QWidget* canvas) { m_lxview = canvas; }

  // The current document when it responds, else its canvas when that does; else none.
  static Runtime::IActionTarget* SupplementalTargetForActionSender(const std::string& action, void* sender);
  Runtime::IActionTarget* supplementalTargetForAction(const std::string& action, void* sender) const {
    return SupplementalTargetForActionSender(action, sender);
  }

 protected:
  // A context-menu request on the content view goes to the canvas; none without one.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QPointer<QWidget> m_lxview;
  bool m_forwarding = false;
};
