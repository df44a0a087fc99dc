#pragma once
// The file manager's thumbnailer of drawing files: "fyx-thumbnailer [-s SIZE] INPUT
// OUTPUT" writes a PNG picture of SIZE x SIZE pixels of the drawing in INPUT to OUTPUT,
// as the freedesktop thumbnail protocol asks of a thumbnailer command.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KyvSoftware::Thumbnailer {

inline constexpr std::uint32_t kDefaultSize = 600;  // when the host names no size
inline constexpr std::uint32_t kLargestSize = 1024;  // the protocol's largest thumbnails
inline constexpr std::uint64_t kLargestInput = 256ull << 20;

// The rendering entry points, replaceable so that tests can watch the buffers.
struct PngEntryPoints {
  const unsigned char* (*make)(const unsigned char* bytes, std::size_t count, std::uint32_t width,
                               std::uint32_t height, std::uint32_t* pngLength);
  void (*release)(const unsigned char* png);
};
PngEntryPoints DocumentPngEntryPoints();

// The command: 0 with OUTPUT replaced by a complete PNG; otherwise non-zero with one line
// of reason in error, OUTPUT as it was and no file left behind. Every buffer made is
// released exactly once.
int RunThumbnailer(const std::vector<std::string>& arguments, std::string& error,
                   const PngEntryPoints& entryPoints = DocumentPngEntryPoints());

}  // namespace KyvSoftware::Thumbnailer
