/*
 * Builds a path point by point over many clicks, with the unfinished line held in m_model between
 * them. A press inserts or deletes a point, closes the line, drags an existing point or, on
 * release, adds a new one, depending on the modifier flags and on what the model finds under the
 * mouse. Enter, a double click, the context menu, closing the line or leaving the tool ends it:
 * the points are taken out of the model, made into a CKyvCurvePath and handed to AddNewPath.
 * OnSetCursor runs through much the same choices as OnLButtonDown, so a change to one usually
 * needs the other.
 */
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/selection/ISelection.h"
#include "draw/KyvCurvePath.h"
#include "tools/MouseTracking.h"
#include "tools/PointDrawEdit.h"
#include "tools/ToolDelegatePD.h"
#include "tools/create/CreateTools.h"
#include "tools/create/NewPath.h"
#include "tools/selection/SelectionToolSupport.h"
#include "tools/selection/SnapToolHelper.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;
using Tools::PointDrawEdit;
using Tools::PointF;
using Tools::ToolViewPixels;

constexpr float kHitPixels = 4;
constexpr float kSnapPixels = 5;

class CreatePointTool final : public Tools::ITool,
                              public Tools::IActionTool,
                              public Tools::IDrawTool,
                              public Tools::IMouseTool,
                              public Tools::IKeyboardTool,
                              public Tools::IContextMenuTool {
 public:
  CreatePointTool() : m_model(std::make_unique<PointDrawEdit>(true)) {}

  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IKeyboardTool* GetKeyboardTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }
  Tools::IContextMenuTool* GetContextMenuTool() override { return this; }

  // The model keeps its own delegate pointer, so both have to be set together.
  void SetDelegate(Tools::IToolDelegate& d) override {
    ITool::SetDelegate(d);
    m_model->delegate = &d;
  }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    if (params.layer == 60 && delegate != nullptr) m_model->Draw(context);
  }
  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    static const Tools::EDrawLayer layers[] = {50, 60};
    return {layers, 2};
  }

  bool IsTemporaryTool() const override { return false; }
  void OnSetActive() override {
    if (IDocument* document = Document()) document->Selection()->SelectNone(nullptr, EDryRun::Perform);
    // Each activation starts with an empty line.
    m_model->points.Reset();
  }
  // Leaving the tool keeps a line of 2 or more points.
  void OnKillActive() override { Finish(); }

  bool OnSetCursor(const ModifierFlags& flags, PointF p) override {
    if (delegate == nullptr) return true;
    if (m_model->points.entries.empty()) {
      delegate->SetCursorPermanent("select_point");
      return true;
    }
    // The pending edit recorded below changes what is drawn.
    InvalidateModel();
    optional<std::string> cursor;
    const bool corner = flags.IsSet("create_point_should_be_corner");
    if (flags.IsSet("create_point_insert_delete")) {
      // The cursor stays unset when no segment is near, and the one already showing is then left
      // alone.
      if (m_model->GetNearestLine(corner, p))
        cursor = m_model->GetNearestPoint(p, HitTolerance()) ? "delete_point" : "insert_point";
    } else if (m_model->HitTest(p)) {
      cursor = m_model->CanClose(p) ? "close" : "move_point";
    } else if (m_model->CanAddPoint(corner, p)) {
      cursor = flags.IsSet("create_point_toggle_handle") ? "handle_corner" : "handle_curve";
    } else {
      cursor = std::string("default_one");
    }
    InvalidateModel();
    if (cursor) delegate->SetCursorPermanent(*cursor);
    return true;
  }

  bool OnLButtonDown(const ModifierFlags& flags, PointF p) override {
    if (delegate == nullptr) return true;
    // One adjuster serves the whole press; the release callback keeps a copy, since it may not
    // rely on this local.
    const SnapToolHelper::PointAdjustWithType adjust = GridAndLine();
    if (!m_model->points.entries.empty()) {
      const bool corner = flags.IsSet("create_point_should_be_corner");
      if (flags.IsSet("create_point_insert_delete")) {
        // A point is looked up only once a segment has been found. The lookup uses the raw mouse
        // position, while an inserted point gets the snapped one.
        if (const optional<unsigned> segment = m_model->GetNearestLine(corner, p)) {
          if (const optional<unsigned> point = m_model->GetNearestPoint(p, HitTolerance()))
            m_model->DeletePoint(*point);
          else
            m_model->InsertPoint(*segment, corner, adjust(p, nullptr));
        }
        delegate->InvalidateView({});
        return true;
      }
      if (const optional<unsigned> hit = m_model->HitTest(p)) {
        if (m_model->CanClose(p)) {
          // The closing point is added at the unsnapped position, the same one that CanClose has
          // just accepted.
          m_model->AddPoint(corner, p);
          if (m_model->IsClosed()) Finish();
        } else {
          DragPoint(*hit, p);
        }
        return true;
      }
    }
    // The point lands where the button is released.
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    // Nothing follows the mouse here; the release callback alone changes the model.
    info.onDrag = [](const ModifierFlags&, PointF) {};
    info.onUp = [this, adjust](const ModifierFlags& up, PointF q) {
      // The corner flag is read from the modifiers held at release, not from those at the press.
      m_model->AddPoint(up.IsSet("create_point_should_be_corner"), adjust(q, nullptr));
      if (m_model->IsClosed()) Finish();
    };
    RunToolDrag(m_tracking, info);
    return true;
  }

  bool OnLButtonDblClick(const ModifierFlags&, PointF) override {
    // With no line begun there is nothing to finish, and the double click is reported as not
    // handled.
    if (m_model->points.entries.empty()) return false;
    Finish();
    return true;
  }

  void OnCaptureChanged() override {
    // A running drag gets the news through its tracking object; without one the model is told
    // directly.
    if (m_tracking)
      m_tracking->OnCaptureChanged();
    else
      m_model->OnCaptureChanged();
  }

  bool OnKeyDown(Tools::KeysState, unsigned, ModifierFlags) override { return true; }
  bool OnKeyUp(Tools::KeysState keys, unsigned, ModifierFlags) override {
    if (keys.enter) Finish();
    return true;
  }

  std::vector<Item> GetContextMenuItems() override {
    // Copy mode is used because opening the menu must not end the line; Finish and FinishClosed
    // use TakeOut instead. Two points offer only the first item, three or more offer both.
    const std::size_t count = m_model->points.GetPointsCorners(PointDrawEdit::EGetPointsCornersMode::Copy).size();
    std::vector<Item> items;
    if (count >= 2) items.push_back({"context-menu.finish_point_line", "Finish Line", [this] { Finish(); }});
    if (count >= 3)
      items.push_back({"context-menu.finish_close_point_line", "Finish and Close Line", [this] { FinishClosed(); }});
    return items;
  }

 private:
  IDocument* Document() const {
    auto* pd = dynamic_cast<IToolDelegatePD*>(delegate);
    return pd != nullptr ? pd->GetDocument() : nullptr;
  }
  // Dereferences delegate unchecked, so callers must have ruled out null first, as OnSetCursor and
  // OnLButtonDown do.
  float HitTolerance() const { return ToolViewPixels(*delegate, kHitPixels); }
  SnapToolHelper::PointAdjustWithType GridAndLine() const {
    return SnapToolHelper::MakePointAdjustForGridAndLine(delegate, kSnapPixels, {}, nullptr);
  }
  void InvalidateModel() {
    if (delegate != nullptr) delegate->InvalidateView(m_model->CalculateRenderArea());
  }

  // Moves the existing point at index. Every position passes through the snapping adjuster before
  // it reaches the model, and the callbacks hold copies of the adjuster, not references to these
  // locals.
  void DragPoint(unsigned index, PointF p) {
    std::function<void(std::string)> cursor = Tools::IToolDelegate::MakeReplaceTemporaryCursorFn(delegate);
    const SnapToolHelper::PointAdjustWithType adjust = GridAndLine();
    SnapToolHelper::SnapType snap = SnapToolHelper::NotSnapped;
    const PointF start = adjust(p, &snap);
    m_model->MouseDown(start, index);
    if (snap == SnapToolHelper::SnapToLine) cursor("snap_line");
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    info.onDrag = [this, index, adjust, cursor](const ModifierFlags& flags, PointF q) {
      // The area is invalidated before and after the change, because the render area is calculated
      // from the model and the old one can no longer be asked for once the point has moved.
      InvalidateModel();
      SnapToolHelper::SnapType type = SnapToolHelper::NotSnapped;
      const PointF a = adjust(q, &type);
      m_model->MouseDrag(a, index, flags.IsSet("create_point_toggle_handle"));
      // Snapping to a line takes precedence: the close cursor shows only when the position is not
      // snapped to one.
      cursor(type == SnapToolHelper::SnapToLine ? "snap_line" : m_model->CanClose(a) ? "close" : "move_point");
      InvalidateModel();
    };
    info.onUp = [this, index, adjust](const ModifierFlags& flags, PointF q) {
      InvalidateModel();
      m_model->MouseUp(adjust(q, nullptr), index, flags.IsSet("create_point_toggle_handle"));
    };
    RunToolDrag(m_tracking, info);
    // Dragging a point can also close the line, which finishes it just as a closing click does.
    if (m_model->IsClosed()) Finish();
  }

  void Finish() {
    std::vector<PointF> points;
    std::vector<std::int32_t> corners;
    // The points are taken out before they are counted, so a lone point is not turned into a path.
    m_model->GetPoints(points, corners, PointDrawEdit::EGetPointsCornersMode::TakeOut);
    if (points.size() < 2) return;
    FinishImpl(MakePath(points, corners));
  }

  void FinishClosed() {
    std::vector<PointF> points;
    std::vector<std::int32_t> corners;
    m_model->GetPoints(points, corners, PointDrawEdit::EGetPointsCornersMode::TakeOut);
    if (points.size() < 3) return;
    // Closing repeats the first point and its corner value at the end: A, B, C becomes A, B, C, A.
    // Both lists must grow together, as MakePath passes a single count for the two.
    points.push_back(points.front());
    corners.push_back(corners.front());
    FinishImpl(MakePath(points, corners));
  }

  static std::shared_ptr<CKyvCurvePath> MakePath(const std::vector<PointF>& points,
                                                 const std::vector<std::int32_t>& corners) {
    std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
    // The count comes from points alone, so corners must hold at least as many entries.
    path->AddCurve(points.data(), corners.data(), points.size());
    return path;
  }

  void FinishImpl(const std::shared_ptr<CKyvCurvePath>& path) {
    IDocument* document = Document();
    // Without a document no path is added, and the points already taken from the model are not put
    // back.
    if (document == nullptr) return;
    AddNewPath(*document, path, {"undo.add_point_line", "Point Draw"}, true);
    delegate->InvalidateView({});
  }

  // Created in the constructor and not replaced afterwards, which is why the methods use it
  // without a null check.
  std::unique_ptr<PointDrawEdit> m_model;
  std::unique_ptr<Tools::IMouseTracking> m_tracking;
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeCreatePointTool() { return std::make_unique<CreatePointTool>(); }

}  // namespace KyvSoftware::RorodIdev
