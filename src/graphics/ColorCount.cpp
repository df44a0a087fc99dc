#include "graphics/ColorCount.h"

#include <array>
#include <limits>
#include <vector>

namespace KyvSoftware::Graphics {

namespace {

// The octree's path to a colour is its key with the bits red 7, green 7, blue 7, red 6, ...
// from the most significant: a depth-first walk with children in index order visits the
// keys in ascending order. The tree is kept flat: the top 18 bits of the key pick a block
// of 64 leaf slots that the last 6 bits index, so a colour costs two look-ups and no
// allocation of its own.
constexpr unsigned kLowBits = 6;
constexpr std::size_t kBlockSize = std::size_t{1} << kLowBits;
constexpr std::size_t kBlocks = std::size_t{1} << (24 - kLowBits);

// Bit i of a channel moved to bit 3i + shift.
constexpr std::array<std::uint32_t, 256> Spread(unsigned shift) {
  std::array<std::uint32_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned i = 0; i < 8; ++i) table[v] |= ((v >> i) & 1u) << (3 * i + shift);
  return table;
}
constexpr std::array<std::uint32_t, 256> kRedBits = Spread(2), kGreenBits = Spread(1), kBlueBits = Spread(0);

std::uint32_t OctreeKey(const ARGBu32le& colour) {
  return kRedBits[colour.red()] | kGreenBits[colour.green()] | kBlueBits[colour.blue()];
}

}  // namespace

struct CColorCount::CColorOctTree {
  // Block of each top key, 0 for none, else the block's place in slots plus 1.
  std::vector<std::uint32_t> blocks = std::vector<std::uint32_t>(kBlocks, 0);
  // Per block, kBlockSize leaf references: 0 for none, else the leaf's place plus 1.
  std::vector<std::uint32_t> slots;
  std::vector<ColourAndCount> leaves;
  // One-entry cache: runs of one colour cost a comparison each.
  bool haveLast = false;
  std::uint32_t lastLeaf = 0;
  ARGBu32le lastColour{0xFF000000u};
};

CColorCount::CColorCount() : m_tree(std::make_unique<CColorOctTree>()) {}

CColorCount::~CColorCount() = default;

void CColorCount::InsertColor(const ARGBu32le& colour, std::uint32_t times) {
  auto add = [times](std::uint32_t& count) {
    count = count > std::numeric_limits<std::uint32_t>::max() - times
                ? std::numeric_limits<std::uint32_t>::max()
                : count + times;
  };
  CColorOctTree& tree = *m_tree;
  if (tree.haveLast && colour == tree.lastColour) {
    add(tree.leaves[tree.lastLeaf].second);
    return;
  }
  const std::uint32_t key = OctreeKey(colour);
  std::uint32_t& block = tree.blocks[key >> kLowBits];
  if (block == 0) {
    tree.slots.resize(tree.slots.size() + kBlockSize, 0);
    block = static_cast<std::uint32_t>(tree.slots.size() / kBlockSize);
  }
  std::uint32_t& slot = tree.slots[(block - 1) * kBlockSize + (key & (kBlockSize - 1))];
  if (slot == 0) {
    tree.leaves.emplace_back(colour, times);
    slot = static_cast<std::uint32_t>(tree.leaves.size());
  } else {
    add(tree.leaves[slot - 1].second);
  }
  tree.haveLast = true;
  tree.lastLeaf = slot - 1;
  tree.lastColour = colour;
}

void CColorCount::FillColorRange(ColourRange& out) const {
  const CColorOctTree& tree = *m_tree;
  out.reserve(out.size() + tree.leaves.size());
  for (std::uint32_t block : tree.blocks) {
    if (block == 0) continue;
    const std::uint32_t* slots = tree.slots.data() + (block - 1) * kBlockSize;
    for (std::size_t i = 0; i < kBlockSize; ++i)
      if (slots[i] != 0) out.push_back(tree.leaves[slots[i] - 1]);
  }
}

}  // namespace KyvSoftware::Graphics
