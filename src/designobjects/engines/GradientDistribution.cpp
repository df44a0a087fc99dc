/*
 * Turns gradient markers into a row plan by accumulating a step per row and marking a row whenever
 * the sum falls due. The multi-density plan marks empty rows directly. The colour plan first gives
 * every baseDensity-th row to thread 1, then hands some of those rows to the later threads, and
 * may finally map the numbers to a shared thread list. SetDensityData has to come first, since the
 * stored type decides which plan is produced.
 */
#include "designobjects/engines/GradientDistribution.h"

#include <algorithm>
#include <cmath>

namespace KyvSoftware::CanFileManager::Private {

void CGradientDistribution::SetDensityData(const FillDensityData2Ex& data) {
  markers = data.markers;
  type = data.type;
  baseDensity = data.baseDensity;
}

// Bounding the product as a double keeps the cast in range, and a NaN fails the first test and
// gives 0. Position 0.5 of 101 rows gives 50; 1.0 gives rowCount itself, so the result is an
// exclusive end, not always a valid index.
int CGradientDistribution::RowOf(float position, int rowCount) {
  const double row = std::trunc(static_cast<double>(position) * rowCount);
  if (!(row > 0)) return 0;
  if (row > rowCount) return rowCount;
  return static_cast<int>(row);
}

// With baseDensity 4 and a constant step of 1, the sum reaches the threshold 2 at row 1, drops to
// -2 and is due again at row 5. A step of 0.5 widens the gap to eight rows.
double CGradientDistribution::FillLines(std::vector<std::int32_t>& plan, double accumulator,
                                        double halfway, int first, int end, double startStep,
                                        double endStep, int baseDensity, std::int32_t value,
                                        std::int32_t key) {
  const int size = static_cast<int>(plan.size());
  first = std::clamp(first, 0, size);
  end = std::clamp(end, 0, size);
  // Markers on the same row or out of order give an empty range; the sum passes through and the
  // division below is avoided.
  if (end <= first) return accumulator;
  const int n = end - first;
  const double delta = (endStep - startStep) / n;
  double step = startStep;
  const double threshold = baseDensity / 2.0;
  const long window = baseDensity > 0 ? 4L * baseDensity - 1 : 0;
  for (int i = first; i < end; ++i) {
    const int t = i - first;
    accumulator += step;
    if (accumulator >= threshold) {
      // Taken off even when the search below finds no row, so a missed mark is not made up later.
      accumulator -= baseDensity;
      if (plan[static_cast<std::size_t>(i)] == key) {
        plan[static_cast<std::size_t>(i)] = value;
      } else {
        // The due row does not hold key, so look outward one row at a time, the later row first at
        // equal distance, without leaving this segment.
        for (long m = 1; m <= window; ++m) {
          const long up = i + m;
          const long down = i - m;
          if (up >= end && down < first) break;
          if (up < end && plan[static_cast<std::size_t>(up)] == key) {
            plan[static_cast<std::size_t>(up)] = value;
            break;
          }
          if (down >= first && plan[static_cast<std::size_t>(down)] == key) {
            plan[static_cast<std::size_t>(down)] = value;
            break;
          }
        }
      }
    }
    // Changed after the row is handled, so the first row uses startStep. Going from 0 to 1 over 4
    // rows with halfway 0.5, the steps are 0, 0.125, 0.3125 and 0.5625; with halfway 0 they grow
    // evenly.
    step += delta * CurvePostion(static_cast<double>(t) / n, halfway);
  }
  return accumulator;
}

double CGradientDistribution::GetThreadLevel(int t, const std::vector<double>& levels) {
  if (t >= 1 && t <= static_cast<int>(levels.size())) return levels[static_cast<std::size_t>(t - 1)];
  return 0.0;
}

void CGradientDistribution::MonoGradientGenerate(std::vector<std::int32_t>& plan) const {
  if (markers.empty()) return;
  const int rows = static_cast<int>(plan.size());
  std::vector<double> steps;
  // A density of 2 halves the step and so doubles the row gap; 0 is treated as 1 to avoid the
  // division.
  for (const auto& m : markers) steps.push_back(m.density == 0 ? 1.0 : 1.0 / m.density);
  const std::size_t c = markers.size();
  double acc = 0;
  int previous = 0;
  if (markers[0].position != 0) {
    previous = RowOf(markers[0].position, rows);
    // Rows before the first marker keep its step. The returned sum runs on through the later
    // segments, so the spacing does not restart at a marker.
    acc = FillLines(plan, 0, 0, 0, previous, steps[0], steps[0], baseDensity, 1, 0);
  }
  for (std::size_t k = 1; k < c; ++k) {
    const int end = RowOf(markers[k].position, rows);
    acc = FillLines(plan, acc, markers[k].halfWayPosition, previous, end, steps[k - 1], steps[k],
                    baseDensity, 1, 0);
    previous = end;
  }
  if (markers[c - 1].position != 1.0f)
    FillLines(plan, acc, 0, previous, rows, steps[c - 1], steps[c - 1], baseDensity, 1, 0);
}

void CGradientDistribution::ColourGradientGenerate(std::vector<std::int32_t>& plan) const {
  const int c = static_cast<int>(markers.size());
  if (baseDensity <= 0 || c < 2) return;
  const int rows = static_cast<int>(plan.size());
  std::vector<std::vector<double>> levels(static_cast<std::size_t>(c));
  for (int k = 0; k < c; ++k) {
    levels[static_cast<std::size_t>(k)].assign(static_cast<std::size_t>(k + 1), 0.0);
    // Thread k + 1 has level 1 at marker k and 0 at the others, so it fades in from the marker
    // before and out towards the one after.
    levels[static_cast<std::size_t>(k)].back() = 1.0;
  }
  for (int i = 0; i < rows; i += baseDensity) plan[static_cast<std::size_t>(i)] = 1;
  auto level = [&](int t, int k) { return GetThreadLevel(t, levels[static_cast<std::size_t>(k)]); };
  // Only rows still holding 1 are replaced, so later threads never take rows from each other and
  // the stitched rows stay the same. At level 1 with baseDensity 4, rows 1, 5 and 9 fall due and
  // the search picks rows 0, 4 and 8.
  for (int t = 2; t <= c; ++t) {
    double acc = 0;
    int previous = 0;
    if (markers[0].position != 0) {
      previous = RowOf(markers[0].position, rows);
      acc = FillLines(plan, 0, 0, 0, previous, level(t, 0), level(t, 0), baseDensity, t, 1);
    }
    for (int k = 1; k < c; ++k) {
      const int end = RowOf(markers[static_cast<std::size_t>(k)].position, rows);
      acc = FillLines(plan, acc, markers[static_cast<std::size_t>(k)].halfWayPosition, previous,
                      end, level(t, k - 1), level(t, k), baseDensity, t, 1);
      previous = end;
    }
    if (markers[static_cast<std::size_t>(c - 1)].position != 1.0f)
      FillLines(plan, acc, 0, previous, rows, level(t, c - 1), level(t, c - 1), baseDensity, t, 1);
  }
  // With three or more markers, rows from the second marker on that still hold 1 go to the thread
  // of the nearer marker by halves of the segment. This has to follow the loop above, which needs
  // 1 as its key.
  if (c < 3) return;
  for (int k = 1; k < c; ++k) {
    const int from = RowOf(markers[static_cast<std::size_t>(k)].position, rows);
    const int to = k + 1 < c ? RowOf(markers[static_cast<std::size_t>(k + 1)].position, rows) : rows;
    if (to <= from) continue;
    const int half = (to - from) / 2;
    for (int i = from; i < to; ++i) {
      auto& entry = plan[static_cast<std::size_t>(i)];
      if (entry == 1) entry = (i - from) < half ? k + 1 : std::min(k + 2, c);
    }
  }
}

void CGradientDistribution::GetMonoGradientLineDistributions(
    int rowCount, std::vector<std::int32_t>& plan) const {
  if (type != FillDensityData2::eMultiDensity) return;
  plan.assign(static_cast<std::size_t>(std::max(rowCount, 0)), 0);
  MonoGradientGenerate(plan);
}

void CGradientDistribution::GetColourGradientLineDistributions(int rowCount,
                                                               std::vector<CEmbThread>& threads,
                                                               std::vector<std::int32_t>& plan,
                                                               bool perMarker) const {
  if (type != FillDensityData2::eMultiColour) return;
  plan.assign(static_cast<std::size_t>(std::max(rowCount, 0)), 0);
  threads.clear();
  std::vector<std::int32_t> entryOf;
  for (const auto& m : markers) {
    std::size_t entry = threads.size();
    if (!perMarker) {
      for (std::size_t j = 0; j < threads.size(); ++j) {
        if (Zr4::Equal_Simple(m.thread, threads[j], true)) {
          entry = j;
          break;
        }
      }
    }
    if (entry == threads.size()) threads.push_back(m.thread);
    entryOf.push_back(static_cast<std::int32_t>(entry));
  }
  ColourGradientGenerate(plan);
  // Generation numbers threads by marker and uses 1 as a key, so the mapping waits until it is
  // done. Markers red, blue, red give entryOf 0, 1, 0, and a 3 becomes 1.
  if (threads.size() < markers.size()) {
    for (auto& v : plan) {
      if (v > 0 && v <= static_cast<std::int32_t>(entryOf.size()))
        v = entryOf[static_cast<std::size_t>(v - 1)] + 1;
    }
  }
}

void CGradientDistribution::GeneratePreview(ShapeListObjects::IFillStitchDraw& draw, float x,
                                            float y, float width, float height) const {
  if (type == FillDensityData2::eSingleDensity) return;
  draw.FillBackground(0xFFFFFF, x, y, width, height);
  const double w = std::trunc(static_cast<double>(width));
  // A preview is a screen strip; a width beyond any screen draws nothing more useful.
  const int rows = w > 0 ? static_cast<int>(std::min(w, 1.0e6)) : 0;
  std::vector<std::int32_t> plan;
  std::vector<CEmbThread> threads;
  if (type == FillDensityData2::eMultiDensity) {
    plan.assign(static_cast<std::size_t>(rows), 0);
    MonoGradientGenerate(plan);
  } else if (type == FillDensityData2::eMultiColour) {
    // With one entry per marker, the plan values stay marker numbers.
    GetColourGradientLineDistributions(rows, threads, plan, true);
  } else {
    return;
  }
  auto firstColour = [](const CEmbThread& thread) -> std::uint32_t {
    return thread.colours.empty() ? 0 : thread.colours.front().colour;
  };
  for (int i = 0; i < static_cast<int>(plan.size()); ++i) {
    const std::int32_t v = plan[static_cast<std::size_t>(i)];
    if (v == 0) continue;
    std::uint32_t colour = 0xAF644B;
    if (type == FillDensityData2::eMultiDensity) {
      if (!markers.empty()) colour = firstColour(markers.front().thread);
    } else if (v >= 1 && v <= static_cast<std::int32_t>(threads.size())) {
      colour = firstColour(threads[static_cast<std::size_t>(v - 1)]);
    }
    const float lx = x + static_cast<float>(i);
    draw.DrawLine(colour, lx, y, lx, y + height);
  }
}

void GetMonoGradientLineDistributions(const FillDensityData2& data, int rowCount,
                                      std::vector<std::int32_t>& plan) {
  CGradientDistribution distribution;
  distribution.SetDensityData(FillDensityData2Ex(data));
  distribution.GetMonoGradientLineDistributions(rowCount, plan);
}

// The plan comes before the threads here, the reverse of the member's order.
void GetColourGradientLineDistributions(const FillDensityData2& data, int rowCount,
                                        std::vector<std::int32_t>& plan,
                                        std::vector<CEmbThread>& threads) {
  CGradientDistribution distribution;
  distribution.SetDensityData(FillDensityData2Ex(data));
  distribution.GetColourGradientLineDistributions(rowCount, threads, plan, false);
}

}  // namespace KyvSoftware::CanFileManager::Private
