#pragma once
// The output of the stitch-format writers for fuzz targets: one memory stream.
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/ArchiverRetriever.h"

namespace KyvSoftware::Fuzzing {

class MemoryRetriever final : public StitchFormats::IArchiverRetriever {
 public:
  IArchiverStream& GetArchiver() override { return stream; }
  IArchiverStream& CreateAnotherArchiver(bool) override { return stream; }
  bool IsArchiverValid() override { return true; }
  Archivers::MemoryStreamRW<> stream;
};

}  // namespace KyvSoftware::Fuzzing
