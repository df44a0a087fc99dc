/*
 * Holds a path's sub-paths in two forms, as curves owning their sections or as flat index ranges
 * into shared stores, and converts, counts and clears across both.
 */
#include "draw/render/GraphicsPath.h"

#include <utility>

namespace KyvSoftware::RorodIdev {

void GraphicsPath::AddCurveBits(const BrokenUpCurve& bits, bool closed) { curves.push_back(Curve{bits, closed}); }

void GraphicsPath::AddCurveBits(BrokenUpCurve&& bits, bool closed) {
  curves.push_back(Curve{std::move(bits), closed});
}

std::vector<GraphicsPath::Curve> GraphicsPath::AsCurves() const {
  std::vector<Curve> all = curves;
  for (const SubPath& sub : subPaths) {
    Curve curve;
    curve.closed = sub.closed;
    for (std::size_t k = 0; k < sub.count; ++k) {
      // Two lookups: a sub-path with first 2 and count 3 reads sections 2 to 4, and each section's
      // own first then indexes points.
      const Section& section = sections[sub.first + k];
      const auto from = points.begin() + static_cast<std::ptrdiff_t>(section.first);
      curve.sections.emplace_back(std::vector<CommonTypes::PointF>(from, from + section.count), section.kind);
    }
    all.push_back(std::move(curve));
  }
  return all;
}

std::size_t GraphicsPath::PointCount() const {
  std::size_t count = 0;
  // A point shared by two sections counts twice: two joined cubics over 7 stored points give 8.
  for (const Section& section : sections) count += section.count;
  for (const Curve& curve : curves)
    for (const PathSection& section : curve.sections) count += section.first.size();
  return count;
}

void GraphicsPath::Clear() {
  curves.clear();
  // Emptied together with its stores, since a sub-path left behind would index past their end.
  subPaths.clear();
  sections.clear();
  points.clear();
}

}  // namespace KyvSoftware::RorodIdev
