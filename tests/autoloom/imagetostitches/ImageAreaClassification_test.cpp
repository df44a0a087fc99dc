#include "autoloom/imagetostitches/ImageAreaClassification.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AreaListFixture.h"

namespace image_area_classification_test {

using KyvSoftware::CImageArea;
using KyvSoftware::CImageAreaClassification;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;
using Answer = CImageAreaClassification::EAnswer;

namespace {

// A histogram of n bins, zero but for the given (bin, count) entries.
std::vector<int> Bins(int n, std::vector<std::pair<int, int>> counts) {
  std::vector<int> bins(static_cast<std::size_t>(n), 0);
  for (auto [bin, count] : counts) bins[static_cast<std::size_t>(bin)] = count;
  return bins;
}

}  // namespace

TEST(ImageAreaClassification, DecisionOnHistogram) {
  const SizeI large{1000, 1000};
  const struct {
    std::string name;
    std::vector<int> histogram;
    int holes;
    SizeI size;
    bool preferFill;
    int maxSatinBin;
    int answer;
    bool thinBand;
    int windowEnd;
  } cases[] = {
      // One width everywhere, but no hole: never a line or band.
      {"no holes", Bins(6, {{5, 40}}), 0, large, false, 120, Answer::SatinRegion, false, 5},
      {"no holes, fill preferred", Bins(6, {{5, 40}}), 0, large, true, 120, Answer::FillRegion, false, 5},
      {"with a hole", Bins(6, {{5, 40}}), 1, large, true, 120, Answer::RunningLine, true, 5},
      // More bins than half the smaller side (tenths) skip the band test.
      {"6 bins, side 11", Bins(6, {{5, 40}}), 1, {11, 100}, true, 120, Answer::FillRegion, false, 5},
      {"6 bins, side 12", Bins(6, {{5, 40}}), 1, {100, 12}, true, 120, Answer::RunningLine, true, 5},
      // The window of 12 bins ends at 13; bins 0 and 1 lie outside it. 18 of 20 is exactly
      // 90 %: no band.
      {"exactly 90 %", Bins(14, {{0, 2}, {13, 18}}), 1, large, true, 120, Answer::FillRegion, false, 13},
      {"just above 90 %", Bins(14, {{0, 2}, {13, 19}}), 1, large, true, 120, Answer::RunningLine, true, 13},
      {"band at bin 14", Bins(15, {{0, 2}, {14, 19}}), 1, large, true, 120, Answer::BorderBand, true, 14},
      // A band, but 62 bins: flagged, and satin or fill by the longest edge.
      {"62 bins", Bins(62, {{0, 1}, {61, 19}}), 1, large, false, 120, Answer::SatinRegion, true, 61},
      // The window grows upwards over empty bins to 16; an edge 13 bins above it is too far.
      {"edge 13 above", Bins(30, {{5, 100}, {29, 1}}), 1, large, true, 120, Answer::FillRegion, true, 16},
      {"edge 12 above", Bins(29, {{5, 100}, {28, 1}}), 1, large, true, 120, Answer::BorderBand, true, 16},
      // The widest edge that still allows satin.
      {"longest in bin 80", Bins(81, {{10, 5}, {80, 1}}), 0, large, false, 80, Answer::SatinRegion, false, 80},
      {"longest in bin 81", Bins(82, {{10, 5}, {81, 1}}), 0, large, false, 80, Answer::FillRegion, false, 81},
      // Equal largest bins: the window grows from the lower one.
      {"tie", Bins(30, {{3, 10}, {20, 10}}), 1, large, true, 120, Answer::FillRegion, false, 14},
      // The window takes the larger neighbour first: 9 (3) before 11 (2), 11 (2) before 8 (1),
      // 8 (1) before 12 (0), then the upper side on equal counts up to 19.
      {"larger neighbour", Bins(25, {{8, 1}, {9, 3}, {10, 50}, {11, 2}}), 1, large, true, 120, Answer::BorderBand,
       true, 19},
      {"one bin", Bins(1, {{0, 3}}), 1, {2, 2}, true, 120, Answer::RunningLine, true, 0},
  };
  for (const auto& c : cases) {
    CImageAreaClassification classification;
    classification.histogram = c.histogram;
    classification.preferFill = c.preferFill;
    classification.maxSatinBin = c.maxSatinBin;
    bool thinBand = !c.thinBand;
    EXPECT_EQ(classification.DecideObjectType(c.holes, c.size, thinBand), c.answer) << c.name;
    EXPECT_EQ(thinBand, c.thinBand) << c.name;
    EXPECT_EQ(classification.windowEndBin, c.windowEnd) << c.name;
  }
}

TEST(ImageAreaClassification, BinsTruncateAtTenthsOfMillimetres) {
  CImageAreaClassification classification;
  classification.scaleX = 0.125;
  classification.scaleY = 0.5;
  // 8 px along x: 1.0 mm; 7 px: 0.875 mm; 2 px along y: 1.0 mm; (6, 2): 0.75 by 1.0 mm,
  // 1.25 mm.
  std::vector<std::pair<PointI, PointI>> edges{
      {{0, 0}, {8, 0}}, {{7, 3}, {0, 3}}, {{1, 1}, {1, 3}}, {{0, 0}, {6, 2}}};
  classification.CountDistributionOnLength(edges);
  EXPECT_EQ(classification.histogram, Bins(13, {{8, 1}, {10, 2}, {12, 1}}));
  EXPECT_GE(classification.histogram.capacity(), 100u);

  edges.clear();
  classification.CountDistributionOnLength(edges);
  EXPECT_TRUE(classification.histogram.empty());
}

TEST(ImageAreaClassification, AreaFlagAndSize) {
  // A ring of 16 x 16 pixels at 0.5 mm: 80 tenths a side, so up to 40 bins take the band
  // test. All edges 2 px long: 1.0 mm.
  auto area = AreaListFixture::MakeArea({0, 0}, 16, 16, {{0, 0, 16, 16}}, KyvSoftware::CImageToCanConverter::Fill,
                                        true, 0, {{2, 2, 14, 14}});
  std::vector<std::pair<PointI, PointI>> edges(10, {{0, 0}, {0, 2}});
  CImageAreaClassification classification;
  classification.scaleX = classification.scaleY = 0.5;
  EXPECT_EQ(classification.ClassifyImageArea(*area, edges, 1), Answer::RunningLine);
  EXPECT_TRUE(area->HasFlag(CImageArea::ThinBand));

  // No hole: the flag is cleared again.
  EXPECT_EQ(classification.ClassifyImageArea(*area, edges, 0), Answer::FillRegion);
  EXPECT_FALSE(area->HasFlag(CImageArea::ThinBand));

  // Half the smaller side is 40 bins. An edge of sqrt(61) px (3.9 mm, bin 39) still lets
  // the band test run: 10 of 11 edges lie in the window, which ends too far below it.
  edges.push_back({{0, 0}, {5, 6}});
  EXPECT_EQ(classification.ClassifyImageArea(*area, edges, 1), Answer::FillRegion);
  EXPECT_TRUE(area->HasFlag(CImageArea::ThinBand));
  // 8 px (4.0 mm, bin 40) makes 41 bins: no band test at all.
  edges.back() = {{0, 0}, {8, 0}};
  EXPECT_EQ(classification.ClassifyImageArea(*area, edges, 1), Answer::FillRegion);
  EXPECT_FALSE(area->HasFlag(CImageArea::ThinBand));
  area->SetFlag(CImageArea::ThinBand, true);

  // Without pixels or mask nothing is classified and the flag stays.
  area->pixelCount = 0;
  EXPECT_EQ(classification.ClassifyImageArea(*area, edges, 1), Answer::NotClassified);
  EXPECT_TRUE(area->HasFlag(CImageArea::ThinBand));
  CImageArea empty;
  empty.pixelCount = 5;
  EXPECT_EQ(classification.ClassifyImageArea(empty, edges, 1), Answer::NotClassified);
}

}  // namespace image_area_classification_test
