#pragma once
// GetBoundBox of path nodes in document space without the line, kept per node UUID together
// with everything the answer is made of: the path's kind, its transform in the document and
// the stamps of its curves (which name what their points and states hold). A node asked
// again answers from the cache only when all of those are what they were, whatever changed
// it and whether or not its change id was raised, so the answers are always those of
// GetBoundBox itself. By UUID, the copies an undo puts back are found as the paths they
// were made from (a copy keeps its curves' stamps); each node keeps its answer before the
// last too, which an undo of an edit brings back.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "draw/Matrix3x3.h"
#include "draw/Node.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class PathBoundsCache {
 public:
  // What the cache keeps of nodes not asked in a pass, in curves: some 16 MB at most.
  static constexpr std::size_t kKeptWords = std::size_t{1} << 16;
  explicit PathBoundsCache(std::size_t keptWords = kKeptWords) : m_keptWords(keptWords) {}

  // GetBoundBox(node, false, CMatrix3x3()).
  optional<CommonTypes::RectF> BoundBox(const CNode& node);
  // Works out on the cores the answers BoundBox would compute for these nodes, so that
  // asking them next finds them kept; the answers are the same.
  void Prepare(const std::vector<const CNode*>& nodes);
  // Takes in the answers another cache worked out, as asked in this pass: a drawing
  // bounded on the thread that read it, before it joins the document. Answers this cache
  // holds already stay; none counts as computed here. other ends empty.
  void Adopt(PathBoundsCache&& other);
  // Ends a pass. Nodes not asked in it are kept while all the cache holds stays within the
  // words given at construction (a selection made again, or brought back by an undo, is
  // then known); beyond, they are forgotten, and then the answers before the last.
  void EndPass();
  std::size_t Size() const { return m_entries.size(); }
  // Answers computed since construction, for checking that unchanged paths are not.
  std::size_t Computed() const { return m_computed; }

 private:
  struct Version {
    const std::type_info* kind = nullptr;
    CMatrix3x3 ctm;
    std::vector<std::uint64_t> shape;  // the curves' stamps
    optional<CommonTypes::RectF> box;
  };
  struct Entry {
    Version now;
    Version before;
    std::uint64_t pass = 0;
  };
  // The version of entry that answers for the node as it is, brought to now; null if
  // neither does.
  const Version* Find(Entry& entry, const CNode& node, const std::type_info* kind, const CMatrix3x3& ctm);
  // A new answer for the entry, the one before kept.
  void Put(Entry& entry, Version version);
  struct UuidHash {
    std::size_t operator()(const UUID& uuid) const;
  };
  std::unordered_map<UUID, Entry, UuidHash> m_entries;
  std::uint64_t m_pass = 1;
  std::size_t m_asked = 0;
  std::size_t m_computed = 0;
  std::size_t m_words = 0;  // stamps of every version
  std::size_t m_keptWords;
};

}  // namespace KyvSoftware::RorodIdev
