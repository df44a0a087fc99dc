/*
 * Turns the list of corner indices that CBorderTracer finds on a pixel line into one 0 or 1 mark
 * per pixel, using an index list borrowed from the thread's scratch.
 */
#include "maths/PixelLineCorners.h"

#include <algorithm>
#include <vector>

#include "fundamentals/ThreadScratch.h"
#include "maths/BorderTracer.h"

namespace KyvSoftware::Maths {

namespace {

// The corners found, kept on the thread for the next line.
struct CornerList {
  std::vector<int> corners;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  // Counts capacity rather than size, since a vector keeps its memory when its elements are
  // cleared.
  std::size_t HeldBytes() const { return corners.capacity() * sizeof(int); }
};

void MarkCorners(const std::vector<int>& corners, int count, int* marks) {
  if (count <= 0) return;
  // Clearing comes first because the list names corners only: count 5 with corners 0 and 3 gives 1
  // 0 0 1 0. Indices are not checked, so each must lie in 0 .. count - 1; a repeated one does no
  // harm.
  std::fill(marks, marks + count, 0);
  for (int index : corners) marks[index] = 1;
}

}  // namespace

void FindCornersOnPixelLine(const CommonTypes::PointI* pixels, int count, int* marks) {
  const ThreadScratch<CornerList> scratch;
  std::vector<int>& corners = scratch->corners;
  CBorderTracer::FindCorners(pixels, count, corners);
  MarkCorners(corners, count, marks);
}

void FindCornersOnPixelLine(const CommonTypes::PointI* pixels, int count, int* marks, int window,
                            double lowAngle, double highAngle) {
  const ThreadScratch<CornerList> scratch;
  std::vector<int>& corners = scratch->corners;
  CBorderTracer::FindCorners(pixels, count, corners, window, lowAngle, highAngle);
  MarkCorners(corners, count, marks);
}

}  // namespace KyvSoftware::Maths
