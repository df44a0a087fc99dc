/*
 * Checks that buttons, popups and toolbar items bring their state up to date after an event in
 * their own window. The fixtures install an application chain, either one action table or the
 * targets of the current document, and a key press in the window sets off the tick on which the
 * controls validate themselves. State set by hand therefore lasts until the next tick, and each
 * test sends an event before it looks at the result. The chain's function captures the fixture and
 * is taken away when the fixture ends.
 */
#include "ui/controls/ValidatingControls.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/ui/TestSupport.h"
#include "document/IDocument.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/ToolbarItems.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace validating_controls_test {

namespace {

// A target that responds to its table and validates nothing itself.
class PlainTarget : public Runtime::ActionTable {};

class ValidatingControlsTest : public testing::Test {
 protected:
  ValidatingControlsTest() {
    // The function is asked for the chain when it is needed, so actions a test adds to chain_
    // later are found without installing it again.
    SetApplicationChain([this] { return std::vector<Runtime::IActionTarget*>{&chain_}; });
    auto* layout = new QVBoxLayout(&window_);
    button_ = new KyvValidatingNSButton("Group", &window_);
    layout->addWidget(button_);
    window_.show();
    ProcessEvents();
  }
  // Replaced by an empty function because the installed one points into this fixture.
  ~ValidatingControlsTest() override { SetApplicationChain({}); }

  // An event reaches the window; its tick follows once the pass is over.
  void NextEvent() {
    // Shift alone types nothing and triggers no button, yet it is an event for the window.
    // ProcessEvents() then lets the tick run that waits for the end of the pass.
    QTest::keyClick(&window_, Qt::Key_Shift);
    ProcessEvents();
  }

  // Declared before the window, so it outlives the controls that look actions up in it.
  Runtime::ActionTable chain_;
  QWidget window_;
  KyvValidatingNSButton* button_ = nullptr;
};

TEST_F(ValidatingControlsTest, ButtonWithoutActionOrResponderIsDisabled) {
  NextEvent();
  EXPECT_FALSE(button_->isEnabled());
  // Enabled by hand, so that the second check shows a new validation and not the state left by the
  // first. The action has a name now, but nothing answers it.
  button_->setEnabled(true);
  button_->setAction("group:");
  NextEvent();
  EXPECT_FALSE(button_->isEnabled());
}

TEST_F(ValidatingControlsTest, ResponderWithoutEitherValidationEnablesTheButtonWhichSendsToIt) {
  int performed = 0;
  void* sender = nullptr;
  // An action table answers without any validation of its own, and answering is enough to enable
  // the button.
  chain_.Add("group:", [&](void* s) {
    ++performed;
    sender = s;
  });
  button_->setAction("group:");
  NextEvent();
  ASSERT_TRUE(button_->isEnabled());
  QTest::mouseClick(button_, Qt::LeftButton);
  EXPECT_EQ(performed, 1);
  // Compared as a QObject pointer, because a void pointer keeps no type and the address of a base
  // may differ from that of the whole object.
  EXPECT_EQ(sender, static_cast<QObject*>(button_));

  // An own target is asked alone.
  PlainTarget own;
  // The chain still answers "group:", yet the button is disabled as long as its own target does
  // not.
  button_->setTarget(&own);
  NextEvent();
  EXPECT_FALSE(button_->isEnabled());
  own.Add("group:", [&](void*) { performed += 10; });
  NextEvent();
  EXPECT_TRUE(button_->isEnabled());
  QTest::mouseClick(button_, Qt::LeftButton);
  // 1 from the earlier click plus 10 from the own target; had the chain been called as well, it
  // would be 12.
  EXPECT_EQ(performed, 11);
  // The target is a local and ends with this test, while the button lives on in the fixture.
  button_->setTarget(nullptr);
}

TEST_F(ValidatingControlsTest, ButtonInAnotherWindowIsNotValidatedByThisOne) {
  QWidget other;
  auto* elsewhere = new KyvValidatingNSButton("Elsewhere", &other);
  other.show();
  // Its activation may come later than the show; a tick it caused after the enable would
  // disable the button for a reason of its own.
  (void)QTest::qWaitForWindowActive(&other);
  ProcessEvents();
  // The button has no action, so a tick of its own window would disable it. Staying enabled shows
  // that the event in the first window did not reach it.
  elsewhere->setEnabled(true);
  NextEvent();
  EXPECT_TRUE(elsewhere->isEnabled());
  // Shows that the tick did take place in the window that got the event.
  EXPECT_FALSE(button_->isEnabled());
}

class Delegate : public KyvValidatingNSPopUpButtonDelegate {
 public:
  // Keeps the caller and not just a count, so a test can see both how often and for which popup it
  // was told.
  void windowDidUpdateWasCalledFromPopUpButton(KyvValidatingNSPopupButton& popUpButton) override {
    calls.push_back(&popUpButton);
  }
  std::vector<KyvValidatingNSPopupButton*> calls;
};

TEST_F(ValidatingControlsTest, PopupTellsItsDelegateOnEachTickAndIgnoresTicksWithoutOne) {
  auto* popup = new KyvValidatingNSPopupButton(&window_);
  window_.layout()->addWidget(popup);
  NextEvent();  // no delegate: nothing to tell
  auto delegate = std::make_shared<Delegate>();
  popup->setDelegate(delegate);
  NextEvent();
  NextEvent();
  // Exactly one call for each of the two events; the event before the delegate was set is not made
  // up for.
  EXPECT_EQ(delegate->calls, (std::vector<KyvValidatingNSPopupButton*>{popup, popup}));
  // Held weakly.
  std::weak_ptr<Delegate> weak = delegate;
  // Drops the only strong reference. The next tick finds the delegate gone, and delegate() gives
  // null.
  delegate.reset();
  EXPECT_TRUE(weak.expired());
  NextEvent();
  EXPECT_EQ(popup->delegate(), nullptr);
}

TEST_F(ValidatingControlsTest, ToolbarItemStateIsSetByItsFunctionAloneOnEachTick) {
  QToolBar* toolbar = new QToolBar(&window_);
  window_.layout()->addWidget(toolbar);
  auto* item = new ValidatingToolbarItem("Zoom", "toolZoomRectangle:", toolbar);
  item->setCheckable(true);
  toolbar->addAction(item);
  ProcessEvents();

  // Without a function it keeps its state, whatever the chain says; the routed
  // validation of the toolbar's actions passes it over.
  item->setEnabled(false);
  // The chain now answers the item's action, which would enable a routed action. The item stays
  // disabled through its own tick and through the toolbar's validation.
  chain_.Add("toolZoomRectangle:", [](void*) {});
  NextEvent();
  ValidateRoutedActions(toolbar->actions());
  EXPECT_FALSE(item->isEnabled());

  int calls = 0;
  bool allowed = true;
  item->setValidationHandler([&](ValidatingToolbarItem& self) {
    ++calls;
    self.setEnabled(allowed);
    // Checked is the opposite of enabled here, so one flag shows that the function controls both
    // states.
    self.setChecked(!allowed);
  });
  NextEvent();
  // One event makes one call; a second validation path reaching the function would show up in this
  // count.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(item->isEnabled());
  allowed = false;
  NextEvent();
  EXPECT_FALSE(item->isEnabled());
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(static_cast<bool>(item->validationHandler()));
}

TEST_F(ValidatingControlsTest, MenuFormTakesTheItemsTargetAndActionAsTheyAreAndNullRemovesIt) {
  QToolBar* toolbar = new QToolBar(&window_);
  window_.layout()->addWidget(toolbar);
  auto* item = new MenuEnabledToolbarItem("Group", "group:", toolbar);
  toolbar->addAction(item);
  PlainTarget target;
  std::vector<std::string> performed;
  target.Add("group:", [&](void*) { performed.push_back("target group"); });
  chain_.Add("combine:", [&](void*) { performed.push_back("chain combine"); });
  item->setTarget(&target);

  QMenu overflow;
  QAction* form = MakeRoutedAction("Combine", "combine:", &overflow);
  overflow.addAction(form);
  item->setAlternativeMenuItemOverride(form);
  EXPECT_EQ(item->menuFormRepresentation(), form);
  // The form was made with "combine:", and handing it to the item replaced that with the item's
  // own action and target.
  EXPECT_EQ(RoutedActionName(form), "group:");
  // Later changes of the item are not passed on.
  item->setActionName("combine:");
  item->setTarget(nullptr);
  // The form still holds what it took over and reaches the target, while the item with its new
  // name and no target goes to the chain.
  form->trigger();
  item->trigger();
  EXPECT_EQ(performed, (std::vector<std::string>{"target group", "chain combine"}));

  item->setAlternativeMenuItemOverride(nullptr);
  EXPECT_EQ(item->menuFormRepresentation(), nullptr);
  EXPECT_EQ(item->alternativeMenuItemOverride(), nullptr);
}

TEST_F(ValidatingControlsTest, MenuEnabledItemIsEnabledWhenItsActionIsAnswered) {
  QToolBar* toolbar = new QToolBar(&window_);
  window_.layout()->addWidget(toolbar);
  auto* item = new MenuEnabledToolbarItem("Group", "group:", toolbar);
  toolbar->addAction(item);
  // Nothing answers "group:" yet. Adding it to the chain is the only change before the next event,
  // so the enabling below comes from that answer.
  NextEvent();
  EXPECT_FALSE(item->isEnabled());
  chain_.Add("group:", [](void*) {});
  NextEvent();
  EXPECT_TRUE(item->isEnabled());
}

// The window document answers its buttons through its item validation.
class ValidatingButtonInDocumentTest : public testing::Test {
 protected:
  ValidatingButtonInDocumentTest() : controller_([] { return std::make_unique<Document>(); }) {
    SetApplicationChain([this] {
      std::vector<Runtime::IActionTarget*> chain;
      // Asked anew each time, so the chain follows the current document and is empty when there is
      // none.
      if (DocumentBase* document = controller_.CurrentDocument()) chain = document->ResponderTargets();
      return chain;
    });
  }
  ~ValidatingButtonInDocumentTest() override {
    SetApplicationChain({});
    // Documents marked as unchanged have no edits to ask about when they are closed. The chain is
    // already empty by then and cannot lead to a document that is closing.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
  }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
};

TEST_F(ValidatingButtonInDocumentTest, ButtonFollowsTheDocumentsEnablingAfterEachEvent) {
  auto* document = static_cast<Document*>(controller_.NewDocument());
  DocumentWindow* window = document->Window();
  window->show();
  window->activateWindow();
  ProcessEvents();
  // Made current explicitly, since the chain is built from CurrentDocument() and should not depend
  // on when the platform activates the window.
  controller_.DocumentWindowBecameMain(*document);
  bool allowed = true;
  document->addActionMethod("toolKnife:", [](void*) {});
  // Captures the flag by reference, so the test changes the answer without registering the handler
  // again.
  document->addRespondsToSelectorHandlerForSelector("toolKnife:", [&](KyvSoftware::RorodIdev::IDocument&) {
    return allowed;
  });
  document->addMenuValidatorForSelector("toolKnife:", [](KyvSoftware::RorodIdev::IDocument&,
                                                         Runtime::IValidatedItem& item) {
    // Touches only the state, which the button shows as checked. Whether it is enabled is left to
    // the handler above.
    item.SetState(Runtime::ActionState::On);
  });
  auto* knife = new KyvValidatingNSButton("Knife", window->centralWidget());
  knife->setAction("toolKnife:");
  knife->show();
  const auto nextEvent = [&] {
    QTest::keyClick(window, Qt::Key_Shift);
    ProcessEvents();
  };
  nextEvent();
  EXPECT_TRUE(knife->isEnabled());
  EXPECT_TRUE(knife->isChecked());
  allowed = false;
  EXPECT_TRUE(knife->isEnabled());  // until the next event
  nextEvent();
  EXPECT_FALSE(knife->isEnabled());
  allowed = true;
  nextEvent();
  EXPECT_TRUE(knife->isEnabled());
}

}  // namespace

}  // namespace validating_controls_test
