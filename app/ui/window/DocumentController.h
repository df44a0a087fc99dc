#pragma once
// Makes, opens, saves and closes the documents, one window each, and knows the current
// one. The first controller made is the shared one. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include "core/Observable.h"
#include "ui/window/DocumentBase.h"

class DocumentRecovery;
class QWidget;

// Where a new window's frame (decoration included) goes: below and right of the previous
// window's, starting again at the screen's corner when it would leave the screen; always
// wholly inside the available area, shrunk to it when larger.
QRect PlaceNewWindow(const QRect& frame, const std::optional<QRect>& previousFrame, const QRect& available);

class DocumentController : public Runtime::KeyValueObservable {
 public:
  using Factory = std::function<std::unique_ptr<DocumentBase>()>;

  // Without a factory the documents are plain DocumentBase objects.
  explicit DocumentController(Factory factory = {});
  DocumentController(const DocumentController&) = delete;
  DocumentController& operator=(const DocumentController&) = delete;
  ~DocumentController() override;

  static DocumentController* SharedDocumentController();
  void SetFactory(Factory factory) { m_factory = std::move(factory); }

  // A new untitled document in a new window, shown.
  DocumentBase* NewDocument();
  // A file already open has its window raised; one that cannot be read is reported in
  // an alert with the reason and gives null.
  DocumentBase* OpenDocument(const QString& path);
  std::vector<DocumentBase*> OpenDocuments(const QStringList& paths);
  // A document read from the bytes of a recovery copy, edited, in a new window: the file
  // it belongs to is path, and Save writes it; without a path it is named as a new
  // document is. The file's window, when it is open unedited, gives way to it. Null, with
  // the reason, when the bytes do not read or the file is open with changes of its own.
  DocumentBase* OpenRecoveredDocument(const QByteArray& bytes, const QString& path, QString& reason);
  // The first windows of a run: the files, then the recovery copies that ended programs
  // left, offered over the first file's window once it is shown; without a file open, the
  // copies are offered first and a new window opens only when none was recovered.
  void OpenAtStart(const QStringList& files);
  // The open document of the file; null when none is.
  DocumentBase* DocumentOfFile(const QString& path) const;
  // Asks for files through the dialog service and opens them. The chooser opens in the
  // folder stored under "DocumentOpenSaveDirectoryURL" and stores where it ended, also
  // when cancelled.
  void OpenDocumentsWithChooser(QWidget* parent);
  static constexpr const char* kOpenFolderKey = "DocumentOpenSaveDirectoryURL";

  // Writes through a temporary file renamed over the old one; a failure keeps the old
  // file and is reported with its reason. A document without a file asks for one.
  bool SaveDocument(DocumentBase& document);
  bool SaveDocumentAs(DocumentBase& document);

  // An edited document asks whether to save first; false when the user kept it open
  // (or the save failed).
  bool CanCloseDocument(DocumentBase& document);
  // Asks, then closes its window; the document goes once the current event is over.
  bool CloseDocument(DocumentBase& document);
  // Asks for every document first, then closes them all; false, closing none, when one
  // was kept.
  bool CloseAllDocuments();

  // Told of every document from now on, and of those already open; null stops. It must
  // outlive the controller or be unset before it goes. Documents that remain when the
  // controller goes leave their recovery copies.
  void SetRecovery(DocumentRecovery* recovery);

  // The document whose window was last made main and is still open; null without one.
  DocumentBase* CurrentDocument() const;
  std::vector<DocumentBase*> Documents() const;
  void DocumentWindowBecameMain(DocumentBase& document);

  // How often a document window became the main window; only grows. Observers of
  // "documentSwitchCounter" are told through the property.
  Runtime::ObservableProperty<std::int32_t> documentSwitchCounter{*this, "documentSwitchCounter", 0};
  // Adds one under the controller's lock.
  void bumpDocumentSwitchCounter();

 private:
  DocumentBase* Adopt(std::unique_ptr<DocumentBase> document);
  void RemoveDocument(DocumentBase& document);
  bool WriteDocument(DocumentBase& document, const QString& path);
  QString NextUntitledName();

  Factory m_factory;
  std::vector<std::unique_ptr<DocumentBase>> m_documents;
  std::vector<std::unique_ptr<DocumentBase>> m_closing;
  DocumentBase* m_current = nullptr;
  int m_untitledCount = 0;
  DocumentRecovery* m_recovery = nullptr;
  std::recursive_mutex m_lock;
  QObject m_context;  // owner of the queued calls
};
