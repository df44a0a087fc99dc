/*
 * Turns whole designs into Zr4 files and back. The loads of a design from bytes, a path or base64
 * text end in the stream load, which reads records and converts each to a sub-design. The saves
 * likewise end in the stream save, which converts and counts first and writes last. Single threads
 * take a shorter way, as one chunk through an adapter over the other stream family.
 */
#include "zr4/emb/EmbIO.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "fundamentals/FileAccess.h"
#include "zr4/emb/IOConversion.h"
#include "zr4/emb/JumpStitchRemoverZr4.h"
#include "zr4/emb/RecreationParamKinds.h"
#include "zr4/io/JsonArchiver.h"
#include "zr4/io/StreamArchiver.h"
#include "zr4/io/Zr4Chunk.h"
#include "zr4/io/Zr4ReadWrite.h"

namespace KyvSoftware::Zr4 {

namespace {

// The Zr4 stream operations forwarded to a stream of the other byte-stream family.
class StreamOnArchiverStream final : public libZr4::IStream {
 public:
  explicit StreamOnArchiverStream(IArchiverStream& stream) : m_stream(stream) {}
  std::size_t Read(void* buffer, std::size_t count) override { return m_stream.Read(buffer, count); }
  std::size_t Write(const void* data, std::size_t count) override {
    return m_stream.Write(data, count);
  }
  std::uint64_t GetPos() override { return m_stream.GetPos(); }
  void SetPos(std::uint64_t position) override { m_stream.SetPos(position); }
  bool Flush() override { return m_stream.Flush(); }
  std::uint64_t GetSize() override { return m_stream.GetSize(); }
  bool IsEOF() override { return m_stream.IsEOF(); }

 private:
  // Held by reference, so the wrapped stream must outlive the adapter; the two thread functions
  // create theirs as locals.
  IArchiverStream& m_stream;
};

bool IsSuccess(int status) { return status == 1 || status == 2; }

// Keeps the low 16 bits, so a value outside the 16-bit range wraps instead of saturating: 40000
// becomes -25536.
std::int16_t Low16(std::int32_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v)));
}

// Loads into a design of its own, so the caller's list stays as it was on failure, and the hoop,
// background and information read along are dropped. The type of the source picks the matching
// EmbIO::Load.
template <class Source>
int LoadList(Source&& source, SubDesignList& designs) {
  Zr4DesignData loaded;
  const int status = EmbIO::Load(std::forward<Source>(source), loaded);
  if (IsSuccess(status)) designs = std::move(loaded.subDesigns);
  return status;
}

}  // namespace

CommonTypes::RectI GetBounds(const SubDesignList& designs, EGetBounds which) {
  CommonTypes::RectI result{0, 0, 0, 0};
  // Tells the first real bounds from the initial zeros. Without it, a lone sub-design at (10, 10,
  // 20, 20) would give (0, 0, 20, 20), as the minimum would take in the origin.
  bool started = false;
  for (const auto& design : designs) {
    if (!design) continue;
    const CommonTypes::RectI bounds = GetBounds(*design, which);
    // Only bounds without any point are empty: the stitches of a straight line or of a
    // single point still have their place. Empty bounds add nothing to a union.
    if (!started || result.left > result.right || result.top > result.bottom) {
      result = bounds;
      started = true;
      continue;
    }
    result.left = std::min(result.left, bounds.left);
    result.top = std::min(result.top, bounds.top);
    result.right = std::max(result.right, bounds.right);
    result.bottom = std::max(result.bottom, bounds.bottom);
  }
  return result;
}

void SerializeWriteAsChunk(const CEmbThread& thread, IArchiverStream& stream) {
  StreamOnArchiverStream zr4Stream(stream);
  libZr4::StreamArchiver archiver(zr4Stream, true);
  libZr4::WriteRecordChunk(archiver, IOConversion::ConvertThread(thread));
}

bool SerializeReadAsChunk(CEmbThread& thread, IArchiverStream& stream) {
  StreamOnArchiverStream zr4Stream(stream);
  libZr4::StreamArchiver archiver(zr4Stream, false);
  // Because the chunk is read into a local record, an exception leaves the caller's thread
  // unchanged just as a false result does.
  libZr4::Thread record;
  if (!libZr4::ReadRecordChunk(archiver, record)) return false;
  thread = IOConversion::ConvertThread(record);
  return true;
}

namespace EmbIO {

int Load(libZr4::IStream& stream, Zr4DesignData& design) {
  // The kinds have to be registered before the reader meets their chunks; saving and dumping do
  // the same before their own work on the stream.
  RecreationParams::RegisterRecreationParameterKinds();
  libZr4::SubDesigns records;
  std::unique_ptr<libZr4::Hoop> hoop;
  std::unique_ptr<libZr4::Background> background;
  const int status = LoadSaveStatus::FromZr4FileRead(
      libZr4::Zr4ReadWrite().Read(stream, design.info, records, &hoop, &background));
  design.hoop = std::move(hoop);
  design.background = std::move(background);
  // A failed read adds no sub-designs, but design.info may already have changed, since the reader
  // was given it directly.
  if (!IsSuccess(status)) return status;
  for (const libZr4::SubDesign& record : records) {
    // Conversion and the clean-up of long stitches both finish before the sub-design joins the
    // design, so the design receives it with the clean-up already applied.
    std::shared_ptr<IEmbSubDesign> subDesign = IOConversion::ConvertSubDesign(record);
    ::KyvSoftware::StitchAlgorithms::HideIrrelevantLongStitches(*subDesign);
    design.subDesigns.push_back(std::move(subDesign));
  }
  return status;
}

int Load(const std::vector<std::uint8_t>& bytes, Zr4DesignData& design) {
  libZr4::BufferStreamRO stream(bytes.data(), bytes.size());
  return Load(stream, design);
}

int Load(const std::wstring& path, Zr4DesignData& design) {
  std::FILE* file = wfopen(path.c_str(), L"rb");
  if (file == nullptr) return kStatusCannotOpen;
  libZr4::FileStreamRW stream(file, true);
  return Load(stream, design);
}

int Load(libZr4::IStream& stream, SubDesignList& designs) { return LoadList(stream, designs); }

int Load(const std::vector<std::uint8_t>& bytes, SubDesignList& designs) {
  return LoadList(bytes, designs);
}

int Load(const std::wstring& path, SubDesignList& designs) { return LoadList(path, designs); }

int Load(const std::vector<std::uint8_t>& bytes, libZr4::Info& info) {
  libZr4::BufferStreamRO stream(bytes.data(), bytes.size());
  return LoadSaveStatus::FromZr4FileRead(libZr4::Zr4ReadWrite().Read(stream, info));
}

optional<Zr4DesignData> Load(const Zr4InBase64& input) {
  if (!input.decode) return {};
  const std::vector<std::uint8_t> bytes = input.decode(input.text);
  if (bytes.empty()) return {};
  Zr4DesignData design;
  if (!IsSuccess(Load(bytes, design))) return {};
  return design;
}

// Of the design's own information only the notation is carried over. Information and records are
// complete before the writer is called, so a sub-design that fails with too few threads ends the
// save with nothing written to the stream.
int Save(libZr4::IStream& stream, const Zr4DesignData& design) {
  libZr4::Info info;
  info.notation = design.info.notation;
  const CommonTypes::RectI bounds = GetBounds(design.subDesigns, EGetBounds::Stitches);
  info.BoundingBox = {Low16(bounds.left), Low16(bounds.top), Low16(bounds.right),
                      Low16(bounds.bottom)};
  libZr4::SubDesigns records;
  for (const auto& subDesign : design.subDesigns) {
    if (!subDesign) continue;
    libZr4::SubDesign record;
    std::pair<std::uint32_t, std::uint32_t> counts;
    try {
      counts = IOConversion::ConvertSubDesign(subDesign, record);
    } catch (const std::out_of_range&) {
      // More colour changes than threads: no record can say which thread a block sews.
      return libZr4::kZr4Unwritable;
    }
    info.StitchCount += counts.second;
    // Null entries were skipped above, so this counts the records handed to the writer and not the
    // entries of the list.
    info.SubDesignCount = static_cast<std::uint16_t>(info.SubDesignCount + 1);
    info.ColourCount += static_cast<std::uint32_t>(record.ColourBlocks.size());
    records.push_back(std::move(record));
  }
  RecreationParams::RegisterRecreationParameterKinds();
  return LoadSaveStatus::FromZr4FileWrite(libZr4::Zr4ReadWrite().Write(
      stream, info, records, design.hoop.get(), design.background.get()));
}

int Save(std::vector<std::uint8_t>& bytes, const Zr4DesignData& design) {
  libZr4::MemoryStreamWrapper stream(bytes);
  return Save(stream, design);
}

int Save(const std::wstring& path, const Zr4DesignData& design) {
  // Encoded whole first: a writer failure must not cost the old file.
  std::vector<std::uint8_t> bytes;
  const int status = Save(bytes, design);
  // Stricter than IsSuccess: status 2, which the loaders accept, does not let the file be replaced
  // here and is returned as it is.
  if (status != kStatusSuccess) return status;
  return ReplaceFileContents(path.c_str(), bytes.data(), bytes.size()) ? status
                                                                       : kStatusCannotOpen;
}

// Copying the list shares the sub-designs and does not clone them. Hoop, background and notation
// stay at the defaults of a new Zr4DesignData.
int Save(const std::wstring& path, const SubDesignList& designs) {
  Zr4DesignData design;
  design.subDesigns = designs;
  return Save(path, design);
}

int Save(const std::wstring& path, const IEmbSubDesign& design) {
  // Shared without ownership: the caller keeps the sub-design, and saving only reads it.
  const std::shared_ptr<IEmbSubDesign> shared(std::shared_ptr<void>(),
                                              const_cast<IEmbSubDesign*>(&design));
  return Save(path, SubDesignList{shared});
}

// Reading drives the printing: the ordinary reader runs over an archiver that puts the text of
// what it reads into printed. The records filled on the way are needed by the reader alone and are
// dropped. The caller's string is assigned last, after the status test.
bool DumpToJson(libZr4::IStream& in, std::string& out) {
  std::string printed;
  libZr4::JsonArchiver archiver(in, 2, printed);
  RecreationParams::RegisterRecreationParameterKinds();
  libZr4::Info info;
  libZr4::SubDesigns records;
  std::unique_ptr<libZr4::Hoop> hoop;
  std::unique_ptr<libZr4::Background> background;
  const int status =
      libZr4::Zr4ReadWrite().Read(archiver, info, records, &hoop, &background);
  if (!IsSuccess(status)) return false;
  // The outer braces go on before the commas are dropped, because the last top-level value's comma
  // can be recognised only once a closing brace follows it. Braces and brackets each need a pass
  // of their own.
  std::string text = "{\n" + printed + "}\n";
  libZr4::JsonDropCommasBeforeClosing(text, '}');
  libZr4::JsonDropCommasBeforeClosing(text, ']');
  out = std::move(text);
  return true;
}

}  // namespace EmbIO

}  // namespace KyvSoftware::Zr4
