/*
 * Ties the application-wide actions to the document controller, the preferences window and the
 * about box. The constructor fills the action table and only then publishes the delegate through a
 * locked global pointer, which the destructor clears again. An action is looked up along the
 * responder chain, where the current document's targets come before this table. Windows are made
 * on first use, and a helper describes the focus chain for the responder logger.
 */
#include "ui/window/AppDelegate.h"

#include <cstdio>
#include <mutex>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPalette>

#include "core/ProductFolder.h"
#include "core/UserDefaults.h"
#include "core/ValueTransformers.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/NamedImages.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentWindow.h"
#include "ui/window/PreferencesSheet.h"
#include "ui/window/ProgramVersion.h"

namespace {

std::mutex& DelegateLock() {
  static std::mutex lock;
  return lock;
}

AppDelegate*& Current() {
  static AppDelegate* current = nullptr;
  return current;
}

}  // namespace

AppDelegate::AppDelegate() {
  static std::once_flag initialised;
  // Once per process, however many delegates are made. The palette is read here, so the
  // QApplication must exist before the first delegate.
  std::call_once(initialised, [] {
    templatizeImages();
    SetValueTransformerForName(kZoomPercentageTransformerName, std::make_shared<KYVZoomPercentageTransformer>());
  });

  m_documentController.SetFactory([] { return std::make_unique<Document>(); });
  m_preferencesFactory = [] { return std::make_unique<PreferencesSheet>(); };
  m_actions.Add("newDocument:", [this](void*) { m_documentController.NewDocument(); });
  m_actions.Add("openDocument:", [this](void*) {
    DocumentBase* current = currentDocument();
    m_documentController.OpenDocumentsWithChooser(current != nullptr ? current->Window() : nullptr);
  });
  m_actions.Add("showAboutPanel:", [this](void*) { showAboutPanel(); });
  // The second function tells whether the action is available: a window must exist already or a
  // factory must be there to make one.
  m_actions.Add("preferences:", [this](void*) { preferences(); },
                [this] { return static_cast<bool>(m_preferencesFactory) || m_preferencesSheet != nullptr; });
  m_actions.Add("terminate:", [this](void*) { quit(); });
  addHelpActions();

  // Published last, so that sharedAppDelegate() never hands out a delegate whose actions are still
  // being added.
  std::lock_guard<std::mutex> lock(DelegateLock());
  Current() = this;
}

AppDelegate::~AppDelegate() {
  // The pending check's callbacks hold this delegate, so they are cancelled before anything else
  // goes.
  cancelCheckForUpdate();
  std::lock_guard<std::mutex> lock(DelegateLock());
  // If a later delegate has taken the place, it stays the shared one.
  if (Current() == this) Current() = nullptr;
}

std::vector<Runtime::IActionTarget*> AppDelegate::responderChain() {
  std::vector<Runtime::IActionTarget*> chain;
  if (DocumentBase* document = currentDocument()) chain = document->ResponderTargets();
  chain.push_back(actionTarget());
  return chain;
}

AppDelegate* AppDelegate::sharedAppDelegate() {
  std::lock_guard<std::mutex> lock(DelegateLock());
  return Current();
}

void AppDelegate::templatizeImages() {
  const QColor text = QApplication::palette().color(QPalette::Text);
  for (const char* name : {"ToolbarSnapToLine", "ToolbarSnapToGrid"}) {
    std::optional<NamedImage> image = ImageNamed(name);
    // A tinted image is registered again as a template, so another call skips it instead of
    // tinting it twice; a missing image is passed over.
    if (!image || image->isTemplate) continue;
    RegisterImage(name, NamedImage{TintedImage(image->image, text), true});
  }
}

void AppDelegate::applicationDidFinishLaunching() {
  m_startupCheckCall.Schedule(5.0, [this] { checkForUpdateAtStartup(); });
  m_folderCall.Schedule(0.5, [this] { tryMakeCorvianPlusFyxFolder(); });
}

void AppDelegate::tryMakeCorvianPlusFyxFolder() {
  Runtime::TryMakeCorvianPlusFyxFolder(Runtime::StandardUserDefaults(), QDir::homePath().toStdString());
}

void AppDelegate::preferences() {
  if (m_preferencesSheet == nullptr) {
    if (!m_preferencesFactory) return;
    m_preferencesSheet = m_preferencesFactory();
    // A factory that gives null leaves the member null, and the next call asks it again.
    if (m_preferencesSheet == nullptr) return;
    m_preferencesSheet->show();
  }
  m_preferencesSheet->show();
  m_preferencesSheet->raise();
  m_preferencesSheet->activateWindow();
}

QString AppDelegate::aboutText() {
  return QStringLiteral("CORVIAN+ FYX\u2122\n") +
         QObject::tr("Version %1 (%2)").arg(QStringLiteral(FYX_VERSION), QStringLiteral(FYX_BUILD_NUMBER));
}

QMessageBox* AppDelegate::showAboutPanel() {
  if (m_aboutBox == nullptr) {
    m_aboutBox = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("CORVIAN+ FYX\u2122"), aboutText(),
                                 QMessageBox::Ok);
    // Closing the box deletes it, which clears the QPointer; the next call then builds a new box.
    m_aboutBox->setAttribute(Qt::WA_DeleteOnClose);
    m_aboutBox->setWindowModality(Qt::NonModal);
  }
  m_aboutBox->show();
  m_aboutBox->raise();
  return m_aboutBox;
}

void AppDelegate::startShowingResponderChainPeriodically() {
  if (!m_responderLogger) {
    m_responderLogger = std::make_unique<Runtime::ResponderChainLogger>(
        Runtime::MainScheduler(), FocusChainDescriptions, [](const std::string& text) {
          std::fputs(text.c_str(), stderr);
          std::fflush(stderr);
        });
  }
  m_responderLogger->Start();
}

void AppDelegate::showFirstResponder(const std::string& previous) {
  // The first call only starts the periodic logging and does not use the previous responder; later
  // calls pass it to the logger.
  if (!m_responderLogger) {
    startShowingResponderChainPeriodically();
    return;
  }
  m_responderLogger->ShowFirstResponder(previous);
}

void AppDelegate::quit() {
  // If the documents are not all closed, the application goes on running and nothing is torn down.
  if (!m_documentController.CloseAllDocuments()) return;
  applicationWillTerminate();
  QCoreApplication::quit();
}

std::optional<std::vector<std::string>> FocusChainDescriptions() {
  QWidget* window = QApplication::activeWindow();
  QWidget* focus = window != nullptr ? window->focusWidget() : nullptr;
  // A window without a focused widget stands in for it, so the chain is absent only when no window
  // is active.
  if (focus == nullptr) focus = window;
  if (focus == nullptr) return std::nullopt;
  std::vector<std::string> chain;
  // Follows QObject parents, so it goes on past the window to its owner, if it has one. A button
  // named "ok" reads: QPushButton "ok".
  for (QObject* object = focus; object != nullptr; object = object->parent()) {
    QString description = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty()) description += QStringLiteral(" \"%1\"").arg(object->objectName());
    chain.push_back(description.toStdString());
  }
  return chain;
}
