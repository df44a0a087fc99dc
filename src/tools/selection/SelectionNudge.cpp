/*
 * Moves the selection in fixed steps while arrow keys are pressed, and sends the notifications for
 * a selection tool being activated or deactivated. OnKeyDown stores one undo state at the start of
 * a burst and then calls Move for each event; OnKeyUp ends the burst. Everything about the
 * document and the tracker is fetched from the delegate on each call, so no document pointer is
 * kept between keys.
 */
#include "tools/selection/SelectionNudge.h"

#include <set>

#include "document/IUndoRedo.h"
#include "document/selection/ISelection.h"
#include "draw/Matrix3x3.h"
#include "tools/selection/SelectTracker.h"

namespace KyvSoftware::RorodIdev {

namespace {

constexpr float kStep = 10;  // tenths of a millimetre per press or repeat

}  // namespace

struct SelectionNudge::Impl {
  SelectionNudge& owner;
  IDelegate& delegate;
  // True from the first arrow press until a key release; while it is set, further presses add no
  // undo step.
  bool inBurst = false;

  void StoreUndo() {
    IDocument* document = delegate.GetDocument(owner);
    if (!delegate.HasTracker(owner) || document == nullptr) return;
    // Must run before the first Move, because it records the state that undo returns to.
    document->UndoRedo()->StorePreUndoState("undo.move_selected");
    if (const auto& didStore = document->UndoRedo()->GetNtfyDidStoreUndoStateFunction())
      didStore(document, {"undo.move_selected", "Move Selected"});
  }

  void Move(float dx, float dy) {
    IDocument* document = delegate.GetDocument(owner);
    if (!delegate.HasTracker(owner) || document == nullptr) return;
    // This is a reference to the tracker's own stack. The same offset goes to the stack and to the
    // document so that the frame and the objects stay together; translation is applied last, so a
    // rotated or scaled frame still moves straight along the canvas axes.
    SelectTrackerTransformStack& stack = delegate.GetCurrentTransform(owner);
    stack.translation.x += dx;
    stack.translation.y += dy;
    document->Selection()->ApplyTransform(CMatrix3x3::MakeTranslation(dx, dy), false,
                                          delegate.GetSenderContext(owner), {});
  }
};

SelectionNudge::SelectionNudge(IDelegate& delegate) : m_impl(new Impl{*this, delegate}) {}

// Defined here because unique_ptr can only delete Impl where its type is complete.
SelectionNudge::~SelectionNudge() = default;

bool SelectionNudge::OnKeyDown(Tools::KeysState keys, unsigned, Tools::ModifierFlags) {
  if (!keys.left && !keys.up && !keys.right && !keys.down) return false;
  // Holding right for five key events moves by 5 * 10 = 50 tenths of a millimetre but stores one
  // undo state.
  if (!m_impl->inBurst) {
    m_impl->inBurst = true;
    m_impl->StoreUndo();
  }
  // One direction wins per event, so left and up held together move left, not diagonally.
  if (keys.left)
    m_impl->Move(-kStep, 0);
  else if (keys.up)
    m_impl->Move(0, -kStep);
  else if (keys.right)
    m_impl->Move(kStep, 0);
  else
    m_impl->Move(0, kStep);
  return true;
}

bool SelectionNudge::OnKeyUp(Tools::KeysState, unsigned, Tools::ModifierFlags) {
  if (!m_impl->inBurst) return false;
  m_impl->inBurst = false;
  return true;
}

void SelectionToolOnSetActive(IToolDelegatePD* delegate) {
  IDocument* document = delegate != nullptr ? delegate->GetDocument() : nullptr;
  if (document == nullptr) return;
  // The empty set carries no values of its own; the request kind asks for a report in reply.
  g_selectionTransformNotification.Notify(std::set<ESelectionTransformType>(), SelectionTransformValue(), document,
                                          SelectionNotifyRequestReport);
}

void SelectionToolOnKillActive(IToolDelegatePD* delegate) {
  IDocument* document = delegate != nullptr ? delegate->GetDocument() : nullptr;
  if (document == nullptr) return;
  // Availability is named as changed while the value is default-constructed, which is how the
  // receiver learns that no transform is on offer.
  g_selectionTransformNotification.Notify(std::set<ESelectionTransformType>{SelectionTransformAvailability},
                                          SelectionTransformValue(), document, SelectionNotifyReport);
}

}  // namespace KyvSoftware::RorodIdev
