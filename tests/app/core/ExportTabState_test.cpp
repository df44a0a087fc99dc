/*
 * Checks how the export tab's state turns a chosen mode and its options into a processed export
 * and, on saving, into files. The free functions that translate options into key lists are
 * compared as text first. The fixture then gives the state a test document, an in-memory
 * preference store, a hand-driven clock and a maker that hands out fake exports, which write what
 * they receive into a shared record. A test triggers a build through a mode, an option or a
 * document notification, advances the clock where a delay applies, and calls Settle before it
 * reads the outcome.
 */
#include "core/ExportTabState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TemporaryWorkingDirectory.h"
#include "TestWindowDocument.h"
#include "core/DocumentCore.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"

namespace export_tab_state_test {

namespace {

using KyvSoftware::RorodIdev::DocumentChangeFlags;
using KyvSoftware::RorodIdev::EDocumentChangeFlag;
using KyvSoftware::RorodIdev::EExportMode;
using KyvSoftware::RorodIdev::ExportParam;
using KyvSoftware::RorodIdev::ExportRun;
using KyvSoftware::RorodIdev::IDocument;
using KyvSoftware::RorodIdev::IExport;
using KyvSoftware::optional;

// The keys as text: "name=value", a bool as YES or NO.
std::vector<std::string> Texts(const ExportRun::ModeKeys& keys) {
  // The order is kept, so comparing two lists also pins the order in which keys are sent. A value
  // holding neither an int nor a bool ends at the equals sign.
  std::vector<std::string> texts;
  for (const auto& [key, value] : keys) {
    std::string text = key + "=";
    if (value.intValue.has_value()) text += std::to_string(*value.intValue);
    // The conditional binds tighter than +=, so the chosen word is what gets appended.
    if (value.boolValue.has_value()) text += *value.boolValue ? "YES" : "NO";
    texts.push_back(text);
  }
  return texts;
}

// Shared by the fixture and the fakes, which hold a reference to it, so the results outlive an
// export that the state has dropped. The maker adds to made and charts and the fake's constructor
// adds to keys, so the three stay in step: keys[1] belongs to the second export made.
struct Record {
  std::vector<EExportMode> made;
  std::vector<std::string> charts;
  std::vector<std::vector<std::string>> keys;  // per export made
  int processed = 0;
  // When false, Process fails, the file bytes come back empty and LastFailure returns a text.
  bool processSucceeds = true;
};

class FakeExport final : public IExport {
 public:
  explicit FakeExport(Record& record) : m_record(record) { record.keys.emplace_back(); }
  bool Process() override {
    ++m_record.processed;
    return m_record.processSucceeds;
  }
  // The first file has no name and the second is named after the base name, so a save has to
  // handle both: the unnamed bytes go to the chosen path, the named ones beside it.
  optional<std::vector<FileBytesAndName>> GetAllFileBytes(const std::string& baseName) override {
    if (!m_record.processSucceeds) return {};
    std::vector<FileBytesAndName> files;
    files.push_back({{'a'}, {}});
    files.push_back({{'b'}, baseName + ".txt"});
    return files;
  }
  void SetParameter(std::string key, ExportParam value) override {
    ExportRun::ModeKeys one;
    one.emplace_back(std::move(key), std::move(value));
    // Writes to the newest list, which is this object's own as long as no later fake has been
    // constructed.
    m_record.keys.back().push_back(Texts(one).front());
  }
  // No preview is offered, yet the tests expect processing to count as succeeded, so success must
  // not hinge on a preview image.
  optional<PreviewImage> GetPreviewImage(bool) override { return {}; }
  std::string LastFailure() const override { return m_record.processSucceeds ? "" : "Nothing to stitch."; }

 private:
  Record& m_record;
};

using WindowDocument = TestWindowDocument;

// The scheduler and the preferences are global, so the fixture swaps them for the length of one
// test. The document and the record are declared before the state because the state reaches them
// through lambdas and references.
class ExportTabStateTest : public testing::Test {
 protected:
  // The call hands back the store it replaces, and keeping that store lets the destructor restore
  // it. The swap happens before the test body runs, so options created there do not see the
  // preferences of the machine.
  ExportTabStateTest() : previous_(Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>())) {
    Runtime::SetMainScheduler(&scheduler_);
  }
  ~ExportTabStateTest() override {
    // The state goes first, while the scheduler and the test preferences are still installed. The
    // scheduler is unset next because scheduler_ is a member about to be destroyed, and a global
    // pointer to it would dangle.
    state_.reset();
    Runtime::SetMainScheduler(nullptr);
    Runtime::SetStandardUserDefaults(std::move(previous_));
  }

  // The host's callbacks capture the fixture and collect their results in groups_ and messages_.
  // The returned reference is good until teardown or another call of MakeState, since either
  // destroys the state behind it.
  ExportTabState& MakeState() {
    ExportTabState::Host host;
    host.coreDocument = [this] { return document_.pdDoc(); };
    host.windowDocument = [this]() -> DocumentCore* { return &document_; };
    host.showOptionGroups = [this](const ExportOptionGroups& groups) { groups_.push_back(groups); };
    host.processed = [this](const ExportTabState::ExportRunResult& result) { messages_.push_back(result.message); };
    state_ = std::make_unique<ExportTabState>(std::move(host));
    state_->setExportMaker([this](EExportMode mode, IDocument&, const std::string& chart) {
      record_.made.push_back(mode);
      record_.charts.push_back(chart);
      return std::make_unique<FakeExport>(record_);
    });
    return *state_;
  }

  // The run's result taken up, as the event loop would.
  void Settle() { state_->waitForRun(); }

  // Goes through the global notification rather than a method of the state, so the state's
  // subscription and its filter by document are exercised too. The document may be null, which one
  // test sends on purpose.
  void ContentChanged(IDocument* document) {
    KyvSoftware::RorodIdev::g_ntfyDocumentDidChange.Notify(document, DocumentChangeFlags{EDocumentChangeFlag::Objects},
                                                           nullptr);
  }

  // Time stands still until a test calls Advance, in seconds, so delays are checked without real
  // waiting.
  Runtime::ManualScheduler scheduler_;
  std::unique_ptr<Runtime::IUserDefaults> previous_;
  WindowDocument document_;
  Record record_;
  std::vector<ExportOptionGroups> groups_;
  std::vector<std::string> messages_;
  std::unique_ptr<ExportTabState> state_;
};

TEST(ExportTabValues, CuttingUseAndColourPacking) {
  EXPECT_EQ(CutterMachineObjectTypeFromCutUse(0), 0);
  EXPECT_EQ(CutterMachineObjectTypeFromCutUse(1), 2);
  EXPECT_EQ(CutterMachineObjectTypeFromCutUse(2), 1);
  // 7 shares the result of 2, so an unlisted use is not passed through unchanged.
  EXPECT_EQ(CutterMachineObjectTypeFromCutUse(7), 1);
  // Red sits in the top byte. Here 0.5 * 255 = 127.5 must come out as 127 (0x7F), while two lines
  // down 0.999 * 255 = 254.745 must come out as 255. Plain truncation would miss the second and
  // rounding halves up would miss the first.
  EXPECT_EQ(PackEmbroideryRGB(std::array<double, 3>{1.0, 0.5, 0.0}), 0xFF7F00);
  // Channels are clamped, so 1.2 gives 0xFF and -0.1 gives 0 instead of disturbing the
  // neighbouring bytes. The NaN on the next line also packs as 0.
  EXPECT_EQ(PackEmbroideryRGB(std::array<double, 3>{1.2, -0.1, 1.0}), 0xFF00FF);
  EXPECT_EQ(PackEmbroideryRGB(std::array<double, 3>{0.0, std::nan(""), 0.999}), 0x0000FF);
}

TEST(ExportTabValues, BestAppearanceNeedsTheSwitchAndControl) {
  EXPECT_TRUE(BestAppearanceSwitch("1", true));
  EXPECT_TRUE(BestAppearanceSwitch("10", true));
  EXPECT_FALSE(BestAppearanceSwitch("1", false));
  EXPECT_FALSE(BestAppearanceSwitch("0", true));
  EXPECT_FALSE(BestAppearanceSwitch("", true));
  // A null pointer is a valid argument and counts as switched off.
  EXPECT_FALSE(BestAppearanceSwitch(nullptr, true));
}

// The line type decides which option feeds the fixed line value: types 0 and 1 take the stitch
// length, 2 sent as 20, and type 2 takes the satin width, 4 sent as 30. The two options therefore
// do not share one factor.
TEST_F(ExportTabStateTest, EmbroideryKeysFollowTheLineType) {
  ExportOptions options;
  options.setEmbroideryRGB(Runtime::DefaultsValue(Runtime::DefaultsValue::Array{1.0, 0.5, 0.0}));
  options.setIdenticalLines(true);
  options.setStitchLength(2);
  options.setSatinWidth(4);
  struct Case {
    std::int64_t lineType;
    const char* value;  // the fixed line value sent, none when empty
  };
  const Case cases[] = {{0, "20"}, {1, "20"}, {2, "30"}, {3, ""}, {-1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineType);
    options.setLineType(c.lineType);
    std::vector<std::string> expected = {"EmbroideryFabricMaterial=1", "ExportOutlineCreationMethod=1",
                                         "ExportOutlineFixedLineColourRGB=" + std::to_string(0xFF7F00),
                                         "ExportOutlineFixedLineType=" + std::to_string(c.lineType)};
    // Types 3 and -1 are still sent as they are but without a value key, leaving four entries
    // instead of five.
    if (*c.value != '\0') expected.push_back(std::string("ExportOutlineFixedLineValue=") + c.value);
    EXPECT_EQ(Texts(SetupExportParamsForEmbroidery(options, false)), expected);
  }
  EXPECT_EQ(Texts(SetupExportParamsForEmbroidery(options, true)).front(), "EmbroideryFabricMaterial=5");
}

TEST_F(ExportTabStateTest, EachModeSendsItsKeysInOrder) {
  ExportOptions options;
  options.setApqMargin(1);
  options.setApqMethod(1);
  options.setQuiltDir(2);
  options.setQuiltAsDrawn(true);
  options.setCutUse(1);
  // None of the embroidery options is set in this test, so these are the defaults: creation method
  // 0, where identical lines gave 1 above, and white as the line colour.
  const std::vector<std::string> embroidery = {"EmbroideryFabricMaterial=1", "ExportOutlineCreationMethod=0",
                                               "ExportOutlineFixedLineColourRGB=" + std::to_string(0xFFFFFF),
                                               "ExportOutlineFixedLineType=1", "ExportOutlineFixedLineValue=10"};
  std::vector<std::string> applique = embroidery;
  // Appliqué extends the embroidery keys, 5 + 3 = 8, which is the count the mode test below
  // expects. A margin option of 1 is sent as 10.
  applique.insert(applique.end(), {"AppliquePieceMargin=10", "AppliqueMethod=1", "AppliqueMatchPlacementLine=YES"});
  EXPECT_EQ(Texts(ExportCreationParameters(EExportMode::Picture, options, false)), std::vector<std::string>{});
  EXPECT_EQ(Texts(ExportCreationParameters(EExportMode::EmbroideryFilled, options, false)), embroidery);
  EXPECT_EQ(Texts(ExportCreationParameters(EExportMode::EmbroideryOutlines, options, false)), embroidery);
  EXPECT_EQ(Texts(ExportCreationParameters(EExportMode::EmbroideryApplique, options, false)), applique);
  EXPECT_EQ(Texts(ExportCreationParameters(EExportMode::QuiltingRobot, options, false)),
            (std::vector<std::string>{"QuiltingAsDrawn=YES", "QuiltingDirection=2"}));
  EXPECT_EQ(Texts(ExportCreationParameters(EExportMode::CuttingMachine, options, false)),
            (std::vector<std::string>{"CutterMachineIncludeHiddenLines=NO", "CutterMachineObjectType=2"}));
  // The value 6 arrives by cast, not by an enumerator's name, and has to give an empty list.
  EXPECT_EQ(Texts(ExportCreationParameters(static_cast<EExportMode>(6), options, false)), std::vector<std::string>{});
}

TEST_F(ExportTabStateTest, ChoosingAModeBuildsAndProcessesItsExportAndShowsItsGroups) {
  ExportTabState& state = MakeState();
  std::vector<std::string> changed;
  // The observer captures a local vector while the state lives on in the fixture, so it must be
  // removed before the test body ends.
  const std::uint32_t id = state.DidChange().AddObserver([&](const std::string& key) { changed.push_back(key); });
  ASSERT_TRUE(state.SetValueForKey("exportEmbroideryAppliqueIsEnabled", Runtime::Value(1.0)));
  // The mode shows at once; the processing key follows the run.
  std::vector<std::string> expected(std::begin(ExportTabState::kModeKeys), std::end(ExportTabState::kModeKeys));
  EXPECT_EQ(changed, expected);
  EXPECT_TRUE(state.runIsUnderWay());
  Settle();
  EXPECT_FALSE(state.runIsUnderWay());
  state.DidChange().RemoveObserver(id);
  EXPECT_EQ(state.mode(), EExportMode::EmbroideryApplique);
  EXPECT_EQ(state.ValueForKey("exportEmbroideryAppliqueIsEnabled"), Runtime::Value(1.0));
  EXPECT_EQ(state.ValueForKey("exportPictureIsEnabled"), Runtime::Value(0.0));
  EXPECT_EQ(record_.made, std::vector<EExportMode>{EExportMode::EmbroideryApplique});
  EXPECT_EQ(record_.processed, 1);
  ASSERT_EQ(record_.keys.size(), 1u);
  EXPECT_EQ(record_.keys[0].size(), 8u);
  EXPECT_TRUE(state.exportProcessingSucceeded());
  EXPECT_EQ(state.ValueForKey(ExportTabState::kProcessingSucceededKey), Runtime::Value(1.0));
  ASSERT_EQ(groups_.size(), 1u);
  EXPECT_EQ(groups_[0], (ExportOptionGroups{true, false, true, false}));
  // Then the one of processing twice (dropped, processed).
  expected.push_back(ExportTabState::kProcessingSucceededKey);
  expected.push_back(ExportTabState::kProcessingSucceededKey);
  EXPECT_EQ(changed, expected);
}

TEST_F(ExportTabStateTest, TheEmbroideryTakesTheChartOfThePreferencesReadEachTime) {
  ExportTabState& state = MakeState();
  Runtime::StandardUserDefaults().Set("exportThreadRangeId", Runtime::DefaultsValue("ma-poly-40"));
  state.setModeEnabled(EExportMode::EmbroideryFilled, true);
  Settle();
  Runtime::StandardUserDefaults().Set("exportThreadRangeId", Runtime::DefaultsValue(""));
  // Choosing the mode that is already chosen still builds anew, which shows that the chart is
  // looked up per build and not remembered by the state.
  state.setModeEnabled(EExportMode::EmbroideryFilled, true);
  Settle();
  EXPECT_EQ(record_.charts, (std::vector<std::string>{"ma-poly-40", "ra-rayon-40"}));
}

TEST_F(ExportTabStateTest, DeselectingTheChosenModeChoosesItAgainTenMillisecondsLater) {
  ExportTabState& state = MakeState();
  state.setModeEnabled(EExportMode::EmbroideryFilled, true);
  Settle();
  ASSERT_EQ(record_.made.size(), 1u);
  state.setModeEnabled(EExportMode::EmbroideryFilled, false);
  // The mode stays chosen during the delay, so there is no moment without a mode.
  EXPECT_TRUE(state.modeIsEnabled(EExportMode::EmbroideryFilled));
  // Another mode's NO is no choice.
  state.setModeEnabled(EExportMode::Picture, false);
  // Steps of 9 ms and 2 ms put the clock on either side of the 10 ms delay.
  scheduler_.Advance(0.009);
  EXPECT_FALSE(state.runIsUnderWay());
  scheduler_.Advance(0.002);
  Settle();
  EXPECT_EQ(record_.made, (std::vector<EExportMode>{EExportMode::EmbroideryFilled, EExportMode::EmbroideryFilled}));
  EXPECT_EQ(state.mode(), EExportMode::EmbroideryFilled);
}

TEST_F(ExportTabStateTest, ABurstOfOptionChangesRebuildsOnceASecondAfterTheLast) {
  ExportTabState& state = MakeState();
  state.setModeEnabled(EExportMode::CuttingMachine, true);
  Settle();
  ASSERT_EQ(record_.made.size(), 1u);
  state.options().setCutUse(1);
  scheduler_.Advance(0.4);
  state.options().setCutAsDrawn(true);
  scheduler_.Advance(0.4);
  state.options().SetValueForKey("cutUse", Runtime::Value(2.0));
  // Written back at once.
  EXPECT_EQ(Runtime::StandardUserDefaults().Get("eo_cutUse"), Runtime::DefaultsValue(2.0));
  // The last change came 0.8 s after the first, so the clock is now 1.79 s past the first but 0.99
  // s past the last. No build yet means that a later change restarts the delay. The next 0.02 s
  // makes it 1.01 s.
  scheduler_.Advance(0.99);
  EXPECT_FALSE(state.runIsUnderWay());
  EXPECT_TRUE(state.rebuildIsPending());
  scheduler_.Advance(0.02);
  Settle();
  ASSERT_EQ(record_.made.size(), 2u);
  // One build carries the whole burst: the hidden lines come from the second change and the object
  // type from the last, where use 2 maps to 1. The use set first would have given 2.
  EXPECT_EQ(record_.keys[1],
            (std::vector<std::string>{"CutterMachineIncludeHiddenLines=YES", "CutterMachineObjectType=1"}));
  EXPECT_FALSE(state.rebuildIsPending());
}

TEST_F(ExportTabStateTest, ContentChangesRebuildWhileShownAndDropWhileHidden) {
  ExportTabState& state = MakeState();
  // Never shown yet, the tab counts as shown: the first mode is built.
  ContentChanged(document_.pdDoc());
  // No Advance is needed, because a content change starts its build without the one-second delay
  // of an option change.
  Settle();
  EXPECT_EQ(record_.made, std::vector<EExportMode>{EExportMode::Picture});
  EXPECT_TRUE(state.exportProcessingSucceeded());
  // A selection change, another document's change and a change without a document do nothing.
  KyvSoftware::RorodIdev::g_ntfyDocumentDidChange.Notify(document_.pdDoc(),
                                                         DocumentChangeFlags{EDocumentChangeFlag::Selection}, nullptr);
  WindowDocument other;
  ContentChanged(other.pdDoc());
  ContentChanged(nullptr);
  EXPECT_FALSE(state.runIsUnderWay());
  EXPECT_EQ(record_.made.size(), 1u);

  // Neither entering nor leaving the tab starts a build while the export still matches the
  // content.
  state.enterExportTab();
  EXPECT_TRUE(document_.docViewSharedState()->isExportTabActive);
  EXPECT_FALSE(state.runIsUnderWay());  // kept
  state.exitExportTab();
  EXPECT_FALSE(document_.docViewSharedState()->isExportTabActive);
  EXPECT_FALSE(state.tabActive());
  EXPECT_NE(state.exportObject(), nullptr);  // kept with its preview

  std::vector<std::string> changed;
  const std::uint32_t id = state.DidChange().AddObserver([&](const std::string& key) { changed.push_back(key); });
  // While the tab is hidden, a change just invalidates: the export is released and the success
  // flag falls with a single notification, but nothing new is made.
  ContentChanged(document_.pdDoc());
  state.DidChange().RemoveObserver(id);
  EXPECT_EQ(changed, std::vector<std::string>{ExportTabState::kProcessingSucceededKey});
  EXPECT_EQ(state.exportObject(), nullptr);
  EXPECT_FALSE(state.exportProcessingSucceeded());
  EXPECT_EQ(record_.made.size(), 1u);

  // This time entering does build, because the hidden change left no export to show.
  state.enterExportTab();
  Settle();
  EXPECT_EQ(record_.made.size(), 2u);
  EXPECT_TRUE(state.exportProcessingSucceeded());
}

TEST_F(ExportTabStateTest, AFailedProcessingKeepsTheObjectAndSaysWhy) {
  record_.processSucceeds = false;
  ExportTabState& state = MakeState();
  state.setModeEnabled(EExportMode::EmbroideryOutlines, true);
  Settle();
  EXPECT_FALSE(state.exportProcessingSucceeded());
  EXPECT_NE(state.exportObject(), nullptr);
  EXPECT_EQ(messages_, std::vector<std::string>{"Nothing to stitch."});
  // A save says it too, and writes nothing.
  const ExportTabState::ExportRunResult saved = state.save("/nonexistent/a.dst", {}, {});
  EXPECT_EQ(saved.message, "Nothing to stitch.");
}

TEST_F(ExportTabStateTest, BuildsWaitForTheSaveRunToEnd) {
  ExportTabState& state = MakeState();
  state.setModeEnabled(EExportMode::Picture, true);
  Settle();
  // Held for an identity check while the save is running. It must not be dereferenced later, since
  // the next build replaces the export.
  IExport* saving = state.exportObject();
  {
    // The token holds builds back for as long as it lives. A content change and a mode choice both
    // arrive meanwhile, and the closing brace releases them as one build, so the total is 2 and
    // not 3.
    const std::shared_ptr<void> run = state.saveRunScope();
    ContentChanged(document_.pdDoc());
    state.setModeEnabled(EExportMode::Picture, true);
    EXPECT_EQ(state.exportObject(), saving);
    EXPECT_FALSE(state.runIsUnderWay());
  }
  Settle();
  EXPECT_EQ(record_.made.size(), 2u);
}

TEST_F(ExportTabStateTest, SavingSendsTheSaveKeysAndWritesTheFiles) {
  // Created first, because the target path is taken from the current directory below.
  TemporaryWorkingDirectory folder;
  ExportTabState& state = MakeState();
  state.setModeEnabled(EExportMode::QuiltingRobot, true);
  Settle();
  KyvSoftware::RorodIdev::ExportSaveValues values;
  values.format = 13;
  values.rasterDpi = 2;
  const std::filesystem::path chosen = std::filesystem::current_path() / "quilt.7kt";
  const ExportTabState::ExportRunResult result = state.save(chosen, values, {});
  ASSERT_TRUE(result.Succeeded()) << result.message;
  // The unnamed file takes the chosen path. The second gets the base name quilt plus .txt in the
  // same folder.
  EXPECT_EQ(result.written, (std::vector<std::filesystem::path>{chosen, chosen.parent_path() / "quilt.txt"}));
  const std::vector<std::string>& keys = record_.keys.back();
  // The build sent 2 quilting keys and the save adds 8 to the same export, so the save keys start
  // at index 2.
  ASSERT_EQ(keys.size(), 10u);
  EXPECT_EQ(keys[2], "ExportFormat=13");
  EXPECT_EQ(keys[4], "ExportRasterDpi=2");
}

}  // namespace

}  // namespace export_tab_state_test
