/*
 * Finds the folder of design gallery files, tells which files and folders belong to it, and makes
 * thumbnails of the files. A thumbnail's path runs from a bounded read of the file through the PNG
 * entry points to a decoded image. A failure on that path ends in a transparent placeholder.
 */
#include "ui/DesignGallery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "document/thumbnails/ThumbnailEntryPoints.h"

namespace {

std::optional<QString>& DataFolderOverride() {
  static std::optional<QString> folder;
  return folder;
}

// Only a regular file, and never more than the limit even when it grows while read; a
// FIFO or device is not waited on.
bool ReadRegularFile(const QString& path, std::vector<unsigned char>& bytes) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would block here. The type is checked on
  // the open descriptor, so the file tested is the file read.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat status;
  bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            static_cast<std::uint64_t>(status.st_size) <= kDesignGalleryLargestFile;
  if (ok) {
    // The spare byte lets an unchanged file end without a resize: 100 bytes fill 100 of 101, and
    // the next read returns 0 for the end.
    bytes.assign(static_cast<std::size_t>(status.st_size) + 1, 0);
    std::size_t done = 0;
    for (;;) {
      if (done == bytes.size()) {
        // The buffer may grow to one byte above the limit; filling that byte proves the file too
        // large.
        if (bytes.size() > kDesignGalleryLargestFile) {
          ok = false;
          break;
        }
        bytes.resize(std::min<std::size_t>(bytes.size() * 2, kDesignGalleryLargestFile + 1));
      }
      const ssize_t count = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        ok = count == 0;
        break;
      }
      done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
  }
  ::close(fd);
  return ok;
}

// Releases the buffer when it goes, also on an exception.
class PngBuffer {
 public:
  // Copying is barred because two owners would release the same bytes twice.
  PngBuffer(const unsigned char* bytes, void (*release)(const unsigned char*)) : m_bytes(bytes), m_release(release) {}
  PngBuffer(const PngBuffer&) = delete;
  PngBuffer& operator=(const PngBuffer&) = delete;
  ~PngBuffer() {
    if (m_bytes != nullptr) m_release(m_bytes);
  }
  const unsigned char* get() const { return m_bytes; }

 private:
  const unsigned char* m_bytes;
  void (*m_release)(const unsigned char*);
};

}  // namespace

// The override wins, then a DesignGallery folder beside the program, then the shared folder: a
// program in /opt/x/bin gives /opt/x/share/corvian-fyx. That last path is returned without a check
// that it exists.
QString ProgramDataFolder() {
  if (DataFolderOverride()) return *DataFolderOverride();
  const QString program = QCoreApplication::applicationDirPath();
  if (QFileInfo(program + QStringLiteral("/DesignGallery")).isDir()) return program;
  return QDir::cleanPath(program + QStringLiteral("/../share/corvian-fyx"));
}

void SetProgramDataFolder(std::optional<QString> folder) { DataFolderOverride() = std::move(folder); }

QString DesignGalleryFolder() { return ProgramDataFolder() + QStringLiteral("/DesignGallery"); }

bool IsDesignGalleryFile(const QUrl& url) {
  const QString name = url.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A name that only starts with a dot has no extension here: ".fyx" is refused, "a.FYX" accepted.
  if (dot <= 0) return false;
  return name.mid(dot + 1).compare(QLatin1String("fyx"), Qt::CaseInsensitive) == 0;
}

// Compares cleaned path text and does not resolve symbolic links. The gallery folder counts as
// inside itself.
bool FolderIsInsideGallery(const QString& folder, const QString& galleryFolder) {
  if (folder.isEmpty() || galleryFolder.isEmpty()) return false;
  const QString inside = QDir::cleanPath(folder);
  QString gallery = QDir::cleanPath(galleryFolder);
  if (inside == gallery) return true;
  // The slash keeps a sibling out: "/g/DesignMore" starts with "/g/Design" but not with
  // "/g/Design/".
  if (!gallery.endsWith(QLatin1Char('/'))) gallery += QLatin1Char('/');
  return inside.startsWith(gallery);
}

GalleryPngEntryPoints DocumentGalleryPngEntryPoints() {
  return GalleryPngEntryPoints{KyvPdPngBytesFromFyxFileBytes, KyvPdFreePngBytes};
}

QImage DesignGalleryThumbnail(const QUrl& url, const GalleryPngEntryPoints& entryPoints) {
  QImage placeholder(1, 1, QImage::Format_ARGB32_Premultiplied);
  placeholder.fill(Qt::transparent);
  std::vector<unsigned char> bytes;
  if (!url.isLocalFile() || !ReadRegularFile(url.toLocalFile(), bytes)) return placeholder;
  std::uint32_t length = 0;
  const PngBuffer png(entryPoints.make(bytes.data(), bytes.size(), kDesignGalleryThumbnailSize,
                                       kDesignGalleryThumbnailSize, &length),
                      entryPoints.release);
  // loadFromData takes its length as an int, so a larger one must not reach the cast. The decoded
  // image has its own pixels and outlives the PNG buffer.
  if (png.get() == nullptr || length > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) return placeholder;
  QImage image;
  if (!image.loadFromData(png.get(), static_cast<int>(length), "PNG")) return placeholder;
  return image;
}
