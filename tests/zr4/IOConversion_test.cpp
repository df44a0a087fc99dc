/*
 * Checks the conversion between the model's threads and sub-designs and the libZr4 records, in
 * both directions. The functions are overloaded by argument type: a model object gives or fills a
 * record, a record gives a model object, and many tests chain the two to see what survives. In a
 * record a sub-design is cut into colour blocks, each with an absolute start, a thread and a byte
 * stream of relative steps and commands. Where a value does not survive, the tests pin what it
 * turns into.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/IOConversion.h"
#include "zr4/emb/StopData.h"

namespace io_conversion_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
namespace IO = KyvSoftware::Zr4::IOConversion;
using VC = IEmbSubDesign::VisitContinuation;

namespace {

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;

CEmbThread Thread(const std::string& serial, std::vector<CEmbThread::RGB_Length> runs = {{kRed, 1}}) {
  CEmbThread t = MakeEmbThread(0, 0, 0, 40, kMaterialRayon, "Maker", serial, "Name");
  t.colours = std::move(runs);
  return t;
}

std::vector<CEmbStitch> Stitches(const IEmbSubDesign& d) {
  std::vector<CEmbStitch> out;
  d.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned) {
    out.push_back(s);
    return VC::Continue;
  });
  return out;
}

// Hands the converter a copy of the design in a shared pointer and passes on its two counts: first
// the Normal stitches, second the stitches of every type, colour changes and unknown types
// included.
std::pair<std::uint32_t, std::uint32_t> ToRecord(const CEmbSubDesign& design,
                                                 libZr4::SubDesign& record) {
  return IO::ConvertSubDesign(std::make_shared<CEmbSubDesign>(design), record);
}

}  // namespace

TEST(ConvertThread, OneRunWritesNoLengthAndReadsBackLengthOne) {
  // A single run loses its length: 9 is written as 0, and 0 reads back as 1.
  const libZr4::Thread record = IO::ConvertThread(Thread("1", {{kRed, 9}}));
  EXPECT_EQ(record.PrimaryColour, (libZr4::Zr4Rgb{255, 0, 0}));
  EXPECT_EQ(record.PrimaryColourLength, 0);
  EXPECT_TRUE(record.Variegation.empty());
  EXPECT_EQ(IO::ConvertThread(record).colours, (std::vector<CEmbThread::RGB_Length>{{kRed, 1}}));
}

TEST(ConvertThread, VariegatedRunsRoundTrip) {
  const std::vector<CEmbThread::RGB_Length> runs{{kRed, 5}, {kGreen, 7}};
  // The first run becomes the primary colour with its length 5; the run after it goes to
  // Variegation with its length 7.
  const libZr4::Thread record = IO::ConvertThread(Thread("1", runs));
  EXPECT_EQ(record.PrimaryColour, (libZr4::Zr4Rgb{255, 0, 0}));
  EXPECT_EQ(record.PrimaryColourLength, 5);
  ASSERT_EQ(record.Variegation.size(), 1u);
  EXPECT_EQ(record.Variegation[0], (libZr4::VariegationThread{{0, 255, 0}, 7}));
  EXPECT_EQ(IO::ConvertThread(record).colours, runs);
}

TEST(ConvertThread, ThreadWithoutRunsIsOneBlackRun) {
  const libZr4::Thread record = IO::ConvertThread(Thread("1", {}));
  EXPECT_EQ(record.PrimaryColour, (libZr4::Zr4Rgb{0, 0, 0}));
  EXPECT_EQ(record.PrimaryColourLength, 0);
  EXPECT_TRUE(record.Variegation.empty());
}

TEST(ConvertThread, TextsWeightBlendAndMaterialMap) {
  CEmbThread t = Thread("2527");
  t.threadWeight = 30;
  t.blend = 1;
  // The material is not copied number for number: 11 is written as 8. In the other direction 200
  // falls back to rayon, while 2 passes unchanged.
  t.materialType = static_cast<MaterialType>(11);
  const libZr4::Thread record = IO::ConvertThread(t);
  EXPECT_EQ(record.Manufacturer, "Maker");
  EXPECT_EQ(record.Identifier, "2527");
  EXPECT_EQ(record.Name, "Name");
  EXPECT_EQ(record.Weight, 30);
  EXPECT_EQ(record.IsBlended, 1);
  EXPECT_EQ(record.MaterialType, 8);

  libZr4::Thread file = record;
  file.MaterialType = 200;
  // Reading and writing treat the flag differently: 7 in a record becomes 1, but 2 in the model is
  // written as 0.
  file.IsBlended = 7;
  const CEmbThread back = IO::ConvertThread(file);
  EXPECT_EQ(back.materialType, kMaterialRayon);
  EXPECT_EQ(back.blend, 1);
  file.MaterialType = 2;
  EXPECT_EQ(IO::ConvertThread(file).materialType, 2);
  t.blend = 2;  // only 1 means blended
  EXPECT_EQ(IO::ConvertThread(t).IsBlended, 0);
}

TEST(ConvertThread, EffectsRoundTripAndCordingIsDropped) {
  auto puffy = std::make_shared<CE_PuffyFoam>();
  puffy->height = 30;
  auto twin = std::make_shared<CE_TwinNeedle>();
  twin->distanceBetweenNeedles = 25;
  // The lone run must have length 1 here, because its length is not stored and the comparison
  // below looks at the runs.
  twin->colour = Thread("second", {{kGreen, 1}});
  auto dual = std::make_shared<CE_DualNeedle>();
  dual->colour = Thread("dual");
  auto wing = std::make_shared<CE_WingNeedle>();
  wing->wingWidth = 12;
  auto felting = std::make_shared<CE_FeltingNeedle>();
  felting->colour = 0x123456;
  auto cutwork = std::make_shared<CE_CutworkNeedle>();
  cutwork->needle = 3;
  const std::shared_ptr<const IColourEffect> effects[] = {puffy, twin, dual, wing, felting, cutwork};
  for (const auto& effect : effects) {
    SCOPED_TRACE(effect->Type());
    CEmbThread t = Thread("1");
    t.colourEffect = effect;
    const CEmbThread back = IO::ConvertThread(IO::ConvertThread(t));
    ASSERT_NE(back.colourEffect, nullptr);
    // Equal_Simple ignores the runs, so those of the second threads are compared on top of it.
    EXPECT_TRUE(back.colourEffect->Equals(*effect, [](const CEmbThread& a, const CEmbThread& b) {
      return Equal_Simple(a, b, true) && a.colours == b.colours;
    }));
  }
  libZr4::Thread record;
  record.Effect = std::make_unique<libZr4::CordingAndRibbon>();
  EXPECT_EQ(IO::ConvertThread(record).colourEffect, nullptr);
}

TEST(ConvertValueMaps, OutsideValuesTakeTheDefaults) {
  // The argument type picks the direction: a uint8_t is read into the model's enum, an enum is
  // written as a number. The defaults differ by map: type 7 reads as Fabric, but texture 9 becomes
  // 7.
  EXPECT_EQ(IO::ConvertAppliqueType(std::uint8_t{7}), AppliqueType::Fabric);
  EXPECT_EQ(IO::ConvertAppliqueType(std::uint8_t{2}), AppliqueType::CutOut);
  EXPECT_EQ(IO::ConvertAppliqueType(static_cast<AppliqueType>(9)), 0);
  EXPECT_EQ(IO::ConvertAppliqueTexture(std::uint8_t{9}), 7);
  EXPECT_EQ(IO::ConvertAppliqueTexture(std::uint8_t{3}), 3);
  EXPECT_EQ(IO::ConvertImageType(static_cast<libZr4::EZr4ImgFmt>(3)),
            AppliqueData::ImageType::None);
  EXPECT_EQ(IO::ConvertImageType(AppliqueData::ImageType::JPEG), libZr4::EZr4ImgFmt::JPEG);
}

TEST(ConvertSubDesign, StitchesBeforeTheFirstColourAreCountedNotWritten) {
  CEmbSubDesign d;
  // No colour block is open yet, so these two stitches have nowhere to go. They still count: 3
  // Normal stitches, and 4 in all with the colour change.
  d.AddStitch(CEmbStitch({1, 1}, EmbStitchType::Normal));
  d.AddStitch(CEmbStitch({2, 2}, EmbStitchType::Normal));
  d.AddColourStitch(Thread("a"), {10, 20});
  d.AddStitch(CEmbStitch({13, 18}, EmbStitchType::Normal));
  libZr4::SubDesign record;
  const auto counts = ToRecord(d, record);
  EXPECT_EQ(counts.first, 3u);
  EXPECT_EQ(counts.second, 4u);
  ASSERT_EQ(record.ColourBlocks.size(), 1u);
  EXPECT_EQ(record.ColourBlocks[0].Start, (libZr4::Zr4Point{10, 20}));
  // The step from (10, 20) to (13, 18) is (3, -2), one signed byte for each axis: 3 and 0xFE,
  // which is -2 in two's complement.
  EXPECT_EQ(record.ColourBlocks[0].StitchData, (std::vector<std::uint8_t>{3, 0xFE}));
}

TEST(ConvertSubDesign, EmptyBlocksAreDroppedExceptTheLast) {
  CEmbSubDesign d;
  // A gets no stitches before B opens, so its block is dropped. C is just as empty but comes last,
  // so its block stays.
  d.AddColourStitch(Thread("A"), {0, 0});
  d.AddColourStitch(Thread("B"), {0, 0});
  d.AddStitch(CEmbStitch({5, 0}, EmbStitchType::Normal));
  d.AddColourStitch(Thread("C"), {5, 0});
  libZr4::SubDesign record;
  ToRecord(d, record);
  ASSERT_EQ(record.ColourBlocks.size(), 2u);
  EXPECT_EQ(record.ColourBlocks[0].thread.Identifier, "B");
  EXPECT_EQ(record.ColourBlocks[1].thread.Identifier, "C");
  EXPECT_TRUE(record.ColourBlocks[1].StitchData.empty());
}

TEST(ConvertSubDesign, ColourWithoutRunsKeepsItsBlockAndStitches) {
  CEmbSubDesign d;
  d.AddColourStitch(Thread("none", {}), {0, 0});
  d.AddStitch(CEmbStitch({5, 0}, EmbStitchType::Normal));
  libZr4::SubDesign record;
  ToRecord(d, record);
  ASSERT_EQ(record.ColourBlocks.size(), 1u);
  // One short step of (5, 0) takes two bytes. On reading, the colour change counts as a stitch
  // too, hence the 2 below, and the missing runs come back as one black run.
  EXPECT_EQ(record.ColourBlocks[0].StitchData.size(), 2u);
  const std::shared_ptr<IEmbSubDesign> back = IO::ConvertSubDesign(record);
  EXPECT_EQ(back->GetStitchCount(), 2u);
  EXPECT_EQ(back->GetColour(0).colours, (std::vector<CEmbThread::RGB_Length>{{0, 1}}));
}

TEST(ConvertSubDesign, KindGroupTextsAndParameters) {
  CEmbSubDesign d;
  d.SetGroupId("00112233445566778899aabbccddeeff");
  // Carriage return and line feed together become the single line separator U+2028, and reading
  // does not turn it back.
  d.SetDesignText(EmbTextType::Notes, std::string("a\r\nb"));
  d.SetDesignText(EmbTextType::Settings, std::string("s"));
  d.SetDesignText(EmbTextType::Tags, std::string("t"));
  // The record's Type stays 0; on reading, the bead parameters are what makes the sub-design
  // Beads.
  d.SetRecreationParams(std::make_shared<RecreationParams::CEmbBeadParam>());
  libZr4::SubDesign record;
  ToRecord(d, record);
  EXPECT_EQ(record.Type, 0);  // beads are told by their parameters
  EXPECT_EQ(record.GroupID, "00112233445566778899aabbccddeeff");
  EXPECT_EQ(record.notation, (libZr4::Notation{{0, "a\u2028b"}, {1, "s"}}));
  ASSERT_NE(dynamic_cast<RecreationParams::CEmbBeadParam*>(record.Parameters.get()), nullptr);

  const std::shared_ptr<IEmbSubDesign> back = IO::ConvertSubDesign(record);
  EXPECT_EQ(back->GetType(), EmbSubDesignType::Beads);
  EXPECT_EQ(back->GetGroupId(), d.GetGroupId());
  EXPECT_EQ(back->GetDesignText(EmbTextType::Notes), "a\u2028b");
  EXPECT_FALSE(back->HasTextType(EmbTextType::Tags));
  // The parameters are a copy, not the record's own object.
  EXPECT_NE(back->GetRecreationParams().get(), record.Parameters.get());

  const struct {
    EmbSubDesignType model;
    std::uint8_t written;
  } kinds[] = {{EmbSubDesignType::AlignmentFirst, 1},
               {EmbSubDesignType::AlignmentLast, 2},
               {static_cast<EmbSubDesignType>(9), 0}};
  for (const auto& k : kinds) {
    CEmbSubDesign typed;
    typed.SetType(k.model);
    libZr4::SubDesign r;
    ToRecord(typed, r);
    EXPECT_EQ(r.Type, k.written);
  }
  libZr4::SubDesign fileType3;
  // The other way to Beads: type 3 in a record is enough without parameters, which then stay null.
  fileType3.Type = 3;
  EXPECT_EQ(IO::ConvertSubDesign(fileType3)->GetType(), EmbSubDesignType::Beads);
  EXPECT_EQ(IO::ConvertSubDesign(fileType3)->GetRecreationParams(), nullptr);
}

TEST(ConvertSubDesign, PayloadsAndCommandsRoundTrip) {
  CEmbSubDesign d;
  d.AddColourStitch(Thread("a"), {100, 100});
  d.AddStitch(CEmbStitch({300, 100}, EmbStitchType::Normal));
  // Reads back with a StopData whose text is empty, so after a round trip a missing payload and an
  // empty text look the same.
  d.AddStitch(CEmbStitch({300, 100}, EmbStitchType::Stop));  // no payload
  d.AddStitch(CEmbStitch({300, 100}, EmbStitchType::Stop, true, true,
                         std::make_unique<StopData>("change hoop")));
  d.AddStitch(CEmbStitch({300, 100}, EmbStitchType::Trim));
  auto applique = std::make_unique<AppliqueData>();
  applique->appliqueType = AppliqueType::CutOut;
  applique->shapes = {{{{0, 0}, true}, {{50, 0}, true}, {{50, 50}, true}},
                      {{{10, 10}, false}, {{20, 10}, false}, {{20, 20}, false}, {{10, 20}, false}}};
  applique->thickness = 3;
  d.AddStitch(CEmbStitch({310, 90}, EmbStitchType::Applique, true, true, std::move(applique)));
  // The low 16 bits of 70000 give 70000 - 65536 = 4464, and those of -70000 give -4464, which is
  // where this stitch lies after reading.
  d.AddStitch(CEmbStitch({70000, -70000}, EmbStitchType::Normal));
  d.AddStitch(CEmbStitch({1, 1}, static_cast<EmbStitchType>(9)));  // unknown: not written

  libZr4::SubDesign record;
  const auto counts = ToRecord(d, record);
  // The two Normal stitches are those at (300, 100) and (70000, -70000). The 8 takes in the stitch
  // of unknown type, which is why only 7 come back.
  EXPECT_EQ(counts.first, 2u);
  EXPECT_EQ(counts.second, 8u);

  const std::shared_ptr<IEmbSubDesign> back = IO::ConvertSubDesign(record);
  const std::vector<CEmbStitch> s = Stitches(*back);
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s[0].type, EmbStitchType::ColourChange);
  EXPECT_EQ(s[1].position, (PointI{300, 100}));
  ASSERT_EQ(s[2].type, EmbStitchType::Stop);
  EXPECT_EQ(dynamic_cast<const StopData&>(*s[2].payload).text, "");
  EXPECT_EQ(dynamic_cast<const StopData&>(*s[3].payload).text, "change hoop");
  EXPECT_EQ(s[4].type, EmbStitchType::Trim);
  ASSERT_EQ(s[5].type, EmbStitchType::Applique);
  // The applique command has no move of its own: it lies where the needle is.
  EXPECT_EQ(s[5].position, (PointI{300, 100}));
  const auto& a = dynamic_cast<const AppliqueData&>(*s[5].payload);
  EXPECT_EQ(a.appliqueType, AppliqueType::CutOut);
  EXPECT_EQ(a.thickness, 3);
  ASSERT_EQ(a.shapes.size(), 2u);
  EXPECT_EQ(a.shapes[1].size(), 4u);
  EXPECT_FALSE(a.shapes[1][0].isCorner);
  ASSERT_NE(a.imageData, nullptr);
  EXPECT_TRUE(a.imageData->empty());
  // Beyond 16 bits only the low 16 bits are written.
  EXPECT_EQ(s[6].position, (PointI{static_cast<std::int16_t>(70000), static_cast<std::int16_t>(-70000)}));
  for (const CEmbStitch& st : s) EXPECT_TRUE(st.flag && st.visible);
}

TEST(ConvertSubDesign, AppliqueRecordHoldsShapesAndTheirBeziers) {
  AppliqueData data;
  data.appliqueType = AppliqueType::Picture;
  data.imageType = AppliqueData::ImageType::PNG;
  data.imageData = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2});
  data.shapes = {{{{0, 0}, true}, {{10, 0}, true}}, {{{0, 0}, true}, {{0, 10}, true}}};
  // Comes out as 450 below: the value is not wrapped at 360 on writing.
  data.rotation = 450;
  data.position = {1, 2};
  data.renderingSize = {30, 40};
  CEmbSubDesign d;
  d.AddColourStitch(Thread("a"), {0, 0});
  d.AddStitch(CEmbStitch({0, 0}, EmbStitchType::Applique, true, true,
                         std::make_unique<AppliqueData>(data)));
  libZr4::SubDesign record;
  ToRecord(d, record);

  // Takes the applique from the byte stream with the library's reader, so the written data is
  // checked without the converter's reading half. It keeps a copy, which stays valid after the
  // callback returns.
  struct Catcher final : libZr4::IStitchReader {
    void OnCmdStitch(std::int16_t, std::int16_t) override {}
    void OnCmdTrim(std::int16_t, std::int16_t) override {}
    void OnCmdStop(std::int16_t, std::int16_t, const std::string&) override {}
    void OnCmdApplique(std::int16_t, std::int16_t, const libZr4::Applique& a) override { got = a; }
    libZr4::Applique got;
  } catcher;
  std::vector<std::uint8_t> data0 = record.ColourBlocks.at(0).StitchData;
  libZr4::StitchReadWrite reader(data0);
  ASSERT_TRUE(reader.ReadStitches(&catcher));
  EXPECT_EQ(catcher.got.Type, 1);
  EXPECT_EQ(catcher.got.ImageType, libZr4::EZr4ImgFmt::PNG);
  EXPECT_EQ(catcher.got.ImageData, (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(catcher.got.Rotation, 450);
  ASSERT_EQ(catcher.got.Shapes.size(), 2u);
  ASSERT_EQ(catcher.got.Beziers.size(), 2u);
  // Four points make one cubic Bezier: start, two control points, end. The end is the shape's
  // second point, so no segment back to the start is added.
  EXPECT_EQ(catcher.got.Beziers[0].size(), 4u);  // one straight segment
  EXPECT_EQ(catcher.got.Beziers[0].back(), (libZr4::Zr4PointF{10, 0}));
}

TEST(ConvertSubDesign, BrokenBlockKeepsItsColourChangeAndTheStitchesBeforeTheBreak) {
  libZr4::SubDesign record;
  libZr4::ColourBlock block;
  block.Start = {10, 10};
  // Steps are relative to Start: (1, 1) leads to (11, 11), then (2, 2) to (13, 13). Reading of
  // this block ends at the incomplete step, without an exception.
  block.StitchData = {1, 1, 2, 2, 0x80, 0x01, 0x05};  // a long step cut short
  record.ColourBlocks.push_back(block);
  // push_back stored a copy, so block can be reused with the same Start. The absolute start keeps
  // this block right whatever was lost in the one before: (10, 10) plus (1, 0) is (11, 10).
  block.StitchData = {1, 0};
  record.ColourBlocks.push_back(block);
  const std::vector<CEmbStitch> s = Stitches(*IO::ConvertSubDesign(record));
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[1].position, (PointI{11, 11}));
  EXPECT_EQ(s[2].position, (PointI{13, 13}));
  EXPECT_EQ(s[3].type, EmbStitchType::ColourChange);
  EXPECT_EQ(s[4].position, (PointI{11, 10}));
}

}  // namespace io_conversion_test
