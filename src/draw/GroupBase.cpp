/*
 * Maintains a node's child list, stores it as a count followed by the children's chunks, and
 * copies it. Reading looks at a child's header, rewinds, and lets a node of the matching type read
 * the whole chunk; a nested group thereby comes back into ReadKidsChunk. A depth count kept per
 * thread bounds that recursion. Empty entries are allowed in the list, but neither writing nor
 * cloning carries them over.
 */
#include "draw/GroupBase.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "draw/ChunkIO.h"
#include "draw/Group.h"
#include "draw/PathFactory.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Nesting of kids sections being read on this thread; stored data could otherwise nest
// groups deeply enough to exhaust the stack.
thread_local unsigned t_readDepth = 0;

// Counts one level for as long as it lives, so each return from the reader gives the level back.
// It can't be copied, since a copy would count down without having counted up. The outermost
// section is level 1, so a level equal to kMaxNestingDepth still passes.
class ReadDepthGuard {
 public:
  ReadDepthGuard() { ++t_readDepth; }
  ~ReadDepthGuard() { --t_readDepth; }
  ReadDepthGuard(const ReadDepthGuard&) = delete;
  ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;
  bool TooDeep() const { return t_readDepth > Chunks::kMaxNestingDepth; }
};

// An index equal to the count is refused too, because the iterator returned is dereferenced and
// erased.
CNode::Kids::iterator EntryAt(CNode::Kids& kids, unsigned index, const char* what) {
  if (index >= kids.size()) throw std::out_of_range(what);
  return std::next(kids.begin(), index);
}

bool IsPathChunkType(std::uint16_t type) {
  return type >= Chunks::kChunkCardinalPath && type <= Chunks::kChunkKyvCurvePath;
}

}  // namespace

void CGroupBase::ChildAdd(std::shared_ptr<CNode> child) {
  if (child) child->SetParent(this);
  // The parent is set first because the move leaves child empty. A null child is stored as an
  // empty entry.
  GetKids().push_back(std::move(child));
}

void CGroupBase::ChildAdd(std::unique_ptr<CNode> child) { ChildAdd(std::shared_ptr<CNode>(std::move(child))); }

void CGroupBase::ChildInsert(std::shared_ptr<CNode> child, unsigned index) {
  Kids& kids = GetKids();
  if (index > kids.size()) throw std::out_of_range("ChildInsert: index beyond the child count");
  if (child) child->SetParent(this);
  kids.insert(std::next(kids.begin(), index), std::move(child));
}

bool CGroupBase::ChildRemove(CNode* child) {
  Kids& kids = GetKids();
  // A null argument matches the first empty entry and removes it.
  const auto it = std::find_if(kids.begin(), kids.end(), [child](const auto& k) { return k.get() == child; });
  if (it == kids.end()) return false;
  kids.erase(it);
  return true;
}

void CGroupBase::ChildRemove(unsigned index) {
  Kids& kids = GetKids();
  const auto it = EntryAt(kids, index, "ChildRemove: index not below the child count");
  const std::shared_ptr<CNode> removed = *it;  // released after the entry is gone
  if (removed) removed->SetParent(nullptr);
  kids.erase(it);
}

// A null replacement leaves an empty entry, so later indices don't shift. If the list held the
// last reference to old, that node is destroyed by the assignment.
void CGroupBase::ChildReplace(const CNode* old, std::shared_ptr<CNode> replacement) {
  if (old == nullptr) return;
  Kids& kids = GetKids();
  const auto it = std::find_if(kids.begin(), kids.end(), [old](const auto& k) { return k.get() == old; });
  if (it == kids.end()) return;
  if (replacement) replacement->SetParent(this);
  *it = std::move(replacement);
}

std::shared_ptr<CNode> CGroupBase::GetChild(unsigned index) const {
  const Kids& kids = GetKids();
  if (index >= kids.size()) throw std::out_of_range("GetChild: index not below the child count");
  return *std::next(kids.begin(), index);
}

// Empty entries are counted, so the index agrees with GetChild and ChildInsert.
optional<unsigned> CGroupBase::IndexOfChild(const CNode* child) const {
  if (child == nullptr) return {};
  unsigned i = 0;
  for (const auto& k : GetKids()) {
    if (k.get() == child) return i;
    ++i;
  }
  return {};
}

void CGroupBase::WriteKidsChunk(IArchiverStream& stream) const {
  const Kids& kids = GetKids();
  // The count must equal the number of chunks that follow: a list of A, null, B stores 2.
  const auto count = std::count_if(kids.begin(), kids.end(), [](const auto& k) { return k != nullptr; });
  Chunks::WritePackedUInteger(stream, static_cast<std::uint64_t>(count));
  for (const auto& k : kids)
    if (k) k->WriteChunk(stream);
}

// Writes the one child's chunk, without a count. Both pointers are dereferenced, so neither may be
// null.
void CGroupBase::WriteKidsChunkFn(std::shared_ptr<CNode> child, IArchiverStream* stream) {
  child->WriteChunk(*stream);
}

std::uint32_t CGroupBase::ReadKidsChunk(IArchiverStream& stream, INodeReadInspector* inspector) {
  const ReadDepthGuard depth;
  if (depth.TooDeep()) return Chunks::kStatusTooDeep;

  std::uint64_t count = 0;
  if (!Chunks::TryReadPackedUInteger(stream, count)) return Chunks::kNoteCutShort;
  std::uint32_t notes = 0;
  // The stored count reserves no memory; a count larger than the data ends at the first header
  // that can't be read.
  for (std::uint64_t i = 0; i < count; ++i) {
    Chunks::ChunkHeader header;
    if (!Chunks::ReadChunkHeader(stream, header)) return Chunks::kNoteCutShort;
    // Every child must move the stream past its header, or a long list could spin.
    if (header.length < 8) return Chunks::kStatusWrongChunk;
    // The child's ReadChunk reads the header again itself, so the stream must stand at its start.
    stream.SetPos(header.start);

    if (header.type == Chunks::kChunkGroup) {
      auto group = std::make_unique<CGroup>();
      const std::uint32_t s = group->ReadChunk(stream, inspector);
      if (Chunks::IsReadError(s)) return s;
      notes |= Chunks::NotesOf(s);
      // Emptiness decides here, not kNoteSkipped: a group also answers that note when just one of
      // its descendants was skipped, and its other children must be kept.
      if (!group->GetKids().empty()) ChildAdd(std::unique_ptr<CNode>(std::move(group)));
      continue;
    }
    if (IsPathChunkType(header.type)) {
      if (std::unique_ptr<CNode> path = MakePathForChunkType(header.type)) {
        const std::uint32_t s = path->ReadChunk(stream, inspector);
        if (Chunks::IsReadError(s)) return s;
        notes |= Chunks::NotesOf(s);
        if ((s & Chunks::kNoteSkipped) == 0) ChildAdd(std::move(path));
        continue;
      }
    }
    // Also reached for a path type for which MakePathForChunkType gives nothing.
    Chunks::SkipChunk(stream, header);
    notes |= Chunks::kNoteSkipped;
  }
  return notes;
}

void CGroupBase::CloneKidsFrom(const CGroupBase& source) {
  const Kids& kids = source.GetKids();
  // Thousands of kids (the drawing an export takes, a large group) are copied on the
  // cores, each on its own, and adopted in order; below a few hundred the start costs more.
  constexpr std::size_t kFewest = 256;
  if (kids.size() < kFewest || WorkPool::Shared().Threads() < 2) {
    for (const auto& k : kids)
      if (k) ChildAdd(k->Clone());
    return;
  }
  std::vector<const CNode*> originals;
  originals.reserve(kids.size());
  for (const auto& k : kids)
    if (k) originals.push_back(k.get());
  std::vector<std::unique_ptr<CNode>> copies(originals.size());
  // The results are sized beforehand and copies[i] belongs to originals[i], so the stretches need
  // no lock and the order is kept. Clone must therefore be able to run on several siblings at
  // once, and source must not change meanwhile. Adoption waits until afterwards because ChildAdd
  // alters this group's shared list.
  ForEachStretchOnCores(originals.size(), 64, [&originals, &copies](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) copies[i] = originals[i]->Clone();
  });
  for (std::unique_ptr<CNode>& copy : copies) ChildAdd(std::move(copy));
}

}  // namespace KyvSoftware::RorodIdev
