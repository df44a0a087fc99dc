#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/IBitmap.h"
#include "document/IUndoRedo.h"
#include "fundamentals/UndoRedo.h"

namespace KyvSoftware::RorodIdev {

// Snapshots hold a deep copy of the root's children and share the background picture,
// its bytes and the nodes' multiply settings with the live document. Document
// properties, the multiply mode and the root's own attributes are not part of them.
// A child that is bit for bit as it was at the last capture shares that capture's copy,
// so that a capture costs what changed since; copies shared so are never put into the
// drawing themselves. A child's own flags are kept beside its copy, so that a child only
// selected or deselected since shares the copy too: a change of the selection costs no
// copies.
class CDocument::UndoRedo_t final : public IUndoRedo {
 public:
  UndoRedo_t() = default;
  void Attach(Bitmap_t* bitmap, IDocument* document, std::unique_ptr<CRoot>* rootHolder);

  optional<std::string> ApplyUndo() override;
  optional<std::string> ApplyRedo() override;
  optional<std::string> CanUndo() const override;
  optional<std::string> CanRedo() const override;
  void StorePreUndoState(std::string key) override;
  std::function<void()> MakeBackdatedStorePreUndoFn(const Localization::LocalizableString& name,
                                                    bool notify) override;
  void SetNtfyDidStoreUndoStateFunction(DidStoreFn function) override;
  const DidStoreFn& GetNtfyDidStoreUndoStateFunction() const override;

  // The present state as a closure that restores it. The captured nodes themselves go
  // into the restored tree, so a closure restores once.
  std::function<void()> MakeFnToReturnToCurrentState();
  // A child as a capture holds it: the copy, and the child's own flags, which win over
  // those of the copy.
  struct Captured {
    std::shared_ptr<CNode> copy;
    DrawNodeFlags flags;
  };
  // A capture's children in order, in blocks of up to kBlock: a block none of whose
  // children was written since the last capture is that capture's, shared, so that a
  // capture after a small edit makes a few blocks rather than a list of every child.
  // Nothing changes a block once made but the restore of the one state holding it.
  using CapturedBlock = std::vector<Captured>;
  using CapturedList = std::vector<std::shared_ptr<const CapturedBlock>>;
  static constexpr std::size_t kBlock = 64;

  // A copy of each of the root's children as they are now, in order; those the last
  // capture copied as they still are share its copies. Nothing changes them. The selected
  // flag of a copy may be the one its child had at an earlier capture.
  CapturedList CopiesOfChildren();

 private:
  CapturedList Capture();
  // The capture from the last one's entries, reading only the children the root names as
  // written since; false, with nothing changed, where every child is to be read.
  bool CaptureWritten(CapturedList& children);
  optional<std::string> Apply(bool undo);
  std::function<void()> MakeRestore(BitmapData background, CapturedList children);

  // The copy the last capture holds of each of the root's children, in the root's order.
  struct Copy {
    const CNode* live;
    std::weak_ptr<CNode> liveNode;
    std::shared_ptr<CNode> copy;
    // The live child's generation when it was last seen the same as the copy.
    std::uint64_t generation;
    // The child's own flags at the capture.
    DrawNodeFlags flags;
  };

  // The last capture's copy of a child within kNear places of `at`: an insert or removal
  // of a few children shifts the rest by as many.
  static constexpr std::size_t kNear = 8;
  const Copy* NearCopy(std::size_t at, const CNode* live) const;

  Bitmap_t* m_bitmap = nullptr;
  IDocument* m_document = nullptr;
  std::unique_ptr<CRoot>* m_rootHolder = nullptr;
  CUndoRedo m_history{UINT32_MAX};  // no practical limit
  DidStoreFn m_didStore;
  std::vector<Copy> m_copies;
  // The last capture's blocks: of m_copies, kBlock entries each, while m_mark is set.
  CapturedList m_blocks;
  // Where the root's children were last read: m_copies are of them as they were then.
  CNode::ChildrenMark m_mark;
  // While an undo or redo puts a state back right after capturing the present one: the
  // copies are then of the drawing as it is, so a child whose copy the state holds is
  // still as it was and can stay in the drawing itself.
  bool m_copiesAreCurrent = false;
};

}  // namespace KyvSoftware::RorodIdev
