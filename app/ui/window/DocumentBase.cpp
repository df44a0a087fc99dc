/*
 * Keeps a document's path, name and change count and mirrors them in its window's title and
 * modified marker. Path, name, count and window changes all end in UpdateWindowTitle, and a count
 * change then tells the observer. The default reader and writer refuse with a reason; a subclass
 * that overrides WriteToBytes gets file output and recovery bytes through the other two methods.
 */
#include "ui/window/DocumentBase.h"

#include <QFileInfo>
#include <QObject>

#include "ui/window/DocumentWindow.h"

DocumentBase::DocumentBase() = default;

DocumentBase::~DocumentBase() = default;

void DocumentBase::SetFilePath(const QString& path) {
  m_filePath = path;
  UpdateWindowTitle();
}

QString DocumentBase::DisplayName() const {
  if (!m_filePath.isEmpty()) return QFileInfo(m_filePath).fileName();
  return m_untitledName.isEmpty() ? QObject::tr("Untitled") : m_untitledName;
}

void DocumentBase::SetUntitledName(const QString& name) {
  m_untitledName = name;
  UpdateWindowTitle();
}

void DocumentBase::UpdateChangeCount(EChangeType change) {
  switch (change) {
    case ChangeDone:
      // Example: saved at 0, one undo gives -1, and a new edit brings the count back to 0 although
      // the contents differ from the file. The flag keeps the document edited. A redo from -1
      // really returns to the saved state, so it sets no flag.
      if (m_changeCount < 0) m_savedStateLost = true;
      ++m_changeCount;
      break;
    case ChangeRedone:
      ++m_changeCount;
      break;
    case ChangeUndone:
      --m_changeCount;
      break;
    case ChangeCleared:
    case ChangeReadOtherContents:
      m_changeCount = 0;
      m_savedStateLost = false;
      break;
  }
  UpdateWindowTitle();
  ContentsChanged();
}

void DocumentBase::ContentsChanged() {
  // A copy: the observer may replace itself.
  if (const std::function<void()> observer = m_changeObserver) observer();
}

bool DocumentBase::ReadFromBytes(const QByteArray&, QString& reason) {
  reason = QObject::tr("This kind of document cannot be read.");
  return false;
}

std::optional<QByteArray> DocumentBase::WriteToBytes(QString& reason) {
  reason = QObject::tr("This kind of document cannot be written.");
  return std::nullopt;
}

std::optional<DocumentBase::FileBytes> DocumentBase::WriteToFileBytes(QString& reason) {
  std::optional<QByteArray> bytes = WriteToBytes(reason);
  if (!bytes) return std::nullopt;
  // The bytes move into shared storage before their address is taken, so the pointer stays valid
  // as long as someone holds the owner.
  auto owner = std::make_shared<const QByteArray>(std::move(*bytes));
  return FileBytes{owner->constData(), owner->size(), owner};
}

DocumentBase::BytesMaker DocumentBase::BytesForRecovery() {
  QString reason;
  // Writing happens now, on the calling thread. The returned function only hands out the stored
  // bytes or reason.
  std::optional<QByteArray> bytes = WriteToBytes(reason);
  return [bytes = std::move(bytes), reason](QString& failure) {
    if (!bytes) failure = reason;
    return bytes;
  };
}

QString DocumentBase::DrawingFileFilter() { return QObject::tr("CORVIAN+ FYX drawings (*.fyx)"); }

void DocumentBase::WindowDidLoad(DocumentWindow&) {}

void DocumentBase::SetWindow(std::unique_ptr<DocumentWindow> window) {
  m_window = std::move(window);
  UpdateWindowTitle();
}

void DocumentBase::UpdateWindowTitle() {
  // Name and path are usually set before the window exists. SetWindow calls this again, so nothing
  // is lost by returning.
  if (!m_window) return;
  // "[*]" is where Qt shows the modified marker.
  m_window->setWindowTitle(DisplayName() + QStringLiteral("[*]"));
  m_window->setWindowModified(IsDocumentEdited());
  if (!m_filePath.isEmpty()) m_window->setWindowFilePath(m_filePath);
}
