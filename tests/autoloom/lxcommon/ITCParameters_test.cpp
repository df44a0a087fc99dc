/*
 * Pins the recorded form of CITCParameters byte by byte and shows which fields stay outside it.
 * The record tests write with Write, patch or cut the bytes at fixed offsets, then Read them into
 * another object, so a field the record did not reach still shows the reader's own value. Changed
 * supplies values unlike the defaults, and ExpectRecordedFieldsEqual compares what the record
 * carries. The offsets assume a record with a motif: 80 bytes, a motif flag, 30 motif bytes and 16
 * more, 127 in total. A field inserted into the record moves the patched offsets behind it as well
 * as the byte tables.
 */
#include "autoloom/lxcommon/ITCParameters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "autoloom/preferences/Applique.h"
#include "fundamentals/BaseArchiver.h"

namespace itc_parameters_test {

using namespace KyvSoftware;
using ShapeListObjects::SArea;

namespace {

// Serialize serves both directions and the archiver passed in decides which, so even writing needs
// a non-const object.
std::vector<std::uint8_t> Write(CITCParameters& parameters) {
  MemoryWriteArchiverT<> writer;
  parameters.Serialize(writer);
  return writer.Bytes();
}

// No outcome is checked here; tests of short or altered records judge by the fields left behind.
void Read(const std::vector<std::uint8_t>& bytes, CITCParameters& parameters) {
  MemoryReadArchiverT<> reader(bytes);
  parameters.Serialize(reader);
}

// Stores the low byte first, as the record does: 0x0301 at offset 42 leaves 01 03 00 00 in bytes
// 42 to 45. Nothing checks the range, so at + 3 must lie inside the vector.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
}

// A record unlike the defaults in every recorded field.
CITCParameters Changed() {
  CITCParameters p;
  p.width = 640;
  p.height = 480;
  p.sizeByWidth = true;
  p.pixelSize = 0.25;
  p.fillUnderlay = 3;
  // A negative number, so a round trip that lost the sign would show.
  p.satinCompensation = -7;
  p.satinDensity = 6;
  p.satinWidth = 33;
  p.satinUnderlay = 1;
  p.zigZagUnderlay = false;
  p.edgeWalkUnderlay = false;
  p.fillCompensation = 9;
  p.fillPattern = 17;
  p.fillDensity = 4;
  p.packingFillDensity = 25;
  p.underlayMode = 1;
  p.reducePrecision = Maths::ReduceControlPointsPrecision::Coarse;
  p.runLength = 31;
  p.travelRunLength = 12;
  p.motif.motifId = 10004;
  p.motif.motifWidth = 120;
  p.motif.motifHeight = 90;
  p.motif.reverse = true;
  p.motif.mirror = true;
  p.motif.minimumGap = 7;
  p.motif.fitToLine = true;
  p.motif.stitchType = 1;
  p.motif.stitchLength = 45;
  p.motif.kerning = true;
  p.maxSatinWidth = 110;
  p.creationType = CITCParameters::BorderCreation;
  return p;
}

// EXPECT rather than ASSERT, so one run reports each field that differs. scaleToSize,
// underlayColour and applique are left out because the record does not carry them. A newly
// recorded field needs a line here and a non-default value in Changed, or the round trip passes
// without testing it.
void ExpectRecordedFieldsEqual(const CITCParameters& a, const CITCParameters& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.sizeByWidth, b.sizeByWidth);
  EXPECT_EQ(a.pixelSize, b.pixelSize);
  EXPECT_EQ(a.fillUnderlay, b.fillUnderlay);
  EXPECT_EQ(a.satinCompensation, b.satinCompensation);
  EXPECT_EQ(a.satinDensity, b.satinDensity);
  EXPECT_EQ(a.satinWidth, b.satinWidth);
  EXPECT_EQ(a.satinUnderlay, b.satinUnderlay);
  EXPECT_EQ(a.zigZagUnderlay, b.zigZagUnderlay);
  EXPECT_EQ(a.edgeWalkUnderlay, b.edgeWalkUnderlay);
  EXPECT_EQ(a.fillCompensation, b.fillCompensation);
  EXPECT_EQ(a.fillPattern, b.fillPattern);
  EXPECT_EQ(a.fillDensity, b.fillDensity);
  EXPECT_EQ(a.packingFillDensity, b.packingFillDensity);
  EXPECT_EQ(a.underlayMode, b.underlayMode);
  EXPECT_EQ(a.reducePrecision, b.reducePrecision);
  EXPECT_EQ(a.runLength, b.runLength);
  EXPECT_EQ(a.travelRunLength, b.travelRunLength);
  EXPECT_EQ(a.motif.motifId, b.motif.motifId);
  EXPECT_EQ(a.motif.motifWidth, b.motif.motifWidth);
  EXPECT_EQ(a.motif.motifHeight, b.motif.motifHeight);
  EXPECT_EQ(a.motif.reverse, b.motif.reverse);
  EXPECT_EQ(a.motif.mirror, b.motif.mirror);
  EXPECT_EQ(a.motif.minimumGap, b.motif.minimumGap);
  EXPECT_EQ(a.motif.fitToLine, b.motif.fitToLine);
  EXPECT_EQ(a.motif.stitchType, b.motif.stitchType);
  EXPECT_EQ(a.motif.stitchLength, b.motif.stitchLength);
  EXPECT_EQ(a.motif.kerning, b.motif.kerning);
  EXPECT_EQ(a.maxSatinWidth, b.maxSatinWidth);
  EXPECT_EQ(a.creationType, b.creationType);
}

}  // namespace

TEST(ITCParameters, Defaults) {
  CITCParameters p;
  EXPECT_FALSE(p.width.has_value());
  EXPECT_EQ(p.height, 1000);
  EXPECT_TRUE(p.scaleToSize);
  EXPECT_FALSE(p.underlayColour.has_value());
  EXPECT_EQ(p.reducePrecision, Maths::ReduceControlPointsPrecision::Medium);
  // 575 and the stitch length 60 are used further down as the sign of a motif that reading did not
  // touch.
  EXPECT_EQ(p.motif.motifId, 575u);
  EXPECT_EQ(p.motif.stitchLength, 60u);
  EXPECT_TRUE(p.applique->enabled);
  EXPECT_EQ(p.applique->area.GetAppliqueMethod(), SArea::StandardApplique);
  EXPECT_EQ(p.creationType, CITCParameters::AutomaticCreation);
}

// The record is compared in three slices, so a failure points at the part before, in or behind the
// motif. Numbers stand low byte first: E8 03 00 00 is the height 1000. The width of a default
// object is empty and goes out as four zero bytes.
TEST(ITCParameters, DefaultRecordBytes) {
  CITCParameters p;
  const std::vector<std::uint8_t> bytes = Write(p);
  // Must be fatal: the slices below would run past the end of a shorter vector.
  ASSERT_EQ(bytes.size(), 127u);
  const std::vector<std::uint8_t> head = {
      0x49, 0x54, 0x43, 0x50, 0x00, 0x67, 0x00, 0x00, 0x00,              // "ITCP", 103
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,                    // pixel size 1.0
      0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00,              // width, height, by width
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                    // fill underlay u64
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // compensations, precision
      0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,  // pattern, densities
      0x14, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x01, 0x01,              // run lengths, underlays
      0x28, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00,  // packing, mode, max satin
  };
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 80), head);
  // The leading 01 says that a motif follows. Behind it 3F 02 00 00 is the motif id 575, 0x50 is
  // 80 for each of the two sizes, and 0x3C is the stitch length 60.
  const std::vector<std::uint8_t> motif = {0x01, 0x3F, 0x02, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x50, 0x00,
                                           0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 80, bytes.begin() + 111), motif);
  // Begins at 80 + 1 + 30 = 111; the last eight bytes, from 119, are the creation type.
  const std::vector<std::uint8_t> tail = {0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 111, bytes.end()), tail);
}

// Offset 81 is the first motif byte behind the flag at 80. Three four-byte items fill 0 to 11,
// then come a flag byte at 12, the stitch length at 13, a second flag byte at 17, the gap at 18
// and the eight-byte type at 22.
TEST(ITCParameters, MotifFlagsAndTypeLayout) {
  CITCParameters p;
  p.motif.reverse = true;
  p.motif.mirror = true;
  p.motif.kerning = true;
  // Shares its byte with kerning; with this one clear, the 0x01 expected below can only be
  // kerning's bit.
  p.motif.fitToLine = false;
  p.motif.stitchType = 1;
  // Four different bytes make the order visible: 04 lands at 18 and 01 at 21.
  p.motif.minimumGap = 0x01020304;
  const std::vector<std::uint8_t> bytes = Write(p);
  EXPECT_EQ(bytes[81 + 12], 0x03);  // reverse | mirror
  EXPECT_EQ(bytes[81 + 17], 0x01);  // kerning only
  EXPECT_EQ(bytes[81 + 18], 0x04);
  EXPECT_EQ(bytes[81 + 21], 0x01);
  EXPECT_EQ(bytes[81 + 22], 0x01);  // stitch type, low byte of eight
}

TEST(ITCParameters, RoundTripKeepsTheUnrecordedFieldsOfTheReader) {
  CITCParameters written = Changed();
  CITCParameters read;
  // These three differ from the defaults, so a read that reset them would be caught.
  read.scaleToSize = false;
  read.underlayColour = 3;
  read.applique->area.SetAppliqueMethod(SArea::CutOut);
  Read(Write(written), read);
  ExpectRecordedFieldsEqual(read, written);
  EXPECT_FALSE(read.scaleToSize);
  EXPECT_EQ(read.underlayColour, 3);
  EXPECT_EQ(read.applique->area.GetAppliqueMethod(), SArea::CutOut);
}

// The record has no mark for an absent width. reset() drops the presence but leaves 250 stored
// beneath, that number is written, and the reader takes it as present.
TEST(ITCParameters, EmptyWidthIsWrittenAsItsValueAndReadsBackPresent) {
  CITCParameters written;
  written.width = 250;
  written.width.reset();
  CITCParameters read;
  Read(Write(written), read);
  ASSERT_TRUE(read.width.has_value());
  EXPECT_EQ(*read.width, 250);
}

TEST(ITCParameters, RecordWithoutMotifKeepsTheReadersMotif) {
  CITCParameters written = Changed();
  std::vector<std::uint8_t> bytes = Write(written);
  // Cuts the 30 motif bytes at 81 to 110 and clears the flag at 80. The two go together: with the
  // flag still set, the bytes that follow would be read as a motif.
  bytes.erase(bytes.begin() + 81, bytes.begin() + 111);
  bytes[80] = 0;
  ASSERT_EQ(bytes.size(), 97u);
  CITCParameters read;
  Read(bytes, read);
  EXPECT_EQ(read.motif.motifId, 575u);
  EXPECT_EQ(read.motif.stitchLength, 60u);
  EXPECT_FALSE(read.motif.reverse);
  // This and the next two come from behind the motif, so right values prove the reader went on at
  // the correct byte.
  EXPECT_EQ(read.satinWidth, 33);
  EXPECT_EQ(read.satinUnderlay, 1);
  EXPECT_EQ(read.creationType, CITCParameters::BorderCreation);
}

TEST(ITCParameters, IdentifierAndVersionAreNotChecked) {
  CITCParameters written = Changed();
  std::vector<std::uint8_t> bytes = Write(written);
  bytes[0] = 'X';
  // Replaces version 103 with 7; the fields must still be read in the same layout.
  Put32(bytes, 5, 7);
  CITCParameters read;
  Read(bytes, read);
  ExpectRecordedFieldsEqual(read, written);
}

TEST(ITCParameters, WideItemsKeepTheirLowBits) {
  CITCParameters written;
  std::vector<std::uint8_t> bytes = Write(written);
  // Together with the next line the eight-byte item becomes 0xFF00000004, of which the field keeps
  // 4.
  bytes[26] = 4;
  bytes[30] = 0xFF;                 // high half of the fill underlay
  Put32(bytes, 42, 0x0301);          // precision keeps its low byte
  // Low byte of the eight-byte creation type at 119; 2 is BorderCreation.
  bytes[119] = 2;
  bytes[124] = 0x55;                 // high half of the creation type
  CITCParameters read;
  Read(bytes, read);
  EXPECT_EQ(read.fillUnderlay, 4);
  EXPECT_EQ(read.reducePrecision, Maths::ReduceControlPointsPrecision::Fine);
  EXPECT_EQ(read.creationType, CITCParameters::BorderCreation);
}

TEST(ITCParameters, SetITCDefaultsKeepsAppliqueAndUnderlayColour) {
  CITCParameters p = Changed();
  p.scaleToSize = false;
  p.underlayColour = 2;
  p.applique->enabled = false;
  p.applique->area.SetAppliqueMethod(SArea::PrePlacedPiece);
  CITCParameters::SetITCDefaults(p);
  ExpectRecordedFieldsEqual(p, CITCParameters());
  EXPECT_FALSE(p.width.has_value());
  EXPECT_EQ(p.height, 1000);
  // scaleToSize returns to its default although it is not recorded, so the fields that are reset
  // are not the same set as the fields that are recorded.
  EXPECT_TRUE(p.scaleToSize);
  EXPECT_EQ(p.underlayColour, 2);
  EXPECT_FALSE(p.applique->enabled);
  EXPECT_EQ(p.applique->area.GetAppliqueMethod(), SArea::PrePlacedPiece);
}

TEST(ITCParameters, CopiesOwnTheirApplique) {
  CITCParameters source;
  source.applique->area.SetAppliquePieceMargin(25);
  CITCParameters copy = source;
  EXPECT_EQ(copy.applique->area.GetAppliquePieceMargin(), 25);
  // Equal values alone would also pass if both objects shared one applique; different addresses
  // rule that out.
  EXPECT_NE(&copy.applique.Get(), &source.applique.Get());
  copy.applique->enabled = false;
  copy.applique->area.SetAppliqueMethod(SArea::PreCutPiece);
  EXPECT_TRUE(source.applique->enabled);
  EXPECT_EQ(source.applique->area.GetAppliqueMethod(), SArea::StandardApplique);

  CITCParameters assigned;
  assigned = copy;
  EXPECT_FALSE(assigned.applique->enabled);
  EXPECT_EQ(assigned.applique->area.GetAppliqueMethod(), SArea::PreCutPiece);
  // Assigning through this reference is a self-assignment, which must not lose the owned applique.
  const CITCParameters& same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.applique->area.GetAppliqueMethod(), SArea::PreCutPiece);
}

TEST(ITCParameters, ShortRecordLeavesTheFieldsNotReached) {
  CITCParameters written = Changed();
  std::vector<std::uint8_t> bytes = Write(written);
  bytes.resize(30);  // inside the fill underlay
  CITCParameters read;
  Read(bytes, read);
  EXPECT_EQ(read.pixelSize, 0.25);
  EXPECT_EQ(read.height, 480);
  // Still the default, as the 6 that was written lies behind the cut. The underlay takes bytes 26
  // to 33 and only its first four remain.
  EXPECT_EQ(read.satinDensity, 5);
  EXPECT_EQ(read.motif.motifId, 575u);
}

}  // namespace itc_parameters_test
