#pragma once
// The parameter holder of satin trace for callers that keep their settings between
// traces, and the one-call trace. Each CreateTrace makes and drops its own tracer.
#include <memory>
#include <utility>

#include "designobjects/motifs/MotifParameters.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Progress.h"
#include "maths/ControlPointsFromPixelLine.h"

namespace ShapeListObjects {
class CShapeList;
}

namespace KyvSoftware {
class CQuickSatin;
}

namespace KyvSoftware::SatinTrace {

enum Function : int {
  eDoubleTrace = 0,
  eQuadTrace = 1,
  eBorder = 3,
  eMotif = 4,
};

class CSatinTrace {
 public:
  using PointI = CommonTypes::PointI;
  using SizeI = CommonTypes::SizeI;
  using MotifLineParams = ShapeListObjects::MotifParameters::MotifLineParams;

  CSatinTrace() = default;
  virtual ~CSatinTrace();

  // Traces the region of the seed with the fields below into list. False without
  // tracing for a function other than the four above; else the tracer's answer.
  bool CreateTrace(const int* bits, const SizeI& size, PointI seed, ShapeListObjects::CShapeList* list,
                   bool flag);
  // The same trace of a whole input of size whole that is blank outside the window bits
  // at origin; seed, start and end points and objects in whole-input coordinates.
  bool CreateTraceInWindow(const int* bits, const SizeI& size, PointI origin, SizeI whole, PointI seed,
                           ShapeListObjects::CShapeList* list, bool flag);
  void SetMotifParameters(const MotifLineParams& params) { motifParams = params; }
  // A tracer set up from the fields but for the two points, as the traces above use
  // one; null for a function other than the four above.
  std::unique_ptr<CQuickSatin> MakeTracer() const;

  // Progress to the holder's own sink; nothing without one.
  void AssignProgressPosition(const ProgressBlock* block, double fraction);
  void ReportProgress(int percent);
  bool ToStop();

  ISubThreadProgress* progress = nullptr;  // not owned
  MotifLineParams motifParams;
  int stitchLength = 15;
  int satinDensity = 4;
  int satinUnderlay = 0;
  int satinWidth = 20;
  Maths::ReduceControlPointsPrecision reducePrecision = Maths::ReduceControlPointsPrecision::Fine;
  int function = eDoubleTrace;
  // (2147483647, 2147483647): continue from the list's last object.
  PointI startPoint{2147483647, 2147483647};
  PointI endPoint{2147483647, 2147483647};

 private:
  // window: origin and whole size, or null for bits that are the whole input.
  bool Trace(const int* bits, const SizeI& size, const std::pair<PointI, SizeI>* window, PointI seed,
             ShapeListObjects::CShapeList* list, bool flag);
};

// A holder filled from the arguments traces once; a given sink then gets 100 percent,
// and on success its status 2.
bool SatinTrace(Function function, ShapeListObjects::CShapeList* list, const int* bits,
                CommonTypes::SizeI size, CommonTypes::PointI seed, int density, int stitchLength,
                int underlay, int width, CommonTypes::PointI start, CommonTypes::PointI end, bool flag,
                Maths::ReduceControlPointsPrecision precision,
                const ShapeListObjects::MotifParameters::MotifLineParams& motif,
                ISubThreadProgress* progress);

}  // namespace KyvSoftware::SatinTrace
