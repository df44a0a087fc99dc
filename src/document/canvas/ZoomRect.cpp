#include "document/canvas/ZoomRect.h"

#include "document/IDocument.h"
#include "document/IProperties.h"
#include "draw/Matrix3x3.h"
#include "draw/NodeAlgorithms.h"

namespace KyvSoftware::RorodIdev {

namespace {

// The bounds accumulator answers a negative extent when it met nothing to bound.
bool IsBox(const CommonTypes::RectF& r) { return r.width >= 0 && r.height >= 0; }

}  // namespace

optional<CommonTypes::RectF> GetZoomRect(IDocument& document, EZoomType type) {
  switch (type) {
    case EZoomType::Canvas: {
      const CommonTypes::SizeI size = document.Properties()->GetDocumentSize();
      const auto w = static_cast<float>(size.width);
      const auto h = static_cast<float>(size.height);
      return CommonTypes::RectF{-w / 2, -h / 2, w, h};
    }
    case EZoomType::Designs: {
      const CNode* root = document.RootNode()->GetAsNode();
      // Selected paths that have nothing to draw are no box: fall back to the whole drawing.
      if (const optional<CommonTypes::RectF> selected = GetBBoxRecurseOfSelecteds(root, true);
          selected && IsBox(*selected))
        return selected;
      const CommonTypes::RectF all = GetBBoxRecurse(root, true, CMatrix3x3());
      if (all.width > 0.01f && all.height > 0.01f) return all;
      return {};
    }
  }
  return {};
}

}  // namespace KyvSoftware::RorodIdev
