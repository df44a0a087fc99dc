#pragma once
// The thumbnail entry points as the program's own C++ callers hold them: replaceable, so
// that tests can watch the buffers, and a holder that releases a buffer exactly once.
#include <cstddef>
#include <cstdint>

#include "document/thumbnails/ThumbnailEntryPoints.h"

namespace KyvSoftware::RorodIdev {

struct ThumbnailPngEntryPoints {
  const unsigned char* (*make)(const unsigned char* bytes, std::size_t count, std::uint32_t width,
                               std::uint32_t height, std::uint32_t* pngLength);
  void (*release)(const unsigned char* png);
};

inline ThumbnailPngEntryPoints DocumentThumbnailPngEntryPoints() {
  return {KyvPdPngBytesFromFyxFileBytes, KyvPdFreePngBytes};
}

// Releases the buffer when it goes, also on an exception.
class ThumbnailPngBuffer {
 public:
  ThumbnailPngBuffer(const unsigned char* bytes, void (*release)(const unsigned char*))
      : m_bytes(bytes), m_release(release) {}
  ThumbnailPngBuffer(const ThumbnailPngBuffer&) = delete;
  ThumbnailPngBuffer& operator=(const ThumbnailPngBuffer&) = delete;
  ~ThumbnailPngBuffer() {
    if (m_bytes != nullptr) m_release(m_bytes);
  }
  const unsigned char* get() const { return m_bytes; }

 private:
  const unsigned char* m_bytes;
  void (*m_release)(const unsigned char*);
};

}  // namespace KyvSoftware::RorodIdev
