/*
 * The setters store a path and motif settings that the accessors give back, while
 * GenerateMotifRunningLine empties the output and answers 0 without using them.
 */
#include "designobjects/motifs/MotifRunHelper.h"

namespace MotifRun {

void CMotifRunHelper::SetOutline_Polyline(const PointI* points, int count) {
  if (points == nullptr || count <= 0) {
    // Points and kinds are cleared together so that their lengths stay equal.
    m_outline.clear();
    m_outlineKinds.clear();
    return;
  }
  m_outline.assign(points, points + count);
  // Three points get three corner kinds, one for each.
  m_outlineKinds.assign(static_cast<std::size_t>(count), ShapeListObjects::eCornerPoint);
}

void CMotifRunHelper::SetMotif(const MotifIdentifier& id, SizeI size, bool reverse, bool mirror) {
  m_motif = id;
  m_size = size;
  m_reverse = reverse;
  m_mirror = mirror;
}

// An empty optional means the motif's own length, which differs from SetRunningLength(0), where a
// length of zero is stored.
void CMotifRunHelper::SetRunningLengthFromMotif() { m_runningLength.reset(); }

void CMotifRunHelper::SetRunningLength(int length) { m_runningLength = length; }

void CMotifRunHelper::SetUsingKerning(bool on) { m_kerning = on; }

void CMotifRunHelper::SetSpacing(int spacing) { m_spacing = spacing; }

void CMotifRunHelper::SetFitToCurve(bool on) { m_fitToCurve = on; }

int CMotifRunHelper::GenerateMotifRunningLine(IGetMotifByID*, std::vector<PointI>& out, bool,
                                              EKyvCurveHandling, double,
                                              KyvSoftware::optional<MiteredEndParams>,
                                              KyvSoftware::optional<MiteredEndParams>) {
  out.clear();
  return 0;
}

}  // namespace MotifRun
