/*
 * Turns the Export tab's mode and options into an export object made on another thread, and saves
 * it to the user's files. A change of mode, option or drawing leads to build, which copies the
 * drawing and submits a job. The job publishes its run in a record shared under a lock, and
 * takeUpRun adopts it on the main thread. A generation number ties a job to the request it serves,
 * so results of superseded requests are discarded. While a save scope is held, rebuilding,
 * dropping and taking up wait until the last scope ends.
 */
#include "core/ExportTabState.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

#include "core/DocumentCore.h"
#include "core/Preferences.h"
#include "document/IProperties.h"
#include "document/DocumentNotifications.h"
#include "export/cutter/ExportCutter.h"
#include "fundamentals/EnumConverter.h"

namespace {

using KyvSoftware::RorodIdev::EExportMode;
using KyvSoftware::RorodIdev::ExportParam;
using KyvSoftware::RorodIdev::ExportRun;
using KyvSoftware::RorodIdev::IExport;
namespace Keys = KyvSoftware::RorodIdev::ExportKeys;

ExportParam Integer(std::int64_t value) {
  ExportParam param;
  param.clear();
  param.intValue = value;
  return param;
}

ExportParam Truth(bool value) {
  ExportParam param;
  param.clear();
  param.boolValue = value;
  return param;
}

// The constructor turns each index of the key table into a mode by a cast, so the table's order
// has to follow the enum's values.
constexpr std::size_t kModeCount = std::size(ExportTabState::kModeKeys);

// Unsigned on purpose for the range checks: a negative mode would become a huge index and fail the
// same test as one that is too large.
std::size_t ModeIndex(EExportMode mode) { return static_cast<std::size_t>(mode); }

}  // namespace

// The groups shown here have to match the options ExportCreationParameters reads for the mode.
// Applique turns on two groups because its export takes the embroidery parameters as well as its
// own. A value outside the listed modes turns on no group.
ExportOptionGroups OptionGroupsForMode(EExportMode mode) {
  ExportOptionGroups groups;
  switch (mode) {
    case EExportMode::Picture:
      break;
    case EExportMode::EmbroideryFilled:
    case EExportMode::EmbroideryOutlines:
      groups.embroidery = true;
      break;
    case EExportMode::EmbroideryApplique:
      groups.embroidery = true;
      groups.applique = true;
      break;
    case EExportMode::QuiltingRobot:
      groups.quilting = true;
      break;
    case EExportMode::CuttingMachine:
      groups.cutting = true;
      break;
  }
  return groups;
}

// Packs the colour as 0xRRGGBB. For example {1, 0.5, 0} scales to 255.99, 127.995 and 0, which
// become 255, 127 and 0, giving 0xFF7F00.
std::int64_t PackEmbroideryRGB(const std::array<double, 3>& rgb) {
  constexpr double kScale = static_cast<double>(255.99f);
  const auto component = [](double c) -> std::int64_t {
    const double x = c * kScale;
    // NaN fails both comparisons and has no defined conversion to an integer, so it is tested by
    // name. Out-of-range components are clamped, otherwise their bits would spill into the
    // neighbouring colour.
    if (std::isnan(x) || x < 0) return 0;
    if (x > 255) return 255;
    return static_cast<std::int64_t>(x);
  };
  return component(rgb[0]) << 16 | component(rgb[1]) << 8 | component(rgb[2]);
}

std::int64_t CutterMachineObjectTypeFromCutUse(std::int64_t cutUse) {
  using KyvSoftware::RorodIdev::EExportCutterMachineObjectType;
  // (object type, cutting use) pairs; a use not listed is lines and fills.
  static const KyvSoftware::EnumConverter<EExportCutterMachineObjectType, EOCuttingUse> kConverter(
      {{KyvSoftware::RorodIdev::FillsOnly, static_cast<EOCuttingUse>(2)},
       {KyvSoftware::RorodIdev::LinesAndFills, static_cast<EOCuttingUse>(1)},
       {KyvSoftware::RorodIdev::LinesOnly, static_cast<EOCuttingUse>(0)}},
      KyvSoftware::RorodIdev::FillsOnly, static_cast<EOCuttingUse>(2));
  return *kConverter.Backward(static_cast<EOCuttingUse>(cutUse));
}

// Only the first character of the value counts, so "1" and "10" both qualify. The variable alone
// is not enough: Control has to be held too.
bool BestAppearanceSwitch(const char* environmentValue, bool controlHeld) {
  return environmentValue != nullptr && environmentValue[0] == '1' && controlHeld;
}

bool BestAppearanceAllowed(bool controlHeld) {
  // Read from the environment once, at the first call, and copied because the pointer getenv
  // returns may not outlast later changes to the environment. Setting the variable while the
  // program runs has no effect, whereas the Control key is looked at on every call.
  static const std::optional<std::string> value = []() -> std::optional<std::string> {
    const char* text = std::getenv("KYV_PD_ALLOW_BEST_APPEARANCE");
    if (text == nullptr) return std::nullopt;
    return std::string(text);
  }();
  return BestAppearanceSwitch(value ? value->c_str() : nullptr, controlHeld);
}

// Builds the keys shared by the three embroidery modes. The line value is in tenths of a
// millimetre and its meaning depends on the line type: a stitch length for types 0 and 1, a satin
// width for type 2.
ExportRun::ModeKeys SetupExportParamsForEmbroidery(const ExportOptions& options, bool bestAppearance) {
  ExportRun::ModeKeys keys;
  // Best appearance overrides the fabric for this run only; the stored option keeps the user's
  // choice.
  keys.emplace_back(Keys::kEmbroideryFabricMaterial, Integer(bestAppearance ? 5 : options.embroideryFabric()));
  keys.emplace_back(Keys::kOutlineCreationMethod, Integer(options.identicalLines() ? 1 : 0));
  keys.emplace_back(Keys::kOutlineFixedLineColourRGB, Integer(PackEmbroideryRGB(RGBComponents(options.embroideryRGB()))));
  keys.emplace_back(Keys::kOutlineFixedLineType, Integer(options.lineType()));
  // The unsigned cast keeps a negative stored type out of the first branch: -1 becomes
  // 18446744073709551615, matches neither test, and no line value is sent.
  const auto lineType = static_cast<std::uint64_t>(options.lineType());
  if (lineType < 2) {
    keys.emplace_back(Keys::kOutlineFixedLineValue, Integer(options.stitchLengthIn0p1mm()));
  } else if (lineType == 2) {
    keys.emplace_back(Keys::kOutlineFixedLineValue, Integer(options.satinWidthIn0p1mm()));
  }
  return keys;
}

// Applique starts from the embroidery keys and appends its own, so a change to
// SetupExportParamsForEmbroidery reaches it too. Picture sends no keys.
ExportRun::ModeKeys ExportCreationParameters(EExportMode mode, const ExportOptions& options, bool bestAppearance) {
  ExportRun::ModeKeys keys;
  switch (mode) {
    case EExportMode::Picture:
      break;
    case EExportMode::EmbroideryFilled:
    case EExportMode::EmbroideryOutlines:
      keys = SetupExportParamsForEmbroidery(options, bestAppearance);
      break;
    case EExportMode::EmbroideryApplique:
      keys = SetupExportParamsForEmbroidery(options, bestAppearance);
      keys.emplace_back(Keys::kAppliquePieceMargin, Integer(options.appliqueMarginIn0p1mm()));
      keys.emplace_back(Keys::kAppliqueMethod, Integer(options.apqMethod()));
      keys.emplace_back(Keys::kAppliqueMatchPlacementLine, Truth(options.apqMatchPlacementLine()));
      break;
    case EExportMode::QuiltingRobot:
      keys.emplace_back(Keys::kQuiltingAsDrawn, Truth(options.quiltAsDrawn()));
      keys.emplace_back(Keys::kQuiltingDirection, Integer(options.quiltDir()));
      break;
    case EExportMode::CuttingMachine:
      keys.emplace_back(Keys::kCutterMachineIncludeHiddenLines, Truth(options.cutAsDrawn()));
      keys.emplace_back(Keys::kCutterMachineObjectType, Integer(CutterMachineObjectTypeFromCutUse(options.cutUse())));
      break;
  }
  return keys;
}

// The later initialisers read m_host, not the moved-from argument, so m_host has to be declared
// before m_tabActive and m_runner in the class.
ExportTabState::ExportTabState(Host host)
    : m_host(std::move(host)),
      m_tabActive(m_host.tabShown),
      m_options(std::make_unique<ExportOptions>()),
      m_runner(m_host.startThread) {
  // Callbacks posted by jobs reach this object only through this pointer, which the destructor
  // clears. The record itself is shared with the jobs and may outlive the object.
  m_finished->state = this;
  for (std::size_t i = 0; i < kModeCount; ++i) {
    const auto mode = static_cast<EExportMode>(i);
    AddKey(kModeKeys[i], [this, mode] { return Runtime::Value(modeIsEnabled(mode) ? 1.0 : 0.0); },
           [this, mode](const Runtime::Value& value) {
             const double* number = Runtime::NumberOf(value);
             if (number == nullptr) return false;
             setModeEnabled(mode, *number != 0.0);
             return true;
           });
  }
  AddKey(kProcessingSucceededKey, [this] { return Runtime::Value(m_processingSucceeded ? 1.0 : 0.0); });

  m_observerTokens.AddObserver(
      [this](IDocument* document, const KyvSoftware::RorodIdev::DocumentChangeFlags& flags, void*) {
        documentDidChange(document, flags);
      },
      KyvSoftware::RorodIdev::g_ntfyDocumentDidChange);
  // The observer does not ask which preference changed; it drops the length lists on every notice,
  // and the next read builds them again.
  m_observerTokens.AddObserver([this](const KyvSoftware::RorodIdev::Preferences&) { m_options->bumpValueArrays(); },
                               KyvSoftware::RorodIdev::g_prefsChangesNotify);
  // The option controls edit the options; each stored change is an option change.
  m_observerTokens.AddObserver(
      [this](const std::string& key) {
        // exportOptionDidChange itself announces the two line-type tests. Their keys are not in
        // the stored list, so those announcements end here instead of triggering another save and
        // rebuild.
        for (const char* stored : ExportOptions::kStoredKeys) {
          if (key == stored) {
            exportOptionDidChange();
            return;
          }
        }
      },
      m_options->DidChange());
}

ExportTabState::~ExportTabState() {
  // A save under way writes what needs no question; nobody is left to answer one.
  if (m_save) m_save->abandon();
  // A run under way stops soon and unseen on its thread, with its own copy of the drawing.
  m_finished->state = nullptr;
  want(++m_generation, nullptr);
}

// Replaces the wanted generation in one locked step: a run that arrived but was not taken up is
// discarded, the previous job is asked to stop, and the new request is kept for the next call.
// Passing no stop request with a fresh generation means that no job's result is wanted.
void ExportTabState::want(std::uint64_t generation, std::shared_ptr<KyvSoftware::StopRequest> stop) {
  const std::lock_guard<std::mutex> guard(m_finished->lock);
  m_finished->wanted = generation;
  m_finished->run.reset();
  if (m_finished->stop) m_finished->stop->Request();
  m_finished->stop = std::move(stop);
}

// Covers all mode keys, because turning one mode on turns another off. The returned pointer is
// null, but its deleter still runs when the last copy goes, and that is what ends the
// announcements.
std::shared_ptr<void> ExportTabState::exportStateValueChangerScope() {
  std::vector<std::shared_ptr<void>> handles;
  for (const char* key : kModeKeys) handles.push_back(Runtime::MakeKeyValueChanger(*this, key));
  // Did-change in the order of the keys, as will-change went.
  return std::shared_ptr<void>(nullptr, [handles = std::move(handles)](void*) mutable {
    for (std::shared_ptr<void>& handle : handles) handle.reset();
  });
}

// Exactly one mode is current, so switching modes means enabling the new one. Turning off the
// current mode does not clear it but schedules its re-enabling, which announces the keys again and
// forces a rebuild. Turning off any other mode does nothing.
void ExportTabState::setModeEnabled(EExportMode mode, bool enabled) {
  if (ModeIndex(mode) >= kModeCount) return;
  if (!enabled) {
    if (mode != m_mode) return;
    m_reselect.Schedule(0.010, [this, mode] { setModeEnabled(mode, true); });
    return;
  }
  // Opened before m_mode changes, so that will-change is announced while the old mode can still be
  // read.
  const std::shared_ptr<void> scope = exportStateValueChangerScope();
  m_mode = mode;
  createExportObjectWithForceChange(true);
}

void ExportTabState::enterExportTab() {
  if (DocumentCore* document = WindowDocument()) document->enterExportTab();
  // Set before the build, because startRun reads it to decide whether the job also makes the
  // preview.
  m_tabActive = true;
  const std::shared_ptr<void> change = Runtime::MakeKeyValueChanger(*this, kProcessingSucceededKey);
  if (m_host.adoptCanvas) m_host.adoptCanvas();
  createExportObjectWithForceChange(false);
}

void ExportTabState::exitExportTab() {
  if (DocumentCore* document = WindowDocument()) document->exitExportTab();
  m_tabActive = false;
}

// Reacts only to changes of objects in this window's own drawing. With the tab shown the object is
// rebuilt; with it hidden the object is just dropped, and the next entry to the tab builds a fresh
// one.
void ExportTabState::documentDidChange(IDocument* document, const KyvSoftware::RorodIdev::DocumentChangeFlags& flags) {
  if (document == nullptr) return;
  DocumentCore* window = WindowDocument();
  if (window == nullptr || window->pdDoc() != document) return;
  if (!flags.Contains(KyvSoftware::RorodIdev::EDocumentChangeFlag::Objects)) return;
  if (m_tabActive) {
    createExportObjectWithForceChange(true);
    return;
  }
  if (m_saveRuns > 0) {
    // The latest request wins: a drop noted here replaces a rebuild noted earlier in the same
    // save.
    m_deferred = Deferred::Drop;
    return;
  }
  // Done before the drop, so that a job still working from the old drawing cannot deliver its
  // object afterwards.
  forgetRuns();
  dropExportObject();
}

void ExportTabState::dropExportObject() {
  const std::shared_ptr<void> change = Runtime::MakeKeyValueChanger(*this, kProcessingSucceededKey);
  // An unfinished save stays known here, since its job still holds the run and goes on writing.
  if (m_save && m_save->finished()) forgetSave();
  // A large export object takes a while to free: not on the main thread.
  // The moved pointer is left empty.
  m_runner.Release(std::move(m_run));
  m_processingSucceeded = false;
}

void ExportTabState::createExportObjectWithForceChange(bool force) {
  if (m_saveRuns > 0) {
    // The run being saved stays; the build follows the save.
    m_deferred = Deferred::Rebuild;
    return;
  }
  build(force);
}

// Without force, an existing object or a run under way is kept and only the tab is refreshed. With
// no drawing, or a mode out of range, runs and object are both discarded.
void ExportTabState::build(bool force) {
  // A run under way counts as the object it will bring.
  if (force || (m_run == nullptr && !m_runUnderWay)) {
    if (ModeIndex(m_mode) < kModeCount) {
      // The groups follow the mode also without a drawing.
      if (m_host.showOptionGroups) m_host.showOptionGroups(OptionGroupsForMode(m_mode));
      if (IDocument* document = CoreDocument()) {
        startRun(*document);
        // The tab is not refreshed yet; takeUpRun does that when the object arrives.
        return;
      }
    }
    forgetRuns();
    dropExportObject();
  }
  if (DocumentCore* window = WindowDocument()) window->bumpExportTab();
}

// Advancing the generation without submitting a job makes whatever is still in progress unwanted.
// The host hears that the run ended only if it had been told that one began.
void ExportTabState::forgetRuns() {
  want(++m_generation, nullptr);
  if (std::exchange(m_runUnderWay, false) && m_host.runUnderWay) m_host.runUnderWay(false);
}

// Everything the job needs from the window, options and preferences is gathered here on the
// calling thread, so the job never reads state that the user may be changing.
void ExportTabState::startRun(IDocument& document) {
  // The run's own drawing, copied here as the window's drawing is now: the export object
  // may refer to it for as long as it lives, and the window's drawing changes meanwhile.
  auto copy = KyvSoftware::RorodIdev::MakeDocument();
  copy->RootNode()->Set(document.RootNode()->CloneAndFinalise());
  copy->Properties()->SetDocumentSize(document.Properties()->GetDocumentSize());
  const bool best = BestAppearanceAllowed(m_host.controlHeld && m_host.controlHeld());
  ExportRun::ModeKeys keys = ExportCreationParameters(m_mode, *m_options, best);
  std::string chart = KyvSoftware::RorodIdev::Preferences().ExportThreadRangeId();
  // The preview is made with the object, unless the tab does not show it.
  const bool preview = m_tabActive;

  const std::uint64_t generation = ++m_generation;
  auto stop = std::make_shared<KyvSoftware::StopRequest>();
  // Has to come before Submit: a job that started first would find another generation wanted and
  // return without a result.
  want(generation, stop);
  // A restart during a run leaves the host's under-way state on, so it is told once when the first
  // run begins and once when the last one ends.
  const bool wasUnderWay = std::exchange(m_runUnderWay, true);
  if (m_host.progress) m_host.progress(ExportProgress{"processing", 0, 0, {}});
  if (!wasUnderWay && m_host.runUnderWay) m_host.runUnderWay(true);

  // The callback captures the shared record and not this object, because it may run after the
  // object is gone. Without a postToMainThread function, a finished run is taken up only by
  // waitForRun or at the end of a save.
  std::function<void()> post;
  if (m_host.postToMainThread) {
    post = [postToMainThread = m_host.postToMainThread, finished = m_finished] {
      postToMainThread([finished] {
        if (finished->state != nullptr) finished->state->takeUpRun();
      });
    };
  }
  ExportRun::Maker maker;
  if (m_maker) {
    maker = [mode = m_mode, made = m_maker](IDocument& doc, const std::string& threadRangeId) {
      return made(mode, doc, threadRangeId);
    };
  }
  auto run = std::make_shared<Run>();
  run->document = std::move(copy);
  // A job that throws where nothing catches is a failed run with its reason.
  auto failed = [generation, finished = m_finished, post](const std::string& reason) {
    auto run = std::make_shared<Run>();
    run->result.outcome = KyvSoftware::RorodIdev::EExportRunOutcome::Failed;
    run->result.message = "The export failed: " + reason;
    publish(*finished, generation, std::move(run), post);
  };
  m_runner.Submit(
      [run, mode = m_mode, maker = std::move(maker), keys = std::move(keys), chart = std::move(chart), preview,
       prepare = m_host.preparePreview, generation, finished = m_finished, stop = std::move(stop),
       post]() mutable {
        {
          // A newer run is wanted already: this one is not worth making.
          const std::lock_guard<std::mutex> guard(finished->lock);
          if (finished->wanted != generation) return;
        }
        // The export's steps look at the request between them.
        const KyvSoftware::StopRequestScope scope(stop);
        run->result = maker ? run->run.Start(maker, *run->document, chart, keys)
                            : run->run.Start(mode, *run->document, chart, keys);
        if (preview && run->run.Export() != nullptr) {
          // The run's result is already set, so a preview that throws does not turn a successful
          // export into a failed one.
          try {
            run->run.Export()->GetPreviewImage(false);
            if (prepare) run->prepared = prepare(*run->run.Export());
          } catch (...) {
            // The canvas asks again and gets the same answer.
          }
        }
        publish(*finished, generation, std::move(run), post);
      },
      std::move(failed));
}

// Called on the job's thread. The wanted generation is compared again here because it may have
// moved on while the job worked: a job of generation 4 that ends after 5 was requested leaves no
// trace.
void ExportTabState::publish(Finished& finished, std::uint64_t generation, std::shared_ptr<Run> run,
                             const std::function<void()>& post) {
  {
    const std::lock_guard<std::mutex> guard(finished.lock);
    if (finished.wanted != generation) return;
    finished.generation = generation;
    finished.run = std::move(run);
    // Under the lock: once the run is not wanted, or the state went, nothing more is posted.
    if (post) post();
  }
  finished.arrived.notify_all();
}

// The static empty pointer gives callers something to refer to when there is no run. The reference
// otherwise points into the current run, so it must not be kept across a rebuild or drop.
const std::shared_ptr<const void>& ExportTabState::preparedPreview() const {
  static const std::shared_ptr<const void> kNone;
  return m_run ? m_run->prepared : kNone;
}

// Blocks until the job of the current generation has published. The callback posted for the same
// run comes later, finds the run already taken and returns. During a save the run is waited for
// but not adopted.
void ExportTabState::waitForRun() {
  if (!m_runUnderWay) return;
  {
    std::unique_lock<std::mutex> guard(m_finished->lock);
    m_finished->arrived.wait(guard, [this] { return m_finished->run && m_finished->generation == m_generation; });
  }
  takeUpRun();
}

// May be called more than once for the same run: the first call moves it out of the record and
// later ones return at the empty check.
void ExportTabState::takeUpRun() {
  // A save holds the object it writes; the newer one follows the save.
  if (m_saveRuns > 0) return;
  std::shared_ptr<Run> run;
  {
    const std::lock_guard<std::mutex> guard(m_finished->lock);
    if (!m_finished->run || m_finished->generation != m_generation) return;
    run = std::move(m_finished->run);
  }
  {
    // Spans both the drop and the new assignment, so the final did-change comes when the new
    // object and its success flag are in place.
    const std::shared_ptr<void> change = Runtime::MakeKeyValueChanger(*this, kProcessingSucceededKey);
    dropExportObject();
    m_run = std::move(run);
    m_processingSucceeded = m_run->run.ProcessingSucceeded();
  }
  m_runUnderWay = false;
  if (m_host.runUnderWay) m_host.runUnderWay(false);
  if (m_host.processed) m_host.processed(m_run->result);
  if (DocumentCore* window = WindowDocument()) window->bumpExportTab();
}

// The choice is stored at once, but the slower rebuild is delayed. It reads the options when it
// fires, so it includes changes made in the meantime.
void ExportTabState::exportOptionDidChange() {
  m_options->synchronizeToDefaults();
  m_options->bumpSynthesizedValues();
  m_rebuild.Schedule(1.0, [this] { createExportObjectWithForceChange(true); });
}

// Scopes may overlap: with two held, releasing the first lowers the count to 1 and does nothing,
// and releasing the second carries out what was deferred. The handle refers to this object by
// plain pointer, so it has to be released first.
std::shared_ptr<void> ExportTabState::saveRunScope() {
  ++m_saveRuns;
  return std::shared_ptr<void>(nullptr, [this](void*) {
    if (--m_saveRuns > 0) return;
    const Deferred deferred = std::exchange(m_deferred, Deferred::None);
    if (deferred == Deferred::Rebuild) {
      build(true);
    } else if (deferred == Deferred::Drop) {
      forgetRuns();
      dropExportObject();
    } else {
      // A run that arrived during the save was refused then, and its posted call is spent, so it
      // is adopted here.
      takeUpRun();
    }
  });
}

ExportTabState::SaveUnderWay::SaveUnderWay(ExportRun::ReplaceQuestion askHere)
    : m_beganOn(std::this_thread::get_id()), m_askHere(std::move(askHere)) {}

bool ExportTabState::SaveUnderWay::finished() const {
  const std::lock_guard<std::mutex> guard(m_lock);
  return m_finished;
}

// Empty as soon as an answer is given, even if the waiting job has not woken yet, so that the user
// is not asked the same thing twice.
KyvSoftware::optional<std::filesystem::path> ExportTabState::SaveUnderWay::question() const {
  const std::lock_guard<std::mutex> guard(m_lock);
  return m_answer ? KyvSoftware::optional<std::filesystem::path>() : m_question;
}

// The first answer stands; a second one, or one without an open question, is ignored.
void ExportTabState::SaveUnderWay::answer(KyvSoftware::RorodIdev::EReplaceAnswer answer) {
  {
    const std::lock_guard<std::mutex> guard(m_lock);
    if (!m_question || m_answer) return;
    m_answer = answer;
  }
  m_news.notify_all();
}

// Also settles an open question as Cancel, even if an answer was given that the job has not read
// yet.
void ExportTabState::SaveUnderWay::cancel() {
  {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_cancelled = true;
  }
  m_news.notify_all();
}

// Unlike cancel, this leaves stopped() false: the job carries on, and each question it asks from
// its own thread is refused without waiting.
void ExportTabState::SaveUnderWay::abandon() {
  {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_abandoned = true;
  }
  m_news.notify_all();
}

KyvSoftware::optional<ExportTabState::ExportProgress> ExportTabState::SaveUnderWay::takeProgress() {
  const std::lock_guard<std::mutex> guard(m_lock);
  KyvSoftware::optional<ExportProgress> taken = std::move(m_progress);
  // A moved-from optional still counts as holding a value, so without the reset waitForNews would
  // return at once every time.
  m_progress.reset();
  return taken;
}

// Tests the state before sleeping, so news that came before the call is not missed. It may also
// return with no news once the time is up.
void ExportTabState::SaveUnderWay::waitForNews(std::chrono::milliseconds most) {
  std::unique_lock<std::mutex> guard(m_lock);
  m_news.wait_for(guard, most, [this] { return m_finished || m_progress || (m_question && !m_answer); });
}

ExportTabState::ExportRunResult ExportTabState::SaveUnderWay::result() const {
  const std::lock_guard<std::mutex> guard(m_lock);
  return m_result;
}

KyvSoftware::RorodIdev::EReplaceAnswer ExportTabState::SaveUnderWay::ask(const std::filesystem::path& target) {
  using KyvSoftware::RorodIdev::EReplaceAnswer;
  // Nobody else could answer: the thread that would is this one.
  if (std::this_thread::get_id() == m_beganOn) {
    if (stopped() || !m_askHere) return EReplaceAnswer::Cancel;
    return m_askHere(target);
  }
  // The wait has no time limit, so whoever began the save has to watch question() and answer,
  // cancel or abandon; otherwise the job stays blocked here.
  std::unique_lock<std::mutex> guard(m_lock);
  m_question = target;
  m_answer.reset();
  m_news.notify_all();
  m_news.wait(guard, [this] { return m_answer || m_cancelled || m_abandoned; });
  const EReplaceAnswer answer = m_answer && !m_cancelled ? *m_answer : EReplaceAnswer::Cancel;
  m_question.reset();
  m_answer.reset();
  return answer;
}

// Keeps only the latest report; a reader slower than the job skips the ones between.
void ExportTabState::SaveUnderWay::report(const ExportProgress& progress) {
  {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_progress = progress;
  }
  m_news.notify_all();
}

bool ExportTabState::SaveUnderWay::stopped() const {
  const std::lock_guard<std::mutex> guard(m_lock);
  return m_cancelled;
}

// Result and flag change under one lock, so a caller that sees finished() true reads the complete
// result.
void ExportTabState::SaveUnderWay::finish(ExportRunResult result) {
  {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_result = std::move(result);
    m_finished = true;
  }
  m_news.notify_all();
}

// Returns without waiting for a submitted job. It does not itself hold back rebuilds; save takes a
// saveRunScope for that before calling it.
std::shared_ptr<ExportTabState::SaveUnderWay> ExportTabState::beginSave(
    const std::filesystem::path& chosen, const KyvSoftware::RorodIdev::ExportSaveValues& values,
    const ExportRun::ReplaceQuestion& askHere) {
  auto save = std::make_shared<SaveUnderWay>(askHere);
  if (!m_run) {
    save->finish(ExportRun().Save(chosen, values, {}));
    return save;
  }
  // What the canvas shows meanwhile, asked now: the object is busy on the run's thread.
  forgetSave();
  if (IExport* object = m_run->run.Export()) m_savePreview = object->GetPreviewImage(false);
  m_save = save;
  // A weak reference: it identifies the run being saved without keeping its object alive after the
  // job is done.
  m_saveRun = m_run;
  // The job holds the run: the object and its drawing stay whatever the window does, and
  // the program's end waits for the user's files.
  m_runner.Submit([run = m_run, save, chosen, values, hold = Runtime::HoldProgramEnd()] {
    ExportRunResult result;
    // Exceptions are turned into a failed result here because finish has to be reached on every
    // path; save() would otherwise loop without end.
    try {
      result = run->run.Save(
          chosen, values, [&save](const std::filesystem::path& target) { return save->ask(target); },
          [&save](const ExportProgress& progress) { save->report(progress); }, [&save] { return save->stopped(); });
    } catch (const std::exception& error) {
      result.outcome = KyvSoftware::RorodIdev::EExportRunOutcome::Failed;
      result.message = std::string("The export failed: ") + error.what();
    } catch (...) {
      result.outcome = KyvSoftware::RorodIdev::EExportRunOutcome::Failed;
      result.message = "The export failed: an unexpected error occurred.";
    }
    save->finish(std::move(result));
  });
  return save;
}

// Runs the whole save while the caller waits, passing on progress and questions between waits of
// at most 100 milliseconds. Without an askReplace function, existing files are answered with
// Cancel.
ExportTabState::ExportRunResult ExportTabState::save(const std::filesystem::path& chosen,
                                                     const KyvSoftware::RorodIdev::ExportSaveValues& values,
                                                     const ExportRun::ReplaceQuestion& askReplace) {
  // Taken before beginSave and released after the result has been read, so a deferred rebuild
  // starts only once the save is over.
  const std::shared_ptr<void> scope = saveRunScope();
  const std::shared_ptr<SaveUnderWay> save = beginSave(chosen, values, askReplace);
  while (!save->finished()) {
    save->waitForNews(std::chrono::milliseconds(100));
    if (KyvSoftware::optional<ExportProgress> progress = save->takeProgress()) {
      if (m_host.progress) m_host.progress(*progress);
    }
    if (KyvSoftware::optional<std::filesystem::path> target = save->question()) {
      save->answer(askReplace ? askReplace(*target) : KyvSoftware::RorodIdev::EReplaceAnswer::Cancel);
    }
  }
  return save->result();
}

void ExportTabState::forgetSave() {
  // Its picture goes with it, not only its flag.
  m_savePreview = KyvSoftware::optional<IExport::PreviewImage>();
  m_save.reset();
  m_saveRun.reset();
}

// Reports how making the current object went, not how a save of it went.
ExportTabState::ExportRunResult ExportTabState::runResult() const {
  if (m_run) return m_run->result;
  ExportRunResult none;
  none.outcome = KyvSoftware::RorodIdev::EExportRunOutcome::Failed;
  none.message = "There is no export to save.";
  return none;
}

// While the current run is being saved, its object is in use on another thread, so the picture
// kept by beginSave is returned. Once that save has finished, or a different run is current, the
// kept picture is dropped and the object is asked directly.
KyvSoftware::optional<KyvSoftware::RorodIdev::IExport::PreviewImage> ExportTabState::previewImage() {
  IExport* object = exportObject();
  if (object == nullptr) return {};
  if (m_save) {
    // A save that never started (cancelled, its job replaced) holds an older run.
    if (m_saveRun.lock() == m_run && !m_save->finished()) return m_savePreview;
    forgetSave();
  }
  return object->GetPreviewImage(false);
}
