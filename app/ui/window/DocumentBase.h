#pragma once
// The base of the application's documents: one file, one window, a modified marker and
// explicit saving; edits that are not saved yet are kept in a recovery copy
// (DocumentRecovery). Subclasses read and write their bytes and fill the window; the
// DocumentController creates, opens, saves and closes them.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/ActionRouter.h"

class DocumentWindow;

class DocumentBase {
 public:
  // The platform's numbers: the window document passes them on as they are.
  enum EChangeType {
    ChangeDone = 0,
    ChangeUndone = 1,
    ChangeCleared = 2,            // saved or reverted
    ChangeReadOtherContents = 3,  // opened or reverted
    ChangeRedone = 5,
  };

  DocumentBase();
  DocumentBase(const DocumentBase&) = delete;
  DocumentBase& operator=(const DocumentBase&) = delete;
  virtual ~DocumentBase();

  // Empty while the document was never saved.
  const QString& FilePath() const { return m_filePath; }
  void SetFilePath(const QString& path);
  // The file's name, else the untitled name the controller gave.
  QString DisplayName() const;
  void SetUntitledName(const QString& name);

  bool IsDocumentEdited() const { return m_changeCount != 0 || m_savedStateLost; }
  // Done and redone count up, undone counts down, cleared and read-other-contents set zero.
  // A change done after undoing past the saved state leaves that state out of reach: the
  // document stays edited until it is saved or read again.
  virtual void UpdateChangeCount(EChangeType change);
  // Told after every change of the count, edited or not, and after every change of the
  // contents that leaves the count as it was (each step of a drag after its first).
  void SetChangeObserver(std::function<void()> observer) { m_changeObserver = std::move(observer); }
  // Subclasses call it for such a change of their contents.
  void ContentsChanged();

  // False with a reason when the bytes are no document of this kind.
  virtual bool ReadFromBytes(const QByteArray& bytes, QString& reason);
  // After a read that succeeded: the parts of the file it left out, one line each.
  virtual QStringList PartsNotRead() const { return {}; }
  // Absent with a reason when the document cannot be written.
  virtual std::optional<QByteArray> WriteToBytes(QString& reason);
  // The bytes WriteToBytes answers, for a file: where they lie and what keeps them there,
  // so that a document may hand over its own bytes rather than a copy.
  struct FileBytes {
    const char* data = nullptr;
    qint64 size = 0;
    std::shared_ptr<const void> owner;
  };
  virtual std::optional<FileBytes> WriteToFileBytes(QString& reason);
  // The bytes WriteToBytes would answer now, for a recovery copy: what must be read on the
  // main thread is read here, and the function answers the bytes on any thread.
  using BytesMaker = std::function<std::optional<QByteArray>(QString& reason)>;
  virtual BytesMaker BytesForRecovery();
  // The file chooser's filter and the suffix a new file gets.
  virtual QString FileFilter() const { return DrawingFileFilter(); }
  static QString DrawingFileFilter();
  virtual QString DefaultSuffix() const { return QStringLiteral("fyx"); }

  // Called once, right after the window was made: subclasses set its contents.
  virtual void WindowDidLoad(DocumentWindow& window);
  // Each time the window becomes the active (main) window, after the controller knows.
  virtual void WindowDidBecomeMain() {}
  DocumentWindow* Window() const { return m_window.get(); }
  void SetWindow(std::unique_ptr<DocumentWindow> window);

  // The document's part of the action chain, nearest first (the canvas, then the
  // document itself).
  virtual std::vector<Runtime::IActionTarget*> ResponderTargets() { return {&m_actions}; }
  Runtime::ActionTable& Actions() { return m_actions; }
  // The document itself as a target of actions (without its canvas).
  virtual Runtime::IActionTarget* DocumentTarget() { return &m_actions; }

 private:
  void UpdateWindowTitle();

  QString m_filePath;
  QString m_untitledName;
  int m_changeCount = 0;
  bool m_savedStateLost = false;
  std::function<void()> m_changeObserver;
  Runtime::ActionTable m_actions;
  std::unique_ptr<DocumentWindow> m_window;
};
