// The picture and quilting modes through the run, from a document to files on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "draw/io/Graphics7KT.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportRun.h"
#include "export/run/RunTestSupport.h"
#include "fundamentals/ArchiverStreams.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ImageIO.h"
#include "zr4/emb/EmbIO.h"

namespace KyvSoftware::RorodIdev {
namespace picture_and_quilting_modes_test {
namespace {

using CommonTypes::PointF;
using CommonTypes::SizeI;
using ExportTesting::Bool;
using ExportTesting::Int;
using RunTesting::BytesOf;
using RunTesting::ScratchFolder;

// A corner path through the points, filled or with its line shown.
std::shared_ptr<CKyvCurvePath> Path(const std::vector<PointF>& points, bool filled) {
  // Exactly one of fill and line is on: a filled path hides its line, and an unfilled one shows
  // it. The quilting tests need the second form, since that export works on visible lines and
  // reports a drawing without one.
  std::shared_ptr<CKyvCurvePath> path = ExportTesting::CornerPath({points});
  path->GetFill().m_type = filled ? FillSolid : FillNone;
  path->GetLine().m_visible = !filled;
  return path;
}

// Answers the run's replace question with Replace whenever it is asked, so a test can save to the
// same name twice, as the two resolutions of rose.png do.
ExportRunResult Replace(ExportRun& run, const std::filesystem::path& chosen, const ExportSaveValues& values) {
  return run.Save(chosen, values, [](const std::filesystem::path&) { return EReplaceAnswer::Replace; });
}

// Decodes the bytes as an image and gives its size in pixels. Bytes that do not decode give 0 by
// 0, which matches no expected width, so the caller's comparison fails instead of working on an
// empty bitmap.
SizeI DecodedSize(const std::string& bytes) {
  Graphics::DIB_ARGB dib;
  if (!Graphics::MakeImageIO()->CreateDIBFromImageFileBytes(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                             static_cast<unsigned>(bytes.size()), dib))
    return {0, 0};
  return Graphics::Cm32FromDIB(std::move(dib))->GetSize();
}

}  // namespace

// One started run serves several saves here: the drawing is written as PNG at two resolutions and
// as SVG, and a refused format must not spoil the files already there.
TEST(PictureMode, WritesAPngAtTheDpiAndAnSvg) {
  std::unique_ptr<IDocument> document = MakeDocument();
  // One inch wide.
  document->RootNode()->Get()->ChildAdd(Path({{0, 0}, {254, 0}, {254, 100}, {0, 100}, {0, 0}}, true));
  ExportRun run;
  ASSERT_TRUE(run.Start(EExportMode::Picture, *document, "", {}).Succeeded());
  EXPECT_TRUE(run.ProcessingSucceeded());
  // Stops the test on a null export, which the next line would dereference.
  ASSERT_NE(run.Export(), nullptr);
  EXPECT_TRUE(run.Export()->GetPreviewImage(false).has_value());

  ScratchFolder folder;
  struct Case {
    // A choice number, not dots per inch: 0 gives 75 and 2 gives 300, so the one-inch shape comes
    // out 75 + 2 = 77 and 300 + 2 = 302 pixels wide.
    std::int64_t dpi;
    int width;  // the inch at the resolution and a pixel of margin on each side
  };
  for (const Case& c : {Case{0, 77}, Case{2, 302}}) {
    ExportSaveValues values;
    values.format = 7;
    values.rasterDpi = c.dpi;
    // The second pass finds the first pass's rose.png in place, so the width read below is right
    // only if the save really overwrote it.
    const ExportRunResult saved = Replace(run, folder / "rose.png", values);
    ASSERT_TRUE(saved.Succeeded()) << saved.message;
    ASSERT_EQ(saved.written.size(), 1u);
    EXPECT_EQ(saved.written[0].filename(), "rose.png");
    EXPECT_EQ(DecodedSize(folder.Text("rose.png")).width, c.width) << c.dpi;
  }

  ExportSaveValues svg;
  svg.format = 8;
  ASSERT_TRUE(Replace(run, folder / "rose.svg", svg).Succeeded());
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // file begins with the XML declaration.
  EXPECT_EQ(folder.Text("rose.svg").rfind("<?xml", 0), 0u);
  EXPECT_NE(folder.Text("rose.svg").find("<svg "), std::string::npos);

  ExportSaveValues cut;
  cut.format = 10;
  const ExportRunResult refused = Replace(run, folder / "cut.svg", cut);
  EXPECT_EQ(refused.outcome, EExportRunOutcome::Failed);
  EXPECT_EQ(refused.message, "The picture export writes PNG, JPEG and SVG pictures, not format 10 (.svg).");
  // Comparing the whole folder also shows that the refused save left no cut.svg and that no save
  // left a temporary file in it.
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"rose.png", "rose.svg"}));
}

TEST(PictureMode, AnEmptyDrawingSaysWhy) {
  std::unique_ptr<IDocument> document = MakeDocument();
  ExportRun run;
  // The result is kept and not asserted as a success: a drawing with nothing to show fails
  // processing, yet the run must still accept the Save below.
  const ExportRunResult started = run.Start(EExportMode::Picture, *document, "", {});
  EXPECT_FALSE(run.ProcessingSucceeded());
  EXPECT_EQ(started.message, "The drawing holds no path to picture.");
  ScratchFolder folder;
  ExportSaveValues values;
  values.format = 7;
  const ExportRunResult saved = Replace(run, folder / "rose.png", values);
  // The object that did not process is not asked for files: the save says why it did not.
  EXPECT_EQ(saved.outcome, EExportRunOutcome::Failed);
  EXPECT_EQ(saved.message, "The drawing holds no path to picture.");
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(QuiltingMode, TwoLinesAsDrawnBecomeQliAnd7ktFiles) {
  std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Get()->ChildAdd(Path({{100, 100}, {300, 100}}, false));
  document->RootNode()->Get()->ChildAdd(Path({{100, 200}, {300, 200}}, false));
  ExportRun run;
  const ExportRun::ModeKeys keys = {{ExportKeys::kQuiltingAsDrawn, Bool(true)},
                                    {ExportKeys::kQuiltingDirection, Int(0)}};
  const ExportRunResult started = run.Start(EExportMode::QuiltingRobot, *document, "", keys);
  ASSERT_TRUE(started.Succeeded()) << started.message;
  EXPECT_TRUE(run.ProcessingSucceeded());
  EXPECT_TRUE(run.Export()->GetPreviewImage(false).has_value());

  ScratchFolder folder;
  ExportSaveValues qli;
  qli.format = 16;
  ASSERT_TRUE(Replace(run, folder / "rose.qli", qli).Succeeded());
  ExportSaveValues robot;
  robot.format = 13;
  ASSERT_TRUE(Replace(run, folder / "rose.7kt", robot).Succeeded());
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"rose.qli", "rose.7kt"}));
  EXPECT_FALSE(folder.Text("rose.qli").empty());

  // The robot file's drawing is the path as plotter text, which reads back as paths.
  Archivers::MemoryStreamRW<> stream(BytesOf(folder.Text("rose.7kt")));
  const Load7KTGraphicsResult loaded = Load7KTGraphics(stream, Load7KTGraphicsSettings());
  EXPECT_EQ(loaded.status, k7KTOK);
  // The root must exist before its children are looked at, so a null ends the test here.
  ASSERT_NE(loaded.root, nullptr);
  EXPECT_FALSE(loaded.root->GetKids().empty());
}

// Draws one vertical line at x = 500 and reads the written file back, so drawing, processing,
// writing and loading are checked together. A lost offset or a changed scale would move the
// stitches away from 500.
TEST(QuiltingMode, AutomaticQuiltingWritesAZr4Design) {
  std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Get()->ChildAdd(Path({{500, 200}, {500, 600}}, false));
  ExportRun run;
  ASSERT_TRUE(run.Start(EExportMode::QuiltingRobot, *document, "", {{ExportKeys::kQuiltingAsDrawn, Bool(false)}})
                  .Succeeded());
  ScratchFolder folder;
  ExportSaveValues zr4;
  zr4.format = 1;
  ASSERT_TRUE(Replace(run, folder / "rose.zr4", zr4).Succeeded());
  Zr4::SubDesignList designs;
  ASSERT_EQ(Zr4::EmbIO::Load(BytesOf(folder.Text("rose.zr4")), designs), 1);
  ASSERT_EQ(designs.size(), 1u);
  // A line needs at least two stitches, and on a design with none the loop below would pass
  // without checking anything.
  EXPECT_GE(designs[0]->GetStitchCount(), 2u);
  // Stitched where the line was drawn.
  for (std::uint64_t i = 0; i < designs[0]->GetStitchCount(); ++i)
    EXPECT_NEAR(designs[0]->GetStitchAt(static_cast<unsigned>(i)).position.x, 500, 1);

  // An empty drawing says why, and so does a format the quilting export does not write.
  std::unique_ptr<IDocument> empty = MakeDocument();
  // The empty drawing gets a run of its own, so the first run keeps its processed line. The last
  // save is then refused for its format and not for an empty drawing.
  ExportRun nothing;
  EXPECT_EQ(nothing.Start(EExportMode::QuiltingRobot, *empty, "", {}).message,
            "The drawing has no visible line to quilt.");
  ExportSaveValues png;
  png.format = 7;
  EXPECT_EQ(Replace(run, folder / "rose.png", png).message,
            "The quilting export writes Zr4, DXF, 7KT, QCC, PC Quilter, QLI, HPGL, CompuQuilter, HQF and IQP files, "
            "not format 7 (.png).");
}

}  // namespace picture_and_quilting_modes_test
}  // namespace KyvSoftware::RorodIdev
