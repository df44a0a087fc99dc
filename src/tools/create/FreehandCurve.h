#pragma once
// Freehand strokes turned into corner/curve paths of the drawing: the smoothing of mouse
// positions, the fitting by the document's smoothing setting, and the process-wide test
// mode that the test menu switches.
#include <cstdint>
#include <vector>

#include "document/IDocument.h"
#include "document/IProperties.h"
#include "document/LocalizableString.h"
#include "draw/FreehandStroke.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

enum class EMakeKyvCurveStraightMethod : std::int32_t {
  FitCurve = 0,
  CornerPolyline = 1,  // straight runs kept as corner points; any value but 0 means this
};

enum class EMakeKyvCurveCloseMe : std::int32_t {
  No = 0,
  Yes = 1,
};

// What a smoothing setting of the document means to a freehand stroke.
struct FreehandSmoothing {
  float factor = 1.0f;  // of SmoothedPolyline; 1 keeps the points
  EKyvCurveFit fit = EKyvCurveFit::Tight;
  EMakeKyvCurveStraightMethod straight = EMakeKyvCurveStraightMethod::FitCurve;
  const char* testModeName = "";  // the name of paths re-fitted in test mode 2
};
FreehandSmoothing FreehandSmoothingFor(ESmoothing setting);

// An exponential moving average, each point factor of the way from the previous result
// to the input; its end is tied to the input's last point (replaced when nearer than 2,
// else appended).
std::vector<CommonTypes::PointF> SmoothedPolyline(const std::vector<CommonTypes::PointF>& points, float factor);

// One new corner/curve path of one sub-path per stroke (document coordinates), in the
// new-object fill and line and the current repeat, added as one undo step under undoName.
// Strokes are smoothed when smoothing is given, closed with closeMe, and fitted; strokes
// that fit to nothing are left out, and without any sub-path nothing reaches the document.
// Answers whether the path was added.
bool MakeKyvCurveFromMousePoints(IDocument& document, const std::vector<std::vector<CommonTypes::PointF>>& strokes,
                                 optional<float> smoothing, EKyvCurveFit fit, EMakeKyvCurveStraightMethod straight,
                                 EMakeKyvCurveCloseMe closeMe, Localization::LocalizableString undoName);
bool MakeKyvCurveFromMousePoints(IDocument& document, const std::vector<CommonTypes::PointF>& stroke,
                                 optional<float> smoothing, EKyvCurveFit fit, EMakeKyvCurveStraightMethod straight,
                                 EMakeKyvCurveCloseMe closeMe, Localization::LocalizableString undoName);

// Test mode: 0 normal, 1 the raw mouse positions as corner points, 2 the first
// single-curve corner/curve path of the drawing re-fitted in place of the stroke. Cycles
// 0, 1, 2, 0 (any other value to 0) and answers the mode before the call.
std::int32_t ToggleCreateFreehandTestMode();
std::int32_t CreateFreehandTestMode();

}  // namespace KyvSoftware::RorodIdev
