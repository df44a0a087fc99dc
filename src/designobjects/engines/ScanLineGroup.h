#pragma once
// The pieces the scan-line fill engine sorts an area into: one span of a pixel row with
// its centre, a group of spans (at most one per row, top to bottom) that can be sewn as
// one block of back-and-forth rows together with its links to the groups above and below,
// and one step of a route through the groups. Coordinates are the engine's pixel frame.
#include <array>
#include <cstdint>
#include <vector>

namespace KyvSoftware {

struct ScanLineCenter {
  std::int32_t x1 = 0;  // first pixel, inclusive
  std::int32_t x2 = 0;  // last pixel, inclusive
  std::int32_t centre = 0;
  std::int32_t y = 0;

  static ScanLineCenter FromSpan(std::int32_t x1, std::int32_t x2, std::int32_t y) {
    return {x1, x2, x1 + ((x2 - x1) >> 1), y};
  }
  friend bool operator==(const ScanLineCenter&, const ScanLineCenter&) = default;
};

class ScanLineGroup {
 public:
  static constexpr int kMaxConnections = 200;
  static constexpr int kCapacityStep = 100;

  std::int32_t lineCount = 0;
  std::int32_t lineCapacity = 0;  // lines.size(); grows by kCapacityStep
  std::vector<ScanLineCenter> lines;
  ScanLineCenter lastLine{};  // copy of the last span added
  std::int32_t sideToggle = 0;  // routing state
  std::int32_t connectionCount = 0;
  std::int32_t alive = 0;    // may still receive spans while grouping
  std::int32_t visited = 0;  // routing state
  std::array<std::int32_t, kMaxConnections> connectedGroup{};
  // 1 where the linked group joins this group's first span, 0 where it joins its last.
  std::array<std::int32_t, kMaxConnections> connectedAtTop{};

  void AddScanLine(const ScanLineCenter& line);
  // Keeps at least one span.
  void DeleteLastScanLine();
  // line becomes span 0; lastLine stays the old last span.
  void InsertScanLineTop(const ScanLineCenter& line);
  // Spans and counts of other; routing state and links cleared.
  void CopyScanLines(const ScanLineGroup& other);
  // The caller keeps i below lineCount.
  const ScanLineCenter& GetScanLine(int i) const { return lines[static_cast<std::size_t>(i)]; }
  const ScanLineCenter& GetLastScanLine() const { return lastLine; }
  // True when the last span added is not on row y.
  bool CheckAliveGroup(int y) const { return lastLine.y != y; }
  // connectedAtTop of the first link to group g; 0 when there is none.
  int FindConnectedPosition(int g) const;

  // No spans, no links, no state.
  void Reset();
  // False, nothing recorded, when the table is full.
  bool AddConnection(int g, int atTop);
  // Drops the first link to g; later links move down. False when there is none.
  bool DropConnection(int g);
  // Index of the first link to g, or -1.
  int FindConnection(int g) const;
};

// One step of a route through the groups.
struct PathNode {
  std::int32_t group = 0;
  std::int32_t end = 0;     // 1 the group's first span, 0 its last
  std::int32_t stitch = 0;  // 1 sew the group starting at end, 0 only be there
  friend bool operator==(const PathNode&, const PathNode&) = default;
};

}  // namespace KyvSoftware
