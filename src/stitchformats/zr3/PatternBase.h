#pragma once
// The class blocks of Zr3 files and the base of the pattern nodes that read and write
// them. A block is a 16-bit class id, a version byte and a 32-bit length of the body that
// follows, so that readers can step over blocks they do not expect.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "stitchformats/Design.h"
#include "stitchformats/zr3/Zr3Results.h"

namespace KyvSoftware::Zr3Lib {

// Who wrote a file; the producer text is "Produced by " and this name.
inline constexpr wchar_t kProducerMakerName[] = L"Kyv Software";

enum Zr3ClassId : int {
  kClassRoot = 2,
  kClassDesign = 3,
  kClassSequence = 4,
  kClassStitchBlock = 5,
  kClassFontCharacter = 17,
  kClassEmbText = 19,
  kClassEmbeddedSpx = 34,
};

struct CPatternClassHeader {
  std::uint16_t classId = 0;
  std::uint8_t version = 0;
  std::uint32_t length = 0;
  std::uint64_t end = 0;  // in memory only: the position after the length field plus length
};

// Frames one written block: writes the header with a length of 0, and on leaving the
// scope the length of what was written since, then returns to the end.
class CWriteClassInfoBlock {
 public:
  CWriteClassInfoBlock(IArchiverStream* stream, const CPatternClassHeader& header);
  ~CWriteClassInfoBlock();
  CWriteClassInfoBlock(const CWriteClassInfoBlock&) = delete;
  CWriteClassInfoBlock& operator=(const CWriteClassInfoBlock&) = delete;

 private:
  IArchiverStream* m_stream;
  std::uint64_t m_lengthAt;
  std::uint64_t m_bodyAt;
};

class CPatternBase {
 public:
  using Children = std::vector<std::unique_ptr<CPatternBase>>;

  CPatternBase() = default;
  virtual ~CPatternBase() = default;
  CPatternBase(const CPatternBase&) = delete;
  CPatternBase& operator=(const CPatternBase&) = delete;

  // The result of reading the block's body, the stream standing after its header.
  virtual unsigned SerializeRead(IArchiverStream& stream, std::uint8_t version) = 0;
  // The whole block, header included.
  virtual unsigned SerializeWrite(IArchiverStream& stream) const = 0;
  virtual int GetClassID() const { return -1; }

  // Throws Archivers::ReadRanOutOfBytes when the header is cut off.
  static void ReadClassInfo(IArchiverStream& stream, CPatternClassHeader& header);
  static void SkipClass(IArchiverStream& stream, const CPatternClassHeader& header);
  // Merges non-empty notes into the design's.
  static void AddNotes(const std::wstring& notes, IDesign& design);
  static std::wstring GetProducerString();

  void CleanSubclasses() { m_children.clear(); }
  const Children& GetChildren() const { return m_children; }
  std::uint8_t GetFractionBits() const { return m_fractionBits; }
  void SetFractionBits(std::uint8_t bits) { m_fractionBits = bits; }

 protected:
  // Runs a read, turning bytes that run out into a failed read.
  static unsigned GuardedRead(const std::function<unsigned()>& read);

  // Reads count child blocks. The reader gets each block's view of the stream and its
  // header, and may make the node; a node that is accepted is appended with this node's
  // fraction-bit count. A critical result, or a header cut off, ends the reading with the
  // largest warning so far; otherwise the largest result is answered. The stream is left
  // at the end of the last block read.
  enum class Acceptance {
    kClean,      // only a node whose result is 0
    kUsable,     // a node with a warning, holding what it needs (HasRequiredDirectSubclassCount)
  };
  using ChildReader = std::function<unsigned(IArchiverStream& block, const CPatternClassHeader& header,
                                             std::unique_ptr<CPatternBase>& node)>;
  unsigned ReadChildren(IArchiverStream& stream, std::uint16_t count, Acceptance acceptance,
                        const ChildReader& reader);
  // Reads count blocks of the one kind expected, made by make: another id gives 2, another
  // version 3; only clean nodes are kept.
  unsigned ReadChildrenOfKind(IArchiverStream& stream, std::uint16_t count, int classId,
                              const std::function<std::unique_ptr<CPatternBase>()>& make);

  Children m_children;
  std::uint8_t m_fractionBits = 12;
};

// Every class of the format is read in version 0 only.
inline bool IsValidVersion(const CPatternClassHeader& header) { return header.version == 0; }

// True for an embedded stitch-point node, else when the node has a child.
bool HasRequiredDirectSubclassCount(const CPatternBase& node);

}  // namespace KyvSoftware::Zr3Lib
