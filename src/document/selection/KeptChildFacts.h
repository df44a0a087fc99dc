#pragma once
// Facts of each child of a drawing's root, kept with their totals so that a question
// about the whole drawing asked after a small edit reads only the children written since
// the last answer. Facts::Of(child) finds a child's facts; Totals adds and takes away
// those of one child. The answer is what the totals of every child's facts found afresh
// would be: a child not named by the root's record of writes is as it was when read.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

template <class Facts, class Totals>
class KeptChildFacts {
 public:
  // Every child read: the entries and totals anew. Stops, keeping nothing, at the first
  // child whose facts `of` answers false for (the caller's answer is settled there).
  template <class Of>
  bool Rebuild(const CNode& root, Of&& of) {
    m_valid = false;
    m_entries.clear();
    m_totals = Totals{};
    for (const std::shared_ptr<CNode>& kid : root.GetKids()) {
      if (!kid) continue;
      Facts facts;
      if (!of(*kid, facts)) return false;
      m_totals.Add(facts);
      m_entries.push_back({kid.get(), kid, facts});
    }
    m_root = &root;
    m_mark = root.MarkChildren();
    m_valid = true;
    return true;
  }

  // The entries brought up to date by reading only the children written since the last
  // look (and, with handedOut, those below which curves were handed out); false where
  // that cannot be told or would not pay, and then Rebuild is to be called. `of` as for
  // Rebuild: false leaves nothing kept.
  template <class Of>
  bool Refresh(const CNode& root, bool handedOut, Of&& of) {
    if (!m_valid || m_root != &root) return false;
    m_valid = false;
    const std::vector<const CNode*>* written = root.ChildrenWrittenSince(m_mark);
    if (written == nullptr) return false;
    const std::vector<const CNode*>& curves = root.ChildrenWithCurvesHandedOut();
    const std::size_t named = written->size() + (handedOut ? curves.size() : 0);
    // Past a quarter of the children named, the walk of them all costs less.
    if (4 * named > m_entries.size() + 4 * kNear) return false;
    if (std::find(written->begin(), written->end(), nullptr) != written->end()) {
      // The list changed: the entries still serve while it holds as many children, all
      // but a few the same in the same places; a child new in its place is read anew.
      std::size_t at = 0;
      std::size_t replaced = 0;
      for (const std::shared_ptr<CNode>& kid : root.GetKids()) {
        if (!kid) continue;
        if (at >= m_entries.size()) return false;
        Entry& entry = m_entries[at++];
        if (entry.live == kid.get()) continue;
        if (++replaced > kNear) return false;
        Facts facts;
        if (!of(*kid, facts)) return false;
        m_totals.Remove(entry.facts);
        m_totals.Add(facts);
        entry = {kid.get(), kid, facts};
      }
      if (at != m_entries.size()) return false;
      m_index.clear();
    }
    std::size_t looked = 0;
    const auto place = [&](const CNode* child) -> Entry* {
      if (++looked < kNear) {
        for (Entry& entry : m_entries)
          if (entry.live == child) return &entry;
        return nullptr;
      }
      if (m_index.empty()) {
        m_index.reserve(m_entries.size());
        for (std::size_t i = 0; i < m_entries.size(); ++i) m_index.try_emplace(m_entries[i].live, i);
      }
      const auto found = m_index.find(child);
      return found == m_index.end() ? nullptr : &m_entries[found->second];
    };
    // Copied first: the record's answer is reused by its next reader.
    m_named.assign(written->begin(), written->end());
    if (handedOut) m_named.insert(m_named.end(), curves.begin(), curves.end());
    for (const CNode* child : m_named) {
      if (child == nullptr) continue;
      // A child named but no longer among the children is gone.
      Entry* entry = place(child);
      if (entry == nullptr) continue;
      const std::shared_ptr<CNode> live = entry->node.lock();
      if (!live) return false;
      Facts facts;
      if (!of(*live, facts)) return false;
      m_totals.Remove(entry->facts);
      m_totals.Add(facts);
      entry->facts = facts;
    }
    m_index.clear();
    m_mark = root.MarkChildren();
    m_valid = true;
    return true;
  }

  void Forget() {
    m_valid = false;
    m_entries.clear();
    m_root = nullptr;
  }
  bool Valid() const { return m_valid; }
  const Totals& GetTotals() const { return m_totals; }

  struct Entry {
    const CNode* live = nullptr;
    std::weak_ptr<CNode> node;
    Facts facts;
  };
  // In the order of the root's children (null entries passed over).
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  static constexpr std::size_t kNear = 8;

  std::vector<Entry> m_entries;
  Totals m_totals;
  CNode::ChildrenMark m_mark;
  const CNode* m_root = nullptr;
  bool m_valid = false;
  std::vector<const CNode*> m_named;
  std::unordered_map<const CNode*, std::size_t> m_index;
};

}  // namespace KyvSoftware::RorodIdev
