#include "designobjects/fillobjects/SpecialityFill.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "designobjects/StitchManager.h"
#include "designobjects/fillobjects/FillShapePreparation.h"
#include "designobjects/specialityfills/ContourSpiralFill.h"
#include "designobjects/specialityfills/VermicelliFill.h"

namespace ShapeListObjects {

namespace {

class ObjectScope {
 public:
  ObjectScope(ICreateStitchesContext& ctx, const MyObject* object) : m_ctx(ctx) { ctx.PushCurrentObject(object); }
  ~ObjectScope() { m_ctx.PopCurrentObject(); }
  ObjectScope(const ObjectScope&) = delete;
  ObjectScope& operator=(const ObjectScope&) = delete;

 private:
  ICreateStitchesContext& m_ctx;
};

// Stored values above the int range act as their int image would, that is negative, and
// the engines refuse them.
std::int32_t AsInt(std::uint32_t value) { return static_cast<std::int32_t>(value); }

std::int32_t IndexIn(std::int32_t index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count ? index : 0;
}

}  // namespace

void SSpecialityFill::CreateStitches(ICreateStitchesContext& ctx) const {
  SetDirty(false);
  GetStitchBuffer()->Clear();
  ObjectScope scope(ctx, this);
  StitchShapeImpl(ctx);
}

void SSpecialityFill::StitchShapeImpl(ICreateStitchesContext& ctx) const {
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline || shape->outline->points.empty()) return;
  const double sx = ctx.GetSx(), sy = ctx.GetSy();
  std::vector<PointI> points;
  std::vector<std::int32_t> kinds, sizes;
  PrepareScaledShapeInfo(points, kinds, sizes, sx, sy, *shape);
  const std::vector<PointI> outline = shape->outline->GetScaledPoints(sx, sy);
  const std::int32_t startIndex = IndexIn(shape->startIndex, outline.size());
  const std::int32_t endIndex = IndexIn(shape->endIndex, outline.size());
  const PointI start = outline[static_cast<std::size_t>(startIndex)];
  const PointI end = outline[static_cast<std::size_t>(endIndex)];
  CStitchManager::EnsureNeedleDown(ctx, start, eNeedleDownAlways);

  switch (specialityStyle) {
    case eStipple: {
      KyvSoftware::CVermicelliFill engine;
      const std::int32_t w = AsInt(spacing);
      const std::int32_t h = static_cast<std::int32_t>(w * 1.7320508075688772 * 0.5 + 0.5);
      engine.curveLine = curveLine;
      engine.startIndex = startIndex;
      engine.endIndex = endIndex;
      engine.cellWidth = w;
      engine.rowHeight = h;
      engine.halfCell = w / 2;
      engine.cellArea = static_cast<std::int32_t>(
          std::min<std::int64_t>(std::int64_t{4} * (w / 2) * (h / 2), INT_MAX));
      engine.stitchLength = AsInt(stitchLength);
      std::vector<PointI> path;
      engine.MakeStitches(points, kinds, sizes, path);
      if (!path.empty()) {
        path.erase(std::unique(path.begin(), path.end()), path.end());
        OutputStitches(ctx, path, AsInt(stitchLength), !isSingleRun, !curveLine);
      }
      ctx.Add(CEmbStitch(end, EmbStitchType::Normal, true, true));
      break;
    }
    case eContour: {
      KyvSoftware::CContourSpiralFill engine;
      engine.startIndex = startIndex;
      engine.endIndex = endIndex;
      engine.spacing = AsInt(singleDensity);
      engine.stitchLength = AsInt(stitchLength);
      if (stitchType <= 2) engine.stitchType = AsInt(stitchType);
      std::deque<std::vector<PointI>> polylines;
      engine.MakeStitches(points, kinds, sizes, polylines);
      if (!polylines.empty()) OutputStitches(ctx, polylines, AsInt(stitchLength));
      break;
    }
    default:
      break;
  }
}

void SSpecialityFill::OutputStitches(ICreateStitchesContext& ctx, const std::vector<PointI>& path, int stitchLength,
                                     bool triple, bool curveForm) {
  if (path.empty()) return;
  CStitchManager::StitchOutPut(ctx, path[0], EmbStitchType::Normal, EmbStitchType::Normal, stitchLength);
  if (curveForm) {
    if (path.size() < 2) return;
    const std::vector<int> corners(path.size(), 1);
    const int count = static_cast<int>(path.size());
    if (triple)
      CStitchManager::TripleStitch(ctx, path.data(), corners.data(), count, stitchLength, eKyvCurveToPixels);
    else
      CStitchManager::RunningStitch(ctx, path.data(), corners.data(), count, stitchLength, eKyvCurveToPixels);
    return;
  }
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const PointI& a = path[i];
    const PointI& b = path[i + 1];
    CStitchManager::StitchOutPut(ctx, a, b, EmbStitchType::Normal, EmbStitchType::Normal, stitchLength);
    if (triple) {
      CStitchManager::StitchOutPut(ctx, b, a, EmbStitchType::Normal, EmbStitchType::Normal, stitchLength);
      CStitchManager::StitchOutPut(ctx, a, b, EmbStitchType::Normal, EmbStitchType::Normal, stitchLength);
    }
  }
}

void SSpecialityFill::OutputStitches(ICreateStitchesContext& ctx, const std::deque<std::vector<PointI>>& polylines,
                                     int stitchLength) {
  for (const std::vector<PointI>& line : polylines) {
    if (line.empty()) continue;
    ctx.Add(CEmbStitch(line.front(), EmbStitchType::Normal, true, true));
    for (const PointI& p : line)
      CStitchManager::StitchOutPut(ctx, p, EmbStitchType::Normal, EmbStitchType::Normal, stitchLength);
  }
}

}  // namespace ShapeListObjects
