// Clipboard bytes pasted into a small drawing through an in-memory clipboard. A paste is
// whole or nothing: one new top-level object, the only selection, and one undo step; or
// the drawing as it was and no undo step. What was pasted copies back to the clipboard,
// and our own bytes always paste again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "document/IDocument.h"
#include "document/IUndoRedo.h"
#include "document/selection/ClipboardHooks.h"
#include "document/selection/ISelection.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

optional<ClipboardBytes> g_clipboard;

void InstallMemoryClipboard() {
  SetClipboardReadFunction([] { return g_clipboard; });
  SetClipboardWriteFunction([](const ClipboardBytes& bytes) {
    g_clipboard = bytes;
    return true;
  });
}

std::shared_ptr<CNode> Square(float x, float y) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  const CommonTypes::PointF points[4] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
  const int corners[4] = {1, 1, 1, 1};
  path->AddCurve(points, corners, 4);
  return path;
}

// A path, a group holding a selected path, and a path in front: what is pasted goes in
// front of the group.
std::unique_ptr<IDocument> SmallDrawing() {
  std::unique_ptr<IDocument> document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  root.ChildAdd(Square(0, 0));
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(Square(20, 0));
  group->SetMatrix(CMatrix3x3::MakeScale(2, 2, 5, 5));
  root.ChildAdd(group);
  group->GetKids().front()->AddFlags(kNodeSelected);
  root.ChildAdd(Square(40, 0));
  return document;
}

std::size_t UndoSteps(IDocument& document) {
  std::size_t steps = 0;
  while (document.UndoRedo()->ApplyUndo()) ++steps;
  return steps;
}

// The pasted object, in front of the group, is selected with its subtree and nothing else.
bool OnlyThePastedObjectIsSelected(CRoot& root) {
  const CNode* pasted = root.GetChild(2).get();
  for (const CNode& node : NodeRangeC(root)) {
    bool inPasted = false;
    for (const CNode* n = &node; n != nullptr; n = n->GetParent()) inPasted |= n == pasted;
    if (((node.GetFlags() & kNodeSelected) != 0) != inPasted) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (InstallMemoryClipboard(), true);
  (void)installed;
  g_clipboard = ClipboardBytes(data, data + size);

  std::unique_ptr<IDocument> document = SmallDrawing();
  ISelection& selection = *document->Selection();
  CRoot& root = *document->RootNode()->Get();
  if (!selection.Paste(EDryRun::DryRun, nullptr)) std::abort();

  if (!selection.Paste(EDryRun::Perform, nullptr)) {
    if (root.GetKids().size() != 3 || document->UndoRedo()->CanUndo()) std::abort();
    return 0;
  }
  if (root.GetKids().size() != 4 || !OnlyThePastedObjectIsSelected(root)) std::abort();

  // A pasted object holding a path copies, and those bytes paste back in front of it.
  if (selection.Copy(EDryRun::Perform)) {
    if (!selection.Paste(EDryRun::Perform, nullptr) || root.GetKids().size() != 5) std::abort();
    if (UndoSteps(*document) != 2) std::abort();
  } else if (UndoSteps(*document) != 1) {
    std::abort();
  }
  if (document->RootNode()->Get()->GetKids().size() != 3) std::abort();
  return 0;
}
