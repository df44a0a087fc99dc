// The window document's tool actions: each engages one tool of the canvas by name and
// shows as on while that tool is current.
#include "core/WindowActionTables.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "ui/window/Document.h"

namespace {

// A missing shared state gives null tools, which the WindowActions calls below receive as they
// are.
KyvSoftware::Tools::ITools* ToolsOf(const std::shared_ptr<DocViewSharedState>& state) {
  return state ? state->tools : nullptr;
}

}  // namespace

// Registers a method and a check mark for each tool in the table, plus conditions on when some
// selectors respond at all.
void Document::SetUpToolActions() {
  const std::function<Document*()> weak = WeakDocument();
  // Zooming to a rectangle is answered only while a shared state exists and the export tab is not
  // active.
  addRespondsToSelectorHandlerForSelector("toolZoomRectangle:", [weak](IDocument&) {
    Document* self = weak();
    const std::shared_ptr<DocViewSharedState> state = self != nullptr ? self->docViewSharedState() : nullptr;
    return state && !state->isExportTabActive;
  });
  // The trace tools respond only when the drawing has a background bitmap to work from.
  for (const std::string& selector : WindowActions::TraceToolSelectors()) {
    addRespondsToSelectorHandlerForSelector(
        selector, [](IDocument& document) { return document.Bitmap()->GetBitmap().bitmap != nullptr; });
  }
  for (const WindowActions::ToolAction& action : WindowActions::ToolActions()) {
    // A copy for the closures, which outlive the loop.
    const std::string name = action.toolName;
    addMenuValidatorForSelector(action.selector, WindowActions::MakeMenuItemValidatorFromTruth([weak, name] {
                                  Document* self = weak();
                                  return self != nullptr && self->isToolEngagedWithName(name);
                                }));
    addActionMethod(action.selector, [this, name](void*) { engageToolByName(name); });
  }
  // Has no validator here, as it names no tool that could be current.
  addActionMethod("toolPop:", [this](void*) { toolPop(); });
}

void Document::engageToolByName(const std::string& name) {
  WindowActions::EngageToolByName(ToolsOf(docViewSharedState()), name);
}

void Document::toolPop() { WindowActions::PopTool(ToolsOf(docViewSharedState())); }

// Both the menu check marks and the toolbar's lit segments ask this method, so they agree on the
// current tool.
bool Document::isToolEngagedWithName(const std::string& name) const {
  return WindowActions::IsToolEngagedWithName(ToolsOf(docViewSharedState()), name);
}
