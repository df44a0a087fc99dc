#pragma once
// The Export tab without its widgets: the chosen mode, the export run of that mode over
// the window's drawing, its options and when it is rebuilt. One second after the last
// option change, on a content change of the drawing while the tab is shown, and whenever
// a mode is chosen, it builds again: the drawing and the mode's keys are copied on the
// main thread and the export object is made and processed on a thread of the state's
// own, so that the window stays live; the newest run's result is taken up on the main
// thread, and until then the previous one stays. A run that is no longer the newest, or
// whose state went, is asked to stop and leaves nothing. Saving hands the run the save panel's
// choices. The six mode keys and "exportProcessingSucceeded" are observable (the tab's
// radio buttons and Export button bind to them). Main thread only.
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/BackgroundRunner.h"
#include "core/Binding.h"
#include "core/ExportOptions.h"
#include "core/Scheduler.h"
#include "document/DocumentNotifications.h"
#include "export/run/ExportRun.h"
#include "fundamentals/NotificationCentre.h"
#include "fundamentals/StopRequest.h"

class DocumentCore;

// The option groups a mode shows.
struct ExportOptionGroups {
  bool embroidery = false;
  bool cutting = false;
  bool applique = false;
  bool quilting = false;
  friend bool operator==(const ExportOptionGroups&, const ExportOptionGroups&) = default;
};
ExportOptionGroups OptionGroupsForMode(KyvSoftware::RorodIdev::EExportMode mode);

// [red, green, blue] of 0 to 1 as red << 16 | green << 8 | blue: each component times
// 255.99 (the single-precision constant), below 0 as 0, above 255 as 255, else truncated.
std::int64_t PackEmbroideryRGB(const std::array<double, 3>& rgb);
// The cutting-machine object type of a cutting use: use 0 lines only, 1 lines and fills,
// 2 fills only; any other use as fills only.
std::int64_t CutterMachineObjectTypeFromCutUse(std::int64_t cutUse);
// The best-appearance fabric is for developers: the environment value begins with "1"
// and the event being handled carries Control.
bool BestAppearanceSwitch(const char* environmentValue, bool controlHeld);
// The same with "KYV_PD_ALLOW_BEST_APPEARANCE", read once per process.
bool BestAppearanceAllowed(bool controlHeld);

// The keys of the embroidery modes, in the order they are sent.
KyvSoftware::RorodIdev::ExportRun::ModeKeys SetupExportParamsForEmbroidery(const ExportOptions& options,
                                                                           bool bestAppearance);
// A mode's creation keys, in the order they are sent; none for a mode outside 0 to 5.
KyvSoftware::RorodIdev::ExportRun::ModeKeys ExportCreationParameters(KyvSoftware::RorodIdev::EExportMode mode,
                                                                     const ExportOptions& options,
                                                                     bool bestAppearance);

class ExportTabState : public Runtime::KeyedAccessors {
 public:
  using EExportMode = KyvSoftware::RorodIdev::EExportMode;
  using IDocument = KyvSoftware::RorodIdev::IDocument;
  using ExportRun = KyvSoftware::RorodIdev::ExportRun;
  using ExportRunResult = KyvSoftware::RorodIdev::ExportRunResult;
  using ExportProgress = KyvSoftware::RorodIdev::ExportProgress;
  // Makes the export object of a mode; the state uses the mode's own maker without one.
  using Maker = std::function<std::unique_ptr<KyvSoftware::RorodIdev::IExport>(EExportMode mode, IDocument& document,
                                                                               const std::string& threadRangeId)>;

  static constexpr const char* kProcessingSucceededKey = "exportProcessingSucceeded";
  // The observable key of each mode, by mode value.
  static constexpr const char* kModeKeys[] = {"exportPictureIsEnabled",           "exportEmbroideryFilledIsEnabled",
                                              "exportEmbroideryAppliqueIsEnabled", "exportEmbroideryOutlinesIsEnabled",
                                              "exportQuiltingRobotIsEnabled",      "exportCuttingMachineIsEnabled"};

  // What the state asks of the control panel around it; every function may be empty.
  struct Host {
    // The window's drawing document; null while the panel has none.
    std::function<IDocument*()> coreDocument;
    // The window document; null when it is gone.
    std::function<DocumentCore*()> windowDocument;
    // Makes the panel the canvas's delegate unless the canvas has one.
    std::function<void()> adoptCanvas;
    std::function<void(const ExportOptionGroups&)> showOptionGroups;
    // The event being handled carries Control.
    std::function<bool()> controlHeld;
    std::function<void(const ExportProgress&)> progress;
    // After each build that processed (or tried to).
    std::function<void(const ExportRunResult&)> processed;
    // Called on the run's thread with the processed object the tab will show: what the
    // preview needs worked out beforehand, kept with the run (see preparedPreview).
    std::function<std::shared_ptr<const void>(KyvSoftware::RorodIdev::IExport&)> preparePreview;
    // When a run starts (true) and when its result was taken up or dropped (false).
    std::function<void(bool)> runUnderWay;
    // Has the function called on the main thread soon; called from the run's thread. Without
    // it a result is taken up only by waitForRun.
    std::function<void(std::function<void()>)> postToMainThread;
    // Whether the tab shows when the state is made. A state made with its tab hidden builds
    // nothing for the drawing's changes until the tab is entered.
    bool tabShown = true;
    // Starts the state's thread; the system's when empty (tests make it fail).
    Runtime::BackgroundRunner::ThreadStarter startThread;
  };

  // Observes the drawing documents' changes, the preferences and its options.
  explicit ExportTabState(Host host);
  ExportTabState(const ExportTabState&) = delete;
  ExportTabState& operator=(const ExportTabState&) = delete;
  ~ExportTabState() override;

  EExportMode mode() const { return m_mode; }
  bool modeIsEnabled(EExportMode mode) const { return m_mode == mode; }
  // YES selects the mode and builds its export object. NO for the selected mode selects
  // it again 10 ms later (a click on the chosen radio button rebuilds); NO for another
  // mode changes nothing.
  void setModeEnabled(EExportMode mode, bool enabled);
  // Will-change of the six mode keys now, did-change when the handle goes.
  std::shared_ptr<void> exportStateValueChangerScope();

  void enterExportTab();
  void exitExportTab();
  bool tabActive() const { return m_tabActive; }

  // Drops the export object and builds and processes the mode's again; without force an
  // existing object is kept.
  void createExportObjectWithForceChange(bool force);
  // Writes the options back and rebuilds 1 s after the last of a burst of changes.
  void exportOptionDidChange();
  bool rebuildIsPending() const { return m_rebuild.IsPending(); }

  bool exportProcessingSucceeded() const { return m_processingSucceeded; }
  // A run was started and its result is not taken up yet.
  bool runIsUnderWay() const { return m_runUnderWay; }
  // Blocks until the newest run has finished and takes its result up.
  void waitForRun();
  ExportOptions& options() { return *m_options; }
  const ExportOptions& options() const { return *m_options; }
  // The export object of the mode, for the preview; null when none was made.
  KyvSoftware::RorodIdev::IExport* exportObject() const { return m_run ? m_run->run.Export() : nullptr; }
  // What preparePreview answered for the export object; null when none.
  const std::shared_ptr<const void>& preparedPreview() const;
  // Replaces the makers of the modes (tests watch and answer with it).
  void setExportMaker(Maker maker) { m_maker = std::move(maker); }

  // A save of the current run's files, made and written on the run's thread. The thread
  // that began it answers its questions and shows its progress; every call but those of
  // the run's thread is made on that one. When no thread could start, the save runs on the
  // thread that began it, which cannot wait for its own answer: it is asked there directly.
  class SaveUnderWay {
   public:
    explicit SaveUnderWay(ExportRun::ReplaceQuestion askHere = {});
    bool finished() const;
    // Until answer: the existing file the save asks about replacing.
    KyvSoftware::optional<std::filesystem::path> question() const;
    void answer(KyvSoftware::RorodIdev::EReplaceAnswer answer);
    // The user gave up: nothing more is written, a question is answered Cancel.
    void cancel();
    // Nobody can answer any more (the window went): the save goes on, and a question is
    // answered Cancel, which ends it there as the user's Cancel would.
    void abandon();
    // The newest progress since the last call.
    KyvSoftware::optional<ExportProgress> takeProgress();
    // Blocks until the save asks, reports or finishes, at most the time given.
    void waitForNews(std::chrono::milliseconds most);
    // Once finished.
    ExportRunResult result() const;

    // The run's thread.
    KyvSoftware::RorodIdev::EReplaceAnswer ask(const std::filesystem::path& target);
    void report(const ExportProgress& progress);
    bool stopped() const;
    void finish(ExportRunResult result);

   private:
    const std::thread::id m_beganOn;
    const ExportRun::ReplaceQuestion m_askHere;
    mutable std::mutex m_lock;
    std::condition_variable m_news;
    KyvSoftware::optional<std::filesystem::path> m_question;
    KyvSoftware::optional<KyvSoftware::RorodIdev::EReplaceAnswer> m_answer;
    KyvSoftware::optional<ExportProgress> m_progress;
    bool m_cancelled = false;
    bool m_abandoned = false;
    bool m_finished = false;
    ExportRunResult m_result;
  };

  // While a save run's handle lives, builds and drops wait for its end, so that the
  // object being saved stays.
  std::shared_ptr<void> saveRunScope();
  // Starts saving the current run's files for the chosen path on the run's thread; askHere
  // is the question of a save that must run on this thread (none: such a save replaces nothing).
  std::shared_ptr<SaveUnderWay> beginSave(const std::filesystem::path& chosen,
                                          const KyvSoftware::RorodIdev::ExportSaveValues& values,
                                          const ExportRun::ReplaceQuestion& askHere = {});
  // The same, waited for here: its questions are asked and its progress shown on this thread.
  ExportRunResult save(const std::filesystem::path& chosen, const KyvSoftware::RorodIdev::ExportSaveValues& values,
                       const ExportRun::ReplaceQuestion& askReplace);
  // The newest run's result; a failure when there is none.
  ExportRunResult runResult() const;
  // The preview of the export object; while a save makes its files, the one it showed when
  // the save began, so that the object is not asked from two threads.
  KyvSoftware::optional<KyvSoftware::RorodIdev::IExport::PreviewImage> previewImage();

 private:
  enum class Deferred { None, Rebuild, Drop };

  // One run with the copy of the drawing its export object was made from and may refer to.
  struct Run {
    std::unique_ptr<IDocument> document;
    ExportRun run;
    ExportRunResult result;
    std::shared_ptr<const void> prepared;
  };
  // Where the run's thread leaves its result; shared with the jobs, which may outlive the state.
  struct Finished {
    std::mutex lock;
    std::condition_variable arrived;
    std::uint64_t wanted = 0;  // the generation of the newest run
    std::uint64_t generation = 0;
    std::shared_ptr<Run> run;
    // Asked of the newest run once it is not wanted any more.
    std::shared_ptr<KyvSoftware::StopRequest> stop;
    // Null once the state went, for what was posted before. Main thread only.
    ExportTabState* state = nullptr;
  };

  void documentDidChange(IDocument* document, const KyvSoftware::RorodIdev::DocumentChangeFlags& flags);
  void dropExportObject();
  void build(bool force);
  void startRun(IDocument& document);
  // Only the generation is wanted from now on: an older run under way is asked to stop.
  void want(std::uint64_t generation, std::shared_ptr<KyvSoftware::StopRequest> stop);
  // Leaves the run's result for the main thread, unless a newer run is wanted.
  static void publish(Finished& finished, std::uint64_t generation, std::shared_ptr<Run> run,
                      const std::function<void()>& post);
  // Stops waiting for any run: what one leaves is dropped.
  void forgetRuns();
  void takeUpRun();
  void forgetSave();
  IDocument* CoreDocument() const { return m_host.coreDocument ? m_host.coreDocument() : nullptr; }
  DocumentCore* WindowDocument() const { return m_host.windowDocument ? m_host.windowDocument() : nullptr; }

  Host m_host;
  EExportMode m_mode = EExportMode::Picture;
  std::shared_ptr<Run> m_run;
  std::uint64_t m_generation = 0;
  bool m_runUnderWay = false;
  std::shared_ptr<Finished> m_finished = std::make_shared<Finished>();
  bool m_processingSucceeded = false;
  bool m_tabActive;
  std::unique_ptr<ExportOptions> m_options;
  Maker m_maker;
  int m_saveRuns = 0;
  std::shared_ptr<SaveUnderWay> m_save;  // the last save begun
  std::weak_ptr<Run> m_saveRun;          // the run it saves
  KyvSoftware::optional<KyvSoftware::RorodIdev::IExport::PreviewImage> m_savePreview;
  Deferred m_deferred = Deferred::None;
  Runtime::DelayedCall m_rebuild;
  Runtime::DelayedCall m_reselect;
  Runtime::BackgroundRunner m_runner;
  // Last: its observers go first.
  KyvSoftware::CNotifierBucket m_observerTokens;
};
