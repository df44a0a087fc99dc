#include "draw/filmstrip/FilmstripItemCache.h"

#include <cstdint>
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
    std::unordered_set<std::string> live;
    live.max_load_factor(1.0f);
    FilmstripItemEnumerator next = MakeFilmstripItemEnumerator(root);
    for (FilmstripEnumItem item = next(); item.node != nullptr; item = next()) live.insert(MakeCacheKey(item.node));

    Items kept;
    kept.max_load_factor(m_items.max_load_factor());
    for (const auto& entry : m_items)
      if (live.count(entry.first) != 0) kept.insert(entry);
    m_items = std::move(kept);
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
