#pragma once
// The path graph and object maker of satin trace: the thinned skeleton cut into pixel
// paths between junctions and line ends, short spurs removed, paths split where the
// stitching begins and ends, a graph of touching paths made connected, one sewing route
// through all paths planned, and the pieces along it merged into line, satin and motif
// objects appended to a shape list. Coordinates are map pixels until OffsetPaths (of the
// whole input's map when the map given is a window of it), input bitmap pixels after it. GetPaths appends to the paths of earlier calls; ClearTrace
// drops them.
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "designobjects/motifs/MotifParameters.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "maths/ControlPointsFromPixelLine.h"
#include "maths/GraphAlgorithms.h"

namespace ShapeListObjects {
class CShapeList;
class MyObject;
}

namespace KyvSoftware {

class CQuickSatin_Impl {
 public:
  using PointI = CommonTypes::PointI;
  using SizeI = CommonTypes::SizeI;
  using RectI = CommonTypes::RectI;
  using Path = std::vector<PointI>;

  enum StitchType_t : int {
    eSatinLine = 0,
    eRunningLine = 1,
    eDoubleLine = 2,
    eTripleLine = 3,
    eMotifLine = 4,
  };

  // One queued piece of a route, waiting to be merged with its neighbours.
  struct CanObjectData {
    StitchType_t type = eRunningLine;
    std::vector<PointI> points;
    std::vector<int> kinds;
  };

  struct LessPoint {
    bool operator()(const PointI& a, const PointI& b) const { return CommonTypes::LessXY(a, b); }
  };

  CQuickSatin_Impl();
  virtual ~CQuickSatin_Impl();
  CQuickSatin_Impl(const CQuickSatin_Impl&) = delete;
  CQuickSatin_Impl& operator=(const CQuickSatin_Impl&) = delete;

  // ---- Paths of the skeleton

  // Forgets the paths, graph and pieces of an earlier trace; the parameters stay.
  void ClearTrace();

  // map: any non-zero byte is skeleton; rect: inclusive bounds of the region inside the
  // map; size: the map's width and height; origin: where the map's pixel (0, 0) stands,
  // and so the paths' coordinates. False when more than limit pixels have exactly three
  // skeleton neighbours, or when no path was found; else the paths are stored and
  // despiked. skeleton, when given, lists every non-zero pixel of the map within rect
  // (map indices in raster order), which then need not be searched for.
  bool GetPaths(const unsigned char* map, const RectI& rect, const SizeI& size, int limit,
                const PointI& origin = {0, 0}, const std::vector<std::size_t>* skeleton = nullptr);
  // Maps every junction pixel (three or more neighbours, by counts) to the centre of its
  // 8-connected cluster, both as pixels of the counts' map placed at origin. junctions,
  // when given, lists every pixel of the map whose count is three or more (indices in
  // raster order).
  void DetermineInterconnectedNodes(const unsigned char* counts, const SizeI& size,
                                    const PointI& origin = {0, 0},
                                    const std::vector<std::size_t>* junctions = nullptr);
  // Pulls the path ends at each spur's junction towards the spur's direction.
  void DespikeNodes();
  void OffsetPaths(const SizeI& delta);
  // Splits the path nearest to p at its nearest point when both parts keep 9 points.
  void SplitClosestPath(const PointI& p);
  // The nearest path points of a and b found in one pass and kept for the searches from
  // them that follow, until ForgetNearest: the splits keep every point, so each least
  // distance stays, and a split moves the first point at it only when it cuts off that
  // point's part of its path.
  void FindNearest(const PointI& a, const PointI& b);
  void ForgetNearest() { m_known.clear(); }
  // The graph of paths whose ends touch, then made connected.
  void FindPathConnectivity();
  // Joins separate groups of paths at their closest ends until one group remains.
  void TryToFixConnectivity();

  // ---- Route and objects

  // Plans the route from the path nearest to start to the path nearest to end and
  // appends the objects along it to list.
  void CreateCanObjects(ShapeListObjects::CShapeList& list, const PointI& start, const PointI& end);
  // The best of the routes of seeds 0, 1, ...: fewest visits of the most visited path,
  // then the shortest; at least minTries + 1 tries unless maxTries is smaller.
  void GetRouteThruPathsWithOpt(int startPath, int endPath, std::vector<int>& route, int minTries,
                                int maxTries);
  // One route from startPath through every path to endPath, the search order shuffled
  // by a generator seeded with seed. Consecutive repeats are collapsed.
  void GetRouteThruPaths(int startPath, int endPath, std::vector<int>& route, int seed);
  void AddStitchesAlongPath(ShapeListObjects::CShapeList& list, int path, bool forward,
                            StitchType_t type);
  // Queues a piece; pending pieces it cannot join are made into an object first.
  void AddMergeObject(ShapeListObjects::CShapeList& list, const PointI* points, const int* kinds,
                      int count, const StitchType_t& type);
  // The pending pieces into one object appended to list.
  void CompletePendingMerges(ShapeListObjects::CShapeList& list);
  // With aheadOfList set, objects are made into a list of their own ahead of the list
  // they will continue, none snapped onto the last point before it; AppendAhead later
  // appends them to list as if they had been made there, each snapped in turn.
  bool aheadOfList = false;
  void AppendAhead(ShapeListObjects::CShapeList& own, ShapeListObjects::CShapeList& list);
  // Where set, each object is left unmade there as its piece: running, double and triple
  // lines only, snapped onto the one before as the list would have snapped them.
  std::vector<CanObjectData>* unmade = nullptr;

  // ---- State

  std::deque<Path>& Paths() { return m_paths; }
  const std::deque<Path>& Paths() const { return m_paths; }
  const std::vector<std::pair<PointI, PointI>>& Spurs() const { return m_spurs; }
  const std::map<PointI, PointI, LessPoint>& NodeMap() const { return m_nodeMap; }
  const std::map<std::pair<int, int>, PointI>& ConnectionMap() const { return m_connections; }
  // Null before FindPathConnectivity.
  const CGraphAlgorithms* Graph() const { return m_graph.get(); }
  const std::deque<CanObjectData>& PendingPieces() const { return m_pending; }
  const std::vector<int>& VisitCounts() const { return m_visits; }

  // The trace mode: 0 double trace, 1 quad trace, 2 satin border, 3 single trace,
  // 4 motif line.
  int type = 0;
  PointI currentPosition{0, 0};
  int stitchLength = 20;
  int satinWidth = 20;
  int satinDensity = 4;
  int satinUnderlay = 0;  // non-zero: on
  optional<Maths::ReduceControlPointsPrecision> reduceControlPoints{Maths::ReduceControlPointsPrecision::Medium};
  ShapeListObjects::MotifParameters::MotifLineParams motifParams;

 private:
  int NearestPath(const PointI& p, PointI* nearest) const;
  std::shared_ptr<ShapeListObjects::MyObject> MakeObject(StitchType_t objectType, std::vector<PointI>& points,
                                                         std::vector<int>& kinds) const;
  void EnsureControlData(int path);

  std::deque<Path> m_paths;
  struct KnownNearest {
    PointI p;
    double distance;    // squared, as NearestPath measures it
    std::size_t path;   // of the first point at that distance in the search's order,
    std::size_t point;  // where placed
    bool placed;
  };
  mutable std::vector<KnownNearest> m_known;  // at most two
  std::vector<std::pair<PointI, PointI>> m_spurs;  // (free end, other end)
  std::map<PointI, PointI, LessPoint> m_nodeMap;
  std::unique_ptr<CGraphAlgorithms> m_graph;
  std::map<std::pair<int, int>, PointI> m_connections;

  std::vector<int> m_visits;
  std::vector<std::vector<PointI>> m_controlPoints;
  std::vector<std::vector<int>> m_controlKinds;
  std::deque<CanObjectData> m_pending;
  std::vector<CanObjectData> m_aheadPieces;  // each object made ahead, as merged, unsnapped
};

}  // namespace KyvSoftware
