/*
 * Owns the open documents and takes them from creation, opening or recovery through saving to
 * closing. Every new document enters through Adopt, which makes and shows its window, and a closed
 * one leaves through RemoveDocument, which destroys it only after the event loop is back. The
 * current document is a plain pointer into the owned list: Adopt, reopening and window activation
 * set it, removal clears it. A recovery object, when set, is told as documents come and go.
 */
#include "ui/window/DocumentController.h"

#include <algorithm>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>

#include "ui/recovery/DocumentRecovery.h"
#include "ui/services/DialogService.h"
#include "ui/services/PanelFolders.h"
#include "ui/window/DocumentWindow.h"

namespace {

// Returns a reference to the stored pointer, so the constructor and destructor can assign through
// it. The first controller registers itself; a further one leaves the entry alone.
DocumentController*& Shared() {
  static DocumentController* shared = nullptr;
  return shared;
}

QString Quoted(const QString& name) { return QStringLiteral("\u201C%1\u201D").arg(name); }

// A window's frame with its decoration: what the previous window shows around its contents
// (nothing before a window is first shown, and under a server without decorations).
QMargins Decoration(const QWidget& window) {
  // Example: contents starting at x 108 in a frame starting at x 100 give a left margin of 8.
  // Right and bottom are subtracted the other way round, so the margins come out positive there
  // too.
  const QRect frame = window.frameGeometry(), contents = window.geometry();
  return {contents.left() - frame.left(), contents.top() - frame.top(), frame.right() - contents.right(),
          frame.bottom() - contents.bottom()};
}

// Puts a new window where PlaceNewWindow says, on the previous window's screen.
void Place(QWidget& window, const QWidget* previous) {
  const QScreen* screen = previous != nullptr ? previous->screen() : window.screen();
  if (screen == nullptr) return;
  // PlaceNewWindow reckons with whole frames, but setGeometry takes the contents alone. The
  // decoration is therefore added before the calculation and taken off again afterwards. The new
  // window has not been shown yet, so the previous one's decoration stands in for its own.
  const QMargins decoration = previous != nullptr ? Decoration(*previous) : QMargins();
  const QRect frame = window.geometry().marginsAdded(decoration);
  const std::optional<QRect> previousFrame =
      previous != nullptr ? std::optional<QRect>(previous->frameGeometry()) : std::nullopt;
  const QRect placed = PlaceNewWindow(frame, previousFrame, screen->availableGeometry());
  if (placed != frame) window.setGeometry(placed.marginsRemoved(decoration));
}

}  // namespace

// Example on an available area of 1920 x 1040 at (0, 0): a frame of 800 x 600 after a window at
// (100, 100) goes to (124, 124). After a window at (1200, 500) it would reach x 2024, so it goes
// to the corner (0, 0) instead.
QRect PlaceNewWindow(const QRect& frame, const std::optional<QRect>& previousFrame, const QRect& available) {
  constexpr int kStep = 24;
  QSize size = frame.size().boundedTo(available.size());
  QPoint place = frame.topLeft();
  if (previousFrame) {
    place = previousFrame->topLeft() + QPoint(kStep, kStep);
    if (place.x() + size.width() > available.x() + available.width() ||
        place.y() + size.height() > available.y() + available.height()) {
      place = available.topLeft();
      // If the previous window already sits in the corner, the new one would cover its top left,
      // so it steps on to (24, 24). A frame of 1920 x 1040 is then cut to 1896 x 1016.
      if (place == previousFrame->topLeft()) place += QPoint(kStep, kStep);
    }
    // Below and right of a window as large as the screen, it is shrunk to the screen's edge.
    size = size.boundedTo(QSize(available.x() + available.width() - place.x(),
                                available.y() + available.height() - place.y()));
  } else {
    // The size was limited to the available area first. That keeps the upper bound from falling
    // below the lower one, which std::clamp requires.
    place.setX(std::clamp(place.x(), available.x(), available.x() + available.width() - size.width()));
    place.setY(std::clamp(place.y(), available.y(), available.y() + available.height() - size.height()));
  }
  return {place, size};
}

DocumentController::DocumentController(Factory factory) : m_factory(std::move(factory)) {
  if (Shared() == nullptr) Shared() = this;
}

DocumentController::~DocumentController() {
  if (Shared() == this) Shared() = nullptr;
  // Comes before the lists are cleared, because the recovery object is handed a reference to each
  // document and these must still exist.
  SetRecovery(nullptr);
  m_current = nullptr;
  m_closing.clear();
  m_documents.clear();
}

DocumentController* DocumentController::SharedDocumentController() { return Shared(); }

DocumentBase* DocumentController::Adopt(std::unique_ptr<DocumentBase> document) {
  // The reference stays valid after the move: the list holds owning pointers, so when it grows the
  // pointers move, not the documents.
  DocumentBase& doc = *document;
  m_documents.push_back(std::move(document));

  Runtime::ActionTable& actions = doc.Actions();
  // A handler the document added for itself is kept. The added ones refer to the document by
  // reference, which holds because they sit in that document's own action table.
  if (!actions.Has("saveDocument:")) actions.Add("saveDocument:", [this, &doc](void*) { SaveDocument(doc); });
  if (!actions.Has("saveDocumentAs:")) actions.Add("saveDocumentAs:", [this, &doc](void*) { SaveDocumentAs(doc); });
  if (!actions.Has("performClose:")) {
    actions.Add("performClose:", [&doc](void*) {
      if (doc.Window() != nullptr) doc.Window()->close();
    });
  }

  // Has to be read before m_current changes below. A previous window that is hidden is not used
  // for placing.
  DocumentWindow* previous = m_current != nullptr ? m_current->Window() : nullptr;
  doc.SetWindow(std::make_unique<DocumentWindow>(doc, *this));
  // The contents are set before the window is placed, so the placing works with the size they gave
  // it.
  doc.WindowDidLoad(*doc.Window());
  Place(*doc.Window(), previous != nullptr && previous->isVisible() ? previous : nullptr);
  m_current = &doc;
  // Its menus are validated by the window's first tick, which showing it brings.
  doc.Window()->show();
  if (m_recovery != nullptr) m_recovery->DocumentAdded(doc);
  return &doc;
}

void DocumentController::SetRecovery(DocumentRecovery* recovery) {
  if (m_recovery != nullptr) {
    // The old recovery object is told that each document leaves before the new one is told of
    // them. DocumentLeft is used here, not DocumentRemoved, because the documents are not being
    // closed by the user.
    for (const auto& document : m_documents) m_recovery->DocumentLeft(*document);
  }
  m_recovery = recovery;
  if (m_recovery != nullptr) {
    for (const auto& document : m_documents) m_recovery->DocumentAdded(*document);
  }
}

QString DocumentController::NextUntitledName() {
  // The count only goes up, so the names run "Untitled", "Untitled 2", "Untitled 3", and a number
  // is not used again after its document closes.
  ++m_untitledCount;
  return m_untitledCount == 1 ? QObject::tr("Untitled") : QObject::tr("Untitled %1").arg(m_untitledCount);
}

DocumentBase* DocumentController::NewDocument() {
  std::unique_ptr<DocumentBase> document = m_factory ? m_factory() : std::make_unique<DocumentBase>();
  document->SetUntitledName(NextUntitledName());
  return Adopt(std::move(document));
}

DocumentBase* DocumentController::DocumentOfFile(const QString& path) const {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  // The canonical path follows symbolic links, so two ways to the same file match. It is empty for
  // a file that does not exist, and also for a document never saved; without this test a missing
  // file would match an untitled document.
  if (canonical.isEmpty()) return nullptr;
  for (const auto& document : m_documents) {
    if (QFileInfo(document->FilePath()).canonicalFilePath() == canonical) return document.get();
  }
  return nullptr;
}

DocumentBase* DocumentController::OpenDocument(const QString& path) {
  if (DocumentBase* open = DocumentOfFile(path)) {
    open->Window()->raise();
    open->Window()->activateWindow();
    // Set at once, without waiting for the window system to report the activation.
    m_current = open;
    return open;
  }

  const QString failed = QObject::tr("The document %1 could not be opened.").arg(Quoted(QFileInfo(path).fileName()));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Dialogs().ShowAlert(nullptr, failed, file.errorString());
    return nullptr;
  }
  const QByteArray bytes = file.readAll();
  // readAll returns what it got even when reading broke off, so the error has to be asked for
  // separately.
  if (file.error() != QFileDevice::NoError) {
    Dialogs().ShowAlert(nullptr, failed, file.errorString());
    return nullptr;
  }
  std::unique_ptr<DocumentBase> document = m_factory ? m_factory() : std::make_unique<DocumentBase>();
  QString reason;
  // The document is not adopted yet. On a refusal it is simply destroyed, and no window has
  // appeared.
  if (!document->ReadFromBytes(bytes, reason)) {
    Dialogs().ShowAlert(nullptr, failed, reason);
    return nullptr;
  }
  document->SetFilePath(QFileInfo(path).absoluteFilePath());
  DocumentBase* opened = Adopt(std::move(document));
  // Opened unedited, whatever reading announced; every view of the window refreshes.
  opened->UpdateChangeCount(DocumentBase::ChangeReadOtherContents);
  const QStringList partsNotRead = opened->PartsNotRead();
  if (!partsNotRead.isEmpty()) {
    Dialogs().BeginAlertSheet(
        opened->Window(), AlertStyle::Warning,
        QObject::tr("The document %1 was opened without some of its parts.").arg(Quoted(QFileInfo(path).fileName())),
        partsNotRead.join(QLatin1Char('\n')) + QLatin1Char('\n') +
            QObject::tr("Saving the document leaves out what could not be read."));
  }
  return opened;
}

DocumentBase* DocumentController::OpenRecoveredDocument(const QByteArray& bytes, const QString& path,
                                                        QString& reason) {
  // One window per file: the changes of both cannot be kept in one.
  DocumentBase* open = path.isEmpty() ? nullptr : DocumentOfFile(path);
  // An open document with its own changes is left alone and the recovery is refused. One without
  // changes is replaced further down.
  if (open != nullptr && open->IsDocumentEdited()) {
    reason = QObject::tr("The document is open with changes of its own.");
    return nullptr;
  }
  std::unique_ptr<DocumentBase> document = m_factory ? m_factory() : std::make_unique<DocumentBase>();
  // The bytes are read before the open document is removed, so if they are refused its window
  // stays as it was.
  if (!document->ReadFromBytes(bytes, reason)) return nullptr;
  if (path.isEmpty()) {
    document->SetUntitledName(NextUntitledName());
  } else {
    document->SetFilePath(QFileInfo(path).absoluteFilePath());
  }
  std::optional<QRect> frame;
  if (open != nullptr) {
    // The place is noted before the old window goes, so that the recovered document appears where
    // it was.
    if (open->Window() != nullptr) frame = open->Window()->geometry();
    RemoveDocument(*open);
  }
  DocumentBase* opened = Adopt(std::move(document));
  if (frame && opened->Window() != nullptr) opened->Window()->setGeometry(*frame);
  // Every view of the window refreshes, and the window holds changes its file does not.
  opened->UpdateChangeCount(DocumentBase::ChangeReadOtherContents);
  // The order matters: the call before sets the count to 0 and this one to 1, which marks the
  // document edited. The other way round it would end at 0 and look saved.
  opened->UpdateChangeCount(DocumentBase::ChangeDone);
  return opened;
}

std::vector<DocumentBase*> DocumentController::OpenDocuments(const QStringList& paths) {
  std::vector<DocumentBase*> opened;
  for (const QString& path : paths) {
    if (DocumentBase* document = OpenDocument(path)) opened.push_back(document);
  }
  return opened;
}

void DocumentController::OpenAtStart(const QStringList& files) {
  OpenDocuments(files);
  if (m_recovery == nullptr) {
    if (m_documents.empty()) NewDocument();
    return;
  }
  if (!m_documents.empty()) {
    // With files open, the offer waits until the event loop runs. The recovery object is tested
    // again because it may have been taken away by then.
    QTimer::singleShot(0, &m_context, [this] {
      if (m_recovery != nullptr) m_recovery->OfferLeftCopies(*this);
    });
    return;
  }
  // What is recovered takes the new window's place; a refusal is reported over a window.
  const auto openOne = [this] {
    if (m_documents.empty()) NewDocument();
  };
  m_recovery->OfferLeftCopies(*this, openOne);
  // Makes sure a window exists after the offer. If something was recovered or openOne already ran
  // during the offer, the list is not empty and this does nothing.
  openOne();
}

void DocumentController::OpenDocumentsWithChooser(QWidget* parent) {
  QString folder;
  SetNSOpenPanelDirectoryURLFromUserDefaultsKey(folder, kOpenFolderKey);
  const QStringList paths =
      Dialogs().ChooseFilesToOpen(parent, QObject::tr("Open"), folder, DocumentBase::DrawingFileFilter());
  SaveDirectoryURLFromNSOpenPanelToUserDefaults(folder, kOpenFolderKey);
  OpenDocuments(paths);
}

bool DocumentController::WriteDocument(DocumentBase& document, const QString& path) {
  QWidget* window = document.Window();
  const QString failed =
      QObject::tr("The document %1 could not be saved.").arg(Quoted(QFileInfo(path).fileName()));
  QString reason;
  // The bytes are made before the file is touched, so a document that cannot be written leaves the
  // old file as it was.
  const std::optional<DocumentBase::FileBytes> bytes = document.WriteToFileBytes(reason);
  if (!bytes) {
    Dialogs().ShowAlert(window, failed, reason);
    return false;
  }
  // QSaveFile writes to a temporary file and puts it in the target's place on commit, so an
  // interrupted save does not leave half a file.
  QSaveFile file(path);
  bool saved = file.open(QIODevice::WriteOnly);
  if (saved) {
    file.write(bytes->data, bytes->size);
    saved = file.commit();  // fails too when a write failed; the old file stays
  }
  if (!saved) {
    Dialogs().ShowAlert(window, failed, file.errorString());
    return false;
  }
  // Path and count change only after a successful commit. A failed Save As keeps the former path
  // and the modified marker.
  document.SetFilePath(QFileInfo(path).absoluteFilePath());
  document.UpdateChangeCount(DocumentBase::ChangeCleared);
  return true;
}

bool DocumentController::SaveDocument(DocumentBase& document) {
  if (document.FilePath().isEmpty()) return SaveDocumentAs(document);
  return WriteDocument(document, document.FilePath());
}

bool DocumentController::SaveDocumentAs(DocumentBase& document) {
  QString suggested = document.FilePath();
  if (suggested.isEmpty()) {
    // A new document is saved where the Open chooser last was, not in the working folder.
    QString folder;
    SetNSOpenPanelDirectoryURLFromUserDefaultsKey(folder, kOpenFolderKey);
    const QString name = document.DisplayName() + QLatin1Char('.') + document.DefaultSuffix();
    suggested = folder.isEmpty() ? name : QDir(folder).filePath(name);
  }
  std::optional<QString> path =
      Dialogs().ChooseSaveFile(document.Window(), QObject::tr("Save As"), suggested, document.FileFilter());
  if (!path) return false;
  // Example: "plan" becomes "plan.fyx" with the default suffix, while "plan.v2" already has a
  // suffix and stays.
  if (QFileInfo(*path).suffix().isEmpty()) *path += QLatin1Char('.') + document.DefaultSuffix();
  return WriteDocument(document, *path);
}

bool DocumentController::CanCloseDocument(DocumentBase& document) {
  if (!document.IsDocumentEdited()) return true;
  switch (Dialogs().AskToSaveChanges(document.Window(), document.DisplayName())) {
    case SaveChangesAnswer::Save:
      // A save that fails, or whose file chooser is cancelled, answers false and so stops the
      // closing too.
      return SaveDocument(document);
    case SaveChangesAnswer::DontSave:
      return true;
    case SaveChangesAnswer::Cancel:
      break;
  }
  return false;
}

bool DocumentController::CloseDocument(DocumentBase& document) {
  if (!CanCloseDocument(document)) return false;
  RemoveDocument(document);
  return true;
}

bool DocumentController::CloseAllDocuments() {
  // All documents are asked before the first is removed, so one Cancel leaves every window open;
  // what was saved on the way stays saved. Documents() answers a separate list, so removing in the
  // second loop does not disturb it.
  for (DocumentBase* document : Documents()) {
    if (!CanCloseDocument(*document)) return false;
  }
  for (DocumentBase* document : Documents()) RemoveDocument(*document);
  return true;
}

void DocumentController::RemoveDocument(DocumentBase& document) {
  const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                               [&document](const auto& owned) { return owned.get() == &document; });
  // A document already on its way out is no longer in the list, so a second call for it does
  // nothing.
  if (it == m_documents.end()) return;
  // The user closed it: saved, unedited, or not to be saved.
  if (m_recovery != nullptr) m_recovery->DocumentRemoved(document);
  if (m_current == &document) m_current = nullptr;
  if (document.Window() != nullptr) document.Window()->hide();
  // The window may be inside its own close event: the document and its window go once
  // the event loop is back.
  m_closing.push_back(std::move(*it));
  m_documents.erase(it);
  // The timer is tied to m_context and does not fire once that is gone, so it cannot reach a
  // destroyed controller.
  QTimer::singleShot(0, &m_context, [this] { m_closing.clear(); });
}

DocumentBase* DocumentController::CurrentDocument() const { return m_current; }

std::vector<DocumentBase*> DocumentController::Documents() const {
  std::vector<DocumentBase*> documents;
  for (const auto& document : m_documents) documents.push_back(document.get());
  return documents;
}

void DocumentController::DocumentWindowBecameMain(DocumentBase& document) {
  // Set before the document is told, so that it finds itself current when it asks.
  m_current = &document;
  document.WindowDidBecomeMain();
}

void DocumentController::bumpDocumentSwitchCounter() {
  // Held over both the read and the write, so two bumps at the same time cannot lose one.
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  documentSwitchCounter.Set(documentSwitchCounter.Get() + 1);
}
