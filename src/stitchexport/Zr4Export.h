#pragma once
// Zr4 sub-designs written to files as the export settings describe: one file, one file
// per sub-design or one file per group, in the Zr4, Zr3 or a machine format.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stitchexport/ExportSettings.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/Zr4DesignData.h"
#include "zr4/io/DesignRecords.h"

namespace KyvSoftware::StitchFormats {

// Results: 0 written; 1 nothing left to write after processing; 2 failed (processing, a
// format not written here, or a writer); 3 the machine writer found the design damaged
// (its status 5); 12 the overwrite callback stopped a group export. The Calyx format
// answers as the classic Calyx export does (5 to 11 for the disk's errors).
enum EExportGroupsOverwriteCallback : int {
  kExportGroupsOverwrite = 0,
  kExportGroupsStop = 1,  // stops the export before that file
};
using ExportGroupsOverwriteCallback =
    std::function<EExportGroupsOverwriteCallback(const std::wstring& fileName)>;

// The export processing with the settings' values and hoop area.
bool ProcessDesignsForStitching(const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& designs,
                                std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& out,
                                const Export::Settings& settings);

// To settings.filePath; with separateFiles and two sub-designs or more, each present one
// alone to the path numbered by its place in the list. The Calyx format (Dze) goes to
// ExportDZEDesigns with the Calyx folder: the mounted medium's, or the computer's folder
// when saving to a folder and not to a stick.
int ExportDesignsToFiles(const std::vector<std::shared_ptr<const Zr4::IEmbSubDesign>>& designs,
                         const Export::Settings& settings, bool separateFiles);

// One file per group, numbered by the group's place in the list (empty groups count);
// a group that processing leaves empty is passed over. No groups: 2. For the Calyx
// format each group is merged into one design and the designs exported together.
int ExportGroupsOfSubDesignsAsSeparateFiles(
    const std::vector<std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>>& groups,
    const Export::Settings& settings, const ExportGroupsOverwriteCallback& overwriteCallback);

// The sub-designs as classic designs through the classic Calyx export to the folder, which
// ends in "/"; its answer unchanged.
int ExportDZEDesigns(const std::vector<std::shared_ptr<const Zr4::IEmbSubDesign>>& designs,
                     const std::wstring& folder, bool separateFiles, const Export::Settings& settings);

// A whole design for the Zr4 writer: fresh information, the hoop and background when
// given, clones of the sub-designs and the notation from their texts.
void SetupZr4DesignData(Zr4::Zr4DesignData& data,
                        const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& designs,
                        std::unique_ptr<libZr4::Hoop> hoop,
                        std::unique_ptr<libZr4::Background> background);

}  // namespace KyvSoftware::StitchFormats
