#include "stitchformats/LabelText.h"

#include <gtest/gtest.h>

#include <string>

namespace label_text_test {

using namespace KyvSoftware::StitchFormats;

TEST(LabelText, CutsWhereACharacterEnds) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::size_t length;
  };
  const Case cases[] = {
      {"Butterflies", 8, 8},
      {"Rose", 8, 4},
      {"", 8, 0},
      {"Gr\xC3\xBC\xC3\x9F" "e\xE2\x9C\xBF", 8, 7},  // "Grüße✿": the flower's three bytes do not fit
      {"Gr\xC3\xBC\xC3\x9F" "e\xE2\x9C\xBF", 10, 10},
      {"\xF0\x9F\x8C\xB9\xF0\x9F\x8C\xB9\xF0\x9F\x8C\xB9", 8, 8},  // three roses: two fit
      {"\xF0\x9F\x8C\xB9\xF0\x9F\x8C\xB9\xF0\x9F\x8C\xB9", 7, 4},
      {"\xC3\xBC", 1, 0},
      // Not UTF-8 (an 8-bit name, or a broken one): bytes as they come.
      {"aaaaaaa\xFC\xA9", 8, 8},
      {"aaaaaaa\xC3", 8, 8},
      {"aaaaaa\xC3\xBC\xC0\x80", 7, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(LabelLength(c.text, c.limit), c.length) << c.text << " " << c.limit;
}

TEST(LabelText, ControlBytesBecomeSpaces) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string label;
  };
  const Case cases[] = {
      {"a\rCO:99\x1A", 8, "a CO:99 "},  // a carriage return would end the field
      {std::string("\0\x01\x1F x\x7F", 6), 8, "    x "},
      {"Gr\xC3\xBC\n\xE2\x9C\xBF", 6, "Gr\xC3\xBC "},  // cut where a character ends, as before
      {"aaaaaaa\xFC\x09", 9, "aaaaaaa\xFC "},           // 8-bit bytes kept
      {"Rose", 8, "Rose"},
  };
  for (const Case& c : cases) EXPECT_EQ(LabelBytes(c.text, c.limit), c.label) << c.text;
}

}  // namespace label_text_test
