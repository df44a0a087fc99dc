#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "draw/Group.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"
#include "draw/render/PictureExport.h"
#include "export/ExportAnswers.h"
#include "export/cutter/CutterTestSupport.h"
#include "export/cutter/ExportCutter.h"
#include "fundamentals/WorkPool.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/ImageIO.h"

namespace export_cutter_preview_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using namespace KyvSoftware::RorodIdev::CutterTesting;
using CommonTypes::RectF;
using Graphics::CColourMap32bit;
using Graphics::VectorShape;

namespace {

struct Traced {
  int traces = 0;
  std::vector<VectorShape> shapes;
};

ExportCutterEngines WithTrace(Traced& traced) {
  ExportCutterEngines engines = DefaultExportCutterEngines();
  engines.traceLines = [&traced](const CColourMap32bit&, optional<CMatrix3x3>) {
    ++traced.traces;
    return traced.shapes;
  };
  return engines;
}

void ExpectPlaceholder(const IExport::PreviewImage& preview) {
  ASSERT_NE(preview.image, nullptr);
  EXPECT_EQ(preview.image->GetSize(), (CommonTypes::SizeI{1, 1}));
  EXPECT_EQ(preview.image->GetData()[0], 0u);
  EXPECT_EQ(preview.documentRect, (RectF{-1, -1, 2, 2}));
}

// The pixel of the preview at a document point.
std::uint32_t PixelAt(const IExport::PreviewImage& preview, float x, float y) {
  const CommonTypes::SizeI size = preview.image->GetSize();
  const int px = static_cast<int>((x - preview.documentRect.x) / preview.documentRect.width * size.width);
  const int py = static_cast<int>((y - preview.documentRect.y) / preview.documentRect.height * size.height);
  EXPECT_TRUE(px >= 0 && px < size.width && py >= 0 && py < size.height) << x << "," << y;
  return preview.image->GetData()[py * size.width + px];
}

// The rectangle the preview shows lies around the bounds, a pixel or two larger.
void ExpectCovers(const RectF& shown, const RectF& bounds) {
  const float pixel = 254.0f / 150.0f;
  EXPECT_LE(shown.x, bounds.x);
  EXPECT_LE(shown.y, bounds.y);
  EXPECT_GE(shown.x + shown.width, bounds.x + bounds.width);
  EXPECT_GE(shown.y + shown.height, bounds.y + bounds.height);
  EXPECT_NEAR(shown.x, bounds.x, 3 * pixel);
  EXPECT_NEAR(shown.y, bounds.y, 3 * pixel);
  EXPECT_NEAR(shown.width, bounds.width, 6 * pixel);
  EXPECT_NEAR(shown.height, bounds.height, 6 * pixel);
}

}  // namespace

TEST(ExportCutterPreview, NothingToShowGivesThePlaceholder) {
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden);
    ExportCutter empty(Drawing({}));
    Choose(empty, LinesAndFills, hidden);
    for (const bool swapped : {false, true}) {
      const auto preview = empty.GetPreviewImage(swapped);
      ASSERT_TRUE(preview.has_value());
      ExpectPlaceholder(*preview);
      EXPECT_EQ(preview->isRedBlueSwapped, swapped);
    }
    // No drawing at all: the same.
    ExportCutter noRoot(nullptr);
    Choose(noRoot, LinesOnly, hidden);
    ExpectPlaceholder(*noRoot.GetPreviewImage(false));
    // A filter that removes every path.
    ExportCutter filtered(Drawing({Path({Square(0, 0, 50, 50)}, FillOnly())}));
    Choose(filtered, LinesOnly, hidden);
    ExpectPlaceholder(*filtered.GetPreviewImage(false));
  }
}

TEST(ExportCutterPreview, BuiltOnceWithItsSwappedCopyKept) {
  Traced traced;
  traced.shapes = {VectorShape{{{{0, 0}, {100, 0}, {100, 100}, {0, 0}}}, {}, {}}};
  ExportCutter cutter(Drawing({Path({Square(0, 0, 300, 300)}, LineOnly())}), WithTrace(traced));
  Choose(cutter, LinesOnly, false);
  const auto first = cutter.GetPreviewImage(true);
  const auto second = cutter.GetPreviewImage(false);
  const auto third = cutter.GetPreviewImage(true);
  EXPECT_EQ(traced.traces, 1);
  ASSERT_TRUE(first && second && third);
  EXPECT_TRUE(first->isRedBlueSwapped);
  EXPECT_FALSE(second->isRedBlueSwapped);
  EXPECT_EQ(first->image, third->image);
  EXPECT_NE(first->image, second->image);
  EXPECT_EQ(first->documentRect, second->documentRect);
  ASSERT_EQ(first->image->GetSize(), second->image->GetSize());
  const CommonTypes::SizeI size = second->image->GetSize();
  const std::uint32_t* plain = second->image->GetData();
  const std::uint32_t* swapped = first->image->GetData();
  for (int i = 0; i < size.width * size.height; ++i) {
    const std::uint32_t p = plain[i];
    ASSERT_EQ(swapped[i], (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16)) << i;
  }
  // A shape without a style of its own is drawn as a new path: blue fill (red in the low
  // byte of a pixel word).
  EXPECT_EQ(PixelAt(*second, 70, 25), 0xFFFF0000u);
  ExpectCovers(second->documentRect, RectF{0, 0, 100, 100});
  // 150 dots per inch: 254 tenths of a millimetre make 150 pixels.
  EXPECT_NEAR(size.width, second->documentRect.width * 150 / 254, 0.01);
  EXPECT_NEAR(size.height, second->documentRect.height * 150 / 254, 0.01);

  // The files use the shapes the preview made.
  EXPECT_TRUE(FileOf(cutter, kExportFormatDXF).has_value());
  EXPECT_EQ(traced.traces, 1);
}

TEST(ExportCutterPreview, LaterObjectTypeChangesNothing) {
  Traced traced;
  traced.shapes = {VectorShape{{{{0, 0}, {100, 50}}}, {}, {}}};
  ExportCutter cutter(Drawing({Path({Square(0, 0, 300, 300)}, FillAndLine())}), WithTrace(traced));
  Choose(cutter, LinesOnly, false);
  const auto before = cutter.GetPreviewImage(false);
  Choose(cutter, FillsOnly, {});
  const auto after = cutter.GetPreviewImage(false);
  EXPECT_EQ(before->image, after->image);
  EXPECT_EQ(before->documentRect, after->documentRect);
  const std::string svg = Text(*FileOf(cutter, kExportFormatSVGCut));
  EXPECT_NE(svg.find("M0,0 L10,5"), std::string::npos) << svg;
  EXPECT_EQ(traced.traces, 1);
}

TEST(ExportCutterPreview, LinesOnlyWithHiddenLinesShowsBlackLinesOnly) {
  const auto line = Path({Points{{0, 0}, {200, 0}}}, LineOnly(8));
  ExportCutter cutter(Drawing({line, Path({Square(0, 100, 200, 300)}, FillOnly())}));
  Choose(cutter, LinesOnly, true);
  const auto preview = cutter.GetPreviewImage(false);
  ASSERT_TRUE(preview.has_value());
  // Only the line, 2 wide: the fill-only path is gone.
  ExpectCovers(preview->documentRect, RectF{-1, -1, 202, 2});
  const CommonTypes::SizeI size = preview->image->GetSize();
  int black = 0;
  for (int i = 0; i < size.width * size.height; ++i) {
    const std::uint32_t p = preview->image->GetData()[i];
    EXPECT_EQ(p & 0x00FFFFFFu, 0u) << std::hex << p;  // premultiplied black: no colour
    black += (p >> 24) > 0x80;
  }
  EXPECT_GT(black, 50);
}

TEST(ExportCutterPreview, LinesStayAboveEveryFillAndFillsKeepTheirOrder) {
  // A filled square with a line, then a second filled square over its right half.
  ExportCutter cutter(Drawing({Path({Square(0, 0, 200, 200)}, FillAndLine(kGreen)),
                               Path({Square(100, 50, 300, 150)}, FillOnly(kBlue))}));
  Choose(cutter, LinesAndFills, true);
  const auto preview = cutter.GetPreviewImage(false);
  ASSERT_TRUE(preview.has_value());
  EXPECT_EQ(PixelAt(*preview, 50, 100), 0xFF00FF00u);   // the first fill
  EXPECT_EQ(PixelAt(*preview, 150, 100), 0xFFFF0000u);  // the second fill covers it
  EXPECT_EQ(PixelAt(*preview, 250, 100), 0xFFFF0000u);
  // The first square's black line across the second fill: 1.2 pixels wide, it darkens the
  // blue to below its third somewhere.
  bool black = false;
  for (float x = 196; x <= 204; x += 0.5f) {
    const std::uint32_t p = PixelAt(*preview, x, 100);
    black = black || ((p >> 24) == 0xFF && (p & 0xFFFF) == 0 && ((p >> 16) & 0xFF) < 0x60);
  }
  EXPECT_TRUE(black);
}

TEST(ExportCutterPreview, PathInARotatedGroupStaysInPlace) {
  auto group = std::make_shared<CGroup>();
  // A quarter turn about (100, 100), then a move by (50, 0).
  group->SetMatrix(CMatrix3x3({0, -1, 250, 1, 0, 0, 0, 0, 1}));
  group->ChildAdd(Path({Square(20, 40, 180, 80)}, FillAndLine()));
  auto root = Drawing({group});
  root->SetMatrix(CMatrix3x3::MakeTranslation(-30, 10));
  const std::unique_ptr<CNode> filtered = MakeFilteredRootNode(*root, LinesAndFills);
  const RectF bounds = GetBBoxRecurse(*filtered, true, CMatrix3x3());
  ExportCutter cutter(std::move(root));
  Choose(cutter, LinesAndFills, true);
  const auto preview = cutter.GetPreviewImage(false);
  ExpectCovers(preview->documentRect, bounds);
  // The fill shows in the middle of where the path lies.
  EXPECT_EQ(PixelAt(*preview, bounds.x + bounds.width / 2, bounds.y + bounds.height / 2), 0xFF00FF00u);
}

// A square of 5.1 m with its hidden lines: its preview is made coarser, within the pixel
// limit of the pictures the system reads, not 30,123 pixels a side.
TEST(ExportCutterPreview, AHugeDrawingKeepsToThePixelLimit) {
  ExportCutter cutter(Drawing({Path({Square(-25500, -25500, 25500, 25500)}, FillAndLine(kGreen))}));
  Choose(cutter, LinesAndFills, true);
  const auto preview = cutter.GetPreviewImage(false);
  ASSERT_TRUE(preview.has_value());
  const CommonTypes::SizeI size = preview->image->GetSize();
  EXPECT_LE(std::uint64_t(size.width) * std::uint64_t(size.height), Graphics::kMaxDecodedPixels);
  EXPECT_GT(size.width, 9900);
  EXPECT_LE(preview->documentRect.x, -25500);
  EXPECT_GE(preview->documentRect.x + preview->documentRect.width, 25500);
  EXPECT_EQ(PixelAt(*preview, 0, 0), 0xFF00FF00u);
}

namespace {

// The layered picture as first built: from a filtered copy of the whole drawing, each of its
// fills then each of its lines cloned again.
std::unique_ptr<CRoot> PlainLayeredTree(const CNode& root, optional<std::int64_t> objectType) {
  const std::unique_ptr<CNode> filtered = objectType ? MakeFilteredRootNode(root, *objectType) : root.Clone();
  std::vector<const CPathBase*> fills, lines;
  for (const CNode& node : NodeRangeC(*filtered)) {
    const auto* path = node.IsPathNode() ? dynamic_cast<const CPathBase*>(&node) : nullptr;
    if (path == nullptr) continue;
    if (path->GetFill().m_type != FillNone) fills.push_back(path);
    if (path->GetLine().m_visible) lines.push_back(path);
  }
  auto layered = std::make_unique<CRoot>();
  const optional<CMatrix3x3> inverse = InverseOf(filtered->GetMatrix());
  if (inverse) layered->SetMatrix(filtered->GetMatrix());
  const auto add = [&](const CPathBase& original, bool fill) {
    std::unique_ptr<CNode> clone = original.Clone();
    auto& path = dynamic_cast<CPathBase&>(*clone);
    if (fill)
      path.GetLine().m_visible = false;
    else
      path.GetFill().m_type = FillNone;
    const CMatrix3x3 full = original.GetCTM();
    clone->SetMatrix(inverse ? *inverse * full : full);
    layered->ChildAdd(std::move(clone));
  };
  for (const CPathBase* path : fills) add(*path, true);
  for (const CPathBase* path : lines) add(*path, false);
  return layered;
}

// Filled and unfilled paths, lines shown and hidden, of several colours and widths, some in
// turned groups, under a moved root.
std::unique_ptr<CRoot> MixedDrawing(std::mt19937& random) {
  std::uniform_real_distribution<float> place(0.0f, 600.0f);
  std::vector<std::shared_ptr<CNode>> top;
  std::shared_ptr<CGroup> group;
  for (int i = 0; i < 40; ++i) {
    const float x = place(random), y = place(random);
    PathStyle style{random() % 2 == 0, ExportTesting::DistinctColour(i), random() % 3 != 0,
                    ExportTesting::DistinctColour(i + 7), static_cast<float>(1 + random() % 12)};
    auto path = Path({Square(x, y, x + 20 + place(random) / 4, y + 20 + place(random) / 4)}, style);
    if (i % 10 == 0) {
      group = std::make_shared<CGroup>();
      group->SetMatrix(CMatrix3x3({0.8f, -0.6f, 40.0f, 0.6f, 0.8f, -25.0f, 0, 0, 1}));
      top.push_back(group);
    }
    if (i % 3 == 0)
      group->ChildAdd(path);
    else
      top.push_back(path);
  }
  auto root = Drawing(top);
  root->SetMatrix(CMatrix3x3::MakeTranslation(-30.5f, 12.25f));
  return root;
}

}  // namespace

TEST(ExportCutterPreview, LayersTakenFromTheDrawingShowWhatLayersOfAFilteredCopyShow) {
  std::mt19937 random(11);
  for (int round = 0; round < 6; ++round) {
    const std::unique_ptr<CRoot> drawing = MixedDrawing(random);
    for (const optional<std::int64_t> type :
         {optional<std::int64_t>{FillsOnly}, optional<std::int64_t>{LinesAndFills}, optional<std::int64_t>{7},
          optional<std::int64_t>{}}) {
      ExportAsPNGOptions options;
      options.dpi = 150.0f;
      options.margin = CommonTypes::SizeI{1, 1};
      options.makeFileBytes = false;
      options.pixelBudget = Graphics::kMaxDecodedPixels;
      const std::unique_ptr<CRoot> plain = PlainLayeredTree(*drawing, type);
      const optional<ExportAsPNGResult> expected = ExportAsPNG(plain.get(), options);
      ASSERT_TRUE(expected.has_value());

      ExportCutter cutter(drawing->Clone());
      if (type) cutter.SetParameter(ExportKeys::kCutterMachineObjectType, Int(*type));
      cutter.SetParameter(ExportKeys::kCutterMachineIncludeHiddenLines, Bool(true));
      const auto preview = cutter.GetPreviewImage(false);
      ASSERT_TRUE(preview.has_value() && preview->image);
      ASSERT_EQ(preview->image->GetSize(), expected->bitmap->GetSize()) << round;
      EXPECT_TRUE(ExportTesting::Pixels(*preview->image) == ExportTesting::Pixels(*expected->bitmap))
          << round << " " << (type ? *type : -1);
    }
  }
}

// The tab's default preview of a lattice large enough to be drawn in bands of unequal rows
// and cropped in bands: on more cores the one-core picture, pixel for pixel, and its place.
TEST(ExportCutterPreview, ALatticeShownOnMoreCoresIsTheOneCorePicture) {
  const std::unique_ptr<IDocument> document = ExportTesting::GridOfFilledShapes(240);
  ExportTesting::ShowLines(*document);
  const auto preview = [&](unsigned cores) {
    const SharedThreadsScope pool(cores);
    const std::unique_ptr<IExport> cutter = MakeExportCutter(*document);
    cutter->SetParameter(ExportKeys::kCutterMachineObjectType, Int(LinesAndFills));
    cutter->SetParameter(ExportKeys::kCutterMachineIncludeHiddenLines, Bool(true));
    return cutter->GetPreviewImage(false);
  };
  const auto one = preview(1);
  ASSERT_TRUE(one.has_value() && one->image);
  const CommonTypes::SizeI size = one->image->GetSize();
  ASSERT_GE(std::int64_t{size.width} * size.height, std::int64_t{1} << 21);
  ASSERT_GE(size.height, 4 * 256);
  const std::vector<std::uint32_t> pixels = ExportTesting::Pixels(*one->image);
  for (const unsigned cores : {3u, 4u}) {
    SCOPED_TRACE(cores);
    const auto more = preview(cores);
    ASSERT_TRUE(more.has_value() && more->image);
    ASSERT_EQ(more->image->GetSize(), size);
    EXPECT_TRUE(ExportTesting::Pixels(*more->image) == pixels);
    EXPECT_EQ(more->documentRect, one->documentRect);
  }
}

// The shapes a preview on more cores makes beside its bands are those a save makes: after
// the preview, each save in turn gives the bytes, or the failure, that an object which
// showed nothing gives, whatever the object type, the format chosen before the preview,
// and an object type changed after it.
TEST(ExportCutterPreview, SavesAfterAPreviewOnCoresAreThoseOfAnObjectThatShowedNothing) {
  std::mt19937 random(1180);
  std::uniform_real_distribution<float> at(0.0f, 2000.0f);
  std::uniform_int_distribution<int> pick(0, 5);
  const auto randomPaths = [&](IDocument& document, int count) {
    for (int k = 0; k < count; ++k) {
      const float x = at(random), y = at(random);
      std::vector<Points> curves{Square(x, y, x + 40 + at(random) / 20, y + 30)};
      if (pick(random) < 2) curves.push_back(Points{{x, y + 50}, {x + 60, y + 90}, {x + 20, y + 130}});  // open
      const PathStyle styles[] = {FillOnly(), LineOnly(), FillAndLine(), LineOnly(0.5f), FillOnly(kBlue),
                                  PathStyle{false, kGreen, false, kRed, 5}};
      document.RootNode()->Get()->ChildAdd(Path(curves, styles[pick(random)]));
    }
  };
  std::vector<std::unique_ptr<IDocument>> documents;
  documents.push_back(ExportTesting::GridOfFilledShapes(60));
  ExportTesting::ShowLines(*documents.back());
  documents.push_back(ExportTesting::GridOfFilledShapes(24));
  for (const int count : {1, 7, 40}) {
    documents.push_back(MakeDocument());
    randomPaths(*documents.back(), count);
  }
  // Shapes beyond the cutting mat, and beyond the numbers a file holds.
  documents.push_back(MakeDocument());
  documents.back()->RootNode()->Get()->ChildAdd(Path({Square(0, 0, 4000, 100)}, FillAndLine()));
  documents.push_back(MakeDocument());
  documents.back()->RootNode()->Get()->ChildAdd(Path({Square(0, 0, 3e38f, 3e38f)}, FillAndLine()));
  documents.back()->RootNode()->Get()->ChildAdd(Path({Square(-3e38f, 0, 0, 10)}, LineOnly()));

  const std::int64_t formats[] = {std::int64_t{kExportFormatSVGCut}, std::int64_t{kExportFormatDXF},
                                  std::int64_t{kExportFormatFCM}};
  struct Saved {
    optional<std::vector<std::uint8_t>> bytes;
    std::string failure;
    bool operator==(const Saved&) const = default;
  };
  const auto saves = [&](IExport& cutter, std::int64_t type) {
    std::vector<Saved> all;
    Choose(cutter, type, true);
    for (const std::int64_t format : formats) {
      Saved saved;
      saved.bytes = FileOf(cutter, format);
      saved.failure = saved.bytes ? "" : cutter.LastFailure();
      all.push_back(std::move(saved));
    }
    return all;
  };
  for (std::size_t d = 0; d < documents.size(); ++d) {
    for (const std::int64_t type : {LinesOnly, FillsOnly, LinesAndFills}) {
      for (const std::int64_t before : {std::int64_t{-1}, formats[0], formats[2]}) {
        for (const std::int64_t after : {type, std::int64_t{FillsOnly}}) {
          SCOPED_TRACE(::testing::Message() << "drawing " << d << ", type " << type << " then " << after
                                            << ", format before " << before);
          const std::unique_ptr<IExport> plain = MakeExportCutter(*documents[d]);
          const std::vector<Saved> expected = saves(*plain, after);
          const SharedThreadsScope pool(4);
          const std::unique_ptr<IExport> shown = MakeExportCutter(*documents[d]);
          Choose(*shown, type, true);
          if (before >= 0) shown->SetParameter(ExportKeys::kExportFormat, Int(before));
          ASSERT_TRUE(shown->GetPreviewImage(false).has_value());
          EXPECT_TRUE(saves(*shown, after) == expected);
        }
      }
    }
  }
}

}  // namespace export_cutter_preview_test
