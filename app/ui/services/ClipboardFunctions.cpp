/*
 * Connects the application's clipboard hooks to Qt's system clipboard, passing raw bytes in both
 * directions under one MIME type. Registration installs the two functions above it, which share
 * the clipboard lookup and report failure when there is no clipboard.
 */
#include "ui/services/ClipboardFunctions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "document/selection/ClipboardHooks.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Null without an application object, which both hooks answer as a failure.
QClipboard* SystemClipboard() {
  return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

bool WriteToClipboard(const ClipboardBytes& bytes) {
  QClipboard* clipboard = SystemClipboard();
  if (clipboard == nullptr) return false;
  const QString type = QString::fromLatin1(kClipboardMimeType);
  // A deep copy, so the clipboard's data does not depend on the caller's buffer.
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  auto* mime = new QMimeData();
  mime->setData(type, data);
  clipboard->setMimeData(mime);  // takes ownership
  // The system may refuse or replace it; only bytes that arrived count.
  const QMimeData* now = clipboard->mimeData();
  return now != nullptr && now->hasFormat(type) && now->data(type) == data;
}

optional<ClipboardBytes> ReadFromClipboard() {
  QClipboard* clipboard = SystemClipboard();
  if (clipboard == nullptr) return {};
  const QString type = QString::fromLatin1(kClipboardMimeType);
  const QMimeData* mime = clipboard->mimeData();
  if (mime == nullptr || !mime->hasFormat(type)) return {};
  const QByteArray data = mime->data(type);
  // Data of our type that is empty still answers a value, with no bytes in it.
  return ClipboardBytes(data.begin(), data.end());
}

}  // namespace

void RegisterClipboardFunctions(EClipboardTarget target) {
  if (target != ClipboardTargetPlatform) return;
  SetClipboardWriteFunction(WriteToClipboard);
  SetClipboardReadFunction(ReadFromClipboard);
}

}  // namespace KyvSoftware::RorodIdev
