#pragma once
// Repeat settings of a node: mirror images, rotations about the document origin,
// kaleidoscopes and tile grids. While attached they are a preview drawn once more under
// each of GetMatrices(); finalising turns them into clones next to the node.
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/Matrix3x3.h"
#include "draw/Node.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

enum EMultiplyMode : std::uint16_t {
  MultiplyMirrorX = 0,
  MultiplyMirrorY = 1,
  MultiplyKaleidoscope4 = 2,
  MultiplyRotate4 = 3,
  MultiplyKaleidoscope6 = 4,
  MultiplyRotate6 = 5,
  MultiplyKaleidoscope8 = 6,
  MultiplyRotate8 = 7,
  MultiplyCircle = 8,
  MultiplyHorizontal = 9,
  MultiplyVertical = 10,
  MultiplyTile = 11,
};

// One direction of a grid of cells; a new one is {2, false, 100}.
struct MultiplyTileOptions {
  std::int32_t repeats = 2;  // cells, the repeated node's own included
  bool mirror = false;       // every other cell turned over
  std::uint32_t size = 100;  // cell pitch, tenths of a millimetre
  friend bool operator==(const MultiplyTileOptions&, const MultiplyTileOptions&) = default;
};

// Never changed once attached to a node; copies of a node share it.
class Multiply {
 public:
  // Mode 0, a fresh counter, nothing else set (the tile options hold {2, false, 100}).
  Multiply();

  // The process-wide counter's value before an atomic increment; the first call gives 1.
  static std::uint32_t NextMultiplyCounter();

  // The transforms of the extra copies in document space, applied after the repeated
  // node's own GetCTM(); the identity of the node itself is not among them.
  std::vector<CMatrix3x3> GetMatrices() const;

  EMultiplyMode m_mode = MultiplyMirrorX;
  std::uint32_t m_counter;
  optional<std::int32_t> m_circleCount;
  // 0 rotated copies, 1 with mirror images between them, 2 kaleidoscope.
  optional<std::uint8_t> m_circleMethod;
  optional<MultiplyTileOptions> m_horizontal;  // columns
  optional<MultiplyTileOptions> m_vertical;    // rows
};

// The cells of a grid around the repeated node's cell (0, 0): rows outer, columns inner,
// h.repeats x v.repeats - 1 matrices, none unless both counts are at least 1.
std::vector<CMatrix3x3> MakeHorizontalVerticalTile(const MultiplyTileOptions& h, const MultiplyTileOptions& v);

// Every node carrying settings gets m instead; true when any did.
bool ApplyMultiplyToMultiplyNodes(CNode& root, std::shared_ptr<const Multiply> m);
// The top-most selected nodes get m; true when there were any.
bool ApplyMultiplyToSelectedNodes(CNode& root, std::shared_ptr<const Multiply> m);
// Clears settings whose counter differs from counter; without one, all settings.
void ClearMultiplyNotMatchingCounter(CNode& root, optional<unsigned> counter);

// Inserts, right after each top-most node whose settings carry counter, one clone per
// matrix (new UUIDs, change id 1), then clears those settings everywhere. A node outside
// a group, or whose parent transform cannot be inverted, gains no clones but still loses
// its settings. Change ids are left to the caller.
void FinaliseMultiplyMatchingCounter(CNode& root, unsigned counter);
// The clones alone, for tops, the top-most nodes with settings already found (in tree
// order, as TopMostByNodesMeetingCriteria gives them): the clones carry the settings of
// their node, and every node keeps its settings for the caller to clear.
void InsertMultiplyCopies(const std::vector<CNode*>& tops);
// The same for settings whose counter differs from counter, or for all without one.
void FinaliseMultiplyNotMatchingCounter(CNode& root, optional<unsigned> counter);

}  // namespace KyvSoftware::RorodIdev
