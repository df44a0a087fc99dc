// HPGL plotter text of the quilting path, in the dialect the HPGL import reads back.
#include <cmath>

#include "draw/io/quilting/CString.h"
#include "draw/io/quilting/QuiltingNumbers.h"
#include "draw/io/quilting/QuiltingWriters.h"

namespace KyvSoftware::RorodIdev {

using Quilting::CString;
using Quilting::CStringArray;

namespace {

// Rounds half away from zero.
std::int32_t RoundToPlotter(float v) {
  return Quilting::TruncateToInt32(v > 0.0f ? std::trunc(v + 0.5f) : -std::trunc(0.5f - v));
}

void CollectInstructions(const QuiltingPolylines& polylines, CStringArray& instructions) {
  static const CString strPU(L"PU");
  static const CString strPD(L"PD");
  constexpr std::uint32_t kPolylineColour = 0xFF000000;  // every polyline is drawn in black
  constexpr float kUnitsPerTenthMm = 4.0f;               // 0.025 mm a plotter unit

  instructions.Add(L"IN;");
  instructions.Add(L"IP;");
  // A colour no polyline has, so that the first polyline selects a pen.
  std::uint32_t previousColour = 0xFFFF0000;
  unsigned penCounter = 0;
  bool penJustSelected = false;
  // Farther from any point of a drawing than any distance in it: the first point moves.
  float previousX = 8.507059e37f;
  float previousY = 8.507059e37f;
  CString text;
  for (const auto& polyline : polylines) {
    const std::uint32_t colour = kPolylineColour;
    if (colour != previousColour) {
      const int pen = static_cast<int>(penCounter % 6 + 1);
      text.Format(L"PC %d,%d,%d,%d;", pen, static_cast<int>((colour >> 16) & 0xFF),
                  static_cast<int>((colour >> 8) & 0xFF), static_cast<int>(colour & 0xFF));
      instructions.Add(text);
      text.Format(L"SP%d;", pen);
      instructions.Add(text);
      ++penCounter;
      penJustSelected = true;
    }
    previousColour = colour;

    for (std::size_t j = 0; j < polyline.size(); ++j) {
      const float px = static_cast<float>(polyline[j].x);
      const float py = static_cast<float>(polyline[j].y);
      // y points up on the plotter.
      text.Format(L"%d,%d;", RoundToPlotter(kUnitsPerTenthMm * px), -RoundToPlotter(kUnitsPerTenthMm * py));
      if (penJustSelected) {
        instructions.Add(CString(L"WD ") + L"Black");
        instructions.Add(strPU + text);
        penJustSelected = false;
      } else {
        // A polyline that starts where the last one ended goes on with the pen down.
        const bool moves = j == 0 && std::hypot(static_cast<double>(px - previousX),
                                                static_cast<double>(py - previousY)) > 0.0;
        instructions.Add((moves ? strPU : strPD) + text);
      }
      previousX = px;
      previousY = py;
    }
  }
  instructions.Add(L"EN;");
}

void HandOver(const CStringArray& instructions, std::vector<std::string>* commands) {
  if (commands == nullptr) return;
  for (const CString& instruction : instructions) commands->push_back(instruction.ToUtf8());
}

}  // namespace

std::vector<std::uint8_t> SaveHPGLGraphics(const QuiltingPolylines& polylines, std::vector<std::string>* commands) {
  if (polylines.empty()) return {};
  CStringArray instructions;
  Archivers::MemoryStreamRW<> out;
  // The caller's list gets what was collected also when the writing fails part way.
  try {
    CollectInstructions(polylines, instructions);
    for (const CString& instruction : instructions) Quilting::WriteText(out, instruction + L"\r\n");
  } catch (...) {
    HandOver(instructions, commands);
    throw;
  }
  HandOver(instructions, commands);
  return std::move(out.Bytes());
}

}  // namespace KyvSoftware::RorodIdev
