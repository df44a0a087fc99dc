#pragma once
// Whole designs to and from Zr4 files: streams, byte vectors, files named by wide paths
// and base64 text; the information alone; one thread as a "thrd" chunk inside the records
// of other formats.
//
// Every load and save answers a status: 1 success (2 also counts as success for the
// loaders), -1 to -5 the codes of libZr4::Zr4ErrorCode, -6 a file that cannot be opened
// or made.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"
#include "zr4/emb/SubDesignAlgorithms.h"
#include "zr4/emb/Zr4DesignData.h"
#include "zr4/io/DesignRecords.h"
#include "zr4/io/Zr4Streams.h"

namespace KyvSoftware::Zr4 {

using SubDesignList = std::vector<std::shared_ptr<IEmbSubDesign>>;

// The union of the sub-designs' bounds, skipping null entries; (0, 0, 0, 0) for none.
// Sub-designs without counted stitches add nothing.
CommonTypes::RectI GetBounds(const SubDesignList& designs, EGetBounds which);

// Appends one "thrd" chunk at the stream's position. A text longer than 65,535 bytes or
// more than 256 runs throw libZr4::Zr4Exception kZr4Unwritable.
void SerializeWriteAsChunk(const CEmbThread& thread, IArchiverStream& stream);
// Reads the chunk at the stream's position; false, thread unchanged and the chunk
// consumed, when it is not a thread chunk this library reads. Data that ends early
// (kZr4BadData) and a mandatory chunk of another kind (kZr4UnexpectedChunk) throw
// libZr4::Zr4Exception.
bool SerializeReadAsChunk(CEmbThread& thread, IArchiverStream& stream);

namespace EmbIO {

inline constexpr int kStatusSuccess = 1;
inline constexpr int kStatusCannotOpen = -6;

struct LoadSaveStatus {
  static int FromZr4FileRead(int code) { return code; }
  static int FromZr4FileWrite(int code) { return code; }
};

struct Zr4InBase64 {
  std::string text;
  // Supplied by the caller; empty bytes mean the text did not decode.
  std::function<std::vector<std::uint8_t>(const std::string&)> decode;
};

// The loaded sub-designs follow those the design already holds. Hoop and background are
// replaced by what was read, also when reading fails.
int Load(libZr4::IStream& stream, Zr4DesignData& design);
int Load(const std::vector<std::uint8_t>& bytes, Zr4DesignData& design);
int Load(const std::wstring& path, Zr4DesignData& design);
// The list is replaced by the loaded sub-designs only on success.
int Load(libZr4::IStream& stream, SubDesignList& designs);
int Load(const std::vector<std::uint8_t>& bytes, SubDesignList& designs);
int Load(const std::wstring& path, SubDesignList& designs);
// The header and the information alone.
int Load(const std::vector<std::uint8_t>& bytes, libZr4::Info& info);
// None when there is no decoder, the text does not decode or the bytes do not load.
optional<Zr4DesignData> Load(const Zr4InBase64& input);

// Counts and bounds are computed from the sub-designs; the design's own are not used.
int Save(libZr4::IStream& stream, const Zr4DesignData& design);
// Writes from position 0 of the vector; pass an empty one.
int Save(std::vector<std::uint8_t>& bytes, const Zr4DesignData& design);
// The file is replaced only once the whole design has been encoded and written beside it;
// a failure leaves any old file as it was.
int Save(const std::wstring& path, const Zr4DesignData& design);
int Save(const std::wstring& path, const SubDesignList& designs);
int Save(const std::wstring& path, const IEmbSubDesign& design);

// A readable JSON-like text of every named value of a Zr4 file, in file order: header,
// chunks as objects named by their tags, lists as arrays, each colour block's stitch
// commands at positions relative to the block's start. Not strict JSON: stop texts and
// block types are printed unescaped, names may repeat. False, out unchanged, when the
// file does not read.
bool DumpToJson(libZr4::IStream& in, std::string& out);

}  // namespace EmbIO

}  // namespace KyvSoftware::Zr4
