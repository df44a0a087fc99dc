#pragma once
// What every stitch-file reader checks before it decodes: that the bytes are not those of
// a design-object container file, and that its counts stay within the load limits.
#include <cstddef>

#include "fundamentals/ArchiverStream.h"

namespace KyvSoftware::StitchFormats {

// At most this many leading bytes of a stream are searched for container data.
inline constexpr std::size_t kCanFileProbeLength = 1024;
inline constexpr int kMaxLoadStitchCount = 5000000;
inline constexpr int kMaxLoadColourCount = 2000;

// True when the container's colour-change class name "SColourStitch" occurs in the bytes.
bool IsCanFileData(const char* data, std::size_t length);
// The same test over the stream's first kCanFileProbeLength bytes, or fewer when the
// stream is shorter; the stream position is left as it was.
bool IsCanFileData(IArchiverStream& stream);

// 0 to kMaxLoadStitchCount stitch commands.
bool ValidateStitchCount(int n);
// 0 to kMaxLoadColourCount colours.
bool ValidateNumCols(int n);

}  // namespace KyvSoftware::StitchFormats
