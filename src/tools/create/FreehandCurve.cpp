/*
 * Converts raw mouse strokes into one curve path and adds it to the document. In the normal mode
 * each stroke is smoothed if a factor is given, closed if asked, then fitted by
 * AddCurveFromMousePointsWithSmoothing; AddNewPath is called once, after the last stroke, and only
 * if some stroke gave a curve. FreehandSmoothingFor supplies the parameters for a document
 * setting, and the shared TestMode value diverts or replaces the input.
 */
#include "tools/create/FreehandCurve.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "tools/create/NewPath.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Hands out a reference to a single static, so the toggle's assignment is seen by later readers.
std::int32_t& TestMode() {
  static std::int32_t tm = 0;
  return tm;
}

// The points of the first corner/curve path of the drawing that has exactly one curve,
// in document coordinates.
optional<std::vector<PointF>> FirstSingleCurvePoints(IDocument& document) {
  IRootNode* root = document.RootNode();
  if (root == nullptr || root->GetAsNode() == nullptr) return {};
  for (CNode& node : NodeRange(*root->GetAsNode())) {
    if (node.GetTypeName() != "KyvCurvePath") continue;
    const auto* path = dynamic_cast<const CKyvCurvePath*>(&node);
    if (path == nullptr || path->GetCurves().size() != 1) continue;
    // Curve points are stored in the node's own coordinates; the matrix brings them into those of
    // the strokes they will replace.
    const CMatrix3x3 ctm = node.GetCTM();
    std::vector<PointF> points;
    for (const PointF& p : path->GetCurves()[0].m_points) points.push_back(ctm.Transform(p));
    return points;
  }
  return {};
}

}  // namespace

FreehandSmoothing FreehandSmoothingFor(ESmoothing setting) {
  using Fit = EKyvCurveFit;
  using Straight = EMakeKyvCurveStraightMethod;
  // A smaller factor smooths more, since each result moves only that share of the way to the next
  // input: a fifth for 0.2, all of it for 1.0.
  switch (setting) {
    case SmoothingVerySmooth:
      return {0.2f, Fit::Loosest, Straight::FitCurve, "v-smooth"};
    case SmoothingSmooth:
      return {0.6f, Fit::Loose, Straight::FitCurve, "smooth"};
    case SmoothingMinimal:
      return {0.9f, Fit::Tight, Straight::FitCurve, "min-smooth"};
    case SmoothingNone:
      return {1.0f, Fit::Tight, Straight::CornerPolyline, "no-smooth"};
  }
  // Reached for a value outside the cases above; the points are kept as they are and the name is
  // empty.
  return {1.0f, Fit::Tight, Straight::FitCurve, ""};
}

std::vector<PointF> SmoothedPolyline(const std::vector<PointF>& points, float factor) {
  std::vector<PointF> result;
  if (points.empty()) return result;
  // One extra place is for the end point that may be appended below.
  result.reserve(points.size() + 1);
  result.push_back(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const PointF& previous = result.back();
    result.push_back({previous.x * (1 - factor) + points[i].x * factor,
                      previous.y * (1 - factor) + points[i].y * factor});
  }
  // The smoothed line lags behind the mouse; it still ends where the stroke ended.
  if (result.size() >= 2) {
    // At factor 0.2, x positions 0, 10, 20 smooth to 0, 2, 5.6. The end is 14.4 short, so 20 is
    // appended; had it been less than 2 short, the last result would have been moved there
    // instead, avoiding a tiny final segment.
    if (Distance(result.back(), points.back()) < 2)
      result.back() = points.back();
    else
      result.push_back(points.back());
  }
  return result;
}

bool MakeKyvCurveFromMousePoints(IDocument& document, const std::vector<std::vector<PointF>>& strokes,
                                 optional<float> smoothing, EKyvCurveFit fit, EMakeKyvCurveStraightMethod straight,
                                 EMakeKyvCurveCloseMe closeMe, Localization::LocalizableString undoName) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();

  if (TestMode() == 1) {
    for (const std::vector<PointF>& stroke : strokes) {
      // Every point is flagged 1, and the stroke skips smoothing, closing and fitting. The path is
      // also added without the repeat mode.
      const std::vector<int> corners(stroke.size(), 1);
      path->AddCurve(stroke.data(), corners.data(), stroke.size());
    }
    AddNewPath(document, path, std::move(undoName), false);
    return true;
  }

  std::vector<std::vector<PointF>> used = strokes;
  if (TestMode() == 2) {
    if (optional<std::vector<PointF>> points = FirstSingleCurvePoints(document)) {
      // A path that was found but has no points leaves the strokes in place, though the new path
      // is still named after the setting.
      if (!points->empty()) used.assign(1, std::move(*points));
      const ESmoothing setting =
          document.Properties() != nullptr ? document.Properties()->GetSmoothing() : SmoothingVerySmooth;
      const std::string name = FreehandSmoothingFor(setting).testModeName;
      path->SetName(std::wstring(name.begin(), name.end()));
    }
  }

  const EAddCurveStraightLineMethod method = straight == EMakeKyvCurveStraightMethod::FitCurve
                                                 ? EAddCurveStraightLineMethod::FitCurve
                                                 : EAddCurveStraightLineMethod::CornerPolyline;
  bool added = false;
  for (const std::vector<PointF>& stroke : used) {
    std::vector<PointF> copy = smoothing ? SmoothedPolyline(stroke, *smoothing) : stroke;
    // Closing needs at least three points. A gap up to 0.0001 already counts as closed; a gap of 1
    // moves the last point onto the first, while a gap of 3 keeps it and appends the first point
    // again.
    if (closeMe == EMakeKyvCurveCloseMe::Yes && copy.size() > 2) {
      const float gap = Distance(copy.front(), copy.back());
      if (gap > 0.0001f) {
        if (gap <= 1.5f)
          copy.back() = copy.front();
        else
          copy.push_back(copy.front());
      }
    }
    // One fitted stroke is enough for the path to be added; those that fail do not undo it.
    if (AddCurveFromMousePointsWithSmoothing(*path, copy, fit, method)) added = true;
  }
  if (!added) return false;
  AddNewPath(document, path, std::move(undoName), true);
  return true;
}

bool MakeKyvCurveFromMousePoints(IDocument& document, const std::vector<PointF>& stroke, optional<float> smoothing,
                                 EKyvCurveFit fit, EMakeKyvCurveStraightMethod straight, EMakeKyvCurveCloseMe closeMe,
                                 Localization::LocalizableString undoName) {
  return MakeKyvCurveFromMousePoints(document, std::vector<std::vector<PointF>>{stroke}, smoothing, fit, straight,
                                     closeMe, std::move(undoName));
}

std::int32_t ToggleCreateFreehandTestMode() {
  const std::int32_t before = TestMode();
  TestMode() = before == 0 ? 1 : before == 1 ? 2 : 0;
  return before;
}

std::int32_t CreateFreehandTestMode() { return TestMode(); }

}  // namespace KyvSoftware::RorodIdev
