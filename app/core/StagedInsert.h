#pragma once
// Inserting drawing files into a window's drawing one file per stage: the first stage runs
// at once, each further one 10 ms after the previous one ended, on the main scheduler, so
// that many files never hold the event loop for more than one file. A failing file ends
// its run and the files after it are not inserted. Several runs of one window may
// interleave; they are told apart by number. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
};

class InsertFromVectorFilesSessions {
 public:
  // A failed file of a run that is not quiet: its path and error kind (1 to 5). Told
  // after the run was removed, as the last thing its stage does.
  using FailureReport = std::function<void(const std::wstring& path, std::uint32_t errorKind)>;
  using Runs = std::map<std::uint32_t, InsertFromVectorFilesSession>;

  static constexpr double kStageDelaySeconds = 0.010;

  // The document must outlive this object.
  InsertFromVectorFilesSessions(KyvSoftware::RorodIdev::IDocument& document, FailureReport report);
  InsertFromVectorFilesSessions(const InsertFromVectorFilesSessions&) = delete;
  InsertFromVectorFilesSessions& operator=(const InsertFromVectorFilesSessions&) = delete;
  // Stages still pending are dropped: they run, later, into nothing.
  ~InsertFromVectorFilesSessions();

  // Makes a run of the paths under the next free number (one more than the largest in
  // use, 0 without runs), runs its first stage and answers the number.
  std::uint32_t insertFiles(std::vector<std::wstring> paths, bool quietly);
  // One stage of the run of that number; nothing for a number without a run.
  void handleNextInsertFileForSession(std::uint32_t number);

  const Runs& runs() const { return m_runs; }

  // The English text shown for an error kind, a key of the default string table.
  static const char* ErrorText(std::uint32_t errorKind);

 private:
  std::uint32_t NextNumber() const;

  KyvSoftware::RorodIdev::IDocument& m_document;
  FailureReport m_report;
  Runs m_runs;
  // Queued stages hold it weakly.
  std::shared_ptr<InsertFromVectorFilesSessions*> m_self;
};
