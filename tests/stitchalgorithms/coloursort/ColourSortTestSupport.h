#pragma once
// Sub-designs of a few colour blocks for the colour sort, and a sink that records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fundamentals/Progress.h"
#include "stitchalgorithms/designcutter/SplitterTestSupport.h"

namespace KyvSoftware::StitchAlgorithms::Testing {

using namespace KyvSoftware::StitchAlgorithmsZr4::Testing;
using CommonTypes::PointI;

// A block of thread code: its colour stitch at the first point, stitches at the others.
inline DesignBuilder& AddBlock(DesignBuilder& b, const std::string& code,
                               std::initializer_list<PointI> points) {
  auto p = points.begin();
  b.Colour(code, *p);
  for (++p; p != points.end(); ++p) b.Stitch(*p);
  return b;
}

// A horizontal run of stitches 10 apart at height y, from x0 on, count stitches after its
// colour stitch.
inline DesignBuilder& AddRow(DesignBuilder& b, const std::string& code, int x0, int y, int count) {
  b.Colour(code, {x0, y});
  for (int i = 1; i <= count; ++i) b.Stitch({x0 + 10 * i, y});
  return b;
}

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
