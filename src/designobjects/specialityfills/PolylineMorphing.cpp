/*
 * Finds paths that lead across the band between two polylines, using a triangulation of that band.
 * Process needs both polylines set; it measures them, triangulates, adds the paths joining their
 * two ends and then splits the band into ever smaller sections, each time at a path found in a
 * triangle touching both polylines. Where no triangle gives such a path, WalkOpenEdges follows the
 * triangles from edge to edge. The found paths are sorted along the first polyline and handed to
 * CreateStitchPath. The triangles are kept as pointers into the node lists, so those lists must
 * stay unchanged once Triangulate has run.
 */
#include "designobjects/specialityfills/PolylineMorphing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "designobjects/engines/StitchManager.h"
#include "maths/PlanarGeometry.h"
#include "maths/Triangulate.h"

namespace KyvSoftware {

namespace {

using CommonTypes::PointI;

// Compared with positions counted in point indices, so it is a tiny part of one polyline segment,
// not a distance in stitch units.
constexpr double kEpsilon = 0.00001;
// Open edges nest once per bend of the band; deeper nesting is no band a user draws.
constexpr int kMaxOpenEdgeDepth = 4096;

bool Near(double a, double b) { return std::fabs(a - b) < kEpsilon; }

// Integer midpoint, each coordinate truncated toward zero.
PointI Midpoint(const PointI& a, const PointI& b) {
  // The sum is made in 64 bits, since two large coordinates of the same sign could overflow 32.
  // For -3 and 0 the result is -1.
  return {static_cast<std::int32_t>((static_cast<std::int64_t>(a.x) + b.x) / 2),
          static_cast<std::int32_t>((static_cast<std::int64_t>(a.y) + b.y) / 2)};
}

// A path node's position is the point's index, not the share of length held in SideNode::position.
// The section bounds use the same measure, which lets fractions stand for places between two
// points.
CPolylineMorphing::PathNode NodeOf(const CPolylineMorphing::SideNode& n) {
  return {n.side, static_cast<double>(n.index), static_cast<double>(n.point.x),
          static_cast<double>(n.point.y)};
}

// The position -1 marks a point inside the band, which has no place along a polyline.
CPolylineMorphing::PathNode InnerNode(std::int32_t side, const PointI& p) {
  return {side, -1.0, static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Looks at the indices only, so the caller must know that both nodes lie on the same polyline.
bool Neighbours(const CPolylineMorphing::SideNode* a, const CPolylineMorphing::SideNode* b) {
  return std::abs(static_cast<std::int64_t>(a->index) - b->index) == 1;
}

}  // namespace

void CPolylineMorphing::SetPolyline0(const PointI* points, const int* kinds, int count) {
  SetPolyline(m_points0, m_kinds0, points, kinds, count);
}

void CPolylineMorphing::SetPolyline1(const PointI* points, const int* kinds, int count) {
  SetPolyline(m_points1, m_kinds1, points, kinds, count);
}

// A null source or a count below 1 leaves the earlier polyline as it was. resamplePolylines is
// read here, so it has to be set before the polylines are. Without kinds every point counts as a
// corner.
void CPolylineMorphing::SetPolyline(std::vector<PointI>& points, std::vector<int>& kinds,
                                    const PointI* source, const int* sourceKinds, int count) {
  if (count <= 0 || source == nullptr) return;
  std::vector<int> corners;
  if (sourceKinds == nullptr) {
    corners.assign(static_cast<std::size_t>(count), 1);
    sourceKinds = corners.data();
  }
  if (resamplePolylines) {
    ResampleCurve(source, sourceKinds, count, 10, points, kinds);
  } else {
    points.assign(source, source + count);
    kinds.assign(sourceKinds, sourceKinds + count);
  }
  if (kinds.empty()) return;
  kinds.front() = 1;
  kinds.back() = 1;
}

// Cuts the curve at its corners (kind 1) and sews each piece as a running stitch of the given
// step. Kinds 1 0 0 1 1 give the pieces 0 to 3 and 3 to 4, the corner at 3 ending one and starting
// the other.
void CPolylineMorphing::ResampleCurve(const PointI* points, const int* kinds, int count, int step,
                                      std::vector<PointI>& outPoints, std::vector<int>& outKinds) {
  if (count <= 0 || points == nullptr || kinds == nullptr) return;
  outPoints.assign(1, points[0]);
  outKinds.assign(1, kinds[0]);
  int s = 0;
  while (s < count - 1) {
    int e = s + 1;
    while (e < count - 1 && kinds[e] != 1) ++e;
    std::vector<PointI> needles;
    ShapeListObjects::CStitchManager::RunningStitch(points + s, kinds + s, e - s + 1, step, needles,
                                                    false, ShapeListObjects::eKyvCurveToPixels);
    // With fewer than two points between its corners a piece counts as straight, and all its new
    // points become corners. Otherwise only the last one does, so the corner survives for the next
    // piece.
    const bool straight = e - s - 1 < 2;
    for (std::size_t i = 0; i < needles.size(); ++i) {
      outPoints.push_back(needles[i]);
      outKinds.push_back(straight || i + 1 == needles.size() ? 1 : 0);
    }
    s = e;
  }
}

// Sorting brings equal points together, so one pass over neighbours finds them. Repeats within one
// polyline count as well, so Process refuses a polyline that closes on its own first point.
bool CPolylineMorphing::HasDuplicatePoint(const PointI* a, int na, const PointI* b, int nb) {
  std::vector<PointI> all;
  if (a != nullptr && na > 0) all.insert(all.end(), a, a + na);
  if (b != nullptr && nb > 0) all.insert(all.end(), b, b + nb);
  std::sort(all.begin(), all.end(), CommonTypes::LessXY);
  return std::adjacent_find(all.begin(), all.end()) != all.end();
}

bool CPolylineMorphing::CompareSideNode(const SideNode& a, const SideNode& b) {
  return a.position < b.position;
}

bool CPolylineMorphing::ComparePath(const PathOrder& a, const PathOrder& b) {
  if (a.firstPosition < b.firstPosition) return true;
  return a.firstPosition == b.firstPosition && a.lastPosition < b.lastPosition;
}

bool CPolylineMorphing::Process(std::vector<PointI>& out) {
  if (m_points0.size() < 2 || m_points1.size() < 2) return false;
  if (HasDuplicatePoint(m_points0.data(), static_cast<int>(m_points0.size()), m_points1.data(),
                        static_cast<int>(m_points1.size()))) {
    return false;
  }
  m_paths.clear();
  m_triangles.clear();
  m_crossFlags.clear();
  m_pathOrder.clear();
  // Places each node by its share of the polyline's length: (0,0), (30,0), (30,10) get 0, 0.75 and
  // 1.
  auto build = [](std::int32_t side, const std::vector<PointI>& points, std::vector<SideNode>& nodes) {
    nodes.assign(points.size(), SideNode{});
    double length = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (i > 0) length += Maths::DistanceBetween2Points(points[i - 1], points[i]);
      nodes[i] = {side, static_cast<std::int32_t>(i), length, points[i]};
    }
    // No repeated points, so the length is not 0.
    for (SideNode& node : nodes) node.position /= length;
  };
  build(0, m_points0, m_nodes0);
  build(1, m_points1, m_nodes1);
  if (!Triangulate()) return false;

  // The end paths are added here because the search below refuses a path that is the border of its
  // own section.
  AddStraightPathBetweenSideNode(0, 0);
  AddStraightPathBetweenSideNode(LastIndex(0), LastIndex(1));
  FindTransitionPathInSection(0, LastIndex(0), 0, LastIndex(1));

  for (std::size_t i = 0; i < m_paths.size(); ++i) {
    m_pathOrder.push_back({m_paths[i].front().position, m_paths[i].back().position,
                           static_cast<std::int32_t>(i)});
  }
  // Only the order records are sorted, each holding its path's number. Paths with equal ends keep
  // the order in which they were found.
  std::stable_sort(m_pathOrder.begin(), m_pathOrder.end(), ComparePath);
  CreateStitchPath(out);
  return true;
}

int CPolylineMorphing::LastIndex(std::int32_t side) const {
  return static_cast<int>((side == 0 ? m_points0 : m_points1).size()) - 1;
}

// Joins the first polyline backwards and the second forwards into one ring round the band, and
// turns it when its area is positive. Each triangle is then stored as three nodes in m_triangles
// with one flag in m_crossFlags, so triangle t begins at 3 * t.
bool CPolylineMorphing::Triangulate() {
  const int n0 = static_cast<int>(m_points0.size());
  const int n1 = static_cast<int>(m_points1.size());
  std::vector<PointI> polygon(m_points0.rbegin(), m_points0.rend());
  polygon.insert(polygon.end(), m_points1.begin(), m_points1.end());
  const bool reversed = Maths::AreaOfPolygon(polygon.data(), static_cast<unsigned>(polygon.size()), false) > 0;
  if (reversed) std::reverse(polygon.begin(), polygon.end());

  Maths::CTriangulate triangulate;
  const int counts[1] = {static_cast<int>(polygon.size())};
  if (!triangulate.InitializePoints(1, counts, polygon.data(), false)) return false;
  if (!triangulate.Triangulate()) return false;
  triangulate.FilterTriangulation();
  if (triangulate.CheckAndFixTriangulation(2) == 0) return false;
  const Maths::CTriangulate::CTriangle* triangles = triangulate.GetTriangles();
  const int count = triangles != nullptr ? triangulate.GetNumberOfTriangles() : 0;

  // Undoes the ring order. With 3 points on the first polyline and 2 on the second, corners 0 to 4
  // are first 2, 1, 0 and second 0, 1; in the turned ring they are second 1, 0 and first 0, 1, 2.
  auto nodeOf = [&](int p) -> const SideNode* {
    if (p < 0 || p >= n0 + n1) return nullptr;
    if (!reversed) return p < n0 ? &m_nodes0[static_cast<std::size_t>(n0 - 1 - p)] : &m_nodes1[static_cast<std::size_t>(p - n0)];
    return p < n1 ? &m_nodes1[static_cast<std::size_t>(n1 - 1 - p)] : &m_nodes0[static_cast<std::size_t>(p - n1)];
  };
  for (int t = 0; t < count; ++t) {
    const Maths::CTriangulate::CTriangle& triangle = triangles[t];
    const SideNode* nodes[3] = {nodeOf(triangle.p1), nodeOf(triangle.p2), nodeOf(triangle.p3)};
    if (nodes[0] == nullptr || nodes[1] == nullptr || nodes[2] == nullptr) return false;
    const int onSecond = (nodes[0]->side == 1) + (nodes[1]->side == 1) + (nodes[2]->side == 1);
    auto byIndex = [](const SideNode* a, const SideNode* b) { return a->index < b->index; };
    if (onSecond == 1 || onSecond == 2) {
      // The apex is the one node alone on its polyline.
      const std::int32_t apexSide = onSecond == 1 ? 1 : 0;
      std::stable_partition(nodes, nodes + 3, [&](const SideNode* n) { return n->side == apexSide; });
      // Leaves the apex in front and the base behind it in index order. The path searches read the
      // nodes by these places.
      std::sort(nodes + 1, nodes + 3, byIndex);
    } else {
      std::sort(nodes, nodes + 3, byIndex);
    }
    m_triangles.insert(m_triangles.end(), nodes, nodes + 3);
    // A triangle with all corners on one polyline gets 0. It cannot give a path across by itself,
    // but ProcessOpenEdge still steps through it.
    m_crossFlags.push_back(onSecond == 1 || onSecond == 2 ? 1 : 0);
  }
  return true;
}

void CPolylineMorphing::AddStraightPathBetweenSideNode(int i0, int i1) {
  AddStraightPath(m_nodes0[static_cast<std::size_t>(i0)], m_nodes1[static_cast<std::size_t>(i1)]);
}

void CPolylineMorphing::AddStraightPath(const SideNode& a, const SideNode& b) {
  const SideNode& first = a.side == 0 ? a : b;
  const SideNode& second = a.side == 0 ? b : a;
  m_paths.push_back({NodeOf(first), NodeOf(second)});
}

// Stores the path so that it starts on the first polyline where either end lies there, because
// Process sorts by the front node first.
void CPolylineMorphing::PushPath(const Path& path) {
  if (path.empty()) return;
  if (path.front().side == 1) {
    m_paths.emplace_back(path.rbegin(), path.rend());
  } else {
    m_paths.push_back(path);
  }
}

bool CPolylineMorphing::FindTransitionPathInSection(double a0, double a1, double b0, double b1) {
  // Depth first, the part before a split ahead of the part after it; kept on a list of
  // our own so that long bands do not exhaust the stack.
  std::vector<Section> pending{{a0, a1, b0, b1}};
  bool first = true;
  bool answer = true;
  while (!pending.empty()) {
    const Section section = pending.back();
    pending.pop_back();
    std::vector<Section> next;
    const bool split = SplitSection(section, next);
    // Only the answer for the whole band is returned; a later section without triangles does not
    // change it.
    if (first) answer = split;
    first = false;
    // Put on in reverse, so the part before the split is on top and is taken next.
    pending.insert(pending.end(), next.rbegin(), next.rend());
  }
  return answer;
}

// Looks for one path that divides the section and puts the two parts into next. A section spanning
// at most one segment on each polyline is finished. False means that no triangle lies wholly
// within the section.
bool CPolylineMorphing::SplitSection(const Section& section, std::vector<Section>& next) {
  const double a0 = section.a0, a1 = section.a1, b0 = section.b0, b1 = section.b1;
  if (std::fabs(a1 - a0) <= 1 && std::fabs(b1 - b0) <= 1) return true;
  auto inSection = [&](const SideNode* n) {
    // Bounds may be fractions. After a split at 2.5 on a base from 2 to 3, neither part holds both
    // base points, so the same triangle is not used again.
    return n->side == 0 ? (a0 <= n->index && n->index <= a1) : (b0 <= n->index && n->index <= b1);
  };
  std::vector<std::size_t> list;
  for (std::size_t t = 0; t < m_crossFlags.size(); ++t) {
    if (inSection(m_triangles[3 * t]) && inSection(m_triangles[3 * t + 1]) &&
        inSection(m_triangles[3 * t + 2])) {
      list.push_back(t);
    }
  }
  if (list.empty()) return false;

  double s0 = -1;
  double s1 = -1;
  Path path;
  // Refuses a path that coincides with either border of the section. One of the two parts would
  // then be the section itself, and the search would not end.
  auto acceptable = [&] {
    return (std::fabs(a1 - s0) >= kEpsilon || std::fabs(b1 - s1) >= kEpsilon) &&
           (std::fabs(s0 - a0) >= kEpsilon || std::fabs(s1 - b0) >= kEpsilon);
  };
  bool found = false;
  // Three searches in order of preference: an edge shared by two triangles, the perpendicular from
  // an apex to its base, and last the line to the middle of a base. A later one runs only when the
  // earlier ones gave no acceptable path.
  for (std::size_t i = 0; i < list.size() && !found; ++i) {
    if (m_crossFlags[list[i]] == 0) continue;
    for (std::size_t j = i + 1; j < list.size() && !found; ++j) {
      found = GetSharedPathOnBendTriangle(list[i], list[j], path, s0, s1) && acceptable();
    }
  }
  for (std::size_t i = 0; i < list.size() && !found; ++i) {
    if (m_crossFlags[list[i]] != 0) found = GetShortestPathInTriangle(list[i], path, s0, s1) && acceptable();
  }
  for (std::size_t i = 0; i < list.size() && !found; ++i) {
    if (m_crossFlags[list[i]] != 0) found = GetMiddlePathInTriangle(list[i], path, s0, s1) && acceptable();
  }

  if (found) {
    PushPath(path);
    // The parts share the path as their border: 0 to 4 by 0 to 6, split at 2 and 3, gives 0 to 2
    // by 0 to 3 and 2 to 4 by 3 to 6.
    if (!(Near(s0, a1) && Near(s1, b1))) next.push_back({a0, s0, b0, s1});
    if (!(Near(s0, a0) && Near(s1, b0))) next.push_back({s0, a1, s1, b1});
    return true;
  }
  // The section is not split any further; the walk adds its paths directly.
  WalkOpenEdges(list);
  return true;
}

// Starts from triangles whose base joins two points that are not neighbours, so that more of the
// band lies beyond it. Each pass takes one such triangle, and a pass that takes none ends the
// walk. visited is numbered like list, not like m_triangles.
void CPolylineMorphing::WalkOpenEdges(const std::vector<std::size_t>& list) {
  std::vector<bool> visited(list.size(), false);
  auto strictlyInside = [&](const SideNode* n) { return n->index > 0 && n->index < LastIndex(n->side); };
  for (;;) {
    bool took = false;
    for (std::size_t k = 0; k < list.size(); ++k) {
      const std::size_t t = list[k];
      const SideNode* apex = m_triangles[3 * t];
      const SideNode* b1 = m_triangles[3 * t + 1];
      const SideNode* b2 = m_triangles[3 * t + 2];
      if (m_crossFlags[t] == 0 || visited[k] || Neighbours(b1, b2)) continue;
      visited[k] = true;
      // Edges of the triangle become paths only when neither of their nodes is the first or last
      // point of its polyline.
      if (strictlyInside(apex)) {
        if (strictlyInside(b1)) AddStraightPath(*apex, *b1);
        if (strictlyInside(b2)) AddStraightPath(*apex, *b2);
      }
      const Path path{NodeOf(*apex), InnerNode(b1->side, Midpoint(b1->point, b2->point))};
      ProcessOpenEdge(list, visited, b1, b2, path, 0);
      took = true;
      break;
    }
    if (!took) return;
  }
}

// Crosses the edge e0-e1 into the triangle beyond, adds a path ending at its third corner g, and
// goes on over each side from g that is still open. From edge 2-6 with g = 4 on the same polyline,
// both 2-4 and 4-6 are followed; with g = 3 only 3-6 is, as 2-3 is a segment of the polyline.
void CPolylineMorphing::ProcessOpenEdge(const std::vector<std::size_t>& list,
                                        std::vector<bool>& visited, const SideNode* e0,
                                        const SideNode* e1, const Path& path, int depth) {
  // Beyond this depth the branch just ends; the paths already added stay.
  if (depth > kMaxOpenEdgeDepth) return;
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (visited[k]) continue;
    const SideNode* const* nodes = &m_triangles[3 * list[k]];
    const bool hasE0 = nodes[0] == e0 || nodes[1] == e0 || nodes[2] == e0;
    const bool hasE1 = nodes[0] == e1 || nodes[1] == e1 || nodes[2] == e1;
    if (!hasE0 || !hasE1) continue;
    // Marked before going deeper, so the walk cannot step back into the triangle it came from.
    visited[k] = true;
    const SideNode* g = nodes[0];
    for (int i = 0; i < 3; ++i) {
      if (nodes[i] != e0 && nodes[i] != e1) g = nodes[i];
    }
    Path withG = path;
    withG.push_back(NodeOf(*g));
    PushPath(withG);
    for (const SideNode* e : {e0, e1}) {
      if (g->side != e->side || Neighbours(g, e)) continue;
      // Each branch extends its own copy, so the midpoints of one do not get into the other.
      Path onward = path;
      onward.push_back(InnerNode(g->side, Midpoint(g->point, e->point)));
      ProcessOpenEdge(list, visited, g, e, onward, depth + 1);
    }
  }
}

// Takes the edge shared by two triangles with the same apex and adjoining bases: bases 2-3 and 3-4
// give the path from the apex to point 3. Both bases must be single segments. Since bases are
// stored in index order, the shared node is the second of one and the first of the other.
bool CPolylineMorphing::GetSharedPathOnBendTriangle(std::size_t t1, std::size_t t2, Path& path,
                                                    double& s0, double& s1) const {
  if (m_crossFlags[t1] == 0 || m_crossFlags[t2] == 0) return false;
  const SideNode* const* a = &m_triangles[3 * t1];
  const SideNode* const* b = &m_triangles[3 * t2];
  if (a[0]->side != b[0]->side || a[0]->index != b[0]->index) return false;
  if (!Neighbours(a[1], a[2]) || !Neighbours(b[1], b[2])) return false;
  const SideNode* shared = nullptr;
  if (a[1] == b[2]) {
    shared = a[1];
  } else if (a[2] == b[1]) {
    shared = a[2];
  } else {
    return false;
  }
  const SideNode* first = a[0]->side == 0 ? a[0] : shared;
  const SideNode* second = a[0]->side == 0 ? shared : a[0];
  path = {NodeOf(*first), NodeOf(*second)};
  s0 = first->index;
  s1 = second->index;
  return true;
}

// Drops a perpendicular from the apex onto the base. For the base (0,0) to (10,0) and the apex
// (4,7), u is 40 / 100 = 0.4 and the foot is (4,0), at position 2.4 if the base starts at index 2.
bool CPolylineMorphing::GetShortestPathInTriangle(std::size_t t, Path& path, double& s0,
                                                  double& s1) const {
  const SideNode* const* nodes = &m_triangles[3 * t];
  if (m_crossFlags[t] == 0 || !Neighbours(nodes[1], nodes[2])) return false;
  const SideNode* apex = nodes[0];
  const SideNode* b1 = nodes[1];
  const SideNode* b2 = nodes[2];
  if (b2->position < b1->position) std::swap(b1, b2);
  if (b1->point == b2->point) return false;
  const double ax = apex->point.x, ay = apex->point.y;
  const double px = b1->point.x, py = b1->point.y;
  const double dx = static_cast<double>(b2->point.x) - px;
  const double dy = static_cast<double>(b2->point.y) - py;
  const double cross = dx * (ay - py) - dy * (ax - px);
  double u = 0;
  double fx = ax, fy = ay;
  // The apex lies on the line of the base, so the apex itself serves as the foot.
  if (cross == 0) {
    u = std::hypot(ax - px, ay - py) / std::hypot(dx, dy);
  } else {
    u = ((ax - px) * dx + (ay - py) * dy) / (dx * dx + dy * dy);
    fx = px + u * dx;
    fy = py + u * dy;
  }
  // The foot must lie on the base itself. Written as a negation, the test refuses a u that is not
  // a number as well.
  if (!(u >= 0 && u <= 1)) return false;
  const PathNode foot{b1->side, b1->index + u, fx, fy};
  if (apex->side == 1) {
    path = {foot, NodeOf(*apex)};
  } else {
    path = {NodeOf(*apex), foot};
  }
  // path[0] lies on the first polyline in both cases, so s0 is a position there and s1 one on the
  // second.
  s0 = path[0].position;
  s1 = path[1].position;
  return true;
}

// The last resort, for triangles whose perpendicular misses the base. It joins the apex to the
// base's midpoint whatever the angle; a base from 2 to 3 gives position 2.5.
bool CPolylineMorphing::GetMiddlePathInTriangle(std::size_t t, Path& path, double& s0,
                                                double& s1) const {
  const SideNode* const* nodes = &m_triangles[3 * t];
  if (m_crossFlags[t] == 0 || !Neighbours(nodes[1], nodes[2])) return false;
  const SideNode* apex = nodes[0];
  const SideNode* b1 = nodes[1];
  const SideNode* b2 = nodes[2];
  // Triangles at the very start or end of the band are left alone. The base is in index order, so
  // testing b1 for the first point and b2 for the last is enough.
  if (apex->index == 0 && b1->index == 0) return false;
  if (apex->index == LastIndex(apex->side) && b2->index == LastIndex(b2->side)) return false;
  const PointI middle = Midpoint(b1->point, b2->point);
  const PathNode base{b1->side, (static_cast<double>(b1->index) + b2->index) / 2,
                      static_cast<double>(middle.x), static_cast<double>(middle.y)};
  if (apex->side == 0) {
    path = {NodeOf(*apex), base};
  } else {
    path = {base, NodeOf(*apex)};
  }
  s0 = path[0].position;
  s1 = path[1].position;
  return true;
}

}  // namespace KyvSoftware
