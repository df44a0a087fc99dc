#pragma once
// Hand-made node chunk bytes for the path reader tests.
#include <cstdint>
#include <initializer_list>

#include "draw/TestBytes.h"
#include "draw/Node.h"

namespace DrawTest {

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes U32Bytes(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

// A node chunk around the body; the length field counts the body and the header.
inline Bytes Chunk(std::uint16_t type, std::uint16_t version, const Bytes& body) {
  return Cat({{static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8),
               static_cast<std::uint8_t>(version), static_cast<std::uint8_t>(version >> 8)},
              U32Bytes(static_cast<std::uint32_t>(body.size() + 8)),
              body});
}

// The chunk's body: everything after its 8 header bytes.
inline Bytes BodyOf(const Bytes& chunk) { return Bytes(chunk.begin() + 8, chunk.end()); }

inline Bytes ChunkOf(const KyvSoftware::RorodIdev::CNode& node) {
  return Written([&](Stream& s) { node.WriteChunk(s); });
}

}  // namespace DrawTest
