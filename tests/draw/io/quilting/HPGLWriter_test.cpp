/*
 * Checks the HPGL writer, which turns polylines into pen instructions and returns them as file
 * bytes, optionally also appending them to a caller's vector. Coordinates are multiplied by 4 and
 * y is negated, so (10,20) becomes 40,-80. The tests compare both outputs against the same
 * instruction list, which WithLineEnds converts into the file's form.
 */
#include <gtest/gtest.h>

#include "draw/io/quilting/QuiltingTestText.h"
#include "draw/io/quilting/QuiltingWriters.h"

namespace hpgl_writer_test {

using namespace KyvSoftware::RorodIdev;
using QuiltingTest::AsText;

namespace {

// The command vector holds bare instructions; just the file bytes carry a CR LF after each one.
std::string WithLineEnds(const std::vector<std::string>& instructions) {
  std::string text;
  for (const std::string& i : instructions) text += i + "\r\n";
  return text;
}

}  // namespace

TEST(HPGLWriter, OneLineGivesEightInstructions) {
  const std::vector<std::string> expected = {"IN;", "IP;", "PC 1,0,0,0;", "SP1;",
                                             "WD Black", "PU0,0;", "PD40,-80;", "EN;"};
  std::vector<std::string> commands = {"kept"};
  const auto bytes = SaveHPGLGraphics({{{0, 0}, {10, 20}}}, &commands);
  EXPECT_EQ(AsText(bytes), WithLineEnds(expected));
  // The entry already present stays first and the eight new ones follow it, hence nine.
  ASSERT_EQ(commands.size(), 9u);
  EXPECT_EQ(commands[0], "kept");
  EXPECT_EQ(std::vector<std::string>(commands.begin() + 1, commands.end()), expected);
  // Leaving out the vector must not change the bytes.
  EXPECT_EQ(SaveHPGLGraphics({{{0, 0}, {10, 20}}}), bytes);
}

TEST(HPGLWriter, APolylineStartingAtThePreviousEndKeepsThePenDown) {
  struct Case {
    QuiltingPolylines polylines;
    std::vector<std::string> expected;
  };
  // A start equal to the last written point gives PD instead of PU, so the shared point appears
  // twice, as PD40,0 does in the first case. Empty polylines do not break that link: in the third
  // case (-1,2) is first reached with PU and then repeated with PD.
  const Case cases[] = {
      {{{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}},
       {"IN;", "IP;", "PC 1,0,0,0;", "SP1;", "WD Black", "PU0,0;", "PD40,0;", "PD40,0;", "PD40,-40;", "EN;"}},
      {{{{0, 0}, {10, 0}}, {{30, -120}, {10, 10}}},
       {"IN;", "IP;", "PC 1,0,0,0;", "SP1;", "WD Black", "PU0,0;", "PD40,0;", "PU120,480;", "PD40,-40;", "EN;"}},
      // The pen selection waits for the first point of the first non-empty polyline.
      {{{}, {{-1, 2}}, {}, {{-1, 2}, {3, 4}}},
       {"IN;", "IP;", "PC 1,0,0,0;", "SP1;", "WD Black", "PU-4,-8;", "PD-4,-8;", "PD12,-16;", "EN;"}},
      {{{}, {}}, {"IN;", "IP;", "PC 1,0,0,0;", "SP1;", "EN;"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> commands;
    EXPECT_EQ(AsText(SaveHPGLGraphics(c.polylines, &commands)), WithLineEnds(c.expected));
    EXPECT_EQ(commands, c.expected);
  }
}

TEST(HPGLWriter, EmptyListGivesNoFileAndLeavesTheCommandsAlone) {
  std::vector<std::string> commands = {"kept"};
  EXPECT_TRUE(SaveHPGLGraphics({}, &commands).empty());
  EXPECT_EQ(commands, std::vector<std::string>{"kept"});
}

}  // namespace hpgl_writer_test
