/*
 * Checks how a router finds the target for an action by walking a list of targets that a callback
 * hands it. Most tests fill ActionTable objects with named entries, some with an enabling or a
 * state function, then send or validate an action and look at which entry answered. The lambdas
 * capture local variables by reference, so a test can change an entry's answer between two calls.
 * The later tests pass items that ask for their own validation, and count how often a target is
 * asked.
 */
#include "core/ActionRouter.h"

#include <gtest/gtest.h>

namespace Runtime {
namespace action_router_test {
namespace {

// Canvas, then window document, then delegate.
struct Chain {
  ActionTable canvas, document, delegate;
  // The null between canvas and document makes each test that uses the chain check that the router
  // passes over an empty place. The callback captures this, so a Chain must stay where it was
  // built.
  ActionRouter router{[this] { return std::vector<IActionTarget*>{&canvas, nullptr, &document, &delegate}; }};
};

// Both document and delegate have the action, and the earlier one in the list wins. An action that
// no target has is reported by false.
TEST(ActionRouterTest, FirstRespondingTargetPerforms) {
  Chain chain;
  std::string performer;
  chain.document.Add("group:", [&](void*) { performer = "document"; });
  chain.delegate.Add("group:", [&](void*) { performer = "delegate"; });
  EXPECT_TRUE(chain.router.SendAction("group:"));
  EXPECT_EQ(performer, "document");
  EXPECT_FALSE(chain.router.SendAction("nothing:"));
}

TEST(ActionRouterTest, DisabledEntryPassesTheActionOn) {
  Chain chain;
  bool enabled = false;
  std::string performer;
  // The third argument is the enabling. While it gives false the canvas does not count as
  // responding, so the action goes on down the chain instead of stopping there.
  chain.canvas.Add("copy:", [&](void*) { performer = "canvas"; }, [&] { return enabled; });
  chain.delegate.Add("copy:", [&](void*) { performer = "delegate"; });
  EXPECT_FALSE(chain.canvas.RespondsToAction("copy:"));
  EXPECT_TRUE(chain.router.SendAction("copy:"));
  EXPECT_EQ(performer, "delegate");
  enabled = true;
  EXPECT_TRUE(chain.router.SendAction("copy:"));
  EXPECT_EQ(performer, "canvas");
}

TEST(ActionRouterTest, ValidationGivesEnablingAndTheRespondersState) {
  Chain chain;
  ActionState state = ActionState::On;
  // The empty braces leave the enabling out, which counts as enabled; the fourth argument gives
  // the state.
  chain.document.Add("toggleGrid:", [](void*) {}, {}, [&] { return state; });
  chain.document.Add("plain:", [](void*) {});
  chain.document.Add("off:", [](void*) {}, [] { return false; });

  ActionRouter::Validation v = chain.router.Validate("toggleGrid:");
  EXPECT_TRUE(v.enabled);
  EXPECT_EQ(v.state, ActionState::On);
  state = ActionState::Mixed;
  EXPECT_EQ(chain.router.Validate("toggleGrid:").state, ActionState::Mixed);

  v = chain.router.Validate("plain:");
  EXPECT_TRUE(v.enabled);
  // An entry without a state function gives no state at all, which differs from a state of off.
  EXPECT_FALSE(v.state.has_value());
  EXPECT_FALSE(chain.router.Validate("off:").enabled);
  EXPECT_FALSE(chain.router.Validate("unknown:").enabled);
}

TEST(ActionRouterTest, SenderReachesThePerformer) {
  Chain chain;
  void* seen = nullptr;
  chain.delegate.Add("about:", [&](void* sender) { seen = sender; });
  int sender = 0;
  // Only the address matters: the pointer must arrive unchanged, and nobody reads the int through
  // it.
  chain.router.SendAction("about:", &sender);
  EXPECT_EQ(seen, &sender);
}


// A target with the optional validations of self-validating items.
class ValidatingTarget : public ActionTable {
 public:
  // An empty optional means that the target has no opinion and the next validation is asked; true
  // or false settles it.
  std::optional<bool> ValidateButton(IValidatedItem& item) const override {
    asked.push_back("button " + item.Action());
    return button;
  }
  std::optional<bool> ValidateUserInterfaceItem(IValidatedItem& item) const override {
    asked.push_back("item " + item.Action());
    return userInterfaceItem;
  }
  std::optional<bool> button;
  std::optional<bool> userInterfaceItem;
  // Logs the order of the questions; mutable because both validations are const.
  mutable std::vector<std::string> asked;
};

TEST(ActionRouterTest, SelfValidatingItemAsksButtonThenItemValidationElseEnables) {
  ValidatingTarget target;
  ActionTable plain;
  ActionRouter router([&] { return std::vector<IActionTarget*>{&target, &plain}; });
  target.Add("group:", [](void*) {});
  plain.Add("combine:", [](void*) {});

  RecordingItem noAction("");
  // An item with an empty action is disabled.
  EXPECT_FALSE(router.ValidateItem(noAction));
  // Nobody responds, or the button's own target does not.
  RecordingItem unknown("unknown:");
  EXPECT_FALSE(router.ValidateItem(unknown));
  RecordingItem combine("combine:");
  // With a target given, the rest of the chain is not searched, although plain would respond to
  // this action.
  EXPECT_FALSE(router.ValidateItem(combine, &target));
  // A responder without either validation enables it.
  EXPECT_TRUE(router.ValidateItem(combine));

  RecordingItem group("group:");
  EXPECT_TRUE(router.ValidateItem(group));
  // Neither validation had an opinion, so both were asked, the button first, and the item came out
  // enabled.
  EXPECT_EQ(target.asked, (std::vector<std::string>{"button group:", "item group:"}));
  target.userInterfaceItem = false;
  EXPECT_FALSE(router.ValidateItem(group));
  // The item validation still says false, but the button's true comes first and the other is not
  // asked.
  target.button = true;
  target.asked.clear();
  EXPECT_TRUE(router.ValidateItem(group));
  EXPECT_EQ(target.asked, std::vector<std::string>{"button group:"});
}

// The window document comes before the delegate and again among the current document's
// targets: each enabling, a dry run of the action, is asked once a look-up.
TEST(ActionRouterTest, ATargetListedTwiceIsAskedOnce) {
  ActionTable document, delegate;
  ActionRouter router([&] { return std::vector<IActionTarget*>{&document, &delegate, nullptr, &document}; });
  int asked = 0;
  bool enabled = false;
  document.Add("cut:", [](void*) {}, [&] {
    ++asked;
    return enabled;
  });
  EXPECT_FALSE(router.Validate("cut:").enabled);
  // The enabling refused, so the walk went on and met the document again at the end of the list; a
  // second question would make this 2.
  EXPECT_EQ(asked, 1);
  RecordingItem item("cut:");
  EXPECT_FALSE(router.ValidateItem(item));
  EXPECT_EQ(asked, 2);
  enabled = true;
  EXPECT_TRUE(router.ValidateItem(item));
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(router.SendAction("cut:"));
  // Sending asks once as well: the count goes from 3 to 4, with no further question before the
  // action is performed.
  EXPECT_EQ(asked, 4);
  // A target later in the chain still answers what the first did not.
  delegate.Add("paste:", [](void*) {});
  EXPECT_EQ(router.TargetForAction("paste:"), &delegate);
}

}  // namespace
}  // namespace action_router_test
}  // namespace Runtime
