/*
 * Reads, writes and copies the top node of a drawing and turns it into a group; Clone takes a
 * childless copy from CopyWithoutKids and then fills in the children.
 */
#include "draw/Root.h"

#include "draw/ChunkIO.h"
#include "draw/Group.h"
#include "draw/io/NodeChunks.h"

namespace KyvSoftware::RorodIdev {

void CRoot::WriteChunk(IArchiverStream& stream) const { Chunks::WriteRootChunkV0(*this, stream); }

std::uint32_t CRoot::ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) {
  Chunks::ChunkHeader header;
  if (!Chunks::ReadChunkHeader(stream, header)) return Chunks::kStatusWrongChunk;
  if (inspector != nullptr) inspector->OnChunkHeader(header.type, header.version);
  if (header.type == Chunks::kChunkRoot && header.version == 0) return ReadKidsChunk(stream, inspector);
  // The header is already consumed, so the body has to go too before a sibling chunk can be read.
  Chunks::SkipChunk(stream, header);
  return Chunks::kStatusWrongChunk;
}

std::unique_ptr<CNode> CRoot::Clone() const {
  std::unique_ptr<CRoot> copy = CopyWithoutKids();
  copy->CloneKidsFrom(*this);
  return copy;
}

std::unique_ptr<CRoot> CRoot::CopyWithoutKids() const {
  auto copy = MakeForCopy([] { return std::make_unique<CRoot>(); });
  copy->CopyFrom(*this);
  return copy;
}

std::unique_ptr<CGroup> CRoot::ConvertToGroup(bool removeChildren) {
  auto group = std::make_unique<CGroup>();
  for (const auto& k : GetKids())
    if (k) group->ChildAdd(k->Clone());
  // The clones above are made first because clearing drops the root's hold on its children.
  if (removeChildren) GetKids().clear();
  return group;
}

}  // namespace KyvSoftware::RorodIdev
