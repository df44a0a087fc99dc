/*
 * Copies the PNG files of the built-in toolbar folder into the named-image registry, skipping a
 * file whose name is taken or whose image fails to load.
 */
#include "ui/window/ToolbarImages.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "ui/controls/NamedImages.h"

void RegisterToolbarImages() {
  const QDir folder(QStringLiteral(":/toolbar"));
  for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.png")}, QDir::Files)) {
    const std::string name = file.completeBaseName().toStdString();
    if (ImageNamed(name)) continue;
    QImage image(file.filePath());
    if (!image.isNull()) RegisterImage(name, NamedImage{std::move(image), false});
  }
}
