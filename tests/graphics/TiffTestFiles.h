/*
 * Builds small TIFF files in memory from page descriptions, including deliberately damaged ones.
 * MakeTiff writes the header and then, page by page, the pixel data, the tables that do not fit in
 * a directory entry, and the directory itself. Offsets are known only once the bytes before them
 * are written, so each link to a directory starts as 0 and is patched when that directory is
 * reached.
 */
#pragma once
// Little-endian TIFF files put together byte by byte for the catalogue tests: one page
// per entry, the pixel rows in strips of rowsPerStrip rows.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TiffTests {

// The defaults make an 8 x 1 page of one bit. Nothing checks that rows has the size the other
// fields imply.
struct TiffPage {
  std::uint32_t width = 8;
  std::uint32_t height = 1;
  std::uint16_t bits = 1;
  std::uint16_t samples = 1;
  std::uint16_t compression = 1;
  std::uint32_t rowsPerStrip = 1;
  std::vector<std::uint8_t> rows;   // all rows, packed as the layout says
  std::string description;          // none when empty
  std::vector<std::uint16_t> colourMap;  // none when empty
  int dropStrips = 0;               // strip offsets left out of the list
  bool omitRowsPerStrip = false;
  bool stripPastEnd = false;        // one strip, starting on the file's last byte
  std::vector<std::pair<std::uint16_t, std::uint16_t>> shortTags;  // more SHORT entries: tag, value
};

class TiffBytes {
 public:
  void U8(std::uint8_t v) { bytes.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  // Overwrites four bytes that must already be there; it does not grow the file.
  void Put32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  std::uint32_t Here() const { return static_cast<std::uint32_t>(bytes.size()); }
  std::vector<std::uint8_t> bytes;
};

// Types used here are 2 for ASCII, 3 for SHORT and 4 for LONG.
struct Entry {
  std::uint16_t tag, type;
  std::uint32_t count, value;
};

// loopBackToFirst makes the last directory name the first as its successor.
inline std::vector<std::uint8_t> MakeTiff(const std::vector<TiffPage>& pages, bool loopBackToFirst = false) {
  TiffBytes out;
  out.U8('I');
  out.U8('I');
  out.U16(42);
  out.U32(0);
  // Position of the link to patch next: first the header's, at byte 4, later the one closing the
  // previous directory.
  std::size_t nextField = 4;
  std::uint32_t firstIfd = 0;
  for (const TiffPage& page : pages) {
    const std::uint32_t rowBytes =
        page.bits == 1 ? (page.width + 7) / 8 : page.width * page.samples * (page.bits / 8);
    const std::uint32_t data = out.Here();
    for (std::uint8_t b : page.rows) out.U8(b);
    std::vector<std::uint32_t> strips;
    // A value of 0 goes into the file as it is, but the loop below needs a step of at least 1 to
    // end.
    const std::uint32_t perStrip = page.rowsPerStrip == 0 ? 1 : page.rowsPerStrip;
    for (std::uint32_t y = 0; y < page.height; y += perStrip) strips.push_back(data + y * rowBytes);
    for (int i = 0; i < page.dropStrips && !strips.empty(); ++i) strips.pop_back();
    std::uint32_t stripsAt = 0;
    // A single offset fits into the entry's own value field, so a table is written only for two or
    // more.
    if (strips.size() > 1) {
      stripsAt = out.Here();
      for (std::uint32_t s : strips) out.U32(s);
    }
    std::uint32_t mapAt = 0;
    if (!page.colourMap.empty()) {
      mapAt = out.Here();
      for (std::uint16_t v : page.colourMap) out.U16(v);
    }
    std::uint32_t textAt = 0;
    // With its closing zero, a text of up to three characters fits in the value field: "abc"
    // becomes 0x00636261.
    if (page.description.size() + 1 > 4) {
      textAt = out.Here();
      for (char c : page.description) out.U8(static_cast<std::uint8_t>(c));
      out.U8(0);
    } else {
      std::uint32_t inline_ = 0;
      for (std::size_t i = 0; i < page.description.size(); ++i)
        inline_ |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(page.description[i])) << (8 * i);
      textAt = inline_;
    }
    // TIFF wants directories to begin on an even offset.
    if (out.Here() % 2) out.U8(0);

    std::vector<Entry> entries = {
        {256, 4, 1, page.width},
        {257, 4, 1, page.height},
        {258, 3, 1, page.bits},
        {259, 3, 1, page.compression},
        {273, 4, static_cast<std::uint32_t>(strips.size()), strips.size() == 1 ? strips[0] : stripsAt},
        {277, 3, 1, page.samples},
    };
    if (!page.omitRowsPerStrip) entries.push_back({278, 4, 1, page.rowsPerStrip});
    if (!page.description.empty())
      entries.push_back({270, 2, static_cast<std::uint32_t>(page.description.size() + 1), textAt});
    if (!page.colourMap.empty())
      entries.push_back({320, 3, static_cast<std::uint32_t>(page.colourMap.size()), mapAt});
    for (const auto& [tag, value] : page.shortTags) entries.push_back({tag, 3, 1, value});

    const std::uint32_t ifd = out.Here();
    // Has to follow the last push_back, as the directory's length counts. With 7 entries it takes
    // 2 + 84 + 4 bytes, so the strip starts at ifd + 89. Index 4 is the strip offsets entry, tag
    // 273.
    if (page.stripPastEnd) {
      entries[4].count = 1;
      entries[4].value = ifd + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4 - 1;
    }
    if (firstIfd == 0) firstIfd = ifd;
    out.Put32(nextField, ifd);
    out.U16(static_cast<std::uint16_t>(entries.size()));
    for (const Entry& e : entries) {
      out.U16(e.tag);
      out.U16(e.type);
      out.U32(e.count);
      out.U32(e.value);
    }
    nextField = out.Here();
    out.U32(0);
  }
  if (loopBackToFirst) out.Put32(nextField, firstIfd);
  return out.bytes;
}

// A 1-bit page of width 8 whose rows are the given bytes.
inline TiffPage BilevelPage(std::vector<std::uint8_t> rows) {
  TiffPage page;
  // The size has to be read before the rows are moved away.
  page.height = static_cast<std::uint32_t>(rows.size());
  page.rows = std::move(rows);
  return page;
}

// A 2 x 2 RGB page.
inline TiffPage RgbPage() {
  TiffPage page;
  page.width = 2;
  page.height = 2;
  page.bits = 8;
  page.samples = 3;
  page.rows = std::vector<std::uint8_t>(12, 255);
  return page;
}

}  // namespace TiffTests
