// The order in which the sub-areas are stitched and the travel inside them: a walk over
// the sub-area graph to the nearest unvisited sub-area each time, satin on the last visit,
// travel along chains of triangles through edge midpoints and triangle centres.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>

#include "autoloom/outlinetosatin/MathsFns.h"
#include "autoloom/outlinetosatin/StitchableArea.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/MyObject.h"
#include "designobjects/shapelist/ShapeList.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware {

using CommonTypes::PointI;

namespace {

constexpr int kSearchDepth = 1 << 30;
// Stands for "not reached": a best that still has this value after a search means that nothing was
// found.
constexpr int kNoCost = 0x7fffffff;
constexpr std::size_t kRouteReserve = 100;
// A travel run whose first hop is longer starts with a jump instead.
constexpr double kLongFirstHop = 20.0;

PointI Midpoint(const PointI& a, const PointI& b) {
  return {static_cast<int>((std::int64_t{a.x} + b.x) / 2), static_cast<int>((std::int64_t{a.y} + b.y) / 2)};
}

double PolylineLength(const std::vector<PointI>& points) {
  double length = 0.0;
  for (std::size_t k = 1; k < points.size(); ++k) length += Maths::DistanceBetween2Points(points[k - 1], points[k]);
  return length;
}

}  // namespace

// Plans the route in passes over the sub-areas, then turns it into objects in list. start and end
// are compared with the divided outline points, so they must come in divided units.
void CStitchableArea::StitchShape(ShapeListObjects::CShapeList& list, const PointI& start, const PointI& end,
                                  bool connectObjects) {
  const int divide = Divisor();
  for (PointI& p : outlinePoints) p = p / divide;
  // The points have been scaled in place, so the divisor goes back to 1 before later steps use it.
  coordDivide = 1;
  if (!GetConnectivity()) return;

  const int startArea = GetClosestArea(start);
  const int endArea = GetClosestArea(end);
  // Sub-areas without a vertex cannot be walked.
  if (startArea < 0) return;

  using Node = StitchRouteNode;
  std::vector<Node> route;
  // Appends one walk from startArea. Read forward, type marks the first visit to a sub-area; read
  // in reverse, the last. A satin walk 0 1 0 2 only travels through the first 0 and gets satin on
  // 1, on the second 0 and on 2, so the travel through 0 comes before its satin.
  auto pass = [&](int target, Node::StitchType type, bool reverse) {
    std::vector<Node> passRoute;
    passRoute.reserve(kRouteReserve);
    GetRouteThruShape(startArea, target, passRoute);
    if (reverse) Node::SetFirstNodeType(passRoute.rbegin(), passRoute.rend(), type);
    else Node::SetFirstNodeType(passRoute.begin(), passRoute.end(), type);
    for (Node& node : passRoute)
      if (node.nodeType == Node::StitchUndecided) node.nodeType = Node::StitchTravel;
    route.insert(route.end(), passRoute.begin(), passRoute.end());
  };
  // The packing passes have no target (-1) and go before the satin, which is therefore stitched
  // over them.
  if (packTramlinesFirst) pass(-1, Node::StitchTramlines, false);
  if (packAreasFirst) pass(-1, Node::StitchAreaPacking, false);
  pass(endArea, Node::StitchSatin, true);

  AddShapesForRoute(list, start, end, route, connectObjects);

  if (parameters != nullptr && parameters->createStitches) {
    const std::unique_ptr<ShapeListObjects::ICreateStitchesContext> context =
        ShapeListObjects::ICreateStitchesContext::MakeDefault(1.0, 1.0, ShapeListObjects::DefaultFeltingNeedleLength());
    // Runs over the whole list, including objects that were in it before this call.
    for (const auto& entry : list)
      if (entry && entry->object) entry->object->CreateStitches(*context);
  }
}

// Measures to vertices, not to the surface, so a point inside a large sub-area can be assigned to
// a neighbour with a closer vertex. Equal distances keep the lower index; -1 means that no
// sub-area has a vertex.
int CStitchableArea::GetClosestArea(const PointI& point) const {
  int result = -1;
  double best = 0.0;
  for (std::size_t i = 0; i < subAreaTriangles.size() && i < subAreaVertices.size(); ++i) {
    const std::vector<int>& vertices = subAreaVertices[i];
    if (vertices.empty()) continue;
    double nearest = Maths::DistanceBetween2Points(point, P(vertices[0]));
    for (std::size_t k = 1; k < vertices.size(); ++k)
      nearest = std::min(nearest, Maths::DistanceBetween2Points(point, P(vertices[k])));
    if (result < 0 || nearest < best) {
      best = nearest;
      result = static_cast<int>(i);
    }
  }
  return result;
}

// Goes to the nearest unvisited sub-area until none can be reached, then on to endArea if one is
// given. With links 0-1, 1-2 and 0-3 and start 0, the route is 0 1 2 1 0 3. route must be empty on
// entry, as its size tells the first step from later ones.
void CStitchableArea::GetRouteThruShape(int startArea, int endArea, std::vector<StitchRouteNode>& route) {
  const std::size_t count = subAreaOutlines.size();
  if (!areaGraph || startArea < 0 || static_cast<std::size_t>(startArea) >= count) return;
  route.push_back({startArea, StitchRouteNode::StitchUndecided});
  std::vector<int> visits(count, 0);
  visits[static_cast<std::size_t>(startArea)] = 1;

  // Appends the nodes of a target-first path after its origin, origin last in the path.
  auto appendPath = [&](const std::vector<std::size_t>& path) {
    // Skips the origin, which already ends the route: path 3 0 1 2 appends 1, 0, 3. The path must
    // hold at least its origin, or size() - 1 would wrap.
    for (std::size_t k = path.size() - 1; k-- > 0;) {
      route.push_back({static_cast<int>(path[k]), StitchRouteNode::StitchUndecided});
      ++visits[path[k]];
    }
  };

  std::vector<std::size_t> candidates;
  std::vector<std::size_t> path;
  for (;;) {
    const std::size_t current = static_cast<std::size_t>(route.back().area);
    areaGraph->BreadthFirstSearch(current, kSearchDepth);
    int best = kNoCost;
    candidates.clear();
    for (std::size_t i = 0; i < count; ++i) {
      if (visits[i] != 0) continue;
      const int cost = areaGraph->GetCost(i);
      if (cost < best) {
        candidates.assign(1, i);
        best = cost;
      } else if (cost == best) {
        candidates.push_back(i);
      }
    }
    // Unreached sub-areas may stand in candidates as ties at kNoCost, so this exit must come
    // before candidates is used.
    if (best == kNoCost) break;
    const std::size_t next = route.size() > 1 ? ChooseBestNextNode(current, candidates) : candidates.front();
    path.clear();
    areaGraph->GetReverseRoute(current, next, std::back_inserter(path));
    appendPath(path);
  }

  const int last = route.back().area;
  if (endArea >= 0 && static_cast<std::size_t>(endArea) < count && endArea != last) {
    areaGraph->BreadthFirstSearch(static_cast<std::size_t>(last), kSearchDepth);
    // When the end area cannot be reached, the route stays as it is and ends at the last sub-area
    // visited.
    if (areaGraph->GetCost(static_cast<std::size_t>(endArea)) == kNoCost) return;
    path.clear();
    areaGraph->GetReverseRoute(static_cast<std::size_t>(last), static_cast<std::size_t>(endArea),
                               std::back_inserter(path));
    appendPath(path);
  }
}

// A route between two points is no shorter than the straight line, so with the estimates sorted
// the search can stop at the first one above the best real length. With estimates 10, 14 and 30
// and real lengths 16 and 15 for the first two, the third is not measured. candidates must not be
// empty.
std::size_t CStitchableArea::ChooseBestNextNode(std::size_t current, const std::vector<std::size_t>& candidates) {
  // The paths come from the search GetRouteThruShape ran from current.
  std::vector<std::vector<std::size_t>> paths(candidates.size());
  std::vector<std::pair<double, std::size_t>> ranking;
  ranking.reserve(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    areaGraph->GetReverseRoute(current, candidates[i], std::back_inserter(paths[i]));
    ranking.emplace_back(EstimateTravelDistance(paths[i]), i);
  }
  std::sort(ranking.begin(), ranking.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    // Equal estimates are ordered by sub-area index, which makes the choice repeatable.
    return candidates[a.second] < candidates[b.second];
  });

  double best = std::numeric_limits<double>::max();
  std::size_t result = 0;
  for (const auto& [estimate, i] : ranking) {
    if (estimate > best) break;
    const double exact = GetTravelDistance(paths[i]);
    if (exact < best) result = candidates[i];
    best = std::min(best, exact);
  }
  return result;
}

// Adds up the crossings of the sub-areas between the two ends of the path, from link point to link
// point. Two nodes have nothing between them and give 0; four nodes give two crossings.
double CStitchableArea::EstimateTravelDistance(const std::vector<std::size_t>& path) {
  double sum = 0.0;
  for (std::size_t k = 2; k < path.size(); ++k) sum += GetLinkDistance(path[k - 2], path[k - 1], path[k], true);
  return sum;
}

double CStitchableArea::GetTravelDistance(const std::vector<std::size_t>& path) {
  double sum = 0.0;
  for (std::size_t k = 2; k < path.size(); ++k) sum += GetLinkDistance(path[k - 2], path[k - 1], path[k], false);
  return sum;
}

double CStitchableArea::GetLinkDistance(std::size_t a, std::size_t b, std::size_t c, bool straight) {
  const PointI l1 = areaLinkPoints[{static_cast<int>(a), static_cast<int>(b)}];
  const PointI l2 = areaLinkPoints[{static_cast<int>(b), static_cast<int>(c)}];
  if (straight) return Maths::DistanceBetween2Points(l1, l2);
  // Swapping the ends gives the same key: 5 2 3 and 3 2 5 both become 3 2 5, so one measured route
  // serves both directions. Straight distances have returned by now and cannot mix with the cached
  // ones.
  const LinkTriples key{std::min(a, c), b, std::max(a, c)};
  const auto found = linkDistanceCache.find(key);
  if (found != linkDistanceCache.end()) return found->second;
  std::vector<PointI> points;
  std::vector<int> types;
  // If this fails, points stays empty and the length that gets cached is 0.
  GetTravellingRoute(static_cast<int>(b), l1, l2, points, types);
  const double length = PolylineLength(points);
  linkDistanceCache.emplace(key, length);
  return length;
}

// For a triangle chain T0 T1 T2 the points are from, the centre of T0, the midpoint of the edge
// T0-T1, the midpoint of T1-T2, the corner of T2 nearest to the target, and the target itself. An
// empty chain gives the straight line. points and pointTypes grow in step, and both stay untouched
// when the result is false.
bool CStitchableArea::GetTravellingRoute(int area, const PointI& from, const PointI& to, std::vector<PointI>& points,
                                         std::vector<int>& pointTypes) {
  PointI vertex;
  int vertexIndex = 0;
  if (!GetClosestPointInArea(area, from, vertex, vertexIndex)) return false;
  std::vector<unsigned> triangleRoute;
  if (!FindShortestTriTravelRoute(area, vertex, to, triangleRoute)) return false;

  points.push_back(from);
  pointTypes.push_back(0);
  Edge edge;
  for (std::size_t k = 0; k < triangleRoute.size(); ++k) {
    const CTriangleEx& t = triangles[triangleRoute[k]];
    const PointI p = k > 0 && triangles[triangleRoute[k - 1]].ShareAnEdge(t, edge)
                         ? Midpoint(P(edge.first), P(edge.second))
                         : GetTriangleCentre(t);
    if (p != points.back()) {
      points.push_back(p);
      pointTypes.push_back(0);
    }
  }
  if (points.back() != to && !triangleRoute.empty()) {
    const CTriangleEx& t = triangles[triangleRoute.back()];
    int nearest = t.vertices[0];
    double best = Maths::DistanceBetween2Points(to, P(nearest));
    for (int c = 1; c < 3; ++c) {
      const double d = Maths::DistanceBetween2Points(to, P(t.vertices[c]));
      if (d < best) {
        best = d;
        nearest = t.vertices[c];
      }
    }
    points.push_back(P(nearest));
    pointTypes.push_back(0);
  }
  if (points.back() != to) {
    points.push_back(to);
    pointTypes.push_back(0);
  }
  return true;
}

// Replaces both points by their nearest vertex in the sub-area. Several triangles can meet at a
// vertex, so the search runs from those at the first to those at the second and keeps the cheapest
// chain. True with an empty triangleRoute means that the vertices exist but no chain was found.
bool CStitchableArea::FindShortestTriTravelRoute(int area, const PointI& from, const PointI& to,
                                                 std::vector<unsigned>& triangleRoute) {
  PointI nearest;
  int a = 0, b = 0;
  if (!GetClosestPointInArea(area, from, nearest, a) || !GetClosestPointInArea(area, to, nearest, b)) return false;

  std::vector<unsigned> starts, ends;
  if (static_cast<std::size_t>(area) < subAreaTriangles.size()) {
    for (const CTriangleEx* t : subAreaTriangles[static_cast<std::size_t>(area)]) {
      // The subtraction needs pointers into the storage of triangles. The result is also used as
      // node number in triangleGraph, so triangles must keep its order and place.
      const auto index = static_cast<unsigned>(t - triangles.data());
      if (IsPointOnTriangle(t, a)) starts.push_back(index);
      if (IsPointOnTriangle(t, b)) ends.push_back(index);
    }
  }
  triangleRoute.clear();
  if (!triangleGraph) return true;
  int best = kNoCost;
  for (unsigned s : starts) {
    triangleGraph->BreadthFirstSearch(s, kSearchDepth);
    for (unsigned e : ends) {
      const int cost = triangleGraph->GetCost(e);
      if (cost < best && cost != CGraphAlgorithms::CostUndef()) {
        triangleRoute.clear();
        triangleGraph->GetReverseRoute(s, e, std::back_inserter(triangleRoute));
        best = cost;
      }
    }
  }
  // GetReverseRoute lists the end first, while GetTravellingRoute walks the chain from the start.
  std::reverse(triangleRoute.begin(), triangleRoute.end());
  return true;
}

// On false both outputs are left unchanged. Equal distances keep the vertex listed first.
bool CStitchableArea::GetClosestPointInArea(int area, const PointI& point, PointI& nearest, int& nearestIndex) const {
  if (area < 0 || static_cast<std::size_t>(area) >= subAreaVertices.size()) return false;
  const std::vector<int>& vertices = subAreaVertices[static_cast<std::size_t>(area)];
  if (vertices.empty()) return false;
  nearestIndex = vertices[0];
  double best = Maths::DistanceBetween2Points(point, P(nearestIndex));
  for (std::size_t k = 1; k < vertices.size(); ++k) {
    const double d = Maths::DistanceBetween2Points(point, P(vertices[k]));
    if (d < best) {
      best = d;
      nearestIndex = vertices[k];
    }
  }
  nearest = P(nearestIndex);
  return true;
}

PointI CStitchableArea::GetTriangleCentre(const CTriangleEx& t) const {
  const PointI& a = P(t.vertices[0]);
  const PointI& b = P(t.vertices[1]);
  const PointI& c = P(t.vertices[2]);
  // The first operand makes the whole sum 64-bit, so three large coordinates cannot overflow it.
  return {static_cast<int>((std::int64_t{a.x} + b.x + c.x) / 3), static_cast<int>((std::int64_t{a.y} + b.y + c.y) / 3)};
}

// Runs from the back with a strict comparison, so the highest index wins a tie: squared distances
// 4, 9, 4 give 2. A count of 0 returns 0.
int CStitchableArea::GetNearestPoint(const PointI& point, const PointI* points, int count) {
  int result = 0;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (int i = count - 1; i >= 0; --i) {
    const std::int64_t d = MathsFns::GetDistanceSquared(points[i], point);
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

// Handles the nodes in route order. link is the point to head for in the current sub-area: the
// link point to the next one, or end at the last node.
void CStitchableArea::AddShapesForRoute(ShapeListObjects::CShapeList& list, const PointI& /*start*/,
                                        const PointI& end, const std::vector<StitchRouteNode>& route,
                                        bool connectObjects) {
  shapeList = &list;
  currentPosition = GetLastPoint(list);
  for (std::size_t i = 0; i < route.size(); ++i) {
    const int e = route[i].area;
    PointI link = end;
    if (i + 1 < route.size()) {
      // Two successive nodes can name the same sub-area, for instance where one pass ends in the
      // area the next begins with. No way out is needed then, so link is the current position.
      const int f = route[i + 1].area;
      if (f == -1) link = end;
      else if (f == e) link = currentPosition;
      else link = areaLinkPoints[{e, f}];
    }
    switch (route[i].nodeType) {
      case StitchRouteNode::StitchSatin: AddSatinObjects(e, link, connectObjects); break;
      case StitchRouteNode::StitchTravel: AddTravellingObjects(e, link, connectObjects); break;
      case StitchRouteNode::StitchTramlines:
        AddTramlinePacking(e, connectObjects);
        AddTravellingObjects(e, link, connectObjects);
        break;
      case StitchRouteNode::StitchAreaPacking:
        AddAreaPacking(e, connectObjects);
        AddTravellingObjects(e, link, connectObjects);
        break;
      case StitchRouteNode::StitchUndecided: break;
    }
  }
}

void CStitchableArea::AddTravellingObjects(int area, const PointI& link, bool connectObjects) {
  if (!connectObjects) return;
  std::vector<PointI> points;
  std::vector<int> types;
  if (!GetTravellingRoute(area, currentPosition, link, points, types)) return;
  // With a first hop of 25 the run starts at the second point. types is shortened along with
  // points, because the two are passed on with one common count. If a single point is left, no run
  // is added.
  if (points.size() >= 2 && points[0] == currentPosition &&
      Maths::DistanceBetween2Points(points[0], points[1]) > kLongFirstHop) {
    points.erase(points.begin());
    types.erase(types.begin());
  }
  if (points.size() >= 2)
    AddRunningStitch(points.data(), types.data(), static_cast<int>(points.size()), RunningTravel, true, true);
}

}  // namespace KyvSoftware
