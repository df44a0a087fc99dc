/*
 * Turns an object outline into a closed pixel line and a table that ties outline positions to its
 * pixels. SetupFromPoints only records the outline and marks the pixels stale;
 * RegeneratePixelLineIfNeeded draws them later, after which a SetupPixels function finds the
 * control points among them and SetupRuns divides them into runs. PixelAt and PositionOfPixel read
 * the table in opposite directions without rebuilding it, so regeneration has to come first. The
 * first point kind decides which of two forms, corner/curve points or point triples, the outline
 * is read as.
 */
#include "designobjects/satinarea/SatinAreaData.h"

#include <algorithm>

#include "designobjects/base/PolyCubicBezierViews.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/KyvCurveToPolyCubicBezier.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolyBezierFlattening.h"

namespace ShapeListObjects {

namespace {

// SetOnePointNew_KyvCurve passes the same value as a literal to KyvCurveToPolyCubicBezier, so both
// places have to change together if the two curves are to agree.
constexpr float kTension = 0.6f;

std::vector<int> IntKinds(const std::vector<ECurvePointType>& kinds) {
  return {kinds.begin(), kinds.end()};
}

}  // namespace

EEdoCurveForm EdoCurveFormOf(ECurvePointType firstKind) {
  switch (static_cast<int>(firstKind)) {
    case -1: return EEdoCurveForm::None;
    case 0:
    case 1: return EEdoCurveForm::KyvCurve;
    case 2:
    case 3:
    case 4:
    case 5: return EEdoCurveForm::PointTriples;
    default: return EEdoCurveForm::Unusable;
  }
}

KyvSoftware::optional<std::vector<PointF>> EdoCurveToPolyCubicBezier(
    const PointI* points, PointTypeView kinds, int count, EEdoCurveCloseBehaviour closeBehaviour) {
  if (points == nullptr || count <= 0 || !kinds.HasKinds()) return {};
  switch (EdoCurveFormOf(kinds[0])) {
    case EEdoCurveForm::KyvCurve: {
      const unsigned c = static_cast<unsigned>(count);
      // The closing point is never written to the caller's array: index c is answered with
      // points[0] and counts as a corner. Three open points A, B, C give a total of 4, and index 3
      // reads A again.
      const bool addClosing = closeBehaviour == eEdoCurveOpen && !(points[c - 1] == points[0]);
      const unsigned total = addClosing ? c + 1 : c;
      return KyvSoftware::Maths::KyvCurveToPolyCubicBezier(
          [&](unsigned i) {
            const PointI& p = i < c ? points[i] : points[0];
            return PointF{static_cast<float>(p.x), static_cast<float>(p.y)};
          },
          [&](unsigned i) { return i >= c || kinds[i] == eCornerPoint; }, total, kTension);
    }
    case EEdoCurveForm::PointTriples: {
      // EnumData is given bare pointers into these two local vectors, so both must stay alive
      // until AsPolyCubicBezierF returns.
      std::vector<PointI> copy(points, points + count);
      std::vector<ECurvePointType> kindCopy(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) kindCopy[static_cast<std::size_t>(i)] = kinds[static_cast<std::size_t>(i)];
      EnumData data;
      data.points = copy.data();
      data.curveKinds = kindCopy.data();
      data.count = static_cast<std::uint32_t>(count);
      data.type = closeBehaviour >= eEdoCurveClosed ? EnumData::eClosedOutline : EnumData::eOpenLine;
      return AsPolyCubicBezierF(data);
    }
    default:
      return {};
  }
}

KyvSoftware::optional<std::vector<PointI>> EdoCurveToPixels(
    const PointI* points, PointTypeView kinds, int count, EEdoCurveCloseBehaviour closeBehaviour,
    EEdoCurvePixelsOrPolyline pixelsOrPolyline) {
  if (points == nullptr || count <= 0 || !kinds.HasKinds()) return {};
  switch (EdoCurveFormOf(kinds[0])) {
    case EEdoCurveForm::KyvCurve: {
      // This form uses neither closeBehaviour nor pixelsOrPolyline, so a caller that needs the
      // line to come back to its start has to pass the closing point itself.
      std::vector<int> intKinds(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) intKinds[static_cast<std::size_t>(i)] = kinds[static_cast<std::size_t>(i)];
      return KyvSoftware::Maths::KyvCurveToPixels(points, intKinds.data(), count, nullptr);
    }
    case EEdoCurveForm::PointTriples: {
      const auto bezier = EdoCurveToPolyCubicBezier(points, kinds, count, closeBehaviour);
      if (!bezier) return {};
      return KyvSoftware::Maths::PolyBezierToPolyline(*bezier, pixelsOrPolyline == eEdoCurvePixels,
                                                      false);
    }
    default:
      return {};
  }
}

void CSatinArea_Data::SetupFromPoints(const PointI* points, PointTypeView kinds, int count) {
  if (count <= 0 || points == nullptr || !kinds.HasKinds()) return;
  pixelsStale = true;
  pixelLookup.ResetLookup();
  pixels.clear();
  const EEdoCurveForm form = EdoCurveFormOf(kinds[0]);
  if (form == EEdoCurveForm::Unusable || form == EEdoCurveForm::None) return;
  controlPoints.clear();
  pointKinds.clear();
  if (form == EEdoCurveForm::KyvCurve) {
    // A repeated end point is dropped before the first point is appended, so an outline given with
    // or without it is stored alike. A, B, C, A and A, B, C both end as four entries with
    // pointCount 3. A single point is kept, because it would otherwise match itself and leave a
    // count of 0.
    if (count > 1 && points[count - 1] == points[0]) --count;
    for (int i = 0; i < count; ++i) {
      controlPoints.push_back(points[i]);
      pointKinds.push_back(kinds[static_cast<std::size_t>(i)]);
    }
    controlPoints.push_back(points[0]);
    pointKinds.push_back(kinds[0]);
  } else {
    for (int i = 0; i < count; ++i) {
      controlPoints.push_back(points[i]);
      pointKinds.push_back(kinds[static_cast<std::size_t>(i)]);
    }
    // The first anchor closes the ring as a triple of its own.
    const PointI anchor = count > 1 ? points[1] : points[0];
    for (std::size_t i = 0; i < 3; ++i) {
      controlPoints.push_back(anchor);
      pointKinds.push_back(i < static_cast<std::size_t>(count) ? kinds[i] : kinds[0]);
    }
  }
  pointCount = count;
}

bool CSatinArea_Data::SameOutline(const CSatinArea_Data& other) const {
  return controlPoints == other.controlPoints && pointKinds == other.pointKinds &&
         pointCount == other.pointCount;
}

EEdoCurveForm CSatinArea_Data::Form() const {
  return pointKinds.empty() ? EEdoCurveForm::None : EdoCurveFormOf(pointKinds.front());
}

// The SetupPixels functions search the finished pixels, so they run after the drawing. pixelsStale
// is cleared only once both steps are done; when no line could be made, the next call tries again.
void CSatinArea_Data::RegeneratePixelLineIfNeeded() {
  if (!pixelsStale || controlPoints.empty() || pointKinds.empty()) return;
  pixels.clear();
  pixelLookup.ResetLookup();
  if (pointCount <= 0) return;
  switch (Form()) {
    case EEdoCurveForm::KyvCurve: {
      // The closing entry is read too, so the pixel line comes round to its start.
      const int count = std::min<int>(pointCount + 1, static_cast<int>(controlPoints.size()));
      const std::vector<int> kinds = IntKinds(pointKinds);
      pixels = KyvSoftware::Maths::KyvCurveToPixels(controlPoints.data(), kinds.data(), count, nullptr);
      SetupPixels_KyvCurve(controlPoints.data(), pointCount);
      pixelsStale = false;
      break;
    }
    case EEdoCurveForm::PointTriples: {
      auto line = EdoCurveToPixels(controlPoints.data(), {nullptr, pointKinds.data()}, pointCount,
                                   eEdoCurveAsGiven, eEdoCurvePixels);
      if (!line) return;
      pixels = std::move(*line);
      SetupPixels_KyvBezierCurve(controlPoints.data(), pointCount);
      pixelsStale = false;
      break;
    }
    default:
      break;
  }
}

// Builds controlPixelIndex by searching forward from the previous control point's pixel, which
// keeps the table in ascending order even where the outline crosses itself. Once a point is not
// found, it and the later ones get n, one past the last pixel; PositionOfPixel's binary search
// needs this order. The extra n at the end is the upper limit of the last segment.
void CSatinArea_Data::SetupPixels_KyvCurve(const PointI* points, int count) {
  controlPixelIndex.clear();
  pixelLookup.SetPoints(pixels.data(), static_cast<int>(pixels.size()));
  const int n = static_cast<int>(pixels.size());
  int from = 0;
  bool lost = false;
  for (int i = 0; i < count; ++i) {
    int found = n;
    if (!lost) {
      for (int k = from; k < n; ++k) {
        if (pixels[static_cast<std::size_t>(k)] == points[i]) {
          found = k;
          break;
        }
      }
    }
    if (found == n) lost = true;
    controlPixelIndex.push_back(found);
    from = found;
  }
  controlPixelIndex.push_back(n);
  SetupRuns();
}

void CSatinArea_Data::SetupPixels_KyvBezierCurve(const PointI* points, int count) {
  controlPixelIndex.clear();
  pixelLookup.SetPoints(pixels.data(), static_cast<int>(pixels.size()));
  const int n = static_cast<int>(pixels.size());
  int from = 0;
  bool lost = false;
  int found = n;
  for (int i = 0; i < count; ++i) {
    if (i % 3 == 0) {
      // Only anchors lie on the curve; the triple's controls share its pixel.
      const int anchor = i + 1;
      // Only the first index of a triple starts a search, and the next two repeat its result.
      // Anchors at pixels 0 and 40 give 0, 0, 0, 40, 40, 40, so the whole stretch between them
      // belongs to segment 2.
      found = n;
      if (!lost && anchor < count) {
        for (int k = from; k < n; ++k) {
          if (pixels[static_cast<std::size_t>(k)] == points[anchor]) {
            found = k;
            break;
          }
        }
      }
      if (found == n) lost = true;
      from = found;
    }
    controlPixelIndex.push_back(found);
  }
  controlPixelIndex.push_back(n);
  SetupRuns();
}

void CSatinArea_Data::SetupRuns() {
  runLength = 20;
  runCount = 0;
  runBounds.clear();
  const int n = static_cast<int>(pixels.size());
  const RectI bounds = KyvSoftware::Maths::GetBoundingRectangle(pixels.data(), n);
  // A last run may be shorter than runLength: 45 pixels give runs starting at 0, 20 and 40.
  // Readers therefore have to limit a run's end to the pixel count.
  for (int k = 0; k < n; k += runLength) {
    runBounds.push_back(bounds);
    ++runCount;
  }
}

PointI CSatinArea_Data::PixelAt(int segment, double fraction) const {
  if (pixels.empty() || segment < 0) return {0, 0};
  // Both spellings of the closing position are caught before the table is used, since its last
  // entry is n and would point past the pixels.
  if ((segment == pointCount && fraction == 0.0) || (segment == pointCount - 1 && fraction == 1.0))
    return pixels.front();
  if (static_cast<std::size_t>(segment) + 1 >= controlPixelIndex.size()) return {0, 0};
  const double index = controlPixelIndex[static_cast<std::size_t>(segment) + 1] * fraction +
                       controlPixelIndex[static_cast<std::size_t>(segment)] * (1.0 - fraction);
  // Written as a negated range test so that a fraction that is not a number is turned away too,
  // before the conversion to an index.
  if (!(index >= 0.0 && index < static_cast<double>(pixels.size()))) return {0, 0};
  return pixels[static_cast<std::size_t>(index)];
}

void CSatinArea_Data::PositionOfPixel(int u, int& segment, double& fraction) const {
  // Finds the first entry not below u and measures back to the one before it. With the table 0,
  // 40, 100, pixel 55 lies between 40 and 100, giving segment 1 and fraction 15/60 = 0.25, which
  // PixelAt turns back into 55. An exact match yields fraction 0 at the first of equal entries, so
  // the division below never meets a zero width.
  const auto it = std::lower_bound(controlPixelIndex.begin(), controlPixelIndex.end(), u);
  if (it == controlPixelIndex.end()) {
    segment = std::max(0, static_cast<int>(controlPixelIndex.size()) - 1);
    fraction = 0.0;
    return;
  }
  const int j = static_cast<int>(it - controlPixelIndex.begin());
  if (*it == u || j == 0) {
    segment = j;
    fraction = 0.0;
    return;
  }
  const int before = controlPixelIndex[static_cast<std::size_t>(j) - 1];
  segment = j - 1;
  fraction = std::clamp(static_cast<double>(u - before) / (*it - before), 0.0, 1.0);
}

}  // namespace ShapeListObjects
