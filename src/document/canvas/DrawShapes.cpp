/*
 * Turns stored drawing documents into insert palette entries: each byte run is parsed into a node
 * tree, the tree moves into shared ownership and, when asked, is drawn into a bitmap. One bitmap
 * renderer serves the whole call, so a preview that draws brackets its work with saveState and
 * restoreState. A document that fails to load is dropped without stopping the rest.
 */
#include "document/canvas/DrawShapes.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "document/DocumentFile.h"
#include "draw/Matrix3x3.h"
#include "draw/NodeAlgorithms.h"
#include "draw/render/DrawRenderer.h"
#include "draw/render/PlatformBitmapRenderer.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

namespace {

// What a preview falls back to: one transparent black pixel.
std::shared_ptr<Graphics::CColourMap32bit> EmptyPreview() {
  return std::make_shared<Graphics::CColourMap32bit>(1, 1, 0);
}

std::shared_ptr<Graphics::CColourMap32bit> RenderPreview(PlatformBitmapRenderer& renderer, CNode& root,
                                                         const DrawShapesParams& params) {
  const CommonTypes::RectF box = GetBBoxRecurse(&root, true, CMatrix3x3());
  // Negated comparisons also catch a NaN extent, before the divisions below.
  if (!(box.width >= 0.001f) || !(box.height >= 0.001f)) return EmptyPreview();

  renderer.saveState();
  const float width = static_cast<float>(params.previewWidth);
  const float height = static_cast<float>(params.previewHeight);
  // The smaller ratio fits both directions and keeps the proportions: a 200 x 100 box in a 41 x 41
  // preview gets min(40 / 200, 40 / 100) = 0.2.
  const float scale = std::min((width - 1) / box.width, (height - 1) / box.height);
  DrawRendererSettings settings;
  settings.scaleX = scale;
  settings.scaleY = scale;
  // Puts the box centre on the picture centre: with box.x 50 in that example, 20.5 - 150 * 0.2 =
  // -9.5.
  settings.offsetX = width / 2 - (box.x + box.width / 2) * scale;
  settings.offsetY = height / 2 - (box.y + box.height / 2) * scale;

  std::unique_ptr<Graphics::CColourMap32bit> bitmap;
  if (std::unique_ptr<IGraphicsContext> context =
          renderer.makeContextOnBitmap({params.previewWidth, params.previewHeight}, settings)) {
    DrawFromRoot(*context, root, nullptr, EDrawStyle::Normal, {}, nullptr);
    bitmap = renderer.extractBitmap(*context);
  }
  // Runs with or without a context, so the saved state is matched before the fallback return.
  renderer.restoreState();
  if (!bitmap) return EmptyPreview();
  return std::shared_ptr<Graphics::CColourMap32bit>(std::move(bitmap));
}

}  // namespace

std::vector<DrawShape> GetDrawShapes(DrawShapesParams params) { return GetDrawShapes(params, shapes_list); }

std::vector<DrawShape> GetDrawShapes(DrawShapesParams params, const std::vector<DrawShapeBytes>& documents) {
  optional<PlatformBitmapRenderer> renderer;
  if (params.makePreviews) renderer = MakePlatformBitmapRenderer();

  std::vector<DrawShape> shapes;
  for (const auto& [bytes, size] : documents) {
    Archivers::MemStreamReadFromBuf<> stream(bytes, size);
    LoadLXFFResult loaded = LoadLXFF(stream, LoadLXFFParams{true, false, FixUnexpectedStylesDocumentLoad});
    if (loaded.error || !loaded.root) continue;

    DrawShape shape;
    shape.root = std::shared_ptr<CNode>(std::move(loaded.root));
    // Counts the entries kept so far: if the second of three documents fails, the third gets id 2.
    shape.id = static_cast<std::uint32_t>(shapes.size() + 1);
    if (renderer) shape.preview = RenderPreview(*renderer, *shape.root, params);
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

}  // namespace KyvSoftware::RorodIdev
