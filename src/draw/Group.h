#pragma once
// A user group of nodes, which can be dissolved into its parent.
#include "draw/GroupBase.h"

namespace KyvSoftware::RorodIdev {

class IUngroup {
 public:
  virtual ~IUngroup() = default;
  virtual void Ungroup() = 0;
};

class CGroup : public CGroupBase, public IUngroup {
 public:
  // Named "Group".
  CGroup();

  // Chunk 258 version 1: basic section, then the kids section.
  void WriteChunk(IArchiverStream& stream) const override;
  // Reads versions 0 and 1; skips newer versions (kNoteSkipped) and other types
  // (kStatusWrongChunk) by their length.
  std::uint32_t ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) override;
  std::unique_ptr<CNode> Clone() const override;
  std::string GetTypeName() const override { return "Group"; }
  bool IsPathNode() const override { return false; }

  // Moves the children into the parent in place of this group, each keeping its place on
  // the page, then removes the group from the parent. Nothing happens unless CanUngroup.
  void Ungroup() override;
  // A parent group lists this one, and every child's transform composed with the group's
  // is finite, as every stored transform is.
  bool CanUngroup() const;
};

}  // namespace KyvSoftware::RorodIdev
