#pragma once
// The background picture of a drawing document: the decoded picture together with the
// file bytes it came from, so that a saved document keeps the file as it was loaded.
// Picture and bytes are immutable once stored and are shared, never copied, with callers,
// undo snapshots and the canvas.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/ImageIO.h"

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

// A scaled picture depends on the document size and on the document units per pixel.
struct ScaledBitmapKey {
  CommonTypes::SizeI documentSize;
  std::int32_t unitsPerPixel;
};

struct ScaledBitmapKeyLess {
  bool operator()(const ScaledBitmapKey& a, const ScaledBitmapKey& b) const {
    if (a.documentSize.width != b.documentSize.width) return a.documentSize.width < b.documentSize.width;
    if (a.documentSize.height != b.documentSize.height) return a.documentSize.height < b.documentSize.height;
    return a.unitsPerPixel < b.unitsPerPixel;
  }
};

// One entry per requested size and divisor, never evicted; every change of picture or mode
// replaces the whole cache.
using ScalingBitmapCache = std::map<ScaledBitmapKey, ScaledBitmap, ScaledBitmapKeyLess>;

enum class ESetBitmapFromBytesError : std::int32_t {
  CannotDecode = 0,     // not decodable, or no pixels
  UnknownFileType = 1,  // neither the PNG nor the JPEG signature
  TooLarge = 2,         // more pixels than the decoders take (pictureSize tells how many)
};

struct SetBitmapFromBytesResult {
  optional<ESetBitmapFromBytesError> error;  // empty on success
  std::function<void()> commitUndo;          // set on success only
  Graphics::PictureDimensions pictureSize;    // the size the file declares, for TooLarge
};

// Pictures loaded from bytes are cut down to this many pixels a side, and re-encoded when
// their file is larger than kFairPictureFileBytes.
inline constexpr std::int32_t kFairPictureSide = 2500;
inline constexpr std::size_t kFairPictureFileBytes = 8'388'608;

// The size in pixels of the copy GetCachedScaledBitmap makes of a picture of pictureSize:
// the picture's shape, as large as fits within one pixel per unitsPerPixel document units,
// both ends included. Empty for a divisor below 1 or a box side past 32 bits; a zero
// extent for a picture or box without pixels.
optional<CommonTypes::SizeI> ScaledBitmapSize(CommonTypes::SizeI pictureSize, CommonTypes::SizeI documentSize,
                                              std::int32_t unitsPerPixel);

class IBitmap {
 public:
  // Records the change as one undo step when called; the caller decides whether to.
  using CommitUndoFn = std::function<void()>;

  virtual ~IBitmap() = default;
  virtual BitmapData GetBitmap() const = 0;
  // Loads a PNG or JPEG file's bytes (copied, not kept) as the picture, cut down to the
  // fair size, with mode 0. On success commitUndo records the whole load as one step
  // "Load Background"; on failure nothing changes.
  virtual SetBitmapFromBytesResult SetBitmapFromBytes(const void* bytes, std::uint32_t length) = 0;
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
  // The picture fitted into a box of one pixel per unitsPerPixel document units, centred on
  // the document; made once per size and divisor until the picture or mode changes. Empty
  // without a picture, for a divisor below 1, or when the result would have no pixels or
  // more than the image service takes.
  virtual optional<ScaledBitmap> GetCachedScaledBitmap(CommonTypes::SizeI documentSize,
                                                       std::int32_t unitsPerPixel) = 0;
};


}  // namespace KyvSoftware::RorodIdev
