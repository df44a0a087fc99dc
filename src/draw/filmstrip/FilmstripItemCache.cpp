#include "draw/filmstrip/FilmstripItemCache.h"

#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "draw/filmstrip/FilmstripItemEnumerator.h"
#include "fundamentals/UuidGenerator.h"

namespace KyvSoftware::RorodIdev {

namespace {

class FilmstripItemCache : public IFilmstripItemCache {
 public:
  FilmstripItemCache() { m_items.max_load_factor(1.0f); }

  std::string MakeCacheKey(const CNode* node) const override {
    return node->GetTypeName() + ";" + UuidAsHexString(node->GetUuid().bytes.data()) + ";" +
           std::to_string(static_cast<std::uint32_t>(node->GetChangeID()));
  }

  void StripRedundantCacheItems(const CNode* root) override {
    if (m_items.empty()) return;
    std::unordered_set<std::string> live;
    live.max_load_factor(1.0f);
    FilmstripItemEnumerator next = MakeFilmstripItemEnumerator(root);
    for (FilmstripEnumItem item = next(); item.node != nullptr; item = next()) live.insert(MakeCacheKey(item.node));
    // In place: the entries kept are most of them, and copying each costs its key and picture.
    for (auto entry = m_items.begin(); entry != m_items.end();) {
      entry = live.count(entry->first) != 0 ? std::next(entry) : m_items.erase(entry);
    }
  }

  optional<std::pair<std::string, FilmstripPicture>> find(const std::string& key) const override {
    const auto it = m_items.find(key);
    if (it == m_items.end()) return {};
    return std::pair<std::string, FilmstripPicture>(it->first, it->second);
  }

  void insert(const std::string& key, FilmstripPicture picture) override { m_items.emplace(key, std::move(picture)); }

 private:
  using Items = std::unordered_map<std::string, FilmstripPicture>;
  Items m_items;
};

}  // namespace

std::unique_ptr<IFilmstripItemCache> MakeFilmstripItemCache() { return std::make_unique<FilmstripItemCache>(); }

}  // namespace KyvSoftware::RorodIdev
