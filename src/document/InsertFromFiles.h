#pragma once
// Inserting the drawings held in files (SVG, quilting-robot 7KT, drawing documents), each
// file as one new group named after it and one undo step, one file per call of a step
// function so that the caller can report each failure and stay responsive between files.
#include <cstdint>
#include <functional>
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
};

// Each call handles the next file of its list; copies share the position in the list.
using InsertFromVectorFilesStep = std::function<InsertFromVectorFilesStageResult()>;

}  // namespace KyvSoftware::RorodIdev
