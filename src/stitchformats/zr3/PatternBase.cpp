/*
 * Frames class blocks on writing and walks them on reading. The writer puts down a length of 0 and
 * fills it in once the body is complete. The reader takes each header, gives the child a view that
 * ends with its block, and then moves to that end whatever the child did. Bytes that run out
 * travel as an exception, which GuardedRead turns into a result and which ends the child loop when
 * it hits a header.
 */
#include "stitchformats/zr3/PatternBase.h"

#include <algorithm>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/DesignNotes.h"
#include "stitchformats/zr3/BlockStream.h"
#include "stitchformats/zr3/Zr3Values.h"

namespace KyvSoftware::Zr3Lib {

CWriteClassInfoBlock::CWriteClassInfoBlock(IArchiverStream* stream, const CPatternClassHeader& header)
    : m_stream(stream) {
  Write(*m_stream, header.classId);
  Write(*m_stream, header.version);
  // The positions on both sides of the length field are kept. A block begun at 100 has its length
  // at 103, after two bytes of id and one of version, and its body at 107.
  m_lengthAt = m_stream->GetPos();
  Write(*m_stream, std::uint32_t{0});
  m_bodyAt = m_stream->GetPos();
}

CWriteClassInfoBlock::~CWriteClassInfoBlock() {
  // Runs when the scope is left, so inner blocks are finished before the outer length is taken. A
  // body from 107 to 150 gets the length 43. The stream must be able to go back and overwrite.
  const std::uint64_t end = m_stream->GetPos();
  m_stream->SetPos(m_lengthAt);
  Write(*m_stream, static_cast<std::uint32_t>(end - m_bodyAt));
  m_stream->SetPos(end);
}

void CPatternBase::ReadClassInfo(IArchiverStream& stream, CPatternClassHeader& header) {
  Read(stream, header.classId);
  Read(stream, header.version);
  Read(stream, header.length);
  // Taken after all three fields are read, so the position is the start of the body. The end may
  // lie beyond the stream; BlockStream limits it.
  header.end = stream.GetPos() + header.length;
}

void CPatternBase::SkipClass(IArchiverStream& stream, const CPatternClassHeader& header) {
  stream.SetPos(header.end);
}

void CPatternBase::AddNotes(const std::wstring& notes, IDesign& design) {
  if (!notes.empty()) design.SetDesignNotes(MakeMergedNotes(design.GetDesignNotes(), notes, true));
}

std::wstring CPatternBase::GetProducerString() { return std::wstring(L"Produced by ") + kProducerMakerName; }

// Only running out of bytes is caught here, other exceptions pass through. Members filled before
// the throw keep their new values.
unsigned CPatternBase::GuardedRead(const std::function<unsigned()>& read) {
  try {
    return read();
  } catch (const Archivers::ReadRanOutOfBytes&) {
    return kZr3Malformed;
  }
}

unsigned CPatternBase::ReadChildren(IArchiverStream& stream, std::uint16_t count, Acceptance acceptance,
                                    const ChildReader& reader) {
  unsigned running = kZr3Ok;
  for (std::uint16_t i = 0; i < count; ++i) {
    CPatternClassHeader header;
    try {
      ReadClassInfo(stream, header);
    } catch (const Archivers::ReadRanOutOfBytes&) {
      // Fewer blocks than the count announced is no failure in itself: the children read so far
      // stay.
      return running;
    }
    BlockStream block(stream, header.end);
    std::unique_ptr<CPatternBase> node;
    const unsigned result = reader(block, header, node);
    // Under kUsable a node needs its content even with a result of 0, so a design record without
    // stitch blocks is dropped.
    const bool accepted = node && (acceptance == Acceptance::kClean
                                       ? result == kZr3Ok
                                       : !Private::IsCriticalError(result) &&
                                             HasRequiredDirectSubclassCount(*node));
    // Whatever the child read, the next one starts where its block ends.
    stream.SetPos(block.GetSize());
    if (accepted) {
      node->SetFractionBits(m_fractionBits);
      m_children.push_back(std::move(node));
    }
    // The critical result itself is not answered, so one broken block does not cost the siblings
    // before it. Results 0, 2 and then a critical one give 2.
    if (Private::IsCriticalError(result)) return running;
    running = std::max(running, result);
  }
  return running;
}

unsigned CPatternBase::ReadChildrenOfKind(IArchiverStream& stream, std::uint16_t count, int classId,
                                          const std::function<std::unique_ptr<CPatternBase>()>& make) {
  return ReadChildren(stream, count, Acceptance::kClean,
                      [&](IArchiverStream& block, const CPatternClassHeader& header,
                          std::unique_ptr<CPatternBase>& node) -> unsigned {
                        // Refusing before make runs leaves node null, and the block is stepped
                        // over.
                        if (header.classId != classId) return kZr3Unexpected;
                        if (!IsValidVersion(header)) return kZr3OtherVersion;
                        node = make();
                        return node->SerializeRead(block, header.version);
                      });
}

bool HasRequiredDirectSubclassCount(const CPatternBase& node) {
  // An embedded stitch-point node holds its points itself and has no children to count.
  return node.GetClassID() == kClassEmbeddedSpx || !node.GetChildren().empty();
}

}  // namespace KyvSoftware::Zr3Lib
