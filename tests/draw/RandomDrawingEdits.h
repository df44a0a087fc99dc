#pragma once
// Random drawings of squares and groups, and random edits of every kind a window makes of
// them: a path moved, reshaped, recoloured or reshaped through curves held from before, a
// selection changed, children inserted, deleted and reordered, a group of one made and
// dissolved in place, and the children of an undo put back as copies. For tests of
// readers that follow a drawing by what was written since they last looked.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"

namespace random_drawing_edits {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

inline std::shared_ptr<CKyvCurvePath> RandomSquare(std::mt19937& random) {
  auto path = std::make_shared<CKyvCurvePath>();
  const float x = static_cast<float>(random() % 2000), y = static_cast<float>(random() % 2000);
  const float size = 1 + static_cast<float>(random() % 60);
  const PointF points[] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
  const int corners[] = {1, 1, 1, 1, 1};
  path->AddCurve(points, corners, 5);
  path->GetFill().m_colour = 0xFF000000u | (random() & 0xFFFFFFu);
  path->GetLine().m_visible = random() % 3 == 0;
  path->GetLine().m_width = static_cast<float>(random() % 4);
  if (random() % 5 == 0) path->AddFlags(kNodeSelected);
  return path;
}

// A square, or now and then a group of a few, some of them groups again.
inline std::shared_ptr<CNode> RandomChild(std::mt19937& random, int depth = 0) {
  if (depth > 1 || random() % 5 != 0) return RandomSquare(random);
  auto group = std::make_shared<CGroup>();
  const int count = static_cast<int>(random() % 4);
  for (int i = 0; i < count; ++i) group->ChildAdd(RandomChild(random, depth + 1));
  return group;
}

inline void FillRandomly(CRoot& root, std::mt19937& random, int children) {
  for (int i = 0; i < children; ++i) root.ChildAdd(RandomChild(random));
}

inline void PathsBelow(const std::shared_ptr<CNode>& node, std::vector<std::shared_ptr<CNode>>& paths) {
  if (node->IsPathNode()) {
    paths.push_back(node);
    return;
  }
  for (const std::shared_ptr<CNode>& kid : std::as_const(*node).GetKids())
    if (kid) PathsBelow(kid, paths);
}

// Held across edits, as a window's tool holds the curves of the path it edits; written
// later without a new generation.
struct HeldCurves {
  std::shared_ptr<CKyvCurvePath> path;
  std::vector<CKyvCurvePath::Curve>* curves = nullptr;
};

// One edit, of a kind chosen at random; undo-like edits put copies in the children's places.
inline void RandomEdit(CRoot& root, std::mt19937& random, HeldCurves& held) {
  const CNode& top = root;
  const std::size_t count = top.GetKids().size();
  std::vector<std::shared_ptr<CNode>> kids(top.GetKids().begin(), top.GetKids().end());
  std::vector<std::shared_ptr<CNode>> paths;
  for (const auto& kid : kids) PathsBelow(kid, paths);
  const auto anyPath = [&]() -> CKyvCurvePath* {
    return paths.empty() ? nullptr : static_cast<CKyvCurvePath*>(paths[random() % paths.size()].get());
  };
  const auto at = [&]() { return static_cast<unsigned>(random() % (count + 1)); };
  switch (random() % 16) {
    case 0:
      if (CKyvCurvePath* path = anyPath())
        path->SetMatrix(CMatrix3x3::MakeTranslation(static_cast<float>(random() % 41) - 20, 3) * path->GetMatrix());
      break;
    case 1:
      if (CKyvCurvePath* path = anyPath()) path->GetCurves()[0].m_points[1].x += 7;
      break;
    case 2:
      if (CKyvCurvePath* path = anyPath()) path->GetFill().m_colour ^= 0x00FF00u;
      break;
    case 3:
      if (CKyvCurvePath* path = anyPath()) path->GetLine().m_width = static_cast<float>(random() % 5);
      break;
    case 4:
    case 5:
      if (CKyvCurvePath* path = anyPath()) path->ToggleFlags(kNodeSelected);
      break;
    case 6:
      // A group itself selected, or a child of the root.
      if (count > 0) kids[random() % count]->ToggleFlags(kNodeSelected);
      break;
    case 7: root.ChildInsert(RandomChild(random), at()); break;
    case 8:
      if (count > 0) root.ChildRemove(static_cast<unsigned>(random() % count));
      break;
    case 9:
      // Moved to another place.
      if (count > 1) {
        const unsigned from = static_cast<unsigned>(random() % count);
        std::shared_ptr<CNode> kid = kids[from];
        root.ChildRemove(from);
        root.ChildInsert(kid, static_cast<unsigned>(random() % count));
      }
      break;
    case 10:
      // A group of one made in the child's place.
      if (count > 0) {
        std::shared_ptr<CNode> kid = kids[random() % count];
        auto group = std::make_shared<CGroup>();
        root.ChildReplace(kid.get(), group);
        group->ChildAdd(kid);
      }
      break;
    case 11:
      // A group of one dissolved in its place.
      for (const auto& kid : kids)
        if (!kid->IsPathNode() && std::as_const(*kid).GetKids().size() == 1) {
          std::shared_ptr<CNode> only = std::as_const(*kid).GetKids().front();
          root.ChildReplace(kid.get(), only);
          break;
        }
      break;
    case 12:
      // An undo of a small edit: a copy in the child's place.
      if (count > 0) {
        const std::shared_ptr<CNode>& kid = kids[random() % count];
        root.ChildReplace(kid.get(), std::shared_ptr<CNode>(kid->Clone()));
      }
      break;
    case 13:
      // An undo of the whole drawing: every child a copy.
      if (random() % 4 == 0) {
        while (std::as_const(root).GetKids().size() > 0) root.ChildRemove(0u);
        for (const auto& kid : kids) root.ChildAdd(std::shared_ptr<CNode>(kid->Clone()));
      }
      break;
    case 14:
      // Curves taken through the writing accessor and kept.
      if (CKyvCurvePath* path = anyPath()) {
        held.path = std::static_pointer_cast<CKyvCurvePath>(paths[0]);
        for (const auto& p : paths)
          if (p.get() == path) held.path = std::static_pointer_cast<CKyvCurvePath>(p);
        held.curves = &held.path->GetCurves();
      }
      break;
    default:
      // Curves held from before written, no accessor asked.
      if (held.curves != nullptr && !held.curves->empty()) {
        (*held.curves)[0].m_points[2].y += 5;
      }
      break;
  }
}

}  // namespace random_drawing_edits
