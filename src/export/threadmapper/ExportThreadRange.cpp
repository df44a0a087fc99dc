/*
 * Builds the list of thread ranges the export offers, pairing display names and stored ids with
 * the static chart builders. No chart rows are made here: each range carries a factory that builds
 * its chart when called. The single-chart specialization also supplies its entry in the full list,
 * so its name and id are written once.
 */
#include "export/threadmapper/ExportThreadRange.h"

namespace KyvSoftware::RorodIdev {

template <>
ExportThreadRange MakeThreadRange<EThreadRange::RobisonAntonRayon40>() {
  return MakeThreadRange("Robison-Anton Rayon 40", "ra-rayon-40", 0, false,
                         Make_robison_anton_rayon_40);
}

std::vector<ExportThreadRange> GetExportedThreadRanges() {
  std::vector<ExportThreadRange> ranges;
  ranges.reserve(8);
  // "isacord-rayon-40" names a polyester chart, but stored preferences hold it.
  ranges.push_back(MakeThreadRange("Isacord Poly 40", "isacord-rayon-40", 0, true, Make_icord_poly_40));
  ranges.push_back(MakeThreadRange("Isafil Rayon 40", "isafil-rayon-40", 0, false, Make_isafil_rayon_40));
  ranges.push_back(
      MakeThreadRange("Madeira PolyNeon 40", "madeira-polyneon-40", 0, false, Make_madeira_poly_neon_40));
  ranges.push_back(MakeThreadRange("Madeira Rayon 40", "madeira-rayon-40", 0, false, Make_madeira_rayon_40));
  ranges.push_back(
      MakeThreadRange("Robison-Anton Poly 40", "ra-poly-40", 0, false, Make_robison_anton_poly_40));
  ranges.push_back(MakeThreadRange<EThreadRange::RobisonAntonRayon40>());
  ranges.push_back(
      MakeThreadRange("Sulky Poly Deco 40", "sulky-polydeco-40", 0, false, Make_sulky_poly_deco_40));
  ranges.push_back(MakeThreadRange("Sulky Rayon 40", "sulky-rayon-40", 0, false, Make_sulky_rayon_40));
  // Numbered last, replacing the 0 passed above, so index follows list order; Robison-Anton Rayon,
  // sixth in, gets 5, as in EThreadRange.
  for (std::uint32_t i = 0; i < ranges.size(); ++i) ranges[i].index = i;
  return ranges;
}

}  // namespace KyvSoftware::RorodIdev
