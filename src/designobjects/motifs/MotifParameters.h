#pragma once
// The motif settings that objects and engines exchange: which motif, its size and
// orientation, and for a motif line how the motifs are spaced and sewn. Lengths are
// stitch units.
#include <cstdint>

namespace KyvSoftware {
class CBaseArchiver;
}

namespace ShapeListObjects::MotifParameters {

// One motif: its number in the motif stores (0 to 9999 system, 10000 to 19999 user),
// its size and orientation.
struct MotifParams {
  std::uint32_t motifId = 575;
  std::uint32_t motifWidth = 80;
  std::uint32_t motifHeight = 80;
  bool reverse = false;
  bool mirror = false;

  // Writes or reads, by the archiver's direction, 13 bytes: the three numbers as u32,
  // then a flag byte (bit 0 reverse, bit 1 mirror; other bits ignored on reading).
  void Serialize(KyvSoftware::CBaseArchiver& archiver);
};

// A run of motifs laid along a line.
struct MotifLineParams : MotifParams {
  enum EStitchType : std::uint32_t {
    eSingleRun = 0,
    eTripleRun = 1,  // every motif stitch sewn forward, back and forward again
  };

  std::uint32_t minimumGap = 0;  // smallest gap between motifs
  bool fitToLine = false;        // bend the motifs along the line
  std::uint32_t stitchType = eSingleRun;
  std::uint32_t stitchLength = 60;  // running length of the run between motifs
  bool kerning = false;

  // 30 bytes: the motif's 13, u32 stitchLength, a flag byte (bit 0 kerning, bit 1
  // fitToLine), u32 minimumGap, then stitchType as u64 (its low 32 bits kept on reading).
  void Serialize(KyvSoftware::CBaseArchiver& archiver);
};

}  // namespace ShapeListObjects::MotifParameters
