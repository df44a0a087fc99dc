#pragma once
// Zr3 files in and out of classic designs: one design or a list of them, through a byte
// stream, a stdio file, a path or a block of memory. Writing turns the designs into a
// tree of pattern nodes and writes it; reading parses the tree and turns it back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/CommonTypes.h"
#include "stitchformats/Design.h"
#include "stitchformats/zr3/PatternBase.h"
#include "stitchformats/zr3/PatternComposite.h"

namespace KyvSoftware::Zr3Lib {

// One design or one list of designs to write or to read into. A holder made from a
// const design serves writes only.
class CDesignHolder {
 public:
  // Thrown when the holder cannot serve a call.
  class BadAccess {};

  CDesignHolder() = default;
  explicit CDesignHolder(IDesign& design) : m_design(&design) {}
  explicit CDesignHolder(const IDesign& design) : m_design(const_cast<IDesign*>(&design)), m_readOnly(true) {}
  explicit CDesignHolder(std::vector<std::shared_ptr<IDesign>>& list) : m_list(&list) {}

  IDesign* GetDesign() const { return m_design; }
  std::vector<std::shared_ptr<IDesign>>* GetList() const { return m_list; }
  bool IsReadOnly() const { return m_readOnly; }

 private:
  IDesign* m_design = nullptr;
  std::vector<std::shared_ptr<IDesign>>* m_list = nullptr;
  bool m_readOnly = false;
};

// Origins are in tenths of a millimetre; null reads at (0, 0) and writes about the first
// stitch. fix00SubDesign nudges a design that starts exactly at the origin before writing
// and undoes the effect after reading. Results as in Zr3Results.h.
class CZR3ReadWrite : public CPatternBase {
 public:
  static constexpr char m_strKYV[] = "%kyv%";  // 5 bytes in the file, no terminator

  // A caller's stdio file, never closed.
  class FileAsStream final : public Archivers::FileStreamRW<> {
   public:
    explicit FileAsStream(std::FILE* file) : FileStreamRW(file, false) {}
  };
  // Reads its own copy of a caller's bytes; writing throws NotImplemented.
  class MemoryReadStream final : public IArchiverStream {
   public:
    class NotImplemented {};
    MemoryReadStream(const void* data, std::size_t size);
    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* data, std::size_t count) override;
    std::uint64_t GetPos() override { return m_pos; }
    void SetPos(std::uint64_t position) override { m_pos = position; }
    bool Flush() override { return true; }
    std::uint64_t GetSize() override { return m_bytes.size(); }
    bool IsEOF() override { return m_pos >= m_bytes.size(); }

   private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_pos = 0;
  };
  using MemoryWriteStream = Archivers::MemoryStreamRW<>;

  CZR3ReadWrite() = default;

  // The whole file: magic, version, producer and the root.
  unsigned SerializeRead(IArchiverStream& stream, std::uint8_t version) override;
  unsigned SerializeWrite(IArchiverStream& stream) const override;

  // Writing throws CDesignHolder::BadAccess for a holder with neither design nor list.
  unsigned WriteToStream(const CDesignHolder& holder, IArchiverStream& stream,
                         const CommonTypes::PointI* origin, bool fix00SubDesign);
  // 1 for a null file.
  unsigned WriteToFile(const CDesignHolder& holder, std::FILE* file, const CommonTypes::PointI* origin,
                       bool fix00SubDesign);
  // The file is written whole beside the path and then put in its place: a failure (1)
  // or nothing to write leaves what was there.
  unsigned WriteToFile(const CDesignHolder& holder, const wchar_t* path, const CommonTypes::PointI* origin,
                       bool fix00SubDesign);
  // On 0, data and size are set to a copy the caller frees with free(); otherwise both
  // stay as they were.
  unsigned WriteToMemory(const CDesignHolder& holder, void*& data, std::size_t& size,
                         const CommonTypes::PointI* origin, bool fix00SubDesign);

  // Reading throws CDesignHolder::BadAccess for a read-only holder or one with neither
  // design nor list. A critical result leaves the designs as they were.
  unsigned ReadFromStream(const CDesignHolder& holder, IArchiverStream& stream,
                          const CommonTypes::PointI* origin, bool fix00SubDesign);
  unsigned ReadFromFile(const CDesignHolder& holder, std::FILE* file, const CommonTypes::PointI* origin,
                        bool fix00SubDesign);
  unsigned ReadFromFile(const CDesignHolder& holder, const wchar_t* path, const CommonTypes::PointI* origin,
                        bool fix00SubDesign);
  unsigned ReadFromMemory(const CDesignHolder& holder, const void* data, std::size_t size,
                          const CommonTypes::PointI* origin, bool fix00SubDesign);

  const CPatternCompositeRoot& GetRoot() const { return *m_root; }
  std::uint8_t GetFileVersion() const { return m_fileVersion; }
  const std::wstring& GetProducer() const { return m_producer; }

 private:
  unsigned WriteToStreamImpl(const IDesign& design, IArchiverStream& stream, const CommonTypes::PointI* origin,
                             bool fix00SubDesign);
  unsigned WriteToStreamImpl(std::vector<std::shared_ptr<IDesign>>& list, IArchiverStream& stream,
                             const CommonTypes::PointI* origin, bool fix00SubDesign);
  unsigned ReadFromStreamImpl(IDesign& target, IArchiverStream& stream, const CommonTypes::PointI* origin,
                              bool fix00SubDesign);
  unsigned ReadFromStreamImpl(std::vector<std::shared_ptr<IDesign>>& list, IArchiverStream& stream,
                              const CommonTypes::PointI* origin, bool fix00SubDesign);
  unsigned WriteToBytes(const CDesignHolder& holder, std::vector<std::uint8_t>& bytes,
                        const CommonTypes::PointI* origin, bool fix00SubDesign);

  std::uint8_t m_fileVersion = 0;
  std::wstring m_producer;
  std::unique_ptr<CPatternCompositeRoot> m_root = std::make_unique<CPatternCompositeRoot>();
};

// A file read as one design (origin (0, 0), clean-up on); null unless the result is 0.
std::unique_ptr<IDesign> Load(const char* path);
// The design written (origin (0, 0), nudge on) whole beside the path and put in its
// place; false, and what was there kept, on any failure.
bool Save(const char* path, const IDesign& design);

void OffsetDesign(IDesign& design, CommonTypes::PointI offset);

// After reading a design that starts exactly at origin, each colour change moves onto
// the first stitch of its block; the stitches are appended to what target holds, their
// colours counted on from its colours. Any other source is copied over the target; a
// source without stitches leaves it alone.
void Cleanup00SubDesignFromRead(const IDesign& source, IDesign& target, CommonTypes::PointI origin);
// Copies the source into the target, its first stitch moved by one unit off (0, 0) when
// it lies there, toward the design; a source without stitches leaves the target alone.
void Nudge00SubDesignForWrite(const IDesign& source, IDesign& target);

}  // namespace KyvSoftware::Zr3Lib
