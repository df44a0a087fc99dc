#pragma once
// A whole design as a Zr4 file holds it. Copies share the hoop, the background and the
// sub-designs.
#include <memory>
#include <vector>

#include "zr4/emb/EmbSubDesign.h"
#include "zr4/io/DesignRecords.h"

namespace KyvSoftware::Zr4 {

struct Zr4DesignData {
  // Replaces the notation by two blocks, notes then settings (present also when empty):
  // the sub-designs' texts of each kind, their line breaks made U+2028, one line feed
  // between the texts of different sub-designs.
  void CalculateNotation();

  libZr4::Info info;
  std::shared_ptr<const libZr4::Hoop> hoop;              // none: the design has no hoop
  std::shared_ptr<const libZr4::Background> background;  // none: no background picture
  std::vector<std::shared_ptr<IEmbSubDesign>>
      subDesigns;  // in sewing order; null entries are skipped
};

}  // namespace KyvSoftware::Zr4
