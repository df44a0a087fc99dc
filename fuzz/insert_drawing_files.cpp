// Files inserted into a drawing as the Insert command does it: the first byte picks the
// reader (SVG, 7KT or drawing document file) and whether the drawing is centred on the
// origin, the rest is the file. An insert either fails and leaves the document as it was,
// without an undo step, or adds one group as one undo step; either way every point of the
// document and its bounds stay finite.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/Document.h"
#include "document/IUndoRedo.h"
#include "document/InsertFromFiles.h"
#include "document/SVGImportHook.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/Root.h"
#include "fundamentals/TextEncoding.h"
#include "vectors/SVGGraphics.h"

#include "ScratchFolder.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

const char* const kEndings[] = {".svg", ".7kt", ".fyx"};

const std::filesystem::path& Folder() {
  static const FuzzSupport::ScratchFolder scratch("insert");
  return scratch.path();
}

template <class States>
void CheckPoints(const CNode& node) {
  const auto* path = dynamic_cast<const CPathBaseT<States>*>(&node);
  if (path == nullptr) return;
  const CMatrix3x3 ctm = path->GetCTM();
  for (const auto& curve : path->GetCurves())
    for (const CommonTypes::PointF& p : curve.m_points.items()) {
      const CommonTypes::PointF q = ctm.Transform(p);
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) std::abort();
    }
}

void CheckFinite(const CNode& root) {
  for (const CNode& node : NodeRangeC(root)) {
    for (float v : node.GetCTM().m)
      if (!std::isfinite(v)) std::abort();
    CheckPoints<StatesCornerNonCorner>(node);
    CheckPoints<StatesBezierPoint>(node);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (!g_loadSVGGraphics)
    g_loadSVGGraphics = [](const wchar_t* path, CurveType type) { return LoadSVGGraphics(path, type); };
  const std::string path = (Folder() / (std::string("drawing") + kEndings[data[0] % 3])).string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  InsertFromFileParams params;
  params.centreOnOrigin = (data[0] & 0x80) != 0;

  const std::unique_ptr<IDocument> document = MakeDocument();
  int stores = 0;
  document->UndoRedo()->SetNtfyDidStoreUndoStateFunction(
      [&stores](IDocument*, const Localization::LocalizableString&) { ++stores; });
  const InsertFromVectorFilesStageResult result =
      document->RootNode()->InsertFromVectorFiles({Utf8ToUtf16(path)}, params)();
  if (!result.fileIndex || *result.fileIndex != 0) std::abort();

  const CRoot& root = *document->RootNode()->Get();
  if (result.error) {
    if (!root.GetKids().empty() || stores != 0 || document->UndoRedo()->CanUndo()) std::abort();
  } else {
    if (root.GetKids().size() != 1 || stores != 1 || !document->UndoRedo()->CanUndo()) std::abort();
  }
  CheckFinite(root);
  const CommonTypes::RectF box = GetBBoxRecurse(root, true, CMatrix3x3());
  if (box.width >= 0 && box.height >= 0 &&
      !(std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) && std::isfinite(box.height)))
    std::abort();
  return 0;
}
