#include "export/run/ExportRun.h"

#include <exception>
#include <system_error>

#include "export/run/AtomicFileWrite.h"

namespace KyvSoftware::RorodIdev {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpenQuote = "\u201C";
constexpr const char* kCloseQuote = "\u201D";

std::string Quoted(const std::string& text) { return kOpenQuote + text + kCloseQuote; }

ExportRunResult Failure(std::string message, std::string reason = {}) {
  ExportRunResult result;
  result.outcome = EExportRunOutcome::Failed;
  result.message = std::move(message);
  result.reason = std::move(reason);
  return result;
}

// The object's own reason, or a plain one when it gives none.
std::string ReasonOf(const IExport& object, const char* fallback) {
  std::string reason = object.LastFailure();
  return reason.empty() ? fallback : reason;
}

void Report(const ExportRun::ProgressCallback& progress, const ExportProgress& step) {
  if (progress) progress(step);
}

// The chosen file's name without extension; empty when the path names no file.
std::string BaseName(const fs::path& chosen) {
  const fs::path name = chosen.filename();
  if (name.empty() || name == "." || name == "..") return {};
  return chosen.stem().string();
}

bool Exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// The applique export makes its pre-cut piece files after its one main file, and makes
// none when the design has no pieces (or, for FCM, they do not fit the mat): the user who
// asked for them must hear that they are missing.
const char* MissingCompanionWarning(const optional<EExportMode>& mode, std::int64_t precutPiecesType,
                                    std::size_t fileCount) {
  if (!mode.has_value() || mode.value() != EExportMode::EmbroideryApplique || fileCount > 1) return nullptr;
  switch (precutPiecesType) {
    case 1:
      return "No cutting-machine file of the applique pieces was made: the design has no applique pieces, "
             "or they do not fit the cutting machine's mat.";
    case 2:
      return "No cutwork-needle file was made: the design has no applique pieces.";
    default:
      return nullptr;
  }
}

}  // namespace

bool IsPlainExportFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

ExportRunResult ExportRun::Start(EExportMode mode, IDocument& document, std::string threadRangeId,
                                 const ModeKeys& modeKeys, const ProgressCallback& progress) {
  const ExportMaker maker = FindExportMaker(mode);
  if (maker == nullptr) {
    m_export.reset();
    m_processingSucceeded = false;
    return Failure("There is no export mode " + std::to_string(static_cast<unsigned>(mode)) + ".");
  }
  ExportRunResult result = Start(Maker(maker), document, std::move(threadRangeId), modeKeys, progress);
  m_mode = mode;
  return result;
}

ExportRunResult ExportRun::Start(const Maker& maker, IDocument& document, std::string threadRangeId,
                                 const ModeKeys& modeKeys, const ProgressCallback& progress) {
  m_export.reset();
  m_processingSucceeded = false;
  m_mode.reset();
  if (threadRangeId.empty()) threadRangeId = kDefaultThreadRangeId;
  // An exception from deep inside an export must not end the program; the user gets its text.
  try {
    m_export = maker(document, threadRangeId);
    if (!m_export) return Failure("The export could not be made.");
    for (const auto& [key, value] : modeKeys) m_export->SetParameter(key, value);
    Report(progress, ExportProgress{"processing", 0, 0, {}});
    m_processingSucceeded = m_export->Process();
  } catch (const std::exception& error) {
    return Failure(std::string("The export failed: ") + error.what());
  } catch (...) {
    return Failure("The export failed: an unexpected error occurred.");
  }
  if (!m_processingSucceeded) return Failure(ReasonOf(*m_export, "The export could not process the drawing."));
  return {};
}

ExportRunResult ExportRun::Save(const fs::path& chosen, const ExportSaveValues& values,
                                const ReplaceQuestion& askReplace, const ProgressCallback& progress,
                                const std::function<bool()>& stopped) {
  if (!m_export) return Failure("There is no export to save.");
  // Its files would be made from a drawing it could not process: why it could not is why
  // nothing is saved.
  if (!m_processingSucceeded) return Failure(ReasonOf(*m_export, "The export could not process the drawing."));
  const std::string baseName = BaseName(chosen);
  if (baseName.empty()) return Failure("No file name was chosen.");

  const std::int64_t saveValues[] = {values.format,
                                     values.rasterJpegQuality,
                                     values.rasterDpi,
                                     values.unitsOfMeasurement,
                                     values.appliqueCreatePrecutPiecesType,
                                     values.appliqueVectorFileFormat,
                                     values.appliqueCutworkNeedlesType,
                                     values.appliqueCutworkNeedlesSecurePoints};
  static_assert(std::size(saveValues) == std::size(ExportKeys::kSaveKeys));

  optional<std::vector<IExport::FileBytesAndName>> files;
  try {
    for (std::size_t i = 0; i < std::size(saveValues); ++i) {
      ExportParam param;
      param.intValue = saveValues[i];
      m_export->SetParameter(ExportKeys::kSaveKeys[i], std::move(param));
    }
    files = m_export->GetAllFileBytes(baseName);
  } catch (const std::exception& error) {
    return Failure(std::string("The export failed: ") + error.what());
  } catch (...) {
    return Failure("The export failed: an unexpected error occurred.");
  }
  if (!files) return Failure(ReasonOf(*m_export, "The export has no files to write."));

  // A name that could reach outside the chosen folder is refused before anything is written.
  for (const IExport::FileBytesAndName& file : *files)
    if (file.name && !IsPlainExportFileName(*file.name))
      return Failure("The export named a file " + Quoted(*file.name) +
                     ", which is not a plain file name; nothing was written.");

  ExportRunResult result;
  const std::size_t count = files->size();
  std::vector<fs::path> targets;
  for (const IExport::FileBytesAndName& file : *files)
    targets.push_back(file.name ? chosen.parent_path() / fs::path(*file.name) : chosen);
  const auto unwrittenFrom = [&targets](std::size_t first) {
    return std::vector<fs::path>(targets.begin() + static_cast<std::ptrdiff_t>(first), targets.end());
  };
  // Asked before anything is written, so that a Cancel leaves the folder as it was. The
  // chosen file was confirmed when it was chosen; any other existing file is asked about
  // once, and a Replace covers every file of this save.
  const fs::path chosenNormal = chosen.lexically_normal();
  for (const fs::path& target : targets) {
    if (target.lexically_normal() == chosenNormal || !Exists(target)) continue;
    if (!askReplace || askReplace(target) != EReplaceAnswer::Replace) {
      result.outcome = EExportRunOutcome::Cancelled;
      result.unwritten = unwrittenFrom(0);
      result.notReplaced = target;
      return result;
    }
    break;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (stopped && stopped()) {
      result.outcome = EExportRunOutcome::Cancelled;
      result.unwritten = unwrittenFrom(i);
      return result;
    }
    const fs::path& target = targets[i];
    const std::string name = target.filename().string();
    Report(progress, ExportProgress{"file " + std::to_string(i + 1) + " of " + std::to_string(count), i + 1,
                                    count, name});
    if (const std::error_code error = WriteFileAtomically(target, (*files)[i].bytes)) {
      ExportRunResult failed = Failure("Failed to write file " + Quoted(name) + ".", error.message());
      failed.written = std::move(result.written);
      failed.unwritten = unwrittenFrom(i);
      return failed;
    }
    result.written.push_back(target);
  }
  result.warnings = m_export->LastWarnings();
  if (const char* warning = MissingCompanionWarning(m_mode, values.appliqueCreatePrecutPiecesType, count))
    result.warnings.push_back(warning);
  return result;
}

}  // namespace KyvSoftware::RorodIdev
