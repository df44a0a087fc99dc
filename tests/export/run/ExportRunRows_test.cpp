// The export run of a drawing of many filled objects in rows, held to the file and preview
// it first made: the sewing order between areas of six colours, the underlay of each fill
// and the realistic preview of them all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportRun.h"
#include "export/run/RunTestSupport.h"

namespace KyvSoftware::RorodIdev {
namespace export_run_rows_test {
namespace {

using ExportTesting::Int;
using RunTesting::ScratchFolder;

std::uint64_t Fnv(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// Fourteen objects in rows of ten, 40 mm apart: flowers of five to nine petals and
// rounded squares of corners, six colours.
std::unique_ptr<IDocument> RowsOfObjects() {
  constexpr Color kColours[] = {0xFFCC2222u, 0xFF2266CCu, 0xFF22AA44u, 0xFFEEBB11u, 0xFF8833AAu, 0xFF222222u};
  auto document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  for (int i = 0; i < 14; ++i) {
    const float cx = 200.0f + 400.0f * static_cast<float>(i % 10), cy = 200.0f + 400.0f * static_cast<float>(i / 10);
    const float radius = 100.0f + 7.0f * static_cast<float>(i % 11);
    std::vector<CommonTypes::PointF> points;
    std::vector<int> corners;
    if (i % 3 == 2) {
      const float r = radius * 0.8f;
      for (const auto& [x, y] : {std::pair{-r, -r}, std::pair{r, -r}, std::pair{r, r}, std::pair{-r, r}}) {
        points.push_back({cx + x, cy + y});
        corners.push_back(1);
      }
    } else {
      const int petals = 5 + i % 5, count = petals * 6;
      for (int k = 0; k < count; ++k) {
        const double t = 2 * 3.141592653589793 * k / count;
        const double r = radius * (0.8 + 0.2 * std::cos(petals * t));
        points.push_back({cx + static_cast<float>(r * std::cos(t)), cy + static_cast<float>(r * std::sin(t))});
        corners.push_back(0);
      }
    }
    points.push_back(points.front());
    corners.push_back(corners.front());
    auto path = std::make_shared<CKyvCurvePath>();
    path->AddCurve(points.data(), corners.data(), points.size());
    path->GetFill().m_type = FillSolid;
    path->GetFill().m_colour = kColours[i % 6];
    path->GetLine().m_visible = false;
    root.ChildAdd(path);
  }
  return document;
}

TEST(ExportRunOfRowsOfObjects, KeepsItsFileAndPreview) {
  const std::unique_ptr<IDocument> document = RowsOfObjects();
  const ExportRun::ModeKeys keys = {{ExportKeys::kEmbroideryFabricMaterial, Int(1)},
                                    {ExportKeys::kOutlineCreationMethod, Int(0)},
                                    {ExportKeys::kOutlineFixedLineColourRGB, Int(0x000000)},
                                    {ExportKeys::kOutlineFixedLineType, Int(0)},
                                    {ExportKeys::kOutlineFixedLineValue, Int(25)}};
  ExportRun run;
  ASSERT_TRUE(run.Start(EExportMode::EmbroideryFilled, *document, "", keys).Succeeded());
  ScratchFolder folder;
  ExportSaveValues values;
  values.format = kExportFormatDST;
  ASSERT_TRUE(run.Save(folder / "rows.dst", values, {}).Succeeded());
  const std::string dst = folder.Text("rows.dst");
  const auto preview = run.Export()->GetPreviewImage(false);
  ASSERT_TRUE(preview.has_value() && preview->image);
  const Graphics::CColourMap32bit& image = *preview->image;
  const std::size_t pixels = static_cast<std::size_t>(image.GetSize().width) * image.GetSize().height;
  EXPECT_EQ(dst.size(), 36699u);
  EXPECT_EQ(Fnv(reinterpret_cast<const std::uint8_t*>(dst.data()), dst.size()), 4294213884233839760ull);
  EXPECT_EQ(image.GetSize().width, 1962);
  EXPECT_EQ(image.GetSize().height, 366);
  EXPECT_EQ(Fnv(reinterpret_cast<const std::uint8_t*>(image.GetData()), 4 * pixels), 11440932688489152869ull);
}

}  // namespace
}  // namespace export_run_rows_test
}  // namespace KyvSoftware::RorodIdev
