#pragma once
// Colour to chart thread: a thread mapper answers the thread of the chart row nearest to
// a colour (CdbGetNearestColour2's distance; the first of equally near rows wins).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/threadmapper/ThreadChartRow.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::RorodIdev {

// (red, green, blue) -> thread. Copyable; a copy owns its own chart.
using ThreadMapper = std::function<Zr4::CEmbThread(std::uint8_t, std::uint8_t, std::uint8_t)>;

// The function object behind MakeThreadMapperOnDataSet. Calls only read it, so one mapper
// may serve several threads.
class CThreadMapperOnDataSet {
 public:
  CThreadMapperOnDataSet(std::string rangeName, std::vector<S> rows);

  // An empty chart (or one whose colours are all unknown) answers a black thread of weight
  // 40, material 8 and empty texts; otherwise the nearest row's thread, with the range name
  // as manufacturer.
  Zr4::CEmbThread operator()(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;

  const std::vector<S>& Rows() const { return m_rows; }
  const std::string& RangeName() const { return m_rangeName; }

  static constexpr std::array<std::uint8_t, 9> kWeights{12, 18, 25, 30, 35, 40, 50, 60, 80};
  // Zr4::MaterialType values; index i holds i.
  static constexpr std::array<std::uint8_t, 11> kMaterials{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

 private:
  std::vector<S> m_rows;  // chart order
  std::string m_rangeName;
  std::vector<std::uint32_t> m_matchable;  // rows with a known colour, chart order
};

ThreadMapper MakeThreadMapperOnDataSet(std::string rangeName, std::vector<S> rows);

}  // namespace KyvSoftware::RorodIdev
