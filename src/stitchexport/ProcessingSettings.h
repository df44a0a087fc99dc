#pragma once
// The processing part of the export settings: the clean-up steps, the decoration handling,
// mirroring, the progress reports, the Calyx medium, the optimiser's values and the split
// of a design between two hoopings. Plain values, all zero, false or empty until the caller
// fills them.
#include <cstdint>
#include <functional>
#include <string>

namespace KyvSoftware::Export {

struct ProcessingSettings {
  // What happens to bead decorations; stored as its number.
  enum Decoration : std::int32_t {
    kDecorationCentreCrosses = 0,  // placement stitches crossing each bead's centre
    kDecorationLines = 1,          // placement stitches along each bead
    kDecorationLeftOut = 2,
    kDecorationHidden = 3,  // kept, every stitch hidden
  };
  // How strongly short stitches are removed: 0 least, 2 most.
  enum RemovalSens : std::int32_t {
    kRemovalSensLow = 0,
    kRemovalSensMedium = 1,
    kRemovalSensHigh = 2,
  };
  // Where a design is cut between two hoopings: 0 an automatically found line, any
  // other value a straight line.
  enum SplitMethod : std::int32_t {
    kSplitAutomatic = 0,
    kSplitStraight = 1,
  };

  struct CalyxOptions {
    std::wstring driveMountFolder;  // the mounted machine disk or stick
    std::wstring folderPath;        // a folder of the computer
    bool saveToFolder = false;      // write to folderPath instead of the medium
    std::int32_t defaultManufacturer = 0;  // thread brand for the medium's present designs
    bool usb = false;                      // an embroidery stick rather than a floppy disk
  };

  struct OptimizerOptions {
    RemovalSens removalSensChoice = kRemovalSensLow;
    std::int32_t minLength = 0;  // 0.1 mm
  };

  struct SplitOptions {
    // Used as a number of 0.1 mm by which the parts are stretched along a straight cut.
    enum StraightLineCompensation : std::int32_t {};
    std::int32_t intelligentTolerance = 0;
    StraightLineCompensation straightLineCompensation{};
    bool alignmentStitchesForTurnableHoop = false;
  };

  // The sensitivity export processing receives for a choice: 160, 140 or 120; 160 for
  // any other value.
  static int RemovalSensitivity(RemovalSens choice) {
    return choice >= kRemovalSensLow && choice <= kRemovalSensHigh ? 160 - 20 * choice : 160;
  }

  bool combine = false;
  bool removeOverlap = false;
  bool colorSort = false;
  bool optimizeStitchLength = false;
  Decoration decoration = kDecorationCentreCrosses;
  bool flipDesign = false;
  // Called with a count: the steps done, and the range of steps to come.
  std::function<void(int)> stepProgress;
  std::function<void(int)> addRangeProgress;
  CalyxOptions calyxOptions;
  OptimizerOptions optimizerOptions;
  SplitMethod splitMethod = kSplitAutomatic;
  SplitOptions splitOptions;
};

}  // namespace KyvSoftware::Export
