/*
 * Creates the first stream on demand and then keeps returning the newest one, so a writer may ask
 * repeatedly without losing output.
 */
#pragma once
// An output retriever over memory streams that counts what writers asked of it.
#include <memory>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/ArchiverRetriever.h"

namespace KyvSoftware::Testing {

class MemoryRetriever : public StitchFormats::IArchiverRetriever {
 public:
  IArchiverStream& GetArchiver() override {
    ++calls;
    if (streams.empty()) streams.push_back(std::make_unique<Archivers::MemoryStreamRW<>>());
    return *streams.back();
  }
  IArchiverStream& CreateAnotherArchiver(bool) override {
    ++calls;
    streams.push_back(std::make_unique<Archivers::MemoryStreamRW<>>());
    return *streams.back();
  }
  bool IsArchiverValid() override {
    ++calls;
    return true;
  }

  int calls = 0;
  // Oldest first. Held by pointer so that references already handed out stay valid when the vector
  // grows.
  std::vector<std::unique_ptr<Archivers::MemoryStreamRW<>>> streams;
};

}  // namespace KyvSoftware::Testing
