/*
 * Checks the plain data types of the classic model: the ColourData record, the ColourDataEx helper
 * that fills one, and the CSimpleDesign container. The record tests look at raw bytes, because its
 * texts sit in fixed fields and its unused parts must be zero. The design tests add stitches and
 * colours together and then clear them apart from the notes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/ColourData.h"
#include "zr4/emb/ColourDataEx.h"

namespace classic_model_test {

using namespace KyvSoftware;

namespace {

bool AllBytesZero(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

}  // namespace

TEST(ColourData, MadeZeroFilledToTheLastPaddingByte) {
  alignas(ColourData) unsigned char storage[sizeof(ColourData)];
  // Filling the storage with a non-zero pattern first means that a byte the constructor misses,
  // padding included, is still AB and fails the check.
  std::memset(storage, 0xAB, sizeof storage);
  // Without parentheses the object is default-initialised, so the zeros must come from the
  // constructor itself. Placement new owns no memory, hence the explicit destructor call below.
  auto* record = new (storage) ColourData;
  EXPECT_TRUE(AllBytesZero(record, sizeof(ColourData)));
  record->~ColourData();
}

TEST(ColourData, TextFieldsKeepATerminatingZero) {
  ColourData record;
  SetColourDataText(record.code, "12345678901234567890");
  EXPECT_EQ(std::string(record.code), "1234567890123");
  EXPECT_EQ(ColourDataText(record.code), "1234567890123");
  // The shorter text goes over the longer one on purpose: leftovers of "3456..." behind the new
  // terminating zero would show in the next check.
  SetColourDataText(record.code, "ab");
  EXPECT_TRUE(AllBytesZero(record.code + 2, sizeof record.code - 2));  // the rest is cleared

  // A field filled to its end by outside bytes is read up to the limit only.
  std::memset(record.name, 'n', sizeof record.name);
  EXPECT_EQ(ColourDataText(record.name), std::string(29, 'n'));
  // An explicit limit of 30 replaces the default of 29 and takes in the last byte, where the
  // terminating zero would normally be.
  EXPECT_EQ(ColourDataText(record.name, 30), std::string(30, 'n'));
}

TEST(ColourDataEx, OneRunWithTextsCutToTheirFields) {
  const ColourData record = ColourDataEx(0, 67, 177, kCd_Weight40, kCd_MaterialRayon,
                                         std::string(45, 'm'), "2527-and-more-digits",
                                         "Soldier Blue and a name far too long");
  EXPECT_EQ(record.count, 1u);
  // Red is in the lowest byte: 0, 67 and 177 are 00, 43 and B1, which gives 0xB14300.
  EXPECT_EQ(record.colours[0], 0xB14300u);
  EXPECT_EQ(record.lengths[0], 1u);
  EXPECT_EQ(record.weight, kCd_Weight40);
  EXPECT_EQ(record.material, kCd_MaterialRayon);
  EXPECT_FALSE(record.blended);
  EXPECT_EQ(std::string(record.manufacturer), std::string(39, 'm'));
  EXPECT_EQ(std::string(record.code), "2527-and-more");
  EXPECT_EQ(std::string(record.name), "Soldier Blue and a name far t");
  EXPECT_TRUE(AllBytesZero(record.colours + 1, sizeof(std::uint32_t) * 9));
  EXPECT_TRUE(AllBytesZero(record.lengths + 1, sizeof(std::uint32_t) * 9));
}

TEST(CSimpleDesign, ColourStitchesNumberTheColoursAndAreShown) {
  CSimpleDesign design;
  CAbsStitch before;
  before.position = {1, 2};
  // An ordinary stitch placed first shows that stitches and colours are counted separately: three
  // stitches, two colours.
  design.AddStitch(before);
  design.AddColourStitch(ColourDataEx(1, 2, 3, kCd_Weight40, kCd_MaterialRayon, "", "", ""), {5, 6}, false);
  design.AddColourStitch(ColourDataEx(4, 5, 6, kCd_Weight40, kCd_MaterialRayon, "", "", ""), {7, 8}, true);

  ASSERT_EQ(design.GetStitchCount(), 3u);
  ASSERT_EQ(design.GetColourCount(), 2u);
  const auto& stitches = design.Stitches();
  EXPECT_EQ(stitches[0], before);
  EXPECT_EQ(stitches[1], (CAbsStitch{{5, 6}, 0, kAbsStitchColourChange, 0, 1, 0}));
  // Apart from the position, this differs from the stitch before it in the two values that go from
  // 0 to 1. That call was the second colour and passed true.
  EXPECT_EQ(stitches[2], (CAbsStitch{{7, 8}, 1, kAbsStitchColourChange, 1, 1, 0}));
  EXPECT_EQ(design.GetColour(1).colours[0], 0x060504u);
  EXPECT_EQ(design.GetColour(2).count, 0u);  // outside the list: a zero-filled record
}

TEST(CSimpleDesign, ClearingNotesAndStitchesAreSeparate) {
  CSimpleDesign design;
  design.SetDesignNotes(L"notes");
  design.AddColourStitch(ColourData{}, {0, 0}, true);

  design.ClearStitchesAndColours();
  EXPECT_EQ(design.GetStitchCount(), 0u);
  EXPECT_EQ(design.GetColourCount(), 0u);
  EXPECT_EQ(design.GetDesignNotes(), L"notes");

  // The first clearing removed the stitch along with its colour, so one is added again to show
  // that ClearOtherData leaves it alone.
  design.AddColourStitch(ColourData{}, {0, 0}, true);
  design.ClearOtherData();
  EXPECT_EQ(design.GetDesignNotes(), L"");
  EXPECT_EQ(design.GetStitchCount(), 1u);
}

}  // namespace classic_model_test
