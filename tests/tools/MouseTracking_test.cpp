/*
 * Runs a mouse tracking loop against a scripted delegate and checks which callbacks it makes. A
 * test queues its events first and then calls ButtonDown, which works through the script before it
 * returns, so the results can be read on the next line. The callbacks set up by Recording write
 * into a Calls object that the test owns.
 */
#include "tools/MouseTracking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolTestFixture.h"

namespace mouse_tracking_test {

namespace Tools = KyvSoftware::Tools;
using Tools::ModifierFlags;
using Tools::PointF;
using ToolTest::FakeToolDelegate;
using ToolTest::PlainToolDelegate;

namespace {

// Key callbacks add to the log alone, so indexes into points and flags count drags and releases
// only: after "keydown", "keyup", "up" the release is points[0], not points[2].
struct Calls {
  std::vector<std::string> log;
  std::vector<PointF> points;
  std::vector<ModifierFlags> flags;
};

// The callbacks hold calls by reference, so the Calls object has to outlive the tracking object
// made from this info.
Tools::MouseTrackingInfo Recording(Tools::IToolDelegate* delegate, Calls& calls, bool handleKeys) {
  Tools::MouseTrackingInfo info;
  info.delegate = delegate;
  info.handleKeys = handleKeys;
  info.onDrag = [&calls](const ModifierFlags& f, PointF p) {
    calls.log.push_back("drag");
    calls.points.push_back(p);
    calls.flags.push_back(f);
  };
  info.onUp = [&calls](const ModifierFlags& f, PointF p) {
    calls.log.push_back("up");
    calls.points.push_back(p);
    calls.flags.push_back(f);
  };
  info.onKeyDown = [&calls] { calls.log.push_back("keydown"); };
  info.onKeyUp = [&calls] { calls.log.push_back("keyup"); };
  return info;
}

// The one flag set here answers to two names in the tests: "shift" and
// "select_scale_proportional".
ModifierFlags Shift() {
  ModifierFlags flags;
  Tools::SetModifierFlagsForMac(flags, true, false, false, false);
  return flags;
}

}  // namespace

TEST(MouseTracking, PressAndReleaseWithoutMotionCallsUpOnceAndNeverDrag) {
  FakeToolDelegate delegate;
  delegate.zoom = 2;
  delegate.Press({20, 10});
  // Shift is down at the release but not at the press, so the flag check below shows that onUp
  // gets the modifiers of the release.
  delegate.Release({20, 10}, Shift());
  Calls calls;
  Tools::MakeMouseTracking(Recording(&delegate, calls, false))->ButtonDown(true);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"up"}));
  EXPECT_EQ(calls.points[0], (PointF{10, 5}));  // view to document
  EXPECT_TRUE(calls.flags[0].IsSet("select_scale_proportional"));
  // Two events were scripted but one request was recorded: the source is asked once per
  // ButtonDown, not once per event.
  EXPECT_EQ(delegate.requests, (std::vector<std::pair<bool, bool>>{{true, false}}));
}

TEST(MouseTracking, DragsThenReleaseInOrder) {
  FakeToolDelegate delegate;
  delegate.Drag({1, 1});
  delegate.Drag({2, 3}, Shift());
  delegate.Release({4, 5});
  delegate.Drag({9, 9});  // after the release: stays for the canvas
  Calls calls;
  Tools::MakeMouseTracking(Recording(&delegate, calls, false))->ButtonDown(false);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"drag", "drag", "up"}));
  EXPECT_EQ(calls.points, (std::vector<PointF>{{1, 1}, {2, 3}, {4, 5}}));
  EXPECT_TRUE(calls.flags[1].IsSet("shift"));
  EXPECT_EQ(delegate.script.size(), 1u);
  EXPECT_FALSE(delegate.requests[0].first);  // the right button was asked for
}

TEST(MouseTracking, KeyWithoutHandleKeysAlertsAndTheLoopGoesOn) {
  FakeToolDelegate delegate;
  delegate.KeyDown();
  delegate.Drag({3, 3});
  delegate.Release({4, 4});
  Calls calls;
  Tools::MakeMouseTracking(Recording(&delegate, calls, false))->ButtonDown(true);
  // The key press costs one alert and leaves no log entry; the drag and release queued behind it
  // still arrive.
  EXPECT_EQ(delegate.alerts, 1);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"drag", "up"}));
}

TEST(MouseTracking, KeysGoToTheToolWithHandleKeys) {
  FakeToolDelegate delegate;
  delegate.KeyDown();
  delegate.KeyUp();
  delegate.Release({4, 4});
  Calls calls;
  Tools::MakeMouseTracking(Recording(&delegate, calls, true))->ButtonDown(true);
  EXPECT_EQ(delegate.alerts, 0);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"keydown", "keyup", "up"}));
  EXPECT_TRUE(delegate.requests[0].second);  // key releases asked for too

  // Empty key functions are allowed.
  FakeToolDelegate quiet;
  quiet.KeyDown();
  quiet.Release({0, 0});
  Calls quietCalls;
  Tools::MouseTrackingInfo info = Recording(&quiet, quietCalls, true);
  // Cleared after Recording has filled them in: the key press is then consumed without a call, and
  // the release still ends the loop.
  info.onKeyDown = nullptr;
  info.onKeyUp = nullptr;
  Tools::MakeMouseTracking(info)->ButtonDown(true);
  EXPECT_EQ(quietCalls.log, (std::vector<std::string>{"up"}));
}

TEST(MouseTracking, LostGrabEndsWithOneReleaseAtTheLastPoint) {
  FakeToolDelegate delegate;
  delegate.Press({1, 1});
  delegate.Drag({7, 8}, Shift());
  Calls calls;  // the script then runs dry: the grab is gone
  Tools::MakeMouseTracking(Recording(&delegate, calls, false))->ButtonDown(true);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"drag", "up"}));
  // No release was scripted, so the final up repeats the position and modifiers of the last drag.
  EXPECT_EQ(calls.points.back(), (PointF{7, 8}));
  EXPECT_TRUE(calls.flags.back().IsSet("shift"));

  // With no drag to repeat, the press itself supplies the point and flags: (8, 4) at zoom 4 gives
  // (2, 1).
  FakeToolDelegate pressOnly;
  pressOnly.zoom = 4;
  pressOnly.Press({8, 4}, Shift());
  Calls pressCalls;
  Tools::MakeMouseTracking(Recording(&pressOnly, pressCalls, false))->ButtonDown(true);
  EXPECT_EQ(pressCalls.log, (std::vector<std::string>{"up"}));
  EXPECT_EQ(pressCalls.points[0], (PointF{2, 1}));
  EXPECT_TRUE(pressCalls.flags[0].IsSet("shift"));
}

// Neither a delegate that offers no events nor a null one may lead to a callback, not even the
// closing up.
TEST(MouseTracking, WithoutAnEventSourceReturnsAtOnce) {
  PlainToolDelegate delegate;
  Calls calls;
  Tools::MakeMouseTracking(Recording(&delegate, calls, false))->ButtonDown(true);
  Tools::MakeMouseTracking(Recording(nullptr, calls, false))->ButtonDown(true);
  EXPECT_TRUE(calls.log.empty());
}

}  // namespace mouse_tracking_test
