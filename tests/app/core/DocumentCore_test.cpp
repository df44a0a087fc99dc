/*
 * Drives the document core of a window through creation, action validation, notifications, zooming
 * and teardown. RecordingDocument overrides the platform hooks and logs them, and FakeCanvas logs
 * what reaches the canvas, so a test can compare the order and the arguments of calls. Actions and
 * validators are registered by a callback that runs during Init, since that is when the window
 * sets up its menu actions. Notifiers, hooks, user defaults and the scheduler are global: the
 * fixture swaps the last two, and tests that add observers or replace hooks undo this themselves.
 */
#include "core/DocumentCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Preferences.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "document/canvas/Tools.h"

namespace document_core_test {

namespace {

using KyvSoftware::RorodIdev::DocumentChangeFlags;
using KyvSoftware::RorodIdev::EDocumentChangeFlag;
using KyvSoftware::RorodIdev::IDocument;
using Runtime::ActionState;

// Keeps the calls it receives for comparison. Its percent does not follow ZoomByPercentage, so a
// test can tell a zoom read from the canvas (64) from one that was set on the model.
class FakeCanvas : public IDocumentCanvas {
 public:
  void SetNeedsDisplay() override { ++displays; }
  void SetEnabled(bool value) override { enabled = value; }
  float CurrentPercentOfRealSize() const override { return percent; }
  void SetRealSizeF(float realSize) override { realSizes.push_back(realSize); }
  void ZoomByPercentage(float p) override { zooms.push_back(p); }

  int displays = 0;
  bool enabled = true;
  float percent = 64.0f;
  std::vector<float> realSizes;
  std::vector<float> zooms;
};

// The window document with its platform recorded: the hooks it reached, in order.
class RecordingDocument : public DocumentCore {
 public:
  // The callback is stored and the base action is added before Init, because Init already runs the
  // hooks that use them.
  explicit RecordingDocument(std::function<void(RecordingDocument&)> setUp = {}) : m_setUp(std::move(setUp)) {
    base.Add("saveDocument:", [this](void*) { steps.push_back("save"); });
    // Called from this constructor and not from a base one: virtual calls reach the overrides
    // below only once the base part is complete and this class's members exist.
    Init();
  }
  // Teardown calls the virtual freeUndoNotification, so it has to run while this class is still
  // alive. In the base destructor the override and onFreeUndo would be gone.
  ~RecordingDocument() override { Teardown(); }

  IDocumentCanvas* MainView() const override { return canvas; }

  std::vector<std::string> steps;
  std::vector<int> changeTypes;
  // Pairs of the view's index and whether it is to be shown. The panel test below sees index 2 for
  // the control panel and 0 for the filmstrip.
  std::vector<std::pair<int, bool>> arranged;
  Runtime::ActionTable base;
  // Null unless a test sets it, so a document without a canvas is the normal case here.
  FakeCanvas* canvas = nullptr;
  // Lets a test act in the middle of the teardown. A log kept in the document would be destroyed
  // with it, so the test writes to its own.
  std::function<void()> onFreeUndo;

 protected:
  void MakeFilmstripPanel() override { Step("filmstrip"); }
  void MakeControlPanel() override { Step("controlPanel"); }
  void SetUpMenuActions() override {
    Step("menuActions");
    // This runs while the zoom model exists but the drawing and the shared state do not. Callbacks
    // may register handlers here, but must leave pdDoc() and docViewSharedState() to the handlers'
    // later calls.
    if (m_setUp) m_setUp(*this);
  }
  void SetUpToolbarBindings() override { Step("toolbar"); }
  void SetUpToolActions() override { Step("toolActions"); }
  void initializeUndoNotifications(IDocument&) override { Step("undo"); }
  void freeUndoNotification(IDocument&) override {
    if (onFreeUndo) onFreeUndo();
  }
  void GiveDocumentToPanels() override { Step("panels"); }
  // Actions of the base live in a table of their own, apart from those added with addActionMethod,
  // so a test can tell which side answered.
  bool BaseRespondsToAction(const std::string& action) const override { return base.RespondsToAction(action); }
  void BasePerformAction(const std::string& action, void* sender) override { base.PerformAction(action, sender); }
  void BaseUpdateChangeCount(int type) override { changeTypes.push_back(type); }
  void SetArrangedViewShown(int index, bool shown) override { arranged.emplace_back(index, shown); }

 private:
  // What was there when the step ran: the zoom model, the drawing document, the shared state.
  void Step(const char* name) {
    // Appends a letter for each part that exists at that moment: "undo z d" means that there was a
    // zoom model and a drawing, but no shared state yet.
    steps.push_back(std::string(name) + (zoom() ? " z" : "") + (pdDoc() ? " d" : "") +
                    (docViewSharedState() ? " s" : ""));
  }
  std::function<void(RecordingDocument&)> m_setUp;
};

class DocumentCoreTest : public testing::Test {
 protected:
  DocumentCoreTest() : previous_(Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>())) {
    Runtime::SetMainScheduler(&scheduler_);
  }
  ~DocumentCoreTest() override {
    // Documents are locals of the test bodies and are gone by now, so none of them loses its
    // scheduler or store while alive.
    Runtime::SetMainScheduler(nullptr);
    Runtime::SetStandardUserDefaults(std::move(previous_));
  }

  Runtime::ManualScheduler scheduler_;
  std::unique_ptr<Runtime::IUserDefaults> previous_;
};

TEST_F(DocumentCoreTest, CreationRunsTheStepsInOrder) {
  RecordingDocument document;
  // The suffixes fix the order of creation: the zoom model precedes the first hook, the drawing is
  // made between the tool actions and the undo bridge, and the shared state between the undo
  // bridge and the panels.
  EXPECT_EQ(document.steps, (std::vector<std::string>{"filmstrip z", "controlPanel z", "menuActions z", "toolbar z",
                                                       "toolActions z", "undo z d", "panels z d s"}));
}

TEST_F(DocumentCoreTest, NewWindowHasItsDrawingAndInitialSharedState) {
  // The defaults are set before the window is made, because a new drawing takes its grid from them
  // on creation. The size 2.54 arrives as 25: it is multiplied by ten and loses its fraction.
  Runtime::StandardUserDefaults().Set("gridSize", 2.54);
  Runtime::StandardUserDefaults().Set("gridDivisions", 4);
  Runtime::StandardUserDefaults().Set("gridIsVisible", false);
  RecordingDocument document;
  const KyvSoftware::RorodIdev::IProperties& properties = *document.pdDoc()->Properties();
  EXPECT_EQ(properties.GetDocumentSize().width, 1000);
  EXPECT_EQ(properties.GetDocumentSize().height, 1000);
  EXPECT_FLOAT_EQ(properties.GetGridSize(), 25.0f);
  EXPECT_EQ(static_cast<int>(properties.GetGridDivisions()), 4);
  EXPECT_FALSE(properties.GetGridIsVisible());
  EXPECT_NE(document.rootData(), nullptr);

  const std::shared_ptr<DocViewSharedState> state = document.docViewSharedState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->selectMode, 0);
  // Stays null until a canvas registers its tools.
  EXPECT_EQ(state->tools, nullptr);
  EXPECT_FALSE(state->isExportTabActive);
  EXPECT_EQ(state->backgroundFadePercent, 50);
  EXPECT_EQ(document.backgroundFadeAsPercentInt(), 50);
  EXPECT_EQ(document.controlPanelIsVisible.Get(), 1);
  EXPECT_EQ(document.filmstripIsVisible.Get(), 1);
  // Setting up the new drawing must not mark the window as changed.
  EXPECT_TRUE(document.changeTypes.empty());
}

TEST_F(DocumentCoreTest, PanelItemsShowEitherTheShowOrTheHideItem) {
  RecordingDocument document;
  const struct {
    const char* action;
    bool hiddenWhileShown;
  } items[] = {{"showControlPanel:", true},
               {"hideControlPanel:", false},
               {"showFilmstripPanel:", true},
               {"hideFilmstripPanel:", false}};
  for (const auto& item : items) {
    Runtime::RecordingItem recorded(item.action);
    // Validation answers yes for all four items. What changes is the hidden flag, so of each show
    // and hide pair one item is visible.
    EXPECT_TRUE(document.validateMenuItem(recorded)) << item.action;
    EXPECT_EQ(recorded.hidden, item.hiddenWhileShown) << item.action;
  }

  document.PerformAction("toggleControlPanel:", nullptr);
  EXPECT_EQ(document.controlPanelIsVisible.Get(), 0);
  EXPECT_EQ(document.HiddenForAction("showControlPanel:"), false);
  EXPECT_EQ(document.HiddenForAction("hideControlPanel:"), true);
  EXPECT_EQ(document.HiddenForAction("hideFilmstripPanel:"), false);
  document.toggleControlPanel();
  document.toggleFilmstripPanel();
  // The first entry comes from the action, the second from the direct call that shows the control
  // panel again, and the third from the filmstrip.
  EXPECT_EQ(document.arranged, (std::vector<std::pair<int, bool>>{{2, false}, {2, true}, {0, false}}));
  EXPECT_EQ(document.filmstripIsVisible.Get(), 0);
}

TEST_F(DocumentCoreTest, EnablingTableDecidesWhetherTheDocumentResponds) {
  int dryRuns = 0;
  RecordingDocument document([&](RecordingDocument& self) {
    self.addActionMethod("group:", [](void*) {});
    self.addActionMethod("copy:", [](void*) {});
    // The entry decides for an action that the document could otherwise perform: "group:" has a
    // method but is refused while this returns false.
    self.addRespondsToSelectorHandlerForSelector("group:", [&](IDocument&) {
      ++dryRuns;
      return false;
    });
    self.addRespondsToSelectorHandlerForSelector("copy:", [](IDocument&) { return false; });
    // A later entry replaces an earlier one.
    self.addRespondsToSelectorHandlerForSelector("copy:", [](IDocument&) { return true; });
    // An entry for an action nobody performs does not make it respond.
    self.addRespondsToSelectorHandlerForSelector("paste:", [](IDocument&) { return true; });
  });
  EXPECT_FALSE(document.respondsToSelector("group:"));
  // Asking once runs the check once. The counter guards against repeated runs within a single
  // question.
  EXPECT_EQ(dryRuns, 1);
  EXPECT_TRUE(document.respondsToSelector("copy:"));
  EXPECT_TRUE(document.respondsToSelector("saveDocument:"));  // the base's, no entry
  EXPECT_FALSE(document.respondsToSelector("paste:"));
  EXPECT_FALSE(document.respondsToSelector("nothing:"));

  // A disabled action travels on along the chain.
  Runtime::ActionTable delegate;
  std::string performer;
  delegate.Add("group:", [&](void*) { performer = "delegate"; });
  // The chain lists the document before the delegate. As the document does not respond to
  // "group:", the router goes on to the delegate, while "saveDocument:" stops at the document.
  Runtime::ActionRouter router([&] { return std::vector<Runtime::IActionTarget*>{&document, &delegate}; });
  EXPECT_TRUE(router.SendAction("group:"));
  EXPECT_EQ(performer, "delegate");
  EXPECT_TRUE(router.SendAction("saveDocument:"));
  EXPECT_EQ(document.steps.back(), "save");

  // Validating an item runs its dry run once.
  dryRuns = 0;
  // The item is enabled through the delegate, although the document was asked first and refused.
  EXPECT_TRUE(router.Validate("group:").enabled);
  EXPECT_EQ(dryRuns, 1);
}

TEST_F(DocumentCoreTest, StateTableSetsTheStateButNeverTheEnabling) {
  RecordingDocument document([](RecordingDocument& self) {
    self.addActionMethod("toggleGrid:", [](void*) {});
    // The validator reads the grid each time it is asked, which is why the same action reports On
    // and then Off below. Nothing is cached between the two questions.
    self.addMenuValidatorForSelector("toggleGrid:", [](IDocument& doc, Runtime::IValidatedItem& item) {
      item.SetState(doc.Properties()->GetGridIsVisible() ? ActionState::On : ActionState::Off);
    });
    self.addMenuValidatorForSelector("toolKnife:", [](IDocument&, Runtime::IValidatedItem& item) {
      item.SetState(ActionState::On);
    });
  });
  document.pdDoc()->Properties()->SetGridIsVisible(true);
  EXPECT_EQ(document.StateForAction("toggleGrid:"), ActionState::On);
  document.pdDoc()->Properties()->SetGridIsVisible(false);
  EXPECT_EQ(document.StateForAction("toggleGrid:"), ActionState::Off);
  // Without an entry there is no state at all, which differs from Off.
  EXPECT_EQ(document.StateForAction("saveDocument:"), std::nullopt);

  // Not performed here: the state is set, the answer stays no.
  Runtime::RecordingItem knife("toolKnife:");
  EXPECT_FALSE(document.validateMenuItem(knife));
  EXPECT_EQ(knife.state, ActionState::On);
}

class ValidatingButton : public Runtime::RecordingItem {
 public:
  using RecordingItem::RecordingItem;
  // Sends the item down the path for toolbar buttons, which sets other properties than menu
  // validation does.
  bool IsValidatingButton() const override { return true; }
};

TEST_F(DocumentCoreTest, ValidatingButtonsAreEnabledOrSetByTheirStateEntry) {
  RecordingDocument document([](RecordingDocument& self) {
    self.addMenuValidatorForSelector("toolKnife:", [](IDocument&, Runtime::IValidatedItem& item) {
      item.SetState(ActionState::On);
    });
  });
  // There is no entry for this action, so the button is enabled and its state stays unset. The
  // second button has an entry, which sets its state and leaves enabled alone.
  ValidatingButton plain("toolTraceLine:");
  EXPECT_TRUE(document.validateUserInterfaceItem(plain));
  EXPECT_EQ(plain.enabled, true);
  EXPECT_EQ(plain.state, std::nullopt);

  ValidatingButton knife("toolKnife:");
  EXPECT_TRUE(document.validateToolInKyvValidatingNSButton(knife));
  EXPECT_EQ(knife.state, ActionState::On);
  EXPECT_EQ(knife.enabled, std::nullopt);
}

TEST_F(DocumentCoreTest, RouterValidatesAButtonThroughTheDocumentsItemValidation) {
  bool allowed = true;
  RecordingDocument document([&](RecordingDocument& self) {
    self.addActionMethod("toolKnife:", [](void*) {});
    // Holds a reference to allowed, so the test can change the answer after the document has been
    // built.
    self.addRespondsToSelectorHandlerForSelector("toolKnife:", [&](IDocument&) { return allowed; });
    self.addMenuValidatorForSelector("toolKnife:", [](IDocument&, Runtime::IValidatedItem& item) {
      item.SetState(ActionState::On);
    });
  });
  Runtime::ActionRouter router([&] { return std::vector<Runtime::IActionTarget*>{&document}; });
  ValidatingButton knife("toolKnife:");
  EXPECT_TRUE(router.ValidateItem(knife));
  EXPECT_EQ(knife.state, ActionState::On);
  allowed = false;
  // The state entry is still there, but the document no longer responds to the action, so the
  // router answers no.
  EXPECT_FALSE(router.ValidateItem(knife));
  // Without a state entry the button is enabled, by its tool validation.
  ValidatingButton show("showControlPanel:");
  EXPECT_TRUE(router.ValidateItem(show));
  EXPECT_EQ(show.enabled, true);
  // A menu item for the same action would have its hidden flag set while the panel is shown. A
  // button keeps it unset.
  EXPECT_EQ(show.hidden, std::nullopt);
}

TEST_F(DocumentCoreTest, ToolChangeRunsOnlyTheChainOfTheWindowOwningTheManager) {
  std::string order;
  RecordingDocument first([&](RecordingDocument& self) {
    self.addToToolsNotifyChain([&] { order += "a"; });
    self.addToToolsNotifyChain([&] { order += "b"; });
  });
  RecordingDocument second([&](RecordingDocument& self) { self.addToToolsNotifyChain([&] { order += "x"; }); });
  // Two managers, one for each window. The windows hold plain pointers to them, so the managers
  // must last as long as they are notified or compared.
  const std::unique_ptr<KyvSoftware::Tools::ITools> tools = KyvSoftware::Tools::MakeTools();
  const std::unique_ptr<KyvSoftware::Tools::ITools> others = KyvSoftware::Tools::MakeTools();
  KyvSoftware::Tools::g_actnToolDidChange.Notify(tools.get());
  EXPECT_EQ(order, "");  // no canvas registered its tools yet

  first.docViewSharedState()->tools = tools.get();
  second.docViewSharedState()->tools = others.get();
  // Both windows hear of the change, but each compares the sender with its own manager. The first
  // runs its chain in the order of registration, giving "ab", and the second adds no "x".
  KyvSoftware::Tools::g_actnToolDidChange.Notify(tools.get());
  EXPECT_EQ(order, "ab");
}

TEST_F(DocumentCoreTest, ClosedWindowNoLongerObservesTools) {
  int runs = 0;
  // Created outside the inner block, so the manager outlives the window and can send the second
  // notice after it has closed.
  const std::unique_ptr<KyvSoftware::Tools::ITools> tools = KyvSoftware::Tools::MakeTools();
  {
    RecordingDocument document([&](RecordingDocument& self) { self.addToToolsNotifyChain([&] { ++runs; }); });
    document.docViewSharedState()->tools = tools.get();
    KyvSoftware::Tools::g_actnToolDidChange.Notify(tools.get());
  }
  // The count stays at 1: the window's observer left with it.
  KyvSoftware::Tools::g_actnToolDidChange.Notify(tools.get());
  EXPECT_EQ(runs, 1);
}

// The view preferences are the user's: they leave every drawing unchanged. A drawing's own
// grid settings, which its file keeps, mark it alone.
TEST_F(DocumentCoreTest, OnlyADrawingsOwnSettingsMarkItChangedAndTheRealSizeIsAppliedOnce) {
  using KyvSoftware::RorodIdev::g_prefsChangesNotify;
  using KyvSoftware::RorodIdev::g_prefsChangesNotifyForDocument;
  using KyvSoftware::RorodIdev::Preferences;
  RecordingDocument first;
  RecordingDocument second;
  // Only the first window gets a canvas, so the second shows what happens without one.
  FakeCanvas canvas;
  first.canvas = &canvas;

  Runtime::StandardUserDefaults().Set("realSize", 30.0);
  g_prefsChangesNotify.Notify(Preferences());
  // The same notice again, with the same real size. The canvas receives 30 once, because an
  // unchanged value is not applied a second time.
  g_prefsChangesNotify.Notify(Preferences());
  EXPECT_EQ(first.changeTypes, std::vector<int>{});
  EXPECT_EQ(second.changeTypes, std::vector<int>{});
  EXPECT_EQ(canvas.realSizes, std::vector<float>{30.0f});
  // After the notice the model holds the percentage that the canvas reports.
  EXPECT_FLOAT_EQ(first.zoom()->zoomPercentage(), 64.0f);
  EXPECT_FLOAT_EQ(second.zoom()->zoomPercentage(), 0.0f);  // no canvas

  // This notice names one drawing and marks its window alone, with change type 0. The null drawing
  // after it matches no window.
  g_prefsChangesNotifyForDocument.Notify(second.pdDoc(), nullptr);
  g_prefsChangesNotifyForDocument.Notify(nullptr, nullptr);
  EXPECT_EQ(first.changeTypes, std::vector<int>{});
  EXPECT_EQ(second.changeTypes, std::vector<int>{0});
}

TEST_F(DocumentCoreTest, SaveAndOpenRefreshTheViewsThroughBothHooks) {
  using namespace KyvSoftware::RorodIdev;
  RecordingDocument document;
  std::vector<std::vector<EDocumentChangeFlag>> notices;
  const std::uint32_t token = g_ntfyDocumentDidChange.AddObserver(
      [&](IDocument* changed, const DocumentChangeFlags& flags, void* sender) {
        EXPECT_EQ(changed, document.pdDoc());
        EXPECT_EQ(sender, document.SenderIdentity());
        // Copies the flags out, as the reference is good only for the duration of the call.
        notices.emplace_back(flags.begin(), flags.end());
      });
  // Clearing and reading other contents each send a Selection and then an Objects notice, while a
  // plain change sends none. That makes four notices for three calls, and the three types still
  // reach the base in order.
  document.updateChangeCount(DocumentCore::kChangeCleared);
  document.updateChangeCount(DocumentCore::kChangeDone);
  document.updateChangeCount(DocumentCore::kChangeReadOtherContents);
  // The observer refers to locals of this test, so it must be removed before they go out of scope.
  g_ntfyDocumentDidChange.RemoveObserver(token);
  using F = EDocumentChangeFlag;
  EXPECT_EQ(notices, (std::vector<std::vector<F>>{{F::Selection}, {F::Objects}, {F::Selection}, {F::Objects}}));
  EXPECT_EQ(document.changeTypes, (std::vector<int>{2, 0, 3}));
}

TEST_F(DocumentCoreTest, ThrowingRefreshHookIsSwallowedAndSkipsTheSecond) {
  using namespace KyvSoftware::RorodIdev;
  RecordingDocument document;
  // The hooks are global functions. They are saved here and put back before the checks, so that
  // later tests get the real ones.
  const DocumentHook selection = g_ntfySelectionDidChange;
  const DocumentHook appearance = g_ntfyObjectAppearanceDidChange;
  bool appearanceRan = false;
  // The selection hook runs first. Its exception ends the refresh, so the appearance hook is
  // skipped, but it does not reach the caller.
  g_ntfySelectionDidChange = [](IDocument*, void*) { throw std::runtime_error("panel gone"); };
  g_ntfyObjectAppearanceDidChange = [&](IDocument*, void*) { appearanceRan = true; };
  EXPECT_NO_THROW(document.updateChangeCount(DocumentCore::kChangeCleared));
  // Calling an empty std::function throws std::bad_function_call, which takes the same route as
  // the exception above.
  g_ntfySelectionDidChange = nullptr;  // an empty hook throws too
  EXPECT_NO_THROW(document.updateChangeCount(DocumentCore::kChangeReadOtherContents));
  g_ntfySelectionDidChange = selection;
  g_ntfyObjectAppearanceDidChange = appearance;
  EXPECT_FALSE(appearanceRan);
  // Both changes are still counted by the base, whatever becomes of the refresh.
  EXPECT_EQ(document.changeTypes, (std::vector<int>{2, 3}));
}

TEST_F(DocumentCoreTest, ExportTabDisablesTheCanvasUntilLeft) {
  RecordingDocument document;
  FakeCanvas canvas;
  document.canvas = &canvas;
  // Outside the export tab this does nothing: no redraw, and the canvas stays enabled.
  document.bumpExportTab();
  EXPECT_EQ(canvas.displays, 0);
  EXPECT_TRUE(canvas.enabled);

  document.enterExportTab();
  EXPECT_TRUE(document.docViewSharedState()->isExportTabActive);
  EXPECT_FALSE(canvas.enabled);
  // Enabled by hand, to show that a bump inside the export tab disables the canvas again. Entering
  // caused the first redraw and this bump the second.
  canvas.enabled = true;
  document.bumpExportTab();
  EXPECT_FALSE(canvas.enabled);
  EXPECT_EQ(canvas.displays, 2);

  document.exitExportTab();
  EXPECT_FALSE(document.docViewSharedState()->isExportTabActive);
  EXPECT_TRUE(canvas.enabled);
  document.bumpExportTab();
  // Leaving the tab made the third redraw. The bump after it adds none, since the tab is no longer
  // active.
  EXPECT_EQ(canvas.displays, 3);
}

TEST_F(DocumentCoreTest, BackgroundFadeIsAnnouncedBetweenTheKeyChanges) {
  RecordingDocument document;
  std::vector<std::string> order;
  document.WillChange().AddObserver([&](const std::string& key) { order.push_back("will " + key); });
  document.DidChange().AddObserver([&](const std::string& key) { order.push_back("did " + key); });
  const std::uint32_t token = g_ntfyFromDoc.AddObserver([&](EDocNotificationType type, DocumentCore* from) {
    EXPECT_EQ(type, EDocNotificationType::BackgroundFadeDidChange);
    EXPECT_EQ(from, &document);
    order.push_back("notice");
  });
  // Writing to the shared state announces nothing by itself; the bump below sends the key changes
  // and the notice.
  document.docViewSharedState()->backgroundFadePercent = 20;
  document.bumpBackgroundFadeAsPercentInt();
  g_ntfyFromDoc.RemoveObserver(token);
  // The notice falls between the two key changes, so its listeners already read the new fade of 20
  // while key observers are still waiting for the second half.
  EXPECT_EQ(order, (std::vector<std::string>{"will backgroundFadeAsPercentInt", "notice",
                                             "did backgroundFadeAsPercentInt"}));
  EXPECT_EQ(document.backgroundFadeAsPercentInt(), 20);
}

TEST_F(DocumentCoreTest, ZoomModelReachesTheCanvasAndTheCanvasWritesBackWithoutEcho) {
  RecordingDocument document;
  FakeCanvas canvas;
  document.canvas = &canvas;
  const std::shared_ptr<Zoom> zoom = document.zoom();
  // The canvas bumps inside zoomByPercentage, as it does after every zoom.
  int bumpsWhileFiring = 0;
  auto handler = zoom->zoomDidChange();
  // Wraps the document's own handler, copied beforehand because this call replaces it. The bump
  // thus happens while the model is still firing, as it would from a real canvas.
  zoom->setZoomDidChange([&, handler](float p) {
    handler(p);
    document.bumpZoomObject();
    if (zoom->isFiringZoomDidChange()) ++bumpsWhileFiring;
  });
  zoom->setZoomPercentage(250.0f);
  // The change is delivered through the scheduler, so the canvas hears of it after the time has
  // advanced.
  scheduler_.Advance(0.2);
  EXPECT_EQ(canvas.zooms, std::vector<float>{250.0f});
  EXPECT_EQ(bumpsWhileFiring, 1);
  EXPECT_FLOAT_EQ(zoom->zoomPercentage(), 250.0f);  // the bump was skipped
  // The skipped bump has left no further zoom waiting, which would otherwise send the canvas and
  // the model round in a circle.
  EXPECT_EQ(scheduler_.Pending(), 0u);

  // Outside the firing the bump does take the canvas's 64. It is stored without scheduling a
  // change, so the canvas still has a single zoom in its list afterwards.
  document.bumpZoomObject();
  EXPECT_FLOAT_EQ(zoom->zoomPercentage(), 64.0f);
  scheduler_.Advance(1.0);
  EXPECT_EQ(canvas.zooms.size(), 1u);
}

TEST_F(DocumentCoreTest, ZoomChangeAfterTheWindowWentDoesNothing) {
  FakeCanvas canvas;
  std::shared_ptr<Zoom> zoom;
  {
    RecordingDocument document;
    document.canvas = &canvas;
    // The shared pointer keeps the model alive past its window, together with the handler that the
    // window installed in it.
    zoom = document.zoom();
  }
  // The handler still fires when the time advances, but must not reach a canvas through the window
  // that is gone.
  zoom->setZoomPercentage(150.0f);
  scheduler_.Advance(1.0);
  EXPECT_TRUE(canvas.zooms.empty());
}

TEST_F(DocumentCoreTest, TeardownRemovesTheToolObserverBeforeFreeingTheUndoBridge) {
  int chainRuns = 0;
  std::vector<std::string> log;
  const std::unique_ptr<KyvSoftware::Tools::ITools> tools = KyvSoftware::Tools::MakeTools();
  auto document = std::make_unique<RecordingDocument>(
      [&](RecordingDocument& self) { self.addToToolsNotifyChain([&] { ++chainRuns; }); });
  // The window now owns the manager that notifies below, so its chain would run if it were still
  // observing.
  document->docViewSharedState()->tools = tools.get();
  document->onFreeUndo = [&] {
    // Sent from inside the teardown. If the tool observer were removed after the undo bridge is
    // freed, the chain would run here and chainRuns would be 1.
    KyvSoftware::Tools::g_actnToolDidChange.Notify(tools.get());
    log.push_back("freeUndo");
  };
  document.reset();
  EXPECT_EQ(log, std::vector<std::string>{"freeUndo"});
  EXPECT_EQ(chainRuns, 0);
}

TEST_F(DocumentCoreTest, LastSmoothingValueIsReadOnceAndKeepsTheLowSixteenBits) {
  Runtime::IUserDefaults& store = Runtime::StandardUserDefaults();
  const struct {
    Runtime::DefaultsValue stored;
    std::uint16_t expected;
  } cases[] = {{2, 2}, {70000, 4464}, {-1, 65535}, {3.9, 3}, {"2", 0}, {true, 1}};
  for (const auto& c : cases) {
    // The value is remembered after the first read, so without this each row would get the result
    // of the first.
    DocumentCore::forgetLastSmoothingValue();
    store.Set(DocumentCore::kSmoothingValueKey, c.stored);
    EXPECT_EQ(DocumentCore::lastSmoothingValue(), c.expected);
  }
  store.Set(DocumentCore::kSmoothingValueKey, 1);
  EXPECT_EQ(DocumentCore::lastSmoothingValue(), 1);  // read before, remembered

  // Setting the value also writes it to the store, as the next check shows.
  DocumentCore::setLastSmoothingValue(3);
  EXPECT_EQ(store.Get(DocumentCore::kSmoothingValueKey), Runtime::DefaultsValue(3));
  // The remembered 3 has to be dropped as well as the key, or it would answer in place of the 0
  // for a missing entry.
  DocumentCore::forgetLastSmoothingValue();
  store.Remove(DocumentCore::kSmoothingValueKey);
  EXPECT_EQ(DocumentCore::lastSmoothingValue(), 0);
}

}  // namespace

}  // namespace document_core_test
