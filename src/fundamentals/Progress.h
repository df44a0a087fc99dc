#pragma once
// Progress of long computations: a sub-range of the whole job handed down to each step,
// and an optional sink that receives whole percents.
#include <cstdint>

namespace KyvSoftware {

struct ProgressBlock {
  double start = 0.0;  // fraction 0..1 of the whole job where this step begins
  double span = 1.0;   // fraction of the whole job this step covers
};

// The system ships no sink; every reporter tolerates a missing one.
class ISubThreadProgress {
 public:
  virtual ~ISubThreadProgress() = default;
  virtual void ReportPercent(std::int32_t percent) = 0;
  // Asked between steps by computations that can stop early; true asks them to stop.
  virtual bool StopRequested() { return false; }

  std::int32_t status = 0;  // 1 once stopped on request, 2 once 100 percent was reported
};

// The percent of fraction f of the current step: (f * span + start) * 100, rounded
// half away from zero.
std::int32_t PercentOfProgress(const ProgressBlock& block, double fraction);

// The reporting side that every engine keeps: the last percent sent (initially -1, so
// the first report always goes out) and the sink, which may be null.
class ProgressReporter {
 public:
  explicit ProgressReporter(ISubThreadProgress* sink = nullptr) : m_sink(sink) {}

  // Caps at 100; repeats of the last percent are not sent.
  void ReportPercent(std::int32_t percent);
  // Nothing is reported without a block.
  void ReportFraction(const ProgressBlock* block, double fraction);

  ISubThreadProgress* Sink() const { return m_sink; }
  std::int32_t LastPercent() const { return m_lastPercent; }

 private:
  ISubThreadProgress* m_sink;
  std::int32_t m_lastPercent = -1;
};

}  // namespace KyvSoftware
