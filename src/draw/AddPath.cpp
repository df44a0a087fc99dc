/*
 * Links paths into a drawing tree so that they keep their place on the page. Every route ends in
 * the general AddPath, which does all its checks before it changes the child or the parent. The
 * point-list functions first build a path with default fill and line, and the pixel version fits
 * control points and then takes the same way. The copying functions clone and rename their source
 * instead. The typed functions return a plain pointer to a node that the parent's list keeps
 * alive; if adding fails, the local shared pointer frees the unused path.
 */
#include "draw/AddPath.h"

#include <cmath>
#include <iterator>

#include "maths/ControlPointsFromPixelLine.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;

namespace {

bool AllFinite(const CMatrix3x3& m) {
  for (float v : m.m)
    if (!std::isfinite(v)) return false;
  return true;
}

// Style and name are set before linking, so the change ids raised at the end of AddPath come after
// the last edit.
template <class PathPtr>
bool AddPathAsChild(const PathPtr& path, CNode& parent, const std::wstring& name, optional<unsigned> position,
                    bool resetFillAndLine) {
  if (resetFillAndLine) {
    path->SetFill(FillProperties());
    path->SetLine(LineProperties());
  }
  path->SetName(name);
  return AddPath(path, parent, position);
}

template <class Path>
Path* AddCopy(const std::shared_ptr<Path>& path, CNode& parent, const std::wstring& name,
              optional<unsigned> position) {
  if (!path) return nullptr;
  // Clone hands back an owning pointer to the base type; release passes that ownership to the
  // shared pointer. The cast relies on the clone having the same type as its source.
  std::shared_ptr<Path> copy(static_cast<Path*>(path->Clone().release()));
  copy->SetName(name);
  return AddPath(copy, parent, position) ? copy.get() : nullptr;
}

template <class Path, class Make>
Path* AddCornerCurvePath(const std::vector<PointI>& points, const std::vector<int>& types, CNode& parent,
                         const std::wstring& name, optional<unsigned> position, Make make) {
  // AddCurve gets a single count for both arrays, so their lengths must agree before it reads
  // them.
  if (points.empty() || types.size() != points.size()) return nullptr;
  std::shared_ptr<Path> path = make();
  path->AddCurve(points.data(), types.data(), points.size());
  // AddPath took its own share of the path, so the pointer stays valid after the local one goes.
  return AddPathAsChild(path, parent, name, position, true) ? path.get() : nullptr;
}

}  // namespace

bool AddPath(std::shared_ptr<CNode> child, CNode& parent, optional<unsigned> position) {
  if (!child) return false;
  // Adopting an ancestor (or the parent itself) would make a cycle.
  for (const CNode* n = &parent; n != nullptr; n = n->GetParent())
    if (n == child.get()) return false;

  // A singular or non-finite parent transform has no usable inverse: adding the child
  // anyway would store a matrix of infinities or NaNs in the document.
  const CMatrix3x3 ctm = parent.GetCTM();
  // The determinant of the linear part is 0 when, for example, a group is scaled to nothing along
  // one axis. It can also overflow although every entry is finite: 1e20 * 1e20 is too large for a
  // float.
  const float det = ctm[0] * ctm[4] - ctm[3] * ctm[1];
  if (!AllFinite(ctm) || det == 0 || !std::isfinite(det)) return false;
  // The child's own matrix is taken as its place on the page; a parent it had before is not
  // consulted. Under a parent that scales by 2 and shifts x by 100, a child at x = 300 gets the
  // local x (300 - 100) / 2 = 100 and scale 0.5, and the parent's transform brings it back to 300.
  const CMatrix3x3 matrix = ctm.AffineInverse() * child->GetMatrix();
  // A tiny but non-zero determinant passes the test above and can still overflow in the inverse or
  // the product.
  if (!AllFinite(matrix)) return false;

  child->SetParent(&parent);
  child->SetMatrix(matrix);
  // The reference is taken now because the pointer is moved into the list below and is empty
  // afterwards, while the change ids still need the node.
  CNode& added = *child;
  CNode::Kids& kids = parent.GetKids();
  // With three children, position 1 inserts before the second, while 3 or anything larger appends.
  if (position.has_value() && *position < kids.size())
    kids.insert(std::next(kids.begin(), static_cast<std::ptrdiff_t>(*position)), std::move(child));
  else
    kids.push_back(std::move(child));
  // The new node and the parents up from it changed; the siblings did not, and keep what
  // was made of them (an insert into a large drawing would otherwise remake all of it).
  CNode::IncrementChangeIDDeep(added, true);
  return true;
}

CCardinalPath* AddCardinalPath(const std::vector<PointI>& points, const std::vector<int>& types, CNode& parent,
                               const std::wstring& name, optional<unsigned> position) {
  return AddCornerCurvePath<CCardinalPath>(points, types, parent, name, position,
                                           [] { return std::make_shared<CCardinalPath>(); });
}

CKyvCurvePath* AddKyvCurvePath(const std::vector<PointI>& points, const std::vector<int>& types, CNode& parent,
                               const std::wstring& name, optional<unsigned> position) {
  return AddCornerCurvePath<CKyvCurvePath>(points, types, parent, name, position,
                                           [] { return std::make_shared<CKyvCurvePath>(); });
}

CKyvBezierPath* AddKyvBezierPath(const std::vector<PointF>& points, const std::vector<StatesBezierPoint>& states,
                                 CNode& parent, const std::wstring& name, optional<unsigned> position) {
  // Points are taken in threes: 6 points make two triples, 7 are refused. There must be one state
  // for each point, not one for each triple.
  if (points.empty() || states.size() != points.size() || points.size() % 3 != 0) return nullptr;
  auto path = std::make_shared<CKyvBezierPath>();
  path->AddCurveWithPointTriples(points.data(), states.data(), points.size());
  return AddPathAsChild(path, parent, name, position, true) ? path.get() : nullptr;
}

CCardinalPath* AddCardinalPath(const std::shared_ptr<CCardinalPath>& path, CNode& parent, const std::wstring& name,
                               optional<unsigned> position) {
  return AddCopy(path, parent, name, position);
}

CKyvCurvePath* AddKyvCurvePath(const std::shared_ptr<CKyvCurvePath>& path, CNode& parent, const std::wstring& name,
                               optional<unsigned> position) {
  return AddCopy(path, parent, name, position);
}

CKyvBezierPath* AddKyvBezierPath(const std::shared_ptr<CKyvBezierPath>& path, CNode& parent,
                                 const std::wstring& name, optional<unsigned> position) {
  return AddCopy(path, parent, name, position);
}

CCardinalPath* AddCardinalPathFromPixelPoints(const std::vector<PointI>& pixels, CNode& parent,
                                              const std::wstring& name, optional<unsigned> position) {
  std::vector<PointI> points;
  std::vector<int> types;
  // Points and types are both filled here. A fit that yields no points needs no test of its own,
  // since the call below returns null for an empty list.
  Maths::GetControlPointsFromPixelLine(pixels.data(), static_cast<int>(pixels.size()), points, types,
                                       Maths::ReduceControlPointsPrecision::Medium, nullptr);
  return AddCardinalPath(points, types, parent, name, position);
}

}  // namespace KyvSoftware::RorodIdev
