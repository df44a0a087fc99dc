#include "draw/io/HPGLImport.h"

#include <gtest/gtest.h>

#include <string>

#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/Root.h"
#include "draw/io/ImportTestSupport.h"
#include "fundamentals/ArchiverStreams.h"

namespace hpgl_import_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using ImportTest::PointsOfChildren;

namespace {

struct Parsed {
  int status = -1;
  std::unique_ptr<CNode> node;
  std::uint64_t endPos = 0;
};

Parsed Parse(const std::string& text, bool asGroup = false, LineProperties line = {}) {
  Archivers::MemStreamReadFromBuf<> in(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  Parsed p;
  p.status = IO::LoadHPGLGraphics(in, text.size(), p.node, asGroup, line);
  p.endPos = in.GetPos();
  return p;
}

const CCardinalPath& PathAt(const CNode& node, unsigned i) {
  return dynamic_cast<const CCardinalPath&>(*dynamic_cast<const CGroupBase&>(node).GetChild(i));
}

}  // namespace

TEST(HPGLImport, PenDownRunBecomesOneCornerPathInTheCallersLine) {
  LineProperties line;
  line.m_colour = 0xFF123456;
  line.m_width = 7;
  const Parsed p = Parse("IN;PU0,0;PD400,400;PD800,0;EN;", false, line);
  ASSERT_EQ(p.status, 0);
  ASSERT_NE(dynamic_cast<CRoot*>(p.node.get()), nullptr);
  EXPECT_EQ(PointsOfChildren(*p.node), std::vector<std::string>{"(0,0) (100,-100) (200,0)"});
  const CCardinalPath& path = PathAt(*p.node, 0);
  for (auto state : path.GetCurves()[0].m_states) EXPECT_EQ(state, StatesCornerNonCorner::Corner);
  EXPECT_EQ(path.GetLine().m_colour, 0xFF123456u);
  EXPECT_EQ(path.GetLine().m_width, 7);
  EXPECT_EQ(path.GetFill().m_type, FillNone);
}

TEST(HPGLImport, WriterDialectWithLineEndsAndGroupOutput) {
  const Parsed p = Parse("IN;\r\nIP;\r\nPC 1,0,0,0;\r\nSP1;\r\nWD Black\r\nPU0,0;\r\nPD40,-80;\r\nEN;\r\n", true);
  ASSERT_EQ(p.status, 0);
  ASSERT_NE(dynamic_cast<CGroup*>(p.node.get()), nullptr);
  EXPECT_EQ(PointsOfChildren(*p.node), std::vector<std::string>{"(0,0) (10,20)"});
  EXPECT_EQ(PathAt(*p.node, 0).GetLine().m_colour, 0xFF000000u);
}

TEST(HPGLImport, KnownAnswers) {
  struct Case {
    std::string text;
    int status;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      // Truncated toward zero, y flipped.
      {"IN;PU0,0;PD-6,6;PD6,-6;", 0, {"(0,0) (-1,-1) (1,1)"}},
      // Only the first pair counts.
      {"IN;PU10,10,20,20;PD40,40;", 0, {"(2,-2) (10,-10)"}},
      // A one-point run is dropped; PU flushes, PD does not.
      {"IN;PU0,0;PU4,4;PD8,8;PU12,12;", 0, {"(1,-1) (2,-2)"}},
      {"IN;PU0,0;PD4,4;PU8,8;PD12,12;PD16,16", 0, {"(0,0) (1,-1)", "(2,-2) (3,-3) (4,-4)"}},
      // Second token missing: nothing.
      {"IN;PU0,0;PD40;PD40,40;", 0, {"(0,0) (10,-10)"}},
      {"IN;\nEN;\n", 4, {}},
      {"IN;EN;", 4, {}},
      {"in;PU0,0;PD4,4;", 2, {}},
      {" IN;PU0,0;PD4,4;", 2, {}},
      {"", 2, {}},
      {"\r\n\n", 2, {}},
      // Bad numbers are refused rather than thrown.
      {"IN;SP;PU0,0;PD4,4;", 2, {}},
      {"IN;PUx,0;PD4,4;", 2, {}},
      {"IN;PU0,0;PD4,99999999999;", 2, {}},
      // Plotter positions beyond the drawing range (+-2^24 tenths of a millimetre).
      {"IN;PU0,0;PD67108868,4;", 2, {}},
      {"IN;PU0,0;PD4,-67108868;", 2, {}},
      {"IN;PU-67108867,0;PD67108867,4;", 0, {"(-16777216,0) (16777216,-1)"}},
      {"IN;PC1,a,0,0;PU0,0;PD4,4;", 2, {}},
      // A pen number beyond the bound would grow the pen table without limit.
      {"IN;SP2000000000;PU0,0;PD4,4;", 2, {}},
      {"IN;PC5000,1,2,3;PU0,0;PD4,4;", 2, {}},
      {"IN;SP4096;PU0,0;PD4,4;", 0, {"(0,0) (1,-1)"}},
      // Missing PC tokens: ignored.
      {"IN;PC1,2;PU0,0;PD4,4;", 0, {"(0,0) (1,-1)"}},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.text);
    EXPECT_EQ(p.status, c.status) << c.text;
    if (c.status == 0) {
      ASSERT_NE(p.node, nullptr) << c.text;
      EXPECT_EQ(PointsOfChildren(*p.node), c.paths) << c.text;
    } else {
      EXPECT_EQ(p.node, nullptr) << c.text;
    }
  }
}

TEST(HPGLImport, PenColours) {
  struct Case {
    std::string text;
    std::vector<Color> colours;
  };
  const Case cases[] = {
      {"IN;PC1,300,-5,128;SP1;PU0,0;PD4,4;", {0xFFFF0080}},
      // The pen table grows with zero entries: transparent.
      {"IN;SP3;PU0,0;PD4,4;", {0}},
      // PC does not flush; SP does, and a later PC does not change a selected colour.
      {"IN;PC1,1,2,3;PC2,4,5,6;SP1;PU0,0;PD4,4;SP2;PD8,8;PC2,0,0,0;PU0,0;PD4,4;", {0xFF010203, 0xFF040506}},
      // SP0 changes nothing.
      {"IN;PC1,1,2,3;SP1;SP0;PU0,0;PD4,4;", {0xFF010203}},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.text);
    ASSERT_EQ(p.status, 0) << c.text;
    std::vector<Color> colours;
    for (const auto& kid : p.node->GetKids()) colours.push_back(dynamic_cast<CPathBase&>(*kid).GetLine().m_colour);
    EXPECT_EQ(colours, c.colours) << c.text;
  }
}

TEST(HPGLImport, StopsBetweenCommandsAtTheEndPosition) {
  const std::string text = "IN;PU0,0;PD4,4;PD8,0;EN;";
  Archivers::MemStreamReadFromBuf<> in(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::unique_ptr<CNode> node;
  // The command under way at position 13 is read to its end, then the stream goes back.
  ASSERT_EQ(IO::LoadHPGLGraphics(in, 13, node, false, {}), 0);
  EXPECT_EQ(PointsOfChildren(*node), std::vector<std::string>{"(0,0) (1,-1)"});
  EXPECT_EQ(in.GetPos(), 13u);
}

TEST(HPGLImport, DummyCommandList) {
  EXPECT_EQ(IO::CollectHPGLCommandListDummy(), (std::vector<std::string>{"IN;", "EN;"}));
}

}  // namespace hpgl_import_test
