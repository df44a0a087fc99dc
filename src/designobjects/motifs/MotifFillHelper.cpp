/*
 * The setters only record the area and the motif settings for the accessors, while MakeMotifFill
 * uses none of them. Contours add up in call order and are not cleared here, so each shape needs a
 * fresh helper.
 */
#include "designobjects/motifs/MotifFillHelper.h"

#include <utility>

namespace MotifRun {

void CMotifFillHelper::AddOutline(const PointI* points, int count, const ECurvePointType* kinds,
                                  bool isHole, int startIndex, int endIndex) {
  Contour contour;
  if (points != nullptr && count > 0) {
    contour.points.assign(points, points + count);
    // The kinds array must hold at least count entries, as the points' count is used for both.
    if (kinds != nullptr) contour.kinds.assign(kinds, kinds + count);
  }
  contour.isHole = isHole;
  contour.startIndex = startIndex;
  contour.endIndex = endIndex;
  m_contours.push_back(std::move(contour));
}

void CMotifFillHelper::SetMotif(int slot, const MotifIdentifier& id, SizeI size, bool reverse,
                                bool mirror) {
  // Keeps the index inside the two-element array. GetMotif differs: it answers slot 0 for any slot
  // but 1.
  if (slot != 0 && slot != 1) return;
  m_motifs[static_cast<std::size_t>(slot)] = Motif{id, size, reverse, mirror};
}

// Stored inverted: passing true makes TripleRun() answer false.
void CMotifFillHelper::SetRunningStitch(bool single) { m_tripleRun = !single; }

void CMotifFillHelper::SetUsingMotif2(bool useSecond, bool centreOnMotif) {
  m_usingMotif2 = useSecond;
  m_centreOnMotif = centreOnMotif;
}

void CMotifFillHelper::SetGap(int width, int height) { m_gap = {width, height}; }

void CMotifFillHelper::SetOffset(int width, int height) { m_offset = {width, height}; }

void CMotifFillHelper::SetAngle(int angle) { m_angle = angle; }

void CMotifFillHelper::SetStitchLength(int length) { m_stitchLength = length; }

bool CMotifFillHelper::MakeMotifFill(IGetMotifByID*, double const&, double const&, bool, std::vector<PointI>& points,
                                     double, bool) {
  // Drops whatever the caller's vector held, so a false result comes with no points.
  points.clear();
  return false;
}

}  // namespace MotifRun
