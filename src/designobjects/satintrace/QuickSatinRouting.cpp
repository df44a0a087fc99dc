/*
 * Turns the graph of touching skeleton paths into one sewing order and that order into line, satin
 * and motif objects. CreateCanObjects drives the work: it keeps the best of several seeded routes,
 * then walks it, choosing the stitching of each visit from the end where the path is entered, the
 * end where it is left and what was sewn on it before. Each choice goes through
 * AddStitchesAlongPath, which moves currentPosition and the visit counts that the next step reads,
 * so the order of these calls matters. Pieces collect in m_pending until one cannot join, and
 * CompletePendingMerges then fuses them into a single object. The graph must exist beforehand:
 * without it the route stays empty and nothing is made.
 */
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <numeric>

#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/MotifLine.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/satintrace/QuickSatinPaths.h"
#include "designobjects/shapelist/ShapeList.h"
#include "fundamentals/ThreadScratch.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware {

namespace {

using CommonTypes::PointI;
using ShapeListObjects::CShapeList;

// The generator of the route search: a 32-bit linear congruential step.
class RouteRandom {
 public:
  explicit RouteRandom(std::uint32_t seed) : m_state(seed) {}
  std::uint32_t Step() {
    // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same sequence, and with it the
    // same route, on each run.
    m_state = m_state * 1664525u + 1013904223u;
    return m_state;
  }
  // A forward Fisher-Yates shuffle: place i receives an element from i to n - 1, itself included.
  // With n = 3 the first step chooses among three and the second among two, and the last element
  // is what remains. Lists of fewer than two elements use up no random number.
  void Shuffle(std::vector<int>& list) {
    const std::size_t n = list.size();
    if (n < 2) return;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const std::uint32_t r = Step();
      std::swap(list[i], list[i + r % static_cast<std::uint32_t>(n - i)]);
    }
  }

 private:
  std::uint32_t m_state;
};

// Stitching of a path with the mode's final type, and whether every visit uses it.
struct ModeFinish {
  CQuickSatin_Impl::StitchType_t type;
  bool always;
};

// The finish applies where a path is crossed from one end to the other on its last visit. Modes 0
// and 3, and unknown modes, share the running line; they differ only in how CreateCanObjects
// treats a path entered and left at the same end.
ModeFinish FinishOfMode(int mode) {
  switch (mode) {
    case 1: return {CQuickSatin_Impl::eTripleLine, false};
    case 2: return {CQuickSatin_Impl::eSatinLine, true};
    case 4: return {CQuickSatin_Impl::eMotifLine, true};
    default: return {CQuickSatin_Impl::eRunningLine, false};
  }
}

// Satin pieces continue one another when the direction turns by less than about 20
// degrees: the squared cosine between the arms at the joint, with its sign.
constexpr double kSatinJoinCos2 = -0.883;
// Arms shorter than this do not show a direction.
constexpr double kSatinArmLength = 5.0;
// Piece ends closer than this are one joint.
constexpr double kJoinDistance = 3.0;

// A route search's lists, kept on the thread: the search is tried up to 32 times an area.
struct RouteScratch {
  std::vector<char> visited;
  std::vector<int> order;
  std::vector<std::uint64_t> chain;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  // Counts capacity rather than size, since a vector that is refilled with less still holds its
  // memory.
  std::size_t HeldBytes() const {
    return visited.capacity() + order.capacity() * sizeof(int) + chain.capacity() * sizeof(std::uint64_t);
  }
};

// A piece's points turned round, and the corner kinds of unreduced points, kept on the
// thread from piece to piece.
struct PieceScratch {
  // Because the entries are never given another value, the list only has to grow: a shorter path
  // reads the front part of it.
  std::vector<int> corners;  // all 1
  std::vector<PointI> points;
  std::vector<int> kinds;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 19;
  std::size_t HeldBytes() const {
    return (corners.capacity() + kinds.capacity()) * sizeof(int) + points.capacity() * sizeof(PointI);
  }
};

// The sum is taken in 64 bits so that large coordinates cannot overflow an int. Halves are cut
// towards zero: 3 and 4 give 3, -3 and -4 give -3.
PointI Midpoint(const PointI& a, const PointI& b) {
  return {static_cast<int>((std::int64_t{a.x} + b.x) / 2), static_cast<int>((std::int64_t{a.y} + b.y) / 2)};
}

}  // namespace

// A greedy walk: from the path it stands on it goes to the cheapest unvisited one, adding the
// paths crossed on the way, and once none can be reached it goes on to endPath. If paths 1 and 2
// touch only path 0, and 0 is both start and end, one result is 0, 1, 0, 2, 0. An index out of
// range, or no graph, leaves the route empty.
void CQuickSatin_Impl::GetRouteThruPaths(int startPath, int endPath, std::vector<int>& route, int seed) {
  route.clear();
  const int n = static_cast<int>(m_paths.size());
  if (!m_graph || n == 0 || startPath < 0 || startPath >= n || endPath < 0 || endPath >= n) return;
  CGraphAlgorithms& graph = *m_graph;
  RouteRandom random(static_cast<std::uint32_t>(seed));
  const ThreadScratch<RouteScratch> scratch;
  std::vector<char>& visited = scratch->visited;
  visited.assign(static_cast<std::size_t>(n), 0);
  std::vector<int>& order = scratch->order;
  order.resize(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);

  // Reads the costs left in the graph by the latest search, so a BreadthFirstSearch must come just
  // before it. The comparison is strict, so among equal costs the first in the shuffled order
  // wins; this is the one place where the seed changes the route. Returns -1 when the search
  // reached no unvisited path.
  const auto pick = [&]() {
    int best = -1;
    int bestCost = 0;
    for (int candidate : order) {
      if (visited[static_cast<std::size_t>(candidate)] != 0) continue;
      const int cost = graph.GetCost(static_cast<std::uint64_t>(candidate));
      if (cost == CGraphAlgorithms::CostUndef()) continue;
      if (best < 0 || cost < bestCost) {
        best = candidate;
        bestCost = cost;
      }
    }
    return best;
  };

  route.push_back(startPath);
  bool finalPhase = false;
  std::vector<std::uint64_t>& chain = scratch->chain;
  for (;;) {
    const int f = route.back();
    visited[static_cast<std::size_t>(f)] = 1;
    int h = endPath;
    if (!finalPhase) {
      // A search limited to a cost of 3 comes first, as it is enough whenever something unvisited
      // lies close by. Only if it finds nothing is the whole graph searched.
      graph.BreadthFirstSearch(static_cast<std::uint64_t>(f), 3);
      random.Shuffle(order);
      h = pick();
      if (h < 0) {
        graph.BreadthFirstSearch(static_cast<std::uint64_t>(f), CGraphAlgorithms::CostUndef());
        random.Shuffle(order);
        h = pick();
      }
      if (h < 0) {
        // Nothing unvisited can be reached, so the next turn searches again from the same path,
        // this time without a limit, and adds the way to endPath before the loop ends.
        finalPhase = true;
        continue;
      }
    } else {
      graph.BreadthFirstSearch(static_cast<std::uint64_t>(f), CGraphAlgorithms::CostUndef());
    }
    chain.clear();
    graph.GetReverseRoute(static_cast<std::uint64_t>(f), static_cast<std::uint64_t>(h),
                          std::back_inserter(chain));
    // The chain comes from the graph back to front, so it is read from its end. Paths merely
    // passed through are marked as well, which keeps them from being chosen as goals later.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      route.push_back(static_cast<int>(*it));
      visited[static_cast<std::size_t>(*it)] = 1;
    }
    if (finalPhase) break;
  }
  // A chain may begin with the path the route already ends on; collapsing neighbours keeps that
  // from counting as a second visit.
  route.erase(std::unique(route.begin(), route.end()), route.end());
}

void CQuickSatin_Impl::GetRouteThruPathsWithOpt(int startPath, int endPath, std::vector<int>& route,
                                                int minTries, int maxTries) {
  route.clear();
  // With two paths or fewer the search never chooses between candidates, so that every
  // seed finds the first seed's route and none replaces it.
  if (m_paths.size() <= 2) maxTries = std::min(maxTries, 1);
  std::size_t bestMost = 0;
  bool haveBest = false;
  std::vector<int> attempt;
  std::vector<int> occurrences(m_paths.size());
  for (int seed = 0;; ++seed) {
    GetRouteThruPaths(startPath, endPath, attempt, seed);
    std::fill(occurrences.begin(), occurrences.end(), 0);
    int most = 0;
    // The count is raised before it is compared, so after the loop most is the number of visits of
    // the busiest path, or 0 for an empty attempt.
    for (int p : attempt) most = std::max(most, ++occurrences[static_cast<std::size_t>(p)]);
    const auto m = static_cast<std::size_t>(most);
    // The second test matters only when m equals bestMost, as a smaller m has already passed. On a
    // full tie the earlier seed stays, which keeps the result repeatable.
    if (!haveBest || m < bestMost || (m <= bestMost && attempt.size() < route.size())) {
      route = attempt;
      bestMost = m;
      haveBest = true;
    }
    // Two visits at most is accepted once seed reaches minTries; a worse best goes on to maxTries.
    // With 8 and 32, a best of 2 stops after nine tries, while a best of 3 uses all 32.
    if (seed >= minTries && bestMost == 2) break;
    if (seed + 1 >= maxTries) break;
    // Every path at most once is every path exactly once: no later route can have fewer
    // repeats or be shorter, so none would replace this one.
    if (bestMost == 1 && route.size() == m_paths.size()) break;
  }
}

void CQuickSatin_Impl::CreateCanObjects(CShapeList& list, const PointI& start, const PointI& end) {
  m_pending.clear();
  if (m_paths.empty()) return;
  PointI target = end;
  const int startPath = NearestPath(start, nullptr);
  // The target becomes the nearest point on the end path, which stands in for the joint when the
  // last path of the route has no successor.
  const int endPath = NearestPath(end, &target);

  const std::size_t n = m_paths.size();
  // Control points and visit counts are kept per path index, so those of an earlier plan must go
  // before the paths are walked again.
  m_controlPoints.assign(n, {});
  m_controlKinds.assign(n, {});
  m_visits.assign(n, 0);
  std::vector<int> route;
  GetRouteThruPathsWithOpt(startPath, endPath, route, 8, 32);
  currentPosition = start;

  const ModeFinish finish = FinishOfMode(type);
  std::size_t k = 0;
  while (k < route.size()) {
    const int p = route[k];
    const Path& path = m_paths[static_cast<std::size_t>(p)];
    const double dFirst = Maths::DistanceBetween2Points(currentPosition, path.front());
    const double dLast = Maths::DistanceBetween2Points(currentPosition, path.back());
    // The path is sewn from whichever end is nearer to the current position. A tie counts as
    // entering at the last point, both here and in leavesAtLast below, so a closed path whose
    // first and last points coincide always counts as entered and left at the same end.
    const bool forward = dLast > dFirst;
    const bool entersAtLast = dLast <= dFirst;
    PointI leave = target;
    if (k + 1 < route.size()) {
      const auto joint = m_connections.find({p, route[k + 1]});
      if (joint != m_connections.end()) leave = joint->second;
    }
    const bool leavesAtLast = Maths::DistanceBetween2Points(leave, path.back()) <=
                              Maths::DistanceBetween2Points(leave, path.front());
    const bool sameEnd = entersAtLast == leavesAtLast;
    const bool again = std::find(route.begin() + static_cast<std::ptrdiff_t>(k) + 1, route.end(), p) != route.end();

    // The route returns to this path later, so only the travel is sewn now, and not even that if
    // the path is left where it was entered. The finish waits for the last visit, and the running
    // line counted here tells that visit the path was already crossed.
    if (again) {
      if (!sameEnd) AddStitchesAlongPath(list, p, forward, eRunningLine);
      ++k;
      continue;
    }
    // Last visit, and the stitching must come back to where it entered: either a run out and the
    // finish on the way back, or a double line. In mode 1 that makes 1 + 3 = 4 passes. Mode 3 adds
    // nothing to a path that already carries stitches.
    if (sameEnd) {
      switch (type) {
        case 1:
          AddStitchesAlongPath(list, p, forward, eRunningLine);
          AddStitchesAlongPath(list, p, !forward, eTripleLine);
          break;
        case 2:
          AddStitchesAlongPath(list, p, forward, eRunningLine);
          AddStitchesAlongPath(list, p, !forward, eSatinLine);
          break;
        case 3:
          if (m_visits[static_cast<std::size_t>(p)] == 0) AddStitchesAlongPath(list, p, forward, eDoubleLine);
          break;
        case 4:
          AddStitchesAlongPath(list, p, forward, eRunningLine);
          AddStitchesAlongPath(list, p, !forward, eMotifLine);
          break;
        default: AddStitchesAlongPath(list, p, forward, eDoubleLine); break;
      }
      ++k;
      continue;
    }
    // An earlier run counts towards the total here: in mode 0 one run before and one now make two
    // passes, in mode 1 one run and a triple line make four. Satin and motif lines are sewn at
    // once, whatever was there before.
    if (m_visits[static_cast<std::size_t>(p)] != 0 || finish.always) {
      AddStitchesAlongPath(list, p, forward, finish.type);
      ++k;
    } else {
      // Crossed once so far: run along it now and stitch it on the way back.
      AddStitchesAlongPath(list, p, forward, eRunningLine);
      // k is left as it is, so the same path is taken up again, now from the end where it will be
      // left, and usually finishes in the same-end branch: mode 0 adds a double line, mode 3
      // nothing. The run has raised the visit count, so this branch cannot be taken twice for one
      // k. Closing the object here keeps the run from merging with a running line that follows, as
      // in mode 1.
      CompletePendingMerges(list);
    }
  }
  CompletePendingMerges(list);
}

void CQuickSatin_Impl::EnsureControlData(int path) {
  const auto i = static_cast<std::size_t>(path);
  // Filled once per path and then reused, since a route can sew the same path several times.
  if (!m_controlPoints[i].empty()) return;
  const Path& pixels = m_paths[i];
  if (reduceControlPoints.has_value()) {
    Maths::GetControlPointsFromPixelLine(pixels.data(), static_cast<int>(pixels.size()), m_controlPoints[i],
                                         m_controlKinds[i], *reduceControlPoints, nullptr);
  }
  // If the reduction gives no points, or a different number of kinds than points, the path's own
  // pixels are used, each as a corner, so later code can rely on two lists of equal length.
  if (m_controlPoints[i].empty() || m_controlKinds[i].size() != m_controlPoints[i].size()) {
    m_controlPoints[i] = pixels;
    m_controlKinds[i].assign(pixels.size(), 1);
  }
}

void CQuickSatin_Impl::AddStitchesAlongPath(CShapeList& list, int path, bool forward, StitchType_t stitchType) {
  if (path < 0 || static_cast<std::size_t>(path) >= m_paths.size()) return;
  // Makes room when this is called without CreateCanObjects having sized the lists.
  if (m_controlPoints.size() < m_paths.size()) {
    m_controlPoints.resize(m_paths.size());
    m_controlKinds.resize(m_paths.size());
    m_visits.resize(m_paths.size(), 0);
  }
  const auto i = static_cast<std::size_t>(path);
  // The piece copies what it is given: the points are read where they are, or turned round
  // in the thread's kept room. Without reduction they are the path's pixels, every one a
  // corner.
  const ThreadScratch<PieceScratch> room;
  const PointI* points = nullptr;
  const int* kinds = nullptr;
  std::size_t count = 0;
  if (reduceControlPoints.has_value()) {
    EnsureControlData(path);
    points = m_controlPoints[i].data();
    kinds = m_controlKinds[i].data();
    count = m_controlPoints[i].size();
  } else {
    points = m_paths[i].data();
    count = m_paths[i].size();
    if (room->corners.size() < count) room->corners.assign(count, 1);
    kinds = room->corners.data();
  }
  if (!forward) {
    // The kinds are turned round together with the points, so that each point keeps its own kind.
    room->points.assign(std::make_reverse_iterator(points + count), std::make_reverse_iterator(points));
    room->kinds.assign(std::make_reverse_iterator(kinds + count), std::make_reverse_iterator(kinds));
    points = room->points.data();
    kinds = room->kinds.data();
  }
  AddMergeObject(list, points, kinds, static_cast<int>(count), stitchType);
  // A double line goes there and back.
  if (count != 0) currentPosition = stitchType == eDoubleLine ? points[0] : points[count - 1];
  // Counts passes of thread rather than calls. Satin and motif lines add nothing, so the count
  // tells only of running, double and triple lines.
  switch (stitchType) {
    case eTripleLine: m_visits[i] += 3; break;
    case eDoubleLine: m_visits[i] += 2; break;
    case eRunningLine: m_visits[i] += 1; break;
    default: break;
  }
}

// Keeps the rule that all pending pieces have one type, which CompletePendingMerges relies on when
// it takes the type of the first. A double line never joins: it ends where it starts, so a merged
// one would run out over all pieces before coming back.
void CQuickSatin_Impl::AddMergeObject(CShapeList& list, const PointI* points, const int* kinds, int count,
                                      const StitchType_t& stitchType) {
  if (points == nullptr || kinds == nullptr || count <= 0) return;
  if (!m_pending.empty()) {
    const CanObjectData& last = m_pending.back();
    bool joins = false;
    if (last.type == stitchType && stitchType != eDoubleLine) {
      if (stitchType != eSatinLine) {
        joins = true;
      } else if (!last.points.empty()) {
        // The arms run from the joint into each piece, to the first point more than 5 away, so a
        // straight continuation has them pointing in opposite directions, with a value of -1. A
        // turn of 10 degrees gives about -0.97 and joins; one of 30 gives -0.75 and does not. If a
        // piece never gets that far from the joint, its arm stays zero and the pieces are kept
        // apart.
        PointI a{0, 0}, b{0, 0};
        for (int i = 1; i < count; ++i)
          if (Maths::DistanceBetween2Points(points[i], points[0]) > kSatinArmLength) {
            a = points[i] - points[0];
            break;
          }
        const std::vector<PointI>& q = last.points;
        const PointI qLast = q.back();
        for (std::size_t j = q.size() >= 2 ? q.size() - 1 : 0; j-- > 0;)
          if (Maths::DistanceBetween2Points(q[j], qLast) > kSatinArmLength) {
            b = q[j] - qLast;
            break;
          }
        const PointI zero{0, 0};
        joins = a != zero && b != zero && Maths::SignedDotProductSquared(b, zero, a) < kSatinJoinCos2;
      }
    }
    if (!joins) CompletePendingMerges(list);
  }
  CanObjectData piece;
  piece.type = stitchType;
  piece.points.assign(points, points + count);
  piece.kinds.assign(kinds, kinds + count);
  m_pending.push_back(std::move(piece));
}

namespace {

// The last point of the list's last object, which the next object snaps onto; an empty
// list, or an object without points, has none.
optional<PointI> LastPointOf(const CShapeList& list) {
  if (const auto last = list.back()) {
    if (const PointI* p = last->GetLastPoint(nullptr)) return *p;
  }
  return {};
}

// The point a line object made of the piece ends at: a double line ends where it starts.
PointI LastPointOf(const CQuickSatin_Impl::CanObjectData& piece) {
  return piece.type == CQuickSatin_Impl::eDoubleLine ? piece.points.front() : piece.points.back();
}

}  // namespace

// Empties the queue in any case, but makes an object only from two or more points.
void CQuickSatin_Impl::CompletePendingMerges(CShapeList& list) {
  if (m_pending.empty()) return;
  std::vector<PointI> points;
  std::vector<int> kinds;
  for (const CanObjectData& piece : m_pending) {
    if (piece.points.empty()) continue;
    if (!points.empty() && Maths::DistanceBetween2Points(points.back(), piece.points.front()) < kJoinDistance) {
      // The two ends become one point halfway between them, with the kind of the new piece's first
      // point: (10,10) and (12,10) leave a single (11,10). Ends 3 or more apart are both kept, and
      // the line runs straight across the gap.
      const PointI dropped = points.back();
      points.pop_back();
      kinds.pop_back();
      const std::size_t joint = points.size();
      points.insert(points.end(), piece.points.begin(), piece.points.end());
      kinds.insert(kinds.end(), piece.kinds.begin(), piece.kinds.end());
      if (dropped != piece.points.front()) points[joint] = Midpoint(dropped, piece.points.front());
    } else {
      points.insert(points.end(), piece.points.begin(), piece.points.end());
      kinds.insert(kinds.end(), piece.kinds.begin(), piece.kinds.end());
    }
  }
  const StitchType_t objectType = m_pending.front().type;
  m_pending.clear();
  if (points.size() < 2) return;
  if (aheadOfList) {
    // Every object's snap waits for the list: a snapped start can move the last point the
    // next one snaps onto (a double line ends where it starts).
    m_aheadPieces.push_back({objectType, points, kinds});
  } else if (const optional<PointI> previous =
                 unmade != nullptr && !unmade->empty() ? LastPointOf(unmade->back()) : LastPointOf(list);
             previous.has_value() && Maths::DistanceBetween2Points(points.front(), *previous) < kJoinDistance) {
    // Moves the start exactly onto the end of the object before it, closing a gap of less than 3.
    // The other points stay where they are.
    points.front() = *previous;
  }
  if (unmade != nullptr) {
    unmade->push_back({objectType, std::move(points), std::move(kinds)});
    return;
  }
  list.push_back(MakeObject(objectType, points, kinds));
}

// Entry i of own is matched with piece i, so own may hold only objects made while aheadOfList was
// set, in their order. The last point is read anew for each entry, because a moved start can shift
// the end that the next one snaps onto.
void CQuickSatin_Impl::AppendAhead(CShapeList& own, CShapeList& list) {
  std::size_t i = 0;
  for (auto entry = own.begin(); entry != own.end(); ++entry, ++i) {
    // Made again only where the snap moves its start.
    const optional<PointI> previous = LastPointOf(list);
    if (i < m_aheadPieces.size() && previous.has_value()) {
      CanObjectData& piece = m_aheadPieces[i];
      if (piece.points.front() != *previous &&
          Maths::DistanceBetween2Points(piece.points.front(), *previous) < kJoinDistance) {
        piece.points.front() = *previous;
        // The object is built again from the current parameters, so widths, densities and lengths
        // must still be those it was first made with.
        list.push_back(MakeObject(piece.type, piece.points, piece.kinds));
        continue;
      }
    }
    list.push_back(*entry);
  }
  own.clear();
  // Cleared together with own, so that the next run ahead starts again with matching indices.
  m_aheadPieces.clear();
}

// Expects at least two points and as many kinds, which CompletePendingMerges ensures. The settings
// are read at this moment, not when the piece was queued.
std::shared_ptr<ShapeListObjects::MyObject> CQuickSatin_Impl::MakeObject(StitchType_t objectType,
                                                                        std::vector<PointI>& points,
                                                                        std::vector<int>& kinds) const {
  using namespace ShapeListObjects;
  const int count = static_cast<int>(points.size());
  const PointTypeView view{kinds.data(), nullptr};
  std::unique_ptr<MyObject> object;
  switch (objectType) {
    case eSatinLine: {
      auto satin = std::make_unique<SSatinLine>(points.data(), view, count, satinWidth, satinDensity);
      satin->underlay = satinUnderlay != 0;
      object = std::move(satin);
      break;
    }
    case eMotifLine: {
      auto motif = std::make_unique<SMotifLine>(points.data(), view, count);
      motif->motifId = static_cast<std::int32_t>(motifParams.motifId);
      motif->motifWidth = motifParams.motifWidth;
      motif->motifHeight = motifParams.motifHeight;
      motif->reverse = motifParams.reverse;
      motif->mirror = motifParams.mirror;
      motif->kerning = motifParams.kerning;
      motif->fitToLine = motifParams.fitToLine;
      // Motif lines take their stitch length from motifParams; the member stitchLength applies to
      // the running, double and triple lines below.
      motif->stitchLength = motifParams.stitchLength;
      motif->minimumGap = static_cast<std::int32_t>(motifParams.minimumGap);
      motif->isSingleRun = motifParams.stitchType == 0;
      object = std::move(motif);
      break;
    }
    default: {
      std::unique_ptr<SLineObject> line;
      if (objectType == eDoubleLine)
        line = std::make_unique<SDoubleStitch>();
      else if (objectType == eTripleLine)
        line = std::make_unique<STripleStitch>();
      else
        line = std::make_unique<SRunningStitch>();
      SetLinePointsImpl(*line, points.data(), view, count);
      line->stitchLength = static_cast<std::uint32_t>(stitchLength);
      object = std::move(line);
      break;
    }
  }
  object->SetDirty(true);
  return std::shared_ptr<MyObject>(std::move(object));
}

}  // namespace KyvSoftware
