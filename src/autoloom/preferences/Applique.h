#pragma once
// The applique settings of automatic design: whether applique is wanted, and an area
// object whose applique method, piece margin and placement-line flag are the settings.
#include <string>

#include "autoloom/preferences/CopyableSArea.h"

namespace KyvSoftware {
class CITCParameters;
}

namespace StitchParameters {

struct Applique {
  bool enabled = true;
  CopyableSArea area;  // standard applique by default

  // Replaces the parameters' applique record by a new copy of this one.
  void SetupParameters(KyvSoftware::CITCParameters& parameters) const;
  // "No applique\n" when disabled, else the method's name and a newline ("" for a
  // method without one).
  std::string GetDebugString() const;
};

}  // namespace StitchParameters
