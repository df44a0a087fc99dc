#pragma once
// Saving and loading relative stitch buffers through the dispatch, for the format tests.
#include <cstdint>
#include <vector>

#include "MemoryRetriever.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware::Testing {

using Bytes = std::vector<std::uint8_t>;

inline CStitches LoadedAs(StitchFormats::Format format, const Bytes& bytes, int& status) {
  Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
  CStitches stitches;
  StitchFormats::DesignInfo info;
  status = stitches.Load(stream, format, {}, info);
  return stitches;
}

inline Bytes SavedAs(StitchFormats::Format format, CStitches& stitches, int& status,
                     StitchFormats::ISaveInformation* options = nullptr) {
  MemoryRetriever retriever;
  status = stitches.Save(retriever, format, options, nullptr);
  return retriever.streams.empty() ? Bytes{} : retriever.streams.front()->Bytes();
}

// Answers invalid, or hands out a stream that takes nothing.
struct RefusingRetriever : StitchFormats::IArchiverRetriever {
  struct Full : Archivers::MemoryStreamRW<> {
    std::size_t Write(const void*, std::size_t) override { return 0; }
  };
  IArchiverStream& GetArchiver() override { return stream; }
  IArchiverStream& CreateAnotherArchiver(bool) override { return stream; }
  bool IsArchiverValid() override { return valid; }
  bool valid = false;
  Full stream;
};

// The bytes of a design-object container file.
inline Bytes ContainerBytes() {
  const char text[] = "....SColourStitch....";
  return Bytes(text, text + sizeof text - 1);
}

}  // namespace KyvSoftware::Testing
