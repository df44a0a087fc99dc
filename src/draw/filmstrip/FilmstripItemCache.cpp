#include "draw/filmstrip/FilmstripItemCache.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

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
};

std::string KeyOf(const std::string& type, const UUID& uuid, std::uint32_t changeID) {
  return type + ";" + UuidAsHexString(uuid.bytes.data()) + ";" + std::to_string(changeID);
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
    // The entries by the UUID of their key in one open-addressed block, those of one UUID
    // chained; each node met marks the entries of its own key. A set of the nodes' keys
    // would cost an allocation and a text's hash a node.
    std::vector<Items::iterator> entries;
    entries.reserve(m_items.size());
    for (auto entry = m_items.begin(); entry != m_items.end(); ++entry) entries.push_back(entry);
    std::size_t tableSize = 16;
    while (tableSize < 2 * entries.size()) tableSize *= 2;
    std::vector<std::uint32_t> first(tableSize, 0);  // an entry's index plus one; 0 is free
    std::vector<std::uint32_t> next(entries.size(), 0);
    const auto slotOf = [&](const UUID& uuid) {
      std::uint64_t low = 0, high = 0;
      std::memcpy(&low, uuid.bytes.data(), sizeof low);
      std::memcpy(&high, uuid.bytes.data() + sizeof low, sizeof high);
      std::size_t slot = static_cast<std::size_t>(low ^ (high * 0x9E3779B97F4A7C15ull)) & (tableSize - 1);
      while (first[slot] != 0 && entries[first[slot] - 1]->second.key->uuid != uuid) slot = (slot + 1) & (tableSize - 1);
      return slot;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!entries[i]->second.key) continue;
      const std::size_t slot = slotOf(entries[i]->second.key->uuid);
      next[i] = first[slot];
      first[slot] = static_cast<std::uint32_t>(i + 1);
    }
    std::vector<bool> live(entries.size(), false);
    FilmstripItemEnumerator walk = MakeFilmstripItemEnumerator(root);
    for (FilmstripEnumItem item = walk(); item.node != nullptr; item = walk()) {
      const CNode& node = *item.node;
      std::uint32_t at = first[slotOf(node.GetUuid())];
      if (at == 0) continue;
      const auto changeID = static_cast<std::uint32_t>(node.GetChangeID());
      const std::string type = node.GetTypeName();
      for (; at != 0; at = next[at - 1]) {
        const NodeKey& key = *entries[at - 1]->second.key;
        if (key.changeID == changeID && key.type == type) live[at - 1] = true;
      }
    }
    // In place: the entries kept are most of them, and copying each costs its key and picture.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!live[i]) m_items.erase(entries[i]);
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
