#pragma once
// The last transformation before a design is written to a machine file: optimisation
// with retries, the split into two parts for a hoop that sews a design in two hoopings,
// and alignment stitches for a turnable hoop. Over Zr4 sub-designs and classic designs.
#include <functional>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "stitchexport/ProcessingSettings.h"
#include "stitchformats/Design.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::StitchAlgorithms {

// Runs the optimisation up to four times, each failed step left out of the attempts that
// follow. False when the fourth attempt fails too.
bool OptimizeDesignsZR4_Robust(const std::vector<const Zr4::IEmbSubDesign*>& designs,
                               std::vector<std::unique_ptr<Zr4::IEmbSubDesign>>& out, bool combine,
                               bool removeOverlap, bool colorSort,
                               Export::ProcessingSettings::Decoration decoration, bool flipDesign,
                               bool optimizeStitchLength, int removalSensitivity, int minLength);
bool OptimizeDesignsZR3_Robust(std::vector<const IDesign*> designs,
                               std::vector<std::unique_ptr<IDesign>>& out, bool combine,
                               bool removeOverlap, bool colorSort, bool optimizeStitchLength,
                               int removalSensitivity, int minLength);

// Marks a part for a turnable hoop: every part but the last ends with a cross of 40
// about the origin, every part but the first begins at the origin.
void AddAlignmentForTurnableHoopDesign(Zr4::IEmbSubDesign& design, bool first, bool last);
// The classic twin never adds a point equal to the one before.
void AddAlignmentForTurnableHoopDesign(IDesign& design, bool first, bool last);
// Appends (0, 0), (0, h), (0, -h), (0, 0), (-w, 0), (w, 0), (0, 0) as visible stitches.
void AppendTurnableHoopCross(Zr4::IEmbSubDesign& design, CommonTypes::SizeI size);

namespace Private {
// The retry loop: attempt(removeOverlap, colorSort, optimizeStitchLength) answers an
// optimisation result.
bool RunWithRetries(bool removeOverlap, bool colorSort, bool optimizeStitchLength,
                    const std::function<int(bool, bool, bool)>& attempt);
}  // namespace Private

}  // namespace KyvSoftware::StitchAlgorithms

namespace KyvSoftware::StitchFormats {

// Installs the bead placement stitches into the bead-decoration split, unless a
// generator is installed already.
void InstallStitchesForBeads();

// False, out untouched, for no designs or when every optimisation attempt failed.
// Otherwise out is replaced by the processed sub-designs. Only a hoopAreas list of
// exactly one rectangle (the overlap of the two hoopings) splits.
bool ExportProcessing(const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& designs,
                      std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& out, bool combine,
                      bool removeOverlap, bool colorSort, bool optimizeStitchLength,
                      Export::ProcessingSettings::Decoration decoration, bool flipDesign,
                      int removalSensitivity, int minLength, int splitMethod,
                      int intelligentTolerance, int straightLineCompensation,
                      bool alignmentStitchesForTurnableHoop,
                      const std::vector<CommonTypes::RectI>* hoopAreas);

bool ExportProcessing(const std::vector<std::shared_ptr<IDesign>>& designs,
                      std::vector<std::shared_ptr<IDesign>>& out, bool combine, bool removeOverlap,
                      bool colorSort, bool optimizeStitchLength, int removalSensitivity,
                      int minLength, int splitMethod, int intelligentTolerance,
                      int straightLineCompensation, bool alignmentStitchesForTurnableHoop,
                      const std::vector<CommonTypes::RectI>* hoopAreas);

// The same with the values of the processing settings, the removal sensitivity that of
// its choice (the classic designs take no decoration and no mirroring).
bool ExportProcessing(const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& designs,
                      std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& out,
                      const Export::ProcessingSettings& settings,
                      const std::vector<CommonTypes::RectI>* hoopAreas);
bool ExportProcessing(const std::vector<std::shared_ptr<IDesign>>& designs,
                      std::vector<std::shared_ptr<IDesign>>& out,
                      const Export::ProcessingSettings& settings,
                      const std::vector<CommonTypes::RectI>* hoopAreas);

}  // namespace KyvSoftware::StitchFormats
