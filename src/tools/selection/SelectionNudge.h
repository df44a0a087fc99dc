#pragma once
// What the four selection tools share towards the document: arrow-key nudging of the
// selection (a burst of presses and repeats is one undo step) and what they tell the
// transform window when they become or stop being the active tool.
#include <memory>

#include "document/IDocument.h"
#include "document/canvas/Tool.h"
#include "tools/ToolDelegatePD.h"
#include "tools/selection/SelectTrackerTransformStack.h"

namespace KyvSoftware::RorodIdev {

class SelectionNudge {
 public:
  // Implemented by each selection tool.
  class IDelegate {
   public:
    virtual ~IDelegate() = default;
    // May be null.
    virtual IDocument* GetDocument(SelectionNudge& nudge) = 0;
    // Only asked while HasTracker answers true.
    virtual SelectTrackerTransformStack& GetCurrentTransform(SelectionNudge& nudge) = 0;
    // Whether there is a selection frame to move; nothing is stored or moved without one.
    virtual bool HasTracker(SelectionNudge& nudge) = 0;
    virtual void* GetSenderContext(SelectionNudge& nudge) = 0;
  };

  explicit SelectionNudge(IDelegate& delegate);
  SelectionNudge(const SelectionNudge&) = delete;
  SelectionNudge& operator=(const SelectionNudge&) = delete;
  ~SelectionNudge();

  // An arrow key moves the selection one millimetre (the first of left, up, right, down
  // that is down); the first of a burst stores "Move Selected". False for other keys.
  bool OnKeyDown(Tools::KeysState keys, unsigned repeat, Tools::ModifierFlags flags);
  // Any key release ends a burst; true when it ended one.
  bool OnKeyUp(Tools::KeysState keys, unsigned repeat, Tools::ModifierFlags flags);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Asks the tracker to report its values to the transform window.
void SelectionToolOnSetActive(IToolDelegatePD* delegate);
// Tells the transform window that nothing can be changed any more.
void SelectionToolOnKillActive(IToolDelegatePD* delegate);

}  // namespace KyvSoftware::RorodIdev
