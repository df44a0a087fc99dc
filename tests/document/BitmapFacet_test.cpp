/*
 * Exercises the background picture that a document hands out through Bitmap(): setting it,
 * clearing it and changing its mode. A changing operation takes effect at once and answers an
 * optional function; the undo step is recorded only when that function is called, so dropping it
 * leaves a change that cannot be undone. An operation with nothing to change answers an empty
 * optional and announces nothing. The logs are created after the setup calls, so they hold just
 * what the tested operation announces or stores.
 */
#include "document/IBitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "document/IUndoRedo.h"

namespace bitmap_facet_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Graphics::CColourMap32bit;
using Localization::LocalizableString;

namespace {

struct Picture {
  // The tests compare the shared pointers and do not decode, so the bytes need not encode this
  // bitmap. Each Picture allocates its own pair, which is how one picture is told from another.
  std::shared_ptr<const CColourMap32bit> bitmap = std::make_shared<const CColourMap32bit>(4, 3, 0xFF112233u);
  std::shared_ptr<const std::vector<std::uint8_t>> bytes =
      std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0xFF, 0xD8, 0});
};

TEST(BackgroundPicture, SetBitmapStoresAsGivenSharedAndAnnounces) {
  const auto document = MakeDocument();
  IBitmap& background = *document->Bitmap();
  const Picture p;
  EventLog log;
  // The size is stored as given, not checked against the picture.
  const auto commit = background.SetBitmap(p.bitmap, p.bytes, {40, 30});
  ASSERT_TRUE(commit.has_value());
  const BitmapData data = background.GetBitmap();
  // Compares addresses, not pixels: a copy of the picture would fail here.
  EXPECT_EQ(data.bitmap, p.bitmap);
  EXPECT_EQ(data.bytes, p.bytes);
  EXPECT_EQ(data.size, (SizeI{40, 30}));
  EXPECT_EQ(data.mode, EBitmapMode{0});
  EXPECT_EQ(log.events, (std::vector<Event>{{document.get(), "change 2", &background}}));
  // The commit function was not called, so the change is in place without an undo step.
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
}

// Each changing operation answers a function that records, when called, one step back to
// the state before it.
TEST(BackgroundPicture, CommitFunctionsRecordOneStepBack) {
  struct Case {
    const char* what;
    std::function<KyvSoftware::optional<IBitmap::CommitUndoFn>(IBitmap&)> change;
    // The whole pair must reach the store log; the key alone is what ApplyUndo answers.
    LocalizableString name;
  };
  const Picture p;
  const Case cases[] = {
      {"set", [&p](IBitmap& b) { return b.SetBitmap(p.bitmap, p.bytes, {4, 3}); },
       {"undo.background.load", "Load Background"}},
      {"clear", [](IBitmap& b) { return b.ClearBitmap(); }, {"undo.background.clear", "Remove Background"}},
      {"mode", [](IBitmap& b) { return b.SetMode(EBitmapMode{2}); }, {"undo.background.change", "Change Background"}},
  };
  for (const Case& c : cases) {
    const auto document = MakeDocument();
    IBitmap& background = *document->Bitmap();
    const Picture before;
    // The answered function is dropped on purpose, so the one step undone below belongs to the
    // tested change.
    background.SetBitmap(before.bitmap, before.bytes, {1, 1});
    DidStoreLog stores(*document);
    const auto commit = c.change(background);
    ASSERT_TRUE(commit.has_value()) << c.what;
    (*commit)();
    EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{document.get(), c.name}})) << c.what;
    EXPECT_EQ(document->UndoRedo()->ApplyUndo(), c.name.key) << c.what;
    const BitmapData data = background.GetBitmap();
    EXPECT_EQ(data.bitmap, before.bitmap) << c.what;
    // The size {1, 1} differs from the {4, 3} of the "set" case, so an undo that restored only the
    // pointers would show.
    EXPECT_EQ(data.size, (SizeI{1, 1})) << c.what;
    EXPECT_EQ(data.mode, EBitmapMode{0}) << c.what;
  }
}

TEST(BackgroundPicture, ClearingNothingAnswersNothingAndAnnouncesNothing) {
  const auto document = MakeDocument();
  EventLog log;
  EXPECT_FALSE(document->Bitmap()->ClearBitmap().has_value());
  EXPECT_TRUE(log.events.empty());
}

TEST(BackgroundPicture, ClearingAPictureAnnouncesOnceAndKeepsTheMode) {
  const auto document = MakeDocument();
  IBitmap& background = *document->Bitmap();
  const Picture p;
  background.SetBitmap(p.bitmap, p.bytes, {4, 3});
  background.SetMode(EBitmapMode{5});
  EventLog log;
  EXPECT_TRUE(background.ClearBitmap().has_value());
  const BitmapData data = background.GetBitmap();
  EXPECT_EQ(data.bitmap, nullptr);
  EXPECT_EQ(data.bytes, nullptr);
  EXPECT_EQ(data.size, (SizeI{0, 0}));
  EXPECT_EQ(data.mode, EBitmapMode{5});
  EXPECT_EQ(log.events, (std::vector<Event>{{document.get(), "change 2", &background}}));
  // Bytes alone count as something to remove.
  background.SetBitmap(nullptr, p.bytes, {0, 0});
  EXPECT_TRUE(background.ClearBitmap().has_value());
}

TEST(BackgroundPicture, SettingTheCurrentModeDoesNothing) {
  const auto document = MakeDocument();
  IBitmap& background = *document->Bitmap();
  EventLog log;
  // A new document starts in mode 0, so this asks for the mode it already has.
  EXPECT_FALSE(background.SetMode(EBitmapMode{0}).has_value());
  EXPECT_TRUE(log.events.empty());
  EXPECT_TRUE(background.SetMode(EBitmapMode{1}).has_value());
  EXPECT_EQ(background.GetBitmap().mode, EBitmapMode{1});
  // The log spans both calls; its single event comes from the second.
  EXPECT_EQ(log.events, (std::vector<Event>{{document.get(), "change 2", &background}}));
}

}  // namespace

}  // namespace bitmap_facet_test
