/*
 * Sums a buffer's relative steps into absolute positions, turns short jump runs into stitches and
 * draws the records as lines between rounded pixels in the current pen colour. Jumps that remain
 * are not drawn and only move the starting point of the next line. The end column and row come
 * from the last position, whatever its command.
 */
#include "stitchformats/DzeImage.h"

#include <cstdlib>
#include <vector>

namespace KyvSoftware::Dze {

void CDzeImage::ProcessJumps(Jump* records, int count) {
  ProcessJumpRuns(
      records, count, [](const Jump& r) { return CommonTypes::PointI{r.x, r.y}; },
      [](const Jump& r) { return r.command == kCmdJump; },
      [](Jump& r) { r.command = kCmdStitch; });
}

namespace {

// A position in stitch units to its pixel, rounded.
int Pixel(int v) { return static_cast<int>((static_cast<std::int64_t>(v) + 5) / 10); }

}  // namespace

bool CDzeImage::DrawImage(const CStitches& buffer) {
  // Rounded up, so 101 units take 11 pixels.
  const int w = static_cast<int>((static_cast<std::int64_t>(buffer.GetDesignWidth()) + 9) / 10);
  const int h = static_cast<int>((static_cast<std::int64_t>(buffer.GetDesignHeight()) + 9) / 10);
  Create(w, h);
  ClearScreen();
  m_endColumn = 0;
  m_endRow = 0;
  if (!FitsPlanes(w, h)) return false;

  const int n = buffer.GetCount();
  // Adding |min| moves a smallest running sum of zero or below to 0.
  const int ox = std::abs(buffer.GetMinX());
  const int oy = std::abs(buffer.GetMinY());
  if (n <= 0) return true;
  std::vector<Jump> records(static_cast<std::size_t>(n));
  int x = 0;
  int y = 0;
  for (int i = 0; i < n; ++i) {
    const CStitch record = buffer.GetStitch(i);
    x += record.dx;
    y += record.dy;
    records[static_cast<std::size_t>(i)] = {x + ox, y + oy, record.command};
  }
  m_endColumn = Pixel(records.back().x);
  m_endRow = Pixel(records.back().y);

  ProcessJumps(records.data(), n);

  int pen = GetMachineColour(buffer.GetColour(0));
  int nextColour = 1;
  int previousX = ox;
  int previousY = oy;
  for (const Jump& record : records) {
    // The pen changes before this record's own line is drawn, so that line already has the new
    // colour.
    if (record.command == kCmdColourChange) pen = GetMachineColour(buffer.GetColour(nextColour++));
    if (record.command != kCmdJump)
      DrawLine(Pixel(previousX), Pixel(previousY), Pixel(record.x), Pixel(record.y), pen);
    previousX = record.x;
    previousY = record.y;
  }
  return true;
}

}  // namespace KyvSoftware::Dze
