// A drawing document file, loaded, handed to the three embroidery exports (filled,
// applique, outlines) as the Export tab does: the mode's keys set, processed, its preview
// asked for, then its files in one of the embroidery formats. Every step answers or says
// why it cannot; a machine file made reads back with our reader. Input: a mode byte, a
// format byte and an option byte, then the file. The layers are painted a pixel a unit,
// so drawings larger than kLargestSide are left out to keep each input quick (the size
// limits are tested beside the exports).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "document/DocumentFile.h"
#include "draw/NodeAlgorithms.h"
#include "export/ExportTestDrawings.h"
#include "export/common/IExport.h"
#include "export/run/ExportModes.h"
#include "export/threadmapper/ExportThreadRange.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/Stitches.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using ExportTesting::Bool;
using ExportTesting::Int;

namespace {

constexpr float kLargestSide = 400.0f;  // 4 cm

struct Written {
  std::int64_t format;
  int machineFormat;  // the reader's format, or -1 for our own formats and JEF
};

constexpr Written kFormats[] = {
    {kExportFormatZr3, -1},
    {kExportFormatZr4, -1},
    {kExportFormatPES, StitchFormats::kFormatPES},
    {kExportFormatXXX, StitchFormats::kFormatXXX},
    // Written only: there is no JEF reader to read it back with.
    {kExportFormatJEF, -1},
    {kExportFormatEXP, StitchFormats::kFormatEXP},
    {kExportFormatDST, StitchFormats::kFormatDST},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::uint8_t modeByte = data[0], formatByte = data[1], options = data[2];

  Archivers::MemStreamReadFromBuf<> stream(data + 3, size - 3);
  LoadLXFFResult loaded = LoadLXFF(stream, {true, true, FixUnexpectedStylesDocumentLoad});
  if (loaded.error || !loaded.root) return 0;
  const CommonTypes::RectF box = GetBBoxRecurse(*loaded.root, true, CMatrix3x3());
  if (!(box.width <= kLargestSide && box.height <= kLargestSide)) return 0;
  const std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Set(std::move(loaded.root));

  static const EExportMode kModes[] = {EExportMode::EmbroideryFilled, EExportMode::EmbroideryApplique,
                                       EExportMode::EmbroideryOutlines};
  const EExportMode mode = kModes[modeByte % 3];
  static const std::vector<ExportThreadRange> ranges = GetExportedThreadRanges();
  const std::string range = ranges.empty() ? std::string() : ranges[(modeByte / 3) % ranges.size()].id;
  const std::unique_ptr<IExport> exporter = FindExportMaker(mode)(*document, range);
  if (!exporter) std::abort();
  exporter->SetParameter(ExportKeys::kOutlineCreationMethod, Int(options % 3));
  exporter->SetParameter(ExportKeys::kOutlineFixedLineType, Int((options >> 2) % 4));
  exporter->SetParameter(ExportKeys::kOutlineFixedLineValue, Int(modeByte >> 4));
  exporter->SetParameter(ExportKeys::kOutlineFixedLineColourRGB, Int(0x102030 * (options >> 4)));
  exporter->SetParameter(ExportKeys::kEmbroideryFabricMaterial, Int((options >> 4) % 8));
  exporter->SetParameter(ExportKeys::kAppliqueMethod, Int((options >> 2) % 3));
  // The margins the Export tab offers, in tenths of a millimetre.
  static constexpr std::int64_t kMargins[] = {5, 10, 15, 20, 25, 30, 40, 50};
  exporter->SetParameter(ExportKeys::kAppliquePieceMargin, Int(kMargins[options >> 5]));
  exporter->SetParameter(ExportKeys::kAppliqueMatchPlacementLine, Bool((options & 0x80) != 0));

  const bool processed = exporter->Process();
  if (!processed && exporter->LastFailure().empty()) std::abort();
  if (const optional<IExport::PreviewImage> preview = exporter->GetPreviewImage((options & 0x40) != 0)) {
    if (preview->image == nullptr) std::abort();
  }

  const Written& written = kFormats[formatByte % std::size(kFormats)];
  exporter->SetParameter(ExportKeys::kExportFormat, Int(written.format));
  exporter->SetParameter(ExportKeys::kAppliqueCreatePrecutPiecesType, Int((formatByte >> 3) % 3));
  exporter->SetParameter(ExportKeys::kAppliqueVectorFileFormat, Int(kExportFormatSVGCut + (formatByte >> 5) % 3));
  exporter->SetParameter(ExportKeys::kExportUnitsOfMeasurement, Int((formatByte >> 5) % 3));
  exporter->SetParameter(ExportKeys::kAppliqueCutworkNeedlesType, Int((formatByte >> 6) % 3));
  exporter->SetParameter(ExportKeys::kAppliqueCutworkNeedlesSecurePoints, Int(formatByte >> 7));
  const optional<std::vector<IExport::FileBytesAndName>> files = exporter->GetAllFileBytes("fuzz");
  if (!files) {
    if (exporter->LastFailure().empty()) std::abort();
    return 0;
  }
  if (!processed || files->empty() || (*files)[0].bytes.empty()) std::abort();
  if (written.machineFormat >= 0) {
    const std::vector<std::uint8_t>& bytes = (*files)[0].bytes;
    Archivers::MemStreamReadFromBuf<> file(bytes.data(), bytes.size());
    CSimpleDesign design;
    StitchFormats::DesignInfo info;
    if (StitchFormats::Load(design, file, kDefaultThreadBrand, static_cast<StitchFormats::Format>(written.machineFormat),
                            {}, info) != StitchFormats::kStatusOk)
      std::abort();
  }
  return 0;
}
