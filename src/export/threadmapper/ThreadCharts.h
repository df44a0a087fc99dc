#pragma once
// The eight compiled-in thread charts. Their rows are generated at build time from the
// palettes in charts/; each builder is a stateless object that returns a fresh copy of its
// chart, in chart order (the order decides ties in colour matching).
#include <cstdint>
#include <span>
#include <vector>

#include "export/threadmapper/ThreadChartRow.h"

namespace KyvSoftware::RorodIdev {

// The export thread ranges by list position.
enum class EThreadRange : std::uint32_t {
  IsacordPoly40 = 0,
  IsafilRayon40 = 1,
  MadeiraPolyNeon40 = 2,
  MadeiraRayon40 = 3,
  RobisonAntonPoly40 = 4,
  RobisonAntonRayon40 = 5,
  SulkyPolyDeco40 = 6,
  SulkyRayon40 = 7,
};

template <EThreadRange R>
struct ThreadChartBuilder {
  std::vector<S> operator()() const;
};

// Defined in the generated chart sources.
template <> std::vector<S> ThreadChartBuilder<EThreadRange::IsacordPoly40>::operator()() const;
template <> std::vector<S> ThreadChartBuilder<EThreadRange::IsafilRayon40>::operator()() const;
template <> std::vector<S> ThreadChartBuilder<EThreadRange::MadeiraPolyNeon40>::operator()() const;
template <> std::vector<S> ThreadChartBuilder<EThreadRange::MadeiraRayon40>::operator()() const;
template <> std::vector<S> ThreadChartBuilder<EThreadRange::RobisonAntonPoly40>::operator()() const;
template <> std::vector<S> ThreadChartBuilder<EThreadRange::RobisonAntonRayon40>::operator()() const;
template <> std::vector<S> ThreadChartBuilder<EThreadRange::SulkyPolyDeco40>::operator()() const;
template <> std::vector<S> ThreadChartBuilder<EThreadRange::SulkyRayon40>::operator()() const;

inline constexpr ThreadChartBuilder<EThreadRange::IsacordPoly40> Make_icord_poly_40{};
inline constexpr ThreadChartBuilder<EThreadRange::IsafilRayon40> Make_isafil_rayon_40{};
inline constexpr ThreadChartBuilder<EThreadRange::MadeiraPolyNeon40> Make_madeira_poly_neon_40{};
inline constexpr ThreadChartBuilder<EThreadRange::MadeiraRayon40> Make_madeira_rayon_40{};
inline constexpr ThreadChartBuilder<EThreadRange::RobisonAntonPoly40> Make_robison_anton_poly_40{};
inline constexpr ThreadChartBuilder<EThreadRange::RobisonAntonRayon40> Make_robison_anton_rayon_40{};
inline constexpr ThreadChartBuilder<EThreadRange::SulkyPolyDeco40> Make_sulky_poly_deco_40{};
inline constexpr ThreadChartBuilder<EThreadRange::SulkyRayon40> Make_sulky_rayon_40{};

// One row as the chart compiler writes it into the constant tables.
struct ThreadChartEntry {
  const char* code;
  const char* name;
  std::int32_t materialIndex;
  std::int32_t weightIndex;
  std::uint32_t colour;
  bool colourUnknown;
};

std::vector<S> MakeChartRows(std::span<const ThreadChartEntry> entries);

}  // namespace KyvSoftware::RorodIdev
