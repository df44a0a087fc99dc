/*
 * Maps a colour to the nearest thread of one chart. The constructor takes over the rows and lists
 * the positions of those with a known colour; each call searches that list, then builds a thread
 * from the row found. Calls change no member.
 */
#include "export/threadmapper/ThreadMapper.h"

#include <cassert>
#include <utility>

#include "designobjects/base/ThreadColourComparison.h"

namespace KyvSoftware::RorodIdev {

CThreadMapperOnDataSet::CThreadMapperOnDataSet(std::string rangeName, std::vector<S> rows)
    : m_rows(std::move(rows)), m_rangeName(std::move(rangeName)) {
  m_matchable.reserve(m_rows.size());
  for (std::uint32_t i = 0; i < m_rows.size(); ++i) {
    const S& row = m_rows[i];
    // The lookup uses both indices directly on kMaterials and kWeights, so they must lie inside
    // those tables.
    assert(row.materialIndex >= 0 && row.materialIndex < static_cast<int>(kMaterials.size()) &&
           "chart row material index out of range");
    assert(row.weightIndex >= 0 && row.weightIndex < static_cast<int>(kWeights.size()) &&
           "chart row weight index out of range");
    // Positions rather than pointers, so they stay valid when the mapper is copied or moved with
    // its rows.
    if (!row.colourUnknown) m_matchable.push_back(i);
  }
}

Zr4::CEmbThread CThreadMapperOnDataSet::operator()(std::uint8_t red, std::uint8_t green,
                                                   std::uint8_t blue) const {
  const PaletteColourAt colourAt = [this](std::uint32_t index, std::uint8_t& r, std::uint8_t& g,
                                          std::uint8_t& b) {
    // index counts matchable rows, not chart rows: if only row 0 lacks a colour, index 0 reads row
    // 1.
    const std::uint32_t colour = m_rows[m_matchable[index]].colour;
    r = static_cast<std::uint8_t>(colour & 0xFF);
    g = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
    b = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
  };
  const std::uint32_t found = CdbGetNearestColour2(
      red, green, blue, colourAt, static_cast<std::uint32_t>(m_matchable.size()));
  // With no matchable row the size is 0, so every result ends here before m_matchable is indexed.
  if (found >= m_matchable.size()) return Zr4::MakeEmbThread(0, 0, 0, 40, Zr4::kMaterialRayon, "", "", "");

  const S& row = m_rows[m_matchable[found]];
  // Weight and material are provisional, replaced below from the row; weightIndex 5 gives 40, 0
  // gives 12.
  Zr4::CEmbThread thread = Zr4::MakeEmbThread(
      static_cast<std::uint8_t>(row.colour & 0xFF), static_cast<std::uint8_t>((row.colour >> 8) & 0xFF),
      static_cast<std::uint8_t>((row.colour >> 16) & 0xFF), 40, Zr4::kMaterialRayon, "", "", "");
  thread.manufacturerName = m_rangeName;
  thread.serialNumber = row.code;
  thread.nickName = row.name;
  thread.materialType = static_cast<Zr4::MaterialType>(kMaterials[row.materialIndex]);
  thread.threadWeight = kWeights[row.weightIndex];
  return thread;
}

ThreadMapper MakeThreadMapperOnDataSet(std::string rangeName, std::vector<S> rows) {
  return CThreadMapperOnDataSet(std::move(rangeName), std::move(rows));
}

}  // namespace KyvSoftware::RorodIdev
