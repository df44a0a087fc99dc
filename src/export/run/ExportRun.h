#pragma once
// The drawing-to-file run of one export mode, without any interface around it: the export
// object is made, given its mode keys and processed once; each save then sends the save
// keys, collects the files and writes them one by one, atomically, asking before it
// replaces an existing file other than the one the user chose. Every failure comes back
// as a message for the user.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "export/common/IExport.h"
#include "export/run/ExportModes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

// The chart the embroidery modes use when none is chosen.
inline constexpr const char* kDefaultThreadRangeId = "ra-rayon-40";

// The save panel's choices, sent as the eight save keys in the order of ExportKeys::kSaveKeys.
struct ExportSaveValues {
  std::int64_t format = 0;
  std::int64_t rasterJpegQuality = 0;
  std::int64_t rasterDpi = 0;
  std::int64_t unitsOfMeasurement = 0;
  std::int64_t appliqueCreatePrecutPiecesType = 0;
  std::int64_t appliqueVectorFileFormat = 0;
  std::int64_t appliqueCutworkNeedlesType = 0;
  std::int64_t appliqueCutworkNeedlesSecurePoints = 0;
};

struct ExportProgress {
  std::string text;            // "processing", or "file i of n"
  std::size_t file = 0;        // 1-based position of the file about to be written; 0 while processing
  std::size_t fileCount = 0;   // files of the save
  std::string fileName;        // name of the file about to be written, without folder
};

enum class EExportRunOutcome { Succeeded, Cancelled, Failed };

struct ExportRunResult {
  EExportRunOutcome outcome = EExportRunOutcome::Succeeded;
  std::string message;  // why it failed, for the user; empty unless failed
  std::string reason;   // the system's reason when a file could not be written
  std::vector<std::filesystem::path> written;  // the files a save wrote, in order
  std::vector<std::filesystem::path> unwritten;  // the files a save made but did not write, in order
  std::filesystem::path notReplaced;  // the existing file the user chose not to replace; empty when none
  std::vector<std::string> warnings;  // what the user should know after a save that succeeded

  bool Succeeded() const { return outcome == EExportRunOutcome::Succeeded; }
};

enum class EReplaceAnswer { Replace, Cancel };

class ExportRun {
 public:
  using Maker = std::function<std::unique_ptr<IExport>(IDocument& document, const std::string& threadRangeId)>;
  using ModeKeys = std::vector<std::pair<std::string, ExportParam>>;
  using ProgressCallback = std::function<void(const ExportProgress&)>;
  // Asked with the path of an existing file the save is about to replace.
  using ReplaceQuestion = std::function<EReplaceAnswer(const std::filesystem::path& target)>;

  // Drops the current export object, makes the one of mode for the document (an empty
  // chart id means kDefaultThreadRangeId), sends the mode keys in order and processes it.
  // The object stays current even when processing fails, as its preview and its reasons do.
  ExportRunResult Start(EExportMode mode, IDocument& document, std::string threadRangeId, const ModeKeys& modeKeys,
                        const ProgressCallback& progress = {});
  ExportRunResult Start(const Maker& maker, IDocument& document, std::string threadRangeId, const ModeKeys& modeKeys,
                        const ProgressCallback& progress = {});

  // Saves the current export object's files for the chosen path: the base name is its
  // file name without extension; a file without a name goes to the chosen path, a named
  // one into the chosen path's folder. The question comes before the first file is
  // written, so that a Cancel writes none; without a question, a save that would replace
  // a file writes none. A save may be repeated with other values. An object that did not
  // process is refused, with its reason. The export object's warnings come with the
  // result; an applique save that asked for pre-cut pieces (type 1 or 2) and got none warns
  // too. When stopped answers true before a file is written, the save ends there as
  // cancelled; what it wrote stays.
  ExportRunResult Save(const std::filesystem::path& chosen, const ExportSaveValues& values,
                       const ReplaceQuestion& askReplace, const ProgressCallback& progress = {},
                       const std::function<bool()>& stopped = {});

  // The current export object, for its preview; null before Start or when none was made.
  IExport* Export() const { return m_export.get(); }
  bool ProcessingSucceeded() const { return m_processingSucceeded; }

 private:
  std::unique_ptr<IExport> m_export;
  bool m_processingSucceeded = false;
  optional<EExportMode> m_mode;  // absent when the object came from a given maker
};

// True when an export's file name names a file of the chosen folder and nothing else: not
// empty, not "." or "..", and without a folder separator or a NUL.
bool IsPlainExportFileName(const std::string& name);

}  // namespace KyvSoftware::RorodIdev
