/*
 * Pins how four kinds of recreation parameters are written as chunks, read back and transformed.
 * ParamBytes writes one parameter object and Read turns bytes into a base-class pointer, while
 * ParamRoundTrip chains the two and casts back to the concrete kind. Some tests compare against
 * chunks put together by hand, so a layout change made equally in writer and reader still shows.
 * The kinds must be registered before a chunk is written or read; the helpers do this on each
 * call, and the nesting test, which goes round them, does it itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/IOConversion.h"
#include "zr4/emb/RecreationParamKinds.h"
#include "zr4/io/Zr4TestBytes.h"

namespace recreation_param_kinds_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using namespace KyvSoftware::Zr4::RecreationParams;
using namespace Zr4Test;

namespace {

// Builds the matrix in the order c, s, -s, c with no shift. For 90 degrees that is about {0, 1,
// -1, 0}, which takes (10, 0) to (0, 10), as the monogram case below expects.
Maths::AffineTransform Rotation(double degrees) {
  const double r = degrees * 3.141592654 / 180.0;
  const float c = static_cast<float>(std::cos(r));
  const float s = static_cast<float>(std::sin(r));
  return {c, s, -s, c, 0, 0};
}

// Gives the object as its base class, so the address passed to WriteChunkFor is that of the
// RecreationParameters part, while typeid(Params) still names the concrete kind.
const RecreationParameters& AsFamily(const RecreationParameters& p) { return p; }

template <class Params>
Bytes ParamBytes(const Params& params) {
  RegisterRecreationParameterKinds();
  return Zr4Test::Written([&](IStreamArchiver& a) {
    EXPECT_TRUE(WriteChunkFor(a, typeid(Params), &AsFamily(params)));
  });
}

// The parameters read back from bytes, or null when the chunk was dropped.
std::unique_ptr<RecreationParameters> Read(const Bytes& bytes, std::uint64_t* consumed = nullptr) {
  RegisterRecreationParameterKinds();
  BufferStreamRO stream(bytes.data(), bytes.size());
  StreamArchiver archiver(stream, false);
  std::unique_ptr<RecreationParameters> read = ReadFamilyChunk<RecreationParameters>(archiver);
  // Reported even when the result is null, so a caller can check that a dropped chunk was skipped
  // to its end.
  if (consumed) *consumed = stream.GetPos();
  return read;
}

template <class Params>
Params ParamRoundTrip(const Params& params) {
  const Bytes bytes = ParamBytes(params);
  std::uint64_t consumed = 0;
  std::unique_ptr<RecreationParameters> read = Read(bytes, &consumed);
  EXPECT_EQ(consumed, bytes.size());
  // A cast of a null pointer gives null, so a dropped chunk and a chunk of another kind both end
  // in the failure below.
  const auto* typed = dynamic_cast<const Params*>(read.get());
  if (typed == nullptr) {
    ADD_FAILURE() << "no parameters of the kind came back";
    // ASSERT macros cannot be used in a function that returns a value, so a default object goes
    // back and the caller's own checks run on that instead of on a null pointer.
    return Params{};
  }
  return *typed;
}

CEmbThread EmbThreadOf(const std::string& serial) {
  return MakeEmbThread(10, 20, 30, 40, kMaterialPolyester, "Maker", serial, "Name");
}

Bytes ThreadChunk(const CEmbThread& t) { return ChunkBytes(IOConversion::ConvertThread(t)); }

// Takes the bit pattern of the float, not its value: 1.5f becomes U32(0x3FC00000).
Bytes F32(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return U32(u);
}

}  // namespace

TEST(RecreationParamKinds, MonogramPayloadBytes) {
  CEmbMonogramParam m;
  m.Translation = {1.5f, -2};
  m.Rotation = 900;
  m.IsResize = true;
  m.MonogramData = {0xAA, 0xBB};
  EXPECT_EQ(ParamBytes(m), Chunk("emng", 0, Cat({F32(1.5f), F32(-2), U16(900), {1}, U16(0),
                                               U32(2), {0xAA, 0xBB}})));
}

TEST(RecreationParamKinds, LetteringPayloadBytesWithAReplacement) {
  CEmbLetteringParam l;
  l.FontUUID = "0102030405060708090a0b0c0d0e0f10";
  l.Text = "Hi";
  l.Height = 100;
  // Written as 16 bits in two's complement, so -3 is expected as 0xFFFD; the replacement's colour
  // index of -1 likewise becomes 0xFFFF.
  l.Gap = -3;
  l.Rotation = 10;
  l.ColorSort = true;
  l.Translation = {0, 1};
  l.ScaleWidth = 1;
  l.ScaleHeight = 2;
  l.ConnectionType = 4;
  l.Alignment = 5;
  l.LineSpacing = 6;
  l.IsFlipTopBottom = true;
  l.EnvelopeType = 7;
  // The expected bytes hold two lengths, 0 and 1, ahead of the single 9: the lengths of both data
  // blocks stand together before the contents.
  l.StitchAttributesData = {9};
  l.replacements = {{-1, EmbThreadOf("r")}};
  // The 32 hex digits are read in pairs from left to right, so "0a" at the tenth place is byte 10.
  const Bytes uuid{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(ParamBytes(l),
            Chunk("ltrg", 1,
                  Cat({uuid, Str("Hi"), {0}, U16(100), U16(0xFFFD), U16(10), {1}, F32(0), F32(1),
                       F32(1), F32(2), {4, 5}, U16(6), {0, 1}, U16(7), U32(0), U32(1), {9},
                       U16(1), U16(0xFFFF), ThreadChunk(EmbThreadOf("r"))})));
}

TEST(RecreationParamKinds, EveryKindRoundTrips) {
  CEmbLetteringParam l;
  l.FontUUID = "00000000000000000000000000abcdef";
  // The ü and ß take more than one byte each in UTF-8, so a length counted in letters would cut
  // the text short.
  l.Text = "Grüße";
  l.IsReverse = true;
  l.Rotation = 3599;
  l.Translation = {-5.25f, 7};
  l.EnvelopeData = {1, 2, 3};
  l.replacements = {{2, EmbThreadOf("a")}, {-4, EmbThreadOf("b")}};
  const CEmbLetteringParam l2 = ParamRoundTrip(l);
  EXPECT_EQ(l2.FontUUID, l.FontUUID);
  EXPECT_EQ(l2.Text, l.Text);
  EXPECT_TRUE(l2.IsReverse);
  EXPECT_EQ(l2.Rotation, 3599);
  EXPECT_EQ(l2.Translation, l.Translation);
  EXPECT_EQ(l2.EnvelopeData, l.EnvelopeData);
  ASSERT_EQ(l2.replacements.size(), 2u);
  EXPECT_EQ(l2.replacements[1].colourIndex, -4);
  EXPECT_TRUE(Equal_Simple(l2.replacements[1].thread, EmbThreadOf("b"), true));
  EXPECT_EQ(l2.replacements[1].thread.materialType, kMaterialPolyester);

  CEmbMorlaneParam m;
  m.Type = 2;
  m.DesignIndex = 9;
  m.Height = 300;
  m.ScaleHeight = 0.5f;
  m.IsFlipLeftRight = true;
  m.StitchAttributesData = {4, 4};
  m.replacements = {{1, EmbThreadOf("m")}};
  const CEmbMorlaneParam m2 = ParamRoundTrip(m);
  EXPECT_EQ(m2.Type, 2);
  EXPECT_EQ(m2.DesignIndex, 9);
  EXPECT_EQ(m2.Height, 300);
  EXPECT_EQ(m2.ScaleHeight, 0.5f);
  EXPECT_TRUE(m2.IsFlipLeftRight);
  EXPECT_EQ(m2.StitchAttributesData, m.StitchAttributesData);
  EXPECT_EQ(m2.replacements.size(), 1u);

  CEmbTransformationParam t;
  auto inner = std::make_shared<CEmbSubDesign>();
  // The colour change is itself a stitch, so the design holds two and the normal one has index 1.
  inner->AddColourStitch(EmbThreadOf("in"), {5, 5});
  inner->AddStitch(CEmbStitch({25, 5}, EmbStitchType::Normal));
  t.subDesign = inner;
  t.ScaleX = 2;
  t.Rotation = 450;
  t.IsFlipTopToBottom = true;
  const CEmbTransformationParam t2 = ParamRoundTrip(t);
  ASSERT_NE(t2.subDesign, nullptr);
  EXPECT_EQ(t2.subDesign->GetStitchCount(), 2u);
  EXPECT_EQ(t2.subDesign->GetStitchAt(1).position, (PointI{25, 5}));
  EXPECT_EQ(t2.ScaleX, 2);
  EXPECT_EQ(t2.Rotation, 450);
  EXPECT_TRUE(t2.IsFlipTopToBottom);
}

TEST(RecreationParamKinds, VersionsRead) {
  CEmbLetteringParam l;
  l.Text = "v0";
  const Bytes v1 = ParamBytes(l);
  // Puts the body written for version 1 under a version 0 header, which the reader has to accept
  // as well.
  const Bytes v0 = Chunk("ltrg", 0, BodyOf(v1));
  const std::unique_ptr<RecreationParameters> held = Read(v0);
  const auto* read = dynamic_cast<const CEmbLetteringParam*>(held.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Text, "v0");

  // Each header is one version above the highest its kind is read at: ltrg is accepted at 0 and 1
  // and refused at 2, the others are refused at 1.
  const Bytes refused[] = {Chunk("emng", 1, BodyOf(ParamBytes(CEmbMonogramParam{}))),
                           Chunk("mrln", 1, BodyOf(ParamBytes(CEmbMorlaneParam{}))),
                           Chunk("trns", 1, BodyOf(ParamBytes(CEmbTransformationParam{}))),
                           Chunk("ltrg", 2, BodyOf(v1))};
  for (const Bytes& bytes : refused) {
    std::uint64_t consumed = 0;
    EXPECT_EQ(Read(bytes, &consumed), nullptr);
    // A refused chunk gives null but is still consumed whole, so reading can go on with whatever
    // follows it.
    EXPECT_EQ(consumed, bytes.size());
  }
}

TEST(RecreationParamKinds, MissingNestedChunksGiveEmptyRecords) {
  // A replacement whose thread chunk is of an unknown kind, and a transformation without
  // its sub-design chunk.
  const Bytes unknown = Chunk("zzzz", 0, {1, 2});
  // One replacement with colour index 3, where the unknown chunk takes the place of the thread. It
  // must be skipped by its own length, or the closing U32(0) would be read from the wrong place.
  const Bytes monogram =
      Chunk("emng", 0, Cat({F32(0), F32(0), U16(0), {0}, U16(1), U16(3), unknown, U32(0)}));
  const std::unique_ptr<RecreationParameters> heldMonogram = Read(monogram);
  const auto* m = dynamic_cast<const CEmbMonogramParam*>(heldMonogram.get());
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->replacements.size(), 1u);
  EXPECT_EQ(m->replacements[0].colourIndex, 3);
  const CEmbThread& t = m->replacements[0].thread;
  // The thread left without a chunk does not have an empty colour list: it holds one entry, {0,
  // 1}.
  EXPECT_EQ(t.colours, (std::vector<CEmbThread::RGB_Length>{{0, 1}}));
  EXPECT_EQ(t.threadWeight, 0);
  EXPECT_EQ(t.materialType, 0);
  EXPECT_TRUE(t.manufacturerName.empty());

  const Bytes transformation =
      Chunk("trns", 0, Cat({unknown, Bytes(4 + 4 + 2 + 8 + 3, 0), U16(0)}));
  const std::unique_ptr<RecreationParameters> heldTransformation = Read(transformation);
  const auto* tr = dynamic_cast<const CEmbTransformationParam*>(heldTransformation.get());
  ASSERT_NE(tr, nullptr);
  // A missing sub-design chunk gives an empty design and not a null pointer.
  ASSERT_NE(tr->subDesign, nullptr);
  EXPECT_EQ(tr->subDesign->GetStitchCount(), 0u);
}

TEST(RecreationParamKinds, NestedTransformationsAreLimitedInDepth) {
  // A sub-design chunk carrying transformation parameters that carry a sub-design...
  const auto nested = [](int depth) {
    Bytes sub = Chunk("sbdn", 0, Cat({Bytes(17, 0), Chunk("nttn", 0, U16(0)), {0}, U32(0)}));
    // Each pass wraps the previous design in parameters and those in a new design, so depth 10
    // gives eleven sbdn chunks around ten trns chunks.
    for (int i = 0; i < depth; ++i) {
      const Bytes trns = Chunk("trns", 0, Cat({sub, Bytes(23, 0)}));
      sub = Chunk("sbdn", 0, Cat({Bytes(17, 0), Chunk("nttn", 0, U16(0)), {1}, trns, U32(0)}));
    }
    return sub;
  };
  RegisterRecreationParameterKinds();
  // The limit lies somewhere between 10 and 40 levels; going beyond it is an error with a code,
  // not a quietly dropped chunk.
  EXPECT_NE(ReadOne<SubDesign>(nested(10)), nullptr);
  EXPECT_EQ(CodeOf([&] { ReadOne<SubDesign>(nested(40)); }), kZr4BadData);

  // A design that holds itself cannot be written forever.
  auto self = std::make_shared<CEmbSubDesign>();
  auto params = std::make_shared<CEmbTransformationParam>();
  params->subDesign = self;
  // Closes a ring of shared pointers, from the design to its parameters and back, which reference
  // counting alone would never free.
  self->SetRecreationParams(params);
  SubDesign record;
  IOConversion::ConvertSubDesign(self, record);
  EXPECT_EQ(CodeOf([&] { ChunkBytes(record); }), kZr4Unwritable);
  self->SetRecreationParams(nullptr);  // breaks the cycle
}

TEST(RecreationParamKinds, TransformTurnsRotationsButNotTheMonogramsAndNotBeyond360) {
  // Rotations count tenths of a degree. 3500 turned by 20 degrees is 3500 + 200 = 3700 and is not
  // brought back under 3600, whereas 0 - 300 is negative and gains a full turn, giving 3300.
  const struct {
    const char* label;
    std::uint16_t rotation;
    double degrees;
    std::uint16_t expected;
  } cases[] = {{"past 360", 3500, 20, 3700}, {"below 0", 0, -30, 3300}, {"plain", 100, 45, 550}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CEmbLetteringParam l;
    l.Rotation = c.rotation;
    l.Transform(Rotation(c.degrees));
    EXPECT_EQ(l.Rotation, c.expected);
    CEmbMorlaneParam m;
    m.Rotation = c.rotation;
    m.Transform(Rotation(c.degrees));
    EXPECT_EQ(m.Rotation, c.expected);
  }
  // The monogram's rotation stays at 900 while its translation does turn, from (10, 0) to about
  // (0, 10).
  CEmbMonogramParam mono;
  mono.Rotation = 900;
  mono.Translation = {10, 0};
  mono.Transform(Rotation(90));
  EXPECT_EQ(mono.Rotation, 900);
  EXPECT_NEAR(mono.Translation.x, 0, 1e-4);
  EXPECT_NEAR(mono.Translation.y, 10, 1e-4);
}

TEST(RecreationParamKinds, TransformationParamsShareTheirSubDesignAndLeaveItsStitches) {
  CEmbTransformationParam t;
  auto inner = std::make_shared<CEmbSubDesign>();
  inner->AddStitch(CEmbStitch({10, 0}, EmbStitchType::Normal));
  t.subDesign = inner;
  t.Translation = {1, 2};
  const std::unique_ptr<RecreationParameters> clone = t.Clone();
  // Comparing shared pointers compares addresses, so this shows that the clone refers to the same
  // design and not to an equal copy.
  EXPECT_EQ(dynamic_cast<const CEmbTransformationParam&>(*clone).subDesign, inner);
  t.Transform({1, 0, 0, 1, 5, 5});
  EXPECT_EQ(t.Translation, (CommonTypes::PointF{6, 7}));
  EXPECT_EQ(inner->GetStitchAt(0).position, (PointI{10, 0}));

  CommonTypes::RectI r{1, 2, 3, 4};
  t.UpdateBounds(r);
  CEmbLetteringParam().UpdateBounds(r);
  CEmbMonogramParam().UpdateBounds(r);
  CEmbMorlaneParam().UpdateBounds(r);
  EXPECT_EQ(r, (CommonTypes::RectI{1, 2, 3, 4}));
}

}  // namespace recreation_param_kinds_test
