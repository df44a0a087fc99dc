#include "draw/io/PathChunkReader.h"

#include "draw/CardinalPath.h"
#include "draw/ChunkIO.h"
#include "draw/DrawingRange.h"

namespace KyvSoftware::RorodIdev::Chunks {

template <class States>
std::uint32_t ReadPathChunk(CPathBaseT<States>& path, IArchiverStream& stream, INodeReadInspector* inspector,
                            const PathChunkLayout& layout) {
  ChunkHeader header;
  if (!ReadChunkHeader(stream, header)) return kNoteCutShort;
  if (inspector != nullptr) inspector->OnChunkHeader(header.type, header.version);
  if (header.type != layout.type) {
    SkipChunk(stream, header);
    return kStatusWrongChunk;
  }
  if (header.version < layout.minVersion || header.version > layout.maxVersion)
    return SkipChunk(stream, header) ? kNoteSkipped : kStatusWrongChunk;
  // A length that does not even cover the header bounds nothing.
  if (header.length < 8) return kStatusBadRecord;

  if (header.version == 0 && layout.rawMatrixInVersion0) {
    for (int i = 0; i < 6; ++i)
      if (!ReadF32(stream, path.GetMatrix()[i])) return kStatusBadRecord;
  } else if (!path.ReadChunkBasic(stream)) {
    return kStatusBadRecord;
  }
  if (!IsFiniteTransform(path.GetMatrix())) return kStatusBadRecord;
  if (layout.flagsFromVersion2 && header.version >= 2) {
    std::uint32_t flags = 0;
    if (!ReadU32(stream, flags)) return kStatusBadRecord;
    // Only the stored marker is written; other bits (selection among them) never come
    // from a file.
    path.SetFlags(flags & kNodeFlagStoredMarker);
  }

  const std::uint32_t status = path.ReadFillLineAndCurves(stream, header.End());
  if (IsReadError(status)) return status;
  // Records that ran into the next chunk mean the stored length or the records are wrong.
  if (stream.GetPos() > header.End()) return kStatusBadRecord;
  stream.SetPos(header.End());
  return NotesOf(status);
}

template std::uint32_t ReadPathChunk(CPathBaseT<StatesCornerNonCorner>&, IArchiverStream&, INodeReadInspector*,
                                     const PathChunkLayout&);
template std::uint32_t ReadPathChunk(CPathBaseT<StatesBezierPoint>&, IArchiverStream&, INodeReadInspector*,
                                     const PathChunkLayout&);

}  // namespace KyvSoftware::RorodIdev::Chunks
