// The quad tree of area indices and the per-pixel index map of the colour-area finder.
#include <algorithm>
#include <limits>
#include <new>

#include "autoloom/imagetoareas/ICRImageToAreas.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::Graphics {

using CommonTypes::RectI;
using CommonTypes::SizeI;

namespace {

// Rectangles that only share an edge touch.
bool BoxTouches(const CICRArea& area, const RectI& rect) {
  return area.left <= rect.right && area.top <= rect.bottom && area.right >= rect.left &&
         area.bottom >= rect.top;
}

}  // namespace

void CICRImageToAreas::CQNodeData::SubdivideRect(RectI quadrants[4]) const {
  const std::int32_t hw = (rect.right - rect.left) / 2;
  const std::int32_t hh = (rect.bottom - rect.top) / 2;
  quadrants[0] = {rect.left, rect.top, rect.left + hw, rect.top + hh};
  quadrants[1] = {rect.left + hw, rect.top, rect.right, rect.top + hh};
  quadrants[2] = {rect.left, rect.top + hh, rect.left + hw, rect.bottom};
  quadrants[3] = {rect.left + hw, rect.top + hh, rect.right, rect.bottom};
}

void CICRImageToAreas::CQAreaTreeExt::BuildTree(const SizeI& size, std::size_t maxDepth,
                                                std::size_t minSize, bool liveOnly) {
  for (std::size_t i = 4; i-- > 0;) m_children[i].reset();
  m_value = std::make_unique<CQNodeData>();
  m_value->rect = {0, 0, size.width, size.height};
  if (!areaList) return;
  for (std::size_t i = 0; i < areaList->size(); ++i) {
    // A subtree of merged areas only answers nothing, and among the candidates of a node
    // the live ones keep their order.
    if (liveOnly && (*areaList)[i] && (*areaList)[i]->merged) continue;
    AddArea(i, maxDepth, minSize);
  }
}

void CICRImageToAreas::CQAreaTreeExt::AddArea(std::size_t index, std::size_t maxDepth,
                                              std::size_t minSize) {
  // Iterative descent: the tree is at most maxDepth deep, but a loop costs nothing more.
  // An index stored twice at one node changes no search answer, only its cost: re-inserted
  // areas that keep growing would pile up at the root.
  auto store = [index](CQNodeData& data) {
    if (std::find(data.indices.begin(), data.indices.end(), index) == data.indices.end())
      data.indices.push_back(index);
  };
  CQAreaTreeExt* node = this;
  const CICRArea* area = (*areaList)[index].get();
  const auto minSide = static_cast<std::int32_t>(minSize);
  for (;;) {
    if (!node->m_value) node->m_value = std::make_unique<CQNodeData>();
    CQNodeData& data = *node->m_value;
    const RectI& rect = data.rect;
    if (node->m_depth >= maxDepth || !area || minSide >= rect.bottom - rect.top ||
        minSide >= rect.right - rect.left) {
      store(data);
      return;
    }
    RectI quadrants[4];
    data.SubdivideRect(quadrants);
    int touched = 0;
    std::size_t quadrant = 0;
    for (std::size_t q = 0; q < 4; ++q) {
      if (BoxTouches(*area, quadrants[q])) {
        if (touched++ == 0) quadrant = q;
      }
    }
    if (touched >= 2) {
      store(data);
      return;
    }
    auto& child = node->m_children[quadrant];
    if (!child) {
      auto made = std::make_unique<CQAreaTreeExt>(areaList);
      made->m_value = std::make_unique<CQNodeData>();
      made->m_value->rect = quadrants[quadrant];
      made->m_depth = node->m_depth + 1;
      child = std::move(made);
    }
    node = static_cast<CQAreaTreeExt*>(child.get());
  }
}

bool CICRImageToAreas::CQAreaTreeExt::Search(const CICRArea* area, bool sameColour,
                                             std::size_t& index) const {
  if (!area || !areaList) return false;
  bool found = false;
  for (const auto& child : m_children) {
    if (!child || !child->m_value || !BoxTouches(*area, child->m_value->rect)) continue;
    found = static_cast<const CQAreaTreeExt*>(child.get())->Search(area, sameColour, index);
    if (found) break;
  }
  if (found && !(*areaList)[index]->background) return true;
  if (!m_value) return found;
  for (std::size_t candidateIndex : m_value->indices) {
    const CICRArea* candidate = (*areaList)[candidateIndex].get();
    if (!candidate || candidate->merged) continue;
    if (sameColour && candidate->colour != area->colour) continue;
    if (!candidate->IsCloseArea(*area)) continue;
    index = candidateIndex;
    found = true;
    if (!candidate->background) return true;
  }
  return found;
}

bool CICRImageToAreas::CQAreaTreeExt::GetNearestArea(const CICRArea* area, std::size_t& index) const {
  return Search(area, false, index);
}

bool CICRImageToAreas::CQAreaTreeExt::GetNearestAreaWithSameColor(const CICRArea* area,
                                                                  std::size_t& index) const {
  return Search(area, true, index);
}

CICRImageToAreas::C2DImageAreaIndexes::C2DImageAreaIndexes(std::uint32_t w, std::uint32_t h, bool clear,
                                                             std::uint32_t* over) {
  if (w == 0 || h == 0) return;
  // A huge picture must not end the program: without cells every query answers false.
  const std::size_t count = std::size_t{w} * h;
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t)) return;
  if (over != nullptr) {
    cells.m_data = over;
  } else {
    try {
      cells.m_own.Resize(count);
    } catch (const std::bad_alloc&) {
      return;
    }
    cells.m_data = cells.m_own.data();
  }
  cells.m_size = count;
  // Cleared on the cores, where fresh memory is also faulted in.
  std::uint32_t* data = cells.data();
  if (clear)
    ForEachStretchOnCores(count, std::size_t{1} << 20,
                          [data](std::size_t from, std::size_t to) { std::fill(data + from, data + to, 0); });
  width = w;
  height = h;
}

bool CICRImageToAreas::C2DImageAreaIndexes::FillLineWithIndex(const CICRArea::CICRHorizontalLine& line,
                                                              std::size_t index) {
  if (cells.size() == 0 || line.x >= width || std::uint64_t{line.x} + line.length > width || line.y >= height ||
      index > std::numeric_limits<std::uint32_t>::max())
    return false;
  std::uint32_t* cell = cells.data() + std::size_t{line.y} * width + line.x;
  std::fill(cell, cell + line.length, static_cast<std::uint32_t>(index));
  return true;
}

bool CICRImageToAreas::C2DImageAreaIndexes::FillAreaWithIndex(const CICRArea* area, std::size_t index) {
  if (!area) return false;
  for (const auto& line : area->lines) {
    if (!FillLineWithIndex(line, index)) return false;
  }
  return true;
}

bool CICRImageToAreas::C2DImageAreaIndexes::Get1stDiferentIndexToPixel(std::uint32_t x, std::uint32_t y,
                                                                      std::size_t& index) const {
  if (cells.size() == 0 || x >= width || y >= height) return false;
  // Every neighbour is indexed from the start of the cells: an unsigned step back from the
  // row would wrap around.
  const std::size_t at = std::size_t{y} * width + x;
  const std::uint32_t own = cells[at];
  auto differs = [&](std::size_t neighbour) {
    const std::uint32_t value = cells[neighbour];
    if (value == own) return false;
    index = static_cast<std::size_t>(value);
    return true;
  };
  if (x > 0 && differs(at - 1)) return true;
  if (y > 0 && differs(at - width)) return true;
  if (x + 1 < width && differs(at + 1)) return true;
  if (y + 1 < height && differs(at + width)) return true;
  return false;
}

bool CICRImageToAreas::C2DImageAreaIndexes::GetNearestArea(const CICRArea* area, std::size_t& index) const {
  if (!area || area->lines.empty()) return false;
  for (const auto& line : area->lines) {
    if (Get1stDiferentIndexToPixel(line.x, line.y, index)) return true;
    if (line.length >= 2 && Get1stDiferentIndexToPixel(line.x + line.length - 1, line.y, index)) return true;
  }
  for (const auto& line : area->lines) {
    if (line.length < 3) continue;
    const std::uint64_t last = std::uint64_t{line.x} + line.length - 2;
    for (std::uint64_t x = line.x + 1u; x <= last && x < width; ++x) {
      if (Get1stDiferentIndexToPixel(static_cast<std::uint32_t>(x), line.y, index)) return true;
    }
  }
  return false;
}

}  // namespace KyvSoftware::Graphics
