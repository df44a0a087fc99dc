#include "draw/io/NodeChunks.h"

#include "draw/Root.h"

namespace KyvSoftware::RorodIdev::Chunks {

void WriteRootChunkV0(const CRoot& root, IArchiverStream& stream) {
  WriteChunkFrame(stream, {kChunkRoot, 0}, [&] { root.WriteKidsChunk(stream); });
}

RootChunkReadResult ReadRootChunkV0(CRoot& root, IArchiverStream& stream) {
  RootChunkReadResult result;
  ChunkHeader header;
  if (!ReadChunkHeader(stream, header) || header.type != kChunkRoot || header.version != 0) {
    result.error = kStatusWrongChunk;
    return result;
  }
  const std::uint32_t status = root.ReadKidsChunk(stream, nullptr);
  if (IsReadError(status))
    result.error = status;
  else if (status != 0)
    result.notes = status;
  return result;
}

void WriteCornerCurvePathWithoutFlags(const CPathBaseT<StatesCornerNonCorner>& path, ChunkTypeVersion typeVersion,
                                      IArchiverStream& stream) {
  WriteChunkFrame(stream, typeVersion, [&] {
    path.WriteChunkBasic(stream);
    path.WriteFillLineAndCurves(stream);
  });
}

}  // namespace KyvSoftware::RorodIdev::Chunks
