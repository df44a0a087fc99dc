// What the Export tab shows and writes for each mode over a small drawing: the preview's
// pixels and the bytes of a save in the mode's default format, held to the answers they
// had when the tab ran its export on the window's thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "TemporaryWorkingDirectory.h"
#include "TestWindowDocument.h"
#include "core/DocumentCore.h"
#include "core/ExportTabState.h"
#include "export/ExportAnswers.h"

namespace export_tab_answers_test {

namespace {

using KyvSoftware::RorodIdev::EExportMode;
using KyvSoftware::RorodIdev::ExportSaveValues;
using KyvSoftware::RorodIdev::ExportTesting::AnswerLines;
using KyvSoftware::RorodIdev::ExportTesting::ExportAnswer;
using KyvSoftware::RorodIdev::ExportTesting::Fnv64;
namespace ExportTesting = KyvSoftware::RorodIdev::ExportTesting;

using WindowDocument = TestWindowDocument;

// Reads in binary mode so that no line ending is changed before the bytes are counted and hashed.
// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The answers are in the order in which the test collects them: the preview first, then the
// written files.
struct ModeAnswers {
  EExportMode mode;
  std::int64_t format;  // the save chooser's first choice for the mode
  std::vector<ExportAnswer> answers;
};

class ExportTabAnswersTest : public testing::Test {
 protected:
  // The members are initialised in the order of their declaration, so the store is already
  // replaced when the document is made after it.
  ExportTabAnswersTest() : previous_(Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>())) {
    Runtime::SetMainScheduler(&scheduler_);
    ExportTesting::AddRedSquareAndBlueLine(*document_.pdDoc()->RootNode()->Get());
    ExportTesting::ShowLines(*document_.pdDoc());
  }
  // The scheduler is a member, so the global pointer to it has to be cleared before the members
  // go.
  ~ExportTabAnswersTest() override {
    Runtime::SetMainScheduler(nullptr);
    Runtime::SetStandardUserDefaults(std::move(previous_));
  }

  // The tab's state over the test's drawing, as its window gives it.
  ExportTabState::Host Host() {
    // Both functions refer to the fixture, so a state made with this host must go before the
    // fixture does. The tests keep theirs as locals.
    ExportTabState::Host host;
    host.coreDocument = [this] { return document_.pdDoc(); };
    host.windowDocument = [this]() -> DocumentCore* { return &document_; };
    return host;
  }

  Runtime::ManualScheduler scheduler_;
  std::unique_ptr<Runtime::IUserDefaults> previous_;
  WindowDocument document_;
};

TEST_F(ExportTabAnswersTest, EveryModeShowsAndWritesWhatItDid) {
  // A file's row holds its name, its size in bytes and its hash. The chosen name stays tab.out for
  // pictures, quilting and cutting, while the three embroidery modes write tab.zr4 instead.
  const ModeAnswers cases[] = {
      {EExportMode::Picture,
       8,
       {{"tab preview", 335007449196u, 0xc9219bea663df0e4ull}, {"tab.out", 678u, 0x74df6e79d19bbb12ull}}},
      {EExportMode::EmbroideryFilled,
       1,
       {{"tab preview", 287762808924u, 0xab24d5b998bd4a31ull}, {"tab.zr4", 1165u, 0x337310f83baf5aa6ull}}},
      {EExportMode::EmbroideryApplique,
       1,
       {{"tab preview", 382252089446u, 0x65228a5b5b38c37ull}, {"tab.zr4", 16345u, 0xe49fa94d30fe0e29ull}}},
      {EExportMode::EmbroideryOutlines,
       1,
       {{"tab preview", 274877907033u, 0xde16b7f44c36d016ull}, {"tab.zr4", 370u, 0xe4be16bd334f9866ull}}},
      {EExportMode::QuiltingRobot,
       13,
       {{"tab preview", 944892805390u, 0xd3633400e6f96f02ull}, {"tab.out", 664u, 0x163c3c3329bb039ull}}},
      {EExportMode::CuttingMachine,
       10,
       {{"tab preview", 322122547304u, 0x8c2d2600e959d02eull}, {"tab.out", 837u, 0xf35ad19432c5a46cull}}},
  };
  TemporaryWorkingDirectory folder;
  // One state goes through all the modes, so a result left over from the mode before would show as
  // a wrong answer in the next.
  ExportTabState state(Host());
  state.enterExportTab();
  for (const ModeAnswers& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    state.setModeEnabled(c.mode, true);
    // The run may be on another thread, so its result is not read until this returns.
    state.waitForRun();
    ASSERT_TRUE(state.exportProcessingSucceeded());
    ASSERT_NE(state.exportObject(), nullptr);
    // The preview is taken before the save to keep the order of the expected answers.
    std::vector<ExportAnswer> answers{ExportTesting::detail::PreviewAnswer(*state.exportObject(), "tab")};
    ExportSaveValues values;
    values.format = c.format;
    const std::filesystem::path chosen = folder.Folder() / "tab.out";
    // No function for the question about replacing is given. None is needed, because the files of
    // each case are removed before the next one writes the same names.
    const ExportTabState::ExportRunResult saved = state.save(chosen, values, {});
    ASSERT_TRUE(saved.Succeeded()) << saved.message;
    for (const std::filesystem::path& file : saved.written) {
      const std::vector<std::uint8_t> bytes = Bytes(file);
      answers.push_back({file.filename().string(), bytes.size(), Fnv64(bytes.data(), bytes.size())});
      std::filesystem::remove(file);
    }
    // On a mismatch the answers actually found are printed along with the failure.
    EXPECT_EQ(answers, c.answers) << AnswerLines(answers);
  }
}

// The saves a user makes most, and a format's refusal: the bytes each wrote when the
// files were made on the window's thread.
TEST_F(ExportTabAnswersTest, SavesWriteWhatTheyWroteOnTheWindowsThread) {
  struct SaveAnswers {
    EExportMode mode;
    ExportSaveValues values;
    std::string refusal;  // empty: the save succeeds
    std::vector<ExportAnswer> answers;
  };
  // The last two settings matter to the appliqué row alone and are zero elsewhere. That row, with
  // 6, 1 and 10, writes two files: the stitches as tab.dst and the pieces as tab.svg.
  const auto values = [](std::int64_t format, std::int64_t precutPieces = 0, std::int64_t cutterFormat = 0) {
    ExportSaveValues made;
    made.format = format;
    made.appliqueCreatePrecutPiecesType = precutPieces;
    made.appliqueVectorFileFormat = cutterFormat;
    return made;
  };
  // Whether a format number can be written depends on the mode: 2 gives a .pes file for filled
  // embroidery and is refused for a picture. In the refused case the run itself still succeeds,
  // and the save alone reports the message and writes nothing.
  const SaveAnswers cases[] = {
      {EExportMode::EmbroideryFilled, values(2), "", {{"tab.pes", 4671u, 0xaf4d8b89f2c6710aull}}},
      {EExportMode::EmbroideryFilled, values(6), "", {{"tab.dst", 1884u, 0xcc7ec9febf0883eeull}}},
      {EExportMode::EmbroideryApplique, values(6, 1, 10), "", {{"tab.dst", 1095u, 0xe5a480b1d7201cedull}, {"tab.svg", 1585u, 0x8fce730f9c837e0ull}}},
      {EExportMode::Picture, values(8), "", {{"tab.out", 678u, 0x74df6e79d19bbb12ull}}},
      {EExportMode::Picture, values(2), "The picture export writes PNG, JPEG and SVG pictures, not format 2 (.pes).", {}},
  };
  TemporaryWorkingDirectory folder;
  ExportTabState state(Host());
  state.enterExportTab();
  for (const SaveAnswers& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SCOPED_TRACE(c.values.format);
    state.setModeEnabled(c.mode, true);
    state.waitForRun();
    ASSERT_TRUE(state.exportProcessingSucceeded());
    const std::filesystem::path chosen = folder.Folder() / "tab.out";
    const ExportTabState::ExportRunResult saved = state.save(chosen, c.values, {});
    EXPECT_EQ(saved.Succeeded(), c.refusal.empty());
    EXPECT_EQ(saved.message, c.refusal);
    // Removing each file once it is hashed lets the second save below write the same names into an
    // empty folder.
    const auto answersOf = [](const std::vector<std::filesystem::path>& written) {
      std::vector<ExportAnswer> answers;
      for (const std::filesystem::path& file : written) {
        const std::vector<std::uint8_t> bytes = Bytes(file);
        answers.push_back({file.filename().string(), bytes.size(), Fnv64(bytes.data(), bytes.size())});
        std::filesystem::remove(file);
      }
      return answers;
    };
    const std::vector<ExportAnswer> answers = answersOf(saved.written);
    EXPECT_EQ(answers, c.answers) << AnswerLines(answers);

    // The same run and save on this thread, as the tab saved before.
    KyvSoftware::RorodIdev::ExportRun here;
    // Uses the options of the same state and the same drawing, so that a difference between the
    // two saves can come only from how they were run.
    here.Start(c.mode, *document_.pdDoc(), "", ExportCreationParameters(c.mode, state.options(), false));
    const ExportTabState::ExportRunResult direct = here.Save(chosen, c.values, {});
    EXPECT_EQ(direct.message, c.refusal);
    EXPECT_EQ(answersOf(direct.written), c.answers);
  }
}

// Without a thread of its own the save runs on the window's thread, which is also the one
// that answers: the question is asked there, once, and the save returns.
TEST_F(ExportTabAnswersTest, WithoutAThreadAnAppliqueSaveThatMustAskAsksOnceOnTheWindowsThread) {
  struct Case {
    KyvSoftware::RorodIdev::EReplaceAnswer answer;
    bool written;
  };
  const Case cases[] = {{KyvSoftware::RorodIdev::EReplaceAnswer::Replace, true},
                        {KyvSoftware::RorodIdev::EReplaceAnswer::Cancel, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TemporaryWorkingDirectory folder;
    ExportTabState::Host host = Host();
    int starts = 0;
    // Fails just as the constructor of std::thread does when the system has no thread to give. The
    // state has to catch this and do the work on the calling thread.
    host.startThread = [&starts](std::function<void()>) -> std::thread {
      ++starts;
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    ExportTabState state(std::move(host));
    state.enterExportTab();
    state.setModeEnabled(EExportMode::EmbroideryApplique, true);
    state.waitForRun();
    ASSERT_TRUE(state.exportProcessingSucceeded());
    {
      // The stream is a temporary, so the file is closed and its three bytes are written by the
      // end of the statement. Of the two files this save makes, only tab.svg is there beforehand,
      // so it is the one to ask about.
      std::ofstream(folder.Folder() / "tab.svg") << "old";
    }
    ExportSaveValues values;
    values.format = 6;
    values.appliqueCreatePrecutPiecesType = 1;
    values.appliqueVectorFileFormat = 10;
    std::vector<std::string> asked;
    // Kept to compare with inside the question, which must be asked on the thread that called
    // save.
    const std::thread::id window = std::this_thread::get_id();
    const ExportTabState::ExportRunResult saved =
        state.save(folder.Folder() / "tab.dst", values, [&](const std::filesystem::path& target) {
          asked.push_back(target.filename().string());
          EXPECT_EQ(std::this_thread::get_id(), window);
          return c.answer;
        });
    // At least one attempt for the run and one for the save: the failure of the first must not
    // keep the second from trying.
    EXPECT_GE(starts, 2);
    EXPECT_EQ(asked, std::vector<std::string>{"tab.svg"});
    EXPECT_EQ(saved.Succeeded(), c.written) << saved.message;
    // After Cancel, tab.dst must be missing as well, although the question was about the other
    // file: the save writes both or neither.
    EXPECT_EQ(std::filesystem::exists(folder.Folder() / "tab.dst"), c.written);
    // The old content is three bytes long, so a longer file was replaced. After Cancel it still
    // has three bytes, and both sides are false.
    EXPECT_EQ(Bytes(folder.Folder() / "tab.svg").size() > 3, c.written);
  }
}

}  // namespace

}  // namespace export_tab_answers_test
