#pragma once
// Which area owns each pixel of a run's picture, -1 for none, kept in square tiles that
// exist only where some area has a pixel: the areas of a large drawing cover a fraction of
// its picture, and a dense map of it was as large as the picture itself (256 MB for a
// picture of 8,000 pixels square), mapped, faulted in and filled on every run.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fundamentals/ScratchBuffer.h"

namespace KyvSoftware {

class AreaOwnerMap {
 public:
  static constexpr int kTileShift = 4;
  static constexpr std::int64_t kTileSide = std::int64_t{1} << kTileShift;
  static constexpr std::int64_t kTileCells = kTileSide * kTileSide;

  // A map of width x height pixels, every one -1, without tiles.
  void Reset(std::size_t width, std::size_t height);

  std::size_t Width() const { return m_width; }
  std::size_t Height() const { return m_height; }
  // Pixels of the map, width x height.
  std::size_t size() const { return m_width * m_height; }

  // Before painting: the tiles that runs (x1 .. x2 of row y, inclusive, within the map)
  // touch are wanted; MakeWantedTiles then makes them, all -1, and drops any others.
  void WantRun(std::int64_t y, std::int64_t x1, std::int64_t x2);
  void MakeWantedTiles();
  // Pixels x1 .. x2 of row y (within the map and in made tiles) become value.
  void FillRun(std::int64_t y, std::int64_t x1, std::int64_t x2, int value);

  // The owner of a pixel within the map.
  int At(std::int64_t x, std::int64_t y) const {
    const std::int32_t tile = m_tiles[TileOf(x, y)];
    return tile < 0 ? -1 : m_cells[Cell(tile, x, y)];
  }
  // Row-major index, as a dense map would have it.
  int operator[](std::size_t index) const {
    return At(static_cast<std::int64_t>(index % m_width), static_cast<std::int64_t>(index / m_width));
  }
  // A pixel that has an owner is in a made tile; one in no tile stays -1.
  void Set(std::int64_t x, std::int64_t y, int value) {
    const std::int32_t tile = m_tiles[TileOf(x, y)];
    if (tile >= 0) m_cells[Cell(tile, x, y)] = value;
  }

  // The whole map row by row, for checks.
  std::vector<int> Dense() const;

  // Tiles across and down, and the cells of a made tile (row-major, kTileSide a row) or
  // null for a tile not made.
  std::int64_t TilesAcross() const { return m_tilesAcross; }
  std::int64_t TilesDown() const { return m_tilesDown; }
  const int* Tile(std::int64_t tx, std::int64_t ty) const {
    const std::int32_t tile = m_tiles[static_cast<std::size_t>(ty * m_tilesAcross + tx)];
    return tile < 0 ? nullptr : m_cells.data() + static_cast<std::size_t>(tile) * kTileCells;
  }

 private:
  std::size_t TileOf(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>((y >> kTileShift) * m_tilesAcross + (x >> kTileShift));
  }
  static std::size_t Cell(std::int32_t tile, std::int64_t x, std::int64_t y) {
    return static_cast<std::size_t>(tile) * kTileCells +
           static_cast<std::size_t>(((y & (kTileSide - 1)) << kTileShift) + (x & (kTileSide - 1)));
  }

  std::size_t m_width = 0, m_height = 0;
  std::int64_t m_tilesAcross = 0, m_tilesDown = 0;
  // By tile, row-major: its place in m_cells, or -1 (none; while wanting, 0 for wanted).
  std::vector<std::int32_t> m_tiles;
  ScratchBuffer<int> m_cells;
};

}  // namespace KyvSoftware
