#pragma once
// The file manager's thumbnailer of drawing files: "fyx-thumbnailer [-s SIZE] INPUT
// OUTPUT" writes a PNG picture of SIZE x SIZE pixels of the drawing in INPUT to OUTPUT,
// as the freedesktop thumbnail protocol asks of a thumbnailer command.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/thumbnails/ThumbnailPng.h"

namespace KyvSoftware::Thumbnailer {

inline constexpr std::uint32_t kDefaultSize = 600;  // when the host names no size
inline constexpr std::uint32_t kLargestSize = 1024;  // the protocol's largest thumbnails
inline constexpr std::uint64_t kLargestInput = 256ull << 20;

// The rendering entry points, replaceable so that tests can watch the buffers.
using PngEntryPoints = RorodIdev::ThumbnailPngEntryPoints;
PngEntryPoints DocumentPngEntryPoints();

// The command: 0 with OUTPUT replaced by a complete PNG; otherwise non-zero with one line
// of reason in error, OUTPUT as it was and no file left behind. Every buffer made is
// released exactly once.
int RunThumbnailer(const std::vector<std::string>& arguments, std::string& error,
                   const PngEntryPoints& entryPoints = DocumentPngEntryPoints());

}  // namespace KyvSoftware::Thumbnailer
