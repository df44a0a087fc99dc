#include "stitchexport/ClassicExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/FileAccess.h"
#include "fundamentals/TempFolder.h"
#include "stitchexport/calyx/CalyxDesigns.h"
#include "stitchexport/calyx/CalyxTestSupport.h"
#include "stitchexport/calyx/TzkFDD.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "stitchexport/ExportFileTestSupport.h"

namespace classic_export_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using CommonTypes::PointI;
using CommonTypes::RectI;
using Testing::TempFolder;
namespace fs = std::filesystem;
using namespace KyvSoftware::ExportFileTesting;

namespace {

// A row of n stitches 20 apart from (x, y) in one colour.
std::unique_ptr<CSimpleDesign> Row(int x, int y, int n) {
  auto design = std::make_unique<CSimpleDesign>();
  design->AddColourStitch(ColourData{}, PointI{x, y}, false);
  for (int i = 1; i < n; ++i) design->AddStitch(CAbsStitch({x + 20 * i, y}, 0, kAbsStitchNormal));
  return design;
}

TEST(ExportPaths, FolderFileNameAndExtension) {
  EXPECT_EQ(GetFolderFromPath(L"/a/b/x.pes"), L"/a/b");
  EXPECT_EQ(GetFolderFromPath(L"x.pes"), L"x.pes");
  EXPECT_EQ(GetFilenameFromPath(L"/a/b/x.y.pes"), L"x.y");
  EXPECT_EQ(GetFilenameFromPath(L"/a.b/design"), L"design");
  EXPECT_EQ(GetFileExtension_LowerCase(L"/a/D.PeS", true), L".pes");
  EXPECT_EQ(GetFileExtension_LowerCase(L"/a/D.10O", false), L"10o");
  EXPECT_EQ(GetFileExtension_LowerCase(L"/a.b/design", false), L"");
  EXPECT_EQ(GetPathWithoutExtension(L"/a.b/design"), L"/a.b/design");
  EXPECT_EQ(GetPathWithoutExtension(L"/a.b/d.x.PES"), L"/a.b/d.x");
  EXPECT_EQ(ToLowerSimple(L'Z'), L'z');
  EXPECT_EQ(ToLowerSimple(L'\u00C4'), L'\u00C4');
}

TEST(ExportPaths, NumberedNames) {
  struct Case {
    const wchar_t* name;
    int n;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"x.pes", 3, L"x_03.pes"},          {L"x.pes", 123, L"x_123.pes"},
      {L"/f/x.y.pes", 1, L"/f/x.y_01.pes"}, {L"a.b/design", 3, L"a.b/design_03"},
      {L"design", 10, L"design_10"},
  };
  for (const Case& c : cases) {
    std::wstring out = L"old";
    CalculateFileNameForExport(c.name, out, c.n);
    EXPECT_EQ(out, c.expected) << c.n;
  }
}

TEST(ExportPaths, ExtensionTable) {
  EXPECT_EQ(GetFormatForExtension(L"pes"), kFormatPES);
  EXPECT_EQ(GetFormatForExtension(L"10o"), kFormatToyota);
  EXPECT_EQ(GetFormatForExtension(L"art"), kFormatART);
  EXPECT_EQ(GetFormatForExtension(L"zr3"), std::nullopt);
  EXPECT_EQ(GetFormatForExtension(L"PES"), std::nullopt);
  EXPECT_EQ(GetMachineFormat(Export::kFormatDST), kFormatDST);
  EXPECT_EQ(GetMachineFormat(Export::kFormatSEW), kFormatSEW);
  EXPECT_EQ(GetMachineFormat(Export::kFormatZr4), std::nullopt);
  EXPECT_EQ(GetMachineFormat(static_cast<Export::FormatID>(14)), std::nullopt);
}

TEST(ExportRetriever, FirstFileThenNumberedOnes) {
  TempFolder temp;
  const std::string base = (temp.path() / "D").string();
  {
    CustomArchiverRetriever retriever(base, "pes");
    EXPECT_FALSE(retriever.IsArchiverValid());
    retriever.GetArchiver().Write("a", 1);
    EXPECT_TRUE(retriever.IsArchiverValid());
    retriever.CreateAnotherArchiver(true);
    EXPECT_EQ(retriever.Paths(), (std::vector<std::string>{base + ".pes", base + "_2.pes"}));
  }
  EXPECT_EQ(fs::file_size(temp.path() / "D.pes"), 1u);
  {
    CustomArchiverRetriever retriever(base, "pes");
    retriever.GetArchiver();
    retriever.CreateAnotherArchiver(false);
    EXPECT_EQ(retriever.Paths().back(), base + "_1.pes");
  }
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"D.pes", "D_1.pes", "D_2.pes"}));

  CustomArchiverRetriever missing((temp.path() / "no" / "D").string(), "pes");
  missing.GetArchiver();
  EXPECT_FALSE(missing.IsArchiverValid());
}

TEST(ExportHoop, OverlapOfTwoAreasOnly) {
  Export::Settings::Hoop hoop;
  hoop.multipart = true;
  hoop.hoopAreas = {{0, 0, 1000, 1000}, {600, 0, 1600, 1000}};
  EXPECT_EQ(GetHoopAreaForExport(hoop), (std::vector<RectI>{{600, 0, 1000, 1000}}));
  hoop.hoopAreas = {{0, 0, 1000, 1000}, {1001, 0, 1600, 1000}};
  EXPECT_EQ(GetHoopAreaForExport(hoop), (std::vector<RectI>{{0, 0, 0, 0}}));
  hoop.hoopAreas = {{0, 0, 1000, 1000}, {0, 1001, 1000, 1600}};
  EXPECT_EQ(GetHoopAreaForExport(hoop), (std::vector<RectI>{{0, 0, 0, 0}}));
  hoop.hoopAreas = {{0, 0, 1000, 1000}};
  EXPECT_TRUE(GetHoopAreaForExport(hoop).empty());
  hoop.hoopAreas = {{0, 0, 1000, 1000}, {600, 0, 1600, 1000}, {0, 0, 1, 1}};
  EXPECT_TRUE(GetHoopAreaForExport(hoop).empty());
  hoop.hoopAreas = {{0, 0, 1000, 1000}, {600, 0, 1600, 1000}};
  hoop.multipart = false;
  EXPECT_TRUE(GetHoopAreaForExport(hoop).empty());
}

int IntOption(const ISaveInformation& options, const char* key) {
  int value = -1;
  EXPECT_TRUE(options.GetIntParameter(key, value)) << key;
  return value;
}

TEST(ExportHoop, PesAndJefOptionsTurnWithTheHoop) {
  Export::Settings::Hoop hoop;
  hoop.brand = Export::Settings::Hoop::kBrandPES;
  hoop.width = 1309;
  hoop.height = 1808;
  hoop.hoopIsRotated = true;
  hoop.pesVersion = 6;
  hoop.pesJefMachineType = 7;
  hoop.pesJefHoopID = 9;
  hoop.pesGridColumnCount = 4;
  hoop.pesUserWidth = 2005;
  hoop.pesUserHeight = 0;
  auto pes = MakeSaveInformation(false);
  SetHoopSaveOptions(*pes, hoop);
  EXPECT_EQ(IntOption(*pes, "PESSaveVersion"), 6);
  EXPECT_EQ(IntOption(*pes, "PESSaveHoopWidth"), 180);
  EXPECT_EQ(IntOption(*pes, "PESSaveHoopHeight"), 130);
  EXPECT_EQ(IntOption(*pes, "PESUserHoopWidth"), 180);
  EXPECT_EQ(IntOption(*pes, "PESUserHoopHeight"), 130);
  EXPECT_EQ(IntOption(*pes, "PESSaveMachineType"), 7);
  EXPECT_EQ(IntOption(*pes, "PESSaveHoopID"), 9);
  EXPECT_EQ(IntOption(*pes, "PESGridColumnCount"), 4);
  bool rotate = false;
  EXPECT_TRUE(pes->GetBoolParameter("PESSaveRotate90", rotate));
  EXPECT_TRUE(rotate);
  int unset = 0;
  EXPECT_FALSE(pes->GetIntParameter("PESCustomPageWidth", unset));
  hoop.pesUserHeight = 1509;
  SetHoopSaveOptions(*pes, hoop);
  EXPECT_EQ(IntOption(*pes, "PESCustomPageWidth"), 200);
  EXPECT_EQ(IntOption(*pes, "PESCustomPageHeight"), 150);
  EXPECT_FALSE(pes->GetIntParameter("JEFSaveHoopWidth", unset));

  hoop.brand = Export::Settings::Hoop::kBrandJEF;
  auto jef = MakeSaveInformation(false);
  SetHoopSaveOptions(*jef, hoop);
  EXPECT_EQ(IntOption(*jef, "JEFSaveHoopWidth"), 1808);
  EXPECT_EQ(IntOption(*jef, "JEFSaveHoopHeight"), 1309);
  EXPECT_EQ(IntOption(*jef, "JEFSaveMachineType"), 7);
  EXPECT_EQ(IntOption(*jef, "JEFSaveHoopID"), 9);
  hoop.hoopIsRotated = false;
  SetHoopSaveOptions(*jef, hoop);
  EXPECT_EQ(IntOption(*jef, "JEFSaveHoopWidth"), 1309);
  EXPECT_FALSE(jef->GetIntParameter("PESSaveVersion", unset));

  hoop.brand = Export::Settings::Hoop::kBrandNone;
  auto none = MakeSaveInformation(false);
  SetHoopSaveOptions(*none, hoop);
  EXPECT_FALSE(none->GetIntParameter("JEFSaveHoopWidth", unset));
  EXPECT_FALSE(none->GetIntParameter("PESSaveVersion", unset));
}

TEST(ClassicExport, OneFileInTheExtensionsFormatReadsBack) {
  TempFolder temp;
  const auto design = Row(0, 0, 20);
  const Export::Settings settings;
  EXPECT_EQ(ExportDesigns({design.get()}, (temp.path() / "D.DST").wstring(), false, settings), 0);
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"D.dst"}));
  const auto rect = LoadedRectangle(temp.path() / "D.dst", kFormatDST);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->right - rect->left, 380);
  EXPECT_EQ(rect->bottom - rect->top, 0);

  Export::Settings pes;
  pes.hoop.brand = Export::Settings::Hoop::kBrandPES;
  pes.hoop.width = pes.hoop.height = 1000;
  pes.hoop.pesVersion = 1;
  EXPECT_EQ(ExportDesigns({design.get()}, (temp.path() / "P.PES").wstring(), false, pes), 0);
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"D.dst", "P.pes"}));
  EXPECT_TRUE(LoadedRectangle(temp.path() / "P.pes", kFormatPES));
}

TEST(ClassicExport, TurnedDesignIsWrittenTurned) {
  TempFolder temp;
  const auto design = Row(0, 0, 20);
  Export::Settings settings;
  settings.hoop.rotateDesign90 = true;
  ASSERT_EQ(ExportDesigns({design.get()}, (temp.path() / "D.exp").wstring(), false, settings), 0);
  const auto rect = LoadedRectangle(temp.path() / "D.exp", kFormatEXP);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->right - rect->left, 0);
  EXPECT_EQ(rect->bottom - rect->top, 380);
}

TEST(ClassicExport, SeparateFilesAreNumberedByPlaceInTheList) {
  TempFolder temp;
  const auto first = Row(0, 0, 10);
  const auto third = Row(0, 100, 30);
  const Export::Settings settings;
  EXPECT_EQ(ExportDesigns({first.get(), nullptr, third.get()}, (temp.path() / "D.dst").wstring(), true,
                          settings),
            0);
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"D_01.dst", "D_03.dst"}));
  const auto rect = LoadedRectangle(temp.path() / "D_03.dst", kFormatDST);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->right - rect->left, 580);
}

TEST(ClassicExport, SeparateFilesWithOneDesignWriteOneUnnumberedFile) {
  TempFolder temp;
  const auto design = Row(0, 0, 10);
  EXPECT_EQ(ExportDesigns({design.get()}, (temp.path() / "D.dst").wstring(), true, Export::Settings{}), 0);
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"D.dst"}));
}

TEST(ClassicExport, FailuresAnswerTwo) {
  TempFolder temp;
  const auto design = Row(0, 0, 10);
  const Export::Settings settings;
  const auto at = [&](const char* name) { return (temp.path() / name).wstring(); };
  // Absent designs only, in either mode.
  EXPECT_EQ(ExportDesigns({nullptr, nullptr}, at("a.dst"), true, settings), 2);
  EXPECT_EQ(ExportDesigns({nullptr}, at("a.dst"), false, settings), 2);
  EXPECT_EQ(ExportDesigns(std::vector<IDesign*>{}, at("a.dst"), false, settings), 2);
  // Unknown extension, none at all, a load-only or unwritten format.
  EXPECT_EQ(ExportDesigns({design.get()}, at("a.txt"), false, settings), 2);
  EXPECT_EQ(ExportDesigns({design.get()}, at("a"), false, settings), 2);
  EXPECT_EQ(ExportDesigns({design.get()}, at("a.yze"), false, settings), 2);
  EXPECT_EQ(ExportDesigns({design.get()}, at("a.sew"), false, settings), 2);
  EXPECT_EQ(ExportDesigns({nullptr}, at("a.dze"), false, settings), 2);
  // A folder that does not exist.
  EXPECT_EQ(ExportDesigns({design.get()}, at("no/a.dst"), false, settings), 2);
  for (const auto& name : FilesIn(temp.path())) EXPECT_EQ(fs::file_size(temp.path() / name), 0u) << name;
}

TEST(ClassicExport, PecRefusesADesignItsStartCannotPlaceAndWritesNoFile) {
  // 210 mm to the left of the origin: the card data's start holds 204.7 mm.
  const auto leftwards = [](int n) {
    auto design = std::make_unique<CSimpleDesign>();
    design->AddColourStitch(ColourData{}, PointI{0, 0}, false);
    for (int i = 1; i <= n; ++i) design->AddStitch(CAbsStitch({-30 * i, 0}, 0, kAbsStitchNormal));
    return design;
  };
  TempFolder temp;
  const Export::Settings settings;
  EXPECT_EQ(ExportDesigns({leftwards(70).get()}, (temp.path() / "far.pec").wstring(), false, settings), 2);
  EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{});
  EXPECT_EQ(ExportDesigns({leftwards(68).get()}, (temp.path() / "near.pec").wstring(), false, settings), 0);
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"near.pec"}));
  const auto rect = LoadedRectangle(temp.path() / "near.pec", kFormatPEC);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->right - rect->left, 2040);
}

TEST(ClassicExport, Zr3FileReadsBack) {
  TempFolder temp;
  const auto design = Row(5, 5, 15);
  const fs::path file = temp.path() / "D.ZR3";
  ASSERT_EQ(ExportDesigns({design.get()}, file.wstring(), false, Export::Settings{}), 0);
  CSimpleDesign back;
  Zr3Lib::CZR3ReadWrite reader;
  const PointI origin{0, 0};
  EXPECT_EQ(reader.ReadFromFile(Zr3Lib::CDesignHolder(back), file.wstring().c_str(), &origin, true), 0u);
  EXPECT_EQ(back.GetDesignRectangle().right - back.GetDesignRectangle().left, 280);
}

TEST(ClassicExport, ListsOfDesigns) {
  TempFolder temp;
  const auto a = Row(0, 0, 10);
  const auto b = Row(0, 50, 10);
  const Export::Settings settings;
  const std::wstring path = (temp.path() / "L.dst").wstring();
  EXPECT_EQ(ExportDesigns(std::vector<std::vector<IDesign*>>{}, path, settings), 2);
  EXPECT_EQ(ExportDesigns({{a.get()}, {b.get()}, {a.get()}}, path, settings), 2);
  EXPECT_TRUE(FilesIn(temp.path()).empty());
  EXPECT_EQ(ExportDesigns({{a.get(), b.get()}}, path, settings), 0);
  const auto rect = LoadedRectangle(temp.path() / "L.dst", kFormatDST);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->bottom - rect->top, 50);
}

TEST(ClassicExport, ProcessingOnlySplitsAtTheOverlap) {
  std::vector<std::shared_ptr<IDesign>> out;
  Export::Settings settings;
  EXPECT_FALSE(ExportDesigns({}, out, settings));
  std::shared_ptr<IDesign> wide = Row(0, 0, 51);
  ASSERT_TRUE(ExportDesigns({wide}, out, settings));
  EXPECT_EQ(out.size(), 1u);
  settings.hoop.multipart = true;
  settings.hoop.hoopAreas = {{-500, -500, 550, 500}, {450, -500, 1500, 500}};
  settings.processing.splitMethod = Export::ProcessingSettings::kSplitStraight;
  ASSERT_TRUE(ExportDesigns({wide}, out, settings));
  EXPECT_EQ(out.size(), 2u);
}

}  // namespace

namespace {

std::vector<IDesign*> Pointers(const std::vector<std::unique_ptr<CSimpleDesign>>& designs) {
  std::vector<IDesign*> out;
  for (const auto& design : designs) out.push_back(design.get());
  return out;
}

std::vector<std::unique_ptr<CSimpleDesign>> Rows(int n) {
  std::vector<std::unique_ptr<CSimpleDesign>> designs;
  for (int i = 0; i < n; ++i) designs.push_back(Row(0, 10 * (i % 5), 6 + i % 7));
  return designs;
}

}  // namespace

TEST(CalyxExport, ThirtySevenDesignsFillMenuOneAndTheFirstSlotOfMenuTwo) {
  TempFolder temp;
  Testing::FakeRemovableMedia media;
  media.AddFloppy(temp.path());
  // A disk from before: its name stays, its designs go.
  {
    CTzkFDD old;
    old.SetTitle(L"Sampler");
    ASSERT_EQ(old.Menu(2).ReadObjFromDesignToIndex(*Row(0, 0, 8), 7, L"old"), 1);
    ASSERT_EQ(old.WriteTo(CalyxTesting::W(temp.path()).c_str()), 1);
  }
  Export::Settings settings;
  settings.filePath = L"/elsewhere/x.dze";
  int steps = 0;
  settings.processing.stepProgress = [&steps](int) { ++steps; };
  const auto designs = Rows(37);
  ASSERT_EQ(ExportDesigns(Pointers(designs), (temp.path() / "any.DZE").wstring(), false, settings), 0);

  CTzkFDD back;
  ASSERT_EQ(back.ReadFrom(CalyxTesting::W(temp.path()).c_str(), 0), 1);
  EXPECT_EQ(back.GetTitle(), L"Sampler");
  EXPECT_EQ(back.Menu(0).GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountChildren), 36u);
  EXPECT_EQ(back.Menu(1).GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountChildren), 1u);
  EXPECT_FALSE(back.Menu(2).CheckStatus(CTzkObject::StateUsed));
  EXPECT_EQ(back.Menu(0).Slot(0).GetTitle(), L"x_01");
  EXPECT_EQ(back.Menu(0).Slot(35).GetTitle(), L"x_36");
  EXPECT_EQ(back.Menu(1).Slot(0).GetTitle(), L"x_01");
  EXPECT_EQ(CalyxTesting::BoxSize(back.Menu(0).Slot(3).GetDesign()).width, CalyxTesting::BoxSize(*designs[3]).width);
  EXPECT_EQ(CalyxTesting::BoxSize(back.Menu(1).Slot(0).GetDesign()).width, CalyxTesting::BoxSize(*designs[36]).width);
  EXPECT_GT(steps, 0);
}

TEST(CalyxExport, OneDesignIsTitledWithTheFileNameAlone) {
  TempFolder temp;
  Testing::FakeRemovableMedia media;
  media.AddFloppy(temp.path());
  Export::Settings settings;
  settings.filePath = L"/f/rose.petal.dze";
  const auto design = Row(0, 0, 12);
  ASSERT_EQ(ExportDZEDesigns({design.get()}, (temp.path() / "x.dze").wstring(), true, settings), 0);
  CTzkFDD back;
  ASSERT_EQ(back.ReadFrom(CalyxTesting::W(temp.path()).c_str(), 0), 1);
  EXPECT_EQ(back.Menu(0).Slot(0).GetTitle(), L"rose.petal");
  EXPECT_EQ(back.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountDescendants), 1u);
}

TEST(CalyxExport, SeparateProcessingKeepsOrderAndNumbersBeforeTheLastDot) {
  TempFolder temp;
  Export::Settings settings;
  settings.filePath = L"/f/a.b.dze";
  const auto a = Row(0, 0, 12);
  const auto b = Row(0, 0, 5);
  ASSERT_EQ(ExportDZEDesigns({a.get(), nullptr, b.get()}, (temp.path() / "x.dze").wstring(), true, settings), 0);
  CTzkFDD back;
  ASSERT_EQ(back.ReadFrom(CalyxTesting::W(temp.path()).c_str(), 0), 1);
  EXPECT_EQ(back.Menu(0).Slot(0).GetTitle(), L"a_01.b");
  EXPECT_EQ(back.Menu(0).Slot(1).GetTitle(), L"a_02.b");
  EXPECT_EQ(CalyxTesting::BoxSize(back.Menu(0).Slot(0).GetDesign()).width, CalyxTesting::BoxSize(*a).width);
  EXPECT_EQ(CalyxTesting::BoxSize(back.Menu(0).Slot(1).GetDesign()).width, CalyxTesting::BoxSize(*b).width);
}

TEST(CalyxExport, NothingToPlaceOrTooManyDesignsLeaveTheDiskUntouched) {
  TempFolder temp;
  Testing::FakeRemovableMedia media;
  media.AddFloppy(temp.path());
  Export::Settings settings;
  settings.filePath = L"/f/x.dze";
  const std::wstring path = (temp.path() / "x.dze").wstring();
  const auto one = Row(0, 0, 10);
  EXPECT_EQ(ExportDZEDesigns({}, path, false, settings), 2);
  EXPECT_EQ(ExportDZEDesigns({one.get()}, L"/x.dze", false, settings), 2);
  // Processing that leaves nothing is a failure, in both modes.
  EXPECT_EQ(ExportDZEDesigns({nullptr}, path, false, settings), 2);
  EXPECT_EQ(ExportDZEDesigns({nullptr, nullptr}, path, true, settings), 2);
  // 144 slots in the menus the machine shows; one design more is refused whole.
  const auto many = Rows(145);
  EXPECT_EQ(ExportDZEDesigns(Pointers(many), path, false, settings), 10);
  EXPECT_TRUE(FilesIn(temp.path()).empty());
}

}  // namespace classic_export_test
