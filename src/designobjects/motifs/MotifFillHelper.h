#pragma once
// The motif-fill front end: takes the area (outline and holes) and the motif settings of
// a motif fill. It keeps what it is given and lays no motif (see MakeMotifFill).
// Points are the object's units, lengths likewise.
#include <array>
#include <cstdint>
#include <vector>

#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/motifs/GetMotifByID.h"
#include "fundamentals/CommonTypes.h"

namespace MotifRun {

class CMotifFillHelper {
 public:
  using PointI = KyvSoftware::CommonTypes::PointI;
  using SizeI = KyvSoftware::CommonTypes::SizeI;
  using ECurvePointType = ShapeListObjects::ECurvePointType;

  // One contour as handed over, in the order of the calls.
  struct Contour {
    std::vector<PointI> points;
    std::vector<ECurvePointType> kinds;  // empty when none were given
    bool isHole = false;
    int startIndex = 0;  // where stitching starts and ends on the outline
    int endIndex = 0;
  };

  struct Motif {
    MotifIdentifier id;
    SizeI size{0, 0};  // width and height
    bool reverse = false;
    bool mirror = false;
  };

  // The outline (isHole false) or a hole. Null points or a count below 1 add an empty
  // contour; null kinds add none.
  void AddOutline(const PointI* points, int count, const ECurvePointType* kinds, bool isHole,
                  int startIndex, int endIndex);
  // Slot 0 or 1; any other slot is ignored.
  void SetMotif(int slot, const MotifIdentifier& id, SizeI size, bool reverse, bool mirror);
  // A single run; false sews every motif stitch three times.
  void SetRunningStitch(bool single);
  void SetUsingMotif2(bool useSecond, bool centreOnMotif);
  void SetGap(int width, int height);
  void SetOffset(int width, int height);
  // Degrees.
  void SetAngle(int angle);
  void SetStitchLength(int length);
  // Lays the motifs over the shape scaled by sx, sy and replaces points by one joined
  // needle path; false, with no points, when no motif could be placed. As on the motif
  // line, no motif is ever placed: the motif stores of this program never hold one.
  bool MakeMotifFill(IGetMotifByID* getter, double const& sx, double const& sy, bool, std::vector<PointI>& points,
                     double, bool);

  const std::vector<Contour>& Contours() const { return m_contours; }
  const Motif& GetMotif(int slot) const { return m_motifs[slot == 1 ? 1 : 0]; }
  bool TripleRun() const { return m_tripleRun; }
  bool UsingMotif2() const { return m_usingMotif2; }
  bool CentreOnMotif() const { return m_centreOnMotif; }
  SizeI Gap() const { return m_gap; }
  SizeI Offset() const { return m_offset; }
  int Angle() const { return m_angle; }
  int StitchLength() const { return m_stitchLength; }

 private:
  std::vector<Contour> m_contours;
  std::array<Motif, 2> m_motifs{};
  bool m_tripleRun = false;
  bool m_usingMotif2 = false;
  bool m_centreOnMotif = false;
  SizeI m_gap{0, 0};
  SizeI m_offset{0, 0};
  int m_angle = 0;
  int m_stitchLength = 0;
};

}  // namespace MotifRun
