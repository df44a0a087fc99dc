/*
 * Keeps a group's spans in a vector sized ahead of use, so lineCount, not lines.size(), tells
 * which entries are valid, and its links in two parallel arrays packed from index 0. Adding,
 * deleting and inserting spans keep lastLine equal to the span at lineCount - 1. Link lookups scan
 * only the first connectionCount entries.
 */
#include "designobjects/engines/ScanLineGroup.h"

#include <algorithm>

namespace KyvSoftware {

void ScanLineGroup::AddScanLine(const ScanLineCenter& line) {
  if (lineCount >= lineCapacity) {
    lineCapacity += kCapacityStep;
    lines.resize(static_cast<std::size_t>(lineCapacity));
  }
  lines[static_cast<std::size_t>(lineCount)] = line;
  ++lineCount;
  lastLine = line;
}

void ScanLineGroup::DeleteLastScanLine() {
  if (lineCount < 2) return;
  --lineCount;
  lastLine = lines[static_cast<std::size_t>(lineCount - 1)];
}

void ScanLineGroup::InsertScanLineTop(const ScanLineCenter& line) {
  AddScanLine(lineCount > 0 ? lines[static_cast<std::size_t>(lineCount - 1)] : line);
  // The ranges overlap, so the copy runs from the back: spans A B C, extended to A B C C, become A
  // A B C before slot 0 is overwritten.
  std::copy_backward(lines.begin(), lines.begin() + (lineCount - 1), lines.begin() + lineCount);
  lines[0] = line;
}

void ScanLineGroup::CopyScanLines(const ScanLineGroup& other) {
  // Copying a group onto itself would otherwise clear its own links and routing state.
  if (&other == this) return;
  lineCount = other.lineCount;
  lineCapacity = other.lineCapacity;
  lines = other.lines;
  lastLine = other.lastLine;
  sideToggle = 0;
  connectionCount = 0;
  alive = 0;
  visited = 0;
  connectedGroup.fill(0);
  connectedAtTop.fill(0);
}

int ScanLineGroup::FindConnectedPosition(int g) const {
  const int i = FindConnection(g);
  return i < 0 ? 0 : connectedAtTop[static_cast<std::size_t>(i)];
}

void ScanLineGroup::Reset() {
  // Storage, lineCapacity and old link entries stay; the zero counts mark them as stale.
  lineCount = 0;
  lastLine = {};
  sideToggle = 0;
  connectionCount = 0;
  alive = 0;
  visited = 0;
}

bool ScanLineGroup::AddConnection(int g, int atTop) {
  if (connectionCount >= kMaxConnections) return false;
  connectedGroup[static_cast<std::size_t>(connectionCount)] = g;
  connectedAtTop[static_cast<std::size_t>(connectionCount)] = atTop;
  ++connectionCount;
  return true;
}

bool ScanLineGroup::DropConnection(int g) {
  const int i = FindConnection(g);
  if (i < 0) return false;
  for (int j = i; j + 1 < connectionCount; ++j) {
    connectedGroup[static_cast<std::size_t>(j)] = connectedGroup[static_cast<std::size_t>(j + 1)];
    connectedAtTop[static_cast<std::size_t>(j)] = connectedAtTop[static_cast<std::size_t>(j + 1)];
  }
  --connectionCount;
  return true;
}

int ScanLineGroup::FindConnection(int g) const {
  for (int i = 0; i < connectionCount; ++i)
    if (connectedGroup[static_cast<std::size_t>(i)] == g) return i;
  return -1;
}

}  // namespace KyvSoftware
