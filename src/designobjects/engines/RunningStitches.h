#pragma once
// Running, double and triple stitch lines: a line (points with kinds, or a pixel line) is
// walked for needle points one stitch length apart, corners always among them, and sewn
// once, out and back (optionally back on a zigzag), three times per step, or with tabs
// left unsewn. The line objects use this service object; CStitchManager has the same
// operations as static members. Points and lengths are stitch units; a stitch length
// below 1, a count below 1, or a curve handling or run type not listed here produce
// nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/PointNameProtocol.h"

namespace ShapeListObjects {

class CCurveRep;

// How a point list becomes a pixel line with corner indices.
enum EKyvCurveHandling : std::int32_t {
  eKyvCurveToPixels = 0,        // cardinal runs between corners
  eKyvCurveSectionsOpen = 1,    // one section per segment, open
  eKyvCurveSectionsClosed = 2,  // one section per segment, closed back to the start
};

enum ERunType : std::int32_t {
  eRunTypeRunning = 0,
  eRunTypeDouble = 1,
  eRunTypeTriple = 2,
};

class IStitchManager_RunningStitches {
 public:
  struct DoubleParams {
    int zigzagWidth = 0;  // 0: back over the same needle points
    bool endTreatment = false;
  };

  virtual ~IStitchManager_RunningStitches() = default;

  virtual void RunningStitch(ICreateStitchesContext& ctx, const PointI* points, PointTypeView kinds,
                             int count, int stitchLength, EKyvCurveHandling handling) = 0;
  virtual void RunningStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels,
                                          int count, int stitchLength) = 0;
  // Needle points only. A pixel line always starts on its first pixel, so with
  // includeFirst that pixel comes twice.
  virtual std::vector<PointI> RunningStitch(const PointI* points, PointTypeView kinds, int count,
                                            int stitchLength, bool includeFirst,
                                            EKyvCurveHandling handling) = 0;
  virtual std::vector<PointI> RunningStitchFromPixelLine(const PointI* pixels, int count,
                                                         int stitchLength, bool includeFirst) = 0;
  // Needle points of the open line without those inside tabs: the first tab begins
  // firstTabOffset along the line, each is tabLength long and sewnLength lies between
  // two. The last needle point is always kept.
  virtual std::vector<PointI> RunningStitchWithTabs(const PointI* points, PointTypeView kinds,
                                                    int count, int stitchLength, bool includeFirst,
                                                    int firstTabOffset, int sewnLength,
                                                    int tabLength) = 0;
  // Out to the end and back, ending on the first point.
  virtual void DoubleStitch(ICreateStitchesContext& ctx, const PointI* points, PointTypeView kinds,
                            int count, int stitchLength, EKyvCurveHandling handling,
                            int zigzagWidth, bool endTreatment) = 0;
  virtual void DoubleStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels,
                                         int count, int stitchLength, int zigzagWidth,
                                         bool endTreatment) = 0;
  // Interior points moved half the width off the line, alternating sides; the ends stay.
  // out is left as it is for no points.
  virtual void GetZigZagStitches(const std::vector<PointI>& points, std::vector<PointI>& out,
                                 int width) = 0;
  // Each step sewn forward, back and forward again.
  virtual void TripleStitch(ICreateStitchesContext& ctx, const PointI* points, PointTypeView kinds,
                            int count, int stitchLength, EKyvCurveHandling handling) = 0;
  virtual void TripleStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels,
                                         int count, int stitchLength) = 0;
  // The line in its corner-and-curve form sewn as the run type says.
  virtual void RunDblTripleStitch(ICreateStitchesContext& ctx, const CCurveRep& line,
                                  int stitchLength, ERunType run, DoubleParams params) = 0;
};

std::unique_ptr<IStitchManager_RunningStitches> MakeRunningStitchesObj();

// What RunDblTripleStitch sews, worked out without a context, so that it can be made on
// any thread ahead of the sewing.
struct PlannedRun {
  std::vector<KyvSoftware::Zr4::CEmbStitch> stitches;  // in the order they are sewn
};
PlannedRun PlanRun(const CCurveRep& line, int stitchLength, ERunType run,
                   IStitchManager_RunningStitches::DoubleParams params);
void SewPlannedRun(ICreateStitchesContext& ctx, const PlannedRun& plan);

}  // namespace ShapeListObjects
