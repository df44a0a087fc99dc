/*
 * Saves a group of nodes as one framed chunk, reads it back, copies it and dissolves it into its
 * parent. The child list itself is handled by the base class, whose reader calls ReadChunk here
 * again for nested groups. Dissolving first asks CanUngroup and then edits the parent's list
 * directly.
 */
#include "draw/Group.h"

#include <algorithm>

#include "draw/ChunkIO.h"
#include "draw/DrawingRange.h"

namespace KyvSoftware::RorodIdev {

CGroup::CGroup() { SetName(L"Group"); }

void CGroup::WriteChunk(IArchiverStream& stream) const {
  Chunks::WriteChunkFrame(stream, {Chunks::kChunkGroup, 1}, [&] {
    WriteChunkBasic(stream);
    WriteKidsChunk(stream);
  });
}

std::uint32_t CGroup::ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) {
  Chunks::ChunkHeader header;
  if (!Chunks::ReadChunkHeader(stream, header)) return Chunks::kStatusWrongChunk;
  if (inspector != nullptr) inspector->OnChunkHeader(header.type, header.version);
  if (header.type != Chunks::kChunkGroup) {
    Chunks::SkipChunk(stream, header);
    return Chunks::kStatusWrongChunk;
  }
  if (header.version >= 2)
    return Chunks::SkipChunk(stream, header) ? Chunks::kNoteSkipped : Chunks::kStatusWrongChunk;

  if (header.version == 0) {
    for (int i = 0; i < 6; ++i)
      if (!Chunks::ReadF32(stream, GetMatrix()[i])) return Chunks::kNoteCutShort;
  } else if (!ReadChunkBasic(stream)) {
    return Chunks::kNoteCutShort;
  }
  // Checked before the kids are read, so a group with a non-finite transform is refused before it
  // has children.
  if (!IsFiniteTransform(GetMatrix())) return Chunks::kStatusBadRecord;
  return ReadKidsChunk(stream, inspector);
}

std::unique_ptr<CNode> CGroup::Clone() const {
  auto copy = MakeForCopy([] { return std::make_unique<CGroup>(); });
  copy->CopyFrom(*this);
  copy->CloneKidsFrom(*this);
  return copy;
}

bool CGroup::CanUngroup() const {
  const auto* parent = dynamic_cast<const CGroupBase*>(GetParent());
  // The parent link alone proves nothing, because ChildRemove by pointer leaves it set. The
  // optional is tested for being set, so a group at index 0 passes.
  if (parent == nullptr || !parent->IndexOfChild(this)) return false;
  // A product that overflows would give a drawing that saves but never loads again.
  for (const auto& child : GetKids())
    if (child && !IsFiniteTransform(GetMatrix() * child->GetMatrix())) return false;
  return true;
}

void CGroup::Ungroup() {
  if (!CanUngroup()) return;
  auto* parent = dynamic_cast<CGroupBase*>(GetParent());
  Kids& siblings = parent->GetKids();
  const auto entry =
      std::find_if(siblings.begin(), siblings.end(), [this](const auto& k) { return k.get() == this; });
  // The parent may hold the last reference to this group; keep it alive to the end.
  const std::shared_ptr<CNode> self = *entry;

  for (const auto& child : GetKids()) {
    if (!child) continue;
    child->SetMatrix(GetMatrix() * child->GetMatrix());
    // Inserting before entry keeps the stacking order: X, G, Y with A and B in G becomes X, A, B,
    // Y. The loop needs entry to stay valid across insertions, as a linked list guarantees.
    siblings.insert(entry, child);
    child->SetParent(parent);
    IncrementChangeIDDeep(*child, true);
  }
  SetParent(nullptr);
  siblings.erase(entry);
}

}  // namespace KyvSoftware::RorodIdev
