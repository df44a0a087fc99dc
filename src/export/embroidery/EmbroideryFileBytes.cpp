#include "export/embroidery/EmbroideryFileBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "stitchexport/ExportProcessing.h"
#include "stitchformats/BrotherCardData.h"
#include "stitchformats/BrotherPES.h"
#include "stitchformats/ClassicDesignConversion.h"
#include "stitchformats/CompuXXX.h"
#include "stitchformats/FormatTable.h"
#include "stitchformats/Jef.h"
#include "stitchformats/RelativeStitches.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointI;
using CommonTypes::SizeI;
using Zr4::IEmbSubDesign;

std::string CountForUser(std::size_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

namespace {

// The extremes start from these, so a design without stitches keeps them.
constexpr std::int64_t kMinStart = 0x1FFFFFFF;
constexpr std::int64_t kMaxStart = -1073741824;  // 0xC0000000

// What a machine file's hoop adds to twice the farthest stitch, in tenths of a millimetre.
constexpr std::int64_t kHoopMargin = 10;

struct Extremes {
  std::int64_t minX = kMinStart, maxX = kMaxStart, minY = kMinStart, maxY = kMaxStart;
};

Extremes StitchExtremes(const IDesign& design) {
  Extremes e;
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next()) {
    const CAbsStitch stitch = reader->GetCurrentItem();
    e.minX = std::min<std::int64_t>(e.minX, stitch.position.x);
    e.maxX = std::max<std::int64_t>(e.maxX, stitch.position.x);
    e.minY = std::min<std::int64_t>(e.minY, stitch.position.y);
    e.maxY = std::max<std::int64_t>(e.maxY, stitch.position.y);
  }
  return e;
}

// Halves truncate toward zero, as integer division does.
std::int32_t Midpoint(std::int64_t a, std::int64_t b) { return static_cast<std::int32_t>((a + b) / 2); }

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string NotWrittenMessage(std::int64_t format) {
  const std::string extension = ExportFormatExtension(format);
  if (extension.empty())
    return "This export does not write files of format " + std::to_string(format) + ".";
  return "This export does not write " + UpperCase(extension) + " files.";
}

std::string RefusedMessage(const char* name, long long status) {
  return std::string("The ") + name + " writer refused the design (status " + std::to_string(status) + ").";
}

// Tenths of a millimetre as the user reads them: whole millimetres, else one decimal.
std::string Millimetres(std::int64_t tenths) {
  if (tenths % 10 == 0) return std::to_string(tenths / 10);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Whole millimetres, rounded up, as the PES options give the hoop.
int PesHoopMillimetres(std::int32_t tenths) { return static_cast<int>(std::ceil(tenths * 0.1)); }

std::size_t StopCount(const IDesign& design) {
  std::size_t stops = 0;
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next())
    stops += reader->GetCurrentItem().type == kAbsStitchStop;
  return stops;
}

// Why a machine-format writer refused the design, for the user: what the export can meet
// by its size and colours, the rest by the writer's status.
std::string MachineRefusalMessage(const StitchFormats::FormatEntry& machine, int status, const IDesign& design,
                                  SizeI hoop) {
  using namespace StitchFormats;
  const std::string name = machine.name;
  const bool pes = machine.format == kFormatPES;
  const FormatLimits& limits = machine.limits;
  if (pes && status == kStatusMalformed) {
    const int largest = limits.largestHoopMm;
    if (PesHoopMillimetres(hoop.width) > largest || PesHoopMillimetres(hoop.height) > largest) {
      // A centred design gets the largest hoop exactly when its side is that hoop's less the
      // margin.
      const Extremes e = StitchExtremes(design);
      return "The design is " + Millimetres(e.maxX - e.minX) + " x " + Millimetres(e.maxY - e.minY) +
             " mm; PES holds at most " + Millimetres(10 * std::int64_t{largest} - kHoopMargin) +
             " mm a side.";
    }
    return "The design does not fit the PES hoop.";
  }
  if (pes && status == kStatusNoOutput && design.GetColourCount() > static_cast<std::size_t>(limits.mostColours))
    return "The design has " + CountForUser(design.GetColourCount()) + " colours; PES holds at most " +
           CountForUser(static_cast<std::size_t>(limits.mostColours)) + ".";
  if (pes && status == kStatusNoOutput) {
    // The PES writer puts each stop as a colour change, each opening a colour block of its
    // own: the blocks and the card data's colour changes are counted as it counts them.
    CRelativeStitches relative(design);
    relative.TurnStopsIntoColourChanges();
    const auto changes = static_cast<std::size_t>(CountCardDataColourChanges(relative));
    const char* stops = StopCount(design) > 0 ? " colour changes, its stops among them" : " colour changes";
    if (relative.GetColorCount() > kMaxPesColours)
      return "The design has " + CountForUser(changes) + stops + "; PES holds at most " +
             CountForUser(static_cast<std::size_t>(kMaxPesColours - 1)) + ".";
    if (changes > static_cast<std::size_t>(kMaxCardDataColourChanges))
      return "The design has " + CountForUser(changes) + stops + "; PES holds at most " +
             CountForUser(static_cast<std::size_t>(kMaxCardDataColourChanges)) + ".";
  }
  switch (status) {
    case kStatusEmpty: return "The design has no stitches to write.";
    case kStatusNoOutput: return "The " + name + " writer could not write its output.";
    case kStatusNoWriter:
      return pes ? "The design has stops that the PES writer cannot put."
                 : "There is no writer of " + name + " files.";
    default: return "The " + name + " writer cannot take this design.";
  }
}

std::string EmptyWriteMessage(const char* name) {
  return std::string("The ") + name + " writer wrote nothing.";
}

// A machine sews only stitches that show; a design of colour changes and moves alone
// gives it nothing to do.
bool HasNeedleStitch(const IDesign& design) {
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next()) {
    const CAbsStitch stitch = reader->GetCurrentItem();
    if (stitch.type == kAbsStitchNormal && stitch.visible != 0) return true;
  }
  return false;
}

// "#rrggbb" of a colour with red in the low byte.
std::string ColourText(std::uint32_t rgb) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const int shift : {0, 8, 16}) {
    const unsigned byte = (rgb >> shift) & 0xFF;
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

// The colours an XXX file sews with another needle's thread, for the user: the first few,
// then how many, so that a design of a thousand colours gives a sentence, not pages.
std::string XXXMergedColoursWarning(const std::vector<StitchFormats::XXXMergedColour>& merged) {
  constexpr std::size_t kPairsShown = 5;
  const std::string needles = std::to_string(StitchFormats::xxxNUMBEROFNEEDLES);
  std::string text = "XXX holds at most " + needles + " thread colours and the design has " +
                     CountForUser(StitchFormats::xxxNUMBEROFNEEDLES + merged.size()) +
                     ", so each further colour is sewn in the nearest of the first " + needles + ": ";
  const std::size_t shown = std::min(merged.size(), kPairsShown);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) text += ", ";
    text += ColourText(merged[i].colour) + " in " + ColourText(merged[i].needle);
  }
  if (shown < merged.size())
    text += " and " + CountForUser(merged.size() - shown) + " more (" + CountForUser(merged.size()) +
            " colours merged in all)";
  return text + ".";
}

// A JEF file names a hoop that holds the design or, for a design larger than them all,
// the 110 x 110 mm hoop: the user is told so in figures. The sizes are those the writer
// measures, the extremes of the steps from the centre.
optional<std::string> JefHoopWarning(const IDesign& design) {
  const CommonTypes::RectI extent = CRelativeStitches(design).GetRect();
  const std::int64_t width = std::int64_t{extent.right} - extent.left;
  const std::int64_t height = std::int64_t{extent.bottom} - extent.top;
  if (width <= std::numeric_limits<int>::max() && height <= std::numeric_limits<int>::max() &&
      StitchFormats::JefFittingHoop(static_cast<int>(width), static_cast<int>(height)))
    return {};
  const StitchFormats::JefHoop& largest = StitchFormats::JefLargestHoop();
  return "The design is " + Millimetres(width) + " x " + Millimetres(height) +
         " mm; no JEF hoop holds it (the largest is " + Millimetres(largest.width) + " x " +
         Millimetres(largest.height) + " mm).";
}

}  // namespace

bool RunEmbroideryExportProcessing(const std::vector<std::shared_ptr<IEmbSubDesign>>& in,
                                   std::vector<std::shared_ptr<IEmbSubDesign>>& out) {
  // Everything else stays as the settings start: nothing combined, no overlap removed, bead
  // crosses, no mirror, the least removal (160), an automatic split that no hoop area asks for.
  Export::ProcessingSettings settings;
  settings.colorSort = true;
  settings.optimizeStitchLength = true;
  settings.optimizerOptions.minLength = 8;
  return StitchFormats::ExportProcessing(in, out, settings, nullptr);
}

std::unique_ptr<Zr4::Zr4DesignData> MakeExportProcessedZr4Data(IEmbSubDesign& design,
                                                              const EmbroideryExportProcessing& processing) {
  auto data = std::make_unique<Zr4::Zr4DesignData>();
  const std::shared_ptr<IEmbSubDesign> notOwned(&design, [](IEmbSubDesign*) {});
  std::vector<std::shared_ptr<IEmbSubDesign>> out;
  if (processing && processing({notOwned}, out))
    data->subDesigns = std::move(out);
  else
    data->subDesigns = {notOwned};  // written as it is rather than not at all
  return data;
}

void CentreOnOriginAndStartAtCentre(CSimpleDesign& design) {
  if (design.GetStitchCount() == 0) return;
  const Extremes e = StitchExtremes(design);
  CSimpleDesign::Offset(design, -Midpoint(e.minX, e.maxX), -Midpoint(e.minY, e.maxY));

  const CommonTypes::RectI rect = design.GetDesignRectangle();
  const PointI centre{Midpoint(rect.left, rect.right), Midpoint(rect.top, rect.bottom)};
  std::vector<CAbsStitch> stitches = design.Stitches();
  if (stitches.front().position == centre) return;
  CAbsStitch atCentre = stitches.front();
  atCentre.position = centre;
  stitches.front().type = kAbsStitchJump;
  stitches.insert(stitches.begin(), atCentre);
  // The colour changes keep their count: a first colour change moves to the copy.
  CSimpleDesign::AssignStitchesUsingExistingColours(design, stitches.begin(), stitches.end());
}

std::unique_ptr<CSimpleDesign> MakeCentredClassicDesign(const IEmbSubDesign& design) {
  auto classic = std::make_unique<CSimpleDesign>();
  Zr4::Convert_EmbSubDesignToIDesign(design, *classic);
  CentreOnOriginAndStartAtCentre(*classic);
  return classic;
}

unsigned WriteZr3Bytes(const IDesign& design, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  Archivers::MemoryStreamRW<> stream;
  const PointI origin{0, 0};
  Zr3Lib::CZR3ReadWrite writer;
  const unsigned status = writer.WriteToStream(Zr3Lib::CDesignHolder(design), stream, &origin, true);
  if (status == 0) bytes = std::move(stream.Bytes());
  return status;
}

unsigned MakeCentredZr3Bytes(const IEmbSubDesign& design, std::vector<std::uint8_t>& bytes) {
  return WriteZr3Bytes(*MakeCentredClassicDesign(design), bytes);
}

optional<SizeI> MachineFileHoopSize(const IDesign& design) {
  if (design.GetStitchCount() == 0) return {};
  const Extremes e = StitchExtremes(design);
  const std::int64_t w = 2 * std::max(std::llabs(e.minX), std::llabs(e.maxX)) + kHoopMargin;
  const std::int64_t h = 2 * std::max(std::llabs(e.minY), std::llabs(e.maxY)) + kHoopMargin;
  if (w > std::numeric_limits<std::int32_t>::max() || h > std::numeric_limits<std::int32_t>::max()) return {};
  return SizeI{static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

std::unique_ptr<StitchFormats::ISaveInformation> MakeMachineFileSaveInformation(std::int64_t format,
                                                                              SizeI hoop) {
  auto options = StitchFormats::MakeSaveInformation(false);
  if (format == kExportFormatPES) {
    const int width = PesHoopMillimetres(hoop.width);
    const int height = PesHoopMillimetres(hoop.height);
    options->SetI("PESSaveVersion", 6);
    options->SetI("PESSaveHoopWidth", width);
    options->SetI("PESSaveHoopHeight", height);
    options->SetI("PESSaveMachineType", 0);
    options->SetI("PESSaveHoopID", 254);
    options->SetB("PESSaveRotate90", false);
    options->SetI("PESUserHoopWidth", width);
    options->SetI("PESUserHoopHeight", height);
    options->SetI("PESGridColumnCount", 1);
    options->SetI("PESCustomPageWidth", 290);
    options->SetI("PESCustomPageHeight", 190);
  } else if (format == kExportFormatJEF) {
    options->SetI("JEFSaveHoopWidth", hoop.width);
    options->SetI("JEFSaveHoopHeight", hoop.height);
    options->SetI("JEFSaveMachineType", 51);
    options->SetI("JEFSaveHoopID", 10);
    options->SetB("JEFSaveRotate90", false);
  }
  return options;
}

optional<IExport::FileBytesAndName> MakeEmbroideryFileBytesAndName(const Zr4::Zr4DesignData& data,
                                                                   std::int64_t format,
                                                                   const std::string& baseName,
                                                                   std::string& failure,
                                                                   std::vector<std::string>* warnings) {
  failure.clear();
  if (warnings) warnings->clear();
  const StitchFormats::FormatEntry* entry = StitchFormats::FindFormatByExportId(format);
  if (!entry) {
    failure = NotWrittenMessage(format);
    return {};
  }
  const char* name = entry->name;
  IExport::FileBytesAndName file;
  file.name = baseName + "." + entry->extension;

  if (format == kExportFormatZr4) {
    const int status = Zr4::EmbIO::Save(file.bytes, data);
    if (status != 1 && status != 2) {
      failure = RefusedMessage(name, status);
      return {};
    }
  } else {
    auto merged = std::make_unique<Zr4::CEmbSubDesign>();
    for (const auto& subDesign : data.subDesigns)
      if (subDesign) Zr4::StitchAlgorithms::MergeDesign(*merged, *subDesign, false);
    const std::unique_ptr<CSimpleDesign> classic = MakeCentredClassicDesign(*merged);
    merged.reset();

    if (format == kExportFormatZr3) {
      const unsigned status = WriteZr3Bytes(*classic, file.bytes);
      if (status != 0) {
        failure = RefusedMessage(name, status);
        return {};
      }
    } else {
      if (!HasNeedleStitch(*classic)) {
        failure = "The design has no stitches to write.";
        return {};
      }
      const optional<SizeI> hoop = MachineFileHoopSize(*classic);
      if (!hoop) {
        failure = std::string("The design is too large to be written as ") + name + ".";
        return {};
      }
      const auto options = MakeMachineFileSaveInformation(format, *hoop);
      CustomArchiverRetriever retriever;
      options->SetS("Filename", baseName);
      const int status = StitchFormats::Save(*classic, retriever, *entry->format, options.get(), nullptr);
      if (status != 0) {
        failure = MachineRefusalMessage(*entry, status, *classic, *hoop);
        return {};
      }
      file.bytes = retriever.Bytes();
      if (format == kExportFormatXXX && warnings) {
        const auto merged = StitchFormats::XXXMergedColours(*classic);
        if (!merged.empty()) warnings->push_back(XXXMergedColoursWarning(merged));
      }
      if (format == kExportFormatJEF && warnings) {
        if (const optional<std::string> warning = JefHoopWarning(*classic)) warnings->push_back(*warning);
      }
    }
  }

  if (file.bytes.empty()) {
    failure = EmptyWriteMessage(name);
    if (warnings) warnings->clear();
    return {};
  }
  return file;
}

}  // namespace KyvSoftware::RorodIdev
