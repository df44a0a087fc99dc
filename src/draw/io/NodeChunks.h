#pragma once
// Whole-drawing and path chunk writers over the node chunk format.
#include "draw/ChunkIO.h"
#include "draw/Curve.h"
#include "draw/PathBase.h"
#include "fundamentals/ArchiverStream.h"

namespace KyvSoftware::RorodIdev {
class CRoot;
}

namespace KyvSoftware::RorodIdev::Chunks {

// The root chunk, type 257 version 0: the root's kids section only.
void WriteRootChunkV0(const CRoot& root, IArchiverStream& stream);

// One whole chunk of a corner/curve path under the given type and version: basic
// section, fill, line, curve count and the curve records in packed form. No node flags.
void WriteCornerCurvePathWithoutFlags(const CPathBaseT<StatesCornerNonCorner>& path, ChunkTypeVersion typeVersion,
                                      IArchiverStream& stream);

}  // namespace KyvSoftware::RorodIdev::Chunks
