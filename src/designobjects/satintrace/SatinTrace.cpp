/*
 * Copies the trace settings into a newly made CQuickSatin and runs it once over a pixel array,
 * with results going to the caller's shape list. Both public trace calls meet in Trace, which has
 * MakeTracer choose the mode, adds the window if there is one, and then runs the tracer. The
 * progress calls act on a sink that may be null. The free function at the end fills a temporary
 * holder, traces with it and reports completion itself.
 */
#include "designobjects/satintrace/SatinTrace.h"

#include "designobjects/satintrace/QuickSatin.h"

namespace KyvSoftware::SatinTrace {

CSatinTrace::~CSatinTrace() = default;

bool CSatinTrace::CreateTrace(const int* bits, const SizeI& size, PointI seed,
                              ShapeListObjects::CShapeList* list, bool flag) {
  return Trace(bits, size, nullptr, seed, list, flag);
}

bool CSatinTrace::CreateTraceInWindow(const int* bits, const SizeI& size, PointI origin, SizeI whole,
                                      PointI seed, ShapeListObjects::CShapeList* list, bool flag) {
  // The pair lives in this stack frame, which is long enough because Trace reads it only before
  // returning.
  const std::pair<PointI, SizeI> window{origin, whole};
  return Trace(bits, size, &window, seed, list, flag);
}

std::unique_ptr<CQuickSatin> CSatinTrace::MakeTracer() const {
  auto tracer = std::make_unique<CQuickSatin>();
  tracer->SetReduceControlPoints(reducePrecision);
  // Each mode gets only the settings it takes: eBorder passes four, eQuadTrace just the stitch
  // length. function is a plain int, so a value such as 2 can arrive here; it falls to default,
  // and Trace then returns false with list untouched.
  switch (function) {
    case eDoubleTrace: tracer->SetDoubleTraceParams(stitchLength); break;
    case eQuadTrace: tracer->SetQuadTraceParams(stitchLength); break;
    case eBorder: tracer->SetBorderParams(satinDensity, satinWidth, satinUnderlay, stitchLength); break;
    case eMotif: tracer->SetMotifParams(motifParams); break;
    // No caller asks for another function; tracing it in some guessed mode would
    // make objects nobody wanted.
    default: return nullptr;
  }
  return tracer;
}

bool CSatinTrace::Trace(const int* bits, const SizeI& size, const std::pair<PointI, SizeI>* window, PointI seed,
                        ShapeListObjects::CShapeList* list, bool flag) {
  const std::unique_ptr<CQuickSatin> tracer = MakeTracer();
  if (!tracer) return false;
  if (window != nullptr) tracer->SetInputWindow(window->first, window->second);
  return tracer->ProcessSilent(bits, size, seed, list, flag, startPoint, endPoint);
}

void CSatinTrace::ReportProgress(int percent) {
  if (progress == nullptr) return;
  progress->ReportPercent(percent);
  if (percent == 100) progress->status = 2;
}

// A fraction that PercentOfProgress maps to 100 also sets status 2, through ReportProgress.
void CSatinTrace::AssignProgressPosition(const ProgressBlock* block, double fraction) {
  if (progress == nullptr || block == nullptr) return;
  ReportProgress(PercentOfProgress(*block, fraction));
}

bool CSatinTrace::ToStop() { return progress != nullptr && progress->StopRequested(); }

bool SatinTrace(Function function, ShapeListObjects::CShapeList* list, const int* bits,
                CommonTypes::SizeI size, CommonTypes::PointI seed, int density, int stitchLength,
                int underlay, int width, CommonTypes::PointI start, CommonTypes::PointI end, bool flag,
                Maths::ReduceControlPointsPrecision precision,
                const ShapeListObjects::MotifParameters::MotifLineParams& motif,
                ISubThreadProgress* progress) {
  CSatinTrace holder;
  holder.progress = progress;
  holder.function = function;
  holder.satinDensity = density;
  holder.stitchLength = stitchLength;
  holder.satinUnderlay = underlay;
  holder.satinWidth = width;
  holder.startPoint = start;
  holder.endPoint = end;
  holder.reducePrecision = precision;
  holder.SetMotifParameters(motif);
  const bool traced = holder.CreateTrace(bits, size, seed, list, flag);
  // The sink is called directly because ReportProgress would set status 2 at 100 percent even
  // after a failed trace. Here a failure still reports 100 but does not set the status.
  if (progress != nullptr) {
    progress->ReportPercent(100);
    if (traced) progress->status = 2;
  }
  return traced;
}

}  // namespace KyvSoftware::SatinTrace
