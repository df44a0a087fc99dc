/*
 * Checks the 7KT container written around the HPGL text: a 64-byte header, the scrambled
 * instructions, a version byte, then the document properties and notes. Some tests pick the bytes
 * apart at offsets worked out from the text length, and the last one feeds the file to the
 * importer to show that the path survives.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "draw/VectorDrawingDocProperties.h"
#include "draw/io/Graphics7KT.h"
#include "draw/io/ImportTestSupport.h"
#include "draw/io/quilting/QuiltingWriters.h"
#include "fundamentals/ArchiverStreams.h"

namespace quilting7_kt_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The caller must pass the exact text length, because the bytes after it belong to the version and
// property data. Unscrambling works on a copy, so the file stays usable for further comparisons.
std::string TextOf(const Bytes& file, std::size_t length) {
  Bytes text(file.begin() + 64, file.begin() + 64 + static_cast<std::ptrdiff_t>(length));
  C7KTScrambler(0).Apply(text.data(), text.size());
  return std::string(text.begin(), text.end());
}

}  // namespace

TEST(Quilting7KT, EmptyListGivesNoFile) { EXPECT_TRUE(Save7KTGraphics(QuiltingPolylines{}, {1000, 1000}).empty()); }

TEST(Quilting7KT, OnlyEmptyPolylinesGiveTheFiveInstructionsAndNoTree) {
  const Bytes file = Save7KTGraphics(QuiltingPolylines{{}, {}}, {1000, 1000});
  // Instructions end in a single LF here, unlike the CR LF of the plain HPGL file.
  const std::string text = "IN;\nIP;\nPC 1,0,0,0;\nSP1;\nEN;\n";
  // Stops the test before the slices below could run past the end of a short file.
  ASSERT_GT(file.size(), 64 + text.size());
  EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "%7kt%");
  EXPECT_EQ(Bytes(file.begin() + 5, file.begin() + 10), Bytes(5, 0));  // text-only, key 0
  EXPECT_EQ(TextOf(file, text.size()), text);

  // Then the version byte, the properties and the notes, and nothing else.
  CVectorDrawingDocProperties expected;
  // The document type is the one property changed from its default, so the 1000 by 1000 passed
  // above has to match the default size for the tails to agree.
  expected.m_documentType = CVectorDrawingDocProperties::WorkArea;
  Archivers::MemoryStreamRW<> tail;
  const std::uint8_t version = 0;
  tail.Write(&version, 1);
  expected.WriteChunk(tail);
  expected.WriteNotesChunk(tail);
  EXPECT_EQ(Bytes(file.begin() + 64 + static_cast<std::ptrdiff_t>(text.size()), file.end()), tail.Bytes());
}

TEST(Quilting7KT, DocumentSizeIsWrittenAsGiven) {
  // Whatever the extent of the polylines.
  const QuiltingPolylines polylines = {{{-5000, 0}, {9000, 7000}}};
  std::vector<std::string> commands;
  SaveHPGLGraphics(polylines, &commands);
  std::size_t textLength = 0;
  // One extra byte per instruction stands for its LF.
  for (const std::string& c : commands) textLength += c.size() + 1;

  for (const CommonTypes::SizeI size : {CommonTypes::SizeI{1000, 1000}, CommonTypes::SizeI{3000, 2000}}) {
    const Bytes file = Save7KTGraphics(polylines, size);
    Archivers::MemStreamReadFromBuf<> in(file.data(), file.size());
    // Skips the header, the text and the single version byte to land on the properties chunk.
    in.SetPos(64 + textLength + 1);
    CVectorDrawingDocProperties read;
    ASSERT_TRUE(read.ReadChunk(in));
    EXPECT_EQ(read.m_documentType, CVectorDrawingDocProperties::WorkArea);
    EXPECT_EQ(read.m_width, static_cast<std::uint32_t>(size.width));
    EXPECT_EQ(read.m_height, static_cast<std::uint32_t>(size.height));
  }
}

TEST(Quilting7KT, TheRobotTextReadsBackAsTheQuiltingPath) {
  const Bytes file = Save7KTGraphics(QuiltingPolylines{{{0, 0}, {10, 20}, {30, 20}}, {{100, 0}, {100, 40}}}, {1000, 1000});
  Archivers::MemStreamReadFromBuf<> in(file.data(), file.size());
  const Load7KTGraphicsResult r = Load7KTGraphics(in, {});
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.content, 1u);
  ASSERT_NE(r.root, nullptr);
  // The importer has to undo the factor of 4 and the negated y. The second polyline starts at
  // (100,0) rather than at (30,20), so the pen is lifted and two children result.
  EXPECT_EQ(ImportTest::PointsOfChildren(*r.root),
            (std::vector<std::string>{"(0,0) (10,20) (30,20)", "(100,0) (100,40)"}));
}

}  // namespace quilting7_kt_test
