// The picture files of a Calyx disk as the readers meet them on disk: the disk selection
// file and the menu type of a menu file. A selection file that reads must write and read
// back to the same header and names.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fundamentals/FileAccess.h"
#include "stitchexport/calyx/DiskMenuFile.h"
#include "stitchexport/calyx/StitchMenuFile.h"
#include "stitchexport/calyx/TzkHelpers.h"

using namespace KyvSoftware;

namespace {

const std::wstring& Path(const char* name) {
  static const std::wstring folder = makeWString("/tmp/fyx-fuzz-calyx-" + std::to_string(getpid()));
  static const bool made = CTzkHelpers::MakeDirectory(folder) &&
                           std::atexit([] { CTzkHelpers::DeleteDirectory(folder); }) == 0;
  static std::wstring selection = folder + L"/MENU_SEL.PZE", again = folder + L"/again.PZE";
  if (!made) std::abort();
  return std::string(name) == "again" ? again : selection;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring& path = Path("input");
  {
    std::FILE* file = wfopen(path.c_str(), L"wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
  }
  unsigned char type = 0;
  if (!CStitchMenuFile::ReadMenuTypeFromFile(path.c_str(), type)) std::abort();
  if (type != (size > 280 ? data[280] : 0)) std::abort();

  CDiskMenuFile read;
  if (!read.ReadFromDisk(path.c_str())) return 0;
  std::wstring name, names[4];
  read.GetDiskName(name);
  read.GetMenuName(names);
  bool used[16] = {true, false, true};
  read.DrawImage(used, false);
  const std::wstring& again = Path("again");
  if (!read.WriteToDisk(again.c_str(), used, false)) std::abort();
  CDiskMenuFile back;
  if (!back.ReadFromDisk(again.c_str())) std::abort();
  std::wstring backName, backNames[4];
  back.GetDiskName(backName);
  back.GetMenuName(backNames);
  if (backName != name || back.GetDiskCode() != read.GetDiskCode() ||
      back.GetDiskFormatByte() != read.GetDiskFormatByte() || back.GetDiskType() != read.GetDiskType())
    std::abort();
  for (int i = 0; i < 4; ++i)
    if (backNames[i] != names[i]) std::abort();
  return 0;
}
