#include "graphics/ColorCount.h"

#include <limits>

#include "fundamentals/NTree.h"

namespace KyvSoftware::Graphics {

namespace {

using OctNode = CNTree<ColourAndCount, 8>;
constexpr int kLeafDepth = 8;

void AppendLeaves(const OctNode& node, ColourRange& out) {
  if (node.m_value) out.push_back(*node.m_value);
  for (const auto& child : node.m_children)
    if (child) AppendLeaves(*child, out);
}

}  // namespace

struct CColorCount::CColorOctTree {
  OctNode root;
  // One-entry cache: runs of one colour cost a comparison each.
  OctNode* lastLeaf = nullptr;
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
  if (tree.lastLeaf != nullptr && colour == tree.lastColour) {
    add(tree.lastLeaf->m_value->second);
    return;
  }
  OctNode* node = &tree.root;
  for (int d = 0; d < kLeafDepth; ++d) {
    const unsigned mask = 1u << (7 - d);
    const unsigned index = ((colour.red() & mask) ? 4 : 0) + ((colour.green() & mask) ? 2 : 0) +
                           ((colour.blue() & mask) ? 1 : 0);
    auto& child = node->m_children[index];
    if (!child) child = std::make_unique<OctNode>();
    node = child.get();
  }
  if (!node->m_value)
    node->m_value = std::make_unique<ColourAndCount>(colour, times);
  else
    add(node->m_value->second);
  tree.lastLeaf = node;
  tree.lastColour = colour;
}

void CColorCount::FillColorRange(ColourRange& out) const { AppendLeaves(m_tree->root, out); }

}  // namespace KyvSoftware::Graphics
