#pragma once
// Pieces shared by the tests of the operations on the selected objects: small paths of
// every kind, selecting, and reading back the tree, the undo steps and the notices.
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentTestSupport.h"
#include "document/IDocument.h"
#include "document/IUndoRedo.h"
#include "document/selection/ISelection.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/NodeIterator.h"

namespace SelectionTest {

namespace RI = KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using Names = std::vector<std::wstring>;

// Flags each node with its whole subtree, as selecting an object does.
inline void Select(std::initializer_list<RI::CNode*> nodes) {
  for (RI::CNode* node : nodes)
    for (RI::CNode& n : RI::NodeRange(*node)) n.AddFlags(RI::kNodeSelected);
}

inline Names KidNames(const RI::CNode& parent) {
  Names names;
  for (const auto& k : parent.GetKids()) names.push_back(k->GetName());
  return names;
}

inline Names SelectedNames(const RI::CNode& root) {
  Names names;
  for (const RI::CNode& n : RI::NodeRangeC(root))
    if (DocumentTest::IsSelected(n)) names.push_back(n.GetName());
  return names;
}

// The first node of that name, in document order.
inline RI::CNode* Find(RI::CNode& root, const std::wstring& name) {
  for (RI::CNode& n : RI::NodeRange(root))
    if (n.GetName() == name) return &n;
  return nullptr;
}

// The keys of every undo step, the latest first; undoes them all.
inline std::vector<std::string> UndoAll(RI::IDocument& document) {
  std::vector<std::string> keys;
  while (const auto key = document.UndoRedo()->ApplyUndo()) keys.push_back(*key);
  return keys;
}

inline std::shared_ptr<RI::CGroup> MakeGroup(const wchar_t* name, std::initializer_list<std::shared_ptr<RI::CNode>> kids) {
  auto group = std::make_shared<RI::CGroup>();
  group->SetName(name);
  for (const auto& k : kids) group->ChildAdd(k);
  return group;
}

// One closed triple sub-path approximating a circle (four anchors, the first repeated).
inline void AddCircle(RI::CKyvBezierPath& path, PointF centre, float r) {
  constexpr float k = 0.5522848f;
  const float c = k * r;
  const float x = centre.x, y = centre.y;
  const PointF points[] = {
      {x + r, y - c}, {x + r, y},     {x + r, y + c},  // right
      {x + c, y + r}, {x, y + r},     {x - c, y + r},  // bottom
      {x - r, y + c}, {x - r, y},     {x - r, y - c},  // left
      {x - c, y - r}, {x, y - r},     {x + c, y - r},  // top
      {x + r, y - c}, {x + r, y},     {x + r, y + c},  // right again, closing
  };
  using S = RI::StatesBezierPoint;
  const S states[] = {S::Handle, S::Symmetric, S::Handle, S::Handle, S::Symmetric, S::Handle, S::Handle, S::Symmetric,
                      S::Handle, S::Handle, S::Symmetric, S::Handle, S::Handle, S::Symmetric, S::Handle};
  path.AddCurveWithPointTriples(points, states, 15);
}

inline std::shared_ptr<RI::CKyvBezierPath> Circle(PointF centre, float r, const wchar_t* name) {
  std::shared_ptr<RI::CKyvBezierPath> path = RI::MakeKyvBezierPath();
  AddCircle(*path, centre, r);
  path->SetName(name);
  return path;
}

// An open cardinal line of curve points through the given points.
inline std::shared_ptr<RI::CCardinalPath> Cardinal(std::vector<PointF> points, const wchar_t* name) {
  std::shared_ptr<RI::CCardinalPath> path = RI::MakeCardinalPath();
  std::vector<int> types(points.size(), 0);
  types.front() = types.back() = 1;
  path->AddCurve(points.data(), types.data(), points.size());
  path->SetName(name);
  return path;
}

inline bool Near(const RI::CMatrix3x3& a, const RI::CMatrix3x3& b, float tolerance = 1e-4f) {
  for (int i = 0; i < 9; ++i)
    if (std::fabs(a[i] - b[i]) > tolerance) return false;
  return true;
}

}  // namespace SelectionTest
