#pragma once
// The export object of the three embroidery modes (filled, outlines, applique): its own
// copy of the drawing becomes one embroidery design through express embroidery, cleaned
// up and previewed realistically; the design is then written in the chosen embroidery
// format, in memory.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/Color.h"
#include "draw/Root.h"
#include "export/ExpressEmbroideryParams.h"
#include "export/common/ExportFailure.h"
#include "export/common/IExport.h"
#include "export/common/PreviewImageCache.h"
#include "export/embroidery/FormatColourFit.h"
#include "export/expressembroidery/Embroidery.h"
#include "export/expressembroidery/ExpressEmbroidery.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/Zr4DesignData.h"

namespace KyvSoftware::RorodIdev {

class IDocument;

enum EExportEmbroideryKind : std::uint8_t {
  kExportEmbroideryFilled = 0,
  kExportEmbroideryOutlines = 1,
  kExportEmbroideryApplique = 2,
};

// The step that turns a drawing into one sub-design: express embroidery, unless a test
// stands in for it.
using ExpressEmbroideryMaker =
    std::function<ExpressEmbroideryResult(const CNode& root, const ExpressEmbroideryParams& params)>;

class CExportEmbroideryType final : public IExport {
 public:
  // root may be null: Process then fails. The fill-path rule is the maker's business.
  CExportEmbroideryType(std::unique_ptr<CRoot> root, std::string threadRangeId,
                        EExportEmbroideryKind kind,
                        ExpressEmbroideryMaker makeEmbroidery = MakeExpressEmbroideryFromDrawing);

  // Builds a new design and preview from the drawing copy; false keeps the previous ones.
  bool Process() override;
  // The main file, then (applique only) its companion files; absent before a successful
  // Process or when the main file cannot be made.
  optional<std::vector<FileBytesAndName>> GetAllFileBytes(const std::string& baseName) override;
  // Unknown keys, and known keys without the member they need, change nothing.
  void SetParameter(std::string key, ExportParam value) override;
  // The red/blue-swapped copy is made on first request and kept until the next preview.
  optional<PreviewImage> GetPreviewImage(bool redBlueSwapped) override;
  std::string LastFailure() const override { return m_failure.Reason(); }
  // What the design and the main file's format changed of the drawing: colours the
  // processed design joins and those the format's limit joined further, then those XXX
  // merges and a JEF hoop too small.
  std::vector<std::string> LastWarnings() const override;

  // The options express embroidery gets for the drawing's box (x, y, width, height with
  // line widths, document units): the mode's parameters, the fabric's satin scaling, the
  // box grown by 2 mm, the chart's thread mapper and a white background. The box's edges
  // must lie within +-2^30 (Process checks this first).
  ExpressEmbroideryParams MakeExpressEmbroideryParams(const CommonTypes::RectF& box) const;

  // The design after export processing, or the design itself when processing fails.
  std::unique_ptr<Zr4::Zr4DesignData> ExportProcessingZr4Data(Zr4::IEmbSubDesign* design);
  // The main file in the format, named after the base name; absent, with LastFailure
  // set, when it cannot be made.
  optional<FileBytesAndName> CreateEmbroideryFileBytesAndName(const Zr4::Zr4DesignData& data,
                                                              const EExportFormat& format,
                                                              const std::string& baseName);
  // The realistic preview of the design at half resolution; an empty picture keeps the
  // previous preview.
  void CreatePreviewImage(Zr4::IEmbSubDesign& design);

  // The save options of the applique companion files, as stored.
  struct AppliqueSaveOptions {
    optional<std::int64_t> precutPiecesType;
    optional<EExportFormat> vectorFileFormat;  // 10, 11 or 12 only
    optional<EExportUnitsOfMeasurement> unitsOfMeasurement;
    optional<std::int64_t> cutworkNeedlesType;
    optional<std::int64_t> cutworkNeedlesSecurePoints;
  };
  const AppliqueSaveOptions& AppliqueSave() const { return m_appliqueSave; }

  // The processed design; null before the first successful Process.
  const Zr4::IEmbSubDesign* Design() const { return m_design.get(); }
  EExportEmbroideryKind Kind() const { return m_kind; }
  EExportFormat Format() const { return m_format; }

 private:
  struct RenderedPreview {
    std::shared_ptr<Graphics::CColourMap32bit> image;  // null when nothing was drawn
    CommonTypes::RectF rect{0, 0, 0, 0};
  };
  static RenderedPreview RenderPreview(Zr4::IEmbSubDesign& design);
  bool ProcessSteps();
  optional<std::vector<FileBytesAndName>> FileBytes(const std::string& baseName);
  // The applique kind's companion files (pre-cut pieces or cutwork-needle designs), after
  // the main file.
  void AppendAppliqueCompanionFiles(const Zr4::Zr4DesignData& data, const std::string& baseName,
                                    std::vector<FileBytesAndName>& files);

  std::unique_ptr<CRoot> m_root;
  optional<std::string> m_threadRangeId;
  optional<std::int32_t> m_fabricMaterial;
  EExportEmbroideryKind m_kind;
  std::unique_ptr<Zr4::IEmbSubDesign> m_design;
  PreviewImageCache m_preview;
  EExportFormat m_format = kExportFormatZr4;
  std::int64_t m_outlineCreationMethod = 0;
  optional<std::int64_t> m_outlineLineType;
  optional<std::int32_t> m_outlineLineValue;  // tenths of a millimetre
  optional<Color> m_outlineLineColour;
  optional<std::int64_t> m_appliqueMethod = std::int64_t{0};
  optional<std::int16_t> m_appliquePieceMargin = std::int16_t{0};  // tenths of a millimetre
  optional<bool> m_appliqueMatchPlacementLine = true;
  AppliqueSaveOptions m_appliqueSave;

  ExpressEmbroideryMaker m_makeEmbroidery;
  ExportFailure m_failure;
  std::string m_processFailure;  // why the last Process failed; a save reports it
  std::vector<ExpressColourMerge> m_processMerges;  // of the processed design
  std::vector<std::string> m_warnings;  // of the last main file made
  optional<MachineColourFit> m_colourFit;  // of the last save, when it joined further
};

// The export objects of the three embroidery modes over a copy of the document's drawing,
// open filled paths made line paths; threadRangeId names the chart of the threads (a name
// of no chart, or none, is Robison-Anton Rayon 40).
std::unique_ptr<IExport> MakeExportEmbroideryFilled(IDocument& document, std::string threadRangeId);
std::unique_ptr<IExport> MakeExportOutlines(IDocument& document, std::string threadRangeId);
std::unique_ptr<IExport> MakeExportApplique(IDocument& document, std::string threadRangeId);

// Satin widths scaled for a fabric (x 12, 13, 15, 16, 14 tenths for fabrics 0 to 4, in
// unsigned 32-bit arithmetic); other fabrics leave the width as it is.
std::int32_t ScaleSatinWidthForFabric(std::int32_t width, std::int32_t fabric);

}  // namespace KyvSoftware::RorodIdev
