#include "core/StagedInsert.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "core/Scheduler.h"
#include "document/IDocument.h"
#include "draw/Node.h"
#include "draw/NodeIterator.h"
#include "fundamentals/WarmMemory.h"

using KyvSoftware::RorodIdev::EInsertFromFileError;
using KyvSoftware::RorodIdev::InsertFromFileParams;
using KyvSoftware::RorodIdev::InsertFromVectorFilesStageResult;
using KyvSoftware::RorodIdev::LoadedVectorFile;

namespace {

// Both flags, as every caller of the application inserts.
constexpr InsertFromFileParams kInsertParams{true, true};

// What adding a loaded drawing allocates on the main thread, about, for each of its nodes:
// the records of the canvas, the object tree, the bounds and the undo step. Below a few
// hundred nodes it is not worth faulting in ahead.
constexpr std::size_t kAddedBytesPerNode = 4096;
constexpr std::size_t kLeastWarmed = std::size_t{1} << 20;
constexpr std::size_t kMostWarmed = std::size_t{256} << 20;

std::size_t AddedBytes(const LoadedVectorFile& loaded) {
  if (!loaded.group) return 0;
  std::size_t nodes = 0;
  for (const KyvSoftware::RorodIdev::CNode& node : KyvSoftware::RorodIdev::NodeRangeC(*loaded.group)) {
    (void)node;
    ++nodes;
  }
  const std::size_t bytes = std::min(nodes, kMostWarmed / kAddedBytesPerNode) * kAddedBytesPerNode;
  return bytes >= kLeastWarmed ? bytes : 0;
}

}  // namespace

InsertFromVectorFilesSessions::InsertFromVectorFilesSessions(KyvSoftware::RorodIdev::IDocument& document,
                                                             FailureReport report, PostToMainThread post,
                                                             ReadingReport reading)
    : m_document(document),
      m_report(std::move(report)),
      m_post(std::move(post)),
      m_reading(std::move(reading)),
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
  if (!m_post) run.step = m_document.RootNode()->InsertFromVectorFiles(paths, kInsertParams);
  run.paths = std::move(paths);
  run.quietly = quietly;
  m_runs.emplace(number, std::move(run));
  handleNextInsertFileForSession(number);
  return number;
}

bool InsertFromVectorFilesSessions::isReading() const {
  for (const auto& [number, run] : m_runs)
    if (run.reading) return true;
  return false;
}

void InsertFromVectorFilesSessions::handleNextInsertFileForSession(std::uint32_t number) {
  auto it = m_runs.find(number);
  if (it == m_runs.end()) return;
  if (m_post) {
    // A stage asked for while its file is still being read is that stage.
    if (!it->second.reading) StartReading(number, it->second);
    return;
  }
  // A copy: the step shares its position with the run's, and the observers of the
  // insert may start another run meanwhile.
  const KyvSoftware::RorodIdev::InsertFromVectorFilesStep step = it->second.step;
  const InsertFromVectorFilesStageResult result = step ? step() : InsertFromVectorFilesStageResult{};
  Handled(number, result);
}

void InsertFromVectorFilesSessions::StartReading(std::uint32_t number, InsertFromVectorFilesSession& run) {
  if (run.next >= run.paths.size()) {
    Handled(number, {});
    return;
  }
  const auto index = static_cast<std::uint32_t>(run.next++);
  run.reading = true;
  if (!run.reader) run.reader = std::make_shared<Runtime::BackgroundRunner>();
  // The job holds nothing of this object's: the window may close while it reads. The
  // memory the main thread takes to add the drawing is faulted in here, not in its block.
  run.reader->Submit([path = run.paths[index], post = m_post, weak = std::weak_ptr(m_self), number, index,
                      pool = KyvSoftware::MemoryPoolOfThisThread()] {
    auto loaded = std::make_shared<const LoadedVectorFile>(KyvSoftware::RorodIdev::LoadVectorFileForInsert(path, kInsertParams));
    auto warmed = std::make_shared<KyvSoftware::WarmedMemory>(pool, AddedBytes(*loaded));
    post([weak, number, index, loaded, warmed] {
      warmed->LetGo();
      if (const auto self = weak.lock()) (*self)->ReadingEnded(number, index, *loaded);
      warmed->Settle();
    });
  });
  TellReading();
}

void InsertFromVectorFilesSessions::ReadingEnded(std::uint32_t number, std::uint32_t index,
                                                 const LoadedVectorFile& loaded) {
  const auto it = m_runs.find(number);
  if (it == m_runs.end() || !it->second.reading) return;
  it->second.reading = false;
  TellReading();
  InsertFromVectorFilesStageResult result;
  result.fileIndex = index;
  try {
    result.error = KyvSoftware::RorodIdev::InsertLoadedVectorFile(m_document, loaded);
    if (result.error) result.reason = loaded.reason;
  } catch (...) {
    result.error = EInsertFromFileError::CouldNotRead;
  }
  Handled(number, result);
}

void InsertFromVectorFilesSessions::TellReading() {
  std::wstring path;
  for (const auto& [number, run] : m_runs) {
    if (run.reading && run.next > 0 && run.next <= run.paths.size()) {
      path = run.paths[run.next - 1];
      break;
    }
  }
  if (path == m_toldReading) return;
  m_toldReading = path;
  if (m_reading) {
    const ReadingReport reading = m_reading;
    reading(path);
  }
}

void InsertFromVectorFilesSessions::Handled(std::uint32_t number, const InsertFromVectorFilesStageResult& result) {
  auto it = m_runs.find(number);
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
  const std::string reason = result.reason;
  m_runs.erase(it);
  if (quietly || !m_report) return;
  // The report may show an alert and let the window close: nothing after it.
  const FailureReport report = m_report;
  report(path, errorKind, reason);
}
