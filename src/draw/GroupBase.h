#pragma once
// A node that holds children: the child operations and the kids section of node chunks
// (a packed child count, then each child's whole chunk).
#include <memory>

#include "draw/Node.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class CGroupBase : public CNode {
 public:
  // Appends the child and makes this group its parent.
  void ChildAdd(std::shared_ptr<CNode> child);
  void ChildAdd(std::unique_ptr<CNode> child);
  // Inserts before the child at index (index == count appends) and adopts the child.
  // Throws std::out_of_range for an index beyond the count.
  void ChildInsert(std::shared_ptr<CNode> child, unsigned index);
  // Removes the first entry holding child; its parent link is left as it was.
  bool ChildRemove(CNode* child);
  // Clears the parent link of the child at index, then removes it. Throws
  // std::out_of_range for an index not below the count.
  void ChildRemove(unsigned index);
  // The first entry holding old gets replacement, which is adopted; old's link stays.
  void ChildReplace(const CNode* old, std::shared_ptr<CNode> replacement);
  // Throws std::out_of_range for an index not below the count.
  std::shared_ptr<CNode> GetChild(unsigned index) const;
  optional<unsigned> IndexOfChild(const CNode* child) const;

  void WriteKidsChunk(IArchiverStream& stream) const;
  // Reads a kids section, appending the children read (groups left empty are dropped).
  // Answers 0, the notes gathered, kNoteCutShort when the list ends early (the children
  // read so far stay), or the first child's error.
  std::uint32_t ReadKidsChunk(IArchiverStream& stream, INodeReadInspector* inspector);
  static void WriteKidsChunkFn(std::shared_ptr<CNode> child, IArchiverStream* stream);

 protected:
  CGroupBase() = default;
  // Appends clones of source's children.
  void CloneKidsFrom(const CGroupBase& source);
};

}  // namespace KyvSoftware::RorodIdev
