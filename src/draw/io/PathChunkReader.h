#pragma once
// The reading frame shared by the four path chunks: header, node fields, optional flags
// word, fill, line and curve records, bounded by the chunk's stored length.
#include <cstdint>

#include "draw/Curve.h"
#include "draw/PathBase.h"
#include "fundamentals/ArchiverStream.h"

namespace KyvSoftware::RorodIdev::Chunks {

struct PathChunkLayout {
  std::uint16_t type = 0;
  std::uint16_t minVersion = 0;  // versions outside [min, max] are skipped with kNoteSkipped
  std::uint16_t maxVersion = 0;
  bool rawMatrixInVersion0 = false;  // version 0 holds only the six matrix values
  bool flagsFromVersion2 = false;    // version 2 and up hold a u32 flags word after the node fields
};

// Answers kNoteCutShort for a header cut short, kStatusWrongChunk for another type
// (skipped by its length), kNoteSkipped for a version outside the layout's range
// (skipped), a fill or line error as it comes, kStatusBadRecord for a body that is cut
// short or runs past the chunk's stored end; otherwise the fill and line notes, with the
// stream at the chunk's end whatever the records consumed.
template <class States>
std::uint32_t ReadPathChunk(CPathBaseT<States>& path, IArchiverStream& stream, INodeReadInspector* inspector,
                            const PathChunkLayout& layout);

extern template std::uint32_t ReadPathChunk(CPathBaseT<StatesCornerNonCorner>&, IArchiverStream&,
                                            INodeReadInspector*, const PathChunkLayout&);
extern template std::uint32_t ReadPathChunk(CPathBaseT<StatesBezierPoint>&, IArchiverStream&, INodeReadInspector*,
                                            const PathChunkLayout&);

}  // namespace KyvSoftware::RorodIdev::Chunks
