/*
 * Keeps a recovery copy of each edited document and, when asked, offers the copies left by an
 * earlier run. A document enters through DocumentAdded, which gives it a copy id, a timing and a
 * change observer; each change leads to Changed, and the timing later calls Write. The entry's
 * written flag records whether the store holds a copy, and so whether one has to be removed once
 * the document is saved or closed. OfferLeftCopies claims the left copies, asks once for all of
 * them, and then discards them or opens each as a document.
 */
#include "ui/recovery/DocumentRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QObject>
#include <QScreen>

#include "fundamentals/Trace.h"
#include "ui/services/DialogService.h"
#include "ui/window/DocumentBase.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace {

QString Quoted(const QString& name) { return QStringLiteral("\u201C%1\u201D").arg(name); }

// How the question names a copy.
QString Describe(const LeftCopy& copy) {
  // Without readable info only the copy's own file name is known. Otherwise a document at
  // /work/plan is shown by its name and then its folder, and one never saved by its display name
  // or as Untitled. Both parts go into one arg call, so a "%2" inside a file name is not taken for
  // a placeholder.
  if (!copy.info) return Quoted(QFileInfo(copy.drawingPath).fileName());
  const RecoveryInfo& info = *copy.info;
  QString text = info.path.isEmpty()
                     ? Quoted(info.name.isEmpty() ? QObject::tr("Untitled") : info.name)
                     : QObject::tr("%1 in %2").arg(Quoted(QFileInfo(info.path).fileName()),
                                                  QDir::toNativeSeparators(QFileInfo(info.path).absolutePath()));
  if (info.written.isValid()) {
    text += QObject::tr(", changed %1").arg(QLocale().toString(info.written.toLocalTime(), QLocale::ShortFormat));
  }
  return text;
}

// Frames from another screen layout are left to the window.
bool OnAScreen(const QRect& frame) {
  // Also turns away the empty frame of a document that had no window when its copy was written.
  if (frame.width() < 100 || frame.height() < 100) return false;
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(frame)) return true;
  }
  return false;
}

}  // namespace

DocumentRecovery::DocumentRecovery(std::unique_ptr<RecoveryStore> store, Runtime::IScheduler& scheduler)
    : m_store(std::move(store)), m_scheduler(scheduler) {}

DocumentRecovery::~DocumentRecovery() {
  // The observers capture this and the documents may live on, so they are cleared first. The
  // entries go before the store, because their timings call Write, which uses it. The map's keys
  // are const, but each came from the non-const reference given to DocumentAdded.
  for (auto& [document, entry] : m_entries) const_cast<DocumentBase*>(document)->SetChangeObserver({});
  m_entries.clear();
  m_store.reset();
}

void DocumentRecovery::DocumentAdded(DocumentBase& document) {
  // A document added twice keeps its id and timing, and with them its copy.
  if (m_entries.count(&document) != 0) return;
  Entry& entry = m_entries[&document];
  entry.id = m_store->NewId();
  entry.timing = std::make_unique<Runtime::RecoveryTiming>([this, &document] { Write(document); }, m_scheduler);
  document.SetChangeObserver([this, &document] { Changed(document); });
  // A document may arrive already edited; without this call it would get no copy until its next
  // change.
  Changed(document);
}

// The document is done with, so its copy goes too.
void DocumentRecovery::DocumentRemoved(DocumentBase& document) { Forget(document, true); }

// The copy stays in the store for a later offer; only the tracking ends.
void DocumentRecovery::DocumentLeft(DocumentBase& document) { Forget(document, false); }

void DocumentRecovery::Forget(DocumentBase& document, bool removeCopy) {
  const auto it = m_entries.find(&document);
  if (it == m_entries.end()) return;
  // Cleared before the entry goes, so the document no longer reports to this object. A Write that
  // still comes finds no entry and returns.
  document.SetChangeObserver({});
  if (removeCopy && it->second.written) m_store->Remove(it->second.id);
  m_entries.erase(it);
}

int DocumentRecovery::CopyIdOf(const DocumentBase& document) const {
  const auto it = m_entries.find(&document);
  // 0 stands for a document that is not tracked.
  return it != m_entries.end() ? it->second.id : 0;
}

void DocumentRecovery::Changed(DocumentBase& document) {
  const auto it = m_entries.find(&document);
  if (it == m_entries.end()) return;
  Entry& entry = it->second;
  // Changes are only passed on here; the timing decides when the copy is written.
  if (document.IsDocumentEdited()) {
    entry.timing->Changed();
    return;
  }
  // Saved, or back to what its file holds: nothing to keep safe.
  entry.timing->Cancel();
  // Cancelling comes first, so that a pending write does not bring the copy back after its
  // removal.
  if (entry.written) m_store->Remove(entry.id);
  entry.written = false;
}

void DocumentRecovery::Write(DocumentBase& document) {
  const auto it = m_entries.find(&document);
  // Checked again, since the document may have been saved or forgotten between the change and this
  // call.
  if (it == m_entries.end() || !document.IsDocumentEdited()) return;
  RecoveryInfo info;
  info.path = document.FilePath();
  info.name = document.DisplayName();
  if (const DocumentWindow* window = document.Window()) info.frame = window->geometry();
  info.written = QDateTime::currentDateTime();
  m_store->Write(it->second.id, std::move(info), document.BytesForRecovery());
  // From now on Changed and Forget know there is a copy to remove.
  it->second.written = true;
}

void DocumentRecovery::OfferLeftCopies(DocumentController& controller, const std::function<void()>& answered) {
  // Called once on each way out, after the claims are released, and may be empty. It captures by
  // reference, which holds because it is used only during this call.
  const auto done = [&answered] {
    if (answered) answered();
  };
  const std::vector<LeftCopy> copies = m_store->ClaimLeftCopies();
  if (copies.empty()) {
    m_store->ReleaseClaims();
    done();
    return;
  }
  DocumentBase* current = controller.CurrentDocument();
  QWidget* parent = current != nullptr ? current->Window() : nullptr;
  QStringList names;
  for (const LeftCopy& copy : copies) names << Describe(copy);
  const int answer = Dialogs().AskWithButtons(
      parent, AlertStyle::Warning,
      QObject::tr("CORVIAN+ FYX ended without saving the changes of these documents. Do you want to recover them?"),
      names.join(QLatin1Char('\n')), {QObject::tr("Recover"), QObject::tr("Discard")},
      0);  // closing the question loses nothing
  // Only the explicit second button discards; any other answer goes on to recover.
  if (answer == 1) {
    for (const LeftCopy& copy : copies) m_store->Discard(copy);
    m_store->ReleaseClaims();
    done();
    return;
  }

  QStringList refused;
  QStringList keptIn;
  for (const LeftCopy& copy : copies) {
    // Starts with the reason the info could not be read, which is what gets reported when there is
    // no info and the file is not even opened.
    QString reason = copy.infoError;
    DocumentBase* document = nullptr;
    if (copy.info) {
      QFile file(copy.drawingPath);
      if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
      } else {
        const QByteArray bytes = file.readAll();
        // readAll returns whatever it got before a failure, so the error is checked before the
        // bytes are opened as a whole drawing.
        if (file.error() != QFileDevice::NoError) {
          reason = file.errorString();
        } else {
          document = controller.OpenRecoveredDocument(bytes, copy.info->path, reason);
        }
      }
    }
    if (document == nullptr) {
      refused << QStringLiteral("%1: %2").arg(Describe(copy), reason);
      // A copy that cannot be opened is kept rather than removed, and the message at the end names
      // its folder, once even if several copies share it.
      const QString folder = QDir::toNativeSeparators(m_store->Keep(copy));
      if (!keptIn.contains(folder)) keptIn << folder;
      continue;
    }
    if (document->Window() != nullptr && OnAScreen(copy.info->frame)) {
      document->Window()->setGeometry(copy.info->frame);
    }
    // The copy becomes the recovered document's own, until its next write replaces it.
    // Should it not move, it stays where it is, and is offered again at the next start.
    const auto it = m_entries.find(document);
    // Without an entry there is no id for the copy to move to, so it is left where it is.
    if (it == m_entries.end()) continue;
    QString error;
    if (m_store->Adopt(copy, it->second.id, error)) {
      // The adopted copy now counts as written by this document, so saving or closing the document
      // removes it.
      it->second.written = true;
    } else {
      KyvSoftware::Debugging::TraceAlways("recovery: the copy %s was not moved: %s",
                                          copy.drawingPath.toUtf8().constData(), error.toUtf8().constData(), 0, 0);
    }
  }
  m_store->ReleaseClaims();
  done();
  if (refused.isEmpty()) return;
  // Asked for again, because opening the recovered documents may have changed which one is
  // current.
  current = controller.CurrentDocument();
  const QString kept = QObject::tr("Their recovery copies were kept in %1.").arg(keptIn.join(QStringLiteral(", ")));
  Dialogs().BeginAlertSheet(current != nullptr ? current->Window() : parent, AlertStyle::Warning,
                            QObject::tr("Some documents could not be recovered."),
                            refused.join(QLatin1Char('\n')) + QLatin1Char('\n') + kept);
}
