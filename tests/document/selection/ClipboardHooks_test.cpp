#include "document/selection/ClipboardHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "document/DocumentTestSupport.h"
#include "document/selection/ISelection.h"

namespace clipboard_hooks_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::Root;
using DocumentTest::Square;
using KyvSoftware::optional;

namespace {

// The stand-ins are installed once per process, at the first Get: what happens before it
// is seen only in a process of its own.
void InFreshProcess(const std::function<bool()>& body) {
  // The threadsafe style starts the test program anew for the child instead of carrying on from a
  // fork, so hooks set by earlier tests are not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The body runs only in the child, and its result travels back as the exit code. That is why the
  // bodies return one bool instead of using EXPECT.
  EXPECT_EXIT(std::exit(body() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(ClipboardHooks, WithNothingSetTheFirstGetInstallsAnEmptyClipboard) {
  InFreshProcess([] {
    const ClipboardReadFunction read = GetClipboardReadFunction();
    const ClipboardWriteFunction write = GetClipboardWriteFunction();
    // Reading again after the write shows that the refused bytes were not kept.
    return read && write && !read().has_value() && !write(ClipboardBytes{1, 2, 3}) && !read().has_value();
  });
}

TEST(ClipboardHooks, WithTheStandInsCopyAndPasteAnswerFalse) {
  InFreshProcess([] {
    auto document = MakeDocument();
    auto path = Square(0, 0, 10);
    path->AddFlags(kNodeSelected);
    Root(*document).ChildAdd(path);
    ISelection& selection = *document->Selection();
    // Copy could run, but the clipboard refuses the bytes.
    return selection.Copy(EDryRun::DryRun) && !selection.Copy(EDryRun::Perform) &&
           !selection.Paste(EDryRun::DryRun, nullptr) && !selection.Paste(EDryRun::Perform, nullptr) &&
           Root(*document).GetKids().size() == 1 && !document->UndoRedo()->CanUndo();
  });
}

TEST(ClipboardHooks, AHookSetBeforeTheFirstGetSurvives) {
  InFreshProcess([] {
    SetClipboardReadFunction([] { return optional<ClipboardBytes>(ClipboardBytes{7}); });
    const optional<ClipboardBytes> read = GetClipboardReadFunction()();
    // The other hook still gets its stand-in.
    return read && *read == ClipboardBytes{7} && !GetClipboardWriteFunction()(ClipboardBytes{});
  });
}

TEST(ClipboardHooks, ACopyOfAHookOutlivesItsReplacement) {
  auto written = std::make_shared<std::vector<ClipboardBytes>>();
  // The lambda shares ownership of the vector, so any copy of the hook can still write to it after
  // the hook is replaced.
  SetClipboardWriteFunction([written](const ClipboardBytes& bytes) {
    written->push_back(bytes);
    return true;
  });
  const ClipboardWriteFunction first = GetClipboardWriteFunction();
  SetClipboardWriteFunction([](const ClipboardBytes&) { return false; });
  EXPECT_TRUE(first(ClipboardBytes{1}));
  EXPECT_FALSE(GetClipboardWriteFunction()(ClipboardBytes{2}));
  EXPECT_EQ(*written, std::vector<ClipboardBytes>{ClipboardBytes{1}});
}

TEST(ClipboardHooks, AnEmptiedHookStaysEmpty) {
  // Past the first Get, so that no stand-in fills the emptied hooks.
  GetClipboardReadFunction();
  // A null function is stored as an empty hook; calling what Get then returns throws
  // std::bad_function_call.
  SetClipboardReadFunction(nullptr);
  SetClipboardWriteFunction(nullptr);
  EXPECT_FALSE(GetClipboardReadFunction());
  EXPECT_FALSE(GetClipboardWriteFunction());
  EXPECT_THROW(GetClipboardReadFunction()(), std::bad_function_call);

  // Copy and Paste take an empty hook for a refusal.
  auto document = MakeDocument();
  auto path = Square(0, 0, 10);
  path->AddFlags(kNodeSelected);
  Root(*document).ChildAdd(path);
  // An empty hook already fails the dry run, whereas a hook that merely refuses passes it and
  // fails in Perform.
  EXPECT_FALSE(document->Selection()->Copy(EDryRun::DryRun));
  EXPECT_FALSE(document->Selection()->Paste(EDryRun::DryRun, nullptr));

  SetClipboardReadFunction([] { return optional<ClipboardBytes>(); });
  SetClipboardWriteFunction([](const ClipboardBytes&) { return false; });
}

TEST(ClipboardHooks, ThreadsMayGetAndSetAtOnce) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) {
        const std::uint8_t tag = static_cast<std::uint8_t>(t);
        SetClipboardReadFunction([tag] { return optional<ClipboardBytes>(ClipboardBytes{tag}); });
        const optional<ClipboardBytes> read = GetClipboardReadFunction()();
        // Another thread may set its own hook between this thread's Set and Get, so the tag can be
        // any of the four. Only a whole one-byte answer can be required.
        if (!read || read->size() != 1) std::abort();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Drops the last thread's hook, which would go on offering one byte to later tests.
  SetClipboardReadFunction([] { return optional<ClipboardBytes>(); });
}

}  // namespace

}  // namespace clipboard_hooks_test
