/*
 * Checks the design-level Save and Load by status code, by what reaches the output and by what
 * happens to the design passed in. Saves go to a MemoryRetriever, which keeps its output streams
 * in memory and counts calls, so a refusal can be told from a save that had already asked for
 * output. The round trip feeds the saved bytes of a format back through Load and compares both
 * designs by a small summary instead of record by record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DesignBuilding.h"
#include "MemoryRetriever.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/StitchFormats.h"

namespace stitch_formats_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

// The colour stitch counts as a stitch itself, so this design has two; the later checks for an
// unchanged design compare against that number.
std::shared_ptr<CSimpleDesign> SmallDesign() {
  auto design = std::make_shared<CSimpleDesign>();
  design->AddColourStitch(Thread(255, 0, 0), {0, 0}, false);
  design->AddStitch(Stitch(10, 10));
  return design;
}

}  // namespace

TEST(StitchFormatsSave, ADesignWithoutStitchesIsRefusedUnwritten) {
  MemoryRetriever retriever;
  CSimpleDesign empty;
  empty.SetDesignNotes(L"notes only");
  EXPECT_EQ(Save(empty, retriever, kFormatDST, nullptr, nullptr), kStatusEmpty);

  const std::vector<std::shared_ptr<IDesign>> none;
  EXPECT_EQ(Save(none, retriever, kFormatDST, nullptr, nullptr), kStatusEmpty);
  // A list is empty when none of its entries has a stitch: here one entry is null and the other is
  // a design without stitches.
  const std::vector<std::shared_ptr<IDesign>> hollow = {nullptr, std::make_shared<CSimpleDesign>()};
  EXPECT_EQ(Save(hollow, retriever, kFormatEXP, nullptr, nullptr), kStatusEmpty);
  EXPECT_EQ(retriever.calls, 0);
}

TEST(StitchFormatsSave, FormatsWithoutAWriter) {
  MemoryRetriever retriever;
  const auto options = MakeSaveInformation(false);
  const auto codec = MakeBrlOzvCodec();
  ASSERT_NE(codec, nullptr);
  const auto design = SmallDesign();
  const std::vector<std::shared_ptr<IDesign>> designs = {design, nullptr, SmallDesign()};
  // Runs from -1 to one past kFormatART, so values beyond the last format must be answered with a
  // status as well.
  for (int format = -1; format <= kFormatART + 1; ++format) {
    if (format == kFormatDST || format == kFormatToyota || format == kFormatEXP ||
        format == kFormatPES || format == kFormatPEC || format == kFormatJEF || format == kFormatXXX ||
        format == kFormatDze)
      continue;
    SCOPED_TRACE(format);
    EXPECT_EQ(Save(*design, retriever, static_cast<Format>(format), options.get(), codec.get()), kStatusNoWriter);
    // The null entry between two designs and the missing options and codec must not change the
    // answer.
    EXPECT_EQ(Save(designs, retriever, static_cast<Format>(format), nullptr, nullptr), kStatusNoWriter);
  }
  EXPECT_TRUE(retriever.streams.empty());
  EXPECT_EQ(design->GetStitchCount(), 2u);  // the list's designs are copied, not changed
}

TEST(StitchFormatsLoad, AFailedLoadLeavesTheDesignAlone) {
  const std::uint8_t bytes[] = {0x80, 0x0A, 0x00};
  Archivers::MemStreamReadFromBuf<> stream(bytes, sizeof bytes);
  const auto design = SmallDesign();
  design->SetDesignNotes(L"kept");
  DesignInfo info;
  for (int format : {int{kFormatPCS}, int{kFormatJEF}, 99}) {
    EXPECT_EQ(Load(*design, stream, 1, static_cast<Format>(format), {}, info), kStatusNotThisFormat);
  }
  // These two get a different status: their data is judged, and the three bytes are turned down as
  // malformed.
  for (int format : {int{kFormatDze}, int{kFormatYze}}) {
    EXPECT_EQ(Load(*design, stream, 1, static_cast<Format>(format), {}, info), kStatusMalformed);
  }
  EXPECT_EQ(design->GetStitchCount(), 2u);
  EXPECT_EQ(design->GetDesignNotes(), L"kept");
  // The info is an output too, so a failed load must not leave part of it filled in.
  EXPECT_FALSE(info.designName.has_value());
  EXPECT_FALSE(info.workArea.has_value());
}

TEST(StitchFormats, MachineFormatsRoundTrip) {
  // Moves long enough to be split, turns that keep the long records apart, a trim and
  // a second colour.
  CSimpleDesign design;
  design.AddColourStitch(Thread(255, 0, 0), {0, 0}, false);
  design.AddStitch(Stitch(10, 0));
  // A move of 300 units along y. A DST record carries at most 121 per axis, so this one needs
  // several records.
  design.AddStitch(Stitch(10, 300));
  design.AddStitch(Stitch(-200, 250));
  design.AddStitch(Stitch(-200, 250, 0, kAbsStitchTrim));
  design.AddStitch(Stitch(-180, 240));
  design.AddColourStitch(Thread(0, 0, 255), {-100, 200}, false);
  design.AddStitch(Stitch(60, 40, 1));
  design.AddStitch(Stitch(-127, -127, 1));

  struct Summary {
    std::vector<std::pair<int, int>> stitches;  // positions of the normal stitches
    int trims = 0;
    std::size_t colours = 0;
  };
  const auto summary = [](const IDesign& d) {
    Summary s;
    s.colours = d.GetColourCount();
    auto reader = d.GetStitchReader();
    for (reader->First(); !reader->IsDone(); reader->Next()) {
      const CAbsStitch a = reader->GetCurrentItem();
      // Only normal stitches are compared by position. A long move may come back with extra jumps,
      // but an extra normal stitch would make the lists differ.
      if (a.type == kAbsStitchNormal) s.stitches.emplace_back(a.position.x, a.position.y);
      s.trims += a.type == kAbsStitchTrim;
    }
    return s;
  };
  const Summary original = summary(design);

  // JEF cannot take part, because Load answers kStatusNotThisFormat for it.
  for (const Format format : {kFormatDST, kFormatEXP, kFormatXXX, kFormatToyota, kFormatPEC}) {
    SCOPED_TRACE(format);
    MemoryRetriever retriever;
    ASSERT_EQ(Save(design, retriever, format, nullptr, nullptr), kStatusOk);
    const auto& bytes = retriever.streams.front()->Bytes();
    Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
    CSimpleDesign back;
    DesignInfo info;
    ASSERT_EQ(Load(back, stream, 1, format, {}, info), kStatusOk);
    const Summary read = summary(back);
    EXPECT_EQ(read.stitches, original.stitches);
    EXPECT_EQ(read.colours, 2u);
    // For PEC the trim count is left open, while its stitches and colours must match as for the
    // others.
    if (format != kFormatPEC) {
      EXPECT_EQ(read.trims, 1);
    }
  }
}

}  // namespace stitch_formats_test
