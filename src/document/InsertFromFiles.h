#pragma once
// Inserting the drawings held in files (SVG, quilting-robot 7KT, drawing documents), each
// file as one new group named after it and one undo step, one file per call of a step
// function so that the caller can report each failure and stay responsive between files.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

struct InsertFromFileParams {
  // Move each inserted drawing so that the centre of its bounds (line widths included)
  // lies on the document origin.
  bool centreOnOrigin = false;
  // Set by the application and carried along; no insert operation reads it.
  bool secondFlag = false;
};

enum class EInsertFromFileError : std::int32_t {
  CouldNotRead = 1,
  UnrecognisedFileType = 2,
  DataIsCorrupt = 3,
  NoUsableVectorGraphics = 4,
  NewerVersion = 5,
};

struct InsertFromVectorFilesStageResult {
  optional<std::uint32_t> fileIndex;  // empty when no file was left
  optional<EInsertFromFileError> error;  // empty when the file was inserted
  std::string reason;  // with an error: why, in words (English), when the file's reader tells
};

// Each call handles the next file of its list; copies share the position in the list.
using InsertFromVectorFilesStep = std::function<InsertFromVectorFilesStageResult()>;

class CNode;
class IDocument;
class PathBoundsCache;

// A file read and placed as its insert places it, in no document yet.
struct LoadedVectorFile {
  std::shared_ptr<CNode> group;          // present exactly when error is empty
  optional<EInsertFromFileError> error;
  std::string reason;  // as in InsertFromVectorFilesStageResult
  // The group's paths' boxes, worked out where it was read; the document's cache takes
  // them in when the group is added.
  std::shared_ptr<PathBoundsCache> bounds;
};

// The reading half of an insert, chosen by the path's ending as the step function chooses:
// it touches no document, so that a large file can be read on a thread of its own. A
// reader that throws fails the file.
LoadedVectorFile LoadVectorFileForInsert(const std::wstring& path, const InsertFromFileParams& params);
// The other half, on the document's thread: the loaded group becomes one undo step, or is
// refused with the document unchanged.
optional<EInsertFromFileError> InsertLoadedVectorFile(IDocument& document, const LoadedVectorFile& loaded);

}  // namespace KyvSoftware::RorodIdev
