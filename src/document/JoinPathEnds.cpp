// Joining path ends, for the editing facet: closing one path, or joining two paths into
// the second one.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "document/ClosedCurves.h"
#include "document/DocumentNotifications.h"
#include "document/EditingFacet.h"
#include "document/IUndoRedo.h"
#include "document/KnifeCutPositions.h"
#include "draw/DrawingRange.h"
#include "draw/GroupBase.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/PathKindConversion.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;

namespace {

using JoinPos = IEditing::JoinPos;
using JoinMode = IEditing::JoinMode;
using PointCurve = CCurve<StatesCornerNonCorner>;
using TripleCurve = CCurve<StatesBezierPoint>;

constexpr StatesCornerNonCorner kCorner = StatesCornerNonCorner::Corner;
constexpr StatesBezierPoint kCornerAnchor = StatesBezierPoint::Corner;

bool IsStart(JoinPos pos) { return pos == JoinPos::Start; }
bool IsConnect(JoinMode mode) { return mode == JoinMode::Connect; }

// A curve that can take part: points with a state each, whole triples for KyvBezier
// curves.
bool IsWhole(const PointCurve& curve) {
  // Refusing an empty curve here lets later code read the first and last entry of both lists, and
  // equal sizes let one index serve points and states alike.
  return !curve.m_points.empty() && curve.m_states.size() == curve.m_points.size();
}
bool IsWhole(const TripleCurve& curve) {
  const std::size_t n = curve.m_points.size();
  // Six points with six states pass, seven points do not: the joins find the last triple by
  // offset, its incoming handle at n - 3 and its anchor at n - 2.
  return n >= 3 && n % 3 == 0 && curve.m_states.size() == n;
}

// The only curve of a path of either point kind, when it is whole and open.
bool HasOneOpenCurve(CPathBase* path) {
  // The casts test the state type, not the concrete path class. A path can therefore pass here and
  // still be refused later, since ClosePath and JoinAsKyvBezier return false for whatever is
  // neither a CKyvCurvePath nor a CKyvBezierPath.
  if (auto* points = dynamic_cast<CPathBaseT<StatesCornerNonCorner>*>(path)) {
    return points->GetCurveCount() == 1 && IsWhole(points->GetCurves()[0]) &&
           !isPointCurveClosed(points->GetCurves()[0]);
  }
  if (auto* triples = dynamic_cast<CPathBaseT<StatesBezierPoint>*>(path)) {
    return triples->GetCurveCount() == 1 && IsWhole(triples->GetCurves()[0]) &&
           !isKyvBezierCurveClosed(triples->GetCurves()[0]);
  }
  return false;
}

// Within the drawing range, as every stored point is: a join beyond it would make a
// drawing no file could hold.
bool AllInDrawingRange(const std::vector<PointF>& points) {
  return std::all_of(points.begin(), points.end(), [](const PointF& p) { return InDrawingRange(p); });
}

// A curve's points in document coordinates and its states, reversed for its start.
template <class States>
void AppendMapped(const CCurve<States>& curve, const CMatrix3x3& ctm, bool reversed, std::vector<PointF>& points,
                  std::vector<States>& states) {
  // Reversing the flat list also suits triples: (in1, a1, out1, in2, a2, out2) becomes (out2, a2,
  // in2, out1, a1, in1), so each anchor stays in the middle and its handles swap roles, as the
  // opposite direction needs.
  std::vector<PointF> mapped = TransformedPointArrayImpl(curve.m_points.items(), ctm);
  std::vector<States> own = curve.m_states.items();
  if (reversed) {
    std::reverse(mapped.begin(), mapped.end());
    std::reverse(own.begin(), own.end());
  }
  points.insert(points.end(), mapped.begin(), mapped.end());
  states.insert(states.end(), own.begin(), own.end());
}

template <class States>
void SwapInto(CCurve<States>& curve, const std::vector<PointF>& points, const std::vector<States>& states) {
  // The copies are built in a local curve, so the target changes only by the two swaps.
  CCurve<States> joined;
  joined.m_points = points;
  joined.m_states = states;
  curve.m_points.swap(joined.m_points);
  curve.m_states.swap(joined.m_states);
}

// Path 1 leaves its group once its points live on in path 2.
void RemoveFromGroup(CPathBase* path) {
  // Both joins call this as their last step, after the final read of path 1, so nothing relies on
  // the path outliving its removal.
  auto* group = dynamic_cast<CGroupBase*>(path->GetParent());
  if (group == nullptr) return;
  if (group->ChildRemove(path)) CNode::IncrementChangeIDDeep(*group, true);
}

bool ClosePath(CPathBase* path, JoinPos pos1, JoinPos pos2, JoinMode mode) {
  // A curve closes only between its two different ends; Start with Start, or End with End, is
  // refused.
  if (IsStart(pos1) == IsStart(pos2)) return false;
  const bool ontoStart = IsStart(pos2);
  if (auto* curvePath = dynamic_cast<CKyvCurvePath*>(path)) {
    PointCurve& curve = curvePath->GetCurves()[0];
    const std::size_t n = curve.m_points.size();
    if (n < 2) return false;
    if (IsConnect(mode)) {
      curve.m_states[n - 1] = kCorner;
      // The first point and state are copied out, so push_back is not handed a reference into the
      // list it is growing. Points A, B, C become A, B, C, A, with a straight closing segment from
      // C.
      const PointF first = curve.m_points[0];
      const StatesCornerNonCorner firstState = curve.m_states[0];
      curve.m_points.push_back(first);
      curve.m_states.push_back(firstState);
    } else if (ontoStart) {
      // Without Connect no point is added; the end named by pos1 moves onto the one named by pos2.
      // A, B, C becomes A, B, A here and C, B, C in the other branch.
      curve.m_points[n - 1] = curve.m_points[0];
      curve.m_states[n - 1] = curve.m_states[0];
    } else {
      curve.m_points[0] = curve.m_points[n - 1];
      curve.m_states[0] = curve.m_states[n - 1];
    }
    curve.m_states[0] = kCorner;
    curve.m_states[curve.m_states.size() - 1] = kCorner;
    CNode::IncrementChangeIDDeep(*path, true);
    return true;
  }
  if (auto* bezierPath = dynamic_cast<CKyvBezierPath*>(path)) {
    TripleCurve& curve = bezierPath->GetCurves()[0];
    // The work is done on copies, which go back into the curve once the first and last triples
    // agree.
    std::vector<PointF> p = curve.m_points.items();
    std::vector<StatesBezierPoint> st = curve.m_states.items();
    const std::size_t n = p.size();
    if (n < 6) return false;
    if (IsConnect(mode)) {
      // Both handles of the closing segment on their anchors: it is straight.
      st[n - 2] = kCornerAnchor;
      p[n - 1] = p[n - 2];
      // This must precede the insertion, so that the appended copy of the first triple also has
      // its incoming handle on the anchor. Six points become nine.
      p[0] = p[1];
      p.insert(p.end(), {p[0], p[1], p[2]});
      st.insert(st.end(), {st[0], st[1], st[2]});
    } else if (ontoStart) {
      // The moved end keeps its handle's offset from the anchor, so this line has to run before
      // the anchor is overwritten. With handle (8, 1), anchor (10, 0) and first anchor (0, 0), the
      // offset (-2, 1) puts the new handle at (-2, 1).
      p[n - 3] = p[1] + (p[n - 3] - p[n - 2]);
      p[n - 2] = p[1];
      p[n - 1] = p[2];
      p[0] = p[n - 3];
      std::copy(st.begin(), st.begin() + 3, st.end() - 3);
    } else {
      // The mirror case: the first triple moves onto the last anchor, and its outgoing handle
      // keeps its offset.
      p[2] = p[n - 2] + (p[2] - p[1]);
      p[1] = p[n - 2];
      p[0] = p[n - 3];
      p[n - 1] = p[2];
      std::copy(st.end() - 3, st.end(), st.begin());
    }
    st[1] = kCornerAnchor;
    st[st.size() - 2] = kCornerAnchor;
    curve.m_points = p;
    curve.m_states = st;
    CNode::IncrementChangeIDDeep(*path, true);
    return true;
  }
  return false;
}

bool JoinKyvCurvePaths(CKyvCurvePath& path1, JoinPos pos1, CKyvCurvePath& path2, JoinPos pos2, JoinMode mode) {
  // Path 2 holds the result, so the joined points must end up in its coordinates. Without an
  // inverse the join is refused before anything changes.
  const optional<CMatrix3x3> back = InverseOf(path2.GetCTM());
  if (!back) return false;
  std::vector<PointF> points;
  std::vector<StatesCornerNonCorner> states;
  // Path 1 is turned so that its chosen end comes last, and path 2 below so that its chosen end
  // comes first; the two ends then meet in the middle of the list.
  AppendMapped(path1.GetCurves()[0], path1.GetCTM(), IsStart(pos1), points, states);
  if (IsConnect(mode)) {
    states.back() = kCorner;
  } else {
    // Path 1's end point is dropped and path 2's serves for both. Three points joined to four give
    // six, with k = 2; Connect keeps all seven, with k = 3.
    points.pop_back();
    states.pop_back();
  }
  const std::size_t k = points.size();
  AppendMapped(path2.GetCurves()[0], path2.GetCTM(), !IsStart(pos2), points, states);
  states[k] = kCorner;
  points = TransformedPointArrayImpl(points, *back);
  // Last refusal: up to here neither path has been touched.
  if (!AllInDrawingRange(points)) return false;

  SwapInto(path2.GetCurves()[0], points, states);
  CNode::IncrementChangeIDDeep(path2, true);
  RemoveFromGroup(&path1);
  return true;
}

// Either path may be a KyvCurve path, joined in its KyvBezier form; the result is a
// KyvBezier path in path 2's place.
bool JoinAsKyvBezier(CPathBase* path1, JoinPos pos1, CPathBase* path2, JoinPos pos2, JoinMode mode) {
  // These own the converted forms until the function returns; curve1 and curve2 below may refer
  // into them.
  std::unique_ptr<CKyvBezierPath> converted1, converted2;
  const auto asKyvBezier = [](CPathBase* path, std::unique_ptr<CKyvBezierPath>& converted) -> CKyvBezierPath* {
    if (auto* bezier = dynamic_cast<CKyvBezierPath*>(path)) return bezier;
    if (auto* curve = dynamic_cast<CKyvCurvePath*>(path)) {
      converted = ConvertKyvCurvePathToKyvBezierPath(*curve);
      return converted.get();
    }
    return nullptr;
  };
  CKyvBezierPath* bezier1 = asKyvBezier(path1, converted1);
  CKyvBezierPath* bezier2 = asKyvBezier(path2, converted2);
  if (bezier1 == nullptr || bezier2 == nullptr) return false;
  // HasOneOpenCurve saw the original paths, so the count and wholeness of a converted form are
  // checked anew.
  if (bezier1->GetCurveCount() != 1 || bezier2->GetCurveCount() != 1) return false;
  const TripleCurve& curve1 = bezier1->GetCurves()[0];
  const TripleCurve& curve2 = bezier2->GetCurves()[0];
  if (!IsWhole(curve1) || !IsWhole(curve2)) return false;
  // A KyvCurve path 2 is replaced in its group; without one the join has nowhere to go.
  CGroupBase* group2 = nullptr;
  if (converted2) {
    group2 = dynamic_cast<CGroupBase*>(path2->GetParent());
    if (group2 == nullptr || !group2->IndexOfChild(path2).has_value()) return false;
  }
  const optional<CMatrix3x3> back = InverseOf(path2->GetCTM());
  if (!back) return false;

  std::vector<PointF> points;
  std::vector<StatesBezierPoint> states;
  AppendMapped(curve1, path1->GetCTM(), IsStart(pos1), points, states);
  const std::size_t n = points.size();
  // Saved now, because without Connect the resize below drops the triple they belong to, while its
  // handle offset is still needed.
  const PointF handle = points[n - 3];
  const PointF anchor = points[n - 2];
  if (IsConnect(mode)) {
    states[n - 2] = kCornerAnchor;
    points[n - 1] = points[n - 2];
  } else {
    points.resize(n - 3);
    states.resize(n - 3);
  }
  const std::size_t k = points.size();
  AppendMapped(curve2, path2->GetCTM(), !IsStart(pos2), points, states);
  states[k + 1] = kCornerAnchor;
  // With Connect the handle sits on its anchor, which makes the linking segment straight.
  // Otherwise path 1's last segment keeps its handle offset at path 2's anchor: handle (8, 1) and
  // anchor (10, 0) joined to (20, 5) give (18, 6).
  if (IsConnect(mode))
    points[k] = points[k + 1];
  else
    points[k] = points[k + 1] + (handle - anchor);
  points = TransformedPointArrayImpl(points, *back);
  if (!AllInDrawingRange(points)) return false;

  if (!converted2) {
    SwapInto(bezier2->GetCurves()[0], points, states);
    CNode::IncrementChangeIDDeep(*path2, true);
  } else {
    // A converted path 2 cannot hold triples itself, so a new path takes over its matrix, flags,
    // fill and line. The points are already in that matrix's coordinates.
    auto joined = std::make_shared<CKyvBezierPath>();
    joined->SetMatrix(path2->GetMatrix());
    joined->SetFlags(path2->GetFlags());
    joined->SetFill(path2->GetFill());
    joined->SetLine(path2->GetLine());
    joined->AddCurveWithPointTriples(points.data(), states.data(), points.size());
    // The change is recorded on the group from here on, as path2 is no longer its child.
    group2->ChildReplace(path2, joined);
    CNode::IncrementChangeIDDeep(*group2, true);
  }
  RemoveFromGroup(path1);
  return true;
}

bool JoinPathAtEndsImpl(CPathBase* path1, JoinPos pos1, CPathBase* path2, JoinPos pos2, JoinMode mode) {
  if (path1 == nullptr || path2 == nullptr) return false;
  if (!HasOneOpenCurve(path1) || !HasOneOpenCurve(path2)) return false;
  // The same path given twice means closing it; two KyvCurve paths keep their kind, and any other
  // pair goes through the KyvBezier form.
  if (path1 == path2) return ClosePath(path1, pos1, pos2, mode);
  auto* curve1 = dynamic_cast<CKyvCurvePath*>(path1);
  auto* curve2 = dynamic_cast<CKyvCurvePath*>(path2);
  if (curve1 != nullptr && curve2 != nullptr) return JoinKyvCurvePaths(*curve1, pos1, *curve2, pos2, mode);
  return JoinAsKyvBezier(path1, pos1, path2, pos2, mode);
}

}  // namespace

bool CDocument::Editing_t::JoinPathAtEnds(CPathBase* path1, JoinPos pos1, CPathBase* path2, JoinPos pos2,
                                          JoinMode mode) {
  // The store function must be obtained before the paths change, and it is called only after a
  // successful join. A refused join stores nothing and sends no notification.
  const std::function<void()> store =
      m_undoRedo->MakeBackdatedStorePreUndoFn(Localization::LocalizableString{"undo.join", "Join"}, true);
  if (!JoinPathAtEndsImpl(path1, pos1, path2, pos2, mode)) return false;
  store();
  g_ntfyObjectAppearanceDidChange(m_document, Sender());
  return true;
}

}  // namespace KyvSoftware::RorodIdev
