/*
 * Each Serialize handles both directions, and a line's record starts with its motif's record.
 * Reads must follow the order of the writes.
 */
#include "designobjects/motifs/MotifParameters.h"

#include "fundamentals/BaseArchiver.h"

namespace ShapeListObjects::MotifParameters {

void MotifParams::Serialize(KyvSoftware::CBaseArchiver& archiver) {
  if (archiver.IsStoring()) {
    archiver << motifId << motifWidth << motifHeight;
    // Reverse alone gives 1, mirror alone 2, both 3.
    archiver << std::uint8_t((reverse ? 1 : 0) | (mirror ? 2 : 0));
    return;
  }
  std::uint8_t flags = std::uint8_t((reverse ? 1 : 0) | (mirror ? 2 : 0));
  archiver >> motifId >> motifWidth >> motifHeight >> flags;
  reverse = (flags & 1) != 0;
  mirror = (flags & 2) != 0;
}

void MotifLineParams::Serialize(KyvSoftware::CBaseArchiver& archiver) {
  // The qualified name is essential, since a bare Serialize would call this method again without
  // end.
  MotifParams::Serialize(archiver);
  if (archiver.IsStoring()) {
    archiver << stitchLength << std::uint8_t((kerning ? 1 : 0) | (fitToLine ? 2 : 0)) << minimumGap
             << std::uint64_t{stitchType};
    return;
  }
  std::uint8_t flags = std::uint8_t((kerning ? 1 : 0) | (fitToLine ? 2 : 0));
  // The stream holds eight bytes here, so reading straight into the 32-bit field would take too
  // few.
  std::uint64_t type = stitchType;
  archiver >> stitchLength >> flags >> minimumGap >> type;
  kerning = (flags & 1) != 0;
  fitToLine = (flags & 2) != 0;
  stitchType = static_cast<std::uint32_t>(type);
}

}  // namespace ShapeListObjects::MotifParameters
