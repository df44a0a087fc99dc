#pragma once
// A small reader of the multi-page TIFF file that holds the system fill patterns:
// little-endian files only, uncompressed pages only, bilevel, RGB and palette pages.
// The file is outside input: every read is bounded by the bytes the file holds, a
// directory chain that comes back to a directory already read fails the file, and a page
// that states an unusable layout (no rows per strip, too few strips, a colour index past
// its colour map, more than kMaxPagePixels, bits in reverse order, samples in separate
// planes) or ends early fails that page.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KyvSoftware {

class CTiffDb {
 public:
  // The TIFF tag numbers the reader looks at.
  enum Tags : std::uint16_t {
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    FillOrder = 266,
    ImageDescription = 270,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    PlanarConfiguration = 284,
    ColorMap = 320,
  };

  // One 12-byte directory entry as stored.
  struct TagAndData {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;  // 2 ASCII, 3 SHORT, 4 LONG
    std::uint32_t count = 0;
    std::uint32_t value = 0;  // the value itself, or the offset of the values
  };
  using Directory = std::map<Tags, TagAndData>;

  struct RGBQUAD {
    std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
  };

  // Receives the pixels of a page.
  class IReadImage {
   public:
    virtual ~IReadImage() = default;
    virtual void SetSize(unsigned width, unsigned height) = 0;
    virtual void SetPixel(unsigned x, unsigned y, unsigned char alpha, unsigned char red,
                          unsigned char green, unsigned char blue) = 0;
  };

  // Pages of more pixels than this are refused.
  static constexpr std::uint64_t kMaxPagePixels = 64'000'000;

  // Takes the file (closing one held before) and reads every directory; false for a null
  // file, a file that is no little-endian TIFF, or a directory chain that cannot be read.
  bool Open(std::FILE* file);
  // Appends the directory at offset and sets offset to the next one (0: none).
  bool ReadIfd(unsigned& offset);
  std::size_t PageCount() const { return m_directories.size(); }
  const Directory& PageDirectory(std::size_t page) const { return m_directories[page]; }
  bool ReadImageDescription(unsigned long page, std::string& text);
  // Bits per sample of an uncompressed page; 0 for any other page.
  int GetImageBpp(unsigned long page) const;
  // The entry's values; empty for a missing tag, another field type or values the file
  // does not hold.
  std::vector<std::uint64_t> GetValues(const Directory& directory, Tags tag) const;
  bool ReadImage(unsigned long page, IReadImage& sink);

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;
  bool ReadNext(void* buffer, std::size_t size) const;
  std::uint64_t FirstValue(const Directory& directory, Tags tag, bool& ok) const;
  // The tag is absent or holds 1, the value TIFF takes when it is absent.
  bool AbsentOrOne(const Directory& directory, Tags tag) const;

  std::vector<Directory> m_directories;
  std::unique_ptr<std::FILE, Closer> m_file;
  std::uint64_t m_fileSize = 0;
  std::set<std::uint32_t> m_readOffsets;
};

namespace TiffDbDetail {

inline std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace TiffDbDetail

inline bool CTiffDb::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
  if (!m_file || offset > m_fileSize || size > m_fileSize - offset) return false;
  if (std::fseek(m_file.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
  return ReadNext(buffer, size);
}

inline bool CTiffDb::ReadNext(void* buffer, std::size_t size) const {
  return size == 0 || std::fread(buffer, 1, size, m_file.get()) == size;
}

inline bool CTiffDb::Open(std::FILE* file) {
  m_file.reset(file);
  m_directories.clear();
  m_readOffsets.clear();
  m_fileSize = 0;
  if (!file) return false;
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file);
  if (size < 0) return false;
  m_fileSize = static_cast<std::uint64_t>(size);
  unsigned char header[8];
  if (!ReadAt(0, header, sizeof header)) return false;
  if (header[0] != 0x49 || header[1] != 0x49 || header[2] != 0x2A || header[3] != 0x00) return false;
  unsigned offset = TiffDbDetail::U32(header + 4);
  while (offset != 0) {
    if (!ReadIfd(offset)) return false;
  }
  return true;
}

inline bool CTiffDb::ReadIfd(unsigned& offset) {
  m_directories.emplace_back();
  // A chain that comes back would never end.
  if (!m_readOffsets.insert(offset).second) return false;
  unsigned char countBytes[2];
  if (!ReadAt(offset, countBytes, sizeof countBytes)) return false;
  const std::uint16_t count = TiffDbDetail::U16(countBytes);
  std::vector<unsigned char> entries(std::size_t{count} * 12 + 4);
  if (!ReadNext(entries.data(), entries.size())) return false;
  Directory& directory = m_directories.back();
  for (std::uint16_t i = 0; i < count; ++i) {
    const unsigned char* e = entries.data() + std::size_t{i} * 12;
    TagAndData entry;
    entry.tag = TiffDbDetail::U16(e);
    entry.type = TiffDbDetail::U16(e + 2);
    entry.count = TiffDbDetail::U32(e + 4);
    entry.value = TiffDbDetail::U32(e + 8);
    directory.emplace(static_cast<Tags>(entry.tag), entry);  // the first of a repeated tag stays
  }
  offset = TiffDbDetail::U32(entries.data() + std::size_t{count} * 12);
  return true;
}

inline std::vector<std::uint64_t> CTiffDb::GetValues(const Directory& directory, Tags tag) const {
  std::vector<std::uint64_t> values;
  const auto found = directory.find(tag);
  if (found == directory.end()) return values;
  const TagAndData& entry = found->second;
  std::size_t width = 0;
  if (entry.type == 4) {
    if (entry.count == 1) return {entry.value};
    width = 4;
  } else if (entry.type == 3) {
    if (entry.count == 1) return {entry.value & 0xFFFFu};
    if (entry.count == 2) return {entry.value & 0xFFFFu, entry.value >> 16};
    width = 2;
  } else {
    return values;
  }
  const std::uint64_t bytes = std::uint64_t{entry.count} * width;
  if (bytes > m_fileSize) return values;
  std::vector<unsigned char> raw(static_cast<std::size_t>(bytes));
  if (!ReadAt(entry.value, raw.data(), raw.size())) return values;
  values.reserve(entry.count);
  for (std::size_t i = 0; i < entry.count; ++i) {
    values.push_back(width == 4 ? TiffDbDetail::U32(&raw[i * 4]) : TiffDbDetail::U16(&raw[i * 2]));
  }
  return values;
}

inline std::uint64_t CTiffDb::FirstValue(const Directory& directory, Tags tag, bool& ok) const {
  const std::vector<std::uint64_t> values = GetValues(directory, tag);
  if (values.empty()) {
    ok = false;
    return 0;
  }
  return values.front();
}

inline bool CTiffDb::AbsentOrOne(const Directory& directory, Tags tag) const {
  if (directory.count(tag) == 0) return true;
  const std::vector<std::uint64_t> values = GetValues(directory, tag);
  return !values.empty() && values.front() == 1;
}

inline bool CTiffDb::ReadImageDescription(unsigned long page, std::string& text) {
  if (page >= m_directories.size()) return false;
  const auto found = m_directories[page].find(ImageDescription);
  if (found == m_directories[page].end()) return false;
  const TagAndData& entry = found->second;
  if (entry.type != 2 || entry.count == 0) return false;
  std::vector<char> bytes(entry.count <= 4 ? 5 : std::size_t{0});
  if (entry.count <= 4) {
    for (unsigned i = 0; i < 4; ++i) bytes[i] = static_cast<char>((entry.value >> (8 * i)) & 0xFFu);
  } else {
    if (entry.count > m_fileSize) return false;
    bytes.resize(std::size_t{entry.count} + 1);
    if (!ReadAt(entry.value, bytes.data(), entry.count)) return false;
  }
  bytes[entry.count] = '\0';
  text = bytes.data();
  return true;
}

inline int CTiffDb::GetImageBpp(unsigned long page) const {
  if (page >= m_directories.size()) return 0;
  const Directory& directory = m_directories[page];
  if (directory.count(Compression) == 0 || directory.count(BitsPerSample) == 0) return 0;
  bool ok = true;
  if (FirstValue(directory, Compression, ok) != 1 || !ok) return 0;
  const std::uint64_t bits = FirstValue(directory, BitsPerSample, ok);
  return ok ? static_cast<int>(bits) : 0;
}

inline bool CTiffDb::ReadImage(unsigned long page, IReadImage& sink) {
  if (page >= m_directories.size()) return false;
  const Directory& directory = m_directories[page];
  for (Tags tag : {StripOffsets, ImageWidth, ImageLength, BitsPerSample, RowsPerStrip,
                   SamplesPerPixel, Compression}) {
    if (directory.count(tag) == 0) return false;
  }
  bool ok = true;
  const std::uint64_t compression = FirstValue(directory, Compression, ok);
  const std::uint64_t width = FirstValue(directory, ImageWidth, ok);
  const std::uint64_t height = FirstValue(directory, ImageLength, ok);
  const std::uint64_t bits = FirstValue(directory, BitsPerSample, ok);
  const std::uint64_t rowsPerStrip = FirstValue(directory, RowsPerStrip, ok);
  const std::uint64_t samples = FirstValue(directory, SamplesPerPixel, ok);
  const std::vector<std::uint64_t> strips = GetValues(directory, StripOffsets);
  if (!ok || compression != 1 || rowsPerStrip == 0) return false;
  // Bits that run from the lowest first, or samples stored plane by plane, are layouts
  // this reader does not decode; with one sample a page has only one plane.
  if (!AbsentOrOne(directory, FillOrder)) return false;
  if (samples > 1 && !AbsentOrOne(directory, PlanarConfiguration)) return false;
  if (width == 0 || height == 0 || width * height > kMaxPagePixels) return false;
  if (strips.size() < (height + rowsPerStrip - 1) / rowsPerStrip) return false;

  std::uint64_t rowBytes = 0;
  std::vector<RGBQUAD> palette;
  if (bits == 1 && samples == 1) {
    rowBytes = (width + 7) / 8;
  } else if (bits == 8 && samples == 3) {
    rowBytes = width * 3;
  } else if (bits == 8 && samples == 1) {
    rowBytes = width;
    const std::vector<std::uint64_t> map = GetValues(directory, ColorMap);
    const std::size_t n = map.size() / 3;
    if (n == 0) return false;
    palette.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      palette[i].red = static_cast<std::uint8_t>(map[i] >> 8);
      palette[i].green = static_cast<std::uint8_t>(map[n + i] >> 8);
      palette[i].blue = static_cast<std::uint8_t>(map[2 * n + i] >> 8);
    }
  } else {
    return false;
  }
  if (rowBytes > m_fileSize) return false;

  const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
  sink.SetSize(w, h);
  std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes));
  std::size_t strip = 0;
  for (unsigned y = 0; y < h; ++y) {
    const bool read = y % rowsPerStrip == 0 ? ReadAt(strips[strip++], row.data(), row.size())
                                            : ReadNext(row.data(), row.size());
    if (!read) return false;
    for (unsigned x = 0; x < w; ++x) {
      if (bits == 1) {
        const unsigned char value = (row[x / 8] & (0x80u >> (x % 8))) != 0 ? 255 : 0;
        sink.SetPixel(x, y, 255, value, value, value);
      } else if (samples == 3) {
        sink.SetPixel(x, y, 255, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
      } else {
        if (row[x] >= palette.size()) return false;
        const RGBQUAD& c = palette[row[x]];
        sink.SetPixel(x, y, 255, c.red, c.green, c.blue);
      }
    }
  }
  return true;
}

}  // namespace KyvSoftware
