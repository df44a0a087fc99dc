#pragma once
// The shape library: 120 outline drawings carried in the program as drawing document
// bytes, loaded into trees with optional preview pictures for the insert palette.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "document/canvas/DrawShape.h"

namespace KyvSoftware::RorodIdev {

struct DrawShapesParams {
  bool makePreviews = false;
  std::int32_t previewWidth = 0;  // pixels
  std::int32_t previewHeight = 0;
};

// One stored document: its bytes and their count.
using DrawShapeBytes = std::pair<const std::uint8_t*, std::size_t>;

// The 120 documents in shape id order (entry i is shape i + 1), complete before main
// runs. It views byte tables that live until the program ends.
extern const std::vector<DrawShapeBytes> shapes_list;

// Every document of shapes_list that loads, in order, with fresh node UUIDs on each call;
// ids run from 1 over the loaded ones. Previews are previewWidth x previewHeight
// pictures of the outline, line included, centred and scaled to fit one pixel less in
// each direction; a shape without extent, or one that cannot be rendered, gets a single
// transparent pixel.
std::vector<DrawShape> GetDrawShapes(DrawShapesParams params);
// The same over any list of documents.
std::vector<DrawShape> GetDrawShapes(DrawShapesParams params, const std::vector<DrawShapeBytes>& documents);

}  // namespace KyvSoftware::RorodIdev
