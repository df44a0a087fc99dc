/*
 * Checks the conversion of an object's outlines between curve points and Bezier triples, and what
 * has to survive it. The conversion works through the object's own operations: it reads the point
 * groups, replaces them by name, and for satin areas restores the start and end markers and the
 * direction lines. The test objects implement these operations with switches that refuse, shift or
 * count, so each fallback can be brought about by itself. A result of true means that something
 * was converted.
 */
#include "designobjects/conversions/PointKindConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/satinarea/SatinArea.h"

namespace point_kind_conversion_test {

using namespace DesignObjectTests;

namespace {

// The view knows no length, so the caller has to pass a count that matches its points.
std::vector<ECurvePointType> KindsFrom(PointTypeView view, int count) {
  std::vector<ECurvePointType> kinds;
  for (int i = 0; i < count; ++i) kinds.push_back(view[i]);
  return kinds;
}

// A line object whose groups can be replaced.
class LineObject : public TestObject {
 public:
  bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                        EModifyPointGroupOperation operation) override {
    // Replaces the first group of that name and marks the object dirty. An unknown name or another
    // operation changes nothing and answers false.
    for (PointGroup& g : groups) {
      if (g.name != group || operation != eReplacePointGroup) continue;
      g.points.assign(points, points + count);
      g.curveKinds = KindsFrom(kinds, count);
      SetDirty(true);
      return true;
    }
    return false;
  }
};

// A satin area whose direction-line operations are scripted: a line is refused when its
// first point is in `refused`.
class ScriptedSatinArea : public FinishedArea<SSatinArea> {
 public:
  using MyObject::EnumPointData;
  void EnumPointData(EnumPointCallback callback, const char* name,
                     const EnumPointParameters& parameters) override {
    EnumPointDataAreaTypeCommon(callback, name, parameters, eCurveClosed, eKeepLastPoints, true);
    // A null or empty name asks for everything. Any other name apart from "directionLine" ends
    // after the outline part.
    const std::string filter = name != nullptr ? name : "";
    if (!filter.empty() && filter != "directionLine") return;
    // Each line takes two neighbouring points of the flat list, and a leftover single point is
    // skipped. The callback gets a pointer into that list, so it holds only until the list
    // changes.
    for (std::size_t i = 0; i + 1 < directionLines.size(); i += 2) {
      EnumData data;
      data.points = &directionLines[i];
      data.count = 2;
      data.type = EnumData::eOpenLine;
      data.flags = EnumData::kDirectionLines;
      callback("directionLine", data, this);
    }
  }
  void SetPoint(const char* name, const PointI* point, CurvePointType kind,
                const EnumPointParameters&) override {
    // Counted so that a test can tell whether the conversion tried to put a marker back.
    ++setPointCalls;
    SetPointAreaTypeCommon(name, point, kind, true, eKeepLastPoints);
  }
  bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                        EModifyPointGroupOperation operation) override {
    if (refuseOutline || std::string(group) != "outline" || operation != eReplacePointGroup) return false;
    std::vector<PointI> moved(points, points + count);
    // Shifts the anchors and leaves the Bezier control points in place. With the default shift of
    // 0 the outline is stored as it was given.
    for (std::size_t i = 0; i < moved.size(); ++i) {
      if (kinds[i] != eBezierControl) moved[i].x += anchorShift;
    }
    SetFillPoints(moved.data(), kinds, count);
    SetDirty(true);
    return true;
  }

  void ClearDirectionLines() override { directionLines.clear(); }
  bool AddDirectionLine(const PointI& first, const PointI& second) override {
    // Looks at the first point only, so one entry in the list is enough to refuse a line.
    if (std::find(refused.begin(), refused.end(), first) != refused.end()) return false;
    directionLines.insert(directionLines.end(), {first, second});
    return true;
  }
  bool GenerateDirectionLines() override {
    // The lines are replaced even when false is returned. A test that then finds other lines knows
    // that the fallback ran afterwards.
    directionLines = {{1, 1}, {2, 2}};
    return generates;
  }
  // Like the generator's single line, it replaces every other line.
  void GenerateArbitraryDirectionLine() override { directionLines = {{3, 3}, {4, 4}}; }

  std::vector<PointI> directionLines;
  std::vector<PointI> refused;
  bool refuseOutline = false;
  bool generates = true;
  int anchorShift = 0;
  int setPointCalls = 0;
};

// An area whose fill part is a satin area, with one outline of its own.
class SatinFilledArea : public FinishedAreaComposite {
 public:
  SatinFilledArea() {
    // The satin area sits inside the fill, so the conversion has to look there to recognise this
    // object as satin.
    fill = std::make_unique<ScriptedSatinArea>();
  }
  using MyObject::EnumPointData;
  void EnumPointData(EnumPointCallback callback, const char*, const EnumPointParameters&) override {
    EnumData data;
    data.points = outline.data();
    data.curveKinds = kinds.data();
    data.count = static_cast<std::uint32_t>(outline.size());
    data.type = EnumData::eClosedOutline;
    callback("outline", data, this);
  }
  bool ModifyPointGroup(const char*, const PointI*, PointTypeView, int, EModifyPointGroupOperation) override {
    // Accepts each change without storing it: the test needs only the number of attempts.
    ++modified;
    return true;
  }
  std::vector<PointI> outline{{0, 0}, {100, 0}, {100, 100}};
  std::vector<ECurvePointType> kinds{eCornerPoint, eCornerPoint, eCornerPoint};
  int modified = 0;
};

const std::vector<PointI> kOctagon = {{0, 0},     {100, -40}, {200, 0},  {240, 100},
                                      {200, 200}, {100, 240}, {0, 200},  {-40, 100}};

// Every point is a curve point, so the conversion has work to do and makes one triple for each of
// the eight points.
void GiveOutline(ScriptedSatinArea& area) {
  const std::vector<ECurvePointType> kinds(kOctagon.size(), eCurvePoint);
  PointTypeView view;
  view.curveKinds = kinds.data();
  area.SetFillPoints(kOctagon.data(), view, static_cast<int>(kOctagon.size()));
}

// Marker 0 is the start and 1 the end. If it is not found, (-1, -1) is returned, which is no point
// of the octagon, so a later comparison fails cleanly.
PointI Marker(const MyObject& object, int which) {
  const auto found = object.GetPoint(("startEndIndex." + std::to_string(which)).c_str(), EnumPointParameters());
  EXPECT_TRUE(found && found->size() == 1);
  return found && !found->empty() ? found->front().point : PointI{-1, -1};
}

}  // namespace

TEST(PointKindConversion, NothingToConvertAnswersFalse) {
  LineObject line;
  line.groups.push_back({"line", {{0, 0}, {1, 0}, {5, 5}, {9, 5}, {10, 5}, {11, 5}},
                         {eBezierControl, eBezierCorner, eBezierControl, eBezierControl, eBezierSmooth, eBezierControl},
                         {}});
  // Adding the group may count as a change, so the flag is cleared to show that a refused
  // conversion does not set it.
  line.SetDirty(false);
  const auto before = line.groups[0].points;
  EXPECT_FALSE(RIR_ConvertLinesToKyvBezierCurve(line, {}));
  EXPECT_EQ(line.groups[0].points, before);
  EXPECT_FALSE(line.IsDirty());

  LineObject curve;
  // Two corner points hold no Bezier part, so there is nothing to turn back into a curve.
  curve.groups.push_back({"line", {{0, 0}, {10, 0}}, {eCornerPoint, eCornerPoint}, {}});
  EXPECT_FALSE(RIR_ConvertLinesToKyvCurve(curve));
}

TEST(PointKindConversion, LinesGoToBezierAndBack) {
  LineObject line;
  line.groups.push_back({"line", {{0, 0}, {50, 20}, {100, 0}}, {eCornerPoint, eCurvePoint, eCornerPoint}, {}});
  line.groups.push_back({"marker", {{7, 7}}, {}, {}});  // no kinds: left alone
  ASSERT_TRUE(RIR_ConvertLinesToKyvBezierCurve(line, {}));
  const PointGroup& bezier = line.groups[0];
  // Each point becomes a control, anchor, control triple, so three points give nine and the old
  // points are found at 1, 4 and 7.
  ASSERT_EQ(bezier.points.size(), 9u);
  EXPECT_EQ(bezier.curveKinds[0], eBezierControl);
  EXPECT_EQ(bezier.curveKinds[1], eBezierCorner);
  EXPECT_EQ(bezier.points[1], (PointI{0, 0}));
  EXPECT_EQ(bezier.points[4], (PointI{50, 20}));
  EXPECT_EQ(bezier.points[7], (PointI{100, 0}));
  EXPECT_EQ(bezier.curveKinds[7], eBezierCorner);

  ASSERT_TRUE(RIR_ConvertLinesToKyvCurve(line));
  const PointGroup& back = line.groups[0];
  ASSERT_FALSE(back.curveKinds.empty());
  // The way back may choose its own points in between, so only the ends are compared.
  EXPECT_EQ(back.points.front(), (PointI{0, 0}));
  EXPECT_EQ(back.points.back(), (PointI{100, 0}));
  EXPECT_EQ(back.curveKinds.front(), eCornerPoint);
  EXPECT_EQ(line.groups[1].points, (std::vector<PointI>{{7, 7}}));
}

TEST(PointKindConversion, FlagOneKeepsSatinAreasInCurveForm) {
  const std::vector<EConvertLinesFlags> keep = {eKeepSatinAreasAsKyvCurves};
  ScriptedSatinArea satin;
  GiveOutline(satin);
  const auto before = satin.GetShape()->outline->points;
  EXPECT_FALSE(RIR_ConvertLinesToKyvBezierCurve(satin, keep));
  EXPECT_EQ(satin.GetShape()->outline->points, before);

  // Not satin itself, but filled with it: the flag covers this case too, and no change is even
  // attempted.
  SatinFilledArea area;
  EXPECT_FALSE(RIR_ConvertLinesToKyvBezierCurve(area, keep));
  EXPECT_EQ(area.modified, 0);

  // The flag holds back satin only. An ordinary line is still converted.
  LineObject line;
  line.groups.push_back({"line", {{0, 0}, {10, 0}}, {eCornerPoint, eCornerPoint}, {}});
  EXPECT_TRUE(RIR_ConvertLinesToKyvBezierCurve(line, keep));

  EXPECT_TRUE(RIR_ConvertLinesToKyvBezierCurve(satin, {eConvertLinesDefault}));
  EXPECT_EQ(satin.GetShape()->outline->points.size(), 3 * kOctagon.size());
  EXPECT_TRUE(RIR_ConvertLinesToKyvBezierCurve(area, {}));
  EXPECT_EQ(area.modified, 1);
}

TEST(PointKindConversion, StartMarkerKeepsItsPosition) {
  ScriptedSatinArea satin;
  GiveOutline(satin);
  satin.SetStartIndex(4, eRefuseControlPoints);
  satin.SetEndIndex(6, eRefuseControlPoints);
  const PointI start = Marker(satin, 0);
  const PointI end = Marker(satin, 1);
  ASSERT_EQ(start, kOctagon[4]);

  ASSERT_TRUE(RIR_ConvertLinesToKyvBezierCurve(satin, {}));
  // Point i becomes the triple starting at 3 * i with its anchor in the middle, so 4 moves to 13
  // and 6 to 19.
  EXPECT_EQ(satin.GetStartIndex(), 13);  // the anchor of the triple that replaced point 4
  EXPECT_EQ(satin.GetEndIndex(), 19);
  EXPECT_EQ(Marker(satin, 0), start);
  EXPECT_EQ(Marker(satin, 1), end);
}

TEST(PointKindConversion, MarkerNearestAControlPointIsNotMovedBack) {
  ScriptedSatinArea satin;
  GiveOutline(satin);
  satin.SetStartIndex(4, eRefuseControlPoints);
  // The marker was at (200, 200), and the anchor replacing that point moves to x = 1200. The
  // nearest point is then a control point, which a marker may not sit on.
  satin.anchorShift = 1000;  // the anchors land far away; only control points stay near
  // Counting starts here, so calls made while setting up do not matter.
  satin.setPointCalls = 0;
  ASSERT_TRUE(RIR_ConvertLinesToKyvBezierCurve(satin, {}));
  EXPECT_EQ(satin.setPointCalls, 0);
  // The index keeps its old value instead of moving to 13.
  EXPECT_EQ(satin.GetStartIndex(), 4);
}

TEST(PointKindConversion, DirectionLinesAreKeptOrGeneratedAnew) {
  // A flat list of two lines, the second starting at (30, 10).
  const std::vector<PointI> lines = {{10, 10}, {150, 150}, {30, 10}, {170, 150}};
  {
    ScriptedSatinArea satin;
    GiveOutline(satin);
    satin.directionLines = lines;
    ASSERT_TRUE(RIR_ConvertLinesToKyvBezierCurve(satin, {}));
    EXPECT_EQ(satin.directionLines, lines);
  }
  {
    ScriptedSatinArea satin;
    GiveOutline(satin);
    satin.directionLines = lines;
    // One refused line is enough: the first line could be kept, but both give way to the generated
    // one.
    satin.refused = {{30, 10}};
    ASSERT_TRUE(RIR_ConvertLinesToKyvBezierCurve(satin, {}));
    EXPECT_EQ(satin.directionLines, (std::vector<PointI>{{1, 1}, {2, 2}}));
  }
  {
    // Generation that falls short leaves one line across the area.
    ScriptedSatinArea satin;
    GiveOutline(satin);
    satin.directionLines = lines;
    satin.refused = {{30, 10}};
    satin.generates = false;
    ASSERT_TRUE(RIR_ConvertLinesToKyvBezierCurve(satin, {}));
    EXPECT_EQ(satin.directionLines, (std::vector<PointI>{{3, 3}, {4, 4}}));
  }
  {
    // A refused outline changes nothing, direction lines included.
    ScriptedSatinArea satin;
    GiveOutline(satin);
    satin.directionLines = lines;
    // Both lines would be refused if they were added again, so finding them unchanged shows that
    // they were never cleared.
    satin.refused = {{10, 10}, {30, 10}};
    satin.refuseOutline = true;
    EXPECT_FALSE(RIR_ConvertLinesToKyvBezierCurve(satin, {}));
    EXPECT_EQ(satin.directionLines, lines);
  }
}

}  // namespace point_kind_conversion_test
