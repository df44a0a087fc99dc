#include "export/embroidery/FormatColourFit.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/StitchFormats.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace format_colour_fit_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbSubDesign;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

std::unique_ptr<Zr4::Zr4DesignData> DataOf(Zr4::IEmbSubDesign& design) {
  auto data = std::make_unique<Zr4::Zr4DesignData>();
  data->subDesigns.push_back(std::shared_ptr<Zr4::IEmbSubDesign>(&design, [](Zr4::IEmbSubDesign*) {}));
  return data;
}

// A block of the thread in a cell of a grid 16 wide, 200 units apart: its stitches zigzag
// far from every other block.
void AddBlock(CEmbSubDesign& design, const Zr4::CEmbThread& thread, int cell, int stitches) {
  const int x = 200 * (cell % 16), y = 200 * (cell / 16);
  design.AddColourStitch(thread, PointI{x, y});
  for (int i = 1; i <= stitches; ++i)
    design.AddStitch(CEmbStitch(PointI{x + 10 * i, y + (i % 2) * 30}, EmbStitchType::Normal));
}

Zr4::CEmbThread Thread(std::uint32_t rgb, const std::string& code) {
  return Zr4::MakeEmbThread(static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                            static_cast<std::uint8_t>(rgb >> 16), 40, Zr4::kMaterialRayon, "Chart", code, code);
}

// Far apart: steps of 40 in each byte.
std::uint32_t Spread(int k) {
  const auto u = static_cast<std::uint32_t>(k);
  return (u % 7) * 40u | ((u / 7) % 7) * 40u << 8 | (u / 49) * 40u << 16;
}

// 250 threads far apart, each a block of 10 stitches, and after them the given twins: a
// thread one step from base k, in a block of 5.
std::unique_ptr<CEmbSubDesign> ThreadsAndTwins(const std::vector<int>& twinsOf) {
  auto design = std::make_unique<CEmbSubDesign>();
  for (int k = 0; k < 250; ++k) AddBlock(*design, Thread(Spread(k), "t" + std::to_string(k)), k, 10);
  int cell = 250;
  for (const int base : twinsOf) AddBlock(*design, Thread(Spread(base) + 1, "twin" + std::to_string(base)), cell++, 5);
  return design;
}

std::set<std::string> Codes(const Zr4::IEmbSubDesign& design) {
  std::set<std::string> codes;
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i) codes.insert(design.GetColour(i).serialNumber);
  return codes;
}

}  // namespace

TEST(JoinSubDesignThreads, OneThreadByItsCodeTheNearestJoinedEffectsKept) {
  CEmbSubDesign design;
  AddBlock(design, Thread(0x0000F0, "a"), 0, 10);
  AddBlock(design, Thread(0x0000FF, "b"), 1, 4);
  AddBlock(design, Thread(0x000010, "a"), 2, 10);  // the chart's a again, though it reads another colour
  Zr4::CEmbThread cutwork = Thread(0x0000F8, "1");
  cutwork.manufacturerName = "Cutwork";
  AddBlock(design, cutwork, 3, 2);
  AddBlock(design, Thread(0xFF0000, "c"), 4, 1);

  // a, b, c and the cutwork needle: four threads.
  const auto untouched = design.Clone();
  EXPECT_EQ(JoinSubDesignThreads(*untouched, 4), 4u);
  EXPECT_EQ(Codes(*untouched), (std::set<std::string>{"a", "b", "c", "1"}));

  // Three: b, nearest to a and with fewer stitches, is sewn in a; the needle is no colour.
  const auto three = design.Clone();
  EXPECT_EQ(JoinSubDesignThreads(*three, 3), 3u);
  EXPECT_EQ(three->GetColour(1).serialNumber, "a");
  EXPECT_EQ(three->GetColour(1).colours.front().colour, 0x0000F0u);
  EXPECT_EQ(three->GetColour(3).manufacturerName, "Cutwork");
  EXPECT_EQ(Codes(*three), (std::set<std::string>{"a", "c", "1"}));

  // One thread and the needle, however few are asked for.
  const auto one = design.Clone();
  EXPECT_EQ(JoinSubDesignThreads(*one, 1), 2u);
  EXPECT_EQ(Codes(*one), (std::set<std::string>{"a", "1"}));
}

TEST(FitDesignToFormatColours, PesGetsTheNearestThreadsJoinedUntilItHoldsThem) {
  // 254 threads, four of them one step from another and sewn less: PES holds 250.
  const auto design = ThreadsAndTwins({10, 60, 110, 249});
  const auto data = MakeExportProcessedZr4Data(*design);
  ASSERT_EQ(MachineFileColourCount(*data), 254u);
  const FittedDesign fitted = FitDesignToFormatColours(*design, *data, kExportFormatPES);
  ASSERT_NE(fitted.design, nullptr);
  EXPECT_EQ(fitted.fit.format, "PES");
  EXPECT_EQ(fitted.fit.colours, 254u);
  EXPECT_EQ(fitted.fit.holds, 250u);
  EXPECT_EQ(fitted.fit.sewn, 250u);
  EXPECT_FALSE(fitted.fit.stops);
  // The twins are sewn in their bases' threads; the design itself is only read.
  std::set<std::string> bases;
  for (int k = 0; k < 250; ++k) bases.insert("t" + std::to_string(k));
  EXPECT_EQ(Codes(*fitted.design), bases);
  EXPECT_EQ(Codes(*design).size(), 254u);

  std::string failure;
  const auto file = MakeEmbroideryFileBytesAndName(*fitted.data, kExportFormatPES, "rose", failure);
  ASSERT_TRUE(file.has_value()) << failure;
  Archivers::MemStreamReadFromBuf<> stream(file->bytes.data(), file->bytes.size());
  CSimpleDesign back;
  StitchFormats::DesignInfo info;
  ASSERT_EQ(StitchFormats::Load(back, stream, 1, StitchFormats::kFormatPES, {}, info), StitchFormats::kStatusOk);
  EXPECT_EQ(back.GetColourCount(), 250u);
}

TEST(FitDesignToFormatColours, NothingIsMadeWhereTheFormatHoldsTheColours) {
  struct Case {
    const char* what;
    std::vector<int> twins;
    std::int64_t format;
  };
  const Case cases[] = {
      {"PES, 250 colours", {}, kExportFormatPES},
      {"DST, 254 colours", {10, 60, 110, 249}, kExportFormatDST},
      {"JEF, 254 colours", {10, 60, 110, 249}, kExportFormatJEF},
      {"XXX, 254 colours", {10, 60, 110, 249}, kExportFormatXXX},
      {"Zr4, 254 colours", {10, 60, 110, 249}, kExportFormatZr4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto design = ThreadsAndTwins(c.twins);
    const auto data = MakeExportProcessedZr4Data(*design);
    const FittedDesign fitted = FitDesignToFormatColours(*design, *data, c.format);
    EXPECT_EQ(fitted.design, nullptr);
    EXPECT_EQ(fitted.data, nullptr);
  }
}

TEST(FitDesignToFormatColours, StopsBeyondWhatPesHoldsAreNotJoinedAway) {
  // One thread and 260 stops, each a colour of PES: no join brings them within.
  CEmbSubDesign design;
  AddBlock(design, Thread(0x0000FF, "r"), 0, 3);
  for (int i = 0; i < 260; ++i) {
    design.AddStitch(CEmbStitch(PointI{40 + i % 2, 30}, EmbStitchType::Stop));
    design.AddStitch(CEmbStitch(PointI{20, 30 + i % 2 * 10}, EmbStitchType::Normal));
  }
  const auto data = DataOf(design);
  ASSERT_EQ(MachineFileColourCount(*data), 261u);
  const FittedDesign fitted = FitDesignToFormatColours(design, *data, kExportFormatPES);
  EXPECT_EQ(fitted.design, nullptr);
}

}  // namespace format_colour_fit_test
