// Background pictures loaded from file bytes into a document, with the fair size applied,
// and a scaled copy for the trace tool with its mappings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IUndoRedo.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  const std::unique_ptr<IDocument> document = MakeDocument();
  IBitmap& background = *document->Bitmap();
  const SetBitmapFromBytesResult r = background.SetBitmapFromBytes(data, static_cast<std::uint32_t>(size));
  const BitmapData picture = background.GetBitmap();
  if (r.error) {
    if (r.commitUndo || picture.bitmap || picture.bytes) std::abort();
    return 0;
  }
  if (!r.commitUndo || !picture.bitmap || !picture.bytes) std::abort();
  const CommonTypes::SizeI s = picture.bitmap->GetSize();
  // Only a picture so thin that its fitted copy would lose a side altogether stays larger.
  const std::int64_t longer = std::max(s.width, s.height), shorter = std::min(s.width, s.height);
  if (!(s == picture.size) || (longer > kFairPictureSide && shorter * kFairPictureSide >= longer)) std::abort();

  // Absent when the fitted copy would have no pixels (a picture far wider than high).
  if (const optional<ScaledBitmap> scaled = background.GetCachedScaledBitmap({1000, 1000}, 1)) {
    const CommonTypes::SizeI ss = scaled->bitmap->GetSize();
    if (ss.width < 1 || ss.height < 1 || ss.width > 1001 || ss.height > 1001) std::abort();
    for (const CommonTypes::PointF p : {CommonTypes::PointF{0, 0}, CommonTypes::PointF{-499, 499}}) {
      if (const optional<CommonTypes::PointI> px = scaled->documentToPixel(p)) {
        if (px->x < 0 || px->y < 0 || px->x >= ss.width || px->y >= ss.height) std::abort();
      }
    }
    const CommonTypes::PointF corner =
        scaled->pixelToDocument({static_cast<float>(ss.width - 1), static_cast<float>(ss.height - 1)});
    if (!(corner.x >= 0 && corner.x <= 500 && corner.y >= 0 && corner.y <= 500)) std::abort();
  }
  // The whole load is one step back to no picture.
  r.commitUndo();
  document->UndoRedo()->ApplyUndo();
  if (background.GetBitmap().bitmap) std::abort();
  return 0;
}
