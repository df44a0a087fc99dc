// The second half of the morph: intermediate lines through equal fractions of the
// transition paths, stitched back and forth, and the running stitch with random
// stitch lengths.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "designobjects/engines/StitchManager.h"
#include "designobjects/specialityfills/PolylineMorphing.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

namespace {

using CommonTypes::PointI;
using Maths::RoundHalfAwayFromZero;

// Neighbouring intermediate points closer than this are merged.
constexpr double kMergeDistance = 10.0;

// The tolerance absorbs rounding in fractional positions. The -1 of a node inside the band counts
// as whole too, and kindAt turns it away by its range check.
bool IsWhole(double v) { return std::fabs(v - std::round(v)) < 0.00001; }

// The shortest random stitch for a stitch length, never above the length itself.
int MinimumStitch(int length) {
  // A length of 40 gives 20, 29 gives 15 and 12 gives 10. For a length of 6 the 10 is cut back to
  // 6 below, so the minimum cannot pass the length.
  const int minimum = length > 29 ? 20 : (length >= 20 ? 15 : 10);
  return std::min(minimum, length);
}

int AtLeastOne(int length) { return length < 1 ? 1 : length; }

PointI Midpoint(const PointI& a, const PointI& b) {
  // Summed in 64 bits because two large coordinates can overflow 32. The division drops the
  // fraction towards zero: 3 and 4 give 3, -3 and -4 give -3.
  return {static_cast<std::int32_t>((static_cast<std::int64_t>(a.x) + b.x) / 2),
          static_cast<std::int32_t>((static_cast<std::int64_t>(a.y) + b.y) / 2)};
}

// Walks a path's segments from segment `from` for `distance`; the point there and its
// position (segment index plus fraction).
PointI WalkPath(const std::vector<PointI>& path, const std::vector<double>& segments, std::size_t from,
                double distance, double& position) {
  position = static_cast<double>(from);
  for (std::size_t s = from; s < segments.size(); ++s) {
    // With segments 10 and 30 and a distance of 25, the first segment uses up 10, the remaining 15
    // is half of the second, and the position becomes 1.5. A distance that ends exactly on a node
    // stops here with fraction 1, which gives that node's own index.
    if (segments[s] >= distance) {
      const double fraction = segments[s] > 0 ? distance / segments[s] : 0;
      const PointI& a = path[s];
      const PointI& b = path[s + 1];
      position += fraction;
      return {RoundHalfAwayFromZero(a.x + fraction * (static_cast<double>(b.x) - a.x)),
              RoundHalfAwayFromZero(a.y + fraction * (static_cast<double>(b.y) - a.y))};
    }
    distance -= segments[s];
    position += 1;
  }
  // Rounding may leave a little beyond the end.
  return path.back();
}

double SumOf(const std::vector<double>& segments, std::size_t first, std::size_t last) {
  double sum = 0;
  for (std::size_t s = first; s < last && s < segments.size(); ++s) sum += segments[s];
  return sum;
}

}  // namespace

void CPolylineMorphing::GetPaths(std::deque<std::vector<PointI>>& paths, std::vector<int>& kinds) const {
  paths.clear();
  kinds.clear();
  auto kindAt = [](const std::vector<int>& list, double position) -> int {
    const double i = std::round(position);
    if (i < 0 || i >= static_cast<double>(list.size())) return -1;
    return list[static_cast<std::size_t>(i)];
  };
  for (const PathOrder& order : m_pathOrder) {
    const std::vector<PathNode>& nodes = m_paths[static_cast<std::size_t>(order.pathNumber)];
    std::vector<PointI> path;
    path.reserve(nodes.size());
    for (const PathNode& node : nodes) path.push_back({RoundHalfAwayFromZero(node.x), RoundHalfAwayFromZero(node.y)});
    paths.push_back(std::move(path));
    int kind = 0;
    // A curve at the end on the second polyline settles the kind. A corner there, or an end
    // without a kind, leaves the choice to the first node, so a corner at the second end alone
    // gives 0.
    const int last = IsWhole(nodes.back().position) ? kindAt(m_kinds1, nodes.back().position) : -1;
    if (last != -1 && last != 1) {
      kind = last;
    } else if (IsWhole(nodes.front().position)) {
      // Every path keeps its kind, so that the kinds stay in step with the paths.
      const int first = kindAt(m_kinds0, nodes.front().position);
      kind = first != -1 ? first : 0;
    }
    kinds.push_back(kind);
  }
}

double CPolylineMorphing::GetAverageCrossTriangleWidth() const {
  if (m_crossFlags.empty()) return 0;
  double shortest = 0;
  double longest = 0;
  bool any = false;
  for (std::size_t t = 0; t < m_crossFlags.size(); ++t) {
    if (m_crossFlags[t] == 0) continue;
    const SideNode* apex = m_triangles[3 * t];
    // Only the two extremes count in the end: distances of 30, 50, 40 and 80 give (30 + 80) / 2 =
    // 55.
    for (int b = 1; b <= 2; ++b) {
      const double d = Maths::DistanceBetween2Points(apex->point, m_triangles[3 * t + b]->point);
      shortest = any ? std::min(shortest, d) : d;
      longest = any ? std::max(longest, d) : d;
      any = true;
    }
  }
  return any ? (shortest + longest) / 2 : -1;
}

void CPolylineMorphing::SmootherPolyline(PointI* points, int count) {
  if (points == nullptr || count < 3) return;
  // The copy is needed because point i - 1 has already moved when point i is computed. Both end
  // points stay where they are through any number of passes.
  const std::vector<PointI> before(points, points + count);
  for (int i = 1; i + 1 < count; ++i) points[i] = Midpoint(before[static_cast<std::size_t>(i - 1)], before[static_cast<std::size_t>(i + 1)]);
}

void CPolylineMorphing::StitchLine(const std::vector<PointI>& points, const std::vector<int>& kinds,
                                   std::vector<PointI>& out) const {
  MakeNeedlePoints(points.data(), kinds.data(), static_cast<int>(points.size()), stitchLength, out, true);
}

void CPolylineMorphing::MakeNeedlePoints(const PointI* points, const int* kinds, int count, int length,
                                         std::vector<PointI>& out, bool includeFirst) const {
  const int maximum = AtLeastOne(length);
  if (randomStitchLengths) {
    // Every line starts the generator afresh from randomSeed, so equal input gives equal stitches,
    // whatever was stitched before.
    RunningStitchRandomized(points, kinds, count, MinimumStitch(maximum), maximum, out, includeFirst,
                            static_cast<unsigned>(randomSeed));
  } else {
    ShapeListObjects::CStitchManager::RunningStitch(points, kinds, count, maximum, out, includeFirst,
                                                    ShapeListObjects::eKyvCurveToPixels);
  }
}

void CPolylineMorphing::RunningStitchRandomized(const PointI* points, const int* kinds, int count,
                                                int minimum, int maximum, std::vector<PointI>& out,
                                                bool includeFirst, unsigned seed) {
  if (points == nullptr || count <= 0) return;
  std::vector<PointI> pixels;
  std::vector<int> corners(2 * static_cast<std::size_t>(count) + 2, 0);
  const int c = Maths::KyvCurveToPixels2(pixels, points, kinds, count, corners.data());
  if (pixels.size() < 2) return;
  const std::int64_t last = static_cast<std::int64_t>(pixels.size()) - 1;
  // A corner index names a pixel of the line, at most its last.
  for (int i = 0; i < c; ++i) corners[static_cast<std::size_t>(i)] = static_cast<int>(std::min<std::int64_t>(corners[static_cast<std::size_t>(i)], last));
  if (includeFirst) out.push_back(points[0]);

  maximum = AtLeastOne(maximum);
  minimum = std::clamp(minimum, 1, maximum);
  const std::uint32_t range = static_cast<std::uint32_t>(maximum - minimum);
  std::int64_t h = 0;
  std::int64_t correction = 0;
  int retries = 0;
  int k = 0;
  for (;;) {
    seed = seed * 1664525u + 1013904223u;
    // The top six bits of the seed scale the range: with 20 and 40 the length o runs from 20 (bits
    // 0) to 39 (bits 63, as 63 * 20 / 64 is 19). Every turn of the loop draws a new length,
    // retries included.
    const std::uint32_t drawn = static_cast<std::uint32_t>((seed >> 26) * range) >> 6;
    const std::int64_t o = static_cast<std::int64_t>(drawn) + minimum;
    // t is a pixel index, not a distance: on a diagonal run 30 pixels span about 42 units. The
    // correction gathered over the retries makes up for that difference.
    const std::int64_t t = h + correction + o;
    // The end is taken only when no corner but the last is outstanding; otherwise a long stitch
    // could jump over corners still to be sewn.
    if (k >= c - 1 && t >= last) {
      out.push_back(pixels[static_cast<std::size_t>(last)]);
      return;
    }
    // A corner within reach cuts the stitch short, so that the needle lands on it, and the next
    // stitch is measured from there. The line ends with the last corner.
    if (k < c && t >= corners[static_cast<std::size_t>(k)]) {
      h = corners[static_cast<std::size_t>(k)];
      out.push_back(pixels[static_cast<std::size_t>(h)]);
      if (++k >= c) return;
      continue;
    }
    // Past the last pixel only while corners remain, which the branch above takes; the
    // clamp keeps a bad corner list inside the line.
    const std::int64_t target = std::clamp<std::int64_t>(t, 0, last);
    const std::int64_t d = RoundHalfAwayFromZero(Maths::DistanceBetween2Points(
        pixels[static_cast<std::size_t>(h)], pixels[static_cast<std::size_t>(target)]));
    // Accepted when the rounded straight distance equals the length drawn. After 30 retries the
    // current pixel is taken whatever its distance, which bounds the search where none fits.
    if (retries == 30 || d == o) {
      out.push_back(pixels[static_cast<std::size_t>(target)]);
      h = target;
      correction = 0;
      retries = 0;
    } else {
      correction += d < o ? 1 : -1;
      ++retries;
    }
  }
}

namespace {

struct Lengths {
  // segments[i][s] runs from point s to point s + 1 of path i. A path of fewer than two points
  // keeps an empty list and a total of 0, so both vectors stay in step with the paths.
  std::vector<std::vector<double>> segments;
  std::vector<double> totals;
};

Lengths LengthsOf(const std::deque<std::vector<PointI>>& paths) {
  Lengths lengths;
  lengths.segments.resize(paths.size());
  lengths.totals.assign(paths.size(), 0);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    for (std::size_t s = 0; s + 1 < paths[i].size(); ++s) {
      lengths.segments[i].push_back(Maths::DistanceBetween2Points(paths[i][s], paths[i][s + 1]));
      lengths.totals[i] += lengths.segments[i].back();
    }
  }
  return lengths;
}

}  // namespace

std::vector<CPolylineMorphing::PathSharing> CPolylineMorphing::GetPathSharing(
    const std::deque<std::vector<PointI>>& paths) {
  const Lengths lengths = LengthsOf(paths);
  std::vector<PathSharing> sharing(paths.size() > 0 ? paths.size() - 1 : 0);
  for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
    const std::vector<PointI>& a = paths[i];
    const std::vector<PointI>& b = paths[i + 1];
    if (a.empty() || b.empty()) continue;
    PathSharing& share = sharing[i];
    // The start is compared only when the last points differ, so at most one of the two counts is
    // above 0. For A B C D and E C D the walk back matches C, then stops at B against E, giving
    // sharedEnd 1.
    if (a.back() == b.back()) {
      std::size_t ia = a.size() - 1, ib = b.size() - 1;
      while (ia > 0 && ib > 0 && a[ia - 1] == b[ib - 1]) {
        --ia;
        --ib;
        ++share.sharedEnd;
        share.sharedEndLength += lengths.segments[i][ia];
      }
    } else if (a.front() == b.front() && a.size() > 1) {
      for (std::size_t j = 1; j < a.size() && j < b.size() && a[j] == b[j]; ++j) {
        ++share.sharedStart;
        share.sharedStartLength += lengths.segments[i][j - 1];
      }
    }
  }
  return sharing;
}

std::vector<PointI> CPolylineMorphing::GetIntermediateLine(const std::deque<std::vector<PointI>>& paths,
                                                           const std::vector<PathSharing>& sharing,
                                                           double f) {
  const Lengths lengths = LengthsOf(paths);
  std::vector<PointI> line;
  // The place of the latest point on its path, as segment index plus fraction. It also stays valid
  // where a shared section gives no point, because the next path is mapped from it.
  double pos = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::vector<PointI>& path = paths[i];
    if (path.size() < 2) continue;
    const std::vector<double>& own = lengths.segments[i];
    const bool shares = i > 0 && i - 1 < sharing.size() &&
                        (sharing[i - 1].sharedStart != 0 || sharing[i - 1].sharedEnd != 0);
    PointI point{};
    if (!shares) {
      point = WalkPath(path, own, 0, f * lengths.totals[i], pos);
    } else {
      const std::vector<PointI>& previous = paths[i - 1];
      const std::vector<double>& before = lengths.segments[i - 1];
      const double s = sharing[i - 1].sharedStart;
      const std::int64_t e = sharing[i - 1].sharedEnd;
      const double m = static_cast<double>(static_cast<std::int64_t>(previous.size()) - 1 - e);
      if (pos < s) continue;  // on the shared start: the point given stands for both
      if (pos > m) {          // on the shared end
        // Counted from the end the position is the same, so only the difference in point counts is
        // applied: 3.5 on a path of 5 points becomes 2.5 on one of 4.
        pos += static_cast<double>(path.size()) - static_cast<double>(previous.size());
        continue;
      }
      // The middle parts are mapped in proportion of their lengths.
      const auto first = static_cast<std::size_t>(s);
      const auto middleEnd = static_cast<std::size_t>(m);
      const double total = SumOf(before, first, middleEnd);
      const auto u = static_cast<std::size_t>(std::floor(pos));
      double part = SumOf(before, first, u);
      if (u < middleEnd && u < before.size()) part += (pos - static_cast<double>(u)) * before[u];
      const std::int64_t ownEnd = static_cast<std::int64_t>(path.size()) - 1 - e;
      const double ownMiddle = ownEnd > 0 ? SumOf(own, first, static_cast<std::size_t>(ownEnd)) : 0;
      // If the previous point lies 10 into a middle part of 40 and this path's middle part is 60
      // long, the target is 15 past the shared start. A previous middle part of length 0 gives the
      // end of the shared start itself.
      const double target = total > 0 ? part / total * ownMiddle : 0;
      point = WalkPath(path, own, first, target, pos);
    }
    if (!line.empty() && Maths::DistanceBetween2Points(line.back(), point) < kMergeDistance) {
      // Both points move to the midpoint and both stay in the line, so merging leaves the number
      // of points unchanged.
      line.back() = Midpoint(line.back(), point);
      point = line.back();
    }
    line.push_back(point);
  }
  return line;
}

void CPolylineMorphing::CreateStitchPath(std::vector<PointI>& out) const {
  out.clear();
  std::deque<std::vector<PointI>> paths;
  std::vector<int> kinds;
  GetPaths(paths, kinds);
  // A width of 55 at spacing 10 gives 6 levels and so 5 lines, at fractions 1/6 to 5/6. A width of
  // 0 or -1 gives no intermediate line.
  const double levels = std::ceil(GetAverageCrossTriangleWidth() / AtLeastOne(spacing));
  const int n = levels >= INT_MAX ? INT_MAX : static_cast<int>(levels);
  const std::vector<PathSharing> sharing = GetPathSharing(paths);

  // True when the next line must be sewn from its end to its start, because the needle stands on
  // that side.
  bool reversed = false;
  if (stitchBothPolylines) {
    StitchLine(m_points0, m_kinds0, out);
    reversed = true;
  } else if (!m_points0.empty()) {
    out.push_back(m_points0.front());
  }

  for (int level = 1; level < n; ++level) {
    const std::vector<PointI> line = GetIntermediateLine(paths, sharing, static_cast<double>(level) / n);
    // The k-th point takes the k-th path's kind.
    std::vector<int> lineKinds(line.size(), 0);
    for (std::size_t k = 0; k < line.size() && k < kinds.size(); ++k) lineKinds[k] = kinds[k];
    std::vector<PointI> stitched;
    StitchLine(line, lineKinds, stitched);
    // Turned only after stitching, so the stitch lengths are laid out from the line's start in
    // both sewing directions.
    if (reversed) std::reverse(stitched.begin(), stitched.end());
    for (int pass = 0; pass < smoothingPasses; ++pass) {
      SmootherPolyline(stitched.data(), static_cast<int>(stitched.size()));
    }
    out.insert(out.end(), stitched.begin(), stitched.end());
    reversed = !reversed;
  }

  if (stitchBothPolylines) {
    std::vector<PointI> stitched;
    StitchLine(m_points1, m_kinds1, stitched);
    if (reversed) std::reverse(stitched.begin(), stitched.end());
    out.insert(out.end(), stitched.begin(), stitched.end());
  } else if (!m_points1.empty()) {
    // Ends on the side where the last line stopped; without an intermediate line that is the first
    // point.
    out.push_back(reversed ? m_points1.back() : m_points1.front());
  }
}

}  // namespace KyvSoftware
