#pragma once
// The toolbox every stitch generator writes needle points with: single stitches, split
// segments and polylines, thread changes, stops, alignment marks and ties, plus integer
// helpers of the column generators. Static only; all output goes into the context, and
// operations that need the needle position read the context's newest stitch and do
// nothing without one. Positions and lengths are stitch units.
#include <cstdint>
#include <string>
#include <vector>

#include "designobjects/CreateStitchesContext.h"
#include "designobjects/RunningStitches.h"
#include "fundamentals/CommonTypes.h"
#include "zr4/emb/EmbStitch.h"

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
};

}  // namespace ShapeListObjects
