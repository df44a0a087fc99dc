#pragma once
// What a graphics context fills and strokes: sub-paths of straight and cubic sections in
// final drawing coordinates (every node transform applied), with a fill rule.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/Curve.h"

namespace KyvSoftware::RorodIdev {

class GraphicsPath {
 public:
  // Fill rules.
  static constexpr std::int32_t NonZero = 0;
  static constexpr std::int32_t EvenOdd = 1;

  struct Curve {
    // Line sections are two points, cubic ones four (start, two controls, end); one
    // section's end is normally the next one's start. Other kinds are drawn as nothing.
    BrokenUpCurve sections;
    bool closed = false;  // closed back to the first point
  };

  // The same sub-paths laid out flat: every section's points in one store, so that a
  // path of thousands of sections is a few allocations, not one a section. Sections may
  // share points (a cubic's end the next one's start).
  struct Section {
    std::size_t first = 0;  // into points
    std::uint32_t count = 0;
    PathCurveType kind = PathCurveType::Line;
  };
  struct SubPath {
    std::size_t first = 0;  // into sections
    std::size_t count = 0;
    bool closed = false;
  };

  // Appends one sub-path holding a copy of the sections, neither checked nor merged.
  void AddCurveBits(const BrokenUpCurve& bits, bool closed);
  // The same, taking the sections over instead of copying them.
  void AddCurveBits(BrokenUpCurve&& bits, bool closed);

  // Every sub-path, those of curves first, then the flat ones, as Curves.
  std::vector<Curve> AsCurves() const;
  // The number of points of every section.
  std::size_t PointCount() const;
  bool Empty() const { return curves.empty() && subPaths.empty(); }
  // No sub-path of either form; the stores' capacities kept.
  void Clear();

  // Calls onSection(const PointF* points, std::size_t count, PathCurveType kind) for each
  // section in order and onEnd(bool closed, std::size_t sections) after each sub-path,
  // those of curves first.
  template <class OnSection, class OnEnd>
  void VisitSections(OnSection&& onSection, OnEnd&& onEnd) const {
    for (const Curve& curve : curves) {
      for (const PathSection& section : curve.sections)
        onSection(section.first.data(), section.first.size(), section.second);
      onEnd(curve.closed, curve.sections.size());
    }
    for (const SubPath& sub : subPaths) {
      for (std::size_t k = 0; k < sub.count; ++k) {
        const Section& section = sections[sub.first + k];
        onSection(points.data() + section.first, static_cast<std::size_t>(section.count), section.kind);
      }
      onEnd(sub.closed, sub.count);
    }
  }

  std::vector<Curve> curves;
  // The flat sub-paths, drawn after curves.
  std::vector<SubPath> subPaths;
  std::vector<Section> sections;
  std::vector<CommonTypes::PointF> points;
  std::int32_t fillMode = NonZero;
};

}  // namespace KyvSoftware::RorodIdev
