/*
 * Keeps the owner of every picture pixel in tiles of 16 by 16 cells, so memory follows the painted
 * area and not the picture. The calls have an order: Reset, WantRun for the runs to come,
 * MakeWantedTiles, then FillRun. m_tiles carries the state between them, first as marks for wanted
 * tiles and then as each tile's place in m_cells.
 */
#include "autoloom/imagetostitches/AreaOwnerMap.h"

#include <algorithm>

#include "fundamentals/WorkPool.h"

namespace KyvSoftware {

void AreaOwnerMap::Reset(std::size_t width, std::size_t height) {
  m_width = width;
  m_height = height;
  if (width == 0 || height == 0) m_width = m_height = 0;
  // Rounds up, so a width of 17 gives (17 + 15) >> 4 = 2 tiles, the second reaching past the map's
  // edge.
  m_tilesAcross = (static_cast<std::int64_t>(m_width) + kTileSide - 1) >> kTileShift;
  m_tilesDown = (static_cast<std::int64_t>(m_height) + kTileSide - 1) >> kTileShift;
  m_tiles.assign(static_cast<std::size_t>(m_tilesAcross * m_tilesDown), -1);
  m_cells.Resize(0);
}

void AreaOwnerMap::WantRun(std::int64_t y, std::int64_t x1, std::int64_t x2) {
  std::int32_t* row = m_tiles.data() + static_cast<std::size_t>((y >> kTileShift) * m_tilesAcross);
  std::fill(row + (x1 >> kTileShift), row + (x2 >> kTileShift) + 1, 0);
}

void AreaOwnerMap::MakeWantedTiles() {
  std::int32_t count = 0;
  // Numbers the wanted tiles in row-major order: marks of -1, 0, 0 become -1, 0, 1.
  for (std::int32_t& tile : m_tiles) tile = tile < 0 ? -1 : count++;
  m_cells.Resize(static_cast<std::size_t>(count) * kTileCells);
  // Fresh memory is mostly the system's clearing as it is first touched: the cores share it.
  int* const cells = m_cells.data();
  ForEachStretchOnCores(m_cells.size(), std::size_t{1} << 18,
                        [cells](std::size_t from, std::size_t to) { std::fill(cells + from, cells + to, -1); });
}

void AreaOwnerMap::FillRun(std::int64_t y, std::int64_t x1, std::int64_t x2, int value) {
  const std::int64_t ty = y >> kTileShift, inRow = (y & (kTileSide - 1)) << kTileShift;
  for (std::int64_t x = x1; x <= x2;) {
    const std::int64_t tx = x >> kTileShift;
    // Each pass stops at a tile border: x 10 to 20 is filled as 10 to 15, then 16 to 20.
    const std::int64_t end = std::min(x2 + 1, (tx + 1) << kTileShift);
    const std::int32_t tile = m_tiles[static_cast<std::size_t>(ty * m_tilesAcross + tx)];
    if (tile >= 0) {
      int* cells = m_cells.data() + static_cast<std::size_t>(tile) * kTileCells + inRow;
      std::fill(cells + (x & (kTileSide - 1)), cells + (x & (kTileSide - 1)) + (end - x), value);
    }
    x = end;
  }
}

std::vector<int> AreaOwnerMap::Dense() const {
  std::vector<int> cells(size());
  for (std::size_t y = 0; y < m_height; ++y)
    for (std::size_t x = 0; x < m_width; ++x)
      cells[y * m_width + x] = At(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y));
  return cells;
}

}  // namespace KyvSoftware
