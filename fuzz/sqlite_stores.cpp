// The store databases as SQLite files from outside: the user fill-pattern store and the
// motif stores. The first byte picks the store, the rest is the file. The user fill store
// is read through its process-wide view (count, numbers, every bitmap); a motif store is
// opened by path and listed by category. A file that is no store, or a damaged one, gives
// empty answers; none may crash, hang or hand out a bitmap of another size than stored.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/databases/MotifDbInterface.h"
#include "designobjects/engines/UserFills.h"
#include "fundamentals/SettingsProvider.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "fundamentals/TextEncoding.h"
#include "graphics/ImageIO.h"

using namespace KyvSoftware;
namespace fs = std::filesystem;

namespace {

// Answers the store file for the user fill key, nothing for any other.
class StoreProvider final : public SettingsProvider::ISettingsProvider {
 public:
  explicit StoreProvider(std::wstring path) : m_path(std::move(path)) {}
  const wchar_t* GetSystemFilePathW(const char* key) override {
    return std::string(key) == "UserFillsDb" ? m_path.c_str() : nullptr;
  }
  SettingsProvider::SettingsProviderOwner Clone() const override {
    return SettingsProvider::SettingsProviderOwner(new StoreProvider(m_path));
  }
  void Release() override { delete this; }
  bool CheckFileExistsB(const char*) override { return false; }

 private:
  std::wstring m_path;
};

struct Workspace {
  fs::path folder = fs::temp_directory_path() / ("fyx-fuzz-stores-" + std::to_string(getpid()));
  fs::path file = folder / "store.sqlite";
  Workspace() {
    fs::create_directories(folder);
    SettingsProvider::Singleton::Lock().set(StoreProvider(ExpandUtf8<wchar_t>(file.string())));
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

void ReadUserFills() {
  CUserFills fills;
  fills.ReloadIfNeeded();
  const int count = fills.GetNumberFillPatterns();
  if (count < 0) std::abort();
  for (const bool byPosition : {true, false}) {
    const std::vector<std::int32_t> numbers = fills.GetUserFillNumbers(byPosition, 500);
    if (numbers.size() != static_cast<std::size_t>(count)) std::abort();
    std::size_t asked = 0;
    for (std::int32_t number : numbers) {
      if (++asked > 64) break;
      const std::unique_ptr<Graphics::BWMap> map = fills.GetBitmap(number - 500, byPosition);
      if (map && (map->width == 0 || map->height == 0 ||
                  std::uint64_t{map->width} * map->height > Graphics::kMaxDecodedPixels))
        std::abort();
    }
  }
}

void ReadMotifStore(const fs::path& file, bool user) {
  void* dbs = MTFDb_CreateDBs();
  if (dbs == nullptr) std::abort();
  if (MTFDb_OpenDb(dbs, ExpandUtf8<wchar_t>(file.string()).c_str(), user ? "User" : "System")) {
    std::vector<std::string> categories;
    if (char* text = MTFDb_EnumerateCategories(dbs)) {
      // Lines "index;id;text".
      std::string all = text;
      MTFDb_FreeChars(text);
      for (std::size_t at = 0; at < all.size() && categories.size() < 16;) {
        const std::size_t end = all.find('\n', at);
        const std::string line = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::size_t second = line.find(';', line.find(';') + 1);
        if (second != std::string::npos) categories.push_back(line.substr(second + 1));
        if (end == std::string::npos) break;
        at = end + 1;
      }
    }
    MTFDb_FreeMotifs(MTFDb_EnumerateMotifs(dbs, nullptr));
    for (const std::string& category : categories) MTFDb_FreeMotifs(MTFDb_EnumerateMotifs(dbs, category.c_str()));
  }
  MTFDb_FreeDBs(dbs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Workspace& work = Work();
  {
    std::error_code ignored;
    fs::remove(work.file, ignored);
    for (const char* side : {"-journal", "-wal", "-shm"}) fs::remove(work.file.string() + side, ignored);
    std::ofstream out(work.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  switch (data[0] % 3) {
    case 0:
      ReadUserFills();
      break;
    case 1:
      ReadMotifStore(work.file, true);
      break;
    default:
      ReadMotifStore(work.file, false);
      break;
  }
  return 0;
}
