#pragma once
// The toolbox every stitch generator writes needle points with: single stitches, split
// segments and polylines, thread changes, stops, alignment marks and ties, plus integer
// helpers of the column generators. Static only; all output goes into the context, and
// operations that need the needle position read the context's newest stitch and do
// nothing without one. Positions and lengths are stitch units.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/engines/ContinuousColumnDesc.h"
#include "designobjects/engines/RunningStitches.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "zr4/emb/EmbStitch.h"

namespace ShapeListObjects::Properties {
class FillDensityData2;
}

namespace ShapeListObjects {

using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Zr4::EmbStitchType;

// When EnsureNeedleDown adds its stitch (a normal stitch hidden by its second flag).
enum EIsFirstStitch : int {
  eNeedleDownOnLastStitch = 0,  // only when the newest stitch is a normal one at the point
  eNeedleDownFirstOfObject = 1,  // while the current object has no stitch, else as 0
  eNeedleDownAlways = 2,
};

class CStitchManager {
 public:
  CStitchManager() = delete;

  // The two side lines of one column section, each a line of neighbouring pixels from the
  // start of the column to its end; last1 and last2 are the indices of the last points.
  struct TwoSidePixels {
    const PointI* side1 = nullptr;
    int last1 = 0;
    const PointI* side2 = nullptr;
    int last2 = 0;
  };

  // Satin pattern number (0 plain, 1 to 12 an entry of PatternLengths; larger numbers sew
  // plain) and where the context's stitch-manager block keeps the pattern and shortening
  // phases. A null block sews plain satin from shortening phase 0.
  struct PatternInfo {
    std::uint32_t pattern = 0;
    CStitchManagerContext* state = nullptr;
    std::int32_t* shorteningPhase = nullptr;

    static PatternInfo From(ICreateStitchesContext& ctx, std::uint32_t pattern);
  };

  // {length in pixels, kind}: kind 0 alternates in two phases, 1 in four, 2 is symmetric.
  static const std::int32_t PatternLengths[12][2];

  // Random state of the feather stitch; every draw advances it.
  using ChangeLineRand = std::uint64_t;

  // The length that never splits a segment.
  static constexpr double kUnsplitLength = 1048576.0;

  static void EnsureNeedleDown(ICreateStitchesContext& ctx, const PointI& point,
                               EIsFirstStitch mode);
  // One visible normal stitch at point; previous is not used.
  static void AddNeedlePoint0(ICreateStitchesContext& ctx, const PointI& point);
  static void AddNeedlePoint(ICreateStitchesContext& ctx, const PointI& previous,
                             const PointI& point);

  // Stitches of at most maxLength to target: the last of kind last, the others of kind
  // between; the remainder of up to 5 units per axis joins the last full stitch. From
  // the newest stitch; without one, a single stitch at target.
  static void StitchOutPut(ICreateStitchesContext& ctx, const PointI& target,
                           EmbStitchType between, EmbStitchType last, double maxLength);
  // The same from a given point; the context's stitches are not consulted.
  static void StitchOutPut(ICreateStitchesContext& ctx, const PointI& from, const PointI& target,
                           EmbStitchType between, EmbStitchType last, double maxLength);
  // Normal stitches through all points; maxLengths[i] limits the segment ending at
  // points[i]. After a colour change (or on an empty context) points[0] is reached in
  // one stitch. Throws std::invalid_argument, adding nothing, when fewer maxima than
  // points are given.
  static void StitchOutPutPointSet(ICreateStitchesContext& ctx, const std::vector<PointI>& points,
                                   const std::vector<double>& maxLengths);
  // What StitchOutPutPointSet sews once at points[0], which the points alone decide: the
  // stitches of every segment points[i - 1] -> points[i] in turn, appended to out. As many
  // maxima as points.
  static void SplitPointSetAfterFirst(const PointI* points, const double* maxLengths, std::size_t count,
                                      std::vector<PointI>& out);
  // StitchOutPutPointSet of a point set given its first point, that point's maximum and
  // what SplitPointSetAfterFirst made of the whole set.
  static void StitchOutPutSplitPointSet(ICreateStitchesContext& ctx, const PointI& first, double firstMaxLength,
                                        const std::vector<PointI>& afterFirst);
  // A visible normal stitch at each point in turn.
  static void AddNormalStitches(ICreateStitchesContext& ctx, const std::vector<PointI>& points);

  // One stitch of kind per segment from start through the points (sewn there, back and
  // there again with triple); points equal to the current position are skipped. Returns
  // the final position.
  static PointI PolylineOutPut(ICreateStitchesContext& ctx, PointI start, const PointI* points,
                               unsigned long count, EmbStitchType kind, bool triple);
  // As PolylineOutPut with every pass split as StitchOutPut splits.
  static PointI PolylineOutPut_(ICreateStitchesContext& ctx, PointI start, const PointI* points,
                                unsigned long count, EmbStitchType between, EmbStitchType last,
                                double maxLength, bool triple);

  // The thread, then a colour change at point.
  static void ColourOutPut(ICreateStitchesContext& ctx, const CEmbThread& thread,
                           const PointI& point);
  // At the newest stitch; nothing at all, not even the thread, without one.
  static void ColourOutPut(ICreateStitchesContext& ctx, const CEmbThread& thread);
  // A stop carrying text at the newest stitch, with that stitch's flags.
  static void StopOutPut(ICreateStitchesContext& ctx, std::string text);

  // A mark of 50-unit arms around the newest stitch, ending where it began; types 0 to 5
  // (low 8 bits of type), others add nothing.
  static void AlignmentStitch(ICreateStitchesContext& ctx, int type);
  // Four tie stitches ending on the newest stitch, after a needle-down there: types 0 to
  // 8 fixed shapes, 9 automatic, 10 automatic along direction. With a direction and no
  // stitch, the tie is placed at the origin.
  static void TieStitch(ICreateStitchesContext& ctx, int type, const PointF* direction);
  // Four stitches on a line through the newest stitch: forward along direction when one
  // is given, else back over the last stitch (45 degrees when the last stitches share
  // one spot).
  static void AutoTieStitch(ICreateStitchesContext& ctx, const PointF* direction);

  // Moves a and b apart by percent of b - a at each end (truncated per axis); returns
  // the offset applied to b (a got its negation).
  static PointI WidenStitch(PointI& a, PointI& b, int percent);
  // a * b / c truncated toward zero, without overflow of the product; c = 0 counts as 1.
  static int MulDiv(int a, int b, int c);
  // indices[j] = the index of polyline point that control point j lies on, matched in
  // order; unmatched control points are spread evenly over the rest of the polyline.
  static void GenerateIndices(const PointI* polyline, int polylineCount, const PointI* controls,
                              int controlCount, int* indices);

  // The running, double and triple lines of IStitchManager_RunningStitches, with kinds as
  // ints; the needle-point forms append to out.
  static void RunningStitch(ICreateStitchesContext& ctx, const PointI* points, const int* kinds,
                            int count, int stitchLength, EKyvCurveHandling handling);
  static void RunningStitch(const PointI* points, const int* kinds, int count, int stitchLength,
                            std::vector<PointI>& out, bool includeFirst, EKyvCurveHandling handling);
  static void RunningStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels,
                                         int count, int stitchLength);
  static void RunningStitchFromPixelLine(const PointI* pixels, int count, int stitchLength,
                                         std::vector<PointI>& out, bool includeFirst);
  static void DoubleStitch(ICreateStitchesContext& ctx, const PointI* points, const int* kinds,
                           int count, int stitchLength, EKyvCurveHandling handling,
                           int zigzagWidth, bool endTreatment);
  static void DoubleStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels,
                                        int count, int stitchLength, int zigzagWidth,
                                        bool endTreatment);
  static void GetZigZagStitches(const std::vector<PointI>& points, std::vector<PointI>& out,
                                int width);
  static void TripleStitch(ICreateStitchesContext& ctx, const PointI* points, const int* kinds,
                           int count, int stitchLength, EKyvCurveHandling handling);
  static void TripleStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels,
                                        int count, int stitchLength);

  // Path writers: points and kind bytes (0 line, 1 cubic) at cursors that advance;
  // null cursors and counters are skipped, so a pass without outputs only counts.
  static void AddLine(const PointI& a, const PointI& b, PointI*& points, std::uint8_t*& kinds,
                      int* pointCount, int* segmentCount);
  static void AddCubicBezier(const PointI& p0, const PointI& p1, const PointI& p2,
                             const PointI& p3, PointI*& points, std::uint8_t*& kinds,
                             int* pointCount, int* segmentCount);
  // The cardinal spline (tension 0.6) through count points as count - 1 cubic segments
  // of four points each; out holds 4 * (count - 1) points. Nothing below two points.
  static void DrawCardinalCurve(const PointI* points, int count, PointI* out);

  // ---- Satin columns: needle points of one column section appended to points. Each
  // method answers whether it completed the column; a caller that gets false drops what
  // the attempt appended and tries the next (curved, straight, bad curve). Spacings below
  // 1 count as 1. skipFirst leaves out the first stitch side 1 -> side 2.
  static bool SatinCurvedStitchOutput(std::vector<PointI>& points, const TwoSidePixels& sides,
                                      int spacing, const PatternInfo& info, bool skipFirst);
  static bool SatinStitchOutput(std::vector<PointI>& points, const TwoSidePixels& sides,
                                int spacing, const PatternInfo& info, bool skipFirst);
  // Fails only on a side without a segment.
  static bool SatinBadCurveStitchOutput(std::vector<PointI>& points, const TwoSidePixels& sides,
                                        int spacing, const PatternInfo& info, bool skipFirst);
  // One stitch p -> q: plain (p unless the list ends with it, then q) or pattern-split.
  static void CreateSatinStitch(std::vector<PointI>& points, const PointI& p, const PointI& q,
                                bool shortStitch, const PatternInfo& info);
  // The pattern's split points of p -> q, then q; p only where a split falls on it. A full
  // stitch records its split positions in the block (the first 200), a short one reuses
  // them.
  static void PatternStitchOutPut(std::vector<PointI>& points, const PointI& p, const PointI& q,
                                  bool shortStitch, const PatternInfo& info);
  // Moves i1 and i2 to the ends of the next stitch about spacing away along both sides.
  static void GetNextPointParallel(const TwoSidePixels& sides, int& i1, int& i2, int spacing);
  // a + f (b - a) with f the phase's entry of 0.65, 0.9, 0.75, 0.85; the phase advances
  // unless a equals b. reset starts the phase at 0.
  static PointI ShortenLine(const PointI& a, const PointI& b, std::int32_t& phase, bool reset);
  // Short stitches from side 2 (needle at S2[j]) toward side 1; i1 is the new side-1
  // index, previous the one before it.
  static void CreatShortSide1(std::vector<PointI>& points, const TwoSidePixels& sides, int i1,
                              int& i2, int previous, int& j, int spacing, const PatternInfo& info);
  static void CreatDoubleShortSide1(std::vector<PointI>& points, const TwoSidePixels& sides,
                                    int i1, int& i2, int previous, int& j, int spacing,
                                    const PatternInfo& info);
  static void CreatTripleShortSide1(std::vector<PointI>& points, const TwoSidePixels& sides,
                                    int i1, int& i2, int previous, int& j, int spacing,
                                    const PatternInfo& info);
  // Short stitches from side 1 (needle at S1[i1]) toward side 2; j is the last side-2
  // index used.
  static void CreatShortSide2(std::vector<PointI>& points, const TwoSidePixels& sides, int& i1,
                              int i2, int j, int spacing, const PatternInfo& info);
  static void CreatDoubleShortSide2(std::vector<PointI>& points, const TwoSidePixels& sides,
                                    int& i1, int i2, int j, int spacing, const PatternInfo& info);
  static void CreatTripleShortSide2(std::vector<PointI>& points, const TwoSidePixels& sides,
                                    int& i1, int i2, int j, int spacing, const PatternInfo& info);
  // Bad-curve pairing of positions p1[0..n1] and p2[0..n2]; side 1 (or 2) has at least
  // as many intervals.
  static void SatinSide1Output(std::vector<PointI>& points, const PointI* side1,
                               const PointI* side2, const std::vector<int>& p1,
                               const std::vector<int>& p2, int n1, int n2, bool skipFirst,
                               const PatternInfo& info);
  static void SatinSide2Output(std::vector<PointI>& points, const PointI* side1,
                               const PointI* side2, const std::vector<int>& p1,
                               const std::vector<int>& p2, int n1, int n2, bool skipFirst,
                               const PatternInfo& info);
  static void ShortStitchOutputSide1(std::vector<PointI>& points, const PointI* side1,
                                     const PointI* side2, const std::vector<int>& p1,
                                     const std::vector<int>& p2, int& x1, int& x2, int count,
                                     const PatternInfo& info);
  static void ShortStitchOutputSide2(std::vector<PointI>& points, const PointI* side1,
                                     const PointI* side2, const std::vector<int>& p1,
                                     const std::vector<int>& p2, int& x1, int& x2, int count,
                                     const PatternInfo& info);

  // ---- Feather stitch. A zigzag between sideA[0..nA] and sideB[0..nB] whose turning
  // points are pushed in or out by random factors (written back into the sides): selector
  // 0 both sides, below 0 side A only, above 0 side B only. Steps below 1 count as 1.
  static void FeatherStitch(std::vector<PointI>& out, int nA, int nB, PointI* sideA,
                            PointI* sideB, int step, int pixelStep, int selector,
                            ChangeLineRand& rand, bool omitFinal, int = 0, int = 0);
  // One leg: from (unless out ends with it), every pixelStep-th pixel between, to.
  static void FeatherStitchOutPut(std::vector<PointI>& out, const PointI& from, const PointI& to,
                                  int pixelStep);
  // A feathered continuous column; side setting 0 both sides, 1 side A, 2 side B.
  static void FeatherContinuous(ICreateStitchesContext& ctx, const PointI* points,
                                const int* kinds, int count, int step, int pixelStep, int side);
  // The next index into the 24-entry factor tables.
  static int NextFeatherIndex(ChangeLineRand& rand);

  // ---- Legacy columns, circles and emboss.
  // Inserts points into segments longer than step (plus 5); repeated points collapse.
  static void BreakupForZigzagSatinUnderlay(std::vector<PointI>& points, int step);
  // points: start on the circle, centre.
  static void CircleStitch(ICreateStitchesContext& ctx, const PointI* points, int length);
  // points: first-ring point, centre, start on the second ring.
  static void CircleColumn(ICreateStitchesContext& ctx, const PointI* points, int spacing,
                           std::uint32_t pattern);
  // points: side 1 start, side 1 end, side 2 start, side 2 end.
  static void ColumnStitch(ICreateStitchesContext& ctx, const PointI* points, int spacing,
                           std::uint32_t pattern);
  // 8 points, even indices side A, odd side B.
  static void CurvedColumn(ICreateStitchesContext& ctx, const PointI* points, int spacing,
                           std::uint32_t pattern);
  static void FeatherColumn(ICreateStitchesContext& ctx, const PointI* points, int step,
                            int pixelStep, int selector);
  // Lines (kind byte 0, two points) and cubics (kind byte 1, four points) of a corner and
  // curve point list; null outputs are skipped, counters are added to.
  static void DrawSplitUpCurve(const PointI* points, const int* kinds, int count, PointI* outPoints,
                               std::uint8_t* outKinds, int* pointCount, int* segmentCount);
  // Appends the pixel line of one section of the split-up curve; nothing past the end.
  static void GetPointsInSplitUpCurveSection(const PointI* points, const int* kinds, int count,
                                             int section, std::vector<PointI>& out);
  // Splits the object's newest stitches where they cross the emboss line (object units,
  // scaled by the context), taking them out of the window and adding them back.
  static void Emboss(ICreateStitchesContext& ctx, const PointI* points, const int* kinds,
                     int count, int stitchCount, int colourCount);
  // The same on a polyline in stitch units; nothing changes when the window holds fewer
  // stitches or colours than asked.
  static void Emboss(ICreateStitchesContext& ctx, const PointI* polyline, int count,
                     int stitchCount, int colourCount);
  // Inserts a needle point wherever a stitch crosses the polyline more than 6 units from
  // both of its ends.
  static void EmbossTest(const PointI* polyline, int count,
                         std::list<KyvSoftware::Zr4::CEmbStitch>& stitches);

  // ---- Continuous satin column.
  // section, when given, restricts the work to the stretch between rungs u and u + 1. A
  // negative density sews the zigzag underlay. Nothing for a column without usable points
  // or with sides of different rung counts.
  static void ContinuousColumn(ICreateStitchesContext& ctx, const PointI* points,
                               const int* kinds, int count, int density, int pattern,
                               KyvSoftware::optional<unsigned int> section,
                               const Properties::FillDensityData2* data);
  // The needle points in sewing order; markerIndex -1 for the whole column.
  static std::vector<PointI> GetContinuousColumnNeedlePts(
      const ContinuousColumnDesc& desc, int density, int pattern,
      KyvSoftware::optional<unsigned int> section, const Properties::FillDensityData2* data,
      int markerIndex);
  static ColumnSidePoints SidePointsFromColumnPoints(const PointI* points, const int* kinds,
                                                     int count);
};

}  // namespace ShapeListObjects
