// Every output of every export mode for the sample drawings of examples/ and the drawings
// of answers/drawings (lines of every width, cap and join, fills with lines, pairs of the
// flower's shapes), held to the table answers/answers.txt: a change meant only for speed
// or structure moves none of them. A change meant to move them writes the table again
// with ./dev answers (and says so).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "export/ExportAnswers.h"

namespace KyvSoftware::RorodIdev {
namespace export_answers_of_drawings_test {
namespace {

struct DrawingAndMode {
  std::filesystem::path file;
  EExportMode mode;
  const char* modeName;
  friend void PrintTo(const DrawingAndMode& c, std::ostream* out) {
    *out << c.file.filename().string() << " " << c.modeName;
  }
};

std::vector<DrawingAndMode> EveryDrawingAndMode() {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {FYX_EXAMPLES_DIR, FYX_ANSWERS_DIR "/drawings"}) {
    std::vector<std::filesystem::path> here;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".fyx") here.push_back(entry.path());
    std::sort(here.begin(), here.end());
    files.insert(files.end(), here.begin(), here.end());
  }
  std::vector<DrawingAndMode> cases;
  for (const auto& file : files)
    for (const auto& [mode, name] : ExportTesting::kEveryMode) cases.push_back({file, mode, name});
  return cases;
}

// The table's lines of one drawing and mode, in their order.
std::vector<std::string> TableLines(const std::string& drawing, const std::string& mode) {
  std::ifstream table(FYX_ANSWERS_DIR "/answers.txt");
  std::vector<std::string> lines;
  const std::string head = drawing + " " + mode + " ";
  for (std::string line; std::getline(table, line);)
    if (line.starts_with(head)) lines.push_back(line);
  return lines;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ExportAnswersOfDrawings : public testing::TestWithParam<DrawingAndMode> {};

TEST_P(ExportAnswersOfDrawings, EveryOutputIsAsTheTableHoldsIt) {
  const DrawingAndMode& c = GetParam();
  std::ifstream file(c.file, std::ios::binary);
  const std::unique_ptr<IDocument> document = ExportTesting::OpenDrawing(
      {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}, ExportTesting::AnswerDrawingParams());
  ASSERT_NE(document, nullptr) << c.file;
  const std::string name = c.file.filename().string();
  const std::vector<std::string> expected = TableLines(name, c.modeName);
  ASSERT_FALSE(expected.empty()) << "answers/answers.txt holds nothing of " << name << " in " << c.modeName;
  const std::string made =
      ExportTesting::AnswerTable(name, c.modeName, ExportTesting::ExportAnswers(c.mode, *document));
  EXPECT_EQ(Lines(made), expected) << "the outputs as made now:\n" << made;
}

std::string CaseName(const testing::TestParamInfo<DrawingAndMode>& info) {
  std::string name = info.param.file.stem().string() + "_" + info.param.modeName;
  std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Drawings, ExportAnswersOfDrawings, testing::ValuesIn(EveryDrawingAndMode()), CaseName);

}  // namespace
}  // namespace export_answers_of_drawings_test
}  // namespace KyvSoftware::RorodIdev
