#pragma once
// The motif-line front end: takes a path and the motif settings, and lays motifs along
// the path as needle points. Points and lengths are stitch units.
#include <cstdint>
#include <vector>

#include "designobjects/base/MiteredEndParams.h"
#include "designobjects/engines/RunningStitches.h"
#include "designobjects/motifs/GetMotifByID.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace MotifRun {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;
using EKyvCurveHandling = ShapeListObjects::EKyvCurveHandling;
using ShapeListObjects::MiteredEndParams;

class CMotifRunHelper {
 public:
  // The path to follow; every point is a corner. A null or non-positive count clears it.
  void SetOutline_Polyline(const PointI* points, int count);
  void SetMotif(const MotifIdentifier& id, SizeI size, bool reverse, bool mirror);
  // The running length between motifs is the motif's own.
  void SetRunningLengthFromMotif();
  void SetRunningLength(int length);
  void SetUsingKerning(bool on);
  void SetSpacing(int spacing);
  void SetFitToCurve(bool on);

  // Replaces out by the needle points of the motifs laid along the path and answers their
  // number; 0 and no points when the motif is not found or nothing fits. bestFit searches
  // the spacing that fits the motifs best; front and back finish the ends of the run.
  // This program lays no motifs: its motif stores never hold one, so no motif is ever
  // found, and every run answers 0, also for a motif a test's mock getter hands out.
  int GenerateMotifRunningLine(IGetMotifByID* getter, std::vector<PointI>& out, bool bestFit,
                               EKyvCurveHandling handling, double scale,
                               KyvSoftware::optional<MiteredEndParams> front,
                               KyvSoftware::optional<MiteredEndParams> back);

  const std::vector<PointI>& Outline() const { return m_outline; }
  const std::vector<int>& OutlineKinds() const { return m_outlineKinds; }
  const MotifIdentifier& Motif() const { return m_motif; }
  SizeI MotifSize() const { return m_size; }
  bool Reverse() const { return m_reverse; }
  bool Mirror() const { return m_mirror; }
  // Empty: the motif's own length.
  const KyvSoftware::optional<int>& RunningLength() const { return m_runningLength; }
  bool UsingKerning() const { return m_kerning; }
  int Spacing() const { return m_spacing; }
  bool FitToCurve() const { return m_fitToCurve; }

 private:
  std::vector<PointI> m_outline;
  std::vector<int> m_outlineKinds;
  MotifIdentifier m_motif;
  SizeI m_size{0, 0};
  bool m_reverse = false;
  bool m_mirror = false;
  KyvSoftware::optional<int> m_runningLength;
  bool m_kerning = false;
  int m_spacing = 0;
  bool m_fitToCurve = false;
};

}  // namespace MotifRun
