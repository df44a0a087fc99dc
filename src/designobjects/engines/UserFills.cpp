/*
 * Keeps the user's fill patterns in memory as a map from ID to record and hands them out as
 * numbers or decoded bitmaps. Callers hold an IUserFills::Lock and go through its get(), which
 * reloads the map when it is marked stale. Marking is a separate step: a changed modification time
 * of the store file sets a flag, and the old records stay in use until the next get(). A file that
 * can't be read counts as time 0.
 */
#include "designobjects/engines/UserFills.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "designobjects/databases/StoreRecords.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "fundamentals/TextEncoding.h"
#include "graphics/ImageIO.h"

namespace KyvSoftware {

struct CUserFills::Impl {
  struct RecordWithFriendlyIndex {
    Data::UserFills::Record record;
    int friendlyIndex = 0;  // position from 1 in ID order
  };

  // Seconds since the epoch; 0 when there is no readable store file.
  static std::int64_t GetUserFillsDbModTime() {
    std::string path;
    {
      // The settings lock covers only the path lookup and is released before the file system is
      // touched.
      SettingsProvider::Singleton::Lock lock;
      SettingsProvider::ISettingsProvider* provider = lock.get_no_init();
      if (provider != nullptr) path = Utf16ToUtf8(provider->GetSystemFilePathW("UserFillsDb"));
    }
    if (path.empty()) return 0;
    std::error_code error;
    const auto time = std::filesystem::last_write_time(std::filesystem::path(path), error);
    if (error) return 0;
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::floor<std::chrono::seconds>(system).time_since_epoch().count();
  }

  void Reload() {
    // Taken before the records are read, so a write to the file during the read still shows as a
    // changed time at the next check.
    modTime = GetUserFillsDbModTime();
    records.clear();
    std::unique_ptr<Data::IRecordIterator<Data::UserFills::Record>> iterator =
        Data::UserFills::MakeIteratorSqlite(nullptr);
    if (iterator) {
      // Friendly indices count the records as the table delivers them, so that stored
      // pattern numbers keep their meaning; a later record with the same ID replaces the
      // earlier one's data and index, leaving its index unused.
      int position = 0;
      for (iterator->First(); !iterator->IsDone(); iterator->Next()) {
        Data::UserFills::Record record = iterator->CurrentItem();
        RecordWithFriendlyIndex& entry = records[static_cast<std::int32_t>(std::get<0>(record))];
        entry.record = std::move(record);
        // IDs delivered as 5, 7, 7 get positions 1, 2 and 3: ID 7 ends with index 3, no pattern
        // has index 2, and the pattern count is 2.
        entry.friendlyIndex = ++position;
      }
    }
    // Cleared even when no iterator was made: the list then stays empty until the modification
    // time changes.
    needsReload = false;
  }

  std::int64_t modTime = 0;
  std::map<std::int32_t, RecordWithFriendlyIndex> records;
  bool needsReload = true;
};

CUserFills::CUserFills() : m_impl(std::make_unique<Impl>()) {}

CUserFills::~CUserFills() = default;

int CUserFills::GetNumberFillPatterns() { return static_cast<int>(m_impl->records.size()); }

void CUserFills::BumpForPossibleFillDbChange() {
  const std::int64_t modTime = Impl::GetUserFillsDbModTime();
  if (modTime != m_impl->modTime) {
    m_impl->modTime = modTime;
    m_impl->needsReload = true;
  }
}

std::vector<std::int32_t> CUserFills::GetUserFillNumbers(bool byPosition, int base) const {
  std::vector<std::int32_t> numbers;
  numbers.reserve(m_impl->records.size());
  for (const auto& [id, entry] : m_impl->records) {
    // With base 1000, a pattern of ID 7 at position 3 gives 1003 by position and 1007 by ID.
    numbers.push_back(base + (byPosition ? entry.friendlyIndex : id));
  }
  return numbers;
}

std::unique_ptr<Graphics::BWMap> CUserFills::GetBitmap(int number, bool byPosition) {
  const Impl::RecordWithFriendlyIndex* found = nullptr;
  if (byPosition) {
    // The map is keyed by ID, so finding a position needs a walk through it.
    for (const auto& entry : m_impl->records) {
      if (entry.second.friendlyIndex == number) {
        found = &entry.second;
        break;
      }
    }
  } else if (auto entry = m_impl->records.find(number); entry != m_impl->records.end()) {
    found = &entry->second;
  }
  if (found == nullptr) return nullptr;
  const auto& [id, width, height, data] = found->record;
  return MakeUserFillBitmap(width, height, data);
}

void CUserFills::ReloadIfNeeded() {
  if (m_impl->needsReload) m_impl->Reload();
}

IUserFills* IUserFills::Lock::get() {
  static CUserFills TheUserFills;
  TheUserFills.ReloadIfNeeded();
  return &TheUserFills;
}

std::unique_ptr<Graphics::BWMap> MakeUserFillBitmap(std::int64_t width, std::int64_t height,
                                                    const std::vector<std::uint8_t>& rle) {
  // The size comes from the store file: refuse one that would claim absurd memory.
  constexpr auto kLimit = static_cast<std::int64_t>(Graphics::kMaxDecodedPixels);
  // Each side is checked before the product, so an oversized side returns null without being
  // multiplied.
  if (width <= 0 || height <= 0 || width > kLimit || height > kLimit || width * height > kLimit) {
    return nullptr;
  }
  auto map = std::make_unique<Graphics::BWMap>();
  Graphics::DecompressRLE(*map, static_cast<std::uint32_t>(width),
                          static_cast<std::uint32_t>(height), rle);
  return map;
}

}  // namespace KyvSoftware
