#include "stitchexport/calyx/fat12/TrackImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fundamentals/TempFolder.h"
#include "stitchexport/calyx/TzkHelpers.h"
#include "stitchexport/calyx/fat12/DiskToolsSupport.h"
#include "stitchexport/calyx/fat12/TextLog.h"

namespace track_image_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Testing;
namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return makeWString(p.string()); }

std::uint16_t Crc(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
  cLLCRC crc;
  crc.cLLCRC_Init(0xFFFF);
  for (std::size_t i = from; i < to; ++i) crc.cLLCRC_Add1(bytes[i]);
  return crc.cLLCRC_Get();
}

std::uint16_t Big(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

struct NewImage {
  TempFolder tmp;
  fs::path path = tmp.path() / "disk.vfd";
  NewImage() {
    cLL_Image image;
    EXPECT_TRUE(image.LL_ImageFileFormatNewDisk(W(path).c_str()));
  }
};

}  // namespace

TEST(TrackImageCrc, KnownAnswers) {
  cLLCRC crc;
  EXPECT_EQ(crc.cLLCRC_Get(), 0);
  crc.cLLCRC_Init(0xFFFF);
  for (char c : std::string("123456789")) crc.cLLCRC_Add1(static_cast<std::uint8_t>(c));
  EXPECT_EQ(crc.cLLCRC_Get(), 0x29B1);  // the check value of CRC-16/CCITT-FALSE
  crc.cLLCRC_Init(0xFFFF);
  crc.cLLCRC_Add1(0xA1);
  EXPECT_EQ(crc.cLLCRC_Get(), 0x443B);

  cLLDF data;
  data.cLLDF_Set(nullptr);
  std::uint32_t length = 0;
  const std::uint8_t* bytes = data.cLLDF_Get(length);
  ASSERT_EQ(length, 642u);
  EXPECT_EQ((bytes[528] << 8) | bytes[529], 0xDA6E);
  EXPECT_EQ(cLLDF::cLLDF_DataOffset(), 16u);
}

TEST(TrackImageFormat, NewImageHasEveryTrackInPlace) {
  NewImage disk;
  const std::vector<std::uint8_t> file = ReadBytes(disk.path);
  ASSERT_EQ(file.size(), 1999040u);
  for (std::uint32_t c = 0; c < 80; ++c) {
    for (std::uint32_t h = 0; h < 2; ++h) {
      const std::size_t track = c * 24988 + h * 12494;
      ASSERT_EQ(file[track], 0x4E);
      ASSERT_EQ(file[track + 95], 0xFC);
      for (std::uint32_t s = 0; s < 18; ++s) {
        const std::size_t record = track + 146 + 686 * s;
        ASSERT_EQ(file[record + 15], 0xFE);
        ASSERT_EQ(file[record + 16], c);
        ASSERT_EQ(file[record + 17], h);
        ASSERT_EQ(file[record + 18], s + 1);
        ASSERT_EQ(file[record + 19], 2);
        ASSERT_EQ(Big(file, record + 20), Crc(file, record + 12, record + 20)) << c << " " << h << " " << s;
        ASSERT_EQ(file[record + 59], 0xFB);
        ASSERT_EQ(Big(file, record + 572), 0xDA6E);
        ASSERT_EQ(file[record + 685], 0x4E);
      }
    }
  }
  cLL_Image image;
  ASSERT_TRUE(image.LL_ImageFileOpen(W(disk.path).c_str()));
  std::vector<std::uint8_t> sector(512, 0xAA);
  ASSERT_TRUE(image.LL_ReadSector(79, 1, 17, sector.data()));
  EXPECT_EQ(sector, std::vector<std::uint8_t>(512, 0));
  EXPECT_TRUE(image.LL_ImageFileClose());
  EXPECT_EQ(image.LL_GetErrorCode(), 0u);
}

TEST(TrackImageSectors, DataLieAtTheirFixedOffsets) {
  NewImage disk;
  cLL_Image image;
  ASSERT_TRUE(image.LL_ImageFileOpen(W(disk.path).c_str()));
  struct Case {
    std::uint32_t c, h, s;
  };
  const Case cases[] = {{0, 0, 0}, {0, 0, 17}, {0, 1, 0}, {1, 0, 5}, {40, 1, 9}, {79, 1, 17}};
  for (const Case& k : cases) {
    std::vector<std::uint8_t> data(512);
    for (std::size_t i = 0; i < 512; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + k.c + k.s);
    ASSERT_TRUE(image.LL_WriteSector(k.c, k.h, k.s, data.data()));
    std::vector<std::uint8_t> back(512);
    ASSERT_TRUE(image.LL_ReadSector(k.c, k.h, k.s, back.data()));
    EXPECT_EQ(back, data);
  }
  image.LL_ImageFileClose();
  const std::vector<std::uint8_t> file = ReadBytes(disk.path);
  ASSERT_EQ(file.size(), 1999040u);
  for (const Case& k : cases) {
    const std::size_t at = k.c * 24988 + k.h * 12494 + 206 + 686 * k.s;
    EXPECT_EQ(cLL_Image::SectorDataOffset(k.c, k.h, k.s), at);
    std::vector<std::uint8_t> data(file.begin() + at, file.begin() + at + 512);
    EXPECT_EQ(data[3], static_cast<std::uint8_t>(3 * 7 + k.c + k.s)) << k.c << " " << k.h << " " << k.s;
    EXPECT_EQ(Big(file, at + 512), Crc(file, at - 4, at + 512));
  }
}

TEST(TrackImageSectors, WritesRewriteTheirRecordAndNothingElse) {
  NewImage disk;
  // Spoil the gap before sector index 0 and the record of index 3 of track (2, 1).
  const std::size_t track = 2 * 24988 + 12494;
  std::vector<std::uint8_t> file = ReadBytes(disk.path);
  for (std::size_t i = 96; i < 146; ++i) file[track + i] = 0x00;
  for (std::size_t i = 0; i < 686; ++i) file[track + 146 + 686 * 3 + i] = 0x11;
  {
    std::ofstream out(disk.path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  const std::vector<std::uint8_t> before = ReadBytes(disk.path);

  cLL_Image image;
  ASSERT_TRUE(image.LL_ImageFileOpen(W(disk.path).c_str()));
  ASSERT_TRUE(image.LL_WriteSector(2, 1, 0, nullptr));
  ASSERT_TRUE(image.LL_WriteSector(2, 1, 3, nullptr));
  image.LL_ImageFileClose();
  const std::vector<std::uint8_t> after = ReadBytes(disk.path);
  for (std::size_t i = 96; i < 146; ++i) EXPECT_EQ(after[track + i], 0x4E) << i;
  // The record of index 3 is whole again: a zero sector with its correct CRCs.
  const std::size_t record = track + 146 + 686 * 3;
  EXPECT_EQ(after[record + 18], 4);
  EXPECT_EQ(Big(after, record + 20), Crc(after, record + 12, record + 20));
  EXPECT_EQ(Big(after, record + 572), 0xDA6E);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    ++changed;
    const bool inGap = i >= track + 96 && i < track + 146;
    const bool inRecord = i >= record && i < record + 686;
    EXPECT_TRUE(inGap || inRecord) << i;
  }
  EXPECT_GT(changed, 0u);
}

TEST(TrackImageSectors, OutOfRangeArgumentsChangeNothing) {
  NewImage disk;
  const std::vector<std::uint8_t> before = ReadBytes(disk.path);
  cLL_Image image;
  EXPECT_FALSE(image.LL_ReadSector(0, 0, 0, nullptr));  // an uncollected error first
  ASSERT_TRUE(image.LL_ImageFileOpen(W(disk.path).c_str()));
  struct Case {
    std::uint32_t c, h, s, error;
  };
  const std::vector<std::uint8_t> data(512, 0x77);
  for (const Case& k : {Case{0, 0, 18, 0x0400}, Case{0, 2, 0, 0x0200}, Case{80, 0, 0, 0x0100},
                        Case{80, 2, 18, 0x0700}}) {
    EXPECT_FALSE(image.LL_WriteSector(k.c, k.h, k.s, data.data()));
    EXPECT_FALSE(image.LL_ReadSector(k.c, k.h, k.s, nullptr));
    image.LL_GetFunctionID();
    EXPECT_EQ(image.LL_GetErrorCode() & 0x0700, k.error);
  }
  EXPECT_FALSE(image.LL_ImageFileFormatTrack(80, 0));
  EXPECT_EQ(image.LL_GetErrorCode(), 0x0100u);
  image.LL_ImageFileClose();
  EXPECT_EQ(ReadBytes(disk.path), before);
}

TEST(TrackImageErrors, RecordsAndClearsOperationsAndErrors) {
  NewImage disk;
  cLL_Image image;
  EXPECT_FALSE(image.LL_ImageFileClose());
  EXPECT_EQ(image.LL_GetErrorCode(), 0x0008u);
  EXPECT_EQ(image.LL_GetFunctionID(), 0x40u);
  EXPECT_EQ(image.LL_GetErrorCode(), 0u);
  EXPECT_EQ(image.LL_GetFunctionID(), 0u);

  ASSERT_TRUE(image.LL_ImageFileOpen(W(disk.path).c_str()));
  EXPECT_FALSE(image.LL_ImageFileOpen(W(disk.path).c_str()));
  EXPECT_FALSE(image.LL_ImageFileCreate(W(disk.path).c_str()));
  EXPECT_EQ(image.LL_GetErrorCode(), 0x0004u);
  EXPECT_EQ(image.LL_GetFunctionID(), 0x03u);
  std::vector<std::uint8_t> sector(512);
  EXPECT_TRUE(image.LL_ReadSector(1, 0, 1, sector.data()));  // the first stays open
  EXPECT_FALSE(image.LL_ReadSector(1, 0, 18, sector.data()));
  EXPECT_EQ(image.LL_GetFunctionID(), 0x01u | 0x20u);  // the last create's word, read added
  image.LL_AddErrorFlag(0x10000);
  EXPECT_EQ(image.LL_GetErrorCode(), 0x0400u | 0x10000u);
  image.LL_ImageFileClose();

  TempFolder tmp;
  cLL_Image missing;
  EXPECT_FALSE(missing.LL_ImageFileOpen(W(tmp.path() / "none.vfd").c_str()));
  EXPECT_FALSE(missing.LL_ImageFileFormatNewDisk(W(tmp.path() / "no" / "folder.vfd").c_str()));
  EXPECT_EQ(missing.LL_GetErrorCode(), 0x0001u);
}

TEST(TrackImageSectors, ReadIgnoresDamagedCrcsAndShortFilesFail) {
  NewImage disk;
  {
    cLL_Image image;
    ASSERT_TRUE(image.LL_ImageFileOpen(W(disk.path).c_str()));
    const std::vector<std::uint8_t> data(512, 0x5A);
    ASSERT_TRUE(image.LL_WriteSector(3, 0, 7, data.data()));
  }
  std::vector<std::uint8_t> file = ReadBytes(disk.path);
  const std::size_t at = cLL_Image::SectorDataOffset(3, 0, 7);
  file[at + 512] ^= 0xFF;
  file[at - 40] ^= 0xFF;  // the ID CRC too
  file.resize(cLL_Image::SectorDataOffset(50, 0, 0));
  {
    std::ofstream out(disk.path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  cLL_Image image;
  ASSERT_TRUE(image.LL_ImageFileOpen(W(disk.path).c_str()));
  std::vector<std::uint8_t> sector(512);
  ASSERT_TRUE(image.LL_ReadSector(3, 0, 7, sector.data()));
  EXPECT_EQ(sector, std::vector<std::uint8_t>(512, 0x5A));
  // Past the end of a cut-off image the read fails instead of inventing bytes.
  EXPECT_FALSE(image.LL_ReadSector(60, 1, 0, sector.data()));
  EXPECT_EQ(image.LL_GetErrorCode(), 0x0040u);
}

TEST(TrackImageLog, EntriesOnNewLines) {
  TempFolder tmp;
  const fs::path path = tmp.path() / "trace.txt";
  {
    cHL_Log log(path.string().c_str());
    log.cHL_AddEntry(std::string(100, 'x').c_str());
    log.cHL_AddEntry(std::uint32_t{0x1A2B});
  }
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\r\n" + std::string(64, 'x') + "\r\n00001A2B");
  cHL_Log nowhere((tmp.path() / "no" / "such.txt").string().c_str());
  nowhere.cHL_AddEntry("ignored");
}

}  // namespace track_image_test
