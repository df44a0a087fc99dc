/*
 * Pins down the bytes of the records inside a ZR3 file, one level below the whole file. Small
 * helpers turn a step, a colour record or a stitch block into bytes and back, and the tests
 * compare with literal bytes, decoded values or result codes. They run from the class header
 * through colour records, stitch data in both directions and the placement of a design to the
 * matrix for mirroring and turning. Numbers are big-endian, and one classic design unit is 100
 * file units with y pointing the other way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../DesignBuilding.h"
#include "Zr3Fixtures.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/zr3/PatternColourData.h"
#include "stitchformats/zr3/PatternComposite.h"
#include "stitchformats/zr3/PatternStitch.h"

namespace pattern_records_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr3Lib;
using namespace KyvSoftware::Testing;
using namespace KyvSoftware::Testing::Zr3;

namespace {

Bytes Coded(std::int32_t dx, std::int32_t dy, std::int8_t type = 0) {
  Bytes data;
  CPatternStitch::SerializeDZE_Write({dx, dy, type}, data);
  return data;
}

Bytes ColourBody(const ColourData& colour) {
  Stream s;
  CPatternColourData(colour).SerializeWrite(s);
  return s.Bytes();
}

// Reading starts at the body, with no class header in front. The result is checked here, so a
// caller that expects a failure can ignore the returned colour data.
ColourData ReadColour(Bytes bytes, unsigned expected = kZr3Ok) {
  Stream s(std::move(bytes));
  CPatternColourData record;
  EXPECT_EQ(record.SerializeRead(s, 0), expected);
  return record.GetColourData();
}

// The stitch block a design's first colour block codes into.
std::unique_ptr<CPatternStitch> CodeFirstBlock(const CSimpleDesign& design) {
  auto block = std::make_unique<CPatternStitch>();
  auto reader = design.GetStitchReader();
  EXPECT_TRUE(block->ConvertToStitchData(design, *reader));
  return block;
}

Bytes Data(const std::unique_ptr<CPatternStitch>& block) {
  return Bytes(block->GetStitchData_Begin(), block->GetStitchData_End());
}

// A stitch block read from the fixture's bytes of one block.
std::unique_ptr<CPatternStitch> ReadBlock(const BlockFields& fields, unsigned expected = kZr3Ok) {
  Stream s;
  StitchBlock(fields)(s);
  s.SetPos(0);
  // The fixture puts a class header before the body, and SerializeRead begins at the body. Without
  // ReadClassInfo the header bytes would be taken for the start position.
  CPatternClassHeader header;
  CPatternBase::ReadClassInfo(s, header);
  auto block = std::make_unique<CPatternStitch>();
  EXPECT_EQ(block->SerializeRead(s, 0), expected);
  return block;
}

}  // namespace

// A header is seven bytes: a 16-bit class id, one more byte and a 32-bit length. The inner block
// takes 7 + 2 bytes, so the outer one holds 1 + 9 = 10 and ends at 7 + 10 = 17. The outer length
// is known once the inner block is done, hence the check that the position is back at the end of
// the stream.
TEST(Zr3ClassBlock, LengthCoversEverythingWrittenAfterIt) {
  Stream s;
  Block(s, 2, [](Stream& s) {
    Write(s, std::uint8_t{1});
    Block(s, 3, [](Stream& s) { Write(s, std::uint16_t{2}); });
  });
  EXPECT_EQ(s.Bytes(), (Bytes{0, 2, 0, 0, 0, 0, 10, 1, 0, 3, 0, 0, 0, 0, 2, 0, 2}));
  EXPECT_EQ(s.GetPos(), s.GetSize());

  s.SetPos(0);
  CPatternClassHeader header;
  CPatternBase::ReadClassInfo(s, header);
  EXPECT_EQ(header.classId, 2);
  EXPECT_EQ(header.length, 10u);
  EXPECT_EQ(header.end, 17u);
  CPatternBase::SkipClass(s, header);
  EXPECT_EQ(s.GetPos(), 17u);
}

// The order is colour count, blended flag, then red, green, blue, unit and 16-bit run length, then
// material code, weight and the texts for code, name and manufacturer, with 16-bit lengths. A
// single colour is written with unit and run length 0.
TEST(Zr3ColourRecord, OneColourThreadBytes) {
  const ColourData thread = ColourDataEx(0x11, 0x22, 0x33, kCd_Weight40, kCd_MaterialPolyester, "Maker", "1234", "Sky");
  EXPECT_EQ(ColourBody(thread), (Bytes{1, 0, 0x11, 0x22, 0x33, 0, 0, 0, 6, 40, 0, 4, '1', '2', '3', '4', 0, 3, 'S', 'k',
                                       'y', 0, 5, 'M', 'a', 'k', 'e', 'r'}));
}

TEST(Zr3ColourRecord, RunsOfSeveralColoursAndTheirFlag) {
  ColourData thread;
  thread.count = 2;
  thread.colours[0] = 0x010203;
  thread.colours[1] = 0x040506;
  thread.lengths[0] = 7;
  thread.lengths[1] = 0x12345;  // only the low 16 bits are written
  thread.blended = true;
  thread.material = static_cast<Cd_MaterialType>(11);  // outside the table: code 0
  thread.weight = static_cast<Cd_ThreadWeight>(9);
  // A colour takes six bytes, so two of them with the two leading bytes and the material and
  // weight codes make the 16 compared. Red sits in the low byte: 0x010203 is written as 3, 2, 1.
  const Bytes body = ColourBody(thread);
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 16),
            (Bytes{2, 1, 3, 2, 1, 10, 0, 7, 6, 5, 4, 10, 0x23, 0x45, 0, 0}));

  const ColourData back = ReadColour(body);
  EXPECT_EQ(back.count, 2u);
  EXPECT_TRUE(back.blended);
  EXPECT_EQ(back.lengths[0], 7u);
  EXPECT_EQ(back.lengths[1], 0x2345u);
  EXPECT_EQ(back.material, kCd_MaterialRayon);  // code 0
  EXPECT_EQ(back.weight, kCd_Weight40);         // weight 0
}

TEST(Zr3ColourRecord, RunLengthsReadAsLengthTimesTenByUnit) {
  struct Case {
    std::uint8_t unit;
    std::uint16_t length;
    std::uint32_t run;
  };
  // The quotient is rounded down, so 10 * 10 / 3 gives 33. A unit of 0 would divide by zero and a
  // length of 0 would give an empty run; both read as 1.
  for (const Case c : {Case{10, 0, 1}, Case{0, 500, 1}, Case{10, 1, 1}, Case{5, 7, 14}, Case{3, 10, 33}}) {
    const ColourData back = ReadColour({1, 0, 0, 0, 0, c.unit, static_cast<std::uint8_t>(c.length >> 8),
                                        static_cast<std::uint8_t>(c.length), 5, 40, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(back.lengths[0], c.run) << int(c.unit) << " " << c.length;
  }
}

TEST(Zr3ColourRecord, MaterialAndWeightTables) {
  // The index is the enumerator and the value is the code in the file. Unknown codes read as rayon
  // and unknown weights as 40; values outside the tables are written as 0, which reads back as
  // those same defaults.
  const std::uint8_t codes[11] = {4, 8, 7, 1, 3, 2, 9, 6, 5, 10, 11};
  for (int index = 0; index < 11; ++index) {
    EXPECT_EQ(CPatternColourData::WriteMaterialType(index), codes[index]);
    EXPECT_EQ(CPatternColourData::ReadMaterialType(codes[index]), index);
  }
  EXPECT_EQ(CPatternColourData::ReadMaterialType(0), kCd_MaterialRayon);
  EXPECT_EQ(CPatternColourData::ReadMaterialType(12), kCd_MaterialRayon);
  EXPECT_EQ(CPatternColourData::WriteMaterialType(-1), 0);

  const std::uint8_t weights[9] = {12, 18, 25, 30, 35, 40, 50, 60, 80};
  for (int index = 0; index < 9; ++index) {
    EXPECT_EQ(CPatternColourData::WriteThreadWeight(index), weights[index]);
    EXPECT_EQ(CPatternColourData::ReadThreadWeight(weights[index]), index);
  }
  EXPECT_EQ(CPatternColourData::ReadThreadWeight(45), kCd_Weight40);
  EXPECT_EQ(CPatternColourData::WriteThreadWeight(9), 0);
}

TEST(Zr3ColourRecord, TextsAreCutToTheirFieldsAndTheRestConsumed) {
  Stream s;
  Write(s, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 5, 40}.data(), 10);
  Write(s, std::string(20, 'c'));
  Write(s, std::string(35, 'n'));
  Write(s, std::string(50, 'm'));
  Write(s, std::uint8_t{0x77});
  s.SetPos(0);
  CPatternColourData record;
  ASSERT_EQ(record.SerializeRead(s, 0), kZr3Ok);
  EXPECT_EQ(ColourDataText(record.GetColourData().code), std::string(13, 'c'));
  EXPECT_EQ(ColourDataText(record.GetColourData().name), std::string(29, 'n'));
  EXPECT_EQ(ColourDataText(record.GetColourData().manufacturer), std::string(39, 'm'));
  // The marker byte shows that the reader steps over the full 20, 35 and 50 characters although it
  // keeps 13, 29 and 39. Stopping at the cut would leave the next record starting in the middle of
  // a text.
  std::uint8_t next = 0;
  Read(s, next);
  EXPECT_EQ(next, 0x77);
}

TEST(Zr3ColourRecord, ZeroOrMoreThanTenColoursFail) {
  ReadColour({0, 0}, kZr3Malformed);
  ReadColour({11, 0}, kZr3Malformed);
  ReadColour({1, 0, 1, 2}, kZr3Malformed);  // cut off
}

// A count of 0 fails on reading, so the writer puts down one black colour instead.
TEST(Zr3ColourRecord, ARecordWithoutColoursIsWrittenReadably) {
  const ColourData back = ReadColour(ColourBody(ColourData{}));
  EXPECT_EQ(back.count, 1u);
  EXPECT_EQ(back.colours[0], 0u);
}

TEST(Zr3StitchData, StepSizesAndEscapes) {
  struct Case {
    std::int32_t dx, dy;
    std::int8_t type;
    Bytes bytes;
  };
  // 0x80 introduces an escape, so a one-byte step runs from -127 to 127 and -128 needs the long
  // form: 80 01, 16-bit dx and dy, 80 02. Halves of 70000 would still exceed 16 bits, so it goes
  // out as 23333 + 23333 + 23334, with -1 of the dy in each part.
  const Case cases[] = {
      {127, -127, 0, {0x7F, 0x81}},
      {0, 0, 0, {0, 0}},
      {128, 0, 0, {0x80, 1, 0, 0x80, 0, 0, 0x80, 2}},
      {-128, 5, 0, {0x80, 1, 0xFF, 0x80, 0, 5, 0x80, 2}},
      {0, 0, 3, {0x80, 0}},
      {9, 9, 4, {0x80, 3}},
      {5, 5, 1, {}},  // jumps are not coded
      {5, 5, 2, {}},
      {70000, -3, 0, {0x80, 1, 0x5B, 0x25, 0xFF, 0xFF, 0x80, 2, 0x80, 1, 0x5B, 0x25, 0xFF, 0xFF, 0x80, 2,
                      0x80, 1, 0x5B, 0x26, 0xFF, 0xFF, 0x80, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(Coded(c.dx, c.dy, c.type), c.bytes) << c.dx << ", " << c.dy;
}

TEST(Zr3StitchData, OneColourBlockCodesStartDataAndEnd) {
  CSimpleDesign design;
  design.AddColourStitch(Thread(1, 2, 3), {0, 0}, false);
  design.AddStitch(Stitch(10, 0));
  design.AddStitch(Stitch(10, 300));
  const auto block = CodeFirstBlock(design);
  // The design spans x 0 to 10 and y 0 to 300, so its centre is (5, 150) and the first stitch lies
  // (-5, -150) from it, which is (-500, 15000) in file units. The end offset is counted from the
  // start. Steps in the data keep the classic scale and direction: 0x012C is +300.
  EXPECT_EQ(block->GetStart(), (CHiResVector{-500, 15000}));
  EXPECT_EQ(Data(block), (Bytes{0x0A, 0x00, 0x80, 0x01, 0x00, 0x00, 0x01, 0x2C, 0x80, 0x02}));
  EXPECT_EQ(block->GetEndOffset(), (CHiResVector{1000, -30000}));
  // Ten data bytes plus the three that stand between the length field and the data.
  EXPECT_EQ(block->GetDataLength(), 13u);
  EXPECT_EQ(block->GetThread().colours[0], 0x030201u);
}

TEST(Zr3StitchData, JumpsJoinTheNextCodedStitch) {
  CSimpleDesign jumped;
  jumped.AddColourStitch(Thread(1, 2, 3), {0, 0}, false);
  jumped.AddStitch(Stitch(500, 0, 0, kAbsStitchJump));
  jumped.AddStitch(Stitch(505, 0));
  // The jump has no bytes of its own; 0x01F9 is 505, the distance from the last coded position.
  EXPECT_EQ(Data(CodeFirstBlock(jumped)), (Bytes{0x80, 1, 0x01, 0xF9, 0, 0, 0x80, 2}));

  CSimpleDesign trimmed;
  trimmed.AddColourStitch(Thread(1, 2, 3), {0, 0}, false);
  trimmed.AddStitch(Stitch(3, 4));
  trimmed.AddStitch(Stitch(100, 100, 0, kAbsStitchJump));
  trimmed.AddStitch(Stitch(100, 100, 0, kAbsStitchTrim));
  trimmed.AddStitch(Stitch(50, 50, 0, kAbsStitchStop));  // no jump before: the position is not coded
  trimmed.AddStitch(Stitch(60, 60, 0, kAbsStitchJump));  // dropped at the block's end
  const auto block = CodeFirstBlock(trimmed);
  // The trim finds a jump pending, so the step (97, 96) is coded before 80 03. The stop has none
  // pending and loses its position, which leaves the end offset at (100, 100), the last position
  // coded.
  EXPECT_EQ(Data(block), (Bytes{0x03, 0x04, 0x61, 0x60, 0x80, 0x03, 0x80, 0x00}));
  EXPECT_EQ(block->GetEndOffset(), (CHiResVector{10000, -10000}));
}

TEST(Zr3StitchData, OnlyABlockAtAColourChangeIsCoded) {
  CSimpleDesign design;
  design.AddStitch(Stitch(1, 1));
  design.AddColourStitch(Thread(1, 2, 3), {0, 0}, false);
  CPatternStitch block;
  auto reader = design.GetStitchReader();
  EXPECT_FALSE(block.ConvertToStitchData(design, *reader));
  EXPECT_EQ(reader->GetCurrentItem(), Stitch(1, 1));  // not moved
}

TEST(Zr3StitchData, ReadingDropsOtherFormatsAndScalesOfZero) {
  ReadBlock({0, 0, 0, 0, {1, 1}, 2}, kZr3OtherVersion);
  ReadBlock({0, 0, 0, 0, {1, 1}, 1, 0, -10}, kZr3OtherVersion);
  ReadBlock({0, 0, 0, 0, {1, 1}, 1, 10, 0}, kZr3OtherVersion);
  ReadBlock({0, 0, 0, 0, {}, 1, 10, -10, 11}, kZr3Malformed);
  const auto block = ReadBlock({0, 0, 0, 0, {1, 1}});
  EXPECT_TRUE(block->IsStitchDataReadable());
  EXPECT_EQ(Data(block), (Bytes{1, 1}));
}

TEST(Zr3StitchData, DataLengthsOutsideTheBytesFail) {
  // The length includes the three bytes before the data, so 0 and 2 are too short and 4 asks for a
  // byte that is not there. 0xFFFFFFFF stands for lengths that could wrap round when added to a
  // position.
  for (const std::uint32_t length : {0u, 2u, 4u, 0xFFFFFFFFu}) {
    Stream s;
    Write(s, std::int32_t{0});
    Write(s, std::int32_t{0});
    CPatternColourData(Red()).SerializeWrite(s);
    Write(s, std::int32_t{0});
    Write(s, std::int32_t{0});
    Write(s, std::uint16_t{1});
    Write(s, std::uint8_t{0});
    Write(s, length);
    Write(s, Bytes{10, 0xF6, 0}.data(), 3);  // scales, and no data at all
    s.SetPos(0);
    CPatternStitch block;
    EXPECT_EQ(block.SerializeRead(s, 0), kZr3Malformed) << length;
  }
}

// The two bytes after a long step are skipped whatever they hold, so 0x12 0x34 is not decoded as a
// step. A lone 80 02 yields nothing, whereas a zero step yields a stitch. Where the decoded end
// differs from the recorded one, a last stitch closes the gap.
TEST(Zr3StitchData, ExtractionDecodesEveryRecord) {
  // Start (1000, 2000) file units: classic (10, -20). Steps (5, 0), stop, 80 02, a long
  // (0, 300), a zero step, a trim; the end offset stops short of (15, 280).
  const auto block =
      ReadBlock({1000, 2000, 500, -29000, {5, 0, 0x80, 0, 0x80, 2, 0x80, 1, 0, 0, 1, 0x2C, 0x12, 0x34, 0, 0, 0x80, 3}});
  CSimpleDesign design;
  ASSERT_TRUE(block->ExtractStitchData(design, {}));
  const std::vector<CAbsStitch> expected = {
      CAbsStitch({10, -20}, 0, kAbsStitchColourChange),
      CAbsStitch({15, -20}, 0, kAbsStitchNormal),
      CAbsStitch({15, -20}, 0, kAbsStitchStop),
      CAbsStitch({15, 280}, 0, kAbsStitchNormal),
      CAbsStitch({15, 280}, 0, kAbsStitchNormal),
      CAbsStitch({15, 280}, 0, kAbsStitchTrim),
      CAbsStitch({15, 270}, 0, kAbsStitchNormal),  // the recorded end
  };
  EXPECT_EQ(design.Stitches(), expected);
  EXPECT_EQ(design.GetColourCount(), 1u);
}

TEST(Zr3StitchData, DamagedDataFailsTheExtraction) {
  // The block itself reads without error; the damage surfaces when steps are decoded. The cases
  // are an unknown escape, half a step, an escape without its code, and a long step with one of
  // its two closing bytes.
  for (const Bytes& data : {Bytes{0x80, 0x04}, Bytes{5}, Bytes{0x80}, Bytes{0x80, 1, 0, 0, 0, 1, 0x80}}) {
    const auto block = ReadBlock({0, 0, 0, 0, data});
    CSimpleDesign design;
    EXPECT_FALSE(block->ExtractStitchData(design, {}));
  }
}

// With no stitch to continue from, the call adds nothing. Otherwise the new stitch takes the
// colour index 4 and the last value 9 from its predecessor.
TEST(Zr3StitchData, AddStitchCmdContinuesTheLastStitch) {
  CSimpleDesign design;
  AddStitchCmd(design, {1, 1}, kAbsStitchNormal);
  EXPECT_EQ(design.GetStitchCount(), 0u);
  design.AddStitch(CAbsStitch({0, 0}, 4, kAbsStitchJump, 1, 0, 9));
  AddStitchCmd(design, {3, 4}, kAbsStitchTrim);
  EXPECT_EQ(design.Stitches().back(), CAbsStitch({3, 4}, 4, kAbsStitchTrim, 0, 1, 9));
}

TEST(Zr3DesignRecord, PlacementFromTheRectangle) {
  CSimpleDesign design;
  design.AddColourStitch(Thread(1, 2, 3), {-10, 5}, false);
  design.AddStitch(Stitch(30, 5));
  design.AddStitch(Stitch(30, 45));
  design.SetDesignNotes(L"A note");
  CPatternCompositeDesign record;
  const CommonTypes::PointI origin{200, 300};
  ASSERT_TRUE(record.Load(design, &origin));
  const PlacementHead& head = record.GetPlacement();
  // The rectangle is x -10 to 30 and y 5 to 45. 50 times the sum of two opposite edges is 100
  // times the centre: 1000 - 200 = 800 for x and, with y reversed, 300 - 2500 = -2200. The origin
  // is already in file units, and the extents are measured from the centre.
  EXPECT_EQ(head.offsetX, 50 * 20 - 200);
  EXPECT_EQ(head.offsetY, 300 - 50 * 50);
  EXPECT_EQ(head.extentLeft, -2000);
  EXPECT_EQ(head.extentRight, 2000);
  EXPECT_EQ(head.extentBottom, -2000);
  EXPECT_EQ(head.extentTop, 2000);
  EXPECT_EQ(head.width, 4000);
  EXPECT_EQ(head.height, 4000);
  EXPECT_EQ(head.notes, L"A note");
  EXPECT_EQ(record.GetChildren().size(), 1u);
  EXPECT_EQ(record.GetTransform(), CMatrix2x2{});
}

TEST(Zr3DesignRecord, TooLargeForFileUnitsIsRefused) {
  CSimpleDesign design;
  // The width of 40000000 becomes 4000000000 file units, beyond a signed 32-bit integer, although
  // the edges, 2000000000 from the centre, would fit.
  design.AddColourStitch(Thread(1, 2, 3), {-20000000, 0}, false);
  design.AddStitch(Stitch(20000000, 0));
  CPatternCompositeDesign record;
  const CommonTypes::PointI origin{0, 0};
  EXPECT_FALSE(record.Load(design, &origin));
  CPatternCompositeRoot root;
  EXPECT_FALSE(root.Load(design, nullptr, true));
  EXPECT_TRUE(root.GetChildren().empty());
}

TEST(Zr3Transform, MirrorRotationAndBase) {
  const CMatrix2x2 mirrored = CalculateTMatrix(false, true, 0, {});
  EXPECT_EQ(mirrored, (CMatrix2x2{-1, 0, 0, 1}));
  // The order is base, mirror, turn: (1, 1) becomes (2, 2), then (2, -2), then (2, 2) again.
  // Turning before mirroring would end at (-2, -2).
  const CMatrix2x2 turned = CalculateTMatrix(true, false, 90, {2, 0, 0, 2});
  const CVector2Col v = turned * CVector2Col(1, 1);
  EXPECT_NEAR(v.x, 2, 1e-9);  // y mirrored to -2, then turned a quarter
  EXPECT_NEAR(v.y, 2, 1e-9);
}

}  // namespace pattern_records_test
