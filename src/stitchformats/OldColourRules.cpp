#include "stitchformats/OldColourRules.h"

namespace KyvSoftware::StitchAlgorithms {

void ConvertStitchesToOldColourRules(std::vector<CAbsStitch>& stitches,
                                     std::vector<ColourData>& colours) {
  static_cast<void>(stitches);
  static_cast<void>(colours);
}

}  // namespace KyvSoftware::StitchAlgorithms
