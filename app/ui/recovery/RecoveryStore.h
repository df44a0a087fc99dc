#pragma once
// Where the recovery copies of edited documents live: the user's state folder
// ($XDG_STATE_HOME, else ~/.local/state) under corvian-fyx/recovery, one folder per running
// program, which holds a lock on the file "lock" inside it for as long as it runs. The
// kernel drops the lock when the program ends, however it ends: a folder whose lock can be
// taken belongs to a program that is gone, and its copies are the ones to offer.
//
// A copy is two files: "<n>.fyx", the drawing as a drawing file (so that a copy that is
// kept can be opened like any drawing), and beside it "<n>.json", what the drawing does
// not hold: the user's file, the window's frame and when it was written. The description
// is written first and the drawing last, each through a temporary file renamed over the
// old one, so that a drawing never stands beside a description older than its first.
// Files are written and removed on a thread of the store's, below the window's in
// priority, one job after the other in the order asked.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QRect>
#include <QString>

// What a copy's description holds.
struct RecoveryInfo {
  QString path;  // the user's file; empty for an untitled document
  QString name;  // the name the window showed
  QRect frame;   // the window's frame; empty when not known
  QDateTime written;
};

// A copy left by a program that is gone.
struct LeftCopy {
  QString drawingPath;
  QString infoPath;
  // Absent when the description does not read; infoError says why then.
  std::optional<RecoveryInfo> info;
  QString infoError;
};

class RecoveryStore {
 public:
  // Answers the drawing's bytes, or none with the reason; runs on the store's thread.
  using BytesMaker = std::function<std::optional<QByteArray>(QString& reason)>;
  using FailureSink = std::function<void(const QString& message)>;

  // Makes this program's folder under root and takes its lock; IsOpen says whether that
  // worked (the reason is traced).
  explicit RecoveryStore(QString root);
  RecoveryStore(const RecoveryStore&) = delete;
  RecoveryStore& operator=(const RecoveryStore&) = delete;
  // Finishes the jobs asked for; the folder goes when no copy is left in it.
  ~RecoveryStore();

  // "<state folder>/corvian-fyx/recovery"; a relative $XDG_STATE_HOME is ignored.
  static QString DefaultRoot();

  bool IsOpen() const { return m_lock >= 0; }
  const QString& Root() const { return m_root; }
  const QString& Folder() const { return m_folder; }
  QString DrawingPath(int id) const;
  QString InfoPath(int id) const;
  // A number for a new copy, 1 for the first.
  int NewId() { return ++m_lastId; }

  // Writes copy id. A failure goes to the trace, once until a write succeeds again.
  void Write(int id, RecoveryInfo info, BytesMaker bytes);
  void Remove(int id);
  // Returns once every job asked for so far is done.
  void WaitForJobs();
  // Where failures go; the trace by default. Called on the store's thread.
  void SetFailureSink(FailureSink sink);

  // The copies in the folders of programs that are gone, oldest first. Their folders stay
  // locked, so that no other program offers them too, until ReleaseClaims.
  std::vector<LeftCopy> ClaimLeftCopies();
  // Moves a left copy into this program's folder as copy id.
  bool Adopt(const LeftCopy& copy, int id, QString& error);
  void Discard(const LeftCopy& copy);
  // Moves a copy that could not be recovered to "<root>/kept"; answers the folder where
  // it is now (its own one when it could not be moved).
  QString Keep(const LeftCopy& copy);
  // Unlocks the claimed folders; those without a drawing left in them go.
  void ReleaseClaims();

  static QByteArray InfoBytes(const RecoveryInfo& info);
  // Absent with the reason when the bytes are no description of ours.
  static std::optional<RecoveryInfo> ReadInfo(const QByteArray& bytes, QString& reason);

 private:
  struct Claim {
    QString folder;
    int lock = -1;
  };

  struct Job {
    int id = 0;
    bool write = false;
    std::function<void()> run;
  };

  // A write replaces the writes of the same copy that have not started: a stalled disk
  // holds one drawing per copy, not one per change.
  void Enqueue(Job job);
  void Run();
  void Failed(const QString& message);
  // Removes a folder when it holds no drawing any more.
  static void RemoveIfNoCopies(const QString& folder);

  QString m_root;
  QString m_folder;
  int m_lock = -1;
  int m_lastId = 0;
  std::vector<Claim> m_claims;

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::deque<Job> m_jobs;
  bool m_busy = false;
  bool m_stop = false;
  // Only on the store's thread.
  bool m_failing = false;
  FailureSink m_sink;
  std::thread m_thread;
};
