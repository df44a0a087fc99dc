#pragma once
// What the window document's design galleries are made of: the gallery folder that ships
// with the program, the files they admit and the thumbnails they show.
#include <cstddef>
#include <cstdint>
#include <optional>

#include <QImage>
#include <QString>
#include <QUrl>

#include "document/thumbnails/ThumbnailPng.h"

// The program's data folder: the program's own folder when the gallery lies beside it
// (the build), else "../share/corvian-fyx" from there (an installed program). Tests may
// set another; nullopt goes back to the program's.
QString ProgramDataFolder();
void SetProgramDataFolder(std::optional<QString> folder);
// "DesignGallery" in the program's data folder.
QString DesignGalleryFolder();

// A file whose extension is "fyx", whatever its case; a leading dot starts no extension.
bool IsDesignGalleryFile(const QUrl& url);
// True when the folder is the gallery folder or lies below it, compared by whole path
// components after cleaning both paths.
bool FolderIsInsideGallery(const QString& folder, const QString& galleryFolder);

// The thumbnail's largest width and height, in pixels.
inline constexpr std::uint32_t kDesignGalleryThumbnailSize = 128;
// Only regular files are read, and no more than this.
inline constexpr std::uint64_t kDesignGalleryLargestFile = 256ull << 20;

// The picture entry points, replaceable so that tests can watch the buffers.
using GalleryPngEntryPoints = KyvSoftware::RorodIdev::ThumbnailPngEntryPoints;
GalleryPngEntryPoints DocumentGalleryPngEntryPoints();

// The drawing of the file fitted into 128 x 128 pixels; an empty 1 x 1 image when the
// file cannot be read or shows nothing. Each buffer made is released once.
QImage DesignGalleryThumbnail(const QUrl& url, const GalleryPngEntryPoints& entryPoints = DocumentGalleryPngEntryPoints());
