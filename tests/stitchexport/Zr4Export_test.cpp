#include "stitchexport/Zr4Export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/TempFolder.h"
#include "stitchexport/StitchExportTestSupport.h"
#include "stitchexport/calyx/CalyxDesigns.h"
#include "stitchexport/calyx/CalyxTestSupport.h"
#include "stitchexport/calyx/TzkFDD.h"
#include "stitchexport/calyx/TzkUSB.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "zr4/emb/EmbIO.h"
#include "stitchexport/ExportFileTestSupport.h"

namespace zr4_export_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchExportTesting;
using namespace KyvSoftware::StitchFormats;
using CommonTypes::RectI;
using Testing::TempFolder;
namespace fs = std::filesystem;
using namespace KyvSoftware::ExportFileTesting;

namespace {

using Shared = std::vector<std::shared_ptr<IEmbSubDesign>>;
using SharedConst = std::vector<std::shared_ptr<const IEmbSubDesign>>;

std::shared_ptr<IEmbSubDesign> Line(int y, int n) { return Design({{Thread("t"), Row(0, y, n)}}); }

Export::Settings SettingsFor(const fs::path& path, Export::FormatID format) {
  Export::Settings settings;
  settings.filePath = path.wstring();
  settings.format = format;
  return settings;
}

TEST(Zr4Export, ProcessingWithTheSettingsValues) {
  EXPECT_EQ(Export::ProcessingSettings::RemovalSensitivity(
                static_cast<Export::ProcessingSettings::RemovalSens>(3)),
            160);
  Export::Settings settings;
  Shared out;
  EXPECT_FALSE(ProcessDesignsForStitching({}, out, settings));
  const Shared wide{Design({{Thread("w"), Row(0, 0, 51)}})};
  ASSERT_TRUE(ProcessDesignsForStitching(wide, out, settings));
  EXPECT_EQ(out.size(), 1u);
  settings.hoop.multipart = true;
  settings.hoop.hoopAreas = {{-500, -500, 550, 500}, {450, -500, 1500, 500}};
  settings.processing.splitMethod = Export::ProcessingSettings::kSplitStraight;
  ASSERT_TRUE(ProcessDesignsForStitching(wide, out, settings));
  EXPECT_EQ(out.size(), 2u);
}

TEST(Zr4Export, MachineFileWithLowerCaseExtensionReadsBack) {
  TempFolder temp;
  Export::Settings settings = SettingsFor(temp.path() / "design.PES", Export::kFormatPES);
  settings.hoop.brand = Export::Settings::Hoop::kBrandPES;
  settings.hoop.width = settings.hoop.height = 1000;
  settings.hoop.pesVersion = 1;
  EXPECT_EQ(ExportDesignsToFiles(SharedConst{Line(0, 20)}, settings, false), 0);
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"design.pes"}));
  EXPECT_TRUE(LoadedRectangle(temp.path() / "design.pes", kFormatPES));

  settings = SettingsFor(temp.path() / "turned.dst", Export::kFormatDST);
  settings.hoop.rotateDesign90 = true;
  ASSERT_EQ(ExportDesignsToFiles(SharedConst{Line(0, 20)}, settings, false), 0);
  const auto rect = LoadedRectangle(temp.path() / "turned.dst", kFormatDST);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->right - rect->left, 0);
  EXPECT_EQ(rect->bottom - rect->top, 380);
}

TEST(Zr4Export, PathWithoutDotGetsADotOnly) {
  TempFolder temp;
  EXPECT_EQ(ExportDesignsToFiles(SharedConst{Line(0, 10)}, SettingsFor(temp.path() / "plain", Export::kFormatDST),
                                 false),
            0);
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"plain."}));
}

TEST(Zr4Export, SeparateFilesSkipAbsentSubDesignsKeepingTheirNumbers) {
  TempFolder temp;
  const Export::Settings settings = SettingsFor(temp.path() / "d.dst", Export::kFormatDST);
  EXPECT_EQ(ExportDesignsToFiles(SharedConst{Line(0, 10), nullptr, Line(0, 30)}, settings, true), 0);
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"d_01.dst", "d_03.dst"}));
  const auto rect = LoadedRectangle(temp.path() / "d_03.dst", kFormatDST);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->right - rect->left, 580);
  EXPECT_EQ(ExportDesignsToFiles(SharedConst{nullptr, nullptr}, settings, true), 2);
  EXPECT_EQ(ExportDesignsToFiles(SharedConst{nullptr}, settings, false), 2);
}

TEST(Zr4Export, Zr4FileWithHoopAndSubDesignsReadsBack) {
  TempFolder temp;
  const fs::path file = temp.path() / "d.zr4";
  Export::Settings settings = SettingsFor(file, Export::kFormatZr4);
  settings.hoop.zr4ID = "H1";
  settings.hoop.width = 1300;
  settings.hoop.height = 1800;
  ASSERT_EQ(ExportDesignsToFiles(SharedConst{Line(0, 10), Line(100, 10)}, settings, false), 0);
  Zr4::Zr4DesignData back;
  ASSERT_EQ(Zr4::EmbIO::Load(file.wstring(), back), Zr4::EmbIO::kStatusSuccess);
  ASSERT_TRUE(back.hoop);
  EXPECT_EQ(back.hoop->ID, "H1");
  EXPECT_EQ(back.hoop->Width, 1300);
  EXPECT_FALSE(back.subDesigns.empty());
}

TEST(Zr4Export, Zr3FileReadsBack) {
  TempFolder temp;
  const fs::path file = temp.path() / "d.zr3";
  ASSERT_EQ(ExportDesignsToFiles(SharedConst{Design({{Thread("t"), Row(5, 5, 15)}})},
                                 SettingsFor(file, Export::kFormatZr3), false),
            0);
  CSimpleDesign back;
  Zr3Lib::CZR3ReadWrite reader;
  const CommonTypes::PointI origin{0, 0};
  EXPECT_EQ(reader.ReadFromFile(Zr3Lib::CDesignHolder(back), file.wstring().c_str(), &origin, true), 0u);
  EXPECT_EQ(back.GetDesignRectangle().right - back.GetDesignRectangle().left, 280);
}

TEST(Zr4Export, UnwrittenFormatsAnswerTwo) {
  TempFolder temp;
  for (const Export::FormatID format :
       {Export::kFormatSEW, Export::kFormatPCS, Export::kFormatOzv, Export::kFormatBrl, Export::kFormatDze,
        static_cast<Export::FormatID>(14)}) {
    EXPECT_EQ(ExportDesignsToFiles(SharedConst{Line(0, 10)}, SettingsFor(temp.path() / "d.x", format), false), 2)
        << format;
    EXPECT_EQ(ExportGroupsOfSubDesignsAsSeparateFiles({{Line(0, 10)}}, SettingsFor(temp.path() / "d.x", format),
                                                      {}),
              2)
        << format;
  }
  for (const auto& name : FilesIn(temp.path())) EXPECT_EQ(fs::file_size(temp.path() / name), 0u) << name;
}

TEST(Zr4Export, GroupsNumberedByPlaceAndStoppedByTheCallback) {
  TempFolder temp;
  const Export::Settings settings = SettingsFor(temp.path() / "g.dst", Export::kFormatDST);
  std::vector<std::wstring> asked;
  const auto stop = [&asked](const std::wstring& name) {
    asked.push_back(name);
    return kExportGroupsStop;
  };
  EXPECT_EQ(ExportGroupsOfSubDesignsAsSeparateFiles({{Line(0, 10)}, {Line(0, 10)}}, settings, stop), 12);
  EXPECT_EQ(asked, (std::vector<std::wstring>{(temp.path() / "g_01.dst").wstring()}));
  EXPECT_TRUE(FilesIn(temp.path()).empty());

  EXPECT_EQ(ExportGroupsOfSubDesignsAsSeparateFiles({}, settings, {}), 2);
  const auto overwrite = [](const std::wstring&) { return kExportGroupsOverwrite; };
  EXPECT_EQ(ExportGroupsOfSubDesignsAsSeparateFiles({{Line(0, 10), Line(50, 10)}, {}, {Line(0, 5)}}, settings,
                                                    overwrite),
            0);
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"g_01.dst", "g_03.dst"}));
  const auto rect = LoadedRectangle(temp.path() / "g_01.dst", kFormatDST);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->bottom - rect->top, 50);
}

TEST(Zr4Export, GroupLeftEmptyByProcessingIsPassedOver) {
  TempFolder temp;
  Export::Settings settings = SettingsFor(temp.path() / "g.dst", Export::kFormatDST);
  settings.processing.decoration = Export::ProcessingSettings::kDecorationLeftOut;
  EXPECT_EQ(ExportGroupsOfSubDesignsAsSeparateFiles({{Decoration({{0, 0}, {50, 0}})}, {Line(0, 10)}}, settings, {}),
            0);
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"g_02.dst"}));
  settings.filePath = (temp.path() / "one.dst").wstring();
  EXPECT_EQ(ExportDesignsToFiles(SharedConst{Decoration({{0, 0}, {50, 0}})}, settings, false), 1);
  EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"g_02.dst"}));
}

TEST(Zr4Export, DesignDataForTheZr4Writer) {
  Zr4::Zr4DesignData data;
  data.info.StitchCount = 99;
  data.info.notation = {{2, "old"}};
  const Shared designs{Line(0, 10), nullptr, Line(50, 5)};
  libZr4::Hoop hoop;
  hoop.ID = "H";
  SetupZr4DesignData(data, designs, std::make_unique<libZr4::Hoop>(hoop), nullptr);
  EXPECT_EQ(data.info.StitchCount, 0u);
  ASSERT_EQ(data.info.notation.size(), 2u);
  EXPECT_EQ(data.info.notation[0].type, 0);
  ASSERT_TRUE(data.hoop);
  EXPECT_EQ(data.hoop->ID, "H");
  EXPECT_FALSE(data.background);
  ASSERT_EQ(data.subDesigns.size(), 2u);
  EXPECT_NE(data.subDesigns[0], designs[0]);
  EXPECT_EQ(Positions(*data.subDesigns[1]), Positions(*designs[2]));
}

}  // namespace

namespace {

Export::Settings CalyxSettings(const std::wstring& mount, const std::wstring& folder, bool saveToFolder, bool usb) {
  Export::Settings settings;
  settings.format = Export::kFormatDze;
  settings.filePath = L"/f/z.dze";
  settings.processing.calyxOptions.driveMountFolder = mount;
  settings.processing.calyxOptions.folderPath = folder;
  settings.processing.calyxOptions.saveToFolder = saveToFolder;
  settings.processing.calyxOptions.usb = usb;
  return settings;
}

}  // namespace

TEST(Zr4CalyxExport, SubDesignsFillTheFloppyInTheChosenFolder) {
  TempFolder mount;
  TempFolder folder;
  const std::wstring m = mount.path().wstring();
  const std::wstring f = folder.path().wstring() + L"/";
  // Not saving to a folder writes to the mounted disk, saving to one writes there.
  EXPECT_EQ(ExportDesignsToFiles(SharedConst{Line(0, 10), nullptr, Line(0, 5)}, CalyxSettings(m, f, false, false),
                                 true),
            0);
  EXPECT_EQ(ExportDesignsToFiles(SharedConst{Line(0, 12)}, CalyxSettings(m, f, true, false), false), 0);
  // Nowhere to write.
  EXPECT_EQ(ExportDesignsToFiles(SharedConst{Line(0, 12)}, CalyxSettings(L"", f, false, false), false), 2);

  CTzkFDD onMount;
  ASSERT_EQ(onMount.ReadFrom(CalyxTesting::W(mount.path()).c_str(), 0), 1);
  EXPECT_EQ(onMount.Menu(0).Slot(0).GetTitle(), L"z_01");
  EXPECT_EQ(onMount.Menu(0).Slot(1).GetTitle(), L"z_02");
  EXPECT_EQ(CalyxTesting::BoxSize(onMount.Menu(0).Slot(0).GetDesign()).width, 180);
  EXPECT_EQ(CalyxTesting::BoxSize(onMount.Menu(0).Slot(1).GetDesign()).width, 80);
  CTzkFDD inFolder;
  ASSERT_EQ(inFolder.ReadFrom(CalyxTesting::W(folder.path()).c_str(), 0), 1);
  EXPECT_EQ(inFolder.Menu(0).Slot(0).GetTitle(), L"z");
  EXPECT_EQ(inFolder.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountDescendants), 1u);
}

TEST(Zr4CalyxExport, EachGroupMergedIntoOneDesign) {
  TempFolder folder;
  const Export::Settings settings = CalyxSettings(L"", folder.path().wstring(), true, false);
  EXPECT_EQ(ExportGroupsOfSubDesignsAsSeparateFiles({{Line(0, 10), Line(50, 10)}, {}, {Line(0, 5)}}, settings, {}),
            0);
  CTzkFDD back;
  ASSERT_EQ(back.ReadFrom(CalyxTesting::W(folder.path()).c_str(), 0), 1);
  EXPECT_EQ(back.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountDescendants), 2u);
  EXPECT_EQ(back.Menu(0).Slot(0).GetTitle(), L"z_01");
  EXPECT_EQ(back.Menu(0).Slot(1).GetTitle(), L"z_02");
  EXPECT_EQ(CalyxTesting::BoxSize(back.Menu(0).Slot(0).GetDesign()).height, 50);
  EXPECT_EQ(CalyxTesting::BoxSize(back.Menu(0).Slot(1).GetDesign()).width, 80);
  // No group at all is nothing to write.
  EXPECT_EQ(ExportGroupsOfSubDesignsAsSeparateFiles({}, settings, {}), 2);
}

TEST(Zr4CalyxExport, StickGetsTheDesignsOnItsFirstFloppy) {
  TempFolder temp;
  const fs::path mount = temp.path() / "STICK";
  fs::create_directories(mount);
  Testing::FakeRemovableMedia media;
  media.AddStick(mount);
  // A stick is always the mounted medium, whatever the folder choice says.
  const Export::Settings settings = CalyxSettings(mount.wstring(), (temp.path() / "other").wstring(), true, true);
  ASSERT_EQ(ExportDesignsToFiles(SharedConst{Line(0, 10), Line(0, 5)}, settings, false), 0);
  EXPECT_FALSE(fs::exists(temp.path() / "other"));

  CTzkUSB back;
  ASSERT_EQ(back.ReadFrom(CalyxTesting::W(mount).c_str(), 0), 1);
  EXPECT_EQ(back.Floppy(0).Menu(0).Slot(0).GetTitle(), L"z_01");
  EXPECT_EQ(back.Floppy(0).Menu(0).Slot(1).GetTitle(), L"z_02");
  EXPECT_EQ(back.Floppy(0).GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountDescendants), 2u);
  EXPECT_FALSE(back.Floppy(1).CheckStatus(CTzkObject::StateUsed));

  // A stick that is not there cannot be read: no error of its own, so 5.
  const Export::Settings gone = CalyxSettings((temp.path() / "gone").wstring(), L"", false, true);
  EXPECT_EQ(ExportDesignsToFiles(SharedConst{Line(0, 10)}, gone, false), 5);
}

}  // namespace zr4_export_test
