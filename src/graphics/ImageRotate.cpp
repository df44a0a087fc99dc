/*
 * Turns an image in two stages: a quarter turn that only moves pixels, then three shears for the
 * remaining angle. AllocAndRotate picks the quarter turn, passes its result to Rotate45 and frees
 * it afterwards; the caller's image is neither written nor freed. Each stage fills a new buffer
 * from NewImage, so an early exit has to release whatever buffers are live at that point. A null
 * data pointer is the signal for a failed allocation, a refused size and an abort alike. All
 * shears end in SkewLine, which treats a row and a column as the same kind of run.
 */
#include "graphics/ImageRotate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

#include "maths/Angles.h"

namespace KyvSoftware::Graphics {

// The words are left uninitialised, so whoever fills the buffer has to write every pixel,
// background included.
std::uint32_t* AllocatePolicyStdNew::Allocate(std::size_t pixelCount) {
  return new (std::nothrow) std::uint32_t[pixelCount];
}

void AllocatePolicyStdNew::Free(std::uint32_t* data) { delete[] data; }

namespace {

template <class Pixel>
Pixel* RowOf(Pixel* data, std::uint32_t stride, std::uint32_t y) {
  using Byte = std::conditional_t<std::is_const_v<Pixel>, const unsigned char, unsigned char>;
  // The stride counts bytes, hence the step on a byte pointer; widening it first keeps stride * y
  // from wrapping at 32 bits where size_t is wider.
  return reinterpret_cast<Pixel*>(reinterpret_cast<Byte*>(data) + std::size_t{stride} * y);
}

// One pixel shifted by a fraction: per byte, left = b + (p - b) * weight / 256 (truncating)
// and the output is p - left plus the previous pixel's left, modulo 256.
std::uint32_t Shear(std::uint32_t p, std::uint32_t background, std::uint32_t prev, int weight,
                    std::uint32_t& left) {
  // With p 200, background 100 and weight 64, left is 100 + 100 * 64 / 256 = 125; if prev is still
  // the background's 100, out is 200 - 125 + 100 = 175. A run of equal pixels keeps its colour
  // exactly, since left and prev are then the same.
  std::uint32_t out = 0;
  left = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int pc = int((p >> shift) & 0xFF), bc = int((background >> shift) & 0xFF);
    const int prevc = int((prev >> shift) & 0xFF);
    const int l = bc + (pc - bc) * weight / 256;
    out |= std::uint32_t((pc - l + prevc) & 0xFF) << shift;
    left |= std::uint32_t(l) << shift;
  }
  return out;
}

// A run of pixels with a step between them (a row, or a column of an image).
struct Line {
  unsigned char* first;
  std::ptrdiff_t step;  // bytes
  std::int64_t length;
  std::uint32_t& operator[](std::int64_t i) const {
    return *reinterpret_cast<std::uint32_t*>(first + i * step);
  }
};

// Writes each destination cell once. For 3 pixels, offset 2 and length 7, cells 0-1 are
// background, 2-4 the shifted pixels, 5 the last pixel's remainder and 6 background again.
void SkewLine(const Line& source, const Line& destination, std::int64_t offset, int weight,
              std::uint32_t background) {
  const std::int64_t length = destination.length;
  for (std::int64_t i = 0; i < std::min(offset, length); ++i) destination[i] = background;
  std::uint32_t prev = background;
  for (std::int64_t i = 0; i < source.length; ++i) {
    std::uint32_t left;
    // Done even for pixels outside the destination, because the first visible cell still needs the
    // remainder of the cut-off pixel before it.
    const std::uint32_t out = Shear(source[i], background, prev, weight, left);
    const std::int64_t at = offset + i;
    if (at >= 0 && at < length) destination[at] = out;
    prev = left;
  }
  const std::int64_t end = offset + source.length;
  if (end >= 0 && end < length) destination[end] = prev;
  for (std::int64_t i = std::max<std::int64_t>(end + 1, 0); i < length; ++i) destination[i] = background;
}

// Integer part and weight (1 to 255) of a shear offset. Offsets far outside any image
// are clamped; they shift everything out of the row just the same.
void SplitOffset(double q, std::int32_t& offset, unsigned char& weight) {
  q = std::clamp(q, -1073741824.0, 1073741824.0);
  const double k = std::floor(q);
  offset = static_cast<std::int32_t>(k);
  // For q = -0.25, k is -1 and the weight (int)(0.75 * 255 + 1) = 192, and -1 + 192 / 256 is -0.25
  // again. A whole q gets weight 1, with which Shear copies pixels exactly: a byte difference of
  // at most 255, divided by 256, truncates to 0.
  weight = static_cast<unsigned char>(static_cast<int>((q - k) * 255 + 1));
}

// base + (int)v as a dimension; false when (int)v has no value or the sum is no valid size.
// Angles far outside +-45 degrees (tan near its pole) make such values.
bool Dimension(double base, double v, std::uint32_t& out) {
  // The negated range also refuses NaN, for which both comparisons are false.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  const double sum = base + static_cast<double>(static_cast<std::int32_t>(v));
  if (!(sum >= 0.0 && sum < 2147483648.0)) return false;
  out = static_cast<std::uint32_t>(sum);
  return true;
}

}  // namespace

namespace {

template <class Rotator>
typename Rotator::Img NewImage(std::uint32_t width, std::uint32_t height) {
  typename Rotator::Img img;
  img.width = width;
  img.height = height;
  const std::size_t rowBytes = Rotator::RowBytes(width);
  if (rowBytes > std::numeric_limits<std::uint32_t>::max()) return img;
  img.stride = std::uint32_t(rowBytes);
  const std::size_t pixels = (rowBytes * height + 3) / 4;
  // Dividing the product back reveals a wrap of size_t; the height test avoids a division by zero.
  // Data is still null on this return, which callers take as failure.
  if (height != 0 && rowBytes * height / height != rowBytes) return img;
  img.data = Rotator::Allocate(pixels);
  return img;
}

}  // namespace

// Private glue so that the helpers above reach the policies.
template <class P, class A, class L>
struct RotatePolicies {
  using Img = typename ImageRotate<P, A, L>::Img;
  static std::size_t RowBytes(std::uint32_t width) { return L::RowBytes(width); }
  static std::uint32_t* Allocate(std::size_t pixels) { return A::Allocate(pixels); }
  // Clearing the pointer lets an aborted stage release its image and return the same object as "no
  // image".
  static void Release(Img& img) {
    if (img.data) A::Free(img.data);
    img.data = nullptr;
  }
  // False when the callback asks to stop.
  static bool Report(const P* progress, double percent) { return !progress || !*progress || (*progress)(percent); }
};

// The remainder stays within 45 degrees: 200 becomes a half turn plus 20. A negative angle keeps
// its sign through fmod and is lifted by 360, so -30 reaches Rotate45 as 330, where the sine and
// the half-angle tangent come out as for -30.
template <class P, class A, class L>
typename ImageRotate<P, A, L>::Img ImageRotate<P, A, L>::AllocAndRotate(const Img& image, Pixel background,
                                                                        double angle, const P* progress) {
  using Policies = RotatePolicies<P, A, L>;
  if (!image.data || !std::isfinite(angle)) return {nullptr, image.width, image.height, image.stride};
  // fmod first: subtracting 360 at a time never ends for huge angles.
  angle = std::fmod(angle, 360.0);
  while (angle >= 360) angle -= 360;
  while (angle < 0) angle += 360;

  Img turned;
  bool quarterTurn = true;
  if (angle > 45 && angle <= 135) {
    turned = Rotate90(image, progress);
    angle -= 90;
  } else if (angle > 135 && angle <= 225) {
    turned = Rotate180(image, progress);
    angle -= 180;
  } else if (angle > 225 && angle <= 315) {
    turned = Rotate270(image, progress);
    angle -= 270;
  } else {
    quarterTurn = false;
  }
  if (quarterTurn && !turned.data) return turned;
  // Runs even for a remainder of 0, and then adds one background row and column: a 4 x 3 image
  // turned by 90 degrees becomes 3 x 4, then 4 x 5.
  Img result = Rotate45(quarterTurn ? turned : image, background, angle, quarterTurn, progress);
  if (quarterTurn) Policies::Release(turned);
  return result;
}

namespace {

// Moves every pixel of a quarter turn; where(x, y) gives its destination.
template <class Policies, class Img, class P, class Where>
Img QuarterTurn(const Img& image, std::uint32_t width, std::uint32_t height, const P* progress, Where where) {
  Img result = NewImage<Policies>(width, height);
  if (!result.data) return result;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint32_t* row = RowOf(static_cast<const std::uint32_t*>(image.data), image.stride, y);
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const auto [dx, dy] = where(x, y);
      RowOf(result.data, result.stride, dy)[dx] = row[x];
    }
    // Quarter turns report from 0 to just under 50; Rotate45 carries on from there.
    if (!Policies::Report(progress, y * 50.0 / image.height)) {
      Policies::Release(result);
      return result;
    }
  }
  return result;
}

struct At {
  std::uint32_t x, y;
};

}  // namespace

// In a 4 x 3 image the top right pixel (3, 0) goes to (0, 0) and the top left one to (0, 3).
template <class P, class A, class L>
typename ImageRotate<P, A, L>::Img ImageRotate<P, A, L>::Rotate90(const Img& image, const P* progress) {
  const std::uint32_t w = image.width;
  return QuarterTurn<RotatePolicies<P, A, L>>(image, image.height, image.width, progress,
                                              [w](std::uint32_t x, std::uint32_t y) { return At{y, w - 1 - x}; });
}

template <class P, class A, class L>
typename ImageRotate<P, A, L>::Img ImageRotate<P, A, L>::Rotate180(const Img& image, const P* progress) {
  const std::uint32_t w = image.width, h = image.height;
  return QuarterTurn<RotatePolicies<P, A, L>>(
      image, w, h, progress, [w, h](std::uint32_t x, std::uint32_t y) { return At{w - 1 - x, h - 1 - y}; });
}

template <class P, class A, class L>
typename ImageRotate<P, A, L>::Img ImageRotate<P, A, L>::Rotate270(const Img& image, const P* progress) {
  const std::uint32_t h = image.height;
  return QuarterTurn<RotatePolicies<P, A, L>>(image, image.height, image.width, progress,
                                              [h](std::uint32_t x, std::uint32_t y) { return At{h - 1 - y, x}; });
}

template <class P, class A, class L>
typename ImageRotate<P, A, L>::Img ImageRotate<P, A, L>::Rotate45(const Img& image, Pixel background,
                                                                  double angle, bool afterQuarterTurn,
                                                                  const P* progress) {
  using Policies = RotatePolicies<P, A, L>;
  Img none{nullptr, image.width, image.height, image.stride};
  if (!image.data || !std::isfinite(angle)) return none;
  const double w = image.width, h = image.height;
  const double r = angle * Maths::kPi / 180;
  const double s = std::sin(r), c = std::cos(r), t = std::tan(r / 2);
  std::int32_t offset;
  unsigned char weight;

  std::uint32_t W1, H2, W3;
  // For 100 x 50 at 30 degrees, t is about 0.268: W1 is 100 + 13 = 113, H2 is 1 + (int)(43.3 + 50
  // + 0.5) = 94 and W3 is 1 + (int)(86.6 + 25) = 112.
  if (!Dimension(w, std::fabs(t) * h + 0.5, W1) || !Dimension(1, h * c + w * std::fabs(s) + 0.5, H2) ||
      !Dimension(1, w * c + h * std::fabs(s), W3))
    return none;

  // Horizontal shear.
  Img first = NewImage<Policies>(W1, image.height);
  if (!first.data) return none;
  for (std::uint32_t i = 0; i < image.height; ++i) {
    // Both forms give offsets of zero or more, so this shear cuts nothing off at the left edge. In
    // the 30 degree example row 0 moves by 0.13 and row 49 by 13.26; at -30 degrees it is the
    // other way round.
    const double q = t >= 0 ? (i + 0.5) * t : (i - h + 0.5) * t;
    SplitOffset(q, offset, weight);
    HorizSkew(image, first, i, offset, weight, background);
    const double done = afterQuarterTurn ? 50 + i * 16.666666666666668 / h : i * 33.333333333333336 / h;
    if (!Policies::Report(progress, done)) {
      Policies::Release(first);
      return none;
    }
  }

  // Vertical shear.
  Img second = NewImage<Policies>(W1, H2);
  if (!second.data) {
    Policies::Release(first);
    return none;
  }
  // For a positive s column 0 is pushed down furthest, in the example by 99 * 0.5 = 49.5; column
  // 99 has offset 0 and those after it move up. For a negative s the zero lies at column W1 - w.
  double q = (s > 0 ? w - 1 : W1 - w) * s;
  for (std::uint32_t i = 0; i < W1; ++i) {
    SplitOffset(q, offset, weight);
    VertSkew(first, second, i, offset, weight, background);
    q -= s;
    const double done = afterQuarterTurn ? 66 + i * 16.666666666666668 / W1 : 33 + i * 33.333333333333336 / W1;
    if (!Policies::Report(progress, done)) {
      Policies::Release(first);
      Policies::Release(second);
      return none;
    }
  }
  // Freed before the third buffer is requested, so this method holds at most two of its own at a
  // time.
  Policies::Release(first);

  // Horizontal shear again.
  Img third = NewImage<Policies>(W3, H2);
  if (!third.data) {
    Policies::Release(second);
    return none;
  }
  // In the example q starts at -13.26 and grows by t, reaching 0 near row 49.5, where the vertical
  // shear put the top left corner; that corner so lands in column 0.
  q = s >= 0 ? -((w - 1) * s * t) : (-(H2 - 1.0) - (w - 1) * s) * t;
  for (std::uint32_t i = 0; i < H2; ++i) {
    SplitOffset(q, offset, weight);
    HorizSkew(second, third, i, offset, weight, background);
    q += t;
    const double done = afterQuarterTurn ? 83 + i * 16.666666666666668 / H2 : 66 + i * 33.333333333333336 / H2;
    if (!Policies::Report(progress, done)) {
      Policies::Release(second);
      Policies::Release(third);
      return none;
    }
  }
  Policies::Release(second);
  return third;
}

template <class P, class A, class L>
void ImageRotate<P, A, L>::HorizSkew(const Img& source, Img& destination, unsigned row, std::int32_t offset,
                                     unsigned char weight, Pixel background) {
  if (!source.data || !destination.data || row >= source.height || row >= destination.height) return;
  const Line from{reinterpret_cast<unsigned char*>(RowOf(source.data, source.stride, row)), 4, source.width};
  const Line to{reinterpret_cast<unsigned char*>(RowOf(destination.data, destination.stride, row)), 4,
                destination.width};
  SkewLine(from, to, offset, weight, background);
}

template <class P, class A, class L>
void ImageRotate<P, A, L>::VertSkew(const Img& source, Img& destination, unsigned column, std::int32_t offset,
                                    unsigned char weight, Pixel background) {
  if (!source.data || !destination.data || column >= source.width || column >= destination.width) return;
  // Starting at the column's top pixel and stepping by the stride makes the column a run like any
  // row.
  const Line from{reinterpret_cast<unsigned char*>(source.data + column), std::ptrdiff_t(source.stride),
                  source.height};
  const Line to{reinterpret_cast<unsigned char*>(destination.data + column), std::ptrdiff_t(destination.stride),
                destination.height};
  SkewLine(from, to, offset, weight, background);
}

// The method bodies are visible only here, so another set of policies needs its own instantiation
// beside this one.
template class ImageRotate<ProgressFunction, AllocatePolicyStdNew, AlignmentPolicyBmp>;

}  // namespace KyvSoftware::Graphics
