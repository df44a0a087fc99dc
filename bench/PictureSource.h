#pragma once
// Photograph-like pictures for the picture benchmarks: smooth gradients, a few hard-edged
// shapes and a little noise, so that codecs and colour counts see what a scan or a photo
// gives them. Sizes are 1, 4 and 12 megapixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics/ColourMap32bit.h"

namespace BenchPictures {

inline void PictureSizes(benchmark::internal::Benchmark* b)
{
    b->Args({1000, 1000})->Args({2000, 2000})->Args({4000, 3000})->Unit(benchmark::kMillisecond);
}

// ABGR words (red in bits 0-7), opaque unless transparentEdge asks for a transparent
// border one pixel wide.
inline KyvSoftware::Graphics::CColourMap32bit Photo(std::uint32_t width, std::uint32_t height,
                                                    bool transparentEdge = false)
{
    KyvSoftware::Graphics::CColourMap32bit map(width, height, 0xFF000000u);
    std::uint32_t* pixels = map.GetData();
    std::uint32_t noise = 12345;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 29) - 4;
            int r = int(x * 255 / width), g = int(y * 255 / height), b = int((x + y) * 127 / (width + height)) + 64;
            const int dx = int(x) - int(width / 2), dy = int(y) - int(height / 3);
            if (dx * dx + dy * dy < int(width * width / 16)) {
                r = 230;
                g = 40 + (dy & 31);
                b = 30;
            }
            if ((x / 97 + y / 89) % 7 == 0) {
                r /= 3;
                g /= 3;
            }
            auto clamp = [](int v) { return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            std::uint32_t alpha = 255;
            if (transparentEdge && (x == 0 || y == 0 || x == width - 1 || y == height - 1))
                alpha = 0;
            pixels[std::size_t(y) * width + x] = clamp(r + n) | clamp(g + n) << 8 | clamp(b + n) << 16 | alpha << 24;
        }
    return map;
}

// Black shapes on white, as a picture reduced to one thread colour looks: discs, strokes
// and specks.
inline KyvSoftware::Graphics::CColourMap32bit Shapes(std::uint32_t width, std::uint32_t height)
{
    KyvSoftware::Graphics::CColourMap32bit map(width, height, 0xFFFFFFFFu);
    std::uint32_t* pixels = map.GetData();
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const int cx = int(x % 160) - 80, cy = int(y % 140) - 70;
            const bool disc = cx * cx + cy * cy < 45 * 45;
            const bool stroke = (x + 3 * y) % 211 < 4;
            const bool speck = ((x * 7919u) ^ (y * 104729u)) % 997 == 0;
            if (disc || stroke || speck)
                pixels[std::size_t(y) * width + x] = 0xFF000000u;
        }
    return map;
}

}  // namespace BenchPictures
