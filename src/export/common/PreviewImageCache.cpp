/*
 * Shares one picture with its callers by pointer instead of copying it; only the first swapped
 * request after a Set pays for a copy.
 */
#include "export/common/PreviewImageCache.h"

#include <utility>

namespace KyvSoftware::RorodIdev {

void PreviewImageCache::Set(std::shared_ptr<Graphics::CColourMap32bit> image, CommonTypes::RectF rect) {
  m_image = std::move(image);
  m_rect = rect;
  // Without this, Answer would pair the old picture's swapped copy with the new rectangle.
  m_swapped.reset();
}

optional<IExport::PreviewImage> PreviewImageCache::Answer(bool redBlueSwapped) {
  if (!m_image) return {};
  IExport::PreviewImage answer;
  answer.documentRect = m_rect;
  answer.isRedBlueSwapped = redBlueSwapped;
  if (redBlueSwapped) {
    if (!m_swapped) m_swapped = ExportPreview::MakeRBSwappedImage(*m_image);
    answer.image = m_swapped;
  } else {
    answer.image = m_image;
  }
  return answer;
}

}  // namespace KyvSoftware::RorodIdev
