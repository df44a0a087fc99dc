/*
 * Checks how Qt actions are sent by name along a chain of targets, how an opening menu asks those
 * targets for enabling and state, and how window updates are gathered into one tick. The fixture's
 * action table is the whole application chain; tests add handlers to it and send names through an
 * action or the router. Chain, supplemental targets and observers are registered outside the
 * tests' own objects, so each registration is undone after use.
 */
#include "ui/controls/ActionBridge.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include "app/ui/TestSupport.h"
#include "ui/services/WindowUpdateTicker.h"

namespace action_bridge_test {

namespace {

class ActionBridgeTest : public testing::Test {
 protected:
  ActionBridgeTest() {
    SetApplicationChain([this] { return std::vector<Runtime::IActionTarget*>{&document_}; });
  }
  // The chain function captures this. It is cleared in the destructor body, which runs before
  // document_ is destroyed, so the router cannot reach a dead table.
  ~ActionBridgeTest() override { SetApplicationChain({}); }

  Runtime::ActionTable document_;
};

TEST_F(ActionBridgeTest, TriggeredActionSendsItsNameWithItselfAsSender) {
  QWidget window;
  void* sender = nullptr;
  document_.Add("group:", [&](void* s) { sender = s; });
  QAction* action = MakeRoutedAction("Group", "group:", &window);
  EXPECT_EQ(RoutedActionName(action), "group:");
  action->trigger();
  EXPECT_EQ(sender, action);
}

TEST_F(ActionBridgeTest, OpeningAMenuAsksEnablingAndState) {
  QMenu menu;
  bool enabled = false;
  Runtime::ActionState state = Runtime::ActionState::On;
  // Both answers are captured by reference and asked for anew at each aboutToShow, so changing the
  // variables alone has no effect on the menu until it opens again.
  document_.Add("snapToGrid:", [](void*) {}, [&] { return enabled; }, [&] { return state; });
  QAction* snap = MakeRoutedAction("Snap", "snapToGrid:", &menu);
  QAction* unknown = MakeRoutedAction("Unknown", "unknown:", &menu);
  menu.addAction(snap);
  menu.addAction(unknown);
  ValidateMenuWhenShown(&menu);

  emit menu.aboutToShow();
  EXPECT_FALSE(snap->isEnabled());
  EXPECT_FALSE(unknown->isEnabled());
  enabled = true;
  emit menu.aboutToShow();
  EXPECT_TRUE(snap->isEnabled());
  EXPECT_TRUE(snap->isCheckable());
  EXPECT_TRUE(snap->isChecked());
  state = Runtime::ActionState::Off;
  emit menu.aboutToShow();
  EXPECT_FALSE(snap->isChecked());
}

TEST_F(ActionBridgeTest, SupplementalTargetsComeAfterTheChain) {
  Runtime::ActionTable supplemental;
  std::string performer;
  supplemental.Add("zoomIn:", [&](void*) { performer = "supplemental"; });
  const int token = AddSupplementalTargets([&] { return std::vector<Runtime::IActionTarget*>{&supplemental}; });
  EXPECT_TRUE(ApplicationRouter().SendAction("zoomIn:"));
  EXPECT_EQ(performer, "supplemental");
  document_.Add("zoomIn:", [&](void*) { performer = "document"; });
  ApplicationRouter().SendAction("zoomIn:");
  EXPECT_EQ(performer, "document");
  // Both handlers must go before the last send: with either one left, SendAction would still
  // return true.
  RemoveSupplementalTargets(token);
  document_.Remove("zoomIn:");
  EXPECT_FALSE(ApplicationRouter().SendAction("zoomIn:"));
}

TEST_F(ActionBridgeTest, WindowTickComesOncePerEventPass) {
  QWidget window;
  QWidget child(&window);
  window.show();
  // Lets the events caused by showing the window pass before the observer starts counting.
  ProcessEvents();
  int ticks = 0;
  const auto token = WindowUpdateTicker::WindowDidUpdate().AddObserver([&](QWidget* w) {
    if (w == &window) ++ticks;
  });
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(&child, &press);
  QCoreApplication::sendEvent(&window, &release);
  // sendEvent delivers at once, yet no tick has come: it waits for the event loop. The key press
  // on the child and the release on the window then share a single tick for the window.
  EXPECT_EQ(ticks, 0);
  ProcessEvents();
  EXPECT_EQ(ticks, 1);
  ProcessEvents();
  EXPECT_EQ(ticks, 1);  // the tick itself causes no further tick
  WindowUpdateTicker::WindowDidUpdate().RemoveObserver(token);
}

}  // namespace

}  // namespace action_bridge_test
