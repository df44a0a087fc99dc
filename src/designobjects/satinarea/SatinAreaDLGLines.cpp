/*
 * Reduces a route of triangles to the few lines that describe how its direction changes. The route
 * first becomes a dense sequence of cross lines with one smoothed angle each, kept in the members
 * lines and angles, which run in parallel by index. The selection steps then work on indices into
 * both: sharp corners, turning points, the two ends, extra lines in long or strongly turning
 * stretches, and last a merge of near neighbours. They rely on those members being filled for the
 * current route, so AnalyseTriangulationRoute fixes the order of the calls.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "designobjects/satinarea/SatinAreaDLG.h"
#include "maths/Angles.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

namespace {

using KyvSoftware::Maths::DistanceBetween2Points;
using KyvSoftware::Maths::RoundHalfAwayFromZero;

using KyvSoftware::Maths::kPi;
// Stands for "no previous angle".
constexpr double kNoAngle = DBL_MAX;
// Lines closer than this to their neighbours add nothing between them.
constexpr double kMinimumGap = 8.0;

// Shifts the angle by whole turns until it lies within pi of the previous one, so that a sequence
// does not jump where atan2 wraps. With previous 3.0, an angle of -3.0 becomes about 3.28.
// Infinite values are returned at once because the loops would not end on them.
double BringWithinPi(double angle, double previous) {
  if (previous == kNoAngle || !std::isfinite(angle)) return angle;
  while (angle - previous > kPi) angle -= 2 * kPi;
  while (previous - angle > kPi) angle += 2 * kPi;
  return angle;
}

// A line of no length has no direction, so it repeats the previous angle, or gives 0 when it is
// the first.
double AngleOf(const CSatinAreaDLG::CLine& line, double previous) {
  if (line.first == line.second) return previous == kNoAngle ? 0.0 : previous;
  return BringWithinPi(std::atan2(static_cast<double>(line.second.y - line.first.y),
                                  static_cast<double>(line.second.x - line.first.x)),
                       previous);
}

PointI Mix(const PointI& a, const PointI& b, double f) {
  return {RoundHalfAwayFromZero(a.x * (1 - f) + b.x * f), RoundHalfAwayFromZero(a.y * (1 - f) + b.y * f)};
}

// Rounds up, so 31 in steps of 15 needs 3 steps; zero and negative values need none.
int CeilDiv(int value, int step) { return value <= 0 ? 0 : (value + step - 1) / step; }

}  // namespace

bool CSatinAreaDLG::AnalyseTriangulationRoute(const Route& route, const std::vector<PointI>& points,
                                              std::vector<CLine>& out) {
  // Three triangles are the least that can give two shared edges, which the next step needs.
  if (route.size() < 3) return false;
  GetAnglesAndLinesFromTriangulateRoute(route, points);
  // No lines at all means unusable edges; a single line means the whole route turns round one
  // point. Neither shows a change of direction to select from.
  if (lines.size() < 2) return false;
  std::vector<int> indices;
  GetSignificantDirectionLines(indices);
  if (indices.empty()) return false;
  for (const int i : indices) {
    if (i >= 0 && static_cast<std::size_t>(i) < lines.size()) out.push_back(lines[static_cast<std::size_t>(i)]);
  }
  return true;
}

// Walks the edges shared by successive triangles and groups them into fans round a common point,
// the pivot. Each fan gives one line. If it returns early, lines stays empty and the caller fails.
void CSatinAreaDLG::GetAnglesAndLinesFromTriangulateRoute(const Route& route,
                                                          const std::vector<PointI>& points) {
  angles.clear();
  lines.clear();
  std::vector<std::pair<int, int>> edges;
  for (std::size_t j = 0; j + 1 < route.size(); ++j) {
    int shared[3];
    int n = 0;
    for (const std::int32_t p : route[j]->points) {
      const auto& next = route[j + 1]->points;
      if (std::find(std::begin(next), std::end(next), p) != std::end(next) && n < 3) shared[n++] = p;
    }
    // Triangles that follow each other but do not share exactly two points add no edge.
    if (n == 2) edges.emplace_back(shared[0], shared[1]);
  }
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  const int m = static_cast<int>(edges.size());
  if (m < 2) return;
  for (const auto& [a, b] : edges) {
    if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= points.size() ||
        static_cast<std::size_t>(b) >= points.size())
      return;
  }

  // Puts the points of one side of the strip in first and those of the other in second. After
  // (3,9), the edge (9,4) matches in neither place, so it is turned to (4,9) and now shares 9 on
  // the second side.
  for (int k = 1; k < m; ++k) {
    auto& edge = edges[static_cast<std::size_t>(k)];
    const auto& before = edges[static_cast<std::size_t>(k) - 1];
    if (edge.first != before.first && edge.second != before.second) std::swap(edge.first, edge.second);
  }
  // The first pivot is the point that the first two edges have in common; it stays -1 when there
  // is none.
  int pivot = -1;
  if (edges[0].first == edges[1].first) pivot = edges[0].first;
  if (edges[0].second == edges[1].second) pivot = edges[0].second;

  std::vector<double> raw;
  int s = 0;
  double previous = kNoAngle;
  const auto contains = [&](int k, int p) {
    return edges[static_cast<std::size_t>(k)].first == p || edges[static_cast<std::size_t>(k)].second == p;
  };
  // Every turn moves on by at least one edge on a strip; the bound only guards odd routes.
  for (int turn = 0; turn <= 2 * m + 2; ++turn) {
    // j ends one past the last edge that touches the pivot, so the fan covers the edges from s to
    // j - 1. Reaching m means that this was the last fan.
    int j = s + 1;
    while (j < m && contains(j, pivot)) ++j;
    CLine line;
    previous = HandleSwapSide(edges, points, s, j, pivot, previous, line.first, line.second);
    raw.push_back(previous);
    lines.push_back(line);
    if (j >= m || s >= m) break;
  }

  // Lines between fans that lie far apart, so that the chosen lines are not too sparse.
  std::vector<CLine> denseLines{lines.front()};
  std::vector<double> denseAngles{raw.front()};
  for (std::size_t k = 1; k < lines.size(); ++k) {
    // This has to be a copy, because the push_back below can move the storage of denseLines.
    const CLine p = denseLines.back();
    const CLine& q = lines[k];
    const double d1 = DistanceBetween2Points(p.first, q.first);
    const double d2 = DistanceBetween2Points(p.second, q.second);
    // Aims at one line per 1.5 pixels of the smaller end distance. Ends 6 and 9 pixels apart give
    // b = 4 and so three lines, at 1/4, 1/2 and 3/4. Lines with a common end give 0 and nothing is
    // inserted.
    const int b = static_cast<int>(std::ceil(std::min(d1, d2) / 1.5));
    for (int n = 1; n < b; ++n) {
      const double f = static_cast<double>(n) / b;
      const CLine inserted{Mix(p.first, q.first, f), Mix(p.second, q.second, f)};
      // Rounding can put an inserted end on an end of either neighbour; such a line is left out.
      if (inserted.first == p.first || inserted.first == q.first || inserted.second == p.second ||
          inserted.second == q.second)
        continue;
      const PointI d = inserted.second - inserted.first;
      denseAngles.push_back(BringWithinPi(std::atan2(static_cast<double>(d.y), static_cast<double>(d.x)),
                                          denseAngles.back()));
      denseLines.push_back(inserted);
    }
    denseLines.push_back(q);
    denseAngles.push_back(raw[k]);
  }
  // Lines and angles were pushed in pairs, so replacing both here keeps their indices in step.
  lines = std::move(denseLines);
  SmoothPossibleAngles(denseAngles, 3, 15.0);
}

// Gives the line for one fan: it starts at the fan's base point, points midway between the first
// and last edge, and is as long as their mean. It also moves start and pivot on to the next fan.
double CSatinAreaDLG::HandleSwapSide(const std::vector<std::pair<int, int>>& edges,
                                     const std::vector<PointI>& points, int& start, int& end, int& pivot,
                                     double previousAngle, PointI& first, PointI& second) {
  const auto [g, f] = edges[static_cast<std::size_t>(start)];
  const auto [e, a] = edges[static_cast<std::size_t>(end) - 1];
  const auto P = [&](int i) { return points[static_cast<std::size_t>(i)]; };
  const double h = DistanceBetween2Points(P(g), P(f));
  const double l = DistanceBetween2Points(P(e), P(a));
  const bool pivotOnSecondSide = f == a;
  const int base = pivotOnSecondSide ? f : g;
  const PointI r = pivotOnSecondSide ? P(g) - P(f) : P(f) - P(g);
  const PointI q = pivotOnSecondSide ? P(e) - P(a) : P(a) - P(e);
  // Both edges are brought to length 100 so that each weighs the same in the sum, whatever its
  // real length. Edges (0,50) and (50,0) add up to (100,100), halve to (50,50) and are scaled back
  // to (35,35), about 50 long.
  const double d1 = h == 0 ? 0.0 : 100.0 / h;
  const double d2 = l == 0 ? 0.0 : 100.0 / l;
  const int x1 = RoundHalfAwayFromZero(r.x * d1);
  const int y1 = RoundHalfAwayFromZero(r.y * d1);
  const int x2 = RoundHalfAwayFromZero(q.x * d2);
  const int y2 = RoundHalfAwayFromZero(q.y * d2);
  const int sx = x1 + x2;
  const int sy = y1 + y2;
  int x = sx / 2;
  int y = sy / 2;
  // Opposite edges cancel out and leave no direction. Scaling would then divide by zero, so the
  // line keeps no length and AngleOf repeats the previous angle.
  if (!(std::abs(sx) <= 1 && std::abs(sy) <= 1)) {
    const double t = ((h + l) * 0.5) / std::hypot(static_cast<double>(x), static_cast<double>(y));
    x = RoundHalfAwayFromZero(x * t);
    y = RoundHalfAwayFromZero(y * t);
  }
  first = P(base);
  second = P(base) + PointI{x, y};
  // Keeps first on the first side of the strip, so that the angles of fans on either side can be
  // compared.
  if (pivotOnSecondSide) std::swap(first, second);
  const double angle = AngleOf({first, second}, previousAngle);

  // The last edge of this fan is the first of the next, which turns round the other end of that
  // edge.
  start = end - 1;
  pivot = e == pivot ? a : e;
  return angle;
}

// Averages each angle with its neighbours, weighted by exp(-distance), and stores it as a scaled
// integer. A half window of 3 gives 7 weights, from 1 in the middle to about 0.05 at the edges.
// With a scale of 15, one radian becomes 15.
void CSatinAreaDLG::SmoothPossibleAngles(const std::vector<double>& raw, int halfWindow, double scale) {
  std::vector<double> copy = raw;
  const int window = 2 * halfWindow + 1;
  std::vector<double> weights(static_cast<std::size_t>(window));
  double weightSum = 0.0;
  for (int k = 0; k < window; ++k) {
    weights[static_cast<std::size_t>(k)] = std::exp(-std::abs(k - halfWindow));
    weightSum += weights[static_cast<std::size_t>(k)];
  }
  // Reads raw and writes copy, so smoothed values do not feed into later ones. The first and last
  // halfWindow angles stay as they were, and so do all of them when there are fewer than window.
  for (int i = window - 1; i < static_cast<int>(raw.size()); ++i) {
    double sum = 0.0;
    for (int k = 0; k < window; ++k)
      sum += raw[static_cast<std::size_t>(i - window + 1 + k)] * weights[static_cast<std::size_t>(k)];
    copy[static_cast<std::size_t>(i - halfWindow)] = sum / weightSum;
  }
  angles.clear();
  for (const double a : copy) angles.push_back(RoundHalfAwayFromZero(a * scale));
}

// Corners go first because turning points close to one are dropped. Fewer than four angles without
// either leave indices empty, which the caller reports as failure.
void CSatinAreaDLG::GetSignificantDirectionLines(std::vector<int>& indices) {
  indices.clear();
  ExtractLinesForSharpCorners(indices);
  ExtractLinesForTurningPoints(indices);
  const int n = static_cast<int>(angles.size());
  if (indices.empty()) {
    if (n < 4) return;
    indices = {1, n - 2};
  } else {
    // Makes the choice start no later than index 4. With 8 and 40 the first moves to 4; with 15
    // and 40 a new 4 goes in front.
    if (indices.front() >= 5) {
      if (indices.size() == 1 || indices.front() >= 11)
        indices.insert(indices.begin(), 4);
      else
        indices.front() = 4;
    }
    // The same at the far end. With 100 lines, a last index of 92 moves to 95, while 80 stays and
    // 95 is added.
    if (n - 5 >= 0 && indices.back() < n - 5) {
      if (indices.back() >= n - 10 && indices.size() > 1)
        indices.back() = n - 5;
      else
        indices.push_back(n - 5);
    }
  }
  InterpolateBetweenTurningPoints(indices);
  MergeCloseIndices(indices);
}

// Looks for runs of 6 to 11 steps that turn the same way by at least 24 units, or 1.6 radians, and
// takes the index at the start of the run and the one just after it.
void CSatinAreaDLG::ExtractLinesForSharpCorners(std::vector<int>& indices) {
  const int n = static_cast<int>(angles.size());
  if (n == 0) return;
  std::vector<int> changes(static_cast<std::size_t>(n));
  changes[0] = angles[0];
  for (int k = 1; k < n; ++k)
    changes[static_cast<std::size_t>(k)] = angles[static_cast<std::size_t>(k)] - angles[static_cast<std::size_t>(k) - 1];
  const auto sign = [](int v) { return (v > 0) - (v < 0); };
  int r = 0;
  for (;;) {
    while (r < n && changes[static_cast<std::size_t>(r)] == 0) ++r;
    if (r >= n) return;
    const int s = sign(changes[static_cast<std::size_t>(r)]);
    int p = r + 1;
    int sum = changes[static_cast<std::size_t>(r)];
    while (p < n && sign(changes[static_cast<std::size_t>(p)]) == s) sum += changes[static_cast<std::size_t>(p++)];
    // A run that lasts to the final angle is not taken, since no index follows it.
    if (p >= n) return;
    if (p - r >= 6 && p - r <= 11 && std::abs(sum) >= 24) {
      indices.push_back(r);
      indices.push_back(p);
      r = p;
    } else {
      // Moving on by one step tries the rest of the same run again, so a run of 14 steps can still
      // count from its fourth step, where 11 remain.
      ++r;
    }
  }
}

// Finds the local highs and lows of the angle, treating equal neighbours as one plateau. For 10,
// 12, 12, 12, 11 the plateau covers indices 1 to 3 and gives 2. A plateau touching either end does
// not count.
void CSatinAreaDLG::ExtractLinesForTurningPoints(std::vector<int>& indices) {
  const int n = static_cast<int>(angles.size());
  if (n < 2) return;
  const auto A = [&](int i) { return angles[static_cast<std::size_t>(i)]; };
  std::vector<int> turningPoints;
  int i = 1;
  while (i < n) {
    int k = i - 1;
    while (k >= 0 && A(k) == A(i)) --k;
    if (k < 0) {
      ++i;
      continue;
    }
    const int left = A(k) < A(i) ? -1 : 1;
    int j = i;
    while (j + 1 < n && A(j + 1) == A(i)) ++j;
    const int right = j == n - 1 ? 0 : (A(j + 1) < A(i) ? -1 : 1);
    if (left * right > 0) {
      turningPoints.push_back((k + 1 + j) / 2);
      i = j + 1;
    } else {
      ++i;
    }
  }
  RemoveInsignificantTurningPoints(turningPoints);
  for (const int t : turningPoints) {
    // The search needs indices in ascending order, and inserting at its result keeps them so. A
    // point within 10 of a chosen index is dropped.
    const auto at = std::lower_bound(indices.begin(), indices.end(), t);
    const bool nearNext = at != indices.end() && std::abs(*at - t) <= 10;
    const bool nearPrevious = at != indices.begin() && std::abs(*(at - 1) - t) <= 10;
    if (!nearNext && !nearPrevious) indices.insert(at, t);
  }
}

void CSatinAreaDLG::RemoveInsignificantTurningPoints(std::vector<int>& turningPoints) {
  const auto A = [&](int i) { return angles[static_cast<std::size_t>(i)]; };
  while (turningPoints.size() > 2) {
    int merge = -1;
    for (std::size_t k = 0; k + 1 < turningPoints.size(); ++k) {
      const int t0 = turningPoints[k];
      const int t1 = turningPoints[k + 1];
      const int d = std::abs(A(t1) - A(t0));
      // Neighbouring points whose angles differ by less than 3 units, or by up to 4 when at most
      // 11 indices apart, count as one. An equal pair is merged at once, otherwise the last match
      // is.
      if (d < 3 || (d <= 4 && t1 - t0 <= 11)) {
        merge = static_cast<int>(k);
        if (d == 0) break;
      }
    }
    if (merge < 0) return;
    const int t0 = turningPoints[static_cast<std::size_t>(merge)];
    const int t1 = turningPoints[static_cast<std::size_t>(merge) + 1];
    // The merged point lies halfway: 11 and 21 give 16. Every round removes one point, so the loop
    // ends.
    turningPoints[static_cast<std::size_t>(merge)] = t0 / 2 + (t1 + 1) / 2;
    turningPoints.erase(turningPoints.begin() + merge + 1);
  }
}

// Adds lines between chosen neighbours, about one per radian of turn or per 120 indices, whichever
// needs more steps. An index out of range is kept but gets nothing added beside it.
void CSatinAreaDLG::InterpolateBetweenTurningPoints(std::vector<int>& indices) {
  if (indices.empty()) return;
  const int n = static_cast<int>(lines.size());
  const auto valid = [n](int i) { return i >= 0 && i < n; };
  const auto A = [&](int i) { return angles[static_cast<std::size_t>(i)]; };
  const auto line = [&](int i) -> const CLine& { return lines[static_cast<std::size_t>(i)]; };
  std::vector<int> result{indices.front()};
  for (std::size_t q = 1; q < indices.size(); ++q) {
    const int b = indices[q];
    const int a = result.back();
    if (valid(a) && valid(b)) {
      const int g = A(b) - A(a);
      const int angleSteps = CeilDiv(std::abs(g), angleStep);
      const int indexSteps = CeilDiv(b - a, indexStep);
      // A new line needs more than 8 pixels between its ends and those of both outer lines, so
      // nothing is added where the lines crowd together at one end.
      const auto farFromEnds = [&](int x) {
        return GetClosestDistance(line(x), line(a)) > kMinimumGap &&
               GetClosestDistance(line(x), line(b)) > kMinimumGap;
      };
      if (indexSteps > angleSteps) {
        for (int k = 1; k < indexSteps; ++k) {
          // Indices 10 and 260 need 3 steps, which puts lines at 93 and 176.
          const int x = a + k * (b - a) / indexSteps;
          if (farFromEnds(x)) result.push_back(x);
        }
      } else if (angleSteps >= 2) {
        int j = a + 1;
        for (int k = 1; k < angleSteps; ++k) {
          // A turn of 40 units in 3 steps aims at 13 and 26 units past the start. Since j only
          // moves forward and keeps two indices from the last line taken, the result stays
          // ascending.
          const int target = A(a) + k * g / angleSteps;
          const auto reached = [&](int i) { return g > 0 ? A(i) >= target : A(i) <= target; };
          while (j < b - 1 && !(j >= result.back() + 2 && reached(j))) ++j;
          if (j >= b - 1) break;
          if (farFromEnds(j)) result.push_back(j);
        }
      }
    }
    result.push_back(b);
  }
  indices = std::move(result);
}

// Joins neighbours at most mergeDistance indices apart that point in a similar direction. A merged
// last index wins over the one before it; in between, the midpoint is taken, so 20 and 23 become
// 21.
void CSatinAreaDLG::MergeCloseIndices(std::vector<int>& indices) {
  if (indices.empty()) return;
  const int n = static_cast<int>(lines.size());
  std::vector<int> result{indices.front()};
  for (std::size_t q = 1; q < indices.size(); ++q) {
    const int i = indices[q];
    const int r = result.back();
    bool merge = false;
    if (i >= 0 && i < n && r >= 0 && r < n) {
      const CLine& li = lines[static_cast<std::size_t>(i)];
      const CLine& lr = lines[static_cast<std::size_t>(r)];
      const double cosine = KyvSoftware::Maths::SignedDotProductSquared(
          li.second - li.first, PointI{0, 0}, lr.second - lr.first);
      merge = cosine > 0.75 && i - r <= mergeDistance;
    }
    if (!merge) {
      result.push_back(i);
    } else if (q == 1) {
      // The first line stays where it is.
    } else if (q == indices.size() - 1) {
      result.back() = i;
    } else {
      result.back() = (i + r) / 2;
    }
  }
  indices = std::move(result);
}

// Compares end points only. Lines that cross in the middle still get the distance between their
// nearest ends.
double CSatinAreaDLG::GetClosestDistance(const CLine& a, const CLine& b) {
  return std::min({DistanceBetween2Points(a.first, b.first), DistanceBetween2Points(a.first, b.second),
                   DistanceBetween2Points(a.second, b.first), DistanceBetween2Points(a.second, b.second)});
}

}  // namespace ShapeListObjects
