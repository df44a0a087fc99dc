#pragma once
// Whole-drawing and path chunk writers over the node chunk format.
#include "draw/ChunkIO.h"
#include "draw/Curve.h"
#include "draw/PathBase.h"
#include "fundamentals/ArchiverStream.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {
class CRoot;
}

namespace KyvSoftware::RorodIdev::Chunks {

// The root chunk, type 257 version 0: the root's kids section only.
void WriteRootChunkV0(const CRoot& root, IArchiverStream& stream);
// The same bytes, the chunks of the root's children written a stretch at a time on the
// process's pool and laid in order; on a pool of one thread, WriteRootChunkV0 itself. The
// children are only read, on several threads at once.
void WriteRootChunkV0OnCores(const CRoot& root, IArchiverStream& stream);

// No error on success; notes when the children reader gathered any (a child skipped, a
// child list cut short: the children read so far are kept).
struct RootChunkReadResult {
  optional<std::uint32_t> error;
  optional<std::uint32_t> notes;
};

// Reads a root chunk into the given empty root. A header cut short, another type or
// another version is error kStatusWrongChunk and is not skipped; a child's error is
// passed on as it comes.
RootChunkReadResult ReadRootChunkV0(CRoot& root, IArchiverStream& stream);

// One whole chunk of a corner/curve path under the given type and version: basic
// section, fill, line, curve count and the curve records in packed form. No node flags.
void WriteCornerCurvePathWithoutFlags(const CPathBaseT<StatesCornerNonCorner>& path, ChunkTypeVersion typeVersion,
                                      IArchiverStream& stream);

}  // namespace KyvSoftware::RorodIdev::Chunks
