#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "document/Document.h"
#include "document/IBitmap.h"

namespace KyvSoftware::RorodIdev {

// Every change replaces the scaled-picture cache and announces {Background} with this
// facet as sender; each changing operation answers a backdated undo function captured
// before the change.
class CDocument::Bitmap_t final : public IBitmap {
 public:
  Bitmap_t() = default;
  void Attach(IDocument* document);

  BitmapData GetBitmap() const override;
  SetBitmapFromBytesResult SetBitmapFromBytes(const void* bytes, std::uint32_t length) override;
  optional<CommitUndoFn> SetBitmap(std::shared_ptr<const Graphics::CColourMap32bit> bitmap,
                                   std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                   CommonTypes::SizeI size) override;
  optional<CommitUndoFn> ClearBitmap() override;
  optional<CommitUndoFn> SetMode(EBitmapMode mode) override;
  optional<ScaledBitmap> GetCachedScaledBitmap(CommonTypes::SizeI documentSize, std::int32_t unitsPerPixel) override;

  void ClearScalingBitmapCache();
  void FireBackgroundChangeNotification();
  // Cuts a freshly decoded picture over kFairPictureSide down to it (the longer side
  // becomes kFairPictureSide, so one over the limit by its file size alone grows), and
  // re-encodes the file as PNG or JPEG of quality 80, as it was; the picture becomes what
  // the new file decodes to. Anything failing on the way leaves both as they were.
  static void ResampleBitmapAndFileBytesForFairSize(Graphics::CColourMap32bit& bitmap,
                                                    std::vector<std::uint8_t>& bytes);

 private:
  friend class UndoRedo_t;

  // What SetBitmap or ClearBitmap, then SetMode, do to bring back a snapshot, with the
  // same notices but without capturing a state for an undo step nobody records.
  void Restore(const BitmapData& data);
  void Store(std::shared_ptr<const Graphics::CColourMap32bit> bitmap,
             std::shared_ptr<const std::vector<std::uint8_t>> bytes, CommonTypes::SizeI size);
  bool HasSomethingToClear() const { return m_bitmap || m_bytes; }
  void Clear();
  void StoreMode(EBitmapMode mode);
  CommitUndoFn MakeCommitFn(const char* key, const char* text);

  std::shared_ptr<ScalingBitmapCache> m_cache;  // null until first asked for
  EBitmapMode m_mode{};
  std::shared_ptr<const Graphics::CColourMap32bit> m_bitmap;
  std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
  CommonTypes::SizeI m_size{0, 0};
  IDocument* m_document = nullptr;
};

}  // namespace KyvSoftware::RorodIdev
