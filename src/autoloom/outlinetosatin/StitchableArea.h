#pragma once
// The working object of outline to satin. One shape (an outer outline with holes) is read
// from its source, triangulated, cut along chosen triangle edges into sub-areas without
// junctions or holes, and each sub-area gets its outline, thin flag and vertex list.
//
// Order of use: Initialize, Triangulate, ConnectTriangulation (IsTriangulationConnected),
// Simplify, StitchShape. Coordinates are those of the source, pixels times coordDivide,
// until StitchShape divides them back; sub-area outlines are in pixels.
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "autoloom/outlinetosatin/OutlineToSatin.h"
#include "fundamentals/CommonTypes.h"
#include "maths/BorderTracer.h"
#include "maths/GraphAlgorithms.h"
#include "maths/Triangulate.h"

namespace ShapeListObjects {
class CShapeList;
}

namespace KyvSoftware {

class IOutlineDataSource;
class COutlineToSatin_Impl;

// End point of the list's last object; (0, 0) for an empty list.
CommonTypes::PointI GetLastPoint(const ShapeListObjects::CShapeList& list);

class CStitchableArea {
 public:
  using PointI = CommonTypes::PointI;
  using Edge = std::pair<int, int>;  // outlinePoints indices, smaller first

  // A triangle of the triangulation with the triangles across its edges.
  class CTriangleEx {
   public:
    int vertices[3];    // outlinePoints indices
    int neighbours[3];  // indices in triangles; the first neighbourCount are valid
    int neighbourCount = 0;

    CTriangleEx() = default;
    explicit CTriangleEx(const Maths::CTriangulate::CTriangle& triangle);
    CTriangleEx& operator=(const Maths::CTriangulate::CTriangle& triangle);
    // True when exactly two corners are shared; edge = those two, smaller first.
    bool ShareAnEdge(const CTriangleEx& other, Edge& edge) const;
  };

  struct ConnectionSortData {
    int vertexLow;
    int vertexHigh;
    int triangle;
    // By the edge alone.
    bool operator<(const ConnectionSortData& other) const {
      return vertexLow < other.vertexLow || (vertexLow == other.vertexLow && vertexHigh < other.vertexHigh);
    }
  };

  struct StitchRouteNode {
    enum StitchType : int {
      StitchUndecided = 0,
      StitchSatin = 1,       // satin or satin-like fill of the sub-area
      StitchTravel = 2,      // travel through the sub-area only
      StitchTramlines = 3,   // tramline packing, then travel
      StitchAreaPacking = 4  // packing fill, then travel
    };
    int area = 0;
    StitchType nodeType = StitchUndecided;

    // The first node met of each sub-area, from first to last, gets the type.
    template <class It>
    static void SetFirstNodeType(It first, It last, StitchType type) {
      std::set<int> seen;
      for (; first != last; ++first)
        if (seen.insert(first->area).second) first->nodeType = type;
    }
  };

  // Key of the travel-length cache; fromArea <= toArea.
  struct LinkTriples {
    std::size_t fromArea;
    std::size_t viaArea;
    std::size_t toArea;
    bool operator<(const LinkTriples& o) const {
      if (fromArea != o.fromArea) return fromArea < o.fromArea;
      if (viaArea != o.viaArea) return viaArea < o.viaArea;
      return toArea < o.toArea;
    }
  };

  // Selects the stitch length of a running stitch.
  enum RunningStitchType : int { RunningPacking = 0, RunningOutline = 1, RunningTravel = 2 };

  const IOutlineDataSource* dataSource = nullptr;  // valid during Initialize only
  std::size_t numberOfHoles = 0;
  const COutlineToSatin::CParameters* parameters = nullptr;
  // Every outline once around, its first point not repeated, the outer one first; each
  // stored with a negative orientation sum.
  std::vector<PointI> outlinePoints;
  std::vector<int> outlineSizes;
  std::vector<int> outlineStarts;
  std::vector<CTriangleEx> triangles;
  // Entry i of the four sub-area lists describes sub-area i.
  std::vector<std::vector<const CTriangleEx*>> subAreaTriangles;
  std::vector<std::vector<int>> subAreaVertices;  // sorted distinct corner indices
  std::vector<std::vector<PointI>> subAreaOutlines;  // in pixels
  std::vector<char> subAreaIsThin;
  std::vector<Edge> splitEdges;  // decision edges, then connecting edges
  std::unique_ptr<CGraphAlgorithms> areaGraph;      // node = sub-area
  std::unique_ptr<CGraphAlgorithms> triangleGraph;  // node = triangle, split edges not crossed
  std::map<std::pair<int, int>, PointI> areaLinkPoints;  // under (a, b) and (b, a)
  std::map<LinkTriples, double> linkDistanceCache;
  PointI currentPosition{0, 0};
  int coordDivide = 1;
  ShapeListObjects::CShapeList* shapeList = nullptr;
  bool packTramlinesFirst = false;
  bool packAreasFirst = false;

  CStitchableArea();
  ~CStitchableArea();
  CStitchableArea(const CStitchableArea&) = delete;
  CStitchableArea& operator=(const CStitchableArea&) = delete;

  // ---- Outlines, triangulation and connectivity

  // Reads the outlines at the engine's sampling steps; false when the outer outline has
  // fewer than 3 points (holes that short are dropped).
  bool Initialize(const IOutlineDataSource* source, COutlineToSatin_Impl* engine);
  bool ExtractPixelOutlines();
  bool IsOutlineClockwise(const std::vector<PointI>& outline) const;
  int GetOutlineNumber(int point) const;
  int GetNextPointInOutline(int point) const;
  int GetPrevPointInOutline(int point) const;
  // Steps from a to b along the outline: forward (direction > 0, a full round for a == b),
  // backward (< 0), or the shorter way (0).
  int GetOutlineDistance(int outline, int direction, int from, int to) const;
  // False, triangles unchanged, when the outlines cannot be triangulated.
  bool Triangulate();
  void ConnectTriangulation();
  bool IsTriangulationConnected() const;
  // The sub-area graph and its link points; true when every sub-area can be reached.
  bool GetConnectivity();
  bool FixUnconnectedSubRegions();
  // Appends the inner edges of the triangles and, in triangles with two inner sides, the
  // extra segments from the short side to the opposite corner every spacing units.
  void GetTriangulationWidthEdges(std::vector<std::pair<PointI, PointI>>& out, double spacing) const;
  void GetTriangulationWidthEdges(const std::vector<CTriangleEx>& tris,
                                  std::vector<std::pair<PointI, PointI>>& out, double spacing) const;
  int GetNumberOfSatinAreas() const { return static_cast<int>(subAreaVertices.size()); }

  // ---- Simplification into sub-areas

  void Simplify();
  void CollectDecisionTriangles(std::vector<const CTriangleEx*>& out);
  // Whether the part of the triangulation behind the edge holds minTriangles triangles and
  // reaches beyond the circle around the edge.
  bool IsBranchSignificant(const CTriangleEx& triangle, const Edge& edge, int minTriangles) const;
  bool IsGoodDecisionTriangle(const CTriangleEx& triangle);
  const CTriangleEx* FindConnectedUsingEdge(const Edge& edge, const CTriangleEx& triangle) const;
  bool IsTriangleInsideCircle(const CTriangleEx& triangle, const PointI& centre, double radius) const;
  static Edge MakeEdge(int a, int b);
  // Returns the mean measure of the edges, 1.0 when there are none.
  double CollectDecisionEdges(std::vector<Edge>& edges,
                              const std::vector<const CTriangleEx*>& decisionTriangles);
  // 0 to 1; 0.25 for an edge meeting the outline at right angles at both ends.
  void CalculateEdgeMeasures(std::pair<Edge, double>& edge);
  void AddInCyclicEdges(std::vector<Edge>& edges);
  // Labels the groups of outlines joined by the edges; returns the number of groups - 1.
  int GetOutlineConnectivityData(std::vector<int>& outlineGroup, std::vector<Edge>& edges);
  // Best-scoring triangle edge from outline a to outline b (a < b); -1 when there is none.
  double GetBestConnectionEdge(std::size_t outlineA, std::size_t outlineB, std::vector<Edge>& edges,
                               Edge& best);
  void SplitAreas(std::vector<Edge>& edges);
  // More than one width segment in fifteen narrower than 2 pixels.
  bool IsTriangleRegionThin(const std::vector<const CTriangleEx*>& tris);
  void SetupSubRegionVertices(int subArea);
  int GetFastSplitEdgeCount();
  // Appends outline indices from the last one in points up to target, stepping forward
  // (direction > 0) or back; nothing when target is not on that outline, or, for
  // direction 0, is not the last index itself (which is then appended once more).
  void FillInPoints(std::vector<int>& points, int target, int direction);
  static bool IsPointOnSplitEdge(Edge edge, int point) { return point == edge.first || point == edge.second; }
  static bool IsPointOnTriangle(const CTriangleEx* triangle, int point) {
    return point == triangle->vertices[0] || point == triangle->vertices[1] || point == triangle->vertices[2];
  }

  // ---- Region loops

  // Outline of one piece in pixels: a walk along outline and split edges (closed: its last
  // point repeats the first), else the raster fallback (open). False below 4 triangles or
  // when both fail.
  bool CalculateRegionLoop(const std::vector<Edge>& splitEdges, const std::vector<const CTriangleEx*>& tris,
                           std::vector<PointI>& loop) const;
  bool CalculateRegionLoopSlow(const std::vector<const CTriangleEx*>& tris, const std::vector<Edge>& splitEdges,
                               std::vector<PointI>& loop) const;
  // The piece's boundary edges in both orientations, sorted.
  void PrepareOutsideEdgeContainer(const std::vector<const CTriangleEx*>& tris, std::vector<Edge>& edges) const;
  // The first candidate met turning clockwise (y up) from the way back to previous.
  const PointI* GetBestLoopDirection(const PointI* current, const PointI* previous,
                                     std::vector<const PointI*> candidates) const;
  // About 1.5 pixels toward the target, at most 0.8 of the way.
  void MovePointTowardsPoint(PointI& point, const PointI& target) const;
  // 4-connected pixel line from one point to the other; the end appears twice.
  void GetBeefedUpLine(std::vector<PointI>& line, const PointI& from, const PointI& to) const;
  void ExtractOutlinePoints(const PointI& offset, Maths::CBorderTracer::BorderInfo* border,
                            std::vector<PointI>& loop) const;

  // ---- Routes through the shape

  // Divides the outline back to pixels once, then stitches every sub-area into the list:
  // satin on the last visit of each, travel runs between (when connecting).
  void StitchShape(ShapeListObjects::CShapeList& list, const PointI& start, const PointI& end,
                   bool connectObjects);
  // The sub-area with the vertex nearest the point; -1 when no sub-area has a vertex.
  int GetClosestArea(const PointI& point) const;
  // Appends a walk that visits every sub-area, ending at endArea unless it is -1.
  void GetRouteThruShape(int startArea, int endArea, std::vector<StitchRouteNode>& route);
  // Of candidates equally many steps away, the one with the shortest travel from current.
  std::size_t ChooseBestNextNode(std::size_t current, const std::vector<std::size_t>& candidates);
  // Straight travel between the link points along an area path (target first).
  double EstimateTravelDistance(const std::vector<std::size_t>& path);
  // Travel along the triangles of the sub-areas of an area path (target first).
  double GetTravelDistance(const std::vector<std::size_t>& path);
  // Travel length through b from its link with a to its link with c; cached unless
  // straight, one entry for both directions.
  double GetLinkDistance(std::size_t a, std::size_t b, std::size_t c, bool straight);
  // Appends a polyline (types 0) from one point to the other through the sub-area's
  // triangles; false when the sub-area has no vertex.
  bool GetTravellingRoute(int area, const PointI& from, const PointI& to, std::vector<PointI>& points,
                          std::vector<int>& pointTypes);
  // The triangle chain between the triangles at the vertices nearest the two points; empty
  // when none connects them. False when the sub-area has no vertex.
  bool FindShortestTriTravelRoute(int area, const PointI& from, const PointI& to,
                                  std::vector<unsigned>& triangleRoute);
  bool GetClosestPointInArea(int area, const PointI& point, PointI& nearest, int& nearestIndex) const;
  PointI GetTriangleCentre(const CTriangleEx& triangle) const;
  // Highest index on ties; 0 for no points.
  static int GetNearestPoint(const PointI& point, const PointI* points, int count);
  void AddShapesForRoute(ShapeListObjects::CShapeList& list, const PointI& start, const PointI& end,
                         const std::vector<StitchRouteNode>& route, bool connectObjects);
  // Travel run inside the sub-area from currentPosition to the link point.
  void AddTravellingObjects(int area, const PointI& link, bool connectObjects);

  // ---- Emitted design objects (into shapeList, keeping currentPosition at its end)

  void AddSatinObjects(int area, const PointI& link, bool connectObjects);
  // Appends, twice each, the sub-area vertices lying within 4 pixels of split-edge samples.
  void GetKeepPointsForSplitEdges(int area, std::vector<PointI>& keep) const;
  // Control points of a closed outline (fitted to its curve when fitCurve), the pixels
  // nearest the keep points among them; returns their number.
  int GetSatinControlPoints(const std::vector<PointI>& outline, std::vector<PointI>& controlPoints,
                            std::vector<int>& pointTypes, const PointI* keep, int keepCount,
                            bool fitCurve) const;
  void AddTramlinePacking(int area, bool connectObjects);
  void AddAreaPacking(int area, bool connectObjects);
  // A jump, or the trailing jump of the list stretched to the new end; nothing between
  // equal points.
  void AddJump(const PointI& from, const PointI& to);
  void AddJump(const PointI& to) { AddJump(currentPosition, to); }
  // count >= 1. With densify the polyline becomes pixels with every sixth one kept as a
  // control point, fitted again.
  void AddRunningStitch(PointI* points, int* pointTypes, int count, RunningStitchType type, bool jumpFirst,
                        bool densify);
  // False, nothing added, when the outline yields no satin direction lines.
  bool AddSatinArea(const PointI* points, const int* pointTypes, int count, bool jumpFirst, int startIndex,
                    int endIndex);
  void AddSatinLikeFill(const PointI* points, const int* pointTypes, int count, bool jumpFirst,
                        int startIndex, int endIndex);
  // points: the outline (sizes[0]) followed by each hole (sizes[1], ...).
  void AddPackingFill(const PointI* points, const int* pointTypes, const std::vector<int>& sizes,
                      bool jumpFirst, int startIndex, int endIndex);

 private:
  const PointI& P(int index) const { return outlinePoints[static_cast<std::size_t>(index)]; }
  int Divisor() const { return coordDivide >= 1 ? coordDivide : 1; }
  int OutlineSize(int outline) const { return outlineSizes[static_cast<std::size_t>(outline)]; }
  // GetBestConnectionEdge over the given triangles only (all when null), last to first.
  double BestConnection(std::size_t outlineA, std::size_t outlineB, const std::vector<Edge>& edges,
                        Edge& best, const std::vector<int>* candidates) const;
  std::size_t BestLoopDirection(const PointI& current, const PointI& previous,
                                const std::vector<const PointI*>& candidates) const;
};

}  // namespace KyvSoftware
