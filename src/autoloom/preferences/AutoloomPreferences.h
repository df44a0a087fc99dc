#pragma once
// The user-facing settings of automatic design: trace settings, border settings with
// their applique and satin settings, and their holder. Each record writes itself into the
// image-to-stitches parameters and describes itself as a short debug text. Lengths are
// tenths of a millimetre.
#include <cstdint>
#include <string>

#include "autoloom/preferences/Applique.h"
#include "designobjects/motifs/MotifParameters.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware {
class CITCParameters;
}

namespace StitchParameters {

struct SatinBorder {
  std::uint32_t density = 4;
  std::uint32_t width = 20;
  std::uint32_t underlay = 1;  // 0 or 1

  // Width, density and underlay into the parameters' satin; their compensation becomes 0.
  void SetupParameters(KyvSoftware::CITCParameters& parameters) const;
};

struct Trace {
  enum EType : std::uint32_t { Light = 0, Heavy = 1, ConstantWidthSatin = 2 };

  std::uint32_t type = Light;
  KyvSoftware::ColourData colour;  // the default thread in fresh preferences
  std::uint32_t runLength = 20;    // of Light and Heavy traces
  SatinBorder satin;               // of Constant Width Satin traces

  void SetupParameters(KyvSoftware::CITCParameters& parameters) const;
  std::string GetDebugString() const;
};

struct Border {
  enum EType : std::uint32_t {
    Satin = 0,
    None = 1,  // nothing written beyond the applique, no type line printed
    Running = 2,
    Double = 3,
    Triple = 4,
    Motif = 5,
  };

  Applique applique;
  std::uint32_t type = Satin;
  SatinBorder satin;
  std::uint32_t runLength = 20;
  std::uint32_t doubleRunLength = 20;
  std::uint32_t tripleRunLength = 20;
  ShapeListObjects::MotifParameters::MotifLineParams motif;
  KyvSoftware::ColourData colour;  // the default thread in fresh preferences

  // The applique record first, then the settings of the border kind.
  void SetupParameters(KyvSoftware::CITCParameters& parameters) const;
  std::string GetDebugString() const;
};

class CAutoloomPreferences {
 public:
  // Trace and border colours are the default thread, looked up on the first construction.
  CAutoloomPreferences();
  ~CAutoloomPreferences();

  Trace trace;
  Border border;
};

}  // namespace StitchParameters
