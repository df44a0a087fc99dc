#pragma once
// Pictures for the background and document file tests, made and encoded in the test.
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ImageIO.h"

namespace DocumentTest {

namespace G = KyvSoftware::Graphics;
using Bytes = std::vector<std::uint8_t>;

// Opaque, every pixel different enough to tell which source pixel it came from.
inline G::CColourMap32bit Gradient(std::uint32_t width, std::uint32_t height) {
  G::CColourMap32bit map(width, height, 0);
  std::uint32_t* p = map.GetData();
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      p[std::size_t{y} * width + x] = 0xFF000000u | ((x * 7) & 0xFF) | ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF) << 16;
  return map;
}

inline Bytes EncodedPng(const G::CColourMap32bit& map) {
  KyvSoftware::Archivers::MemoryStreamRW<> s;
  G::SaveAsPng(map, s, {});
  return s.Bytes();
}

inline Bytes EncodedJpg(const G::CColourMap32bit& map) {
  KyvSoftware::Archivers::MemoryStreamRW<> s;
  G::SaveAsJpg(map, s, {});
  return s.Bytes();
}

// Null when the bytes do not decode.
inline std::unique_ptr<G::CColourMap32bit> Decoded(const Bytes& bytes, bool premultiplied = true) {
  G::DIB_ARGB dib;
  dib.premultiplied = premultiplied;
  if (!G::MakeImageIO()->CreateDIBFromImageFileBytes(bytes.data(), static_cast<unsigned>(bytes.size()), dib))
    return nullptr;
  return G::Cm32FromDIB(std::move(dib));
}

inline std::vector<std::uint32_t> PixelsOf(const G::CColourMap32bit& map) {
  const auto size = map.GetSize();
  const std::uint32_t* p = map.GetData();
  return p == nullptr ? std::vector<std::uint32_t>() : std::vector<std::uint32_t>(p, p + std::size_t(size.width) * size.height);
}

// A small PNG whose header claims width x height, with its header checksum made good.
inline Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes png = EncodedPng(Gradient(4, 4));
  auto put = [&png](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 12; i < 29; ++i) {
    c ^= png[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  put(29, ~c);
  return png;
}

}  // namespace DocumentTest
