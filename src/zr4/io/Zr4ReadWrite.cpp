/*
 * Writes and reads a file from front to back: magic bytes, version fields, originator, then the
 * chunks, with a flag byte ahead of the hoop and the background. Both directions have to keep the
 * same order, as the header holds no offsets to the parts. A Zr4Exception raised on the way comes
 * back as its negative code, success as 1. Reading replaces the object's header fields as it goes,
 * so they keep the file's values even when a later part fails.
 */
#include "zr4/io/Zr4ReadWrite.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "zr4/io/Zr4Chunk.h"
#include "zr4/io/Zr4Exception.h"

namespace KyvSoftware::libZr4 {

// "CORVIAN+ FYX Zr4": this program's mark in the files it writes.
const std::uint8_t zr4Originator[16] = {0x43, 0x4F, 0x52, 0x56, 0x49, 0x41, 0x4E, 0x2B,
                                        0x20, 0x46, 0x59, 0x58, 0x20, 0x5A, 0x72, 0x34};

namespace {

// One less than sizeof(zr4MagicNumber), which also counts the terminating zero.
constexpr std::size_t kMagicSize = 5;

// No length is passed, so bytes must point to at least kMagicSize readable bytes.
bool IsMagic(const std::uint8_t* bytes) {
  return std::memcmp(bytes, zr4MagicNumber, kMagicSize) == 0;
}

}  // namespace

Zr4ReadWrite::Zr4ReadWrite()
    : Version(1),
      Subversion(0),
      DevelopmentVersion(zr4DevelopmentVersion),
      Originator(std::begin(zr4Originator), std::end(zr4Originator)) {}

int Zr4ReadWrite::Write(IStream& stream, const Info& info, const SubDesigns& designs,
                        const Hoop* hoop, const Background* background) {
  try {
    stream.Write(zr4MagicNumber, kMagicSize);
    StreamArchiver a(stream, true);
    // The constants go out, not this object's fields, so header values left by an earlier read are
    // not carried into a new file.
    a.Wui16(1).Wui16(0).Wui32(zr4DevelopmentVersion);
    a.Wvui8(std::vector<std::uint8_t>(std::begin(zr4Originator), std::end(zr4Originator)));
    WriteRecordChunk(a, info);
    a.Wbool(hoop != nullptr);
    if (hoop != nullptr) WriteRecordChunk(a, *hoop);
    a.Wbool(background != nullptr);
    if (background != nullptr) WriteRecordChunk(a, *background);
    WriteRecordChunk(a, designs);
    return 1;
  } catch (const Zr4Exception& e) {
    return e.Code();
  }
}

int Zr4ReadWrite::Read(IStreamArchiver& a, Info& info, SubDesigns& designs,
                       std::unique_ptr<Hoop>* hoop, std::unique_ptr<Background>* background) {
  try {
    std::vector<std::uint8_t> magic;
    a.Rvui8(magic, kMagicSize);
    if (!IsMagic(magic.data())) return kZr4BadMagic;
    a.Rui16Ex("Version", Version).Rui16Ex("Subversion", Subversion);
    a.Rui32Ex("DevelopmentVersion", DevelopmentVersion).Rvui8Ex("Originator", Originator, 16);
    // Checked before the first chunk, so a refused file leaves info and designs untouched.
    if (DevelopmentVersion != zr4DevelopmentVersion) return kZr4BadDevelopmentVersion;
    ReadRecordChunk(a, info);
    std::uint8_t present = 0;
    a.RboolEx("HasHoop", present);
    if (present != 0) {
      // An unwanted hoop must still be moved over, because the background flag lies right behind
      // its chunk.
      if (hoop == nullptr)
        Zr4Chunk::SkipChunk(a, typeid(Hoop));
      else if (std::unique_ptr<Hoop> read = ReadFamilyChunk<Hoop>(a))
        *hoop = std::move(read);
    }
    a.RboolEx("HasBackground", present);
    if (present != 0) {
      if (background == nullptr)
        Zr4Chunk::SkipChunk(a, typeid(Background));
      else if (std::unique_ptr<Background> read = ReadFamilyChunk<Background>(a))
        *background = std::move(read);
    }
    // The chunk fills a record of its own that is then moved over designs, so earlier entries are
    // replaced, not added to.
    ReadRecordChunk(a, designs);
    return 1;
  } catch (const Zr4Exception& e) {
    return e.Code();
  }
}

int Zr4ReadWrite::Read(IStream& stream, Info& info, SubDesigns& designs,
                       std::unique_ptr<Hoop>* hoop, std::unique_ptr<Background>* background) {
  StreamArchiver archiver(stream, false);
  return Read(archiver, info, designs, hoop, background);
}

int Zr4ReadWrite::Read(IStream& stream, Info& info) {
  try {
    std::uint8_t magic[kMagicSize];
    // Read straight from the stream, which reports the end of the data by a short count instead of
    // throwing, hence the comparisons here and below.
    if (stream.Read(magic, kMagicSize) != kMagicSize) return kZr4BadData;
    if (!IsMagic(magic)) return kZr4BadMagic;
    std::uint8_t version[2];
    if (stream.Read(version, 2) != 2) return kZr4BadData;
    // Low byte first: the bytes 01 00 give 1, and 00 01 give 256.
    Version = static_cast<std::uint16_t>(version[0] | version[1] << 8);
    // The archiver carries on from the stream's position, byte 7, where the subversion starts.
    StreamArchiver a(stream, false);
    a.Rui16Ex("Subversion", Subversion).Rui32Ex("DevelopmentVersion", DevelopmentVersion);
    a.Rvui8Ex("Originator", Originator, 16);
    ReadRecordChunk(a, info);
    return 1;
  } catch (const Zr4Exception& e) {
    return e.Code();
  }
}

}  // namespace KyvSoftware::libZr4
