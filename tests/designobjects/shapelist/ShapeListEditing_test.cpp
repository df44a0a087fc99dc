/*
 * Checks operations that search or change a whole CShapeList: finding the last colour, erasing and
 * filtering entries, altering points, and saving through a container stream. The lists are built
 * from real stitch objects, and some get an entry without an object, which the colour search and
 * the point changes must pass over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "designobjects/shapelist/ShapeList.h"
#include "fundamentals/ArchiverStream.h"

namespace shape_list_editing_test {

using KyvSoftware::ColourData;
using KyvSoftware::CommonTypes::PointI;
using ShapeListObjects::CShapeList;
using ShapeListObjects::SColourStitch;
using ShapeListObjects::SJumpStitch;
using ShapeListObjects::SNormalStitch;

namespace {

ColourData Colour(std::uint32_t rgb) {
  ColourData colour;
  colour.count = 1;
  colour.colours[0] = rgb;
  colour.lengths[0] = 1;
  return colour;
}

class NullStream : public KyvSoftware::IArchiverStream {
 public:
  std::size_t Read(void*, std::size_t) override { return 0; }
  // Reports full success while merely counting, so a failed save cannot be put down to the stream.
  std::size_t Write(const void*, std::size_t count) override {
    written += count;
    return count;
  }
  std::uint64_t GetPos() override { return written; }
  void SetPos(std::uint64_t) override {}
  bool Flush() override { return true; }
  std::uint64_t GetSize() override { return written; }
  bool IsEOF() override { return true; }
  std::size_t written = 0;
};

}  // namespace

TEST(ShapeListEditing, LastColourIsTheLastColourChange) {
  CShapeList list;
  ColourData out = Colour(0x123456);
  // When there is no colour change the caller's value must stay untouched, which is why out starts
  // with a recognisable colour.
  EXPECT_FALSE(list.GetLastColour(out));
  EXPECT_EQ(out.colours[0], 0x123456u);
  list.push_back(new SColourStitch({0, 0}, Colour(0x0000FF)));
  list.push_back(new SColourStitch({0, 0}, Colour(0x00FF00)));
  list.push_back(new SNormalStitch({0, 0}, {5, 5}, 30));
  list.push_back(std::shared_ptr<ShapeListObjects::MyObject>());
  // The last two entries are a stitch and an empty one, so the search has to look past both to
  // reach the second colour change.
  ASSERT_TRUE(list.GetLastColour(out));
  EXPECT_EQ(out.colours[0], 0x00FF00u);
}

TEST(ShapeListEditing, EraseAndRemoveKeepTheOrder) {
  CShapeList list;
  list.push_back(new SNormalStitch({0, 0}, {1, 0}, 30));
  list.push_back(new SJumpStitch({1, 0}, {2, 0}));
  list.push_back(new SNormalStitch({2, 0}, {3, 0}, 30));
  list.push_back(new SJumpStitch({3, 0}, {4, 0}));
  // The returned iterator refers to the entry after the erased one, here the new first entry.
  auto next = list.erase(list.begin());
  EXPECT_EQ(next, list.begin());
  ASSERT_EQ(list.size(), 3u);
  // The predicate dereferences the object, so it suits just lists in which no entry is empty.
  list.RemoveIf([](const ShapeListObjects::MyObjectWrapper* entry) {
    return entry->object->ObjectName() == ShapeListObjects::eJumpStitch;
  });
  ASSERT_EQ(list.size(), 1u);
  // Of the two normal stitches the first was erased, so the survivor is the one that starts at (2,
  // 0).
  EXPECT_EQ(std::dynamic_pointer_cast<SNormalStitch>(list.back())->from, (PointI{2, 0}));
}

TEST(ShapeListEditing, AlterPointsChangesEveryPoint) {
  struct Doubler : CShapeList::IAlterer {
    void Alter(PointI& p) override { p = {p.x * 2, p.y * 2}; }
  };
  CShapeList list;
  list.push_back(new SNormalStitch({1, 2}, {3, 4}, 30));
  list.push_back(new SColourStitch({5, 6}, Colour(0)));
  list.push_back(std::shared_ptr<ShapeListObjects::MyObject>());
  // The callable form runs first and the IAlterer form second, and the order matters: from goes
  // (1, 2), (11, 2), (22, 4), while doubling first would give x = 12. The colour change's single
  // point goes (5, 6), (15, 6), (30, 12).
  list.AlterPoints([](PointI& p) { p.x += 10; }, true);
  Doubler doubler;
  list.AlterPoints(doubler, true);
  auto stitch = std::dynamic_pointer_cast<SNormalStitch>((*list.begin())->object);
  EXPECT_EQ(stitch->from, (PointI{22, 4}));
  EXPECT_EQ(stitch->to, (PointI{26, 8}));
  auto change = std::dynamic_pointer_cast<SColourStitch>((*std::next(list.begin()))->object);
  EXPECT_EQ(change->point, (PointI{30, 12}));
}

TEST(ShapeListEditing, ContainerWriterWritesNothing) {
  CShapeList list;
  list.push_back(new SNormalStitch({1, 2}, {3, 4}, 30));
  NullStream stream;
  // The list is not empty, so the false result and the zero count come from the save itself and
  // not from a lack of content.
  EXPECT_FALSE(ShapeListObjects::Save(list, stream, {1, 1000, 800}, {}, nullptr, {}, 0));
  EXPECT_EQ(stream.written, 0u);
}

}  // namespace shape_list_editing_test
