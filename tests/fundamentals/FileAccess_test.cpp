#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fundamentals/FileAccess.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/TempFolder.h"

using namespace KyvSoftware;

TEST(FileAccess, OpensWidePathsOutsideTheBasicPlane) {
  Testing::TempFolder tmp;
  // U+1F600 in the name: a path of UTF-16 units must name the same file.
  const std::string name = "smile-\xF0\x9F\x98\x80.txt";
  tmp.Write(name, "hello");
  const std::wstring path = Utf8ToUtf16((tmp.path() / name).string());

  EXPECT_TRUE(waccess_read(path.c_str()));
  std::FILE* file = wfopen(path.c_str(), L"rb");
  ASSERT_NE(file, nullptr);
  char buffer[8] = {};
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file), 5u);
  std::fclose(file);
  EXPECT_EQ(std::string(buffer), "hello");

  const std::wstring missing = Utf8ToUtf16((tmp.path() / "missing.txt").string());
  EXPECT_FALSE(waccess_read(missing.c_str()));
  EXPECT_EQ(wfopen(missing.c_str(), L"rb"), nullptr);
  EXPECT_FALSE(waccess_read(nullptr));
  EXPECT_EQ(wfopen(nullptr, L"rb"), nullptr);
}
