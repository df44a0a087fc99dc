/*
 * Checks that the installed settings provider returns empty paths, and that the shared fill
 * catalogue serves its bitmaps. Each test installs the provider first, since provider and
 * catalogue are shared by the tests and reached through lock objects. Pattern fetches one bitmap
 * under a short lock; two tests hold the lock throughout to swap the catalogue's source and
 * restore the empty one.
 */
#include "document/ApplicationSettingsProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/DefaultSettingsProvider.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "graphics/SystemFills.h"

namespace application_settings_provider_test {

using namespace KyvSoftware;
using KyvSoftware::RorodIdev::EnableMireloSettingsProvider;

namespace {

// The lock ends with this call, while the caller owns the returned map and may use it afterwards.
// Null means that the number has no bitmap.
std::unique_ptr<Graphics::BWMap> Pattern(int index) {
  ISystemFills::Lock lock;
  return lock.get().GetBitmap(index);
}

TEST(ApplicationSettingsProvider, EveryKeyIsAnEmptyPathOfAMissingFile) {
  EnableMireloSettingsProvider();
  SettingsProvider::Singleton::Lock lock;
  SettingsProvider::ISettingsProvider* provider = lock.get_no_init();
  ASSERT_NE(provider, nullptr);
  std::vector<std::string> keys = SettingsProvider::ListOfKyvSettingsProviderKeys();
  // An unknown key must answer exactly like the listed ones: an empty string, not null.
  keys.push_back("NoSuchKey");
  for (const std::string& key : keys) {
    const wchar_t* path = provider->GetSystemFilePathW(key.c_str());
    ASSERT_NE(path, nullptr) << key;
    EXPECT_EQ(std::wstring(path), L"") << key;
    EXPECT_FALSE(provider->CheckFileExistsB(key.c_str())) << key;
  }
  EXPECT_EQ(provider->GetPasswordForFilePath("/any"), nullptr);
  SettingsProvider::SettingsProviderOwner clone = provider->Clone();
  EXPECT_EQ(std::wstring(clone->GetSystemFilePathW("SystemFills")), L"");
}

TEST(ApplicationSettingsProvider, TheCatalogueServesTheBuiltInPattern35) {
  EnableMireloSettingsProvider();
  {
    ISystemFills::Lock lock;
    // 20 numbers exist without a source, so 220 means that the source reports 200. The inner scope
    // releases this lock before Pattern takes its own.
    EXPECT_EQ(lock.get().GetNumberFillPatterns(), 220);
  }
  const std::unique_ptr<Graphics::BWMap> map = Pattern(35);
  ASSERT_TRUE(map);
  ASSERT_EQ(map->width, 120u);
  ASSERT_EQ(map->height, 120u);
  EXPECT_EQ(map->bytesPerRow, 15u);
  EXPECT_EQ(map->rows, 120u);
  // One bit per pixel: 120 / 8 = 15 bytes a row, and 15 * 120 = 1800 bytes.
  EXPECT_EQ(map->bits.size(), 1800u);

  std::vector<std::pair<int, int>> set;
  std::vector<int> perRow(120, 0);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x)
      if (map->GetPixel(x, y)) {
        set.emplace_back(x, y);
        ++perRow[y];
      }
  // 119 rows with one pixel and row 54 with two make 121. The scan runs row by row, so front is in
  // the top row and back in the bottom one.
  ASSERT_EQ(set.size(), 121u);
  EXPECT_EQ(set.front(), std::make_pair(9, 0));
  EXPECT_EQ(set.back(), std::make_pair(88, 119));
  for (int y = 0; y < 120; ++y) EXPECT_EQ(perRow[y], y == 54 ? 2 : 1) << "row " << y;
  EXPECT_TRUE(map->GetPixel(58, 54));
  EXPECT_TRUE(map->GetPixel(101, 54));
}

TEST(ApplicationSettingsProvider, EachRequestGetsItsOwnCopyAndOtherPatternsNone) {
  EnableMireloSettingsProvider();
  std::unique_ptr<Graphics::BWMap> first = Pattern(35);
  ASSERT_TRUE(first);
  first->ResetPixel(9, 0);
  first->SetPixel(0, 0);
  const std::unique_ptr<Graphics::BWMap> second = Pattern(35);
  EXPECT_TRUE(second->GetPixel(9, 0));
  EXPECT_FALSE(second->GetPixel(0, 0));
  // Covers both neighbours of 35 and 219, the last number of 220.
  for (int index : {0, 20, 34, 36, 219}) EXPECT_FALSE(Pattern(index)) << index;
}

TEST(SystemFills, WithoutASourceOnlyTheBuiltInNumbers) {
  EnableMireloSettingsProvider();  // no default provider searching the disk
  ISystemFills::Lock lock;
  ISystemFills& catalogue = lock.get();
  catalogue.SetMock({});
  EXPECT_EQ(catalogue.GetNumberFillPatterns(), 20);
  EXPECT_FALSE(catalogue.GetBitmap(35));
}

TEST(SystemFills, TheSourceIsAskedWhatTheCatalogueFound) {
  EnableMireloSettingsProvider();
  std::vector<std::pair<int, int>> queries;  // kind, index
  bool sawNoBitmap = true;
  ISystemFills::Lock lock;
  ISystemFills& catalogue = lock.get();
  catalogue.SetMock([&](const FillMock::Data& q) {
    queries.emplace_back(q.kind, q.index);
    // Stays true only while every query arrives with a null fromFile.
    sawNoBitmap = sawNoBitmap && q.fromFile == nullptr;
    FillMock::Result answer;
    answer.count = 3;
    if (q.index == 21) {
      answer.bitmap = std::make_unique<Graphics::BWMap>();
      answer.bitmap->SetSizeAndClear(2, 1);
    }
    return answer;
  });
  // The 20 built-in numbers plus the 3 the source reports.
  EXPECT_EQ(catalogue.GetNumberFillPatterns(), 23);
  const auto bitmap = catalogue.GetBitmap(21);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->width, 2u);
  EXPECT_FALSE(catalogue.GetBitmap(22));
  // The count is asked as kind 0 with index 0, a bitmap as kind 1 with the catalogue number
  // unshifted.
  EXPECT_EQ(queries, (std::vector<std::pair<int, int>>{{0, 0}, {1, 21}, {1, 22}}));
  EXPECT_TRUE(sawNoBitmap);
  // The lambda refers to locals of this test, so the catalogue must drop it before they go.
  catalogue.SetMock({});
}

}  // namespace

}  // namespace application_settings_provider_test
