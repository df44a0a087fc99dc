#include "draw/filmstrip/FilmstripItemCache.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "draw/SameSubtree.h"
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
    if (m_items.empty()) {
      m_memos.clear();
      m_counts.clear();
      m_inserted.clear();
      m_askEvery = false;
      return;
    }
    // A root the walk meets itself is stripped by the whole walk, without the record.
    if (root == nullptr || root->GetTypeName() != kSkippedType) {
      StripByTheWholeWalk(root);
      return;
    }
    std::vector<std::string> expected;
    if (GenerationChecksOn()) expected = KeptByTheWholeWalk(root);
    StripByWhatChanged(*root);
    if (GenerationChecksOn()) CheckKept(expected);
  }

  optional<std::pair<std::string, FilmstripPicture>> find(const std::string& key) const override {
    const auto it = m_items.find(key);
    if (it == m_items.end()) return {};
    return std::pair<std::string, FilmstripPicture>(it->first, it->second.picture);
  }

  void insert(const std::string& key, FilmstripPicture picture) override {
    if (m_items.count(key) != 0) return;
    m_items.emplace(key, Stored{std::move(picture), ParseKey(key)});
    // Past a few thousand, every entry is looked at by the next strip anyway.
    if (m_askEvery) return;
    if (m_inserted.size() < kMostInserted)
      m_inserted.push_back(key);
    else
      m_askEvery = true;
  }

 private:
  struct Stored {
    FilmstripPicture picture;
    optional<NodeKey> key;
  };
  using Items = std::unordered_map<std::string, Stored>;

  struct KeyHash {
    std::size_t operator()(const NodeKey& key) const {
      std::uint64_t low = 0, high = 0;
      std::memcpy(&low, key.uuid.bytes.data(), sizeof low);
      std::memcpy(&high, key.uuid.bytes.data() + sizeof low, sizeof high);
      return static_cast<std::size_t>(low ^ (high * 0x9E3779B97F4A7C15ull) ^ key.changeID);
    }
  };
  struct KeyEqual {
    bool operator()(const NodeKey& a, const NodeKey& b) const {
      return a.changeID == b.changeID && a.uuid == b.uuid && a.type == b.type;
    }
  };
  // The keys of the nodes the walk meets in one child of the root and below, as they were
  // when the child had the generation given: a child with that generation still has them.
  // Most children are paths alone: their key is kept without a list of its own.
  struct Memo {
    const CNode* node;
    std::uint64_t generation;
    std::size_t count = 0;
    NodeKey first;
    std::vector<NodeKey> more;
    template <class Visit>
    void ForEachKey(Visit&& visit) const {
      if (count == 0) return;
      visit(first);
      for (const NodeKey& key : more) visit(key);
    }
  };
  static constexpr const char* kSkippedType = "Root";
  static constexpr std::size_t kMostInserted = 4096;
  static constexpr std::size_t kNear = 8;

  static void KeysBelow(const CNode& top, Memo& memo) {
    const auto add = [&memo](const CNode& node) {
      std::string type = node.GetTypeName();
      if (type == kSkippedType) return;
      NodeKey key{std::move(type), node.GetUuid(), static_cast<std::uint32_t>(node.GetChangeID())};
      if (memo.count++ == 0)
        memo.first = std::move(key);
      else
        memo.more.push_back(std::move(key));
    };
    if (top.GetKids().empty()) {
      add(top);
      return;
    }
    std::vector<const CNode*> pending{&top};
    while (!pending.empty()) {
      const CNode& node = *pending.back();
      pending.pop_back();
      add(node);
      for (const std::shared_ptr<CNode>& kid : node.GetKids())
        if (kid) pending.push_back(kid.get());
    }
  }

  // The place of the last strip's record of node within kNear places of at; the record's
  // size for none.
  std::size_t NearMemo(std::size_t at, const CNode* node) const {
    const std::size_t from = at > kNear ? at - kNear : 0;
    const std::size_t to = std::min(m_memos.size(), at + kNear + 1);
    for (std::size_t i = from; i < to; ++i)
      if (m_memos[i].node == node) return i;
    return m_memos.size();
  }

  // Keys met by every child of the root are counted; a child with the generation of its
  // record keeps its keys without being read, so a strip after an edit reads what changed:
  // the children written since, and the entries inserted since or whose key no node has
  // any more.
  // The record of a child as it is now, its keys counted in.
  Memo Recorded(const CNode& kid) {
    Memo memo{&kid, kid.GetGeneration(), 0, {}, {}};
    KeysBelow(kid, memo);
    memo.ForEachKey([this](const NodeKey& key) { ++m_counts[key]; });
    return memo;
  }

  void StripByWhatChanged(const CNode& root) {
    const CNode::Kids& kids = root.GetKids();
    if (m_counts.empty()) m_counts.reserve(kids.size());
    // Keys counted down to none; their entries go at the end unless counted in again, so
    // that a key that only moved keeps its entry.
    std::vector<NodeKey> dropped;
    const auto countOut = [this, &dropped](const Memo& memo) {
      memo.ForEachKey([this, &dropped](const NodeKey& key) {
        const auto it = m_counts.find(key);
        if (it != m_counts.end() && --it->second == 0) dropped.push_back(key);
      });
    };
    if (!RecordWritten(root, countOut)) {
      // Mostly every child is the one of its place: the records are brought up to date
      // where they are.
      std::size_t place = 0;
      auto kid = kids.begin();
      for (; kid != kids.end(); ++kid) {
        if (!*kid) continue;
        if (place >= m_memos.size() || m_memos[place].node != kid->get()) break;
        Memo& memo = m_memos[place++];
        if (memo.generation == (*kid)->GetGeneration()) continue;
        countOut(memo);
        memo = Recorded(**kid);
      }
      if (kid != kids.end() || place != m_memos.size()) Rerecord(kids, countOut);
    }
    m_markedRoot = &root;
    m_mark = root.MarkChildren();
    for (const NodeKey& key : dropped) {
      const auto it = m_counts.find(key);
      if (it == m_counts.end() || it->second != 0) continue;
      m_counts.erase(it);
      m_items.erase(KeyOf(key.type, key.uuid, key.changeID));
    }
    const auto kept = [this](const Stored& stored) { return stored.key && m_counts.count(*stored.key) != 0; };
    if (m_askEvery) {
      for (auto entry = m_items.begin(); entry != m_items.end();)
        entry = kept(entry->second) ? std::next(entry) : m_items.erase(entry);
    } else {
      for (const std::string& key : m_inserted) {
        const auto entry = m_items.find(key);
        if (entry != m_items.end() && !kept(entry->second)) m_items.erase(entry);
      }
    }
    m_inserted.clear();
    m_askEvery = false;
  }

  // The records of the children the root names as written since the last strip brought up
  // to date, where it names them and a few; false, nothing done, where it does not. Where
  // the list of children changed, it still serves while it holds as many children, all but
  // a few in the places of their records.
  template <class CountOut>
  bool RecordWritten(const CNode& root, const CountOut& countOut) {
    if (m_markedRoot != &root || m_memos.empty()) return false;
    const std::vector<const CNode*>* written = root.ChildrenWrittenSince(m_mark);
    if (written == nullptr || written->size() > 2 * kNear) return false;
    std::array<std::pair<std::size_t, const CNode*>, kNear> replaced{};
    std::size_t replacedCount = 0;
    if (std::find(written->begin(), written->end(), nullptr) != written->end()) {
      std::size_t at = 0;
      for (const std::shared_ptr<CNode>& kid : root.GetKids()) {
        if (!kid) continue;
        if (at >= m_memos.size()) return false;
        if (m_memos[at].node != kid.get()) {
          if (replacedCount == kNear) return false;
          replaced[replacedCount++] = {at, kid.get()};
        }
        ++at;
      }
      if (at != m_memos.size()) return false;
    }
    const auto isReplaced = [&](std::size_t at) {
      for (std::size_t i = 0; i < replacedCount; ++i)
        if (replaced[i].first == at) return true;
      return false;
    };
    // Each child named at every place of its records; one gone since is at none.
    std::vector<std::size_t> places;
    for (const CNode* child : *written) {
      if (child == nullptr) continue;
      const auto isChild = [child](const Memo& memo) { return memo.node == child; };
      for (auto it = std::find_if(m_memos.begin(), m_memos.end(), isChild); it != m_memos.end();
           it = std::find_if(it + 1, m_memos.end(), isChild)) {
        const auto at = static_cast<std::size_t>(it - m_memos.begin());
        if (!isReplaced(at)) places.push_back(at);
      }
    }
    for (std::size_t i = 0; i < replacedCount; ++i) {
      countOut(m_memos[replaced[i].first]);
      m_memos[replaced[i].first] = Recorded(*replaced[i].second);
    }
    for (const std::size_t at : places) {
      Memo& memo = m_memos[at];
      if (memo.generation == memo.node->GetGeneration()) continue;
      countOut(memo);
      memo = Recorded(*memo.node);
    }
    return true;
  }

  // The records made anew in the order of kids, each child's last record taken where it has
  // the generation of then.
  template <class CountOut>
  void Rerecord(const CNode::Kids& kids, const CountOut& countOut) {
    std::vector<Memo> memos;
    memos.reserve(kids.size());
    std::vector<bool> reused(m_memos.size(), false);
    std::unordered_map<const CNode*, std::size_t> earlier;
    bool indexed = false;
    std::ptrdiff_t shift = 0;
    std::size_t misses = 0;
    for (const std::shared_ptr<CNode>& kid : kids) {
      if (!kid) continue;
      // Mostly where the last child found was, one on; else near it: an insert or removal
      // of a few children shifts the rest by as many.
      const std::size_t at = memos.size() + static_cast<std::size_t>(shift);
      std::size_t found = m_memos.size();
      std::size_t near = m_memos.size();
      if (at < m_memos.size() && m_memos[at].node == kid.get()) {
        found = at;
      } else if (!indexed && (near = NearMemo(at, kid.get())) < m_memos.size()) {
        found = near;
      } else if (indexed || ++misses > kNear) {
        // Past a few children not found near their places the index pays.
        if (!indexed) {
          indexed = true;
          earlier.reserve(m_memos.size());
          for (std::size_t i = 0; i < m_memos.size(); ++i) earlier.try_emplace(m_memos[i].node, i);
        }
        const auto it = earlier.find(kid.get());
        if (it != earlier.end()) found = it->second;
      }
      if (found < m_memos.size())
        shift = static_cast<std::ptrdiff_t>(found) - static_cast<std::ptrdiff_t>(memos.size());
      if (found < m_memos.size() && !reused[found] && m_memos[found].generation == kid->GetGeneration()) {
        reused[found] = true;
        memos.push_back(std::move(m_memos[found]));
        continue;
      }
      memos.push_back(Recorded(*kid));
    }
    for (std::size_t i = 0; i < m_memos.size(); ++i)
      if (!reused[i]) countOut(m_memos[i]);
    m_memos = std::move(memos);
  }

  // The keys of the entries the whole walk keeps.
  std::vector<std::string> KeptByTheWholeWalk(const CNode* root) const {
    std::unordered_map<NodeKey, char, KeyHash, KeyEqual> met;
    FilmstripItemEnumerator walk = MakeFilmstripItemEnumerator(root);
    for (FilmstripEnumItem item = walk(); item.node != nullptr; item = walk()) {
      const CNode& node = *item.node;
      met.try_emplace({node.GetTypeName(), node.GetUuid(), static_cast<std::uint32_t>(node.GetChangeID())}, 0);
    }
    std::vector<std::string> kept;
    for (const auto& [key, stored] : m_items)
      if (stored.key && met.count(*stored.key) != 0) kept.push_back(key);
    std::sort(kept.begin(), kept.end());
    return kept;
  }

  void CheckKept(const std::vector<std::string>& expected) const {
    std::vector<std::string> kept;
    kept.reserve(m_items.size());
    for (const auto& entry : m_items) kept.push_back(entry.first);
    std::sort(kept.begin(), kept.end());
    if (kept == expected) return;
    std::fprintf(stderr, "the thumbnails kept differ from those of the whole walk (%zu against %zu)\n", kept.size(),
                 expected.size());
    std::abort();
  }

  // The entries by the UUID of their key in one open-addressed block, those of one UUID
  // chained; each node met marks the entries of its own key. A set of the nodes' keys
  // would cost an allocation and a text's hash a node.
  void StripByTheWholeWalk(const CNode* root) {
    m_memos.clear();
    m_counts.clear();
    m_inserted.clear();
    // The record starts again from every entry.
    m_askEvery = true;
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

  Items m_items;
  // Of the last strip by what changed, the root's children in order; empty after a strip
  // by the whole walk.
  std::vector<Memo> m_memos;
  std::unordered_map<NodeKey, std::uint32_t, KeyHash, KeyEqual> m_counts;
  // Entries inserted since the last strip, unless every entry is to be looked at.
  std::vector<std::string> m_inserted;
  bool m_askEvery = true;
  // The root of the last strip by what changed and a mark of its children then.
  const CNode* m_markedRoot = nullptr;
  CNode::ChildrenMark m_mark;
};

}  // namespace

std::unique_ptr<IFilmstripItemCache> MakeFilmstripItemCache() { return std::make_unique<FilmstripItemCache>(); }

}  // namespace KyvSoftware::RorodIdev
