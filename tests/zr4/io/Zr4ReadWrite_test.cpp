/*
 * Checks complete design files: a header, the information chunk, an optional hoop and background,
 * and the list of sub-designs. Write returns 1 or a negative error code. Read does the same and
 * has two forms, one for everything and one that needs only the header and the information. The
 * helpers build a rich design and hand-made files from single chunks, so that round trips, exact
 * bytes and damaged or newer content can all be compared. Design files that contain TestParams
 * need that chunk kind registered first, which RichDesign does.
 */
#include "zr4/io/Zr4ReadWrite.h"

#include <gtest/gtest.h>

#include <string>

#include "fundamentals/FileAccess.h"
#include "fundamentals/TempFolder.h"
#include "zr4/io/StitchReadWrite.h"
#include "zr4/io/Zr4TestBytes.h"
#include "zr4/io/Zr4TestParams.h"

namespace zr4_read_write_test {

using namespace Zr4Test;

namespace {

// Hoop and background are held by value here; WriteFile decides whether their addresses are passed
// on.
struct Design {
  Info info;
  SubDesigns designs;
  Hoop hoop;
  Background background;
};

Thread MakeThread(const std::string& name, Zr4Rgb colour) {
  Thread t;
  t.Manufacturer = "Maker";
  t.Identifier = name + "-1";
  t.Name = name;
  t.MaterialType = 8;
  t.Weight = 40;
  t.PrimaryColour = colour;
  return t;
}

Bytes SomeStitches() {
  Bytes data;
  StitchReadWrite w(data);
  // The start point equals that of the red block in RichDesign, because the bytes hold only steps
  // and mean nothing without it.
  w.Init(5, 5);
  w.WriteStitch(10, 12);
  // Steps of 390 and -312 need the long form, whereas the stitch before, with 5 and 7, uses the
  // short one.
  w.WriteStitch(400, -300);
  w.WriteTrim();
  w.WriteStop("next");
  Applique cutOut;
  cutOut.Type = Applique::kCutOut;
  cutOut.Shapes = {{{{0, 0}, 1}, {{4, 0}, 1}, {{2, 3}, 0}}};
  cutOut.Beziers = {{{0, 0}, {1, 1}, {2, 2}, {4, 0}}};
  w.WriteApplique(cutOut);
  return data;
}

Design RichDesign() {
  // Without this the parameters would be flagged absent on writing and the round trip would lose
  // them. Calling it again for each design adds no second entry.
  RegisterChunk<TestParamsChunk>();
  Design d;
  d.info.notation = {{0, "notes"}, {1, "settings"}, {2, "tags"}};
  d.info.StitchCount = 1520;
  d.info.ColourCount = 3;
  d.info.SubDesignCount = 2;
  d.info.BoundingBox = {-412, -388, 415, 390};
  d.hoop = {"hoop-1", "100 x 100", 1, 1000, 1000};
  d.background.Type = 1;
  d.background.ImageFormat = 2;
  d.background.ImageData = {1, 2, 3, 4, 5};
  d.background.MaskData = {9};
  d.background.ImageID = "picture";
  d.background.RenderingSize = {800, 600};
  d.background.IsTiled = 1;
  d.background.ImageOffset = {-5, 7};
  d.background.Rotation = 900;
  d.background.Thickness = 3;
  d.background.Alpha = 128;

  SubDesign first;
  first.Type = 1;
  first.GroupID = "0123456789abcdef0123456789abcdef";
  first.notation = {{2, "first"}};
  auto params = std::make_unique<TestParams>();
  params->value = 42;
  first.Parameters = std::move(params);
  ColourBlock red{{5, 5}, MakeThread("Red", {255, 0, 0}), SomeStitches()};
  ColourBlock blue{{-20, 30}, MakeThread("Blue", {0, 0, 255}), {1, 1, 2, 2}};
  auto twin = std::make_unique<TwinNeedle>();
  twin->Width = 25;
  twin->SecondThread = MakeThread("Second", {1, 2, 3});
  blue.thread.Effect = std::move(twin);
  // The list copies both blocks, so the twin-needle effect of the blue one is cloned along with
  // its thread.
  first.ColourBlocks = {red, blue};
  SubDesign second;  // no blocks, no parameters
  second.Type = 2;
  d.designs.push_back(std::move(first));
  d.designs.push_back(std::move(second));
  return d;
}

// Success is checked here, so a test that only needs the bytes doesn't have to. A null pointer for
// hoop or background leaves that part out of the file.
Bytes WriteFile(const Design& d, bool withHoop = true, bool withBackground = true) {
  Bytes out;
  MemoryStreamWrapper stream(out);
  EXPECT_EQ(Zr4ReadWrite().Write(stream, d.info, d.designs, withHoop ? &d.hoop : nullptr,
                                 withBackground ? &d.background : nullptr),
            1);
  return out;
}

struct ReadBack {
  int code = 0;
  Info info;
  SubDesigns designs;
  // Null when the file has no hoop, when it was not asked for, or when reading failed before
  // reaching it.
  std::unique_ptr<Hoop> hoop;
  std::unique_ptr<Background> background;
};

// A false argument passes a null out pointer. Read must then step over that part if the file
// contains it.
ReadBack ReadFile(const Bytes& bytes, bool wantHoop = true, bool wantBackground = true) {
  ReadBack r;
  BufferStreamRO stream(bytes.data(), bytes.size());
  r.code = Zr4ReadWrite().Read(stream, r.info, r.designs, wantHoop ? &r.hoop : nullptr,
                               wantBackground ? &r.background : nullptr);
  return r;
}

int ReadInfoOnly(const Bytes& bytes, Info* info = nullptr) {
  BufferStreamRO stream(bytes.data(), bytes.size());
  Info scratch;
  return Zr4ReadWrite().Read(stream, info ? *info : scratch);
}

// Returns void because the ASSERT macros leave the function with a plain return. Such a failure
// ends only this helper, not the calling test.
void ExpectSameSubDesigns(const SubDesigns& a, const SubDesigns& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Type, b[i].Type);
    EXPECT_EQ(a[i].GroupID, b[i].GroupID);
    EXPECT_EQ(a[i].notation, b[i].notation);
    EXPECT_EQ(a[i].ColourBlocks, b[i].ColourBlocks);
    // Both must be null or both set before either is dereferenced below.
    ASSERT_EQ(a[i].Parameters == nullptr, b[i].Parameters == nullptr);
    if (a[i].Parameters) {
      // Parameters are compared through the concrete type. A wrong kind makes the reference cast
      // throw, so it can't pass unnoticed.
      EXPECT_EQ(dynamic_cast<const TestParams&>(*a[i].Parameters).value,
                dynamic_cast<const TestParams&>(*b[i].Parameters).value);
    }
  }
}

// The file with its header's development version replaced.
Bytes WithDevelopmentVersion(Bytes bytes, std::uint32_t version) {
  const Bytes v = U32(version);
  // Offset 9 follows the five-byte magic and two 16-bit version numbers.
  std::copy(v.begin(), v.end(), bytes.begin() + 9);
  return bytes;
}

Bytes Header() {
  // Fixed layout: magic, version, subversion, development version and originator, 29 bytes in all.
  return Cat({Text("%Zr4%"), U16(1), U16(0), U32(0x0A61734D),
              Bytes(std::begin(zr4Originator), std::end(zr4Originator))});
}

// An empty notation chunk of 14 bytes and 18 zero bytes for the remaining fields, so 44 bytes with
// the chunk's own header.
Bytes EmptyInfoChunk() { return Chunk("info", 0, Cat({Chunk("nttn", 0, U16(0)), Bytes(18, 0)})); }

// A file from the header and the given chunk bytes, without hoop and background.
Bytes FileWithSubDesigns(const Bytes& sbds) {
  // The two zero bytes say that hoop and background are absent.
  return Cat({Header(), EmptyInfoChunk(), Bytes{0, 0}, sbds});
}

}  // namespace

TEST(Zr4ReadWrite, EmptyDesignIs89Bytes) {
  const Bytes bytes = WriteFile(Design{}, false, false);
  EXPECT_EQ(bytes, Cat({Header(), EmptyInfoChunk(), Bytes{0, 0}, Chunk("sbds", 0, U16(0))}));
  // 29 for the header, 44 for the information, 2 absence flags and 14 for the empty list.
  ASSERT_EQ(bytes.size(), 89u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 13),
            (Bytes{'%', 'Z', 'r', '4', '%', 1, 0, 0, 0, 0x4D, 0x73, 0x61, 0x0A}));
}

TEST(Zr4ReadWrite, RichDesignRoundTrips) {
  const Design d = RichDesign();
  const ReadBack r = ReadFile(WriteFile(d));
  ASSERT_EQ(r.code, 1);
  EXPECT_EQ(r.info, d.info);
  ASSERT_NE(r.hoop, nullptr);
  EXPECT_EQ(*r.hoop, d.hoop);
  ASSERT_NE(r.background, nullptr);
  EXPECT_EQ(*r.background, d.background);
  ExpectSameSubDesigns(r.designs, d.designs);
}

TEST(Zr4ReadWrite, RoundTripThroughAFile) {
  const Design d = RichDesign();
  const KyvSoftware::Testing::TempFolder folder;
  const std::wstring path = (folder.path() / "design.zr4").wstring();
  {
    // The inner block destroys the output stream before the file is opened again, so that
    // everything written is in the file by then.
    FileStreamRW out(KyvSoftware::wfopen(path.c_str(), L"wb"), true);
    ASSERT_EQ(Zr4ReadWrite().Write(out, d.info, d.designs, &d.hoop, nullptr), 1);
  }
  FileStreamRW in(KyvSoftware::wfopen(path.c_str(), L"rb"), true);
  ReadBack r;
  Zr4ReadWrite reader;
  ASSERT_EQ(reader.Read(in, r.info, r.designs, &r.hoop, &r.background), 1);
  EXPECT_EQ(r.info, d.info);
  // The background was left out on writing. Asking for it is no error and simply yields null.
  EXPECT_EQ(r.background, nullptr);
  ExpectSameSubDesigns(r.designs, d.designs);
  EXPECT_EQ(reader.Originator, Bytes(std::begin(zr4Originator), std::end(zr4Originator)));
}

TEST(Zr4ReadWrite, HeaderVersionsAreKeptAndOnlyTheDevelopmentVersionChecked) {
  Bytes bytes = WriteFile(Design{}, false, false);
  // Offsets 5 and 7 are the low bytes of version and subversion, and 13 is the first originator
  // byte. None of them is checked, so the odd values must show up in the reader's fields.
  bytes[5] = 7;
  bytes[7] = 3;
  bytes[13] = 0xEE;
  BufferStreamRO stream(bytes.data(), bytes.size());
  Zr4ReadWrite reader;
  Info info;
  SubDesigns designs;
  EXPECT_EQ(reader.Read(stream, info, designs, nullptr, nullptr), 1);
  EXPECT_EQ(reader.Version, 7);
  EXPECT_EQ(reader.Subversion, 3);
  EXPECT_EQ(reader.Originator[0], 0xEE);

  const Bytes development0 = WithDevelopmentVersion(bytes, 0);
  EXPECT_EQ(ReadFile(development0).code, kZr4BadDevelopmentVersion);
  // The information-only form accepts the same file, since it doesn't reject a differing
  // development version.
  EXPECT_EQ(ReadInfoOnly(development0), 1);
}

TEST(Zr4ReadWrite, InformationOnlyReadStopsAfterTheInformation) {
  const Design d = RichDesign();
  Bytes bytes = WriteFile(d);
  Info info;
  EXPECT_EQ(ReadInfoOnly(bytes, &info), 1);
  EXPECT_EQ(info, d.info);
}

TEST(Zr4ReadWrite, WrongMagicOrTooFewBytes) {
  Bytes bytes = WriteFile(Design{}, false, false);
  bytes[1] = 'z';
  EXPECT_EQ(ReadFile(bytes).code, kZr4BadMagic);
  EXPECT_EQ(ReadInfoOnly(bytes), kZr4BadMagic);
  // One byte short of the magic, so the result is the code for missing data and not the one for a
  // wrong magic.
  const Bytes four{'%', 'Z', 'r', '4'};
  EXPECT_EQ(ReadFile(four).code, kZr4BadData);
  EXPECT_EQ(ReadInfoOnly(four), kZr4BadData);
  // The magic is correct, but the header breaks off after the first of the two version bytes.
  const Bytes magicOnly = Text("%Zr4%\x01");
  EXPECT_EQ(ReadInfoOnly(magicOnly), kZr4BadData);
}

TEST(Zr4ReadWrite, HoopWithoutOutPointerIsSkipped) {
  const Design d = RichDesign();
  // The background comes after the hoop, so it can be right only if the unwanted hoop was stepped
  // over exactly.
  const ReadBack r = ReadFile(WriteFile(d), false, true);
  ASSERT_EQ(r.code, 1);
  ASSERT_NE(r.background, nullptr);
  EXPECT_EQ(*r.background, d.background);
  EXPECT_EQ(r.designs.size(), 2u);
}

TEST(Zr4ReadWrite, SubDesignOfANewerVersionIsLeftOut) {
  const Bytes sbdn = ChunkBytes(SubDesign());
  // The list counts three entries, and the middle one has a newer version. It is left out of the
  // result, yet the third must still be read from its right place.
  const Bytes sbds = Chunk("sbds", 0, Cat({U16(3), sbdn, Chunk("sbdn", 1, {1, 2, 3}), sbdn}));
  const ReadBack r = ReadFile(FileWithSubDesigns(sbds));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.designs.size(), 2u);
}

TEST(Zr4ReadWrite, NewerListOrInformationIsIgnored) {
  const ReadBack list = ReadFile(FileWithSubDesigns(Chunk("sbds", 1, U16(0))));
  EXPECT_EQ(list.code, 1);
  EXPECT_TRUE(list.designs.empty());

  const Bytes bytes = Cat({Header(), Chunk("info", 1, {1}), Bytes{0, 0}, Chunk("sbds", 0, U16(0))});
  BufferStreamRO stream(bytes.data(), bytes.size());
  Info info;
  // Set beforehand to show that an information chunk of a newer version leaves the caller's record
  // untouched instead of clearing it.
  info.StitchCount = 77;
  SubDesigns designs;
  EXPECT_EQ(Zr4ReadWrite().Read(stream, info, designs, nullptr, nullptr), 1);
  EXPECT_EQ(info.StitchCount, 77u);
}

TEST(Zr4ReadWrite, UnknownNotationBlockIsDropped) {
  const Bytes nttn =
      Chunk("nttn", 0,
            Cat({U16(3), Text("ntes"), Str("a"), Text("abcd"), Str("b"), Text("tags"), Str("c")}));
  const std::unique_ptr<Zr4Chunk> chunk = ReadOne<Notation>(nttn);
  ASSERT_NE(chunk, nullptr);
  Notation notation;
  chunk->GetData(&notation);
  EXPECT_EQ(notation, (Notation{{0, "a"}, {2, "c"}}));
}

TEST(Zr4ReadWrite, SubDesignWithoutBlocks) {
  SubDesign empty;
  empty.GroupID = "";
  const Bytes body = BodyOf(ChunkBytes(empty));
  // The empty group takes 16 zero bytes. After the notation come the flag for absent parameters
  // and a 32-bit count of 0 blocks.
  EXPECT_EQ(body, Cat({Bytes{0}, Bytes(16, 0), Chunk("nttn", 0, U16(0)), Bytes{0}, U32(0)}));
  const SubDesign back = RoundTrip(empty);
  EXPECT_TRUE(back.ColourBlocks.empty());
  EXPECT_EQ(back.Parameters, nullptr);
}

TEST(Zr4ReadWrite, UnwritableRecordsGiveMinus4) {
  Design d = RichDesign();
  // A background needs an image format, so 0 is refused when writing.
  d.background.ImageFormat = 0;
  Bytes out;
  MemoryStreamWrapper stream(out);
  EXPECT_EQ(Zr4ReadWrite().Write(stream, d.info, d.designs, nullptr, &d.background),
            kZr4Unwritable);

  Design badBlock;
  // The notation kinds used elsewhere are 0 to 2; kind 3 has no tag to be written under.
  badBlock.info.notation = {{3, "?"}};
  EXPECT_EQ(Zr4ReadWrite().Write(stream, badBlock.info, badBlock.designs), kZr4Unwritable);

  Design many;
  // The list count is 16 bits wide, so 65535 is the most it can express.
  many.designs.resize(65536);
  EXPECT_EQ(Zr4ReadWrite().Write(stream, many.info, many.designs), kZr4Unwritable);
}

TEST(Zr4ReadWrite, BackgroundWithoutImageFormatIsRefusedOnReading) {
  Bytes body = BodyOf(ChunkBytes(RichDesign().background));
  // The second body byte holds the image format. On reading, a 0 counts as bad data, while writing
  // the same record gives kZr4Unwritable.
  body[1] = 0;
  EXPECT_EQ(CodeOf([&] { ReadOne<Background>(Chunk("bkgd", 0, body)); }), kZr4BadData);
}

TEST(Zr4ReadWrite, MandatoryChunkInTheWrongPlaceGivesMinus3) {
  // The hoop stands directly after the header, where the information chunk is expected.
  const Bytes bytes = Cat({Header(), ChunkBytes(Hoop())});
  EXPECT_EQ(ReadFile(bytes).code, kZr4UnexpectedChunk);
}

TEST(Zr4ReadWrite, ParametersOfAnUnregisteredKindAreFlaggedAbsent) {
  struct Unregistered final : RecreationParameters {
    std::unique_ptr<RecreationParameters> Clone() const override {
      return std::make_unique<Unregistered>();
    }
  };
  SubDesign design;
  design.Parameters = std::make_unique<Unregistered>();
  design.ColourBlocks = {ColourBlock{{1, 2}, MakeThread("Red", {255, 0, 0}), {3, 3}}};
  const SubDesign back = RoundTrip(design);
  EXPECT_EQ(back.Parameters, nullptr);
  // The blocks are stored after the parameter flag. That they match shows the flag was written as
  // absent and no stray bytes were left in between.
  EXPECT_EQ(back.ColourBlocks, design.ColourBlocks);
}

TEST(Zr4ReadWrite, EveryPrefixOfAFileIsRefused) {
  const Bytes bytes = WriteFile(RichDesign());
  // The information-only form needs nothing beyond this point, so only shorter prefixes must fail
  // for it.
  const std::size_t infoEnd = Header().size() + ChunkBytes(RichDesign().info).size();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_LT(ReadFile(prefix).code, 0) << n;
    // Hoop and background are skipped in this call, and a cut inside one of them must still be
    // noticed.
    EXPECT_LT(ReadFile(prefix, false, false).code, 0) << n;
    if (n < infoEnd) {
      EXPECT_LT(ReadInfoOnly(prefix), 0) << n;
    }
  }
  // The complete file must succeed, which shows that the failures above come from the missing
  // bytes.
  EXPECT_EQ(ReadFile(bytes).code, 1);
}

}  // namespace zr4_read_write_test
