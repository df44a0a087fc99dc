#include "designobjects/lineobjects/SatinArea.h"

#include <vector>

#include "designobjects/StitchManager.h"
#include "designobjects/fillobjects/FillShapePreparation.h"
#include "designobjects/satinarea/SatinAreaStitcher.h"
#include "maths/PlanarGeometry.h"

namespace ShapeListObjects {

namespace {

// Runs further apart than this are joined by a tied hidden move.
constexpr double kLongestUntiedMove = 40.0;

class ObjectScope {
 public:
  ObjectScope(ICreateStitchesContext& context, const MyObject* object) : m_context(context) {
    context.PushCurrentObject(object);
  }
  ~ObjectScope() { m_context.PopCurrentObject(); }
  ObjectScope(const ObjectScope&) = delete;
  ObjectScope& operator=(const ObjectScope&) = delete;

 private:
  ICreateStitchesContext& m_context;
};

}  // namespace

KyvSoftware::optional<SatinAreaDirectionLine> SSatinArea::GetDirectionLine(std::size_t) const {
  return {};
}

void SSatinArea::CreateStitches(ICreateStitchesContext& context) const {
  SetDirty(false);
  GetStitchBuffer()->Clear();
  ObjectScope scope(context, this);
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline) return;
  const std::vector<PointI> points = shape->outline->GetScaledPoints(context.GetSx(), context.GetSy());
  if (points.empty()) return;
  const int count = static_cast<int>(points.size());
  // The indices come from the record; one outside the outline acts as 0.
  const int startIndex = GetStartIndex() >= 0 && GetStartIndex() < count ? GetStartIndex() : 0;
  CStitchManager::EnsureNeedleDown(context, points[static_cast<std::size_t>(startIndex)],
                                   eNeedleDownAlways);
  const CStitchManager::PatternInfo pattern =
      CStitchManager::PatternInfo::From(context, static_cast<std::uint32_t>(patternNumber));

  int n = count;
  if (count >= 3) {
    while (n > 1 && points[static_cast<std::size_t>(n - 1)] == points.front()) --n;
  }
  const std::vector<int> kinds(shape->outline->kinds.begin(), shape->outline->kinds.end());
  std::vector<SatinAreaDirectionLine> lines;
  for (std::size_t i = 0;; ++i) {
    const KyvSoftware::optional<SatinAreaDirectionLine> line = GetDirectionLine(i);
    if (!line.has_value()) break;
    lines.push_back(*line);
  }

  std::vector<std::vector<PointI>> runs;
  CSatinArea_StitchShape(runs, points.data(), kinds.empty() ? nullptr : kinds.data(), n, *this,
                         lines, pattern,
                         ShapePointsKyvCurve2Handling() ? eKyvCurveSectionsOpen : eKyvCurveToPixels);

  bool first = true;
  PointI last{0, 0};
  for (std::vector<PointI>& run : runs) {
    run.erase(std::unique(run.begin(), run.end()), run.end());
    if (run.empty()) continue;
    const PointI& f = run.front();
    const bool tie = !first && KyvSoftware::Maths::DistanceBetween2Points(last, f) > kLongestUntiedMove;
    if (tie) CStitchManager::AutoTieStitch(context, nullptr);
    context.Add(KyvSoftware::Zr4::CEmbStitch(f, EmbStitchType::Normal, true, false));
    if (tie) CStitchManager::AutoTieStitch(context, nullptr);
    for (const PointI& p : run) context.Add(KyvSoftware::Zr4::CEmbStitch(p, EmbStitchType::Normal));
    last = run.back();
    first = false;
  }
}

}  // namespace ShapeListObjects
