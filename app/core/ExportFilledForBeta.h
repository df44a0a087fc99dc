#pragma once
// The whole drawing as filled embroidery through the export-object protocol, with fixed
// parameters and a realistic preview; a second road to the test export that nothing in
// the application takes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/Node.h"
#include "export/common/ExportFailure.h"
#include "export/common/IExport.h"
#include "export/common/PreviewImageCache.h"
#include "export/embroidery/ExportEmbroideryType.h"
#include "export/expressembroidery/Embroidery.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class IDocument;

class ExportFilledForBeta final : public IExport {
 public:
  // root may be null: Process then fails.
  explicit ExportFilledForBeta(std::unique_ptr<CNode> root,
                               ExpressEmbroideryMaker makeEmbroidery = MakeExpressEmbroideryFromDrawing);

  // A new design replaces the held one, also when it fails; a success also replaces the
  // preview.
  bool Process() override;
  // One Zr4 file without a name; absent before a successful Process. The base name is
  // not used.
  optional<std::vector<FileBytesAndName>> GetAllFileBytes(const std::string& baseName) override;
  // Every parameter is fixed.
  void SetParameter(std::string key, ExportParam value) override;
  optional<PreviewImage> GetPreviewImage(bool swapRedBlue) override;
  std::string LastFailure() const override { return m_failure.Reason(); }

 private:
  bool ProcessSteps();
  optional<std::vector<FileBytesAndName>> FileBytes();
  void MakePreview(Zr4::IEmbSubDesign& design);

  std::unique_ptr<CNode> m_root;
  bool m_processed = false;
  std::unique_ptr<IEmbroidery> m_embroidery;
  optional<std::int32_t> m_errorCode;
  PreviewImageCache m_preview;  // the picture, its swapped copy and its placement
  ExpressEmbroideryMaker m_makeEmbroidery;
  ExportFailure m_failure;
};

// An ExportFilledForBeta over a clone of the document's drawing; nothing else is done.
std::unique_ptr<IExport> MakeExportEmbroideryFilledForBeta(IDocument& document);

}  // namespace KyvSoftware::RorodIdev
