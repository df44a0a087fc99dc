// Every output of every export mode for a drawing file, one line an output: the drawing's
// file name, the mode, what the output is (the process answer, the preview, each file of
// each save), its size and its hash. ./dev answers runs it over the examples and the
// drawings beside it and compares the lines with another commit's.
//
//   fyx_answers <drawing.fyx> [<mode>]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "export/ExportAnswers.h"

using namespace KyvSoftware::RorodIdev;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: fyx_answers <drawing.fyx> [<mode>]\n");
    return 2;
  }
  const std::filesystem::path path = argv[1];
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "fyx_answers: cannot read %s\n", path.c_str());
    return 1;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::unique_ptr<IDocument> document = ExportTesting::OpenDrawing(bytes, ExportTesting::AnswerDrawingParams());
  if (!document) {
    std::fprintf(stderr, "fyx_answers: %s is not a drawing\n", path.c_str());
    return 1;
  }
  bool any = false;
  for (const auto& [mode, name] : ExportTesting::kEveryMode) {
    if (argc == 3 && argv[2] != std::string(name)) continue;
    any = true;
    const std::string lines =
        ExportTesting::AnswerTable(path.filename().string(), name, ExportTesting::ExportAnswers(mode, *document));
    std::fwrite(lines.data(), 1, lines.size(), stdout);
  }
  if (!any) {
    std::fprintf(stderr, "fyx_answers: no mode %s\n", argv[2]);
    return 2;
  }
  return 0;
}
