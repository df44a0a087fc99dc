#include "draw/filmstrip/FilmstripItemCache.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "draw/filmstrip/FilmstripItemEnumerator.h"
#include "fundamentals/UuidGenerator.h"

namespace KyvSoftware::RorodIdev {

namespace {

// What a key made by MakeCacheKey is made of; two nodes have the same key exactly when
// these are the same.
struct NodeKey {
  std::string type;
  UUID uuid;
  std::uint32_t changeID = 0;
  friend bool operator==(const NodeKey&, const NodeKey&) = default;
};

struct NodeKeyHash {
  std::size_t operator()(const NodeKey& key) const {
    // The UUID's bytes are random already.
    std::uint64_t low = 0;
    std::memcpy(&low, key.uuid.bytes.data(), sizeof low);
    return static_cast<std::size_t>(low ^ (static_cast<std::uint64_t>(key.changeID) * 0x9E3779B97F4A7C15ull) ^
                                    std::hash<std::string>()(key.type));
  }
};

std::string KeyOf(const std::string& type, const UUID& uuid, std::uint32_t changeID) {
  return type + ";" + UuidAsHexString(uuid.bytes.data()) + ";" + std::to_string(changeID);
}

NodeKey NodeKeyOf(const CNode& node) {
  return {node.GetTypeName(), node.GetUuid(), static_cast<std::uint32_t>(node.GetChangeID())};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The parts of a key as MakeCacheKey makes it; none for any other text, which no node's
// key can equal.
optional<NodeKey> ParseKey(const std::string& key) {
  const std::size_t last = key.rfind(';');
  if (last == std::string::npos || last < 33 || key[last - 33] != ';') return {};
  static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  NodeKey parsed;
  parsed.type = key.substr(0, last - 33);
  for (int i = 0; i < 16; ++i) {
    const int high = HexDigit(key[last - 32 + 2 * i]), low = HexDigit(key[last - 31 + 2 * i]);
    if (high < 0 || low < 0) return {};
    parsed.uuid.bytes[static_cast<std::size_t>(kOrder[i])] = static_cast<std::uint8_t>(high * 16 + low);
  }
  std::uint64_t id = 0;
  for (std::size_t i = last + 1; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9' || i - last > 10) return {};
    id = id * 10 + static_cast<std::uint64_t>(key[i] - '0');
  }
  if (id > 0xFFFFFFFFull) return {};
  parsed.changeID = static_cast<std::uint32_t>(id);
  // Leading zeros and the like: what was read must be what MakeCacheKey would write.
  if (KeyOf(parsed.type, parsed.uuid, parsed.changeID) != key) return {};
  return parsed;
}

class FilmstripItemCache : public IFilmstripItemCache {
 public:
  FilmstripItemCache() { m_items.max_load_factor(1.0f); }

  std::string MakeCacheKey(const CNode* node) const override {
    return KeyOf(node->GetTypeName(), node->GetUuid(), static_cast<std::uint32_t>(node->GetChangeID()));
  }

  void StripRedundantCacheItems(const CNode* root) override {
    if (m_items.empty()) return;
    // The keys of the nodes met, by their parts: making the text of each costs more than
    // the rest of the walk.
    std::unordered_set<NodeKey, NodeKeyHash> live;
    live.max_load_factor(1.0f);
    FilmstripItemEnumerator next = MakeFilmstripItemEnumerator(root);
    for (FilmstripEnumItem item = next(); item.node != nullptr; item = next()) live.insert(NodeKeyOf(*item.node));
    // In place: the entries kept are most of them, and copying each costs its key and picture.
    for (auto entry = m_items.begin(); entry != m_items.end();) {
      const bool kept = entry->second.key && live.count(*entry->second.key) != 0;
      entry = kept ? std::next(entry) : m_items.erase(entry);
    }
  }

  optional<std::pair<std::string, FilmstripPicture>> find(const std::string& key) const override {
    const auto it = m_items.find(key);
    if (it == m_items.end()) return {};
    return std::pair<std::string, FilmstripPicture>(it->first, it->second.picture);
  }

  void insert(const std::string& key, FilmstripPicture picture) override {
    if (m_items.count(key) != 0) return;
    m_items.emplace(key, Stored{std::move(picture), ParseKey(key)});
  }

 private:
  struct Stored {
    FilmstripPicture picture;
    optional<NodeKey> key;
  };
  using Items = std::unordered_map<std::string, Stored>;
  Items m_items;
};

}  // namespace

std::unique_ptr<IFilmstripItemCache> MakeFilmstripItemCache() { return std::make_unique<FilmstripItemCache>(); }

}  // namespace KyvSoftware::RorodIdev
