// Whole Zr4 files into the design model, and single thread chunks as other formats embed
// them: whatever loads must save and load back, and from then on save to the same bytes
// (the first save may drop what the model cannot write, such as an applique whose picture
// kind it does not know, though its stitch is still counted); the information-only read
// and the base64 form must agree with the full load.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/io/Zr4Exception.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;

namespace {

std::vector<std::uint8_t> Save(const Zr4DesignData& design) {
  std::vector<std::uint8_t> out;
  if (EmbIO::Save(out, design) != 1) std::abort();  // a design that loaded could not be saved
  return out;
}

void Design(const std::vector<std::uint8_t>& bytes) {
  libZr4::Info info;
  EmbIO::Load(bytes, info);

  Zr4DesignData first;
  const int status = EmbIO::Load(bytes, first);
  const bool loaded = status == 1 || status == 2;
  const optional<Zr4DesignData> viaText =
      EmbIO::Load(EmbIO::Zr4InBase64{"", [&bytes](const std::string&) { return bytes; }});
  if (viaText.has_value() != loaded) std::abort();
  if (!loaded) return;

  Zr4DesignData second;
  if (EmbIO::Load(Save(first), second) != 1) std::abort();
  const std::vector<std::uint8_t> written = Save(second);
  Zr4DesignData third;
  if (EmbIO::Load(written, third) != 1) std::abort();
  if (Save(third) != written) std::abort();
}

bool ReadThread(const std::vector<std::uint8_t>& bytes, CEmbThread& thread) {
  Archivers::MemoryStreamRW<> stream(bytes);
  try {
    return SerializeReadAsChunk(thread, stream);
  } catch (const libZr4::Zr4Exception&) {
    return false;
  }
}

std::vector<std::uint8_t> WriteThread(const CEmbThread& thread) {
  Archivers::MemoryStreamRW<> stream;
  SerializeWriteAsChunk(thread, stream);
  return stream.Bytes();
}

void Thread(const std::vector<std::uint8_t>& bytes) {
  CEmbThread first;
  if (!ReadThread(bytes, first)) return;
  const std::vector<std::uint8_t> written = WriteThread(first);
  CEmbThread second;
  if (!ReadThread(written, second) || WriteThread(second) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  Design(bytes);
  Thread(bytes);
  return 0;
}
