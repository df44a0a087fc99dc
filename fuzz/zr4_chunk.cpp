// One Zr4 chunk where a given kind is expected (chosen by the first byte): whatever reads
// must write, read back and write again to the same bytes. The recreation-parameter kinds
// of the design model are registered, as the loaders register them.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "zr4/emb/RecreationParamKinds.h"
#include "zr4/io/Applique.h"
#include "zr4/io/DesignRecords.h"
#include "zr4/io/RecreationParameters.h"
#include "zr4/io/ThreadRecords.h"
#include "zr4/io/Zr4Chunk.h"
#include "zr4/io/Zr4Exception.h"
#include "zr4/io/Zr4Streams.h"

using namespace KyvSoftware::libZr4;

namespace {

const std::type_index kExpected[] = {
    typeid(Info),       typeid(Notation),
    typeid(Hoop),       typeid(Background),
    typeid(SubDesigns), typeid(SubDesign),
    typeid(Thread),     typeid(ColourEffect),
    typeid(Applique),   typeid(RecreationParameters),
};

std::unique_ptr<Zr4Chunk> Read(const std::uint8_t* data, std::size_t size, std::type_index kind) {
  BufferStreamRO stream(data, size);
  StreamArchiver archiver(stream, false);
  try {
    return Zr4Chunk::ReadChunk(archiver, kind);
  } catch (const Zr4Exception&) {
    return nullptr;
  }
}

std::vector<std::uint8_t> Write(Zr4Chunk& chunk) {
  std::vector<std::uint8_t> out;
  MemoryStreamWrapper stream(out);
  StreamArchiver archiver(stream, true);
  if (!Zr4Chunk::WriteChunk(archiver, &chunk)) std::abort();
  return out;
}

// The one record a reader accepts and the writer refuses: a picture of image type 3.
bool IsUnwritableApplique(Zr4Chunk& chunk) {
  auto* applique = dynamic_cast<Zr4RecordHolder<Applique>*>(&chunk);
  return applique != nullptr && static_cast<int>(applique->Data().ImageType) == 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KyvSoftware::Zr4::RecreationParams::RegisterRecreationParameterKinds();
  if (size == 0) return 0;
  const std::type_index kind = kExpected[data[0] % std::size(kExpected)];
  const std::unique_ptr<Zr4Chunk> first = Read(data + 1, size - 1, kind);
  if (!first) return 0;
  std::vector<std::uint8_t> written;
  try {
    written = Write(*first);
  } catch (const Zr4Exception&) {
    if (IsUnwritableApplique(*first)) return 0;
    std::abort();
  }
  const std::unique_ptr<Zr4Chunk> second = Read(written.data(), written.size(), kind);
  if (!second || Write(*second) != written) std::abort();
  return 0;
}
