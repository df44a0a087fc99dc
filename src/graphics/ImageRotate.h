#pragma once
// Turning a raw 32-bit image by any angle: quarter turns move pixels, and what remains
// (at most 45 degrees) is done by three shears - horizontal, vertical, horizontal - each
// shifting a row or column by a fraction of a pixel with antialiasing against the
// background. Positive angles turn counter-clockwise on screen (y pointing down).
#include <cstddef>
#include <cstdint>

namespace KyvSoftware::Graphics {

// Pixel buffers from new; a failed allocation gives null.
struct AllocatePolicyStdNew {
  static std::uint32_t* Allocate(std::size_t pixelCount);
  static void Free(std::uint32_t* data);
};

// Rows exactly 4 x width bytes long.
struct AlignmentPolicyBmp {
  static constexpr std::size_t RowBytes(std::uint32_t width) { return std::size_t{width} * 4; }
};

// ProgressCallback is called with the percentage done (0 to 100) and answers false to
// abort; it is passed by pointer, null for none.
template <class ProgressCallback, class AllocatePolicy, class AlignmentPolicy>
class ImageRotate {
 public:
  // The four bytes of a pixel are treated alike.
  using Pixel = std::uint32_t;

  // An image returned here owns its buffer; release it with AllocatePolicy::Free.
  struct Img {
    Pixel* data = nullptr;  // null: no image
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t stride = 0;  // bytes from one row to the next
  };

  // Angle in degrees, any value; an abort, a failed allocation or a non-finite angle give
  // an image without data.
  static Img AllocAndRotate(const Img& image, Pixel background, double angle, const ProgressCallback* progress);
  static Img Rotate90(const Img& image, const ProgressCallback* progress);
  static Img Rotate180(const Img& image, const ProgressCallback* progress);
  static Img Rotate270(const Img& image, const ProgressCallback* progress);
  // The three shears; the angle should lie within -45 to 45 degrees (or 315 to 360).
  static Img Rotate45(const Img& image, Pixel background, double angle, bool afterQuarterTurn,
                      const ProgressCallback* progress);
  // Writes the whole destination row: the source row shifted by offset + weight / 256.
  static void HorizSkew(const Img& source, Img& destination, unsigned row, std::int32_t offset,
                        unsigned char weight, Pixel background);
  // The same down one column.
  static void VertSkew(const Img& source, Img& destination, unsigned column, std::int32_t offset,
                       unsigned char weight, Pixel background);
};

using ProgressFunction = bool (*)(double);
using ImageRotator = ImageRotate<ProgressFunction, AllocatePolicyStdNew, AlignmentPolicyBmp>;
extern template class ImageRotate<ProgressFunction, AllocatePolicyStdNew, AlignmentPolicyBmp>;

}  // namespace KyvSoftware::Graphics
