#pragma once
// Where a format writer writes: the current output stream, and further ones for formats
// that write more than one file.
#include "fundamentals/ArchiverStream.h"

namespace KyvSoftware::StitchFormats {

class IArchiverRetriever {
 public:
  virtual ~IArchiverRetriever() = default;
  // The current output stream, made on first use.
  virtual IArchiverStream& GetArchiver() = 0;
  // Opens a further output stream and makes it the current one.
  virtual IArchiverStream& CreateAnotherArchiver(bool next) = 0;
  // False when the current stream cannot be written; writers then answer 3 unwritten.
  virtual bool IsArchiverValid() = 0;
};

}  // namespace KyvSoftware::StitchFormats
