/*
 * Lets the user draw a Bézier line anchor by anchor and reshape it before it becomes part of the
 * document. The line lives in a curve manager as triples of incoming handle, anchor and outgoing
 * handle. A press finds or creates a triple and starts a drag whose steps are passed to the
 * manager; hovering only records the mouse for the rubber band and picks the cursor. Enter, a
 * double click, a closing press, the context menu and leaving the tool all end in FinishCurve,
 * which turns the triples into a path, adds it to the document and clears the manager for the next
 * line.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/selection/ISelection.h"
#include "draw/KyvBezierPath.h"
#include "tools/BezierCurveDrawing.h"
#include "tools/MouseTracking.h"
#include "tools/ToolDelegatePD.h"
#include "tools/create/CreateTools.h"
#include "tools/create/NewPath.h"
#include "tools/selection/SelectionToolSupport.h"
#include "tools/selection/SnapToolHelper.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::BezierManagerEditable;
using Tools::BezierMoveOptions;
using Tools::BezierTriple;
using Tools::CBezierCurveManager;
using Tools::ModifierFlags;
using Tools::PointF;
using Tools::ToolViewPixels;

// These distances are in view pixels. The hit, close, collapse and threshold ones pass through
// Pixels where they are used, so they feel the same at any zoom; the snap distance is handed to
// the snap helper as it is.
constexpr float kHitPixels = 5.5f;
constexpr float kClosePixels = 5;
constexpr float kCollapsePixels = 5;
constexpr float kThresholdPixels = 5;
constexpr float kSnapPixels = 5;

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

class CreateBezierTool final : public Tools::ITool,
                               public Tools::IActionTool,
                               public Tools::IDrawTool,
                               public Tools::IMouseTool,
                               public Tools::IKeyboardTool,
                               public Tools::IContextMenuTool {
 public:
  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IKeyboardTool* GetKeyboardTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }
  Tools::IContextMenuTool* GetContextMenuTool() override { return this; }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    if (params.layer != 50 || delegate == nullptr) return;
    const float w1 = Pixels(1), w2 = Pixels(2);
    const std::vector<BezierTriple>& triples = m_line.GetTriples();
    if (triples.size() >= 2) {
      std::vector<PointF> points = m_line.GetDrawPoints(false);
      // The rubber band: the section from the last anchor to the mouse or, when a click
      // there would close the line, to the first anchor.
      if (!m_tracking && m_hover) {
        // Three points are added in either case, because each further section of a cubic chain
        // takes two handles and an end point. Using the mouse position for all three draws an end
        // without handles.
        if (WouldClose(m_hover->first)) {
          points.insert(points.end(), {triples[0].in, triples[0].anchor, triples[0].out});
        } else {
          points.insert(points.end(), 3, m_hover->first);
        }
      }
      // The first incoming and the last outgoing handle belong to no section. Dropping them leaves
      // 1 + 3n points for n sections: nine points become seven, which is two sections.
      points.pop_back();
      points.erase(points.begin());
      const Tools::Shape line = Tools::Shape::FromPolyBezier(std::move(points), false);
      // The wider stroke goes first, so that the narrow one on top keeps a contrasting edge on any
      // background.
      context.RenderShape(line, Tools::RenderProperties::Stroke({1, 1, 1, 1}, w2));
      context.RenderShape(line, Tools::RenderProperties::Stroke({1, 0, 0, 0}, w1));
    }
    // Outside the test above, so a single anchor is visible before there is a section to draw.
    DrawBezierHandles(context, [this](float n) { return Pixels(n); }, m_line);
  }
  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    static const Tools::EDrawLayer layers[] = {50};
    return {layers, 1};
  }

  bool IsTemporaryTool() const override { return false; }
  void OnSetActive() override {
    if (IDocument* document = Document()) document->Selection()->SelectNone(nullptr, EDryRun::Perform);
    Invalidate();
  }
  void OnKillActive() override {
    // Switching to another tool keeps the line drawn so far instead of discarding it.
    FinishCurve(false);
    Invalidate();
  }

  bool OnKeyDown(Tools::KeysState, unsigned, ModifierFlags) override { return true; }
  bool OnKeyUp(Tools::KeysState keys, unsigned, ModifierFlags) override {
    if (keys.enter) FinishCurve(false);
    return true;
  }
  bool OnLButtonDblClick(const ModifierFlags&, PointF) override {
    FinishCurve(false);
    return true;
  }
  void OnCaptureChanged() override {
    if (m_tracking) m_tracking->OnCaptureChanged();
  }

  bool OnSetCursor(const ModifierFlags& flags, PointF p) override {
    if (delegate == nullptr) return true;
    const bool insertDelete = flags.IsSet("create_bezier_insert_delete");
    // During a drag the cursor belongs to the drag's own steps, so only the mouse position is
    // recorded here. OnDraw ignores it until the drag is over.
    if (m_tracking) {
      if (insertDelete)
        m_hover.reset();
      else
        m_hover = std::pair{p, flags};
      Invalidate();
      return true;
    }
    Invalidate();
    std::string cursor;
    const optional<BezierManagerEditable> hit = HitTest(p);
    if (insertDelete) {
      cursor = hit ? "create_edit_bezier_delete" : "create_edit_bezier_insert";
      // Without a hover position OnDraw leaves out the rubber band, since a press here would not
      // append an anchor.
      m_hover.reset();
    } else if (hit) {
      cursor = hit->part == BezierManagerEditable::kAnchor ? "create_edit_bezier_move_node"
                                                          : "create_edit_bezier_move_handle";
      m_hover.reset();
    } else {
      cursor = WouldClose(p) ? "create_edit_bezier_close" : "create_bezier";
      m_hover = std::pair{p, flags};
    }
    Invalidate();
    delegate->SetCursorPermanent(cursor);
    return true;
  }

  bool OnLButtonDown(const ModifierFlags& flags, PointF p) override {
    if (delegate == nullptr) return true;
    std::function<void(std::string)> cursor = Tools::IToolDelegate::MakeReplaceTemporaryCursorFn(delegate);
    SnapToolHelper::Type snapping = SnapToolHelper::PassThrough;
    const SnapToolHelper::PointAdjustWithType adjust =
        SnapToolHelper::MakePointAdjustForGridAndLine(delegate, kSnapPixels, {}, &snapping);
    PointF grab{0, 0};
    const optional<BezierManagerEditable> hit = HitTest(p);
    // The offset from the mouse to the grabbed point is added to later positions, so the point
    // doesn't jump to the cursor. Example: a point at (103, 50) pressed at (100, 50) gives (3, 0),
    // and a drag to (110, 50) puts it at (113, 50).
    if (hit) grab = hit->hitCircle->centre - p;

    // In this mode a press on a point deletes it and a press elsewhere inserts one into the
    // section found; neither starts a drag. With no line yet there is nothing to insert into, so
    // the press goes on to create the first point.
    if (flags.IsSet("create_bezier_insert_delete")) {
      if (hit) {
        Invalidate();
        m_line.DeleteTriple(hit->index);
        Invalidate();
        return true;
      }
      if (!m_line.GetTriples().empty()) {
        Invalidate();
        const PointF a = adjust(p, nullptr);
        if (const optional<Tools::BezierInsertPoint> insert = m_line.FindInsertPoint(a))
          m_line.InsertTriple(insert->section, a, flags.IsSet("create_bezier_toggle"));
        Invalidate();
        return true;
      }
    }

    // Shared with the loop's steps, which outlive no press.
    auto gesture = std::make_shared<Gesture>();
    gesture->existing = hit.has_value();
    gesture->pressPoint = p;
    if (hit) {
      gesture->editable = *hit;
    } else {
      const PointF a = adjust(p, nullptr);
      // Decided before BeginCreateBezierTriple changes the line that WouldClose looks at.
      const bool close = WouldClose(a);
      gesture->editable = m_line.BeginCreateBezierTriple(a, Options(flags), close);
      cursor(close ? "create_edit_bezier_close" : "create_bezier");
      // A closing click shapes the closing point only once the mouse has gone some way.
      gesture->closingClick = close;
      gesture->thresholdPassed = !close;
    }
    // With snapping on, an offset would carry the point away from the snapped position, so it is
    // dropped.
    if (snapping != SnapToolHelper::PassThrough) grab = {0, 0};
    gesture->grab = grab;
    // Read after the triple was begun, so a line closed by that call counts as closed already.
    // Only a line that closes during the drag makes onUp pass true to FinishCurve.
    gesture->wasClosed = m_line.IsClosed();

    SnapToolHelper::SnapType snap = SnapToolHelper::NotSnapped;
    const PointF start = adjust(p, &snap) + grab;
    m_line.MouseDown(start, gesture->editable, Options(flags), !gesture->closingClick);
    cursor(PressCursor(*gesture, snap));
    Invalidate();

    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    info.onDrag = [this, gesture, adjust, cursor](const ModifierFlags& dragFlags, PointF q) {
      // After Escape the drag may still deliver moves, and the triple they refer to has been
      // deleted.
      if (gesture->cancelled || !PassThreshold(*gesture, q)) return;
      Invalidate();
      SnapToolHelper::SnapType type = SnapToolHelper::NotSnapped;
      const PointF a = adjust(q, &type);
      m_line.MouseDrag(a + gesture->grab, gesture->editable, Options(dragFlags));
      cursor(PressCursor(*gesture, type));
      Invalidate();
    };
    info.onUp = [this, gesture, adjust](const ModifierFlags& upFlags, PointF q) {
      if (gesture->cancelled) return;
      // Below the threshold the closing point keeps its shape, but the closed line is still
      // finished further down.
      if (PassThreshold(*gesture, q)) {
        Invalidate();
        m_line.MouseUp(adjust(q, nullptr) + gesture->grab, gesture->editable, Options(upFlags));
        Invalidate();
      }
      // A closing click finishes the line as it stands; dragging the last anchor onto the
      // first one closes it by its handles.
      if (m_line.IsClosed()) FinishCurve(!gesture->wasClosed);
    };
    // Escape takes back only a point created by this press; moving an existing point offers no
    // such cancel.
    if (!gesture->existing) {
      info.handleKeys = true;
      // Noted on the way down, because by the time of the release Escape no longer reads as
      // pressed.
      info.onKeyDown = [this, gesture] { gesture->escapeDown = delegate->GetKeyDown(Tools::KeyFlag::Escape); };
      info.onKeyUp = [this, gesture] {
        if (!gesture->escapeDown || gesture->cancelled) return;
        gesture->cancelled = true;
        Invalidate();
        if (gesture->editable.index < m_line.GetTriples().size()) m_line.DeleteTriple(gesture->editable.index);
        Invalidate();
      };
    }
    RunToolDrag(m_tracking, info);
    return true;
  }

  std::vector<Item> GetContextMenuItems() override {
    const std::size_t count = m_line.GetTriples().size();
    std::vector<Item> items;
    if (count >= 2) items.push_back({"context-menu.finish_bezier_line", "Finish Line", [this] { FinishCurve(false); }});
    if (count >= 3) {
      items.push_back({"context-menu.finish_close_bezier_line", "Finish and Close Line", [this] {
                         // The action runs later than the menu was built, and front() must not be
                         // called on an emptied line.
                         if (m_line.GetTriples().empty()) return;
                         if (!m_line.IsClosed())
                           m_line.BeginCreateBezierTriple(m_line.GetTriples().front().anchor, BezierMoveOptions{},
                                                          true);
                         // False, because the triples are already as they should be stored; the
                         // handles at the two ends need no merging.
                         FinishCurve(false);
                       }});
    }
    return items;
  }

 private:
  // The state of one press. The drag handlers hold it through a shared pointer, so a change made
  // by one, such as cancelled, is seen by the others.
  struct Gesture {
    BezierManagerEditable editable;
    bool existing = false;
    bool closingClick = false;
    // Starts true so that ordinary presses follow the mouse at once; only a closing click sets it
    // to false.
    bool thresholdPassed = true;
    bool wasClosed = false;
    bool cancelled = false;
    bool escapeDown = false;
    PointF pressPoint{};
    PointF grab{};
  };

  IDocument* Document() const {
    // A null delegate and one without the drawing-document side both give null here, so callers
    // need just one check.
    auto* pd = dynamic_cast<IToolDelegatePD*>(delegate);
    return pd != nullptr ? pd->GetDocument() : nullptr;
  }
  // Dereferences the delegate, so callers must have checked it, also when they come through
  // Options, HitTest, WouldClose or PassThreshold.
  float Pixels(float n) const { return ToolViewPixels(*delegate, n); }
  void Invalidate() {
    if (delegate != nullptr) delegate->InvalidateView({});
  }

  BezierMoveOptions Options(const ModifierFlags& flags) const {
    BezierMoveOptions options;
    options.toggle = flags.IsSet("create_bezier_toggle");
    options.handleCollapseDistance = Pixels(kCollapsePixels);
    options.closingDistance = Pixels(kClosePixels);
    return options;
  }

  // The first candidate whose circle holds p.
  optional<BezierManagerEditable> HitTest(PointF p) const {
    // Where circles overlap, the order in which GetHitStuff lists the candidates decides.
    for (const BezierManagerEditable& candidate : m_line.GetHitStuff(Pixels(kHitPixels)))
      if (candidate.hitCircle && Distance(candidate.hitCircle->centre, p) <= candidate.hitCircle->radius)
        return candidate;
    return {};
  }

  bool WouldClose(PointF p) const {
    const std::vector<BezierTriple>& triples = m_line.GetTriples();
    // A line needs three anchors before a click on the first one can close it; with fewer, the
    // click adds a point.
    return triples.size() >= 3 && Distance(triples.front().anchor, p) <= Pixels(kClosePixels);
  }

  bool PassThreshold(Gesture& gesture, PointF q) const {
    // Once passed, the threshold stays passed: with the limit at 5 pixels, moves to 3, 6 and 2
    // pixels from the press give false, true, true.
    if (!gesture.thresholdPassed && Distance(q, gesture.pressPoint) >= Pixels(kThresholdPixels))
      gesture.thresholdPassed = true;
    return gesture.thresholdPassed;
  }

  std::string PressCursor(const Gesture& gesture, SnapToolHelper::SnapType snap) const {
    const bool onLine = snap == SnapToolHelper::SnapToLine;
    // The order sets the priority: a new point shows only snapping or creating, and for an
    // existing point closing outranks snapping to a line.
    if (!gesture.existing) return onLine ? "snap_line" : "create_bezier";
    if (m_line.IsClosed()) return "create_edit_bezier_close";
    if (onLine) return "snap_line";
    return gesture.editable.part == BezierManagerEditable::kAnchor ? "create_edit_bezier_move_node"
                                                                   : "create_edit_bezier_move_handle";
  }

  // close: the line was closed by dragging its last anchor onto the first, so both ends
  // become corners sharing the last point's incoming handle.
  void FinishCurve(bool close) {
    const std::vector<BezierTriple>& triples = m_line.GetTriples();
    // A single anchor makes no section, so it is dropped without creating a path.
    if (triples.size() >= 2) {
      std::vector<PointF> points;
      std::vector<StatesBezierPoint> states;
      for (const BezierTriple& triple : triples) {
        points.insert(points.end(), {triple.in, triple.anchor, triple.out});
        // One state for each point, in step with the three points above; only the anchor in the
        // middle carries the kind of the triple.
        states.insert(states.end(),
                      {StatesBezierPoint::Handle, StateOfTripleKind(triple.kind), StatesBezierPoint::Handle});
      }
      if (close) {
        // The anchors sit at index 1 and at size - 2. With three triples there are nine entries,
        // so the corners are set at 1 and 7.
        points.front() = triples.back().in;
        states[1] = StatesBezierPoint::Corner;
        states[states.size() - 2] = StatesBezierPoint::Corner;
      }
      auto path = std::make_shared<CKyvBezierPath>();
      // The count is that of single points, three for each triple.
      path->AddCurveWithPointTriples(points.data(), states.data(), points.size());
      if (IDocument* document = Document()) {
        AddNewPath(*document, path, {"undo.add_bezier_line", "Bézier Draw"}, true);
        Invalidate();
      }
    }
    // Emptied also when nothing was added, so a second call, such as leaving the tool after Enter,
    // adds no second path.
    m_line.GetTriples().clear();
    Invalidate();
  }

  // The line being drawn; the document knows nothing of it until FinishCurve.
  CBezierCurveManager m_line{CBezierCurveManager::EMode::Create};
  // Set while a drag runs; OnDraw and OnSetCursor use it to tell dragging from hovering.
  std::unique_ptr<Tools::IMouseTracking> m_tracking;
  optional<std::pair<PointF, ModifierFlags>> m_hover;  // the mouse as last seen, for the rubber band
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeCreateBezierTool() { return std::make_unique<CreateBezierTool>(); }

}  // namespace KyvSoftware::RorodIdev
