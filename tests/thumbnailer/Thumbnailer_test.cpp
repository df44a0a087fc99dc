/*
 * Tests the thumbnailer in two ways. Some tests run the command as a child process and check its
 * exit status, its one line of output and the files left in the folder. Others call RunThumbnailer
 * in this process, where the PNG entry points can be replaced by watching ones that record buffers
 * in the shared g_log under its mutex. Throughout, failure must leave the output's place as it
 * was, and no temporary file may stay behind.
 */
#include "Thumbnailer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ThumbnailerTestSupport.h"
#include "document/thumbnails/ThumbnailEntryPoints.h"

namespace thumbnailer_test {

using namespace ThumbnailerTest;
using KyvSoftware::CommonTypes::RectF;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Thumbnailer::PngEntryPoints;
using KyvSoftware::Thumbnailer::RunThumbnailer;

namespace {

const std::string kCommand = FYX_THUMBNAILER_COMMAND;
const Bytes kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// 1000 x 500 document units, away from the origin.
Bytes WideDrawing() { return DrawingFile({RectF{-300, 200, 1000, 500}}); }

// Every buffer the entry points made and every release, shared by the watching functions
// below (plain function pointers cannot carry state).
struct BufferLog {
  std::mutex mutex;
  std::map<const unsigned char*, int> releases;  // by buffer made
  // Counted apart from the map, because a freed address can be given out again and two buffers
  // would then share one entry.
  int made = 0;
  int foreignReleases = 0;
};
BufferLog g_log;

// Logs the buffer before the caller gets the pointer, so a release always finds its entry. A null
// result is not a buffer and is not counted.
const unsigned char* WatchedMake(const unsigned char* bytes, std::size_t count, std::uint32_t width,
                                 std::uint32_t height, std::uint32_t* length) {
  const unsigned char* png = KyvPdPngBytesFromFyxFileBytes(bytes, count, width, height, length);
  std::lock_guard<std::mutex> lock(g_log.mutex);
  if (png != nullptr) {
    ++g_log.made;
    // Starts the count afresh when an address is reused.
    g_log.releases[png] = 0;
  }
  return png;
}

// The count is raised before the real release. Once freed, the address may be handed to another
// thread and its entry reset to 0, and a later count would land on the new buffer.
void WatchedRelease(const unsigned char* png) {
  {
    std::lock_guard<std::mutex> lock(g_log.mutex);
    auto found = g_log.releases.find(png);
    if (found == g_log.releases.end())
      ++g_log.foreignReleases;
    else
      ++found->second;
  }
  KyvPdFreePngBytes(png);
}

// Drops the error text and returns the status only.
int RunWatched(const std::vector<std::string>& arguments) {
  std::string error;
  return RunThumbnailer(arguments, error, PngEntryPoints{WatchedMake, WatchedRelease});
}

}  // namespace

TEST(FyxThumbnailer, MakesAPngOfTheSizeAsked) {
  TemporaryFolder folder;
  WriteFile(folder / "wide.fyx", WideDrawing());
  struct Case {
    std::vector<std::string> size;
    int pixels;
  };
  // Without -s the size is 600. 1 and 1024 are the ends of the accepted range, as the refused 0
  // and 1025 in the next test show.
  const Case cases[] = {{{}, 600}, {{"-s", "128"}, 128}, {{"-s", "1"}, 1}, {{"-s", "1024"}, 1024}};
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.size;
    arguments.push_back(folder / "wide.fyx");
    arguments.push_back(folder / "out.png");
    const Finished done = RunProgram(kCommand, arguments, folder / "log");
    ASSERT_EQ(done.status, 0) << c.pixels << ": " << done.output;
    // A successful run prints nothing.
    EXPECT_EQ(done.output, "");
    const Bytes png = ReadFile(folder / "out.png");
    ASSERT_GE(png.size(), kPngSignature.size());
    EXPECT_TRUE(std::equal(kPngSignature.begin(), kPngSignature.end(), png.begin())) << c.pixels;
    const auto picture = DecodedPng(png);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetSize(), (SizeI{c.pixels, c.pixels}));
    // A picture of 1 pixel has no room for bands.
    if (c.pixels >= 128) {
      // Fitted with about 3 pixels to spare across, and centred: equal bands on each side.
      const Bands b = ClearBands(*picture);
      EXPECT_EQ(b.top, b.bottom) << c.pixels;
      EXPECT_EQ(b.left, b.right) << c.pixels;
      EXPECT_NEAR(b.left, 1.5, 1) << c.pixels;
      // The drawing is twice as wide as high. At 128 it is about 125 x 62.5 pixels, leaving (128 -
      // 62.5) / 2 = 32.75 above, within 2 of 128 / 4 = 32.
      EXPECT_NEAR(b.top, c.pixels / 4.0, 2) << c.pixels;
    }
  }
  // Each run replaced the same out.png and nothing else was added.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"log", "out.png", "wide.fyx"}));
}

TEST(FyxThumbnailer, MakesNoFileForWhatItCannotShow) {
  TemporaryFolder folder;
  const Bytes good = WideDrawing();
  WriteFile(folder / "damaged.fyx", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
  Bytes badMagic = good;
  // Byte 1 is the first letter of the "%LXFF-v1%" mark; the rest of the drawing stays intact.
  badMagic[1] = 'X';
  WriteFile(folder / "magic.fyx", badMagic);
  WriteFile(folder / "text.fyx", TextBytes("not a drawing at all\n"));
  WriteFile(folder / "empty.fyx", DrawingFile({}));
  // It holds a path, unlike empty.fyx, but one only half a unit high.
  WriteFile(folder / "flat.fyx", DrawingFile({RectF{0, 0, 500, 0.5f}}));
  WriteFile(folder / "nothing.fyx", {});
  WriteFile(folder / "good.fyx", good);
  fs::create_directory(folder / "folder.fyx");
  // Opening a pipe for reading normally blocks until a writer comes, and none does here. The
  // command has to refuse it without waiting, or this test would hang in Wait.
  ASSERT_EQ(::mkfifo((folder / "pipe.fyx").c_str(), 0600), 0);
  // Above the limit; sparse, so it costs no disk.
  {
    std::ofstream(folder / "huge.fyx").write(reinterpret_cast<const char*>(good.data()), static_cast<long>(good.size()));
    // One byte past the limit, after the bytes of a good drawing.
    fs::resize_file(folder / "huge.fyx", KyvSoftware::Thumbnailer::kLargestInput + 1);
  }

  const std::string goodFile = folder / "good.fyx";
  // Ten bad inputs first, then bad options before a good input. "00000128" is refused though its
  // value is in range, as are signs and a repeated -s. The last, empty case leaves the output path
  // as the only argument.
  const std::vector<std::vector<std::string>> cases = {
      {folder / "damaged.fyx"},
      {folder / "magic.fyx"},
      {folder / "text.fyx"},
      {folder / "empty.fyx"},
      {folder / "flat.fyx"},
      {folder / "nothing.fyx"},
      {folder / "folder.fyx"},
      {folder / "pipe.fyx"},
      {folder / "huge.fyx"},
      {folder / "missing.fyx"},
      {"-s", "0", goodFile},
      {"-s", "1025", goodFile},
      {"-s", "-5", goodFile},
      {"-s", "+5", goodFile},
      {"-s", "12a", goodFile},
      {"-s", "", goodFile},
      {"-s", "00000128", goodFile},
      {"-s", "128", "-s", "128", goodFile},
      {"-x", "128", goodFile},
      {},
  };
  // The old thumbnail is written before the names are listed, so it is part of what must remain.
  // No log exists yet, which is why "log" is taken out of the later lists.
  const std::vector<std::string> before = [&] {
    WriteFile(folder / "out.png", TextBytes("the old thumbnail"));
    return folder.Names();
  }();
  for (const std::vector<std::string>& c : cases) {
    std::vector<std::string> arguments = c;
    arguments.push_back(folder / "out.png");
    const std::string shown = arguments.size() > 1 ? arguments[arguments.size() - 2] : "";
    const Finished done = RunProgram(kCommand, arguments, folder / "log");
    EXPECT_NE(done.status, 0) << shown;
    // Wait gives -1 for a killed child, which would pass the check for non-zero above.
    EXPECT_GT(done.status, 0) << shown;  // an exit, not a crash
    // One line of reason.
    EXPECT_EQ(done.output.rfind("fyx-thumbnailer: ", 0), 0u) << done.output;
    EXPECT_EQ(std::count(done.output.begin(), done.output.end(), '\n'), 1) << done.output;
    EXPECT_EQ(ReadFile(folder / "out.png"), TextBytes("the old thumbnail")) << shown;
    std::vector<std::string> names = folder.Names();
    names.erase(std::remove(names.begin(), names.end(), "log"), names.end());
    EXPECT_EQ(names, before) << shown;
  }
}

TEST(FyxThumbnailer, AnOutputThatCannotBeWrittenIsReportedAndLeavesNothing) {
  TemporaryFolder folder;
  WriteFile(folder / "good.fyx", WideDrawing());
  fs::create_directory(folder / "taken.png");
  // The first output lies in a folder that does not exist; the second is itself a folder, so a
  // file cannot take its place.
  for (const std::string& output : {folder / "no/such/folder/out.png", folder / "taken.png"}) {
    std::string error;
    EXPECT_EQ(RunThumbnailer({folder / "good.fyx", output}, error), 1) << output;
    EXPECT_NE(error.find(output), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_directory(folder / "taken.png"));
  EXPECT_TRUE(fs::is_empty(folder / "taken.png"));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"good.fyx", "taken.png"}));
}

// g_log is not cleared anywhere, so the totals below hold only while this is the one test that
// calls RunWatched in the process.
TEST(FyxThumbnailer, ReleasesEachBufferOnce) {
  TemporaryFolder folder;
  WriteFile(folder / "good.fyx", WideDrawing());
  WriteFile(folder / "text.fyx", TextBytes("no drawing"));
  fs::create_directory(folder / "taken.png");
  EXPECT_EQ(RunWatched({"-s", "64", folder / "good.fyx", folder / "a.png"}), 0);
  EXPECT_EQ(RunWatched({folder / "good.fyx", folder / "taken.png"}), 1);  // made, then not written
  EXPECT_EQ(RunWatched({folder / "text.fyx", folder / "b.png"}), 1);      // nothing made
  // A bad argument gives 2, while a bad input or output gives 1. No buffer is made for it.
  EXPECT_EQ(RunWatched({"-s", "0", folder / "good.fyx", folder / "c.png"}), 2);

  // Several at once in one process, as the entry points allow.
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([&folder, i] {
      // i % 3 sends two threads to each of t0, t1 and t2, so writers of the same output meet as
      // well.
      EXPECT_EQ(RunWatched({"-s", "96", folder / "good.fyx", folder / ("t" + std::to_string(i % 3) + ".png")}), 0);
    });
  // Threads must be joined before the log and the pictures are read.
  for (std::thread& thread : threads) thread.join();

  std::lock_guard<std::mutex> lock(g_log.mutex);
  // One for a.png, one for the output that could not be written, and six from the threads.
  EXPECT_EQ(g_log.made, 8);
  EXPECT_EQ(g_log.foreignReleases, 0);
  // 0 would be a leak and 2 a double release.
  for (const auto& [buffer, count] : g_log.releases) EXPECT_EQ(count, 1);
  for (const char* name : {"t0.png", "t1.png", "t2.png"}) {
    const auto picture = DecodedPng(ReadFile(folder / name));
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->GetSize(), (SizeI{96, 96}));
  }
}

TEST(FyxThumbnailer, CommandsAtOnceDoNotInterfere) {
  TemporaryFolder folder;
  WriteFile(folder / "wide.fyx", WideDrawing());
  WriteFile(folder / "square.fyx", DrawingFile({RectF{0, 0, 300, 300}}));
  std::vector<Child> children;
  // Starts all eight before the first wait so that they overlap. Odd runs share an output: 1 and 5
  // draw the wide drawing there, 3 and 7 the square one.
  for (int i = 0; i < 8; ++i) {
    // Half write their own files, half the same one.
    const std::string output = i % 2 == 0 ? folder / ("own" + std::to_string(i) + ".png") : folder / "shared.png";
    const std::string input = folder / (i % 4 < 2 ? "wide.fyx" : "square.fyx");
    // A log for each child, since starting one truncates its log.
    children.push_back(Start(kCommand, {"-s", "200", input, output}, folder / ("log" + std::to_string(i))));
  }
  for (const Child& child : children) {
    const Finished done = Wait(child);
    EXPECT_EQ(done.status, 0) << done.output;
  }
  for (const char* name : {"own0.png", "own2.png", "own4.png", "own6.png", "shared.png"}) {
    const auto picture = DecodedPng(ReadFile(folder / name));
    // Whichever run finished last, shared.png has to be one whole picture.
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->GetSize(), (SizeI{200, 200})) << name;
  }
  // No temporary file is left.
  for (const std::string& name : folder.Names())
    EXPECT_TRUE(name.ends_with(".png") || name.ends_with(".fyx") || name.starts_with("log")) << name;
}

}  // namespace thumbnailer_test
