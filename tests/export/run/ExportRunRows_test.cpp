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


TEST(ExportRunOfRowsOfObjects, KeepsItsFileAndPreview) {
  const std::unique_ptr<IDocument> document = ExportTesting::RowsOfFilledShapes(14);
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
