#pragma once
// GetBoundBox of path nodes in document space without the line, kept per node UUID together
// with everything the answer is made of: the path's kind, its transform in the document and
// the bits of its points and states. A node asked again answers from the cache only when
// all of those are what they were, whatever changed it and whether or not its change id
// was raised, so the answers are always those of GetBoundBox itself. By UUID, the copies an
// undo puts back are found as the paths they were made from.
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
  // GetBoundBox(node, false, CMatrix3x3()).
  optional<CommonTypes::RectF> BoundBox(const CNode& node);
  // Works out on the cores the answers BoundBox would compute for these nodes, so that
  // asking them next finds them kept; the answers are the same.
  void Prepare(const std::vector<const CNode*>& nodes);
  // Forgets the nodes not asked since the last call: a cache of the current selection
  // does not keep what was deleted or deselected long ago.
  void EndPass();
  std::size_t Size() const { return m_entries.size(); }
  // Answers computed since construction, for checking that unchanged paths are not.
  std::size_t Computed() const { return m_computed; }

 private:
  struct Entry {
    const std::type_info* kind = nullptr;
    CMatrix3x3 ctm;
    std::vector<std::uint32_t> shape;
    optional<CommonTypes::RectF> box;
    std::uint64_t pass = 0;
  };
  struct UuidHash {
    std::size_t operator()(const UUID& uuid) const;
  };
  std::unordered_map<UUID, Entry, UuidHash> m_entries;
  std::vector<std::uint32_t> m_scratch;
  std::uint64_t m_pass = 1;
  std::size_t m_asked = 0;
  std::size_t m_computed = 0;
};

}  // namespace KyvSoftware::RorodIdev
