#pragma once
// Small drawings, parameter values, pixel and byte reads and the stitch read-back shared by
// the tests of the export library.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "draw/Color.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "export/common/IExport.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/CommonTypes.h"
#include "graphics/ColourMap32bit.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"

namespace KyvSoftware::RorodIdev::ExportTesting {

using Points = std::vector<CommonTypes::PointF>;

constexpr Color kRed = 0xFFFF0000u;
constexpr Color kBlue = 0xFF0000FFu;

inline ExportParam Int(std::int64_t value) {
  ExportParam param;
  param.intValue = value;
  return param;
}

inline ExportParam Bool(bool value) {
  ExportParam param;
  param.boolValue = value;
  return param;
}

// The closed outline of a rectangle, back at its first corner.
inline Points Square(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Corner points only, one sub-path per entry; fill and line as a new path has them.
inline std::shared_ptr<CKyvCurvePath> CornerPath(const std::vector<Points>& curves) {
  auto path = std::make_shared<CKyvCurvePath>();
  for (const Points& points : curves) {
    const std::vector<int> corners(points.size(), 1);
    path->AddCurve(points.data(), corners.data(), points.size());
  }
  return path;
}

// Filled in the colour with its line hidden, or unfilled with a line of the colour; the
// line is 8 units wide either way.
inline std::shared_ptr<CKyvCurvePath> ColouredPath(const Points& points, bool filled, Color colour) {
  auto path = CornerPath({points});
  path->GetFill().m_type = filled ? FillSolid : FillNone;
  path->GetFill().m_colour = colour;
  path->GetLine().m_visible = !filled;
  path->GetLine().m_colour = colour;
  path->GetLine().m_width = 8;
  return path;
}

// A red filled square from (0, 0) to (120, 120), unless left out, and a blue line under
// it from (0, 170) to (120, 170).
inline void AddRedSquareAndBlueLine(CRoot& root, bool withSquare = true) {
  if (withSquare) root.ChildAdd(ColouredPath(Square(0, 0, 120, 120), true, kRed));
  root.ChildAdd(ColouredPath({{0, 170}, {120, 170}}, false, kBlue));
}

inline std::uint32_t PixelAt(const Graphics::CColourMap32bit& map, int x, int y) {
  return map.GetData()[static_cast<std::size_t>(y) * static_cast<std::size_t>(map.GetSize().width) +
                       static_cast<std::size_t>(x)];
}

inline std::vector<std::uint32_t> Pixels(const Graphics::CColourMap32bit& map) {
  const CommonTypes::SizeI size = map.GetSize();
  return {map.GetData(), map.GetData() + static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height)};
}

inline std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

inline bool Contains(const std::vector<std::uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

inline std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Normal stitch positions with repeats of one place dropped: the machine formats keep no
// stitch of length zero.
inline std::vector<CommonTypes::PointI> Positions(const IDesign& design) {
  std::vector<CommonTypes::PointI> out;
  for (auto r = design.GetStitchReader(); !r->IsDone(); r->Next()) {
    const CAbsStitch s = r->GetCurrentItem();
    if (s.type != kAbsStitchNormal) continue;
    if (out.empty() || !(out.back() == s.position)) out.push_back(s.position);
  }
  return out;
}

// The positions of a machine file read back; none when it does not read.
inline std::vector<CommonTypes::PointI> ReadMachineFile(const std::filesystem::path& file,
                                                        StitchFormats::Format format) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return {};
  Archivers::FileStreamRW<> stream(f, true);
  CSimpleDesign design;
  StitchFormats::DesignInfo info;
  if (StitchFormats::Load(design, stream, 1, format, {}, info) != StitchFormats::kStatusOk) return {};
  return Positions(design);
}

// A group that throws "node broken" when it is copied or when its kind is asked, as its
// shared switch says at the time: a failure deep inside an export's drawing.
class ThrowingNode final : public CGroup {
 public:
  enum class When { Never, Copied, Asked };
  explicit ThrowingNode(std::shared_ptr<When> when) : m_when(std::move(when)) {}
  std::unique_ptr<CNode> Clone() const override {
    if (*m_when == When::Copied) throw std::runtime_error("node broken");
    return std::make_unique<ThrowingNode>(m_when);
  }
  bool IsPathNode() const override {
    if (*m_when == When::Asked) throw std::runtime_error("node broken");
    return false;
  }

 private:
  std::shared_ptr<When> m_when;
};

// Filled objects without lines on a lattice of columns, spacing apart, the first at half a
// spacing from the origin: flowers of curve points with five to nine petals, and rounded
// squares of corners, their radius growing by a step over eleven; six colours in turn,
// moved on by one a row where the rows would otherwise repeat them.
struct FilledShapesLayout {
  int columns;
  float spacing;
  float radius;
  float radiusStep;
  bool coloursShiftByRow;
};

inline std::unique_ptr<IDocument> FilledShapes(int objects, const FilledShapesLayout& layout) {
  constexpr Color kColours[] = {0xFFCC2222u, 0xFF2266CCu, 0xFF22AA44u, 0xFFEEBB11u, 0xFF8833AAu, 0xFF222222u};
  const float half = layout.spacing / 2.0f;
  auto document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  for (int i = 0; i < objects; ++i) {
    const int column = i % layout.columns, row = i / layout.columns;
    const float cx = half + layout.spacing * static_cast<float>(column);
    const float cy = half + layout.spacing * static_cast<float>(row);
    const float radius = layout.radius + layout.radiusStep * static_cast<float>(i % 11);
    std::vector<CommonTypes::PointF> points;
    std::vector<int> corners;
    if (i % 3 == 2) {
      const float r = radius * 0.8f;
      for (const auto& [x, y] : {std::pair{-r, -r}, std::pair{r, -r}, std::pair{r, r}, std::pair{-r, r}}) {
        points.push_back({cx + x, cy + y});
        corners.push_back(1);
      }
    } else {
      const int petals = 5 + i % 5, count = petals * 6;
      for (int k = 0; k < count; ++k) {
        const double t = 2 * 3.141592653589793 * k / count;
        const double r = radius * (0.8 + 0.2 * std::cos(petals * t));
        points.push_back({cx + static_cast<float>(r * std::cos(t)), cy + static_cast<float>(r * std::sin(t))});
        corners.push_back(0);
      }
    }
    points.push_back(points.front());
    corners.push_back(corners.front());
    auto path = std::make_shared<CKyvCurvePath>();
    path->AddCurve(points.data(), corners.data(), points.size());
    path->GetFill().m_type = FillSolid;
    path->GetFill().m_colour = kColours[(layout.coloursShiftByRow ? i + row : i) % 6];
    path->GetLine().m_visible = false;
    root.ChildAdd(path);
  }
  return document;
}

// Objects of 20 to 35 mm in rows of ten, 40 mm apart.
inline std::unique_ptr<IDocument> RowsOfFilledShapes(int objects) {
  return FilledShapes(objects, {10, 400.0f, 100.0f, 7.0f, false});
}

// Objects of 12 to 20 mm in a square grid, 25 mm apart: 1,000 of them stay within the
// embroidery export's picture limit, where rows of ten grow 4 m tall.
inline std::unique_ptr<IDocument> GridOfFilledShapes(int objects) {
  int columns = 1;
  while (columns * columns < objects) ++columns;
  return FilledShapes(objects, {columns, 250.0f, 60.0f, 4.0f, true});
}

// The i-th of up to 65,536 distinct opaque colours: red steps through every value every
// 256 colours, green through every value across those blocks.
inline Color DistinctColour(int i) {
  const auto u = static_cast<std::uint32_t>(i);
  const std::uint32_t red = (u * 37u) & 0xFFu;
  const std::uint32_t green = ((u >> 8) * 1333u + (u & 0xFFu) * 5u) & 0xFFu;
  const std::uint32_t blue = (u * 151u + 97u) & 0xFFu;
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

// Squares of 3 mm, 4 mm apart in a square grid, each filled in a colour of its own (the
// colour of one square in `coloursOf` when given, square i taking colour i % coloursOf),
// without lines.
inline std::unique_ptr<IDocument> SquaresOfColours(int squares, int coloursOf = 0) {
  int columns = 1;
  while (columns * columns < squares) ++columns;
  auto document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  for (int i = 0; i < squares; ++i) {
    const float x = 40.0f * static_cast<float>(i % columns), y = 40.0f * static_cast<float>(i / columns);
    root.ChildAdd(ColouredPath(Square(x, y, x + 30, y + 30), true, DistinctColour(coloursOf > 0 ? i % coloursOf : i)));
  }
  return document;
}

}  // namespace KyvSoftware::RorodIdev::ExportTesting
