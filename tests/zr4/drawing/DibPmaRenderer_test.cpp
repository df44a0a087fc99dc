#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "RecordingRenderer.h"
#include "zr4/drawing/DibPmaRenderer.h"
#include "zr4/drawing/FeltingRenderer.h"

namespace dib_pma_renderer_test {

using namespace KyvSoftware::Zr4::Drawing;
using KyvSoftware::CommonTypes::PointF;

namespace {

// A small bitmap with design and bitmap coordinates alike (scale 1, no shift).
struct Bitmap {
  Bitmap(int width, int height, std::uint32_t fill = 0)
      : pixels(static_cast<std::size_t>(width * height), fill),
        renderer(reinterpret_cast<std::uint8_t*>(pixels.data()), width, height,
                 PointF{0, 0}, PointF{0, 0}, PointF{1, 1}) {}

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * renderer.width + x)]; }

  std::vector<std::uint32_t> pixels;
  DibPmaRenderer renderer;
};

std::uint32_t Rgba(unsigned r, unsigned g, unsigned b, unsigned a) { return r | g << 8 | b << 16 | a << 24; }

}  // namespace

TEST(DibPmaRenderer, MappingBothWays) {
  std::vector<std::uint32_t> pixels(100);
  DibPmaRenderer r(reinterpret_cast<std::uint8_t*>(pixels.data()), 10, 10, PointF{5, 5},
                   PointF{100, 50}, PointF{0.5f, 0.5f});
  EXPECT_EQ(r.stride, 40);
  float x = 100, y = 50;
  r.DocToBmp(x, y);
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(y, 5.0f);
  x = 110, y = 40;
  r.DocToBmp(x, y);
  EXPECT_EQ(x, 10.0f);
  EXPECT_EQ(y, 0.0f);
  r.BmpToDoc(x, y);
  EXPECT_EQ(x, 110.0f);
  EXPECT_EQ(y, 40.0f);
}

TEST(DibPmaRenderer, PixelOperation) {
  Bitmap b(2, 1, Rgba(10, 20, 30, 40));
  b.renderer(0, 0, 256, 200, 100, 50);
  EXPECT_EQ(b.At(0, 0), Rgba(200, 100, 50, 255));
  b.renderer(1, 0, 128, 200, 100, 50);
  // (128 c + 128 old + 128) >> 8, and the alpha likewise from 255.
  EXPECT_EQ(b.At(1, 0), Rgba(105, 60, 40, 148));
  const std::vector<std::uint32_t> before = b.pixels;
  b.renderer(1, 0, 0, 255, 255, 255);
  b.renderer(-1, 0, 256, 255, 255, 255);
  b.renderer(2, 0, 256, 255, 255, 255);
  b.renderer(0, 1, 256, 255, 255, 255);
  EXPECT_EQ(b.pixels, before);
}

TEST(DibPmaRenderer, BoxCoverage) {
  Bitmap b(4, 3);
  // A whole pixel.
  b.renderer(1.0f, 1.0f, 1.0f, 1.0f, 200u, 100u, 50u);
  EXPECT_EQ(b.At(1, 1), Rgba(200, 100, 50, 255));
  EXPECT_EQ(b.At(0, 1), 0u);
  EXPECT_EQ(b.At(2, 1), 0u);
  // Half of each of two pixels: coverage 128 over transparent.
  Bitmap half(4, 3);
  half.renderer(0.5f, 0.0f, 1.0f, 1.0f, 200u, 100u, 50u);
  EXPECT_EQ(half.At(0, 0), Rgba(100, 50, 25, 128));
  EXPECT_EQ(half.At(1, 0), Rgba(100, 50, 25, 128));
  EXPECT_EQ(half.At(2, 0), 0u);
  // A quarter: 64.
  Bitmap quarter(4, 3);
  quarter.renderer(2.5f, 1.5f, 1.0f, 1.0f, 255u, 255u, 255u);
  EXPECT_EQ(quarter.At(2, 1), Rgba(64, 64, 64, 64));
  EXPECT_EQ(quarter.At(3, 2), Rgba(64, 64, 64, 64));
  // Empty and inverted boxes paint nothing; boxes reaching outside are clipped.
  Bitmap none(4, 3);
  none.renderer(1.0f, 1.0f, 0.0f, 1.0f, 255u, 255u, 255u);
  none.renderer(1.0f, 1.0f, 1.0f, -1.0f, 255u, 255u, 255u);
  none.renderer(-5.0f, -5.0f, 2.0f, 2.0f, 255u, 255u, 255u);
  none.renderer(1e30f, 1.0f, 1e30f, 1.0f, 255u, 255u, 255u);
  EXPECT_EQ(none.pixels, std::vector<std::uint32_t>(12, 0));
  none.renderer(-1e30f, -1e30f, 2e30f, 2e30f, 1u, 2u, 3u);
  EXPECT_EQ(none.pixels, std::vector<std::uint32_t>(12, Rgba(1, 2, 3, 255)));
}

TEST(DibPmaRenderer, BoxBlendsAsThePixelOperationDoes) {
  // Every coverage of a box, over pixels of many byte values, with ordinary colour bytes and
  // with bytes above 255: each pixel as the pixel operation paints it.
  const unsigned colours[][3] = {{0, 0, 0}, {255, 255, 255}, {1, 128, 254}, {200, 7, 99}, {300, 5, 1000}};
  for (unsigned k = 1; k <= 256; ++k) {
    for (std::uint32_t old = 0; old < 256; old += 5) {
      const std::uint32_t pixel = Rgba(old, 255 - old, (old * 7) & 0xFF, (old * 13 + 1) & 0xFF);
      for (const auto& c : colours) {
        Bitmap box(1, 1, pixel), single(1, 1, pixel);
        box.renderer(0.0f, 0.0f, static_cast<float>(k) / 256.0f, 1.0f, c[0], c[1], c[2]);
        single.renderer(0, 0, k, c[0], c[1], c[2]);
        ASSERT_EQ(box.At(0, 0), single.At(0, 0)) << k << " " << pixel << " " << c[0];
      }
    }
  }
}

TEST(DibPmaRenderer, SquaresPaintEachPixelAsThePixelOperationDoes) {
  // Overlapping squares of several sizes at eighths and sixty-fourths of a pixel, over
  // pixels of many values, some reaching past the bitmap's edges: every pixel as the pixel
  // operation paints it with the area each square covers, square after square.
  const float sizes[] = {1.0f, 1.5f, 2.75f, 3.0f, 3.25f, 4.0f, 6.5f};
  const int width = 13, height = 9;
  Bitmap squares(width, height), single(width, height);
  for (int i = 0; i < width * height; ++i)
    squares.pixels[static_cast<std::size_t>(i)] = single.pixels[static_cast<std::size_t>(i)] =
        Rgba(i * 37 & 0xFF, i * 11 & 0xFF, i * 5 & 0xFF, (i * 29 + 3) & 0xFF);
  int n = 0;
  for (const float size : sizes) {
    std::vector<ThreadSquare> batch;
    for (float y = -1.0f; y < static_cast<float>(height) + 1.0f; y += 1.375f)
      for (float x = -1.5f; x < static_cast<float>(width) + 1.5f; x += 0.640625f, ++n)
        batch.push_back({x, y, static_cast<unsigned>(n * 53 % 256), static_cast<unsigned>(n * 17 % 256),
                         static_cast<unsigned>(n % 2 == 0 ? 255 : n * 3 % 256)});
    squares.renderer.Squares(batch.data(), static_cast<int>(batch.size()), size / 2, size);
    for (const ThreadSquare& q : batch) {
      const auto x0 = static_cast<int>((q.x - size / 2) * 256), y0 = static_cast<int>((q.y - size / 2) * 256);
      const auto x1 = x0 + static_cast<int>(size * 256), y1 = y0 + static_cast<int>(size * 256);
      for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
          const int across = std::min(x1, col * 256 + 256) - std::max(x0, col * 256);
          const int down = std::min(y1, row * 256 + 256) - std::max(y0, row * 256);
          if (across > 0 && down > 0)
            single.renderer(col, row, static_cast<unsigned>(across * down / 256), q.c0, q.c1, q.c2);
        }
    }
    ASSERT_EQ(squares.pixels, single.pixels) << size;
  }
}

TEST(DibPmaRenderer, SquaresAreTheBoxesOneByOne) {
  // A batch of squares paints as the box operation does square by square, whatever the
  // mapping: the picture's scale, a shifted centre, a mirrored one (edges come out
  // reversed and nothing is painted), squares across and beyond the edges, at a NaN, and
  // with colour values above a byte.
  struct Mapping {
    PointF bitmapCentre, designCentre, scale;
  };
  const Mapping mappings[] = {{{20, 11}, {40, 22}, {0.5f, 0.5f}},
                              {{20.3f, 10.9f}, {7.25f, -3.5f}, {0.37f, 0.61f}},
                              {{20, 11}, {40, 22}, {-0.5f, 0.5f}},
                              {{0, 0}, {0, 0}, {1.0f, 1.0f}}};
  const int width = 41, height = 23;
  for (const Mapping& m : mappings) {
    std::vector<std::uint32_t> batchPixels(width * height), singlePixels(width * height);
    for (int i = 0; i < width * height; ++i)
      batchPixels[static_cast<std::size_t>(i)] = singlePixels[static_cast<std::size_t>(i)] =
          Rgba(i * 41 & 0xFF, i * 7 & 0xFF, i * 13 & 0xFF, (i * 31 + 5) & 0xFF);
    DibPmaRenderer batch(reinterpret_cast<std::uint8_t*>(batchPixels.data()), width, height, m.bitmapCentre,
                         m.designCentre, m.scale);
    DibPmaRenderer single(reinterpret_cast<std::uint8_t*>(singlePixels.data()), width, height, m.bitmapCentre,
                          m.designCentre, m.scale);
    std::vector<ThreadSquare> squares;
    int n = 0;
    for (float y = -9.0f; y < 60.0f; y += 2.3f)
      for (float x = -7.0f; x < 95.0f; x += 1.7f, ++n)
        squares.push_back({x, y, static_cast<unsigned>(n * 29 % 256), static_cast<unsigned>(n * 71 % 256),
                           static_cast<unsigned>(n % 97 == 0 ? 300 : n * 5 % 256)});
    squares[5].x = std::numeric_limits<float>::quiet_NaN();
    squares[6].y = std::numeric_limits<float>::infinity();
    for (const float size : {4.0f, 5.0f, 3.0f, 9.5f}) {
      const float half = size / 2;
      // Odd batch lengths, so that groups end short.
      for (std::size_t first = 0; first < squares.size(); first += 37)
        batch.Squares(squares.data() + first, static_cast<int>(std::min<std::size_t>(37, squares.size() - first)),
                      half, size);
      for (const ThreadSquare& q : squares) single(q.x - half, q.y - half, size, size, q.c0, q.c1, q.c2);
      ASSERT_EQ(batchPixels, singlePixels) << m.scale.x << " " << size;
    }
  }
}

TEST(DibPmaRenderer, AlphaBox) {
  Bitmap b(2, 1);
  b.renderer(0.0f, 0.0f, 1.0f, 1.0f, 128u, 200u, 100u, 50u);
  EXPECT_EQ(b.At(0, 0), Rgba(100, 50, 25, 128));
  b.renderer(1.0f, 0.0f, 1.0f, 1.0f, 256u, 200u, 100u, 50u);
  EXPECT_EQ(b.At(1, 0), Rgba(200, 100, 50, 255));
  // (alpha x area + 0x7F00) >> 16 with a quarter of a pixel.
  Bitmap q(1, 1);
  q.renderer(0.5f, 0.5f, 1.0f, 1.0f, 200u, 255u, 255u, 255u);
  EXPECT_EQ(q.At(0, 0) >> 24, 50u);
  Bitmap over(1, 1);
  over.renderer(0.0f, 0.0f, 1.0f, 1.0f, 5000u, 1u, 2u, 3u);  // opacities end at 256
  EXPECT_EQ(over.At(0, 0), Rgba(1, 2, 3, 255));
}

TEST(DibPmaRenderer, RowComposition) {
  Bitmap b(4, 2, Rgba(0, 0, 0, 0));
  b.pixels[1] = Rgba(0, 0, 0, 255);
  b.pixels[2] = Rgba(90, 90, 90, 90);
  b.pixels[3] = Rgba(7, 7, 7, 7);
  const std::uint32_t row[4] = {Rgba(128, 64, 0, 128), Rgba(128, 64, 0, 128), Rgba(1, 2, 3, 255),
                                Rgba(9, 9, 9, 0)};
  b.renderer.SetPixelRow255_PMA(0, 4, row, 0);
  EXPECT_EQ(b.At(0, 0), Rgba(128, 64, 0, 129));  // alpha 128 stretched to 129 over 0
  EXPECT_EQ(b.At(1, 0), Rgba(128, 64, 0, 255));  // over 255 stays 255
  EXPECT_EQ(b.At(2, 0), Rgba(1, 2, 3, 255));     // 255 replaces
  EXPECT_EQ(b.At(3, 0), Rgba(7, 7, 7, 7));       // 0 leaves alone
  // Clipped at both ends; rows outside are dropped.
  Bitmap c(3, 1);
  const std::uint32_t wide[5] = {Rgba(1, 0, 0, 255), Rgba(2, 0, 0, 255), Rgba(3, 0, 0, 255),
                                 Rgba(4, 0, 0, 255), Rgba(5, 0, 0, 255)};
  c.renderer.SetPixelRow255_PMA(-2, 5, wide, 0);
  EXPECT_EQ(c.pixels, (std::vector<std::uint32_t>{wide[2], wide[3], wide[4]}));
  Bitmap d(3, 1);
  d.renderer.SetPixelRow255_PMA(1, 5, wide, 0);
  EXPECT_EQ(d.pixels, (std::vector<std::uint32_t>{0, wide[0], wide[1]}));
  d.renderer.SetPixelRow255_PMA(0, 3, wide + 2, -1);
  d.renderer.SetPixelRow255_PMA(0, 3, wide + 2, 1);
  d.renderer.SetPixelRow255_PMA(5, 3, wide, 0);
  EXPECT_EQ(d.pixels, (std::vector<std::uint32_t>{0, wide[0], wide[1]}));
}

TEST(DibPmaRenderer, CompositionOntoEmptyPixelsKeepsTheSource) {
  // Laying one design over another: an empty target takes the source pixel whole, alpha
  // and colour, where the row composition would stretch the alpha.
  std::uint32_t target[3] = {0, Rgba(0, 0, 0, 255), Rgba(10, 10, 10, 10)};
  const std::uint32_t source[3] = {Rgba(128, 64, 0, 128), Rgba(128, 64, 0, 128), 0};
  BlendRowPMA(reinterpret_cast<std::uint8_t*>(target), source, 3, true);
  EXPECT_EQ(target[0], Rgba(128, 64, 0, 128));
  EXPECT_EQ(target[1], Rgba(128, 64, 0, 255));
  EXPECT_EQ(target[2], Rgba(10, 10, 10, 10));
  std::uint32_t row[1] = {0};
  BlendRowPMA(reinterpret_cast<std::uint8_t*>(row), source, 1, false);
  EXPECT_EQ(row[0], Rgba(128, 64, 0, 129));
}

TEST(FeltingRenderer, BlobsWhenActive) {
  DrawingTests::RecordingRenderer inner;
  FeltingRenderer off(&inner, false);
  int n = 7;
  EXPECT_FALSE(off.CalculateNbOfSections({0, 0}, {30, 0}, n));
  EXPECT_EQ(n, 7);
  off(1.0f, 2.0f, 4.0f, 4.0f, 9u, 8u, 7u);
  ASSERT_EQ(inner.boxes.size(), 1u);
  EXPECT_EQ(inner.boxes[0].alpha, 256u);

  inner.boxes.clear();
  FeltingRenderer on(&inner, true);
  EXPECT_TRUE(on.CalculateNbOfSections({0, 0}, {30, 0}, n));
  EXPECT_EQ(n, 1);
  on(10.0f, 20.0f, 4.0f, 3.0f, 9u, 8u, 7u);
  ASSERT_EQ(inner.boxes.size(), 25u);
  const unsigned alphas[25] = {5,  28, 38, 28, 5,  28, 56, 64, 56, 28, 38, 64, 76,
                               64, 38, 28, 56, 64, 56, 28, 5,  28, 38, 28, 5};
  for (int i = 0; i < 25; ++i) {
    const auto& box = inner.boxes[static_cast<std::size_t>(i)];
    EXPECT_EQ(box.x, 10.0f + 4.0f * (i % 5 - 2)) << i;
    EXPECT_EQ(box.y, 20.0f + 3.0f * (i / 5 - 2)) << i;
    EXPECT_EQ(box.w, 4.0f);
    EXPECT_EQ(box.h, 3.0f);
    EXPECT_EQ(box.alpha, alphas[i]) << i;
    EXPECT_EQ(box.c0, 9u);
  }
  // Translucent boxes pass through unchanged.
  inner.boxes.clear();
  on(1.0f, 1.0f, 1.0f, 1.0f, 77u, 1u, 2u, 3u);
  ASSERT_EQ(inner.boxes.size(), 1u);
  EXPECT_EQ(inner.boxes[0].alpha, 77u);
}

// Rows whose words have red and blue exchanged lay exactly as the same rows in the map's
// order: every alpha, empty and full targets, onto empty pixels copied or blended.
TEST(DibPmaRenderer, RowsInTheExchangedOrderLayAsTheirMapOrderCounterparts) {
  const auto exchanged = [](std::uint32_t w) { return (w & 0xFF00FF00u) | ((w >> 16) & 0xFFu) | ((w & 0xFFu) << 16); };
  std::uint32_t seed = 3;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  constexpr int kCount = 257;
  for (int round = 0; round < 40; ++round) {
    std::vector<std::uint32_t> source(kCount), target(kCount);
    for (int i = 0; i < kCount; ++i) {
      const std::uint32_t alphas[] = {0, 1, 127, 128, 200, 254, 255, next() >> 24};
      const std::uint32_t a = alphas[next() % 8];
      source[i] = next() % 7 == 0 ? 0u : (a << 24 | (next() & 0xFFFFFFu));
      target[i] = next() % 3 == 0 ? 0u : next();
    }
    for (const bool copyOntoEmpty : {false, true}) {
      std::vector<std::uint32_t> plain = target, other = target, given(kCount);
      for (int i = 0; i < kCount; ++i) given[i] = exchanged(source[i]);
      BlendRowPMA(reinterpret_cast<std::uint8_t*>(plain.data()), source.data(), kCount, copyOntoEmpty);
      BlendRowPMA(reinterpret_cast<std::uint8_t*>(other.data()), given.data(), kCount, copyOntoEmpty, true);
      ASSERT_EQ(other, plain) << round << " " << copyOntoEmpty;
    }
  }
}

}  // namespace dib_pma_renderer_test
