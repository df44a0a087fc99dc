#pragma once
// The user defaults of the application as one JSON object in a file of the user's XDG
// config folder. Every change is written at once, through a temporary file renamed over
// the old one, so that a failed write never loses what was stored.
#include <QString>

#include "core/UserDefaults.h"

class FileUserDefaults : public Runtime::MemoryUserDefaults {
 public:
  // Reads the file when there is one; an unreadable or malformed file starts empty (and
  // is reported on standard error).
  explicit FileUserDefaults(QString path);

  void Set(const std::string& key, Runtime::DefaultsValue value) override;
  void Remove(const std::string& key) override;
  void RemoveAll() override;
  bool Synchronise() override { return Save(); }

  const QString& Path() const { return m_path; }
  // Why the file was not read when the store was made; empty when it was, or was absent.
  const QString& ReadError() const { return m_readError; }
  // The reason of the last failed write; empty after a good one.
  const QString& LastError() const { return m_lastError; }

  // "<XDG config folder>/corvian-fyx/defaults.json".
  static QString DefaultPath();

 private:
  bool Save();

  QString m_path;
  QString m_lastError;
  QString m_readError;
};
