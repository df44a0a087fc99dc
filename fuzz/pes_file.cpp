// PES files: a load either succeeds or answers one of the reader's statuses. What loads is
// written again as a PES file of one part, and a file the writer accepted must load again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fundamentals/ArchiverStreams.h"
#include "support/StitchRetriever.h"
#include "stitchformats/Format.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/Stitches.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

namespace {

struct Latin1 final : ICharEncoding {
  std::wstring ToWide(const std::string& text) const override {
    std::wstring wide;
    for (const char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
  }
};

int LoadPes(const std::uint8_t* data, std::size_t size, CSimpleDesign& design) {
  static const Latin1 latin1;
  Archivers::MemStreamReadFromBuf<> stream(data, size);
  DesignDecodingSupport support;
  support.charEncoding = &latin1;
  DesignInfo info;
  return Load(design, stream, KyvSoftware::kDefaultThreadBrand, kFormatPES, support, info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CSimpleDesign first;
  const int status = LoadPes(data, size, first);
  if (status != kStatusOk && status != kStatusEmpty && status != kStatusNotThisFormat &&
      status != kStatusMalformed)
    std::abort();
  if (status != kStatusOk) return 0;

  Fuzzing::MemoryRetriever retriever;
  const int saved = Save(first, retriever, kFormatPES, nullptr, nullptr);
  // Empty, too many colours, or beyond the default hoop: nothing to read back.
  if (saved == kStatusEmpty || saved == kStatusNoOutput || saved == kStatusMalformed) return 0;
  if (saved != kStatusOk) std::abort();
  const auto& bytes = retriever.stream.Bytes();
  CSimpleDesign second;
  if (LoadPes(bytes.data(), bytes.size(), second) != kStatusOk) std::abort();
  return 0;
}
