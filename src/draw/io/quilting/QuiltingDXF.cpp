// The quilting writers' own ASCII DXF: polylines with their vertices, in two variants.
#include "draw/io/quilting/CString.h"
#include "draw/io/quilting/QuiltingNumbers.h"
#include "draw/io/quilting/QuiltingWriters.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointI;
using Quilting::CString;

namespace {

// The file being written, in memory.
class CStdioFile {
 public:
  void WriteString(const CString& text) { Quilting::WriteText(m_stream, text); }
  // Moves the bytes out of the stream, so this has to be the last call on the file.
  std::vector<std::uint8_t> TakeBytes() { return std::move(m_stream.Bytes()); }

 private:
  Archivers::MemoryStreamRW<> m_stream;
};

// A group is the code right-aligned in three characters on one line, the value on the next.
void WriteGroupCode(CStdioFile& file, int code) {
  CString line;
  // Code 0 comes out as two spaces and a 0, while 999 fills the width.
  line.Format(L"%3d\n", code);
  file.WriteString(line);
}

// The value is an argument of Format and not its pattern, so a percent sign in it is printed as it
// stands. The UTF-8 copy is a named local because the pointer handed to Format must stay valid
// through the call.
void WriteStringGroup(CStdioFile& file, int code, const CString& value) {
  WriteGroupCode(file, code);
  const std::string text = value.ToUtf8();
  CString line;
  line.Format(L"%s\n", text.c_str());
  file.WriteString(line);
}

// %f gives six decimals, so 0.5 is written as 0.500000.
void WriteFloatGroup(CStdioFile& file, int code, float value) {
  WriteGroupCode(file, code);
  CString line;
  line.Format(L"%f\n", value);
  file.WriteString(line);
}

// The corners must be in the unit the caller uses for its vertices, since nothing is converted
// here.
void WriteHeader(CStdioFile& f, float minX, float minY, float maxX, float maxY) {
  WriteStringGroup(f, 999, L"DXF created by ZOLT Designer");
  WriteStringGroup(f, 0, L"SECTION");
  WriteStringGroup(f, 2, L"HEADER");
  WriteStringGroup(f, 9, L"$EXTMIN");
  WriteFloatGroup(f, 10, minX);
  WriteFloatGroup(f, 20, minY);
  WriteStringGroup(f, 9, L"$EXTMAX");
  WriteFloatGroup(f, 10, maxX);
  WriteFloatGroup(f, 20, maxY);
  WriteStringGroup(f, 9, L"$PDSIZE");
  WriteFloatGroup(f, 40, 0.0f);
  WriteStringGroup(f, 0, L"ENDSEC");
}

// Declares layer 0, which the entities name in group 8, then opens the ENTITIES section and leaves
// it open. Entities may therefore only follow this call, and WriteEnd has to close the section.
void WriteTables(CStdioFile& f) {
  WriteStringGroup(f, 0, L"SECTION");
  WriteStringGroup(f, 2, L"TABLES");
  WriteStringGroup(f, 0, L"TABLE");
  WriteStringGroup(f, 2, L"LAYER");
  // Integer values go through the string writer with their padding already in the text.
  WriteStringGroup(f, 70, L"  1");
  WriteStringGroup(f, 0, L"LAYER");
  WriteStringGroup(f, 2, L"0");
  WriteStringGroup(f, 70, L"  0");
  WriteStringGroup(f, 62, L"  7");
  WriteStringGroup(f, 6, L"CONTINUOUS");
  WriteStringGroup(f, 0, L"ENDTAB");
  WriteStringGroup(f, 0, L"ENDSEC");
  WriteStringGroup(f, 0, L"SECTION");
  WriteStringGroup(f, 2, L"ENTITIES");
}

void WriteText(CStdioFile& f, float x, float y, const CString& text) {
  WriteStringGroup(f, 0, L"TEXT");
  WriteStringGroup(f, 8, L"0");
  WriteStringGroup(f, 6, L"CONTINUOUS");
  WriteFloatGroup(f, 10, x);
  WriteFloatGroup(f, 20, y);
  WriteFloatGroup(f, 30, 0.0f);
  // Text height in the unit of the coordinates, which is inches for SaveDXFGraphics, the one
  // caller.
  WriteFloatGroup(f, 40, 0.03f);
  WriteStringGroup(f, 1, text);
}

void WriteVertex(CStdioFile& f, float x, float y) {
  WriteStringGroup(f, 0, L"VERTEX");
  WriteStringGroup(f, 8, L"0");
  WriteFloatGroup(f, 10, x);
  WriteFloatGroup(f, 20, y);
  WriteFloatGroup(f, 30, 0.0f);
}

// Group 66 with the value 1 announces vertices up to the SEQEND of WritePolylineEnd, so each start
// needs its end, also with no vertex between them.
void WritePolylineStart(CStdioFile& f) {
  WriteStringGroup(f, 0, L"POLYLINE");
  WriteStringGroup(f, 8, L"0");
  WriteStringGroup(f, 66, L"1");
}

void WritePolylineEnd(CStdioFile& f) {
  WriteStringGroup(f, 0, L"SEQEND");
  WriteStringGroup(f, 8, L"0");
}

void WriteEnd(CStdioFile& f) {
  WriteStringGroup(f, 0, L"ENDSEC");
  WriteStringGroup(f, 0, L"EOF");
}

}  // namespace

std::vector<std::uint8_t> SaveDXFGraphics(const QuiltingPolylines& polylines) {
  const auto bounds = Quilting::FindPolylineBounds(polylines);
  // Also taken when the list holds nothing but empty polylines.
  if (!bounds) return {};
  constexpr float kTenthsPerInch = 254.0f;
  // A path from x = 100 to x = 608 is 508 tenths wide, which gives 2.0 inches.
  const float w = static_cast<float>(Quilting::WrappingDifference(bounds->maxX, bounds->minX)) / kTenthsPerInch;
  const float h = static_cast<float>(Quilting::WrappingDifference(bounds->maxY, bounds->minY)) / kTenthsPerInch;
  const float minX = static_cast<float>(bounds->minX);
  const float maxY = static_cast<float>(bounds->maxY);
  // Inches from the lower-left corner of the path, y up.
  auto inchX = [&](const PointI& p) { return (static_cast<float>(p.x) - minX) / kTenthsPerInch; };
  // Subtracting from maxY flips the axis: with y running from 0 to 508, the point at 508 lands on
  // 0.0 and the point at 0 on 2.0.
  auto inchY = [&](const PointI& p) { return (maxY - static_cast<float>(p.y)) / kTenthsPerInch; };

  CStdioFile f;
  // Half an inch of margin on every side.
  WriteHeader(f, -0.5f, -0.5f, w + 0.5f, 0.5f + h);
  WriteTables(f);
  for (const auto& polyline : polylines) {
    // An empty polyline has no ends to mark; it is written without its markers.
    if (!polyline.empty()) WriteText(f, inchX(polyline.front()), inchY(polyline.front()), L"First");
    WritePolylineStart(f);
    for (const PointI& p : polyline) WriteVertex(f, inchX(p), inchY(p));
    WritePolylineEnd(f);
    // On a closed polyline or a single point this label lies on the same spot as "First".
    if (!polyline.empty()) WriteText(f, inchX(polyline.back()), inchY(polyline.back()), L"Last");
  }
  WriteText(f, 0.0f, 0.0f, L"snap=.001");
  WriteEnd(f);
  return f.TakeBytes();
}

// Points keep the document's origin, so x = 254 is written as 25.4 wherever the path lies. The
// bounds serve only the header and the test for an empty path.
std::vector<std::uint8_t> SaveDXFGraphics_Silhouette(const QuiltingPolylines& polylines) {
  const auto bounds = Quilting::FindPolylineBounds(polylines);
  if (!bounds) return {};
  CStdioFile f;
  // The extents are not negated as the vertices are.
  WriteHeader(f, static_cast<float>(bounds->minX) / 10.0f, static_cast<float>(bounds->minY) / 10.0f,
              static_cast<float>(bounds->maxX) / 10.0f, static_cast<float>(bounds->maxY) / 10.0f);
  WriteTables(f);
  for (const auto& polyline : polylines) {
    WritePolylineStart(f);
    // Millimetres; dividing by -10 turns y = 0 into -0.0, printed with its sign.
    for (const PointI& p : polyline) WriteVertex(f, static_cast<float>(p.x) / 10.0f, static_cast<float>(p.y) / -10.0f);
    WritePolylineEnd(f);
  }
  WriteEnd(f);
  return f.TakeBytes();
}

}  // namespace KyvSoftware::RorodIdev
