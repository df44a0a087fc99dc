#include "maths/PixelLineCorners.h"

#include <algorithm>
#include <vector>

#include "maths/BorderTracer.h"

namespace KyvSoftware::Maths {

namespace {

void MarkCorners(const std::vector<int>& corners, int count, int* marks) {
  if (count <= 0) return;
  std::fill(marks, marks + count, 0);
  for (int index : corners) marks[index] = 1;
}

}  // namespace

void FindCornersOnPixelLine(const CommonTypes::PointI* pixels, int count, int* marks) {
  std::vector<int> corners;
  CBorderTracer::FindCorners(pixels, count, corners);
  MarkCorners(corners, count, marks);
}

void FindCornersOnPixelLine(const CommonTypes::PointI* pixels, int count, int* marks, int window,
                            double lowAngle, double highAngle) {
  std::vector<int> corners;
  CBorderTracer::FindCorners(pixels, count, corners, window, lowAngle, highAngle);
  MarkCorners(corners, count, marks);
}

}  // namespace KyvSoftware::Maths
