#pragma once
// Row plans of gradient fills: for every scan row of a fill (after the turn to its stitch
// angle) whether it is stitched and, for colour gradients, with which thread. Entry i of a
// plan stands for the row i rows below the fill's first row; 0 is not stitched, 1 stitched
// (multi-density), k >= 1 stitched with entry k of the thread list (multi-colour).
#include <cstdint>
#include <vector>

#include "designobjects/base/FillDensityData.h"
#include "zr4/emb/EmbThread.h"

namespace ShapeListObjects {

// Host of a plan preview. Colours are 0x00BBGGRR.
class IFillStitchDraw {
 public:
  virtual ~IFillStitchDraw() = default;
  virtual void FillBackground(std::uint32_t colour, float x, float y, float width,
                              float height) = 0;
  virtual void DrawLine(std::uint32_t colour, float x1, float y1, float x2, float y2) = 0;
};

}  // namespace ShapeListObjects

namespace KyvSoftware::CanFileManager::Private {

using ShapeListObjects::Properties::FillDensityData2;
using ShapeListObjects::Properties::FillDensityData2Ex;
using ShapeListObjects::Properties::FillDensityMarker;
using Zr4::CEmbThread;

class CGradientDistribution {
 public:
  void SetDensityData(const FillDensityData2Ex& data);

  // Multi-density data only; any other type leaves the plan untouched.
  void GetMonoGradientLineDistributions(int rowCount, std::vector<std::int32_t>& plan) const;
  // Multi-colour data only; any other type leaves the outputs untouched. Without
  // perMarker, threads Equal_Simple calls equal share one list entry.
  void GetColourGradientLineDistributions(int rowCount, std::vector<CEmbThread>& threads,
                                          std::vector<std::int32_t>& plan, bool perMarker) const;

  // The plan must be sized and zeroed.
  void MonoGradientGenerate(std::vector<std::int32_t>& plan) const;
  void ColourGradientGenerate(std::vector<std::int32_t>& plan) const;

  // Walks rows first .. end - 1 with the step changing from startStep to endStep, shaped
  // by halfway; each time the accumulated steps reach half the base density a row holding
  // key (the nearest within 4 * base - 1 rows) gets value. Row ends are clamped to the
  // plan. Returns the accumulator.
  static double FillLines(std::vector<std::int32_t>& plan, double accumulator, double halfway,
                          int first, int end, double startStep, double endStep, int baseDensity,
                          std::int32_t value, std::int32_t key);
  // Level of thread t (from 1) in a level list; 0 outside it.
  static double GetThreadLevel(int t, const std::vector<double>& levels);
  // Slope factor at relative position x of a segment with half-way position h.
  static double CurvePostion(double x, double h) { return (2.0 * x - 1.0) * h + 1.0; }

  // The plan of trunc(width) rows as vertical lines over a white background; nothing for
  // single density.
  void GeneratePreview(ShapeListObjects::IFillStitchDraw& draw, float x, float y, float width,
                       float height) const;

 private:
  // Row index of a marker position, within 0 .. rowCount (stored positions may stray
  // outside 0 .. 1).
  static int RowOf(float position, int rowCount);

  std::vector<FillDensityMarker> markers;
  std::uint32_t type = FillDensityData2::eSingleDensity;
  std::int32_t baseDensity = 0;
};

void GetMonoGradientLineDistributions(const FillDensityData2& data, int rowCount,
                                      std::vector<std::int32_t>& plan);
void GetColourGradientLineDistributions(const FillDensityData2& data, int rowCount,
                                        std::vector<std::int32_t>& plan,
                                        std::vector<CEmbThread>& threads);

}  // namespace KyvSoftware::CanFileManager::Private
