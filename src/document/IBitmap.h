#pragma once
// The background picture of a drawing document: the decoded picture together with the
// file bytes it came from, so that a saved document keeps the file as it was loaded.
// Picture and bytes are immutable once stored and are shared, never copied, with callers,
// undo snapshots and the canvas.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

// Kept with the picture and restored by undo; only 0 is ever set by the system.
enum class EBitmapMode : std::uint8_t {};

struct BitmapData {
  std::shared_ptr<const Graphics::CColourMap32bit> bitmap;  // null without a picture
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;   // the encoded file; may be null
  CommonTypes::SizeI size{0, 0};                            // pixels, as last given
  EBitmapMode mode{};
};

// The picture scaled for one document size, with the mappings between its pixels and the
// place where it is shown on the document (centred on the origin).
struct ScaledBitmap {
  std::shared_ptr<const Graphics::CColourMap32bit> bitmap;
  std::function<CommonTypes::PointF(CommonTypes::PointF)> pixelToDocument;
  // Empty outside the picture.
  std::function<optional<CommonTypes::PointI>(CommonTypes::PointF)> documentToPixel;
};

struct SizeIWidthThenHeight {
  bool operator()(CommonTypes::SizeI a, CommonTypes::SizeI b) const {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  }
};

// One entry per requested document size; every change of picture or mode replaces the
// whole cache.
using ScalingBitmapCache = std::map<CommonTypes::SizeI, ScaledBitmap, SizeIWidthThenHeight>;

class IBitmap {
 public:
  // Records the change as one undo step when called; the caller decides whether to.
  using CommitUndoFn = std::function<void()>;

  virtual ~IBitmap() = default;
  virtual BitmapData GetBitmap() const = 0;
  // Stores the three as given (the mode stays) and announces the change; always answers
  // the commit function.
  virtual optional<CommitUndoFn> SetBitmap(std::shared_ptr<const Graphics::CColourMap32bit> bitmap,
                                           std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                           CommonTypes::SizeI size) = 0;
  // Removes picture and bytes (the mode stays); empty, with nothing announced, when there
  // was nothing to remove.
  virtual optional<CommitUndoFn> ClearBitmap() = 0;
  // Empty, with nothing changed, for the current mode.
  virtual optional<CommitUndoFn> SetMode(EBitmapMode mode) = 0;
};

}  // namespace KyvSoftware::RorodIdev
