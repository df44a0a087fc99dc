/*
 * Finds the path the document is editing, paints it with its outline and handles, and prepares the
 * insertion or deletion of one point as a function object. The lookup comes first: the edit path
 * is fetched anew through the owner's delegate, the nearest section or the point under the mouse
 * is found in document coordinates, and the finding is captured in the returned action. The change
 * is made when that action runs, so a caller can read an empty result as a plain no. Bezier paths
 * go through a curve manager and corner/curve paths through a point model, which is why several
 * steps come in pairs.
 */
#include "tools/edit/EditPointHelper.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "document/IPath.h"
#include "document/IUndoRedo.h"
#include "document/selection/ISelection.h"
#include "draw/KyvBezierPath.h"
#include "draw/Matrix3x3.h"
#include "draw/PathBase.h"
#include "draw/render/DrawRenderer.h"
#include "maths/CurveHitTest.h"
#include "tools/BezierCurveDrawing.h"
#include "tools/PointDrawEdit.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using Tools::CBezierCurveManager;

// In view pixels: where one view pixel is 0.5 document units, the reach is 2.75 units.
constexpr float kDeletePixels = 5.5f;

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The function keeps a reference to the delegate and asks it on each call, so it must not outlive
// the delegate.
std::function<float(float)> PixelFunction(Tools::IToolDelegate& delegate) {
  return [&delegate](float n) { return Tools::ToolViewPixels(delegate, n); };
}

}  // namespace

// The snapshot has to be taken while the document is still unchanged, so call this before making
// the change.
void StoreToolUndoStep(IDocument& document, const Localization::LocalizableString& name) {
  document.UndoRedo()->StorePreUndoState(name.key);
  if (const auto& didStore = document.UndoRedo()->GetNtfyDidStoreUndoStateFunction()) didStore(&document, name);
}

// Handle falls to the default and counts as 2, which is what AssignBezierCurveManager gets for an
// anchor without a stored state.
std::int32_t TripleKindOfState(StatesBezierPoint state) {
  switch (state) {
    case StatesBezierPoint::Corner:
      return 0;
    case StatesBezierPoint::Smooth:
      return 1;
    case StatesBezierPoint::Symmetric:
      return 3;
    default:
      return 2;
  }
}

CEditPointHelper::EditObject::EditObject(CKyvBezierPath* path) : bezier(path), node(path) {}
CEditPointHelper::EditObject::EditObject(CornerCurvePath* path) : cornerCurve(path), node(path) {}

IDocument* CEditPointHelper::Document() {
  IToolDelegatePD* delegate = m_owner->GetToolDelegatePD(this);
  return delegate != nullptr ? delegate->GetDocument() : nullptr;
}

// Each link can be missing: no delegate, no document, no edit path, or a kind the owner refuses,
// and each of these gives an empty result. A path in first is taken before one in second, and a
// refused first does not fall through to second.
optional<CEditPointHelper::EditObject> CEditPointHelper::GetEditPath() {
  IDocument* document = Document();
  if (document == nullptr) return {};
  const optional<IPath::EditPath> edit = document->Path()->GetEditPath();
  if (!edit) return {};
  const int kinds = m_owner->EditObjectType(this);
  if (edit->first != nullptr) {
    if (kinds == 2) return {};
    return EditObject(edit->first);
  }
  if (edit->second != nullptr && kinds != 1) return EditObject(edit->second);
  return {};
}

void CEditPointHelper::DrawObject(Tools::IDrawContext& context, CPathBase& path, optional<float> opacity) {
  if (auto* graphics = dynamic_cast<IGraphicsContext*>(&context)) Draw(*graphics, path, EDrawStyle::Normal, opacity);
}

void CEditPointHelper::DrawEditObject(Tools::IDrawContext& context) {
  // Full opacity as no opacity, which would paint a patterned fill as its solid colour.
  if (const optional<EditObject> edit = GetEditPath()) DrawObject(context, *edit->node, {});
}

void CEditPointHelper::DrawOutlineAndHandlesOfEditObject(Tools::IDrawContext& context) {
  const optional<EditObject> edit = GetEditPath();
  if (!edit) return;
  if (edit->bezier != nullptr)
    DrawOutlineAndHandlesOfPath(*edit->bezier, context);
  else
    DrawOutlineAndHandlesOfPath(*edit->cornerCurve, context);
}

void CEditPointHelper::DrawOutlineAndHandlesOfPath(CKyvBezierPath& path, Tools::IDrawContext& context) {
  Tools::IToolDelegate* delegate = m_owner->GetToolDelegate(this);
  if (delegate == nullptr) return;
  const std::function<float(float)> pixels = PixelFunction(*delegate);
  // One manager per sub-path, filled in document coordinates.
  std::vector<std::unique_ptr<CBezierCurveManager>> managers;
  for (unsigned i = 0; i < path.GetCurveCount(); ++i) {
    managers.push_back(std::make_unique<CBezierCurveManager>(CBezierCurveManager::EMode::Edit));
    AssignBezierCurveManager(*managers.back(), path, i, true);
  }
  for (const auto& manager : managers) {
    DrawBezierOutline(context, pixels, *manager);
    DrawBezierHandles(context, pixels, *manager);
  }
}

void CEditPointHelper::DrawOutlineAndHandlesOfPath(CornerCurvePath& path, Tools::IDrawContext& context) {
  Tools::IToolDelegate* delegate = m_owner->GetToolDelegate(this);
  if (delegate == nullptr) return;
  const CMatrix3x3 ctm = path.GetCTM();
  std::vector<std::unique_ptr<Tools::PointDrawEdit>> models;
  for (const auto& curve : path.GetCurves()) {
    auto model = std::make_unique<Tools::PointDrawEdit>(false);
    model->delegate = delegate;
    // The builder is given the node's transform, so the stored points are added as they are;
    // commit follows the last add.
    auto [add, commit] = model->MakeBuilder(ctm);
    // The state list can be shorter than the point list; a point without a state counts as no
    // corner.
    for (std::size_t k = 0; k < curve.m_points.size(); ++k)
      add(curve.m_points[k], k < curve.m_states.size() && curve.m_states[k] == StatesCornerNonCorner::Corner);
    commit();
    models.push_back(std::move(model));
  }
  for (const auto& model : models) model->Draw(context);
}

// Points are stored in threes: incoming handle, anchor, outgoing handle. An incomplete group at
// the end is left out, so 7 points give two triples, starting at indexes 0 and 3. The state is
// read at the anchor, the middle index of the group.
void CEditPointHelper::AssignBezierCurveManager(CBezierCurveManager& manager, const CKyvBezierPath& path,
                                                unsigned subPath, bool toDocument) {
  if (subPath >= path.GetCurveCount())
    throw std::out_of_range("CEditPointHelper::AssignBezierCurveManager: no sub-path at this index");
  const auto& curve = path.GetCurves()[subPath];
  const CMatrix3x3 ctm = path.GetCTM();
  const auto place = [&](PointF p) { return toDocument ? ctm.Transform(p) : p; };
  std::vector<Tools::BezierTriple> triples;
  const std::size_t count = curve.m_points.size();
  // Written as k + 2 < count because count is unsigned, and count - 2 would wrap around for a
  // sub-path of no points or one.
  for (std::size_t k = 0; k + 2 < count; k += 3) {
    const StatesBezierPoint state = k + 1 < curve.m_states.size() ? curve.m_states[k + 1] : StatesBezierPoint::Handle;
    triples.push_back({place(curve.m_points[k]), place(curve.m_points[k + 1]), place(curve.m_points[k + 2]),
                       TripleKindOfState(state)});
  }
  manager.GetTriples() = std::move(triples);
}

bool CEditPointHelper::ChangeEditObjectByPointClick(PointF p, float tolerance) {
  IDocument* document = Document();
  if (document == nullptr) return false;
  return document->Selection()->SelectByPointForEditTools(p, tolerance);
}

// Asks a fresh manager per sub-path for its insert point and keeps the nearest. The action carries
// that manager along, inserts the triple into it and then rebuilds the sub-path from it. It holds
// path by reference, so path has to live until the action has run.
optional<CEditPointHelper::Action> CEditPointHelper::ActionAtMouseDown_Bezier(CKyvBezierPath& path, PointF p,
                                                                               bool corner) {
  // The new point is stored through the inverse; without one it could not be placed.
  if (!InverseOf(path.GetCTM())) return {};
  struct Candidate {
    // Shared, because std::function needs a callable that can be copied, which a unique_ptr
    // capture would prevent.
    std::shared_ptr<CBezierCurveManager> manager;
    unsigned subPath;
    Tools::BezierInsertPoint insert;
  };
  optional<Candidate> best;
  for (unsigned i = 0; i < path.GetCurveCount(); ++i) {
    auto manager = std::make_shared<CBezierCurveManager>(CBezierCurveManager::EMode::Edit);
    AssignBezierCurveManager(*manager, path, i, true);
    const optional<Tools::BezierInsertPoint> insert = manager->FindInsertPoint(p);
    if (!insert) continue;
    // The comparison is strict, so at equal distance the earlier sub-path stays.
    if (!best || insert->distance < best->insert.distance) best = Candidate{manager, i, *insert};
  }
  if (!best) return {};
  return Action([&path, candidate = *best, p, corner] {
    candidate.manager->InsertTriple(candidate.insert.section, p, corner);
    path.ReplaceCurveWithBezierManager(candidate.subPath, *candidate.manager);
    // Thumbnails are keyed by the change id.
    CNode::IncrementChangeIDDeep(path, true);
  });
}

// Hit-tests in document coordinates, the space of p, but stores the new point in the node's own
// coordinates, which is why the inverse is required before anything is searched.
optional<CEditPointHelper::Action> CEditPointHelper::ActionAtMouseDown_KyvCurve(CornerCurvePath& path, PointF p,
                                                                                 bool corner) {
  const CMatrix3x3 ctm = path.GetCTM();
  const optional<CMatrix3x3> inverse = InverseOf(ctm);
  if (!inverse) return {};
  optional<std::pair<unsigned, Maths::CurveHit>> best;
  const auto& curves = path.GetCurves();
  for (unsigned i = 0; i < curves.size(); ++i) {
    const auto& curve = curves[i];
    const optional<Maths::CurveHit> hit = Maths::KyvCurveHitTest(
        [&](unsigned k) { return ctm.Transform(curve.m_points[k]); },
        [&](unsigned k) { return k < curve.m_states.size() && curve.m_states[k] == StatesCornerNonCorner::Corner; },
        static_cast<unsigned>(curve.m_points.size()), p);
    if (!hit) continue;
    if (!best || hit->distance < best->second.distance) best = std::pair{i, *hit};
  }
  if (!best) return {};
  const unsigned subPath = best->first;
  // The new point goes behind the start of the hit segment: with points 0 to 3 and a hit on
  // segment 1 it is inserted at index 2, and the old point 2 moves to 3.
  const std::size_t at = best->second.segmentIndex + 1;
  const PointF own = inverse->Transform(p);
  const StatesCornerNonCorner state = corner ? StatesCornerNonCorner::Corner : StatesCornerNonCorner::NonCorner;
  return Action([&path, subPath, at, own, state] {
    // The indexes were found when the action was prepared, so they are checked again against the
    // path as it is now.
    if (subPath >= path.GetCurveCount()) return;
    auto& curve = path.GetCurves()[subPath];
    // Points and states are each limited to their own length, since the state list can be the
    // shorter one and inserting beyond the end is undefined.
    const std::size_t pointAt = std::min(at, curve.m_points.size());
    const std::size_t stateAt = std::min(at, curve.m_states.size());
    curve.m_points.insert(curve.m_points.begin() + static_cast<std::ptrdiff_t>(pointAt), own);
    curve.m_states.insert(curve.m_states.begin() + static_cast<std::ptrdiff_t>(stateAt), state);
    CNode::IncrementChangeIDDeep(path, true);
  });
}

optional<CEditPointHelper::Action> CEditPointHelper::FunctionToInsertPoint(const Tools::ModifierFlags& flags,
                                                                            PointF p) {
  const optional<EditObject> edit = GetEditPath();
  if (!edit || Document() == nullptr) return {};
  const bool corner = flags.IsSet("insert_tool_corner");
  if (edit->bezier != nullptr) return ActionAtMouseDown_Bezier(*edit->bezier, p, corner);
  return ActionAtMouseDown_KyvCurve(*edit->cornerCurve, p, corner);
}

optional<CEditPointHelper::Action> CEditPointHelper::FunctionToDeletePoint(PointF p) {
  const optional<EditObject> edit = GetEditPath();
  if (!edit) return {};
  if (edit->bezier != nullptr) return FunctionToDeletePointT(p, *edit->bezier);
  return FunctionToDeletePointT(p, *edit->cornerCurve);
}

optional<CEditPointHelper::Action> CEditPointHelper::FunctionToDeletePointT(PointF p, CKyvBezierPath& path) {
  return DeletePointSearch(p, path);
}

optional<CEditPointHelper::Action> CEditPointHelper::FunctionToDeletePointT(PointF p, CornerCurvePath& path) {
  return DeletePointSearch(p, path);
}

// Serves both path kinds, as it needs just the transform and the stored points. Of several points
// within reach the last one wins; that one alone is put to the document, and a refusal ends the
// search without trying the others.
template <class Path>
optional<CEditPointHelper::Action> CEditPointHelper::DeletePointSearch(PointF p, Path& path) {
  IDocument* document = Document();
  Tools::IToolDelegate* delegate = m_owner->GetToolDelegate(this);
  if (document == nullptr || delegate == nullptr) return {};
  const float tolerance = Tools::ToolViewPixels(*delegate, kDeletePixels);
  const CMatrix3x3 ctm = path.GetCTM();
  const auto& curves = path.GetCurves();
  // Testing before decrementing lets the unsigned index run down to 0 and copes with an empty
  // list.
  for (std::size_t c = curves.size(); c-- > 0;) {
    const auto& points = curves[c].m_points;
    for (std::size_t i = points.size(); i-- > 0;) {
      // Negated so that a NaN distance counts as a miss.
      if (!(Distance(ctm.Transform(points[i]), p) <= tolerance)) continue;
      const auto subPath = static_cast<std::uint32_t>(c), point = static_cast<std::uint32_t>(i);
      void* sender = this;
      // With true the document is asked whether the deletion is possible; the action repeats the
      // same call with false to carry it out.
      if (!document->Path()->DeletePointOnEditPath(subPath, point, true, sender)) return {};
      return Action([document, subPath, point, sender] {
        document->Path()->DeletePointOnEditPath(subPath, point, false, sender);
      });
    }
  }
  return {};
}

}  // namespace KyvSoftware::RorodIdev
