#include "designobjects/motifs/MotifSettingsTransfer.h"

#include <stdexcept>
#include <vector>

#include "designobjects/engines/CurveRep.h"
#include "designobjects/fillobjects/MotifFill.h"
#include "designobjects/lineobjects/MotifLine.h"

namespace ShapeListObjects::MotifParameters {

namespace {

MotifRun::MotifIdentifier IdentifierOf(std::int32_t id) { return {true, id, {}, {}}; }

// Stored sizes above the int range act as their int image would.
MotifRun::CMotifFillHelper::SizeI SizeOf(std::uint32_t width, std::uint32_t height) {
  return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

void AddContour(const MyObjPtsWithCorners& contour, bool isHole, int start, int end,
                MotifRun::CMotifFillHelper& target) {
  const std::vector<PointI>& points = contour.points;
  const std::vector<ECurvePointType>& kinds = contour.kinds;
  if (!kinds.empty() && kinds.size() < points.size()) {
    throw std::out_of_range("Bad access in MyObjPtsWithCorners");
  }
  const ECurvePointType* rawKinds = kinds.empty() ? nullptr : kinds.data();
  const CCurveRep curve(points.data(), PointTypeView{nullptr, rawKinds}, points.size(), true);
  if (const auto bezier = curve.AsClosedPolyCubicBezier()) {
    target.AddOutline(bezier->first.data(), static_cast<int>(bezier->first.size()),
                      bezier->second.data(), isHole, start - 1, end - 1);
    return;
  }
  target.AddOutline(points.empty() ? nullptr : points.data(), static_cast<int>(points.size()),
                    rawKinds, isHole, start, end);
}

}  // namespace

void CopySettings(const SMotifFill& fill, MotifRun::CMotifFillHelper& target) {
  if (const MyObjShapeWithHoles* shape = fill.GetShape()) {
    bool first = true;
    for (const MyObjPtsWithCorners* contour : shape->OutlineAndHoles()) {
      if (first) {
        AddContour(*contour, false, shape->startIndex, shape->endIndex, target);
      } else {
        AddContour(*contour, true, 0, 0, target);
      }
      first = false;
    }
  }
  for (int slot = 0; slot < 2; ++slot) {
    const SMotifFill::Motif& motif = fill.motifs[static_cast<std::size_t>(slot)];
    target.SetMotif(slot, IdentifierOf(static_cast<std::int32_t>(motif.motifId)),
                    SizeOf(motif.width, motif.height), motif.bReverse, motif.bMirror);
  }
  target.SetRunningStitch(!fill.isTripleRun);
  target.SetUsingMotif2(fill.usingMotif2, fill.centreOnMotif);
  target.SetGap(fill.gapWidth, fill.gapHeight);
  target.SetOffset(fill.offsetWidth, fill.offsetHeight);
  target.SetAngle(fill.angle);
  target.SetStitchLength(static_cast<int>(fill.stitchLength));
}

void CopySettings(const SMotifLine& line, MotifRun::CMotifRunHelper& target, CCurveRep& curve) {
  const std::vector<PointI> polyline = curve.Polyline(true).first;
  target.SetOutline_Polyline(polyline.data(), static_cast<int>(polyline.size()));
  target.SetMotif(IdentifierOf(line.motifId), SizeOf(line.motifWidth, line.motifHeight),
                  line.reverse, line.mirror);
  target.SetRunningLength(static_cast<int>(line.stitchLength));
  target.SetUsingKerning(line.kerning);
  target.SetSpacing(line.minimumGap);
  target.SetFitToCurve(line.fitToLine);
}

}  // namespace ShapeListObjects::MotifParameters
