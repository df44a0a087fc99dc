/*
 * Checks PES embroidery files byte by byte, together with the hoop catalogue. The tests of whole
 * files build a small design with Design, describe the save with Options, run Save into memory
 * through Pes and compare the bytes at fixed offsets. The 32-bit word at offset 8 gives the start
 * of the PEC block, from which the later offsets count, and ReadSewSeg decodes the sewing segments
 * that come before it. Other tests drive CPESReadWrite directly, to check the hoop fit, single
 * blocks and that a save leaves the stitches unchanged. Stitch positions are in tenths of a
 * millimetre but hoop sizes in millimetres, so a hoop of 100 reaches 500 to each side.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DesignBuilding.h"
#include "FormatTestSupport.h"
#include "stitchformats/BrotherCardData.h"
#include "stitchformats/BrotherHoops.h"
#include "stitchformats/BrotherPES.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/StitchBuildingArray.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/ThreadPalettes.h"

namespace brother_pes_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

using Points = std::vector<std::pair<int, int>>;

// Words are stored low byte first: the bytes 4, 1 read as 260. There is no bounds check, so the
// caller must know that both bytes exist.
std::uint32_t U16At(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t U32At(const Bytes& b, std::size_t at) { return U16At(b, at) | U16At(b, at + 2) << 16; }
float F32At(const Bytes& b, std::size_t at) {
  const std::uint32_t bits = U32At(b, at);
  float f;
  // Copying the bits keeps to the aliasing rules, which a pointer cast from the integer would
  // break.
  std::memcpy(&f, &bits, 4);
  return f;
}

// A design from (type, x, y) steps: colour changes open blocks of the next thread.
std::shared_ptr<CSimpleDesign> Design(const std::vector<CAbsStitch>& stitches) {
  auto design = std::make_shared<CSimpleDesign>();
  // Counts the colour changes so far. Stitches take the index colour - 1, so a list has to open
  // with Colour, or its first stitches would get index -1.
  int colour = 0;
  const unsigned char shades[][3] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};
  for (const CAbsStitch& s : stitches) {
    if (s.type == kAbsStitchColourChange) {
      // The four shades repeat, so the fifth change is red again. A test can thus ask for hundreds
      // of colour blocks without naming a thread for each.
      const auto& c = shades[colour++ % 4];
      design->AddColourStitch(Thread(c[0], c[1], c[2]), s.position, false);
    } else {
      // The index given to Stitch is overwritten here, which is why the tests can pass 0 for it
      // throughout.
      CAbsStitch copy = s;
      copy.colourIndex = colour - 1;
      design->AddStitch(copy);
    }
  }
  return design;
}

CAbsStitch Colour(int x, int y) { return Stitch(x, y, 0, kAbsStitchColourChange); }

// Sets the options by name so that a test states only what it varies. Hoop sizes are in
// millimetres. The user size matters for hoop 254, the user-sized one, where the fit test goes by
// it instead of by hoopWidth and hoopHeight.
std::unique_ptr<ISaveInformation> Options(int version, int hoopId, int hoopWidth = 100, int hoopHeight = 100,
                                          bool rotate = false, int userWidth = 120, int userHeight = 120) {
  auto o = MakeSaveInformation(false);
  o->SetI("PESSaveVersion", version);
  o->SetI("PESSaveHoopWidth", hoopWidth);
  o->SetI("PESSaveHoopHeight", hoopHeight);
  o->SetI("PESSaveMachineType", 0);
  o->SetI("PESSaveHoopID", hoopId);
  o->SetB("PESSaveRotate90", rotate);
  o->SetI("PESUserHoopWidth", userWidth);
  o->SetI("PESUserHoopHeight", userHeight);
  return o;
}

// Saves the designs as PES and returns the bytes of the first stream, or no bytes if the writer
// asked for none. Pass a retriever to see afterwards whether a refused save got as far as asking
// for a stream; otherwise a local one is used.
Bytes Pes(const std::vector<std::shared_ptr<IDesign>>& designs, ISaveInformation* options, int* status = nullptr,
          MemoryRetriever* retriever = nullptr) {
  MemoryRetriever own;
  MemoryRetriever& r = retriever ? *retriever : own;
  const int result = Save(designs, r, kFormatPES, options, nullptr);
  if (status) *status = result;
  return r.streams.empty() ? Bytes{} : r.streams.front()->Bytes();
}

// A run of points of one kind in one colour: kind 0 is sewn, kind 1 is jumped. The points are
// absolute positions, and a segment that carries on from another repeats its last point as its own
// first.
struct Segment {
  int kind;
  int colour;
  Points points;
};

struct SewSeg {
  std::vector<Segment> segments;
  // One entry for each colour block, not for each segment: a single colour broken up by a jump
  // gives three segments but one entry.
  std::vector<std::pair<int, int>> colourTable;
  std::size_t end;  // just after the two 32-bit zeros
};

// Decodes the records that follow the class name CSewSeg. Each has a kind, a colour, a point count
// and then the points, all in 16-bit words. The tests need well-formed input here, since nothing
// is checked against the size of the buffer.
SewSeg ReadSewSeg(const Bytes& b) {
  const std::string text(b.begin(), b.end());
  std::size_t at = text.find("CSewSeg") + 7;
  SewSeg out;
  bool first = true;
  for (;;) {
    if (!first) {
      // The word 0x8003 stands between segments, not before the first. Any other word ends the
      // list and is itself the number of colour table entries, so it must not be skipped before
      // the read below.
      if (U16At(b, at) != 0x8003) break;
      at += 2;
    }
    first = false;
    Segment s{static_cast<int>(U16At(b, at)), static_cast<int>(U16At(b, at + 2)), {}};
    const std::uint32_t n = U16At(b, at + 4);
    at += 6;
    for (std::uint32_t i = 0; i < n; ++i, at += 4)
      s.points.emplace_back(static_cast<std::int16_t>(U16At(b, at)), static_cast<std::int16_t>(U16At(b, at + 2)));
    out.segments.push_back(s);
  }
  const std::uint32_t entries = U16At(b, at);
  at += 2;
  for (std::uint32_t i = 0; i < entries; ++i, at += 4)
    out.colourTable.emplace_back(U16At(b, at), U16At(b, at + 2));
  // Steps over the two 32-bit zeros without checking them, so that callers can measure what
  // follows from here.
  out.end = at + 8;
  return out;
}

std::vector<std::shared_ptr<IDesign>> One(std::shared_ptr<IDesign> d) { return {std::move(d)}; }

}  // namespace

TEST(BrotherHoops, Catalogue) {
  const auto pr1000 = FindBrotherHoop(19);
  ASSERT_TRUE(pr1000);
  EXPECT_TRUE(pr1000->industrial);
  EXPECT_EQ(pr1000->width, 350);
  EXPECT_EQ(BrotherHoopName(1), "BrotherInnov_180x130");
  EXPECT_EQ(BrotherHoopName(255), "ENTER_SIZE_HOOP");
  EXPECT_EQ(BrotherHoopName(12), "");
  EXPECT_EQ(BrotherHoopName(38), "");
  EXPECT_FALSE(FindBrotherHoop(100));
  // The catalogue has no gaps: each id from 0 to the last must be found. Some ids, such as 12 and
  // 38, give an empty name.
  for (int id = 0; id <= kBrotherHoopCatalogueLast; ++id) EXPECT_TRUE(FindBrotherHoop(id)) << id;
}

TEST(BrotherPES, DefaultsWithoutSaveInformation) {
  const auto design = Design({Colour(0, 0), Stitch(10, 0), Stitch(10, 20)});
  int status = -1;
  const Bytes b = Pes(One(design), nullptr, &status);
  ASSERT_EQ(status, kStatusOk);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "#PES0100");
  // Offsets within the PEC block count from this word, because the length of the part before it
  // depends on the design and the version.
  const std::uint32_t pec = U32At(b, 8);
  EXPECT_EQ(std::string(b.begin() + pec, b.begin() + pec + 3), "LA:");
  // Right after the segment records: version 10 ends them with two more zeros and a
  // triple per colour.
  EXPECT_EQ(ReadSewSeg(b).end + 8 + 12, pec);

  EXPECT_EQ(U16At(b, 12), 1u);  // one design
  EXPECT_EQ(std::string(b.begin() + 14, b.begin() + 16), "01");
  // These seven words fill offsets 21 to 34. The single byte at 35 then moves the following words
  // to even offsets, so the two runs are checked separately.
  const std::uint32_t values[] = {1, 0, 0, 200, 200, 190, 190};  // from offset 21
  for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(U16At(b, 21 + 2 * i), values[i]) << i;
  EXPECT_EQ(b[35], 0);
  const std::uint32_t rest[] = {0, 200, 200, 0, 100, 7, 19, 0, 1, 0, 25, 1, 1, 0, 0, 0, 10};  // from 36
  for (std::size_t i = 0; i < std::size(rest); ++i) EXPECT_EQ(U16At(b, 36 + 2 * i), rest[i]) << i;
  EXPECT_EQ(F32At(b, 75), 1.0f);
  EXPECT_EQ(F32At(b, 91), 1000.0f);
  EXPECT_EQ(U32At(b, 99), 0u);
  // The thread list: one colour, the nearest Brother thread of red.
  EXPECT_EQ(b[115], 1);
  EXPECT_EQ(b[117], 3);
  // One design: the file ends in 16-bit 0 after the end data.
  EXPECT_EQ(U16At(b, b.size() - 2), 0u);
}

TEST(BrotherPES, TheLabelHoldsNoControlBytes) {
  const auto design = Design({Colour(0, 0), Stitch(10, 0), Stitch(10, 20)});
  auto options = Options(6, 254);
  options->SetS("Filename", "a\rCO:99\x1A.pes");
  int status = -1;
  const Bytes b = Pes(One(design), options.get(), &status);
  ASSERT_EQ(status, kStatusOk);
  const std::uint32_t pec = U32At(b, 8);
  // The label has a fixed width: "LA:", 16 characters of name padded with spaces, then a carriage
  // return. The name is 7 characters here, so 9 spaces follow. Its own carriage return has become
  // a space, since it would otherwise end the label early.
  EXPECT_EQ(std::string(b.begin() + pec, b.begin() + pec + 20), "LA:a CO:99         \r");
}

TEST(BrotherPES, RefusedBeforeTheStreamIsAskedFor) {
  std::vector<CAbsStitch> many;
  for (int i = 0; i < 251; ++i) {
    many.push_back(Colour(i, 0));
    many.push_back(Stitch(i, 5));
  }
  // 249 colours and two stops make 251 colours to write.
  std::vector<CAbsStitch> stopped(many.begin(), many.end() - 4);
  stopped.push_back(Stitch(7, 7, 0, kAbsStitchStop));
  stopped.push_back(Stitch(8, 7, 0, kAbsStitchStop));
  struct Case {
    const char* name;
    std::vector<CAbsStitch> stitches;
    int status;
  };
  const Case cases[] = {
      {"251 colours", many, kStatusNoOutput},
      {"249 colours and two stops", stopped, kStatusNoOutput},
      {"beyond the hoop", {Colour(0, 0), Stitch(501, 0)}, kStatusMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRetriever retriever;
    int status = -1;
    Pes(One(Design(c.stitches)), nullptr, &status, &retriever);
    EXPECT_EQ(status, c.status);
    // No call at all means that the checks ran before any output was requested, so a refused save
    // cannot leave an empty file behind.
    EXPECT_EQ(retriever.calls, 0);
  }
  MemoryRetriever retriever;
  int status = -1;
  Pes(One(Design({Colour(0, 0), Stitch(5, 5)})), Options(5, 0).get(), &status, &retriever);
  EXPECT_EQ(status, kStatusNoOutput);
  // For version 5 the test is looser: a stream may have been asked for, but nothing may have been
  // written to it.
  EXPECT_TRUE(retriever.streams.empty() || retriever.streams.front()->Bytes().empty());

  // The card data start at half the hoop's sides, 2047 at most: a user hoop of 410 mm
  // would place the design 409.6 mm away.
  for (const auto& [width, height, expected] : {std::tuple{409, 409, kStatusOk}, std::tuple{410, 100, kStatusMalformed},
                                                std::tuple{100, 410, kStatusMalformed}}) {
    SCOPED_TRACE(width * 1000 + height);
    MemoryRetriever user;
    // Half of 409 mm is 2045 units and still fits, while half of 410 mm is 2050 and does not. The
    // stitch at x = 2000 lies inside both widths, so the 410 x 100 case is refused for the limit
    // and not for the fit.
    Pes(One(Design({Colour(0, 0), Stitch(2000, 0)})), Options(6, 254, 100, 100, false, width, height).get(), &status,
        &user);
    EXPECT_EQ(status, expected);
    if (expected != kStatusOk) {
      EXPECT_EQ(user.calls, 0);
    }
  }
}

TEST(BrotherPES, StopsAreColourChangesToTheSameThread) {
  // An applique: place the fabric, stop, tack it down, stop, cover in a second thread.
  const auto design = Design({Colour(0, 0), Stitch(10, 0), Stitch(10, 0, 0, kAbsStitchStop), Stitch(20, 0),
                              Stitch(20, 0, 0, kAbsStitchStop), Stitch(30, 0), Colour(30, 0), Stitch(40, 10)});
  for (const int version : {1, 6, 10}) {
    SCOPED_TRACE(version);
    int status = -1;
    const Bytes b = Pes(One(design), Options(version, 0).get(), &status);
    ASSERT_EQ(status, kStatusOk);
    // The PEC colour list: three changes, red three times, then blue.
    const std::uint32_t pec = U32At(b, 8);
    // The colour argument holds red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    // The file numbers threads from 1, hence the added one.
    const int red = GetClosestBrotherToRGB(0x0000FF) + 1;
    const int blue = GetClosestBrotherToRGB(0xFF0000) + 1;
    EXPECT_EQ((Bytes(b.begin() + pec + 48, b.begin() + pec + 53)),
              (Bytes{3, static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(red),
                     static_cast<std::uint8_t>(blue)}));
    EXPECT_EQ(ReadSewSeg(b).colourTable.size(), 4u);

    // Reading the file back gives four colours from a design of two: a stop comes back as a change
    // to the same thread, so the first three blocks match and only the last differs.
    CSimpleDesign read;
    Archivers::MemStreamReadFromBuf<> stream(b.data(), b.size());
    DesignInfo info;
    ASSERT_EQ(Load(read, stream, kDefaultThreadBrand, kFormatPES, {}, info), kStatusOk);
    ASSERT_EQ(read.GetColourCount(), 4u);
    EXPECT_EQ(read.GetColour(0).colours[0], read.GetColour(1).colours[0]);
    EXPECT_EQ(read.GetColour(1).colours[0], read.GetColour(2).colours[0]);
    EXPECT_NE(read.GetColour(2).colours[0], read.GetColour(3).colours[0]);
  }
  // The designs themselves keep their stops.
  CPESReadWrite writer;
  writer.AddOutputDesign(*design);
  // Taken before the save, because the writer has to turn stops into colour changes for the file
  // and must do so without altering the stitches it holds.
  const auto before = writer.GetRelativeStitches()[0].GetRecords();
  MemoryRetriever retriever;
  EXPECT_EQ(writer.BrotherPESSave(retriever, Options(6, 0).get()), kStatusOk);
  EXPECT_EQ(writer.GetRelativeStitches()[0].GetRecords(), before);
  EXPECT_EQ(writer.GetRelativeStitches()[0].GetColorCount(), 2);
}

TEST(BrotherPES, HoopFit) {
  CPESReadWrite writer;
  // The limit itself still fits: half of 100 mm is 500 units, and 501 is the first position
  // outside.
  writer.AddOutputDesign(*Design({Colour(0, 0), Stitch(500, 0)}));
  EXPECT_TRUE(writer.DesignFitBrotherHoop(100, 100, 0));
  CPESReadWrite beyond;
  beyond.AddOutputDesign(*Design({Colour(0, 0), Stitch(501, 0)}));
  EXPECT_FALSE(beyond.DesignFitBrotherHoop(100, 100, 0));

  // Hoop 23 cuts the corners: (650, 650) lies in the rectangle but not the octagon.
  CPESReadWrite corner;
  corner.AddOutputDesign(*Design({Colour(0, 0), Stitch(650, -650)}));
  EXPECT_TRUE(corner.DesignFitBrotherHoop(130, 130, 0));
  EXPECT_FALSE(corner.DesignFitBrotherHoop(130, 130, 23));
  CPESReadWrite edge;
  // The same distance of 650 along one axis stays inside hoop 23, so it is only the corner that is
  // cut off.
  edge.AddOutputDesign(*Design({Colour(0, 0), Stitch(650, 0)}));
  EXPECT_TRUE(edge.DesignFitBrotherHoop(130, 130, 23));
}

TEST(BrotherPES, Version6Headers) {
  const auto design = Design({Colour(0, 0), Stitch(10, 0), Stitch(10, 20)});
  // User-sized hoop: 300 x 200 whatever the user size, which only the fit test uses.
  auto options = Options(6, 254, 100, 100, false, 50, 40);
  options->SetI("PESCustomPageWidth", 290);
  options->SetI("PESCustomPageHeight", 190);
  int status = -1;
  Bytes b = Pes(One(design), options.get(), &status);
  ASSERT_EQ(status, kStatusOk);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "#PES0060");
  EXPECT_EQ(std::string(b.begin() + 14, b.begin() + 16), "01");
  // The user size of 50 x 40 appears nowhere in these words. The part size of 300 x 200 is written
  // in both places, and the page of 290 x 190 between them.
  const std::uint32_t v254[] = {1, 1, 300, 200, 0, 290, 190, 300, 200, 100, 7, 19, 0, 1, 0, 25, 0, 0};
  for (std::size_t i = 0; i < std::size(v254); ++i) EXPECT_EQ(U16At(b, 21 + 2 * i), v254[i]) << i;
  EXPECT_EQ(F32At(b, 58), 1.0f);
  EXPECT_EQ(U16At(b, 82), 0u);

  // Hoop 7 turned: every pair swapped.
  options = Options(6, 7, 300, 200, true, 120, 110);
  options->SetI("PESCustomPageWidth", 290);
  options->SetI("PESCustomPageHeight", 190);
  b = Pes(One(design), options.get(), &status);
  ASSERT_EQ(status, kStatusOk);
  // Turning gives 200 x 300 for the hoop, 190 x 290 for the page and 110 x 120 for the user size.
  // Unlike hoop 254, this hoop does write the user size.
  const std::uint32_t v7[] = {1, 0, 200, 300, 0, 190, 290, 110, 120};
  for (std::size_t i = 0; i < std::size(v7); ++i) EXPECT_EQ(U16At(b, 21 + 2 * i), v7[i]) << i;

  // Hoops 0 and 5 are never turned.
  for (const int hoop : {0, 5}) {
    const Bytes turned = Pes(One(design), Options(6, hoop, 100, 100, true).get(), &status);
    const Bytes plain = Pes(One(design), Options(6, hoop, 100, 100, false).get(), &status);
    // Whole files are compared, so asking for a turn must change nothing in the header, the
    // stitches or the PEC block.
    EXPECT_EQ(turned, plain) << hoop;
  }
}

TEST(BrotherPES, NewerHeadersOfAUserHoopAndPage) {
  // The page of 290 x 190 lies in a part of 300 x 200 (hoop code 7), as in version 6.
  const auto design = Design({Colour(0, 0), Stitch(10, 0), Stitch(10, 20)});
  for (const int version : {9, 10}) {
    SCOPED_TRACE(version);
    auto options = Options(version, 254, 100, 100, false, 81, 71);
    options->SetI("PESCustomPageWidth", 290);
    options->SetI("PESCustomPageHeight", 190);
    int status = -1;
    const Bytes b = Pes(One(design), options.get(), &status);
    ASSERT_EQ(status, kStatusOk);
    // Here the user size of 81 x 71 is written as given, right after the hoop id, whereas version
    // 6 leaves it out for this hoop.
    const std::uint32_t values[] = {1, 1, 254, 81, 71, 32, 28};  // from offset 21
    for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(U16At(b, 21 + 2 * i), values[i]) << i;
    const std::uint32_t page[] = {0, 290, 190, 7, 100};  // from offset 36
    for (std::size_t i = 0; i < std::size(page); ++i) EXPECT_EQ(U16At(b, 36 + 2 * i), page[i]) << i;
  }
}

TEST(BrotherPES, OlderVersionHeaders) {
  const auto design = Design({Colour(0, 0), Stitch(10, 0)});
  struct Case {
    int version;
    int hoop;
    bool rotate;
    const char* magic;
    std::vector<std::uint32_t> values;  // 16-bit from offset 12
  };
  // In versions 9 and 10 the hoop also decides the magic: version 9 gives 0090, 0091 or 0093. The
  // version 2 sizes come from the hoop id and not from the 200 x 200 in the options. A turn there
  // leaves 180 x 130 in order and sets the next word to 1.
  const Case cases[] = {
      {1, 0, false, "#PES0001", {0, 1}},
      {1, 3, false, "#PES0001", {1, 1}},
      {2, 0, false, "#PES0020", {100, 100, 0, 7, 19, 0, 1, 0, 25, 0}},
      {2, 1, true, "#PES0020", {180, 130, 1, 7, 19, 0, 1, 0, 25, 0}},
      {9, 26, false, "#PES0091", {1}},
      {9, 27, false, "#PES0093", {1}},
      {9, 3, false, "#PES0090", {1}},
      {10, 30, false, "#PES0101", {1}},
      {10, 34, false, "#PES0102", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.magic);
    int status = -1;
    const Bytes b = Pes(One(design), Options(c.version, c.hoop, 200, 200, c.rotate).get(), &status);
    ASSERT_EQ(status, kStatusOk);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), c.magic);
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(U16At(b, 12 + 2 * i), c.values[i]) << i;
  }
  Archivers::MemoryStreamRW<> v4;
  CPESReadWrite::WritePes0040Header(v4, 2, true);
  // The bytes 4, 1 are 260, followed by 160 and the turn flag. The words 7, 19, 0, 1, 0, 25, 0
  // then run as in version 2.
  const Bytes expected = {1, 0, '0', '1', 0, 0, 0, 0, 0, 0, 0, 4, 1, 160, 0, 1, 0, 7, 0, 19, 0, 0, 0,
                          1, 0, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(v4.Bytes(), expected);
}

TEST(BrotherPES, EndsOfFilesByVersion) {
  const auto design = Design({Colour(0, 0), Stitch(10, 0), Stitch(10, 20)});
  for (const int version : {1, 2, 4, 6, 9, 10}) {
    SCOPED_TRACE(version);
    int status = -1;
    const Bytes b = Pes(One(design), Options(version, 0).get(), &status);
    ASSERT_EQ(status, kStatusOk);
    const std::uint32_t pec = U32At(b, 8);
    // The card data reads back from the PEC block.
    Archivers::MemStreamReadFromBuf<> stream(b.data(), b.size());
    // The card data begin 512 bytes into the PEC block. ReadCardData leaves the stream just after
    // them, and the size check below depends on that position.
    stream.SetPos(pec + 512);
    CStitchBuildingArray records;
    int count = 0;
    ASSERT_EQ(ReadCardData(stream, records, false, false, count), kStatusOk);
    // After the start jumps, the design's two stitches.
    std::vector<CStitch> stitches;
    for (const CStitch& r : records.Records())
      if (r.command == kCmdStitch) stitches.push_back(r);
    ASSERT_EQ(stitches.size(), 2u);
    EXPECT_EQ(stitches[0].dx + stitches[1].dx, 10);
    // Only the size of the vertical movement is compared, so the test does not depend on which way
    // the y axis points in the card data.
    EXPECT_EQ(std::abs(stitches[0].dy + stitches[1].dy), 20);
    // Card data, then the display data: two pictures of one colour.
    const std::size_t blockEnd = stream.GetPos() + 2 * 38 * 6;
    if (version < 6) {
      EXPECT_EQ(blockEnd, b.size());
    } else {
      // From version 6 on, the end data add 128 bytes, then 144 and 3 for each colour, and a
      // closing 16-bit zero.
      EXPECT_EQ(b.size(), blockEnd + 128 + 144 + 3 + 2);
      EXPECT_EQ(U16At(b, b.size() - 2), 0u);
    }
  }
}

TEST(BrotherPES, EveryColourPictureStaysInThePecBlock) {
  // Two colours: the outlines of both, then one picture per colour, then the end data.
  const auto design = Design({Colour(0, 0), Stitch(10, 0), Colour(10, 0), Stitch(10, 20)});
  int status = -1;
  const Bytes b = Pes(One(design), Options(10, 0).get(), &status);
  ASSERT_EQ(status, kStatusOk);
  const std::uint32_t pec = U32At(b, 8);
  // The length is a 24-bit number, put together from a word and a third byte. It counts from
  // offset 512 of the block, so adding it there gives the start of the pictures.
  const std::uint32_t cardLength = U16At(b, pec + 514) | b[pec + 516] << 16;
  const std::size_t pictures = pec + 512 + cardLength;
  EXPECT_EQ(b.size(), pictures + 3 * 38 * 6 + 128 + 2 * 144 + 2 * 3 + 2);
  EXPECT_EQ(b[pictures + 3 * 38 * 6], 1);  // the end data opens with the colours less one
}

TEST(BrotherPES, EndDataPictures) {
  CPESReadWrite writer;
  writer.AddOutputDesign(*Design({Colour(0, 0), Stitch(10, 0), Colour(10, 0), Stitch(20, 0)}));
  Archivers::MemoryStreamRW<> stream;
  writer.WriteEndData(stream);
  const Bytes& b = stream.Bytes();
  // For two colours this is 128 + 288 + 6 = 422 bytes. The closing 16-bit zero of a saved file is
  // not part of this block.
  ASSERT_EQ(b.size(), 128u + 2 * 144 + 2 * 3);
  EXPECT_EQ(b[0], 1);  // two colours
  EXPECT_EQ(b[3], 0x20);
  // Samples one stretch inside the first colour's picture. The check below it wants the first 12
  // bytes of the same picture blank.
  EXPECT_EQ(Bytes(b.begin() + 128 + 90, b.begin() + 128 + 96), (Bytes{0x2e, 0x3a, 0xc7, 0x74, 0xee, 0x44}));
  EXPECT_EQ(Bytes(b.begin() + 128, b.begin() + 128 + 12), Bytes(12, 0));
}

TEST(BrotherPES, SewingSegments) {
  struct Case {
    const char* name;
    std::vector<CAbsStitch> stitches;
    std::vector<Segment> segments;
    std::vector<std::pair<int, int>> table;
  };
  // The two cases with a turning jump share their path up to (200, 4). If the sewing then goes
  // back to (110, 6), the jump point (110, 2) is dropped and the run stays whole. If it goes on to
  // (200, 100), the jump gets a segment of its own. With two colour changes in a row, the empty
  // colour still gets a segment of one point, so that the numbering of segments and table stays in
  // step.
  const Case cases[] = {
      {"one colour starting with a stitch",
       {Colour(0, 0), Stitch(10, 0), Stitch(10, 20)},
       {{0, 0, {{0, 0}, {10, 0}, {10, 20}}}},
       {{0, 0}}},
      {"jumps in a line are one jump segment",
       {Colour(0, 0), Stitch(10, 0), Stitch(20, 0, 0, kAbsStitchJump), Stitch(30, 0, 0, kAbsStitchJump),
        Stitch(40, 0, 0, kAbsStitchJump), Stitch(50, 0, 0, kAbsStitchJump), Stitch(50, 10)},
       {{0, 0, {{0, 0}, {10, 0}}}, {1, 0, {{10, 0}, {50, 0}}}, {0, 0, {{50, 0}, {50, 10}}}},
       {{0, 0}}},
      {"a jump turning back within a stitch is absorbed",
       {Colour(0, 0), Stitch(100, 0), Stitch(200, 0), Stitch(110, 2, 0, kAbsStitchJump), Stitch(200, 4),
        Stitch(110, 6), Stitch(110, 50)},
       {{0, 0, {{0, 0}, {100, 0}, {200, 0}, {200, 4}, {110, 6}, {110, 50}}}},
       {{0, 0}}},
      {"one turning away opens a jump segment",
       {Colour(0, 0), Stitch(100, 0), Stitch(200, 0), Stitch(110, 2, 0, kAbsStitchJump), Stitch(200, 4),
        Stitch(200, 100)},
       {{0, 0, {{0, 0}, {100, 0}, {200, 0}}}, {1, 0, {{200, 0}, {110, 2}}},
        {0, 0, {{110, 2}, {200, 4}, {200, 100}}}},
       {{0, 0}}},
      {"a trim repeats a point",
       {Colour(0, 0), Stitch(10, 0), Stitch(10, 0, 0, kAbsStitchTrim), Stitch(20, 0)},
       {{0, 0, {{0, 0}, {10, 0}, {10, 0}, {20, 0}}}},
       {{0, 0}}},
      {"two colour changes in a row",
       {Colour(0, 0), Stitch(10, 0), Colour(10, 0), Colour(10, 0), Stitch(20, 0)},
       {{0, 0, {{0, 0}, {10, 0}}}, {0, 1, {{10, 0}}}, {0, 2, {{10, 0}, {20, 0}}}},
       {{0, 0}, {1, 1}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const Bytes b = Pes(One(Design(c.stitches)), Options(6, 0).get(), &status);
    ASSERT_EQ(status, kStatusOk);
    const SewSeg read = ReadSewSeg(b);
    ASSERT_EQ(read.segments.size(), c.segments.size());
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
      EXPECT_EQ(read.segments[i].kind, c.segments[i].kind) << i;
      EXPECT_EQ(read.segments[i].colour, c.segments[i].colour) << i;
      EXPECT_EQ(read.segments[i].points, c.segments[i].points) << i;
    }
    EXPECT_EQ(read.colourTable, c.table);
  }
}

TEST(BrotherPES, TwoDesignsContinueAndTurnBack) {
  const auto first = Design({Colour(0, 0), Stitch(10, 0), Stitch(10, 10)});
  const auto second = Design({Colour(0, 0), Stitch(5, 0), Stitch(5, 5)});
  int status = -1;
  Bytes b = Pes({first, second}, Options(6, 0).get(), &status);
  ASSERT_EQ(status, kStatusOk);
  const SewSeg read = ReadSewSeg(b);
  ASSERT_EQ(read.segments.size(), 2u);
  // The second design starts where the first ended, at (10, 10), so its stitches to (5, 0) and (5,
  // 5) land on (15, 10) and (15, 15). Its colour gets the next number even though both designs use
  // the same red.
  EXPECT_EQ(read.segments[1].points, (Points{{10, 10}, {15, 10}, {15, 15}}));
  EXPECT_EQ(read.colourTable, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));

  // The two-part hoop turns the second design for its PEC block only.
  for (const int version : {4, 6}) {
    CPESReadWrite writer;
    writer.AddOutputDesign(*first);
    writer.AddOutputDesign(*second);
    // The records are compared after the save, so any turn made for the PEC block has to be undone
    // or made on a copy.
    const auto before = writer.GetRelativeStitches()[1].GetRecords();
    auto options = Options(version, 19, 350, 350);
    MemoryRetriever retriever;
    EXPECT_EQ(writer.BrotherPESSave(retriever, options.get()), kStatusOk);
    EXPECT_EQ(writer.GetRelativeStitches()[1].GetRecords(), before) << version;
  }
}

TEST(BrotherPES, LongSegmentsAreSplit) {
  std::vector<CAbsStitch> stitches{Colour(0, 0)};
  // Switching between x = 3 and x = 0 makes each stitch a real movement while the design stays
  // well inside the hoop.
  for (int i = 1; i <= 70000; ++i) stitches.push_back(Stitch(i % 2 ? 3 : 0, 0));
  int status = -1;
  const Bytes b = Pes(One(Design(stitches)), Options(6, 0).get(), &status);
  ASSERT_EQ(status, kStatusOk);
  const SewSeg read = ReadSewSeg(b);
  ASSERT_EQ(read.segments.size(), 2u);
  // A segment stores its point count in 16 bits, so 65535 is the most it can hold.
  EXPECT_EQ(read.segments[0].points.size(), 65535u);
  EXPECT_EQ(read.segments[1].kind, 0);
  EXPECT_EQ(read.segments[1].points.front(), read.segments[0].points.back());
  // The start and 70000 stitches make 70001 points. The joint is stored twice, so the second
  // segment holds 4467 points and none is lost.
  EXPECT_EQ(read.segments[0].points.size() + read.segments[1].points.size(), 70001u + 1);
}

}  // namespace brother_pes_test
