/*
 * Hands the whole applique record to the image-to-stitches parameters, whether enabled or not, and
 * describes it in a one-line debug text that names the method only when applique is enabled.
 */
#include "autoloom/preferences/Applique.h"

#include "autoloom/lxcommon/ITCParameters.h"

namespace StitchParameters {

void Applique::SetupParameters(KyvSoftware::CITCParameters& parameters) const {
  parameters.applique.Replace(*this);
}

std::string Applique::GetDebugString() const {
  if (!enabled) return "No applique\n";
  switch (area.GetAppliqueMethod()) {
    case ShapeListObjects::SArea::StandardApplique: return "Standard Applique\n";
    case ShapeListObjects::SArea::PreCutPiece: return "Pre-cut Piece\n";
    case ShapeListObjects::SArea::PrePlacedPiece: return "Pre-placed Piece\n";
    case ShapeListObjects::SArea::CutOut: return "Cut-out\n";
    default: return "";
  }
}

}  // namespace StitchParameters
