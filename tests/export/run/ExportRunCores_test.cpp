// The embroidery of a drawing is made on every core the process may use; whatever their
// number, every output is the same to the byte: each format file, the applique's companion
// files and the preview, for the drawings whose outputs the known-answer tests hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export/ExportAnswers.h"
#include "export/ExportTestDrawings.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev {
namespace export_run_cores_test {
namespace {

using ExportTesting::ExportAnswer;

std::vector<ExportAnswer> AnswersOn(unsigned threads, EExportMode mode, IDocument& document) {
  const SharedThreadsScope pool(threads);
  return ExportTesting::ExportAnswers(mode, document);
}

struct Drawing {
  const char* name;
  std::unique_ptr<IDocument> (*make)();
  std::vector<EExportMode> modes;  // outlines only where lines show
};

std::unique_ptr<IDocument> Lattice() { return ExportTesting::GridOfFilledShapes(50); }

std::unique_ptr<IDocument> LatticeWithLines() {
  auto document = ExportTesting::GridOfFilledShapes(50);
  ExportTesting::ShowLines(*document);
  return document;
}

std::unique_ptr<IDocument> Rows() { return ExportTesting::RowsOfFilledShapes(10); }

// A colour of its own for each square: as many colour blocks as objects.
std::unique_ptr<IDocument> ManyColours() { return ExportTesting::SquaresOfColours(40); }

// Squares of five colours taking turns: colour blocks of the same thread apart.
std::unique_ptr<IDocument> ColoursInTurn() { return ExportTesting::SquaresOfColours(40, 5); }

using enum EExportMode;

const Drawing kDrawings[] = {
    {"lattice", Lattice, {EmbroideryFilled, EmbroideryApplique}},
    {"lattice with lines", LatticeWithLines, {EmbroideryFilled, EmbroideryApplique, EmbroideryOutlines}},
    {"rows", Rows, {EmbroideryFilled}},
    {"many colours", ManyColours, {EmbroideryFilled, EmbroideryApplique}},
    {"colours in turn", ColoursInTurn, {EmbroideryFilled}},
};

TEST(ExportRunCores, OneCoreAndFourMakeTheSameBytesInEveryEmbroideryMode) {
  for (const Drawing& drawing : kDrawings) {
    for (const EExportMode mode : drawing.modes) {
      SCOPED_TRACE(std::string(drawing.name) + ", mode " + std::to_string(static_cast<int>(mode)));
      const auto document = drawing.make();
      const std::vector<ExportAnswer> one = AnswersOn(1, mode, *document);
      const std::vector<ExportAnswer> four = AnswersOn(4, mode, *document);
      // A run that made nothing would agree with anything.
      ASSERT_GT(one.size(), 2u);
      EXPECT_EQ(one.front().what, "embroidery processed");
      EXPECT_EQ(four, one) << "one core:\n"
                           << ExportTesting::AnswerLines(one) << "four:\n"
                           << ExportTesting::AnswerLines(four);
    }
  }
}

}  // namespace
}  // namespace export_run_cores_test
}  // namespace KyvSoftware::RorodIdev
