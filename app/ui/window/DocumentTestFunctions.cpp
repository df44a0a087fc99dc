// The test-function menu of the window document: the drawing's list of test functions as
// a menu, the chosen entry run once, and the two dialogs the functions may ask for.
#include <memory>
#include <utility>

#include <QAction>
#include <QMenu>

#include "core/TestFunctionMenu.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ActionBridge.h"
#include "ui/services/DialogService.h"
#include "ui/window/Document.h"

namespace {

using KyvSoftware::RorodIdev::ETestFunctionMsgBoxResult;

// Finds the parent window for a dialog through the canvas. A null document or a document without a
// canvas gives null, so the dialog is then asked for without a parent.
QWidget* WindowOf(const Document* document) {
  LXView* canvas = document != nullptr ? document->mainView() : nullptr;
  return canvas != nullptr ? canvas->window() : nullptr;
}

}  // namespace

void Document::SetUpTestFunctionActions() {
  // Asked only for its target: the canvas takes the menu from testFunctionsMenu itself.
  addActionMethod("testFunctionsMenu:", [](void*) {});
  // The sender arrives as an untyped pointer and must have been passed as a QObject. One that is
  // not a QAction turns into null, which the handler ignores.
  addActionMethod("testFunctionHandler:", [this](void* sender) {
    testFunctionHandler(qobject_cast<QAction*>(static_cast<QObject*>(sender)));
  });
}

// Builds a new menu on each call, as a child of the sender. Without a canvas or its tools the menu
// is returned empty, not null.
QMenu* Document::testFunctionsMenu(QWidget* sender) {
  auto* menu = new QMenu(sender);
  LXView* canvas = mainView();
  if (canvas == nullptr || canvas->tools() == nullptr) return menu;
  auto list = std::make_shared<const TestFunctionList>(KyvSoftware::RorodIdev::MakeTestFunctionList(
      0, *pdDoc(), *canvas->tools(), makeMsgBox(), makeFileOpenBox()));
  // The list is stored with the document because the choice arrives after this method has
  // returned; the handler looks the number up in this same list.
  setContextForTestFunctions(list);
  for (const KyvSoftware::RorodIdev::TestFunction& entry : *list) {
    if (entry.isSeparator) {
      menu->addSeparator();
      continue;
    }
    QString title = QString::fromStdString(entry.name);
    // Qt takes a single & as a mnemonic mark, so "Cut & Join" is passed as "Cut && Join" and shows
    // as written.
    QAction* item = MakeRoutedAction(title.replace(QLatin1Char('&'), QStringLiteral("&&")), "testFunctionHandler:", menu);
    // The entry's id travels in the action's data, where testFunctionHandler reads it back as a
    // number.
    item->setData(QVariant::fromValue(entry.id));
    menu->addAction(item);
  }
  ValidateMenuWhenShown(menu);
  return menu;
}

// Takes the stored list into a local pointer before clearing it, so the list survives the run
// while a second trigger from the same menu finds nothing and returns.
void Document::testFunctionHandler(QAction* item) {
  std::shared_ptr<const TestFunctionList> list = contextForTestFunctions();
  // One choice per menu, whatever it does.
  setContextForTestFunctions(nullptr);
  if (!list || item == nullptr) return;
  bool numbered = false;
  // The flag tells a missing or non-numeric id from a real 0; without it such an item would run
  // function 0.
  const std::uint32_t number = item->data().toUInt(&numbered);
  if (!numbered) return;
  const std::optional<std::string> failure = RunTestFunctionWithNumber(std::move(list), number);
  if (failure) {
    Dialogs().ShowAlert(WindowOf(this), QObject::tr("The test function failed."), QString::fromStdString(*failure));
  }
}

// The returned callback holds the document weakly, as it may be called after the document is gone;
// it then answers Cancel without showing a dialog.
KyvSoftware::RorodIdev::TestFunctionMessageBox Document::makeMsgBox() const {
  return [weak = WeakDocument()](std::string message) {
    Document* self = weak();
    if (self == nullptr) return ETestFunctionMsgBoxResult::Cancel;
    const QuestionAnswer answer = Dialogs().AskQuestion(WindowOf(self), AlertStyle::Warning,
                                                        QString::fromStdString(message), QString(),
                                                        QObject::tr("OK"), QObject::tr("Cancel"));
    // Just the first button counts as OK; any other answer is treated as Cancel.
    return answer == QuestionAnswer::First ? ETestFunctionMsgBoxResult::OK : ETestFunctionMsgBoxResult::Cancel;
  };
}

// The callback returns an empty optional both when the document is gone and when no file was
// chosen, so a caller that gets a value has at least one path.
KyvSoftware::RorodIdev::TestFunctionChooseFiles Document::makeFileOpenBox() const {
  return [weak = WeakDocument()]() -> KyvSoftware::optional<std::vector<std::string>> {
    Document* self = weak();
    if (self == nullptr) return {};
    QString folder;
    const QStringList files = Dialogs().ChooseFilesToOpen(WindowOf(self), QObject::tr("Open"), folder, QString());
    if (files.isEmpty()) return {};
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(files.size()));
    // The paths are handed over as UTF-8, which is what toStdString produces.
    for (const QString& file : files) paths.push_back(file.toStdString());
    return paths;
  };
}
