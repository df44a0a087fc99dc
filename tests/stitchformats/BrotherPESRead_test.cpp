/*
 * Reads PES files, some written by Save and some put together byte by byte, and compares the
 * stitches, colours and hoop data that come out. Hand-made files mostly go through File, which
 * joins a header with PEC blocks; Written makes the others. Read takes the public path and gives
 * one merged design, while ReadParts uses CPESReadWrite directly, so that the hoop parts can be
 * looked at one by one. Sewn and Colours reduce a design to what must survive, so jumps and trims
 * may differ. Stitch positions are in tenths of a millimetre, header sizes in millimetres.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DesignBuilding.h"
#include "FormatTestSupport.h"
#include "PesBytes.h"
#include "stitchformats/BrotherPES.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/ThreadPalettes.h"

namespace brother_pes_read_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

using Points = std::vector<std::pair<int, int>>;

struct Latin1 : ICharEncoding {
  std::wstring ToWide(const std::string& text) const override {
    std::wstring wide;
    // The step through unsigned char matters where char is signed: 0xE9 would otherwise become a
    // negative value and not U+00E9.
    for (const char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
  }
};

// Entries count from 0 here, while the palette of a PEC block counts from 1: a block's 5 reads
// back as entry 4.
ColourData BrotherThread(int entry) {
  const std::uint32_t rgb = GetBrotherRGB(entry);
  return Thread(static_cast<unsigned char>(rgb), static_cast<unsigned char>(rgb >> 8),
                static_cast<unsigned char>(rgb >> 16));
}

// Colour changes open blocks of the next of the Brother threads given.
std::shared_ptr<CSimpleDesign> Design(const std::vector<CAbsStitch>& stitches, const std::vector<int>& threads) {
  auto design = std::make_shared<CSimpleDesign>();
  std::size_t colour = 0;
  for (const CAbsStitch& s : stitches) {
    if (s.type == kAbsStitchColourChange) {
      // The list of threads starts over when it runs out, so it must not be empty if there is a
      // colour change.
      design->AddColourStitch(BrotherThread(threads[colour++ % threads.size()]), s.position, false);
    } else {
      CAbsStitch copy = s;
      // colour already counts the block just opened, so its stitches get one less: 0 in the first
      // block. A stitch ahead of the first colour change would get -1.
      copy.colourIndex = static_cast<std::int32_t>(colour) - 1;
      design->AddStitch(copy);
    }
  }
  return design;
}

CAbsStitch Colour(int x, int y) { return Stitch(x, y, 0, kAbsStitchColourChange); }
CAbsStitch Jump(int x, int y) { return Stitch(x, y, 0, kAbsStitchJump, 0); }
CAbsStitch Trim(int x, int y) { return Stitch(x, y, 0, kAbsStitchTrim); }

// Where the needle goes down, a stitch repeated in place counted once.
Points Sewn(const IDesign& design) {
  Points points;
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next()) {
    const CAbsStitch s = reader->GetCurrentItem();
    if (s.type != kAbsStitchNormal) continue;
    const std::pair<int, int> p{s.position.x, s.position.y};
    // Only neighbours are merged; a point sewn again later stays in the list.
    if (points.empty() || points.back() != p) points.push_back(p);
  }
  return points;
}

std::vector<std::uint32_t> Colours(const IDesign& design) {
  std::vector<std::uint32_t> colours;
  for (std::size_t i = 0; i < design.GetColourCount(); ++i) colours.push_back(design.GetColour(i).colours[0]);
  return colours;
}

// The tests fill this by position, as in {6, 254, 100, 100, 0, false, 81, 71, 290, 190}, so a
// field put in between would shift the values behind it.
struct PesOptions {
  int version = 10;
  int hoopId = 0;
  int hoopWidth = 100;
  int hoopHeight = 100;
  int machineType = 0;
  bool rotate = false;
  int userWidth = 120;
  int userHeight = 120;
  int pageWidth = 0;
  int pageHeight = 0;
};

std::unique_ptr<ISaveInformation> Options(const PesOptions& p) {
  auto o = MakeSaveInformation(false);
  o->SetI("PESSaveVersion", p.version);
  o->SetI("PESSaveHoopWidth", p.hoopWidth);
  o->SetI("PESSaveHoopHeight", p.hoopHeight);
  o->SetI("PESSaveMachineType", p.machineType);
  o->SetI("PESSaveHoopID", p.hoopId);
  o->SetB("PESSaveRotate90", p.rotate);
  o->SetI("PESUserHoopWidth", p.userWidth);
  o->SetI("PESUserHoopHeight", p.userHeight);
  // With a page width of 0 the grid and page options stay unset, and pageHeight has no effect.
  if (p.pageWidth != 0) {
    o->SetI("PESGridColumnCount", 1);
    o->SetI("PESCustomPageWidth", p.pageWidth);
    o->SetI("PESCustomPageHeight", p.pageHeight);
  }
  o->SetS("Filename", "Rose.pes");
  return o;
}

Bytes Written(const std::vector<std::shared_ptr<IDesign>>& designs, const PesOptions& p) {
  MemoryRetriever retriever;
  const auto options = Options(p);
  EXPECT_EQ(Save(designs, retriever, kFormatPES, options.get(), nullptr), kStatusOk);
  // ASSERT cannot be used in a function that returns a value, so a failed Save goes on with no
  // bytes instead of touching an absent first stream.
  return retriever.streams.empty() ? Bytes{} : retriever.streams.front()->Bytes();
}

int Read(const Bytes& bytes, CSimpleDesign& design, DesignInfo* info = nullptr,
         const ICharEncoding* encoding = nullptr) {
  Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
  DesignInfo own;
  DesignDecodingSupport support;
  support.charEncoding = encoding;
  return Load(design, stream, kDefaultThreadBrand, kFormatPES, support, info ? *info : own);
}

int ReadParts(const Bytes& bytes, CPESReadWrite& reader) {
  Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
  DesignInfo info;
  return reader.BrotherPESLoad(stream, info, nullptr);
}

// A file of the header and its PEC blocks, the PEC offset pointing at the first.
Bytes File(PesBytes header, const std::vector<PecBlock>& blocks) {
  // PecHere takes the current end as the offset, so it has to run before the first block is
  // appended.
  header.PecHere();
  for (const PecBlock& block : blocks) header.Append(block.Bytes());
  return header.bytes;
}

PesBytes V90(int hoops, const std::string& machineClass, int hoopId, int rotatedFlag = 0,
             std::array<std::string, 5> texts = {}) {
  PesBytes b = PesBytes::Start("#PES0090");
  return Pes9Fields(b, hoops, machineClass, 0, hoopId, rotatedFlag, 0, 0, 0, texts);
}

// Version 6 with a page of the user's size split into parts of partWidth x partHeight.
PesBytes V60Custom(int hoops, int pageWidth, int pageHeight, int partWidth, int partHeight) {
  PesBytes b = PesBytes::Start("#PES0060").U16(hoops).Chars("01");
  for (int i = 0; i < 5; ++i) b.Text("");
  // With the custom flag at 1 the page and part sizes count; the stored hoop of 100 x 100 only
  // fills its place in the layout.
  b.U16(1).U16(1).U16(100).U16(100).U16(0).U16(pageWidth).U16(pageHeight).U16(partWidth).U16(partHeight);
  b.U16(100).Zeros(16);
  return b;
}

// Steps are relative: the needle goes down at (10, 0) and (20, 0) before a part is moved.
const std::vector<CStitch> kTwoSteps = {{kCmdStitch, 10, 0}, {kCmdStitch, 10, 0}};

// A design of two colours with a long stitch, a jump and a trim, within 40 mm of (0, 0).
std::shared_ptr<CSimpleDesign> Sample(int dx = 0) {
  // All x values move with dx, which lets the two-part test put the same shape into the left half.
  // The stitch at (dx + 150, 40) is doubled, which Sewn reduces to one point.
  return Design({Colour(dx - 100, -50), Stitch(dx - 100, -50), Stitch(dx + 0, 0), Stitch(dx + 150, 40),
                 Stitch(dx + 150, 40), Jump(dx - 200, 100), Stitch(dx - 190, 110), Trim(dx - 190, 110),
                 Stitch(dx - 100, 300), Colour(dx - 100, 300), Stitch(dx + 50, 200), Stitch(dx + 300, -300),
                 Stitch(dx + 305, -290)},
                {12, 37});
}

}  // namespace

TEST(BrotherPESRead, WriterFilesReadBack) {
  struct Case {
    const char* what;
    PesOptions options;
    int hoopId;
    const char* hoopName;
    int width;
    int height;
    int industrial;
    bool rotated = false;
  };
  // For the user hoop version 6 answers 255 and industrial, while versions 9 and 10 keep the 254
  // that was written. A turned hoop shows in rotated alone: width and height stay 130 x 180.
  const Case cases[] = {
      {"v1", {1, 0}, 0, "BrotherInnov_100x100", 100, 100, 0},
      {"v2", {2, 1, 130, 180}, 1, "BrotherInnov_180x130", 130, 180, 0},
      {"v4", {4, 1, 130, 180}, 1, "BrotherInnov_180x130", 130, 180, 0},
      {"v6 user hoop", {6, 254, 100, 100, 0, false, 81, 71, 290, 190}, 255, "ENTER_SIZE_HOOP", 290, 190, 1},
      {"v6 hoop 0", {6, 0}, 0, "BrotherInnov_100x100", 100, 100, 0},
      // The export's hoop and page in the newer headers: read where they were written.
      {"v9 user hoop", {9, 254, 100, 100, 0, false, 81, 71, 290, 190}, 254, "ENTER_SIZE_HOOP", 290, 190, 0},
      {"v10 user hoop", {10, 254, 100, 100, 0, false, 81, 71, 290, 190}, 254, "ENTER_SIZE_HOOP", 290, 190, 0},
      {"v9", {9, 5, 200, 200}, 5, "Brother_SA446", 200, 200, 0},
      {"v10", {10, 0}, 0, "BrotherInnov_100x100", 100, 100, 0},
      {"v10 industrial", {10, 7, 300, 200, 1}, 7, "Brother_PRH300", 300, 200, 1},
      // Turned a quarter in the hoop: the work area is reported upright.
      {"v2 turned", {2, 1, 130, 180, 0, true}, 1, "BrotherInnov_180x130", 130, 180, 0, true},
      {"v6 turned", {6, 1, 130, 180, 0, true}, 1, "BrotherInnov_180x130", 130, 180, 0, true},
      {"v9 turned", {9, 1, 130, 180, 0, true}, 1, "BrotherInnov_180x130", 130, 180, 0, true},
      {"v10 industrial turned", {10, 7, 300, 200, 1, true}, 7, "Brother_PRH300", 300, 200, 1, true},
  };
  const auto original = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = Written({original}, c.options);
    CSimpleDesign read;
    DesignInfo info;
    ASSERT_EQ(Read(bytes, read, &info), kStatusOk);
    // Positions are compared directly, so neither centring nor a quarter turn may leave an offset
    // behind.
    EXPECT_EQ(Sewn(read), Sewn(*original));
    EXPECT_EQ(Colours(read), Colours(*original));
    EXPECT_EQ(info.hoopId.value(), c.hoopId);
    EXPECT_EQ(info.hoopName.value(), c.hoopName);
    EXPECT_EQ(info.workArea.value(), (CommonTypes::SizeI{c.width, c.height}));
    EXPECT_EQ(info.rotated.value(), c.rotated);
    EXPECT_EQ(info.industrial.value(), c.industrial);
  }
}

TEST(BrotherPESRead, WriterTwoPartFileReadsBack) {
  const auto left = Sample(-600);
  // Left ends at x = -295 and this half begins at 300. Thread 20 differs from the 37 that left
  // ends with, so no colour block is shared and the merged design has 2 + 1 colours.
  const auto right = Design({Colour(300, -200), Stitch(300, -200), Stitch(700, 100), Stitch(800, 400)}, {20});
  const Bytes bytes = Written({left, right}, {9, kBrotherHoopPR1000, 350, 350, 1});
  CPESReadWrite reader;
  ASSERT_EQ(ReadParts(bytes, reader), kStatusOk);
  ASSERT_EQ(reader.GetDesigns().size(), 2u);
  EXPECT_EQ(Sewn(*reader.GetDesigns()[0]), Sewn(*left));
  EXPECT_EQ(Sewn(*reader.GetDesigns()[1]), Sewn(*right));

  CSimpleDesign merged;
  ASSERT_EQ(Read(bytes, merged), kStatusOk);
  Points both = Sewn(*left);
  for (const auto& p : Sewn(*right)) both.push_back(p);
  EXPECT_EQ(Sewn(merged), both);
  std::vector<std::uint32_t> colours = Colours(*left);
  colours.push_back(Colours(*right).front());
  EXPECT_EQ(Colours(merged), colours);
}

TEST(BrotherPESRead, KnownVersionAnswers) {
  const Bytes v60 = Written({Sample()}, {6, 0});
  CSimpleDesign design;
  EXPECT_EQ(Read(v60, design), kStatusOk);

  // Characters 4 to 7 are overwritten. A number without a header class and a text that is no
  // number both answer kStatusEmpty, whereas a file cut inside its first eight bytes is
  // kStatusMalformed.
  Bytes v45 = v60;
  std::copy_n("0045", 4, v45.begin() + 4);
  EXPECT_EQ(Read(v45, design), kStatusEmpty);
  Bytes letters = v60;
  std::copy_n("00x0", 4, letters.begin() + 4);
  EXPECT_EQ(Read(letters, design), kStatusEmpty);

  // The prefix is not looked at.
  Bytes other = v60;
  std::copy_n("ABCD", 4, other.begin());
  CSimpleDesign read;
  DesignInfo info;
  ASSERT_EQ(Read(other, read, &info), kStatusOk);
  EXPECT_EQ(Sewn(read), Sewn(*Sample()));
  EXPECT_EQ(info.hoopId.value(), 0);

  EXPECT_EQ(Read(ContainerBytes(), design), kStatusMalformed);
  EXPECT_EQ(Read(Bytes(v60.begin(), v60.begin() + 7), design), kStatusMalformed);
  EXPECT_EQ(Read(Bytes{}, design), kStatusMalformed);
}

TEST(BrotherPESRead, HeaderAndBlockFaults) {
  CSimpleDesign design;
  // Several hoops, none of them a multi-part hoop.
  EXPECT_EQ(Read(File(V90(2, "01", 0), {{kTwoSteps, {5}}, {kTwoSteps, {5}}}), design), kStatusEmpty);

  // A text longer than what follows it.
  PesBytes cut = PesBytes::Start("#PES0040").U16(1).Chars("01").Text("ab").Text("cd").U8(10).Chars("short");
  EXPECT_EQ(Read(cut.bytes, design), kStatusMalformed);

  // A PEC offset beyond the file, and a block that is no card data.
  PesBytes far = PesBytes::Start("#PES0001", 100000).U16(0).U16(1);
  EXPECT_EQ(Read(far.bytes, design), kStatusMalformed);
  Bytes broken = File(PesBytes::Start("#PES0001").U16(0).U16(1), {{kTwoSteps, {5}}});
  // The PES header takes 16 bytes (8 of magic, 4 of offset, two numbers of 2) and the block's head
  // 512. Five bytes further lies the 0x31 that the hand-made block of the stitch count test also
  // carries.
  broken[16 + 512 + 5] = 0x30;
  EXPECT_EQ(Read(broken, design), kStatusMalformed);
  // None of the refused files may leave stitches behind in the design.
  EXPECT_EQ(design.GetStitchCount(), 0u);
}

TEST(BrotherPESRead, TwoHoopPartsTurnedAndMovedApart) {
  // 5 x 350 = 1750 is the hoop's centre; the first part lies 100 left of it, the second
  // 200 right.
  PecBlock first{kTwoSteps, {5}};
  first.placeX = 1650;
  first.placeY = 1750;
  PecBlock second{kTwoSteps, {9}};
  second.placeX = 1550;
  second.placeY = 1750;
  const Bytes bytes = File(V90(2, "10", kBrotherHoopPR1000), {first, second});

  CPESReadWrite reader;
  ASSERT_EQ(ReadParts(bytes, reader), kStatusOk);
  ASSERT_EQ(reader.GetDesigns().size(), 2u);
  // The first part starts at 1650 - 1750 = -100 and steps to -90 and -80. The second is turned by
  // half, so its place counts backwards, 1750 - 1550 = 200, and its steps run left to 190 and 180.
  EXPECT_EQ(Sewn(*reader.GetDesigns()[0]), (Points{{-90, 0}, {-80, 0}}));
  EXPECT_EQ(Sewn(*reader.GetDesigns()[1]), (Points{{190, 0}, {180, 0}}));
}

TEST(BrotherPESRead, PartGoingOnInTheSameColour) {
  const std::vector<CStitch> twoColours = {{kCmdStitch, 10, 0}, {kCmdColourChange, 0, 0}, {kCmdStitch, 10, 0}};
  // The first part ends in 7 and the second begins with it, so the merged design sews both in one
  // block and has the colours 5, 7 and 9, which are the entries 4, 6 and 8. Placing both on the
  // centre, 1750, keeps offsets out of it.
  PecBlock first{twoColours, {5, 7}};
  first.placeX = first.placeY = 1750;
  PecBlock second{twoColours, {7, 9}};
  second.placeX = second.placeY = 1750;

  CPESReadWrite joined;
  ASSERT_EQ(ReadParts(File(V90(2, "10", kBrotherHoopPR1000), {first, second}), joined), kStatusOk);
  EXPECT_EQ(joined.GetDesigns()[0]->GetColourCount(), 2u);
  CSimpleDesign merged;
  ASSERT_EQ(Read(File(V90(2, "10", kBrotherHoopPR1000), {first, second}), merged), kStatusOk);
  EXPECT_EQ(Colours(merged), (std::vector<std::uint32_t>{GetBrotherRGB(4), GetBrotherRGB(6), GetBrotherRGB(8)}));

  // With 8 in place of 7 nothing is shared: the merged design has 5, 7, 8 and 9, and the first
  // part now counts three colours.
  second.palette = {8, 9};
  CPESReadWrite apart;
  ASSERT_EQ(ReadParts(File(V90(2, "10", kBrotherHoopPR1000), {first, second}), apart), kStatusOk);
  EXPECT_EQ(apart.GetDesigns()[0]->GetColourCount(), 3u);
  ASSERT_EQ(Read(File(V90(2, "10", kBrotherHoopPR1000), {first, second}), merged), kStatusOk);
  EXPECT_EQ(merged.GetColourCount(), 4u);
}

TEST(BrotherPESRead, ThreePartHoopPlacesPartsByIndex) {
  std::vector<PecBlock> blocks;
  for (int k = 0; k < 3; ++k) {
    PecBlock block{kTwoSteps, {5 + k, 20}};
    // The change goes between the two steps, so each part sews in both of its palette entries and
    // the three parts make 6 colours. The closing 20 never equals the next part's first entry, 6
    // or 7, so no blocks are joined.
    block.records.insert(block.records.begin() + 1, {kCmdColourChange, 0, 0});
    block.partIndex = k;
    block.thumbWidth = 6;
    block.thumbHeight = 38;
    blocks.push_back(block);
  }
  // The long home hoop upright: its parts step 600 down the design.
  const Bytes bytes = File(V90(3, "01", 13), blocks);
  CSimpleDesign design;
  DesignInfo info;
  ASSERT_EQ(Read(bytes, design, &info), kStatusOk);
  EXPECT_EQ(Sewn(design), (Points{{10, 0}, {20, 0}, {10, 600}, {20, 600}, {10, 1200}, {20, 1200}}));
  EXPECT_EQ(design.GetColourCount(), 6u);
  EXPECT_EQ(info.workArea.value(), (CommonTypes::SizeI{130, 300}));

  // Three parts have the indices 0 to 2, so 3 is one too far. The space tried next counts as 32.
  blocks[1].partIndex = 3;
  EXPECT_EQ(Read(File(V90(3, "01", 13), blocks), design), kStatusMalformed);
  blocks[1].partIndex = ' ';
  EXPECT_EQ(Read(File(V90(3, "01", 13), blocks), design), kStatusMalformed);
}

TEST(BrotherPESRead, PartGridOfAUserPage) {
  // A page of 500 x 190 mm in parts of 300 x 200: two parts side by side, 2800 apart.
  PecBlock first{kTwoSteps, {5}};
  first.column = 0;
  first.row = 0;
  PecBlock second{kTwoSteps, {9}};
  second.column = 1;
  second.row = 0;
  // Parts overlap by 20 mm, so columns step by 3000 - 200 = 2800. The first stitch lands at 10 -
  // 2500 = -2490, the one in column 1 at 10 + 2800 - 2500 = 310, and y is -5 x 190 = -950.
  CSimpleDesign design;
  ASSERT_EQ(Read(File(V60Custom(2, 500, 190, 300, 200), {first, second}), design), kStatusOk);
  // Then both move by -5 x the page.
  EXPECT_EQ(Sewn(design), (Points{{-2490, -950}, {-2480, -950}, {310, -950}, {320, -950}}));

  // The rectangles are 100 smaller than a part each way, 2900 x 1900, and extend towards negative
  // y. They do not include the shift by the page that the stitches get.
  CommonTypes::RectI rects[2];
  PES6Header header;
  const Bytes head = V60Custom(2, 500, 190, 300, 200).bytes;
  Archivers::MemStreamReadFromBuf<> headStream(head.data(), head.size());
  ASSERT_TRUE(header.LoadFromFile(headStream));
  ASSERT_EQ(CPESReadWrite::GetHoopRects(&header, rects), 2);
  EXPECT_EQ(rects[0], (CommonTypes::RectI{0, 0, 2900, -1900}));
  EXPECT_EQ(rects[1], (CommonTypes::RectI{2800, 0, 5700, -1900}));
  const unsigned char label[48] = {};
  EXPECT_EQ(CPESReadWrite::GetHoopPos(&header, label), 0);

  second.column = 2;  // off the grid
  EXPECT_EQ(Read(File(V60Custom(2, 500, 190, 300, 200), {first, second}), design), kStatusMalformed);
  // One row of parts 200 high covers a page of 190, so row 1 does not exist, although the file has
  // as many blocks as the grid has parts.
  second.column = 0;
  second.row = 1;
  EXPECT_EQ(Read(File(V60Custom(2, 500, 190, 300, 200), {first, second}), design), kStatusMalformed);
}

TEST(BrotherPESRead, HostileGridsAreRefused) {
  const PecBlock block{kTwoSteps, {5}};
  // In each row the page cannot be divided among the two blocks. A part 20 mm wide adds nothing
  // beyond its overlap of 20, so no number of them covers the page. Parts of 30 step by 10, and a
  // page of 60000 would need about 6000 each way.
  const struct {
    const char* what;
    PesBytes header;
  } cases[] = {
      {"parts no wider than their overlap", V60Custom(2, 500, 190, 20, 200)},
      {"parts no taller than their overlap", V60Custom(2, 500, 190, 300, 20)},
      {"a page without parts", V60Custom(2, 10, 190, 300, 200)},
      {"more parts than blocks", V60Custom(2, 60000, 60000, 30, 30)},
  };
  for (const auto& c : cases) {
    CSimpleDesign design;
    EXPECT_EQ(Read(File(c.header, {block, block}), design), kStatusMalformed) << c.what;
  }
}

TEST(BrotherPESRead, ColourTableIsBounded) {
  const auto blocks = [](int coloursPerPart) {
    std::vector<PecBlock> out;
    for (int k = 0; k < 3; ++k) {
      PecBlock block;
      block.partIndex = k;
      for (int c = 0; c < coloursPerPart; ++c) {
        if (c > 0) block.records.push_back({kCmdColourChange, 0, 0});
        block.records.push_back({kCmdStitch, 1, 0});
        // Stays within 1 to 60 and differs between neighbours, also where one part follows another
        // (46 then 8 with 166 colours), so no blocks are joined and the totals are exact.
        block.palette.push_back((k * 7 + c) % 60 + 1);
      }
      out.push_back(block);
    }
    return out;
  };
  // 166 and 167 colours a part: 498 and 501 in all; lists past 127 colours read whole.
  CSimpleDesign design;
  ASSERT_EQ(Read(File(V90(3, "01", 13), blocks(166)), design), kStatusOk);
  EXPECT_EQ(design.GetColourCount(), 498u);
  // Colour 150 lies in the first part and has palette number 31, which is entry 30.
  EXPECT_EQ(design.GetColour(150).colours[0], GetBrotherRGB(150 % 60));
  EXPECT_EQ(Read(File(V90(3, "01", 13), blocks(167)), design), kStatusMalformed);
}

TEST(BrotherPESRead, StitchCountIsBoundedOverAllParts) {
  // Each part's card data holds jumps of 2047 that read as 26 records each: 2.6 million
  // records a part, within the limit alone, beyond it together.
  const auto block = [](int index) {
    std::vector<std::uint8_t> list = {0xE0, 0x01, 0xB0, 0x01, 0x90, 0x00, 0x90, 0x00};
    // 0x97, 0xFF holds 2047 in its low 11 bits. At no more than 80 a record this becomes 25 full
    // jumps and a rest of 47.
    for (int i = 0; i < 100000; ++i) list.insert(list.end(), {0x97, 0xFF, 0x90, 0x00});
    list.insert(list.end(), {0x00, 0x00, 0xFF});
    // The length includes the 12 bytes put in front of the list and is written as three bytes,
    // lowest first; 400011 + 12 fits.
    const std::uint32_t length = static_cast<std::uint32_t>(list.size()) + 12;
    std::vector<std::uint8_t> head(512, ' ');
    head[34] = head[35] = 0;
    head[36] = static_cast<std::uint8_t>(index);
    head[48] = 0;
    head[49] = 5;
    std::vector<std::uint8_t> out = head;
    out.insert(out.end(), {0x00, 0x00, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(length >> 16), 0x31, 0xFF, 0xF0, 0x10, 0, 0x10, 0});
    out.insert(out.end(), list.begin(), list.end());
    return out;
  };
  // Alone the block loads, so the refusal further down comes from the total of about 7.8 million
  // records and not from the jumps themselves.
  PesBytes one = PesBytes::Start("#PES0001").U16(0).U16(1);
  one.PecHere().Append(block(0));
  CSimpleDesign design;
  EXPECT_EQ(Read(one.bytes, design), kStatusOk);

  PesBytes two = V90(3, "01", 13);
  two.PecHere().Append(block(0)).Append(block(1)).Append(block(2));
  EXPECT_EQ(Read(two.bytes, design), kStatusNotThisFormat);
}

TEST(BrotherPESRead, NotesThroughTheCallersEncoding) {
  const Bytes bytes =
      File(V90(1, "01", 0, 0, {"Rose", "", "gr\xE9n", "x", ""}), {{kTwoSteps, {5}}});
  CSimpleDesign design;
  const Latin1 latin1;
  ASSERT_EQ(Read(bytes, design, nullptr, &latin1), kStatusOk);
  EXPECT_EQ(design.GetDesignNotes(), L"Rose  gr\u00e9n x ");
  // Without an encoding the notes are empty, and the read also removes those left in the design by
  // the one before.
  ASSERT_EQ(Read(bytes, design), kStatusOk);
  EXPECT_EQ(design.GetDesignNotes(), L"");
  // The oldest versions have no texts.
  ASSERT_EQ(Read(File(PesBytes::Start("#PES0001").U16(0).U16(1), {{kTwoSteps, {5}}}), design, nullptr, &latin1),
            kStatusOk);
  EXPECT_EQ(design.GetDesignNotes(), L"");
}

TEST(BrotherPESRead, SinglePartCentringFollowsTheRotation) {
  // One stitch of 30 across: the card data is 30 wide, 0 high.
  const std::vector<CStitch> across = {{kCmdStitch, 30, 0}};
  // The stitch is 30 wide, so centring moves it by 15. A quarter turn first takes (30, 0) to (0,
  // -30); the home hoop and the slim frame then add 15, and the industrial hoop subtracts it.
  const struct {
    const char* what;
    PesBytes header;
    Points sewn;
  } cases[] = {
      {"upright", V90(1, "01", 1), {{15, 0}}},
      {"rotated home hoop", V90(1, "01", 1, 1), {{0, -30 + 15}}},
      {"rotated industrial hoop", V90(1, "20", 7, 1), {{0, -30 - 15}}},
      {"rotated slim frame", V90(1, "10", 35, 1), {{0, -30 + 15}}},
  };
  for (const auto& c : cases) {
    CSimpleDesign design;
    ASSERT_EQ(Read(File(c.header, {{across, {5}}}), design), kStatusOk) << c.what;
    EXPECT_EQ(Sewn(design), c.sewn) << c.what;
  }
  // The machine class "10" turned asks for the steps turned by 180 degrees.
  CSimpleDesign turned;
  ASSERT_EQ(Read(File(V90(1, "10", 7, 1), {{across, {5}}}), turned), kStatusOk);
  // The extra half turn takes -30 to 30, and centring takes off 15.
  EXPECT_EQ(Sewn(turned), (Points{{0, 30 - 15}}));
}

TEST(BrotherPESRead, HoopRectanglesOfTheFixedHoops) {
  // Neighbouring parts overlap. Lying, the long hoop's parts advance from 0 in x by 600; upright,
  // they start at 1200 in y and come back by the same step. The small hoop steps by 360.
  const struct {
    PesBytes header;
    std::vector<CommonTypes::RectI> rects;
  } cases[] = {
      {V90(3, "01", 13, 1), {{0, 0, 1200, 1300}, {600, 0, 1800, 1300}, {1200, 0, 3000, 1300}}},
      {V90(3, "01", 13), {{0, 1200, 1300, 3000}, {0, 600, 1300, 1800}, {0, 0, 1300, 1200}}},
      {V90(3, "01", 12, 1), {{0, 0, 1000, 1000}, {360, 0, 1360, 1000}, {720, 0, 1720, 1000}}},
      {V90(3, "01", 12), {{0, 720, 1000, 1720}, {0, 360, 1000, 1360}, {0, 0, 1000, 1000}}},
      {V90(2, "10", 19), {{1700, 0, 3500, 3500}, {0, 0, 2000, 3500}}},
      {V90(1, "01", 0), {}},
  };
  for (const auto& c : cases) {
    PES9Header header;
    header.SetDefaults();
    Archivers::MemStreamReadFromBuf<> stream(c.header.bytes.data(), c.header.bytes.size());
    ASSERT_TRUE(header.LoadFromFile(stream));
    std::vector<CommonTypes::RectI> rects(3);
    const int n = CPESReadWrite::GetHoopRects(&header, rects.data());
    rects.resize(c.rects.empty() ? 0 : static_cast<std::size_t>(n));
    // An undivided hoop answers 1; the resize above drops its rectangle, so what was written there
    // is not compared.
    EXPECT_EQ(n, c.rects.empty() ? 1 : static_cast<int>(c.rects.size()));
    EXPECT_EQ(rects, c.rects);
  }
}

TEST(BrotherPESRead, ColoursAndThumbnailsHelpers) {
  const unsigned char indices[] = {0, 1, 61};
  // The sevens show that index 0 really writes a 0. The other indices count from 1: 1 is entry 0
  // and 61 is entry 60.
  std::uint32_t colours[3] = {7, 7, 7};
  CPESReadWrite::HandleBrotherColoursEx(colours, 3, indices);
  EXPECT_EQ(colours[0], 0u);
  EXPECT_EQ(colours[1], GetBrotherRGB(0));
  EXPECT_EQ(colours[2], GetBrotherRGB(60));

  Archivers::MemoryStreamRW<> stream;
  // Starting at 10 shows that the skip is relative: 6 x 38 = 228 bytes onwards.
  stream.SetPos(10);
  CPESReadWrite::ReadPastLCD(stream, 6, 38);
  EXPECT_EQ(stream.GetPos(), 10u + 228u);
}

TEST(BrotherPESRead, ProcessJumps) {
  // A run of jumps (0x81) is summed and dealt out in records of at most 80: 50 + 50 becomes 80 +
  // 20. A colour change (0x84) inside a run moves in front of it, so 5 and 5 join to 10. A trim
  // (0x88) that opens a run stays, but right after a colour change it is dropped. Each result ends
  // with 0x90, which takes the place of an empty last stitch or is added to an empty list.
  const struct {
    const char* what;
    std::vector<CStitch> in;
    std::vector<CStitch> out;
  } cases[] = {
      {"jumps summed",
       {{0x80, 1, 1}, {0x81, 50, 0}, {0x81, 50, 0}, {0x80, 2, 2}, {0x90, 0, 0}},
       {{0x80, 1, 1}, {0x81, 80, 0}, {0x81, 20, 0}, {0x80, 2, 2}, {0x90, 0, 0}}},
      {"a run opened by a trim",
       {{0x80, 1, 1}, {0x88, 0, 0}, {0x81, 10, 10}, {0x80, 2, 2}, {0x90, 0, 0}},
       {{0x80, 1, 1}, {0x88, 0, 0}, {0x81, 10, 10}, {0x80, 2, 2}, {0x90, 0, 0}}},
      {"a colour change inside the run",
       {{0x80, 1, 1}, {0x81, 5, 0}, {0x84, 0, 0}, {0x81, 5, 0}, {0x80, 2, 2}, {0x90, 0, 0}},
       {{0x80, 1, 1}, {0x84, 0, 0}, {0x81, 10, 0}, {0x80, 2, 2}, {0x90, 0, 0}}},
      {"a trim right after a colour change",
       {{0x80, 1, 1}, {0x84, 0, 0}, {0x88, 0, 0}, {0x81, 3, 4}, {0x80, 2, 2}, {0x80, 0, 0}},
       {{0x80, 1, 1}, {0x84, 0, 0}, {0x81, 3, 4}, {0x80, 2, 2}, {0x90, 0, 0}}},
      {"nothing", {}, {{0x90, 0, 0}}},
  };
  for (const auto& c : cases) {
    CStitchBuildingArray array;
    array.SetSize(8, 8);
    for (const CStitch& s : c.in) array.Add(s);
    CPESReadWrite::ProcessJumps(&array);
    EXPECT_EQ(array.Records(), c.out) << c.what;
  }
}

TEST(BrotherPESRead, CenterDesign) {
  // The three steps end at (300, 150), which puts the middle at (150, 75).
  CStitches stitches;
  stitches.AllocStorage(3);
  stitches.PutStitch(0, {kCmdStitch, 100, 50});
  stitches.PutStitch(1, {kCmdStitch, 100, 50});
  stitches.PutStitch(2, {kCmdStitch, 100, 50});
  CPESReadWrite::CenterDesign(&stitches);
  // The centre (150, 75) is reached by jumps of at most 80 back to (0, 0).
  const int jumps = stitches.GetCount() - 3;
  ASSERT_GE(jumps, 2);
  std::int64_t x = 0, y = 0;
  for (int i = 0; i < jumps; ++i) {
    const CStitch jump = stitches.GetStitch(i);
    EXPECT_EQ(jump.command, kCmdJump);
    // Rounding to whole steps can make a jump slightly longer than 80, which the 85 allows for.
    EXPECT_LE(std::hypot(jump.dx, jump.dy), 85.0);
    x += jump.dx;
    y += jump.dy;
  }
  EXPECT_EQ(x, -150);
  EXPECT_EQ(y, -75);
  // The old steps are relative and keep their values; the jumps in front carry the whole shift.
  for (int i = jumps; i < stitches.GetCount(); ++i) EXPECT_EQ(stitches.GetStitch(i), (CStitch{kCmdStitch, 100, 50}));
  EXPECT_EQ(stitches.GetMinX() + stitches.GetDesignWidth() / 2, 0);
}

}  // namespace brother_pes_read_test
