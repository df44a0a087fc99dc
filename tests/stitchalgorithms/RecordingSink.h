#pragma once
// A progress sink that keeps every percent reported and can ask the work to stop.
#include <cstdint>
#include <vector>

#include "fundamentals/Progress.h"

namespace KyvSoftware::StitchAlgorithms::Testing {

class RecordingSink : public ISubThreadProgress {
 public:
  explicit RecordingSink(int stopAtQuery = -1) : m_stopAtQuery(stopAtQuery) {}
  void ReportPercent(std::int32_t percent) override { percents.push_back(percent); }
  // From the given query on, as a sink that was asked to stop keeps asking.
  bool StopRequested() override { return m_stopAtQuery > 0 && ++m_queries >= m_stopAtQuery; }
  std::vector<int> percents;

 private:
  int m_stopAtQuery;
  int m_queries = 0;
};

}  // namespace KyvSoftware::StitchAlgorithms::Testing
