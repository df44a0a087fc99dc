/*
 * Turns designs into a tree of pattern nodes under m_root and serializes it, or parses such a tree
 * and extracts designs from it. The public calls for files, paths and memory wrap their source or
 * target as a stream and meet in WriteToStream or ReadFromStream, which choose the single-design
 * or list version by what the holder contains. When writing, m_producer and m_root must be filled
 * before SerializeWrite runs; when reading, SerializeRead must succeed before anything is
 * extracted, offset and passed to the caller. Writes to a path build all bytes in memory first, so
 * a failed conversion never reaches the disk.
 */
#include "stitchformats/zr3/ZR3ReadWrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "fundamentals/FileAccess.h"
#include "fundamentals/TextEncoding.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/zr3/BlockStream.h"
#include "stitchformats/zr3/Sanitize.h"
#include "stitchformats/zr3/Zr3Values.h"

namespace KyvSoftware::Zr3Lib {

using CommonTypes::PointI;

namespace {

// Load and Save pass its address. For a write this differs from a null origin, which places the
// design about its first stitch.
constexpr PointI kOrigin{0, 0};

// Writes the bytes to a new file beside path and renames it over path, so that a failed
// write leaves what was there. The new file takes the old one's permissions.
bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Shared by all threads, so two writes in one process get different names: process 812 writing
  // a.zr3 may use a.zr3.tmp-812-0 and then a.zr3.tmp-812-1.
  static std::atomic<unsigned> counter{0};
  std::string temporary;
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
    temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // The x makes fopen fail when the name exists instead of truncating a file that belongs to
    // someone else.
    file = std::fopen(temporary.c_str(), "wbx");
    // Only a taken name is worth another try; a missing directory, for instance, would fail all
    // 100 times.
    if (file == nullptr && errno != EEXIST) return false;
  }
  if (file == nullptr) return false;
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    ::fchmod(::fileno(file), existing.st_mode & 07777);
  // In these four steps the call stands before "&& ok", so it runs even after an earlier failure
  // and the file is closed in every case. The flush must precede fsync, which sees only what has
  // left the stdio buffer, and the rename waits for all of them, so path never names a
  // half-written file.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  ok = ::fsync(::fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace

// Streams.

CZR3ReadWrite::MemoryReadStream::MemoryReadStream(const void* data, std::size_t size)
    : m_bytes(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + (data ? size : 0)) {}

std::size_t CZR3ReadWrite::MemoryReadStream::Read(void* buffer, std::size_t count) {
  return Archivers::ReadFromBytes(m_bytes.data(), m_bytes.size(), m_pos, buffer, count);
}

std::size_t CZR3ReadWrite::MemoryReadStream::Write(const void*, std::size_t) { throw NotImplemented{}; }

// The file.

unsigned CZR3ReadWrite::SerializeRead(IArchiverStream& stream, std::uint8_t) {
  // A read replaces the whole tree, so that nothing of an earlier file is extracted.
  m_root = std::make_unique<CPatternCompositeRoot>();
  char magic[5] = {};
  // A file too short for the magic counts as not Zr3: three bytes give 6, while a file that ends
  // right after the magic gives 5 from the catch below.
  if (stream.Read(magic, sizeof magic) != sizeof magic || std::memcmp(magic, m_strKYV, sizeof magic) != 0)
    return kZr3NotZr3;
  CPatternClassHeader header;
  try {
    Read(stream, m_fileVersion);
    if (m_fileVersion != 0) return kZr3NoContent;
    Read(stream, m_producer);
    ReadClassInfo(stream, header);
  } catch (const Archivers::ReadRanOutOfBytes&) {
    return kZr3Malformed;
  }
  // Stands when the first block is not a root. A root of another version gives 3 instead, and a
  // readable root gives its own result.
  unsigned result = kZr3Unexpected;
  if (header.classId == kClassRoot) {
    result = kZr3OtherVersion;
    if (IsValidVersion(header)) {
      BlockStream block(stream, header.end);
      result = m_root->SerializeRead(block, header.version);
      // Only 2 and 3 go on to the check for children; success and critical results are final here.
      if (result != kZr3Unexpected && result != kZr3OtherVersion) return result;
    }
  }
  // A warning promises usable content, so with no children under the root it becomes the critical
  // 4, and callers stop before extracting.
  return m_root->GetChildren().empty() ? static_cast<unsigned>(kZr3NoContent) : result;
}

// The order must match SerializeRead. The version is typed as one byte because a plain 0 would
// select the four-byte Write, and it must be 0 because the reader refuses other values.
unsigned CZR3ReadWrite::SerializeWrite(IArchiverStream& stream) const {
  Write(stream, m_strKYV, 5);
  Write(stream, std::uint8_t{0});
  Write(stream, m_producer);
  return m_root->SerializeWrite(stream);
}

// Writing.

unsigned CZR3ReadWrite::WriteToStreamImpl(const IDesign& design, IArchiverStream& stream, const PointI* origin,
                                          bool fix00SubDesign) {
  // Holds the nudged copy, since the caller's design is const; it has to outlive work, which may
  // point to it.
  CSimpleDesign nudged;
  const IDesign* work = &design;
  if (fix00SubDesign) {
    Nudge00SubDesignForWrite(design, nudged);
    work = &nudged;
  }
  // Also covers the nudged case: a source without stitches leaves nudged empty.
  if (work->GetStitchCount() == 0) return kZr3OtherVersion;
  m_producer = GetProducerString();
  // A failed conversion returns before the first byte goes to the stream.
  if (!m_root->Load(*work, origin, true)) return kZr3Unexpected;
  SerializeWrite(stream);
  return kZr3Ok;
}

unsigned CZR3ReadWrite::WriteToStreamImpl(std::vector<std::shared_ptr<IDesign>>& list, IArchiverStream& stream,
                                          const PointI* origin, bool fix00SubDesign) {
  std::vector<std::shared_ptr<IDesign>> working;
  if (fix00SubDesign) {
    working.reserve(list.size());
    for (const auto& entry : list) {
      auto nudged = std::make_shared<CSimpleDesign>();
      // A null entry becomes an empty design, which the loop below passes over.
      if (entry) Nudge00SubDesignForWrite(*entry, *nudged);
      working.push_back(std::move(nudged));
    }
  } else {
    // The caller's designs themselves: their empty colour blocks go.
    working = list;
  }
  // With the nudge on, this changes only the copies made above. Otherwise it edits the caller's
  // designs, but working is a separate list, so the caller's own list keeps its entries, even
  // those dropped here.
  StitchAlgorithms::Sanitize(working);
  m_producer = GetProducerString();
  bool first = true;
  for (const auto& design : working) {
    if (!design || design->GetStitchCount() == 0) continue;
    // first stays true until a design has been loaded, so null or stitchless entries at the front
    // do not use it up. If it is still true after the loop, there was nothing to write.
    if (!m_root->Load(*design, origin, first)) return kZr3Unexpected;
    first = false;
  }
  if (first) return kZr3OtherVersion;
  SerializeWrite(stream);
  return kZr3Ok;
}

unsigned CZR3ReadWrite::WriteToStream(const CDesignHolder& holder, IArchiverStream& stream, const PointI* origin,
                                      bool fix00SubDesign) {
  if (const IDesign* design = holder.GetDesign()) return WriteToStreamImpl(*design, stream, origin, fix00SubDesign);
  if (auto* list = holder.GetList()) return WriteToStreamImpl(*list, stream, origin, fix00SubDesign);
  throw CDesignHolder::BadAccess{};
}

unsigned CZR3ReadWrite::WriteToFile(const CDesignHolder& holder, std::FILE* file, const PointI* origin,
                                    bool fix00SubDesign) {
  if (file == nullptr) return kZr3NoFile;
  FileAsStream stream(file);
  return WriteToStream(holder, stream, origin, fix00SubDesign);
}

unsigned CZR3ReadWrite::WriteToBytes(const CDesignHolder& holder, std::vector<std::uint8_t>& bytes,
                                     const PointI* origin, bool fix00SubDesign) {
  MemoryWriteStream stream;
  const unsigned result = WriteToStream(holder, stream, origin, fix00SubDesign);
  // Moved out whatever the result, so callers must check the result before they use the bytes.
  bytes = std::move(stream.Bytes());
  return result;
}

unsigned CZR3ReadWrite::WriteToFile(const CDesignHolder& holder, const wchar_t* path, const PointI* origin,
                                    bool fix00SubDesign) {
  std::vector<std::uint8_t> bytes;
  const unsigned result = WriteToBytes(holder, bytes, origin, fix00SubDesign);
  if (result != kZr3Ok) return result;
  // Tested after the conversion, so a stitchless design with a null path reports 3 rather than 1.
  if (path == nullptr) return kZr3NoFile;
  // The UTF-8 form that wfopen would open.
  return WriteFileReplacing(Utf16ToUtf8(path), bytes) ? kZr3Ok : kZr3NoFile;
}

unsigned CZR3ReadWrite::WriteToMemory(const CDesignHolder& holder, void*& data, std::size_t& size,
                                      const PointI* origin, bool fix00SubDesign) {
  std::vector<std::uint8_t> bytes;
  const unsigned result = WriteToBytes(holder, bytes, origin, fix00SubDesign);
  if (result != kZr3Ok) return result;
  // Allocated with malloc to match the caller's free(). The size is not 0, since a successful
  // write holds at least the magic, and data and size are set only once the copy exists.
  void* copy = std::malloc(bytes.size());
  if (copy == nullptr) return kZr3NoFile;
  std::memcpy(copy, bytes.data(), bytes.size());
  data = copy;
  size = bytes.size();
  return kZr3Ok;
}

// Reading.

unsigned CZR3ReadWrite::ReadFromStreamImpl(IDesign& target, IArchiverStream& stream, const PointI* origin,
                                           bool fix00SubDesign) {
  unsigned result = SerializeRead(stream, 0);
  // Returns before target is touched; warnings continue with what could be parsed.
  if (Private::IsCriticalError(result)) return result;
  CSimpleDesign local;
  if (!m_root->ExtractStitchData(local)) result = kZr3Malformed;
  const PointI at = origin ? *origin : kOrigin;
  // Must come before the clean-up, which compares the first stitch with this same origin.
  OffsetDesign(local, at);
  if (fix00SubDesign)
    Cleanup00SubDesignFromRead(local, target, at);
  else
    CSimpleDesign::Copy(local, target, true);
  return result;
}

unsigned CZR3ReadWrite::ReadFromStreamImpl(std::vector<std::shared_ptr<IDesign>>& list, IArchiverStream& stream,
                                           const PointI* origin, bool fix00SubDesign) {
  unsigned result = SerializeRead(stream, 0);
  if (Private::IsCriticalError(result)) return result;
  std::vector<std::shared_ptr<IDesign>> extracted;
  if (!m_root->ExtractStitchDataMulti(extracted)) result = kZr3Malformed;
  const PointI at = origin ? *origin : kOrigin;
  // Cleared only after parsing and extraction, so a file that cannot be parsed leaves the list
  // alone. The entries are new objects; designs shared from the old list are not overwritten.
  list.clear();
  list.reserve(extracted.size());
  for (const auto& design : extracted) {
    auto target = std::make_shared<CSimpleDesign>();
    // Added before it is filled, so with the clean-up on, a design without stitches still takes
    // its place in the list as an empty one.
    list.push_back(target);
    OffsetDesign(*design, at);
    if (fix00SubDesign)
      Cleanup00SubDesignFromRead(*design, *target, at);
    else
      CSimpleDesign::Copy(*design, *target, true);
  }
  return result;
}

unsigned CZR3ReadWrite::ReadFromStream(const CDesignHolder& holder, IArchiverStream& stream, const PointI* origin,
                                       bool fix00SubDesign) {
  if (!holder.IsReadOnly()) {
    if (IDesign* design = holder.GetDesign()) return ReadFromStreamImpl(*design, stream, origin, fix00SubDesign);
    if (auto* list = holder.GetList()) return ReadFromStreamImpl(*list, stream, origin, fix00SubDesign);
  }
  throw CDesignHolder::BadAccess{};
}

unsigned CZR3ReadWrite::ReadFromFile(const CDesignHolder& holder, std::FILE* file, const PointI* origin,
                                     bool fix00SubDesign) {
  // Checked before the file, so an unusable holder throws even when file is null.
  if (holder.IsReadOnly() || (!holder.GetDesign() && !holder.GetList())) throw CDesignHolder::BadAccess{};
  if (file == nullptr) return kZr3NoFile;
  FileAsStream stream(file);
  return ReadFromStream(holder, stream, origin, fix00SubDesign);
}

unsigned CZR3ReadWrite::ReadFromFile(const CDesignHolder& holder, const wchar_t* path, const PointI* origin,
                                     bool fix00SubDesign) {
  // Checked before opening, because a throw from the inner call would pass over fclose.
  if (holder.IsReadOnly() || (!holder.GetDesign() && !holder.GetList())) throw CDesignHolder::BadAccess{};
  std::FILE* file = wfopen(path, L"rb");
  if (file == nullptr) return kZr3NoFile;
  const unsigned result = ReadFromFile(holder, file, origin, fix00SubDesign);
  std::fclose(file);
  return result;
}

unsigned CZR3ReadWrite::ReadFromMemory(const CDesignHolder& holder, const void* data, std::size_t size,
                                       const PointI* origin, bool fix00SubDesign) {
  if (holder.IsReadOnly() || (!holder.GetDesign() && !holder.GetList())) throw CDesignHolder::BadAccess{};
  // Null data gives an empty stream whatever size says, and the read then ends with 6.
  MemoryReadStream stream(data, size);
  return ReadFromStream(holder, stream, origin, fix00SubDesign);
}

// Designs.

void OffsetDesign(IDesign& design, PointI offset) { CSimpleDesign::Offset(design, offset.x, offset.y); }

void Cleanup00SubDesignFromRead(const IDesign& source, IDesign& target, PointI origin) {
  if (source.GetStitchCount() == 0) return;
  auto reader = source.GetStitchReader();
  if (reader->GetCurrentItem().position != origin) {
    CSimpleDesign::Copy(source, target, true);
    return;
  }
  target.SetDesignNotes(source.GetDesignNotes());
  // Appended after the target's own colours, so numbered on from them.
  const auto base = static_cast<std::int32_t>(target.GetColourCount());
  // Index of the current block's colour in the source, -1 until the first colour change. If target
  // already has two colours, stitches before the first change get index 1, the next block 2 and
  // the one after it 3.
  std::int32_t counter = -1;
  bool afterChange = false;
  for (; !reader->IsDone(); reader->Next()) {
    CAbsStitch stitch = reader->GetCurrentItem();
    // The change itself is not copied; its colour waits for the next stitch, which supplies the
    // position.
    if (stitch.type == kAbsStitchColourChange) {
      ++counter;
      afterChange = true;
      continue;
    }
    // The block's first stitch is used twice: a change at (0, 0) followed by a stitch at (10, 5)
    // becomes a change at (10, 5) and a visible normal stitch there, whatever type it had.
    if (afterChange) {
      target.AddColourStitch(source.GetColour(static_cast<std::size_t>(counter)), stitch.position, false);
      stitch.type = kAbsStitchNormal;
      stitch.visible = 1;
      afterChange = false;
    }
    stitch.colourIndex = base + counter;
    target.AddStitch(stitch);
  }
}

void Nudge00SubDesignForWrite(const IDesign& source, IDesign& target) {
  if (source.GetStitchCount() == 0) return;
  CSimpleDesign::Copy(source, target, true);
  auto reader = target.GetStitchReader();
  CAbsStitch first = reader->GetCurrentItem();
  if (first.position != PointI{0, 0}) return;
  const CommonTypes::RectI rect = target.GetDesignRectangle();
  // The rectangle contains (0, 0), so the step goes to a side where the design extends and does
  // not enlarge it: right 200 gives (1, 0), while right 0 with left -80 gives (-1, 0). A design
  // lying wholly on (0, 0) falls through to the top >= 0 case and takes (1, 0).
  if (rect.right > 0)
    first.position = {1, 0};
  else if (rect.left < 0)
    first.position = {-1, 0};
  else if (rect.bottom > 0)
    first.position = {0, 1};
  else if (rect.top >= 0)
    first.position = {1, 0};
  else
    first.position = {0, -1};
  // first is a copy, so the move takes effect only here. Later items at (0, 0) stay where they
  // are.
  reader->SetCurrentItem(first);
}

// Files by path.

std::unique_ptr<IDesign> Load(const char* path) {
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) return nullptr;
  auto design = std::make_unique<CSimpleDesign>();
  const unsigned result = CZR3ReadWrite().ReadFromFile(CDesignHolder(*design), file, &kOrigin, true);
  std::fclose(file);
  // Stricter than IsCriticalError: a warning also discards the design, so a partly read file is
  // never returned.
  if (result != kZr3Ok) return nullptr;
  return design;
}

bool Save(const char* path, const IDesign& design) {
  if (path == nullptr) return false;
  CZR3ReadWrite writer;
  Archivers::MemoryStreamRW<> stream;
  // The const design makes a read-only holder, which writing accepts. A design without stitches
  // gives 3 and so false, before path is touched.
  if (writer.WriteToStream(CDesignHolder(design), stream, &kOrigin, true) != kZr3Ok) return false;
  return WriteFileReplacing(path, stream.Bytes());
}

}  // namespace KyvSoftware::Zr3Lib
