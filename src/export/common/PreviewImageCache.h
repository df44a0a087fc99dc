#pragma once
// The preview an export object answers: its picture, the picture's rectangle and the
// red/blue-swapped copy, made on the first request for it and kept until the picture
// changes.
#include <memory>

#include "export/common/IExport.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

class PreviewImageCache {
 public:
  // Replaces picture and rectangle (document units) and drops the swapped copy.
  void Set(std::shared_ptr<Graphics::CColourMap32bit> image, CommonTypes::RectF rect);

  // Null until a picture was set.
  const std::shared_ptr<Graphics::CColourMap32bit>& Image() const { return m_image; }
  const CommonTypes::RectF& Rect() const { return m_rect; }

  // The picture or its swapped copy with the rectangle; absent while there is no picture.
  optional<IExport::PreviewImage> Answer(bool redBlueSwapped);

 private:
  std::shared_ptr<Graphics::CColourMap32bit> m_image;
  std::shared_ptr<Graphics::CColourMap32bit> m_swapped;
  CommonTypes::RectF m_rect{0, 0, 0, 0};
};

}  // namespace KyvSoftware::RorodIdev
