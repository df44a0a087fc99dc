#include "designobjects/motifs/MotifParameters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fundamentals/BaseArchiver.h"

namespace motif_parameters_test {

using namespace ShapeListObjects::MotifParameters;

TEST(MotifParameters, LineRecordBytes) {
  MotifLineParams params;
  params.motifId = 0x0102;
  params.mirror = true;
  params.fitToLine = true;
  params.minimumGap = 9;
  params.stitchType = MotifLineParams::eTripleRun;
  KyvSoftware::MemoryWriteArchiverT<> writer;
  params.Serialize(writer);
  const std::vector<std::uint8_t> expected = {
      0x02, 0x01, 0, 0, 80, 0, 0, 0, 80, 0, 0, 0, 0x02,  // id, width, height, mirror
      60,   0,    0, 0, 0x02, 9, 0, 0, 0,                // stitch length, fit to line, gap
      1,    0,    0, 0, 0,    0, 0, 0,                   // stitch type
  };
  EXPECT_EQ(writer.Bytes(), expected);
}

TEST(MotifParameters, RoundTripAndIgnoredBits) {
  MotifLineParams written;
  written.motifId = 10001;
  written.motifWidth = 33;
  written.motifHeight = 44;
  written.reverse = true;
  written.kerning = true;
  written.stitchLength = 25;
  written.minimumGap = 3;
  KyvSoftware::MemoryWriteArchiverT<> writer;
  written.Serialize(writer);
  std::vector<std::uint8_t> bytes = writer.Bytes();
  bytes[12] |= 0xF0;
  bytes[17] |= 0xFC;
  bytes[27] = 0x7F;  // high half of the stitch type
  KyvSoftware::MemoryReadArchiverT<> reader(bytes);
  MotifLineParams read;
  read.mirror = true;
  read.fitToLine = true;
  read.Serialize(reader);
  EXPECT_EQ(read.motifId, 10001u);
  EXPECT_EQ(read.motifWidth, 33u);
  EXPECT_EQ(read.motifHeight, 44u);
  EXPECT_TRUE(read.reverse);
  EXPECT_FALSE(read.mirror);
  EXPECT_TRUE(read.kerning);
  EXPECT_FALSE(read.fitToLine);
  EXPECT_EQ(read.stitchLength, 25u);
  EXPECT_EQ(read.minimumGap, 3u);
  EXPECT_EQ(read.stitchType, MotifLineParams::eSingleRun);
}

}  // namespace motif_parameters_test
