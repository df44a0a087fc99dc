/*
 * Checks the fill pattern engine by drawing patterns into small areas and comparing the columns of
 * the needle points row by row. Pattern numbers lead to three sources: built-in patterns, tiles
 * from the system catalogue, which SetCatalogue replaces with a mock, and tiles from the user
 * store, which one test writes to a SQLite file. Both the drawn area and the single tile from
 * GetPatternRepeat are compared, since the two lay out their first rows differently. Catalogue and
 * store are shared by the whole process, so the fixture sets the mock before each test and clears
 * both behind it.
 */
#include "designobjects/engines/FillPatternImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "designobjects/databases/StoreTestSupport.h"
#include "designobjects/databases/StoreTextEncoding.h"
#include "designobjects/engines/UserFills.h"
#include "graphics/SystemFills.h"

namespace fill_pattern_impl_test {

using KyvSoftware::FillMock;
using KyvSoftware::FillPatternImpl;
using KyvSoftware::GetPatternRepeat;
using KyvSoftware::ISystemFills;
using KyvSoftware::IUserFills;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Graphics::BWMap;

namespace {

// The catalogue answers a count of 20 + extra and, for index 20, the given tile.
void SetCatalogue(int extra, const BWMap* tile) {
  ISystemFills::Lock lock;
  // The mock keeps the tile's address, not a copy, so the caller's tile must live for as long as
  // patterns are set up from it.
  lock.get().SetMock([extra, tile](const FillMock::Data& query) {
    FillMock::Result result;
    // Only the extra part is answered here: with extra 5 the number 21 is a catalogue pattern,
    // with -5 the total drops to 15.
    if (query.kind == FillMock::kCount) result.count = extra;
    if (query.kind == FillMock::kBitmap && query.index == 20 && tile != nullptr) {
      // The result owns its bitmap, so each query gets a copy of its own.
      result.bitmap = std::make_unique<BWMap>(*tile);
    }
    return result;
  });
}

BWMap TileWithPixels(std::uint32_t width, std::uint32_t height, const std::vector<PointI>& pixels) {
  BWMap tile;
  tile.SetSizeAndClear(width, height);
  for (const PointI& p : pixels) tile.SetPixel(p.x, p.y);
  return tile;
}

// Keep width within the area that was set up: GetPointInPattern also answers 1 outside it, and
// columns past the edge would be listed as needle points.
std::vector<int> Row(const FillPatternImpl& pattern, int y, int width) {
  std::vector<int> xs;
  for (int x = 0; x < width; ++x) {
    if (pattern.GetPointInPattern(x, y) == 1) xs.push_back(x);
  }
  return xs;
}

std::vector<int> Row(const BWMap& map, int y) {
  std::vector<int> xs;
  for (int x = 0; x < static_cast<int>(map.width); ++x) {
    if (map.GetPixel(x, y) == 1) xs.push_back(x);
  }
  return xs;
}

// Builds the expected columns: Every(13, 39, 100) gives 13, 52 and 91. The step must be above
// zero, or the loop does not end.
std::vector<int> Every(int first, int step, int below) {
  std::vector<int> xs;
  for (int x = first; x < below; x += step) xs.push_back(x);
  return xs;
}

bool SameMap(const BWMap& a, const BWMap& b) {
  return a.width == b.width && a.height == b.height && a.bits == b.bits;
}

// Uses a new engine for each drawing, so nothing from an earlier pattern can show up in the
// result. The last argument leaves the first step unshifted.
BWMap Drawn(int pattern, int rowsPerStep, SizeI size = {100, 12}, PointI origin = {0, 0}) {
  FillPatternImpl fill;
  fill.SetUpPattern(pattern, rowsPerStep, size, origin, false);
  return fill.Bitmap();
}

class FillPatternTest : public StoreTests::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    SetCatalogue(0, nullptr);
  }
  void TearDown() override {
    // The mock may still point to a tile that was a local of the finished test body, so it goes
    // before anything else can query the catalogue.
    ISystemFills::Lock().get().SetMock({});
    StoreTest::TearDown();
    // The next user of the process-wide store finds it stale and loads afresh.
    IUserFills::Lock().get()->BumpForPossibleFillDbChange();
  }
};

}  // namespace

TEST_F(FillPatternTest, StaggeredPatternMovesAfterEachStepOfRows) {
  FillPatternImpl fill;
  EXPECT_EQ(fill.GetPointInPattern(0, 0), 1);  // nothing set up: all outside
  fill.SetUpPattern(1, 1, {100, 4}, {0, 0}, false);
  EXPECT_EQ(fill.Bitmap().width, 100u);
  EXPECT_EQ(fill.Bitmap().height, 4u);
  // Pattern 1 repeats after 30 columns and shifts by 15 a step. The first step is one row longer
  // than the others: rows 0 and 1 start at 0, row 2 at 15, and row 3 at 30, which is column 0
  // again.
  EXPECT_EQ(Row(fill, 0, 100), (std::vector<int>{0, 30, 60, 90}));
  EXPECT_EQ(Row(fill, 1, 100), (std::vector<int>{0, 30, 60, 90}));
  EXPECT_EQ(Row(fill, 2, 100), (std::vector<int>{15, 45, 75}));
  EXPECT_EQ(Row(fill, 3, 100), (std::vector<int>{0, 30, 60, 90}));
  // The first column past the right edge and a row above the top both count as outside and answer
  // 1, although neither is a needle point.
  EXPECT_EQ(fill.GetPointInPattern(100, 0), 1);
  EXPECT_EQ(fill.GetPointInPattern(5, -1), 1);

  // With the first step shifted, every step lasts the same number of rows.
  fill.SetUpPattern(1, 1, {100, 4}, {0, 0}, true);
  EXPECT_EQ(Row(fill, 0, 100), (std::vector<int>{0, 30, 60, 90}));
  EXPECT_EQ(Row(fill, 1, 100), (std::vector<int>{15, 45, 75}));
  EXPECT_EQ(Row(fill, 2, 100), (std::vector<int>{0, 30, 60, 90}));

  // Pattern 2 (shift 13, width 39) with rows per step 2: steps of three rows, then two.
  const BWMap two = Drawn(2, 2, {100, 8});
  for (int y : {0, 1, 2}) EXPECT_EQ(Row(two, y), Every(0, 39, 100)) << y;
  for (int y : {3, 4}) EXPECT_EQ(Row(two, y), Every(13, 39, 100)) << y;
  for (int y : {5, 6}) EXPECT_EQ(Row(two, y), Every(26, 39, 100)) << y;
  // The third shift adds up to 3 * 13 = 39, the full width, so the pattern is back at column 0.
  EXPECT_EQ(Row(two, 7), Every(0, 39, 100));
}

TEST_F(FillPatternTest, AlignedPatternDrawsTheSameRowEverywhere) {
  const BWMap map = Drawn(13, 3);
  // Rows per step play no part for an aligned pattern: the same columns return in all twelve rows,
  // and pattern 16 below gives 0 and 60 with another step.
  for (int y = 0; y < 12; ++y) EXPECT_EQ(Row(map, y), Every(0, 30, 100)) << y;
  EXPECT_EQ(Row(Drawn(16, 1), 5), Every(0, 60, 100));
}

TEST_F(FillPatternTest, DiagonalPatternMovesLeftEveryStepOfRows) {
  const BWMap map = Drawn(17, 2, {100, 6});
  // Pattern 17 has a spacing of 20 and begins at 20, not at 0. Here the first step is the short
  // one: row 0 stands alone, rows 1 and 2 share 19, rows 3 and 4 share 18.
  EXPECT_EQ(Row(map, 0), Every(20, 20, 100));
  EXPECT_EQ(Row(map, 1), Every(19, 20, 100));
  EXPECT_EQ(Row(map, 2), Every(19, 20, 100));
  EXPECT_EQ(Row(map, 3), Every(18, 20, 100));
  EXPECT_EQ(Row(map, 5), Every(17, 20, 100));
  // One row per step never moves, and neither does a step of no rows.
  const BWMap still = Drawn(20, 1);
  for (int y = 0; y < 12; ++y) EXPECT_EQ(Row(still, y), Every(50, 50, 100)) << y;
  EXPECT_TRUE(SameMap(Drawn(20, 0), still));
  // Having reached the left edge, the needle points start again at the spacing.
  const BWMap wrap = Drawn(17, 2, {40, 40});
  // By row 37 the points have moved 19 times, from 20 to 1. The next move would reach 0, so row 39
  // starts at 20 again, and the next point, 40, is already outside the width.
  EXPECT_EQ(Row(wrap, 37), (std::vector<int>{1, 21}));
  EXPECT_EQ(Row(wrap, 39), (std::vector<int>{20}));
}

TEST_F(FillPatternTest, PatternNumbersResolve) {
  // 491 is above the catalogue's count of 20 and below 501, where the user patterns begin, so it
  // falls back to pattern 3. Zero and negative numbers fall back to pattern 1.
  EXPECT_TRUE(SameMap(Drawn(491, 2), Drawn(3, 2)));
  EXPECT_TRUE(SameMap(Drawn(0, 2), Drawn(1, 2)));
  EXPECT_TRUE(SameMap(Drawn(-7, 2), Drawn(1, 2)));
  // Shows that 20 is a pattern of its own while the count is 20; without this the comparison after
  // the smaller count would prove nothing.
  EXPECT_FALSE(SameMap(Drawn(20, 2), Drawn(3, 2)));
  // A catalogue counting 15 patterns sends the built-in 20 to pattern 3 as well.
  SetCatalogue(-5, nullptr);
  EXPECT_TRUE(SameMap(Drawn(20, 2), Drawn(3, 2)));
  EXPECT_TRUE(SameMap(*GetPatternRepeat(20, 2), *GetPatternRepeat(3, 2)));
}

TEST_F(FillPatternTest, CatalogueTilesLineUpWithTheOrigin) {
  const BWMap tile = TileWithPixels(10, 10, {{7, 4}});
  SetCatalogue(5, &tile);
  // The start follows from the origin modulo the tile size of 10: -25 gives -5, and 7 is taken
  // back one tile to -3. Pixel (7, 4) then lands on (2, 1).
  FillPatternImpl fill;
  // Tiles start at (-5, -3), so the tile's pixel lands on (2, 1), (12, 1), ..., (2, 11), ...
  fill.SetUpPattern(21, 1, {30, 20}, {-25, 7}, false);
  for (int y = 0; y < 20; ++y) {
    EXPECT_EQ(Row(fill, y, 30),
              (y == 1 || y == 11 ? std::vector<int>{2, 12, 22} : std::vector<int>{}))
        << y;
  }
  fill.SetUpPattern(21, 1, {30, 20}, {0, 0}, false);
  EXPECT_EQ(Row(fill, 4, 30), (std::vector<int>{7, 17, 27}));
  // For a catalogue pattern the repeat is the tile itself, whatever the rows per step.
  EXPECT_TRUE(SameMap(*GetPatternRepeat(21, 3), tile));

  // A catalogue without the bitmap leaves the area clear.
  SetCatalogue(5, nullptr);
  fill.SetUpPattern(21, 1, {30, 20}, {0, 0}, false);
  // A row of 30 pixels takes 4 bytes, and there are 20 rows. The engine held a drawn tile before,
  // so this also checks that the old pixels are gone.
  EXPECT_EQ(fill.Bitmap().bits, std::vector<std::uint8_t>(4 * 20, 0));
  EXPECT_EQ(GetPatternRepeat(21, 1), nullptr);
  // Nor does an empty tile hang the tiling.
  const BWMap empty;
  SetCatalogue(5, &empty);
  fill.SetUpPattern(21, 1, {30, 20}, {0, 0}, false);
  EXPECT_EQ(fill.Bitmap().bits, std::vector<std::uint8_t>(4 * 20, 0));
}

TEST_F(FillPatternTest, RepeatTiles) {
  const auto staggered = GetPatternRepeat(1, 2);
  ASSERT_NE(staggered, nullptr);
  EXPECT_EQ(staggered->width, 30u);
  // A shift of 15 in a width of 30 makes two steps, of two rows each. Unlike the drawn area, the
  // repeat has no longer first step, so that tiles laid below one another continue evenly.
  EXPECT_EQ(staggered->height, 4u);
  for (int y : {0, 1}) EXPECT_EQ(Row(*staggered, y), std::vector<int>{0}) << y;
  for (int y : {2, 3}) EXPECT_EQ(Row(*staggered, y), std::vector<int>{15}) << y;

  const auto three = GetPatternRepeat(3, 1);  // shift 16, width 48: three steps
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->height, 3u);
  // The third step starts at 2 * 16 = 32; a fourth would be at 48, the width, and repeat the
  // first.
  EXPECT_EQ(Row(*three, 2), std::vector<int>{32});

  const auto aligned = GetPatternRepeat(14, 5);
  ASSERT_NE(aligned, nullptr);
  EXPECT_EQ(aligned->width, 40u);
  EXPECT_EQ(aligned->height, 1u);
  EXPECT_EQ(Row(*aligned, 0), std::vector<int>{0});

  const auto diagonal = GetPatternRepeat(17, 2);
  ASSERT_NE(diagonal, nullptr);
  EXPECT_EQ(diagonal->width, 20u);
  // Twenty moves of one column at two rows each make 40 rows. Rows 0 and 1 are at 19, rows 2 and 3
  // at 18, and the last two at 0.
  EXPECT_EQ(diagonal->height, 40u);
  EXPECT_EQ(Row(*diagonal, 1), std::vector<int>{19});
  EXPECT_EQ(Row(*diagonal, 2), std::vector<int>{18});
  EXPECT_EQ(Row(*diagonal, 39), std::vector<int>{0});
  const auto single = GetPatternRepeat(18, 1);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->height, 30u);
  // With one row per step the last row holds column 29, not column 0 as with two rows per step.
  EXPECT_EQ(Row(*single, 29), std::vector<int>{29});

  EXPECT_TRUE(SameMap(*GetPatternRepeat(491, 2), *GetPatternRepeat(3, 2)));
  // No rows, or more than a picture may hold: no tile.
  EXPECT_EQ(GetPatternRepeat(1, 0), nullptr);
  EXPECT_EQ(GetPatternRepeat(17, -3), nullptr);
  // A single step would already have 1,073,741,824 rows, so the height has to be refused before a
  // map of that size is made.
  EXPECT_EQ(GetPatternRepeat(9, 1 << 30), nullptr);
}

TEST_F(FillPatternTest, UserPatternsComeFromTheStore) {
  // No store: the area stays clear and the repeat is pattern 3's.
  IUserFills::Lock().get()->BumpForPossibleFillDbChange();
  FillPatternImpl fill;
  fill.SetUpPattern(501, 1, {20, 3}, {0, 0}, false);
  EXPECT_EQ(fill.Bitmap().width, 20u);
  EXPECT_EQ(fill.Bitmap().bits, std::vector<std::uint8_t>(3 * 3, 0));
  EXPECT_EQ(FillPatternImpl::GetUserFillPattern(1), nullptr);
  EXPECT_TRUE(SameMap(*GetPatternRepeat(501, 2), *GetPatternRepeat(3, 2)));

  const BWMap user = TileWithPixels(6, 2, {{1, 0}, {4, 1}});
  {
    // The tile is packed, turned into text and written to the table. The text belongs to the
    // caller until Db_FreeText, and the database object ends with this block, before the store is
    // told to load.
    std::vector<std::uint8_t> rle;
    KyvSoftware::Graphics::CompressRLE(user, rle);
    char* text = Db_ConvertBinaryToText(rle.data(), static_cast<int>(rle.size()));
    StoreTests::Db db(File("fills.sqlite"));
    db.Exec(StoreTests::kUserFillTable);
    // The 6 and 2 are the tile's width and height. The leading 7 does not choose the pattern
    // number: the row is reached as 501 because it is the first.
    db.Exec(std::string("INSERT INTO UserFillPattern VALUES (7, 6, 2, '") + text + "');");
    Db_FreeText(text);
  }
  StoreTests::InstallPaths({{"UserFillsDb", StoreTests::Wide(File("fills.sqlite"))}});
  IUserFills::Lock().get()->BumpForPossibleFillDbChange();

  // Pattern 501 is the store's first pattern, tiled from the origin.
  EXPECT_TRUE(fill.SetUpUserPattern(501, {20, 3}, {2, 0}));
  // The origin moves the tile two columns right: pixel 1 of row 0 goes to 3, 9 and 15, pixel 4 of
  // row 1 to 6 and, one tile back, to 0. Row 2 is row 0 again, as the tile is two rows high.
  EXPECT_EQ(Row(fill, 0, 20), (std::vector<int>{3, 9, 15}));
  EXPECT_EQ(Row(fill, 1, 20), (std::vector<int>{0, 6, 12, 18}));
  EXPECT_EQ(Row(fill, 2, 20), (std::vector<int>{3, 9, 15}));
  // The general entry leads to the same tiling; nine rows per step and the shifted first step
  // change nothing for a user pattern.
  fill.SetUpPattern(501, 9, {20, 3}, {2, 0}, true);
  EXPECT_EQ(Row(fill, 1, 20), (std::vector<int>{0, 6, 12, 18}));
  EXPECT_TRUE(SameMap(*GetPatternRepeat(501, 4), user));
  // A number past the store's patterns leaves the area clear.
  EXPECT_TRUE(fill.SetUpUserPattern(502, {20, 3}, {0, 0}));
  EXPECT_EQ(fill.Bitmap().bits, std::vector<std::uint8_t>(3 * 3, 0));
}

}  // namespace fill_pattern_impl_test
