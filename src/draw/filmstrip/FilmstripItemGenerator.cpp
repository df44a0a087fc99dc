/*
 * Turns a node into a list entry: text and depth come from walking up its parents, the picture
 * from the cache or, on a miss, from a fresh rendering. Rendering measures the node's box, scales
 * and centres it on the bitmap, draws between saving and restoring the graphics state, and lays
 * the result over a background if a style asks for it. Group numbers live in the generator and
 * grow from call to call, so the order of calls decides which group gets which number.
 */
#include "draw/filmstrip/FilmstripItemGenerator.h"

#include <algorithm>
#include <map>
#include <utility>

#include "draw/Matrix3x3.h"
#include "draw/NodeAlgorithms.h"
#include "draw/render/DrawRenderer.h"
#include "draw/render/GraphicsContextCairo.h"
#include "fundamentals/ScopeGuard.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Graphics::CColourMap32bit;

constexpr std::int32_t kThumbnailSide = 32;
constexpr float kFit = 31;
// Leaves 3 pixels on each side of 32: the frame takes the outermost one, so 2 stay free between it
// and the fitted box.
constexpr float kFramedFit = 26;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kCheckerLight = 0xFFF4F5E1u;
constexpr std::uint32_t kCheckerDark = 0xFFF0D7D7u;  // the top-left square

// Nothing to show: one fully transparent pixel.
FilmstripPicture TransparentPicture() { return std::make_shared<const CColourMap32bit>(1, 1, 0u); }

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// src over dst, both of premultiplied (or both of straight) colour, rounded.
std::uint32_t SourceOver(std::uint32_t src, std::uint32_t dst, bool premultiplied) {
  const std::uint32_t sA = Channel(src, 24), dA = Channel(dst, 24);
  std::uint32_t result = std::min<std::uint32_t>((255 * (sA + dA) - sA * dA + 127) / 255, 255) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t sc = Channel(src, shift), dc = Channel(dst, shift);
    // The subtractions cannot wrap below zero because sA is at most 255; 127 and 32512 round to
    // nearest. The straight form is not divided by the result's alpha, so it needs an opaque dst,
    // which Dress supplies: sc 255 with sA 128 over black gives 128.
    const std::uint32_t c = premultiplied ? (255 * (sc + dc) - sA * dc + 127) / 255
                                          : (255 * (sc * sA + dc * dA) - dc * sA * dA + 32512) / 65025;
    result |= std::min<std::uint32_t>(c, 255) << shift;
  }
  return result;
}

// The rendering laid over an opaque checkerboard or black, with a black frame when asked.
std::unique_ptr<CColourMap32bit> Dress(const CColourMap32bit& rendered, bool checker, bool frame) {
  const CommonTypes::SizeI size = rendered.GetSize();
  const std::int32_t w = size.width, h = size.height;
  auto dressed = std::make_unique<CColourMap32bit>(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                                                   kOpaqueBlack);
  *dressed->ImplData().premultiplied = rendered.IsPremultiplied();
  std::uint32_t* out = dressed->GetData();
  const std::uint32_t* in = rendered.GetData();
  if (out == nullptr || in == nullptr) return dressed;
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      std::uint32_t& pixel = out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
      // Bit 2 of x ^ y flips every 4 pixels along either axis: (0,0) and (4,4) are dark, (4,0) is
      // light.
      if (checker) pixel = ((x ^ y) & 4) != 0 ? kCheckerLight : kCheckerDark;
      // The frame replaces the background before blending, so the drawing lies over it where they
      // meet.
      if (frame && (x == 0 || y == 0 || x == w - 1 || y == h - 1)) pixel = kOpaqueBlack;
      pixel = SourceOver(in[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)],
                         pixel, rendered.IsPremultiplied());
    }
  }
  return dressed;
}

class FilmstripItemGenerator : public IFilmstripItemGenerator {
 public:
  explicit FilmstripItemGenerator(FilmstripOsRenderer renderer)
      : m_nodeNumberFn(MakeNodeNumberIdentifierFn()), m_renderer(std::move(renderer)) {}

  FilmstripItem MakeItem(const CNode* node, IFilmstripItemCache& cache, std::set<Style> styles) override {
    const std::string key = cache.MakeCacheKey(node);
    const bool checker = styles.count(Style::CheckerBackground) != 0;
    const bool frame = styles.count(Style::GroupFrame) != 0 && node->GetTypeName() == "Group";

    FilmstripItem item;
    // Done before the cache lookup because the text depends on parents and group numbers, which
    // the key does not cover.
    Identify(node, item.text, item.depth);
    item.isSelected = (node->GetFlags() & kNodeSelected) != 0;

    if (auto found = cache.find(key); found && found->second) {
      item.image = found->second;
      return item;
    }
    item.image = Render(*node, checker, frame);
    // Render never answers null, so the one-pixel picture of an empty node is filed too.
    cache.insert(key, item.image);
    return item;
  }

 private:
  void Identify(const CNode* node, std::string& text, std::int32_t& depth) {
    text.clear();
    depth = -1;
    // Goes from the node outwards, putting each piece in front. The root is counted before the
    // loop stops, which makes a top-level node 1 and the root itself 0. A KyvBezierPath in group 1
    // inside group 0 grows from "B." to "1.B." to "0.1.B.", and the last dot is then dropped.
    for (const CNode* n = node; n != nullptr; n = n->GetParent()) {
      ++depth;
      const std::string type = n->GetTypeName();
      if (type == "Root") break;
      std::string piece;
      if (type == "KyvBezierPath")
        piece = "B.";
      else if (type == "BezierPath")
        piece = "b.";
      else if (type == "CardinalPath")
        piece = "C.";
      else if (type == "Group")
        piece = m_nodeNumberFn(n) + ".";
      else if (!type.empty())
        piece = type.substr(0, 1);
      text.insert(0, piece);
    }
    while (!text.empty() && text.back() == '.') text.pop_back();
  }

  FilmstripPicture Render(const CNode& node, bool checker, bool frame) {
    // The negated tests that follow also catch a NaN size, and they keep the divisions for the
    // scale away from zero.
    const CommonTypes::RectF box = GetBBoxRecurse(&node, true, CMatrix3x3());
    // Also a node without paths, whose box has a negative size.
    if (!(box.width >= 0.001f) || !(box.height >= 0.001f)) return TransparentPicture();
    const float fit = frame ? kFramedFit : kFit;
    // The tighter side decides, keeping proportions: a 62 x 31 box at fit 31 gets min(0.5, 1) =
    // 0.5.
    const float s = std::min(fit / box.width, fit / box.height);
    DrawRendererSettings settings;
    settings.scaleX = settings.scaleY = s;
    // 16 is half of kThumbnailSide and must change with it. With box.x 10, width 62 and s 0.5 the
    // centre 41 scales to 20.5, so the offset is -4.5.
    settings.offsetX = 16 - (box.x + box.width * 0.5f) * s;
    settings.offsetY = 16 - (box.y + box.height * 0.5f) * s;

    std::unique_ptr<CColourMap32bit> picture;
    m_renderer.saveGraphicsState();
    {
      // Declared before the guard so that it still exists when the guard runs at the end of the
      // block.
      std::unique_ptr<IGraphicsContext> context;
      // The context goes before the state it was made in is restored, also on an exception.
      ScopeGuard restore([this, &context] {
        context.reset();
        m_renderer.restoreGraphicsState();
      });
      context = m_renderer.makeContextOnBitmap({kThumbnailSide, kThumbnailSide}, settings);
      if (context) {
        DrawFromRoot(*context, const_cast<CNode&>(node), nullptr, EDrawStyle::Normal, {}, nullptr);
        picture = m_renderer.extractBitmap(*context);
        if (picture && (checker || frame)) picture = Dress(*picture, checker, frame);
      }
    }
    if (!picture) return TransparentPicture();
    return FilmstripPicture(std::move(picture));
  }

  std::function<std::string(const CNode*)> m_nodeNumberFn;
  FilmstripOsRenderer m_renderer;
};

}  // namespace

FilmstripOsRenderer MakeCairoFilmstripOsRenderer() {
  // Filled by position in the field order of FilmstripOsRenderer; save and restore have the same
  // type, so swapping them would still compile.
  return {CairoGraphicsContextSaveState, CairoGraphicsContextRestoreState,
          [](CommonTypes::SizeI size, DrawRendererSettings settings) {
            return MakeCairoGraphicsContextOnBitmap(size, settings);
          },
          ExtractBitmapFromCairoGraphicsContext};
}

std::function<std::string(const CNode*)> MakeNodeNumberIdentifierFn() {
  // The map belongs to the closure, so a copy of the function goes on numbering by itself.
  return [numbers = std::map<const CNode*, std::string>()](const CNode* node) mutable {
    const auto it = numbers.find(node);
    if (it != numbers.end()) return it->second;
    std::string text = std::to_string(numbers.size());
    numbers.emplace(node, text);
    return text;
  };
}

std::unique_ptr<IFilmstripItemGenerator> MakeFilmstripItemGenerator(FilmstripOsRenderer renderer) {
  return std::make_unique<FilmstripItemGenerator>(std::move(renderer));
}

}  // namespace KyvSoftware::RorodIdev
