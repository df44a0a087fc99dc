/*
 * Checks the pieces exporters share: the red-blue swap of preview pictures, the wrapping of one
 * file's bytes as a result list, the parameter and extension tables, and the rule that takes the
 * fill from open paths. The tests of that rule build a small tree, run the rule on its root and
 * read the path back through the pointer they kept, so they rely on the nodes being changed in
 * place.
 */
#include "export/common/IExport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "export/common/FillPathRule.h"

namespace i_export_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::Graphics::CColourMap32bit;

namespace {

using ExportTesting::Square;

// Fill type and line visibility are both set outright, so a case does not depend on what a new
// path starts with.
std::shared_ptr<CKyvCurvePath> Polyline(const std::vector<std::vector<PointF>>& curves, FillType fill,
                                        bool lineVisible) {
  auto path = ExportTesting::CornerPath(curves);
  path->GetFill().m_type = fill;
  path->GetLine().m_visible = lineVisible;
  return path;
}

}  // namespace

TEST(ExportPreview, RedBlueSwapKeepsAlphaGreenSizeAndFlag) {
  CColourMap32bit source(3, 2, 0x80112233u);
  // The last of the six pixels has red and blue both 0, so the swap must leave its word as it is.
  source.GetData()[5] = 0xFF00FF00u;
  // Premultiplying by alpha 0x80 changes the stored words, so the expected pixel below is worked
  // out from the buffer after this call and not from 0x80112233.
  source.ConvertToPremultipliedAlpha();
  const auto swapped = ExportPreview::MakeRBSwappedImage(source);
  ASSERT_EQ(swapped->GetSize(), source.GetSize());
  EXPECT_EQ(swapped->IsPremultiplied(), source.IsPremultiplied());
  // The mask keeps alpha and green where they are; bits 16 to 23 move down to 0 to 7, and bits 0
  // to 7 move up to 16 to 23.
  const std::uint32_t expected0 = (source.GetData()[0] & 0xFF00FF00u) | ((source.GetData()[0] >> 16) & 0xFF) |
                                  ((source.GetData()[0] & 0xFF) << 16);
  EXPECT_EQ(swapped->GetData()[0], expected0);
  EXPECT_EQ(swapped->GetData()[5], source.GetData()[5]);

  const CColourMap32bit plain(1, 1, 0x80112233u);
  EXPECT_EQ(ExportPreview::MakeRBSwappedImage(plain)->GetData()[0], 0x80332211u);
  // The swap is its own inverse, so two passes must give back all six words.
  const auto twice = ExportPreview::MakeRBSwappedImage(*ExportPreview::MakeRBSwappedImage(source));
  EXPECT_EQ(std::vector<std::uint32_t>(twice->GetData(), twice->GetData() + 6),
            std::vector<std::uint32_t>(source.GetData(), source.GetData() + 6));

  // A picture without pixels still gives a picture object of size 0 by 0, not a null pointer.
  const auto empty = ExportPreview::MakeRBSwappedImage(CColourMap32bit());
  EXPECT_EQ(empty->GetSize(), (CommonTypes::SizeI{0, 0}));
}

// No value and an empty file are different answers: absent bytes give no result, while a present
// vector of length 0 gives one unnamed file of 0 bytes.
TEST(IExport, OneFileResult) {
  const auto none = IExport::GetAllFileBytesOneTypeImplementation({});
  EXPECT_FALSE(none.has_value());

  const auto empty = IExport::GetAllFileBytesOneTypeImplementation(std::vector<std::uint8_t>{});
  ASSERT_TRUE(empty.has_value());
  ASSERT_EQ(empty->size(), 1u);
  EXPECT_TRUE((*empty)[0].bytes.empty());
  EXPECT_FALSE((*empty)[0].name.has_value());

  const auto some = IExport::GetAllFileBytesOneTypeImplementation(std::vector<std::uint8_t>{1, 2, 3});
  ASSERT_TRUE(some.has_value());
  EXPECT_EQ((*some)[0].bytes, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(IExport, ParamClearAndFormatExtensions) {
  ExportParam param;
  param.boolValue = true;
  param.intValue = 4;
  param.stringValue = std::string("x");
  param.clear();
  EXPECT_FALSE(param.boolValue.has_value());
  EXPECT_FALSE(param.intValue.has_value());
  EXPECT_FALSE(param.stringValue.has_value());

  EXPECT_STREQ(ExportFormatExtension(kExportFormatZr3), "zr3");
  EXPECT_STREQ(ExportFormatExtension(kExportFormatDST), "dst");
  EXPECT_STREQ(ExportFormatExtension(kExportFormatJPEG), "jpg");
  EXPECT_STREQ(ExportFormatExtension(kExportFormatIQP), "iqp");
  // Numbers without an extension give an empty string and not null; EXPECT_STREQ treats the two as
  // different.
  EXPECT_STREQ(ExportFormatExtension(22), "");
  EXPECT_STREQ(ExportFormatExtension(-1), "");
  // Keys are checked by position, so reordering the table fails here even when every name is still
  // in it.
  EXPECT_STREQ(ExportKeys::kSaveKeys[0], "ExportFormat");
  EXPECT_STREQ(ExportKeys::kSaveKeys[7], "AppliqueCutworkNeedlesSecurePoints");
}

TEST(FillPathRule, OpenFilledPathsLoseTheirFill) {
  struct Case {
    const char* what;
    std::vector<std::vector<PointF>> curves;
    FillType fill;
    bool lineVisible;
    FillType fillAfter;
    bool lineVisibleAfter;
  };
  auto moved = Square(0, 0, 100, 100);
  // Moves the closing point 0.0001 away from the first. That is enough to make the path open, so
  // the end points are compared without a tolerance of that size.
  moved.back().x = 0.0001f;
  // Where a fill is taken away the line is switched on, so the path does not vanish; a path that
  // had no fill keeps its hidden line. A closed sub-path beside an open one keeps the fill. A
  // single point counts as open although its first and last point are the same.
  const Case cases[] = {
      {"closed", {Square(0, 0, 100, 100)}, FillSolid, false, FillSolid, false},
      {"last point moved", {moved}, FillSolid, false, FillNone, true},
      {"closed and open", {{{0, 0}, {50, 50}}, Square(0, 0, 100, 100)}, FillSolid, false, FillSolid, false},
      {"open, line already visible", {{{0, 0}, {50, 50}, {0, 50}}}, FillSolid, true, FillNone, true},
      {"open, no fill", {{{0, 0}, {50, 50}}}, FillNone, false, FillNone, false},
      {"single point", {{{5, 5}}}, FillSolid, false, FillNone, true},
  };
  for (const Case& c : cases) {
    CRoot root;
    // The path sits one level below the root, so the rule has to go down into groups to reach it.
    auto group = std::make_shared<CGroup>();
    root.ChildAdd(std::static_pointer_cast<CNode>(group));
    auto path = Polyline(c.curves, c.fill, c.lineVisible);
    // Width and colour get values that are easy to recognise, to show that the rule touches only
    // the fill type and the line's visibility.
    path->GetLine().m_width = 7;
    path->GetFill().m_colour = 0xFF123456u;
    group->ChildAdd(std::static_pointer_cast<CNode>(path));
    EnforceMireloFillPathRule(root);
    EXPECT_EQ(path->GetFill().m_type, c.fillAfter) << c.what;
    EXPECT_EQ(path->GetLine().m_visible, c.lineVisibleAfter) << c.what;
    EXPECT_EQ(path->GetLine().m_width, 7) << c.what;
    EXPECT_EQ(path->GetFill().m_colour, 0xFF123456u) << c.what;
  }
}

TEST(FillPathRule, AnchorPathsCompareTheirAnchorsNotHandles) {
  constexpr auto H = StatesBezierPoint::Handle;
  constexpr auto K = StatesBezierPoint::Corner;
  // Three entries make one anchor: handle, corner, handle. The anchors of the nine points are
  // therefore entries 1, 4 and 7.
  const StatesBezierPoint states[9] = {H, K, H, H, K, H, H, K, H};
  // Handles differ around equal first and last anchors: closed.
  const PointF closed[9] = {{-5, 0}, {0, 0}, {5, 0}, {95, 0}, {100, 0}, {105, 50}, {3, 3}, {0, 0}, {9, 9}};
  // Equal outer handles but different anchors: open.
  PointF open[9];
  std::copy(std::begin(closed), std::end(closed), open);
  // Entry 7 is the last anchor, now (0, 1) against the first at (0, 0). Entry 8 becomes (-5, 0)
  // like entry 0, so comparing the raw first and last entries would wrongly find this path closed.
  open[7] = {0, 1};
  open[8] = open[0];
  for (const bool isClosed : {true, false}) {
    CRoot root;
    auto path = std::make_shared<CKyvBezierPath>();
    path->AddCurveWithPointTriples(isClosed ? closed : open, states, 9);
    path->GetFill().m_type = FillSolid;
    path->GetLine().m_visible = false;
    root.ChildAdd(std::static_pointer_cast<CNode>(path));
    EnforceMireloFillPathRule(root);
    EXPECT_EQ(path->GetFill().m_type, isClosed ? FillSolid : FillNone);
    EXPECT_EQ(path->GetLine().m_visible, !isClosed);
  }
}

}  // namespace i_export_test
