#include "document/BitmapFacet.h"

#include <utility>

#include "document/DocumentNotifications.h"
#include "document/IUndoRedo.h"

namespace KyvSoftware::RorodIdev {

void CDocument::Bitmap_t::Attach(IDocument* document) { m_document = document; }

BitmapData CDocument::Bitmap_t::GetBitmap() const { return {m_bitmap, m_bytes, m_size, m_mode}; }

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
  ClearScalingBitmapCache();
  FireBackgroundChangeNotification();
}

void CDocument::Bitmap_t::Clear() {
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
  if (data.mode != m_mode) StoreMode(data.mode);
}

}  // namespace KyvSoftware::RorodIdev
