/*
 * Runs the filled embroidery export in two ways: through the interface that the factory returns
 * for a whole document, and as the class itself with a lambda in place of the engine, so that the
 * parameters and a chosen result can be checked. Process comes first in the life of an export.
 * Before it, or after it failed, the tests expect no file bytes, and a successful run must leave
 * LastFailure empty. The last test makes real bytes, loads them back as a design and compares the
 * previews pixel by pixel.
 */
#include "core/ExportFilledForBeta.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/IDocument.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "zr4/emb/EmbIO.h"

namespace export_filled_for_beta_test {

namespace {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using CommonTypes::PointF;
using CommonTypes::RectI;

// The first point is repeated at the end to close the outline, which makes five points. The line
// is hidden and has no width, so the fill alone is left to export.
std::shared_ptr<CKyvCurvePath> FilledSquare(float x0, float y0, float x1, float y1) {
  auto path = std::make_shared<CKyvCurvePath>();
  const std::vector<PointF> points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  const std::vector<int> corners(points.size(), 1);
  path->AddCurve(points.data(), corners.data(), points.size());
  path->GetFill().m_type = FillSolid;
  path->GetFill().m_colour = 0xFF2040C0u;
  path->GetLine().m_visible = false;
  path->GetLine().m_width = 0;
  return path;
}

std::vector<std::uint32_t> Pixels(const Graphics::CColourMap32bit& map) {
  // The sides are widened before they are multiplied, so the product is not formed in int. The
  // pixels are copied out so that two maps can be compared by value.
  const auto size = map.GetSize();
  return {map.GetData(), map.GetData() + static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height)};
}

std::unique_ptr<CNode> RootWithSquare() {
  auto root = std::make_unique<CRoot>();
  root->ChildAdd(FilledSquare(0.5f, 0.5f, 100.5f, 80.5f));
  return root;
}

}  // namespace

TEST(ExportFilledForBeta, AnEmptyDrawingGivesNothing) {
  std::unique_ptr<IDocument> document = MakeDocument();
  std::unique_ptr<IExport> exporter = MakeExportEmbroideryFilledForBeta(*document);
  EXPECT_FALSE(exporter->Process());
  EXPECT_NE(exporter->LastFailure(), "");
  EXPECT_FALSE(exporter->GetAllFileBytes("any").has_value());
  EXPECT_FALSE(exporter->GetPreviewImage(false).has_value());

  // A null root is accepted by the constructor, and Process has to report failure instead of
  // reaching into it.
  ExportFilledForBeta withoutRoot(nullptr);
  EXPECT_FALSE(withoutRoot.Process());
  EXPECT_FALSE(withoutRoot.GetAllFileBytes("any").has_value());
}

TEST(ExportFilledForBeta, HandsTheEngineItsFixedParameters) {
  std::vector<ExpressEmbroideryParams> seen;
  // The result carries neither a design nor an error, so the failure expected below can come only
  // from the missing design.
  ExportFilledForBeta exporter(RootWithSquare(), [&seen](const CNode&, const ExpressEmbroideryParams& params) {
    seen.push_back(params);
    return ExpressEmbroideryResult{};  // no design and no code
  });
  ExportParam param;
  // Zero differs from the fabric type 1 expected below, so a parameter that got through would show
  // there.
  param.intValue = 0;
  exporter.SetParameter(ExportKeys::kEmbroideryFabricMaterial, param);  // ignored
  // No embroidery, even without an error code, is no success.
  EXPECT_FALSE(exporter.Process());
  EXPECT_NE(exporter.LastFailure(), "");
  EXPECT_FALSE(exporter.GetAllFileBytes("any").has_value());

  // One entry guards the index below and shows that asking for the bytes after the failure did not
  // run the engine again.
  ASSERT_EQ(seen.size(), 1u);
  const ExpressEmbroideryParams& p = seen[0];
  EXPECT_EQ(p.designUnderlay, (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(p.fillSatinBias, (std::vector<std::uint8_t>{0, 8}));
  EXPECT_EQ(p.fabricType, 1);
  EXPECT_EQ(p.method, 1);
  ASSERT_TRUE(p.area.has_value());
  // The numbers agree with the square's edges moved out by 20 and cut toward zero: 0.5 - 20 =
  // -19.5 gives -19, 100.5 + 20 = 120.5 gives 120, and 80.5 + 20 = 100.5 gives 100. The half units
  // in the square make the rounding visible.
  EXPECT_EQ(*p.area, (RectI{-19, -19, 120, 100}));
  ASSERT_TRUE(p.backgroundColour.has_value());
  EXPECT_EQ(*p.backgroundColour, 0xFFFFFFFFu);
  EXPECT_TRUE(static_cast<bool>(p.threadMapper));
}

TEST(ExportFilledForBeta, AnErrorCodeIsAFailure) {
  ExportFilledForBeta exporter(RootWithSquare(), [](const CNode&, const ExpressEmbroideryParams&) {
    ExpressEmbroideryResult result;
    result.failed = true;
    result.errorCode = 4;
    return result;
  });
  EXPECT_FALSE(exporter.Process());
  EXPECT_NE(exporter.LastFailure().find("4"), std::string::npos);
  EXPECT_FALSE(exporter.GetAllFileBytes("any").has_value());
}

TEST(ExportFilledForBeta, MakesOneZr4FileAndAPreviewOfItsOwnCopy) {
  std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Get()->ChildAdd(FilledSquare(0, 0, 120, 120));
  std::unique_ptr<IExport> exporter = MakeExportEmbroideryFilledForBeta(*document);
  document.reset();  // the export holds its own copy of the drawing

  // Even a drawing that can be exported has no bytes until Process has run.
  EXPECT_FALSE(exporter->GetAllFileBytes("any").has_value());
  ASSERT_TRUE(exporter->Process()) << exporter->LastFailure();
  EXPECT_EQ(exporter->LastFailure(), "");

  const auto files = exporter->GetAllFileBytes("ignored");
  ASSERT_TRUE(files.has_value());
  ASSERT_EQ(files->size(), 1u);
  EXPECT_FALSE((*files)[0].name.has_value());
  Zr4::SubDesignList designs;
  // The bytes must be readable by the format's own loader, which answers 1 here; the list is
  // checked for entries before its first one is used.
  ASSERT_EQ(Zr4::EmbIO::Load((*files)[0].bytes, designs), 1);
  ASSERT_FALSE(designs.empty());
  EXPECT_GT(designs[0]->GetStitchCount(), 10u);

  const auto preview = exporter->GetPreviewImage(false);
  ASSERT_TRUE(preview.has_value());
  ASSERT_TRUE(preview->image != nullptr);
  EXPECT_FALSE(preview->isRedBlueSwapped);
  const auto size = preview->image->GetSize();
  // The width is a divisor below, so zero has to end the test here.
  ASSERT_GT(size.width, 0);
  // Half resolution: each pixel covers about two design units, and the picture covers the
  // square.
  EXPECT_NEAR(preview->documentRect.width / static_cast<float>(size.width), 2.0f, 0.1f);
  EXPECT_NEAR(preview->documentRect.height / static_cast<float>(size.height), 2.0f, 0.1f);
  EXPECT_LE(preview->documentRect.x, 0.0f);
  EXPECT_GE(preview->documentRect.x + preview->documentRect.width, 120.0f);

  const auto swapped = exporter->GetPreviewImage(true);
  ASSERT_TRUE(swapped.has_value());
  EXPECT_TRUE(swapped->isRedBlueSwapped);
  EXPECT_EQ(Pixels(*swapped->image), Pixels(*ExportPreview::MakeRBSwappedImage(*preview->image)));
  EXPECT_EQ(exporter->GetPreviewImage(true)->image, swapped->image);  // made once, kept
}

}  // namespace export_filled_for_beta_test
