#pragma once
// The thread ranges the export offers: one per compiled-in chart, each with a factory of
// thread mappers over a freshly built copy of its chart.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "export/threadmapper/ThreadCharts.h"
#include "export/threadmapper/ThreadMapper.h"

namespace KyvSoftware::RorodIdev {

struct ExportThreadRange {
  std::string name;  // display name, and the manufacturer text of every thread mapped
  std::string id;    // stored in the user preferences; compared byte for byte
  std::uint32_t index = 0;  // position in GetExportedThreadRanges
  bool isDefault = false;   // preselected when a stored id matches no range
  std::function<ThreadMapper()> makeThreadMapper;
};

// The factory keeps a pointer to builder, which must outlive the range (the chart
// builders are static objects). Each factory call builds the chart anew.
template <class Builder>
ExportThreadRange MakeThreadRange(std::string name, std::string id, std::uint32_t index,
                                  bool isDefault, const Builder& builder) {
  const Builder* chart = &builder;
  std::function<ThreadMapper()> factory = [name, chart] {
    return MakeThreadMapperOnDataSet(name, (*chart)());
  };
  return ExportThreadRange{std::move(name), std::move(id), index, isDefault, std::move(factory)};
}

// The range of one chart on its own, with index 0.
template <EThreadRange R>
ExportThreadRange MakeThreadRange();

template <>
ExportThreadRange MakeThreadRange<EThreadRange::RobisonAntonRayon40>();

// The eight ranges in display-name order, index equal to position; builds no chart.
std::vector<ExportThreadRange> GetExportedThreadRanges();

}  // namespace KyvSoftware::RorodIdev
