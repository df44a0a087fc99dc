#pragma once
// Thumbnails of drawing document files for other modules, which bind to these names:
// document file bytes in, PNG file bytes of a picture of the drawing out, and their
// release. Both may be called from any thread.
#include <cstddef>
#include <cstdint>

extern "C" {

// A PNG picture of exactly width x height pixels showing the whole drawing, centred and
// fitted with about 3 pixels to spare across each direction. Only the low 32 bits of
// count are used; the bytes are copied, not kept. The result stays valid until given to
// KyvPdFreePngBytes, and *pngLength receives its size. Null, *pngLength untouched, for
// bytes that are no readable document, a drawing narrower or lower than 1 tenth of a
// millimetre, a size that cannot be rendered, a null argument or a failed encoding.
const unsigned char* KyvPdPngBytesFromFyxFileBytes(const unsigned char* fileBytes, std::size_t count,
                                                   std::uint32_t width, std::uint32_t height,
                                                   std::uint32_t* pngLength);

// Releases a result of KyvPdPngBytesFromFyxFileBytes; any other address (null, already
// freed, foreign) is ignored.
void KyvPdFreePngBytes(const unsigned char* pngBytes);
}
