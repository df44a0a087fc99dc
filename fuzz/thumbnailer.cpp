// The file manager's thumbnailer command over a drawing file, at the sizes hosts ask for
// (128 to 1024 pixels): it answers 0 with a PNG of that size as output, or fails with a
// reason and leaves no output; every buffer made is released once. Input: a 16-bit size
// value (big-endian), then the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Thumbnailer.h"

#include "ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using KyvSoftware::Thumbnailer::PngEntryPoints;

int g_made = 0;
int g_released = 0;

const unsigned char* Make(const unsigned char* bytes, std::size_t count, std::uint32_t width, std::uint32_t height,
                          std::uint32_t* length) {
  const unsigned char* png =
      KyvSoftware::RorodIdev::DocumentThumbnailPngEntryPoints().make(bytes, count, width, height, length);
  if (png != nullptr) ++g_made;
  return png;
}

void Release(const unsigned char* png) {
  ++g_released;
  KyvSoftware::RorodIdev::DocumentThumbnailPngEntryPoints().release(png);
}

std::uint32_t Big32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

const fs::path& Folder() {
  static const FuzzSupport::ScratchFolder scratch("thumbnailer");
  return scratch.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::uint32_t side = 128 + (static_cast<std::uint32_t>(data[0] << 8 | data[1]) % 897);
  const fs::path input = Folder() / "in.fyx", output = Folder() / "out.png";
  {
    std::ofstream file(input, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
  }
  g_made = g_released = 0;
  std::string error;
  const int status = KyvSoftware::Thumbnailer::RunThumbnailer({"-s", std::to_string(side), input, output}, error,
                                                              PngEntryPoints{Make, Release});
  if (g_made != g_released || g_made > 1) std::abort();
  std::error_code ignored;
  if (status != 0) {
    if (error.empty() || fs::exists(output)) std::abort();
  } else {
    std::ifstream file(output, std::ios::binary);
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (png.size() < 24 || png[0] != 0x89 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G') std::abort();
    if (Big32(png.data() + 16) != side || Big32(png.data() + 20) != side) std::abort();
    fs::remove(output, ignored);
  }
  // Nothing else is left behind: no temporary file beside the output.
  for (const fs::directory_entry& entry : fs::directory_iterator(Folder()))
    if (entry.path() != input) std::abort();
  return 0;
}
