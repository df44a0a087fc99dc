#pragma once
// Fills the band between two polylines with lines that change step by step from the
// first polyline into the second, as one stitch path running back and forth across the
// band. The band's polygon is triangulated; transition paths cross it from the first
// polyline to the second, and the intermediate lines pass through points at equal
// fractions of every transition path.
//
// Use one object per morph: set the settings, SetPolyline0, SetPolyline1, Process.
// Coordinates are stitch units; point kinds 1 corner, 0 curve.
#include <cstdint>
#include <deque>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware {

class CPolylineMorphing {
 public:
  using PointI = CommonTypes::PointI;

  // A point of either polyline.
  struct SideNode {
    std::int32_t side = 0;   // 0 first polyline, 1 second
    std::int32_t index = 0;  // on its polyline
    double position = 0;     // arc length from the first point over the whole length
    PointI point{};
  };

  // A node of a transition path.
  struct PathNode {
    std::int32_t side = 0;
    // Index on its polyline (fractional between two points); -1 inside the band.
    double position = 0;
    double x = 0;
    double y = 0;
  };

  // The sort key of a transition path.
  struct PathOrder {
    double firstPosition = 0;  // of its first node, on the first polyline
    double lastPosition = 0;   // of its last node, on the second polyline
    std::int32_t pathNumber = 0;
  };

  // What two neighbouring transition paths (in sorted order) have in common.
  struct PathSharing {
    std::int32_t sharedStart = 0;  // segments at the start
    std::int32_t sharedEnd = 0;    // segments at the end
    double sharedStartLength = 0;  // their length on the first path of the pair
    double sharedEndLength = 0;
  };

  CPolylineMorphing() = default;
  // The triangles point into the node lists.
  CPolylineMorphing(const CPolylineMorphing&) = delete;
  CPolylineMorphing& operator=(const CPolylineMorphing&) = delete;

  // A count of 0 does nothing. With resampling on the line is resampled every 10 units;
  // its first and last kind become corners. Null kinds count as corners.
  void SetPolyline0(const PointI* points, const int* kinds, int count);
  void SetPolyline1(const PointI* points, const int* kinds, int count);

  // The stitch path of the band into out. False, out untouched, when a polyline has
  // fewer than 2 points, a point value repeats within or across the polylines, or the
  // band cannot be triangulated.
  bool Process(std::vector<PointI>& out);

  // The first point, then the running-stitch points of every section up to the next
  // corner (or the last point) at the step; kinds 1 for a section of fewer than two
  // inner points, else 0 but for the section's last point.
  static void ResampleCurve(const PointI* points, const int* kinds, int count, int step,
                            std::vector<PointI>& outPoints, std::vector<int>& outKinds);
  // Whether a point value occurs twice among both lists together.
  static bool HasDuplicatePoint(const PointI* a, int na, const PointI* b, int nb);
  static bool CompareSideNode(const SideNode& a, const SideNode& b);
  static bool ComparePath(const PathOrder& a, const PathOrder& b);

  // The path over the intermediate lines; out is cleared first.
  void CreateStitchPath(std::vector<PointI>& out) const;
  // What each pair of neighbouring paths shares at its start or its end.
  static std::vector<PathSharing> GetPathSharing(const std::deque<std::vector<PointI>>& paths);
  // The intermediate line at fraction f (0 … 1) of the paths: one point per path that
  // gives one, neighbours closer than 10 merged into their midpoint.
  static std::vector<PointI> GetIntermediateLine(const std::deque<std::vector<PointI>>& paths,
                                                 const std::vector<PathSharing>& sharing, double f);
  // The transition paths in sorted order, rounded, with one point kind per path.
  void GetPaths(std::deque<std::vector<PointI>>& paths, std::vector<int>& kinds) const;
  // The mean of the shortest and the longest apex-to-base distance of the cross
  // triangles; 0 without triangles, -1 without cross triangles.
  double GetAverageCrossTriangleWidth() const;
  // One pass: every inner point becomes the midpoint of its neighbours as they were.
  static void SmootherPolyline(PointI* points, int count);
  // Appends needle points with stitch lengths drawn between minimum and maximum from the
  // generator started at seed. A maximum below 1 counts as 1 and a minimum above the
  // maximum as the maximum, so that every stitch advances.
  static void RunningStitchRandomized(const PointI* points, const int* kinds, int count,
                                      int minimum, int maximum, std::vector<PointI>& out,
                                      bool includeFirst, unsigned seed);
  // A running line at length: randomized when random stitch lengths are on.
  void MakeNeedlePoints(const PointI* points, const int* kinds, int count, int length,
                        std::vector<PointI>& out, bool includeFirst) const;

  const std::deque<std::vector<PathNode>>& TransitionPaths() const { return m_paths; }
  const std::vector<PathOrder>& PathOrders() const { return m_pathOrder; }
  // Three per triangle; in a cross triangle the apex first, then the base.
  const std::vector<const SideNode*>& Triangles() const { return m_triangles; }
  const std::vector<int>& CrossFlags() const { return m_crossFlags; }

  // Settings.
  int spacing = 10;  // between intermediate lines
  bool stitchBothPolylines = false;
  int stitchLength = 40;
  int smoothingPasses = 0;
  bool resamplePolylines = true;
  bool randomStitchLengths = true;
  int randomSeed = 1000;

 private:
  struct Section {
    double a0, a1, b0, b1;
  };
  using Path = std::vector<PathNode>;

  void SetPolyline(std::vector<PointI>& points, std::vector<int>& kinds, const PointI* source,
                   const int* sourceKinds, int count);
  bool Triangulate();
  void AddStraightPathBetweenSideNode(int i0, int i1);
  void AddStraightPath(const SideNode& a, const SideNode& b);
  void PushPath(const Path& path);
  bool FindTransitionPathInSection(double a0, double a1, double b0, double b1);
  // One section: true with a split pushed and the parts to do next, false when none.
  bool SplitSection(const Section& section, std::vector<Section>& next);
  void WalkOpenEdges(const std::vector<std::size_t>& list);
  void ProcessOpenEdge(const std::vector<std::size_t>& list, std::vector<bool>& visited,
                       const SideNode* e0, const SideNode* e1, const Path& path, int depth);
  bool GetSharedPathOnBendTriangle(std::size_t t1, std::size_t t2, Path& path, double& s0,
                                   double& s1) const;
  bool GetShortestPathInTriangle(std::size_t t, Path& path, double& s0, double& s1) const;
  bool GetMiddlePathInTriangle(std::size_t t, Path& path, double& s0, double& s1) const;
  int LastIndex(std::int32_t side) const;
  // A line stitched as the morph stitches every line.
  void StitchLine(const std::vector<PointI>& points, const std::vector<int>& kinds,
                  std::vector<PointI>& out) const;

  std::vector<PointI> m_points0;
  std::vector<int> m_kinds0;
  std::vector<PointI> m_points1;
  std::vector<int> m_kinds1;
  std::vector<SideNode> m_nodes0;
  std::vector<SideNode> m_nodes1;
  std::deque<Path> m_paths;
  std::vector<const SideNode*> m_triangles;
  std::vector<int> m_crossFlags;
  std::vector<PathOrder> m_pathOrder;
};

}  // namespace KyvSoftware
