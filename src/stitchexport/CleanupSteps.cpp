#include "stitchexport/CleanupSteps.h"

#include "stitchalgorithms/coloursort/ColorSort.h"
#include "stitchalgorithms/coloursort/ColorSortZr4.h"
#include "stitchalgorithms/designcutter/DesignSplitter.h"
#include "stitchalgorithms/removeoverlapstitches/RemoveOverlapStitches.h"
#include "stitchalgorithms/removeoverlapstitches/RemoveOverlapStitchesZr4.h"
#include "stitchalgorithms/removeshortstitches/RemoveShortStitches.h"
#include "stitchalgorithms/removeshortstitches/RemoveShortStitchesZr4.h"

namespace KyvSoftware::StitchAlgorithms {

namespace {

CleanupSteps& Current() {
  static CleanupSteps steps = CleanupSteps::Defaults();
  return steps;
}

}  // namespace

CleanupSteps CleanupSteps::Defaults() {
  CleanupSteps steps;
  // The Zr4 overlap removal keeps a margin of 5; the classic one none.
  steps.removeOverlapZr4 = [](const std::vector<Zr4::IEmbSubDesign*>& designs) {
    return StitchAlgorithmsZr4::RemoveOverlapStitches(designs, true, false, 5, nullptr);
  };
  steps.colourSortZr4 = [](Zr4::IEmbSubDesign& design) { return ColourSortDesign(design, nullptr); };
  // The Zr4 removal answers false also when it found nothing to remove (or no thread
  // to work in); taken as a failure, that would drop the removal for every sub-design on
  // the next attempt, so it counts as success.
  steps.removeShortZr4 = [](Zr4::IEmbSubDesign& design, int sensitivity, int minLength) {
    RemoveShortStitches(&design, sensitivity, minLength, false);
    return true;
  };
  steps.removeOverlap = [](const std::vector<IDesign*>& designs) {
    return RemoveOverlapStitches(designs, true, false, 0, nullptr);
  };
  steps.colourSort = [](IDesign& design) { return ColourSortDesign(&design, nullptr); };
  steps.removeShort = [](IDesign& design, int sensitivity, int minLength) {
    return RemoveShortStitches(&design, sensitivity, minLength, nullptr);
  };
  steps.splitZr4 = [](const Zr4::IEmbSubDesign& design, const CommonTypes::RectI& area, int method,
                      int tolerance, int compensation) {
    return StitchAlgorithmsZr4::SplitDesignIntoTwo(design, area, method, tolerance, compensation,
                                                   StitchAlgorithmsZr4::ESplitDesignContains::Both);
  };
  steps.split = [](const IDesign& design, const CommonTypes::RectI& area, int method, int tolerance,
                   int compensation, IDesign& first, IDesign& second) {
    return SplitDesignIntoTwo(design, area, method, tolerance, compensation, first, second);
  };
  return steps;
}

const CleanupSteps& GetCleanupSteps() { return Current(); }

void SetCleanupSteps(CleanupSteps steps) { Current() = std::move(steps); }

}  // namespace KyvSoftware::StitchAlgorithms
