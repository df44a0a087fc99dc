#include "draw/io/NodeChunks.h"

#include "draw/Root.h"

namespace KyvSoftware::RorodIdev::Chunks {

void WriteRootChunkV0(const CRoot& root, IArchiverStream& stream) {
  WriteChunkFrame(stream, {kChunkRoot, 0}, [&] { root.WriteKidsChunk(stream); });
}

void WriteCornerCurvePathWithoutFlags(const CPathBaseT<StatesCornerNonCorner>& path, ChunkTypeVersion typeVersion,
                                      IArchiverStream& stream) {
  WriteChunkFrame(stream, typeVersion, [&] {
    path.WriteChunkBasic(stream);
    path.WriteFillLineAndCurves(stream);
  });
}

}  // namespace KyvSoftware::RorodIdev::Chunks
