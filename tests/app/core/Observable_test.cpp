/*
 * Checks the pair of announcements around a change, WillChange before it and DidChange after it.
 * ObservableProperty makes both inside Set, while MakeKeyValueChanger ties them to the life of a
 * shared pointer.
 */
#include "core/Observable.h"

#include <gtest/gtest.h>

namespace Runtime {
namespace observable_test {
namespace {

// Both kinds of event go into one list, so their order can be checked. The callbacks capture this,
// so a Recorder must not be copied or moved while connected.
struct Recorder {
  std::vector<std::string> events;
  KyvSoftware::CNotifierBucket bucket;
  explicit Recorder(KeyValueObservable& object) {
    bucket.AddObserver([this](const std::string& key) { events.push_back("will " + key); }, object.WillChange());
    bucket.AddObserver([this](const std::string& key) { events.push_back("did " + key); }, object.DidChange());
  }
};

TEST(ObservablePropertyTest, SetAnnouncesWillAndDidAroundTheChange) {
  KeyValueObservable object;
  ObservableProperty<int> value(object, "isInCheckUpdate", 0);
  int seenDuringWill = -1;
  // The old value 0 must still be readable here; -1 would mean that the observer never ran.
  object.WillChange().AddObserver([&](const std::string&) { seenDuringWill = value.Get(); });
  Recorder recorder(object);
  value.Set(4);
  EXPECT_EQ(seenDuringWill, 0);
  EXPECT_EQ(value.Get(), 4);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"will isInCheckUpdate", "did isInCheckUpdate"}));
}

TEST(KeyValueChangerTest, CopiesMakeOneAnnouncementEndedByTheLastRelease) {
  KeyValueObservable object;
  Recorder recorder(object);
  {
    std::shared_ptr<void> changer = MakeKeyValueChanger(object, "selectMode");
    EXPECT_EQ(recorder.events, std::vector<std::string>{"will selectMode"});
    std::shared_ptr<void> copy = changer;
    // The copy still holds the changer, so the closing announcement waits for the end of the
    // scope.
    changer.reset();
    EXPECT_EQ(recorder.events.size(), 1u);
  }
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"will selectMode", "did selectMode"}));
}

}  // namespace
}  // namespace observable_test
}  // namespace Runtime
