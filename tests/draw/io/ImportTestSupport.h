#pragma once
// Shared pieces of the import tests: the points and corner states of paths.
#include <string>
#include <utility>
#include <vector>

#include "draw/CardinalPath.h"
#include "draw/Node.h"

namespace ImportTest {

namespace RI = KyvSoftware::RorodIdev;

// "(x,y) (x,y) ..." of each curve of a path; empty for other nodes.
inline std::string PointsOf(const RI::CNode& node) {
  const auto* path = dynamic_cast<const RI::CPathBaseT<RI::StatesCornerNonCorner>*>(&node);
  if (path == nullptr) return {};
  std::string text;
  for (const auto& curve : path->GetCurves()) {
    if (!text.empty()) text += " | ";
    for (std::size_t i = 0; i < curve.m_points.size(); ++i) {
      if (i > 0) text += " ";
      text += "(" + std::to_string(static_cast<int>(curve.m_points[i].x)) + "," +
              std::to_string(static_cast<int>(curve.m_points[i].y)) + ")";
    }
  }
  return text;
}

inline std::vector<std::string> PointsOfChildren(const RI::CNode& node) {
  std::vector<std::string> out;
  for (const auto& kid : node.GetKids()) out.push_back(PointsOf(*kid));
  return out;
}

}  // namespace ImportTest
