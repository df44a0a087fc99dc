#pragma once
// Small SVG documents read in memory for the import's tests: the node made, what the
// reader passed over, the paths drawn and their boxes, and the pixels our renderer
// paints of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/render/DrawRenderer.h"
#include "draw/render/PlatformBitmapRenderer.h"
#include "vectors/SVGGroupStore.h"

namespace svg_test_documents {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::RectF;

inline constexpr float kPx = 254.0f / 96.0f;  // drawing units per user unit

struct Read {
  CSVGReader reader;
  std::unique_ptr<CNode> node;
};

// Reads the document into read, whose reader the caller may have set up; node is null
// when the reading fails.
inline void ReadInto(Read& read, const std::string& text, CurveType type = CurveType_Bezier) {
  std::unique_ptr<KyvSoftware::Xml::IXmlReader> xml;
  EXPECT_EQ(KyvSoftware::Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size()), KyvSoftware::Xml::kXmlOk);
  if (xml) read.node = read.reader.ReadDocument(*xml, type, true);
}

// body inside an "svg" root with the SVG and XLink namespaces and the given attributes.
inline std::string SvgText(const std::string& body, const std::string& attributes = "") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + attributes + ">" +
         body + "</svg>";
}

inline std::unique_ptr<Read> ReadSvg(const std::string& body, const std::string& attributes = "",
                                     CurveType type = CurveType_Bezier) {
  auto read = std::make_unique<Read>();
  ReadInto(*read, SvgText(body, attributes), type);
  return read;
}

inline std::vector<const CPathBase*> PathsOf(const CNode& node) {
  std::vector<const CPathBase*> paths;
  for (const CNode& n : NodeRangeC(node))
    if (n.IsPathNode()) paths.push_back(&dynamic_cast<const CPathBase&>(n));
  return paths;
}

// The box in user units.
inline RectF BoxOf(const CNode& node) {
  const RectF box = GetBBoxRecurse(node, false, CMatrix3x3());
  return {box.x / kPx, box.y / kPx, box.width / kPx, box.height / kPx};
}

inline void ExpectBox(const RectF& box, const RectF& expected, float tolerance = 0.01f) {
  EXPECT_NEAR(box.x, expected.x, tolerance);
  EXPECT_NEAR(box.y, expected.y, tolerance);
  EXPECT_NEAR(box.width, expected.width, tolerance);
  EXPECT_NEAR(box.height, expected.height, tolerance);
}

// A curve's sections, and those of them straight (their handles within a hair of the chord).
struct SectionCount {
  std::size_t all = 0, straight = 0;
};
inline SectionCount CountSections(const CPathBase& path, std::size_t curve = 0) {
  const auto off = [](KyvSoftware::CommonTypes::PointF q, KyvSoftware::CommonTypes::PointF a,
                      KyvSoftware::CommonTypes::PointF b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, length = dx * dx + dy * dy;
    double t = length > 0 ? ((double(q.x) - a.x) * dx + (double(q.y) - a.y) * dy) / length : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(double(q.x) - (a.x + t * dx), double(q.y) - (a.y + t * dy));
  };
  SectionCount count;
  for (const PathSection& section : path.BreakupCurveAtIndex(curve)) {
    const auto& p = section.first;
    ++count.all;
    if (p.size() == 2 || (p.size() == 4 && off(p[1], p[0], p[3]) < 1e-3 && off(p[2], p[0], p[3]) < 1e-3))
      ++count.straight;
  }
  return count;
}

// The drawing as our renderer paints it, one pixel per user unit, hard edges.
class Picture {
 public:
  Picture(CNode& node, int width, int height) {
    const PlatformBitmapRenderer renderer = MakePlatformBitmapRenderer();
    renderer.saveState();
    DrawRendererSettings settings;
    settings.scaleX = settings.scaleY = 1 / kPx;
    settings.options = {DrawRendererSettings::Option::NoAntialiasing};
    std::unique_ptr<IGraphicsContext> context = renderer.makeContextOnBitmap({width, height}, settings);
    if (context) {
      DrawFromRoot(*context, node, nullptr, EDrawStyle::Normal, {}, nullptr);
      m_map = renderer.extractBitmap(*context);
    }
    context.reset();
    renderer.restoreState();
    EXPECT_NE(m_map, nullptr);
  }
  // As stored: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31, premultiplied.
  std::uint32_t At(int x, int y) const {
    return m_map->GetData()[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_map->GetSize().width) +
                            static_cast<std::size_t>(x)];
  }
  bool Painted(int x, int y) const { return (At(x, y) >> 24) != 0; }
  int PaintedCount() const {
    int count = 0;
    for (int y = 0; y < m_map->GetSize().height; ++y)
      for (int x = 0; x < m_map->GetSize().width; ++x) count += Painted(x, y) ? 1 : 0;
    return count;
  }

 private:
  std::unique_ptr<KyvSoftware::Graphics::CColourMap32bit> m_map;
};

}  // namespace svg_test_documents
