// The sample drawings of examples/ (written by generators/MakeExamples.cpp) as the
// document file reader meets them: each opens whole, holds what it shows, and is written
// back to the very same bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/DocumentFile.h"
#include "draw/Group.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "fundamentals/ArchiverStreams.h"

namespace examples_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::SizeI;

namespace {

std::vector<std::uint8_t> ReadExample(const std::string& name) {
  std::ifstream file(std::string(FYX_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Contents {
  int groups = 0;
  int filledAndLined = 0;  // paths with a fill and a visible line
  int filledOnly = 0;
  int linedOnly = 0;
  std::wstring groupNames;  // the names of the groups' paths, in order
};

Contents ContentsOf(CNode& root) {
  Contents c;
  for (CNode& node : NodeRange(root)) {
    if (dynamic_cast<CGroup*>(&node) != nullptr) ++c.groups;
    auto* path = dynamic_cast<CPathBase*>(&node);
    if (path == nullptr) continue;
    const bool filled = path->GetFill().m_type != FillNone;
    const bool lined = path->GetLine().m_visible;
    (filled && lined ? c.filledAndLined : filled ? c.filledOnly : c.linedOnly) += 1;
    if (dynamic_cast<CGroup*>(path->GetParent()) != nullptr) c.groupNames += path->GetName().substr(0, 1);
  }
  return c;
}

}  // namespace

TEST(Examples, EachOpensWithWhatItShowsAndIsWrittenBackUnchanged) {
  const struct {
    const char* file;
    int groups, filledAndLined, filledOnly, linedOnly;
    const wchar_t* groupNames;
    SizeI picture;
  } cases[] = {
      // Six petals and the centre in a group, two leaves, the stem a line only.
      {"flower.fyx", 1, 9, 0, 1, L"PPPPPPC", {0, 0}},
      // One glyph path per letter, named by its letter, in the text's group; the frame.
      {"lettering.fyx", 1, 0, 5, 1, L"Hello", {0, 0}},
      // The traced sun and the hill's crest over the picture.
      {"picture.fyx", 0, 1, 0, 1, L"", {400, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::uint8_t> bytes = ReadExample(c.file);
    ASSERT_FALSE(bytes.empty());
    KyvSoftware::Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
    LoadLXFFResult loaded = LoadLXFF(stream, LoadLXFFParams{false, false, FixUnexpectedStylesNone});
    ASSERT_FALSE(loaded.error);
    EXPECT_FALSE(loaded.warnings);
    ASSERT_NE(loaded.root, nullptr);
    ASSERT_TRUE(loaded.documentSize);
    EXPECT_EQ(loaded.documentSize->width, 1000);
    EXPECT_EQ(loaded.documentSize->height, 1000);

    const Contents contents = ContentsOf(*loaded.root);
    EXPECT_EQ(contents.groups, c.groups);
    EXPECT_EQ(contents.filledAndLined, c.filledAndLined);
    EXPECT_EQ(contents.filledOnly, c.filledOnly);
    EXPECT_EQ(contents.linedOnly, c.linedOnly);
    EXPECT_EQ(contents.groupNames, c.groupNames);
    EXPECT_EQ(loaded.picture.size.width, c.picture.width);
    EXPECT_EQ(loaded.picture.size.height, c.picture.height);
    EXPECT_EQ(loaded.picture.bitmap != nullptr, c.picture.width > 0);

    SaveLXFFSource source;
    source.documentSize = loaded.documentSize;
    source.picture = loaded.picture;
    source.root = loaded.root.get();
    KyvSoftware::Archivers::MemoryStreamRW<> written;
    ASSERT_FALSE(SaveLXFFV1(written, source));
    EXPECT_EQ(written.Bytes(), bytes);
  }
}

}  // namespace examples_test
