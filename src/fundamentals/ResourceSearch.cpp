#include "fundamentals/ResourceSearch.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

#include "fundamentals/ConcurrentQueue.h"
#include "fundamentals/FolderWalk.h"
#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::KyvResources {

namespace {

namespace fs = std::filesystem;

const std::set<KnownTypes> kAllTypes = {
    KnownTypes::FabricBackground, KnownTypes::GarmentBackground,    KnownTypes::Bead,
    KnownTypes::Morlane,          KnownTypes::QuiltBlockBackground, KnownTypes::Font,
    KnownTypes::Frame,            KnownTypes::Flourish,             KnownTypes::ProjectInTheHoop,
};

bool HasResourceExtension(const std::wstring& path) {
  static const wchar_t kExtension[] = L".kyvres";
  constexpr std::size_t kLength = 7;
  if (path.size() < kLength) return false;
  for (std::size_t i = 0; i < kLength; ++i) {
    wchar_t c = path[path.size() - kLength + i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != kExtension[i]) return false;
  }
  return true;
}

void AccumulateKyvRes(const std::vector<std::wstring>& files, const std::set<KnownTypes>& types,
                      bool requireAssociatedFiles, std::vector<std::unique_ptr<IItem>>& out) {
  for (const std::wstring& file : files) {
    if (!HasResourceExtension(file)) continue;
    try {
      std::unique_ptr<IItem> item = MakeItemFromPath(file);
      if (types.count(item->GetKnownType()) == 0) continue;
      if (requireAssociatedFiles && !item->AssociatedFilesPresent()) continue;
      out.push_back(std::move(item));
    } catch (...) {
      // a file that cannot be judged is no candidate
    }
  }
}

fs::path AbsolutePath(const std::string& path) {
  fs::path result(path);
  if (!result.has_root_directory()) result = fs::current_path() / result;
  return result;
}

std::mutex mtxFindItemCache;

class FindItemCache {
 public:
  struct Key {
    std::wstring folder;
    std::string absolutePath;  // where the entry's file lay when it was made
    std::string uuid;
    KnownTypes type;
  };

  // Holds the cache mutex while it lives.
  class Accessor {
   public:
    explicit Accessor(FindItemCache& cache) : m_lock(mtxFindItemCache), m_cache(cache) {}
    FindItemCache* operator->() const { return &m_cache; }
    FindItemCache& operator*() const { return m_cache; }

   private:
    std::unique_lock<std::mutex> m_lock;
    FindItemCache& m_cache;
  };

  static Accessor the() {
    static FindItemCache cache;
    return Accessor(cache);
  }

  // A new key keeps its absolute path; an existing one only gets the new item path.
  void Insert(std::wstring folder, const fs::path& absolutePath, std::string uuid, KnownTypes type,
              std::string itemPath) {
    Key key{std::move(folder), absolutePath.string(), std::move(uuid), type};
    auto [it, inserted] = m_entries.try_emplace(std::move(key), itemPath);
    if (!inserted) it->second = std::move(itemPath);
  }

  void Clear() { m_entries.clear(); }

  // The item of the entry, made anew; the entry goes when its file is gone or no longer
  // holds this UUID and type.
  std::unique_ptr<IItem> Lookup(const std::wstring& folder, const std::string& uuid, KnownTypes type) {
    const auto it = m_entries.find(Key{folder, {}, uuid, type});
    if (it == m_entries.end()) return nullptr;
    std::error_code error;
    const fs::file_status status = fs::status(it->first.absolutePath, error);
    if (error || status.type() == fs::file_type::not_found) {
      m_entries.erase(it);
      return nullptr;
    }
    std::unique_ptr<IItem> item = MakeItemFromPath(Utf8ToUtf16(it->second));
    bool same = false;
    try {
      same = item->GetKnownType() == type && item->GetUUID() == uuid;
    } catch (...) {
    }
    if (!same) {
      m_entries.erase(it);
      return nullptr;
    }
    return item;
  }

 private:
  struct KeyLess {
    bool operator()(const Key& a, const Key& b) const {
      return std::tie(a.folder, a.uuid, a.type) < std::tie(b.folder, b.uuid, b.type);
    }
  };

  std::map<Key, std::string, KeyLess> m_entries;
};

// Run while the cache accessor is held.
std::unique_ptr<IItem> FindItemCached(FindItemCache& cache, const std::wstring& folder,
                                      const std::string& uuid, const KnownTypes& type) {
  if (type != KnownTypes::All) return cache.Lookup(folder, uuid, type);
  for (KnownTypes each : kAllTypes) {
    if (std::unique_ptr<IItem> item = cache.Lookup(folder, uuid, each)) return item;
  }
  return nullptr;
}

// A folder and the full paths of its files; an empty one ends the worker.
using Batch = std::pair<std::wstring, std::vector<std::wstring>>;

enum : std::int32_t { kWalking = 0, kFound = 1, kWalkFinished = 2 };

struct SearchState {
  concurrent_queue<Batch> queue;
  std::atomic<std::int32_t> state{kWalking};
  std::mutex resultMutex;
  std::unique_ptr<IItem> result;
  std::wstring folder;
  std::string uuid;
  KnownTypes type;
};

bool Wanted(const IItem& item, const SearchState& search) {
  return search.type == KnownTypes::All || item.GetKnownType() == search.type;
}

void Worker(SearchState& search) {
  try {
    const std::set<KnownTypes> types =
        search.type == KnownTypes::All ? kAllTypes : std::set<KnownTypes>{search.type};
    for (;;) {
      Batch batch = search.queue.pop();
      if (search.state.load() == kWalkFinished && batch.first.empty() && batch.second.empty()) return;

      std::vector<std::unique_ptr<IItem>> items;
      AccumulateKyvRes(batch.second, types, true, items);
      {
        FindItemCache::Accessor cache = FindItemCache::the();
        for (const auto& item : items) {
          try {
            if (!Wanted(*item, search)) continue;
            cache->Insert(search.folder, AbsolutePath(item->GetPath()), item->GetUUID(),
                          item->GetKnownType(), item->GetPath());
          } catch (...) {
          }
        }
      }

      std::unique_ptr<IItem> match;
      for (auto& item : items) {
        try {
          if (item->GetUUID() == search.uuid && Wanted(*item, search)) {
            match = std::move(item);
            break;
          }
        } catch (...) {
        }
      }
      if (!match) continue;

      search.state.exchange(kFound);
      std::lock_guard<std::mutex> resultLock(search.resultMutex);
      if (!search.result) {
        FindItemCache::Accessor cache = FindItemCache::the();
        cache->Insert(search.folder, AbsolutePath(match->GetPath()), search.uuid,
                      match->GetKnownType(), match->GetPath());
        search.result = std::move(match);
      }
      return;
    }
  } catch (...) {
    // the search ends with whatever the result holds
  }
}

}  // namespace

std::vector<std::unique_ptr<IItem>> EnumerateItemsByKnownTypes(std::string folder,
                                                               const std::set<KnownTypes>& types,
                                                               bool requireAssociatedFiles,
                                                               bool recurse) {
  if (types.count(KnownTypes::All) != 0) {
    return EnumerateItemsByKnownTypes(std::move(folder), kAllTypes, requireAssociatedFiles, recurse);
  }
  std::vector<std::unique_ptr<IItem>> items;
  FindFilesInFolder(
      Utf8ToUtf16(folder),
      [&](const std::wstring&, const std::vector<std::wstring>& files) {
        if (!files.empty()) AccumulateKyvRes(files, types, requireAssociatedFiles, items);
        return true;
      },
      recurse);
  return items;
}

std::unique_ptr<IItem> FindItemWithUUIDAndType(std::wstring folder, std::string uuid, KnownTypes type) {
  {
    FindItemCache::Accessor cache = FindItemCache::the();
    if (std::unique_ptr<IItem> hit = FindItemCached(*cache, folder, uuid, type)) return hit;
  }

  SearchState search;
  search.folder = folder;
  search.uuid = std::move(uuid);
  search.type = type;
  std::thread worker(Worker, std::ref(search));

  // Also when the walk throws: the worker gets its end marker and is joined.
  struct EndWorker {
    SearchState& search;
    std::thread& worker;
    ~EndWorker() {
      search.state.exchange(kWalkFinished);
      search.queue.push(Batch());
      worker.join();
    }
  };
  {
    EndWorker end{search, worker};
    FindFilesInFolder(
        std::move(folder),
        [&search](std::wstring visited, std::vector<std::wstring> files) {
          search.queue.push(Batch(std::move(visited), std::move(files)));
          return search.state.load() != kFound;
        },
        true);
  }

  std::lock_guard<std::mutex> resultLock(search.resultMutex);
  return std::move(search.result);
}

void ClearCacheForFindItem() { FindItemCache::the()->Clear(); }

}  // namespace KyvSoftware::KyvResources
