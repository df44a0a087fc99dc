/*
 * Checks that EnumDataFnWithExactSearch offers the lines of a multi-line object to a callback as
 * "line.0", "line.2" and so on, and stops with true once the callback accepts one.
 */
#include "designobjects/base/ShapePointGroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"

namespace shape_point_groups_test {

using namespace DesignObjectTests;

namespace {

MyObjPtsWithCorners Line(std::vector<PointI> points, ECurvePointType lastKind) {
  MyObjPtsWithCorners line;
  // The kinds are sized before the points are moved away. The list must not be empty, because
  // back() needs an element.
  line.kinds.assign(points.size(), eCornerPoint);
  line.kinds.back() = lastKind;
  line.points = std::move(points);
  return line;
}

}  // namespace

TEST(ShapePointGroups, ExactSearchOffersNamedLinesWithPoints) {
  Private::MyObjMultiLines lines;
  lines.lines = {Line({{0, 0}, {1, 1}}, eCurvePoint), MyObjPtsWithCorners(),
                 Line({{5, 5}, {6, 6}}, eCurvePoint)};
  std::vector<std::string> names;
  auto fn = [&names](const char* group, const EnumData& data, MyObject*) {
    names.push_back(group);
    EXPECT_EQ(data.type, EnumData::eOpenLine);
    EXPECT_EQ(data.flags, 4u);
    return std::string(group) == "line.2";
  };
  EXPECT_TRUE(EnumDataFnWithExactSearch(fn, &lines, "line", "", EnumData::eOpenLine, 4, nullptr,
                                        eKeepLastPoints));
  // The empty line is skipped but still uses up its number, so the third line stays "line.2".
  EXPECT_EQ(names, (std::vector<std::string>{"line.0", "line.2"}));
  EXPECT_EQ(lines.lines[0].kinds.back(), eCurvePoint);

  names.clear();
  EXPECT_FALSE(EnumDataFnWithExactSearch(fn, &lines, "line", "line.0", EnumData::eOpenLine, 4,
                                         nullptr, eCornerizeLastPoints));
  EXPECT_EQ(names, (std::vector<std::string>{"line.0"}));
  EXPECT_EQ(lines.lines[0].kinds.back(), eCornerPoint);
  EXPECT_EQ(lines.lines[2].kinds.back(), eCurvePoint);

  EXPECT_FALSE(EnumDataFnWithExactSearch(fn, nullptr, "line", "", EnumData::eOpenLine, 0, nullptr,
                                         eKeepLastPoints));
}

}  // namespace shape_point_groups_test
