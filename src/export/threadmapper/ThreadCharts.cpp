/*
 * Copies constant chart entries into owned rows in table order; code and name must not be null,
 * since std::strings are built from them.
 */
#include "export/threadmapper/ThreadCharts.h"

namespace KyvSoftware::RorodIdev {

std::vector<S> MakeChartRows(std::span<const ThreadChartEntry> entries) {
  std::vector<S> rows;
  rows.reserve(entries.size());
  for (const ThreadChartEntry& e : entries)
    rows.push_back(S{e.code, e.name, e.materialIndex, e.weightIndex, e.colour, e.colourUnknown});
  return rows;
}

}  // namespace KyvSoftware::RorodIdev
