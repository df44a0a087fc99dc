#pragma once
// The eight grey fabric textures: 128 x 128 grey levels each, rows from the top, held as
// 2,048 64-bit words; byte i (word i / 8, bits 8 * (i % 8) upwards) is the level of pixel
// (i % 128, i / 128). The levels lie around a mid-dark grey (means 65 to 78).
#include <array>
#include <cstddef>
#include <cstdint>

namespace KyvSoftware::Graphics::Textures {

inline constexpr int kTextureSide = 128;
inline constexpr std::size_t kTextureWords = kTextureSide * kTextureSide / 8;
using TextureTable = std::array<std::uint64_t, kTextureWords>;

// The grey level of byte i of a table.
inline std::uint8_t TextureLevel(const TextureTable& table, std::size_t i) {
  return static_cast<std::uint8_t>(table[i / 8] >> (8 * (i % 8)));
}

// Each table is made on first use (thread-safe) and never changes afterwards.
namespace Aida { const TextureTable& hexData(); }
namespace Canvas { const TextureTable& hexData(); }
namespace Fleece { const TextureTable& hexData(); }
namespace Knit { const TextureTable& hexData(); }
namespace Sheer { const TextureTable& hexData(); }
namespace Silk { const TextureTable& hexData(); }
namespace Towelling { const TextureTable& hexData(); }
namespace Woven { const TextureTable& hexData(); }

}  // namespace KyvSoftware::Graphics::Textures
