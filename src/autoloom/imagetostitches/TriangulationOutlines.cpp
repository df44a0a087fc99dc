// The outline list of an area for its triangulation: holes that touch another outline
// would give the triangulation a degenerate place, so they are replaced or dropped.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "autoloom/imagetostitches/DetermineStitchType.h"
#include "autoloom/imagetostitches/OrderStitchObjects.h"

namespace KyvSoftware::ImageToStitches_DTS {

namespace {

using Maths::CBorderTracer;
using Points = std::vector<PointI>;

// Whether the sorted ranges share a point, in one merge walk.
bool ShareAPoint(Points::const_iterator a, Points::const_iterator aEnd, Points::const_iterator b,
                 Points::const_iterator bEnd) {
  while (a != aEnd && b != bEnd) {
    if (*a == *b) return true;
    if (CommonTypes::LessXY(*a, *b))
      ++a;
    else
      ++b;
  }
  return false;
}

// The part of a sorted list that can hold a point of the box from low to high: from one
// before the first point not less than low to the first point not less than high.
std::pair<Points::const_iterator, Points::const_iterator> WalkRange(const Points& sorted, const PointI& low,
                                                                    const PointI& high) {
  auto first = std::lower_bound(sorted.begin(), sorted.end(), low, CommonTypes::LessXY);
  if (first != sorted.begin()) --first;
  auto last = std::lower_bound(first, sorted.end(), high, CommonTypes::LessXY);
  return {first, last};
}

// Common points can only lie in both widened boxes, so the walk is held to their overlap.
bool TouchInOverlap(const OutlineInfo_t& a, const OutlineInfo_t& b) {
  const PointI low{std::max(a.topLeft.x, b.topLeft.x), std::max(a.topLeft.y, b.topLeft.y)};
  const PointI high{std::min(a.bottomRight.x, b.bottomRight.x), std::min(a.bottomRight.y, b.bottomRight.y)};
  const auto ra = WalkRange(a.sortedPoints, low, high);
  const auto rb = WalkRange(b.sortedPoints, low, high);
  return ShareAPoint(ra.first, ra.second, rb.first, rb.second);
}

// Whether sample points of the row lie inside the outer outline: at most 50, spread
// evenly from the first to the last point.
bool SamplesInside(const Points& row, const Points& outer) {
  const std::int64_t c = static_cast<std::int64_t>(row.size());
  const std::int64_t m = std::min<std::int64_t>(c, 50);
  for (std::int64_t j = 0; j < m; ++j) {
    // A row of one point is that point alone.
    const std::int64_t index = m > 1 ? j * (c - 1) / (m - 1) : 0;
    if (!Maths::CheckPointInPolygon(outer.data(), static_cast<int>(outer.size()),
                                    row[static_cast<std::size_t>(index)]))
      return false;
  }
  return true;
}

}  // namespace

bool OutlineInfo_t::Touches(const OutlineInfo_t& other) const {
  return ShareAPoint(sortedPoints.begin(), sortedPoints.end(), other.sortedPoints.begin(),
                     other.sortedPoints.end());
}

int CheckBordersToThin(CBorderTracer* tracer, std::vector<int>& touching) {
  if (tracer == nullptr) return 0;
  const CBorderTracer::BorderInfo* outer = tracer->GetBorderPoints();
  if (outer == nullptr) return 0;

  // A record's position is its outline's place in the list (hole k at k), also for the
  // holes too short to get a record, so that positions and hole numbers agree.
  std::vector<std::pair<int, OutlineInfo_t>> records;
  records.emplace_back(0, OutlineInfo_t(outer->points, outer->points + outer->count));
  int holes = 0;
  if (tracer->GetFirstHole()) {
    while (const CBorderTracer::BorderInfo* hole = tracer->GetNextHole()) {
      ++holes;
      if (hole->count >= 2) records.emplace_back(holes, OutlineInfo_t(hole->points, hole->points + hole->count));
    }
  }

  for (std::size_t i = 0; i < records.size(); ++i) {
    for (std::size_t j = i + 1; j < records.size(); ++j) {
      const OutlineInfo_t& a = records[i].second;
      const OutlineInfo_t& b = records[j].second;
      if (a.BoxOverlaps(b) && TouchInOverlap(a, b)) {
        touching.push_back(records[i].first);
        touching.push_back(records[j].first);
      }
    }
  }
  std::sort(touching.begin(), touching.end());
  touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
  return 1 + holes;
}

void GetOutlines(CBorderTracer* tracer, std::vector<std::vector<PointI>>& outlines, bool checkThin) {
  if (tracer == nullptr) return;
  outlines.clear();
  std::vector<int> touching;
  int count = 0;
  if (checkThin) {
    count = CheckBordersToThin(tracer, touching);
  } else if (tracer->GetBorderPoints() != nullptr) {
    count = 1;
    if (tracer->GetFirstHole())
      while (tracer->GetNextHole() != nullptr) ++count;
  }
  const CBorderTracer::BorderInfo* outer = tracer->GetBorderPoints();
  if (outer == nullptr) return;

  outlines.reserve(static_cast<std::size_t>(count));
  outlines.emplace_back(outer->points, outer->points + outer->count);

  // Records of the outlines already listed, made when first needed.
  std::vector<std::unique_ptr<OutlineInfo_t>> listed;
  Points copy, side;
  int number = 0;
  if (tracer->GetFirstHole()) {
    while (const CBorderTracer::BorderInfo* hole = tracer->GetNextHole()) {
      ++number;
      if (!std::binary_search(touching.begin(), touching.end(), number)) {
        outlines.emplace_back(hole->points, hole->points + hole->count);
        continue;
      }
      copy.assign(hole->points, hole->points + hole->count);
      if (Maths::AreaOfPolygon(copy.data(), static_cast<unsigned>(copy.size()), false) > 0.0f)
        std::reverse(copy.begin(), copy.end());
      COrderStitchObjects::GetLeftSidePoints(copy, side);
      if (side.empty()) continue;

      const OutlineInfo_t row(side.begin(), side.end());
      bool rejected = false;
      listed.resize(outlines.size());
      for (std::size_t k = 0; k < outlines.size() && !rejected; ++k) {
        if (!listed[k]) listed[k] = std::make_unique<OutlineInfo_t>(outlines[k].begin(), outlines[k].end());
        rejected = listed[k]->BoxOverlaps(row) && listed[k]->Touches(row);
      }
      if (rejected || !SamplesInside(side, outlines.front())) continue;
      outlines.push_back(side);
    }
  }

  for (Points& outline : outlines) {
    outline.erase(std::unique(outline.begin(), outline.end()), outline.end());
    outline.shrink_to_fit();
  }
}

}  // namespace KyvSoftware::ImageToStitches_DTS
