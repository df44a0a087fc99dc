// The window document's printing: its drawing through a print view, with settings kept
// from one print to the next.
#include <QPrinter>

#include "ui/services/DialogService.h"
#include "ui/services/PrintView.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentWindow.h"

QPrinter& Document::printInfo() {
  if (!m_printInfo) m_printInfo = std::make_shared<QPrinter>(QPrinter::HighResolution);
  return *m_printInfo;
}

std::unique_ptr<PrintOperation> Document::printOperationWithSettings() {
  return std::make_unique<PrintOperation>(std::make_unique<PrintView>(pdDoc()), printInfo());
}

void Document::printDocument() {
  std::unique_ptr<PrintOperation> operation = printOperationWithSettings();
  operation->printInfo().setDocName(DisplayName());
  QString reason;
  if (operation->runOperationModalForWindow(Window(), reason) || reason.isEmpty()) return;
  Dialogs().BeginAlertSheet(Window(), AlertStyle::Warning, QObject::tr("The document could not be printed."), reason);
}
