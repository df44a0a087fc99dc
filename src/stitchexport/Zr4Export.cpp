/*
 * Turns Zr4 sub-designs into files. Except for Dze, the sub-designs of each file are cloned and go
 * to ExportAndSaveDesigns, which processes them, settles the bead decorations, turns them if asked
 * and hands them to the Zr4 writer or, through WriteClassic, to the Zr3 or machine writers.
 * Working on clones matters, because hiding and turning edit the sub-designs in place. Dze
 * bypasses these steps and goes through ExportDZEDesigns to the classic Calyx export. One
 * save-options object serves all files of a call, so its Filename is set again before each.
 */
#include "stitchexport/Zr4Export.h"

#include <utility>

#include "fundamentals/TextEncoding.h"
#include "stitchexport/ClassicExport.h"
#include "stitchexport/ExportPreparation.h"
#include "stitchexport/ExportProcessing.h"
#include "stitchformats/BrlOzvCodec.h"
#include "stitchformats/ClassicDesignConversion.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::StitchFormats {

namespace {

using SubDesigns = std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>;

int WriteClassic(const SubDesigns& processed, const Export::Settings& settings,
                 const std::wstring& path, ISaveInformation* options) {
  std::vector<std::shared_ptr<IDesign>> classic;
  for (const auto& design : processed) {
    auto converted = std::make_shared<CSimpleDesign>();
    Zr4::Convert_EmbSubDesignToIDesign(*design, *converted);
    classic.push_back(std::move(converted));
  }
  if (settings.format == Export::kFormatZr3) {
    const CommonTypes::PointI origin{0, 0};
    Zr3Lib::CZR3ReadWrite writer;
    return writer.WriteToFile(Zr3Lib::CDesignHolder(classic), path.c_str(), &origin, true) == 0 ? 0
                                                                                                 : 2;
  }
  const std::optional<Format> format = GetMachineFormat(settings.format);
  if (!format || *format == kFormatDze) return 2;
  const auto codec = MakeBrlOzvCodec();
  CustomArchiverRetriever retriever(Utf16ToUtf8(GetPathWithoutExtension(path)),
                                    Utf16ToUtf8(GetFileExtension_LowerCase(path, false)));
  const int status = Save(classic, retriever, *format, options, codec.get());
  return status == kStatusOk ? 0 : status == kStatusMalformed ? 3 : 2;
}

int ExportAndSaveDesigns(const SubDesigns& designs, const Export::Settings& settings,
                         const std::wstring& path, ISaveInformation* options) {
  SubDesigns processed;
  if (!ProcessDesignsForStitching(designs, processed, settings)) return 2;
  const auto decoration = settings.processing.decoration;
  // For kDecorationLeftOut the loop is skipped and the list stays as processing returned it.
  if (decoration != Export::ProcessingSettings::kDecorationLeftOut) {
    SubDesigns kept;
    for (auto& design : processed) {
      if (design->GetType() != Zr4::EmbSubDesignType::Beads) {
        kept.push_back(std::move(design));
      } else if (decoration == Export::ProcessingSettings::kDecorationHidden) {
        HideAllStitchesInDesign(*design);
        kept.push_back(std::move(design));
      } else if (auto placement = CreatePlacementStitchesForDecorations(
                     *design, decoration == Export::ProcessingSettings::kDecorationLines)) {
        // A bead design for which no placement comes back is dropped: ordinary, beads, ordinary
        // then leaves two.
        kept.push_back(std::move(placement));
      }
    }
    processed = std::move(kept);
  }
  // Turning comes after processing, so processing works on the unturned design. The background is
  // not turned here, since AssignZr4Background did so when it was stored.
  if (settings.hoop.rotateDesign90)
    for (const auto& design : processed) RotateDesignBy90ForExport(*design);
  if (processed.empty()) return 1;

  if (settings.format != Export::kFormatZr4) return WriteClassic(processed, settings, path, options);
  std::unique_ptr<libZr4::Hoop> hoop;
  if (!settings.hoop.zr4ID.empty()) hoop = std::make_unique<libZr4::Hoop>(settings.hoop.AsZr4Hoop());
  std::unique_ptr<libZr4::Background> background;
  // Copied because the design data takes ownership, while the settings keep theirs for the next
  // file.
  if (settings.zr4Background) background = std::make_unique<libZr4::Background>(*settings.zr4Background);
  Zr4::Zr4DesignData data;
  SetupZr4DesignData(data, processed, std::move(hoop), std::move(background));
  // Statuses 1 and 2 both count as written; 0 does not, unlike in this function's own results.
  const int status = Zr4::EmbIO::Save(path, data);
  return status == 1 || status == 2 ? 0 : 2;
}

// The folder the Calyx medium is written to, ending in "/" unless empty.
std::wstring CalyxFolder(const Export::Settings& settings) {
  const auto& calyx = settings.processing.calyxOptions;
  // usb wins over saveToFolder: with both set the medium's folder is used, and folderPath only
  // with saveToFolder set and usb off.
  std::wstring folder = calyx.usb || !calyx.saveToFolder ? calyx.driveMountFolder : calyx.folderPath;
  // back() needs a non-empty string, and an empty folder must not turn into the root "/".
  if (!folder.empty() && folder.back() != L'/') folder += L'/';
  return folder;
}

std::unique_ptr<ISaveInformation> MakeOptions(const Export::Settings& settings) {
  auto options = MakeSaveInformation(false);
  SetHoopSaveOptions(*options, settings.hoop);
  return options;
}

}  // namespace

bool ProcessDesignsForStitching(const SubDesigns& designs, SubDesigns& out,
                                const Export::Settings& settings) {
  const std::vector<CommonTypes::RectI> areas = GetHoopAreaForExport(settings.hoop);
  return ExportProcessing(designs, out, settings.processing, &areas);
}

int ExportDesignsToFiles(const std::vector<std::shared_ptr<const Zr4::IEmbSubDesign>>& designs,
                         const Export::Settings& settings, bool separateFiles) {
  if (settings.format == Export::kFormatDze)
    return ExportDZEDesigns(designs, CalyxFolder(settings), separateFiles, settings);
  const auto options = MakeOptions(settings);
  // The size counts null entries too. A single entry goes to the unnumbered path below even with
  // separateFiles.
  if (separateFiles && designs.size() >= 2) {
    bool exported = false;
    for (std::size_t i = 0; i < designs.size(); ++i) {
      // A null entry uses up its number: present, null, present gives the numbers 1 and 3.
      if (!designs[i]) continue;
      exported = true;
      std::wstring name;
      CalculateFileNameForExport(settings.filePath, name, static_cast<int>(i + 1));
      options->SetS("Filename", NarrowTo8Bits(name));
      const int result =
          ExportAndSaveDesigns({std::shared_ptr<Zr4::IEmbSubDesign>(designs[i]->Clone())}, settings,
                               name, options.get());
      // Any result but 0 ends the export, including 1 for a sub-design of which processing left
      // nothing; files written before stay.
      if (result != 0) return result;
    }
    // Nothing present to write is a failure, not a success.
    return exported ? 0 : 2;
  }
  SubDesigns clones;
  for (const auto& design : designs)
    if (design) clones.push_back(design->Clone());
  options->SetS("Filename", NarrowTo8Bits(settings.filePath));
  return ExportAndSaveDesigns(clones, settings, settings.filePath, options.get());
}

int ExportGroupsOfSubDesignsAsSeparateFiles(const std::vector<SubDesigns>& groups,
                                            const Export::Settings& settings,
                                            const ExportGroupsOverwriteCallback& overwriteCallback) {
  if (settings.format == Export::kFormatDze) {
    // One design per group on the disk: the group merged into one ordinary sub-design.
    std::vector<std::shared_ptr<const Zr4::IEmbSubDesign>> merged;
    for (const auto& group : groups) {
      for (const auto& design : Zr4::StitchAlgorithms::MergeMultipleDesigns(
               group, true, false, Zr4::StitchAlgorithms::AlignmentBehaviour::KeepAndMerge)) {
        // Only the first ordinary design of the merge is taken. A group without one adds nothing,
        // so with three groups and none in the second, two designs are exported.
        if (design && design->GetType() == Zr4::EmbSubDesignType::Ordinary) {
          merged.push_back(design);
          break;
        }
      }
    }
    return ExportDZEDesigns(merged, CalyxFolder(settings), true, settings);
  }
  const auto options = MakeOptions(settings);
  if (groups.empty()) return 2;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].empty()) continue;
    SubDesigns clones;
    for (const auto& design : groups[i])
      if (design) clones.push_back(design->Clone());
    std::wstring name;
    CalculateFileNameForExport(settings.filePath, name, static_cast<int>(i + 1));
    // Asked before processing, so the callback also hears of a file that is then not written
    // because nothing is left. Stopping keeps the files already written.
    if (overwriteCallback && overwriteCallback(name) == kExportGroupsStop) return 12;
    options->SetS("Filename", NarrowTo8Bits(name));
    const int result = ExportAndSaveDesigns(clones, settings, name, options.get());
    // A 1 moves on to the next group, unlike in ExportDesignsToFiles, so the final 0 also covers a
    // call in which no group left anything to write.
    if (result != 0 && result != 1) return result;
  }
  return 0;
}

int ExportDZEDesigns(const std::vector<std::shared_ptr<const Zr4::IEmbSubDesign>>& designs,
                     const std::wstring& folder, bool separateFiles, const Export::Settings& settings) {
  std::vector<std::unique_ptr<CSimpleDesign>> classic;
  std::vector<IDesign*> pointers;
  for (const auto& design : designs) {
    if (!design) {
      // Nulls stay in the list so that every design keeps its position.
      pointers.push_back(nullptr);
      continue;
    }
    // classic owns the converted designs and must outlive the call below; held by pointer, they do
    // not move when the vector grows.
    classic.push_back(std::make_unique<CSimpleDesign>());
    Zr4::Convert_EmbSubDesignToIDesign(*design, *classic.back());
    pointers.push_back(classic.back().get());
  }
  return ExportDZEDesigns(pointers, folder, separateFiles, settings);
}

void SetupZr4DesignData(Zr4::Zr4DesignData& data, const SubDesigns& designs,
                        std::unique_ptr<libZr4::Hoop> hoop,
                        std::unique_ptr<libZr4::Background> background) {
  data.info = libZr4::Info{};
  // A null hoop or background leaves what data already holds, and the clones are appended to its
  // sub-designs.
  if (hoop) data.hoop = std::move(hoop);
  if (background) data.background = std::move(background);
  for (const auto& design : designs)
    if (design) data.subDesigns.push_back(design->Clone());
  // Has to run last, because the notation is made from the texts of the sub-designs added above.
  data.CalculateNotation();
}

}  // namespace KyvSoftware::StitchFormats
