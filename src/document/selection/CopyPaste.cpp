#include "document/selection/CopyPaste.h"

#include <utility>

#include "document/DocumentFile.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IMultiply.h"
#include "document/IProperties.h"
#include "document/IUndoRedo.h"
#include "document/canvas/SelectionTool.h"
#include "document/selection/ClipboardHooks.h"
#include "document/selection/ISelection.h"
#include "document/selection/SelectedNodes.h"
#include "document/selection/SelectionFacet.h"
#include "draw/DrawingRange.h"
#include "draw/Group.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/UuidGenerator.h"

namespace KyvSoftware::RorodIdev {

namespace {

bool IsSelected(const CNode& node) { return (node.GetFlags() & kNodeSelected) != 0; }

// The index in the drawing root in front of the top-level object that holds the last
// selected node; the end of the list when nothing is selected or that object is the
// front-most.
unsigned InsertionIndex(CRoot& documentRoot) {
  bool seen = false;
  bool found = false;
  unsigned index = 0;
  for (CNode& node : NodeRange(documentRoot)) {
    if (IsSelected(node)) {
      seen = true;
      found = false;
    } else if (seen && !found && node.GetParent() == &documentRoot) {
      if (const optional<unsigned> at = documentRoot.IndexOfChild(&node)) {
        found = true;
        index = *at;
      }
    }
  }
  return found ? index : static_cast<unsigned>(documentRoot.GetKids().size());
}

}  // namespace

std::unique_ptr<CRoot> GetRootForCopy(const CNode& root) {
  const std::vector<const CNode*> topMost =
      TopMostByNodesMeetingCriteria(root, [](const CNode* n) { return n != nullptr && IsSelected(*n); });
  if (topMost.empty()) return nullptr;

  auto copy = std::make_unique<CRoot>();
  for (const CNode* node : topMost) {
    const CMatrix3x3 placement = node->GetCTM();
    // A place on the page that overflows would make bytes that no paste can read.
    if (!IsFiniteTransform(placement)) continue;
    if (std::unique_ptr<CNode> clone = node->Clone()) {
      clone->SetMatrix(placement);
      copy->ChildAdd(std::move(clone));
    }
  }
  for (const CNode& node : NodeRangeC(*copy))
    if (node.IsPathNode()) return copy;
  return nullptr;
}

bool CopiesAPath(const CNode& node) {
  // GetRootForCopy's clones hold every node of their subtrees, paths included.
  if (!IsFiniteTransform(node.GetCTM())) return false;
  for (const CNode& n : NodeRangeC(node))
    if (n.IsPathNode()) return true;
  return false;
}

bool HasSelectionToCopy(const CNode& root) {
  return SelectedNodes::AnyTopMost(const_cast<CNode&>(root), CopiesAPath);
}

bool CDocument::Selection_t::Copy(EDryRun run) {
  const ClipboardWriteFunction write = GetClipboardWriteFunction();
  if (!write) return false;
  CNode* root = Root();
  if (root == nullptr) return false;
  if (IsDryRun(run)) {
    if (const SelectionFacts* facts = PassFacts(*root)) return facts->copyable;
    return HasSelectionToCopy(*root);
  }
  std::unique_ptr<CRoot> copy = GetRootForCopy(*root);
  if (!copy) return false;

  SaveLXFFSource source;
  source.documentSize = m_document->Properties()->GetDocumentSize();
  source.root = copy.get();
  Archivers::MemoryStreamRW<> stream;
  if (SaveLXFFV1(stream, source)) return false;
  return write(stream.Bytes());
}

bool CDocument::Selection_t::Paste(EDryRun run, Tools::ITools* tools) {
  const ClipboardReadFunction read = GetClipboardReadFunction();
  if (!read || m_document == nullptr) return false;
  optional<ClipboardBytes> bytes = read();
  if (!bytes) return false;
  if (IsDryRun(run)) return true;

  // Outside bytes: whatever they hold, a failed load is only a refusal.
  Archivers::MemoryStreamRW<> stream(std::move(*bytes));
  LoadLXFFResult loaded = LoadLXFF(stream, LoadLXFFParams{true, true, FixUnexpectedStylesDocumentLoad});
  if (loaded.error || !loaded.root) return false;
  return PasteFromRoot(m_document, tools, std::move(loaded.root), {"undo.paste", "Paste Object(s)"});
}

bool PasteFromRoot(IDocument* document, Tools::ITools* tools, std::unique_ptr<CRoot> root,
                   const Localization::LocalizableString& name) {
  // A drawing without objects (hostile or empty clipboard content) would otherwise add an
  // empty group as an undo step.
  if (document == nullptr || !root || root->GetKids().empty()) return false;
  auto* documentRoot = dynamic_cast<CRoot*>(document->RootNode()->GetAsNode());
  if (documentRoot == nullptr) return false;
  // A transform that cannot be inverted would give the pasted object a non-finite one.
  const optional<CMatrix3x3> fromPage = InverseOf(documentRoot->GetCTM());
  if (!fromPage) return false;

  const std::shared_ptr<const Multiply> mode = document->Multiply()->GetMultiplyMode();
  for (CNode& node : NodeRange(*root)) {
    node.SetUuid(MakeUuidRandom());
    node.SetMultiply(mode);
  }

  const unsigned index = InsertionIndex(*documentRoot);

  std::shared_ptr<CNode> inserted;
  if (root->GetKids().size() == 1) {
    inserted = root->GetKids().front();
  } else if (std::unique_ptr<CGroup> group = root->ConvertToGroup(true)) {
    group->SetName(L"Pasted");
    inserted = std::move(group);
  }
  if (!inserted) return false;
  // Its place on the page as it was in the tree it came from.
  inserted->SetMatrix(*fromPage * inserted->GetCTM());

  document->UndoRedo()->MakeBackdatedStorePreUndoFn(name, true)();

  documentRoot->ChildInsert(inserted, index);
  CNode::IncrementChangeIDDeep(*inserted, true);

  for (CNode& node : NodeRange(*documentRoot)) node.RemoveFlags(kNodeSelected);
  for (CNode& node : NodeRange(*inserted)) node.AddFlags(kNodeSelected);

  static const DocumentChangeFlags kFlags{EDocumentChangeFlag::Objects, EDocumentChangeFlag::Selection};
  g_ntfyDocumentDidChange.Notify(document, kFlags, document->Selection());

  if (tools != nullptr) SelectDefaultActionToolIfNotSelectionTool(*tools);
  return true;
}

}  // namespace KyvSoftware::RorodIdev
