/*
 * Checks the CStitches record buffer on its own: the limits of its record and colour tables, its
 * extents and hoop test, and the answers Save and Load give before any format code runs. Records
 * hold relative moves, so the extents come from summing them. Calls with a bad index are expected
 * to return a marker value or an error code and to leave the buffer as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "MemoryRetriever.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/Stitches.h"

namespace stitches_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using KyvSoftware::Testing::MemoryRetriever;

namespace {

// AllocStorage has to come first: it sets the count, and PutStitch turns down an index outside
// that count.
CStitches Filled(const std::vector<CStitch>& records) {
  CStitches buffer;
  buffer.AllocStorage(static_cast<int>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) buffer.PutStitch(static_cast<int>(i), records[i]);
  return buffer;
}

}  // namespace

TEST(CStitches, RecordsOutsideTheCountAreNeitherReadNorWritten) {
  CStitches buffer = Filled({{kCmdStitch, 1, 2}, {kCmdEnd, 0, 0}});
  EXPECT_EQ(buffer.GetStitch(0), (CStitch{kCmdStitch, 1, 2}));
  // With two records, -1 and 2 are the nearest indices outside. Reading there gives a marker
  // record instead of failing.
  EXPECT_EQ(buffer.GetStitch(-1), (CStitch{0xFF, -1, -1}));
  EXPECT_EQ(buffer.GetStitch(2), kNoStitch);

  CStitch record{kCmdJump, 3, 3};
  // PutStitch returns 1 when it refuses and 0 when it has stored the record.
  EXPECT_EQ(buffer.PutStitch(2, record), 1);
  EXPECT_EQ(buffer.PutStitch(-1, record), 1);
  EXPECT_EQ(buffer.PutStitch(1, record), 0);
  EXPECT_EQ(buffer.GetStitch(1), record);

  buffer.SetCount(1);  // a reader's final count
  EXPECT_EQ(buffer.GetStitch(1), kNoStitch);
  // The room is still two records although the count was lowered to 1, so 1000 is cut to 2.
  buffer.SetCount(1000);  // never beyond the room
  EXPECT_EQ(buffer.GetCount(), 2);
}

TEST(CStitches, AllocStorageOnlyOnABufferWithoutCommands) {
  CStitches buffer;
  EXPECT_EQ(buffer.AllocStorage(-1), 1);
  EXPECT_EQ(buffer.AllocStorage(3), 0);
  EXPECT_EQ(buffer.GetCount(), 3);
  CStitch record{kCmdStitch, 9, 9};
  buffer.PutStitch(0, record);
  // Once a record has been put in, a new allocation is refused, and both the count and the stored
  // record must survive the attempt.
  EXPECT_EQ(buffer.AllocStorage(10), 1);
  EXPECT_EQ(buffer.GetCount(), 3);
  EXPECT_EQ(buffer.GetStitch(0), record);
}

TEST(CStitches, ColoursAndBrandsOutsideTheTable) {
  CStitches buffer(4);
  EXPECT_EQ(buffer.GetDefaultManufacturer(), 4);
  buffer.SetNumberColours(2);
  buffer.SetColour(1, 0x123456);
  // Two colours means indices 0 and 1, so this write is dropped and reading index 2 gives 0.
  buffer.SetColour(2, 0xFFFFFF);
  buffer.SetManufacturer(0, 7);
  buffer.SetManufacturer(-1, 7);
  EXPECT_EQ(buffer.GetNumberColours(), 2);
  EXPECT_EQ(buffer.GetColour(1), 0x123456u);
  EXPECT_EQ(buffer.GetColour(0), 0u);
  EXPECT_EQ(buffer.GetColour(2), 0u);
  EXPECT_EQ(buffer.GetManufacturer(0), 7);
  EXPECT_EQ(buffer.GetManufacturer(1), 4);
  // An index outside the table gives 1, not the buffer's default of 4 that an unset entry inside
  // the table gives.
  EXPECT_EQ(buffer.GetManufacturer(2), 1);
  buffer.SetNumberColours(0);
  EXPECT_EQ(buffer.GetNumberColours(), 0);
  EXPECT_EQ(buffer.GetColour(1), 0u);
}

TEST(CStitches, ExtentsOfTheRunningSumsAndTheHoopTest) {
  CStitches empty;
  empty.SizeDesign();
  EXPECT_EQ(empty.GetMinX(), 0);
  EXPECT_EQ(empty.GetMaxY(), 0);
  EXPECT_EQ(empty.GetDesignWidth(), 0);

  // The running positions are (100, 20), (200, -50), (150, -50) and (150, -50) again. The minimum
  // x is 0 and not 100 because the starting point counts as well.
  CStitches buffer = Filled({{kCmdStitch, 100, 20}, {kCmdJump, 100, -70}, {kCmdTrim, -50, 0}, {kCmdEnd, 0, 0}});
  buffer.SizeDesign();
  EXPECT_EQ(buffer.GetMinX(), 0);
  EXPECT_EQ(buffer.GetMaxX(), 200);
  EXPECT_EQ(buffer.GetMinY(), -50);
  EXPECT_EQ(buffer.GetMaxY(), 20);
  EXPECT_EQ(buffer.GetDesignWidth(), 200);
  EXPECT_EQ(buffer.GetDesignHeight(), 70);

  EXPECT_EQ(buffer.CheckFitHoop(), 0);  // 500 x 500 by default
  // The result is 0 for a fit. The design is 70 high yet fits 50, because y reaches no further
  // than 50 from the start; at 49 it no longer fits.
  buffer.SetHoopSize(200, 50);
  EXPECT_EQ(buffer.CheckFitHoop(), 0);
  buffer.SetHoopSize(199, 50);
  EXPECT_EQ(buffer.CheckFitHoop(), 1);
  buffer.SetHoopSize(200, 49);
  EXPECT_EQ(buffer.CheckFitHoop(), 1);
}

TEST(CStitches, SaveRefusesAnEmptyBufferBeforeAnyWriterAndFormatsWithoutOne) {
  MemoryRetriever retriever;
  CStitches empty;
  EXPECT_EQ(empty.Save(retriever, kFormatDST, nullptr, nullptr), kStatusEmpty);
  // The empty check comes before the format check, so even an unknown format gives kStatusEmpty
  // here.
  EXPECT_EQ(empty.Save(retriever, static_cast<Format>(99), nullptr, nullptr), kStatusEmpty);
  EXPECT_EQ(retriever.calls, 0);

  CStitches buffer = Filled({{kCmdStitch, 1, 1}, {kCmdEnd, 0, 0}});
  for (int format : {-1, 14, 1000}) {
    EXPECT_EQ(buffer.Save(retriever, static_cast<Format>(format), nullptr, nullptr), kStatusNoWriter)
        << format;
  }
  for (int format = kFormatOzv; format <= kFormatART; ++format) {
    if (format == kFormatDST || format == kFormatToyota || format == kFormatEXP ||
        format == kFormatPEC || format == kFormatJEF || format == kFormatXXX || format == kFormatDze)
      continue;
    EXPECT_EQ(buffer.Save(retriever, static_cast<Format>(format), nullptr, nullptr), kStatusNoWriter)
        << format;
  }
  EXPECT_TRUE(retriever.streams.empty());
}

TEST(CStitches, LoadOfAFormatWithoutAReader) {
  const std::uint8_t bytes[] = {0x80, 1, 1};
  for (int format : {-1, 14, int{kFormatOzv}, int{kFormatJEF}, int{kFormatART}}) {
    Archivers::MemStreamReadFromBuf<> stream(bytes, sizeof bytes);
    CStitches buffer;
    DesignInfo info;
    EXPECT_EQ(buffer.Load(stream, static_cast<Format>(format), {}, info), kStatusNotThisFormat) << format;
    EXPECT_EQ(buffer.GetCount(), 0);
    // The format is turned down before a byte is read, so the caller's stream stays at its start.
    EXPECT_EQ(stream.GetPos(), 0u);
  }
}

}  // namespace stitches_test
