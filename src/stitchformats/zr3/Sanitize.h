#pragma once
// Designs freed of colour blocks that sew nothing: a block without a normal stitch goes,
// with its colour change, its colour and whatever else it held.
#include <memory>
#include <ranges>
#include <vector>

#include "stitchformats/Design.h"

namespace KyvSoftware::StitchAlgorithms {

// False, the design untouched, when every block sews. A design that loses everything
// leaves the pointer empty (the design itself is not changed then); otherwise the design
// keeps its notes and the remaining stitches and colours. Stitches before the first
// colour change always stay.
bool Sanitize(std::shared_ptr<IDesign>& design);

// Each entry as above; when any changed, the entries that became empty leave the list.
template <class Designs = std::vector<std::shared_ptr<IDesign>>>
  requires std::ranges::range<Designs>
bool Sanitize(Designs& designs) {
  bool changed = false;
  std::vector<bool> emptied(designs.size(), false);
  std::size_t i = 0;
  for (auto& entry : designs) {
    std::shared_ptr<IDesign> copy = entry;
    if (copy && Sanitize(copy)) {
      changed = true;
      emptied[i] = !copy;
    }
    ++i;
  }
  if (!changed) return false;
  Designs kept;
  i = 0;
  for (auto& entry : designs)
    if (!emptied[i++]) kept.push_back(entry);
  designs = std::move(kept);
  return true;
}

}  // namespace KyvSoftware::StitchAlgorithms
