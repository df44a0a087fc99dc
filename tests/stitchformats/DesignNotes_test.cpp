/*
 * Merges pairs of notes and checks the text: what precedes the "Settings:" marker is joined
 * separately from what follows it.
 */
#include <gtest/gtest.h>

#include <string>

#include "stitchformats/DesignNotes.h"

namespace design_notes_test {

using namespace KyvSoftware;

TEST(MakeMergedNotes, NotesAndSettingsJoinedApart) {
  struct Case {
    std::wstring existing;
    std::wstring added;
    bool separateLines;
    std::wstring merged;
  };
  // U+2028 goes only between two non-empty parts, and only when separateLines is set. The first
  // marker splits the text; a second one in the settings has its colon turned into a semicolon.
  const Case cases[] = {
      {L"a", L"", true, L"a"},
      {L"", L"b", true, L"b"},
      {L"a", L"b", true, L"a\u2028b"},
      {L"a", L"b", false, L"ab"},
      {L"aSettings:x", L"bSettings:y", true, L"a\u2028bSettings:x\u2028y"},
      {L"aSettings:x", L"b", true, L"a\u2028bSettings:x"},
      {L"Settings:x", L"b", true, L"bSettings:x"},
      {L"a", L"Settings:y", true, L"aSettings:y"},
      {L"aSettings:xSettings:z", L"b", false, L"abSettings:xSettings;z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.existing.begin(), c.existing.end()) + " + " +
                 std::string(c.added.begin(), c.added.end()));
    EXPECT_EQ(MakeMergedNotes(c.existing, c.added, c.separateLines), c.merged);
  }
}

}  // namespace design_notes_test
