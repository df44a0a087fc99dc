#pragma once
// The outlines of cut shapes as a minimal ASCII DXF drawing: a header with the extents,
// the layer table of layer "0" and one POLYLINE per outline, y pointing up. Curve data and
// render styles are not written. Lines end with a line feed alone.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/WorkPool.h"
#include "export/vectorwriting/TextOnCores.h"
#include "export/vectorwriting/VectorNumberText.h"
#include "export/vectorwriting/VectorShape.h"

namespace KyvSoftware::Graphics {

namespace DxfWriterDetail {

struct UnitDivisor {
  float divisor;     // tenths of a millimetre per file unit
  const char* name;  // appended to the file's comment
};

inline UnitDivisor DivisorOf(EVectorUnit unit) {
  switch (unit) {
    case EVectorUnit::Inches:
      return {254.0f, "(inches)"};
    case EVectorUnit::Points:
      return {254.0f / 72.0f, "(pt)"};
    default:  // Millimetres, Pixels and anything else
      return {10.0f, "(mm)"};
  }
}

// A group is its code on one line and its value on the next, written at once.
inline void WriteStringGroup(IArchiverStream& stream, int code, const std::string& text) {
  const std::string group = std::to_string(code) + '\n' + text + '\n';
  stream.Write(group.data(), group.size());
}

inline void WriteFloatGroup(IArchiverStream& stream, int code, float value) {
  WriteStringGroup(stream, code, FormatFixed(value, 6));
}

struct Extents {
  // Start values of an empty box: the minimum near 8.5e37, the maximum its negation.
  float minX = std::bit_cast<float>(0x7E7FFFFFu), minY = minX;
  float maxX = -minX, maxY = -minX;

  // A value replaces only a strictly smaller or greater one, so that of equal values (0 and
  // -0) the first met stays: stretches taken in order give what one walk gives.
  void Add(float x, float y) { Add(x, y, x, y); }
  void Add(const Extents& e) { Add(e.minX, e.minY, e.maxX, e.maxY); }

 private:
  void Add(float lowX, float lowY, float highX, float highY) {
    if (lowX < minX) minX = lowX;
    if (highX > maxX) maxX = highX;
    if (lowY < minY) minY = lowY;
    if (highY > maxY) maxY = highY;
  }
};

inline Extents ExtentsOnCores(const std::vector<VectorShape>& shapes) {
  constexpr std::size_t kStretch = 64;
  std::vector<Extents> parts((shapes.size() + kStretch - 1) / kStretch);
  ForEachStretchOnCores(shapes.size(), kStretch, [&](std::size_t from, std::size_t to) {
    Extents& part = parts[from / kStretch];
    for (std::size_t i = from; i < to; ++i)
      for (const auto& outline : shapes[i].outlines)
        for (const PointF& p : outline) part.Add(p.x, p.y);
  });
  Extents box;
  for (const Extents& part : parts) box.Add(part);
  return box;
}

}  // namespace DxfWriterDetail

// Always true; the stream's write results are not looked at. The stream is flushed.
inline bool WriteDXF(const std::vector<VectorShape>& shapes, IArchiverStream& stream, VectorWriteUnits units) {
  using namespace DxfWriterDetail;
  const UnitDivisor unit = DivisorOf(units.unit);
  const float d = unit.divisor;

  const Extents box = ExtentsOnCores(shapes);
  const float minX = box.minX, minY = box.minY, maxX = box.maxX, maxY = box.maxY;

  WriteStringGroup(stream, 999, std::string("DXF created by KyvSoftware > ZivodavoVez") + unit.name);
  WriteStringGroup(stream, 0, "SECTION");
  WriteStringGroup(stream, 2, "HEADER");
  WriteStringGroup(stream, 9, "$EXTMIN");
  WriteFloatGroup(stream, 10, minX / d);
  WriteFloatGroup(stream, 20, -maxY / d);  // y is flipped, so the box's lower edge is -maxY
  WriteStringGroup(stream, 9, "$EXTMAX");
  WriteFloatGroup(stream, 10, maxX / d);
  WriteFloatGroup(stream, 20, -minY / d);
  WriteStringGroup(stream, 9, "$PDSIZE");
  WriteFloatGroup(stream, 40, 0.0f);
  WriteStringGroup(stream, 0, "ENDSEC");

  WriteStringGroup(stream, 0, "SECTION");
  WriteStringGroup(stream, 2, "TABLES");
  WriteStringGroup(stream, 0, "TABLE");
  WriteStringGroup(stream, 2, "LAYER");
  WriteStringGroup(stream, 70, "  1");
  WriteStringGroup(stream, 0, "LAYER");
  WriteStringGroup(stream, 2, "0");
  WriteStringGroup(stream, 70, "  0");
  WriteStringGroup(stream, 62, "  7");
  WriteStringGroup(stream, 6, "CONTINUOUS");
  WriteStringGroup(stream, 0, "ENDTAB");
  WriteStringGroup(stream, 0, "ENDSEC");

  WriteStringGroup(stream, 0, "SECTION");
  WriteStringGroup(stream, 2, "ENTITIES");
  // No closing flag: a closed outline repeats its first point.
  WriteItemsOnCores(stream, shapes, [d](const VectorShape& shape, std::string& text) {
    // The groups between the numbers as they read whole, z always 0.
    for (const auto& outline : shape.outlines) {
      text += "0\nPOLYLINE\n8\n0\n66\n1\n";
      for (const PointF& p : outline) {
        text += "0\nVERTEX\n8\n0\n10\n";
        AppendFixed6(text, p.x / d);
        text += "\n20\n";
        AppendFixed6(text, -p.y / d);
        text += "\n30\n0.000000\n";
      }
      text += "0\nSEQEND\n8\n0\n";
    }
  }, [](IArchiverStream& to, const std::string& text) {
    // A group a write, as the groups before and after.
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t code = text.find('\n', start);
      const std::size_t end = code == std::string::npos ? std::string::npos : text.find('\n', code + 1);
      const std::size_t next = end == std::string::npos ? text.size() : end + 1;
      to.Write(text.data() + start, next - start);
      start = next;
    }
  }, [](const VectorShape& shape) {
    // The groups of a polyline and of a vertex with coordinates of up to five digits.
    std::size_t length = 0;
    for (const auto& outline : shape.outlines) length += 48 + 64 * outline.size();
    return length;
  });
  WriteStringGroup(stream, 0, "ENDSEC");
  WriteStringGroup(stream, 0, "EOF");
  stream.Flush();
  return true;
}

}  // namespace KyvSoftware::Graphics
