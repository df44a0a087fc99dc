#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fundamentals/ConcurrentQueue.h"
#include "fundamentals/FolderWalk.h"
#include "fundamentals/ResourceSearch.h"
#include "fundamentals/TempFolder.h"
#include "fundamentals/TextEncoding.h"

namespace resource_search_test {

using namespace KyvSoftware;
using namespace KyvSoftware::KyvResources;
namespace fs = std::filesystem;

namespace {

std::string Resource(const std::string& uuid, const std::string& type, const std::string& name = "",
                     const std::string& associated = "") {
  return "{\n\"kyvres\": {\n\"type\": \"" + type + "\",\n\"UUID\": \"" + uuid +
         "\",\n\"displayName\": {\"en\": \"" + name + "\"},\n\"associatedFiles\": {" + associated +
         "}\n}\n}\n";
}

std::wstring W(const fs::path& path) { return Utf8ToUtf16(path.string()); }

// Path of the found item, or "none".
std::string Found(const Testing::TempFolder& tmp, const std::string& uuid, KnownTypes type) {
  const std::unique_ptr<IItem> item = FindItemWithUUIDAndType(W(tmp.path()), uuid, type);
  if (!item) return "none";
  return fs::relative(item->GetPath(), tmp.path()).generic_string();
}

}  // namespace

TEST(FindFilesInFolder, BreadthFirstAndStoppable) {
  Testing::TempFolder tmp;
  tmp.Write("r.txt", "");
  tmp.Write("a/a.txt", "");
  tmp.Write("a/deep/d.txt", "");
  tmp.Write("b/b.txt", "");
  fs::create_directories(tmp.path() / "empty");

  std::vector<std::pair<std::string, std::size_t>> visits;
  auto record = [&](std::wstring folder, std::vector<std::wstring> files) {
    visits.emplace_back(fs::relative(Utf16ToUtf8(folder), tmp.path()).generic_string(), files.size());
    return true;
  };
  FindFilesInFolder(W(tmp.path()), record, true);
  ASSERT_EQ(visits.size(), 5u);
  EXPECT_EQ(visits[0], std::make_pair(std::string("."), std::size_t{1}));
  // The three first-level folders come before the second-level one.
  EXPECT_EQ(visits[4], std::make_pair(std::string("a/deep"), std::size_t{1}));
  std::vector<std::string> level(3);
  for (int i = 0; i < 3; ++i) level[i] = visits[i + 1].first;
  std::sort(level.begin(), level.end());
  EXPECT_EQ(level, (std::vector<std::string>{"a", "b", "empty"}));

  int calls = 0;
  FindFilesInFolder(W(tmp.path()), [&](std::wstring, std::vector<std::wstring>) { return ++calls, true; },
                    false);
  EXPECT_EQ(calls, 1);
  calls = 0;
  FindFilesInFolder(W(tmp.path()), [&](std::wstring, std::vector<std::wstring>) { return ++calls, false; },
                    true);
  EXPECT_EQ(calls, 1);

  // A folder that cannot be opened is still visited, with no files.
  visits.clear();
  FindFilesInFolder(W(tmp.path() / "missing"), record, true);
  ASSERT_EQ(visits.size(), 1u);
  EXPECT_EQ(visits[0].second, 0u);
}

TEST(ConcurrentQueue, HandsValuesOverInOrder) {
  concurrent_queue<int> queue;
  std::vector<int> received;
  std::thread consumer([&] {
    for (int value = queue.pop(); value >= 0; value = queue.pop()) received.push_back(value);
  });
  for (int i = 0; i < 1000; ++i) queue.push(i);
  queue.push(-1);
  consumer.join();
  ASSERT_EQ(received.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(received[i], i);
}

TEST(FindItem, NearerItemWinsAndExtensionsMatch) {
  Testing::TempFolder tmp;
  tmp.Write("x/deep/item.kyvres", Resource("U", "bead"));
  tmp.Write("y/item.kyvres", Resource("U", "bead"));
  tmp.Write("up/ITEM.KYVRES", Resource("UPPER", "bead"));
  tmp.Write("up/mixed.KyvRes", Resource("MIXED", "bead"));
  tmp.Write("bak/item.kyvres.bak", Resource("BAK", "bead"));
  tmp.Write("frames/frame.kyvres", Resource("F", "frame"));
  tmp.Write("broken/broken.kyvres", "{\"kyvres\": {\"type\": 5");

  EXPECT_EQ(Found(tmp, "U", KnownTypes::Bead), "y/item.kyvres");
  EXPECT_EQ(Found(tmp, "UPPER", KnownTypes::Bead), "up/ITEM.KYVRES");
  EXPECT_EQ(Found(tmp, "MIXED", KnownTypes::Bead), "up/mixed.KyvRes");
  EXPECT_EQ(Found(tmp, "BAK", KnownTypes::Bead), "none");
  EXPECT_EQ(Found(tmp, "F", KnownTypes::Bead), "none");
  EXPECT_EQ(Found(tmp, "F", KnownTypes::All), "frames/frame.kyvres");
  EXPECT_EQ(Found(tmp, "F", KnownTypes::Frame), "frames/frame.kyvres");
  EXPECT_EQ(Found(tmp, "u", KnownTypes::Bead), "none");  // case counts
  EXPECT_EQ(Found(tmp, "", KnownTypes::All), "none");
}

TEST(FindItem, MissingRootFindsNothing) {
  EXPECT_EQ(FindItemWithUUIDAndType(L"/no/such/folder/fyx", "U", KnownTypes::All), nullptr);
  EXPECT_EQ(FindItemWithUUIDAndType(L"", "U", KnownTypes::All), nullptr);
}

TEST(FindItem, MissingAssociatedFileHidesTheItem) {
  Testing::TempFolder tmp;
  tmp.Write("a/item.kyvres", Resource("U", "bead", "", "\"img\": \"missing.png\""));
  tmp.Write("a/ok.kyvres", Resource("V", "bead", "", "\"img\": \"img/ok.png\""));
  tmp.Write("a/img/ok.png", "png");
  EXPECT_EQ(Found(tmp, "U", KnownTypes::Bead), "none");
  EXPECT_EQ(Found(tmp, "V", KnownTypes::Bead), "a/ok.kyvres");

  EXPECT_EQ(EnumerateItemsByKnownTypes(tmp.path().string(), {KnownTypes::Bead}, false, true).size(), 2u);
  const auto present = EnumerateItemsByKnownTypes(tmp.path().string(), {KnownTypes::Bead}, true, true);
  ASSERT_EQ(present.size(), 1u);
  EXPECT_EQ(present[0]->GetUUID(), "V");
}

TEST(FindItem, CacheAnswersUntilTheFileGoes) {
  Testing::TempFolder tmp;
  const fs::path file = tmp.Write("a/b/item.kyvres", Resource("U", "bead", "First"));
  ASSERT_EQ(Found(tmp, "U", KnownTypes::Bead), "a/b/item.kyvres");

  // A nearer copy would win a walk; the cache still names the first file.
  tmp.Write("near.kyvres", Resource("U", "bead", "Near"));
  tmp.Write("a/b/item.kyvres", Resource("U", "bead", "Edited"));
  std::unique_ptr<IItem> item = FindItemWithUUIDAndType(W(tmp.path()), "U", KnownTypes::Bead);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetDisplayName("en"), "Edited");
  EXPECT_EQ(Found(tmp, "U", KnownTypes::All), "a/b/item.kyvres");

  // Gone: the next request walks again.
  fs::remove(file);
  EXPECT_EQ(Found(tmp, "U", KnownTypes::Bead), "near.kyvres");
  fs::remove(tmp.path() / "near.kyvres");
  EXPECT_EQ(Found(tmp, "U", KnownTypes::Bead), "none");
}

TEST(FindItem, CachedFileThatNowHoldsAnotherItemIsWalkedPast) {
  Testing::TempFolder tmp;
  tmp.Write("a/item.kyvres", Resource("U", "bead"));
  tmp.Write("b/item.kyvres", Resource("T", "bead"));
  ASSERT_EQ(Found(tmp, "U", KnownTypes::Bead), "a/item.kyvres");
  ASSERT_EQ(Found(tmp, "T", KnownTypes::Bead), "b/item.kyvres");

  // Same paths, other contents: another UUID in one file, another type in the other.
  tmp.Write("a/item.kyvres", Resource("V", "bead"));
  tmp.Write("b/item.kyvres", Resource("T", "frame"));
  tmp.Write("c/d/item.kyvres", Resource("U", "bead"));
  tmp.Write("c/d/other.kyvres", Resource("T", "bead"));
  EXPECT_EQ(Found(tmp, "U", KnownTypes::Bead), "c/d/item.kyvres");
  EXPECT_EQ(Found(tmp, "T", KnownTypes::Bead), "c/d/other.kyvres");
  EXPECT_EQ(Found(tmp, "V", KnownTypes::Bead), "a/item.kyvres");
}

TEST(FindItem, WalkWarmsTheCacheForItsWholeBatch) {
  Testing::TempFolder tmp;
  tmp.Write("a/one.kyvres", Resource("ONE", "bead"));
  tmp.Write("a/two.kyvres", Resource("TWO", "bead"));
  ASSERT_EQ(Found(tmp, "ONE", KnownTypes::Bead), "a/one.kyvres");
  tmp.Write("two.kyvres", Resource("TWO", "bead"));
  EXPECT_EQ(Found(tmp, "TWO", KnownTypes::Bead), "a/two.kyvres");

  ClearCacheForFindItem();
  EXPECT_EQ(Found(tmp, "TWO", KnownTypes::Bead), "two.kyvres");
}

TEST(FindItem, RelativeRootFolder) {
  Testing::TempFolder tmp;
  tmp.Write("res/sub/item.kyvres", Resource("REL", "font"));
  Testing::WorkingFolder here(tmp.path());
  for (int i = 0; i < 2; ++i) {  // a walk, then the cache
    const std::unique_ptr<IItem> item = FindItemWithUUIDAndType(L"res", "REL", KnownTypes::Font);
    ASSERT_TRUE(item) << i;
    EXPECT_EQ(item->GetPath(), "res/sub/item.kyvres") << i;
  }
}

TEST(FindItem, SearchesFromSeveralThreads) {
  Testing::TempFolder tmp;
  const int kCount = 8;
  for (int i = 0; i < kCount; ++i) {
    tmp.Write("f" + std::to_string(i % 3) + "/g" + std::to_string(i) + "/item.kyvres",
              Resource("ID" + std::to_string(i), "morlane"));
  }
  std::vector<std::string> found(kCount);
  std::vector<std::thread> threads;
  for (int i = 0; i < kCount; ++i) {
    threads.emplace_back([&, i] {
      const auto item = FindItemWithUUIDAndType(W(tmp.path()), "ID" + std::to_string(i), KnownTypes::Morlane);
      found[i] = item ? item->GetUUID() : "none";
    });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(found[i], "ID" + std::to_string(i));
}

TEST(EnumerateItems, AllStandsForEveryKnownType) {
  Testing::TempFolder tmp;
  const std::vector<std::string> types = {"fabricBackground", "garmentBackground", "bead",
                                          "morlane",          "quiltBlockBackground", "font",
                                          "frame",            "flourish",          "projectInTheHoop"};
  for (std::size_t i = 0; i < types.size(); ++i) {
    tmp.Write("t" + std::to_string(i) + "/item.kyvres", Resource("E" + std::to_string(i), types[i]));
  }
  tmp.Write("unknown.kyvres", Resource("X", "Bead"));
  tmp.Write("not-a-resource.json", Resource("Y", "bead"));

  const auto all = EnumerateItemsByKnownTypes(tmp.path().string(), {KnownTypes::All, KnownTypes::Bead}, true, true);
  std::vector<int> kinds;
  for (const auto& item : all) kinds.push_back(static_cast<int>(item->GetKnownType()));
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

  const auto beads = EnumerateItemsByKnownTypes(tmp.path().string(), {KnownTypes::Bead}, true, true);
  ASSERT_EQ(beads.size(), 1u);
  EXPECT_EQ(beads[0]->GetUUID(), "E2");
  EXPECT_TRUE(EnumerateItemsByKnownTypes(tmp.path().string(), {KnownTypes::Bead}, true, false).empty());
}

}  // namespace resource_search_test
