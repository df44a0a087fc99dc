/*
 * Builds Zr3 files in memory from the fixture bodies, reads them through CZR3ReadWrite and checks
 * the result code together with what was kept. Parse and StitchBlocks look at the record tree that
 * SerializeRead leaves in the reader, while ReadOne goes on to the stitches in a design. Both
 * views matter, because a read can return kZr3Ok although damaged records were dropped, and
 * another code although stitches were extracted. Expected positions follow one conversion: file
 * units divided by 100, cut toward zero, with y negated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Zr3Fixtures.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/zr3/EmbText.h"
#include "stitchformats/zr3/EmbeddedSPX.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"

namespace zr3_file_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr3Lib;
using namespace KyvSoftware::Testing::Zr3;

namespace {

// The count covers records kept directly under the root; blocks inside a design or designs inside
// a sequence do not add to it.
struct Parsed {
  unsigned result;
  std::size_t children;
};

Parsed Parse(const Bytes& file) {
  CZR3ReadWrite reader;
  Stream s(file);
  const unsigned result = reader.SerializeRead(s, 0);
  return {result, reader.GetRoot().GetChildren().size()};
}

// Reads with the clean-up off, so that positions show as the file places them.
unsigned ReadOne(const Bytes& file, CSimpleDesign& design) {
  // The holder refers to the caller's design, so stitches extracted before a failure can still be
  // checked after the call.
  return CZR3ReadWrite().ReadFromMemory(CDesignHolder(design), file.data(), file.size(), nullptr, false);
}

// The index counts designs kept by the read, not records in the file, and is not range checked, so
// the read must have kept at least that many.
std::size_t StitchBlocks(const CZR3ReadWrite& reader, std::size_t design) {
  return reader.GetRoot().GetChildren()[design]->GetChildren().size();
}

PlacementHead Offset(std::int32_t x, std::int32_t y) {
  PlacementHead head;
  head.offsetX = x;
  head.offsetY = y;
  return head;
}

}  // namespace

TEST(Zr3File, MagicDifferingInAnyByteIsNotZr3) {
  const Bytes good = File({Design({SimpleBlock()})});
  EXPECT_EQ(Parse(good).result, kZr3Ok);
  // Only one magic byte differs in each round, so nothing else can cause the refusal. Flipping
  // 0x20 turns 'k' into 'K', which shows that letter case counts too.
  for (std::size_t i = 0; i < 5; ++i) {
    Bytes bad = good;
    bad[i] ^= 0x20;
    EXPECT_EQ(Parse(bad).result, kZr3NotZr3) << i;
  }
  // Four bytes are too few for the magic, and this gives the same result as a wrong one instead of
  // a read error.
  EXPECT_EQ(Parse(Bytes(good.begin(), good.begin() + 4)).result, kZr3NotZr3);
}

TEST(Zr3File, VersionsAndRootsThatAreNotUsable) {
  EXPECT_EQ(Parse(File({Design({SimpleBlock()})}, 1)).result, kZr3NoContent);
  EXPECT_EQ(Parse(File({Design({SimpleBlock()})}, 0, kClassRoot, 1)).result, kZr3NoContent);
  EXPECT_EQ(Parse(File({Design({SimpleBlock()})}, 0, 7)).result, kZr3NoContent);
  // A design without blocks counts as no content, just like the root without children below.
  EXPECT_EQ(Parse(File({Design({})})).result, kZr3NoContent);
  EXPECT_EQ(Parse(File({})).result, kZr3NoContent);
}

TEST(Zr3File, RecordsOfAnotherVersionOrKindAreSkipped) {
  Parsed p = Parse(File({Design({SimpleBlock()}, {}, 1), Design({SimpleBlock()})}));
  EXPECT_EQ(p.result, kZr3OtherVersion);
  EXPECT_EQ(p.children, 1u);

  p = Parse(File({Raw(9), Design({SimpleBlock()})}));
  EXPECT_EQ(p.result, kZr3Unexpected);
  EXPECT_EQ(p.children, 1u);

  // Two causes meet here: the unknown record 9 and the block of version 1. The version is what
  // gets reported.
  p = Parse(File({Design({Raw(9), SimpleBlock(), StitchBlock({}, 1)})}));
  EXPECT_EQ(p.result, kZr3OtherVersion);
}

TEST(Zr3File, BlockOfAnotherDataFormatIsDropped) {
  CZR3ReadWrite reader;
  // The fields are positional: start, end, data, then format 2 in place of the default 1. The
  // valid block behind it must still be found, so the dropped one has to be passed over by its
  // full length.
  Stream s(File({Design({StitchBlock({0, 0, 0, 0, {1, 1}, 2}), SimpleBlock()})}));
  EXPECT_EQ(reader.SerializeRead(s, 0), kZr3OtherVersion);
  EXPECT_EQ(StitchBlocks(reader, 0), 1u);

  // As the only block, its design goes too.
  EXPECT_EQ(Parse(File({Design({StitchBlock({0, 0, 0, 0, {1, 1}, 2})})})).result, kZr3NoContent);
}

TEST(Zr3File, DamagedColourRecordEndsItsDesignKeepingTheBlocksBefore) {
  BlockFields damaged;
  // A count of 11 is past the limit of 10. The block after the damaged one is valid but is not
  // reached, hence one block and not two, and the result stays kZr3Ok.
  damaged.colourCount = 11;
  CZR3ReadWrite reader;
  Stream s(File({Design({SimpleBlock(), StitchBlock(damaged), SimpleBlock()})}));
  EXPECT_EQ(reader.SerializeRead(s, 0), kZr3Ok);
  EXPECT_EQ(StitchBlocks(reader, 0), 1u);
}

TEST(Zr3File, EveryCutOfAFileReadsWithinItsBytes) {
  CSimpleDesign whole;
  const Bytes file = File({Design({SimpleBlock(), SimpleBlock()}), Sequence({Text({Character({SimpleBlock()})})}),
                           Spx({1, 2, 3}), Design({SimpleBlock()})});
  // Four colours are two from the first design, one from the lettering and one from the last
  // design; the stitch points add none without a decoder.
  ASSERT_EQ(ReadOne(file, whole), kZr3Unexpected);  // the stitch points do not decode
  ASSERT_EQ(whole.GetColourCount(), 4u);
  for (std::size_t size = 0; size < file.size(); ++size) {
    const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
    CSimpleDesign target;
    // The result is left unchecked because it depends on where the cut falls: four bytes give
    // kZr3NotZr3, for example.
    ReadOne(cut, target);
    // A record cut off fails and ends its container's reading: the records whole before
    // the cut are kept, nothing after it.
    ASSERT_LE(target.GetStitchCount(), whole.GetStitchCount()) << size;
    // This form of std::equal does not know where the second range ends, so the assertion before
    // it must stop the test if the target ever holds more stitches than the whole file gave.
    EXPECT_TRUE(std::equal(target.Stitches().begin(), target.Stitches().end(), whole.Stitches().begin())) << size;
  }
}

TEST(Zr3File, AStitchRecordCutByTheDataLengthFailsTheRead) {
  CSimpleDesign design;
  // The block's own length is intact; it is the data length of 4 + 3 bytes that ends inside the
  // record begun by 0x80, 0x01. The failure therefore shows up in extraction, after the first
  // block has given its four stitches.
  const Bytes file = File({Design({SimpleBlock(), StitchBlock({0, 0, 0, 0, {0x80, 0x01, 0, 5}})})});
  EXPECT_EQ(ReadOne(file, design), kZr3Malformed);
  EXPECT_EQ(design.GetStitchCount(), 4u);  // what was extracted before stays
}

TEST(Zr3File, SequencesNestUpToALimit) {
  const auto nested = [](unsigned depth) {
    Body body = Design({SimpleBlock()});
    // Sequence copies the body into its closure before the assignment replaces it, so each round
    // wraps the previous body and none refers to itself.
    for (unsigned i = 0; i < depth; ++i) body = Sequence({body});
    return File({body, Design({SimpleBlock()})});
  };
  CSimpleDesign deepest;
  EXPECT_EQ(ReadOne(nested(kMaxSequenceNesting), deepest), kZr3Ok);
  EXPECT_EQ(deepest.GetColourCount(), 2u);

  // One level deeper is a failed read: the innermost sequence and, left empty, those
  // around it are dropped.
  CSimpleDesign tooDeep;
  // The plain design beside the nest is still read, which shows that the failure inside stays
  // within the outermost sequence. That design is the one colour left.
  EXPECT_EQ(ReadOne(nested(kMaxSequenceNesting + 1), tooDeep), kZr3Ok);
  EXPECT_EQ(tooDeep.GetColourCount(), 1u);
}

TEST(Zr3File, DesignsArePlacedByOffsetAndTransform) {
  // Mirror bit 0: the start x of 1000 file units lands at classic x -10.
  PlacementHead mirrored;
  mirrored.mirrorX = true;
  CSimpleDesign design;
  ASSERT_EQ(ReadOne(File({Design({StitchBlock({1000, 0, 0, 0, {}})}, mirrored)}), design), kZr3Ok);
  EXPECT_EQ(design.GetStitchCount(), 0u);  // a block without data adds nothing
  // A pair of zeros is enough data to make the block produce a stitch at its start.
  ASSERT_EQ(ReadOne(File({Design({StitchBlock({1000, 0, 0, 0, {0, 0}})}, mirrored)}), design), kZr3Ok);
  EXPECT_EQ(design.Stitches().front().position, (CommonTypes::PointI{-10, 0}));

  // Offsets add up, rotation turns the block, a sequence's own placement is not applied.
  PlacementHead turned = Offset(500, 1000);
  turned.angle = 90;
  CSimpleDesign placed;
  // The block starts at (1000, 0), which turns to (0, 1000); adding (500, 1000) gives (500, 2000),
  // or (5, -20). The step of 10 is 1000 file units, so the next point is (500, 3000), or (5, -30).
  // Adding the sequence's 9999 would move both.
  ASSERT_EQ(ReadOne(File({Sequence({Design({StitchBlock({1000, 0, 0, 0, {10, 0}})}, turned)}, Offset(9999, 9999))}),
                    placed),
            kZr3Ok);
  ASSERT_GE(placed.GetStitchCount(), 2u);
  EXPECT_EQ(placed.Stitches()[0].position, (CommonTypes::PointI{5, -20}));
  EXPECT_EQ(placed.Stitches()[1].position, (CommonTypes::PointI{5, -30}));
}

TEST(Zr3File, LetteringIsPlacedThroughTextAndCharacter) {
  PlacementHead character = Offset(100, 0);
  character.angle = 90;  // the character's offset turns with it
  PlacementHead text = Offset(1000, 2000);
  text.notes = L"Lettering";
  const Bytes file = File({Text({Character({StitchBlock({1000, 0, 0, 0, {0, 0}})}, character)}, text)});
  CSimpleDesign design;
  ASSERT_EQ(ReadOne(file, design), kZr3Ok);
  // Origin (1000, 2000) + R(100, 0) = (1000, 2100); the block's start turns to (0, 1000).
  EXPECT_EQ(design.Stitches().front().position, (CommonTypes::PointI{10, -31}));
  EXPECT_EQ(design.GetDesignNotes(), L"");

  std::vector<std::shared_ptr<IDesign>> list;
  // Extracted into a list, the lettering becomes a design of its own and brings the notes of its
  // text record along.
  ASSERT_EQ(CZR3ReadWrite().ReadFromMemory(CDesignHolder(list), file.data(), file.size(), nullptr, false), kZr3Ok);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->GetDesignNotes(), L"Lettering");
}

TEST(Zr3File, StitchPointsNeedADecoder) {
  const Bytes file = File({Spx({1, 2, 3, 4}, Offset(10000, 0)), Design({SimpleBlock()})});
  CSimpleDesign design;
  EXPECT_EQ(ReadOne(file, design), kZr3Unexpected);
  EXPECT_EQ(design.GetColourCount(), 1u);  // the record stays, without points

  const SpxDecoder previous = SetSpxDecoder([](IArchiverStream& stream, std::vector<CommonTypes::PointI>& points) {
    std::uint8_t byte = 0;
    // The design behind the points must still be read afterwards, so the stream given to a decoder
    // has to end with the record. The colour count of 2 below depends on that.
    while (stream.Read(&byte, 1) == 1) {}  // reads to the end of its block, no further
    // With the offset of 10000 the first point is (10150, 250), which becomes (101, -2) and not
    // (102, -3), since the conversion cuts the fraction. The point (350, -150) becomes (103, 1) in
    // the same way.
    points = {{150, 250}, {kSpxTrim, 0}, {350, -150}, {kSpxStop, 0}, {kSpxStop + 1, 0}};
    return 0;
  });
  CSimpleDesign decoded;
  const unsigned result = ReadOne(file, decoded);
  // The decoder is shared by later reads, so it is put back before any check; a failing ASSERT
  // leaves the test at once and would otherwise keep it installed.
  SetSpxDecoder(previous);
  EXPECT_EQ(result, kZr3Ok);
  // The colour change comes first and takes the position of the first point. Trim and stop carry
  // no position of their own and repeat that of the stitch before them.
  const std::vector<CAbsStitch> expected = {
      CAbsStitch({101, -2}, 0, kAbsStitchColourChange), CAbsStitch({101, -2}, 0, kAbsStitchNormal),
      CAbsStitch({101, -2}, 0, kAbsStitchTrim),         CAbsStitch({103, 1}, 0, kAbsStitchNormal),
      CAbsStitch({103, 1}, 0, kAbsStitchStop),
  };
  // Only the first five are compared, because the stitches of the design that follows come after
  // them in the same list.
  ASSERT_GE(decoded.GetStitchCount(), expected.size());
  EXPECT_EQ(std::vector<CAbsStitch>(decoded.Stitches().begin(), decoded.Stitches().begin() + 5), expected);
  EXPECT_EQ(decoded.GetColourCount(), 2u);
}

TEST(Zr3File, ExtractionIntoOneOrSeveralDesigns) {
  // Record 9 at the end makes both reads return kZr3Unexpected without costing any of the three
  // designs.
  const Bytes file = File({Design({SimpleBlock()}, Offset(0, 0)), Sequence({Design({SimpleBlock()}), Design({SimpleBlock()})}),
                           Raw(9)},
                          0, kClassRoot, 0, L"Root notes");
  CSimpleDesign one;
  ASSERT_EQ(ReadOne(file, one), kZr3Unexpected);
  EXPECT_EQ(one.GetColourCount(), 3u);
  EXPECT_EQ(one.GetDesignNotes(), L"Root notes");

  // The list already holds one design. It ends with two entries and not three, so extraction fills
  // from the front and does not append behind what is there.
  std::vector<std::shared_ptr<IDesign>> list{std::make_shared<CSimpleDesign>()};
  ASSERT_EQ(CZR3ReadWrite().ReadFromMemory(CDesignHolder(list), file.data(), file.size(), nullptr, false),
            kZr3Unexpected);
  ASSERT_EQ(list.size(), 2u);  // the sequence's designs make one
  EXPECT_EQ(list[0]->GetColourCount(), 1u);
  EXPECT_EQ(list[1]->GetColourCount(), 2u);
  EXPECT_EQ(list[0]->GetDesignNotes(), L"");
}

}  // namespace zr3_file_test
