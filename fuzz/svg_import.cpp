// Bytes as an SVG document imported in both curve kinds: a document the XML reader takes
// either fails to import or gives nodes whose points are all finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "vectors/SVGGroupStore.h"
#include "vectors/XmlReader.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
    std::unique_ptr<Xml::IXmlReader> reader;
    if (Xml::CreateXmlReaderOnBytes(reader, data, size) != Xml::kXmlOk) return 0;
    CSVGReader store;
    const std::unique_ptr<CNode> node = store.ReadDocument(*reader, type, true);
    if (!node) continue;
    for (const CNode& n : NodeRangeC(*node)) {
      const auto* path = dynamic_cast<const CPathBase*>(&n);
      if (path == nullptr) continue;
      for (std::size_t i = 0; i < path->GetCurveCount(); ++i)
        for (const auto& section : path->BreakupCurveAtIndex(i))
          for (const CommonTypes::PointF& p : section.first)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
    }
  }
  return 0;
}
