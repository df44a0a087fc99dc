// Centring the selected objects on the canvas, lining them up against the bounds of the
// selection and spacing them evenly. Bounds are those of the paths alone, without the
// line width. A node without path geometry (an empty group) has no bounds: it never moves
// and does not count in a distribution.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "document/IProperties.h"
#include "document/selection/SelectedNodes.h"
#include "document/selection/SelectionFacet.h"
#include "draw/NodeAlgorithms.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::RectF;

namespace {

enum class EAlignment {
  CenterInCanvas = 0,
  Left = 1,
  Center = 2,
  Right = 3,
  DistributeHorizontally = 4,
  Top = 5,
  Middle = 6,
  Bottom = 7,
  DistributeVertically = 8,
};

// The box of a subtree without paths starts near 8.5e37 with a negative extent.
bool IsBox(const RectF& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
         r.width >= 0 && r.height >= 0;
}

optional<RectF> NodeBounds(const CNode& node) {
  const RectF box = GetBBoxRecurse(node, false, CMatrix3x3());
  if (!IsBox(box)) return {};
  return box;
}

PointF AlignOffset(const RectF& r, const RectF& b, EAlignment mode) {
  switch (mode) {
    case EAlignment::CenterInCanvas:
      return {(r.x + r.width / 2) - (b.x + b.width / 2), (r.y + r.height / 2) - (b.y + b.height / 2)};
    case EAlignment::Left:
      return {r.x - b.x, 0};
    case EAlignment::Center:
      return {(r.x + 0.5f * r.width) - (b.x + 0.5f * b.width), 0};
    case EAlignment::Right:
      return {(r.x + r.width) - (b.x + b.width), 0};
    case EAlignment::Top:
      return {0, r.y - b.y};
    case EAlignment::Middle:
      return {0, (r.y + 0.5f * r.height) - (b.y + 0.5f * b.height)};
    case EAlignment::Bottom:
      return {0, (r.y + r.height) - (b.y + b.height)};
    default:
      return {0, 0};
  }
}

struct Bounded {
  CNode* node;
  RectF box;
};

// The first and last objects along the axis stay; the others follow the first with equal
// gaps, each keeping its extent. Equal keys keep the selection's order.
void Distribute(std::vector<Bounded> items, bool horizontal, std::map<CNode*, PointF>& offsets) {
  if (items.size() < 3) return;
  auto start = [horizontal](const Bounded& b) { return horizontal ? b.box.x : b.box.y; };
  auto extent = [horizontal](const Bounded& b) { return horizontal ? b.box.width : b.box.height; };
  std::stable_sort(items.begin(), items.end(), [&](const Bounded& a, const Bounded& b) {
    return start(a) + (start(a) + extent(a)) < start(b) + (start(b) + extent(b));
  });

  float total = 0;
  for (const Bounded& b : items) total += extent(b);
  const float span = (start(items.back()) + extent(items.back())) - start(items.front());
  const float gap = (span - total) / static_cast<float>(items.size() - 1);
  float pos = start(items.front()) + extent(items.front());
  for (std::size_t i = 1; i + 1 < items.size(); ++i) {
    const float offset = pos + gap - start(items[i]);
    offsets[items[i].node] = horizontal ? PointF{offset, 0} : PointF{0, offset};
    pos = start(items[i]) + offset + extent(items[i]);
  }
}

bool AlignNodesToRect(const RectF& rect, std::vector<CNode*> nodes, EAlignment mode) {
  std::vector<Bounded> items;
  for (CNode* node : nodes)
    if (const optional<RectF> box = NodeBounds(*node)) items.push_back({node, *box});

  std::map<CNode*, PointF> offsets;
  if (mode == EAlignment::DistributeHorizontally || mode == EAlignment::DistributeVertically) {
    Distribute(items, mode == EAlignment::DistributeHorizontally, offsets);
  } else {
    for (const Bounded& b : items) offsets[b.node] = AlignOffset(rect, b.box, mode);
  }

  bool moved = false;
  for (CNode* node : nodes) {
    const auto found = offsets.find(node);
    if (found == offsets.end()) continue;
    const PointF d = found->second;
    if (d.x == 0 && d.y == 0) continue;
    // A node under a group scaled to nothing cannot be moved and stays.
    moved |= ApplyMatrix(*node, CMatrix3x3::MakeTranslation(d.x, d.y));
  }
  return moved;
}

}  // namespace

namespace {

// The selection's bounds act as the rectangle; without a selected path nothing aligns.
std::function<bool(CNode&, const std::vector<CNode*>&)> AlignToSelection(EAlignment mode) {
  return [mode](CNode& root, const std::vector<CNode*>& topMost) {
    const optional<RectF> bounds = GetBBoxRecurseOfSelecteds(&root, false);
    if (!bounds || !IsBox(*bounds)) return false;
    return AlignNodesToRect(*bounds, topMost, mode);
  };
}

}  // namespace

bool CDocument::Selection_t::CenterInCanvas(EDryRun run) {
  const CommonTypes::SizeI size = m_document != nullptr ? m_document->Properties()->GetDocumentSize()
                                                        : CommonTypes::SizeI{0, 0};
  // Centred on the origin; an odd size puts the centre at +0.5.
  const RectF canvas{static_cast<float>(-(size.width / 2)), static_cast<float>(-(size.height / 2)),
                     static_cast<float>(size.width), static_cast<float>(size.height)};
  return ChangeTopMost(run, 1, {"undo.center_in_canvas", "Center in Canvas"},
                       [&canvas](CNode&, const std::vector<CNode*>& topMost) {
                         return AlignNodesToRect(canvas, topMost, EAlignment::CenterInCanvas);
                       });
}

bool CDocument::Selection_t::AlignLeft(EDryRun run) {
  return ChangeTopMost(run, 2, {"undo.align_left", "Align Left"}, AlignToSelection(EAlignment::Left));
}

bool CDocument::Selection_t::AlignCenter(EDryRun run) {
  return ChangeTopMost(run, 2, {"undo.align_center", "Align Center"}, AlignToSelection(EAlignment::Center));
}

bool CDocument::Selection_t::AlignRight(EDryRun run) {
  return ChangeTopMost(run, 2, {"undo.align_right", "Align Right"}, AlignToSelection(EAlignment::Right));
}

bool CDocument::Selection_t::DistributeHorizontally(EDryRun run) {
  return ChangeTopMost(run, 2, {"undo.distribute_horizontally", "Distribute Horizontally"},
                       AlignToSelection(EAlignment::DistributeHorizontally));
}

bool CDocument::Selection_t::AlignTop(EDryRun run) {
  return ChangeTopMost(run, 2, {"undo.align_top", "Align Top"}, AlignToSelection(EAlignment::Top));
}

bool CDocument::Selection_t::AlignMiddle(EDryRun run) {
  return ChangeTopMost(run, 2, {"undo.align_middle", "Align Middle"}, AlignToSelection(EAlignment::Middle));
}

bool CDocument::Selection_t::AlignBottom(EDryRun run) {
  return ChangeTopMost(run, 2, {"undo.align_bottom", "Align Bottom"}, AlignToSelection(EAlignment::Bottom));
}

bool CDocument::Selection_t::DistributeVertically(EDryRun run) {
  return ChangeTopMost(run, 2, {"undo.distribute_vertically", "Distribute Vertically"},
                       AlignToSelection(EAlignment::DistributeVertically));
}

}  // namespace KyvSoftware::RorodIdev
