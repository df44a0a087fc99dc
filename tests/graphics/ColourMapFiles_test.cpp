/*
 * Checks saving and loading colour maps as TGA, PNG and JPEG, through memory streams, byte buffers
 * and file paths. Maps hold red in the low byte while the files and decoded pictures use the
 * opposite colour order, so expected values are given in both layouts. Premultiplied maps are
 * written with straight alpha, without changing the map itself. Malformed input is built by hand
 * or cut from good output, and a failed load must leave the target map as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ColourMapTesting.h"

namespace colour_map_files_test {

using GraphicsTest::At;
using GraphicsTest::MapOf;
using GraphicsTest::PixelsOf;

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;
using Bytes = std::vector<std::uint8_t>;
using Stream = Archivers::MemoryStreamRW<>;

namespace {

// Colour map pixel: red in bits 0-7, blue in 16-23.
constexpr std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}

// Returns the exact bytes a save produces, for comparison or for damaging on purpose.
Bytes Tga(const CColourMap32bit& map, TGAVersion version) {
  Stream stream;
  EXPECT_TRUE(SaveAsTga(map, stream, version));
  return stream.Bytes();
}

// An 18-byte header of the given type, size, depth and descriptor.
Bytes TgaHeader(std::uint8_t type, std::uint16_t w, std::uint16_t h, std::uint8_t depth,
                std::uint8_t descriptor, std::uint8_t idLength = 0) {
  // Width and height take two bytes each, low byte first. The casts are needed because a braced
  // list does not allow narrowing.
  return {idLength, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(w), std::uint8_t(w >> 8),
          std::uint8_t(h), std::uint8_t(h >> 8), depth, descriptor};
}

struct TempPath {
  std::string path;
  TempPath() {
    // A writable array, since mkstemp replaces the X characters in place with the name it picked.
    char name[] = "/tmp/fyx-cmfiles-XXXXXX";
    const int fd = mkstemp(name);
    // The tests need the name, not the descriptor; the file itself stays until the destructor
    // removes it.
    if (fd >= 0) close(fd);
    path = name;
  }
  ~TempPath() { std::remove(path.c_str()); }
};

// Pure red beside pure blue makes a swap of the two channels visible, and the differing alphas do
// the same for a misplaced alpha.
const CColourMap32bit kRedAndBlue = MapOf(2, 1, {Rgba(255, 0, 0, 255), Rgba(0, 0, 255, 128)});

}  // namespace

TEST(ColourMapFiles, TgaBytesOfBothVersions) {
  // Descriptor 0x28 has bit 5 set, which marks the top row as coming first.
  const Bytes header = TgaHeader(2, 2, 1, 32, 0x28);
  Bytes expected = header;
  // File order is blue, green, red, alpha, so opaque red is 00 00 FF FF.
  expected.insert(expected.end(), {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80});
  EXPECT_EQ(Tga(kRedAndBlue, TGAVersion::Version1), expected);

  const std::string signature = "TRUEVISION-XFILE";
  // Version 2 appends a 26-byte footer: 8 zero bytes, the 16-letter signature, a dot and a zero.
  // With the 18-byte header and two pixels that makes 52 bytes.
  expected.insert(expected.end(), 8, 0);
  expected.insert(expected.end(), signature.begin(), signature.end());
  expected.insert(expected.end(), {'.', 0});
  const Bytes v2 = Tga(kRedAndBlue, TGAVersion::Version2);
  EXPECT_EQ(v2.size(), 52u);
  EXPECT_EQ(v2, expected);
}

TEST(ColourMapFiles, PremultipliedMapsAreWrittenStraight) {
  const CColourMap32bit map =
      MapOf(3, 1, {Rgba(64, 0, 0, 128), Rgba(200, 1, 0, 100), Rgba(9, 9, 9, 0)}, true);
  // Division by alpha rounds down: green 1 under alpha 100 is 2.55 and is stored as 2.
  const Bytes bytes = Tga(map, TGAVersion::Version1);
  ASSERT_EQ(bytes.size(), 18u + 12u);
  // Red 64 under alpha 128 is 127; 200 under 100 is no valid sample and is limited to 255
  // rather than spilling into green; alpha 0 stays as it is.
  EXPECT_EQ(Bytes(bytes.begin() + 18, bytes.end()),
            (Bytes{0, 0, 127, 128, 0, 2, 255, 100, 9, 9, 9, 0}));
  EXPECT_EQ(PixelsOf(map)[0], Rgba(64, 0, 0, 128));  // the map itself is unchanged
}

TEST(ColourMapFiles, TgaRoundTripsThroughBytesAndFiles) {
  for (TGAVersion version : {TGAVersion::Version1, TGAVersion::Version2}) {
    const Bytes bytes = Tga(kRedAndBlue, version);
    // Starts with another size and a set flag, to show that loading replaces the pixels but not
    // the flag.
    CColourMap32bit back = MapOf(1, 1, {0}, true);
    ASSERT_TRUE(LoadFromTgaARGB32(back, bytes.data(), bytes.size())) << int(version);
    EXPECT_EQ(PixelsOf(back), PixelsOf(kRedAndBlue)) << int(version);
    EXPECT_TRUE(back.IsPremultiplied());  // the flag is the caller's
  }
  TempPath temp;
  ASSERT_TRUE(SaveAsTga(kRedAndBlue, temp.path.c_str(), TGAVersion::Version2));
  CColourMap32bit back;
  ASSERT_TRUE(LoadFromTgaARGB32(back, temp.path.c_str()));
  EXPECT_EQ(PixelsOf(back), PixelsOf(kRedAndBlue));

  // Words in the file layout go out as they lie.
  const std::vector<std::uint32_t> words = {0x80FF0000u, 0xFF0000FFu};
  ASSERT_TRUE(SaveAsTga(words, 2, 1, temp.path.c_str(), TGAVersion::Version1));
  ASSERT_TRUE(LoadFromTgaARGB32(back, temp.path.c_str()));
  // These words hold red in bits 16-23, so red and blue trade places when they are read into a
  // map.
  EXPECT_EQ(PixelsOf(back), (std::vector<std::uint32_t>{Rgba(255, 0, 0, 128), Rgba(0, 0, 255, 255)}));

  EXPECT_FALSE(SaveAsTga(kRedAndBlue, "/nonexistent-folder/x.tga", TGAVersion::Version1));
  EXPECT_FALSE(LoadFromTgaARGB32(back, "/nonexistent-folder/x.tga"));
}

TEST(ColourMapFiles, SidesTooLongForTheHeaderAreRefused) {
  struct Case {
    std::uint32_t w, h;
    bool ok;
  };
  // The header stores a side in 16 bits, so 65535 is the longest that fits.
  const Case cases[] = {{65535, 1, true}, {65536, 1, false}, {1, 65536, false}};
  for (const Case& c : cases) {
    const std::vector<std::uint32_t> words(std::size_t{c.w} * c.h, 0);
    Stream stream;
    EXPECT_EQ(SaveAsTga(words, c.w, c.h, stream, TGAVersion::Version1), c.ok) << c.w << "x" << c.h;
    // A refusal must come before the first byte is written, leaving the stream empty.
    EXPECT_EQ(stream.Bytes().empty(), !c.ok) << c.w << "x" << c.h;
    const CColourMap32bit map(c.w, c.h, 0);
    Stream mapStream;
    EXPECT_EQ(SaveAsTga(map, mapStream, TGAVersion::Version1), c.ok) << c.w << "x" << c.h;
  }
  // Sides above 32767 read back as themselves.
  const std::vector<std::uint32_t> wide(40000, 0xFF102030u);
  Stream stream;
  ASSERT_TRUE(SaveAsTga(wide, 40000, 1, stream, TGAVersion::Version1));
  CColourMap32bit back;
  ASSERT_TRUE(LoadFromTgaARGB32(back, stream.Bytes().data(), stream.Bytes().size()));
  // 40000 needs the top bit of 16; read as a signed value it would be -25536.
  EXPECT_EQ(back.GetSize().width, 40000);
  // Too few words for the size.
  Stream shortStream;
  EXPECT_FALSE(SaveAsTga(std::vector<std::uint32_t>(3), 2, 2, shortStream, TGAVersion::Version1));
}

TEST(ColourMapFiles, TgaReaderRefusesWhatItCannotRead) {
  const Bytes good = Tga(kRedAndBlue, TGAVersion::Version1);
  std::vector<Bytes> bad;
  bad.push_back(TgaHeader(10, 2, 1, 32, 0x28));  // run-length coded
  // Enough bytes for two whole pixels, so the type alone is the reason for refusal.
  bad.back().resize(26, 0);
  bad.push_back(TgaHeader(2, 2, 1, 24, 0x28));  // 24 bits
  bad.back().resize(24, 0);
  bad.push_back(Bytes(good.begin(), good.begin() + 10));  // header cut short
  bad.push_back(Bytes(good.begin(), good.end() - 1));     // pixels cut short
  bad.push_back(TgaHeader(2, 0xFFFF, 0xFFFF, 32, 0x28));  // claims 16 GiB in 18 bytes
  for (std::size_t i = 0; i < bad.size(); ++i) {
    // One known pixel, to show that none of the failed loads touched the map.
    CColourMap32bit map = MapOf(1, 1, {Rgba(1, 2, 3, 4)});
    EXPECT_FALSE(LoadFromTgaARGB32(map, bad[i].data(), bad[i].size())) << "case " << i;
    EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>{Rgba(1, 2, 3, 4)}) << "case " << i;
  }
}

TEST(ColourMapFiles, TgaReaderTakesWholeByteDepthsOnly) {
  struct Case {
    std::uint8_t type, bits;
    bool ok;
  };
  // This reader accepts 8, 16 and 24 bits as well, whereas the loader into a colour map refuses a
  // 24-bit file.
  const Case cases[] = {{3, 8, true},  {2, 16, true}, {2, 24, true}, {2, 32, true}, {2, 2, false},
                        {3, 1, false}, {2, 7, false}, {2, 12, false}, {2, 33, false}, {2, 0, false}};
  for (const Case& c : cases) {
    Bytes file = TgaHeader(c.type, 2, 1, c.bits, 0x28);
    // Eight bytes cover two pixels at 32 bits, so the accepted depths do not run short of data.
    file.resize(file.size() + 8, 0x11);
    Archivers::MemStreamReadFromBuf<> stream(file.data(), file.size());
    TGAFILE tga;
    EXPECT_EQ(LoadTGAFile(stream, tga), c.ok) << int(c.bits);
  }
  // An 18-byte 2-bit file that claims 50688 x 50886 pixels.
  const Bytes huge = TgaHeader(2, 50688, 50886, 2, 0x28);
  Archivers::MemStreamReadFromBuf<> stream(huge.data(), huge.size());
  TGAFILE tga;
  EXPECT_FALSE(LoadTGAFile(stream, tga));
  EXPECT_EQ(tga.width, 0);
}

TEST(ColourMapFiles, TgaReaderSkipsTheImageIdAndTurnsBottomUpFiles) {
  // Two rows, bottom row first, after a 3-byte image ID; grey type 3 is read as well.
  Bytes file = TgaHeader(3, 1, 2, 32, 0x08, 3);
  file.insert(file.end(), {'a', 'b', 'c'});
  file.insert(file.end(), {1, 2, 3, 4});  // bottom
  file.insert(file.end(), {5, 6, 7, 8});  // top
  CColourMap32bit map;
  ASSERT_TRUE(LoadFromTgaARGB32(map, file.data(), file.size()));
  // The top row comes first in the map although it was last in the file, and 5, 6, 7, 8 are blue,
  // green, red, alpha.
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{Rgba(7, 6, 5, 8), Rgba(3, 2, 1, 4)}));

  Archivers::MemStreamReadFromBuf<> stream(file.data(), file.size());
  TGAFILE tga;
  ASSERT_TRUE(LoadTGAFile(stream, tga));
  EXPECT_EQ(tga.imageType, 3);
  EXPECT_EQ(tga.height, 2);
  EXPECT_EQ(tga.bitsPerPixel, 32);
}

TEST(ColourMapFiles, PngAndJpegThroughStreamsAndPaths) {
  const CColourMap32bit map =
      MapOf(3, 2, {Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 128), Rgba(0, 0, 0, 0),
                   Rgba(1, 2, 3, 4), Rgba(250, 251, 252, 253), Rgba(9, 99, 199, 255)});
  Stream stream;
  ASSERT_TRUE(SaveAsPng(map, stream, {}));
  CColourMap32bit back;
  ASSERT_TRUE(LoadFromPng(back, stream));
  // The match is exact even for the pixel with alpha 4, whose small colour values would be lost if
  // it went through premultiplied form.
  EXPECT_EQ(PixelsOf(back), PixelsOf(map));

  // A premultiplied map comes back straight.
  const CColourMap32bit premultiplied = MapOf(1, 1, {Rgba(64, 0, 0, 128)}, true);
  Stream pmStream;
  ASSERT_TRUE(SaveAsPng(premultiplied, pmStream, {}));
  ASSERT_TRUE(LoadFromPng(back, pmStream));
  // 64 * 255 / 128 = 127.5 is rounded up to 128 here, while the TGA writer gives 127 for the same
  // pixel.
  EXPECT_EQ(PixelsOf(back), std::vector<std::uint32_t>{Rgba(128, 0, 0, 128)});

  TempPath temp;
  const CColourMap32bit grey(16, 16, Rgba(100, 150, 200, 255));
  ASSERT_TRUE(SaveAsJpg(grey, temp.path.c_str(), {}));
  // LoadFromPng reads the JPEG as well, despite its name.
  ASSERT_TRUE(LoadFromPng(back, temp.path.c_str()));
  ASSERT_EQ(back.GetSize().width, 16);
  // JPEG is lossy, so a difference of up to 3 per channel is allowed. The shifts end at 16,
  // leaving alpha out of the comparison.
  for (std::uint32_t p : PixelsOf(back))
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(int((p >> shift) & 0xFF), int((grey.GetData()[0] >> shift) & 0xFF), 3);

  ASSERT_TRUE(SaveAsPng(map, temp.path.c_str(), {}));
  ASSERT_TRUE(LoadFromPng(back, temp.path.c_str()));
  EXPECT_EQ(PixelsOf(back), PixelsOf(map));
  EXPECT_FALSE(SaveAsPng(map, "/nonexistent-folder/x.png", {}));
  EXPECT_FALSE(LoadFromPng(back, "/nonexistent-folder/x.png"));
}

TEST(ColourMapFiles, FailuresLeaveMapsAndStreamsAlone) {
  Stream empty;
  EXPECT_FALSE(SaveAsPng(CColourMap32bit(), empty, {}));  // nothing to encode
  EXPECT_FALSE(SaveAsJpg(CColourMap32bit(), empty, {}));
  EXPECT_TRUE(empty.Bytes().empty());

  Stream stream;
  ASSERT_TRUE(SaveAsPng(kRedAndBlue, stream, {}));
  // The closing PNG chunk takes 12 bytes, so cutting 30 also damages what comes before it.
  stream.Bytes().resize(stream.Bytes().size() - 30);
  CColourMap32bit map = MapOf(1, 1, {Rgba(1, 2, 3, 4)});
  EXPECT_FALSE(LoadFromPng(map, stream));
  Stream tga(Tga(kRedAndBlue, TGAVersion::Version1));
  EXPECT_FALSE(LoadFromPng(map, tga));  // the image service reads no TGA
  EXPECT_FALSE(LoadFromPng(map, empty));
  // Checked once after three failed loads: a damaged PNG, a TGA and an empty stream.
  EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>{Rgba(1, 2, 3, 4)});
}

TEST(ColourMapFiles, ColourMapFromADecodedPicture) {
  DIB_ARGB image;
  // A default picture has no pixels, and the result is null rather than an empty map.
  EXPECT_EQ(Cm32FromDIB(std::move(image)), nullptr);

  DIB_ARGB decoded;
  decoded.width = 2;
  decoded.height = 1;
  decoded.pixels = {0x80FF0000u, 0xFF0000FFu};  // red, blue in the service's layout
  decoded.premultiplied = true;
  const auto map = Cm32FromDIB(std::move(decoded));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(PixelsOf(*map), (std::vector<std::uint32_t>{Rgba(255, 0, 0, 128), Rgba(0, 0, 255, 255)}));
  // Unlike the TGA loader, which keeps the target's flag, this takes the flag from the picture.
  // The colour values are reordered but not rescaled by alpha.
  EXPECT_TRUE(map->IsPremultiplied());

  DIB_ARGB inconsistent;
  inconsistent.width = 3;
  inconsistent.height = 3;
  inconsistent.pixels = {1, 2};
  // Two pixels cannot fill 3 x 3, so the size is checked against the buffer before a map is made.
  EXPECT_EQ(Cm32FromDIB(std::move(inconsistent)), nullptr);
}

}  // namespace colour_map_files_test
