// Cursors by name: the standard ones, the images of the application with their hot spots,
// the cache and the two switches of the high-resolution cursors.
#include "ui/canvas/CanvasCursors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <QPixmap>

#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "core/CanvasCursorTable.h"
#include "ui/canvas/ToolDelegate.h"
#include "ui/controls/NamedImages.h"

namespace canvas_cursors_test {

namespace {

using namespace CanvasTesting;

// Each test starts with an empty cache and both switches off, and leaves them so.
class CanvasCursorsTest : public testing::Test {
 protected:
  CanvasCursorsTest() {
    unsetenv(kFake2xCursorsVariable);
    unsetenv(kColourize2xCursorsVariable);
    // The cache is one object for the whole process. A knife cursor left in it by another test
    // would still be found by AMissingImageGivesNoCursor after the image is gone.
    CachedCursor::Shared().clear();
    canvas_.setDocument(&document_);
  }
  ~CanvasCursorsTest() override {
    unsetenv(kFake2xCursorsVariable);
    unsetenv(kColourize2xCursorsVariable);
    CachedCursor::Shared().clear();
  }

  std::optional<QCursor> Cursor(const std::string& name) { return CursorFromName(name, *canvas_.toolDelegate()); }

  // Members go in reverse order, so the canvas is destroyed before the document it points to, and
  // the defaults are put back last.
  ScopedMemoryDefaults defaults_;
  BareDocument document_;
  RecordingCanvas canvas_;
};

// Puts an image back as it was when the scope ends.
class SavedImage {
 public:
  // m_name is declared first and so is filled first. The lookup reads m_name because the parameter
  // has already been moved from.
  explicit SavedImage(std::string name) : m_name(std::move(name)), m_image(ImageNamed(m_name)) {}
  ~SavedImage() {
    // An empty m_image means that nothing was registered under the name, and then the name is
    // taken out again rather than left with a test's image.
    if (m_image)
      RegisterImage(m_name, *m_image);
    else
      RemoveImage(m_name);
  }

 private:
  std::string m_name;
  std::optional<NamedImage> m_image;
};

TEST_F(CanvasCursorsTest, StandardNamesGiveThePlatformsCursors) {
  const std::pair<const char*, Qt::CursorShape> cases[] = {
      {"default_one", Qt::ArrowCursor},        {"select_default_replace", Qt::ArrowCursor},
      {"select_box_origin", Qt::CrossCursor},  {"select_box_vskew", Qt::SizeVerCursor},
      {"select_box_hskew", Qt::SizeHorCursor}, {"pan_hand", Qt::OpenHandCursor},
      {"pan_hand_drag", Qt::ClosedHandCursor},
  };
  for (const auto& [name, shape] : cases) {
    const std::optional<QCursor> cursor = Cursor(name);
    ASSERT_TRUE(cursor.has_value()) << name;
    EXPECT_EQ(cursor->shape(), shape) << name;
  }
  // Names match by exact case, so "Pan_hand" fails where "pan_hand" works. An unknown or empty
  // name gives no cursor at all, not the arrow.
  for (const char* name : {"Pan_hand", "point_drag", "no such cursor", ""}) EXPECT_FALSE(Cursor(name).has_value()) << name;
}

TEST_F(CanvasCursorsTest, EveryImageOfTheTableIsRegisteredAtOneAndTwoTimes) {
  for (const std::string_view view : CanvasCursorImageNames()) {
    const std::string name(view);
    const std::optional<NamedImage> image = ImageNamed(name);
    ASSERT_TRUE(image.has_value()) << name;
    ASSERT_FALSE(image->image.isNull()) << name;
    // Asserted, not expected, because the next line reads element 0.
    ASSERT_EQ(image->representations.size(), 1u) << name;
    const QImage& twice = image->representations[0];
    // Twice the pixels at a ratio of 2 give the same logical size: 32 pixels at 2.0 cover the same
    // 16 units as a 16 pixel image at 1.0.
    EXPECT_EQ(twice.size(), image->image.size() * 2) << name;
    EXPECT_DOUBLE_EQ(twice.devicePixelRatio(), 2.0) << name;
    // The glyph covers its hot spot.
    const CursorHotSpot spot = HotSpotOfImageName(name);
    // Must hold before the pixel is read, since QImage::pixel needs a position inside the image.
    // In an image 16 wide, x may run from 0 to 15.
    ASSERT_TRUE(image->image.rect().contains(spot.x, spot.y)) << name;
    EXPECT_GT(qAlpha(image->image.pixel(spot.x, spot.y)), 0) << name;
  }
}

TEST_F(CanvasCursorsTest, AnImageCursorHasTheHotSpotOfItsName) {
  const std::optional<QCursor> rotate = Cursor("select_box_rotate");
  ASSERT_TRUE(rotate.has_value());
  EXPECT_EQ(rotate->shape(), Qt::BitmapCursor);
  // The hot spot is the pair in the image's name: "(1-8)" gives x 1 and y 8.
  EXPECT_EQ(rotate->hotSpot(), QPoint(1, 8));
  EXPECT_EQ(rotate->pixmap().size(), ImageNamed("Cursor_Rotate_(1-8)")->image.size());
  const std::optional<QCursor> toggle = Cursor("select_default_toggle");
  ASSERT_TRUE(toggle.has_value());
  EXPECT_EQ(toggle->hotSpot(), QPoint(1, 1));
}

TEST_F(CanvasCursorsTest, AnImageCursorIsMadeOnceAndSharedByNamesOfOneImage) {
  const std::optional<QCursor> first = Cursor("select_box_rotate");
  // Counted after the first lookup, so the second one must leave the number as it is.
  const std::size_t loaded = CachedCursor::Shared().imagesLoaded();
  const std::optional<QCursor> second = Cursor("select_box_rotate");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(CachedCursor::Shared().imagesLoaded(), loaded);
  // Equal cache keys mean that both cursors share one pixmap, not just that they look alike.
  EXPECT_EQ(first->pixmap().cacheKey(), second->pixmap().cacheKey());
  EXPECT_EQ(CachedCursor::Shared().ImageCursor("Cursor_Rotate_(1-8)", 1, 8, false),
            CachedCursor::Shared().ImageCursor("Cursor_Rotate_(1-8)", 1, 8, false));

  const std::optional<QCursor> node = Cursor("create_edit_bezier_move_node");
  const std::optional<QCursor> point = Cursor("move_point");
  ASSERT_TRUE(node && point);
  EXPECT_EQ(node->pixmap().cacheKey(), point->pixmap().cacheKey());
  // Two new names add one load, because both lead to the same image. The direct ImageCursor calls
  // above added none.
  EXPECT_EQ(CachedCursor::Shared().imagesLoaded(), loaded + 1);
}

TEST_F(CanvasCursorsTest, TheFakeSwitchMakesEveryImageCursorFromItsWidestBitmap) {
  // Only values that must not turn the switch on: "10" begins with a 1 and still counts as off.
  for (const char* value : {"true", "10"}) {
    setenv(kFake2xCursorsVariable, value, 1);
    const std::optional<QCursor> cursor = Cursor("knife");
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->pixmap().size(), ImageNamed("Cursor_Knife")->image.size()) << value;
  }
  // The 1x knife is already cached by now. The switch has to be read again at this lookup, and the
  // cached cursor must not be the answer.
  setenv(kFake2xCursorsVariable, "1", 1);
  const std::optional<QCursor> twice = Cursor("knife");
  ASSERT_TRUE(twice.has_value());
  EXPECT_EQ(twice->pixmap().size(), ImageNamed("Cursor_Knife")->image.size() * 2);
  EXPECT_DOUBLE_EQ(twice->pixmap().devicePixelRatio(), 2.0);
  // The hot spot stays in 1x units although the pixmap has doubled.
  EXPECT_EQ(twice->hotSpot(), QPoint(1, 1));
  // The key tells the resolutions apart: the standard cursor is still there.
  EXPECT_NE(CachedCursor::Shared().ImageCursor("Cursor_Knife", 1, 1, true),
            CachedCursor::Shared().ImageCursor("Cursor_Knife", 1, 1, false));
}

TEST_F(CanvasCursorsTest, TheColourSwitchTintsTheWidestBitmapOfTheSharedImage) {
  // Tinting changes the registered image itself, which outlives the fixture, so it has to be put
  // back for later tests.
  const SavedImage saved("Cursor_Measure");
  const QImage standard = ImageNamed("Cursor_Measure")->image;
  setenv(kFake2xCursorsVariable, "1", 1);
  setenv(kColourize2xCursorsVariable, "1", 1);
  // This lookup does the tinting, so the image is fetched again only after it.
  ASSERT_TRUE(Cursor("get_length").has_value());
  const NamedImage image = *ImageNamed("Cursor_Measure");
  // The 2x bitmap is red where it was black or white; the 1x bitmap is as it was.
  const QImage& twice = image.representations[0];
  // Without this flag a fully transparent bitmap would pass, as the loop would skip every pixel.
  bool sawRed = false;
  for (int y = 0; y < twice.height(); ++y) {
    for (int x = 0; x < twice.width(); ++x) {
      const QColor colour = twice.pixelColor(x, y);
      if (colour.alpha() == 0) continue;
      // Black turns into red 128 and white into (255, 128, 128), so red never falls below 128 and
      // green never rises above it. The bound of 127 leaves one step for rounding.
      EXPECT_GE(colour.red(), 127) << x << "," << y;
      EXPECT_LE(colour.green(), 128) << x << "," << y;
      sawRed = true;
    }
  }
  EXPECT_TRUE(sawRed);
  EXPECT_EQ(image.image, standard);
}

// The expected values follow one rule: red is the grey level plus about 127.5, cut off at 255, and
// green is the level minus about 127.5, cut off at 0. Grey 64 gives red 191.5 and green 0; grey
// 128 gives red 255 and green 0 or 1; white gives 255 and 128. Alpha is kept.
TEST(ColourizeBestBitmapRep, GreyLevelsBecomeShadesOfRed) {
  NamedImage image;
  image.image = QImage(1, 1, QImage::Format_ARGB32);
  image.image.fill(Qt::black);
  QImage twice(2, 3, QImage::Format_ARGB32);
  twice.setPixelColor(0, 0, QColor(0, 0, 0));
  twice.setPixelColor(1, 0, QColor(128, 128, 128));
  twice.setPixelColor(0, 1, QColor(255, 255, 255));
  twice.setPixelColor(1, 1, QColor(0, 0, 0, 0));
  twice.setPixelColor(0, 2, QColor(64, 64, 64));
  twice.setPixelColor(1, 2, QColor(255, 255, 255, 128));
  twice.setDevicePixelRatio(2);
  image.representations.push_back(twice);
  ColourizeBestBitmapRep(image);
  // Read from the image and not from the local bitmap: QImage copies on write, so the local one
  // keeps its greys.
  const QImage& tinted = image.representations[0];
  EXPECT_EQ(tinted.pixelColor(0, 0), QColor(128, 0, 0));
  EXPECT_EQ(tinted.pixelColor(1, 0).red(), 255);
  EXPECT_LE(tinted.pixelColor(1, 0).green(), 1);
  EXPECT_EQ(tinted.pixelColor(0, 1), QColor(255, 128, 128));
  EXPECT_EQ(tinted.pixelColor(1, 1).alpha(), 0);
  EXPECT_NEAR(tinted.pixelColor(0, 2).red(), 191.5, 0.5);
  EXPECT_EQ(tinted.pixelColor(0, 2).green(), 0);
  EXPECT_EQ(tinted.pixelColor(1, 2), QColor(255, 128, 128, 128));
  EXPECT_DOUBLE_EQ(tinted.devicePixelRatio(), 2.0);
  // The narrower bitmap is left alone.
  EXPECT_EQ(image.image.pixelColor(0, 0), QColor(Qt::black));
}

TEST_F(CanvasCursorsTest, AMissingImageGivesNoCursor) {
  const SavedImage saved("Cursor_Knife");
  // The image must be saved before this line. Saved afterwards, its absence would be remembered
  // and the knife would stay unregistered for later tests.
  RemoveImage("Cursor_Knife");
  EXPECT_FALSE(Cursor("knife").has_value());
  // Nor is the absence kept: the image back, the cursor comes.
  RegisterImage("Cursor_Knife", NamedImage{QImage(4, 4, QImage::Format_ARGB32), false});
  EXPECT_TRUE(Cursor("knife").has_value());
}

}  // namespace

}  // namespace canvas_cursors_test
