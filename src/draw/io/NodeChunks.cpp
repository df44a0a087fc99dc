/*
 * Writes and reads the root chunk, whose body is the list of the root's children, and writes a
 * corner/curve path chunk without node flags. The root writer has a serial form and one that
 * renders stretches of children into separate memory streams on the shared pool, then joins them
 * in child order inside a single frame.
 */
#include "draw/io/NodeChunks.h"

#include <vector>

#include "draw/Root.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev::Chunks {

void WriteRootChunkV0(const CRoot& root, IArchiverStream& stream) {
  WriteChunkFrame(stream, {kChunkRoot, 0}, [&] { root.WriteKidsChunk(stream); });
}

void WriteRootChunkV0OnCores(const CRoot& root, IArchiverStream& stream) {
  // A stretch of children a piece: a few hundred microseconds of writing.
  constexpr std::size_t kStretch = 256;
  if (WorkPool::Shared().Threads() < 2 || root.GetKids().size() < 2 * kStretch) {
    WriteRootChunkV0(root, stream);
    return;
  }
  WriteChunkFrame(stream, {kChunkRoot, 0}, [&] {
    std::vector<const CNode*> kids;
    kids.reserve(root.GetKids().size());
    for (const auto& k : root.GetKids())
      if (k) kids.push_back(k.get());
    WritePackedUInteger(stream, static_cast<std::uint64_t>(kids.size()));
    // Each child's chunk measures its lengths from its own start: written apart, it is the
    // same bytes.
    std::vector<Archivers::MemoryStreamRW<>> parts((kids.size() + kStretch - 1) / kStretch);
    ForEachStretchOnCores(kids.size(), kStretch, [&](std::size_t from, std::size_t to) {
      // The index relies on stretches starting at multiples of 256: 600 children make three parts,
      // and the stretch from 512 fills part 2. With one part per stretch the writes need no lock.
      Archivers::MemoryStreamRW<>& part = parts[from / kStretch];
      for (std::size_t i = from; i < to; ++i) kids[i]->WriteChunk(part);
    });
    for (const Archivers::MemoryStreamRW<>& part : parts) {
      const std::vector<std::uint8_t>& bytes = part.Bytes();
      if (!bytes.empty()) stream.Write(bytes.data(), bytes.size());
    }
  });
}

RootChunkReadResult ReadRootChunkV0(CRoot& root, IArchiverStream& stream) {
  RootChunkReadResult result;
  ChunkHeader header;
  if (!ReadChunkHeader(stream, header) || header.type != kChunkRoot || header.version != 0) {
    result.error = kStatusWrongChunk;
    return result;
  }
  const std::uint32_t status = root.ReadKidsChunk(stream, nullptr);
  // One status carries both outcomes, so errors are sorted out first and a remaining non-zero
  // value is kept as notes.
  if (IsReadError(status))
    result.error = status;
  else if (status != 0)
    result.notes = status;
  return result;
}

void WriteCornerCurvePathWithoutFlags(const CPathBaseT<StatesCornerNonCorner>& path, ChunkTypeVersion typeVersion,
                                      IArchiverStream& stream) {
  WriteChunkFrame(stream, typeVersion, [&] {
    // ReadPathChunk can expect a flags word after this section from version 2 on, so typeVersion
    // must name a layout without one.
    path.WriteChunkBasic(stream);
    path.WriteFillLineAndCurves(stream);
  });
}

}  // namespace KyvSoftware::RorodIdev::Chunks
