#pragma once
// The clean-up steps and the hoop split that export processing runs, reached through one
// replaceable set so that a caller (a test) can stand in for a step. The defaults are the
// stitch clean-up and split algorithms with the export's fixed arguments.
#include <functional>
#include <vector>

#include "zr4/designcutter/DesignSplitterZr4.h"
#include "stitchformats/Design.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::StitchAlgorithms {

struct CleanupSteps {
  // Each answers false on failure.
  std::function<bool(const std::vector<Zr4::IEmbSubDesign*>&)> removeOverlapZr4;
  std::function<bool(Zr4::IEmbSubDesign&)> colourSortZr4;
  std::function<bool(Zr4::IEmbSubDesign&, int removalSensitivity, int minLength)> removeShortZr4;
  std::function<bool(const std::vector<IDesign*>&)> removeOverlap;
  std::function<bool(IDesign&)> colourSort;
  std::function<bool(IDesign&, int removalSensitivity, int minLength)> removeShort;
  // The split at a hoop area: (design, area, method, tolerance, compensation).
  std::function<std::unique_ptr<StitchAlgorithmsZr4::SplitDesignResult>(
      const Zr4::IEmbSubDesign&, const CommonTypes::RectI&, int, int, int)>
      splitZr4;
  std::function<bool(const IDesign&, const CommonTypes::RectI&, int, int, int, IDesign& first,
                     IDesign& second)>
      split;

  static CleanupSteps Defaults();
};

// The steps in use; Defaults() until replaced. Not synchronised.
const CleanupSteps& GetCleanupSteps();
void SetCleanupSteps(CleanupSteps steps);

// Replaces the steps for its lifetime.
class ScopedCleanupSteps {
 public:
  explicit ScopedCleanupSteps(CleanupSteps steps) : m_saved(GetCleanupSteps()) {
    SetCleanupSteps(std::move(steps));
  }
  ~ScopedCleanupSteps() { SetCleanupSteps(std::move(m_saved)); }
  ScopedCleanupSteps(const ScopedCleanupSteps&) = delete;
  ScopedCleanupSteps& operator=(const ScopedCleanupSteps&) = delete;

 private:
  CleanupSteps m_saved;
};

}  // namespace KyvSoftware::StitchAlgorithms
