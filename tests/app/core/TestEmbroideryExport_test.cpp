/*
 * Checks the export of a drawing from the settings file in the working directory, through the
 * engine, to a numbered output file and the single message shown at the end. Most export tests run
 * against a Recorder, whose callbacks keep what reaches them and return preset answers; the last
 * one uses the default engine and loads the file it wrote. Settings, output names and messages
 * depend on the current directory, so the exports run inside a TemporaryWorkingDirectory that must
 * stay alive until the checks on files and messages are done.
 */
#include "core/TestEmbroideryExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TemporaryWorkingDirectory.h"
#include "document/IDocument.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace test_embroidery_export_test {

namespace {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::RectI;

const std::string kAdvice = "\n\nTo adjust parameters, edit export-embroidery.toml (in same folder) and try again.";

// A filled rectangle without line width, so that its bounds are its corners.
std::shared_ptr<CKyvCurvePath> FilledRectangle(float x0, float y0, float x1, float y1) {
  auto path = std::make_shared<CKyvCurvePath>();
  // The first point is repeated at the end to close the outline, which makes five points; corners
  // needs one entry for each of them.
  const std::vector<PointF> points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  const std::vector<int> corners(points.size(), 1);
  path->AddCurve(points.data(), corners.data(), points.size());
  path->GetFill().m_type = FillSolid;
  path->GetFill().m_colour = 0xFFFF0000u;
  path->GetLine().m_visible = false;
  path->GetLine().m_width = 0;
  return path;
}

std::unique_ptr<IDocument> DocumentWithRectangle() {
  std::unique_ptr<IDocument> document = MakeDocument();
  // The fractions and the negative corner are chosen so that truncation can be told from rounding
  // down: -10.7 less 20 is -30.7, which truncates to -30 but would round down to -31.
  document->RootNode()->Get()->ChildAdd(FilledRectangle(-10.7f, 5.5f, 120.7f, 100.2f));
  return document;
}

std::unique_ptr<Zr4::IEmbSubDesign> SmallDesign() {
  auto design = std::make_unique<Zr4::CEmbSubDesign>();
  design->AddColourStitch(Zr4::MakeEmbThread(255, 0, 0, 40, Zr4::kMaterialRayon, "m", "r", "Red"), PointI{0, 0});
  // Ten stitches zigzag to the right of the starting one: (10, 30), (20, 0), (30, 30) and so on up
  // to (100, 0).
  for (int i = 1; i <= 10; ++i) design->AddStitch(Zr4::CEmbStitch(PointI{10 * i, (i % 2) * 30}, Zr4::EmbStitchType::Normal));
  return design;
}

// Stands in for the engine and the disk: records what reached them and answers as told.
struct Recorder {
  std::vector<ExpressEmbroideryParams> params;
  std::vector<std::wstring> saved;
  std::vector<std::string> messages;
  bool failed = false;
  std::int32_t errorCode = 0;
  // Gives the answer in which the engine reports no failure and yet hands back no design.
  bool noEmbroidery = false;
  // The export takes 1 and 2 as success, and -6 as a failure whose number goes into the message.
  int saveStatus = 1;

  ExportEmbroideryEngine Engine() {
    ExportEmbroideryEngine engine;
    // The callbacks hold a pointer to this Recorder, so it must stay in place and outlive the
    // engine built here.
    engine.makeEmbroidery = [this](const CNode&, const ExpressEmbroideryParams& p) {
      params.push_back(p);
      ExpressEmbroideryResult result;
      result.failed = failed;
      result.errorCode = errorCode;
      // The embroidery is left unset both for a reported failure and for a result without a
      // design; the error code is passed on in either case.
      if (!failed && !noEmbroidery) result.embroidery = std::make_unique<Embroidery>(SmallDesign());
      return result;
    };
    engine.save = [this](const std::wstring& path, const Zr4::IEmbSubDesign& design) {
      saved.push_back(path);
      // Checked here because the design is only borrowed for the call, while the path is copied
      // and can be compared later.
      EXPECT_GT(design.GetStitchCount(), 0u);
      return saveStatus;
    };
    return engine;
  }
  TestFunctionMessageBox MessageBox() {
    return [this](std::string text) {
      messages.push_back(std::move(text));
      return ETestFunctionMsgBoxResult::OK;
    };
  }
  void Run(IDocument& document) { ExportEmbroidery(document, MessageBox(), Engine()); }
};

// The export saves under a relative name but tells the user the full path. The path is built from
// the current directory, so this must be called while the test is still in the folder it exported
// to.
std::string SavedMessage(const std::string& head, const std::string& name) {
  return head + "\n\n" + (std::filesystem::current_path() / name).string() + kAdvice;
}

}  // namespace

TEST(ExportEmbroideryTOML, ReadsTheLimitedForm) {
  struct Case {
    const char* text;
    bool recognised;
    ExportEmbroideryTOMLOptions options;
  };
  // The options stand in the order fabric type, underlay, satin bias, method, and the reader's own
  // values are {1, true, 0, 1}. Method is stored one lower than written, and a value such as 3 is
  // passed over: "Method = 1" then "Method = 3" stays at 0, while 3 alone leaves the 1. The bias
  // is cut to eight bits, so 300 becomes 300 - 256 = 44. Exactly one space must stand on either
  // side of the equals sign, though a tab after that is skipped, and text after the number is
  // ignored. A text without a usable line gives no options at all.
  const Case cases[] = {
      {kExportEmbroideryTOMLDefaultText, true, {0, false, 0, 0}},
      // Fields the file does not name keep the reader's own values.
      {"Method = 2", true, {1, true, 0, 1}},
      {"Method = 2\r\n", true, {1, true, 0, 1}},
      {"Method = 1\nMethod = 3\n", true, {1, true, 0, 0}},
      {"Method = 3", true, {1, true, 0, 1}},
      {"FillSatinBias = 300", true, {1, true, 44, 1}},
      {"FabricType = 2\nFabricType = -3 # later lines win\n", true, {-3, true, 0, 1}},
      {"FabricType = \t+4x", true, {4, true, 0, 1}},
      {"DesignUnderlay = 0\nDesignUnderlay = 7", true, {1, true, 0, 1}},
      {"DesignUnderlay = 0 = 1", true, {1, false, 0, 1}},
      {"FabricType=0", false, {}},
      {"FabricType  = 0", false, {}},
      {"FabricType =  0", false, {}},
      {" FabricType = 0", false, {}},
      {"FabricType : 0", false, {}},
      {"fabrictype = 0", false, {}},
      {"FabricType = zero", false, {}},
      {"FabricType = -", false, {}},
      {"FabricType =", false, {}},
      {"# only a comment\n\n", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    const optional<ExportEmbroideryTOMLOptions> read = ParseExportEmbroideryTOML(c.text);
    // ASSERT ends the test on a mismatch, so the dereference below is reached only when a value is
    // there.
    ASSERT_EQ(read.has_value(), c.recognised) << c.text;
    if (c.recognised) {
      EXPECT_EQ(*read, c.options) << c.text;
    }
  }
}

TEST(ExportEmbroideryTOML, TheDefaultTextHasItsLength) {
  EXPECT_EQ(std::string(kExportEmbroideryTOMLDefaultText).size(), 349u);
  TemporaryWorkingDirectory folder;
  // A missing file gives no value, which differs from a file that yields the reader's own values.
  EXPECT_FALSE(GetExportEmbroideryTOML().has_value());
  WriteTextFile(kExportEmbroideryTOMLName, "FillSatinBias = 8\n");
  const optional<ExportEmbroideryTOMLOptions> read = GetExportEmbroideryTOML();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->FillSatinBias, 8);
}

TEST(ExportEmbroidery, WritesTheDefaultFileAndUsesIt) {
  TemporaryWorkingDirectory folder;
  auto document = DocumentWithRectangle();
  Recorder recorder;
  recorder.Run(*document);

  // The folder started empty, so the export itself must have written this file.
  EXPECT_EQ(ReadTextFile(kExportEmbroideryTOMLName), kExportEmbroideryTOMLDefaultText);
  ASSERT_EQ(recorder.params.size(), 1u);
  const ExpressEmbroideryParams& p = recorder.params[0];
  // Zero comes from the written default text; the reader's own value would be 1, so this shows
  // that the new file was really applied.
  EXPECT_EQ(p.fabricType, 0);
  // The single underlay switch fills both entries, as does the single bias value below.
  EXPECT_EQ(p.designUnderlay, (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(p.fillSatinBias, (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(p.method, 0);
  // (-10.7, 5.5) to (120.7, 100.2) grown by 20, truncated toward zero.
  ASSERT_TRUE(p.area.has_value());
  EXPECT_EQ(*p.area, (RectI{-30, -14, 140, 120}));
  ASSERT_TRUE(p.backgroundColour.has_value());
  EXPECT_EQ(*p.backgroundColour, 0xFFFFFFFFu);
  ASSERT_TRUE(static_cast<bool>(p.threadMapper));
  // Two mappers cannot be compared directly, so both are asked for the same colour and their
  // answers compared.
  EXPECT_EQ(p.threadMapper(255, 255, 255).manufacturerName,
            ExpressEmbroideryParams::MakeRARayon40ThreadMapper()(255, 255, 255).manufacturerName);

  ASSERT_EQ(recorder.saved.size(), 1u);
  EXPECT_EQ(recorder.saved[0], L"export-embroidery-001.zr4");
  ASSERT_EQ(recorder.messages.size(), 1u);
  // The Recorder answered 1, yet the message says 0: a successful status is turned into 0 before
  // it is shown.
  EXPECT_EQ(recorder.messages[0], SavedMessage("Saved (result was 0 where 0 is ok)", "export-embroidery-001.zr4"));
}

TEST(ExportEmbroidery, TakesTheParametersOfTheFile) {
  TemporaryWorkingDirectory folder;
  WriteTextFile(kExportEmbroideryTOMLName, "Method = 2\n");
  auto document = DocumentWithRectangle();
  Recorder recorder;
  recorder.Run(*document);
  EXPECT_EQ(ReadTextFile(kExportEmbroideryTOMLName), "Method = 2\n");
  ASSERT_EQ(recorder.params.size(), 1u);
  // Fields missing from an existing file take the reader's own 1, true and 0, not the zeros of the
  // default text.
  EXPECT_EQ(recorder.params[0].fabricType, 1);
  EXPECT_EQ(recorder.params[0].designUnderlay, (std::vector<std::uint8_t>{1, 1}));
  EXPECT_EQ(recorder.params[0].fillSatinBias, (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(recorder.params[0].method, 1);
}

TEST(ExportEmbroidery, NumbersTheFileAfterThoseThatExist) {
  TemporaryWorkingDirectory folder;
  // The contents are no embroidery at all; a name counts as taken because the file exists. With
  // 001 to 004 present, the first free number is 005.
  for (const char* name : {"export-embroidery-001.zr4", "export-embroidery-002.zr4", "export-embroidery-003.zr4",
                           "export-embroidery-004.zr4"})
    WriteTextFile(name, "x");
  auto document = DocumentWithRectangle();
  Recorder recorder;
  recorder.saveStatus = 2;  // also a success
  recorder.Run(*document);
  ASSERT_EQ(recorder.saved.size(), 1u);
  EXPECT_EQ(recorder.saved[0], L"export-embroidery-005.zr4");
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], SavedMessage("Saved (result was 0 where 0 is ok)", "export-embroidery-005.zr4"));
}

TEST(ExportEmbroidery, AFailedSaveIsNotToldAsASuccess) {
  TemporaryWorkingDirectory folder;
  auto document = DocumentWithRectangle();
  Recorder recorder;
  recorder.saveStatus = -6;
  recorder.Run(*document);
  ASSERT_EQ(recorder.messages.size(), 1u);
  // The message still names the path that was tried, and the negative status appears unchanged.
  EXPECT_EQ(recorder.messages[0],
            SavedMessage("Not saved (result was -6 where 0 is ok)", "export-embroidery-001.zr4"));
}

TEST(ExportEmbroidery, ReportsWhatTheEngineCouldNotMake) {
  struct Case {
    bool failed;
    std::int32_t code;
    bool noEmbroidery;
    const char* message;
  };
  const Case cases[] = {
      {true, -3, false, "Error in MakeExpressEmbroideryFromDrawing - -3"},
      // No design and no code: a drawing that gave no stitches is a failure too.
      {false, 0, true, "Error in MakeExpressEmbroideryFromDrawing - 0"},
  };
  for (const Case& c : cases) {
    // A new folder and Recorder for each case keep files and messages of one case out of the next.
    TemporaryWorkingDirectory folder;
    auto document = DocumentWithRectangle();
    Recorder recorder;
    recorder.failed = c.failed;
    recorder.errorCode = c.code;
    recorder.noEmbroidery = c.noEmbroidery;
    recorder.Run(*document);
    EXPECT_TRUE(recorder.saved.empty()) << c.message;
    // Comparing the whole vector also proves that there was exactly one message.
    EXPECT_EQ(recorder.messages, std::vector<std::string>{c.message});
  }
}

TEST(ExportEmbroidery, AnEmptyDrawingReachesNoEngine) {
  TemporaryWorkingDirectory folder;
  auto document = MakeDocument();
  Recorder recorder;
  recorder.Run(*document);
  // The export gives up before calling makeEmbroidery, and reports the same text as for a result
  // without a design and with code 0.
  EXPECT_TRUE(recorder.params.empty());
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"Error in MakeExpressEmbroideryFromDrawing - 0"});
}

TEST(ExportEmbroidery, SaysSoWhenEveryNameIsTaken) {
  TemporaryWorkingDirectory folder;
  // The number has three digits, so 001 to 999 are all the names there are. Empty files are enough
  // to take them.
  for (int i = 1; i <= 999; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "export-embroidery-%03d.zr4", i);
    WriteTextFile(name, "");
  }
  auto document = DocumentWithRectangle();
  Recorder recorder;
  recorder.Run(*document);
  EXPECT_TRUE(recorder.saved.empty());
  EXPECT_EQ(recorder.messages,
            std::vector<std::string>{"Failed in MakeExpressEmbroideryFromDrawing - couldn't generate a filename."});
}

TEST(ExportEmbroidery, TheRealEngineWritesAZr4FileThatLoads) {
  TemporaryWorkingDirectory folder;
  std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Get()->ChildAdd(FilledRectangle(0, 0, 120, 120));
  std::vector<std::string> messages;
  // With no third argument the export uses its default engine, so stitches are really made and a
  // file is really written.
  ExportEmbroidery(*document, [&messages](std::string text) {
    messages.push_back(std::move(text));
    return ETestFunctionMsgBoxResult::Cancel;  // not looked at
  });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], SavedMessage("Saved (result was 0 where 0 is ok)", "export-embroidery-001.zr4"));
  Zr4::SubDesignList designs;
  // Load answers 1 on success. The relative name works because the folder is still the current
  // directory.
  ASSERT_EQ(Zr4::EmbIO::Load(std::wstring(L"export-embroidery-001.zr4"), designs), 1);
  ASSERT_EQ(designs.size(), 1u);
  EXPECT_GT(designs[0]->GetStitchCount(), 10u);
}

}  // namespace test_embroidery_export_test
