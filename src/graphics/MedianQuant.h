#pragma once
// Median-cut colour reduction. The distinct colours of a picture are split into a binary
// tree of boxes, always splitting the box with the widest channel range at the middle of
// that range. Each split records how many leaves the tree had when it happened, so one
// tree answers the palette and the squared error for every smaller number of colours.
// Sums and squared errors are 64-bit: large varied pictures overflow 32 bits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ARGBu32le.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::Graphics {

// Statistics of one colour box.
class CICRColorStat {
 public:
  static constexpr std::int32_t kAxisUnset = 255;

  virtual ~CICRColorStat() = default;

  void AddColorInfo(const ColourAndCount& colourAndCount);
  // Sets the mean, the widest axis (ties go to blue, then green) and the split value.
  // Does nothing when already done or when the counts sum to 0.
  void Finalize();
  bool IsFinalized() const { return axis != kAxisUnset; }
  // Range of the channel on `axis`; 0 when unset.
  unsigned AxisRange() const;
  static unsigned SquareColorDistance(const ARGBu32le& a, const ARGBu32le& b);

  ARGBu32le mean{0xFF000000u};
  std::uint64_t count = 0;
  std::uint64_t sumRed = 0, sumGreen = 0, sumBlue = 0;
  std::uint8_t minRed = 255, maxRed = 0, minGreen = 255, maxGreen = 0, minBlue = 255, maxBlue = 0;
  std::uint8_t splitValue = 0;
  std::int32_t axis = kAxisUnset;  // 0 red, 1 green, 2 blue
};

// How pixels are sampled.
enum ECICRMedianQuantOptimization : std::int32_t {
  ECICRMedianQuantOptimizationNone = 0,     // every pixel
  ECICRMedianQuantOptimizationBlock8 = 1,   // one jittered sample per 8 x 8 block
  ECICRMedianQuantOptimizationBySize = 2,   // block of 1, 2, 4 or 8 by picture size
};

class CICRMedianQuant {
 public:
  class CColorBinaryTree;
  class CNodeGlobalData;

  // One colour box: a run of the global colours.
  class CNodeLocalData {
   public:
    using Iterator = ColourRange::iterator;

    CNodeLocalData(Iterator begin, Iterator end, CNodeGlobalData& global, std::size_t level);

    // Sorts the run by its axis channel; an unset axis sorts nothing.
    void SortInMaxRange();
    // Splits the sorted run where the axis channel reaches splitValue; false for an
    // unset axis.
    bool SplitInMedian(std::unique_ptr<CNodeLocalData>& lower, std::unique_ptr<CNodeLocalData>& upper,
                       std::size_t level);

    CNodeGlobalData& global;
    CICRColorStat stat;
    Iterator begin, end;
    std::size_t level;  // leaves of the tree when this box was made; 0 for the root
    std::uint64_t squaredError = 0;
  };

  class CColorBinaryTree {
   public:
    CColorBinaryTree() = default;
    CColorBinaryTree(const CColorBinaryTree&) = delete;
    CColorBinaryTree& operator=(const CColorBinaryTree&) = delete;
    virtual ~CColorBinaryTree();

    bool HasChildren() const { return child0 != nullptr; }
    // Depth first over the leaves, counting them; best becomes the splittable leaf with
    // the widest axis range (then the larger count, then the first found).
    CColorBinaryTree* FindNextToSplit(CColorBinaryTree*& best, std::size_t& leafCount);
    void Split(std::size_t level);
    // Over the leaves of the tree cut at `level` colours.
    void GetSE(std::size_t level, std::uint64_t& sum) const;
    void FillColorRange(ColourRange& out, std::size_t level) const;
    // Descends by axis and split value; result = (leaf mean, leaf count).
    void MatchColor(const ARGBu32le& colour, ColourAndCount& result) const;
    bool CreateNodeValue(CNodeLocalData::Iterator begin, CNodeLocalData::Iterator end,
                         CNodeGlobalData& global, std::size_t level);

    std::unique_ptr<CColorBinaryTree> child0, child1;  // both or neither
    CColorBinaryTree* parent = nullptr;
    std::size_t depth = 0;
    std::unique_ptr<CNodeLocalData> value;

   private:
    bool IsLeafAt(std::size_t level) const;
  };

  class CNodeGlobalData {
   public:
    // Builds the tree over `colours` with at most maxLeaves leaves. The boxes refer into
    // `colours`, which must not be resized or replaced while the tree lives.
    bool BuildTree(std::size_t maxLeaves);
    // Mean squared error of the `level`-colour palette; 0 without pixels.
    float GetSE(std::size_t level) const;
    void ResetRoot();

    ColourRange colours;
    std::unique_ptr<CColorBinaryTree> root;
  };

  explicit CICRMedianQuant(ECICRMedianQuantOptimization optimization);
  CICRMedianQuant(const CColourMap32bit* bitmap, ECICRMedianQuantOptimization optimization);
  CICRMedianQuant(const CICRMedianQuant&) = delete;
  CICRMedianQuant& operator=(const CICRMedianQuant&) = delete;
  virtual ~CICRMedianQuant() = default;

  // Replace the global colours with those of the picture (pixels in colour-map layout).
  bool FillRangeFromBitmapABGR(const CColourMap32bit* bitmap);
  // Jittered 8 x 8 sampling in which a pixel with a non-zero weight counts `weight` times;
  // the plain collection when weights is null or weight < 2.
  bool FillRangeFromBitmapABGR(const CColourMap32bit* bitmap, const int* weights, int weight);
  bool RunMedianQ(std::size_t maxColours);
  bool RunMedianQ(std::size_t maxColours, const int* weights, int weight);
  // The palette of `colours` colours; 0 and out untouched without a bitmap.
  std::size_t GetAutoColorRange(ColourRange& out, std::size_t colours) const;
  // Appends the mean squared error of the 1- to `levels`-colour palettes.
  void FillMSEPerLevel(std::vector<float>& out, std::size_t levels) const;

  static bool SortRed(const ColourAndCount& a, const ColourAndCount& b);
  static bool SortGreen(const ColourAndCount& a, const ColourAndCount& b);
  static bool SortBlue(const ColourAndCount& a, const ColourAndCount& b);

  ECICRMedianQuantOptimization optimization;
  bool opaqueOnly = false;  // sampled pixels with alpha below 255 are not counted
  CNodeGlobalData global;
  const CColourMap32bit* bitmap = nullptr;  // not owned
};

// The number of colours chosen from the mean squared errors of the 1- to n-colour
// palettes: one more than the last index of 10 or more whose error exceeds 500, else 10;
// all of them when there are fewer than 11.
std::size_t AutoColourCount(const std::vector<float>& errors);

// Collects the picture's colours into the quantizer (weighted when weights is given),
// builds a 256-leaf tree and answers the palette of the automatic colour count.
bool FillAutoColourRange(const CColourMap32bit* bitmap, const int* weights, int weight,
                         CICRMedianQuant* quantizer, int& autoColours, int& levels,
                         ColourRange& palette);

}  // namespace KyvSoftware::Graphics
