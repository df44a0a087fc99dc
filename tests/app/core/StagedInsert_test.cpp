/*
 * Checks how InsertFromVectorFilesSessions inserts a list of drawing files as a numbered run, one
 * file per stage. Without a poster, files are read on the calling thread and the main scheduler
 * spaces the stages. With one, a background thread reads each file and posts its result, which the
 * test takes up through PostedQueue. A file that fails ends its run and is reported unless the run
 * is quiet. HeldSVGReader stops a reading midway, so that tests can act while it is under way.
 */
#include "core/StagedInsert.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/BackgroundRunner.h"
#include "core/Scheduler.h"
#include "document/DocumentFile.h"
#include "document/IDocument.h"
#include "document/IUndoRedo.h"
#include "document/SVGImportHook.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/UuidGenerator.h"

namespace staged_insert_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using Bytes = std::vector<std::uint8_t>;

// A drawing file holding one square.
Bytes SquareDrawing() {
  RI::CRoot root;
  std::shared_ptr<RI::CKyvCurvePath> path = RI::MakeKyvCurvePath();
  const KyvSoftware::CommonTypes::PointF points[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const int corners[4] = {1, 1, 1, 1};
  path->AddCurve(points, corners, 4);
  root.ChildAdd(std::move(path));
  KyvSoftware::Archivers::MemoryStreamRW<> out;
  RI::SaveLXFFSource source;
  // The source only points at root, which therefore has to live until the save is done. A false
  // result from SaveLXFFV1 means success.
  source.root = &root;
  EXPECT_FALSE(RI::SaveLXFFV1(out, source));
  return out.Bytes();
}

// The magic of a drawing file followed by what is no drawing.
Bytes CorruptDrawing() {
  Bytes bytes = SquareDrawing();
  // The first half keeps the start of the file, so it is still recognised as a drawing and fails
  // with kind 3, corrupt data, instead of kind 2, unrecognised.
  bytes.resize(bytes.size() / 2);
  return bytes;
}

class StagedInsertTest : public testing::Test {
 protected:
  // The members, sessions_ among them, are built before this body installs the scheduler. A failed
  // mkdtemp throws because the ASSERT macros of GoogleTest cannot be used in a constructor.
  StagedInsertTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fyx-staged-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder_ = pattern;
    Runtime::SetMainScheduler(&scheduler_);
  }
  ~StagedInsertTest() override {
    // Withdrawn first, since scheduler_ is destroyed right after this body and the global pointer
    // would dangle.
    Runtime::SetMainScheduler(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The stream closes on return, so the file is complete on disk when the caller gets its path, in
  // the wide form that insertFiles takes.
  std::wstring Write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(folder_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return KyvSoftware::Utf8ToUtf16((folder_ / name).string());
  }
  std::size_t Objects() const { return document_->RootNode()->Get()->GetKids().size(); }

  struct Failure {
    std::wstring path;
    std::uint32_t kind;
    std::string reason;
  };

  std::filesystem::path folder_;
  // Declared before sessions_ and so destroyed after it: stages still pending can be dropped while
  // the scheduler and the document exist.
  Runtime::ManualScheduler scheduler_;
  std::unique_ptr<RI::IDocument> document_ = RI::MakeDocument();
  std::vector<Failure> failures_;
  InsertFromVectorFilesSessions sessions_{*document_, [this](const std::wstring& path, std::uint32_t kind, const std::string& reason) {
                                            // Told once the run is gone.
                                            EXPECT_TRUE(sessions_.runs().empty());
                                            failures_.push_back({path, kind, reason});
                                          }};
};

TEST_F(StagedInsertTest, AFailingFileEndsItsRunWithOneReportAndTheFilesAfterItStayOut) {
  const std::vector<std::wstring> paths = {Write("first.fyx", SquareDrawing()), Write("second.fyx", CorruptDrawing()),
                                           Write("third.fyx", SquareDrawing())};
  // Quiet mode suppresses the report alone; the run ends at the corrupt file either way, and the
  // third file stays out.
  for (const bool quietly : {false, true}) {
    const std::unique_ptr<RI::IDocument> document = RI::MakeDocument();
    InsertFromVectorFilesSessions sessions(*document, [this](const std::wstring& path, std::uint32_t kind, const std::string& reason) {
      failures_.push_back({path, kind, reason});
    });
    failures_.clear();
    EXPECT_EQ(sessions.insertFiles(paths, quietly), 0u);
    // The first file at once, the next one a stage later.
    EXPECT_EQ(document->RootNode()->Get()->GetKids().size(), 1u);
    ASSERT_EQ(sessions.runs().size(), 1u);
    EXPECT_EQ(sessions.runs().at(0).paths, paths);
    EXPECT_EQ(sessions.runs().at(0).quietly, quietly);
    // The stage is due after 10 milliseconds: at 5 the run still waits, at 11 it has met the
    // corrupt file and is gone.
    scheduler_.Advance(0.005);
    EXPECT_EQ(sessions.runs().size(), 1u);
    scheduler_.Advance(0.006);
    EXPECT_TRUE(sessions.runs().empty());
    scheduler_.Advance(1.0);
    EXPECT_EQ(document->RootNode()->Get()->GetKids().size(), 1u) << quietly;
    if (quietly) {
      EXPECT_TRUE(failures_.empty());
    } else {
      ASSERT_EQ(failures_.size(), 1u);
      EXPECT_EQ(failures_[0].path, paths[1]);
      EXPECT_EQ(failures_[0].kind, 3u);
      EXPECT_STREQ(InsertFromVectorFilesSessions::ErrorText(failures_[0].kind), "Data is corrupt");
    }
    // Each inserted file is one undo step.
    EXPECT_TRUE(document->UndoRedo()->CanUndo().has_value());
  }
}

TEST_F(StagedInsertTest, RunsAreNumberedFromTheLargestInUseAndARunWithoutFilesEndsAtOnce) {
  EXPECT_EQ(sessions_.insertFiles({}, false), 0u);
  EXPECT_TRUE(sessions_.runs().empty());

  const std::wstring square = Write("square.fyx", SquareDrawing());
  EXPECT_EQ(sessions_.insertFiles({square, square}, false), 0u);
  // The first run is still in use, so the second gets the largest number plus one. Once all runs
  // are gone, numbering starts at 0 again, as the last insert shows.
  EXPECT_EQ(sessions_.insertFiles({square, square}, false), 1u);
  EXPECT_EQ(sessions_.runs().size(), 2u);
  // They interleave stage by stage.
  scheduler_.Advance(0.010);
  // Each run put in its first square at once and its second at this stage: 2 + 2.
  EXPECT_EQ(Objects(), 4u);
  scheduler_.Advance(0.010);
  EXPECT_TRUE(sessions_.runs().empty());
  EXPECT_EQ(sessions_.insertFiles({square}, false), 0u);
  EXPECT_TRUE(failures_.empty());
  EXPECT_EQ(Objects(), 5u);
}

TEST_F(StagedInsertTest, EachKindOfFailureIsReportedWithItsText) {
  struct Case {
    std::string name;
    Bytes bytes;
    std::uint32_t kind;
    const char* text;
  };
  const std::string text = "just text";
  // Both text files give kind 2, so the .fyx extension alone does not make a file a drawing. The
  // last case is a well-formed file without objects, which is a failure of its own kind.
  const Case cases[] = {
      {"notes.txt", Bytes(text.begin(), text.end()), 2, "Unrecognised file type"},
      {"text.fyx", Bytes(text.begin(), text.end()), 2, "Unrecognised file type"},
      {"empty.fyx", [] {
         KyvSoftware::Archivers::MemoryStreamRW<> out;
         RI::SaveLXFFV1(out, RI::SaveLXFFSource());
         return out.Bytes();
       }(), 4, "No usable vector graphics objects"},
  };
  for (const Case& c : cases) {
    failures_.clear();
    const std::wstring path = Write(c.name, c.bytes);
    // No Advance is needed: the first file of a run is handled inside insertFiles, so its failure
    // is reported before the call returns.
    sessions_.insertFiles({path}, false);
    ASSERT_EQ(failures_.size(), 1u) << c.name;
    EXPECT_EQ(failures_[0].path, path);
    EXPECT_EQ(failures_[0].kind, c.kind) << c.name;
    EXPECT_TRUE(failures_[0].reason.empty()) << c.name;
    EXPECT_STREQ(InsertFromVectorFilesSessions::ErrorText(c.kind), c.text);
  }
  failures_.clear();
  sessions_.insertFiles({KyvSoftware::Utf8ToUtf16((folder_ / "missing.fyx").string())}, false);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0].kind, 1u);
  EXPECT_STREQ(InsertFromVectorFilesSessions::ErrorText(1), "Couldn't read the file");
  EXPECT_STREQ(InsertFromVectorFilesSessions::ErrorText(5), "File is a newer version");
  // Codes without a text of their own, such as 0 and 99, fall back to the text of kind 1.
  EXPECT_STREQ(InsertFromVectorFilesSessions::ErrorText(0), "Couldn't read the file");
  EXPECT_STREQ(InsertFromVectorFilesSessions::ErrorText(99), "Couldn't read the file");
}

TEST_F(StagedInsertTest, StagesPendingWhenTheirWindowGoesAreDropped) {
  const std::wstring square = Write("square.fyx", SquareDrawing());
  auto sessions = std::make_unique<InsertFromVectorFilesSessions>(
      *document_, [](const std::wstring&, std::uint32_t, const std::string&) { ADD_FAILURE() << "a report after the window went"; });
  sessions->insertFiles({square, square, square}, false);
  EXPECT_EQ(scheduler_.Pending(), 1u);
  sessions.reset();
  scheduler_.Advance(1.0);
  EXPECT_EQ(Objects(), 1u);
  // A number without a run does nothing.
  sessions_.handleNextInsertFileForSession(7);
  EXPECT_EQ(Objects(), 1u);
}

// The main thread's event loop as the tests drive it: what a reading thread posts waits here
// until the test takes it up.
class PostedQueue {
 public:
  // The returned function keeps a pointer to this queue, so the queue has to outlive every thread
  // that may still post.
  InsertFromVectorFilesSessions::PostToMainThread Poster() {
    return [this](std::function<void()> function) {
      // Woken under the lock: the test thread may destroy the queue as soon as it has
      // taken what was posted, and then nothing of the queue is touched any more.
      const std::lock_guard<std::mutex> hold(m_mutex);
      m_posted.push_back(std::move(function));
      m_wake.notify_all();
    };
  }
  // Waits for a posted function and runs what was posted; false when none came in time.
  bool RunNext(std::chrono::milliseconds wait = std::chrono::seconds(20)) {
    std::vector<std::function<void()>> posted;
    {
      std::unique_lock<std::mutex> hold(m_mutex);
      // The predicate covers a post that came before the wait began, and wake-ups without a post.
      if (!m_wake.wait_for(hold, wait, [this] { return !m_posted.empty(); })) return false;
      posted.swap(m_posted);
    }
    // Run with the lock released, because a function may start another reading whose thread posts
    // here; under the lock, that post would have to wait.
    for (const auto& function : posted) function();
    return true;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<std::function<void()>> m_posted;
};

// An SVG reader that holds every file until the test lets it go, answering a square.
class HeldSVGReader {
 public:
  HeldSVGReader() : m_previous(std::move(RI::g_loadSVGGraphics)) {
    // A shared future lets several readings wait for the same release; a plain one hands out its
    // value once. Files read after the release do not wait.
    RI::g_loadSVGGraphics = [released = m_released.get_future().share()](const wchar_t*, RI::CurveType) {
      released.wait();
      RI::SVGLoadResult result;
      auto root = std::make_unique<RI::CGroup>();
      std::shared_ptr<RI::CKyvCurvePath> path = RI::MakeKyvCurvePath();
      const KyvSoftware::CommonTypes::PointF points[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
      const int corners[4] = {1, 1, 1, 1};
      path->AddCurve(points, corners, 4);
      root->ChildAdd(std::move(path));
      result.node = std::move(root);
      result.failed = false;
      return result;
    };
  }
  ~HeldSVGReader() {
    // The order matters: waiting before the release would hang on a held reading, and putting the
    // old loader back before the threads end would replace a function still being run.
    Release();
    Runtime::WaitForAllRunners();
    RI::g_loadSVGGraphics = std::move(m_previous);
  }
  void Release() {
    // A promise throws when it is set twice, and both the test and the destructor call this, so
    // m_done lets the first call alone through.
    if (!m_done) m_released.set_value();
    m_done = true;
  }

 private:
  std::promise<void> m_released;
  bool m_done = false;
  RI::SVGGraphicsLoader m_previous;
};

Bytes DrawingBytes(const RI::IDocument& document) {
  KyvSoftware::Archivers::MemoryStreamRW<> out;
  RI::SaveLXFFSource source;
  source.root = document.RootNode()->Get();
  EXPECT_FALSE(RI::SaveLXFFV1(out, source));
  return out.Bytes();
}

TEST_F(StagedInsertTest, FilesReadOffTheMainThreadInsertWhatTheStagesInsertedThere) {
  const std::vector<std::wstring> paths = {Write("first.fyx", SquareDrawing()), Write("second.fyx", SquareDrawing()),
                                           Write("third.fyx", CorruptDrawing()), Write("fourth.fyx", SquareDrawing())};
  struct Outcome {
    Bytes drawing;
    std::vector<std::wstring> failed;
    std::vector<std::wstring> told;
  };
  // Runs the same files once per way of reading and returns what can be observed, so that both
  // results can be compared field by field.
  const auto insert = [&](bool offTheMainThread) {
    Outcome outcome;
    PostedQueue queue;
    const std::unique_ptr<RI::IDocument> document = RI::MakeDocument();
    InsertFromVectorFilesSessions sessions(
        *document, [&](const std::wstring& path, std::uint32_t kind, const std::string&) {
          EXPECT_EQ(kind, 3u);
          outcome.failed.push_back(path);
        },
        offTheMainThread ? queue.Poster() : InsertFromVectorFilesSessions::PostToMainThread(),
        [&](const std::wstring& path) { outcome.told.push_back(path); });
    // Both passes start the id generator from the same seed; otherwise the ids could differ and
    // the byte comparison below would fail for equal drawings.
    KyvSoftware::UuidGeneratorTesting::Seed(0x12345678, 0x9abcdef0);
    sessions.insertFiles(paths, false);
    while (!sessions.runs().empty()) {
      // A run waits either for a reading, which only the queue can deliver, or for its next stage,
      // which only the scheduler can start. Asking the wrong one would make no progress.
      if (sessions.isReading()) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return an Outcome.
        EXPECT_TRUE(queue.RunNext());
      } else {
        scheduler_.Advance(InsertFromVectorFilesSessions::kStageDelaySeconds);
      }
    }
    outcome.drawing = DrawingBytes(*document);
    return outcome;
  };
  const Outcome before = insert(false);
  const Outcome after = insert(true);
  EXPECT_EQ(after.drawing, before.drawing);
  EXPECT_EQ(after.failed, before.failed);
  ASSERT_EQ(after.failed.size(), 1u);
  EXPECT_EQ(after.failed[0], paths[2]);
  // Each file read is told, and its end.
  EXPECT_TRUE(before.told.empty());
  // The fourth path is absent: the corrupt third file ended the run before it was read.
  EXPECT_EQ(after.told, (std::vector<std::wstring>{paths[0], L"", paths[1], L"", paths[2], L""}));
}

TEST_F(StagedInsertTest, AFileBeingReadHoldsItsRunAndRunsReadSideBySide) {
  PostedQueue queue;
  std::vector<Failure> failures;
  InsertFromVectorFilesSessions sessions(
      *document_, [&](const std::wstring& path, std::uint32_t kind, const std::string& reason) {
        failures.push_back({path, kind, reason});
      },
      queue.Poster());
  // Declared after the queue and the sessions and so destroyed first: it releases and waits for
  // the reading threads while what they post to still exists.
  HeldSVGReader reader;
  const std::wstring square = Write("square.svg", {'<'});
  sessions.insertFiles({square}, false);
  sessions.insertFiles({Write("notes.txt", {'x'}), square}, false);
  // Both runs have asked for their first file, but the SVG one is held, and nothing enters the
  // document before a result is taken from the queue.
  EXPECT_TRUE(sessions.isReading());
  EXPECT_EQ(Objects(), 0u);
  // A stage asked for again while its file is read starts no second read.
  sessions.handleNextInsertFileForSession(0);
  reader.Release();
  // The unrecognised file is refused on its thread as the step would.
  while (!sessions.runs().empty()) {
    if (sessions.isReading()) {
      ASSERT_TRUE(queue.RunNext());
    } else {
      scheduler_.Advance(InsertFromVectorFilesSessions::kStageDelaySeconds);
    }
  }
  // The one object comes from the first run. The second ended at its text file, so its square was
  // not inserted.
  EXPECT_EQ(Objects(), 1u);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].kind, 2u);
  EXPECT_TRUE(document_->UndoRedo()->CanUndo().has_value());
}

TEST_F(StagedInsertTest, WhatTheReaderSaysOfAFailedFileComesWithItsReport) {
  // Replaces the process-wide SVG loader and puts it back on leaving the scope, also when an
  // ASSERT returns early.
  struct Loader {
    Loader() : previous(std::move(RI::g_loadSVGGraphics)) {
      RI::g_loadSVGGraphics = [](const wchar_t*, RI::CurveType) {
        RI::SVGLoadResult result;
        // This text must arrive word for word as the reason of the report, whichever thread did
        // the reading.
        result.failure = "The file is refused for a reason.";
        return result;
      };
    }
    ~Loader() { RI::g_loadSVGGraphics = std::move(previous); }
    RI::SVGGraphicsLoader previous;
  } loader;
  const std::wstring path = Write("refused.svg", {'<'});
  // Read on the window's thread, and off it.
  sessions_.insertFiles({path}, false);
  PostedQueue queue;
  std::vector<Failure> failures;
  InsertFromVectorFilesSessions sessions(
      *document_, [&](const std::wstring& failed, std::uint32_t kind, const std::string& reason) {
        failures.push_back({failed, kind, reason});
      },
      queue.Poster());
  sessions.insertFiles({path}, false);
  while (!sessions.runs().empty()) ASSERT_TRUE(queue.RunNext());
  // sessions_ reported into the fixture's list and the second object into the local one; merged,
  // both go through the same checks.
  failures.insert(failures.end(), failures_.begin(), failures_.end());
  ASSERT_EQ(failures.size(), 2u);
  for (const Failure& failure : failures) {
    EXPECT_EQ(failure.path, path);
    EXPECT_EQ(failure.kind, 1u);
    EXPECT_EQ(failure.reason, "The file is refused for a reason.");
  }
  EXPECT_EQ(Objects(), 0u);
}

TEST_F(StagedInsertTest, TheWindowMayGoWhileAFileIsRead) {
  PostedQueue queue;
  // Declared after the queue, so its destructor waits for the threads while the queue can still
  // take their posts.
  HeldSVGReader reader;
  auto sessions = std::make_unique<InsertFromVectorFilesSessions>(
      *document_, [](const std::wstring&, std::uint32_t, const std::string&) { ADD_FAILURE() << "a report after the window went"; },
      queue.Poster(), [](const std::wstring&) {});
  sessions->insertFiles({Write("square.svg", {'<'}), Write("other.svg", {'<'})}, false);
  ASSERT_TRUE(sessions->isReading());
  // The sessions go while the file is held, and only then is the reader released, so the reading
  // certainly ends after its owner is gone.
  sessions.reset();
  reader.Release();
  // Once the threads have ended nothing more can be posted, so a single look at the queue without
  // waiting is enough.
  Runtime::WaitForAllRunners();
  // What the reading thread hands over after the window went, if it had begun, changes
  // nothing.
  queue.RunNext(std::chrono::milliseconds(0));
  scheduler_.Advance(1.0);
  EXPECT_EQ(Objects(), 0u);
  EXPECT_FALSE(document_->UndoRedo()->CanUndo().has_value());
}

}  // namespace

}  // namespace staged_insert_test
