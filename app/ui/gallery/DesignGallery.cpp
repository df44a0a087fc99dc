/*
 * Locates the folder of designs that ships with the program, tests which files and folders belong
 * to it, and turns one file into a small picture. The folder functions build on each other and on
 * one process-wide override, so setting it moves the gallery for later calls too. A thumbnail is
 * made by reading the file, having the entry points make a PNG of its bytes and decoding that,
 * with one placeholder returned at each step that fails.
 */
#include "ui/gallery/DesignGallery.h"

#include <limits>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "document/thumbnails/ThumbnailPng.h"
#include "fundamentals/FileAccess.h"

namespace {

std::optional<QString>& DataFolderOverride() {
  static std::optional<QString> folder;
  return folder;
}

}  // namespace

QString ProgramDataFolder() {
  if (DataFolderOverride()) return *DataFolderOverride();
  const QString program = QCoreApplication::applicationDirPath();
  if (QFileInfo(program + QStringLiteral("/DesignGallery")).isDir()) return program;
  // A program in /opt/fyx/bin gets /opt/fyx/share/corvian-fyx, as cleanPath folds the dots away.
  return QDir::cleanPath(program + QStringLiteral("/../share/corvian-fyx"));
}

void SetProgramDataFolder(std::optional<QString> folder) { DataFolderOverride() = std::move(folder); }

QString DesignGalleryFolder() { return ProgramDataFolder() + QStringLiteral("/DesignGallery"); }

bool IsDesignGalleryFile(const QUrl& url) {
  const QString name = url.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Position 0 is a leading dot and -1 is no dot, so ".fyx" and "fyx" are refused while "a.b.FYX"
  // passes.
  if (dot <= 0) return false;
  return name.mid(dot + 1).compare(QLatin1String("fyx"), Qt::CaseInsensitive) == 0;
}

bool FolderIsInsideGallery(const QString& folder, const QString& galleryFolder) {
  if (folder.isEmpty() || galleryFolder.isEmpty()) return false;
  const QString inside = QDir::cleanPath(folder);
  QString gallery = QDir::cleanPath(galleryFolder);
  if (inside == gallery) return true;
  // With the slash added, /x/DesignGallery2 does not count as lying below /x/DesignGallery.
  if (!gallery.endsWith(QLatin1Char('/'))) gallery += QLatin1Char('/');
  return inside.startsWith(gallery);
}

GalleryPngEntryPoints DocumentGalleryPngEntryPoints() { return KyvSoftware::RorodIdev::DocumentThumbnailPngEntryPoints(); }

QImage DesignGalleryThumbnail(const QUrl& url, const GalleryPngEntryPoints& entryPoints) {
  QImage placeholder(1, 1, QImage::Format_ARGB32_Premultiplied);
  placeholder.fill(Qt::transparent);
  std::vector<unsigned char> bytes;
  if (!url.isLocalFile() ||
      KyvSoftware::ReadRegularFile(QFile::encodeName(url.toLocalFile()).toStdString(), kDesignGalleryLargestFile, bytes) !=
          KyvSoftware::ERegularFileRead::Read) {
    return placeholder;
  }
  std::uint32_t length = 0;
  const KyvSoftware::RorodIdev::ThumbnailPngBuffer png(entryPoints.make(bytes.data(), bytes.size(), kDesignGalleryThumbnailSize,
                                       kDesignGalleryThumbnailSize, &length),
                      entryPoints.release);
  // The length is cast to int below, where a value above 2147483647 would not fit.
  if (png.get() == nullptr || length > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) return placeholder;
  QImage image;
  if (!image.loadFromData(png.get(), static_cast<int>(length), "PNG")) return placeholder;
  return image;
}
