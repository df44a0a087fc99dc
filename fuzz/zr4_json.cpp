// The readable dump of Zr4 files: it reads exactly as the file reader does, so it answers
// true for the bytes the reader accepts and false, leaving the text alone, for the rest; a
// dump is one object.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "zr4/emb/EmbIO.h"
#include "zr4/emb/RecreationParamKinds.h"
#include "zr4/io/Zr4ReadWrite.h"
#include "zr4/io/Zr4Streams.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RecreationParams::RegisterRecreationParameterKinds();
  bool reads = false;
  {
    libZr4::BufferStreamRO stream(data, size);
    libZr4::Info info;
    libZr4::SubDesigns designs;
    std::unique_ptr<libZr4::Hoop> hoop;
    std::unique_ptr<libZr4::Background> background;
    const int status = libZr4::Zr4ReadWrite().Read(stream, info, designs, &hoop, &background);
    reads = status == 1 || status == 2;
  }

  libZr4::BufferStreamRO stream(data, size);
  const std::string untouched = "untouched";
  std::string out = untouched;
  const bool dumped = EmbIO::DumpToJson(stream, out);
  if (dumped != reads) std::abort();
  if (!dumped) {
    if (out != untouched) std::abort();
    return 0;
  }
  if (out.size() < 4 || out.compare(0, 2, "{\n") != 0 || out.compare(out.size() - 2, 2, "}\n") != 0)
    std::abort();
  return 0;
}
