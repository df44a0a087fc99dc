// The Export tab's runs off the main thread: only the newest run's result is taken up, on
// the main thread; a change during a run starts another on the newer drawing; a run made
// stale is asked to stop; the state may go while a run is under way.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TemporaryWorkingDirectory.h"
#include "core/BackgroundRunner.h"
#include "TestWindowDocument.h"
#include "core/DocumentCore.h"
#include "core/ExportTabState.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "export/ExportTestDrawings.h"
#include "fundamentals/StopRequest.h"

namespace export_tab_runs_test {

namespace {

using KyvSoftware::optional;
using KyvSoftware::RorodIdev::DocumentChangeFlags;
using KyvSoftware::RorodIdev::EDocumentChangeFlag;
using KyvSoftware::RorodIdev::EExportMode;
using KyvSoftware::RorodIdev::ExportParam;
using KyvSoftware::RorodIdev::IDocument;
using KyvSoftware::RorodIdev::IExport;
namespace ExportTesting = KyvSoftware::RorodIdev::ExportTesting;

// Holds the run that enters it until opened.
class Gate {
 public:
  // Counts the entry before it waits, so a test can learn that a run has arrived while the run is
  // still held. If the gate is already open, the caller passes straight through.
  void Pass() {
    std::unique_lock<std::mutex> guard(m_lock);
    ++m_entered;
    m_changed.notify_all();
    m_changed.wait(guard, [this] { return m_open; });
  }
  // Entries are never taken back from the count, so this also returns when the runs have long
  // passed the gate.
  void WaitForEntered(int count) {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [&] { return m_entered >= count; });
  }
  void WaitForOpen() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_open; });
  }
  // An open gate stays open, and opening it again changes nothing, so the fixture's destructor can
  // open gates that a test has opened already. Waiters for an entry and for the opening share one
  // condition variable, hence the call to wake them all.
  void Open() {
    {
      const std::lock_guard<std::mutex> guard(m_lock);
      m_open = true;
    }
    m_changed.notify_all();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  int m_entered = 0;
  bool m_open = false;
};

// Made for a mode over a drawing of so many objects; written only on the run's thread.
class CountingExport final : public IExport {
 public:
  CountingExport(EExportMode mode, std::size_t objects) : mode(mode), objects(objects) {}
  bool Process() override { return true; }
  optional<std::vector<FileBytesAndName>> GetAllFileBytes(const std::string&) override {
    std::vector<FileBytesAndName> files;
    // The file tells what it was made from: its length is the number of objects and each byte is
    // the mode. A drawing of four objects gives a file of four bytes.
    files.push_back({std::vector<std::uint8_t>(objects, static_cast<std::uint8_t>(mode)), {}});
    return files;
  }
  void SetParameter(std::string, ExportParam) override {}
  optional<PreviewImage> GetPreviewImage(bool) override { return {}; }
  std::string LastFailure() const override { return {}; }

  const EExportMode mode;
  const std::size_t objects;
};

// Its processing waits for the stop request of its run, ten seconds at most, and tells
// whether it came; it tells when it goes too.
class StoppableExport final : public IExport {
 public:
  StoppableExport(std::shared_ptr<std::promise<void>> entered, std::shared_ptr<std::promise<bool>> asked,
                  std::shared_ptr<std::promise<void>> gone)
      : entered_(std::move(entered)), asked_(std::move(asked)), gone_(std::move(gone)) {}
  // A promise can be fulfilled once, so a set of promises serves a single object of this class.
  ~StoppableExport() override { gone_->set_value(); }
  bool Process() override {
    entered_->set_value();
    // The limit lets a run that is not asked to stop end by itself, so the test fails instead of
    // hanging.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!KyvSoftware::StopIsRequested() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Must come before the next call, which throws when a stop was requested and would leave the
    // test without its answer.
    asked_->set_value(KyvSoftware::StopIsRequested());
    KyvSoftware::ThrowIfStopRequested();
    return true;
  }
  optional<std::vector<FileBytesAndName>> GetAllFileBytes(const std::string&) override { return {}; }
  void SetParameter(std::string, ExportParam) override {}
  optional<PreviewImage> GetPreviewImage(bool) override { return {}; }
  std::string LastFailure() const override { return {}; }

 private:
  std::shared_ptr<std::promise<void>> entered_;
  std::shared_ptr<std::promise<bool>> asked_;
  std::shared_ptr<std::promise<void>> gone_;
};

using WindowDocument = TestWindowDocument;

class ExportTabRunsTest : public testing::Test {
 protected:
  ExportTabRunsTest() : previous_(Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>())) {
    Runtime::SetMainScheduler(&scheduler_);
    ExportTesting::AddRedSquareAndBlueLine(*document_.pdDoc()->RootNode()->Get());
  }
  // The order matters. The gates open first, since a run held at one could not end and the wait
  // below would not return. The state goes next, and then the runners are waited for, because a
  // run still going may post into this fixture. The global scheduler and store are put back last.
  ~ExportTabRunsTest() override {
    gate_->Open();
    newestGate_->Open();
    state_.reset();
    Runtime::WaitForAllRunners();
    Runtime::SetMainScheduler(nullptr);
    Runtime::SetStandardUserDefaults(std::move(previous_));
  }

  // The first run waits at the gate, the second at the newest gate.
  ExportTabState& MakeState() {
    ExportTabState::Host host;
    host.coreDocument = [this] { return document_.pdDoc(); };
    host.windowDocument = [this]() -> DocumentCore* { return &document_; };
    host.processed = [this](const ExportTabState::ExportRunResult&) { ++processed_; };
    // Called from the run's thread, hence the lock. The function is kept and does not run until
    // the test calls RunPosted, which lets a test look at the time between posting and taking up.
    host.postToMainThread = [this](std::function<void()> function) {
      const std::lock_guard<std::mutex> guard(postedLock_);
      posted_.push_back(std::move(function));
    };
    state_ = std::make_unique<ExportTabState>(std::move(host));
    // The gates and the counter are captured as shared pointers, not through the fixture, so they
    // last as long as the maker does, whichever thread holds it.
    state_->setExportMaker([gate = gate_, newest = newestGate_, made = made_](EExportMode mode, IDocument& document,
                                                                            const std::string&) {
      const int count = ++*made;
      if (count == 1) gate->Pass();
      if (count == 2) newest->Pass();
      // The objects are counted after the gate, from the document given to the run, so a change
      // made to the window's drawing meanwhile would show if the run did not have its own copy.
      return std::make_unique<CountingExport>(mode, document.RootNode()->Get()->GetKids().size());
    });
    return *state_;
  }

  // What the event loop would run by now.
  void RunPosted() {
    std::deque<std::function<void()>> posted;
    {
      const std::lock_guard<std::mutex> guard(postedLock_);
      posted.swap(posted_);
    }
    for (const std::function<void()>& function : posted) function();
  }

  bool NothingPosted() {
    const std::lock_guard<std::mutex> guard(postedLock_);
    return posted_.empty();
  }

  // Null when there is no export object, and also when it is of another class.
  const CountingExport* Shown() const { return dynamic_cast<const CountingExport*>(state_->exportObject()); }

  Runtime::ManualScheduler scheduler_;
  std::unique_ptr<Runtime::IUserDefaults> previous_;
  WindowDocument document_;
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::shared_ptr<Gate> newestGate_ = std::make_shared<Gate>();
  std::shared_ptr<std::atomic<int>> made_ = std::make_shared<std::atomic<int>>(0);
  int processed_ = 0;
  std::mutex postedLock_;
  std::deque<std::function<void()>> posted_;
  // Declared last, so the state goes before the queue, the lock and the document that its host
  // functions use.
  std::unique_ptr<ExportTabState> state_;
};

TEST_F(ExportTabRunsTest, AnOlderRunThatFinishesWhileTheNewestWaitsLeavesTheWindowNothing) {
  ExportTabState& state = MakeState();
  std::vector<std::string> changed;
  const std::uint32_t id = state.DidChange().AddObserver([&](const std::string& key) { changed.push_back(key); });
  state.setModeEnabled(EExportMode::EmbroideryFilled, true);
  // Waits until the first run is inside the maker; otherwise the second choice could come before
  // that run had begun.
  gate_->WaitForEntered(1);
  // The newer choice shows at once while the older run is still under way.
  state.setModeEnabled(EExportMode::CuttingMachine, true);
  EXPECT_TRUE(state.modeIsEnabled(EExportMode::CuttingMachine));
  EXPECT_TRUE(state.runIsUnderWay());
  // One thread runs them in turn: the older one ends before the newest is made.
  gate_->Open();
  // The newest run reaching its gate proves that the older one has ended, so whatever that one had
  // to post would be in the queue by now.
  newestGate_->WaitForEntered(1);
  EXPECT_TRUE(NothingPosted());
  RunPosted();
  EXPECT_EQ(state.exportObject(), nullptr);
  EXPECT_FALSE(state.exportProcessingSucceeded());
  EXPECT_EQ(processed_, 0);
  newestGate_->Open();
  // The result may be taken up by the wait itself, and the posted function then still runs. The
  // count of one below shows that the two together take it up once.
  state.waitForRun();
  RunPosted();
  state.DidChange().RemoveObserver(id);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->mode, EExportMode::CuttingMachine);
  EXPECT_TRUE(state.exportProcessingSucceeded());
  EXPECT_FALSE(state.runIsUnderWay());
  EXPECT_EQ(processed_, 1);
  EXPECT_EQ(std::count(changed.begin(), changed.end(), ExportTabState::kProcessingSucceededKey), 2);
}

TEST_F(ExportTabRunsTest, AChangeDuringARunStartsOneOnTheNewerDrawingAndThePostedResultIsTakenUp) {
  // The second run is not held in this test, so its gate is opened before the run exists.
  newestGate_->Open();
  ExportTabState& state = MakeState();
  state.setModeEnabled(EExportMode::Picture, true);
  gate_->WaitForEntered(1);
  // The run works on a copy: the window's drawing changes under it.
  ExportTesting::AddRedSquareAndBlueLine(*document_.pdDoc()->RootNode()->Get());
  // The objects were added directly to the node tree, and the test sends the notice that starts
  // the newer run itself.
  KyvSoftware::RorodIdev::g_ntfyDocumentDidChange.Notify(document_.pdDoc(),
                                                         DocumentChangeFlags{EDocumentChangeFlag::Objects}, nullptr);
  gate_->Open();
  // Only the newest result comes on the main thread, through what was posted.
  for (int i = 0; i < 2000 && state.runIsUnderWay(); ++i) {
    // Plays the event loop: a short sleep, then whatever was posted. After 2000 rounds it gives
    // up, and the check below reports it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RunPosted();
  }
  ASSERT_FALSE(state.runIsUnderWay());
  ASSERT_NE(Shown(), nullptr);
  // The drawing began with a square and a line, and the same two were added again: 2 + 2 = 4. The
  // older run would have shown 2.
  EXPECT_EQ(Shown()->objects, 4u);
  EXPECT_EQ(processed_, 1);
  // The save writes what the newest run made.
  const TemporaryWorkingDirectory folder;
  const ExportTabState::ExportRunResult saved = state.save(folder.Folder() / "x.svg", {}, {});
  ASSERT_TRUE(saved.Succeeded()) << saved.message;
  ASSERT_EQ(saved.written.size(), 1u);
  // The export writes one byte for each object, so the size shows that the file came from the
  // newest run.
  EXPECT_EQ(std::filesystem::file_size(saved.written[0]), 4u);
}

TEST_F(ExportTabRunsTest, TheStateMayGoWhileARunIsUnderWay) {
  ExportTabState& state = MakeState();
  gate_->Open();
  state.setModeEnabled(EExportMode::QuiltingRobot, true);
  // The run has posted its result; the state goes before the window's thread takes it up.
  for (int i = 0; i < 10000 && NothingPosted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The queue is watched but not run, so the result exists while the state has not yet taken it up
  // and still counts the run as under way.
  ASSERT_FALSE(NothingPosted());
  EXPECT_TRUE(state.runIsUnderWay());
  // The posted function belongs to the fixture's queue and so outlives the state; it must notice
  // that the state has gone.
  state_.reset();
  // What was posted finds no state.
  RunPosted();
  EXPECT_EQ(processed_, 0);
}

// What makes the run under way stale, and whether a newer run is made then.
struct StaleCase {
  const char* name;
  bool newerRun;
  std::function<void(ExportTabState&, WindowDocument&)> makeStale;
};

TEST_F(ExportTabRunsTest, AStaleRunIsAskedToStopAndLeavesNothing) {
  const StaleCase cases[] = {
      {"a newer run", true, [](ExportTabState& state, WindowDocument&) {
         state.setModeEnabled(EExportMode::CuttingMachine, true);
       }},
      {"a change of the drawing while the tab is hidden", false,
       [](ExportTabState& state, WindowDocument& document) {
         // Leaving the tab first means that the change makes the old run stale without starting a
         // newer one.
         state.exitExportTab();
         KyvSoftware::RorodIdev::g_ntfyDocumentDidChange.Notify(
             document.pdDoc(), DocumentChangeFlags{EDocumentChangeFlag::Objects}, nullptr);
       }},
      {"the state going", false, [](ExportTabState&, WindowDocument&) {}},
  };
  for (const StaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs new promises, since one that was fulfilled cannot be used again.
    auto entered = std::make_shared<std::promise<void>>();
    std::future<void> processing = entered->get_future();
    auto asked = std::make_shared<std::promise<bool>>();
    auto gone = std::make_shared<std::promise<void>>();
    std::future<bool> stopAsked = asked->get_future();
    std::future<void> stoppedRunGone = gone->get_future();
    processed_ = 0;
    ExportTabState& state = MakeState();
    // Replaces the gated maker from MakeState. Its own counter, kept in the function object, makes
    // the first run the one that waits to be stopped and later runs plain counting ones.
    state.setExportMaker([entered, asked, gone, made = std::make_shared<std::atomic<int>>(0)](
                             EExportMode mode, IDocument&, const std::string&) -> std::unique_ptr<IExport> {
      if (++*made == 1) return std::make_unique<StoppableExport>(entered, asked, gone);
      return std::make_unique<CountingExport>(mode, 0);
    });
    state.setModeEnabled(EExportMode::EmbroideryFilled, true);
    // The run must be inside its processing before it is made stale, or there would be nothing to
    // stop.
    ASSERT_EQ(processing.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto start = std::chrono::steady_clock::now();
    c.makeStale(state, document_);
    // The case's function gets a reference and cannot destroy the state, so that case is
    // recognised by its name here. The text has to match the one in the table.
    if (std::string(c.name) == "the state going") state_.reset();
    // Twenty seconds is longer than the ten the run waits by itself, so an answer comes even when
    // no stop was requested, and the next check can report it.
    ASSERT_EQ(stopAsked.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(stopAsked.get());
    // Well under the ten seconds of the run's own limit, so the end came from the request and not
    // from the clock.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Its job is over once its export object went.
    ASSERT_EQ(stoppedRunGone.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    if (c.newerRun) {
      state.waitForRun();
      ASSERT_NE(Shown(), nullptr);
      EXPECT_EQ(Shown()->mode, EExportMode::CuttingMachine);
    } else {
      EXPECT_TRUE(NothingPosted());
      // In the case that destroyed the state, the reference named state is no longer valid and
      // must not be used.
      if (state_) {
        EXPECT_EQ(state.exportObject(), nullptr);
      }
    }
    RunPosted();
    EXPECT_EQ(processed_, c.newerRun ? 1 : 0);
    state_.reset();
  }
}

TEST(BackgroundRunner, JobsWaitingAreReplacedByTheNewestOne) {
  std::vector<int> ran;
  auto gate = std::make_shared<Gate>();
  auto done = std::make_shared<Gate>();
  {
    Runtime::BackgroundRunner runner;
    runner.Submit([gate] { gate->Pass(); });
    // The first job must already be running. Were it still waiting, the next one submitted would
    // replace it and the gate would not be entered.
    gate->WaitForEntered(1);
    // While the first job holds the thread, each submission replaces the one that waits: 2 takes
    // the place of 1, and 3 that of 2.
    runner.Submit([&ran] { ran.push_back(1); });
    runner.Submit([&ran] { ran.push_back(2); });
    runner.Submit([&ran, done] {
      ran.push_back(3);
      done->Open();
    });
    gate->Open();
    // Keeps the runner alive until the third job has run.
    done->WaitForOpen();
  }
  // The vector has no lock of its own, so it is read once the runners have finished.
  Runtime::WaitForAllRunners();
  EXPECT_EQ(ran, std::vector<int>{3});
}

}  // namespace

}  // namespace export_tab_runs_test
