// A system fill-pattern file: a little-endian multi-page TIFF. Every page is decoded the
// way the catalogue does; the first page's description is read as the category list and
// the whole input as icon-hint lines. A decoded page has the size its directory states.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "graphics/BWMap.h"
#include "graphics/SystemFills.h"
#include "graphics/TiffDb.h"

using KyvSoftware::CSystemFills;
using KyvSoftware::CTiffDb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return 0;
  if (size > 0 && std::fwrite(data, 1, size, file) != size) {
    std::fclose(file);
    return 0;
  }
  CTiffDb db;
  if (db.Open(file)) {
    std::string description;
    if (db.ReadImageDescription(0, description)) CSystemFills::ParseCategories(description);
    for (std::size_t page = 0; page < db.PageCount() && page < 64; ++page) {
      db.GetImageBpp(page);
      KyvSoftware::Graphics::BWMap map;
      if (CSystemFills::GetTiffPage(&db, static_cast<unsigned>(page), map)) {
        const auto& directory = db.PageDirectory(page);
        const auto width = db.GetValues(directory, CTiffDb::ImageWidth);
        const auto height = db.GetValues(directory, CTiffDb::ImageLength);
        if (width.empty() || height.empty() || map.width != width[0] || map.height != height[0] ||
            map.bits.size() != std::size_t{map.bytesPerRow} * map.height) {
          std::abort();
        }
      }
    }
  }
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  while (std::getline(lines, line)) {
    int index = 0;
    CSystemFills::IconifyValue value;
    CSystemFills::ParseIconifyLine(line, index, value);
  }
  return 0;
}
