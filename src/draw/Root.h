#pragma once
// The top node of a drawing. Its chunk stores only the children.
#include <memory>

#include "draw/GroupBase.h"

namespace KyvSoftware::RorodIdev {

class CGroup;

class CRoot : public CGroupBase {
 public:
  CRoot() = default;

  // Chunk 257 version 0.
  void WriteChunk(IArchiverStream& stream) const override;
  // Only 257 version 0 is read; anything else is skipped by its length and answers
  // kStatusWrongChunk.
  std::uint32_t ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) override;
  std::unique_ptr<CNode> Clone() const override;
  // A root with this one's own attributes and no children, as Clone makes it before the
  // children: it draws no UUID of its own.
  std::unique_ptr<CRoot> CopyWithoutKids() const;
  std::string GetTypeName() const override { return "Root"; }
  bool IsPathNode() const override { return false; }

  // A new group (fresh UUID, identity, "Group") holding clones of the children; with
  // removeChildren the root's list is then emptied.
  std::unique_ptr<CGroup> ConvertToGroup(bool removeChildren);
};

}  // namespace KyvSoftware::RorodIdev
