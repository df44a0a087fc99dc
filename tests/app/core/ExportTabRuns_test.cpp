// The Export tab's runs off the main thread: only the newest run's result is taken up, on
// the main thread; a change during a run starts another on the newer drawing; the state
// may go while a run is under way.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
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
  void Pass() {
    std::unique_lock<std::mutex> guard(m_lock);
    ++m_entered;
    m_changed.notify_all();
    m_changed.wait(guard, [this] { return m_open; });
  }
  void WaitForEntered(int count) {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [&] { return m_entered >= count; });
  }
  void WaitForOpen() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_open; });
  }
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
    files.push_back({std::vector<std::uint8_t>(objects, static_cast<std::uint8_t>(mode)), {}});
    return files;
  }
  void SetParameter(std::string, ExportParam) override {}
  optional<PreviewImage> GetPreviewImage(bool) override { return {}; }
  std::string LastFailure() const override { return {}; }

  const EExportMode mode;
  const std::size_t objects;
};

using WindowDocument = TestWindowDocument;

class ExportTabRunsTest : public testing::Test {
 protected:
  ExportTabRunsTest() : previous_(Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>())) {
    Runtime::SetMainScheduler(&scheduler_);
    ExportTesting::AddRedSquareAndBlueLine(*document_.pdDoc()->RootNode()->Get());
  }
  ~ExportTabRunsTest() override {
    gate_->Open();
    state_.reset();
    Runtime::WaitForAllRunners();
    Runtime::SetMainScheduler(nullptr);
    Runtime::SetStandardUserDefaults(std::move(previous_));
  }

  // The first run waits at the gate; the documents the makers were given are kept.
  ExportTabState& MakeState() {
    ExportTabState::Host host;
    host.coreDocument = [this] { return document_.pdDoc(); };
    host.windowDocument = [this]() -> DocumentCore* { return &document_; };
    host.processed = [this](const ExportTabState::ExportRunResult&) { ++processed_; };
    host.postToMainThread = [this](std::function<void()> function) {
      const std::lock_guard<std::mutex> guard(postedLock_);
      posted_.push_back(std::move(function));
    };
    state_ = std::make_unique<ExportTabState>(std::move(host));
    state_->setExportMaker([gate = gate_, made = made_](EExportMode mode, IDocument& document, const std::string&) {
      if (++*made == 1) gate->Pass();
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

  const CountingExport* Shown() const { return dynamic_cast<const CountingExport*>(state_->exportObject()); }

  Runtime::ManualScheduler scheduler_;
  std::unique_ptr<Runtime::IUserDefaults> previous_;
  WindowDocument document_;
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::shared_ptr<std::atomic<int>> made_ = std::make_shared<std::atomic<int>>(0);
  int processed_ = 0;
  std::mutex postedLock_;
  std::deque<std::function<void()>> posted_;
  std::unique_ptr<ExportTabState> state_;
};

TEST_F(ExportTabRunsTest, TheNewestRunWinsOverAnOlderOneThatFinishesLater) {
  ExportTabState& state = MakeState();
  std::vector<std::string> changed;
  const std::uint32_t id = state.DidChange().AddObserver([&](const std::string& key) { changed.push_back(key); });
  state.setModeEnabled(EExportMode::EmbroideryFilled, true);
  gate_->WaitForEntered(1);
  // The newer choice shows at once while the older run is still under way.
  state.setModeEnabled(EExportMode::CuttingMachine, true);
  EXPECT_TRUE(state.modeIsEnabled(EExportMode::CuttingMachine));
  EXPECT_TRUE(state.runIsUnderWay());
  RunPosted();
  EXPECT_EQ(state.exportObject(), nullptr);
  EXPECT_FALSE(state.exportProcessingSucceeded());
  gate_->Open();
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
  ExportTabState& state = MakeState();
  state.setModeEnabled(EExportMode::Picture, true);
  gate_->WaitForEntered(1);
  // The run works on a copy: the window's drawing changes under it.
  ExportTesting::AddRedSquareAndBlueLine(*document_.pdDoc()->RootNode()->Get());
  KyvSoftware::RorodIdev::g_ntfyDocumentDidChange.Notify(document_.pdDoc(),
                                                         DocumentChangeFlags{EDocumentChangeFlag::Objects}, nullptr);
  gate_->Open();
  // Only the newest result comes on the main thread, through what was posted.
  for (int i = 0; i < 2000 && state.runIsUnderWay(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RunPosted();
  }
  ASSERT_FALSE(state.runIsUnderWay());
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->objects, 4u);
  EXPECT_EQ(processed_, 1);
  // The save writes what the newest run made.
  const TemporaryWorkingDirectory folder;
  const ExportTabState::ExportRunResult saved = state.save(folder.Folder() / "x.svg", {}, {});
  ASSERT_TRUE(saved.Succeeded()) << saved.message;
  ASSERT_EQ(saved.written.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(saved.written[0]), 4u);
}

TEST_F(ExportTabRunsTest, TheStateMayGoWhileARunIsUnderWay) {
  ExportTabState& state = MakeState();
  state.setModeEnabled(EExportMode::QuiltingRobot, true);
  gate_->WaitForEntered(1);
  state_.reset();
  gate_->Open();
  Runtime::WaitForAllRunners();
  // What the run posted before it knew finds no state.
  RunPosted();
  EXPECT_EQ(processed_, 0);
}

TEST(BackgroundRunner, JobsWaitingAreReplacedByTheNewestOne) {
  std::vector<int> ran;
  auto gate = std::make_shared<Gate>();
  auto done = std::make_shared<Gate>();
  {
    Runtime::BackgroundRunner runner;
    runner.Submit([gate] { gate->Pass(); });
    gate->WaitForEntered(1);
    runner.Submit([&ran] { ran.push_back(1); });
    runner.Submit([&ran] { ran.push_back(2); });
    runner.Submit([&ran, done] {
      ran.push_back(3);
      done->Open();
    });
    gate->Open();
    done->WaitForOpen();
  }
  Runtime::WaitForAllRunners();
  EXPECT_EQ(ran, std::vector<int>{3});
}

}  // namespace

}  // namespace export_tab_runs_test
