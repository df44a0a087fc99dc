/*
 * Checks the rectangle GetZoomRect returns against literal numbers. Canvas follows from the
 * document size alone, while Designs bounds paths together with their lines, taking the selected
 * ones first and otherwise the whole drawing. Where there is nothing to bound, or the type is some
 * other value, the optional comes back empty. Drawing supplies the two squares from which the
 * expected Designs numbers follow.
 */
#include "document/canvas/ZoomRect.h"

#include <gtest/gtest.h>

#include <memory>

#include "document/DocumentTestSupport.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "draw/Group.h"

namespace zoom_rect_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::Root;
using DocumentTest::Square;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::RectF;

namespace {

void ExpectRect(const optional<RectF>& actual, RectF expected) {
  // A failed ASSERT leaves only this helper, which keeps the lines below from reading an empty
  // optional; the calling test runs on.
  ASSERT_TRUE(actual);
  EXPECT_FLOAT_EQ(actual->x, expected.x);
  EXPECT_FLOAT_EQ(actual->y, expected.y);
  EXPECT_FLOAT_EQ(actual->width, expected.width);
  EXPECT_FLOAT_EQ(actual->height, expected.height);
}

// A square at the top level and one inside a group; lines 5 wide.
struct Drawing {
  std::unique_ptr<IDocument> document = MakeDocument();
  std::shared_ptr<CKyvCurvePath> alone = Square(0, 0, 100);
  std::shared_ptr<CKyvCurvePath> grouped = Square(300, 200, 50);
  Drawing() {
    auto group = std::make_shared<CGroup>();
    group->ChildAdd(grouped);
    Root(*document).ChildAdd(alone);
    Root(*document).ChildAdd(group);
  }
};

}  // namespace

TEST(ZoomRect, TheCanvasIsTheDocumentSizeCentredOnTheOrigin) {
  const std::unique_ptr<IDocument> document = MakeDocument();
  ExpectRect(GetZoomRect(*document, EZoomType::Canvas), {-500, -500, 1000, 1000});
  document->Properties()->SetDocumentSize({1001, 600});
  // 1001 / 2 = 500.5: the half is kept, not rounded away.
  ExpectRect(GetZoomRect(*document, EZoomType::Canvas), {-500.5f, -300, 1001, 600});
}

TEST(ZoomRect, TheDesignsAreTheSelectedPathsWhenAnyIsSelected) {
  Drawing d;
  d.grouped->AddFlags(kNodeSelected);
  // Half the line lies outside the outline: 300 - 2.5 = 297.5, and 50 + 5 = 55.
  ExpectRect(GetZoomRect(*d.document, EZoomType::Designs), {297.5f, 197.5f, 55, 55});
}

TEST(ZoomRect, WithNothingSelectedTheDesignsAreEveryPath) {
  Drawing d;
  // From -2.5 to 350 + 2.5 is 355 across, and to 250 + 2.5 is 255 down.
  ExpectRect(GetZoomRect(*d.document, EZoomType::Designs), {-2.5f, -2.5f, 355, 255});
}

TEST(ZoomRect, NoDesignsWithoutExtent) {
  const std::unique_ptr<IDocument> document = MakeDocument();
  EXPECT_FALSE(GetZoomRect(*document, EZoomType::Designs));

  // A flat outline without a line is no extent.
  auto flat = Square(0, 0, 100);
  // Points 2 and 3 drop onto y = 0, which leaves the outline 100 wide and 0 high. The line is
  // hidden as well, because its width alone would give the path an extent.
  flat->GetCurves()[0].m_points[2] = {100, 0};
  flat->GetCurves()[0].m_points[3] = {0, 0};
  flat->GetLine().m_visible = false;
  Root(*document).ChildAdd(flat);
  EXPECT_FALSE(GetZoomRect(*document, EZoomType::Designs));
}

TEST(ZoomRect, SelectedPathsWithNothingToBoundFallBackToTheDrawing) {
  Drawing d;
  auto empty = MakeKyvCurvePath();
  empty->AddFlags(kNodeSelected);
  Root(*d.document).ChildAdd(std::shared_ptr<CNode>(std::move(empty)));
  ExpectRect(GetZoomRect(*d.document, EZoomType::Designs), {-2.5f, -2.5f, 355, 255});
}

TEST(ZoomRect, OtherTypesHaveNoRectangle) {
  Drawing d;
  EXPECT_FALSE(GetZoomRect(*d.document, static_cast<EZoomType>(2)));
  EXPECT_FALSE(GetZoomRect(*d.document, static_cast<EZoomType>(-1)));
}

}  // namespace zoom_rect_test
