#include "ui/recovery/RecoveryStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QRandomGenerator>
#include <QSaveFile>

#include "fundamentals/Trace.h"

namespace {

constexpr const char* kLockName = "lock";
constexpr const char* kKeptName = "kept";
// Our descriptions are a few hundred bytes; a larger file is no description of ours.
constexpr qint64 kMaxInfoBytes = 64 * 1024;
constexpr int kInfoFormat = 1;

void Trace(const QString& message) {
  KyvSoftware::Debugging::TraceAlways("recovery: %s", message.toUtf8().constData(), 0, 0, 0);
}

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A lock that no other open file holds; -1 when another holds it or the file cannot be
// opened.
int TakeLock(const QString& path, bool create) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteAtomically(const QString& path, const QByteArray& bytes, QString& reason) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    reason = file.errorString();
    return false;
  }
  file.write(bytes);
  if (!file.commit()) {  // fails too when a write failed; the old file stays
    reason = file.errorString();
    return false;
  }
  return true;
}

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo first(a), second(b);
  if (first.exists() && second.exists()) return first.canonicalFilePath() == second.canonicalFilePath();
  return first.absoluteFilePath() == second.absoluteFilePath();
}

QStringList DrawingsIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.fyx")}, QDir::Files | QDir::Hidden, QDir::Name);
}

QString InfoPathFor(const QString& drawingPath) {
  return drawingPath.left(drawingPath.size() - 4) + QStringLiteral(".json");
}

}  // namespace

RecoveryStore::RecoveryStore(QString root) : m_root(std::move(root)) {
  m_sink = Trace;
  if (!QDir().mkpath(m_root)) {
    Trace(QStringLiteral("cannot make the folder %1").arg(m_root));
    return;
  }
  // Drawings are the user's own: only the user reads them.
  QFile::setPermissions(m_root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString name = QStringLiteral("%1-%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
  // Made under a name other programs pass over, and renamed once its lock is held: no
  // other program finds the folder without its lock.
  const QString making = m_root + QStringLiteral("/.new-") + name;
  const QString folder = m_root + QLatin1Char('/') + name;
  if (!QDir().mkdir(making)) {
    Trace(QStringLiteral("cannot make the folder %1").arg(making));
    return;
  }
  const int lock = TakeLock(making + QLatin1Char('/') + QLatin1String(kLockName), true);
  if (lock < 0) {
    Trace(QStringLiteral("cannot lock %1: %2").arg(making, SystemError()));
    QDir(making).removeRecursively();
    return;
  }
  const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
  if (::write(lock, pid.constData(), static_cast<size_t>(pid.size())) < 0) {
    // Only a hint for a reader; the lock is what counts.
  }
  if (::rename(QFile::encodeName(making).constData(), QFile::encodeName(folder).constData()) != 0) {
    Trace(QStringLiteral("cannot make the folder %1: %2").arg(folder, SystemError()));
    ::close(lock);
    QDir(making).removeRecursively();
    return;
  }
  m_folder = folder;
  m_lock = lock;
  m_thread = std::thread([this] { Run(); });
}

RecoveryStore::~RecoveryStore() {
  ReleaseClaims();
  if (m_thread.joinable()) {
    {
      std::lock_guard<std::mutex> hold(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  if (m_lock < 0) return;
  // Copies still here are of documents that went without the user's choice: they stay
  // for the next start, which finds the folder unlocked.
  RemoveIfNoCopies(m_folder);
  ::close(m_lock);
}

QString RecoveryStore::DefaultRoot() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/corvian-fyx/recovery");
}

QString RecoveryStore::DrawingPath(int id) const { return m_folder + QStringLiteral("/%1.fyx").arg(id); }

QString RecoveryStore::InfoPath(int id) const { return m_folder + QStringLiteral("/%1.json").arg(id); }

void RecoveryStore::SetFailureSink(FailureSink sink) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_sink = std::move(sink);
}

void RecoveryStore::Enqueue(Job job) {
  if (!IsOpen()) return;
  std::function<void()> replaced;  // goes outside the lock
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (job.write) {
      for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if (it->write && it->id == job.id) {
          replaced = std::move(it->run);
          it = m_jobs.erase(it);
        } else {
          ++it;
        }
      }
    }
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

void RecoveryStore::Run() {
  // Below the window's thread, as the export runs are: on one core the copy's bytes wait
  // for the window's events, not the other way round.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
  std::unique_lock<std::mutex> hold(m_mutex);
  for (;;) {
    m_wake.wait(hold, [this] { return m_stop || !m_jobs.empty(); });
    if (m_jobs.empty()) return;  // stopping, and every job is done
    std::function<void()> job = std::move(m_jobs.front().run);
    m_jobs.pop_front();
    m_busy = true;
    hold.unlock();
    try {
      job();
    } catch (const std::exception& error) {
      Failed(QStringLiteral("a copy was not written or removed: %1").arg(QString::fromLocal8Bit(error.what())));
    }
    job = nullptr;  // what it holds (a copy of a drawing) goes before the lock is taken
    hold.lock();
    m_busy = false;
    if (m_jobs.empty()) m_done.notify_all();
  }
}

void RecoveryStore::WaitForJobs() {
  std::unique_lock<std::mutex> hold(m_mutex);
  m_done.wait(hold, [this] { return m_jobs.empty() && !m_busy; });
}

void RecoveryStore::Failed(const QString& message) {
  if (m_failing) return;
  m_failing = true;
  FailureSink sink;
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    sink = m_sink;
  }
  if (sink) sink(message);
}

void RecoveryStore::Write(int id, RecoveryInfo info, BytesMaker bytes) {
  const QString drawingPath = DrawingPath(id), infoPath = InfoPath(id);
  Enqueue({id, true, [this, drawingPath, infoPath, info = std::move(info), bytes = std::move(bytes)] {
    const auto fail = [&](const QString& reason) {
      Failed(QStringLiteral("the copy %1 of %2 was not written: %3")
                 .arg(drawingPath, info.path.isEmpty() ? info.name : info.path, reason));
    };
    // Never the user's own file, wherever it lies.
    if (!info.path.isEmpty() && SameFile(info.path, drawingPath)) {
      return fail(QStringLiteral("it is the document's file"));
    }
    QString reason;
    const std::optional<QByteArray> drawing = bytes ? bytes(reason) : std::nullopt;
    if (!drawing) return fail(reason);
    if (!WriteAtomically(infoPath, InfoBytes(info), reason)) return fail(reason);
    if (!WriteAtomically(drawingPath, *drawing, reason)) return fail(reason);
    m_failing = false;
  }});
}

void RecoveryStore::Remove(int id) {
  const QString drawingPath = DrawingPath(id), infoPath = InfoPath(id);
  Enqueue({id, false, [this, drawingPath, infoPath] {
    // The drawing first: a description alone is no copy.
    for (const QString& path : {drawingPath, infoPath}) {
      QFile file(path);
      if (file.exists() && !file.remove()) {
        Failed(QStringLiteral("the copy %1 was not removed: %2").arg(path, file.errorString()));
      }
    }
  }});
}

QByteArray RecoveryStore::InfoBytes(const RecoveryInfo& info) {
  QJsonObject object;
  object.insert(QStringLiteral("format"), kInfoFormat);
  object.insert(QStringLiteral("path"), info.path);
  object.insert(QStringLiteral("name"), info.name);
  if (!info.frame.isEmpty()) {
    object.insert(QStringLiteral("frame"),
                  QJsonArray{info.frame.x(), info.frame.y(), info.frame.width(), info.frame.height()});
  }
  object.insert(QStringLiteral("written"), info.written.toUTC().toString(Qt::ISODateWithMs));
  return QJsonDocument(object).toJson();
}

std::optional<RecoveryInfo> RecoveryStore::ReadInfo(const QByteArray& bytes, QString& reason) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError) {
    reason = QObject::tr("Its description is damaged (%1 at byte %2).").arg(error.errorString()).arg(error.offset);
    return std::nullopt;
  }
  const QJsonObject object = document.object();
  if (document.isObject() && object.value(QStringLiteral("format")).isDouble() &&
      object.value(QStringLiteral("format")).toDouble() != kInfoFormat) {
    reason = QObject::tr("It was written by another version of CORVIAN+ FYX.");
    return std::nullopt;
  }
  if (!document.isObject() || !object.value(QStringLiteral("format")).isDouble() ||
      !object.value(QStringLiteral("path")).isString() || !object.value(QStringLiteral("name")).isString()) {
    reason = QObject::tr("Its description is damaged.");
    return std::nullopt;
  }
  RecoveryInfo info;
  info.path = object.value(QStringLiteral("path")).toString();
  info.name = object.value(QStringLiteral("name")).toString();
  const QJsonArray frame = object.value(QStringLiteral("frame")).toArray();
  if (frame.size() == 4) {
    int values[4];
    bool numbers = true;
    for (int i = 0; i < 4; ++i) {
      const double value = frame[i].toDouble(1e9);
      numbers = numbers && frame[i].isDouble() && value > -1e6 && value < 1e6;
      values[i] = numbers ? static_cast<int>(value) : 0;
    }
    if (numbers) info.frame = QRect(values[0], values[1], values[2], values[3]);
  }
  info.written = QDateTime::fromString(object.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs);
  return info;
}

std::vector<LeftCopy> RecoveryStore::ClaimLeftCopies() {
  std::vector<LeftCopy> copies;
  if (!IsOpen()) return copies;
  const QFileInfoList folders =
      QDir(m_root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
  for (const QFileInfo& entry : folders) {
    const QString folder = entry.absoluteFilePath();
    // Folders being made, the kept copies, our own, and those claimed already.
    if (entry.fileName().startsWith(QLatin1Char('.')) || entry.fileName() == QLatin1String(kKeptName) ||
        SameFile(folder, m_folder) ||
        std::any_of(m_claims.begin(), m_claims.end(), [&](const Claim& claim) { return claim.folder == folder; })) {
      continue;
    }
    // A running program holds its lock; a folder without a lock file has no program.
    const int lock = TakeLock(folder + QLatin1Char('/') + QLatin1String(kLockName), true);
    if (lock < 0) continue;
    m_claims.push_back({folder, lock});
    for (const QString& name : DrawingsIn(folder)) {
      LeftCopy copy;
      copy.drawingPath = folder + QLatin1Char('/') + name;
      copy.infoPath = InfoPathFor(copy.drawingPath);
      QFile info(copy.infoPath);
      if (!info.open(QIODevice::ReadOnly)) {
        copy.infoError = QObject::tr("Its description cannot be read (%1).").arg(info.errorString());
      } else if (info.size() > kMaxInfoBytes) {
        copy.infoError = QObject::tr("Its description is damaged.");
      } else {
        copy.info = ReadInfo(info.read(kMaxInfoBytes), copy.infoError);
      }
      copies.push_back(std::move(copy));
    }
  }
  std::stable_sort(copies.begin(), copies.end(), [](const LeftCopy& a, const LeftCopy& b) {
    const QDateTime first = a.info ? a.info->written : QDateTime();
    const QDateTime second = b.info ? b.info->written : QDateTime();
    return first < second;
  });
  return copies;
}

bool RecoveryStore::Adopt(const LeftCopy& copy, int id, QString& error) {
  // The drawing first: should the description stay behind, the next write makes it anew.
  if (!QFile::rename(copy.drawingPath, DrawingPath(id))) {
    error = QFile(copy.drawingPath).errorString();
    return false;
  }
  QFile::rename(copy.infoPath, InfoPath(id));
  return true;
}

void RecoveryStore::Discard(const LeftCopy& copy) {
  QFile::remove(copy.drawingPath);
  QFile::remove(copy.infoPath);
}

QString RecoveryStore::Keep(const LeftCopy& copy) {
  const QString kept = m_root + QLatin1Char('/') + QLatin1String(kKeptName);
  const QFileInfo drawing(copy.drawingPath);
  // Named after the program's folder too: copies of two programs may share a number.
  const QString base = kept + QLatin1Char('/') + drawing.absoluteDir().dirName() + QLatin1Char('-') +
                       drawing.completeBaseName();
  if (!QDir().mkpath(kept) || !QFile::rename(copy.drawingPath, base + QStringLiteral(".fyx"))) {
    return drawing.absolutePath();
  }
  if (QFile::exists(copy.infoPath)) QFile::rename(copy.infoPath, base + QStringLiteral(".json"));
  return kept;
}

void RecoveryStore::ReleaseClaims() {
  for (const Claim& claim : m_claims) {
    RemoveIfNoCopies(claim.folder);
    ::close(claim.lock);
  }
  m_claims.clear();
}

void RecoveryStore::RemoveIfNoCopies(const QString& folder) {
  // What else is left (descriptions without drawings, temporary files of writes that
  // never ended, the lock) holds nothing of the user's.
  if (DrawingsIn(folder).isEmpty()) QDir(folder).removeRecursively();
}
