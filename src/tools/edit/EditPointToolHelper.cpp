/*
 * Moves points of an edit path during one drag, for Bezier paths and for corner/curve paths. On
 * creation each sub-path is loaded into an editable model; HitTest picks a model and a point, the
 * mouse steps change that model, and drawing shows a clone of the path rebuilt from the models.
 * The document's path keeps its old shape until OnMouseUp, which rebuilds once more, stores one
 * undo step and copies the sub-paths back. Without a hit, from HitTest or from the retry in
 * OnMouseDown, the mouse steps do nothing.
 */
#include "tools/edit/EditPointToolHelper.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "draw/BezierCurveManager.h"
#include "draw/KyvBezierPath.h"
#include "draw/Matrix3x3.h"
#include "draw/Multiply.h"
#include "draw/PathBase.h"
#include "draw/render/DrawRenderer.h"
#include "tools/PointDrawEdit.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using Tools::BezierManagerEditable;
using Tools::CBezierCurveManager;
using Tools::ModifierFlags;
using Tools::PointDrawEdit;

// Grab radius for Bezier points in view pixels; the corner/curve model is hit-tested without it.
constexpr float kHitPixels = 5.5f;
// Serves as both limits of a Bezier move: for collapsing a handle and for closing the line.
constexpr float kCloseAndCollapsePixels = 5.0f;
const Localization::LocalizableString kEditPoint{"undo.edit_point", "Edit Point"};

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Runs its function when it goes out of scope.
class ScopeGuard {
 public:
  explicit ScopeGuard(std::function<void()> atEnd) : m_atEnd(std::move(atEnd)) {}
  // Not copyable, so the function runs once. Functions can still return a guard by value, because
  // the returned temporary is built directly in the caller's variable.
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  // Destructors are noexcept by default, so an exception leaving the function would end the
  // program.
  ~ScopeGuard() {
    if (m_atEnd) m_atEnd();
  }

 private:
  std::function<void()> m_atEnd;
};

// A clone of the node to receive rebuilt sub-paths; nothing when the node cannot be
// cloned or its transform has no inverse to store the model's positions through.
template <class Path>
std::unique_ptr<Path> CloneForRebuild(const Path& path, optional<CMatrix3x3>& inverse) {
  // Also an output: the caller converts the model's positions with this same inverse.
  inverse = InverseOf(path.GetCTM());
  if (!inverse) return nullptr;
  std::unique_ptr<CNode> clone = path.Clone();
  // The type is checked while clone still owns the node, so a mismatch frees it; release then
  // hands the ownership on.
  if (dynamic_cast<Path*>(clone.get()) == nullptr) return nullptr;
  return std::unique_ptr<Path>(static_cast<Path*>(clone.release()));
}

// The rebuilt path as the edited node's sub-paths, with one undo step.
template <class States>
void WriteBack(IDocument& document, Tools::IToolDelegate& delegate, CPathBaseT<States>& target,
               const CPathBaseT<States>& rebuilt, void* sender) {
  delegate.InvalidateView({});
  // The undo snapshot must hold the old sub-paths, so it comes before the assignment.
  StoreToolUndoStep(document, kEditPoint);
  // The sub-paths alone are taken over; the target keeps its own matrix and other properties.
  target.GetCurves() = rebuilt.GetCurves();
  // Thumbnails are keyed by the change id.
  CNode::IncrementChangeIDDeep(target, true);
  g_ntfyObjectAppearanceDidChange(&document, sender);
  delegate.InvalidateView({});
}

// Display path, its repeats faded, then its outline and handles.
template <class Path>
void DrawDisplayPath(CEditPointHelper& helper, Tools::IDrawContext& context, Path& display,
                     const std::shared_ptr<const Multiply>& multiply) {
  helper.DrawObject(context, display, {});
  if (multiply) {
    for (const CMatrix3x3& repeat : multiply->GetMatrices()) {
      // Each repeat gets its own clone, because its matrix is changed and display is still needed
      // unchanged for the outline below.
      std::unique_ptr<CNode> copy = display.Clone();
      auto* path = dynamic_cast<CPathBase*>(copy.get());
      if (path == nullptr) continue;
      path->SetMatrix(repeat * path->GetMatrix());
      helper.DrawObject(context, *path, kRepeatOpacity);
    }
  }
  helper.DrawOutlineAndHandlesOfPath(display, context);
}

// Acts as the owner of its own m_helper. It answers 0 for the object type, so GetEditPath can
// return either kind and the derived classes have to check for theirs before writing back.
class EditPointHelperBase : public IEditPointToolHelper, public IEditPointHelperDelegate {
 public:
  EditPointHelperBase(IToolDelegatePD& delegate, std::shared_ptr<const Multiply> multiply)
      : m_delegate(delegate), m_multiply(std::move(multiply)), m_helper(*this) {}

  int EditObjectType(CEditPointHelper*) const override { return 0; }
  Tools::IToolDelegate* GetToolDelegate(CEditPointHelper*) override { return &m_delegate; }
  IToolDelegatePD* GetToolDelegatePD(CEditPointHelper*) override { return &m_delegate; }

  void SetTemporaryCursorFn(TemporaryCursorFn fn) override { m_cursorFn = std::move(fn); }
  void ApplyTemporaryCursor(std::string name) override {
    if (m_cursorFn) m_cursorFn(std::move(name));
  }

 protected:
  float Pixels(float n) { return Tools::ToolViewPixels(m_delegate, n); }
  void Invalidate() { m_delegate.InvalidateView({}); }
  // At its end the gesture's cursor: "close" when this gesture has just closed the line.
  ScopeGuard MakeCursorChangeScope(std::function<bool()> closedNow) {
    // closedNow is called when the guard ends, after the model has handled the step, so it sees
    // the new state.
    return ScopeGuard([this, closedNow = std::move(closedNow)] {
      if (m_cursorFn) m_cursorFn(closedNow() ? "close" : "move_point");
    });
  }

  IToolDelegatePD& m_delegate;
  std::shared_ptr<const Multiply> m_multiply;
  CEditPointHelper m_helper;
  TemporaryCursorFn m_cursorFn;
};

class EditPointBezier final : public EditPointHelperBase {
 public:
  EditPointBezier(CKyvBezierPath& path, IToolDelegatePD& delegate)
      : EditPointHelperBase(delegate, path.GetMultiply()), m_path(path) {
    for (unsigned i = 0; i < path.GetCurveCount(); ++i) {
      auto manager = std::make_unique<CBezierCurveManager>(CBezierCurveManager::EMode::Edit);
      // With true the triples are in document coordinates, the space of the mouse positions.
      CEditPointHelper::AssignBezierCurveManager(*manager, path, i, true);
      m_managers.emplace_back(std::move(manager), i);
    }
  }

  // Remembers the hit and the grab offset for the mouse steps that follow; a miss clears both.
  // Sub-paths are tried from the last to the first, and the first circle containing p wins.
  optional<std::string> HitTest(const ModifierFlags&, const PointF& p) override {
    const float radius = Pixels(kHitPixels);
    m_grab.reset();
    for (auto it = m_managers.rbegin(); it != m_managers.rend(); ++it) {
      for (const BezierManagerEditable& candidate : it->first->GetHitStuff(radius)) {
        if (!candidate.hitCircle || !(Distance(candidate.hitCircle->centre, p) <= candidate.hitCircle->radius))
          continue;
        m_hit = Hit{it->second, candidate, it->first.get()};
        // The vector from the mouse to the circle's centre: centre (100, 50) and mouse (97, 52)
        // give (3, -2). Added to later positions, it keeps the point from jumping to the mouse.
        m_grab = candidate.hitCircle->centre - p;
        return std::string("create_edit_bezier_move_node");
      }
    }
    m_hit.reset();
    return {};
  }

  void SetPointAdjustInOperation(bool on) override { m_adjustInOperation = on; }

  void DrawObjectAndHandles(Tools::IDrawContext& context) override {
    optional<unsigned> edited;
    if (m_hit) edited = m_hit->subPath;
    std::unique_ptr<CKyvBezierPath> display = MakeCurveFromBCM(ClosedNow(), edited, true);
    if (display) DrawDisplayPath(m_helper, context, *display, m_multiply);
  }

  void OnMouseDown(const ModifierFlags& flags, PointF p) override {
    if (!m_hit) HitTest(flags, p);
    if (!m_hit) return;
    Invalidate();
    // With snapping in force the offset is zero, as adding it would move the point off the snapped
    // position.
    m_offset = m_adjustInOperation || !m_grab ? PointF{0, 0} : *m_grab;
    // Read before MouseDown, so that a line which was closed already does not count as closed by
    // this gesture.
    m_wasClosed = m_hit->manager->IsClosed();
    {
      // The inner block ends the guard right after the step, so the cursor is set before the
      // second Invalidate.
      const ScopeGuard scope = CursorScope();
      m_hit->manager->MouseDown(p + m_offset, m_hit->editable, Options(flags), true);
    }
    Invalidate();
  }

  void OnMouseDrag(const ModifierFlags& flags, PointF p) override {
    if (!m_hit) return;
    Invalidate();
    {
      const ScopeGuard scope = CursorScope();
      m_hit->manager->MouseDrag(p + m_offset, m_hit->editable, Options(flags));
    }
    Invalidate();
  }

  void OnMouseUp(const ModifierFlags& flags, PointF p) override {
    if (!m_hit) return;
    Invalidate();
    {
      const ScopeGuard scope = CursorScope();
      m_hit->manager->MouseUp(p + m_offset, m_hit->editable, Options(flags));
    }
    Invalidate();
    IDocument* document = m_delegate.GetDocument();
    // Rebuilt after the manager has taken the release, so the final positions are the ones stored.
    std::unique_ptr<CKyvBezierPath> rebuilt = MakeCurveFromBCM(ClosedNow(), m_hit->subPath, false);
    // The edit path is asked for again, and the result is written only if there is still one and
    // it is of the Bezier kind.
    const optional<CEditPointHelper::EditObject> edit = m_helper.GetEditPath();
    if (document != nullptr && rebuilt && edit && edit->bezier != nullptr)
      WriteBack(*document, m_delegate, *edit->bezier, *rebuilt, this);
  }

 private:
  struct Hit {
    unsigned subPath;
    BezierManagerEditable editable;
    // Points into m_managers, whose managers live on the heap until the helper is destroyed.
    CBezierCurveManager* manager;
  };

  // True only when this gesture has closed the hit's line.
  bool ClosedNow() const { return m_hit && !m_wasClosed && m_hit->manager->IsClosed(); }
  ScopeGuard CursorScope() {
    return MakeCursorChangeScope([this] { return ClosedNow(); });
  }

  Tools::BezierMoveOptions Options(const ModifierFlags& flags) {
    Tools::BezierMoveOptions options;
    options.toggle = flags.IsSet("edit_points_toggle_handle");
    options.handleCollapseDistance = Pixels(kCloseAndCollapsePixels);
    options.closingDistance = Pixels(kCloseAndCollapsePixels);
    return options;
  }

  // Turns the managers' triples back into stored points on a clone and leaves m_path as it is.
  // Each triple gives three points and three states, so two triples become 6 points with the
  // anchors at indexes 1 and 4. Returns null when no clone can be made, which drawing and
  // write-back both take as nothing to do.
  std::unique_ptr<CKyvBezierPath> MakeCurveFromBCM(bool closedNow, optional<unsigned> editedSubPath,
                                                   bool forDisplay) {
    const CMatrix3x3 ctm = m_path.GetCTM();
    optional<CMatrix3x3> inverse;
    std::unique_ptr<CKyvBezierPath> clone = CloneForRebuild(m_path, inverse);
    if (!clone) return nullptr;
    for (const auto& [manager, k] : m_managers) {
      if (k >= clone->GetCurveCount()) continue;
      const std::vector<Tools::BezierTriple>& triples = manager->GetTriples();
      std::vector<PointF> points;
      std::vector<StatesBezierPoint> states;
      for (const Tools::BezierTriple& triple : triples) {
        points.insert(points.end(), {triple.in, triple.anchor, triple.out});
        states.insert(states.end(), {StatesBezierPoint::Handle, StateOfTripleKind(triple.kind), StatesBezierPoint::Handle});
      }
      // Applies to the edited sub-path alone. The check for empty triples protects the fixed
      // indexes below, since one triple already gives 3 points and 3 states.
      if (closedNow && editedSubPath && *editedSubPath == k && !triples.empty()) {
        // Both ends of the line just closed meet as corners on one spot.
        states[1] = StatesBezierPoint::Corner;
        // The last anchor sits one before the final handle: 4 triples give 12 states, so this is
        // index 10.
        states[states.size() - 2] = StatesBezierPoint::Corner;
        // The first incoming handle takes the position of the last one. Both are still in document
        // coordinates, so this has to come before the inverse is applied.
        points[0] = triples.back().in;
      }
      for (PointF& point : points) point = inverse->Transform(point);
      auto& curve = clone->GetCurves()[k];
      curve.m_points = points;
      curve.m_states = states;
    }
    // The points are now in the node's own coordinates, so a clone for display takes the full
    // transform as its matrix to appear in the same place. For write-back the matrix does not
    // matter, as WriteBack copies the sub-paths alone.
    if (forDisplay) clone->SetMatrix(ctm);
    return clone;
  }

  CKyvBezierPath& m_path;
  bool m_adjustInOperation = false;
  std::vector<std::pair<std::unique_ptr<CBezierCurveManager>, unsigned>> m_managers;
  optional<PointF> m_grab;
  optional<Hit> m_hit;
  bool m_wasClosed = false;
  PointF m_offset{0, 0};
};

class EditPointCardinal final : public EditPointHelperBase {
 public:
  EditPointCardinal(CornerCurvePath& path, IToolDelegatePD& delegate)
      : EditPointHelperBase(delegate, path.GetMultiply()), m_path(path) {
    const CMatrix3x3 ctm = path.GetCTM();
    const auto& curves = path.GetCurves();
    for (unsigned i = 0; i < curves.size(); ++i) {
      auto model = std::make_unique<PointDrawEdit>(false);
      model->delegate = &delegate;
      // The models are built through ctm, and MakeCurveFromPDE takes their positions back through
      // its inverse.
      auto [add, commit] = model->MakeBuilder(ctm);
      const auto& curve = curves[i];
      for (std::size_t k = 0; k < curve.m_points.size(); ++k)
        add(curve.m_points[k], k < curve.m_states.size() && curve.m_states[k] == StatesCornerNonCorner::Corner);
      commit();
      m_models.emplace_back(std::move(model), i);
    }
  }

  // Searches from the last sub-path like the Bezier helper, but the model itself decides what is
  // near enough, and no grab offset is kept.
  optional<std::string> HitTest(const ModifierFlags&, const PointF& p) override {
    for (auto it = m_models.rbegin(); it != m_models.rend(); ++it) {
      if (const optional<unsigned> index = it->first->HitTest(p)) {
        m_hit = Hit{it->second, *index, it->first.get()};
        return std::string("move_point");
      }
    }
    m_hit.reset();
    return {};
  }

  void DrawObjectAndHandles(Tools::IDrawContext& context) override {
    std::unique_ptr<CornerCurvePath> display = MakeCurveFromPDE(true);
    if (display) DrawDisplayPath(m_helper, context, *display, m_multiply);
  }

  void OnMouseDown(const ModifierFlags& flags, PointF p) override {
    if (!m_hit) HitTest(flags, p);
    if (!m_hit) return;
    Invalidate();
    // Taken before the step, so CursorScope can compare the state at the press with the state
    // afterwards.
    m_wasClosed = m_hit->model->IsClosed();
    {
      const ScopeGuard scope = CursorScope();
      m_hit->model->MouseDown(p, m_hit->point);
    }
    Invalidate();
  }

  void OnMouseDrag(const ModifierFlags& flags, PointF p) override {
    if (!m_hit) return;
    Invalidate();
    {
      const ScopeGuard scope = CursorScope();
      // The toggle modifier is read at each step, so a change of it during the drag counts from
      // the next step.
      m_hit->model->MouseDrag(p, m_hit->point, flags.IsSet("edit_points_toggle_handle"));
    }
    Invalidate();
  }

  void OnMouseUp(const ModifierFlags& flags, PointF p) override {
    if (!m_hit) return;
    Invalidate();
    {
      const ScopeGuard scope = CursorScope();
      m_hit->model->MouseUp(p, m_hit->point, flags.IsSet("edit_points_toggle_handle"));
    }
    Invalidate();
    IDocument* document = m_delegate.GetDocument();
    // Follows the model's MouseUp, so the release is part of what is written back.
    std::unique_ptr<CornerCurvePath> rebuilt = MakeCurveFromPDE(false);
    const optional<CEditPointHelper::EditObject> edit = m_helper.GetEditPath();
    if (document != nullptr && rebuilt && edit && edit->cornerCurve != nullptr)
      WriteBack(*document, m_delegate, *edit->cornerCurve, *rebuilt, this);
  }

 private:
  struct Hit {
    unsigned subPath;
    unsigned point;
    PointDrawEdit* model;
  };

  ScopeGuard CursorScope() {
    // The line is closed now but was not at the press, so this gesture closed it.
    return MakeCursorChangeScope([this] { return m_hit && !m_wasClosed && m_hit->model->IsClosed(); });
  }

  std::unique_ptr<CornerCurvePath> MakeCurveFromPDE(bool forDisplay) {
    const CMatrix3x3 ctm = m_path.GetCTM();
    optional<CMatrix3x3> inverse;
    std::unique_ptr<CornerCurvePath> clone = CloneForRebuild(m_path, inverse);
    if (!clone) return nullptr;
    // The models were made one per sub-path in order, so the position in m_models is also the
    // sub-path index.
    for (std::size_t i = 0; i < m_models.size() && i < clone->GetCurveCount(); ++i) {
      std::vector<PointF> points;
      std::vector<std::int32_t> corners;
      // Display and write-back ask with the same mode, so both rebuild the path by the same rule.
      m_models[i].first->GetPoints(points, corners, PointDrawEdit::EGetPointsCornersMode::WithPendingEdit);
      std::vector<StatesCornerNonCorner> states;
      states.reserve(corners.size());
      // Corners arrive as integers, and any value other than 0 is a corner.
      for (const std::int32_t corner : corners)
        states.push_back(corner != 0 ? StatesCornerNonCorner::Corner : StatesCornerNonCorner::NonCorner);
      for (PointF& point : points) point = inverse->Transform(point);
      auto& curve = clone->GetCurves()[i];
      curve.m_points = points;
      curve.m_states = states;
    }
    // As for Bezier paths, the clone for display alone needs the full transform as its matrix.
    if (forDisplay) clone->SetMatrix(ctm);
    return clone;
  }

  // Referenced, not owned, so the path has to outlive the helper.
  CornerCurvePath& m_path;
  std::vector<std::pair<std::unique_ptr<PointDrawEdit>, unsigned>> m_models;
  optional<Hit> m_hit;
  bool m_wasClosed = false;
};

}  // namespace

// The sub-paths are loaded once, at creation, so later changes to the path do not reach the
// helper; make a new one for each drag. It keeps references to path and delegate, which both have
// to outlive it.
std::unique_ptr<IEditPointToolHelper> MakeEditPointHelperOnBezierPath(CKyvBezierPath& path,
                                                                      IToolDelegatePD& delegate) {
  return std::make_unique<EditPointBezier>(path, delegate);
}

std::unique_ptr<IEditPointToolHelper> MakeEditPointHelperOnCardinalPath(CornerCurvePath& path,
                                                                        IToolDelegatePD& delegate) {
  return std::make_unique<EditPointCardinal>(path, delegate);
}

}  // namespace KyvSoftware::RorodIdev
