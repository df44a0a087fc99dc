/*
 * Finds and edits points on the path that GetEditPath picks. The helpers in the unnamed namespace
 * change bare curves and know nothing of undo; the undoable methods check the curve index, call a
 * helper and see to undo state, change ids and notices. The undo state has to be captured before
 * the curve is written. Point deletion stores it just before the write, while
 * ConvertKyvCurvePoint, ConvertKyvBezierPoint and ChangeNameOfNode capture first and store after
 * success, so a refused edit leaves no undo entry. Bezier curves hold triples of handle, anchor,
 * handle, with anchors at 1, 4, 7.
 */
#include "document/PathFacet.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IUndoRedo.h"
#include "document/KnifeCutPositions.h"
#include "draw/GroupBase.h"
#include "draw/KyvBezierPath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "maths/KyvBezierCurve.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using Localization::LocalizableString;
using PointCurve = CCurve<StatesCornerNonCorner>;
using TripleCurve = CCurve<StatesBezierPoint>;

namespace {

const LocalizableString kDeletePoint{"undo.delete_point", "Delete Point"};
const LocalizableString kToCorner{"undo.convert_point_to_corner", "Convert Point to Corner"};
const LocalizableString kToCurve{"undo.convert_point_to_curve", "Convert Point to Curve"};

bool IsSelected(const CNode& node) { return (node.GetFlags() & kNodeSelected) != 0; }

// Two points that are one on the page.
bool Coincide(const PointF& a, const PointF& b, const CMatrix3x3& ctm) {
  // From coordinates of 1 upwards, neighbouring floats lie more than 1e-7 apart, so there the test
  // passes only for points that are equal after the transform.
  const PointF p = ctm.Transform(a), q = ctm.Transform(b);
  return std::hypotf(p.x - q.x, p.y - q.y) < 1e-7f;
}

// The helpers below use a point's index for its state too, so a curve whose two lists differ in
// length is refused before it is edited.
bool HasStatePerPoint(const PointCurve& curve) { return curve.m_states.size() == curve.m_points.size(); }
bool HasStatePerPoint(const TripleCurve& curve) { return curve.m_states.size() == curve.m_points.size(); }

// Erases the points (with their states) at the indices, highest first; repeated and
// out-of-range indices are passed over.
template <class States>
void DeleteRange(CCurve<States>& curve, std::vector<unsigned> indices) {
  // Highest first, so that an erase does not shift the points still to go.
  std::sort(indices.begin(), indices.end(), std::greater<>());
  // A repeated index would erase a neighbour as well. Repeats do arise: a closed curve of one
  // triple asks for 0, 1, 2, 0, 1, 2.
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (const unsigned i : indices) {
    if (i >= curve.m_points.size()) continue;
    curve.m_points.erase(curve.m_points.begin() + i);
    if (i < curve.m_states.size()) curve.m_states.erase(curve.m_states.begin() + i);
  }
}

// Repeats the first count points and their states at the end, which closes a curve whose ends were
// removed. The curve must hold at least count points and as many states.
template <class States>
void AppendCopies(CCurve<States>& curve, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const PointF point = curve.m_points[i];
    const States state = curve.m_states[i];
    curve.m_points.push_back(point);
    curve.m_states.push_back(state);
  }
}

// A curve without points is how DeleteToNewCurve tells DeletePointOnEditPath that the whole
// subpath has to go.
template <class States>
void Empty(CCurve<States>& curve) {
  curve.m_points.clear();
  curve.m_states.clear();
}

// The curve without point i; a closed curve loses both its ends for either of them and
// is closed again. Empty when too few points remain to draw anything.
PointCurve DeleteToNewCurve(PointCurve curve, unsigned i, const CMatrix3x3& ctm) {
  // The curve came in by value, so the caller's own is untouched until it takes the result. For
  // the closed curve A B C A, deleting either A leaves B C, and the copy of B at the end gives B C
  // B.
  const std::size_t n = curve.m_points.size();
  const bool closed = n >= 1 && Coincide(curve.m_points[0], curve.m_points[n - 1], ctm);
  const bool bothEnds = closed && (i == 0 || i + 1 == n);
  if (bothEnds)
    DeleteRange(curve, {0, static_cast<unsigned>(n - 1)});
  else
    DeleteRange(curve, {i});
  const std::size_t m = curve.m_points.size();
  // Deleting B from the closed A B A leaves A A, two points at one place, which counts as nothing
  // to draw, just as a single point does.
  if (m < 2 || (m == 2 && Coincide(curve.m_points[0], curve.m_points[1], ctm)))
    Empty(curve);
  else if (bothEnds)
    AppendCopies(curve, 1);
  return curve;
}

// The curve without the anchor triple holding point i, with the same care for closed
// curves.
TripleCurve DeleteToNewCurve(TripleCurve curve, unsigned i, const CMatrix3x3& ctm) {
  // The ends are compared by their anchors, at 1 and n - 2, since the outermost points of the list
  // are handles.
  const std::size_t n = curve.m_points.size();
  const bool closed = n >= 2 && Coincide(curve.m_points[1], curve.m_points[n - 2], ctm);
  const bool bothEnds = closed && (i <= 2 || i / 3 + 1 == n / 3);
  if (bothEnds) {
    // First index of the last triple: with 12 points, 3 * (10 / 3) is 9, so 0, 1, 2 and 9, 10, 11
    // go.
    const auto last = static_cast<unsigned>(3 * ((n - 2) / 3));
    DeleteRange(curve, {0, 1, 2, last, last + 1, last + 2});
  } else {
    // Any point of a triple stands for all of it: point 7 gives first 6 and erases 6, 7 and 8.
    const unsigned first = 3 * (i / 3);
    DeleteRange(curve, {first, first + 1, first + 2});
  }
  const std::size_t m = curve.m_points.size();
  // Six points are two anchors, the fewest that make a segment; two anchors at one place are
  // dropped too.
  if (m < 6 || (m == 6 && Coincide(curve.m_points[1], curve.m_points[4], ctm)))
    Empty(curve);
  else if (bothEnds)
    AppendCopies(curve, 3);
  return curve;
}

// Answers false when the point already has the state, so that the caller stores no undo entry for
// a change of nothing. The index is only read, though it is taken by reference.
bool ConvertKyvCurvePointToType(PointCurve& curve, unsigned& i, StatesCornerNonCorner state) {
  if (state != StatesCornerNonCorner::Corner && state != StatesCornerNonCorner::NonCorner) return false;
  const std::size_t n = curve.m_points.size();
  if (i >= n || !HasStatePerPoint(curve) || curve.m_states[i] == state) return false;
  curve.m_states[i] = state;
  // A closed curve's first and last points are one point.
  if (curve.m_points[0] == curve.m_points[n - 1]) {
    if (i == 0) curve.m_states[n - 1] = state;
    if (i == n - 1) curve.m_states[0] = state;
  }
  return true;
}

// The anchor at point i gets the handles of kind. Only anchors (i = 3k + 1) of curves of
// whole triples are converted: a handle index would put handles where anchors are.
bool ConvertBezierPointToType(TripleCurve& curve, unsigned& i, CMatrix3x3 ctm, IPath::EConvertBezierPointType kind) {
  using Kind = IPath::EConvertBezierPointType;
  if (kind != Kind::Corner && kind != Kind::Smooth && kind != Kind::Symmetric) return false;
  // This cast, and the one to EPointTripleType below, rely on the three enums giving the same kind
  // the same value.
  const auto state = static_cast<StatesBezierPoint>(kind);
  const std::size_t n = curve.m_points.size();
  // Written as i + 2 > n because n - 2 would wrap for a short curve. Past this line both p[i - 1]
  // and p[i + 1] exist.
  if (n % 3 != 0 || !HasStatePerPoint(curve) || i < 1 || i + 2 > n || i % 3 != 1) return false;
  if (curve.m_states[i] == state) return false;
  const auto& p = curve.m_points;

  // Both handles start on the anchor, and for a corner they stay there, without length.
  PointF in = p[i], out = p[i];
  if (kind == Kind::Corner) {
    if (p[i - 1] == p[i] || p[i + 1] == p[i]) return false;
  } else {
    // Handles are laid out on the page and mapped back into the path.
    const optional<CMatrix3x3> back = InverseOf(ctm);
    // A matrix that cannot be inverted offers no way back from the page, so the point is left as
    // it is.
    if (!back) return false;
    const std::vector<PointF> q = TransformedPointArrayImpl(p.items(), ctm);
    const PointF anchor = q[i];
    const bool closed = n >= 3 && q[1] == q[n - 2];
    // The new handles depend on the anchors on either side. At the end of a closed curve the
    // search goes round: the last anchor repeats the first, so the one before anchor 1 is at n -
    // 5. At the end of an open curve the missing neighbour is the other one mirrored through the
    // anchor: with the anchor at (10, 0) and the next at (30, 0), the previous is taken as (-10,
    // 0).
    optional<PointF> previous, next;
    if (i > 1)
      previous = q[i - 3];
    else if (closed ? n > 4 : n - 1 > 4)
      previous = closed ? q[n - 5] : anchor - (q[4] - anchor);
    if (i < n - 2)
      next = q[i + 3];
    else if (closed ? n > 4 : i > 2)
      next = closed ? q[4] : anchor - (q[i - 3] - anchor);
    // A curve of a single triple ends here: it passes as closed, its first and last anchors being
    // the same point, but has no neighbours.
    if (!previous || !next) return false;
    const auto triple = [](const PointF& point) {
      return Maths::PointTriple{Maths::EPointTripleType::Smooth, {0, 0}, point, {0, 0}};
    };
    const auto handles = Maths::DetermineKyvBezierCurveInsertPositions(anchor, triple(*previous), triple(*next),
                                                                       static_cast<Maths::EPointTripleType>(kind));
    in = back->Transform(handles.first);
    out = back->Transform(handles.second);
  }
  // The first write to the curve: every refusal lies above, so a false answer means nothing
  // changed. p refers to these same points, so the copies made below carry the new handles.
  curve.m_points[i - 1] = in;
  curve.m_points[i + 1] = out;
  curve.m_states[i] = state;

  // A closed curve's first and last anchors are one anchor.
  if (p[1] == p[n - 2]) {
    // With 12 points, converting anchor 1 copies points 0 to 2 onto 9 to 11 and the state of 1
    // onto 10. Without this the two ends of the closed curve would disagree.
    if (i == 1) {
      for (std::size_t k = 0; k < 3; ++k) curve.m_points[n - 3 + k] = p[k];
      curve.m_states[n - 2] = curve.m_states[1];
    }
    if (i == n - 2) {
      for (std::size_t k = 0; k < 3; ++k) curve.m_points[k] = p[n - 3 + k];
      curve.m_states[1] = curve.m_states[n - 2];
    }
  }
  return true;
}

// Zero for a path of another type, which makes DeleteSubpathOnPath refuse every index on it.
template <class Path>
std::size_t CurveCountOf(CPathBase& path) {
  auto* typed = dynamic_cast<Path*>(&path);
  return typed == nullptr ? 0 : typed->GetCurveCount();
}

// The index must be below the curve count, as DeleteSubpathOnPath checks first; the iterator
// arithmetic has no check of its own.
template <class Path>
void EraseCurve(CPathBase& path, std::uint32_t index) {
  if (auto* typed = dynamic_cast<Path*>(&path)) typed->GetCurves().erase(typed->GetCurves().begin() + index);
}

}  // namespace

// An answer has exactly one of its two pointers set: first for a KyvBezierPath, second for a path
// with corner states. They point into the document's tree and own nothing, so they are looked up
// again for each operation rather than kept.
optional<IPath::EditPath> CDocument::Path_t::GetEditPath() {
  CNode* root = m_document->RootNode()->GetAsNode();
  if (root == nullptr) return {};
  const auto editable = [](CNode& node) -> optional<EditPath> {
    if (!node.IsPathNode()) return {};
    const std::string type = node.GetTypeName();
    if (type == "KyvBezierPath") {
      if (auto* path = dynamic_cast<CKyvBezierPath*>(&node)) return EditPath{path, nullptr};
    } else if (type == "KyvCurvePath" || type == "CardinalPath") {
      if (auto* path = dynamic_cast<CPathBaseT<StatesCornerNonCorner>*>(&node)) return EditPath{nullptr, path};
    }
    return {};
  };
  // Selected nodes are tried first; the second pass takes any editable path, so one is found even
  // when nothing is selected.
  for (const bool selectedOnly : {true, false}) {
    for (CNode& node : NodeRangeR(*root)) {
      if (selectedOnly && !IsSelected(node)) continue;
      if (const optional<EditPath> found = editable(node)) return found;
    }
  }
  return {};
}

bool CDocument::Path_t::ChangeNameOfNode(const UUID& uuid, const std::wstring& name) {
  CNode* root = m_document->RootNode()->GetAsNode();
  if (root == nullptr) return false;
  // The capture is made by this call, so it has to come before SetName. If no node has the id,
  // store is never called and the capture is simply dropped.
  const std::function<void()> store =
      m_undoRedo->MakeBackdatedStorePreUndoFn({"undo.object_name_changed", "Change Object Name"}, true);
  bool named = false;
  for (CNode& node : NodeRange(*root)) {
    if (node.GetUuid() != uuid) continue;
    // The walk goes on after a match, so every node with this id is renamed.
    node.SetName(name);
    named = true;
  }
  if (!named) return false;
  store();
  g_ntfyObjectAppearanceDidChange(m_document, Sender());
  return true;
}

// Takes the point and the tolerance in page coordinates, and a distance equal to the tolerance
// still counts. Curves and points are searched from the last to the first, so the end of a closed
// curve of 4 points is reported as point 3, not 0.
optional<IPath::PointAddress> CDocument::Path_t::FindPointOnKyvCurve(PointF point, float tolerance) {
  const optional<EditPath> edit = GetEditPath();
  if (!edit || edit->second == nullptr) return {};
  const CPathBaseT<StatesCornerNonCorner>& path = *edit->second;
  const CMatrix3x3 ctm = path.GetCTM();
  const auto& curves = path.GetCurves();
  for (std::size_t c = curves.size(); c-- > 0;) {
    const auto& points = curves[c].m_points;
    for (std::size_t i = points.size(); i-- > 0;) {
      const PointF p = ctm.Transform(points[i]);
      if (std::hypotf(p.x - point.x, p.y - point.y) <= tolerance)
        return PointAddress{static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(i)};
    }
  }
  return {};
}

bool CDocument::Path_t::DeletePointOnEditPath(std::uint32_t curveIndex, std::uint32_t pointIndex, bool testOnly,
                                              void* sender) {
  const optional<EditPath> edit = GetEditPath();
  if (!edit) return false;
  const auto deleteIn = [&](auto& path) {
    if (curveIndex >= path.GetCurveCount()) return false;
    auto& curve = path.GetCurves()[curveIndex];
    if (pointIndex >= curve.m_points.size() || !HasStatePerPoint(curve)) return false;
    // The result is built beside the curve, which lets testOnly answer here without touching the
    // document.
    auto changed = DeleteToNewCurve(curve, pointIndex, path.GetCTM());
    if (testOnly) return true;
    // Too little is left to draw, so the subpath goes as a whole. DeleteSubpathOnPath stores its
    // own undo state, which is why none has been stored yet.
    if (changed.m_points.empty())
      return static_cast<IPath*>(this)->DeleteSubpathOnPath(path, curveIndex, kDeletePoint, sender);
    // Stored while the curve is still unchanged; after the move below the old points would be lost
    // to undo.
    m_undoRedo->StorePreUndoState(kDeletePoint.key);
    // StorePreUndoState only records the state, so the didStore function is called by hand, and
    // only when one is set.
    if (const auto& didStore = m_undoRedo->GetNtfyDidStoreUndoStateFunction()) didStore(m_document, kDeletePoint);
    curve = std::move(changed);
    CNode::IncrementChangeIDDeep(path, true);
    g_ntfyObjectAppearanceDidChange(m_document, sender);
    return true;
  };
  return edit->first != nullptr ? deleteIn(*edit->first) : deleteIn(*edit->second);
}

bool CDocument::Path_t::DeleteSubpathOnPath(CPathBase& path, std::uint32_t curveIndex, LocalizableString name,
                                            void* sender) {
  const bool triples = dynamic_cast<CPathBaseT<StatesBezierPoint>*>(&path) != nullptr;
  const std::size_t count = triples ? CurveCountOf<CPathBaseT<StatesBezierPoint>>(path)
                                    : CurveCountOf<CPathBaseT<StatesCornerNonCorner>>(path);
  if (curveIndex >= count) return false;

  // With other curves left, only this one is erased and the path node stays in the tree.
  if (count > 1) {
    m_undoRedo->StorePreUndoState(name.key);
    if (const auto& didStore = m_undoRedo->GetNtfyDidStoreUndoStateFunction()) didStore(m_document, name);
    if (triples)
      EraseCurve<CPathBaseT<StatesBezierPoint>>(path, curveIndex);
    else
      EraseCurve<CPathBaseT<StatesCornerNonCorner>>(path, curveIndex);
    CNode::IncrementChangeIDDeep(path, true);
    g_ntfyObjectAppearanceDidChange(m_document, sender);
    return true;
  }

  // The whole path goes.
  const std::function<void()> store = m_undoRedo->MakeBackdatedStorePreUndoFn(name, true);
  // A path whose parent is not a group cannot be taken out. The capture made above is then dropped
  // without an undo entry.
  auto* group = dynamic_cast<CGroupBase*>(path.GetParent());
  if (group == nullptr) return false;
  std::shared_ptr<CNode> keep;  // the path lives until the end of this call
  for (const std::shared_ptr<CNode>& kid : group->GetKids()) {
    if (kid.get() == &path) {
      keep = kid;
      break;
    }
  }
  // Read before the removal, so that the selection notice goes out only when the path taken away
  // was selected.
  const bool wasSelected = IsSelected(path);
  if (!keep || !group->ChildRemove(&path)) return false;
  CNode::IncrementChangeIDDeep(*group, true);
  // Stored only now that the removal has succeeded. The capture is older than both the removal and
  // the unwrapping below, so one undo takes back both.
  store();
  // Unwrapped before the notices, so that views see the tree as it stays.
  if (CNode* root = m_document->RootNode()->GetAsNode()) CleanseGroups(*root, ECleanseGroups::UnwrapSingleChildGroups);
  if (wasSelected) g_ntfySelectionDidChange(m_document, sender);
  g_ntfyObjectAppearanceDidChange(m_document, sender);
  return true;
}

// Tests anchors only, at 1, 4, 7 and so on, so a hit on a handle finds nothing. The distance must
// be less than the tolerance, so a tolerance of 0 never matches. The search runs forwards, and a
// closed curve answers with its first anchor.
optional<IPath::PointAddress> CDocument::Path_t::CanConvertBezierPoint(PointF point, float tolerance) {
  const optional<EditPath> edit = GetEditPath();
  if (!edit || edit->first == nullptr) return {};
  const CKyvBezierPath& path = *edit->first;
  const CMatrix3x3 ctm = path.GetCTM();
  const auto& curves = path.GetCurves();
  for (std::size_t c = 0; c < curves.size(); ++c) {
    const auto& points = curves[c].m_points;
    if (points.size() < 2) continue;
    for (std::size_t i = 1; i < points.size(); i += 3) {
      const PointF p = ctm.Transform(points[i]);
      if (std::hypotf(p.x - point.x, p.y - point.y) < tolerance)
        return PointAddress{static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(i)};
    }
  }
  return {};
}

bool CDocument::Path_t::ConvertKyvCurvePoint(std::uint32_t curveIndex, std::uint32_t pointIndex,
                                             StatesCornerNonCorner state, const LocalizableString& name) {
  const optional<EditPath> edit = GetEditPath();
  if (!edit || edit->second == nullptr) return false;
  CPathBaseT<StatesCornerNonCorner>& path = *edit->second;
  if (curveIndex >= path.GetCurveCount()) return false;
  // Captured before the conversion writes the curve, and recorded by store() only if the
  // conversion reports a change.
  const std::function<void()> store = m_undoRedo->MakeBackdatedStorePreUndoFn(name, true);
  unsigned index = pointIndex;
  if (!ConvertKyvCurvePointToType(path.GetCurves()[curveIndex], index, state)) return false;
  CNode::IncrementChangeIDDeep(path, true);
  store();
  g_ntfyObjectAppearanceDidChange(m_document, Sender());
  return true;
}

bool CDocument::Path_t::ConvertKyvBezierPoint(std::uint32_t curveIndex, std::uint32_t pointIndex,
                                              EConvertBezierPointType kind, const LocalizableString& name) {
  const optional<EditPath> edit = GetEditPath();
  if (!edit || edit->first == nullptr) return false;
  CKyvBezierPath& path = *edit->first;
  if (curveIndex >= path.GetCurveCount()) return false;
  const std::function<void()> store = m_undoRedo->MakeBackdatedStorePreUndoFn(name, true);
  unsigned index = pointIndex;
  // On refusal the curve is untouched, and the capture is dropped with store.
  if (!ConvertBezierPointToType(path.GetCurves()[curveIndex], index, path.GetCTM(), kind)) return false;
  CNode::IncrementChangeIDDeep(path, true);
  store();
  g_ntfyObjectAppearanceDidChange(m_document, Sender());
  return true;
}

bool CDocument::Path_t::ConvertKyvCurvePointToCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) {
  return ConvertKyvCurvePoint(curveIndex, pointIndex, StatesCornerNonCorner::Corner, kToCorner);
}

bool CDocument::Path_t::ConvertKyvCurvePointToNonCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) {
  return ConvertKyvCurvePoint(curveIndex, pointIndex, StatesCornerNonCorner::NonCorner, kToCurve);
}

bool CDocument::Path_t::ConvertKyvBezierPointToCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) {
  return ConvertKyvBezierPoint(curveIndex, pointIndex, EConvertBezierPointType::Corner, kToCorner);
}

// For a Bezier anchor, non-corner means Smooth. Symmetric can be reached only through
// ConvertBezierPoint.
bool CDocument::Path_t::ConvertKyvBezierPointToNonCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) {
  return ConvertKyvBezierPoint(curveIndex, pointIndex, EConvertBezierPointType::Smooth, kToCurve);
}

// Changes the curve's points and states and nothing else: no undo state is stored, no change id
// raised and no notice sent here.
bool CDocument::Path_t::ConvertBezierPoint(PointF point, float tolerance, EConvertBezierPointType kind) {
  const optional<PointAddress> found = CanConvertBezierPoint(point, tolerance);
  if (!found) return false;
  // The search answers with indexes only, so the path is looked up again. Nothing changes the tree
  // in between, so they still fit.
  const optional<EditPath> edit = GetEditPath();
  if (!edit || edit->first == nullptr) return false;
  CKyvBezierPath& path = *edit->first;
  unsigned index = found->second;
  return ConvertBezierPointToType(path.GetCurves()[found->first], index, path.GetCTM(), kind);
}

}  // namespace KyvSoftware::RorodIdev
