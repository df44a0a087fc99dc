/*
 * Exercises the way from an embroidery design to the bytes and name of a file, with its failure
 * texts and warnings. The first tests take the steps one at a time: the output stream, centring,
 * hoop size, writer options and export processing. The later ones call
 * MakeEmbroideryFileBytesAndName as a whole and often load the bytes again to compare stitches and
 * colours. Coordinates are in tenths of a millimetre. The helpers build designs and lend them out
 * through DataOf, so a design has to outlive the data made from it.
 */
#include "export/embroidery/EmbroideryFileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "export/ExportTestDrawings.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchexport/DesignOptimisation.h"
#include "stitchexport/ExportProcessing.h"
#include "stitchformats/ClassicDesignConversion.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace embroidery_file_bytes_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbSubDesign;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

using ExportTesting::Contains;

// A red block and a blue block spanning x from -100 to 301 and y from 0 to 50.
std::unique_ptr<CEmbSubDesign> RedAndBlue() {
  // The span of 401 in x is odd, so halving it has to round: the midpoint of -100 and 301 is taken
  // as 100. The colour stitches have positions of their own, and the blue block begins where the
  // red one ended.
  auto design = std::make_unique<CEmbSubDesign>();
  design->AddColourStitch(Zr4::MakeEmbThread(255, 0, 0, 40, Zr4::MaterialType{8}, "m", "r1", "Red"), PointI{-100, 0});
  for (const PointI p : {PointI{-90, 0}, PointI{-60, 10}, PointI{-20, 0}, PointI{20, 10}})
    design->AddStitch(CEmbStitch(p, EmbStitchType::Normal));
  design->AddColourStitch(Zr4::MakeEmbThread(0, 0, 255, 40, Zr4::MaterialType{8}, "m", "b1", "Blue"), PointI{20, 10});
  for (const PointI p : {PointI{100, 30}, PointI{200, 50}, PointI{301, 40}})
    design->AddStitch(CEmbStitch(p, EmbStitchType::Normal));
  return design;
}

// Wraps a design in the structure the export takes, without handing over ownership.
std::unique_ptr<Zr4::Zr4DesignData> DataOf(Zr4::IEmbSubDesign& design) {
  auto data = std::make_unique<Zr4::Zr4DesignData>();
  // The empty deleter makes this a borrowed pointer. With the usual deleter the design would be
  // deleted here and again by its owner, or deleted although it lives on the stack.
  data->subDesigns.push_back(std::shared_ptr<Zr4::IEmbSubDesign>(&design, [](Zr4::IEmbSubDesign*) {}));
  return data;
}

std::vector<PointI> NormalPositions(const IDesign& design) {
  std::vector<PointI> out;
  // Colour changes and jumps are skipped, so two designs compare equal when the needle goes down
  // at the same points, however a format gets from one to the next.
  for (auto r = design.GetStitchReader(); !r->IsDone(); r->Next())
    if (r->GetCurrentItem().type == kAbsStitchNormal) out.push_back(r->GetCurrentItem().position);
  return out;
}

// Takes the points by value, so the caller's list stays as it was.
std::vector<PointI> Moved(std::vector<PointI> points, int dx, int dy) {
  for (PointI& p : points) p = PointI{p.x + dx, p.y + dy};
  return points;
}

// One red thread along the top and down the right of a box of the size, in steps of 1 mm.
CEmbSubDesign OneThreadAcrossAndDown(int width, int height) {
  CEmbSubDesign design;
  design.AddColourStitch(Zr4::MakeEmbThread(255, 0, 0, 40, Zr4::MaterialType{8}, "m", "r1", "Red"), PointI{0, 0});
  // Stops short of the width because the loop after it begins at y = 0 and sews the corner itself.
  // For a width of 1200 the stitches are at x = 100 to 1100, then at (1200, 0).
  for (int x = 100; x < width; x += 100) design.AddStitch(CEmbStitch(PointI{x, 0}, EmbStitchType::Normal));
  for (int y = 0; y < height; y += 100) design.AddStitch(CEmbStitch(PointI{width, y}, EmbStitchType::Normal));
  // Sewn separately so that the box has exactly the asked height even if that is no multiple of
  // 100, as with 4081.
  design.AddStitch(CEmbStitch(PointI{width, height}, EmbStitchType::Normal));
  return design;
}

}  // namespace

TEST(CustomArchiverRetriever, EveryOutputGoesToTheOneStream) {
  CustomArchiverRetriever retriever;
  EXPECT_TRUE(retriever.IsArchiverValid());
  IArchiverStream& first = retriever.GetArchiver();
  first.Write("ab", 2);
  IArchiverStream& second = retriever.CreateAnotherArchiver(true);
  // The address must be the same, not merely the content: a writer that asks for another output
  // still adds to the one sequence of bytes. The flag makes no difference, as the call with false
  // below shows.
  EXPECT_EQ(&first, &second);
  second.Write("cd", 2);
  retriever.CreateAnotherArchiver(false).Write("e", 1);
  EXPECT_EQ(retriever.Bytes(), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e'}));
}

TEST(CentreOnOriginAndStartAtCentre, MovesByTheTruncatedMidpointAndStartsAtTheCentre) {
  // The stitches span x -100 to 301 and y 0 to 8. The midpoint (100, 4) is subtracted from each,
  // and since the first stitch then lies at (-200, -1) and not at the centre, a new first stitch
  // is put before it.
  CSimpleDesign design;
  design.AddColourStitch(ColourData{}, PointI{-100, 3}, false);
  design.AddStitch(CAbsStitch({301, 0}, 0, kAbsStitchNormal, 1));
  design.AddStitch(CAbsStitch({0, 8}, 0, kAbsStitchNormal));
  CentreOnOriginAndStartAtCentre(design);

  // x: 201 / 2 = 100 toward zero, so -200 to 201; y: 8 / 2 = 4.
  const std::vector<CAbsStitch>& s = design.Stitches();
  // Three stitches went in; the fourth is the added start.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].position, (PointI{0, 0}));  // the copy at the rectangle's centre
  EXPECT_EQ(s[0].type, kAbsStitchColourChange);
  EXPECT_EQ(s[1].position, (PointI{-200, -1}));
  // The added copy took over the colour change, so the stitch it was made from becomes a jump from
  // the centre to the old start.
  EXPECT_EQ(s[1].type, kAbsStitchJump);
  EXPECT_EQ(s[1].colourIndex, s[0].colourIndex);
  EXPECT_EQ(s[2].position, (PointI{201, -4}));
  // The flag given when the stitch was added must survive the move.
  EXPECT_EQ(s[2].flag, 1);
  EXPECT_EQ(design.GetColourCount(), 1u);

  // A design whose first stitch is at the centre already gets nothing more.
  CSimpleDesign centred;
  // The midpoint of 0 to 20 is 10 on both axes, so this first stitch lands on the origin by the
  // move itself and no start has to be added.
  centred.AddStitch(CAbsStitch({10, 10}, -1, kAbsStitchNormal));
  centred.AddStitch(CAbsStitch({0, 0}, -1, kAbsStitchNormal));
  centred.AddStitch(CAbsStitch({20, 20}, -1, kAbsStitchNormal));
  CentreOnOriginAndStartAtCentre(centred);
  ASSERT_EQ(centred.GetStitchCount(), 3u);
  EXPECT_EQ(centred.Stitches()[0].position, (PointI{0, 0}));
  EXPECT_EQ(centred.Stitches()[0].type, kAbsStitchNormal);

  // There is no first stitch to copy and no rectangle to halve, so the design must come back
  // unchanged.
  CSimpleDesign empty;
  CentreOnOriginAndStartAtCentre(empty);
  EXPECT_EQ(empty.GetStitchCount(), 0u);
}

TEST(MachineFileHoopSize, TwiceTheFarthestStitchPlusTen) {
  CSimpleDesign design;
  design.AddStitch(CAbsStitch({-200, 7}, -1, kAbsStitchNormal));
  design.AddStitch(CAbsStitch({201, -30}, -1, kAbsStitchNormal));
  const optional<SizeI> hoop = MachineFileHoopSize(design);
  ASSERT_TRUE(hoop.has_value());
  // The size is measured from the origin and not from edge to edge: the farthest x is 201, giving
  // 2 x 201 + 10 = 412, and the farthest y is 30, giving 70. A hoop centred on the origin then
  // holds both sides.
  EXPECT_EQ(hoop->width, 412);
  EXPECT_EQ(hoop->height, 70);

  // Without stitches the extremes would stay at their starting values and overflow.
  EXPECT_FALSE(MachineFileHoopSize(CSimpleDesign()).has_value());
  // Twice 1,100,000,000 is beyond what a 32-bit integer holds, so no size is returned instead of
  // one that has wrapped round.
  CSimpleDesign huge;
  huge.AddStitch(CAbsStitch({-1100000000, 0}, -1, kAbsStitchNormal));
  EXPECT_FALSE(MachineFileHoopSize(huge).has_value());
}

TEST(MakeMachineFileSaveInformation, PesInWholeMillimetresJefInTenths) {
  // A PES hoop is given in whole millimetres, and part of one counts as a full one: 412 tenths are
  // 41.2 mm and become 42, while 70 tenths are exactly 7. JEF below keeps the tenths as they are.
  const auto pes = MakeMachineFileSaveInformation(kExportFormatPES, SizeI{412, 70});
  struct IntCase {
    const char* key;
    int value;
  };
  for (const IntCase& c : {IntCase{"PESSaveVersion", 6}, IntCase{"PESSaveHoopWidth", 42},
                           IntCase{"PESSaveHoopHeight", 7}, IntCase{"PESSaveMachineType", 0},
                           IntCase{"PESSaveHoopID", 254}, IntCase{"PESUserHoopWidth", 42},
                           IntCase{"PESUserHoopHeight", 7}, IntCase{"PESGridColumnCount", 1},
                           IntCase{"PESCustomPageWidth", 290}, IntCase{"PESCustomPageHeight", 190}}) {
    // Starts at a value that none of the options has, so a lookup that leaves it untouched shows
    // in the comparison.
    int value = -1;
    EXPECT_TRUE(pes->GetIntParameter(c.key, value)) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
  // Starts as true, so the check for false proves that the option was written.
  bool rotated = true;
  EXPECT_TRUE(pes->GetBoolParameter("PESSaveRotate90", rotated));
  EXPECT_FALSE(rotated);

  const auto jef = MakeMachineFileSaveInformation(kExportFormatJEF, SizeI{412, 70});
  for (const IntCase& c : {IntCase{"JEFSaveHoopWidth", 412}, IntCase{"JEFSaveHoopHeight", 70},
                           IntCase{"JEFSaveMachineType", 51}, IntCase{"JEFSaveHoopID", 10}}) {
    int value = -1;
    EXPECT_TRUE(jef->GetIntParameter(c.key, value)) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
  EXPECT_TRUE(jef->GetBoolParameter("JEFSaveRotate90", rotated));
  EXPECT_FALSE(rotated);

  // For the other formats an object still comes back, but without these keys.
  int none = 0;
  for (std::int64_t format : {kExportFormatXXX, kExportFormatEXP, kExportFormatDST})
    EXPECT_FALSE(MakeMachineFileSaveInformation(format, SizeI{412, 70})->GetIntParameter("PESSaveHoopWidth", none));
}

TEST(MakeExportProcessedZr4Data, ProcessedCopiesOrTheDesignItselfWhenProcessingFails) {
  auto design = RedAndBlue();
  const std::uint64_t stitches = design->GetStitchCount();

  // Without a second argument the regular export processing runs. The result must be a separate
  // object, since the caller's design is only to be read.
  const auto processed = MakeExportProcessedZr4Data(*design);
  ASSERT_EQ(processed->subDesigns.size(), 1u);
  EXPECT_NE(processed->subDesigns[0].get(), design.get());
  EXPECT_GT(processed->subDesigns[0]->GetStitchCount(), 0u);
  EXPECT_FALSE(processed->hoop);
  EXPECT_FALSE(processed->background);
  EXPECT_EQ(design->GetStitchCount(), stitches);  // only read

  // Stands in for the processing step. It fills its output and then reports failure, so the result
  // shows whether the return value or the output list decides.
  const auto failing = [](const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>&,
                          std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& out) {
    out.push_back(std::make_shared<CEmbSubDesign>());  // a failure's leftovers are not taken
    return false;
  };
  auto unprocessed = MakeExportProcessedZr4Data(*design, failing);
  ASSERT_EQ(unprocessed->subDesigns.size(), 1u);
  // The fallback is the very design that was passed in, not a copy of it.
  EXPECT_EQ(unprocessed->subDesigns[0].get(), design.get());
  // Dropping the data must leave the design alive; reading its stitch count afterwards would
  // otherwise touch freed memory.
  unprocessed.reset();
  EXPECT_EQ(design->GetStitchCount(), stitches);  // not owned by the data
}

TEST(MakeEmbroideryFileBytesAndName, EachFormatNamesItsFileAfterTheBaseName) {
  auto design = RedAndBlue();
  const auto data = DataOf(*design);
  struct Case {
    std::int64_t format;
    const char* name;
  };
  // The formats are given as plain numbers, which ties each number to its file extension: 0 is
  // Zr3, 1 is Zr4, and 2 to 6 are the machine formats.
  for (const Case& c : {Case{1, "rose.zr4"}, Case{0, "rose.zr3"}, Case{2, "rose.pes"}, Case{3, "rose.xxx"},
                        Case{4, "rose.jef"}, Case{5, "rose.exp"}, Case{6, "rose.dst"}}) {
    SCOPED_TRACE(c.name);
    // Text from an earlier call must not outlive a success, so the string starts out filled.
    std::string failure = "left from before";
    const auto file = MakeEmbroideryFileBytesAndName(*data, c.format, "rose", failure);
    ASSERT_TRUE(file.has_value()) << failure;
    EXPECT_TRUE(failure.empty());
    ASSERT_TRUE(file->name.has_value());
    EXPECT_EQ(*file->name, c.name);
    EXPECT_FALSE(file->bytes.empty());
    // The writers that carry a label take the base name as their "Filename".
    if (c.format == kExportFormatPES || c.format == kExportFormatDST) {
      EXPECT_TRUE(Contains(file->bytes, "LA:rose"));
    }
  }
}

TEST(MakeEmbroideryFileBytesAndName, MachineFilesAreWrittenWithoutAWordOnEitherOutput) {
  auto design = RedAndBlue();
  const auto data = DataOf(*design);
  for (const std::int64_t format : {kExportFormatPES, kExportFormatDST, kExportFormatJEF, kExportFormatEXP}) {
    SCOPED_TRACE(format);
    std::string failure;
    // Both streams are captured around the one call and released before the first ASSERT. An
    // ASSERT that returned while a capture was still open would disturb the next test that starts
    // one.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const auto file = MakeEmbroideryFileBytesAndName(*data, format, "rose", failure);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(file.has_value()) << failure;
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
  }
}

TEST(MakeEmbroideryFileBytesAndName, FailuresAreAbsentWithAReason) {
  auto design = RedAndBlue();
  const auto data = DataOf(*design);
  struct Case {
    std::int64_t format;
    const char* failure;
  };
  // Formats that have a name are refused by that name, and numbers without one, below or above the
  // range, are refused by the number.
  for (const Case& c : {Case{7, "This export does not write PNG files."},
                        Case{9, "This export does not write JPG files."},
                        Case{11, "This export does not write DXF files."},
                        Case{-1, "This export does not write files of format -1."},
                        Case{22, "This export does not write files of format 22."}}) {
    std::string failure;
    EXPECT_FALSE(MakeEmbroideryFileBytesAndName(*data, c.format, "rose", failure).has_value());
    EXPECT_EQ(failure, c.failure);
  }

  // Nothing to stitch: a machine format answers absent rather than a hoop size that
  // overflows.
  const Zr4::Zr4DesignData empty;
  for (std::int64_t format = 2; format <= 6; ++format) {
    std::string failure;
    EXPECT_FALSE(MakeEmbroideryFileBytesAndName(empty, format, "rose", failure).has_value());
    EXPECT_EQ(failure, "The design has no stitches to write.");
  }
}

TEST(MakeEmbroideryFileBytesAndName, MachineFilesReadBackCentredWithTheirStitchesAndColours) {
  auto design = RedAndBlue();
  const auto data = DataOf(*design);
  // The expected positions come from the same conversion to the classic design that the test can
  // run itself, so what remains to be compared is the centring and the format's own writing and
  // reading.
  CSimpleDesign classic;
  Zr4::Convert_EmbSubDesignToIDesign(*design, classic);
  // x -100..301 moves by -100, y 0..50 by -25.
  const std::vector<PointI> expected = Moved(NormalPositions(classic), -100, -25);

  struct Case {
    std::int64_t format;
    StitchFormats::Format reader;
  };
  for (const Case& c : {Case{kExportFormatDST, StitchFormats::kFormatDST}, Case{kExportFormatEXP, StitchFormats::kFormatEXP},
                        Case{kExportFormatXXX, StitchFormats::kFormatXXX}}) {
    SCOPED_TRACE(c.format);
    std::string failure;
    const auto file = MakeEmbroideryFileBytesAndName(*data, c.format, "rose", failure);
    ASSERT_TRUE(file.has_value()) << failure;
    Archivers::MemStreamReadFromBuf<> stream(file->bytes.data(), file->bytes.size());
    CSimpleDesign back;
    StitchFormats::DesignInfo info;
    ASSERT_EQ(StitchFormats::Load(back, stream, 1, c.reader, {}, info), StitchFormats::kStatusOk);
    // Only sewn stitches are compared, so the start added at the centre and the jump from it do
    // not count here.
    EXPECT_EQ(NormalPositions(back), expected);
    EXPECT_EQ(back.GetColourCount(), 2u);
  }

  std::string failure;
  const auto zr3 = MakeEmbroideryFileBytesAndName(*data, kExportFormatZr3, "rose", failure);
  ASSERT_TRUE(zr3.has_value()) << failure;
  CSimpleDesign back;
  const PointI origin{0, 0};
  Zr3Lib::CZR3ReadWrite reader;
  ASSERT_EQ(reader.ReadFromMemory(Zr3Lib::CDesignHolder(back), zr3->bytes.data(), zr3->bytes.size(), &origin, true),
            0u);
  EXPECT_EQ(NormalPositions(back), expected);
  ASSERT_EQ(back.GetColourCount(), 2u);
  EXPECT_EQ(back.GetColour(0).colours[0], 0x0000FFu);  // red first, red in the low byte
  ASSERT_GE(back.GetStitchCount(), 2u);
  // Starts at the centre, which the Zr3 writer nudges off the exact origin; its runs keep
  // no jumps.
  EXPECT_EQ(back.Stitches()[0].position, (PointI{1, 0}));
  EXPECT_EQ(back.Stitches()[0].type, kAbsStitchColourChange);

  const auto zr4 = MakeEmbroideryFileBytesAndName(*data, kExportFormatZr4, "rose", failure);
  ASSERT_TRUE(zr4.has_value()) << failure;
  Zr4::Zr4DesignData loaded;
  // Success is 1 here, whereas the Zr3 reader above answers 0.
  ASSERT_EQ(Zr4::EmbIO::Load(zr4->bytes, loaded), 1);
  ASSERT_EQ(loaded.subDesigns.size(), 1u);
  // The Zr4 file keeps the stitch count of the design, so no start stitch is added for this
  // format.
  EXPECT_EQ(loaded.subDesigns[0]->GetStitchCount(), design->GetStitchCount());
  EXPECT_EQ(loaded.subDesigns[0]->GetColourCount(), 2u);
}

TEST(MakeEmbroideryFileBytesAndName, MachineWritersGetTheHoopOfTheCentredStitchesAndTheBaseName) {
  // x -100..301 moves by -100 to -200..201: W = 2 x 201 + 10 = 412; y 0..50 moves by -25:
  // H = 2 x 25 + 10 = 60. The writers' options are made from that hoop.
  auto design = RedAndBlue();
  const auto data = DataOf(*design);
  // Repeats the centring and the measuring step by step, because the hoop cannot be seen from
  // outside the full export.
  const optional<SizeI> hoop = MachineFileHoopSize(*MakeCentredClassicDesign(*design));
  ASSERT_TRUE(hoop.has_value());
  EXPECT_EQ(*hoop, (SizeI{412, 60}));
  struct Case {
    std::int64_t format;
    std::vector<std::pair<const char*, int>> options;
  };
  // The same hoop of 412 by 60 tenths reaches the writers in their own units: 42 by 6 whole
  // millimetres for PES, plain tenths for JEF, and no hoop option for DST.
  const Case cases[] = {
      {kExportFormatPES,
       {{"PESSaveHoopWidth", 42}, {"PESSaveHoopHeight", 6}, {"PESUserHoopWidth", 42}, {"PESUserHoopHeight", 6}}},
      {kExportFormatJEF, {{"JEFSaveHoopWidth", 412}, {"JEFSaveHoopHeight", 60}}},
      {kExportFormatDST, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const auto options = MakeMachineFileSaveInformation(c.format, *hoop);
    for (const auto& [key, value] : c.options) {
      int got = -1;
      EXPECT_TRUE(options->GetIntParameter(key, got)) << key;
      EXPECT_EQ(got, value) << key;
    }
    int none = -1;
    if (c.format == kExportFormatDST) {
      EXPECT_FALSE(options->GetIntParameter("PESSaveHoopWidth", none));
      EXPECT_FALSE(options->GetIntParameter("JEFSaveHoopWidth", none));
    }
    // The whole export writes with them, the base name in the label.
    std::string failure;
    const auto file = MakeEmbroideryFileBytesAndName(*data, c.format, "rose", failure);
    ASSERT_TRUE(file.has_value()) << failure;
    // The label is looked for in the PES and DST files and not in the JEF file.
    if (c.format != kExportFormatJEF) {
      EXPECT_TRUE(Contains(file->bytes, "LA:rose"));
    }
  }
}

TEST(MakeExportProcessedZr4Data, ProcessingThatFailsEveryAttemptWritesTheUnprocessedDesign) {
  auto design = RedAndBlue();
  // The export processing's retry loop with every attempt failing: four attempts, then false.
  int attempts = 0;
  const auto failing = [&attempts](const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>&,
                                   std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>&) {
    // The real retry loop runs with an attempt that reports a failed colour sort each time.
    // Counting the calls shows that the loop gives up after four, and its false answer then
    // travels through the callable to the fallback.
    return StitchAlgorithms::Private::RunWithRetries(false, true, true, [&attempts](bool, bool, bool) {
      ++attempts;
      return static_cast<int>(StitchAlgorithms::kOptimizeColourSortFailed);
    });
  };
  const auto data = MakeExportProcessedZr4Data(*design, failing);
  EXPECT_EQ(attempts, 4);
  ASSERT_EQ(data->subDesigns.size(), 1u);
  // The retry loop has run out, yet the data still has a design to write: the caller's own.
  EXPECT_EQ(data->subDesigns[0].get(), design.get());

  // The file holds the design's own stitches, centred.
  std::string failure;
  const auto file = MakeEmbroideryFileBytesAndName(*data, kExportFormatDST, "rose", failure);
  ASSERT_TRUE(file.has_value()) << failure;
  CSimpleDesign classic;
  Zr4::Convert_EmbSubDesignToIDesign(*design, classic);
  Archivers::MemStreamReadFromBuf<> stream(file->bytes.data(), file->bytes.size());
  CSimpleDesign back;
  StitchFormats::DesignInfo info;
  ASSERT_EQ(StitchFormats::Load(back, stream, 1, StitchFormats::kFormatDST, {}, info), StitchFormats::kStatusOk);
  // The processing played no part, so the stitches in the file must be the source's own, moved by
  // the same (-100, -25) as in the other round trips.
  EXPECT_EQ(NormalPositions(back), Moved(NormalPositions(classic), -100, -25));
}

TEST(MakeEmbroideryFileBytesAndName, WriterRefusalIsAbsentWithItsReason) {
  // The PES writer takes no more than 250 colours.
  auto design = RedAndBlue();
  // The 250 added threads and the red and blue of the start make 252 colours, the number the
  // refusal names.
  for (int i = 0; i < 250; ++i) {
    design->AddColourStitch(Zr4::MakeEmbThread(i, 0, 0, 40, Zr4::MaterialType{8}, "m", "c", "C"), PointI{i, 0});
    design->AddStitch(CEmbStitch(PointI{i, 5}, EmbStitchType::Normal));
  }
  const auto data = DataOf(*design);
  std::string failure;
  EXPECT_FALSE(MakeEmbroideryFileBytesAndName(*data, kExportFormatPES, "rose", failure).has_value());
  EXPECT_EQ(failure, "The design has 252 colours; PES holds at most 250.");
  // The other machine formats write them.
  EXPECT_TRUE(MakeEmbroideryFileBytesAndName(*data, kExportFormatDST, "rose", failure).has_value()) << failure;
  // The string still held the PES refusal before this call, so being empty shows that a success
  // clears it.
  EXPECT_EQ(failure, "");
}

// PES puts each stop as a colour change opening a colour block, and holds 250 blocks. The
// refusal says so with the figures, where it said only that the writer could not write.
TEST(MakeEmbroideryFileBytesAndName, PesRefusesMoreColourChangesThanItHoldsWithTheFigures) {
  // The number of changes is the stops plus one. With 248 stops there are 249 changes and so 250
  // blocks, which just fits; with 249 stops it is one too many. The last row shows the comma
  // between thousands.
  struct Case {
    int stops;  // beside the one colour change of red to blue
    const char* failure;
  };
  const Case cases[] = {
      {248, ""},
      {249, "The design has 250 colour changes, its stops among them; PES holds at most 249."},
      {2004, "The design has 2,005 colour changes, its stops among them; PES holds at most 249."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stops);
    auto design = RedAndBlue();
    // Each stop is followed by a sewn stitch, so each block it opens has something to sew. The
    // remainder of i by 2 shifts neighbouring rounds by one unit, which keeps them from repeating
    // the same point.
    for (int i = 0; i < c.stops; ++i) {
      design->AddStitch(CEmbStitch(PointI{301, 40 + i % 2}, EmbStitchType::Stop));
      design->AddStitch(CEmbStitch(PointI{290, 30 + i % 2}, EmbStitchType::Normal));
    }
    const auto data = DataOf(*design);
    std::string failure;
    // An empty expected text stands for a success, so one table serves both outcomes.
    EXPECT_EQ(MakeEmbroideryFileBytesAndName(*data, kExportFormatPES, "rose", failure).has_value(),
              *c.failure == '\0');
    EXPECT_EQ(failure, c.failure);
  }
  // Colours beyond what PES holds are counted as the user reads numbers.
  auto design = RedAndBlue();
  // Splitting i over the red and green values keeps the thousand threads apart from each other
  // beyond 255. At i = 255 the values are those of the starting red under another code, and it
  // still counts towards the 1,002.
  for (int i = 0; i < 1000; ++i) {
    design->AddColourStitch(Zr4::MakeEmbThread(i % 256, i / 256, 0, 40, Zr4::MaterialType{8}, "m", "c", "C"),
                            PointI{i % 300, 0});
    design->AddStitch(CEmbStitch(PointI{i % 300, 5}, EmbStitchType::Normal));
  }
  std::string failure;
  // The temporary data lives until the end of the full expression, which covers the call that
  // reads it.
  EXPECT_FALSE(MakeEmbroideryFileBytesAndName(*DataOf(*design), kExportFormatPES, "rose", failure).has_value());
  EXPECT_EQ(failure, "The design has 1,002 colours; PES holds at most 250.");
}

TEST(MakeEmbroideryFileBytesAndName, PesRefusesASideBeyondItsHoopWithTheSizes) {
  struct Case {
    int width, height;  // tenths of a millimetre
    const char* failure;
  };
  // The limit of 4080 tenths applies to each side by itself, so a single side over it is enough
  // for a refusal. 4081 is the first refused and is shown as 408.1; sizes that are whole
  // millimetres are shown without a decimal.
  const Case cases[] = {
      {4500, 1200, "The design is 450 x 120 mm; PES holds at most 408 mm a side."},
      {1200, 4081, "The design is 120 x 408.1 mm; PES holds at most 408 mm a side."},
      {4080, 4079, ""},  // the largest sides written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    // The design lives on the stack for the length of the round, and the data below merely borrows
    // it.
    CEmbSubDesign design = OneThreadAcrossAndDown(c.width, c.height);
    const auto data = DataOf(design);
    std::string failure;
    const auto file = MakeEmbroideryFileBytesAndName(*data, kExportFormatPES, "rose", failure);
    EXPECT_EQ(file.has_value(), *c.failure == '\0');
    EXPECT_EQ(failure, c.failure);
    // The other machine formats write it.
    for (const std::int64_t format : {kExportFormatDST, kExportFormatJEF, kExportFormatXXX, kExportFormatEXP})
      EXPECT_TRUE(MakeEmbroideryFileBytesAndName(*data, format, "rose", failure).has_value()) << failure;
  }
}

TEST(MakeEmbroideryFileBytesAndName, EveryMachineFormatRefusesADesignWithoutANeedleInTheSameWords) {
  // Colour changes alone, and with moves that do not show: nothing for a machine to sew.
  CEmbSubDesign changes;
  changes.AddColourStitch(Zr4::MakeEmbThread(255, 0, 0, 40, Zr4::MaterialType{8}, "m", "r1", "Red"), PointI{0, 0});
  changes.AddColourStitch(Zr4::MakeEmbThread(0, 0, 255, 40, Zr4::MaterialType{8}, "m", "b1", "Blue"), PointI{50, 20});
  CEmbSubDesign moves;
  moves.AddColourStitch(Zr4::MakeEmbThread(255, 0, 0, 40, Zr4::MaterialType{8}, "m", "r1", "Red"), PointI{0, 0});
  // The single stitch after the colour change is of the normal type, so looking at the type alone
  // would take it for something to sew. Its last two arguments make it a move that does not show.
  moves.AddStitch(CEmbStitch(PointI{300, 10}, EmbStitchType::Normal, true, false));
  // Both designs must give the same text in all five formats, whichever writer would have been
  // used.
  for (CEmbSubDesign* design : {&changes, &moves}) {
    const auto data = DataOf(*design);
    for (const std::int64_t format :
         {kExportFormatPES, kExportFormatXXX, kExportFormatJEF, kExportFormatEXP, kExportFormatDST}) {
      SCOPED_TRACE(format);
      std::string failure;
      EXPECT_FALSE(MakeEmbroideryFileBytesAndName(*data, format, "rose", failure).has_value());
      EXPECT_EQ(failure, "The design has no stitches to write.");
    }
  }
}

TEST(MakeEmbroideryFileBytesAndName, ADesignBeyondTheMachineHoopNamesItsFormat) {
  // The two ends lie evenly about the origin, so centring does not bring them closer. Twice
  // 1,100,000,000 plus 10 does not fit in a 32-bit integer, so there is no hoop size, and the
  // refusal names the format asked for.
  CEmbSubDesign design;
  design.AddColourStitch(Zr4::MakeEmbThread(255, 0, 0, 40, Zr4::MaterialType{8}, "m", "r1", "Red"),
                         PointI{-1100000000, 0});
  design.AddStitch(CEmbStitch(PointI{1100000000, 0}, EmbStitchType::Normal));
  const auto data = DataOf(design);
  struct Case {
    std::int64_t format;
    const char* failure;
  };
  const Case cases[] = {{kExportFormatEXP, "The design is too large to be written as EXP."},
                        {kExportFormatXXX, "The design is too large to be written as XXX."},
                        {kExportFormatDST, "The design is too large to be written as DST."}};
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_FALSE(MakeEmbroideryFileBytesAndName(*data, c.format, "rose", failure).has_value());
    EXPECT_EQ(failure, c.failure);
  }
}

// 20 greys 12 apart, then two further colours and a grey again.
std::unique_ptr<CEmbSubDesign> TwentyTwoColours() {
  auto design = std::make_unique<CEmbSubDesign>();
  // One block is a colour stitch and a single sewn stitch, the least that makes a colour count as
  // used.
  const auto block = [&](int red, int green, int blue, int x) {
    design->AddColourStitch(Zr4::MakeEmbThread(red, green, blue, 40, Zr4::MaterialType{8}, "m", "c", "C"),
                            PointI{x, 0});
    design->AddStitch(CEmbStitch(PointI{x + 5, 20}, EmbStitchType::Normal));
  };
  // The greys run from 0 to 228, which fills the first 20 places.
  for (int k = 0; k < 20; ++k) block(12 * k, 12 * k, 12 * k, 10 * k);
  block(0x49, 0x31, 0x5d, 200);
  block(250, 250, 250, 210);
  // This grey is already there from k = 2. The design therefore has 23 blocks but 22 different
  // colours, and this block needs no replacement thread.
  block(24, 24, 24, 220);
  return design;
}

TEST(MakeEmbroideryFileBytesAndName, XxxNamesTheColoursItSewsWithAnotherNeedle) {
  auto design = TwentyTwoColours();
  const auto data = DataOf(*design);
  std::string failure;
  // Filled beforehand to show that the call replaces the list instead of adding to it.
  std::vector<std::string> warnings{"stale"};
  const auto xxx = MakeEmbroideryFileBytesAndName(*data, kExportFormatXXX, "rose", failure, &warnings);
  ASSERT_TRUE(xxx.has_value()) << failure;
  // The first colour has the values 73, 49 and 93, whose average is about 72, so grey 72 (#484848)
  // is nearest. For 250 it is the lightest grey, 228 (#e4e4e4). The repeated grey is not named.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "XXX holds at most 20 thread colours and the design has 22, so each further colour is "
                          "sewn in the nearest of the first 20: #49315d in #484848, #fafafa in #e4e4e4."}));
  // The file sews them so.
  Archivers::MemStreamReadFromBuf<> stream(xxx->bytes.data(), xxx->bytes.size());
  CSimpleDesign back;
  StitchFormats::DesignInfo info;
  ASSERT_EQ(StitchFormats::Load(back, stream, 1, StitchFormats::kFormatXXX, {}, info), StitchFormats::kStatusOk);
  // The file read back has one entry per block, so the repeated grey counts again: 23 here against
  // the 22 in the warning. Entries 20 and 21 are the two replaced colours.
  ASSERT_EQ(back.GetColourCount(), 23u);
  EXPECT_EQ(back.GetColour(20).colours[0], 0x484848u);
  EXPECT_EQ(back.GetColour(21).colours[0], 0xE4E4E4u);

  // The formats that keep every colour say nothing; a refusal clears what was said.
  for (const std::int64_t format : {kExportFormatDST, kExportFormatEXP, kExportFormatZr4}) {
    warnings = {"stale"};
    EXPECT_TRUE(MakeEmbroideryFileBytesAndName(*data, format, "rose", failure, &warnings).has_value());
    EXPECT_EQ(warnings, std::vector<std::string>{}) << format;
  }
  // A design without stitches is refused, and the refusal must also empty the list of warnings.
  CEmbSubDesign empty;
  warnings = {"stale"};
  EXPECT_FALSE(MakeEmbroideryFileBytesAndName(*DataOf(empty), kExportFormatXXX, "rose", failure, &warnings));
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// A thousand colours gave a warning of some 20,000 characters: the first pairs are named,
// the rest counted.
TEST(MakeEmbroideryFileBytesAndName, XxxNamesTheFirstMergedColoursAndCountsTheRest) {
  // Gives the number of colours past the first 20, how many replacements the text should spell
  // out, and how it should end. Five are spelled out at most, so 6 is the first number that leaves
  // a remainder to count.
  struct Case {
    int further;  // colours beyond the 20 needles
    std::size_t pairs;
    const char* end;
  };
  const Case cases[] = {
      {5, 5, "."},
      {6, 5, " and 1 more (6 colours merged in all)."},
      {1000, 5, " and 995 more (1,000 colours merged in all)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.further);
    CEmbSubDesign design;
    for (int k = 0; k < 20 + c.further; ++k) {
      // The further greys are 6 more than a multiple of 12, so they never equal one of the first
      // 20. With k = 20 the colour is 18, 18, 20, or #121214: its grey lies midway between 12 and
      // 24, and the blue of 20 tips it to 24, #181818.
      const int grey = k < 20 ? 12 * k : 6 + 12 * (k % 19);
      // The remainders by 19 and by 256 repeat together only after 4,864 steps, so the thousand
      // further colours are all different and none is counted twice.
      const int blue = k < 20 ? grey : k % 256;
      design.AddColourStitch(Zr4::MakeEmbThread(grey, grey, blue, 40, Zr4::MaterialType{8}, "m", "c", "C"),
                             PointI{k % 200, 0});
      design.AddStitch(CEmbStitch(PointI{k % 200 + 5, 20}, EmbStitchType::Normal));
    }
    std::string failure;
    std::vector<std::string> warnings;
    ASSERT_TRUE(MakeEmbroideryFileBytesAndName(*DataOf(design), kExportFormatXXX, "rose", failure, &warnings))
        << failure;
    ASSERT_EQ(warnings.size(), 1u);
    const std::string& text = warnings[0];
    // Of the three cases only the last reaches a total above 999, where the number is written with
    // a comma.
    const std::string start = "XXX holds at most 20 thread colours and the design has " +
                              std::string(c.further == 1000 ? "1,020" : std::to_string(20 + c.further)) +
                              ", so each further colour is sewn in the nearest of the first 20: #";
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // prefix.
    EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    const std::string end = c.end;
    // The length is compared first because the subtraction is unsigned and would wrap round for a
    // text shorter than the ending.
    EXPECT_TRUE(text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0) << text;
    std::size_t pairs = 0;
    // Each replacement is written as one colour in another, so " in #" occurs once per pair. The
    // opening words do not contain it.
    for (std::size_t at = text.find(" in #"); at != std::string::npos; at = text.find(" in #", at + 1)) ++pairs;
    EXPECT_EQ(pairs, c.pairs) << text;
    // The text has to stay short however many colours are merged; for a thousand it is the counted
    // ending that keeps it so.
    EXPECT_LT(text.size(), 400u);
    if (c.further == 6) {
      // The count in brackets is of the merged colours, not of the design's.
      EXPECT_EQ(text,
                "XXX holds at most 20 thread colours and the design has 26, so each further colour is sewn in the "
                "nearest of the first 20: #121214 in #181818, #1e1e15 in #181818, #2a2a16 in #242424, #363617 in "
                "#303030, #424218 in #3c3c3c and 1 more (6 colours merged in all).");
    }
  }
}

TEST(MakeEmbroideryFileBytesAndName, ApplicationStopsGoToPesAsColourChangesToTheSameThread) {
  // The stop and the stitch after it lie inside the existing bounds, so the midpoint is unchanged
  // and the move of (-100, -25) still holds at the end.
  auto design = RedAndBlue();
  design->AddStitch(CEmbStitch(PointI{301, 40}, EmbStitchType::Stop));
  design->AddStitch(CEmbStitch(PointI{290, 30}, EmbStitchType::Normal));
  const auto data = DataOf(*design);
  std::string failure;
  const auto file = MakeEmbroideryFileBytesAndName(*data, kExportFormatPES, "rose", failure);
  ASSERT_TRUE(file.has_value()) << failure;
  Archivers::MemStreamReadFromBuf<> stream(file->bytes.data(), file->bytes.size());
  CSimpleDesign back;
  StitchFormats::DesignInfo info;
  ASSERT_EQ(StitchFormats::Load(back, stream, 1, StitchFormats::kFormatPES, {}, info), StitchFormats::kStatusOk);
  // Red, blue, and blue once more for the block that the stop opens.
  ASSERT_EQ(back.GetColourCount(), 3u);
  EXPECT_EQ(back.GetColour(1).colours[0], back.GetColour(2).colours[0]);
  CSimpleDesign classic;
  Zr4::Convert_EmbSubDesignToIDesign(*design, classic);
  EXPECT_EQ(NormalPositions(back), Moved(NormalPositions(classic), -100, -25));
}

}  // namespace embroidery_file_bytes_test

namespace embroidery_file_bytes_test {

// Beyond the largest JEF hoop the file is written as before, naming the 110 x 110 mm hoop
// (code 0), and the user is told in figures, as PES tells its sizes.
TEST(MakeEmbroideryFileBytesAndName, AJefDesignLargerThanEveryHoopIsWrittenAndWarnedOfInFigures) {
  struct Case {
    int width, height;  // tenths of a millimetre
    int hoop;           // the code the file names
    const char* warning;
  };
  // One side beyond 200 mm is enough for the warning, as the second row shows with 150 x 200.5.
  // The third row, a tenth below the limit on both sides, gets code 4 and no warning.
  const Case cases[] = {
      {2390, 410, 0, "The design is 239 x 41 mm; no JEF hoop holds it (the largest is 200 x 200 mm)."},
      {1500, 2005, 0, "The design is 150 x 200.5 mm; no JEF hoop holds it (the largest is 200 x 200 mm)."},
      {1999, 1999, 4, ""},
      {1200, 400, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    CEmbSubDesign design = OneThreadAcrossAndDown(c.width, c.height);
    const auto data = DataOf(design);
    std::string failure;
    // An entry from before must be gone after the call, both when a new warning replaces it and
    // when there is none.
    std::vector<std::string> warnings{"a warning of an earlier save"};
    const auto file = MakeEmbroideryFileBytesAndName(*data, kExportFormatJEF, "rose", failure, &warnings);
    ASSERT_TRUE(file.has_value()) << failure;
    // The four bytes read next end at offset 35, so a shorter file has to stop the test here.
    ASSERT_GE(file->bytes.size(), 36u);
    // Puts the hoop code together from four bytes, the lowest first. The shifts bind tighter than
    // the bars, so no brackets are needed.
    EXPECT_EQ(file->bytes[32] | file->bytes[33] << 8 | file->bytes[34] << 16 | file->bytes[35] << 24, c.hoop);
    EXPECT_EQ(warnings, *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    // The other formats hold such sizes without a word.
    EXPECT_TRUE(MakeEmbroideryFileBytesAndName(*data, kExportFormatDST, "rose", failure, &warnings).has_value());
    // The list may still hold the JEF warning when the DST export begins, so it must have been
    // cleared by that call.
    EXPECT_EQ(warnings, std::vector<std::string>{});
  }
}

}  // namespace embroidery_file_bytes_test
