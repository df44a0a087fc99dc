#include "document/UndoRedoFacet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/BitmapFacet.h"
#include "document/DocumentNotifications.h"
#include "document/IMultiply.h"
#include "draw/Root.h"
#include "draw/SameSubtree.h"
#include "fundamentals/ScopeGuard.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev {

void CDocument::UndoRedo_t::Attach(Bitmap_t* bitmap, IDocument* document, std::unique_ptr<CRoot>* rootHolder) {
  m_bitmap = bitmap;
  m_document = document;
  m_rootHolder = rootHolder;
}

CDocument::UndoRedo_t::CapturedList CDocument::UndoRedo_t::CopiesOfChildren() { return Capture(); }

namespace {

using CapturedList = CDocument::UndoRedo_t::CapturedList;
using CapturedBlock = CDocument::UndoRedo_t::CapturedBlock;

// The block of entries [from, from + kBlock) of copies.
template <class Copies>
std::shared_ptr<const CapturedBlock> BlockOf(const Copies& copies, std::size_t from) {
  auto block = std::make_shared<CapturedBlock>();
  const std::size_t to = std::min(copies.size(), from + CDocument::UndoRedo_t::kBlock);
  block->reserve(to - from);
  for (std::size_t i = from; i < to; ++i) block->push_back({copies[i].copy, copies[i].flags});
  return block;
}

// Nodes an undo or redo drops, held by nothing else, past which they are freed on the cores
// (the insert of thousands of shapes taken back, the shapes of a change of all).
constexpr std::size_t kFewestFreedOnCores = 256;
// Children to copy, past which a capture copies them on the cores.
constexpr std::size_t kFewestCopiedOnCores = 256;

// Lets go of the drawing an undo or redo replaced. Its children only it held, and the kids
// of those with many, go a stretch at a time on the cores, where the window's thread would
// free them one after another; the children the drawing put back shares lose only this hold.
void LetGoOfDrawing(std::unique_ptr<CRoot> dropped) {
  if (!dropped || WorkPool::Shared().Threads() < 2) return;
  std::vector<std::shared_ptr<CNode>> alone;
  for (std::shared_ptr<CNode>& child : dropped->GetKids()) {
    if (!child || child.use_count() != 1) continue;
    if (std::as_const(*child).GetKids().size() >= kFewestFreedOnCores)
      for (std::shared_ptr<CNode>& kid : child->GetKids()) alone.push_back(std::move(kid));
    alone.push_back(std::move(child));
  }
  if (alone.size() >= kFewestFreedOnCores) LetGoOnCores(alone, 64);
}

}  // namespace

const CDocument::UndoRedo_t::Copy* CDocument::UndoRedo_t::NearCopy(std::size_t at, const CNode* live) const {
  const std::size_t from = at > kNear ? at - kNear : 0;
  const std::size_t to = std::min(m_copies.size(), at + kNear + 1);
  for (std::size_t i = from; i < to; ++i)
    if (m_copies[i].live == live) return &m_copies[i];
  return nullptr;
}

bool CDocument::UndoRedo_t::CaptureWritten(CapturedList& children) {
  const CNode& root = **m_rootHolder;
  if (m_blocks.size() != (m_copies.size() + kBlock - 1) / kBlock) return false;
  const std::vector<const CNode*>* written = root.ChildrenWrittenSince(m_mark);
  if (written == nullptr) return false;
  const bool listChanged = std::find(written->begin(), written->end(), nullptr) != written->end();
  const CNode::Kids& kids = root.GetKids();
  const std::vector<const CNode*>& handedOut = root.ChildrenWithCurvesHandedOut();
  // Past a quarter of the children named, the walk of them all costs less.
  if (4 * (written->size() + handedOut.size()) > m_copies.size() + 4 * kNear) return false;
  std::vector<const CNode*> named;
  named.reserve(written->size() + handedOut.size());
  for (const std::vector<const CNode*>* list : {written, &handedOut})
    for (const CNode* child : *list)
      if (child != nullptr) named.push_back(child);
  // Where the list changed, the entries still serve while it holds as many children, all
  // but a few the same in the same places (a group of one made and dissolved again puts
  // a copy in its child's place); a child new in its place is copied anew.
  std::vector<std::pair<std::size_t, const std::shared_ptr<CNode>*>> replaced;
  std::vector<std::size_t> places;
  places.reserve(named.size());
  if (listChanged) {
    // The walk that matches the list finds the places of the children named on the way,
    // and a child named that is gone costs no search.
    std::sort(named.begin(), named.end());
    // Most children are named nowhere, which one bit of their address tells.
    const auto bit = [](const CNode* child) {
      return std::uint64_t{1} << ((reinterpret_cast<std::uintptr_t>(child) >> 4) & 63u);
    };
    std::uint64_t filter = 0;
    for (const CNode* child : named) filter |= bit(child);
    std::size_t at = 0;
    for (const std::shared_ptr<CNode>& kid : kids) {
      if (!kid) continue;
      if (at >= m_copies.size()) return false;
      if (m_copies[at].live != kid.get()) {
        if (replaced.size() == kNear) return false;
        replaced.emplace_back(at, &kid);
      } else if ((filter & bit(kid.get())) != 0 && std::binary_search(named.begin(), named.end(), kid.get())) {
        places.push_back(at);
      }
      ++at;
    }
    if (at != m_copies.size()) return false;
  } else {
    // Each child named found among the entries; past a few, through an index.
    std::unordered_map<const CNode*, std::size_t> index;
    std::size_t looked = 0;
    for (const CNode* child : named) {
      if (++looked == kNear) {
        index.reserve(m_copies.size());
        for (std::size_t i = 0; i < m_copies.size(); ++i) index.try_emplace(m_copies[i].live, i);
      }
      if (looked >= kNear) {
        if (const auto found = index.find(child); found != index.end()) places.push_back(found->second);
        continue;
      }
      for (std::size_t i = 0; i < m_copies.size(); ++i)
        if (m_copies[i].live == child) {
          places.push_back(i);
          break;
        }
    }
  }
  // An entry whose child is gone (another now at its address) is read the long way.
  std::vector<std::shared_ptr<CNode>> lives;
  lives.reserve(places.size());
  for (const std::size_t at : places) {
    std::shared_ptr<CNode> live = m_copies[at].liveNode.lock();
    if (!live) return false;
    lives.push_back(std::move(live));
  }
  for (const auto& [at, kid] : replaced) {
    const CNode& live = **kid;
    m_copies[at] = {kid->get(), *kid, std::shared_ptr<CNode>(live.Clone()), live.GetGeneration(), live.GetFlags()};
  }
  if (GenerationChecksOn()) {
    // Every child not named is as its entry holds it, in the same order.
    std::vector<bool> named(m_copies.size(), false);
    for (const std::size_t at : places) named[at] = true;
    std::size_t at = 0;
    bool same = true;
    for (const std::shared_ptr<CNode>& kid : kids) {
      if (!kid) continue;
      if (at >= m_copies.size() || m_copies[at].live != kid.get()) {
        same = false;
        break;
      }
      const Copy& entry = m_copies[at];
      if (!named[at] && (kid->GetFlags() != entry.flags || kid->GetGeneration() != entry.generation ||
                         !SameSubtree(*kid, *entry.copy, kNodeSelected)))
        same = false;
      ++at;
    }
    if (!same || at != m_copies.size()) {
      std::fprintf(stderr, "a child of the drawing changed without being recorded as written\n");
      std::abort();
    }
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    Copy& entry = m_copies[places[i]];
    const CNode& live = *lives[i];
    if (!UnchangedSince(live, entry.generation, *entry.copy) && !SameSubtree(live, *entry.copy, kNodeSelected))
      entry.copy = std::shared_ptr<CNode>(live.Clone());
    entry.generation = live.GetGeneration();
    entry.flags = live.GetFlags();
  }
  // The blocks of the entries read are made anew; the others are the last capture's.
  std::vector<std::size_t> blocks;
  blocks.reserve(places.size() + replaced.size());
  for (const std::size_t at : places) blocks.push_back(at / kBlock);
  for (const auto& r : replaced) blocks.push_back(r.first / kBlock);
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  for (const std::size_t b : blocks) m_blocks[b] = BlockOf(m_copies, b * kBlock);
  if (GenerationChecksOn()) {
    std::size_t at = 0;
    for (const auto& block : m_blocks)
      for (const Captured& child : *block) {
        if (at >= m_copies.size() || child.copy != m_copies[at].copy || child.flags != m_copies[at].flags) {
          std::fprintf(stderr, "a block of the capture differs from its entries\n");
          std::abort();
        }
        ++at;
      }
    if (at != m_copies.size()) {
      std::fprintf(stderr, "a block of the capture differs from its entries\n");
      std::abort();
    }
  }
  children = m_blocks;
  m_mark = root.MarkChildren();
  return true;
}

CDocument::UndoRedo_t::CapturedList CDocument::UndoRedo_t::Capture() {
  {
    CapturedList blocks;
    if (*m_rootHolder && CaptureWritten(blocks)) return blocks;
  }
  // The children go straight into blocks.
  CapturedList blocks;
  std::shared_ptr<CapturedBlock> open;
  const auto add = [&blocks, &open](Captured child) -> Captured& {
    if (!open || open->size() == kBlock) {
      open = std::make_shared<CapturedBlock>();
      open->reserve(kBlock);
      blocks.push_back(open);
    }
    open->push_back(std::move(child));
    return open->back();
  };
  // The last capture's entries stay as they are while each child is the one of the same
  // place and still as it was, which is most of a capture after a small edit; from the
  // first that is not, the entries are made anew.
  std::size_t same = 0;
  bool anew = false;
  std::vector<Copy> copies;
  // With several cores the children to copy anew wait, and are copied on the cores all at
  // once: the first capture after an opening, or after a change of all, copies thousands.
  // Each waits in the entries given its copy, which stay empty until then.
  struct Waiting {
    const CNode* live;
    Captured* captured;
    Copy* entry;
  };
  std::vector<Waiting> waiting;
  const bool wait = *m_rootHolder && std::as_const(**m_rootHolder).GetKids().size() >= kFewestCopiedOnCores &&
                    WorkPool::Shared().Threads() >= 2;
  const auto copyWaiting = [&waiting] {
    const auto copy = [&waiting](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        Waiting& w = waiting[i];
        w.captured->copy = std::shared_ptr<CNode>(w.live->Clone());
        if (w.entry != nullptr) w.entry->copy = w.captured->copy;
      }
    };
    if (waiting.size() >= kFewestCopiedOnCores)
      ForEachStretchOnCores(waiting.size(), 64, copy);
    else
      copy(0, waiting.size());
    waiting.clear();
  };
  // Entries left empty by a failure would be read as copies by the next capture: it copies
  // every child anew instead.
  const ScopeGuard forget([this, &waiting] {
    if (!waiting.empty()) m_copies.clear();
  });
  if (*m_rootHolder) {
    // Each child copied on its own: a copied root would only be taken apart again, and
    // adopting thousands of copies costs a parent link apiece that nothing reads.
    const CNode::Kids& kids = std::as_const(**m_rootHolder).GetKids();
    blocks.reserve((kids.size() + kBlock - 1) / kBlock);
    // The last capture's copy of a child: mostly at the same place, else near it, else
    // found through an index made when first needed.
    std::unordered_map<const CNode*, std::size_t> earlier;
    bool indexed = false;
    std::size_t misses = 0;
    for (const std::shared_ptr<CNode>& kid : kids) {
      if (!kid) continue;
      const std::size_t at = anew ? copies.size() : same;
      const Copy* before = nullptr;
      if (at < m_copies.size() && m_copies[at].live == kid.get()) {
        before = &m_copies[at];
      } else if (!indexed && (before = NearCopy(at, kid.get())) != nullptr) {
      } else if (indexed || ++misses > kNear) {
        // Past a few children not found near their places the index pays.
        if (!indexed) {
          indexed = true;
          earlier.reserve(m_copies.size());
          for (std::size_t i = 0; i < m_copies.size(); ++i) earlier.try_emplace(m_copies[i].live, i);
        }
        // An entry replaced in place since the index was made is of another child now.
        const auto found = earlier.find(kid.get());
        if (found != earlier.end() && m_copies[found->second].live == kid.get()) before = &m_copies[found->second];
      }
      // The selection of the child itself is kept beside the copy. A child not written
      // since it was last seen the same as the copy needs only its curves' stamps read.
      const CNode& live = *kid;
      // A child held twice finds the entry its first place was given.
      if (before != nullptr && !before->copy) copyWaiting();
      const bool unchanged = before != nullptr && (UnchangedSince(live, before->generation, *before->copy) ||
                                                   SameSubtree(live, *before->copy, kNodeSelected));
      std::shared_ptr<CNode> made;
      if (unchanged)
        made = before->copy;
      else if (!wait)
        made = std::shared_ptr<CNode>(live.Clone());
      Captured& captured = add({std::move(made), live.GetFlags()});
      if (!unchanged && wait) waiting.push_back({&live, &captured, nullptr});
      // A live link not expired is of the node at that address: this child.
      if (!anew && at < m_copies.size()) {
        Copy& entry = m_copies[at];
        if (unchanged && before == &entry && !entry.liveNode.expired()) {
          entry.generation = live.GetGeneration();
          entry.flags = live.GetFlags();
          ++same;
          continue;
        }
      }
      // Its entry shares the copy the capture holds.
      std::shared_ptr<CNode> copy = captured.copy;
      if (!anew && at < m_copies.size()) {
        Copy& entry = m_copies[at];
        // The child of the place copied anew, or a child new to the captures in the place
        // of one that left, the count the same (a group made of one child, or dissolved):
        // its entry is replaced where it is.
        if (before == &entry || (before == nullptr && m_copies.size() == kids.size())) {
          entry = {kid.get(), kid, std::move(copy), live.GetGeneration(), live.GetFlags()};
          if (!entry.copy) waiting.back().entry = &entry;
          ++same;
          continue;
        }
      }
      if (!anew) {
        anew = true;
        // The entries copied below are to carry their copies, as is this child's.
        copyWaiting();
        copy = captured.copy;
        // Reserved for every child, so that the entries waiting stay where they are.
        copies.reserve(kids.size());
        // Copied, not moved: a later child may still find its copy among them.
        copies.assign(m_copies.begin(), m_copies.begin() + static_cast<std::ptrdiff_t>(same));
      }
      copies.push_back({kid.get(), kid, std::move(copy), live.GetGeneration(), live.GetFlags()});
      if (!copies.back().copy) waiting.back().entry = &copies.back();
    }
    copyWaiting();
  }
  if (anew)
    m_copies = std::move(copies);
  else
    m_copies.erase(m_copies.begin() + static_cast<std::ptrdiff_t>(same), m_copies.end());
  m_mark = *m_rootHolder ? std::as_const(**m_rootHolder).MarkChildren() : CNode::ChildrenMark{};
  m_blocks = std::move(blocks);
  return m_blocks;
}

std::function<void()> CDocument::UndoRedo_t::MakeFnToReturnToCurrentState() {
  BitmapData background = m_bitmap->GetBitmap();
  return MakeRestore(std::move(background), Capture());
}

std::function<void()> CDocument::UndoRedo_t::MakeRestore(BitmapData background, CapturedList blocks) {
  return [background = std::move(background), blocks = std::move(blocks), facet = this]() mutable {
    std::size_t count = 0;
    for (const auto& block : blocks) count += block->size();
    // The children of the drawing each copy was made of, while they are still as they
    // were: they stay in the drawing rather than being copied once more.
    // Mostly found at the same place; else through an index made when first needed.
    std::vector<Copy>& current = facet->m_copies;
    std::unordered_map<const CNode*, std::size_t> liveOf;
    bool indexed = false;
    std::vector<bool> taken(facet->m_copiesAreCurrent ? current.size() : 0, false);
    const auto liveAt = [&](const std::shared_ptr<CNode>& held, bool alone, std::size_t at) -> optional<std::size_t> {
      if (!facet->m_copiesAreCurrent) return {};
      const CNode* copy = held.get();
      if (at < current.size() && !taken[at] && current[at].copy.get() == copy) return at;
      // A copy this state alone holds is none of the capture's.
      if (alone) return {};
      if (!indexed) {
        indexed = true;
        liveOf.reserve(current.size());
        for (std::size_t i = 0; i < current.size(); ++i) liveOf.try_emplace(current[i].copy.get(), i);
      }
      const auto found = liveOf.find(copy);
      if (found == liveOf.end() || taken[found->second]) return {};
      return found->second;
    };
    std::vector<Copy> kept;
    kept.reserve(count);
    auto root = std::make_unique<CRoot>();
    std::size_t at = 0;
    for (std::shared_ptr<const CapturedBlock>& block : blocks) {
      // A block no other state or capture holds is this state's to give up.
      const bool own = block.use_count() == 1;
      for (const Captured& held : *block) {
        auto& child = const_cast<Captured&>(held);
        const bool alone = own && child.copy.use_count() == 1;
        std::shared_ptr<CNode> node;
        if (const optional<std::size_t> found = liveAt(child.copy, alone, at)) {
          Copy& copy = current[*found];
          node = copy.liveNode.lock();
          // Each child of the drawing goes back once: one the new root holds already is
          // copied.
          taken[*found] = true;
          if (node && node->GetParent() == root.get()) node.reset();
          // Its generation as the capture saw it, unless written since: the flags set below
          // then give it a new one.
          if (node) {
            const std::uint64_t seen = node->GetGeneration() == copy.generation ? copy.generation : 0;
            kept.push_back({node.get(), node, child.copy, seen, child.flags});
          }
        }
        if (!node) {
          // A copy that no other state or capture holds goes into the drawing itself, as
          // every copy did before states shared them.
          node = alone ? std::move(child.copy) : std::shared_ptr<CNode>(child.copy->Clone());
        }
        node->SetFlags(child.flags);
        root->ChildAdd(std::move(node));
        ++at;
      }
      block.reset();
    }
    blocks.clear();
    facet->m_copies = std::move(kept);
    facet->m_blocks.clear();
    facet->m_mark = {};
    // Restored nodes show the repeats in force now, or none while the mode is off.
    const std::shared_ptr<const RorodIdev::Multiply> mode = facet->m_document->Multiply()->GetMultiplyMode();
    std::vector<CNode*> pending{root.get()};
    while (!pending.empty()) {
      CNode* node = pending.back();
      pending.pop_back();
      if (node->GetMultiply()) node->SetMultiply(mode);
      // Read, not written: the kept children keep their generations.
      for (const std::shared_ptr<CNode>& kid : std::as_const(*node).GetKids())
        if (kid) pending.push_back(kid.get());
    }
    std::unique_ptr<CRoot> dropped = std::exchange(*facet->m_rootHolder, std::move(root));
    facet->m_bitmap->Restore(background);
    LetGoOfDrawing(std::move(dropped));
  };
}

void CDocument::UndoRedo_t::StorePreUndoState(std::string key) {
  m_history.AddPreUndo(MakeFnToReturnToCurrentState(), key);
}

std::function<void()> CDocument::UndoRedo_t::MakeBackdatedStorePreUndoFn(const Localization::LocalizableString& name,
                                                                         bool notify) {
  // Shared by every copy of the answer, so the capture is recorded at most once: two
  // entries holding the same nodes would put them into two trees.
  struct Pending {
    std::function<void()> restore;
    Localization::LocalizableString name;
    bool notify;
    UndoRedo_t* facet;
    std::uint32_t calls = 0;
  };
  auto pending = std::make_shared<Pending>(Pending{MakeFnToReturnToCurrentState(), name, notify, this});
  return [pending] {
    if (pending->calls++ != 0) return;
    UndoRedo_t& facet = *pending->facet;
    facet.m_history.AddPreUndo(std::move(pending->restore), pending->name.key);
    if (pending->notify && facet.m_didStore) facet.m_didStore(facet.m_document, pending->name);
  };
}

optional<std::string> CDocument::UndoRedo_t::Apply(bool undo) {
  const optional<std::string> name = undo ? m_history.UndoAvailable() : m_history.RedoAvailable();
  if (!name) return {};
  g_ntfyApplyUndoRedo.Notify(m_document, ENtfyUndoRedoState::WillApply);
  std::function<void()> back = MakeFnToReturnToCurrentState();
  m_copiesAreCurrent = true;
  {
    const ScopeGuard over([this] { m_copiesAreCurrent = false; });
    if (undo)
      m_history.ApplyUndo(std::move(back));
    else
      m_history.ApplyRedo(std::move(back));
  }
  g_ntfyApplyUndoRedo.Notify(m_document, ENtfyUndoRedoState::DidApply);
  void* sender = static_cast<IUndoRedo*>(this);
  g_ntfySelectionDidChange(m_document, sender);
  g_ntfyObjectAppearanceDidChange(m_document, sender);
  return name;
}

optional<std::string> CDocument::UndoRedo_t::ApplyUndo() { return Apply(true); }
optional<std::string> CDocument::UndoRedo_t::ApplyRedo() { return Apply(false); }
optional<std::string> CDocument::UndoRedo_t::CanUndo() const { return m_history.UndoAvailable(); }
optional<std::string> CDocument::UndoRedo_t::CanRedo() const { return m_history.RedoAvailable(); }

void CDocument::UndoRedo_t::SetNtfyDidStoreUndoStateFunction(DidStoreFn function) {
  m_didStore = std::move(function);
}

const IUndoRedo::DidStoreFn& CDocument::UndoRedo_t::GetNtfyDidStoreUndoStateFunction() const { return m_didStore; }

}  // namespace KyvSoftware::RorodIdev
