#include "stitchalgorithms/JumpStitchRemover.h"

#include <gtest/gtest.h>

#include <vector>

#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/ColourDataEx.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/JumpStitchRemoverZr4.h"

namespace jump_stitch_remover_test {

using namespace KyvSoftware;
using KyvSoftware::StitchAlgorithms::HideIrrelevantLongStitches;

namespace {

using Flags = std::vector<unsigned char>;

// Builds a classic design by relative moves from the last position.
class ClassicBuilder {
 public:
  ClassicBuilder& Colour() {
    d.AddColourStitch(ColourDataEx(10, 20, 30, kCd_Weight40, kCd_MaterialRayon, "", "", ""), at,
                      false);
    ++colour;
    return *this;
  }
  ClassicBuilder& Trim() { return Add(kAbsStitchTrim, 0, 0); }
  ClassicBuilder& Jump(int dx, int dy) { return Add(kAbsStitchJump, dx, dy); }
  ClassicBuilder& Step(int dx, int dy, std::uint8_t visible = 1) {
    return Add(kAbsStitchNormal, dx, dy, visible);
  }
  ClassicBuilder& Steps(int n, int dx, int dy) {
    for (int i = 0; i < n; ++i) Step(dx, dy);
    return *this;
  }
  Flags Drawn() {
    HideIrrelevantLongStitches(d);
    Flags flags;
    for (const CAbsStitch& s : d.Stitches()) flags.push_back(s.visible);
    return flags;
  }

  CSimpleDesign d;

 private:
  ClassicBuilder& Add(std::uint8_t type, int dx, int dy, std::uint8_t visible = 1) {
    at = {at.x + dx, at.y + dy};
    d.AddStitch(CAbsStitch(at, colour - 1, type, 0, visible));
    return *this;
  }
  CommonTypes::PointI at{0, 0};
  int colour = 0;
};

}  // namespace

TEST(ClassicHideIrrelevantLongStitches, ThresholdFollowsTheMeanOfAcceptedStitches) {
  const struct {
    const char* label;
    int last;
    unsigned char drawn;
  } cases[] = {
      {"beyond 450 whatever the average", 460, 0},
      {"threshold limited to 125 after five stitches of 30", 126, 0},
      {"at the threshold", 125, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Flags flags = ClassicBuilder().Colour().Steps(5, 30, 0).Step(c.last, 0).Drawn();
    EXPECT_EQ(flags, (Flags{1, 1, 1, 1, 1, 1, c.drawn}));
  }
  // Before five stitches are accepted the threshold is 450, afterwards 460 still exceeds it.
  EXPECT_EQ(ClassicBuilder().Colour().Steps(2, 30, 0).Step(300, 0).Drawn().back(), 1);
  EXPECT_EQ(ClassicBuilder().Colour().Step(460, 0).Steps(3, 20, 0).Drawn(), (Flags{1, 0, 1, 1, 1}));
}

TEST(ClassicHideIrrelevantLongStitches, LoneStitchBetweenColourChangesIsAJumpBeyond80) {
  EXPECT_EQ(ClassicBuilder().Colour().Step(90, 0).Colour().Drawn(), (Flags{1, 0, 1}));
  EXPECT_EQ(ClassicBuilder().Colour().Step(80, 0).Colour().Drawn(), (Flags{1, 1, 1}));
}

TEST(ClassicHideIrrelevantLongStitches, JumpsAfterATrimAndTheStitchEndingThemAreHidden) {
  EXPECT_EQ(ClassicBuilder()
                .Colour()
                .Steps(3, 20, 0)
                .Trim()
                .Jump(30, 0)
                .Jump(30, 0)
                .Step(20, 0)
                .Step(20, 0)
                .Drawn(),
            (Flags{1, 1, 1, 1, 1, 0, 0, 0, 1}));
  // Without a trim before them, short jumps are measured into the stitch that ends them.
  EXPECT_EQ(ClassicBuilder().Colour().Steps(3, 20, 0).Jump(20, 0).Step(20, 0).Drawn(), Flags(6, 1));
}

TEST(ClassicHideIrrelevantLongStitches, StitchesThatCameInHiddenAreNotDrawnAgain) {
  // The Zr4 model draws a run of two stitches that came in hidden; the classic one keeps
  // what the rules decided.
  ClassicBuilder classic;
  classic.Colour().Step(20, 0).Step(460, 0, 0).Step(460, 0, 0);
  EXPECT_EQ(classic.Drawn(), (Flags{1, 1, 0, 0}));
  // And a stitch that came in hidden but fits is drawn.
  EXPECT_EQ(ClassicBuilder().Colour().Steps(3, 20, 0).Step(20, 0, 0).Drawn(), Flags(5, 1));
}

TEST(ClassicHideIrrelevantLongStitches, AgreesWithTheZr4ModelWhereTheModelsAgree) {
  // A fill of rows with a long entry, a lone long stitch and a trim followed by short
  // stitches, in both models.
  struct Move {
    int kind;  // 0 stitch, 1 colour change, 2 trim
    int dx, dy;
  };
  std::vector<Move> moves{{1, 0, 0}, {0, 440, 0}};
  for (int i = 0; i < 9; ++i) moves.push_back({0, 130, 0});
  moves.push_back({0, -130, 10});
  for (int i = 0; i < 9; ++i) moves.push_back({0, -130, 0});
  moves.push_back({0, 130, 10});
  for (int i = 0; i < 9; ++i) moves.push_back({0, 130, 0});
  moves.insert(moves.end(), {{1, 0, 0},
                             {0, 90, 0},
                             {1, 0, 0},
                             {0, 20, 0},
                             {2, 0, 0},
                             {0, 20, 0},
                             {0, 20, 5},
                             {0, 200, 0},
                             {0, 20, 0}});

  CSimpleDesign classic;
  Zr4::CEmbSubDesign zr4;
  CommonTypes::PointI at{0, 0};
  int colour = -1;
  for (const Move& m : moves) {
    at = {at.x + m.dx, at.y + m.dy};
    if (m.kind == 1) {
      classic.AddColourStitch(ColourData{}, at, false);
      zr4.AddColourStitch(Zr4::CEmbThread{}, at);
      ++colour;
    } else {
      classic.AddStitch(CAbsStitch(at, colour, m.kind == 2 ? kAbsStitchTrim : kAbsStitchNormal));
      zr4.AddStitch(
          Zr4::CEmbStitch(at, m.kind == 2 ? Zr4::EmbStitchType::Trim : Zr4::EmbStitchType::Normal));
    }
  }
  Flags fromClassic, fromZr4;
  HideIrrelevantLongStitches(static_cast<const IDesign&>(classic), fromClassic);
  HideIrrelevantLongStitches(static_cast<const Zr4::IEmbSubDesign&>(zr4), fromZr4);
  ASSERT_EQ(fromClassic.size(), moves.size());
  EXPECT_EQ(fromClassic, fromZr4);
  // The fill's first row follows a long entry, the lone 90 between colour changes.
  EXPECT_EQ(Flags(fromClassic.begin() + 1, fromClassic.begin() + 11), Flags(10, 0));
  EXPECT_EQ(fromClassic[32], 0);
  // The reading form leaves the design alone.
  EXPECT_EQ(classic.Stitches()[1].visible, 1);
}

TEST(ClassicHideIrrelevantLongStitches, EmptyDesignGivesAnEmptyResult) {
  CSimpleDesign empty;
  Flags result{7, 7};
  HideIrrelevantLongStitches(empty);
  HideIrrelevantLongStitches(static_cast<const IDesign&>(empty), result);
  EXPECT_TRUE(result.empty());
}

}  // namespace jump_stitch_remover_test
