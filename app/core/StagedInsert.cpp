#include "core/StagedInsert.h"

#include <limits>

#include "core/Scheduler.h"
#include "document/IDocument.h"

using KyvSoftware::RorodIdev::InsertFromFileParams;
using KyvSoftware::RorodIdev::InsertFromVectorFilesStageResult;

InsertFromVectorFilesSessions::InsertFromVectorFilesSessions(KyvSoftware::RorodIdev::IDocument& document,
                                                             FailureReport report)
    : m_document(document),
      m_report(std::move(report)),
      m_self(std::make_shared<InsertFromVectorFilesSessions*>(this)) {}

InsertFromVectorFilesSessions::~InsertFromVectorFilesSessions() = default;

const char* InsertFromVectorFilesSessions::ErrorText(std::uint32_t errorKind) {
  switch (errorKind) {
    case 2:
      return "Unrecognised file type";
    case 3:
      return "Data is corrupt";
    case 4:
      return "No usable vector graphics objects";
    case 5:
      return "File is a newer version";
    default:
      return "Couldn't read the file";
  }
}

std::uint32_t InsertFromVectorFilesSessions::NextNumber() const {
  if (m_runs.empty()) return 0;
  const std::uint32_t largest = m_runs.rbegin()->first;
  if (largest != std::numeric_limits<std::uint32_t>::max()) return largest + 1;
  // Only after four billion overlapping runs: the first gap.
  std::uint32_t number = 0;
  for (const auto& run : m_runs) {
    if (run.first != number) break;
    ++number;
  }
  return number;
}

std::uint32_t InsertFromVectorFilesSessions::insertFiles(std::vector<std::wstring> paths, bool quietly) {
  const std::uint32_t number = NextNumber();
  InsertFromVectorFilesSession run;
  run.step = m_document.RootNode()->InsertFromVectorFiles(paths, InsertFromFileParams{true, true});
  run.paths = std::move(paths);
  run.quietly = quietly;
  m_runs.emplace(number, std::move(run));
  handleNextInsertFileForSession(number);
  return number;
}

void InsertFromVectorFilesSessions::handleNextInsertFileForSession(std::uint32_t number) {
  auto it = m_runs.find(number);
  if (it == m_runs.end()) return;
  // A copy: the step shares its position with the run's, and the observers of the
  // insert may start another run meanwhile.
  const KyvSoftware::RorodIdev::InsertFromVectorFilesStep step = it->second.step;
  const InsertFromVectorFilesStageResult result = step ? step() : InsertFromVectorFilesStageResult{};
  it = m_runs.find(number);
  if (it == m_runs.end()) return;

  if (!result.fileIndex) {
    m_runs.erase(it);
    return;
  }
  if (!result.error) {
    Runtime::MainScheduler().CallAfter(kStageDelaySeconds, [weak = std::weak_ptr(m_self), number] {
      if (const auto self = weak.lock()) (*self)->handleNextInsertFileForSession(number);
    });
    return;
  }
  const bool quietly = it->second.quietly;
  const std::vector<std::wstring>& paths = it->second.paths;
  const std::wstring path = *result.fileIndex < paths.size() ? paths[*result.fileIndex] : std::wstring();
  const auto errorKind = static_cast<std::uint32_t>(*result.error);
  m_runs.erase(it);
  if (quietly || !m_report) return;
  // The report may show an alert and let the window close: nothing after it.
  const FailureReport report = m_report;
  report(path, errorKind);
}
