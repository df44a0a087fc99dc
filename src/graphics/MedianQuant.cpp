/*
 * Reduces the colours of a picture to a palette by cutting the RGB cube into boxes. The pixels,
 * whole or sampled, are first counted into global.colours; BuildTree then keeps cutting the box
 * with the widest channel range, and the nodes hold iterator ranges into that one list. The
 * colours therefore have to be filled before the tree is built, and a refill needs a new tree
 * before further splits. Children are stamped with the leaf count at their split, which lets a
 * single tree answer palette and error queries for smaller colour counts too. FillAutoColourRange
 * uses this to pick a colour count from the error curve.
 */
#include "graphics/MedianQuant.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <queue>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fundamentals/WorkPool.h"
#include "graphics/ColorCount.h"
#include "graphics/ValueCounts.h"

namespace KyvSoftware::Graphics {

namespace {

std::uint8_t ChannelOnAxis(const ARGBu32le& colour, std::int32_t axis) {
  switch (axis) {
    case 0: return colour.red();
    case 1: return colour.green();
    default: return colour.blue();
  }
}

// One pixel of the picture picked per s x s block (s a power of two), with a fixed
// pseudo-random offset sequence so that runs are repeatable.
template <class Count>
void JitteredSampling(const CColourMap32bit& bitmap, std::uint32_t s, bool opaqueOnly, Count&& count) {
  const CommonTypes::SizeI size = bitmap.GetSize();
  const std::uint32_t width = std::uint32_t(size.width), height = std::uint32_t(size.height);
  const std::uint32_t* pixels = bitmap.GetData();
  // The fixed start value is what makes two runs over the same picture pick the same pixels.
  std::uint32_t x = 1000;
  // 64-bit counters keep the additions of s from wrapping for sizes near the 32-bit limit.
  for (std::uint64_t y0 = 0; y0 < height; y0 += s) {
    for (std::uint64_t x0 = 0; x0 < width; x0 += s) {
      x = x * 1664525u + 1013904223u;
      // The top four bits are used because the low bits of such a generator repeat with short
      // periods. They give 0 to 15, so the mask reaches the whole block only for s up to 16.
      const std::uint32_t dx = (x >> 28) & (s - 1);
      x = x * 1664525u + 1013904223u;
      const std::uint32_t dy = (x >> 28) & (s - 1);
      // Blocks cut off by the right or bottom edge clamp to the last pixel: with width 10 and s =
      // 8, the block at 8 with dx = 5 gives column 9, not 13.
      const std::uint64_t column = x0 + dx < width ? x0 + dx : width - 1;
      const std::uint64_t row = y0 + dy < height ? y0 + dy : height - 1;
      const std::uint64_t index = row * width + column;
      const ARGBu32le colour = ARGBu32le::FromABGR(pixels[index]);
      // A block whose pick is not opaque counts for nothing; no second pixel is tried. The offsets
      // were drawn before this test, so a skip does not shift the later blocks.
      if (opaqueOnly && colour.alpha() != 255) continue;
      count(colour, index);
    }
  }
}

// EndOfValueRun, sixteen pixels a step, with the place of the first other pixel taken from
// the comparison's mask rather than pixel by pixel.
std::size_t EndOfRun(const std::uint32_t* pixels, std::size_t from, std::size_t to, std::uint32_t value) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  auto same = [&](std::size_t at) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + at)), v);
  };
  for (; i + 16 <= to; i += 16) {
    // One byte per pixel, in order, all ones where the pixel is value.
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(same(i), same(i + 4)), _mm_packs_epi32(same(i + 8), same(i + 12)));
    // Signed saturation keeps -1 and 0 as they are through both packs, so bit k of the mask stands
    // for pixel i + k. If the first five pixels match and the sixth does not, the lowest set bit
    // of other is 5 and the run ends at i + 5.
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(bytes)) & 0xFFFFu;
    if (other != 0) return i + static_cast<std::size_t>(std::countr_zero(other));
  }
  for (; i + 4 <= to; i += 4) {
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(same(i)))) & 0xFu;
    if (other != 0) return i + static_cast<std::size_t>(std::countr_zero(other));
  }
#endif
  while (i < to && pixels[i] == value) ++i;
  // Equals to when the run reaches the end of the range.
  return i;
}

// Runs of one pixel value in [from, to), each counted at once: count(value, pixels).
template <class Count>
void ForEachValueRun(const std::uint32_t* pixels, std::size_t from, std::size_t to, Count&& count) {
  for (std::size_t i = from; i < to;) {
    // The search starts at i + 1 because pixel i matches itself, so end is always past i and the
    // loop moves on. The pixels A A A B give count(A, 3) and count(B, 1).
    const std::size_t end = EndOfRun(pixels, i + 1, to, pixels[i]);
    count(pixels[i], end - i);
    i = end;
  }
}

void InsertTimes(CColorCount& counter, std::uint32_t pixel, std::uint64_t times) {
  const ARGBu32le colour = ARGBu32le::FromABGR(pixel);
  // Counts saturate: a total given in pieces ends where it would given at once.
  for (std::uint64_t left = times; left != 0;) {
    // InsertColor is given 32-bit pieces: 5,000,000,000 goes in as 4,294,967,295 and then
    // 705,032,705.
    const std::uint32_t piece = std::uint32_t(std::min<std::uint64_t>(left, 0xFFFFFFFFu));
    counter.InsertColor(colour, piece);
    left -= piece;
  }
}

void CountEveryPixel(const CColourMap32bit& bitmap, CColorCount& counter) {
  const CommonTypes::SizeI size = bitmap.GetSize();
  const std::size_t n = std::size_t(std::uint32_t(size.width)) * std::uint32_t(size.height);
  const std::uint32_t* pixels = bitmap.GetData();
  constexpr std::size_t kStretch = std::size_t{1} << 22;
  // Below two full stretches (8,388,608 pixels), or with one thread, the runs go straight into the
  // counter without the tables in between.
  if (n < 2 * kStretch || WorkPool::Shared().Threads() < 2) {
    ForEachValueRun(pixels, 0, n, [&](std::uint32_t pixel, std::size_t times) { InsertTimes(counter, pixel, times); });
    return;
  }
  // A large picture counted in stretches on the cores, then the totals in the order the
  // values first came: a leaf of the tree keeps the first colour it was given.
  const std::size_t stretches = (n + kStretch - 1) / kStretch;
  std::vector<ValueCounts> counts(stretches);
  ForEachStretchOnCores(n, kStretch, [&](std::size_t from, std::size_t to) {
    // Dividing by kStretch gives each stretch a table of its own, so the threads need no lock.
    // This relies on from being a multiple of kStretch.
    ValueCounts& mine = counts[from / kStretch];
    ForEachValueRun(pixels, from, to, [&](std::uint32_t pixel, std::size_t times) { mine.Add(pixel, times); });
  });
  ValueCounts totals;
  // Going through the stretches in picture order keeps the result independent of which thread
  // finished first, and joins runs that were cut at a stretch border.
  for (const ValueCounts& stretch : counts)
    for (const auto& [pixel, times] : stretch.Entries()) totals.Add(pixel, times);
  for (const auto& [pixel, times] : totals.Entries()) InsertTimes(counter, pixel, times);
}

// First of 1, 2, 4, 8 that samples fewer than a million pixels; 8 if none does.
std::uint32_t BlockSizeForPicture(const CColourMap32bit& bitmap) {
  const CommonTypes::SizeI size = bitmap.GetSize();
  const std::uint64_t width = std::uint32_t(size.width), height = std::uint32_t(size.height);
  // A 4000 x 3000 picture has 12 million pixels at s = 1 and 3 million blocks at s = 2, but
  // 750,000 at s = 4, so 4 is returned.
  for (std::uint32_t s = 1; s < 8; s *= 2)
    if ((width / s) * (height / s) < 1000000) return s;
  return 8;
}

}  // namespace

// ---------------------------------------------------------------------------- CICRColorStat

void CICRColorStat::AddColorInfo(const ColourAndCount& colourAndCount) {
  const ARGBu32le c = colourAndCount.first;
  const std::uint64_t n = colourAndCount.second;
  // The sums weigh a colour by its count, but the bounds below do not: one stray pixel widens the
  // box as much as a thousand would.
  count += n;
  sumRed += n * c.red();
  sumGreen += n * c.green();
  sumBlue += n * c.blue();
  auto widen = [](std::uint8_t v, std::uint8_t& lo, std::uint8_t& hi) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  widen(c.red(), minRed, maxRed);
  widen(c.green(), minGreen, maxGreen);
  widen(c.blue(), minBlue, maxBlue);
}

// The width of the box along the axis chosen by Finalize. Zero means there is nothing to split,
// either because no axis was chosen or because the box holds a single RGB colour.
unsigned CICRColorStat::AxisRange() const {
  switch (axis) {
    case 0: return unsigned(maxRed) - minRed;
    case 1: return unsigned(maxGreen) - minGreen;
    case 2: return unsigned(maxBlue) - minBlue;
    default: return 0;
  }
}

// Turns the gathered sums and bounds into the mean, the split axis and the split value. It must
// run after the last AddColorInfo; an empty box is left as it is, which also avoids dividing by
// zero.
void CICRColorStat::Finalize() {
  if (IsFinalized() || count == 0) return;
  mean = {0xFF000000u | std::uint32_t(sumRed / count) << 16 | std::uint32_t(sumGreen / count) << 8 |
          std::uint32_t(sumBlue / count)};
  const int redRange = maxRed - minRed, greenRange = maxGreen - minGreen, blueRange = maxBlue - minBlue;
  int range = redRange;
  axis = 0;
  // With >=, ties go to the later channel: ranges of 30, 30 and 12 choose green, and three equal
  // ranges choose blue.
  if (greenRange >= range) {
    axis = 1;
    range = greenRange;
  }
  if (blueRange >= range) axis = 2;
  const std::uint8_t lo = axis == 0 ? minRed : axis == 1 ? minGreen : minBlue;
  const std::uint8_t hi = axis == 0 ? maxRed : axis == 1 ? maxGreen : maxBlue;
  if (count == 1) {
    splitValue = hi;
  } else {
    // The cut is the middle of the range, not the median of the pixels. Bounds 10 and 20 give 15;
    // bounds 10 and 11 give 10, which equals lo and is raised to 11. The value thus lies above lo
    // whenever the box has a width, so neither half ends up empty.
    const std::uint8_t v = std::uint8_t((unsigned(lo) + hi) / 2);
    splitValue = v == lo ? hi : v;
  }
}

// Alpha plays no part. The largest result is 3 * 255 * 255 = 195,075, which fits an int.
unsigned CICRColorStat::SquareColorDistance(const ARGBu32le& a, const ARGBu32le& b) {
  const int dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
  return unsigned(dr * dr + dg * dg + db * db);
}

// --------------------------------------------------------------------------- CNodeLocalData

CICRMedianQuant::CNodeLocalData::CNodeLocalData(Iterator begin_, Iterator end_,
                                                CNodeGlobalData& global_, std::size_t level_)
    : global(global_), begin(begin_), end(end_), level(level_) {
  // Two passes are needed, since the error is measured from the mean, which is known only after
  // Finalize.
  for (auto it = begin; it != end; ++it) stat.AddColorInfo(*it);
  stat.Finalize();
  for (auto it = begin; it != end; ++it)
    squaredError += std::uint64_t{it->second} * CICRColorStat::SquareColorDistance(stat.mean, it->first);
}

// Reorders only this node's own stretch of the shared colour list, so the ranges of other leaves
// stay valid. The totals of the nodes above do not depend on the order within it.
void CICRMedianQuant::CNodeLocalData::SortInMaxRange() {
  switch (stat.axis) {
    // The comparisons of SortRed, SortGreen and SortBlue, written where the compiler can
    // inline them.
    case 0:
      std::sort(begin, end, [](const ColourAndCount& a, const ColourAndCount& b) { return a.first.red() < b.first.red(); });
      break;
    case 1:
      std::sort(begin, end,
                [](const ColourAndCount& a, const ColourAndCount& b) { return a.first.green() < b.first.green(); });
      break;
    case 2:
      std::sort(begin, end, [](const ColourAndCount& a, const ColourAndCount& b) { return a.first.blue() < b.first.blue(); });
      break;
    default: break;
  }
}

// Needs the range sorted by SortInMaxRange first, because one position divides it: sorted reds 10,
// 12, 15, 20 with split value 15 become {10, 12} and {15, 20}. Both halves are stamped with
// level_. Without a chosen axis it returns false and creates nothing.
bool CICRMedianQuant::CNodeLocalData::SplitInMedian(std::unique_ptr<CNodeLocalData>& lower,
                                                    std::unique_ptr<CNodeLocalData>& upper,
                                                    std::size_t level_) {
  const std::int32_t axis = stat.axis;
  if (axis < 0 || axis > 2) return false;
  const std::uint8_t split = stat.splitValue;
  const Iterator p = std::find_if(begin, end, [&](const ColourAndCount& c) {
    return ChannelOnAxis(c.first, axis) >= split;
  });
  lower = std::make_unique<CNodeLocalData>(begin, p, global, level_);
  upper = std::make_unique<CNodeLocalData>(p, end, global, level_);
  return true;
}

// ------------------------------------------------------------------------- CColorBinaryTree

CICRMedianQuant::CColorBinaryTree::~CColorBinaryTree() {
  value.reset();
  child1.reset();
  child0.reset();
}

// Depth-first search for the leaf with the widest range, then the most pixels; on a full tie the
// earlier leaf stays. best and leafCount accumulate over the recursion, so the caller sets them to
// null and zero.
CICRMedianQuant::CColorBinaryTree* CICRMedianQuant::CColorBinaryTree::FindNextToSplit(
    CColorBinaryTree*& best, std::size_t& leafCount) {
  if (HasChildren()) {
    child0->FindNextToSplit(best, leafCount);
    child1->FindNextToSplit(best, leafCount);
    return best;
  }
  // Counted before the tests below, so leaves that cannot be split are in the total as well.
  ++leafCount;
  if (!value || !value->stat.IsFinalized()) return best;
  const CICRColorStat& s = value->stat;
  const unsigned range = s.AxisRange();
  if (range == 0) return best;
  if (best == nullptr) {
    best = this;
    return best;
  }
  const CICRColorStat& b = best->value->stat;
  const unsigned bestRange = b.AxisRange();
  if (range > bestRange || (range == bestRange && s.count > b.count)) best = this;
  return best;
}

// level is the number of leaves before this split; IsLeafAt depends on it. On failure the node
// simply stays a leaf, which the caller can tell from HasChildren.
void CICRMedianQuant::CColorBinaryTree::Split(std::size_t level) {
  if (!value || HasChildren()) return;
  value->SortInMaxRange();
  std::unique_ptr<CNodeLocalData> lower, upper;
  if (!value->SplitInMedian(lower, upper, level)) return;
  child0 = std::make_unique<CColorBinaryTree>();
  child1 = std::make_unique<CColorBinaryTree>();
  child0->value = std::move(lower);
  child1->value = std::move(upper);
  child0->parent = child1->parent = this;
  child0->depth = child1->depth = depth + 1;
}

// Example: a split made at 3 leaves stamps its children with 3 and yields the fourth leaf. For
// level 3, 3 + 1 > 3 makes the node a leaf; for level 4 the walk goes on into the children. Stamps
// grow down the tree, so stopping here leaves out the later splits below as well.
bool CICRMedianQuant::CColorBinaryTree::IsLeafAt(std::size_t level) const {
  // A split made when the tree already had `level` or more leaves is not in the
  // `level`-colour palette.
  return !HasChildren() || !child0->value || child0->value->level + 1 > level;
}

// Adds to sum, which the caller has to clear first.
void CICRMedianQuant::CColorBinaryTree::GetSE(std::size_t level, std::uint64_t& sum) const {
  if (IsLeafAt(level)) {
    if (value) sum += value->squaredError;
    return;
  }
  child0->GetSE(level, sum);
  child1->GetSE(level, sum);
}

// Appends the box means in tree order. The 1 is a fixed entry, not the number of pixels in the
// box.
void CICRMedianQuant::CColorBinaryTree::FillColorRange(ColourRange& out, std::size_t level) const {
  if (IsLeafAt(level)) {
    if (value) out.emplace_back(value->stat.mean, 1u);
    return;
  }
  child0->FillColorRange(out, level);
  child1->FillColorRange(out, level);
}

// Walks the whole tree regardless of level, with the same "below splitValue" test that divided the
// colours, so a counted colour returns to its own box. The answer is that box's mean, which need
// not be the nearest palette colour. A colour that was never counted still ends in some leaf.
void CICRMedianQuant::CColorBinaryTree::MatchColor(const ARGBu32le& colour, ColourAndCount& result) const {
  const CColorBinaryTree* node = this;
  while (node->HasChildren()) {
    const CICRColorStat& s = node->value->stat;
    node = ChannelOnAxis(colour, s.axis) < s.splitValue ? node->child0.get() : node->child1.get();
  }
  if (node->value) result = {node->value->stat.mean, std::uint32_t(node->value->stat.count)};
}

bool CICRMedianQuant::CColorBinaryTree::CreateNodeValue(CNodeLocalData::Iterator begin,
                                                        CNodeLocalData::Iterator end,
                                                        CNodeGlobalData& global, std::size_t level) {
  value = std::make_unique<CNodeLocalData>(begin, end, global, level);
  return value != nullptr;
}

// -------------------------------------------------------------------------- CNodeGlobalData

void CICRMedianQuant::CNodeGlobalData::ResetRoot() { root = std::make_unique<CColorBinaryTree>(); }

// Returns true even with fewer than maxLeaves leaves, which happens once the remaining boxes hold
// one RGB colour each. A limit of 0 or 1 leaves just the root.
bool CICRMedianQuant::CNodeGlobalData::BuildTree(std::size_t maxLeaves) {
  ResetRoot();
  if (!root->CreateNodeValue(colours.begin(), colours.end(), *this, 0)) return false;
  // The leaf FindNextToSplit would choose, kept in a heap instead of walking the whole tree
  // per split (quadratic for many colours). Leaves are never empty and cover the colours in
  // tree order, so the start of a leaf's run stands for its place in the depth-first walk.
  struct Candidate {
    unsigned range;
    std::uint64_t count;
    std::ptrdiff_t start;
    CColorBinaryTree* node;
    bool operator<(const Candidate& o) const {  // "comes later" for the max-heap
      if (range != o.range) return range < o.range;
      if (count != o.count) return count < o.count;
      // Reversed on purpose: the heap yields its greatest element, and on a full tie the leaf that
      // starts first must win.
      return start > o.start;
    }
  };
  std::priority_queue<Candidate> candidates;
  auto offer = [&](CColorBinaryTree* node) {
    if (!node->value || !node->value->stat.IsFinalized()) return;
    const unsigned range = node->value->stat.AxisRange();
    if (range == 0) return;
    // The offset stays valid while the node waits, because later sorts move colours only inside
    // the leaf being split.
    candidates.push({range, node->value->stat.count, node->value->begin - colours.begin(), node});
  };
  offer(root.get());
  std::size_t leafCount = 1;
  while (!candidates.empty() && leafCount < maxLeaves) {
    CColorBinaryTree* best = candidates.top().node;
    candidates.pop();
    // The count goes in before it is raised, so the first split is stamped 1 and belongs to
    // palettes of two or more colours.
    best->Split(leafCount);
    if (!best->HasChildren()) break;  // cannot happen for a finalized box with a range
    ++leafCount;
    offer(best->child0.get());
    offer(best->child1.get());
  }
  return true;
}

// Mean squared error per counted pixel for a palette of level colours; sampling and weights affect
// both the sum and the divisor. Zero without a tree or without colours.
float CICRMedianQuant::CNodeGlobalData::GetSE(std::size_t level) const {
  if (!root || !root->value || root->value->stat.count == 0) return 0.0f;
  std::uint64_t sum = 0;
  root->GetSE(level, sum);
  return float(sum) / float(root->value->stat.count);
}

// -------------------------------------------------------------------------- CICRMedianQuant

CICRMedianQuant::CICRMedianQuant(ECICRMedianQuantOptimization optimization_)
    : optimization(optimization_) {}

// Only the pointer is kept, so the picture has to live until the colours have been read from it.
CICRMedianQuant::CICRMedianQuant(const CColourMap32bit* bitmap_,
                                 ECICRMedianQuantOptimization optimization_)
    : optimization(optimization_), bitmap(bitmap_) {}

// A null source is not an error: the colour list becomes empty and the result is still true.
bool CICRMedianQuant::FillRangeFromBitmapABGR(const CColourMap32bit* source) {
  CColorCount counter;
  if (source != nullptr) {
    auto countOne = [&](const ARGBu32le& colour, std::uint64_t) { counter.InsertColor(colour); };
    switch (optimization) {
      case ECICRMedianQuantOptimizationNone: CountEveryPixel(*source, counter); break;
      case ECICRMedianQuantOptimizationBlock8: JitteredSampling(*source, 8, opaqueOnly, countOne); break;
      case ECICRMedianQuantOptimizationBySize: {
        const std::uint32_t s = BlockSizeForPicture(*source);
        // At s = 1 every pixel would be visited anyway, and counting by runs needs fewer
        // insertions.
        if (s == 1) CountEveryPixel(*source, counter);
        else JitteredSampling(*source, s, opaqueOnly, countOne);
        break;
      }
      default: break;
    }
  }
  global.colours.clear();
  counter.FillColorRange(global.colours);
  return true;
}

bool CICRMedianQuant::FillRangeFromBitmapABGR(const CColourMap32bit* source, const int* weights,
                                              int weight) {
  // A weight below 2 could not raise a pixel above the normal count of 1, so the plain fill is
  // used, with the chosen optimization. From 2 on, sampling is always one pixel per 8 x 8 block.
  if (weights == nullptr || weight < 2) return FillRangeFromBitmapABGR(source);
  CColorCount counter;
  if (source != nullptr)
    JitteredSampling(*source, 8, opaqueOnly, [&](const ARGBu32le& colour, std::uint64_t index) {
      // weights is indexed like the pixels, row by row, and needs width * height entries. With
      // weight 5, a picked pixel whose entry is not 0 counts as five.
      counter.InsertColor(colour, weights[index] != 0 ? std::uint32_t(weight) : 1u);
    });
  global.colours.clear();
  counter.FillColorRange(global.colours);
  return true;
}

bool CICRMedianQuant::RunMedianQ(std::size_t maxColours) {
  FillRangeFromBitmapABGR(bitmap);
  return global.BuildTree(maxColours);
}

bool CICRMedianQuant::RunMedianQ(std::size_t maxColours, const int* weights, int weight) {
  FillRangeFromBitmapABGR(bitmap, weights, weight);
  return global.BuildTree(maxColours);
}

// Reads the palette from the tree built last. Asking for more colours than it has leaves gives
// them all. Without a bitmap, out is not even cleared.
std::size_t CICRMedianQuant::GetAutoColorRange(ColourRange& out, std::size_t colours) const {
  if (bitmap == nullptr) return 0;
  out.clear();
  if (global.root) global.root->FillColorRange(out, colours);
  return out.size();
}

// Appends, so only with an empty out does entry n - 1 hold the error for n colours.
void CICRMedianQuant::FillMSEPerLevel(std::vector<float>& out, std::size_t levels) const {
  for (std::size_t n = 1; n <= levels; ++n) out.push_back(global.GetSE(n));
}

bool CICRMedianQuant::SortRed(const ColourAndCount& a, const ColourAndCount& b) {
  return a.first.red() < b.first.red();
}
bool CICRMedianQuant::SortGreen(const ColourAndCount& a, const ColourAndCount& b) {
  return a.first.green() < b.first.green();
}
bool CICRMedianQuant::SortBlue(const ColourAndCount& a, const ColourAndCount& b) {
  return a.first.blue() < b.first.blue();
}

// ------------------------------------------------------------------- automatic colour count

std::size_t AutoColourCount(const std::vector<float>& errors) {
  // errors[k] belongs to k + 1 colours. Up to ten entries, every colour is kept.
  if (errors.size() < 11) return errors.size();
  // Searches from the end for the largest count whose error is still above 500: if index 19 is the
  // last such entry, the answer is 20. The lowest index tested is 10, so the result here is at
  // least 10.
  for (std::size_t k = errors.size(); k-- > 10;)
    if (errors[k] > 500.0f) return k + 1;
  return 10;
}

bool FillAutoColourRange(const CColourMap32bit* bitmap, const int* weights, int weight,
                         CICRMedianQuant* quantizer, int& autoColours, int& levels,
                         ColourRange& palette) {
  // The palette is emptied even when the call fails; autoColours and levels then keep their old
  // values.
  palette.clear();
  if (quantizer == nullptr) return false;
  quantizer->bitmap = bitmap;
  if (weights != nullptr) quantizer->FillRangeFromBitmapABGR(bitmap, weights, weight);
  else quantizer->FillRangeFromBitmapABGR(bitmap);
  auto& global = quantizer->global;
  // One tree of up to 256 leaves serves all the queries below, with no rebuild per colour count.
  global.BuildTree(256);
  ColourRange full;
  global.root->FillColorRange(full, 256);
  std::vector<float> errors;
  // full is needed only for its size, the number of leaves. If no colour was counted, the root
  // still gives one entry with error 0, so the palette has one colour.
  for (std::size_t n = 1; n <= full.size(); ++n) errors.push_back(global.GetSE(n));
  const std::size_t count = AutoColourCount(errors);
  global.root->FillColorRange(palette, count);
  autoColours = int(count);
  levels = int(errors.size());
  return true;
}

}  // namespace KyvSoftware::Graphics
