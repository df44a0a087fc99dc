// Putting the sub-paths of the selected paths into one path, where a curve inside another
// becomes a hole, and splitting paths back into one path per sub-path.
//
// Only point-triple Bezier and point-curve paths merge. Cardinal and plain Bezier paths
// take part in their point-triple Bezier form (and from there in point-curve form when
// the combined path is of that kind); when one of them comes first, the combined path is
// a point-triple Bezier path. A path whose conversion would drop a sub-path stays out of
// the combination and in the drawing, so that no selected path leaves the tree without
// all its curves reaching the combined path.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/selection/SelectedNodes.h"
#include "document/selection/SelectionFacet.h"
#include "draw/DrawingRange.h"
#include "draw/GroupBase.h"
#include "draw/NodeIterator.h"
#include "draw/PathKindConversion.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using SelectedNodes::IsFinite;
using SelectedNodes::IsSelected;

namespace {

enum class EMergeKind { KyvBezier, KyvCurve };

// The kind a combination takes when this path comes first.
optional<EMergeKind> KindLedBy(const CNode& node) {
  if (dynamic_cast<const CKyvCurvePath*>(&node) != nullptr) return EMergeKind::KyvCurve;
  if (dynamic_cast<const CKyvBezierPath*>(&node) != nullptr || dynamic_cast<const CCardinalPath*>(&node) != nullptr ||
      dynamic_cast<const CBezierPath*>(&node) != nullptr)
    return EMergeKind::KyvBezier;
  return {};
}

std::unique_ptr<CKyvBezierPath> AsKyvBezier(const CNode& node) {
  if (const auto* p = dynamic_cast<const CKyvBezierPath*>(&node))
    return std::unique_ptr<CKyvBezierPath>(static_cast<CKyvBezierPath*>(p->Clone().release()));
  if (const auto* p = dynamic_cast<const CKyvCurvePath*>(&node)) return ConvertKyvCurvePathToKyvBezierPath(*p);
  if (const auto* p = dynamic_cast<const CCardinalPath*>(&node)) return ConvertCardinalToKyvBezierPath(*p);
  if (const auto* p = dynamic_cast<const CBezierPath*>(&node)) return ConvertBezierPathToKyvBezierPath(*p);
  return nullptr;
}

std::unique_ptr<CKyvCurvePath> AsKyvCurve(const CNode& node) {
  if (const auto* p = dynamic_cast<const CKyvCurvePath*>(&node))
    return std::unique_ptr<CKyvCurvePath>(static_cast<CKyvCurvePath*>(p->Clone().release()));
  if (const auto* p = dynamic_cast<const CKyvBezierPath*>(&node)) return ConvertKyvBezierPathToKyvCurvePath(*p);
  if (dynamic_cast<const CCardinalPath*>(&node) != nullptr || dynamic_cast<const CBezierPath*>(&node) != nullptr) {
    const std::unique_ptr<CKyvBezierPath> triples = AsKyvBezier(node);
    return triples ? ConvertKyvBezierPathToKyvCurvePath(*triples) : nullptr;
  }
  return nullptr;
}

template <class Path>
std::size_t CurvesWithPoints(const Path& path) {
  std::size_t count = 0;
  for (const auto& curve : path.GetCurves()) count += curve.m_points.empty() ? 0 : 1;
  return count;
}

std::size_t SourceCurvesWithPoints(const CNode& node) {
  if (const auto* p = dynamic_cast<const CPathBaseT<StatesBezierPoint>*>(&node)) return CurvesWithPoints(*p);
  if (const auto* p = dynamic_cast<const CPathBaseT<StatesCornerNonCorner>*>(&node)) return CurvesWithPoints(*p);
  return 0;
}

// The path in the merge kind, or null when it has no such form or the conversion would
// lose a sub-path.
template <class Path>
std::unique_ptr<Path> InMergeKind(const CNode& node, std::unique_ptr<Path> (*convert)(const CNode&)) {
  std::unique_ptr<Path> converted = convert(node);
  if (!converted || CurvesWithPoints(*converted) != SourceCurvesWithPoints(node)) return nullptr;
  return converted;
}

struct Member {
  CNode* node;
  CGroupBase* parent;
};

// Appends copies of source's sub-paths to target, mapped through t; appends nothing and
// answers false when a mapped point leaves the drawing range, which no file could hold.
template <class Path>
bool AppendMapped(Path& target, const Path& source, const CMatrix3x3& t) {
  std::vector<typename Path::Curve> mapped;
  for (const auto& curve : source.GetCurves()) {
    auto& appended = mapped.emplace_back(curve);
    std::vector<PointF> points = appended.m_points.items();
    for (PointF& p : points) {
      p = t.Transform(p);
      if (!InDrawingRange(p)) return false;
    }
    appended.m_points = points;
    appended.m_bounds.reset();
  }
  for (auto& curve : mapped) target.GetCurves().push_back(std::move(curve));
  return true;
}

// Builds the combined path from the members; the first member's canvas matrix must have
// an inverse. Members that cannot be merged are dropped from the list, so that they stay
// where they are. Null when fewer than two members remain.
template <class Path>
std::shared_ptr<CNode> Combined(std::vector<Member>& members, std::unique_ptr<Path> (*convert)(const CNode&)) {
  std::shared_ptr<Path> target;
  CMatrix3x3 fromPage;
  std::vector<Member> merged;
  for (const Member& m : members) {
    std::unique_ptr<Path> form = InMergeKind(*m.node, convert);
    if (!form) continue;
    if (!target) {
      const optional<CMatrix3x3> inverse = InverseOf(m.node->GetCTM());
      // The first path decides the combined path's place; without an inverse nothing can
      // be moved into it.
      if (!inverse) return nullptr;
      fromPage = *inverse;
      // A converted first path keeps its identity: UUID, change id, flags, name, matrix
      // and multiply settings.
      form->CopyFrom(*m.node);
      target = std::move(form);
      merged.push_back(m);
      continue;
    }
    const CMatrix3x3 t = fromPage * m.node->GetCTM();
    if (!IsFinite(t) || !AppendMapped(*target, *form, t)) continue;
    merged.push_back(m);
  }
  if (merged.size() < 2) return nullptr;
  members = std::move(merged);
  return target;
}

std::vector<Member> SelectedPathsInGroups(CNode& root) {
  std::vector<Member> members;
  for (CNode& node : NodeRange(root)) {
    if (!node.IsPathNode() || !IsSelected(node)) continue;
    if (auto* parent = dynamic_cast<CGroupBase*>(node.GetParent())) members.push_back({&node, parent});
  }
  return members;
}

// Counted up to limit.
std::size_t SelectedPathCount(CNode& root, std::size_t limit) {
  std::size_t count = 0;
  for (const CNode& node : NodeRange(root)) {
    count += node.IsPathNode() && IsSelected(node) ? 1 : 0;
    if (count >= limit) break;
  }
  return count;
}

// One new path per sub-path of path, each with its fill, line and name, the given local
// matrix and selected; empty unless the path has two or more sub-paths.
template <class Path>
std::vector<std::shared_ptr<CNode>> Pieces(const CNode& node, const CMatrix3x3& local) {
  std::vector<std::shared_ptr<CNode>> pieces;
  const auto* path = dynamic_cast<const Path*>(&node);
  if (path == nullptr || path->GetCurves().size() < 2) return pieces;
  for (const auto& curve : path->GetCurves()) {
    auto piece = std::make_shared<Path>();
    piece->SetFill(path->GetFill());
    piece->SetLine(path->GetLine());
    piece->SetName(path->GetName());
    piece->SetMatrix(local);
    piece->SetFlags(kNodeSelected);
    piece->GetCurves().emplace_back(curve);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace

bool CDocument::Selection_t::CombinePaths(EDryRun run) {
  CNode* root = Root();
  if (root == nullptr) return false;
  if (IsDryRun(run)) {
    const SelectionFacts* facts = PassFacts(*root);
    return (facts != nullptr ? facts->selectedPaths : SelectedPathCount(*root, 2)) >= 2;
  }

  std::vector<Member> members = SelectedPathsInGroups(*root);
  // The first path that can take part leads; those before it stay out.
  optional<EMergeKind> kind;
  while (!members.empty()) {
    kind = KindLedBy(*members.front().node);
    if (kind && (*kind == EMergeKind::KyvCurve ? InMergeKind(*members.front().node, AsKyvCurve) != nullptr
                                               : InMergeKind(*members.front().node, AsKyvBezier) != nullptr))
      break;
    members.erase(members.begin());
  }
  if (members.size() < 2) return false;

  const std::function<void()> commit = BackdatedUndo({"undo.combine_paths", "Make Holes"});
  const std::shared_ptr<CNode> target =
      *kind == EMergeKind::KyvCurve ? Combined(members, AsKyvCurve) : Combined(members, AsKyvBezier);
  if (!target) return false;

  for (std::size_t i = 0; i < members.size(); ++i) {
    CGroupBase& group = *members[i].parent;
    if (i == 0) {
      group.ChildReplace(members[i].node, target);
      CNode::IncrementChangeIDDeep(group, true);
      continue;
    }
    group.ChildRemove(members[i].node);
    CNode::IncrementChangeIDDeep(group, true);
    if (!group.GetKids().empty()) continue;
    if (auto* outer = dynamic_cast<CGroupBase*>(group.GetParent())) {
      outer->ChildRemove(&group);
      CNode::IncrementChangeIDDeep(*outer, true);
    }
  }
  commit();
  AnnounceSelection();
  AnnounceAppearance();
  return true;
}

bool CDocument::Selection_t::UncombinePaths(EDryRun run) {
  CNode* root = Root();
  if (root == nullptr) return false;
  if (IsDryRun(run)) {
    const SelectionFacts* facts = PassFacts(*root);
    return (facts != nullptr ? facts->selectedPaths : SelectedPathCount(*root, 1)) >= 1;
  }

  const std::vector<Member> members = SelectedPathsInGroups(*root);
  const std::function<void()> commit = BackdatedUndo({"undo.uncombine_paths", "Uncombine Paths"});
  bool split = false;
  for (const Member& m : members) {
    // The pieces sit directly in the group, so their matrix is the one that keeps them on
    // the page; a group scaled to nothing has none, and the path stays whole.
    const optional<CMatrix3x3> fromGroup = InverseOf(m.parent->GetCTM());
    if (!fromGroup) continue;
    const CMatrix3x3 local = *fromGroup * m.node->GetCTM();
    if (!IsFinite(local)) continue;
    std::vector<std::shared_ptr<CNode>> pieces = Pieces<CKyvBezierPath>(*m.node, local);
    if (pieces.empty()) pieces = Pieces<CKyvCurvePath>(*m.node, local);
    if (pieces.empty()) continue;
    const optional<unsigned> index = m.parent->IndexOfChild(m.node);
    if (!index) continue;

    m.parent->ChildRemove(*index);
    CNode::IncrementChangeIDDeep(*m.parent, true);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      m.parent->ChildInsert(pieces[i], *index + static_cast<unsigned>(i));
      CNode::IncrementChangeIDDeep(*m.parent, true);
    }
    split = true;
  }
  if (!split) return false;
  commit();
  AnnounceSelection();
  AnnounceAppearance();
  return true;
}

}  // namespace KyvSoftware::RorodIdev
