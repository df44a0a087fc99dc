// The bytes of a virtual floppy image from a stick: the FAT12 volume read directly, and the
// whole image unpacked into a folder. Input: one mode byte, then either the raw track image
// file as it is (odd mode) or bytes laid over the logical sectors of a freshly formatted
// image from sector 0 on (even mode), so that small inputs reach the boot sector, the FATs
// and the folders. Whatever the bytes, every read must end and nothing may be written
// outside the unpack folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fundamentals/TextEncoding.h"
#include "stitchexport/calyx/EmbroideryStickDevice.h"
#include "stitchexport/calyx/TzkHelpers.h"
#include "stitchexport/calyx/fat12/Fat12Volume.h"
#include "stitchexport/calyx/fat12/TrackImage.h"
#include "stitchexport/calyx/fat12/VFDImage.h"

using namespace KyvSoftware;
namespace fs = std::filesystem;

namespace {

struct Workspace {
  fs::path folder = fs::temp_directory_path() / ("fyx-fuzz-vfd-" + std::to_string(getpid()));
  fs::path image = folder / "VFD00.bin";
  fs::path target = folder / "out";
  std::vector<std::uint8_t> formatted;
  CEmbroideryStickDevice device{nullptr, nullptr};

  Workspace() {
    fs::remove_all(folder);
    fs::create_directories(folder);
    VFDImage vfd;
    if (!vfd.OpenNewVFD(Wide(image).c_str()) || !vfd.CloseVFD()) std::abort();
    std::ifstream in(image, std::ios::binary);
    formatted.assign(std::istreambuf_iterator<char>(in), {});
    if (formatted.size() != cLL_Image::kImageLength) std::abort();
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  static std::wstring Wide(const fs::path& p) { return makeWString(p.string()); }
};

Workspace& Work() {
  static Workspace work;
  return work;
}

void ReadVolume(const std::wstring& image) {
  HL_FAT12 fat;
  fat.OpenDisk(image.c_str());
  if (fat.OpenDirectory(nullptr) == 0) std::abort();
  fat.FreeSpace();
  std::vector<std::string> names;
  tDIRENTRY entry;
  for (bool more = fat.FindFirstDirEntry(entry); more; more = fat.FindNextDirEntry(entry)) {
    char name[13];
    HL_FAT12::Parse83NameInv(name, entry.name);
    if (std::string(reinterpret_cast<const char*>(entry.name), 11) == std::string(11, ' ')) break;
    if (names.size() > 224) std::abort();  // the root has no more slots than that
    names.push_back(name);
  }
  std::uint8_t sector[512];
  for (const std::string& name : names) {
    std::uint32_t size = 0;
    if (fat.OpenFileRead(name.c_str(), size) != 0) {
      if (size > HL_FAT12::kLargestFile) std::abort();
      for (std::uint32_t read = 0; read < size; read += 512) {
        if (!fat.ReadFileSector(sector)) break;
      }
      fat.CloseFile();
    }
    if (fat.OpenDirectory(name.c_str()) != 0) {
      tDIRENTRY inner;
      for (bool more = fat.FindFirstDirEntry(inner); more; more = fat.FindNextDirEntry(inner)) {
        if (std::string(reinterpret_cast<const char*>(inner.name), 11) == std::string(11, ' ')) break;
      }
      fat.OpenDirectory(nullptr);
    }
  }
  fat.CloseDisk();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Workspace& work = Work();
  std::vector<std::uint8_t> bytes;
  if ((data[0] & 1) != 0) {
    bytes.assign(data + 1, data + size);
  } else {
    bytes = work.formatted;
    for (std::size_t i = 1; i < size && (i - 1) / 512 < HL_FAT12::kSectors; ++i) {
      const std::uint32_t s = static_cast<std::uint32_t>((i - 1) / 512);
      bytes[cLL_Image::SectorDataOffset(s / 36, (s / 18) % 2, s % 18) + (i - 1) % 512] = data[i];
    }
  }
  {
    std::ofstream out(work.image, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const std::wstring image = Workspace::Wide(work.image);
  ReadVolume(image);
  work.device.ReadFilesFromVFD(image, Workspace::Wide(work.target) + L"/");

  // Only the image and the unpack folder may be in the workspace afterwards.
  for (const auto& entry : fs::directory_iterator(work.folder)) {
    if (entry.path() != work.image && entry.path() != work.target) std::abort();
  }
  std::error_code ignored;
  fs::remove_all(work.target, ignored);
  return 0;
}
