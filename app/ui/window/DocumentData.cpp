// The window document's file side: the drawing turned into the bytes of a drawing file and
// back, and drawing files inserted into the open drawing one per stage.
#include <exception>
#include <functional>
#include <memory>
#include <new>

#include <QFileInfo>
#include <QObject>
#include <QProgressDialog>
#include <QTimer>

#include "core/Preferences.h"
#include "core/StagedInsert.h"
#include "document/DocumentFile.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/ScopeGuard.h"
#include "fundamentals/TextEncoding.h"
#include "ui/services/DialogService.h"
#include "ui/services/PanelFolders.h"
#include "ui/window/Document.h"
#include "ui/window/UndoBridge.h"
#include "ui/window/DocumentWindow.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

// The texts of the insert errors say what went wrong with a file being opened as well.
QString ReadFailure(RI::ELoadLXFFError error) {
  switch (error) {
    case RI::ELoadLXFFError::UnrecognisedFile:
      return QObject::tr(InsertFromVectorFilesSessions::ErrorText(2));
    case RI::ELoadLXFFError::DataIsCorrupt:
      return QObject::tr(InsertFromVectorFilesSessions::ErrorText(3));
    case RI::ELoadLXFFError::NewerVersion:
      return QObject::tr(InsertFromVectorFilesSessions::ErrorText(5));
  }
  return QObject::tr(InsertFromVectorFilesSessions::ErrorText(1));
}

}  // namespace

QString PictureTooLargeText(std::uint32_t width, std::uint32_t height) {
  return QObject::tr("The picture is %1 x %2 pixels; at most %3 megapixels can be used.")
      .arg(width)
      .arg(height)
      .arg(KyvSoftware::Graphics::kMaxDecodedPixels / 1'000'000);
}

namespace {

// What the core's writer needs, copied from the window's drawing: the root as a copy of
// its own that nothing changes, the picture as the shared, unchanging record the bitmap
// facet keeps.
struct DrawingToWrite {
  std::shared_ptr<const RI::CRoot> root;
  // Makes the root where it is written, when the copy was taken to be written elsewhere.
  std::function<std::shared_ptr<const RI::CRoot>()> makeRoot;
  RI::SaveLXFFSource source;
};

QString CopyFailure() { return QObject::tr("The drawing could not be copied for saving."); }

std::shared_ptr<DrawingToWrite> CopyForWriting(RI::IDocument& document, QString& reason, bool rootLater = false) {
  try {
    auto drawing = std::make_shared<DrawingToWrite>();
    if (rootLater) {
      drawing->makeRoot = document.RootNode()->CopyForReadingLater();
    } else {
      drawing->root = document.RootNode()->CopyForReading();
      if (!drawing->root) {
        reason = CopyFailure();
        return nullptr;
      }
    }
    const RI::IProperties& properties = *document.Properties();
    RI::SaveLXFFSource& source = drawing->source;
    source.documentSize = properties.GetDocumentSize();
    source.picture = document.Bitmap()->GetBitmap();
    RI::GridSettings grid;
    grid.gridSize = properties.GetGridSize();
    grid.showGrid = properties.GetGridIsVisible();
    grid.gridDivisions = static_cast<std::uint8_t>(properties.GetGridDivisions());
    // Any origin but the centre is the corner, as the reader takes it back.
    grid.gridOrigin =
        static_cast<std::uint8_t>(properties.GetGridOrigin() != RI::IProperties::GridOriginCentre ? 1 : 0);
    source.grid = grid;
    source.root = drawing->root.get();
    return drawing;
  } catch (const std::bad_alloc&) {
    reason = QObject::tr("There is not enough memory to save the drawing.");
  } catch (const std::exception& error) {
    reason = QObject::tr("The drawing could not be written (%1).").arg(QString::fromLocal8Bit(error.what()));
  }
  return nullptr;
}

// The file's bytes of the copy, in the stream. Touches nothing but the copy: may run on
// any thread.
bool WriteCopyInto(DrawingToWrite& drawing, KyvSoftware::Archivers::MemoryStreamRW<>& stream, QString& reason,
                   bool onCores = false) {
  try {
    if (drawing.makeRoot) {
      const auto makeRoot = std::move(drawing.makeRoot);
      drawing.makeRoot = nullptr;
      drawing.root = makeRoot();
      drawing.source.root = drawing.root.get();
    }
    if (!drawing.root) {
      reason = CopyFailure();
      return false;
    }
    if (RI::SaveLXFFV1InMemory(stream, drawing.source, onCores)) {
      const KyvSoftware::optional<std::string> refusal =
          drawing.source.root != nullptr ? RI::DrawingSaveRefusal(*drawing.source.root) : KyvSoftware::optional<std::string>();
      reason = refusal ? QString::fromStdString(*refusal) : QObject::tr("The drawing could not be written.");
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    reason = QObject::tr("There is not enough memory to save the drawing.");
  } catch (const std::exception& error) {
    reason = QObject::tr("The drawing could not be written (%1).").arg(QString::fromLocal8Bit(error.what()));
  }
  return false;
}

std::optional<QByteArray> WriteCopy(DrawingToWrite& drawing, QString& reason) {
  KyvSoftware::Archivers::MemoryStreamRW<> stream;
  const KyvSoftware::ScopeGuard keep([&stream] { RI::KeepFileBuffer(std::move(stream.Bytes())); });
  if (!WriteCopyInto(drawing, stream, reason)) return std::nullopt;
  try {
    const std::vector<std::uint8_t>& bytes = stream.Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  } catch (const std::bad_alloc&) {
    reason = QObject::tr("There is not enough memory to save the drawing.");
  }
  return std::nullopt;
}

}  // namespace

std::optional<QByteArray> Document::WriteToBytes(QString& reason) {
  const std::shared_ptr<DrawingToWrite> drawing = CopyForWriting(*pdDoc(), reason);
  if (!drawing) return std::nullopt;
  return WriteCopy(*drawing, reason);
}

std::optional<DocumentBase::FileBytes> Document::WriteToFileBytes(QString& reason) {
  const std::shared_ptr<DrawingToWrite> drawing = CopyForWriting(*pdDoc(), reason);
  if (!drawing) return std::nullopt;
  // The file is written from the stream's own bytes, whose memory is kept for the next;
  // the window waits for them, so the drawing is written on the cores.
  using Stream = KyvSoftware::Archivers::MemoryStreamRW<>;
  const std::shared_ptr<Stream> stream(new Stream(), [](Stream* done) {
    RI::KeepFileBuffer(std::move(done->Bytes()));
    delete done;
  });
  if (!WriteCopyInto(*drawing, *stream, reason, true)) return std::nullopt;
  const std::vector<std::uint8_t>& bytes = stream->Bytes();
  return FileBytes{reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()), std::move(stream)};
}

DocumentBase::BytesMaker Document::BytesForRecovery() {
  QString failure;
  // The list of the copy's children is made on the thread that writes it.
  std::shared_ptr<DrawingToWrite> drawing = CopyForWriting(*pdDoc(), failure, true);
  return [drawing = std::move(drawing), failure](QString& reason) -> std::optional<QByteArray> {
    if (!drawing) {
      reason = failure;
      return std::nullopt;
    }
    return WriteCopy(*drawing, reason);
  };
}

bool Document::ReadFromBytes(const QByteArray& bytes, QString& reason) {
  m_partsNotRead.clear();
  RI::LoadLXFFResult result;
  try {
    KyvSoftware::Archivers::MemStreamReadFromBuf<> stream(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                         static_cast<std::uint64_t>(bytes.size()));
    result = RI::LoadLXFF(stream, RI::LoadLXFFParams{true, true, RI::FixUnexpectedStylesDocumentLoad});
  } catch (const std::bad_alloc&) {
    reason = QObject::tr("There is not enough memory to read the file.");
    return false;
  }
  if (result.error || !result.root) {
    reason = result.error ? ReadFailure(*result.error) : QObject::tr(InsertFromVectorFilesSessions::ErrorText(1));
    return false;
  }
  if (result.warnings) {
    for (const RI::ELoadLXFFWarning warning : *result.warnings) {
      if (warning == RI::ELoadLXFFWarning::CannotDecodePicture) {
        m_partsNotRead << QObject::tr("The background picture could not be read.");
      } else if (warning == RI::ELoadLXFFWarning::PictureTooLarge) {
        m_partsNotRead << QObject::tr("The background picture could not be read: %1")
                              .arg(PictureTooLargeText(result.undecodedPictureSize.width,
                                                       result.undecodedPictureSize.height));
      }
    }
  }

  IDocument& document = *pdDoc();
  if (result.picture.bitmap) {
    document.Bitmap()->SetBitmap(result.picture.bitmap, result.picture.bytes, result.picture.size);
  }
  RI::IProperties& properties = *document.Properties();
  bool gridChanged = false;
  if (result.gridSize) {
    properties.SetGridSize(*result.gridSize);
    gridChanged = true;
  }
  if (result.showGrid) {
    properties.SetGridIsVisible(*result.showGrid);
    gridChanged = true;
  }
  if (result.gridDivisions) {
    properties.SetGridDivisions(static_cast<RI::IProperties::GridDivisions>(*result.gridDivisions));
    gridChanged = true;
  }
  if (result.gridOrigin) {
    properties.SetGridOrigin(static_cast<RI::IProperties::GridOrigin>(*result.gridOrigin));
    gridChanged = true;
  }
  properties.SetSmoothing(static_cast<RI::ESmoothing>(lastSmoothingValue()));
  // The rulers, the View tab and the canvas take the file's grid.
  if (gridChanged) RI::g_prefsChangesNotifyForDocument.Notify(&document, SenderIdentity());
  if (result.documentSize) {
    // A drawing area without extent cannot be shown or drawn on: the new one stays.
    if (result.documentSize->width > 0 && result.documentSize->height > 0) {
      properties.SetDocumentSize(*result.documentSize);
    } else {
      m_partsNotRead << QObject::tr("The drawing size could not be read; the drawing is 100 \u00D7 100 mm.");
    }
  }
  document.RootNode()->Set(std::move(result.root));
  if (m_undoBridge) m_undoBridge->prepareCopiesWhenIdle();
  return true;
}

QString Document::InsertFileFilter() {
  return QObject::tr("Drawings and vector graphics (*.7kt *.7ktx *.lxff *.fyx *.svg)");
}

void Document::insertFilesFromUrls(const QList<QUrl>& urls, bool quietly) {
  std::vector<std::wstring> paths;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    paths.push_back(KyvSoftware::Utf8ToUtf16(url.toLocalFile().toStdString()));
  }
  m_insertFromVectorFilesSessions->insertFiles(std::move(paths), quietly);
}

void Document::handleNextInsertFileForSession(std::uint32_t number) {
  m_insertFromVectorFilesSessions->handleNextInsertFileForSession(number);
}

void Document::ShowInsertFailure(const std::wstring& path, std::uint32_t errorKind, const std::string& reason) {
  const QString error = QObject::tr(InsertFromVectorFilesSessions::ErrorText(errorKind));
  const QString name = QFileInfo(QString::fromStdString(KyvSoftware::Utf16ToUtf8(path))).fileName();
  QString text = QObject::tr("\u201C%1\u201D could not be inserted. The error \u201C%2\u201D occurred.").arg(name, error);
  // What the file's reader says of it, in the string table's words where it has them.
  if (!reason.empty()) text += "\n" + QObject::tr(reason.c_str());
  Dialogs().BeginAlertSheet(Window(), AlertStyle::Critical, QObject::tr("Error while inserting file"), text);
}

QProgressDialog* Document::insertProgress() const { return m_insertProgress; }

void Document::ShowInsertReading(const std::wstring& path) {
  m_insertReading = path;
  if (path.empty()) {
    if (m_insertProgress) m_insertProgress->hide();
    return;
  }
  const std::weak_ptr<int> alive = m_alive;
  QTimer::singleShot(kInsertProgressDelayMs, [this, alive, path] {
    if (alive.expired() || m_insertReading != path || Window() == nullptr) return;
    if (!m_insertProgress) {
      // Not modal: the window stays live while the file is read.
      m_insertProgress = new QProgressDialog(Window());
      m_insertProgress->setWindowTitle(QObject::tr("Insert File"));
      m_insertProgress->setCancelButton(nullptr);
      m_insertProgress->setRange(0, 0);
      m_insertProgress->setMinimumDuration(0);
      m_insertProgress->setAutoReset(false);
      m_insertProgress->setAutoClose(false);
    }
    const QString name = QFileInfo(QString::fromStdString(KyvSoftware::Utf16ToUtf8(path))).fileName();
    m_insertProgress->setLabelText(QObject::tr("Inserting \u201C%1\u201D\u2026").arg(name));
    m_insertProgress->show();
  });
}

void Document::insertFile() {
  QString folder;
  SetNSOpenPanelDirectoryURLFromUserDefaultsKey(folder, kInsertFolderKey);
  const std::weak_ptr<int> alive = m_alive;
  const QStringList files =
      Dialogs().ChooseFilesToOpen(Window(), QObject::tr("Insert File"), folder, InsertFileFilter());
  SaveDirectoryURLFromNSOpenPanelToUserDefaults(folder, kInsertFolderKey);
  // The window may have gone while the panel was up.
  if (alive.expired() || files.isEmpty()) return;
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  insertFilesFromUrls(urls, false);
}
