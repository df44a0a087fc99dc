// Resource descriptions (".kyvres" files): the file is read as the application reads it,
// and every typed question is asked. Missing values throw NotFoundException and numbers
// that do not read throw the standard conversion errors; nothing else may escape.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "fundamentals/ResourceItem.h"

using namespace KyvSoftware;
using namespace KyvSoftware::KyvResources;

namespace {

// One file per process, rewritten for every input.
const std::string& TempPath() {
  static const std::string path = [] {
    char name[] = "/tmp/fyx-fuzz-resource-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(name);
  }();
  return path;
}

template <class F>
void Ask(F&& question) {
  try {
    question();
  } catch (const IItem::NotFoundException&) {
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = TempPath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  const std::unique_ptr<IItem> item = MakeItemFromPath(std::wstring(path.begin(), path.end()));
  (void)item->GetFolder();
  (void)item->GetPath();
  (void)item->GetDisplayName("de");
  (void)item->GetSource();
  (void)item->GetFeatureLevel();
  (void)item->GetKnownType();
  (void)item->AssociatedFilesPresent();
  (void)item->JoinPath("picture.png");
  Ask([&] { (void)item->GetType(); });
  Ask([&] { (void)item->GetUUID(); });
  Ask([&] {
    for (const auto& entry : item->GetAssociatedFiles())
      Ask([&] { (void)item->GetAssociatedFilePath(Json::ItemKey(entry.first)); });
  });
  for (const char* key : {"size", "diameter", "colour", "files", "0"}) {
    Ask([&] { (void)item->GetFloat(Json::ItemKey(key)); });
    Ask([&] { (void)item->GetInt(Json::ItemKey(key)); });
    Ask([&] { (void)item->GetString(Json::ItemKey(key)); });
    Ask([&] { (void)item->GetStringOpt(Json::ItemKey(key), Json::ItemKey(std::int64_t{0})); });
    Ask([&] { (void)item->GetInt(Json::ItemKey(key), Json::ItemKey("width")); });
  }
  return 0;
}
