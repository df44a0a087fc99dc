// The quilting-machine text files: QLI, PC Quilter, CompuQuilter, QCC and HQF.
#include <cmath>

#include "draw/io/quilting/CString.h"
#include "draw/io/quilting/QuiltingNumbers.h"
#include "draw/io/quilting/QuiltingWriters.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointI;
using Quilting::CString;
using Quilting::WriteText;
using Stream = Archivers::MemoryStreamRW<>;

namespace {

// An inch is 25.4 mm.
constexpr float kTenthsPerInch = 254.0f;

// The left edge of the path, vertically centred; (0, 0) for a path without points.
struct InchOrigin {
  // Both members are in tenths of a millimetre, the unit of the points, and are subtracted before
  // the conversion to inches.
  float x = 0.0f;
  float y = 0.0f;
};

// The halving is done in float, so an odd sum keeps its half: y from 0 to 101 gives 50.5.
InchOrigin FindInchOrigin(const QuiltingPolylines& polylines) {
  const auto bounds = Quilting::FindPolylineBounds(polylines);
  if (!bounds) return {};
  return {static_cast<float>(bounds->minX),
          static_cast<float>(Quilting::WrappingSum(bounds->minY, bounds->maxY)) * 0.5f};
}

// Keeps the direction of the axis, so y values passed through here still point down.
float Inches(std::int32_t v, float origin) { return (static_cast<float>(v) - origin) / kTenthsPerInch; }
// The negation comes before the division, so a point on the origin prints as "-0.000".
float InchesUp(std::int32_t v, float origin) { return -(static_cast<float>(v) - origin) / kTenthsPerInch; }

std::vector<std::uint8_t> TakeBytes(Stream& out) { return std::move(out.Bytes()); }

}  // namespace

// Coordinates are offsets from a reference point that moves to the end of each polyline once it is
// written. A list of empty polylines still gives the opening lines and EN.
std::vector<std::uint8_t> SaveQLIGraphics(const QuiltingPolylines& polylines) {
  if (polylines.empty()) return {};
  Stream out;
  WriteText(out, L"#CAD2DMC\n");
  WriteText(out, L"CS\n");
  WriteText(out, L"VMXY\n");

  // The single-precision float nearest to 1000 / 254: thousandths of an inch per tenth mm.
  constexpr float k = 3.9370079f;
  // The reference starts on the first point of the path, so the first VP line reads 0000,0000.
  float refX = 0.0f;
  float refY = 0.0f;
  for (const auto& polyline : polylines)
    if (!polyline.empty()) {
      refX = static_cast<float>(polyline.front().x);
      refY = static_cast<float>(polyline.front().y);
      break;
    }

  CString line;
  for (const auto& polyline : polylines) {
    if (polyline.empty()) continue;
    for (const PointI& p : polyline) {
      // The sign is taken from the truncated value, so -0.7 prints as 0000.
      const std::int32_t dx = Quilting::TruncateToInt32((static_cast<float>(p.x) - refX) * k);
      // The factor -k turns y up: a point 100 tenths below the reference gives -393.7, is cut to
      // -393 and prints as -0393. The sign is printed apart from the number because %04d counts it
      // in the width and would leave only three digits.
      const std::int32_t dy = Quilting::TruncateToInt32((static_cast<float>(p.y) - refY) * -k);
      line = L"VP ";
      if (dx < 0)
        line.AppendFormat(L"-%04d,", -dx);
      else
        line.AppendFormat(L"%04d,", dx);
      if (dy < 0)
        line.AppendFormat(L"-%04d\n", -dy);
      else
        line.AppendFormat(L"%04d\n", dy);
      WriteText(out, line);
    }
    // Moved only after the whole polyline, so all its points are measured from one reference and
    // not each from the point before.
    refX = static_cast<float>(polyline.back().x);
    refY = static_cast<float>(polyline.back().y);
    WriteText(out, L"VE\n");
    WriteText(out, L"BGS\n");
    WriteText(out, L"AMS\n");
  }
  WriteText(out, L"EN\n");
  return TakeBytes(out);
}

std::vector<std::uint8_t> SavePCQuilterTXT(const QuiltingPolylines& polylines) {
  if (polylines.empty()) return {};
  Stream out;
  WriteText(out, L"*Exported stitch data for CompuQuilter\n");
  // One origin for the whole path keeps the polylines in place relative to each other.
  const InchOrigin o = FindInchOrigin(polylines);
  CString line;
  for (std::size_t i = 0; i < polylines.size(); ++i) {
    if (polylines[i].empty()) continue;
    // The number is the index in the list, so a skipped empty polyline leaves a gap: segment 0 may
    // be followed by segment 2.
    line.Format(L"segment %d\n", static_cast<int>(i));
    WriteText(out, line);
    for (const PointI& p : polylines[i]) {
      // The width of 6 pads 2 inches to " 2.000"; longer numbers widen the column and are not cut.
      line.Format(L"%6.3f %6.3f\n", Inches(p.x, o.x), InchesUp(p.y, o.y));
      WriteText(out, line);
    }
  }
  return TakeBytes(out);
}

std::vector<std::uint8_t> SaveCompuQuilterCMDCQP(const QuiltingPolylines& polylines) {
  if (polylines.empty()) return {};
  Stream out;
  WriteText(out, L"Exported stitch data for CompuQuilter\n");
  const InchOrigin o = FindInchOrigin(polylines);
  CString line;
  for (const auto& polyline : polylines) {
    if (polyline.empty()) continue;
    WriteText(out, L"PU\n");
    for (std::size_t j = 0; j < polyline.size(); ++j) {
      line.Format(L"X%.3f Y%.3f\n", Inches(polyline[j].x, o.x), InchesUp(polyline[j].y, o.y));
      WriteText(out, line);
      // The pen goes down only after the first point, so the way to it is not drawn. A polyline of
      // one point ends with this PD.
      if (j == 0) WriteText(out, L"PD\n");
    }
  }
  WriteText(out, L"END\n");
  WriteText(out, L"REPEAT=NO\n");
  WriteText(out, L"PNOTE\n");
  WriteText(out, L"ENOTE\n");
  return TakeBytes(out);
}

// Nothing is written before the first polyline that has points, so a path without points gives
// empty bytes with no test for it.
std::vector<std::uint8_t> SaveShirleyStitcherQCC(const QuiltingPolylines& polylines) {
  Stream out;
  const InchOrigin o = FindInchOrigin(polylines);
  // A polyline that starts within 2.5 mm of the previous end continues the same run.
  constexpr double kNewRunDistance = 25.0;
  bool written = false;
  float endX = 0.0f;
  float endY = 0.0f;
  CString line;
  for (const auto& polyline : polylines) {
    if (polyline.empty()) continue;
    // The first polyline written has no previous end to compare with and opens a run.
    bool newRun = !written;
    if (written) {
      const float dx = static_cast<float>(polyline.front().x) - endX;
      const float dy = static_cast<float>(polyline.front().y) - endY;
      const float squared = dx * dx + dy * dy;
      // The limit itself opens a new run: offsets of 15 and 20 give exactly 25, while 15 and 19
      // give about 24.2 and continue.
      newRun = std::sqrt(static_cast<double>(squared)) >= kNewRunDistance;
    }
    // "c s" comes once a run, whereas "c e s" and "c e e" enclose each polyline.
    if (newRun) WriteText(out, L"c s\n");
    WriteText(out, L"c e s\n");
    for (const PointI& p : polyline) {
      line.Format(L"p X%.3f Y%.3f\n", Inches(p.x, o.x), Inches(p.y, o.y));
      WriteText(out, line);
    }
    WriteText(out, L"c e e\n");
    endX = static_cast<float>(polyline.back().x);
    endY = static_cast<float>(polyline.back().y);
    written = true;
  }
  return TakeBytes(out);
}

// A polyline of n points gives n - 1 lines, each repeating the end of the line before as its
// start. Single points leave no trace, so a path made only of them gives empty bytes.
std::vector<std::uint8_t> SaveHandiQuilterHQF(const QuiltingPolylines& polylines) {
  Stream out;
  const InchOrigin o = FindInchOrigin(polylines);
  CString line;
  for (const auto& polyline : polylines)
    for (std::size_t i = 1; i < polyline.size(); ++i) {
      const PointI& a = polyline[i - 1];
      const PointI& b = polyline[i];
      line.Format(L"%.3f %.3f %.3f %.3f\n", Inches(a.x, o.x), Inches(a.y, o.y), Inches(b.x, o.x),
                  Inches(b.y, o.y));
      WriteText(out, line);
    }
  return TakeBytes(out);
}

}  // namespace KyvSoftware::RorodIdev
