#pragma once
// Inserting drawing files into a window's drawing one file per stage: the first stage runs
// at once, each further one 10 ms after the previous one ended, on the main scheduler, so
// that many files never hold the event loop for more than one file. A failing file ends
// its run and the files after it are not inserted. Several runs of one window may
// interleave; they are told apart by number. Main thread only.
//
// Given a way to the main thread, a stage reads and places its file on a thread of its
// run's and only adds the result to the drawing on the main thread, so that a large file
// does not hold the window; without one, a stage does all of it at once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/BackgroundRunner.h"
#include "document/InsertFromFiles.h"

namespace KyvSoftware::RorodIdev {
class IDocument;
}

// One multi-file insert in progress.
struct InsertFromVectorFilesSession {
  std::vector<std::wstring> paths;  // in the order given
  // Made by the drawing's root facet; each call inserts the next file.
  KyvSoftware::RorodIdev::InsertFromVectorFilesStep step;
  // A failure ends the run without a report.
  bool quietly = false;
  // Reading off the main thread: the file the next stage reads, and whether one is being
  // read. A run's files are read one after the other on its own thread.
  std::size_t next = 0;
  bool reading = false;
  std::shared_ptr<Runtime::BackgroundRunner> reader;
};

class InsertFromVectorFilesSessions {
 public:
  // A failed file of a run that is not quiet: its path, error kind (1 to 5) and, when its
  // reader tells, why in words (English, else empty). Told after the run was removed, as
  // the last thing its stage does.
  using FailureReport =
      std::function<void(const std::wstring& path, std::uint32_t errorKind, const std::string& reason)>;
  using Runs = std::map<std::uint32_t, InsertFromVectorFilesSession>;
  // Hands a function to the main thread's event loop; may be called on any thread.
  using PostToMainThread = std::function<void(std::function<void()>)>;
  // The file being read off the main thread, or empty when none is: told on every change.
  using ReadingReport = std::function<void(const std::wstring& path)>;

  static constexpr double kStageDelaySeconds = 0.010;

  // The document must outlive this object.
  InsertFromVectorFilesSessions(KyvSoftware::RorodIdev::IDocument& document, FailureReport report,
                                PostToMainThread post = {}, ReadingReport reading = {});
  InsertFromVectorFilesSessions(const InsertFromVectorFilesSessions&) = delete;
  InsertFromVectorFilesSessions& operator=(const InsertFromVectorFilesSessions&) = delete;
  // Stages still pending are dropped: they run, later, into nothing; a file being read is
  // read to its end on its thread and then dropped.
  ~InsertFromVectorFilesSessions();

  // Makes a run of the paths under the next free number (one more than the largest in
  // use, 0 without runs), runs its first stage and answers the number.
  std::uint32_t insertFiles(std::vector<std::wstring> paths, bool quietly);
  // One stage of the run of that number; nothing for a number without a run.
  void handleNextInsertFileForSession(std::uint32_t number);

  const Runs& runs() const { return m_runs; }
  // Whether a file of some run is being read off the main thread.
  bool isReading() const;

  // The English text shown for an error kind, a key of the default string table.
  static const char* ErrorText(std::uint32_t errorKind);

 private:
  std::uint32_t NextNumber() const;
  void StartReading(std::uint32_t number, InsertFromVectorFilesSession& run);
  void ReadingEnded(std::uint32_t number, std::uint32_t index, const KyvSoftware::RorodIdev::LoadedVectorFile& loaded);
  // What follows a handled file: the next stage, or the end of the run with its report.
  void Handled(std::uint32_t number, const KyvSoftware::RorodIdev::InsertFromVectorFilesStageResult& result);
  void TellReading();

  KyvSoftware::RorodIdev::IDocument& m_document;
  FailureReport m_report;
  PostToMainThread m_post;
  ReadingReport m_reading;
  std::wstring m_toldReading;
  Runs m_runs;
  // Queued stages hold it weakly.
  std::shared_ptr<InsertFromVectorFilesSessions*> m_self;
};
