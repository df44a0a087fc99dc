#pragma once
// Thumbnails of the object tree: one node's subtree rendered alone into 32 x 32 pixels,
// dressed as asked, with a short identifier text, the node's selection state and depth.
// The platform's rendering steps are handed in as functions; thumbnails are looked up in
// and added to a cache.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "draw/Node.h"
#include "draw/filmstrip/FilmstripItemCache.h"
#include "draw/render/GraphicsContext.h"
#include "fundamentals/CommonTypes.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

struct FilmstripOsRenderer {
  std::function<void()> saveGraphicsState;
  std::function<void()> restoreGraphicsState;
  // Null when the bitmap cannot be made.
  std::function<std::unique_ptr<IGraphicsContext>(CommonTypes::SizeI, DrawRendererSettings)> makeContextOnBitmap;
  // Null when there is nothing to take.
  std::function<std::unique_ptr<Graphics::CColourMap32bit>(IGraphicsContext&)> extractBitmap;
};

// The functions over the thread's Cairo targets.
FilmstripOsRenderer MakeCairoFilmstripOsRenderer();

struct FilmstripItem {
  std::string text;  // e.g. "0.1.K": group numbers, then the path kind's letter
  FilmstripPicture image;
  bool isSelected = false;
  std::int32_t depth = 0;  // parent steps up to the root: 1 for a top-level node
};

class IFilmstripItemGenerator {
 public:
  enum class Style : std::int32_t {
    CheckerBackground = 0,  // an opaque checkerboard behind the drawing
    GroupFrame = 1,         // a group fitted into 26 pixels instead of 31, in a black frame
  };

  virtual ~IFilmstripItemGenerator() = default;
  // node must not be null. Text, selection and depth are worked out on every call; the
  // picture comes from cache while node is unchanged. Every renderer function must be
  // set (an empty one throws std::bad_function_call).
  virtual FilmstripItem MakeItem(const CNode* node, IFilmstripItemCache& cache, std::set<Style> styles) = 0;
};

// Numbers the nodes it is asked about: "0" for the first node, "1" for the next new one,
// the same text again for a node already asked. It records addresses only.
std::function<std::string(const CNode*)> MakeNodeNumberIdentifierFn();

// Node numbers start again at "0" with every generator.
std::unique_ptr<IFilmstripItemGenerator> MakeFilmstripItemGenerator(FilmstripOsRenderer renderer);

}  // namespace KyvSoftware::RorodIdev
