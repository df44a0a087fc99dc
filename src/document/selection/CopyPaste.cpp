#include "document/selection/CopyPaste.h"

#include <utility>

#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IMultiply.h"
#include "document/IUndoRedo.h"
#include "document/selection/ISelection.h"
#include "draw/Group.h"
#include "draw/NodeIterator.h"
#include "fundamentals/UuidGenerator.h"
#include "tools/ToolRegistry.h"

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

bool PasteFromRoot(IDocument* document, Tools::ITools* tools, std::unique_ptr<CRoot> root,
                   const Localization::LocalizableString& name) {
  if (document == nullptr || !root) return false;
  auto* documentRoot = dynamic_cast<CRoot*>(document->RootNode()->GetAsNode());
  if (documentRoot == nullptr) return false;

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
  inserted->SetMatrix(documentRoot->GetCTM().AffineInverse() * inserted->GetCTM());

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
