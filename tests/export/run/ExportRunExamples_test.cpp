// The main job on the sample drawings of examples/: each file is opened into a drawing
// document as the application opens it, exported as filled embroidery and saved as a PES
// file, which reads back with the drawing's colours and extent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/DocumentFile.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "draw/NodeAlgorithms.h"
#include "export/ExportAnswers.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportRun.h"
#include "export/run/RunTestSupport.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"

namespace KyvSoftware::RorodIdev {
namespace export_run_examples_test {
namespace {

using CommonTypes::PointI;
using ExportTesting::Int;
using RunTesting::ScratchFolder;

// The keys the Export tab sends for an embroidery mode, in its order.
const ExportRun::ModeKeys kEmbroideryKeys = {{ExportKeys::kEmbroideryFabricMaterial, Int(1)},
                                             {ExportKeys::kOutlineCreationMethod, Int(0)},
                                             {ExportKeys::kOutlineFixedLineColourRGB, Int(0x000000)},
                                             {ExportKeys::kOutlineFixedLineType, Int(0)},
                                             {ExportKeys::kOutlineFixedLineValue, Int(25)}};

// The example opened as the application's File > Open does.
std::unique_ptr<IDocument> OpenExample(const std::string& name) {
  std::ifstream file(std::string(FYX_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  return ExportTesting::OpenDrawing({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
}

TEST(ExportRunOfTheExamples, EachBecomesAPesFileWithItsColoursAndExtent) {
  const struct {
    const char* file;
    std::size_t colours;  // one per fill and line colour of the drawing
  } cases[] = {{"flower.fyx", 6}, {"lettering.fyx", 2}, {"picture.fyx", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::unique_ptr<IDocument> document = OpenExample(c.file);
    ASSERT_NE(document, nullptr);
    const CommonTypes::RectF drawing = GetBBoxRecurse(*document->RootNode()->Get(), true, CMatrix3x3());

    ExportRun run;
    const ExportRunResult started = run.Start(EExportMode::EmbroideryFilled, *document, "", kEmbroideryKeys);
    ASSERT_TRUE(started.Succeeded()) << started.message;
    ScratchFolder folder;
    ExportSaveValues values;
    values.format = kExportFormatPES;
    const ExportRunResult saved = run.Save(folder / "sample.pes", values, {});
    ASSERT_TRUE(saved.Succeeded()) << saved.message;

    std::FILE* f = std::fopen((folder / "sample.pes").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    Archivers::FileStreamRW<> stream(f, true);
    CSimpleDesign design;
    StitchFormats::DesignInfo info;
    ASSERT_EQ(StitchFormats::Load(design, stream, 1, StitchFormats::kFormatPES, {}, info), StitchFormats::kStatusOk);
    EXPECT_EQ(design.GetColourCount(), c.colours);
    const std::vector<PointI> positions = ExportTesting::Positions(design);
    ASSERT_FALSE(positions.empty());
    int left = positions[0].x, right = left, top = positions[0].y, bottom = top;
    for (const PointI p : positions) {
      left = std::min(left, p.x), right = std::max(right, p.x);
      top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    // Stitch units are tenths of a millimetre, as the drawing's are: the same extent
    // within 2 mm.
    EXPECT_NEAR(right - left, drawing.width, 20);
    EXPECT_NEAR(bottom - top, drawing.height, 20);
  }
}

}  // namespace
}  // namespace export_run_examples_test
}  // namespace KyvSoftware::RorodIdev
