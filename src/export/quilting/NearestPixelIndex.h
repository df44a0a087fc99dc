#pragma once
// The parts' pixels, searched for the one nearest to a position among the parts not yet
// taken. The parts' boxes are held in a grid of cells, searched ring by ring outwards
// from the position until no nearer pixel can lie further out.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "export/quilting/AutomaticQuilting.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev::ExportQuilting {

// The nearest pixel of the parts not taken: of equal squared distances the one of lesser
// distance in doubles, then the earliest part, then the first pixel in row order.
struct NearestPixel {
  optional<std::size_t> part;  // none: no part left with pixels
  std::size_t index = 0;       // in the part's region
  PointI pixel{0, 0};          // in the part's region
  std::int64_t squared = std::numeric_limits<std::int64_t>::max();
  double distance = std::numeric_limits<double>::infinity();
};

class NearestPixelIndex {
 public:
  // The parts are read, not held: they must outlive the index unchanged. Every part is
  // untaken at first; a part without non-zero pixels is never found.
  explicit NearestPixelIndex(const std::vector<TracePart>& parts);

  struct Box {
    std::int32_t left, top, right, bottom;  // inclusive, bitmap positions
  };
  // One part's pixels as the index holds them.
  struct PartPixels {
    optional<Box> box;
    // The region places that are set, in row order.
    std::vector<std::uint32_t> places;
    // Where each row's places start, and where the last ends.
    std::vector<std::uint32_t> rowStarts;
  };
  static PartPixels PixelsOf(const TracePart& part);
  // The same index of pixels found beforehand: pixels[k] is PixelsOf(parts[k]).
  NearestPixelIndex(const std::vector<TracePart>& parts, std::vector<PartPixels> pixels);

  NearestPixel Nearest(PointI position);
  // No later search finds the part; again or for a part past the end does nothing.
  void Take(std::size_t part);
  // Whether Take was called for the part (below the parts' count).
  bool Taken(std::size_t part) const { return taken_[part]; }

 private:
  const std::vector<TracePart>& parts_;
  std::vector<PartPixels> pixels_;
  std::vector<bool> taken_;
  // Cells of cellSize_ x cellSize_ pixels from origin_, columns_ x rows_ of them, each with
  // the untaken parts whose box meets it.
  PointI origin_{0, 0};
  std::int64_t cellSize_ = 1;
  std::int64_t columns_ = 0, rows_ = 0;
  std::vector<std::vector<std::size_t>> cells_;
  // The search that last met each part, so that a part in several cells is searched once.
  std::vector<std::uint64_t> metIn_;
  std::uint64_t search_ = 0;
  std::vector<std::pair<std::int64_t, std::size_t>> ring_;
};

}  // namespace KyvSoftware::RorodIdev::ExportQuilting
