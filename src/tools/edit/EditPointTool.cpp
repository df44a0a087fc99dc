/*
 * Lets the user drag points of the document's edit path, insert or delete single points while the
 * insert/delete modifier is set, and pick another path by clicking away from the points. Cursor
 * and press ask the same lookups in the same order, so the cursor announces what a press will do.
 * A drag lives inside one press: a helper for the path's kind and a mouse tracker are made, each
 * step passes through the snapping adjustor to the helper, and both are destroyed at the end. A
 * set m_tracking tells the drawing and cursor code that a drag is running.
 */
#include <memory>
#include <string>
#include <utility>

#include "document/DocumentNotifications.h"
#include "document/IProperties.h"
#include "draw/PathBase.h"
#include "tools/MouseTracking.h"
#include "tools/edit/EditPointToolHelper.h"
#include "tools/edit/EditTools.h"
#include "tools/edit/PointToolBase.h"
#include "tools/selection/SnapToolHelper.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;
using Tools::PointF;

constexpr float kSnapPixels = 5;

class EditPointTool final : public PointToolBase {
 public:
  explicit EditPointTool(std::shared_ptr<DrawGraphicsParameters> parameters) : PointToolBase(std::move(parameters)) {
    SetupNotifications();
  }

  // The edited path is drawn once per pass: by the document when idle, by the drag
  // helper, as it will become, during a drag.
  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    // During a drag mode is set at layer -10 and cleared at 1000000, so the layers have to arrive
    // in rising order within a pass. Layer 50, in between, paints this tool's own part.
    switch (params.layer) {
      case -10:
        if (m_tracking && m_drawParameters) m_drawParameters->mode = 1;
        break;
      case 50:
        if (delegate == nullptr) return;
        if (!m_tracking) {
          m_helper.DrawOutlineAndHandlesOfEditObject(context);
        } else if (m_dragHelper) {
          m_dragHelper->DrawObjectAndHandles(context);
        } else {
          // Tracking without a drag helper still has mode set for the pass, so the path is painted
          // here, unchanged.
          m_helper.DrawEditObject(context);
          m_helper.DrawOutlineAndHandlesOfEditObject(context);
        }
        break;
      case 1000000:
        if (m_tracking && m_drawParameters) m_drawParameters->mode.reset();
        break;
      default:
        break;
    }
  }

  bool OnSetCursor(const ModifierFlags& flags, PointF p) override {
    // During a drag the helper sets temporary cursors, so the permanent one is left alone.
    if (delegate == nullptr || m_tracking) return true;
    std::string cursor = "default_one";
    if (flags.IsSet("edit_points_insert_delete")) {
      // Deletion is asked first, since insertion accepts a point at any distance and would
      // otherwise always win.
      if (m_helper.FunctionToDeletePoint(p))
        cursor = "delete_point";
      else if (m_helper.FunctionToInsertPoint(flags, p))
        cursor = "insert_point";
    } else if (std::unique_ptr<IEditPointToolHelper> helper = MakeDragHelper()) {
      // This helper is thrown away after the question, so its hit does not carry over into a later
      // drag.
      if (const optional<std::string> hit = helper->HitTest(flags, p)) cursor = *hit;
    }
    delegate->SetCursorPermanent(cursor);
    return true;
  }

  bool OnLButtonDown(const ModifierFlags& flags, PointF p) override {
    if (!flags.IsSet("edit_points_insert_delete")) {
      OnLButtonDownForEdit(flags, p);
      return true;
    }
    IDocument* document = Document();
    if (delegate == nullptr || document == nullptr) return true;
    bool acted = false;
    // No undo step is stored on this branch, because the document stores its own for a deletion.
    if (const optional<CEditPointHelper::Action> remove = m_helper.FunctionToDeletePoint(p)) {
      (*remove)();
      acted = true;
    } else if (const optional<CEditPointHelper::Action> insert = m_helper.FunctionToInsertPoint(flags, p)) {
      // The insertion changes the path directly, so the snapshot has to be taken before the action
      // runs.
      StoreToolUndoStep(*document, {"undo.insert_point", "Insert Point"});
      (*insert)();
      acted = true;
    }
    if (!acted) return true;
    g_ntfyObjectAppearanceDidChange(document, this);
    delegate->InvalidateView({});
    return true;
  }

  void OnCaptureChanged() override {
    if (m_tracking) m_tracking->OnCaptureChanged();
  }

  void OnLButtonDownForEdit(const ModifierFlags& flags, PointF p) {
    // A press that grabs a point leaves the selection as it is.
    if (DragPoint(flags, p)) return;
    ClickSelection(p);
  }

 private:
  // The drag helper of the edit path's kind; null without one or without a document
  // delegate.
  std::unique_ptr<IEditPointToolHelper> MakeDragHelper() {
    auto* pd = dynamic_cast<IToolDelegatePD*>(delegate);
    const optional<CEditPointHelper::EditObject> edit = m_helper.GetEditPath();
    if (pd == nullptr || !edit) return nullptr;
    if (edit->bezier != nullptr) return MakeEditPointHelperOnBezierPath(*edit->bezier, *pd);
    return MakeEditPointHelperOnCardinalPath(*edit->cornerCurve, *pd);
  }

  // The document always supplies its adjustor, one that may snap nothing; the grabbed
  // point keeps its distance from the mouse unless a kind of snapping is switched on.
  bool SnappingInForce() {
    IDocument* document = Document();
    const IProperties* properties = document != nullptr ? document->Properties() : nullptr;
    // Grid snapping counts only while the grid is visible; line snapping counts by itself.
    return properties != nullptr &&
           (properties->GetSnapToLine() || (properties->GetSnapToGrid() && properties->GetGridIsVisible()));
  }

  // The whole drag of a point under p; false when there is none.
  bool DragPoint(const ModifierFlags& flags, PointF p) {
    const optional<CEditPointHelper::EditObject> edit = m_helper.GetEditPath();
    m_dragHelper = MakeDragHelper();
    if (!m_dragHelper || !edit) return false;
    m_dragHelper->SetTemporaryCursorFn(Tools::IToolDelegate::MakeReplaceTemporaryCursorFn(delegate));
    // HitTest also records the grabbed point inside the helper, and the mouse steps below rely on
    // that.
    if (!m_dragHelper->HitTest(flags, p)) {
      m_dragHelper.reset();
      return false;
    }
    // The edited path's own points never attract the point.
    SnapToolHelper::Type type = SnapToolHelper::PassThrough;
    const SnapToolHelper::PointAdjustWithType adjust =
        SnapToolHelper::MakePointAdjustForGridAndLine(delegate, kSnapPixels, {static_cast<CNode*>(edit->node)}, &type);
    // With this flag the Bezier helper drops its grab offset, so the point lands on the snapped
    // position itself.
    if (type == SnapToolHelper::DocumentAdjustor && SnappingInForce()) m_dragHelper->SetPointAdjustInOperation(true);

    IEditPointToolHelper* helper = m_dragHelper.get();
    // One route for down, drag and up: snap the position, hand it to the helper, then set the snap
    // cursor. The helper sets its own cursor during the action, so snap_line would be overwritten
    // if it came earlier.
    const auto step = [helper, adjust](void (IEditPointToolHelper::*action)(const ModifierFlags&, PointF),
                                       const ModifierFlags& stepFlags, PointF q) {
      SnapToolHelper::SnapType kind = SnapToolHelper::NotSnapped;
      const PointF adjusted = adjust(q, &kind);
      (helper->*action)(stepFlags, adjusted);
      if (kind == SnapToolHelper::SnapToLine) helper->ApplyTemporaryCursor("snap_line");
    };
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    info.handleKeys = false;
    info.onDrag = [step](const ModifierFlags& dragFlags, PointF q) {
      step(&IEditPointToolHelper::OnMouseDrag, dragFlags, q);
    };
    info.onUp = [step](const ModifierFlags& upFlags, PointF q) { step(&IEditPointToolHelper::OnMouseUp, upFlags, q); };
    m_tracking = Tools::MakeMouseTracking(info);
    // Also when a step throws, the tool goes back to idle. Going, the helper's cursor
    // function pops the last temporary cursor.
    const DragEnd end(*this);
    step(&IEditPointToolHelper::OnMouseDown, flags, p);
    // The drag and release callbacks have to run before this returns, because end then destroys
    // the helper they point to.
    m_tracking->ButtonDown(true);
    return true;
  }

  struct DragEnd {
    explicit DragEnd(EditPointTool& tool) : tool(tool) {}
    DragEnd(const DragEnd&) = delete;
    DragEnd& operator=(const DragEnd&) = delete;
    // The helper goes first, while m_tracking still marks the drag as running.
    ~DragEnd() {
      tool.m_dragHelper.reset();
      tool.m_tracking.reset();
    }
    EditPointTool& tool;
  };

  std::unique_ptr<Tools::IMouseTracking> m_tracking;
  std::unique_ptr<IEditPointToolHelper> m_dragHelper;
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeEditPointTool(std::shared_ptr<DrawGraphicsParameters> parameters) {
  return std::make_unique<EditPointTool>(std::move(parameters));
}

}  // namespace KyvSoftware::RorodIdev
