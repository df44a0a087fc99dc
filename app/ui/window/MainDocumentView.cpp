/*
 * Hands context-menu requests to the canvas and supplies the targets tried after the focus chain.
 * Both the provider given to the router and the static lookup build their list from
 * CurrentDocumentTargets, which asks the shared controller anew at each call, so a change of
 * document needs no registration.
 */
#include "ui/window/MainDocumentView.h"

#include <mutex>

#include <QContextMenuEvent>
#include <QCoreApplication>

#include "ui/controls/ActionBridge.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"

namespace {

// After the focus chain: the current document, then its canvas. The router takes the
// first that responds, which is the supplemental target.
std::vector<Runtime::IActionTarget*> CurrentDocumentTargets() {
  std::vector<Runtime::IActionTarget*> targets;
  DocumentController* controller = DocumentController::SharedDocumentController();
  DocumentBase* current = controller != nullptr ? controller->CurrentDocument() : nullptr;
  if (current == nullptr) return targets;
  targets.push_back(current->DocumentTarget());
  if (auto* document = dynamic_cast<Document*>(current)) {
    if (Runtime::IActionTarget* canvas = document->CanvasTarget()) targets.push_back(canvas);
  }
  return targets;
}

}  // namespace

MainDocumentView::MainDocumentView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MainDocumentView"));
  static std::once_flag installed;
  // One registration serves every view, since the provider depends on no instance; without the
  // flag each further view would add the same targets again.
  std::call_once(installed, [] { AddSupplementalTargets(CurrentDocumentTargets); });
}

Runtime::IActionTarget* MainDocumentView::SupplementalTargetForActionSender(const std::string& action, void*) {
  for (Runtime::IActionTarget* target : CurrentDocumentTargets()) {
    // The document's own target is listed untested, so null is skipped here.
    if (target != nullptr && target->RespondsToAction(action)) return target;
  }
  return nullptr;
}

void MainDocumentView::contextMenuEvent(QContextMenuEvent* event) {
  // The canvas passes a request it ignores back up here: forward once.
  if (m_lxview == nullptr || m_forwarding) {
    event->ignore();
    return;
  }
  m_forwarding = true;
  QContextMenuEvent forwarded(event->reason(), m_lxview->mapFromGlobal(event->globalPos()), event->globalPos(),
                              event->modifiers());
  QCoreApplication::sendEvent(m_lxview, &forwarded);
  m_forwarding = false;
  // The canvas's answer becomes this event's: a request it ignored stays ignored here too.
  event->setAccepted(forwarded.isAccepted());
}
