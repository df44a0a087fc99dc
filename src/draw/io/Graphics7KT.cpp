/*
 * Writes and reads 7KT drawings. Saving lays down a provisional header, the scrambled command text
 * and the chunks' start, then goes back to put the chunk offset into the header once it is known.
 * Loading checks the header and lets that offset choose the path: 0 leads to LoadText, which
 * unscrambles the text for the HPGL importer, while anything else leads to LoadChunks, which
 * passes over the text and rebuilds properties, notes and root. The overloads for paths, streams
 * and Base64 text end in the two stream functions named _New, which expect a stream at position 0.
 */
#include "draw/io/Graphics7KT.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "draw/ChunkIO.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/io/CheckedReadStreams.h"
#include "draw/io/HPGLImport.h"
#include "draw/io/LoadFilter.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/FileAccess.h"
#include "fundamentals/ScopeGuard.h"

namespace KyvSoftware::RorodIdev {

namespace {

// The format's keys; a file names its key by index. Any change makes every file written
// before unreadable.
constexpr std::uint8_t kKeys[C7KTScrambler::kKeyCount][16] = {
    {0x18, 0x47, 0xFA, 0x31, 0xB5, 0x3C, 0x13, 0x88, 0xD7, 0xAA, 0x0E, 0xF9, 0x9C, 0x62, 0x0C, 0xCA},
    {0x16, 0xD0, 0x5D, 0x10, 0x81, 0x73, 0xDE, 0x82, 0x0A, 0x90, 0x87, 0xF6, 0xF6, 0xD3, 0x0D, 0xF5},
    {0x01, 0xD0, 0x9C, 0x66, 0x94, 0xC5, 0xB1, 0x1A, 0x82, 0xE1, 0xB6, 0xA3, 0x2C, 0x73, 0xEA, 0xEC},
    {0xA6, 0x1D, 0xD3, 0xEB, 0x78, 0xE4, 0x84, 0xA0, 0xA5, 0x7F, 0x86, 0x78, 0x18, 0xDC, 0x7E, 0x61},
    {0x8B, 0xBA, 0xA6, 0x89, 0x61, 0xDB, 0x6D, 0x35, 0x47, 0x4A, 0x5F, 0x45, 0xD8, 0x59, 0xA4, 0x9A},
    {0x59, 0xA1, 0x70, 0xCC, 0xBF, 0xB5, 0x5F, 0x58, 0xEF, 0xCC, 0xF0, 0x53, 0x4E, 0xEA, 0x11, 0x6E},
    {0x9D, 0x77, 0x28, 0x31, 0x74, 0x54, 0xFC, 0x41, 0x76, 0xDC, 0x0E, 0xF1, 0xE6, 0x6A, 0x0F, 0x92},
    {0x35, 0x2F, 0x06, 0x76, 0x53, 0xEC, 0x13, 0x6C, 0x3C, 0x7B, 0x6F, 0xC2, 0x87, 0x8E, 0x8E, 0xC7},
    {0x51, 0xDE, 0x09, 0x4B, 0x28, 0xF5, 0xAA, 0x2E, 0x9A, 0x32, 0x41, 0x53, 0x76, 0x2B, 0xFA, 0x87},
    {0xB0, 0xA0, 0xD6, 0x28, 0x42, 0xC8, 0xD0, 0xDD, 0x88, 0x51, 0x3C, 0xD7, 0x7B, 0x2B, 0xDB, 0x1A},
    {0xE9, 0xAD, 0x04, 0xBB, 0xB8, 0x6F, 0x8F, 0x96, 0xE1, 0x0F, 0xA0, 0xE3, 0x4E, 0xA7, 0x40, 0x65},
    {0x75, 0x74, 0xED, 0xA7, 0xA7, 0x4C, 0x8A, 0x6F, 0x71, 0x45, 0xF9, 0x16, 0x96, 0x69, 0xC1, 0xF9},
    {0x92, 0x39, 0xA9, 0xA8, 0xA9, 0xA1, 0x5C, 0xCD, 0x8D, 0xF9, 0x66, 0x6B, 0x56, 0x6E, 0x9A, 0x29},
    {0x39, 0x6F, 0xFD, 0x5C, 0xCD, 0x07, 0x84, 0xCD, 0x11, 0xD2, 0x72, 0x78, 0x35, 0xD2, 0x43, 0xEF},
    {0xA6, 0x29, 0x4C, 0x75, 0x26, 0xA4, 0x46, 0xB8, 0x5F, 0x00, 0x92, 0xCE, 0x5C, 0x74, 0x08, 0x7A},
};

constexpr char kMagic[5] = {'%', '7', 'k', 't', '%'};
constexpr char kMakerText[] = "This design is created by ZOLT-authorized software";
constexpr std::size_t kHeaderSize = 64;
static_assert(14 + sizeof(kMakerText) - 1 == kHeaderSize, "the maker text fills the header");
constexpr std::size_t kOffsetField = 5;
constexpr std::size_t kKeyIndexField = 9;
constexpr std::uint8_t kFormatVersion = 0;
constexpr std::size_t kTextBlock = 2048;

constexpr std::uint16_t kChunkProperties = 1;
constexpr std::uint16_t kChunkNotes = 2;

constexpr char kEndMarkerLF[] = "\nEN;\n";
constexpr char kEndMarkerCR[] = "\rEN;\n";
constexpr std::size_t kEndMarkerSize = 5;

std::array<std::uint8_t, kHeaderSize> MakeHeader(std::uint32_t offset) {
  std::array<std::uint8_t, kHeaderSize> header{};
  std::memcpy(header.data(), kMagic, sizeof kMagic);
  // Lowest byte first: offset 72 gives the bytes 72, 0, 0, 0 at positions 5 to 8.
  for (int i = 0; i < 4; ++i) header[kOffsetField + i] = static_cast<std::uint8_t>(offset >> (8 * i));
  // Must stay the index that Save7KTGraphics_New passes to C7KTScrambler, or the text comes out
  // unreadable on loading.
  header[kKeyIndexField] = 0;
  std::memcpy(header.data() + 14, kMakerText, sizeof(kMakerText) - 1);
  return header;
}

// Forwards to a stream and remembers a write that came short, so that the chunk writers,
// which do not look at their writes, cannot hide one.
class ShortWriteWatch final : public IArchiverStream {
 public:
  explicit ShortWriteWatch(IArchiverStream& stream) : m_stream(stream) {}
  bool Failed() const { return m_failed; }

  std::size_t Read(void* buffer, std::size_t count) override { return m_stream.Read(buffer, count); }
  std::size_t Write(const void* data, std::size_t count) override {
    const std::size_t written = m_stream.Write(data, count);
    if (written != count) m_failed = true;
    return written;
  }
  std::uint64_t GetPos() override { return m_stream.GetPos(); }
  void SetPos(std::uint64_t position) override { m_stream.SetPos(position); }
  bool Flush() override { return m_stream.Flush(); }
  std::uint64_t GetSize() override { return m_stream.GetSize(); }
  bool IsEOF() override { return m_stream.IsEOF(); }

 private:
  IArchiverStream& m_stream;
  bool m_failed = false;
};

// The first end marker within text[from..]: a line-feed one, else a carriage-return one.
// Answers the size of the text up to and including it, or 0.
std::size_t FindEndMarker(const std::vector<std::uint8_t>& text, std::size_t from) {
  const auto begin = text.begin() + static_cast<std::ptrdiff_t>(from);
  // The line-feed marker is searched through the whole range first, so it wins over a
  // carriage-return one that stands earlier. In "\rEN;\nIN;\nEN;\n" the answer is 13, not 5.
  for (const char* marker : {kEndMarkerLF, kEndMarkerCR}) {
    const auto found = std::search(begin, text.end(), marker, marker + kEndMarkerSize);
    if (found != text.end()) return static_cast<std::size_t>(found - text.begin()) + kEndMarkerSize;
  }
  return 0;
}

Load7KTGraphicsResult Failure(std::uint32_t status, std::uint32_t content) {
  Load7KTGraphicsResult result;
  result.status = status;
  result.content = content;
  return result;
}

// Collects the text block by block up to an end marker, then parses it in one go. Without a marker
// everything to the end of the stream is parsed.
Load7KTGraphicsResult LoadText(IArchiverStream& stream, unsigned keyIndex, const Load7KTGraphicsSettings& settings) {
  if (settings.rejectTextOnly) return Failure(k7KTNoDrawing, k7KTContentText);
  if (settings.inspector != nullptr) settings.inspector->OnTextContent();

  stream.SetPos(kHeaderSize);
  // One scrambler serves all blocks, because its key state must run on from the first byte after
  // the header.
  C7KTScrambler scrambler(keyIndex);
  std::vector<std::uint8_t> text;
  const std::uint64_t size = stream.GetSize();
  for (;;) {
    // Blocks never reach past the end, so that checked streams do not throw at the last.
    const std::uint64_t position = stream.GetPos();
    if (position >= size) break;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kTextBlock, size - position));
    const std::size_t before = text.size();
    text.resize(before + want);
    const std::size_t got = stream.Read(text.data() + before, want);
    // Cuts off the zeros a short read leaves behind. A read of nothing ends the loop, which would
    // otherwise not advance.
    text.resize(before + got);
    if (got == 0) break;
    scrambler.Apply(text.data() + before, got);
    // The search reaches back into the previous block for a marker across the border.
    const std::size_t from = before >= kEndMarkerSize - 1 ? before - (kEndMarkerSize - 1) : 0;
    // From the second full block on, the search starts four bytes before the new data (before 2048
    // gives 2044), enough for a marker with only its last character in the new block.
    if (text.size() - from >= kEndMarkerSize) {
      if (const std::size_t end = FindEndMarker(text, from)) {
        // What follows the marker, such as the version byte and the chunks, is written
        // unscrambled, so it is noise here and must not reach the importer.
        text.resize(end);
        break;
      }
    }
  }

  Archivers::MemStreamReadFromBuf<> textStream(text.data(), text.size());
  std::unique_ptr<CNode> node;
  Load7KTGraphicsResult result;
  // The importer's codes 0, 2 and 4 match k7KTOK, k7KTNotA7KTFile and k7KTNoDrawing, so a cast
  // passes them on; a change on either side must keep the numbers in step.
  result.status = static_cast<std::uint32_t>(IO::LoadHPGLGraphics(textStream, text.size(), node, false, settings.hpglLine));
  result.content = k7KTContentText;
  if (result.status == k7KTOK && dynamic_cast<CRoot*>(node.get()) != nullptr)
    result.root.reset(static_cast<CRoot*>(node.release()));
  return result;
}

// Moves every top-level node by minus half the hoop size, then filters the drawing.
void ApplyLoadFilter(CRoot& root, const CVectorDrawingDocProperties& properties) {
  const CommonTypes::SizeI hoop = properties.GetHoopSize();
  // A hoop of 0 by 0 moves nothing; one of 1000 by 600 gives a shift of -500 and -300.
  if (hoop.width != 0 || hoop.height != 0) {
    const CMatrix3x3 shift =
        CMatrix3x3::MakeTranslation(-static_cast<float>(hoop.width) * 0.5f, -static_cast<float>(hoop.height) * 0.5f);
    for (const auto& child : root.GetKids())
      if (child) child->SetMatrix(shift * child->GetMatrix());
  }
  ConvertObjectsForMirelo(root);
  AdjustPathPropertiesForMirelo(root);
}

// Walks the chunks from offset to the end, keeps the last readable one of each known kind, and
// puts the result together only after the loop, so the chunks may come in any order.
Load7KTGraphicsResult LoadChunks(IArchiverStream& stream, std::uint32_t offset,
                                 const Load7KTGraphicsSettings& settings) {
  stream.SetPos(offset);
  std::uint8_t version = 0;
  if (stream.Read(&version, 1) != 1) return Failure(k7KTNotA7KTFile, k7KTContentChunks);
  if (version != kFormatVersion) return Failure(k7KTNewerVersion, k7KTContentChunks);
  I7KTReadInspector* inspector = settings.inspector;
  if (inspector != nullptr) inspector->OnChunkContent(0);

  std::uint32_t status = 0;
  bool propertiesRead = false;
  CVectorDrawingDocProperties properties;
  // Notes are held apart from properties, because a properties chunk that comes after them
  // replaces the whole object; they are put in after the loop.
  bool notesRead = false;
  std::wstring notes1;
  std::wstring notes2;
  std::unique_ptr<CRoot> root;
  std::uint32_t content = k7KTContentNone;

  const std::uint64_t size = stream.GetSize();
  while (!stream.IsEOF()) {
    const std::uint64_t start = stream.GetPos();
    // A header that cannot be whole ends the chunks without reading past the end.
    if (Chunks::BytesLeft(stream, size) < 8) break;
    Chunks::ChunkHeader header;
    if (!Chunks::ReadChunkHeader(stream, header)) break;
    // The header was only peeked at: the chunk readers below, and SkipChunk, start from the
    // chunk's first byte.
    stream.SetPos(start);

    bool read = true;
    switch (header.type) {
      case kChunkProperties: {
        // Read into a new object, so that a chunk that fails halfway leaves the values of an
        // earlier one in place.
        CVectorDrawingDocProperties fresh;
        read = fresh.ReadChunk(stream);
        if (read) {
          properties = std::move(fresh);
          propertiesRead = true;
        }
        if (inspector != nullptr) inspector->OnPropertiesChunk(header.version);
        break;
      }
      case kChunkNotes: {
        CVectorDrawingDocProperties fresh;
        read = fresh.ReadNotesChunk(stream);
        if (read) {
          notesRead = true;
          notes1 = std::move(fresh.m_notes1);
          notes2 = std::move(fresh.m_notes2);
        }
        if (inspector != nullptr) inspector->OnNotesChunk(header.version);
        break;
      }
      case Chunks::kChunkRoot: {
        auto fresh = std::make_unique<CRoot>();
        status = fresh->ReadChunk(stream, inspector);
        content = k7KTContentChunks;
        read = !Chunks::IsReadError(status);
        if (read) root = std::move(fresh);
        if (inspector != nullptr) inspector->OnRootChunk(header.version);
        break;
      }
      default:
        Chunks::SkipChunk(stream, header);
        break;
    }
    // A chunk that could not be read is stepped over whole rather than parsed from
    // wherever its reader stopped.
    if (!read) {
      stream.SetPos(start);
      Chunks::SkipChunk(stream, header);
    }
    // Without progress the same header would be read again without end.
    if (stream.GetPos() <= start) break;
  }

  if (Chunks::IsReadError(status)) {
    Load7KTGraphicsResult result;
    // A root chunk of another kind is no 7KT drawing; any other failure of the tree is a
    // damaged one.
    const std::uint32_t error = status & 0xFFFFu;
    // Only the low 16 bits are replaced; the notes above them stay. If 9 is a code other than
    // kStatusWrongChunk, 0x00010009 becomes 0x00010008.
    result.status = error == Chunks::kStatusWrongChunk ? status : (status & ~0xFFFFu) | k7KTBadDrawing;
    result.propertiesRead = propertiesRead;
    result.properties = std::move(properties);
    result.root = std::move(root);
    result.content = content;
    return result;
  }
  if (!propertiesRead || !root) return Failure(k7KTNotA7KTFile, k7KTContentChunks);
  if (notesRead) {
    properties.m_notes1 = std::move(notes1);
    properties.m_notes2 = std::move(notes2);
  }
  // Runs before the filter and the new identifiers, so that neither deals with groups that are
  // about to go.
  if ((status & Chunks::kNoteSkipped) != 0) CleanseGroups(*root, ECleanseGroups::UnwrapSingleChildGroups);
  if (settings.loadFilter == 1) ApplyLoadFilter(*root, properties);
  if (settings.newUuids)
    for (CNode& node : NodeRange(*root)) node.SetUuid(CNode::CreateNewUuid());

  Load7KTGraphicsResult result;
  // May still carry kNoteSkipped, so a loaded drawing need not have status k7KTOK.
  result.status = status;
  result.propertiesRead = true;
  result.properties = std::move(properties);
  result.root = std::move(root);
  result.content = k7KTContentChunks;
  return result;
}

}  // namespace

C7KTScrambler::C7KTScrambler(unsigned keyIndex) {
  // A copy, since Apply changes the key as it goes. An index out of range falls back to key 0.
  std::memcpy(m_key, kKeys[keyIndex < kKeyCount ? keyIndex : 0], sizeof m_key);
}

// XORs each byte with the current key byte, then raises that key byte by one. A key byte of 0xFF
// meets byte 0 as 0xFF, byte 16 as 0x00 after the wrap and byte 32 as 0x01. The state depends on
// how many bytes went by, not on their values, so a second scrambler with the same index, started
// at the same byte, restores the text.
void C7KTScrambler::Apply(std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] ^= m_key[m_position];
    ++m_key[m_position];
    m_position = (m_position + 1) % 16;
  }
}

int Save7KTGraphics_New(IArchiverStream& target, const CVectorDrawingDocProperties& properties, const CNode* root,
                        bool textOnly, optional<std::vector<std::string>> commands) {
  ShortWriteWatch stream(target);
  // Holds the place of the first 64 bytes, as the offset is unknown until the text is out.
  const std::array<std::uint8_t, kHeaderSize> provisional = MakeHeader(0);
  stream.Write(provisional.data(), provisional.size());

  const std::vector<std::string> list = commands ? std::move(*commands) : IO::CollectHPGLCommandListDummy();
  std::vector<std::uint8_t> text;
  for (const std::string& command : list) {
    text.insert(text.end(), command.begin(), command.end());
    if (command.empty() || (command.back() != '\n' && command.back() != '\r')) text.push_back('\n');
  }
  C7KTScrambler(0).Apply(text.data(), text.size());
  if (!text.empty()) stream.Write(text.data(), text.size());

  // With the default commands the text is "IN;\nEN;\n", 8 bytes, so the chunks start at 72.
  const std::uint64_t chunksAt = stream.GetPos();
  if (chunksAt > UINT32_MAX) return 1;  // the offset field cannot hold it
  // Offset 0 is what sends a loader to the text, though the version byte, properties and notes
  // still follow it.
  const std::array<std::uint8_t, kHeaderSize> header = MakeHeader(textOnly ? 0 : static_cast<std::uint32_t>(chunksAt));
  stream.SetPos(0);
  stream.Write(header.data(), header.size());
  // Back to the end of the text, or the chunks would overwrite it from byte 64.
  stream.SetPos(chunksAt);

  Chunks::WriteU8(stream, kFormatVersion);
  properties.WriteChunk(stream);
  properties.WriteNotesChunk(stream);
  if (!textOnly && root != nullptr) root->WriteChunk(stream);
  return stream.Failed() ? 1 : 0;
}

int Save7KTGraphics_New(const wchar_t* path, const CVectorDrawingDocProperties& properties, const CNode* root) {
  std::FILE* file = wfopen(path, L"wb");
  if (file == nullptr) return 1;
  int status = 0;
  {
    // A write lost while seeking (the stream answers no seek) leaves only the error flag.
    ScopeGuard close([&] {
      if (std::ferror(file) != 0) status = 1;
      if (std::fclose(file) != 0) status = 1;
    });
    // Does not own the file: the guard closes it, after this stream, declared later, has been
    // destroyed.
    Archivers::FileStreamRW<> stream(file, false);
    status = Save7KTGraphics_New(stream, properties, root, false, {});
    if (!stream.Flush()) status = 1;
  }
  return status;
}

int Save7KTGraphics(const wchar_t* path, const CVectorDrawingDocProperties& properties, const CNode* root) {
  return Save7KTGraphics_New(path, properties, root);
}

int Save7KTGraphics(IArchiverStream& stream, const CVectorDrawingDocProperties& properties, const CNode* root) {
  return Save7KTGraphics_New(stream, properties, root, false, {});
}

Load7KTGraphicsResult Load7KTGraphics_New(IArchiverStream& stream, const Load7KTGraphicsSettings& settings) {
  std::uint8_t header[kHeaderSize];
  // An unchecked stream with fewer than 64 bytes ends here; a checked one throws from Read
  // instead, so the path form reports such a file as k7KTReadPastEnd.
  if (stream.Read(header, kHeaderSize) != kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0)
    return Failure(k7KTNotA7KTFile, k7KTContentNone);
  const unsigned keyIndex = header[kKeyIndexField];
  if (keyIndex >= C7KTScrambler::kKeyCount) return Failure(k7KTNotA7KTFile, k7KTContentNone);
  if (settings.inspector != nullptr) settings.inspector->OnKeyIndex(static_cast<signed char>(keyIndex));

  std::uint32_t offset = 0;
  // The cast comes before the shift, since a byte of 0x80 or more moved by 24 bits does not fit a
  // signed 32-bit int.
  for (int i = 0; i < 4; ++i) offset |= static_cast<std::uint32_t>(header[kOffsetField + i]) << (8 * i);
  // The key index matters to the text alone; the chunks are not scrambled.
  if (offset == 0) return LoadText(stream, keyIndex, settings);
  return LoadChunks(stream, offset, settings);
}

Load7KTGraphicsResult Load7KTGraphics(IArchiverStream& stream, const Load7KTGraphicsSettings& settings) {
  return Load7KTGraphics_New(stream, settings);
}

Load7KTGraphicsResult Load7KTGraphics(const wchar_t* path, const Load7KTGraphicsSettings& settings) {
  std::FILE* file = wfopen(path, L"rb");
  if (file == nullptr) return Failure(k7KTCannotOpen, k7KTContentNone);
  try {
    CheckedFileReadStream stream(file);
    return Load7KTGraphics_New(stream, settings);
  } catch (const CheckedReadStreamException&) {
    return Failure(k7KTReadPastEnd, k7KTContentNone);
  }
}

Load7KTGraphicsResult Load7KTGraphics(Base64_7KT text, const Load7KTGraphicsSettings& settings,
                                      std::function<std::vector<unsigned char>(const std::string&)> decode) {
  // Must outlive the stream, which only views it; being declared first, it is destroyed last.
  const std::vector<unsigned char> bytes = decode(text.text);
  CheckedMemReadFromBufferStream stream(bytes.data(), bytes.size());
  return Load7KTGraphics_New(stream, settings);
}

}  // namespace KyvSoftware::RorodIdev
