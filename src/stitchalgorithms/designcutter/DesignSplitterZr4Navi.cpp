/*
 * Bridges two positions on the cut line, either with one hidden stitch to a target or with
 * stitches that follow the line's vertices. AddNavigationStitches chooses between the two; Skirt
 * turns both arc positions into vertices through VertexIndex, collects the vertices on the shorter
 * way round and thins them. Each new stitch is a copy of the container's last one, so an empty
 * container gets nothing. Both of them add one colour per stitch, which keeps the two lists in
 * step.
 */
#include "stitchalgorithms/designcutter/DesignSplitterZr4Navi.h"

#include <cstdlib>

#include "maths/PlanarGeometry.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

namespace {

// Skirt stitches shorter than this are left out.
constexpr double kSkirtMinStitch = 10;
// A last kept vertex this close to the end gives way to it.
constexpr double kSkirtEndMerge = 5;

}  // namespace

void CDesignSplitterZr4Navi::AddLongStitchToNewPosition(IBackContainer& container,
                                                        const PointI& point, bool visible) const {
  if (container.empty()) return;
  Zr4::CEmbStitch stitch = container.back();
  stitch.position = point;
  stitch.type = Zr4::EmbStitchType::Normal;
  stitch.visible = visible;
  container.push_back(stitch);
}

// The vertex nearest to the arc position among the two around it, the lower on ties.
std::int32_t CDesignSplitterZr4Navi::VertexIndex(std::int32_t a) const {
  // With positions 0, 100 and 250, 180 gives 2 (80 before, 70 after) and 50 gives 0 on the tie; a
  // position beyond the last one also gives 0.
  for (std::int32_t i = 0; i < count; ++i) {
    if (arcPositions[i] < a) continue;
    if (i == 0) return 0;
    const std::int64_t before = static_cast<std::int64_t>(a) - arcPositions[i - 1];
    const std::int64_t after = static_cast<std::int64_t>(arcPositions[i]) - a;
    return before > after ? i : i - 1;
  }
  return 0;
}

void CDesignSplitterZr4Navi::Skirt(IBackContainer& container, std::vector<std::int32_t>& colours,
                                   std::int32_t from, std::int32_t to) const {
  if (container.empty() || count < 2 || cutLine == nullptr || arcPositions == nullptr) return;
  const std::int32_t* d = arcPositions;
  const PointI* P = cutLine;
  const std::int32_t n = count;
  const std::int32_t ia = VertexIndex(from);
  const std::int32_t ib = VertexIndex(to);

  std::vector<PointI> path;
  path.reserve(200);
  const auto addRange = [&](std::int32_t first, std::int32_t last) {  // ascending, inclusive
    for (std::int32_t i = first; i <= last; ++i) path.push_back(P[i]);
  };
  const auto addRangeDown = [&](std::int32_t first, std::int32_t last) {  // descending
    for (std::int32_t i = first; i >= last; --i) path.push_back(P[i]);
  };

  if (ia == ib) {
    // One vertex is nearest to both ends, and it counts only if the move passes it: at 100 it is
    // taken from 90 to 120, but not from 105 to 120.
    if ((d[ia] > from && d[ia] < to) || (d[ia] > to && d[ia] < from)) path.push_back(P[ia]);
  } else {
    const std::int64_t L = d[n - 1];
    const std::int64_t D = std::llabs(static_cast<std::int64_t>(from) - to);
    // With L = 1000, going from 100 to 900 has D = 800 against 200, so the path runs through the
    // closing point; equal ways go that way too.
    if (D < L - D) {
      if (ia < ib) {
        // The nearest vertex may lie behind the start, and taking it would first step backwards;
        // the end vertex is tested likewise against overshooting.
        if (d[ia] > from) path.push_back(P[ia]);
        addRange(ia + 1, ib - 1);
        if (d[ib] < to) path.push_back(P[ib]);
      } else {
        if (d[ia] < from) path.push_back(P[ia]);
        addRangeDown(ia - 1, ib + 1);
        if (d[ib] > to) path.push_back(P[ib]);
      }
    } else if (ia < ib) {
      // Back past the closing point.
      if (d[ia] < from) path.push_back(P[ia]);
      // Vertex n - 1 stands for the closing point, so the ranges leave out vertex 0 rather than
      // visit that point twice.
      addRangeDown(ia - 1, 1);
      addRangeDown(n - 1, ib + 1);
      if (d[ib] > to) path.push_back(P[ib]);
    } else {
      // On past the closing point.
      if (d[ia] > from) path.push_back(P[ia]);
      addRange(ia + 1, n - 1);
      addRange(1, ib - 1);
      if (d[ib] < to) path.push_back(P[ib]);
    }
  }
  if (path.empty()) return;

  Zr4::CEmbStitch stitch = container.back();
  stitch.type = Zr4::EmbStitchType::Normal;
  const std::int32_t colour = colours.empty() ? -1 : colours.back();
  const auto append = [&](const PointI& p) {
    stitch.position = p;
    container.push_back(stitch);
    colours.push_back(colour);
  };
  append(path.front());
  PointI lastAppended = path.front();
  for (std::size_t i = 1; i < path.size(); ++i) {
    // Measured from the last kept vertex, so short steps add up: with vertices 4 apart in a row,
    // the third one (12) is kept.
    if (Maths::DistanceBetween2Points(path[i], lastAppended) > kSkirtMinStitch) {
      append(path[i]);
      lastAppended = path[i];
    }
  }
  if (lastAppended != path.back()) {
    if (Maths::DistanceBetween2Points(lastAppended, path.back()) < kSkirtEndMerge) {
      // The popped stitch was appended by this call, since the front of the path always is, so
      // earlier stitches stay untouched.
      container.pop_back();
      colours.pop_back();
    }
    append(path.back());
  }
}

void CDesignSplitterZr4Navi::AddNavigationStitches(IBackContainer& container,
                                                   std::vector<std::int32_t>& colours,
                                                   std::int32_t from, std::int32_t to,
                                                   const PointI& target, bool jump) const {
  if (!jump && skirt) {
    Skirt(container, colours, from, to);
    return;
  }
  if (container.empty()) return;
  AddLongStitchToNewPosition(container, target, false);
  colours.push_back(colours.empty() ? -1 : colours.back());
}

}  // namespace KyvSoftware::StitchAlgorithmsZr4
