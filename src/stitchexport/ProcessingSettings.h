#pragma once
// The processing part of the export settings.
#include <cstdint>

namespace KyvSoftware::Export {

struct ProcessingSettings {
  // What happens to bead decorations; stored as its number.
  enum Decoration : std::int32_t {
    kDecorationCentreCrosses = 0,  // placement stitches crossing each bead's centre
    kDecorationLines = 1,          // placement stitches along each bead
    kDecorationLeftOut = 2,
    kDecorationHidden = 3,  // kept, every stitch hidden
  };
};

}  // namespace KyvSoftware::Export
