/*
 * Drives CreateCanObjs over small hand-made areas and checks what lands in the shape list, then
 * checks link snapping, the picture of the areas and saving. A stub creator stands in for real
 * stitch generation, so a list holds what the driver adds itself plus one known stitch per area.
 * The tests fill the driver's public colours and areas directly instead of calling Initialize, so
 * each area must already carry its creator, start and end before the run. Several checks reduce
 * the list to a row of object kinds, which shows order and count together, and then read positions
 * from single entries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AreaListFixture.h"
#include "autoloom/imagetostitches/ImageToStitches.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "fundamentals/Progress.h"

namespace image_to_stitches_run_test {

using AreaListFixture::MakeArea;
using AreaListFixture::Type;
using KyvSoftware::CImageArea;
using KyvSoftware::CImageToCanConverter;
using KyvSoftware::CImageToStitches;
using KyvSoftware::ColourData;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Graphics::CColourMap32bit;
using ShapeListObjects::CShapeList;
using ShapeListObjects::SColourStitch;
using ShapeListObjects::SJumpStitch;
using ShapeListObjects::SNormalStitch;

namespace {

// The count has to cover the entries in use; here only slot 0 is filled, and that is the slot the
// tests read back.
ColourData Colour(std::uint32_t rgb) {
  ColourData colour;
  colour.count = 1;
  colour.colours[0] = rgb;
  colour.lengths[0] = 1;
  return colour;
}

// Appends a jump into the area, then a single stitch from its start to its end point (both
// moved to picture positions), and records the free flags it was handed.
class LineCreator : public CImageToCanConverter {
 public:
  LineCreator(Type type, PointI position) : m_type(type), m_position(position) {}
  ObjectType GetType() const override { return m_type; }
  void ExtractCanObjects(CShapeList& list, bool, bool startFree, bool endFree, PointI start, PointI end,
                         std::bitset<64>&) override {
    // Start and end arrive relative to the area. With position (40, 0) and start (0, 7) the stitch
    // begins at (40, 7), the point where the link of the sewn-link test has to end.
    const PointI from{m_position.x + start.x, m_position.y + start.y};
    const PointI to{m_position.x + end.x, m_position.y + end.y};
    // A jump of no length, with both ends on the start of the stitch. The expected rows of kinds
    // hold no jump, so the tests also require that it does not survive CreateCanObjs.
    list.push_back(new SJumpStitch(from, from));
    list.push_back(new SNormalStitch(from, to, 30));
    // One pair is added per call, so a test that expects a single pair also proves that the
    // creator ran exactly once.
    freeFlags.push_back({startFree, endFree});
  }
  bool CanStartEndBeAdjusted() const override { return true; }

  // Start first, end second; true means that no link joins that end.
  std::vector<std::pair<bool, bool>> freeFlags;

 private:
  Type m_type;
  PointI m_position;
};

// The same position goes to the area and to its creator, because the creator is handed local ends
// only and has to shift them itself.
std::shared_ptr<CImageArea> Area(PointI position, int w, int h, unsigned colour, PointI start, PointI end,
                                 Type type = CImageToCanConverter::Fill) {
  auto area = MakeArea(position, w, h, {{0, 0, w, h}}, type, true, colour);
  area->creator = std::make_unique<LineCreator>(type, position);
  area->startPoint = start;
  area->endPoint = end;
  return area;
}

// The area must have a creator, as it is dereferenced first. The reference cast throws
// std::bad_cast for another type, so a mix-up fails at once.
LineCreator& CreatorOf(const CImageArea& area) { return dynamic_cast<LineCreator&>(*area.creator); }

// Keeps the list order and turns the names into ints, so that one comparison covers the whole list
// and gtest can print it. Each entry must hold an object.
std::vector<int> Kinds(const CShapeList& list) {
  std::vector<int> kinds;
  for (const auto& entry : list) kinds.push_back(static_cast<int>(entry->object->ObjectName()));
  return kinds;
}

constexpr int kColour = ShapeListObjects::eColourStitch;
constexpr int kStitch = ShapeListObjects::eNormalStitch;

}  // namespace

// Both areas have a working creator, so only the flag can keep them out. Not even the opening
// colour change may appear, and the stitch size stays zero because skipped areas do not count
// towards it.
TEST(ImageToStitchesRun, NoStitchesAreasAppendNothing) {
  CImageToStitches driver;
  driver.colours = {Colour(0x0000FF)};
  for (int i = 0; i < 2; ++i) {
    auto area = Area({i * 10, 0}, 5, 5, 0, {0, 0}, {4, 4});
    area->SetFlag(CImageArea::NoStitches, true);
    driver.areas.push_back(area);
  }
  CShapeList list;
  driver.CreateCanObjs(list, false, nullptr);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(driver.GetStitchAreaSize(), (SizeI{0, 0}));
}

TEST(ImageToStitchesRun, SameThreadWithSewnLinkSnapsAndStitches) {
  CImageToStitches driver;
  driver.colours = {Colour(0x0000FF)};
  auto first = Area({0, 0}, 10, 10, 0, {0, 0}, {9, 9});
  first->linkType = CImageArea::LinkSewn;
  // The first point is 2 pixels off in x and in y from the stitch end at (9, 9) and has to snap to
  // it. The second already equals the second area's start, (40 + 0, 0 + 7).
  first->linkPoints = {{11, 7}, {40, 7}};
  auto second = Area({40, 0}, 10, 10, 0, {0, 7}, {9, 9});
  driver.areas = {first, second};
  CShapeList list;
  driver.CreateCanObjs(list, false, nullptr);
  // colour, area one, link, area two: no second colour change and no jumps.
  EXPECT_EQ(Kinds(list), (std::vector<int>{kColour, kStitch, kStitch, kStitch}));
  EXPECT_EQ(first->linkPoints[0], (PointI{9, 9}));
  // Index 2 is the link, after the colour at 0 and the first area's stitch at 1.
  auto link = std::dynamic_pointer_cast<SNormalStitch>((*std::next(list.begin(), 2))->object);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->from, (PointI{9, 9}));
  EXPECT_EQ(link->to, (PointI{40, 7}));
  // The stub's stitches have a length of 30, so 80 also shows that this object is the driver's
  // link.
  EXPECT_EQ(link->stitchLength, 80u);
  // The first area's end is joined, the second's start too.
  EXPECT_EQ(CreatorOf(*first).freeFlags, (std::vector<std::pair<bool, bool>>{{true, false}}));
  EXPECT_EQ(CreatorOf(*second).freeFlags, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

TEST(ImageToStitchesRun, LinkPointFarAwayIsKept) {
  CImageToStitches driver;
  CShapeList list;
  list.push_back(new SNormalStitch({0, 0}, {10, 10}, 30));
  // Only link data is set on this area: LinkToNextObject has to manage with the link type and the
  // points.
  CImageArea area;
  area.linkType = CImageArea::LinkNotSewn;
  // The last stitch ends at (10, 10), so the first point is 4 away in x and 0 in y. It stays,
  // whereas the offset of 2 and 2 in the sewn-link test was closed. A link that is not sewn adds
  // no object, which leaves the list at one entry.
  area.linkPoints = {{14, 10}, {20, 20}};
  driver.LinkToNextObject(list, &area, nullptr);
  EXPECT_EQ(area.linkPoints[0], (PointI{14, 10}));
  EXPECT_EQ(list.size(), 1u);
}

TEST(ImageToStitchesRun, ColourChangesBetweenThreadsAndAfterUnderlay) {
  struct Case {
    int underlayMode;
    Type firstType;
    Type secondType;
    unsigned secondColour;
    int colourChanges;
  };
  // The first row changes thread and so needs a second colour object. The others stay on thread 0:
  // the step from underlay to fill adds one with mode 2 but not with mode 0, and two areas of the
  // same type add none.
  const Case cases[] = {
      {2, CImageToCanConverter::Fill, CImageToCanConverter::Fill, 1, 2},
      {2, CImageToCanConverter::Underlay, CImageToCanConverter::Fill, 0, 2},
      {0, CImageToCanConverter::Underlay, CImageToCanConverter::Fill, 0, 1},
      {2, CImageToCanConverter::Underlay, CImageToCanConverter::Underlay, 0, 1},
      {2, CImageToCanConverter::Fill, CImageToCanConverter::Fill, 0, 1},
  };
  for (const Case& c : cases) {
    CImageToStitches driver;
    driver.parameters.underlayMode = c.underlayMode;
    driver.colours = {Colour(0x0000FF), Colour(0x00FF00)};
    auto first = Area({0, 0}, 10, 10, 0, {0, 0}, {9, 9}, c.firstType);
    first->linkType = CImageArea::LinkNotSewn;
    first->linkPoints = {{9, 9}, {20, 0}};
    auto second = Area({20, 0}, 10, 10, c.secondColour, {0, 0}, {9, 9}, c.secondType);
    driver.areas = {first, second};
    CShapeList list;
    driver.CreateCanObjs(list, false, nullptr);
    int changes = 0;
    // The comparison adds 0 or 1. The opening colour is counted too, so a total of 1 means no
    // change between the areas.
    for (const auto& entry : list) changes += entry->object->ObjectName() == ShapeListObjects::eColourStitch;
    EXPECT_EQ(changes, c.colourChanges) << c.underlayMode << " " << c.firstType << " " << c.secondType;
    if (c.colourChanges == 2) {
      // The opening colour is at 0 and the first stitch at 1, so the second change must stand at
      // 2, placed on the second area's start in the picture.
      auto change = std::dynamic_pointer_cast<SColourStitch>((*std::next(list.begin(), 2))->object);
      ASSERT_NE(change, nullptr);
      EXPECT_EQ(change->point, (PointI{20, 0}));
    }
  }
}

TEST(ImageToStitchesRun, EachAreaComparesWithTheLatestThreadChange) {
  // Threads 0 0 1 1 0 2 2 0: a change wherever the thread differs from the one before,
  // however many objects stand since that change.
  CImageToStitches driver;
  driver.colours = {Colour(0x0000FF), Colour(0x00FF00), Colour(0xFF0000)};
  int x = 0;
  for (const unsigned colour : {0u, 0u, 1u, 1u, 0u, 2u, 2u, 0u}) {
    driver.areas.push_back(Area({x, 0}, 5, 5, colour, {0, 0}, {4, 4}));
    x += 10;
  }
  CShapeList list;
  driver.CreateCanObjs(list, false, nullptr);
  // The threads fall into five groups, 0 0, 1 1, 0, 2 2 and 0. Each group opens with one colour
  // object, which makes five colours and eight stitches.
  EXPECT_EQ(Kinds(list), (std::vector<int>{kColour, kStitch, kStitch, kColour, kStitch, kStitch, kColour, kStitch,
                                           kColour, kStitch, kStitch, kColour, kStitch}));
  std::vector<std::uint32_t> threads;
  for (const auto& entry : list)
    if (const auto* change = dynamic_cast<const SColourStitch*>(entry->object.get())) {
      ColourData thread;
      change->GetColourData(thread);
      threads.push_back(thread.colours[0]);
    }
  // The kinds alone would not reveal a change to the wrong thread, so the colour of each change is
  // read back as well.
  EXPECT_EQ(threads, (std::vector<std::uint32_t>{0x0000FF, 0x00FF00, 0x0000FF, 0xFF0000, 0x0000FF}));
}

TEST(ImageToStitchesRun, RestartAtCentreEmptiesTheList) {
  CImageToStitches driver;
  driver.colours = {Colour(0x0000FF)};
  auto skipped = Area({0, 0}, 5, 5, 0, {0, 0}, {1, 1});
  skipped->SetFlag(CImageArea::NoStitches, true);
  driver.areas = {skipped, Area({10, 20}, 31, 11, 0, {0, 0}, {1, 1})};
  CShapeList list;
  // This older stitch has to vanish when the second argument is true; otherwise the row of kinds
  // would start with a stitch.
  list.push_back(new SNormalStitch({0, 0}, {1, 1}, 30));
  driver.CreateCanObjs(list, true, nullptr);
  ASSERT_EQ(Kinds(list), (std::vector<int>{kColour, kStitch}));
  auto change = std::dynamic_pointer_cast<SColourStitch>(list.begin()->get()->object);
  // The extent of all areas, the skipped one included, is (0, 0) to (41, 31).
  EXPECT_EQ(change->point, (PointI{20, 15}));
  // Only the stitched area counts for this size, while the rectangle below also covers the skipped
  // one.
  EXPECT_EQ(driver.GetStitchAreaSize(), (SizeI{31, 11}));
  EXPECT_EQ(driver.GetPrepareBitmapRect(), (RectI{0, 0, 41, 31}));
}

TEST(ImageToStitchesRun, ProgressAndColourIndexOutsideTheList) {
  class Sink : public KyvSoftware::ISubThreadProgress {
   public:
    void ReportPercent(std::int32_t percent) override { reports.push_back(percent); }
    std::vector<std::int32_t> reports;
  };
  CImageToStitches driver;
  driver.colours = {Colour(0x0000FF)};
  driver.areas = {Area({0, 0}, 5, 5, 0, {0, 0}, {1, 1}), Area({5, 0}, 5, 5, 0, {0, 0}, {1, 1}),
                  Area({10, 0}, 5, 5, 0, {0, 0}, {1, 1})};
  Sink sink;
  CShapeList list;
  driver.CreateCanObjs(list, false, &sink);
  // The values match 100 x i / (n - 1): for three areas, i = 0, 1, 2 gives 0, 50, 100.
  EXPECT_EQ(sink.reports, (std::vector<std::int32_t>{0, 50, 100}));
  driver.areas = {Area({0, 0}, 5, 5, 3, {0, 0}, {1, 1})};
  // Index 3 with a single colour must throw, and whatever the failing run reports may not leave a
  // value below 100 as the last one.
  EXPECT_THROW(driver.CreateCanObjs(list, false, &sink), std::out_of_range);
  EXPECT_EQ(sink.reports.back(), 100);
}

TEST(ImageToStitchesRun, PictureOfTheAreas) {
  CImageToStitches driver;
  driver.colours = {Colour(0x112233), Colour(0x445566)};
  driver.areas = {MakeArea({1, 1}, 2, 1, {{0, 0, 2, 1}}, CImageToCanConverter::Fill, true, 0),
                  MakeArea({3, 2}, 1, 2, {{0, 0, 1, 2}}, CImageToCanConverter::Fill, true, 1)};
  RectI rect{};
  auto bitmap = driver.PrepareBitmap(driver.areas, rect);
  ASSERT_NE(bitmap, nullptr);
  // The rectangle is filled in by the call and joins (1, 1)-(3, 2) with (3, 2)-(4, 4), with right
  // and bottom exclusive; hence the 3 x 3 map.
  EXPECT_EQ(rect, (RectI{1, 1, 4, 4}));
  ASSERT_EQ(bitmap->GetSize(), (SizeI{3, 3}));
  // Drawn at picture positions: the pixels past the map's size are left out.
  const std::uint32_t* p = bitmap->GetData();
  const std::uint32_t w = 0xFFFFFFFF;
  // The first area covers x 1 and 2 in row 1, which are indexes 4 and 5. The second lies at x 3,
  // beyond a width of 3, so its colour is absent. Drawn pixels get 0xFF as their top byte.
  EXPECT_EQ(std::vector<std::uint32_t>(p, p + 9),
            (std::vector<std::uint32_t>{w, w, w, w, 0xFF112233, 0xFF112233, w, w, w}));

  auto spaced = CImageToStitches::AddSpacingToBmp(*bitmap, {1, 2});
  ASSERT_NE(spaced, nullptr);
  // The spacing is added on both sides: 3 + 2 x 1 = 5 and 3 + 2 x 2 = 7. Pixel (1, 1) therefore
  // moves to (2, 3), which is index 3 x 5 + 2.
  ASSERT_EQ(spaced->GetSize(), (SizeI{5, 7}));
  EXPECT_EQ(spaced->GetData()[3 * 5 + 2], 0xFF112233u);
  EXPECT_EQ(spaced->GetData()[0], w);
  EXPECT_EQ(CImageToStitches::AddSpacingToBmp(CColourMap32bit(), {0, 0}), nullptr);
  // A width of 0 is enough for a null result, even though the map has 4 rows and the spacing would
  // add more.
  EXPECT_EQ(CImageToStitches::AddSpacingToBmp(CColourMap32bit(0, 4, 0), {0, 3}), nullptr);
}

TEST(ImageToStitchesRun, SaveLeavesNoFileAndTheListUnchanged) {
  const std::string path = ::testing::TempDir() + "autoloom_save_test.bin";
  // A file left by an earlier run would make the fopen check below fail.
  std::remove(path.c_str());
  CShapeList list;
  list.push_back(new SNormalStitch({10, 20}, {30, 40}, 30));
  CColourMap32bit picture(40, 60, 0xFFFFFFFF);
  for (const ShapeListObjects::HoopInfo hoop : {ShapeListObjects::HoopInfo{0, 1000, 500},
                                                ShapeListObjects::HoopInfo{1, 1000, 500}}) {
    for (double scale : {1.0, 2.0}) {
      EXPECT_FALSE(CImageToStitches::SaveCanFile(&list, picture, path.c_str(), scale, hoop, {0, 0}));
      EXPECT_FALSE(CImageToStitches::SaveCanFile(&list, picture, path.c_str(), scale, hoop, {2, 2}));
      // Null from fopen means that not even an empty or partial file remains.
      EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
    }
  }
  auto stitch = std::dynamic_pointer_cast<SNormalStitch>(list.back());
  // Eight calls, half of them with a scale of 2, must not have moved the caller's stitch.
  EXPECT_EQ(stitch->from, (PointI{10, 20}));
  EXPECT_EQ(stitch->to, (PointI{30, 40}));
  CImageToStitches driver;
  EXPECT_FALSE(driver.SaveCanFile(&list, path.c_str(), 1.0, {0, 0}, {0, 100, 100}));
  EXPECT_FALSE(CImageToStitches::SaveCanFile(&list, picture, "/nonexistent-dir/x.bin", {0, 100, 100}, {0, 0}));
}

}  // namespace image_to_stitches_run_test
