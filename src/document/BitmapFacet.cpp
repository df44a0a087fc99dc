/*
 * Holds the document's background picture: decoded pixels, the file bytes behind them and the
 * size, which change together, plus a mode. A public change first captures the undo state, then
 * goes through a private store step that sets the fields, drops the scaled copies and only then
 * notifies. Loading from bytes recognises the format, decodes, cuts down an oversized picture and
 * hands the result to the same steps. Scaled copies are made on demand, each with functions that
 * map between its pixels and document positions centred on the origin.
 */
#include "document/BitmapFacet.h"

#include <algorithm>
#include <utility>

#include "document/DocumentNotifications.h"
#include "document/IUndoRedo.h"
#include "document/NearestNeighbourScale.h"
#include "graphics/ARGBu32le.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ImageIO.h"
#include "maths/Rounding.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::SizeI;

// The inner size's shape, as large as fits in the outer one, by the rule of
// Maths::FitRectInsideRect but with 64-bit products: the same sizes wherever those fit in
// 32 bits, and no wrapped sizes for a document near 2^31 units a side.
SizeI Fitted(SizeI inner, SizeI outer) {
  const std::int64_t a = inner.width, b = inner.height, A = outer.width, B = outer.height;
  if (a <= 0 || b <= 0 || A <= 0 || B <= 0) return {0, 0};
  const auto ratio = [](std::int64_t n, std::int64_t d) {
    return Maths::RoundHalfAwayFromZero(static_cast<double>(n) / static_cast<double>(d));
  };
  // Cross-multiplying tells which side touches first without dividing. A 4000 x 3000 picture in
  // 2000 x 2000 gives 6,000,000 < 8,000,000, so the width is the limit and the result is 2000 x
  // 1500. A very thin picture can round to a side of 0 (10000 x 1 in 100 x 100 gives 100 x 0), so
  // callers test for that before scaling.
  if (b * A < B * a) return {outer.width, ratio(b * A, a)};
  return {ratio(B * a, b), outer.height};
}

std::unique_ptr<Graphics::CColourMap32bit> Decode(const unsigned char* bytes, std::size_t length, bool premultiplied) {
  // A longer file would have its length cut by the cast below, and only part of it would be
  // decoded.
  if (length > UINT32_MAX) return nullptr;
  Graphics::DIB_ARGB dib;
  dib.premultiplied = premultiplied;
  if (!Graphics::MakeImageIO()->CreateDIBFromImageFileBytes(bytes, static_cast<unsigned>(length), dib)) return nullptr;
  return Graphics::Cm32FromDIB(std::move(dib));
}

bool IsPng(const std::vector<std::uint8_t>& bytes) {
  return Graphics::ImageFormatFromImageFileBytes(bytes.data(),
                                                 static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 64))) ==
         Graphics::kImageFilePNG;
}

// One axis of the placement of a scaled picture of `pixels` pixels over the document
// extent -half ... half, centred on the origin.
struct Axis {
  float half;
  std::uint32_t pixels;

  // A single pixel or a zero extent has nothing to divide by: it sits at the centre.
  bool Degenerate() const { return pixels < 2 || !(half > 0); }

  // Pixel 0 lands on -half and the last pixel on half, which is why the divisor is pixels - 1.
  // With half 50 and 101 pixels, pixel 25 gives -50 + 100 * 25 / 100 = -25, and ToPixel takes -25
  // back to 25.
  float ToDocument(float p) const {
    if (Degenerate()) return 0;
    const double lo = -half, hi = half;
    return static_cast<float>(lo + (hi - lo) * (double{p} / double{static_cast<float>(pixels - 1)}));
  }

  // The pixel index, or -1 outside the picture.
  std::int32_t ToPixel(float d) const {
    if (Degenerate()) return 0;
    const double lo = -half, hi = half;
    const auto f = static_cast<float>(((double{d} - lo) / (hi - lo)) * (pixels - 1));
    // Rounding comes before the range test, so a position up to about half a pixel outside still
    // hits the edge pixel: with half 50 and 101 pixels, 50.4 gives 100, while 50.6 gives 101 and
    // so -1.
    const int i = Maths::RoundHalfAwayFromZero(f);
    return i < 0 || static_cast<std::uint32_t>(i) >= pixels ? -1 : i;
  }
};

}  // namespace

void CDocument::Bitmap_t::Attach(IDocument* document) { m_document = document; }

BitmapData CDocument::Bitmap_t::GetBitmap() const { return {m_bitmap, m_bytes, m_size, m_mode}; }

// Has to run before the fields change, since the returned function stands for the state at this
// moment. It goes through m_document, so Attach comes first.
IBitmap::CommitUndoFn CDocument::Bitmap_t::MakeCommitFn(const char* key, const char* text) {
  return m_document->UndoRedo()->MakeBackdatedStorePreUndoFn({key, text}, true);
}

void CDocument::Bitmap_t::ClearScalingBitmapCache() { m_cache = std::make_shared<ScalingBitmapCache>(); }

void CDocument::Bitmap_t::FireBackgroundChangeNotification() {
  static const DocumentChangeFlags kFlags{EDocumentChangeFlag::Background};
  g_ntfyDocumentDidChange.Notify(m_document, kFlags, static_cast<IBitmap*>(this));
}

void CDocument::Bitmap_t::Store(std::shared_ptr<const Graphics::CColourMap32bit> bitmap,
                                std::shared_ptr<const std::vector<std::uint8_t>> bytes, CommonTypes::SizeI size) {
  m_bitmap = std::move(bitmap);
  m_bytes = std::move(bytes);
  m_size = size;
  // The cache goes before the notice, so a listener that asks for a scaled picture at once gets
  // one of the new bitmap.
  ClearScalingBitmapCache();
  FireBackgroundChangeNotification();
}

void CDocument::Bitmap_t::Clear() {
  // Read before the resets; afterwards it would be false and no listener would hear that the
  // picture is gone. The mode survives a clear.
  const bool hadSomething = HasSomethingToClear();
  m_bitmap.reset();
  m_bytes.reset();
  m_size = {0, 0};
  ClearScalingBitmapCache();
  if (hadSomething) FireBackgroundChangeNotification();
}

void CDocument::Bitmap_t::StoreMode(EBitmapMode mode) {
  m_mode = mode;
  ClearScalingBitmapCache();
  FireBackgroundChangeNotification();
}

optional<IBitmap::CommitUndoFn> CDocument::Bitmap_t::SetBitmap(
    std::shared_ptr<const Graphics::CColourMap32bit> bitmap, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
    CommonTypes::SizeI size) {
  CommitUndoFn commit = MakeCommitFn("undo.background.load", "Load Background");
  Store(std::move(bitmap), std::move(bytes), size);
  return commit;
}

optional<IBitmap::CommitUndoFn> CDocument::Bitmap_t::ClearBitmap() {
  if (!HasSomethingToClear()) {
    ClearScalingBitmapCache();
    return {};
  }
  CommitUndoFn commit = MakeCommitFn("undo.background.clear", "Remove Background");
  Clear();
  return commit;
}

optional<IBitmap::CommitUndoFn> CDocument::Bitmap_t::SetMode(EBitmapMode mode) {
  if (mode == m_mode) return {};
  CommitUndoFn commit = MakeCommitFn("undo.background.change", "Change Background");
  StoreMode(mode);
  return commit;
}

void CDocument::Bitmap_t::Restore(const BitmapData& data) {
  if (data.bitmap)
    Store(data.bitmap, data.bytes, data.size);
  else
    Clear();
  // The mode follows the picture as a second change with its own notice, so an unchanged mode is
  // skipped.
  if (data.mode != m_mode) StoreMode(data.mode);
}

SetBitmapFromBytesResult CDocument::Bitmap_t::SetBitmapFromBytes(const void* bytes, std::uint32_t length) {
  // Captured before anything changes, also when the load then fails.
  CommitUndoFn commit = MakeCommitFn("undo.background.load", "Load Background");
  const auto* data = static_cast<const unsigned char*>(bytes);
  if (data == nullptr) length = 0;

  SetBitmapFromBytesResult result;
  if (Graphics::ImageFormatFromImageFileBytes(data, std::min<std::uint32_t>(length, 64)) == Graphics::kImageFileOther) {
    result.error = ESetBitmapFromBytesError::UnknownFileType;
    return result;
  }
  std::unique_ptr<Graphics::CColourMap32bit> picture = Decode(data, length, true);
  if (!picture) {
    result.error = ESetBitmapFromBytesError::CannotDecode;
    // The file's declared dimensions separate a picture refused for its pixel count from one that
    // fails to decode for another reason; only the former reports its size.
    const optional<Graphics::PictureDimensions> declared = Graphics::DeclaredPictureDimensions(data, length);
    if (declared && Graphics::ExceedsDecodedPixelLimit(*declared)) {
      result.error = ESetBitmapFromBytesError::TooLarge;
      result.pictureSize = *declared;
    }
    return result;
  }
  std::vector<std::uint8_t> fileBytes(data, data + length);
  ResampleBitmapAndFileBytesForFairSize(*picture, fileBytes);
  // Taken after the resampling, which may have changed it, and before picture is moved away in the
  // next call.
  const SizeI size = picture->GetSize();
  // The undo functions that these two calls answer are dropped: the one captured at the top
  // predates both, so a load is one step that brings back the old picture and mode together.
  SetBitmap(std::move(picture), std::make_shared<const std::vector<std::uint8_t>>(std::move(fileBytes)), size);
  SetMode(EBitmapMode{0});
  result.commitUndo = std::move(commit);
  return result;
}

void CDocument::Bitmap_t::ResampleBitmapAndFileBytesForFairSize(Graphics::CColourMap32bit& bitmap,
                                                                 std::vector<std::uint8_t>& bytes) {
  const SizeI size = bitmap.GetSize();
  if (size.width <= kFairPictureSide && size.height <= kFairPictureSide && bytes.size() <= kFairPictureFileBytes)
    return;
  const SizeI target = Fitted(size, {kFairPictureSide, kFairPictureSide});
  if (target.width <= 0 || target.height <= 0) return;
  const auto width = static_cast<std::uint32_t>(target.width), height = static_cast<std::uint32_t>(target.height);
  std::unique_ptr<Graphics::CColourMap32bit> scaled = NearestNeighbourScale(bitmap, width, height);
  if (!scaled || scaled->GetData() == nullptr) return;

  // The encoders take 0xAARRGGBB words; the map keeps red in the low byte.
  std::vector<std::uint32_t> words(scaled->GetData(), scaled->GetData() + std::size_t{width} * height);
  for (std::uint32_t& w : words) w = Graphics::ARGBu32le::FromABGR(w).value;
  const auto* pixels = reinterpret_cast<const unsigned char*>(words.data());
  const std::unique_ptr<Graphics::IImageIO> io = Graphics::MakeImageIO();
  Graphics::ImageIOParameters parameters;
  std::vector<unsigned char> encoded;
  if (IsPng(bytes)) {
    encoded = io->EncodedPngBytesFromARGB(width, height, pixels, width * 4, scaled->IsPremultiplied(), parameters);
  } else {
    parameters.jpegQuality = std::uint8_t{80};
    encoded = io->EncodedJpgBytesFromARGB(width, height, pixels, width * 4, scaled->IsPremultiplied(), parameters);
  }
  if (encoded.empty()) return;
  // What is stored is exactly what the stored file decodes to.
  std::unique_ptr<Graphics::CColourMap32bit> decoded = Decode(encoded.data(), encoded.size(), bitmap.IsPremultiplied());
  if (!decoded) return;
  // Both arguments change only here, after the last step that can fail, so each earlier return
  // leaves pixels and file matching. The swap fills the caller's object in place.
  bitmap.swap(*decoded);
  bytes = std::move(encoded);
}

optional<SizeI> ScaledBitmapSize(SizeI pictureSize, SizeI documentSize, std::int32_t unitsPerPixel) {
  if (unitsPerPixel <= 0) return {};
  // One pixel per unitsPerPixel units, both ends included.
  const std::int64_t u = unitsPerPixel;
  // This is floor(extent / u) + 1: a width of 1000 at 10 units a pixel gives 1010 / 10 = 101
  // pixels, at 0, 10 and so on to 1000. A bound that no longer fits 32 bits (2147483647 at 1 unit
  // gives 2147483648) yields no size.
  const auto boundWidth = (std::int64_t{documentSize.width} + u) / u;
  const auto boundHeight = (std::int64_t{documentSize.height} + u) / u;
  if (boundWidth > INT32_MAX || boundHeight > INT32_MAX) return {};
  return Fitted(pictureSize, {static_cast<std::int32_t>(boundWidth), static_cast<std::int32_t>(boundHeight)});
}

optional<ScaledBitmap> CDocument::Bitmap_t::GetCachedScaledBitmap(SizeI documentSize, std::int32_t unitsPerPixel) {
  if (unitsPerPixel <= 0 || !m_bitmap) return {};
  if (!m_cache) ClearScalingBitmapCache();
  const ScaledBitmapKey key{documentSize, unitsPerPixel};
  if (const auto it = m_cache->find(key); it != m_cache->end()) return it->second;

  const optional<SizeI> fitted = ScaledBitmapSize(m_bitmap->GetSize(), documentSize, unitsPerPixel);
  if (!fitted || fitted->width <= 0 || fitted->height <= 0) return {};
  const SizeI scaledSize = *fitted;
  // The part of the document the picture covers, worked from the rounded pixel size. A 400 x 300
  // picture on 1000 x 1000 at 10 units a pixel becomes 101 x 76 pixels and covers 1000 x 752, so y
  // runs from -376 to 376.
  const SizeI extent = Fitted(scaledSize, documentSize);

  std::shared_ptr<const Graphics::CColourMap32bit> scaled = NearestNeighbourScale(
      *m_bitmap, static_cast<std::uint32_t>(scaledSize.width), static_cast<std::uint32_t>(scaledSize.height));
  if (!scaled) return {};

  const Axis x{static_cast<float>(extent.width) * 0.5f, static_cast<std::uint32_t>(scaledSize.width)};
  const Axis y{static_cast<float>(extent.height) * 0.5f, static_cast<std::uint32_t>(scaledSize.height)};
  ScaledBitmap entry;
  entry.bitmap = std::move(scaled);
  // Both functions hold copies of the axes, so they go on working after the cache or this facet is
  // gone.
  entry.pixelToDocument = [x, y](PointF p) { return PointF{x.ToDocument(p.x), y.ToDocument(p.y)}; };
  entry.documentToPixel = [x, y](PointF d) -> optional<PointI> {
    const std::int32_t px = x.ToPixel(d.x), py = y.ToPixel(d.y);
    if (px < 0 || py < 0) return {};
    return PointI{px, py};
  };
  m_cache->emplace(key, entry);
  return entry;
}

}  // namespace KyvSoftware::RorodIdev
