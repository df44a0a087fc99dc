/*
 * Keeps a key-to-value map in memory and mirrors it to a JSON file. The constructor fills the map
 * from the file; after that, memory is what counts, and each change goes to the base class first
 * and then rewrites the whole file. Two recursive converters translate between JSON and the stored
 * values, and the read error and last write error are kept apart.
 */
#include "ui/services/FileUserDefaults.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

using Runtime::DefaultsValue;

namespace {

// Far above any real defaults file; a larger file is not read.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
// Arrays nest only a few levels in our keys; deeper data is dropped.
constexpr int kMaxDepth = 16;

// False for what is no value of ours (null, objects, too deep).
bool FromJson(const QJsonValue& json, int depth, DefaultsValue& out) {
  switch (json.type()) {
    case QJsonValue::Bool:
      out = DefaultsValue(json.toBool());
      return true;
    case QJsonValue::Double:
      out = DefaultsValue(json.toDouble());
      return true;
    case QJsonValue::String:
      out = DefaultsValue(json.toString().toStdString());
      return true;
    case QJsonValue::Array: {
      // The value of a key is converted at depth 0, so arrays may nest 16 deep: in [1,[2]] the
      // outer one is at depth 0 and the inner at 1, while one at depth 16 is refused.
      if (depth >= kMaxDepth) return false;
      DefaultsValue::Array array;
      for (const QJsonValue& element : json.toArray()) {
        array.emplace_back();
        // One bad element refuses the whole array, so the remaining elements never shift to other
        // positions.
        if (!FromJson(element, depth + 1, array.back())) return false;
      }
      out = DefaultsValue(std::move(array));
      return true;
    }
    default:
      return false;
  }
}

QJsonValue ToJson(const DefaultsValue& value) {
  if (const bool* truth = value.Bool()) return QJsonValue(*truth);
  if (const double* number = value.Number()) return QJsonValue(*number);
  if (const std::string* text = value.String()) return QJsonValue(QString::fromStdString(*text));
  // What is none of the three kinds above is taken to be an array, so a new kind of value needs
  // its own branch before this point.
  QJsonArray array;
  for (const DefaultsValue& element : *value.ArrayValue()) array.append(ToJson(element));
  return array;
}

void Warn(const QString& text) { std::fprintf(stderr, "fyx: %s\n", text.toLocal8Bit().constData()); }

}  // namespace

FileUserDefaults::FileUserDefaults(QString path) : m_path(std::move(path)) {
  QFile file(m_path);
  // An absent file is no error: the read error stays empty and the map starts empty.
  if (!file.exists()) return;
  if (file.size() > kMaxFileBytes) {
    m_readError = QStringLiteral("larger than %1 bytes").arg(kMaxFileBytes);
    Warn(QStringLiteral("user defaults %1 too large, not read").arg(m_path));
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    m_readError = file.errorString();
    Warn(QStringLiteral("user defaults %1 not read: %2").arg(m_path, m_readError));
    return;
  }
  QJsonParseError error;
  // The read has the same bound as the size check, so a file that grows in between still cannot
  // bring in more.
  const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxFileBytes), &error);
  if (error.error != QJsonParseError::NoError) {
    m_readError = QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
  } else if (!document.isObject()) {
    // Well-formed JSON (an array: the reader takes no other value at the top), but not the
    // one object of keys the defaults are.
    m_readError = QStringLiteral("the file holds a JSON array, not an object");
  }
  if (!m_readError.isEmpty()) {
    Warn(QStringLiteral("user defaults %1 malformed: %2").arg(m_path, m_readError));
    return;
  }
  const QJsonObject object = document.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    DefaultsValue value;
    // Stored straight into the map, because Set would write the file again for each key read. An
    // entry that does not convert is skipped and the others still load.
    if (FromJson(it.value(), 0, value)) m_values[it.key().toStdString()] = std::move(value);
  }
}

// The change stays in memory even when the write fails; the failure shows in LastError, and a
// later change or Synchronise writes the whole map again.
void FileUserDefaults::Set(const std::string& key, DefaultsValue value) {
  MemoryUserDefaults::Set(key, std::move(value));
  Save();
}

void FileUserDefaults::Remove(const std::string& key) {
  MemoryUserDefaults::Remove(key);
  Save();
}

void FileUserDefaults::RemoveAll() {
  MemoryUserDefaults::RemoveAll();
  Save();
}

bool FileUserDefaults::Save() {
  QJsonObject object;
  for (const auto& [key, value] : m_values) object.insert(QString::fromStdString(key), ToJson(value));
  const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);

  // QSaveFile does not create missing folders. The result needs no check here, since opening the
  // file fails if the folder is not there.
  QDir().mkpath(QFileInfo(m_path).absolutePath());
  QSaveFile file(m_path);
  // A failed write makes commit fail and leaves the old file as it was.
  bool saved = file.open(QIODevice::WriteOnly);
  if (saved) {
    file.write(bytes);
    saved = file.commit();
  }
  if (!saved) {
    m_lastError = file.errorString();
    Warn(QStringLiteral("user defaults %1 not saved: %2").arg(m_path, m_lastError));
    return false;
  }
  m_lastError.clear();
  return true;
}

QString FileUserDefaults::DefaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/corvian-fyx/defaults.json");
}
