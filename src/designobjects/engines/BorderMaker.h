#pragma once
// The satin border: a satin column of constant width along a centre line. The centre
// line becomes a pixel line with smoothed tangent angles, cut at its corners into
// sections; each section is stitched as a zig-zag of edge pairs across the column
// (mitred, cut back or turned at corners), the two ends may be slanted or pointed, and
// an optional tramline underlay runs inside the column ahead of the satin. Stitch units
// throughout; angles in degrees where named so, directions in radians.
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "designobjects/base/MiteredEndParams.h"
#include "designobjects/engines/RunningStitches.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware {

using CommonTypes::PointI;

namespace CanFileManager {

// Thins a centre line in place: every segment no longer than width / 4 loses one of its
// points (the flatter one; the line's ends stay where they can), together with its kind.
void SimplifyCurveOld(int& count, std::vector<PointI>& points, std::vector<int>& kinds, int width);

}  // namespace CanFileManager

class CBorderMaker {
 public:
  // What the next section does with its first pair of edge points.
  enum Side : int {
    eSidePairComplete = 0,  // the previous section emitted the pair at the shared pixel
    eSideNoPair = 1,        // a new column starts: right point, then left point
    eSideRightOnly = 2,     // the last pair was cut after its right point
  };

  enum SectionKind : int {
    eSectionStraight = 1,
    eSectionCurved = 2,
    eSectionCornerHalf = 3,  // before the corner when the start turn is 0, else after it
    eSectionShort = 4,
  };

  // A stretch of the shared pixel line between two corners. Neighbouring sections share
  // their boundary pixel.
  struct Section {
    struct Impl {
      std::shared_ptr<std::vector<PointI>> pixels;
      std::shared_ptr<std::vector<double>> angles;  // tangent angle per pixel, radians
    };

    const PointI* pixels = nullptr;
    const double* angles = nullptr;
    std::int32_t count = 0;
    double startTurn = 0;  // signed degrees; 0 for no corner
    double endTurn = 0;
    optional<double> startDirection;  // radians, at the start corner
    optional<double> endDirection;
    std::int32_t kind = eSectionShort;
    std::shared_ptr<Impl> data;  // keeps pixels and angles alive
  };

  CBorderMaker();
  virtual ~CBorderMaker();

  // Copies the centre line and settings. The underlay is taken only for a width of 20 or
  // more. A null array or a count below 1 leaves an empty centre line.
  void SetupPoints(const PointI* points, const int* kinds, int count, int width, int density,
                   ShapeListObjects::EKyvCurveHandling curveHandling, unsigned underlay);
  bool isClosedCurveLine() const;
  void SimplifyCurve();
  void GetSplitSections();

  // The needle points: the tramline underlay (when on) and then the satin. Empty without
  // two centre points, for a width or density below 1, and for a column reaching beyond
  // coordinates of 2^30. An absent end, or an end type other than 1 to 3, is square.
  std::vector<PointI> MakeBorder(optional<ShapeListObjects::MiteredEndParams> front,
                                 optional<ShapeListObjects::MiteredEndParams> back);
  // The same into out, which keeps its room: a caller laying line after line reuses it.
  void MakeBorder(optional<ShapeListObjects::MiteredEndParams> front,
                  optional<ShapeListObjects::MiteredEndParams> back, std::vector<PointI>& out);
  std::vector<PointI> MakeTramlineUnderlay(const PointI& start) const;
  // A straight running stitch from a to b appended to out, a not repeated when out ends
  // with it. A last step of at most 8 lands on b, so b may come twice in a row.
  static void StitchOutAtFixedSteps(std::vector<PointI>& out, const PointI& a, const PointI& b,
                                    int step);

  // Section stitching; each returns the side for the next section.
  void CreateStitchesBySection();
  Side StitchSimpleSection(const Section& section, Side side);
  Side StitchTiltSimpleSection(const Section& section, Side side);
  Side StitchLongCurveSection(const Section& section, Side side);
  Side StitchAngularSection(const Section& section, Side side);
  Side StitchFirstHalfCorner(const Section& section, Side side);
  Side StitchSecondHalfCorner(const Section& section, Side side);
  // Pairs interpolated between (l0, r0) and (l1, r1) about one density apart.
  Side StitchSimpleSection(PointI l0, PointI r0, PointI l1, PointI r1, Side side);
  void SplitLongCurvedSection(const Section& section, std::vector<int>& indices) const;
  // Cuts the stitch on the side that hardly moved short by a random fraction, so stitches
  // on the inside of a tight turn do not pile into one hole.
  void ShortenStitchesOnSharpTurn(double e1, double e2, PointI& a, PointI& b, PointI& prevA,
                                  PointI& prevB);
  void AddPointPairForUnderlay(const PointI& left, const PointI& centre, const PointI& right,
                               bool flag);

  // The edge pair across the column at p with tangent angle theta, half width
  // width / 2 * factor: left = p + (sin, -cos) * h, right = p - that, offsets rounded.
  void GetOffsetedPoints(const PointI& p, double theta, PointI& left, PointI& right,
                         double factor) const;
  static void KeepPointInDistance(PointI& point, const PointI& centre, double maxDistance);

  // Members in their original order; public for the caller's switches and for tests.
  std::vector<PointI> centrePoints;
  std::vector<int> pointKinds;  // 1 corner, anything else a curve point
  std::int32_t pointCount = 0;
  std::int32_t width = 0;
  std::int32_t density = 0;
  ShapeListObjects::EKyvCurveHandling curveHandling = ShapeListObjects::eKyvCurveToPixels;
  bool simplify = true;  // thin the centre line in MakeBorder; the satin line turns it off
  std::vector<Section> sections;
  std::int32_t underlay = 0;
  std::vector<PointI> stitches;
  std::vector<std::pair<PointI, PointI>> underlayPairs;  // inner left, inner right
  std::deque<bool> underlayPairFlags;                    // true at section ends
  std::int32_t underlayStep = 15;
  std::uint32_t randomState = 1000;
  // The previous shortening draw; per generator, so one object always stitches alike.
  std::uint32_t randLast = 8;

 private:
  int W75() const;
  void EmitFirstPair(const PointI& left, const PointI& right, Side side);
  // The first pair of a section emitted as the side asks, with its underlay pair.
  void StartSection(const Section& section, Side side, PointI& left, PointI& right);
  // The last pair (left, centre, right) of a section, d1 and d2 from the pair before:
  // what of it lies more than half the density away is emitted, right point first.
  Side EndSection(const PointI& left, const PointI& centre, const PointI& right, double d1,
                  double d2, Side side);
  // The m - 1 pairs interpolated between (l0, r0) and (l1, r1), each shortened on a sharp
  // turn, the right point of each first or last.
  void StitchPairsBetween(const PointI& l0, const PointI& r0, const PointI& l1, const PointI& r1,
                          int m, bool rightFirst);
  // The pairs along a section's pixels: the first as the side asks; at pixel k the pair
  // of half width factor(k, pixel, last, lastLeft, lastRight) (none: the pixel is passed
  // over); the last pair ends the section; between(l, r, d1, d2, lastLeft, lastRight)
  // says whether any other is emitted (after what leads to it) and moves the last pair.
  template <class Factor, class Between>
  Side WalkSectionPairs(const Section& section, Side side, Factor factor, Between between);
  // A corner half: the section's end pair at the corner (its end, or its start) mitred,
  // pulled back or turned, joined to its plain end pair.
  Side StitchHalfCorner(const Section& section, Side side, bool cornerAtEnd);
  void ShapeEnd(std::vector<PointI>& s, const PointI& c0, double length, int type, bool back) const;
  void ShapeUnderlayEnd(double length, int type);
};

}  // namespace KyvSoftware
