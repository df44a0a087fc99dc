/*
 * Checks saving and loading of PEC files, byte by byte and by round trip. Saved writes a buffer
 * into memory streams, Loaded reads bytes into a new buffer, and FileWith assembles files by hand
 * so that the reader can be tested without the writer. The offsets used throughout follow one
 * layout: 8 bytes of magic, a 512-byte header with the label and the thread list, the stitch
 * block, and the thumbnail. Threads are listed as palette index plus one. Designs the format
 * cannot hold must be refused with no output.
 */
#include "stitchformats/BrotherPEC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DesignBuilding.h"
#include "MemoryRetriever.h"
#include "StitchBuffers.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/BrotherDisplayData.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/ThreadPalettes.h"

namespace brother_pec_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kHeader = 8;
// The stitch block starts behind the magic and the header, 8 + 512 = 520.
constexpr std::size_t kBlock = 520;
const std::uint32_t kWhite = MakeRGB(255, 255, 255);
const std::uint32_t kRed = MakeRGB(255, 0, 0);
// The thread nearest to white.
const std::uint32_t kWhiteThread = GetBrotherRGB(28);

Bytes Saved(CStitches& source, int& status, ISaveInformation* options = nullptr) {
  MemoryRetriever retriever;
  status = source.Save(retriever, kFormatPEC, options, nullptr);
  // A refused save may never have asked for a stream, so the result is then empty, and callers
  // check the status before indexing into it.
  return retriever.streams.empty() ? Bytes{} : retriever.streams.front()->Bytes();
}

CStitches Loaded(const Bytes& bytes, int& status) {
  Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
  CStitches stitches;
  DesignInfo info;
  status = stitches.Load(stream, kFormatPEC, {}, info);
  return stitches;
}

std::string Label(const Bytes& file) {
  // The label field is the 16 bytes behind the "LA:" mark, file bytes 11 to 26.
  return std::string(file.begin() + kHeader + 3, file.begin() + kHeader + 19);
}

std::unique_ptr<ISaveInformation> Named(const std::string& name) {
  auto options = MakeSaveInformation(false);
  options->SetS("Filename", name);
  return options;
}

// A PEC file around a card data list.
Bytes FileWith(Bytes list, const char* magic = "#PEC0001") {
  Bytes file(magic, magic + 8);
  // Everything behind the magic is blank except the two header bytes set next: the number of
  // colour changes and the single thread, white.
  file.resize(kBlock, ' ');
  file[kHeader + 48] = 0;
  file[kHeader + 49] = 29;
  // The fixed 20 bytes ahead of the stitch list. The length, which a saved file has from byte 2
  // on, stays zero here, and the loading cases succeed all the same.
  const Bytes head = {0x00, 0x00, 0x00, 0x00, 0x00, 0x31, 0xFF, 0xF0, 0x10, 0x00,
                      0x10, 0x00, 0xE0, 0x01, 0xB0, 0x01, 0x90, 0x00, 0x90, 0x00};
  file.insert(file.end(), head.begin(), head.end());
  file.insert(file.end(), list.begin(), list.end());
  return file;
}

}  // namespace

TEST(BrotherPEC, FileLayout) {
  // One stitch gives the smallest complete file: 520 bytes up to the block, 23 of block and one
  // 228-byte image, with no bytes between or after them.
  CStitches source = Filled({{kCmdStitch, 10, 0}, {kCmdEnd, 0, 0}}, {kWhite});
  int status = -1;
  const Bytes file = Saved(source, status);
  ASSERT_EQ(status, kStatusOk);
  ASSERT_EQ(file.size(), kBlock + 23 + 228);

  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "#PEC0001");
  Bytes header(512, ' ');
  std::memcpy(header.data(), "LA:", 3);
  // Saved without options, the file has no name, so the label begins with a zero byte and goes on
  // with blanks.
  header[3] = 0;
  header[19] = 0x0D;
  header[32] = 0xFF;
  header[33] = 0x00;
  header[34] = 6;
  header[35] = 38;
  header[48] = 0;   // no colour change
  header[49] = 29;  // white
  EXPECT_EQ(Bytes(file.begin() + kHeader, file.begin() + kBlock), header);

  // Byte 2 holds the block length, 0x17 = 23: the 20 fixed bytes, the stitch 0A 00 and the end
  // mark FF.
  const Bytes block = {0x00, 0x00, 0x17, 0x00, 0x00, 0x31, 0xFF, 0xF0, 0x0A, 0x00, 0x00, 0x00,
                       0xE0, 0x01, 0xB0, 0x01, 0x90, 0x00, 0x90, 0x00, 0x0A, 0x00, 0xFF};
  EXPECT_EQ(Bytes(file.begin() + kBlock, file.begin() + kBlock + 23), block);

  Archivers::MemoryStreamRW<> thumbnail;
  // The image is drawn again from the same source with perColour off, so the file must end with
  // exactly one picture.
  ASSERT_TRUE(WriteDisplayData(source, 38, 6, false, thumbnail));
  EXPECT_EQ(Bytes(file.begin() + kBlock + 23, file.end()), thumbnail.Bytes());
}

TEST(BrotherPEC, Labels) {
  struct Case {
    const char* name;
    std::string label;
  };
  // The label is what follows the last slash or backslash, up to the first dot, cut to eight bytes
  // and padded to 16. The name with the flower has seven bytes before it, so the three-byte flower
  // would cross the limit and is dropped whole. The literals are split before "e" because it is a
  // hex digit and would otherwise join the escape.
  const Case cases[] = {
      {"C:\\Designs\\Rose.Garden.pec", "Rose            "},
      {"Butterflies2024", "Butterfl        "},
      {"/home/me/designs/Tulip.pec", "Tulip           "},
      {"a\\b/c\\Lily.x.pec", "Lily            "},
      {"Exactly8.pec", "Exactly8        "},
      // "Grüße✿.pec": no half of the flower; an 8-bit name keeps its eight bytes.
      {"Gr\xC3\xBC\xC3\x9F" "e\xE2\x9C\xBF.pec", "Gr\xC3\xBC\xC3\x9F" "e         "},
      {"Gr\xFC\xDF" "e\xA9\xA9\xA9\xA9.pec", "Gr\xFC\xDF" "e\xA9\xA9\xA9        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStitches source = Filled({{kCmdStitch, 1, 0}, {kCmdEnd, 0, 0}});
    int status = -1;
    const auto options = Named(c.name);
    const Bytes file = Saved(source, status, options.get());
    ASSERT_EQ(status, kStatusOk);
    EXPECT_EQ(Label(file), c.label);
  }
  // Without a name the label starts with a zero byte.
  CStitches source = Filled({{kCmdStitch, 1, 0}, {kCmdEnd, 0, 0}});
  int status = -1;
  const auto other = MakeSaveInformation(false);
  other->SetI("Filename", 3);  // not text
  // The cast gives both list entries one type, which the braced list needs to be deduced. A
  // Filename that is not text counts as no name, just like missing options.
  for (ISaveInformation* options : {static_cast<ISaveInformation*>(nullptr), other.get()}) {
    const Bytes file = Saved(source, status, options);
    // The explicit length keeps the leading zero byte, at which a plain literal would end.
    EXPECT_EQ(Label(file), std::string("\0               ", 16));
  }
}

// PutName writes at most eight bytes and returns how many. The caller does the padding.
TEST(BrotherPEC, PutName) {
  struct Case {
    const char* value;
    std::string name;
  };
  const Case cases[] = {{"C:\\x\\Rose.Garden.pec", "Rose"},
                        {"Butterflies2024", "Butterfl"},
                        {"dir/", ""},
                        {".pec", ""},
                        {"", ""},
                        {"x\\y/z", "z"},
                        {"a\rCO:99\x1A.pec", "a CO:99 "},  // control bytes are spaces
                        {"\x7F\tb", "  b"}};
  for (const Case& c : cases) {
    // Larger than the eight bytes a name can take, so that the byte behind it can be inspected
    // even for the longest name.
    char destination[10];
    std::memset(destination, '#', sizeof destination);
    const std::size_t n = PutName(destination, c.value);
    EXPECT_EQ(std::string(destination, n), c.name) << c.value;
    EXPECT_EQ(destination[n], '#') << c.value;  // no terminator
  }
  EXPECT_EQ(PutName(nullptr, "x"), 0u);
}

TEST(BrotherPEC, AStopBecomesAColourChangeToTheSameColour) {
  CStitches source =
      Filled({{kCmdStitch, 10, 0}, {kCmdStop, 0, 0}, {kCmdStitch, 10, 0}, {kCmdEnd, 0, 0}}, {kRed});
  int status = -1;
  const Bytes file = Saved(source, status);
  ASSERT_EQ(status, kStatusOk);
  // The one stop is counted as a colour change, so two threads are listed, and they are equal.
  EXPECT_EQ(file[kHeader + 48], 1);
  EXPECT_EQ(file[kHeader + 49], file[kHeader + 50]);
  EXPECT_EQ(file[kHeader + 49], GetClosestBrotherToRGB(kRed) + 1);
  // Entries behind the last thread stay blank.
  EXPECT_EQ(file[kHeader + 51], ' ');

  const CStitches back = Loaded(file, status);
  ASSERT_EQ(status, kStatusOk);
  EXPECT_EQ(
      Records(back),
      (std::vector<CStitch>{
          {kCmdStitch, 10, 0}, {kCmdColourChange, 0, 0}, {kCmdStitch, 10, 0}, {kCmdEnd, 0, 0}}));
  ASSERT_EQ(back.GetNumberColours(), 2);
  EXPECT_EQ(back.GetColour(0), back.GetColour(1));
  // The replacement happens on a copy, so saving leaves the caller's stop in place.
  EXPECT_EQ(Records(source)[1].command, kCmdStop);  // the source is kept
}

// Each stop opens a new block that repeats the colour of the block it splits, so a colour list 1,
// 2 with a stop in both blocks becomes 1, 1, 2, 2. The number of stops is counted by the caller
// and passed in.
TEST(BrotherPEC, StoplessCopies) {
  struct Case {
    const char* name;
    std::vector<CStitch> records;
    std::vector<std::uint32_t> colours;
    std::vector<std::uint32_t> slots;
  };
  const CStitch s{kCmdStitch, 1, 2}, stop{kCmdStop, 0, 0}, change{kCmdColourChange, 0, 0},
      end{kCmdEnd, 0, 0};
  const Case cases[] = {
      {"a stop in each of two blocks", {s, stop, s, change, s, stop, s, end}, {1, 2}, {1, 1, 2, 2}},
      {"more changes than colours take the last",
       {s, stop, change, s, change, s, change, s, end},
       {1, 2},
       {1, 1, 2, 2, 2}},
      {"colours no block reaches follow on", {s, stop, s, end}, {1, 2, 3}, {1, 1, 2, 3}},
      {"no colours", {s, stop, s}, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStitches source = Filled(c.records, c.colours);
    // Manufacturers run from 10 while colours run from 1, so the manufacturer expected for slot
    // value c is 10 + c - 1. This shows that both move together.
    for (int i = 0; i < source.GetNumberColours(); ++i) source.SetManufacturer(i, 10 + i);
    source.SetDesignNotes(L"notes");
    int stops = 0;
    for (const CStitch& r : c.records) stops += r.command == kCmdStop;

    CStitches target;
    MakeStopless(&source, target, stops);
    std::vector<CStitch> expected = c.records;
    for (CStitch& r : expected)
      if (r.command == kCmdStop) r.command = kCmdColourChange;
    EXPECT_EQ(Records(target), expected);
    ASSERT_EQ(target.GetNumberColours(), static_cast<int>(c.slots.size()));
    for (std::size_t j = 0; j < c.slots.size(); ++j) {
      EXPECT_EQ(target.GetColour(static_cast<int>(j)), c.slots[j]) << j;
      if (!c.colours.empty()) {
        EXPECT_EQ(target.GetManufacturer(static_cast<int>(j)),
                  10 + static_cast<int>(c.slots[j]) - 1)
            << j;
      }
    }
    EXPECT_EQ(target.GetDesignNotes(), L"notes");
    EXPECT_EQ(target.GetMaxY(), source.GetMaxY());
  }
}

// The count of changes is a single header byte, so 255 is the limit, and stops count towards it:
// 200 changes with 55 stops fit, one stop more does not.
TEST(BrotherPEC, ColourChangesBeyondTheHeaderAreRefusedUnwritten) {
  const auto withChanges = [](int changes, int stops) {
    std::vector<CStitch> records = {{kCmdStitch, 1, 0}};
    for (int i = 0; i < changes; ++i)
      records.insert(records.end(), {{kCmdColourChange, 0, 0}, {kCmdStitch, 1, 0}});
    for (int i = 0; i < stops; ++i)
      records.insert(records.end(), {{kCmdStop, 0, 0}, {kCmdStitch, 1, 0}});
    records.push_back({kCmdEnd, 0, 0});
    // One colour per block made by a change; the stops bring none of their own.
    return Filled(records,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(changes) + 1, kWhite));
  };
  struct Case {
    int changes;
    int stops;
    int status;
  };
  const Case cases[] = {{255, 0, kStatusOk},
                        {256, 0, kStatusNoOutput},
                        {200, 55, kStatusOk},
                        {200, 56, kStatusNoOutput},
                        {0, 300, kStatusNoOutput}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changes);
    SCOPED_TRACE(c.stops);
    CStitches source = withChanges(c.changes, c.stops);
    int status = -1;
    const Bytes file = Saved(source, status);
    EXPECT_EQ(status, c.status);
    if (c.status != kStatusOk) {
      EXPECT_TRUE(file.empty());
      continue;
    }
    EXPECT_EQ(file[kHeader + 48], 255);
    const CStitches back = Loaded(file, status);
    EXPECT_EQ(status, kStatusOk);
    // 255 changes separate 256 blocks, each with its own list entry.
    EXPECT_EQ(back.GetNumberColours(), 256);
  }
}

TEST(BrotherPEC, ADesignTheStartCannotPlaceIsRefusedBeforeTheOutputIsAskedFor) {
  // A 210 mm line to the left of its origin starts 2100 from its left end, which 12 bits
  // would write as 98 34 and read as -1996: the design 409.6 mm away from its block.
  struct Case {
    int x, y;  // the line's far end; y grows downwards
    int status;
  };
  // The start is the distance from the left or top end of the design to its origin, held as a
  // signed 12-bit number up to 2047. Lines to the right or downwards start at 0, so 2100 is fine
  // in those directions.
  const Case cases[] = {{-2100, 0, kStatusMalformed}, {-2047, 0, kStatusOk}, {0, -2100, kStatusMalformed},
                        {0, 2100, kStatusOk}, {2100, 0, kStatusOk}};
  for (const Case& c : cases) {
    // Folds both coordinates into one number to name the case in a failure message.
    SCOPED_TRACE(c.x * 10000 + c.y);
    // With a stop the copy without stops is checked alike.
    for (const bool stop : {false, true}) {
      CSimpleDesign written;
      written.AddColourStitch(Thread(255, 255, 255), {0, 0}, false);
      // Multiplying before dividing makes the tenth point land exactly on the far end, even for
      // -2047, which is not a multiple of 10.
      for (int i = 1; i <= 10; ++i) written.AddStitch(Stitch(c.x * i / 10, c.y * i / 10));
      if (stop) written.AddStitch(Stitch(c.x, c.y, 0, kAbsStitchStop));
      MemoryRetriever retriever;
      EXPECT_EQ(Save(written, retriever, kFormatPEC, nullptr, nullptr), c.status);
      if (c.status != kStatusOk) {
        // The check comes before any output is requested, so a refused design leaves no empty file
        // behind.
        EXPECT_EQ(retriever.calls, 0);
        continue;
      }
      const Bytes& bytes = retriever.streams.front()->Bytes();
      const int startX = std::max(-c.x, 0);
      const int startY = std::max(-c.y, 0);
      EXPECT_EQ(Bytes(bytes.begin() + kBlock + 16, bytes.begin() + kBlock + 20),
                (Bytes{static_cast<std::uint8_t>(0x90 | startX >> 8), static_cast<std::uint8_t>(startX),
                       static_cast<std::uint8_t>(0x90 | startY >> 8), static_cast<std::uint8_t>(startY)}));
    }
  }
}

TEST(BrotherPEC, AnUnusableOutputIsReported) {
  // Hands out a working stream but declares it invalid, so only the validity check can stop the
  // save; the empty stream proves that it did.
  struct Unusable : IArchiverRetriever {
    IArchiverStream& GetArchiver() override { return stream; }
    IArchiverStream& CreateAnotherArchiver(bool) override { return stream; }
    bool IsArchiverValid() override { return false; }
    Archivers::MemoryStreamRW<> stream;
  } unusable;
  CStitches source = Filled({{kCmdStitch, 1, 0}, {kCmdStop, 0, 0}, {kCmdEnd, 0, 0}});
  EXPECT_EQ(source.Save(unusable, kFormatPEC, nullptr, nullptr), kStatusNoOutput);
  EXPECT_TRUE(unusable.stream.Bytes().empty());
}

TEST(BrotherPEC, Loading) {
  struct Case {
    const char* name;
    Bytes file;
    int status;
  };
  Bytes container = FileWith({0x01, 0x00, 0xFF});
  // The text is placed inside the otherwise blank header, and it alone turns a file that would
  // load into a malformed one.
  std::memcpy(container.data() + 100, "SColourStitch", 13);
  const Bytes cut = FileWith({});
  // The statuses separate two kinds of failure: a wrong or incomplete magic, or a list without any
  // stitch, is not this format, while a file with the right magic and damaged contents is
  // malformed.
  const Case cases[] = {
      {"other version digits", FileWith({0x01, 0x00, 0xFF}, "#PEC0100"), kStatusOk},
      {"a list without the end mark", FileWith({0x01, 0x00}), kStatusOk},
      {"a PES file", FileWith({0x01, 0x00, 0xFF}, "#PES0001"), kStatusNotThisFormat},
      {"a short file", Bytes{'#', 'P', 'E', 'C'}, kStatusNotThisFormat},
      {"nothing", Bytes{}, kStatusNotThisFormat},
      {"container data", container, kStatusMalformed},
      {"a header cut short", Bytes(cut.begin(), cut.begin() + 300), kStatusMalformed},
      {"a block cut in its fixed part", Bytes(cut.begin(), cut.begin() + kBlock + 7),
       kStatusMalformed},
      {"a stray byte", FileWith({0x01, 0x00, 0xC1, 0xFF}), kStatusMalformed},
      {"no stitch", FileWith({0xFE, 0xB0, 0x02, 0xFF}), kStatusNotThisFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const CStitches stitches = Loaded(c.file, status);
    EXPECT_EQ(status, c.status);
    if (status != kStatusOk) {
      // A failed load must not leave partly read stitches in the buffer.
      EXPECT_EQ(stitches.GetCount(), 0);
      continue;
    }
    EXPECT_EQ(stitches.GetStitch(0), (CStitch{kCmdStitch, 1, 0}));
    ASSERT_EQ(stitches.GetNumberColours(), 1);
    // The list value 29 stands for palette index 28.
    EXPECT_EQ(stitches.GetColour(0), kWhiteThread);
    EXPECT_EQ(stitches.GetManufacturer(0), 1);
    EXPECT_EQ(stitches.GetMaxX(), 1);
  }

  // A load replaces what the buffer held.
  const Bytes file = FileWith({0x01, 0x00, 0xFF});
  Archivers::MemStreamReadFromBuf<> stream(file.data(), file.size());
  // Holds more records than the file yields, so leftovers from the old contents would show.
  CStitches reused = Filled({{kCmdJump, 5, 5}, {kCmdJump, 5, 5}, {kCmdJump, 5, 5}});
  EXPECT_EQ(reused.BrotherPECLoad(stream), kStatusOk);
  EXPECT_EQ(Records(reused), (std::vector<CStitch>{{kCmdStitch, 1, 0}, {kCmdEnd, 0, 0}}));
}

TEST(BrotherPEC, ColoursFromAColourList) {
  CStitches target;
  // The first byte is the number of colours minus one, so 3 announces four entries. Each entry is
  // an index plus one: 1 names thread 0 and 29 names thread 28.
  const std::uint8_t list[] = {3, 1, 0, 66, 29};
  CStitches::HandleBrotherColours(&target, list);
  ASSERT_EQ(target.GetNumberColours(), 4);
  EXPECT_EQ(target.GetColour(0), GetBrotherRGB(0));
  EXPECT_EQ(target.GetColour(1), 0u);  // entry 0 names no thread
  EXPECT_EQ(target.GetColour(2), 0u);  // beyond the palette
  EXPECT_EQ(target.GetColour(3), kWhiteThread);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(target.GetManufacturer(i), 1);

  // Announces three colours but holds one entry; the count is kept and the last colour, which has
  // no entry, becomes 0. The four colours from before are replaced.
  const std::uint8_t shortList[] = {2, 29};
  CStitches::HandleBrotherColours(&target, shortList);
  ASSERT_EQ(target.GetNumberColours(), 3);
  EXPECT_EQ(target.GetColour(0), kWhiteThread);
  EXPECT_EQ(target.GetColour(2), 0u);
  // A null target is accepted and nothing is stored.
  CStitches::HandleBrotherColours(nullptr, shortList);
}

// A loaded colour that matches a thread exactly must return to that thread's list value on saving:
// 62 is read as thread 61 and has to be written as 62 again.
TEST(BrotherPEC, ThreadsBeyondTheSearchAreWrittenBackAsRead) {
  // Threads 61 to 64 (list values 62 to 65) are no nearest colour of anything but their own.
  for (const std::uint8_t value : {62, 63, 64, 65, 27}) {
    SCOPED_TRACE(static_cast<int>(value));
    Bytes file = FileWith({0x0A, 0x00, 0xFF});
    file[kHeader + 49] = value;
    int status = -1;
    CStitches read = Loaded(file, status);
    ASSERT_EQ(status, kStatusOk);
    ASSERT_EQ(read.GetColour(0), GetBrotherRGB(value - 1));
    const Bytes again = Saved(read, status);
    ASSERT_EQ(status, kStatusOk);
    EXPECT_EQ(again[kHeader + 49], value);
  }
}

TEST(BrotherPEC, BuffersRoundTrip) {
  // The start jump is dropped on reading and an end record appended; a jump before the
  // first stitch of a colour goes ahead of a zero stitch.
  CStitches source = Filled({{kCmdJump, -40, 30},
                             {kCmdStitch, 10, 0},
                             {kCmdStitch, 20, -5},
                             {kCmdTrim, 0, 0},
                             {kCmdStitch, 7, 7},
                             {kCmdColourChange, 0, 0},
                             {kCmdStitch, -3, 60}},
                            {kRed, kWhite});
  int status = -1;
  const Bytes file = Saved(source, status);
  ASSERT_EQ(status, kStatusOk);
  const CStitches back = Loaded(file, status);
  ASSERT_EQ(status, kStatusOk);
  // The opening jump (-40, 30) and the stitch (10, 0) come back as one jump to their sum, (-30,
  // 30), and a zero stitch there. The stitch (7, 7) after the trim is split in the same way,
  // whereas the one after the colour change stays whole.
  EXPECT_EQ(Records(back), (std::vector<CStitch>{{kCmdJump, -30, 30},
                                                 {kCmdStitch, 0, 0},
                                                 {kCmdStitch, 20, -5},
                                                 {kCmdTrim, 0, 0},
                                                 {kCmdJump, 7, 7},
                                                 {kCmdStitch, 0, 0},
                                                 {kCmdColourChange, 0, 0},
                                                 {kCmdStitch, -3, 60},
                                                 {kCmdEnd, 0, 0}}));
  ASSERT_EQ(back.GetNumberColours(), 2);
  // Red is stored as its nearest thread, so that thread's colour returns instead of the original
  // value.
  EXPECT_EQ(back.GetColour(0), GetBrotherRGB(GetClosestBrotherToRGB(kRed)));
  EXPECT_EQ(back.GetColour(1), kWhiteThread);
}

TEST(BrotherPEC, AFileReadAndSavedAgainKeepsItsStitches) {
  // Ending on the stitch after a trim: it is the last stitch, and no zero stitch is added
  // on every save.
  for (const std::int8_t last : {0, 7}) {
    SCOPED_TRACE(static_cast<int>(last));
    const std::vector<CStitch> records = {
        {kCmdStitch, 10, 0}, {kCmdTrim, 0, 0}, {kCmdStitch, last, last}, {kCmdEnd, 0, 0}};
    CStitches source = Filled(records, {kRed});
    int status = -1;
    const Bytes first = Saved(source, status);
    ASSERT_EQ(status, kStatusOk);
    CStitches read = Loaded(first, status);
    ASSERT_EQ(status, kStatusOk);
    // The zero stitch stands for the needle landing after the trim. With last = 7 a jump to that
    // place goes in front of it; with 0 there is no distance to cover and no jump.
    std::vector<CStitch> expected = {{kCmdStitch, 10, 0}, {kCmdTrim, 0, 0}, {kCmdStitch, 0, 0}, {kCmdEnd, 0, 0}};
    if (last != 0) expected.insert(expected.begin() + 2, {kCmdJump, last, last});
    EXPECT_EQ(Records(read), expected);
    const Bytes second = Saved(read, status);
    ASSERT_EQ(status, kStatusOk);
    // Saving what was loaded must reproduce the same records, otherwise the design would grow with
    // each open and save.
    EXPECT_EQ(Records(Loaded(second, status)), expected);
  }
}

TEST(BrotherPEC, DesignRoundTripThroughTheDispatch) {
  CSimpleDesign design;
  design.AddColourStitch(Thread(255, 255, 255), {0, 0}, false);
  design.AddStitch(Stitch(10, 0));
  design.AddStitch(Stitch(10, 300));  // split by jumps
  design.AddStitch(Stitch(10, 300, 0, kAbsStitchTrim));
  design.AddColourStitch(Thread(0, 0, 0), {50, 50}, false);
  design.AddStitch(Stitch(60, 40, 1));
  // From x = 60 to 2600 is 2540 units, so more than one record is needed. The way back to -128 is
  // longer still.
  design.AddStitch(Stitch(2600, 40, 1));  // beyond a jump's reach
  design.AddStitch(Stitch(-128, 0, 1));
  const auto options = Named("/tmp/Round.pec");

  MemoryRetriever retriever;
  ASSERT_EQ(Save(design, retriever, kFormatPEC, options.get(), nullptr), kStatusOk);
  const Bytes& bytes = retriever.streams.front()->Bytes();
  EXPECT_EQ(Label(bytes), "Round           ");
  Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
  CSimpleDesign back;
  DesignInfo info;
  ASSERT_EQ(Load(back, stream, 1, kFormatPEC, {}, info), kStatusOk);

  ASSERT_EQ(back.GetColourCount(), 2u);
  EXPECT_EQ(back.GetColour(0).colours[0], kWhiteThread);
  EXPECT_EQ(back.GetColour(1).colours[0], GetBrotherRGB(GetClosestBrotherToRGB(0)));
  // Long stitches come back split; the other stitches keep their places and kinds.
  std::vector<CAbsStitch> read;
  for (auto r = back.GetStitchReader(); !r->IsDone(); r->Next())
    read.push_back(r->GetCurrentItem());
  std::vector<CAbsStitch> original;
  for (auto r = design.GetStitchReader(); !r->IsDone(); r->Next())
    original.push_back(r->GetCurrentItem());
  // Every original stitch is searched for in order. The index only moves forward, so extra
  // stitches from splitting are skipped, but a missing or swapped one runs it off the end and
  // fails.
  std::size_t k = 0;
  for (const CAbsStitch& a : original) {
    while (k < read.size() && !(read[k].position == a.position && read[k].type == a.type)) ++k;
    ASSERT_LT(k, read.size()) << a.position.x << "," << a.position.y;
    EXPECT_EQ(read[k].colourIndex, a.colourIndex);
  }
  // The search tolerates extra stitches, so the end point is compared separately: the design must
  // stop where the original did, without drift from the split moves.
  EXPECT_EQ(read.back().position, (CommonTypes::PointI{-128, 0}));
}

}  // namespace brother_pec_test
