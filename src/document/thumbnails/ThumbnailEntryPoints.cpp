/*
 * Loads a drawing document from bytes in memory, renders it at the requested pixel size and hands
 * the PNG over a C interface as a bare pointer. The rendering step reports its failures as an
 * empty vector or an exception, and the exported function turns both into null. A successful
 * result moves into a process-wide list, which owns it until the release function finds the entry
 * by its address. The list's mutex is held only while the list is used, so it does not make one
 * rendering wait for another.
 */
#include "document/thumbnails/ThumbnailEntryPoints.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "document/DocumentFile.h"
#include "draw/Matrix3x3.h"
#include "draw/NodeAlgorithms.h"
#include "draw/render/DrawRenderer.h"
#include "draw/render/PlatformBitmapRenderer.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/ScopeGuard.h"
#include "fundamentals/Synchronized.h"
#include "graphics/ImageIO.h"

namespace {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

// One handed-out PNG file; the address is what the caller received.
struct Cache {
  // Owned through a pointer so that a release can take the bytes out of the entry without copying
  // them or moving them in memory.
  std::unique_ptr<std::vector<unsigned char>> bytes;
  const unsigned char* address = nullptr;
};

// Buffers stay here, and valid, until freed or the process ends.
Synchronized<std::list<Cache>> g_cache;

std::vector<unsigned char> RenderPng(const unsigned char* fileBytes, std::uint32_t count, std::uint32_t width,
                                     std::uint32_t height) {
  Archivers::MemoryStreamRW<> stream(std::vector<std::uint8_t>(fileBytes, fileBytes + count));
  const LoadLXFFResult loaded = LoadLXFF(stream, LoadLXFFParams{true, true, FixUnexpectedStylesDocumentLoad});
  if (loaded.error || !loaded.root) return {};

  const CommonTypes::RectF box = GetBBoxRecurse(loaded.root.get(), true, CMatrix3x3());
  // An empty drawing has no picture; neither has one whose box is not a number.
  if (!(box.width >= 1 && box.height >= 1) || !std::isfinite(box.width) || !std::isfinite(box.height) ||
      !std::isfinite(box.x) || !std::isfinite(box.y))
    return {};

  const PlatformBitmapRenderer renderer = MakePlatformBitmapRenderer();
  renderer.saveState();
  // Restores the state on every way out, exceptions included. Being declared before the bitmap and
  // the context, it runs after both are gone.
  ScopeGuard restore(renderer.restoreState);

  // Fitted with 3 pixels to spare across each direction, refined twice.
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  // The margin is 3 pixels turned into document units, which depends on the scale being sought,
  // hence the repetition. For 100 x 100 pixels and a box of 1000 x 500, s0 is 0.1 and m1 is 30, s1
  // is about 0.0971 and m2 about 30.9, and s is about 0.0970: the box becomes 97 pixels wide.
  const float s0 = std::min(H / box.height, W / box.width);
  const float m1 = 3 / s0;
  const float s1 = std::min(H / (box.height + m1), W / (box.width + m1));
  const float m2 = 3 / s1;
  const float s = std::min(W / (box.width + m2), H / (box.height + m2));

  DrawRendererSettings settings;
  settings.scaleX = settings.scaleY = s;
  // Puts the centre of the box at the centre of the picture. If that box starts at x = 200, its
  // centre is 700 and the offset about -17.9, so its edges land at 1.5 and 98.5 pixels.
  settings.offsetX = W * 0.5f - (box.x + box.width * 0.5f) * s;
  settings.offsetY = H * 0.5f - (box.y + box.height * 0.5f) * s;
  std::unique_ptr<Graphics::CColourMap32bit> bitmap;
  {
    std::unique_ptr<IGraphicsContext> context = renderer.makeContextOnBitmap(
        {static_cast<std::int32_t>(std::min<std::uint32_t>(width, INT32_MAX)),
         static_cast<std::int32_t>(std::min<std::uint32_t>(height, INT32_MAX))},
        settings);
    if (!context) return {};
    DrawFromRoot(*context, *loaded.root, nullptr, EDrawStyle::Normal, {}, nullptr);
    bitmap = renderer.extractBitmap(*context);
  }
  // A side above INT32_MAX was clamped for the context but turns negative in this cast, so the
  // sizes differ and the picture is refused. The loop below relies on the match, as it reads width
  // x height pixels.
  if (!bitmap || bitmap->GetData() == nullptr ||
      bitmap->GetSize() != CommonTypes::SizeI{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)})
    return {};

  // The map keeps red in the first byte of a pixel, the encoder takes blue first.
  const std::size_t pixels = std::size_t{width} * height;
  std::vector<unsigned char> argb(pixels * 4);
  const std::uint32_t* p = bitmap->GetData();
  for (std::size_t i = 0; i < pixels; ++i) {
    // A pixel of 0x80332211 has red 0x11, green 0x22, blue 0x33 and alpha 0x80, and is written as
    // the bytes 33 22 11 80.
    argb[4 * i + 0] = static_cast<unsigned char>(p[i] >> 16);
    argb[4 * i + 1] = static_cast<unsigned char>(p[i] >> 8);
    argb[4 * i + 2] = static_cast<unsigned char>(p[i]);
    argb[4 * i + 3] = static_cast<unsigned char>(p[i] >> 24);
  }
  return Graphics::MakeImageIO()->EncodedPngBytesFromARGB(width, height, argb.data(), width * 4,
                                                          bitmap->IsPremultiplied(), {});
}

}  // namespace

extern "C" const unsigned char* KyvPdPngBytesFromFyxFileBytes(const unsigned char* fileBytes, std::size_t count,
                                                              std::uint32_t width, std::uint32_t height,
                                                              std::uint32_t* pngLength) {
  if (fileBytes == nullptr || pngLength == nullptr) return nullptr;
  // Nothing may leave through the C interface, memory exhaustion included.
  try {
    std::vector<unsigned char> png = RenderPng(fileBytes, static_cast<std::uint32_t>(count), width, height);
    if (png.empty()) return nullptr;
    auto held = std::make_unique<std::vector<unsigned char>>(std::move(png));
    // Address and length are read before the push, which empties this pointer.
    const unsigned char* address = held->data();
    const std::uint32_t length = static_cast<std::uint32_t>(held->size());
    const std::lock_guard<std::mutex> lock(g_cache.mutex);
    // Adding to the list can throw, so the caller's length is written only afterwards and stays
    // untouched on failure.
    g_cache.value.push_back(Cache{std::move(held), address});
    *pngLength = length;
    return address;
  } catch (...) {
    return nullptr;
  }
}

extern "C" void KyvPdFreePngBytes(const unsigned char* pngBytes) {
  if (pngBytes == nullptr) return;
  std::unique_ptr<std::vector<unsigned char>> released;  // freed outside the lock
  {
    const std::lock_guard<std::mutex> lock(g_cache.mutex);
    auto& list = g_cache.value;
    // Addresses are only compared, never read through, so an unknown pointer simply finds no
    // entry.
    const auto it = std::find_if(list.begin(), list.end(), [pngBytes](const Cache& c) { return c.address == pngBytes; });
    if (it == list.end()) return;
    // Taken out before the erase, which would otherwise free the buffer while the lock is held.
    released = std::move(it->bytes);
    list.erase(it);
  }
}
