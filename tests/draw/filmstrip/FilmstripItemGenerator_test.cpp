/*
 * Checks how a node becomes a filmstrip item: a thumbnail of up to 32 x 32 pixels, an identifier
 * text, a depth and a selection mark. The generator first looks for the picture in the cache; on a
 * miss it saves the graphics state, draws through a context, extracts the bitmap, dresses it with
 * the chosen styles, restores the state and stores the result. Text, depth and selection are
 * worked out on each call. Recorder wraps the real Cairo functions, so the tests can count the
 * calls, see the settings and force failures.
 */
#include "draw/filmstrip/FilmstripItemGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw/Group.h"
#include "draw/Root.h"
#include "draw/render/GraphicsContextCairo.h"
#include "draw/render/RenderTestSupport.h"

namespace filmstrip_item_generator_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Graphics::CColourMap32bit;
using RenderTest::PixelAt;
using Style = IFilmstripItemGenerator::Style;

namespace {

constexpr std::uint32_t kBluePixel = 0xffff0000;  // the fill 0xff0000ff as a map pixel
constexpr std::uint32_t kBlack = 0xff000000;
constexpr std::uint32_t kCheckerDark = 0xfff0d7d7;
constexpr std::uint32_t kCheckerLight = 0xfff4f5e1;

// The Cairo functions, counted, with the settings of every context asked for.
struct Recorder {
  int saves = 0;
  int restores = 0;
  int contexts = 0;
  int extracts = 0;
  std::vector<DrawRendererSettings> settings;
  std::vector<SizeI> sizes;
  bool failContext = false;
  bool throwOnExtract = false;

  // One sum for tests that need to know only whether the renderer was used at all.
  int Calls() const { return saves + restores + contexts + extracts; }

  FilmstripOsRenderer Renderer() {
    const FilmstripOsRenderer cairo = MakeCairoFilmstripOsRenderer();
    return {[this, cairo] {
              ++saves;
              cairo.saveGraphicsState();
            },
            [this, cairo] {
              ++restores;
              cairo.restoreGraphicsState();
            },
            [this, cairo](SizeI size, DrawRendererSettings s) -> std::unique_ptr<IGraphicsContext> {
              ++contexts;
              sizes.push_back(size);
              settings.push_back(s);
              // The call is counted and its settings kept before the failure, so a test can still
              // tell that a context was asked for.
              if (failContext) return nullptr;
              return cairo.makeContextOnBitmap(size, s);
            },
            [this, cairo](IGraphicsContext& context) {
              ++extracts;
              if (throwOnExtract) throw std::runtime_error("extract");
              return cairo.extractBitmap(context);
            }};
  }
};

// Root -> group -> the 100 x 50 rectangle at (0, 0).
struct Drawing {
  // The group has no size of its own; its bounds are those of the rectangle, 100 x 50, which lets
  // the path and group tests compare their scales directly.
  Drawing() {
    group->ChildAdd(rect);
    root.ChildAdd(group);
  }
  CRoot root;
  std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
  std::shared_ptr<CKyvCurvePath> rect = RenderTest::FilledRect(0, 0, 100, 50);
};

const std::set<Style> kBoth{Style::CheckerBackground, Style::GroupFrame};

}  // namespace

TEST(FilmstripItemGenerator, PathFitsInto31Pixels) {
  Drawing d;
  Recorder rec;
  const auto cache = MakeFilmstripItemCache();
  const auto gen = MakeFilmstripItemGenerator(rec.Renderer());
  const FilmstripItem item = gen->MakeItem(d.rect.get(), *cache, {});
  ASSERT_EQ(rec.settings.size(), 1u);
  EXPECT_EQ(rec.sizes[0], (SizeI{32, 32}));
  // The smaller of 31 / 100 and 31 / 50 serves both axes, which keeps the proportions. The drawing
  // is then 31 x 15.5 pixels and is centred in 32: (32 - 31) / 2 = 0.5 and (32 - 15.5) / 2 = 8.25.
  EXPECT_FLOAT_EQ(rec.settings[0].scaleX, 0.31f);
  EXPECT_FLOAT_EQ(rec.settings[0].scaleY, 0.31f);
  EXPECT_FLOAT_EQ(rec.settings[0].offsetX, 0.5f);
  EXPECT_FLOAT_EQ(rec.settings[0].offsetY, 8.25f);
  EXPECT_TRUE(rec.settings[0].options.empty());
  EXPECT_EQ(rec.saves, 1);
  EXPECT_EQ(rec.restores, 1);

  // No style: the rendering as extracted, clear where nothing is drawn.
  ASSERT_NE(item.image, nullptr);
  EXPECT_EQ(item.image->GetSize(), (SizeI{32, 32}));
  EXPECT_EQ(PixelAt(*item.image, 0, 0), 0u);
  EXPECT_EQ(PixelAt(*item.image, 16, 16), kBluePixel);
  // The rectangle covers rows 8.25 to 23.75, so row 7 and row 24 are clear while row 9 is fully
  // covered. Rows 8 and 23 are partly covered and are not tested.
  EXPECT_EQ(PixelAt(*item.image, 16, 7), 0u);
  EXPECT_EQ(PixelAt(*item.image, 16, 9), kBluePixel);
  EXPECT_EQ(PixelAt(*item.image, 16, 24), 0u);
}

TEST(FilmstripItemGenerator, FramedGroupFitsInto26Pixels) {
  Drawing d;
  Recorder rec;
  const auto cache = MakeFilmstripItemCache();
  const auto gen = MakeFilmstripItemGenerator(rec.Renderer());
  const FilmstripItem item = gen->MakeItem(d.group.get(), *cache, {Style::GroupFrame});
  ASSERT_EQ(rec.settings.size(), 1u);
  // The frame leaves 26 pixels to fit into: the scale is 26 / 100, the drawing is 26 x 13, and the
  // offsets are (32 - 26) / 2 = 3 and (32 - 13) / 2 = 9.5.
  EXPECT_FLOAT_EQ(rec.settings[0].scaleX, 0.26f);
  EXPECT_FLOAT_EQ(rec.settings[0].offsetX, 3.0f);
  EXPECT_FLOAT_EQ(rec.settings[0].offsetY, 9.5f);
  // Opaque black behind the drawing, and the frame.
  const CColourMap32bit& image = *item.image;
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(PixelAt(image, i, 0), kBlack);
    EXPECT_EQ(PixelAt(image, 31, i), kBlack);
  }
  EXPECT_EQ(PixelAt(image, 16, 5), kBlack);
  EXPECT_EQ(PixelAt(image, 16, 16), kBluePixel);

  // The frame style does not fit or frame a path.
  const FilmstripItem path = gen->MakeItem(d.rect.get(), *cache, {Style::GroupFrame});
  EXPECT_FLOAT_EQ(rec.settings[1].scaleX, 0.31f);
  EXPECT_EQ(PixelAt(*path.image, 0, 0), 0u);
}

TEST(FilmstripItemGenerator, CheckerboardBehindThePath) {
  Drawing d;
  Recorder rec;
  const auto cache = MakeFilmstripItemCache();
  const auto gen = MakeFilmstripItemGenerator(rec.Renderer());
  // The item is a temporary, but the cache also holds its picture, so the reference stays valid
  // while the cache keeps the entry.
  const CColourMap32bit& image = *gen->MakeItem(d.rect.get(), *cache, kBoth).image;
  EXPECT_EQ(PixelAt(image, 0, 0), kCheckerDark);
  EXPECT_EQ(PixelAt(image, 3, 3), kCheckerDark);
  EXPECT_EQ(PixelAt(image, 4, 0), kCheckerLight);
  EXPECT_EQ(PixelAt(image, 0, 4), kCheckerLight);
  EXPECT_EQ(PixelAt(image, 5, 5), kCheckerDark);
  // The squares are four pixels wide, and a pixel is dark when x / 4 + y / 4 is even: here 7 + 7 =
  // 14. On a framed group this pixel would be black.
  EXPECT_EQ(PixelAt(image, 31, 31), kCheckerDark);  // no frame on a path
  EXPECT_EQ(PixelAt(image, 16, 16), kBluePixel);
  // Every pixel opaque, the antialiased edges too.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(PixelAt(image, x, y) >> 24, 0xffu) << x << "," << y;

  // Both styles on a group: checkerboard inside the frame.
  const CColourMap32bit& framed = *gen->MakeItem(d.group.get(), *cache, kBoth).image;
  EXPECT_EQ(PixelAt(framed, 0, 0), kBlack);
  EXPECT_EQ(PixelAt(framed, 1, 1), kCheckerDark);
  EXPECT_EQ(PixelAt(framed, 4, 1), kCheckerLight);
}

TEST(FilmstripItemGenerator, HalfCoveredPixelsBlendOverTheBackground) {
  // A half-transparent fill over black: each colour channel halves, alpha full.
  CRoot root;
  auto rect = RenderTest::FilledRect(0, 0, 100, 100, 0x80ffffff);
  root.ChildAdd(rect);
  Recorder rec;
  const auto cache = MakeFilmstripItemCache();
  const auto gen = MakeFilmstripItemGenerator(rec.Renderer());
  const std::uint32_t plain = PixelAt(*gen->MakeItem(rect.get(), *cache, {}).image, 16, 16);
  EXPECT_EQ(plain, 0x80808080u);  // premultiplied
  // Another node is drawn rather than the first one in a new style: a cache key holds type, UUID
  // and change id but no style, so the same node would match the picture already stored.
  auto group = std::make_shared<CGroup>();
  CRoot root2;
  auto rect2 = RenderTest::FilledRect(0, 0, 100, 100, 0x80ffffff);
  group->ChildAdd(rect2);
  root2.ChildAdd(group);
  const std::uint32_t dressed = PixelAt(*gen->MakeItem(group.get(), *cache, {Style::GroupFrame}).image, 16, 16);
  // Over opaque black, the premultiplied 0x80 in each colour channel stays as it is, and the alpha
  // becomes 0x80 + 0x7f = 0xff.
  EXPECT_EQ(dressed, 0xff808080u);
}

// A group's number is given when the generator first meets it and stays the same from then on. The
// text joins the parts from the top down with dots, leaving out the root, and ends in a letter for
// a path.
TEST(FilmstripItemGenerator, IdentifierTextsAndDepths) {
  CRoot root;
  auto outer = std::make_shared<CGroup>();
  auto inner = std::make_shared<CGroup>();
  auto path = RenderTest::FilledRect(0, 0, 10, 10);
  inner->ChildAdd(path);
  outer->ChildAdd(inner);
  root.ChildAdd(outer);
  const auto cache = MakeFilmstripItemCache();
  Recorder rec;

  const auto outerFirst = MakeFilmstripItemGenerator(rec.Renderer());
  FilmstripItem item = outerFirst->MakeItem(outer.get(), *cache, kBoth);
  EXPECT_EQ(item.text, "0");
  EXPECT_EQ(item.depth, 1);
  item = outerFirst->MakeItem(inner.get(), *cache, kBoth);
  EXPECT_EQ(item.text, "0.1");
  EXPECT_EQ(item.depth, 2);
  item = outerFirst->MakeItem(path.get(), *cache, kBoth);
  EXPECT_EQ(item.text, "0.1.K");
  EXPECT_EQ(item.depth, 3);

  // A new generator numbers afresh, here from the path up.
  const auto pathFirst = MakeFilmstripItemGenerator(rec.Renderer());
  // The numbering runs from the node upwards, so inner is met first and gets 0, and outer gets 1.
  // The text still begins with the outermost group. The cache already holds these pictures, which
  // has no effect on the texts.
  EXPECT_EQ(pathFirst->MakeItem(path.get(), *cache, kBoth).text, "1.0.K");
  EXPECT_EQ(pathFirst->MakeItem(outer.get(), *cache, kBoth).text, "1");
  EXPECT_EQ(pathFirst->MakeItem(inner.get(), *cache, kBoth).text, "1.0");

  EXPECT_EQ(pathFirst->MakeItem(&root, *cache, kBoth).depth, 0);
  EXPECT_EQ(pathFirst->MakeItem(&root, *cache, kBoth).text, "");
  // Without a root the depth counts up to the topmost ancestor.
  CGroup loose;
  auto free = RenderTest::FilledRect(0, 0, 1, 1);
  loose.ChildAdd(free);
  // The count is of steps up to the topmost ancestor, so one parent gives 1 whether or not that
  // parent is a root.
  EXPECT_EQ(pathFirst->MakeItem(free.get(), *cache, kBoth).depth, 1);
}

TEST(FilmstripItemGenerator, PathKindLetters) {
  const auto numbers = MakeNodeNumberIdentifierFn();
  CGroup a, b;
  EXPECT_EQ(numbers(&a), "0");
  EXPECT_EQ(numbers(&b), "1");
  EXPECT_EQ(numbers(&a), "0");

  // Letters of kinds the test can make stand in for the others through their type names.
  struct Named : CGroup {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string GetTypeName() const override { return name; }
    std::string name;
  };
  const struct {
    const char* type;
    const char* text;
  } cases[] = {{"KyvBezierPath", "B"}, {"BezierPath", "b"}, {"CardinalPath", "C"},
               {"KyvCurvePath", "K"},  {"Xyz", "X"},        {"", ""}};
  Recorder rec;
  const auto cache = MakeFilmstripItemCache();
  const auto gen = MakeFilmstripItemGenerator(rec.Renderer());
  for (const auto& c : cases) {
    CRoot root;
    auto node = std::make_shared<Named>(c.type);
    root.ChildAdd(node);
    EXPECT_EQ(gen->MakeItem(node.get(), *cache, {}).text, c.text) << c.type;
  }
}

TEST(FilmstripItemGenerator, EmptyGroupGetsOneClearPixel) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  root.ChildAdd(group);
  Recorder rec;
  const auto cache = MakeFilmstripItemCache();
  const auto gen = MakeFilmstripItemGenerator(rec.Renderer());
  const FilmstripItem item = gen->MakeItem(group.get(), *cache, kBoth);
  // Without bounds there is nothing to scale, so the renderer is not used and not even the
  // graphics state is saved.
  EXPECT_EQ(rec.Calls(), 0);
  ASSERT_NE(item.image, nullptr);
  EXPECT_EQ(item.image->GetSize(), (SizeI{1, 1}));
  EXPECT_EQ(PixelAt(*item.image, 0, 0), 0u);
  EXPECT_FALSE(item.image->IsPremultiplied());
}

TEST(FilmstripItemGenerator, UnchangedNodeComesFromTheCache) {
  Drawing d;
  Recorder rec;
  const auto cache = MakeFilmstripItemCache();
  const auto gen = MakeFilmstripItemGenerator(rec.Renderer());
  const FilmstripItem first = gen->MakeItem(d.rect.get(), *cache, kBoth);
  EXPECT_FALSE(first.isSelected);
  const int calls = rec.Calls();
  // Selecting a node leaves its change id alone, so the key still matches and the stored picture
  // is used again.
  d.rect->AddFlags(kNodeSelected);
  const FilmstripItem second = gen->MakeItem(d.rect.get(), *cache, kBoth);
  EXPECT_EQ(rec.Calls(), calls);
  EXPECT_EQ(second.image, first.image);
  EXPECT_TRUE(second.isSelected);  // worked out afresh

  // A changed node misses the cache and is rendered anew.
  d.rect->SetChangeID(d.rect->GetChangeID() + 1);
  const FilmstripItem third = gen->MakeItem(d.rect.get(), *cache, kBoth);
  EXPECT_GT(rec.Calls(), calls);
  // The first item still holds its picture, so the new one cannot have been given the same address
  // and the comparison of pointers is reliable.
  EXPECT_NE(third.image, first.image);
}

// The one-pixel picture is stored as well, so an unchanged node is not drawn again after a failure
// until its change id, and with it its key, changes.
TEST(FilmstripItemGenerator, FailedRenderingIsOneClearPixelAndRestoresTheState) {
  Drawing d;
  Recorder rec;
  rec.failContext = true;
  const auto cache = MakeFilmstripItemCache();
  const auto gen = MakeFilmstripItemGenerator(rec.Renderer());
  const FilmstripItem item = gen->MakeItem(d.rect.get(), *cache, kBoth);
  EXPECT_EQ(item.image->GetSize(), (SizeI{1, 1}));
  EXPECT_EQ(rec.saves, 1);
  EXPECT_EQ(rec.restores, 1);
  EXPECT_EQ(rec.extracts, 0);
  // Cached like any thumbnail.
  EXPECT_EQ(cache->find(cache->MakeCacheKey(d.rect.get()))->second, item.image);
}

TEST(FilmstripItemGenerator, ExceptionStillRestoresTheState) {
  Drawing d;
  Recorder rec;
  rec.throwOnExtract = true;
  cairo_t* before = CairoGraphicsContextCurrentTarget();
  const auto cache = MakeFilmstripItemCache();
  const auto gen = MakeFilmstripItemGenerator(rec.Renderer());
  // The exception reaches the caller, but the state saved before drawing has to be restored on the
  // way out, or later drawing would go to the wrong target. Nothing is stored, so the next call
  // for this node tries again.
  EXPECT_THROW(gen->MakeItem(d.rect.get(), *cache, kBoth), std::runtime_error);
  EXPECT_EQ(rec.saves, 1);
  EXPECT_EQ(rec.restores, 1);
  EXPECT_EQ(CairoGraphicsContextCurrentTarget(), before);
  EXPECT_FALSE(cache->find(cache->MakeCacheKey(d.rect.get())).has_value());
}

TEST(FilmstripItemGenerator, EmptyRendererFunctionThrows) {
  Drawing d;
  const auto cache = MakeFilmstripItemCache();
  // Empty braces give a renderer whose functions are all empty. Making the generator works; the
  // exception comes from the first function called, and so only for a node that has something to
  // draw and is not in the cache.
  const auto gen = MakeFilmstripItemGenerator({});
  EXPECT_THROW(gen->MakeItem(d.rect.get(), *cache, {}), std::bad_function_call);
}

}  // namespace filmstrip_item_generator_test
