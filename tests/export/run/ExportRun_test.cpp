/*
 * Drives ExportRun through making, processing and saving, mostly with a fake export object whose
 * answers each test sets, and checks the outcome, the message and what lies on disk. FakeRun hands
 * the run a maker that builds the fake. The fake's calls, the progress steps and the replace
 * questions all append to one shared log, so their order across these sources can be compared as a
 * list of strings. A test starts the run first and saves afterwards, since a save works on the
 * object that the start left behind. Files go into a scratch folder made for the test.
 */
#include "export/run/ExportRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "export/ExportTestDrawings.h"
#include "export/run/RunTestSupport.h"

namespace KyvSoftware::RorodIdev {
namespace export_run_test {
namespace {

using ExportTesting::Bool;
using ExportTesting::Int;
using RunTesting::Bytes;
using RunTesting::BytesOf;
using RunTesting::ScratchFolder;
namespace fs = std::filesystem;
using Files = std::vector<IExport::FileBytesAndName>;

// Everything the run did to the export object and told the user, in order.
struct Log {
  // Holds entries such as "Process", "ExportFormat=6", "progress processing" and "ask rose.dst".
  // The tests compare these strings exactly, so a change of their wording here has to be made in
  // the expectations as well.
  std::vector<std::string> events;
  std::vector<std::string> baseNames;
  std::string threadRangeId;
};

// An export whose answers the test sets; it writes every call into the log.
class FakeExport : public IExport {
 public:
  // The fake keeps a reference to the log, so the log has to outlive it.
  explicit FakeExport(Log& log) : m_log(log) {}

  // By default processing succeeds and files is absent. An absent list is not the same as an empty
  // one: the optional without a value is how the fake says that it has no files to give.
  bool processResult = true;
  optional<Files> files;
  std::string failure;
  bool throwInProcess = false;
  bool throwInFiles = false;
  bool throwOther = false;  // throws what is no standard exception

  bool Process() override {
    // Logged before anything can throw, so a call that fails is still on record.
    m_log.events.push_back("Process");
    if (throwInProcess) throw std::runtime_error("out of thread");
    // The presence of files chooses where the odd exception comes from. Without a list it is
    // thrown here; with a list, even an empty one, processing passes and GetAllFileBytes throws
    // instead.
    if (throwOther && !files) throw 7;
    return processResult;
  }
  optional<Files> GetAllFileBytes(const std::string& baseName) override {
    m_log.events.push_back("GetAllFileBytes");
    m_log.baseNames.push_back(baseName);
    if (throwInFiles) throw std::runtime_error("out of bytes");
    if (throwOther) throw 8;
    return files;
  }
  void SetParameter(std::string key, ExportParam value) override {
    // Builds "key=value": Int(3) under EmbroideryFabricMaterial becomes
    // "EmbroideryFabricMaterial=3", and a Bool becomes "true" or "false". For a string only the
    // word "text" is logged, not its content.
    std::string event = key + "=";
    if (value.intValue) event += std::to_string(*value.intValue);
    if (value.boolValue) event += *value.boolValue ? "true" : "false";
    if (value.stringValue) event += "text";
    m_log.events.push_back(event);
  }
  optional<PreviewImage> GetPreviewImage(bool) override { return {}; }
  std::string LastFailure() const override { return failure; }
  std::vector<std::string> LastWarnings() const override { return warnings; }
  std::vector<std::string> warnings;

 private:
  Log& m_log;
};

// Leaving out the name makes a file that the run saves under the name the user chose; a given name
// places it beside that one.
IExport::FileBytesAndName File(const std::string& text, optional<std::string> name = {}) {
  return IExport::FileBytesAndName{BytesOf(text), std::move(name)};
}

// A run over a fake export, with the log of what happened.
struct FakeRun {
  // Declared before run so that it is destroyed after it: the run owns the fake export, and the
  // fake refers to this log.
  Log log;
  // Not an owner. It points at the export made last, and the tests use it to compare with Export()
  // or to change answers between saves.
  FakeExport* fake = nullptr;
  ExportRun run;
  std::unique_ptr<IDocument> document = MakeDocument();

  ExportRunResult Start(std::string chart = {}, const ExportRun::ModeKeys& keys = {},
                        const std::function<void(FakeExport&)>& setUp = {}) {
    // The maker captures by reference, including arguments of this call, so it must not be called
    // once Start has returned. setUp runs before the run receives the object, which puts the
    // test's answers in place before the first key or Process arrives.
    auto maker = [&](IDocument&, const std::string& threadRangeId) -> std::unique_ptr<IExport> {
      log.threadRangeId = threadRangeId;
      auto made = std::make_unique<FakeExport>(log);
      fake = made.get();
      if (setUp) setUp(*made);
      return made;
    };
    return run.Start(maker, *document, std::move(chart), keys, Progress());
  }

  // The file name is added only when the step has one: "progress processing" against "progress
  // file 1 of 2 rose.pes".
  ExportRun::ProgressCallback Progress() {
    return [this](const ExportProgress& step) {
      std::string event = "progress " + step.text;
      if (!step.fileName.empty()) event += " " + step.fileName;
      log.events.push_back(event);
    };
  }

  // A save that records every question and gives the one answer.
  ExportRunResult Save(const fs::path& chosen, EReplaceAnswer answer = EReplaceAnswer::Cancel,
                       const ExportSaveValues& values = {}) {
    // The question is logged with the file name alone, so the scratch folder's path stays out of
    // the expected strings. The default answer is Cancel, so a test that means to replace files
    // has to say so.
    return run.Save(
        chosen, values,
        [this, answer](const fs::path& target) {
          log.events.push_back("ask " + target.filename().string());
          return answer;
        },
        Progress());
  }

  // Starts at the first match and runs to the end of the log. An event that never happened gives
  // an empty list, so a caller that uses back() relies on the event being there.
  std::vector<std::string> EventsFrom(const std::string& first) const {
    auto at = std::find(log.events.begin(), log.events.end(), first);
    return std::vector<std::string>(at, log.events.end());
  }
};

TEST(ExportRun, ModeKeysInOrderThenProgressThenOneProcess) {
  FakeRun fake;
  const ExportRun::ModeKeys keys = {{ExportKeys::kEmbroideryFabricMaterial, Int(3)},
                                    {ExportKeys::kOutlineCreationMethod, Int(1)},
                                    {ExportKeys::kAppliqueMatchPlacementLine, Bool(true)}};
  const ExportRunResult result = fake.Start("", keys);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_TRUE(fake.run.ProcessingSucceeded());
  EXPECT_EQ(fake.run.Export(), fake.fake);
  // An empty chart id reaches the maker as this default; the second run below shows that a chosen
  // id is passed on as it is.
  EXPECT_EQ(fake.log.threadRangeId, "ra-rayon-40");
  // Comparing the whole log also shows what did not happen: no second Process, and no request for
  // files before a save.
  EXPECT_EQ(fake.log.events, (std::vector<std::string>{"EmbroideryFabricMaterial=3", "ExportOutlineCreationMethod=1",
                                                       "AppliqueMatchPlacementLine=true", "progress processing",
                                                       "Process"}));

  FakeRun chosenChart;
  chosenChart.Start("sulky-rayon-40");
  EXPECT_EQ(chosenChart.log.threadRangeId, "sulky-rayon-40");
}

TEST(ExportRun, FailedProcessSaysWhyAndKeepsTheObject) {
  struct Case {
    std::string failure;
    std::string message;
  };
  // The export's own reason is passed on word for word; an empty one is replaced by a general
  // sentence, so the user is never left without a message.
  const Case cases[] = {{"The drawing has nothing to stitch.", "The drawing has nothing to stitch."},
                        {"", "The export could not process the drawing."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    FakeRun fake;
    const ExportRunResult result = fake.Start("", {}, [&](FakeExport& e) {
      e.processResult = false;
      e.failure = c.failure;
    });
    EXPECT_EQ(result.outcome, EExportRunOutcome::Failed);
    EXPECT_EQ(result.message, c.message);
    EXPECT_FALSE(fake.run.ProcessingSucceeded());
    // The object stays current: its preview and its reasons on save are still wanted.
    EXPECT_EQ(fake.run.Export(), fake.fake);
  }
}

TEST(ExportRun, AnObjectThatDidNotProcessIsNotAskedForFiles) {
  struct Case {
    std::string failure;
    std::string reason;  // the save's message
  };
  const Case cases[] = {{"The drawing has nothing to stitch.", "The drawing has nothing to stitch."},
                        {"", "The export could not process the drawing."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    ScratchFolder folder;
    FakeRun fake;
    fake.Start("", {}, [&](FakeExport& e) {
      e.processResult = false;
      e.failure = c.failure;
      // Files are on offer and the answer is Replace, so neither a missing list nor a declined
      // question can explain the empty folder. What stops the save is the failed processing, whose
      // reason it repeats.
      e.files = Files{File("stitches")};
    });
    const ExportRunResult result = fake.Save(folder / "rose.pes", EReplaceAnswer::Replace);
    EXPECT_EQ(result.outcome, EExportRunOutcome::Failed);
    EXPECT_EQ(result.message, c.reason);
    EXPECT_TRUE(result.written.empty());
    EXPECT_TRUE(folder.Entries().empty());
    EXPECT_EQ(std::count(fake.log.events.begin(), fake.log.events.end(), "GetAllFileBytes"), 0);
  }
}

// Exceptions from the export object must come back as results instead of leaving the run. A
// standard exception adds its text after "The export failed: ", and anything else gets a fixed
// sentence. Each Start here makes a new fake on the same run.
TEST(ExportRun, MakingFailuresAreReported) {
  FakeRun fake;
  EXPECT_EQ(fake.Start("", {}, [](FakeExport& e) { e.throwInProcess = true; }).message,
            "The export failed: out of thread");
  EXPECT_EQ(fake.Start("", {}, [](FakeExport& e) { e.throwOther = true; }).message,
            "The export failed: an unexpected error occurred.");
  // With a list set, though empty, Process passes and the exception comes from GetAllFileBytes, so
  // this reaches the handling in Save.
  fake.Start("", {}, [](FakeExport& e) {
    e.throwOther = true;
    e.files = Files{};
  });
  EXPECT_EQ(fake.Save("/nowhere/rose.pes").message, "The export failed: an unexpected error occurred.");

  ExportRun run;
  auto document = MakeDocument();
  // A maker may return null. The run then reports it and holds no object, so Export() is null.
  const ExportRunResult none =
      run.Start([](IDocument&, const std::string&) { return std::unique_ptr<IExport>(); }, *document, "", {});
  EXPECT_EQ(none.message, "The export could not be made.");
  EXPECT_EQ(run.Export(), nullptr);

  // 9 lies outside the modes, and the message gives the number because there is no name to show.
  // This run has never held an object, so the save after it has nothing to work on.
  const ExportRunResult noMode = run.Start(static_cast<EExportMode>(9), *document, "", {});
  EXPECT_EQ(noMode.message, "There is no export mode 9.");
  EXPECT_EQ(run.Save("/nowhere/rose.pes", {}, {}).message, "There is no export to save.");
}

// The modes are 0 to 5, and 6 is the first value past them. IsExportMode and FindExportMaker have
// to agree: a mode added to one and not to the other fails here.
TEST(ExportRun, EveryModeHasItsMaker) {
  for (std::uint16_t value = 0; value <= 6; ++value) {
    const auto mode = static_cast<EExportMode>(value);
    EXPECT_EQ(IsExportMode(mode), value <= 5) << value;
    EXPECT_EQ(FindExportMaker(mode) != nullptr, value <= 5) << value;
  }
}

TEST(ExportRun, SaveSendsTheSaveKeysInOrderAndWritesEachFileWhereItBelongs) {
  ScratchFolder folder;
  FakeRun fake;
  fake.Start("", {}, [](FakeExport& e) {
    e.files = Files{File("main"), File("companion", std::string("rose.dst"))};
  });
  // Filled by position, with a different number in each field, so two swapped keys would show in
  // the log. The order of the struct's fields matters here: 6 is the format and 11 the JPEG
  // quality.
  const ExportSaveValues values{6, 11, 12, 13, 14, 15, 16, 17};
  const ExportRunResult result = fake.Save(folder / "rose.pes", EReplaceAnswer::Cancel, values);
  ASSERT_TRUE(result.Succeeded()) << result.message;
  EXPECT_EQ(fake.EventsFrom("ExportFormat=6"),
            (std::vector<std::string>{"ExportFormat=6", "ExportRasterJpegQuality=11", "ExportRasterDpi=12",
                                      "ExportUnitsOfMeasurement=13", "AppliqueCreatePrecutPiecesType=14",
                                      "AppliqueVectorFileFormat=15", "AppliqueCutworkNeedlesType=16",
                                      "AppliqueCutworkNeedlesSecurePoints=17", "GetAllFileBytes",
                                      "progress file 1 of 2 rose.pes", "progress file 2 of 2 rose.dst"}));
  EXPECT_EQ(fake.log.baseNames, std::vector<std::string>{"rose"});
  // The unnamed file takes the chosen name and the named one goes into the same folder, listed in
  // the order the export gave them.
  EXPECT_EQ(result.written, (std::vector<fs::path>{folder / "rose.pes", folder / "rose.dst"}));
  EXPECT_EQ(folder.Text("rose.pes"), "main");
  EXPECT_EQ(folder.Text("rose.dst"), "companion");

  // The object stays current: another save with other values asks it again.
  const ExportRunResult again = fake.Save(folder / "rose.pes", EReplaceAnswer::Replace, ExportSaveValues{2});
  // rose.dst is still there from the first save, so this one depends on the Replace answer. The
  // earlier save sent format 6, which leaves exactly one "ExportFormat=2" in the log.
  EXPECT_TRUE(again.Succeeded());
  EXPECT_EQ(std::count(fake.log.events.begin(), fake.log.events.end(), "ExportFormat=2"), 1);
}

TEST(ExportRun, TheExportObjectsWarningsComeWithTheSavedFiles) {
  ScratchFolder folder;
  FakeRun fake;
  fake.Start("", {}, [](FakeExport& e) {
    e.files = Files{File("main")};
    e.warnings = {"Two colours were merged."};
  });
  const ExportRunResult result = fake.Save(folder / "rose.xxx");
  ASSERT_TRUE(result.Succeeded()) << result.message;
  EXPECT_EQ(result.warnings, std::vector<std::string>{"Two colours were merged."});
  // A save that writes nothing says no more than why.
  fake.fake->files.reset();
  // Changes the live object after Start, which works because the run keeps the same object between
  // saves. Its warnings are still set, so the empty list expected below shows that a failed save
  // does not pass them on.
  fake.fake->failure = "No file.";
  const ExportRunResult failed = fake.Save(folder / "rose.xxx");
  EXPECT_FALSE(failed.Succeeded());
  EXPECT_EQ(failed.warnings, std::vector<std::string>{});
}

TEST(ExportRun, BaseNameIsTheChosenNameWithoutFolderAndExtension) {
  struct Case {
    const char* chosen;
    const char* baseName;
  };
  // Only the last extension is cut, so "my.rose.pes" gives "my.rose". A leading dot does not begin
  // an extension, which keeps ".hidden" whole.
  const Case cases[] = {{"rose.pes", "rose"},
                        {"my.rose.pes", "my.rose"},
                        {"rose", "rose"},
                        {"Ros\u00e9 \u00fc.dst", "Ros\u00e9 \u00fc"},
                        {".hidden", ".hidden"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ScratchFolder folder;
    FakeRun fake;
    fake.Start("", {}, [](FakeExport& e) { e.files = Files{File("x")}; });
    ASSERT_TRUE(fake.Save(folder / c.chosen).Succeeded());
    EXPECT_EQ(fake.log.baseNames, std::vector<std::string>{c.baseName});
    // The extension is cut only for the name given to the export; the file on disk keeps the full
    // chosen name.
    EXPECT_EQ(folder.Text(c.chosen), "x");
  }
}

TEST(ExportRun, ChosenPathWithoutFileNameWritesNothing) {
  ScratchFolder folder;
  // Four ways to have no usable name: a path that ends in a separator, the folder itself, its
  // parent and an empty path.
  for (const fs::path& chosen : {folder.path / "", folder.path / ".", folder.path / "..", fs::path()}) {
    SCOPED_TRACE(chosen.string());
    FakeRun fake;
    fake.Start("", {}, [](FakeExport& e) { e.files = Files{File("x")}; });
    EXPECT_EQ(fake.Save(chosen).message, "No file name was chosen.");
    // The refusal comes before the export is asked for its files, so no base name was ever passed.
    EXPECT_TRUE(fake.log.baseNames.empty());
  }
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(ExportRun, AbsentFileListSaysWhy) {
  struct Case {
    std::string failure;
    std::string message;
  };
  const Case cases[] = {{"This export does not write PNG files.", "This export does not write PNG files."},
                        {"", "The export has no files to write."}};
  for (const Case& c : cases) {
    ScratchFolder folder;
    FakeRun fake;
    // files is left absent while processing succeeds, so the message comes from the save and not
    // from Start.
    fake.Start("", {}, [&](FakeExport& e) { e.failure = c.failure; });
    const ExportRunResult result = fake.Save(folder / "rose.pes");
    EXPECT_EQ(result.outcome, EExportRunOutcome::Failed);
    EXPECT_EQ(result.message, c.message);
    EXPECT_TRUE(folder.Entries().empty());
  }

  ScratchFolder folder;
  FakeRun throwing;
  throwing.Start("", {}, [](FakeExport& e) { e.throwInFiles = true; });
  EXPECT_EQ(throwing.Save(folder / "rose.pes").message, "The export failed: out of bytes");
}

TEST(ExportRun, NameThatLeavesTheFolderIsRefusedBeforeAnyWrite) {
  // A step to the parent, a subfolder, an absolute path, the two dot names, an empty name and a
  // name with a null character inside. The last needs its length of 3 given: built from the
  // literal alone it would end at the null and become the plain name "a".
  const std::string names[] = {"../rose.dst", "sub/rose.dst", "/tmp/rose.dst", ".", "..", "", std::string("a\0b", 3)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ScratchFolder folder;
    fs::create_directory(folder / "sub");
    FakeRun fake;
    // The acceptable file comes first. If names were checked one by one while writing, "main"
    // would already be on disk when the bad name turned up.
    fake.Start("", {}, [&](FakeExport& e) { e.files = Files{File("main"), File("bad", name)}; });
    const ExportRunResult result = fake.Save(folder / "sub" / "rose.pes");
    EXPECT_EQ(result.outcome, EExportRunOutcome::Failed);
    EXPECT_EQ(result.message, "The export named a file \u201C" + name +
                                  "\u201D, which is not a plain file name; nothing was written.");
    EXPECT_TRUE(result.written.empty());
    // The save goes into "sub", so "../rose.dst" would land here, one level up, and show among the
    // entries.
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"sub"});
    EXPECT_TRUE(fs::is_empty(folder / "sub"));
  }
  EXPECT_TRUE(IsPlainExportFileName("rose.dst"));
  // Two dots at the start of a longer name do not step to the parent, so the check must look at
  // the whole name and not at its beginning.
  EXPECT_TRUE(IsPlainExportFileName("..rose"));
}

TEST(ExportRun, ReplaceIsAskedOnceForTheFirstExistingOtherFileBeforeAnyFileIsWritten) {
  struct Case {
    EReplaceAnswer answer;
    EExportRunOutcome outcome;
    std::set<std::string> newContent;  // files holding this save's bytes afterwards
    std::vector<std::string> unwritten;
    std::string notReplaced;
  };
  const Case cases[] = {
      {EReplaceAnswer::Replace, EExportRunOutcome::Succeeded, {"rose.pes", "rose.dst", "rose.exp"}, {}, ""},
      {EReplaceAnswer::Cancel, EExportRunOutcome::Cancelled, {}, {"rose.pes", "rose.dst", "rose.exp"}, "rose.dst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    ScratchFolder folder;
    // All three targets exist beforehand. No question is expected for rose.pes, the chosen path,
    // and none for rose.exp, since the answer given for rose.dst holds for the whole save.
    for (const char* name : {"rose.pes", "rose.dst", "rose.exp"}) folder.Put(name, "old");
    FakeRun fake;
    fake.Start("", {}, [](FakeExport& e) {
      e.files = Files{File("new", std::string("rose.pes")), File("new", std::string("rose.dst")),
                      File("new", std::string("rose.exp"))};
    });
    const ExportRunResult result = fake.Save(folder / "rose.pes", c.answer);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_TRUE(result.message.empty());
    const std::vector<std::string> asked = {"ask rose.dst"};
    std::vector<std::string> questions;
    for (const std::string& event : fake.log.events)
      if (event.rfind("ask ", 0) == 0) questions.push_back(event);
    EXPECT_EQ(questions, asked);
    // Nothing was written before the answer.
    EXPECT_EQ(fake.EventsFrom("ask rose.dst").size(), c.newContent.size() + 1);
    // With Replace the log from the question on has 4 entries, the question and three progress
    // steps, and 3 files are written. With Cancel it has the question alone and 0 files are
    // written.
    EXPECT_EQ(result.written.size(), c.newContent.size());
    std::vector<std::string> unwritten;
    for (const fs::path& path : result.unwritten) unwritten.push_back(path.filename().string());
    EXPECT_EQ(unwritten, c.unwritten);
    EXPECT_EQ(result.notReplaced.filename().string(), c.notReplaced);
    for (const char* name : {"rose.pes", "rose.dst", "rose.exp"})
      EXPECT_EQ(folder.Text(name), c.newContent.count(name) ? "new" : "old") << name;
    // The same three names as before, so no temporary file is left behind after either answer.
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"rose.pes", "rose.dst", "rose.exp"}));
  }
}

TEST(ExportRun, AStoppedSaveWritesNoFileAfterTheStop) {
  // stop after n checks: the first check comes once the files are made, then one per file.
  for (int checksBeforeStop : {0, 1, 2, 3}) {
    SCOPED_TRACE(checksBeforeStop);
    ScratchFolder folder;
    FakeRun fake;
    fake.Start("", {}, [](FakeExport& e) {
      e.files = Files{File("one"), File("two", std::string("rose.dst")), File("three", std::string("rose.exp"))};
    });
    int checks = 0;
    // The question and the progress callback are left empty, which a save into a new folder
    // allows. The stop callback says yes on one check only, the one after checksBeforeStop
    // refusals: for 1, the first check lets the save go on and the second stops it with one file
    // written.
    const ExportRunResult result =
        fake.run.Save(folder / "rose.pes", {}, {}, {}, [&] { return checks++ == checksBeforeStop; });
    const std::vector<std::string> all = {"rose.pes", "rose.dst", "rose.exp"};
    const std::size_t written = std::min<std::size_t>(static_cast<std::size_t>(checksBeforeStop), all.size());
    EXPECT_EQ(result.outcome, checksBeforeStop < 3 ? EExportRunOutcome::Cancelled : EExportRunOutcome::Succeeded);
    EXPECT_EQ(result.written.size(), written);
    EXPECT_EQ(result.unwritten.size(), all.size() - written);
    // With 3 all the files are written, and all[written] would lie past the end. For 2 the first
    // unwritten file is rose.exp.
    if (!result.unwritten.empty()) {
      EXPECT_EQ(result.unwritten.front(), folder / all[written]);
    }
    EXPECT_EQ(folder.Entries(), std::set<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(written)));
  }
}

TEST(ExportRun, WithoutAQuestionNothingIsReplacedNorWritten) {
  ScratchFolder folder;
  folder.Put("rose.dst", "old");
  FakeRun fake;
  fake.Start("", {}, [](FakeExport& e) {
    e.files = Files{File("new", std::string("rose.pes")), File("new", std::string("rose.dst"))};
  });
  // An empty question counts as a refusal. rose.pes did not exist and could have been written, yet
  // it is held back too: either the whole set is cleared for writing or none of it is.
  const ExportRunResult result = fake.run.Save(folder / "rose.pes", {}, {});
  EXPECT_EQ(result.outcome, EExportRunOutcome::Cancelled);
  EXPECT_EQ(result.notReplaced, folder / "rose.dst");
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"rose.dst"});
  EXPECT_EQ(folder.Text("rose.dst"), "old");
}

TEST(ExportRun, FailedWriteStopsTheRunNamesTheFileAndLeavesNoTemporaryFile) {
  ScratchFolder folder;
  // An existing folder where the second file goes makes its rename fail, even for root.
  fs::create_directory(folder / "rose.dst");
  FakeRun fake;
  fake.Start("", {}, [](FakeExport& e) {
    e.files = Files{File("one", std::string("rose.pes")), File("two", std::string("rose.dst")),
                    File("three", std::string("rose.exp"))};
  });
  // The folder named rose.dst counts as an existing target, so the question comes up. Replace
  // takes the save past it to the write that fails.
  const ExportRunResult result = fake.Save(folder / "rose.pes", EReplaceAnswer::Replace);
  EXPECT_EQ(result.outcome, EExportRunOutcome::Failed);
  EXPECT_EQ(result.message, "Failed to write file \u201Crose.dst\u201D.");
  // The expected text is built from the error code, because its wording depends on the system.
  EXPECT_EQ(result.reason, std::error_code(EISDIR, std::system_category()).message());
  EXPECT_EQ(result.written, std::vector<fs::path>{folder / "rose.pes"});
  // unwritten begins with the file that failed and goes on with those not tried. The file saved
  // before the failure stays on disk and is listed in written.
  EXPECT_EQ(result.unwritten, (std::vector<fs::path>{folder / "rose.dst", folder / "rose.exp"}));
  EXPECT_EQ(folder.Text("rose.pes"), "one");
  EXPECT_TRUE(fs::is_directory(folder / "rose.dst"));
  EXPECT_TRUE(fs::is_empty(folder / "rose.dst"));
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"rose.pes", "rose.dst"}));
  // Progress is reported before a file is written, so the failing file is still announced. As this
  // is the last entry, the third file was never begun.
  EXPECT_EQ(fake.EventsFrom("ask rose.dst").back(), "progress file 2 of 3 rose.dst");
}

TEST(ExportRun, ChosenPathThatIsAFolderIsLeftAlone) {
  ScratchFolder folder;
  fs::create_directory(folder / "rose.pes");
  FakeRun fake;
  fake.Start("", {}, [](FakeExport& e) { e.files = Files{File("one")}; });
  // The default Cancel answer does no harm here: the chosen path is not asked about, so it is the
  // write itself that fails, and the folder stays as it was.
  const ExportRunResult result = fake.Save(folder / "rose.pes");
  EXPECT_EQ(result.message, "Failed to write file \u201Crose.pes\u201D.");
  EXPECT_FALSE(result.reason.empty());
  EXPECT_TRUE(fs::is_directory(folder / "rose.pes"));
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"rose.pes"});
}

}  // namespace
}  // namespace export_run_test
}  // namespace KyvSoftware::RorodIdev
