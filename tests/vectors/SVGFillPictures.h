#pragma once
// Small SVG documents read into drawing nodes, and the pictures our renderer paints of
// them, for the tests of how fills come in.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "draw/Node.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/render/PictureExport.h"
#include "vectors/SVGGroupStore.h"

namespace svg_fill_pictures {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

inline constexpr float kPx = 254.0f / 96.0f;  // drawing units per user unit

struct Read {
  CSVGReader reader;
  std::unique_ptr<CNode> node;
};

inline std::unique_ptr<Read> ReadSvg(const std::string& body, CurveType type = CurveType_Bezier,
                                     const std::string& attributes = "") {
  auto read = std::make_unique<Read>();
  const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">" + body + "</svg>";
  std::unique_ptr<KyvSoftware::Xml::IXmlReader> xml;
  EXPECT_EQ(KyvSoftware::Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size()), KyvSoftware::Xml::kXmlOk);
  if (xml) read->node = read->reader.ReadDocument(*xml, type, true);
  return read;
}

inline std::vector<const CPathBase*> Paths(const CNode& node) {
  std::vector<const CPathBase*> paths;
  for (const CNode& n : NodeRangeC(node))
    if (n.IsPathNode()) paths.push_back(&dynamic_cast<const CPathBase&>(n));
  return paths;
}

// The node's picture at 4 pixels a drawing unit, read at drawing points.
class Picture {
 public:
  explicit Picture(CNode& node) {
    ExportAsPNGOptions options;
    options.dpi = 4 * 254.0f;
    options.margin = KyvSoftware::CommonTypes::SizeI{4, 4};
    m_result = ExportAsPNG(&node, options);
    EXPECT_TRUE(m_result.has_value());
    if (m_result) {
      float x = 0, y = 0;
      m_result->pixelToDrawing(x, y);
      m_origin = {x, y};
    }
  }
  // Whether the pixel at user point (x, y) is painted; false outside the picture.
  bool Painted(float x, float y) const {
    if (!m_result) return false;
    const int column = static_cast<int>(std::floor((x * kPx - m_origin.x) * 4));
    const int row = static_cast<int>(std::floor((y * kPx - m_origin.y) * 4));
    const auto size = m_result->bitmap->GetSize();
    if (column < 0 || row < 0 || column >= size.width || row >= size.height) return false;
    return (m_result->bitmap->GetData()[static_cast<std::size_t>(row) * size.width + column] >> 24) != 0;
  }

 private:
  KyvSoftware::optional<ExportAsPNGResult> m_result;
  PointF m_origin{0, 0};
};

}  // namespace svg_fill_pictures
