#include "designobjects/base/OutlineHoleEditing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"

namespace outline_hole_editing_test {

using namespace DesignObjectTests;

namespace {

class TestArea : public FinishedArea<MyObjectWithHolesT<eFillStitch, 6>> {};

MyObjPtsWithCorners Line(int count, ECurvePointType kind = eCornerPoint) {
  MyObjPtsWithCorners line;
  for (int i = 0; i < count; ++i) {
    line.points.push_back({10 * i, i % 2});
    line.kinds.push_back(kind);
  }
  return line;
}

// Triples (control, anchor, control) with the anchor kind 3.
MyObjPtsWithCorners BezierLine(int triples) {
  MyObjPtsWithCorners line;
  for (int t = 0; t < triples; ++t) {
    for (int k = 0; k < 3; ++k) {
      line.points.push_back({100 * t + 10 * k, 5 * k});
      line.kinds.push_back(k == 1 ? eBezierCorner : eBezierControl);
    }
  }
  return line;
}

std::vector<int> Xs(const MyObjPtsWithCorners& line) {
  std::vector<int> xs;
  for (const PointI& p : line.points) xs.push_back(p.x);
  return xs;
}

CurvePointType Kind(ECurvePointType kind) {
  CurvePointType type;
  type.curveKind = kind;
  return type;
}

}  // namespace

TEST(OutlineHoleEditing, DeleteOnLineOutlines) {
  TestArea area;
  area.GetShape()->SetOutline(Line(3));
  area.SetDirty(false);
  EXPECT_TRUE(DeletePoint_AreaType(area, "outline.0"));
  EXPECT_TRUE(area.IsDirty());
  EXPECT_EQ(Xs(*area.GetShape()->outline), (std::vector<int>{10, 20}));
  area.SetDirty(false);
  EXPECT_FALSE(DeletePoint_AreaType(area, "outline.0"));
  EXPECT_FALSE(area.IsDirty());
  EXPECT_EQ(area.GetShape()->outline->points.size(), 2u);

  const struct {
    const char* name;
    bool done;
    std::vector<int> xs;
  } cases[] = {
      {"outline.3", true, {0, 10, 20, 40}},  {"outline..3", true, {0, 10, 20, 40}},
      {"outline.x", false, {0, 10, 20, 30, 40}}, {"outline.", false, {0, 10, 20, 30, 40}},
      {"outline.5", false, {0, 10, 20, 30, 40}}, {"outline.99999999999", false, {0, 10, 20, 30, 40}},
      {"outline.4294967296", false, {0, 10, 20, 30, 40}}, {"outlines.1", false, {0, 10, 20, 30, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestArea five;
    five.GetShape()->SetOutline(Line(5));
    EXPECT_EQ(DeletePoint_AreaType(five, c.name), c.done);
    EXPECT_EQ(Xs(*five.GetShape()->outline), c.xs);
  }
}

TEST(OutlineHoleEditing, DeleteOnHolesKeepsTheirEnds) {
  const struct {
    int count;
    const char* name;
    bool done;
  } cases[] = {
      {4, "hole.0.0", false}, {4, "hole.0.3", false}, {4, "hole.0.1", true},  {4, "hole..0..2", true},
      {3, "hole.0.1", false}, {4, "hole.1.1", false}, {4, "hole.0", false},   {4, "hole.x.1", false},
      {4, "hole.4294967296.1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestArea area;
    area.GetShape()->SetOutline(Line(5));
    area.GetShape()->AddHole(Line(c.count));
    EXPECT_EQ(DeletePoint_AreaType(area, c.name), c.done);
    EXPECT_EQ(area.GetShape()->holes[0].points.size(), static_cast<std::size_t>(c.count - (c.done ? 1 : 0)));
    EXPECT_EQ(area.GetShape()->outline->points.size(), 5u);
  }
}

TEST(OutlineHoleEditing, DeleteOnBezierOutlinesRemovesATripleAndKeepsIndicesOnAnchors) {
  TestArea area;
  area.GetShape()->SetOutline(BezierLine(3));
  area.GetShape()->startIndex = 7;
  area.GetShape()->endIndex = 1;
  EXPECT_TRUE(DeletePoint_AreaType(area, "outline.4"));
  EXPECT_EQ(Xs(*area.GetShape()->outline), (std::vector<int>{0, 10, 20, 200, 210, 220}));
  EXPECT_EQ(area.GetShape()->startIndex, 4);
  EXPECT_EQ(area.GetShape()->endIndex, 1);
  // Two triples are the least a Bezier outline keeps.
  EXPECT_FALSE(DeletePoint_AreaType(area, "outline.0"));

  const DeletePointResult removed = DeletePoint_Impl("5", &*area.GetShape()->outline, {2, 3}, false);
  EXPECT_TRUE(removed.done);
  EXPECT_EQ(removed.removed, (std::vector<int>{3, 4, 5}));

  // An incomplete last triple goes nowhere.
  MyObjPtsWithCorners broken = BezierLine(3);
  broken.points.pop_back();
  broken.kinds.pop_back();
  EXPECT_FALSE(DeletePoint_Impl("7", &broken, {2, 3}, false).done);
  EXPECT_EQ(broken.points.size(), 8u);
  // With the ends kept, neither the first nor the last triple goes.
  MyObjPtsWithCorners hole = BezierLine(4);
  EXPECT_FALSE(DeletePoint_Impl("1", &hole, {3, 9}, true).done);
  EXPECT_FALSE(DeletePoint_Impl("10", &hole, {3, 9}, true).done);
  EXPECT_TRUE(DeletePoint_Impl("4", &hole, {3, 9}, true).done);
}

TEST(OutlineHoleEditing, DeleteKeepsTheStartAndEndIndexOnTheirPoints) {
  const struct {
    const char* name;
    int index;
    int expected;
  } cases[] = {
      {"outline.1", 3, 2},  // a point before it
      {"outline.3", 3, 3},  // its own point: it names the next one
      {"outline.4", 4, 3},  // its own, the last: the new last
      {"outline.4", 2, 2},  // a point after it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestArea area;
    area.GetShape()->SetOutline(Line(5));
    area.GetShape()->startIndex = c.index;
    area.GetShape()->endIndex = c.index;
    EXPECT_TRUE(DeletePoint_AreaType(area, c.name));
    EXPECT_EQ(area.GetShape()->startIndex, c.expected);
    EXPECT_EQ(area.GetShape()->endIndex, c.expected);
  }
}

TEST(OutlineHoleEditing, InsertIntoLineOutlines) {
  const struct {
    const char* name;
    CurvePointType kind;
    EInsertPointMode mode;
    bool done;
    std::vector<int> xs;
    int start;
  } cases[] = {
      {"outline.", Kind(eCurvePoint), eInsertAsGiven, true, {0, 10, 20, 30, 99}, 3},
      {"outline.x", Kind(eCurvePoint), eInsertAsGiven, true, {0, 10, 20, 30, 99}, 3},
      {"outline.-1", Kind(eCurvePoint), eInsertAsGiven, true, {0, 10, 20, 30, 99}, 3},
      {"outline.2", Kind(eCurvePoint), eInsertAsGiven, true, {0, 10, 99, 20, 30}, 4},
      {"outline.3", Kind(eCornerPoint), eInsertValidated, true, {0, 10, 20, 99, 30}, 4},
      {"outline.4", Kind(eCurvePoint), eInsertAsGiven, true, {0, 10, 20, 30, 99}, 3},
      {"outline..2", CurvePointType(1), eInsertAsGiven, true, {0, 10, 99, 20, 30}, 4},
      {"outline.2", CurvePointType(), eInsertAsGiven, false, {0, 10, 20, 30}, 3},
      {"outline.2", Kind(eNoPointKind), eInsertValidated, false, {0, 10, 20, 30}, 3},
      {"outline.5", Kind(eCurvePoint), eInsertAsGiven, false, {0, 10, 20, 30}, 3},
      {"outline.2", Kind(eCurvePoint), static_cast<EInsertPointMode>(2), false, {0, 10, 20, 30}, 3},
      {"outline.99999999999", Kind(eCurvePoint), eInsertAsGiven, false, {0, 10, 20, 30}, 3},
      {"hole.0.1", Kind(eCurvePoint), eInsertAsGiven, false, {0, 10, 20, 30}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestArea area;
    area.GetShape()->SetOutline(Line(4));
    area.GetShape()->startIndex = 3;
    area.SetDirty(false);
    EXPECT_EQ(InsertPoint_AreaType(area, c.name, PointI{99, 0}, c.kind, c.mode, true), c.done);
    EXPECT_EQ(area.IsDirty(), c.done);
    EXPECT_EQ(Xs(*area.GetShape()->outline), c.xs);
    EXPECT_EQ(area.GetShape()->startIndex, c.start);
  }
}

TEST(OutlineHoleEditing, InsertIntoHolesAndMissingOutlines) {
  TestArea area;
  area.GetShape()->AddHole(Line(3));
  EXPECT_TRUE(InsertPoint_AreaType(area, "hole.0.1", PointI{99, 0}, Kind(eCornerPoint), eInsertAsGiven, true));
  EXPECT_EQ(Xs(area.GetShape()->holes[0]), (std::vector<int>{0, 99, 10, 20}));
  EXPECT_FALSE(InsertPoint_AreaType(area, "hole.1.1", PointI{99, 0}, Kind(eCornerPoint), eInsertAsGiven, true));

  EXPECT_FALSE(area.GetShape()->outline);
  EXPECT_FALSE(InsertPoint_AreaType(area, "outline.", PointI{1, 1}, CurvePointType(), eInsertAsGiven, true));
  EXPECT_FALSE(area.GetShape()->outline);
  EXPECT_TRUE(InsertPoint_AreaType(area, "outline.", PointI{1, 1}, Kind(eCornerPoint), eInsertAsGiven, true));
  ASSERT_TRUE(area.GetShape()->outline);
  EXPECT_EQ(area.GetShape()->outline->points.size(), 1u);
}

TEST(OutlineHoleEditing, InsertIntoBezierOutlines) {
  const struct {
    const char* name;
    ECurvePointType kind;
    bool done;
    std::size_t count;
    int start;
  } cases[] = {
      {"outline.6", eBezierCorner, true, 12, 10},
      {"outline.", eBezierCorner, true, 12, 7},
      {"outline.4", eBezierCorner, false, 9, 7},
      {"outline.2", eBezierCorner, false, 9, 7},
      {"outline.0", eBezierCorner, false, 9, 7},
      // The new anchor cannot take a line kind: the triple does not stay.
      {"outline.6", eCornerPoint, false, 9, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestArea area;
    area.GetShape()->SetOutline(BezierLine(3));
    area.GetShape()->startIndex = 7;
    EXPECT_EQ(InsertPoint_AreaType(area, c.name, PointI{150, 0}, Kind(c.kind), eInsertValidated, false),
              c.done);
    EXPECT_EQ(area.GetShape()->outline->points.size(), c.count);
    EXPECT_EQ(area.GetShape()->startIndex, c.start);
    if (c.done && c.count == 12 && std::string(c.name) == "outline.6") {
      EXPECT_EQ(area.GetShape()->outline->kinds[6], eBezierControl);
      EXPECT_EQ(area.GetShape()->outline->kinds[7], eBezierCorner);
      EXPECT_EQ(area.GetShape()->outline->kinds[8], eBezierControl);
    }
  }
  // Mode 0 puts in one point, even inside a Bezier list and without a kind.
  MyObjPtsWithCorners line = BezierLine(2);
  EXPECT_EQ(InsertPoint_Impl("4", &line, PointI{1, 1}, CurvePointType(), eInsertAsGiven, false), eEditDone);
  EXPECT_EQ(line.points.size(), 7u);
  EXPECT_EQ(line.kinds[4], eNoPointKind);
}

TEST(OutlineHoleEditing, ModifyPointGroups) {
  const std::vector<PointI> points = {{1, 1}, {2, 2}, {3, 3}};
  const std::vector<int> kinds = {1, 0, 1};
  PointTypeView view;
  view.intKinds = kinds.data();

  TestArea area;
  EXPECT_FALSE(ModifyPointGroup_AreaType(area, "outline", points.data(), view, 3, eReplacePointGroup));
  EXPECT_TRUE(ModifyPointGroup_AreaType(area, "outline", points.data(), view, 3, eAddPointGroup));
  EXPECT_EQ(area.GetShape()->outline->points, points);
  EXPECT_TRUE(ModifyPointGroup_AreaType(area, "outline", points.data(), view, 2, eReplacePointGroup));
  EXPECT_EQ(area.GetShape()->outline->points.size(), 2u);

  for (const char* name : {"hole", "hole.7", "hole.1"}) {
    EXPECT_TRUE(ModifyPointGroup_AreaType(area, name, points.data(), view, 3, eAddPointGroup));
  }
  EXPECT_EQ(area.GetShape()->holes.size(), 3u);
  area.SetDirty(false);
  EXPECT_FALSE(ModifyPointGroup_AreaType(area, "hole.7", points.data(), view, 1, eReplacePointGroup));
  EXPECT_FALSE(ModifyPointGroup_AreaType(area, "hole.4294967298", points.data(), view, 1, eReplacePointGroup));
  EXPECT_FALSE(ModifyPointGroup_AreaType(area, "hole", points.data(), view, 1, eReplacePointGroup));
  EXPECT_FALSE(ModifyPointGroup_AreaType(area, "hole.1", points.data(), view, 0, eReplacePointGroup));
  EXPECT_FALSE(ModifyPointGroup_AreaType(area, "line", points.data(), view, 3, eAddPointGroup));
  EXPECT_FALSE(area.IsDirty());
  EXPECT_TRUE(ModifyPointGroup_AreaType(area, "hole.1", points.data(), view, 1, eReplacePointGroup));
  EXPECT_EQ(area.GetShape()->holes[1].points.size(), 1u);
  EXPECT_TRUE(area.IsDirty());

  // Without Bezier starts, a Bezier list is refused before the name is looked at.
  const std::vector<int> bezierKinds = {2, 3, 2};
  PointTypeView bezier;
  bezier.intKinds = bezierKinds.data();
  EXPECT_EQ(ModifyPointGroup_NoSub("hole", "outline", area.GetShape(), points.data(), bezier, 3,
                                   eAddPointGroup, false),
            eEditRefused);
  EXPECT_EQ(ModifyPointGroup_Hole("hole", "hole", area.GetShape(), points.data(), bezier, 3,
                                  eAddPointGroup, false),
            eEditRefused);
  EXPECT_EQ(ModifyPointGroup_NoSub("outline", "outline", area.GetShape(), points.data(), bezier, 3,
                                   eAddPointGroup, true),
            eEditDone);
}

TEST(OutlineHoleEditing, DeletePointGroupRemovesOnlyHoles) {
  TestArea area;
  area.GetShape()->SetOutline(Line(4));
  area.GetShape()->AddHole(Line(3));
  area.GetShape()->AddHole(Line(4));
  for (const char* name : {"hole", "outline", "hole.2", "hole.x", "hole.4294967296"}) {
    EXPECT_FALSE(DeletePointGroup_AreaType(area, name)) << name;
  }
  EXPECT_TRUE(DeletePointGroup_AreaType(area, "hole.1"));
  ASSERT_EQ(area.GetShape()->holes.size(), 1u);
  EXPECT_EQ(area.GetShape()->holes[0].points.size(), 3u);
}

TEST(MultiLineEditing, ModifyAddsOrReplacesByTrailingNumber) {
  Private::MyObjMultiLines lines;
  const std::vector<PointI> points = {{0, 0}, {10, 0}, {20, 5}};
  const std::vector<int> kinds = {1, 0, 1};
  PointTypeView view;
  view.intKinds = kinds.data();
  const struct {
    const char* name;
    EModifyPointGroupOperation operation;
    int count;
    EPointEditResult result;
    std::size_t lines;
  } cases[] = {
      {"other", eAddPointGroup, 3, eEditNotMine, 0},
      {"emboss", eAddPointGroup, 3, eEditDone, 1},
      {"emboss", eAddPointGroup, 2, eEditDone, 2},
      {"emboss", eReplacePointGroup, 3, eEditRefused, 2},   // no number at the end
      {"emboss.1", eReplacePointGroup, 1, eEditDone, 2},
      {"emboss.2", eReplacePointGroup, 3, eEditRefused, 2},  // no such line
      {"emboss.99999999999", eReplacePointGroup, 3, eEditRefused, 2},
      {"emboss", eAddPointGroup, 0, eEditRefused, 2},
      {"emboss", static_cast<EModifyPointGroupOperation>(7), 3, eEditRefused, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ModifyPointGroup_MultiLine(c.name, "emboss", &lines, points.data(), view, c.count,
                                         c.operation, eBezierNotAllowed),
              c.result);
    EXPECT_EQ(lines.lines.size(), c.lines);
  }
  EXPECT_EQ(lines.lines[1].points.size(), 1u);
  EXPECT_EQ(lines.lines[0].kinds, (std::vector<ECurvePointType>{eCornerPoint, eCurvePoint, eCornerPoint}));
  EXPECT_EQ(ModifyPointGroup_MultiLine("emboss", "emboss", nullptr, points.data(), view, 3,
                                       eAddPointGroup, eBezierAllowed),
            eEditRefused);
}

TEST(MultiLineEditing, DeletePointOnNumberedLine) {
  Private::MyObjMultiLines lines;
  lines.lines = {Line(4), Line(2)};
  EXPECT_EQ(DeletePoint_MultiLine("other.0.1", "emboss.", &lines, {2, 6}, true), eEditNotMine);
  EXPECT_EQ(DeletePoint_MultiLine("emboss.0.1", "emboss.", &lines, {2, 6}, true), eEditDone);
  EXPECT_EQ(Xs(lines.lines[0]), (std::vector<int>{0, 20, 30}));
  EXPECT_EQ(DeletePoint_MultiLine("emboss..0.1", "emboss.", &lines, {2, 6}, true), eEditDone);
  EXPECT_EQ(Xs(lines.lines[0]), (std::vector<int>{0, 30}));
  EXPECT_EQ(DeletePoint_MultiLine("emboss.0.0", "emboss.", &lines, {2, 6}, true), eEditRefused);
  EXPECT_EQ(DeletePoint_MultiLine("emboss.2.0", "emboss.", &lines, {2, 6}, true), eEditRefused);
  EXPECT_EQ(DeletePoint_MultiLine("emboss.x", "emboss.", &lines, {2, 6}, true), eEditRefused);
}

}  // namespace outline_hole_editing_test
