// Calyx machine media read as a whole, as the disk tree reads them. Even first byte: a
// floppy disk folder made of the entries that follow (an entry is a name byte, a 16-bit
// little-endian length and its bytes; the name byte picks the selection file, or a menu
// file or design file of menus 1 to 16), read by CTzkFDD::ReadFrom. Odd first byte: a
// stick of formatted images, the one the second byte picks laid over with the bytes that
// follow from its first logical sector on, read by CTzkUSB::ReadFrom. Whatever the bytes,
// every read ends, answers one of its results, and writes nothing outside its folders.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fundamentals/TextEncoding.h"
#include "stitchexport/calyx/EmbroideryStickDevice.h"
#include "stitchexport/calyx/TzkFDD.h"
#include "stitchexport/calyx/TzkHelpers.h"
#include "stitchexport/calyx/TzkUSB.h"
#include "stitchexport/calyx/fat12/Fat12Volume.h"
#include "stitchexport/calyx/fat12/TrackImage.h"

using namespace KyvSoftware;
namespace fs = std::filesystem;

namespace {

std::wstring Wide(const fs::path& p) { return makeWString(p.string()); }

std::vector<std::uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

const char* const kImages[] = {"VFD.bin",   "VFD00.bin", "VFD01.bin", "VFD02.bin", "VFD03.bin",
                               "VFD04.bin", "VFD05.bin", "VFD06.bin", "VFD07.bin", "VFD08.bin",
                               "VFD09.bin", "VFD10.bin", "VFD11.bin"};

struct Workspace {
  fs::path folder = fs::temp_directory_path() / ("fyx-fuzz-calyx-media-" + std::to_string(getpid()));
  fs::path disk = folder / "disk";
  fs::path stick = folder / "stick";
  std::map<std::string, std::vector<std::uint8_t>> formatted;  // the images of a new stick

  Workspace() {
    fs::remove_all(folder);
    fs::create_directories(stick);
    CTzkHelpers::SetMountSource([this] {
      return std::vector<FileSystem::RemovableMount>{{stick.string(), FileSystem::EMountType::Stick}};
    });
    CTzkHelpers::SetFreeSpaceSource([](const std::string&) { return std::optional<std::uint64_t>(1ull << 30); });
    CEmbroideryStickDevice device(nullptr, nullptr);
    if (device.FormatUSBStick(Wide(stick), false) != CEmbroideryStickDevice::ResOk) std::abort();
    for (const char* name : kImages) formatted[name] = Bytes(stick / name);
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

Workspace& Work() {
  static Workspace work;
  return work;
}

// The name byte of a floppy entry: 0 the selection file; otherwise menu 1 + (k - 1) / 8 % 16,
// whose menu file is entry 0 and whose design files are slots 1 to 7.
fs::path EntryPath(const fs::path& disk, std::uint8_t k) {
  if (k == 0) return disk / "MENU_SEL.PZE";
  const unsigned menu = 1 + (k - 1u) / 8u % 16u;
  const unsigned entry = (k - 1u) % 8u;
  char folder[16], name[24];
  std::snprintf(folder, sizeof folder, "MENU_%02u", menu);
  if (entry == 0)
    std::snprintf(name, sizeof name, "MENU_%02u.MZE", menu);
  else
    std::snprintf(name, sizeof name, "DES%02u_%02u.DZE", menu, entry);
  return disk / folder / name;
}

void ReadFloppyFolder(Workspace& work, const std::uint8_t* data, std::size_t size) {
  std::error_code ignored;
  fs::remove_all(work.disk, ignored);
  fs::create_directories(work.disk);
  for (std::size_t at = 0; at + 3 <= size;) {
    const std::uint8_t k = data[at];
    const std::size_t length = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
    const fs::path path = EntryPath(work.disk, k);
    fs::create_directories(path.parent_path());
    Put(path, data + at + 3, length);
    at += 3 + length;
  }
  CTzkFDD floppy;
  const int read = floppy.ReadFrom(Wide(work.disk).c_str(), 0);
  if (read < 0) std::abort();
  if (read != 1 && floppy.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountDescendants) != 0)
    std::abort();
}

void ReadStick(Workspace& work, const std::uint8_t* data, std::size_t size) {
  const std::size_t which = size > 0 ? data[0] % 13 : 0;
  for (const char* name : kImages) {
    const std::vector<std::uint8_t>& bytes = work.formatted[name];
    Put(work.stick / name, bytes.data(), bytes.size());
  }
  std::vector<std::uint8_t> image = work.formatted[kImages[which]];
  for (std::size_t i = 1; i < size && (i - 1) / 512 < HL_FAT12::kSectors; ++i) {
    const auto s = static_cast<std::uint32_t>((i - 1) / 512);
    image[cLL_Image::SectorDataOffset(s / 36, (s / 18) % 2, s % 18) + (i - 1) % 512] = data[i];
  }
  Put(work.stick / kImages[which], image.data(), image.size());

  CTzkUSB stick;
  const int read = stick.ReadFrom(Wide(work.stick).c_str(), 0);
  if (read < 0) std::abort();
  // The stick keeps its images; nothing else appears on it.
  for (const auto& entry : fs::directory_iterator(work.stick)) {
    const std::string name = entry.path().filename().string();
    if (work.formatted.count(name) == 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Workspace& work = Work();
  if ((data[0] & 1) == 0)
    ReadFloppyFolder(work, data + 1, size - 1);
  else
    ReadStick(work, data + 1, size - 1);
  // Only the two media folders may be in the workspace afterwards.
  for (const auto& entry : fs::directory_iterator(work.folder))
    if (entry.path() != work.disk && entry.path() != work.stick) std::abort();
  return 0;
}
