/*
 * Exercises the ZR3 reader and writer end to end, through memory, streams, stdio files and paths.
 * Designs reach CZR3ReadWrite inside a CDesignHolder, which may hold a design, a constant design,
 * a list or nothing. The flag called fix here acts in both directions: on writing it nudges a
 * design that starts at the origin, and on reading it appends to the target and tidies colour
 * changes, where a read without it replaces the target. Written and Read wrap these calls with fix
 * on and a zero origin as defaults.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../DesignBuilding.h"
#include "Zr3Fixtures.h"
#include "fundamentals/TextEncoding.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"

namespace zr3_read_write_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr3Lib;
using namespace KyvSoftware::Testing;
using CommonTypes::PointI;
using Bytes = std::vector<std::uint8_t>;
using Designs = std::vector<std::shared_ptr<IDesign>>;

namespace {

constexpr PointI kZero{0, 0};

ColourData Blue() { return ColourDataEx(0, 0, 200, kCd_Weight30, kCd_MaterialPolyester, "Maker", "22", "Blue"); }

// Two colour blocks away from the origin, every stitch kind that reads back as itself.
CSimpleDesign TwoColours() {
  // Starts at (5, 5) because a first position at the origin would be nudged on writing and would
  // not compare equal afterwards. Jumps are absent since they merge into the next stitch. The
  // blocks hold five and four stitches, counting commands.
  CSimpleDesign design;
  design.AddColourStitch(Testing::Zr3::Red(), {5, 5}, false);
  design.AddStitch(Stitch(15, 5, 0));
  design.AddStitch(Stitch(15, 305, 0));
  design.AddStitch(Stitch(15, 305, 0, kAbsStitchTrim));
  design.AddStitch(Stitch(-200, 90, 0));
  design.AddColourStitch(Blue(), {-200, 90}, false);
  design.AddStitch(Stitch(-190, 80, 1));
  design.AddStitch(Stitch(-190, 80, 1, kAbsStitchStop));
  design.AddStitch(Stitch(-60, 70, 1));
  design.SetDesignNotes(L"Notes of the design");
  return design;
}

// A design starting with its colour change at the origin.
CSimpleDesign AtOrigin() {
  // Written without the nudge, this reaches the reader with its first position still at the
  // origin, which is the condition for tidying the colour changes.
  CSimpleDesign design;
  design.AddColourStitch(Testing::Zr3::Red(), {0, 0}, false);
  design.AddStitch(Stitch(10, 0, 0));
  design.AddStitch(Stitch(10, 10, 0));
  design.AddColourStitch(Blue(), {20, 20}, false);
  design.AddStitch(Stitch(30, 30, 1));
  return design;
}

// Checks the result code itself and returns what reached the stream, so a caller that expects a
// failure can also see that nothing was written. Read, in contrast, hands its code back for the
// caller to assert.
Bytes Written(const CDesignHolder& holder, bool fix = true, const PointI* origin = &kZero,
              unsigned expected = kZr3Ok) {
  Archivers::MemoryStreamRW<> stream;
  EXPECT_EQ(CZR3ReadWrite().WriteToStream(holder, stream, origin, fix), expected);
  return stream.Bytes();
}

unsigned Read(const Bytes& file, IDesign& design, bool fix = true, const PointI* origin = &kZero) {
  return CZR3ReadWrite().ReadFromMemory(CDesignHolder(design), file.data(), file.size(), origin, fix);
}

// Looks at the first colour alone, which is enough for the single-colour threads used here; run
// lengths and the blended flag are not compared.
bool SameColour(const ColourData& a, const ColourData& b) {
  return a.count == b.count && a.colours[0] == b.colours[0] && a.material == b.material && a.weight == b.weight &&
         ColourDataText(a.code) == ColourDataText(b.code) && ColourDataText(a.name) == ColourDataText(b.name) &&
         ColourDataText(a.manufacturer) == ColourDataText(b.manufacturer);
}

// Owns a fresh directory for one test. The destructor deletes it with its contents, also when a
// failed ASSERT returns early.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/zr3-test-XXXXXX";
    m_path = ::mkdtemp(pattern);
  }
  ~TemporaryFolder() { std::filesystem::remove_all(m_path); }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }
  // Counts direct entries without descending, which is enough to notice a leftover temporary file
  // beside the target.
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_path),
                                                  std::filesystem::directory_iterator()));
  }

 private:
  std::string m_path;
};

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ZR3ReadWrite, ADesignReadsBackAsWritten) {
  const CSimpleDesign design = TwoColours();
  CSimpleDesign back;
  ASSERT_EQ(Read(Written(CDesignHolder(design)), back), kZr3Ok);
  EXPECT_EQ(back.Stitches(), design.Stitches());
  ASSERT_EQ(back.GetColourCount(), 2u);
  EXPECT_TRUE(SameColour(back.GetColour(0), design.GetColour(0)));
  EXPECT_TRUE(SameColour(back.GetColour(1), design.GetColour(1)));
  EXPECT_EQ(back.GetDesignNotes(), L"Notes of the design");
}

TEST(ZR3ReadWrite, HeaderProducerAndBlockLengths) {
  CSimpleDesign design = TwoColours();
  design.SetDesignNotes(L"one\r\ntwo");
  const Bytes file = Written(CDesignHolder(design));
  const std::wstring producer = L"Produced by Kyv Software";
  ASSERT_GT(file.size(), 8 + producer.size() * 2);
  // The file opens with six marker bytes, a 16-bit byte count and the producer in big-endian
  // UTF-16. Its 24 characters take 48 bytes, so the count fits in the low byte at index 7 and the
  // root block starts at 56. The explicit length 6 keeps the closing NUL in the expected string.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 6), std::string("%kyv%\0", 6));
  EXPECT_EQ(file[7], producer.size() * 2);
  std::wstring text;
  for (std::size_t i = 0; i < producer.size(); ++i) text += static_cast<wchar_t>(file[8 + 2 * i + 1]);
  EXPECT_EQ(text, producer);

  // The root's block reaches to the end of the file.
  std::size_t at = 8 + producer.size() * 2;
  EXPECT_EQ(file[at + 1], kClassRoot);
  // The length occupies offsets 3 to 6 of the seven-byte class header and counts from the byte
  // after the header, hence the subtraction of at + 7.
  const std::uint32_t rootLength = file[at + 3] << 24 | file[at + 4] << 16 | file[at + 5] << 8 | file[at + 6];
  EXPECT_EQ(rootLength, file.size() - (at + 7));
  // Notes with LF line breaks, then the extents, totals and fraction bits.
  at += 7;
  // The count 14 is in bytes, for seven characters. Had CR LF been kept, there would be eight
  // characters and a count of 16.
  const Bytes notes = {0, 14, 0, 'o', 0, 'n', 0, 'e', 0, '\n', 0, 't', 0, 'w', 0, 'o'};
  EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at) + 16),
            notes);
  EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(at) + 16,
                  file.begin() + static_cast<std::ptrdiff_t>(at) + 20),
            (Bytes{0, 0, 0x05, 0xDC}));  // right: 100 x 15

  CZR3ReadWrite reader;
  // SerializeRead fills the reader's records without building a design, which leaves the root's
  // raw values to be checked.
  Archivers::MemoryStreamRW<> stream(file);
  ASSERT_EQ(reader.SerializeRead(stream, 0), kZr3Ok);
  const CPatternCompositeRoot& root = reader.GetRoot();
  // Extents are 100 times the classic ones with y reversed, so the smallest y, 5, becomes the top
  // at -500 and the largest, 305, the bottom at -30500. The total of 9 counts the colour changes,
  // the trim and the stop along with the normal stitches.
  EXPECT_EQ(root.GetRight(), 1500);
  EXPECT_EQ(root.GetLeft(), -20000);
  EXPECT_EQ(root.GetTop(), -500);
  EXPECT_EQ(root.GetBottom(), -30500);
  EXPECT_EQ(root.GetStitchTotal(), 9u);
  EXPECT_EQ(root.GetBlockTotal(), 2u);
  EXPECT_EQ(root.GetNotes(), L"one\ntwo");
  EXPECT_EQ(reader.GetProducer(), producer);
}

TEST(ZR3ReadWrite, JumpsBecomePartOfTheNextStitch) {
  CSimpleDesign design;
  design.AddColourStitch(Testing::Zr3::Red(), {5, 5}, false);
  design.AddStitch(Stitch(300, 5, 0, kAbsStitchJump));
  design.AddStitch(Stitch(310, 5, 0, kAbsStitchJump));
  design.AddStitch(Stitch(310, 15, 0, kAbsStitchTrim));
  design.AddStitch(Stitch(320, 15, 0));
  CSimpleDesign back;
  ASSERT_EQ(Read(Written(CDesignHolder(design)), back), kZr3Ok);
  // Both jumps end up in the step to (310, 15). A trim has no step of its own, so that movement is
  // coded ahead of it and comes back as a normal stitch the source did not have.
  const std::vector<CAbsStitch> expected = {
      CAbsStitch({5, 5}, 0, kAbsStitchColourChange), CAbsStitch({310, 15}, 0, kAbsStitchNormal),
      CAbsStitch({310, 15}, 0, kAbsStitchTrim), CAbsStitch({320, 15}, 0, kAbsStitchNormal)};
  EXPECT_EQ(back.Stitches(), expected);
}

TEST(ZR3ReadWrite, NudgeMovesAFirstStitchAtTheOriginTowardTheDesign) {
  struct Case {
    std::vector<PointI> rest;
    PointI moved;
  };
  // Sideways reach decides first: with (0, 10) and (-1, 0) the move is to (-1, 0), although the
  // design extends further in y. The y direction counts when x has no extent, and with no other
  // stitch the move goes to (1, 0).
  const Case cases[] = {
      {{{10, 0}}, {1, 0}},   {{}, {1, 0}},         {{{0, -50}}, {0, -1}},
      {{{-10, 3}}, {-1, 0}}, {{{0, 10}}, {0, 1}},  {{{0, 10}, {-1, 0}}, {-1, 0}},
  };
  for (const Case& c : cases) {
    CSimpleDesign source;
    source.AddColourStitch(Testing::Zr3::Red(), kZero, false);
    for (const PointI& p : c.rest) source.AddStitch(Stitch(p.x, p.y));
    source.SetDesignNotes(L"kept");
    CSimpleDesign target;
    Nudge00SubDesignForWrite(source, target);
    ASSERT_EQ(target.GetStitchCount(), source.GetStitchCount());
    EXPECT_EQ(target.Stitches()[0].position, c.moved) << c.rest.size();
    EXPECT_EQ(target.GetDesignNotes(), L"kept");

    // A block of a colour change alone has no stitch data and reads as nothing.
    if (c.rest.empty()) continue;
    CSimpleDesign back;
    // Written with the nudge and read without the clean-up, so the position seen is the one stored
    // in the file.
    ASSERT_EQ(Read(Written(CDesignHolder(source)), back, false), kZr3Ok);
    ASSERT_FALSE(back.Stitches().empty());
    EXPECT_EQ(back.Stitches()[0].position, c.moved);
  }

  // An empty source leaves the target as it is instead of clearing it.
  CSimpleDesign untouched;
  untouched.AddStitch(Stitch(1, 1));
  Nudge00SubDesignForWrite(CSimpleDesign(), untouched);
  EXPECT_EQ(untouched.GetStitchCount(), 1u);
}

TEST(ZR3ReadWrite, NothingToWrite) {
  const CSimpleDesign empty;
  EXPECT_TRUE(Written(CDesignHolder(empty), true, &kZero, kZr3OtherVersion).empty());
  EXPECT_TRUE(Written(CDesignHolder(empty), false, &kZero, kZr3OtherVersion).empty());

  char sentinel = 0;
  // Both out parameters start with recognisable values, so a failing write that assigned them
  // would be noticed.
  void* data = &sentinel;
  std::size_t size = 77;
  EXPECT_EQ(CZR3ReadWrite().WriteToMemory(CDesignHolder(empty), data, size, &kZero, true), kZr3OtherVersion);
  EXPECT_EQ(data, &sentinel);
  EXPECT_EQ(size, 77u);

  // Too large for the file's units: nothing written either.
  CSimpleDesign huge;
  // The width of 40000000 times 100 exceeds a signed 32-bit integer. This has its own code,
  // kZr3Unexpected, apart from the kZr3OtherVersion that an empty design gives.
  huge.AddColourStitch(Testing::Zr3::Red(), {-20000000, 0}, false);
  huge.AddStitch(Stitch(20000000, 0));
  EXPECT_TRUE(Written(CDesignHolder(huge), true, &kZero, kZr3Unexpected).empty());
}

TEST(ZR3ReadWrite, WriteToMemoryHandsOverACopy) {
  const CSimpleDesign design = TwoColours();
  void* data = nullptr;
  std::size_t size = 0;
  ASSERT_EQ(CZR3ReadWrite().WriteToMemory(CDesignHolder(design), data, size, &kZero, true), kZr3Ok);
  // The buffer belongs to the caller, who releases it with std::free, so its content is copied out
  // before that.
  const Bytes copy(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
  std::free(data);
  EXPECT_EQ(copy, Written(CDesignHolder(design)));
}

// A constant design can be written but not read into, and an empty holder serves neither
// direction. These cases throw BadAccess instead of returning a result code.
TEST(ZR3ReadWrite, HoldersThatCannotServe) {
  const CSimpleDesign constant = TwoColours();
  const Bytes file = Written(CDesignHolder(constant));
  CZR3ReadWrite io;
  EXPECT_THROW(io.ReadFromMemory(CDesignHolder(constant), file.data(), file.size(), &kZero, true),
               CDesignHolder::BadAccess);
  Archivers::MemoryStreamRW<> stream(file);
  EXPECT_THROW(io.ReadFromStream(CDesignHolder(), stream, &kZero, true), CDesignHolder::BadAccess);
  EXPECT_THROW(io.WriteToStream(CDesignHolder(), stream, &kZero, true), CDesignHolder::BadAccess);
  // Holder and file are both unusable here, and the holder is what gets reported; with a usable
  // holder the same null file gives kZr3NoFile below. The cast picks the FILE overload, since a
  // bare nullptr would match the wide path as well.
  EXPECT_THROW(io.ReadFromFile(CDesignHolder(constant), static_cast<std::FILE*>(nullptr), &kZero, true),
               CDesignHolder::BadAccess);

  CSimpleDesign design;
  EXPECT_EQ(io.ReadFromFile(CDesignHolder(design), static_cast<std::FILE*>(nullptr), &kZero, true), kZr3NoFile);
  EXPECT_EQ(io.WriteToFile(CDesignHolder(constant), static_cast<std::FILE*>(nullptr), &kZero, true), kZr3NoFile);

  CZR3ReadWrite::MemoryReadStream readOnly(file.data(), file.size());
  EXPECT_THROW(readOnly.Write(file.data(), 1), CZR3ReadWrite::MemoryReadStream::NotImplemented);
}

TEST(ZR3ReadWrite, TwoDesignsReadAsOneOrAsTwo) {
  auto first = std::make_shared<CSimpleDesign>(TwoColours());
  auto second = std::make_shared<CSimpleDesign>();
  second->AddColourStitch(Blue(), {500, 500}, false);
  second->AddStitch(Stitch(520, 510, 0));
  second->SetDesignNotes(L"Second");
  Designs list{first, second};
  const Bytes file = Written(CDesignHolder(list));

  // Read into a single design, the colours of the second are counted on after the two of the
  // first, which makes three.
  CSimpleDesign one;
  ASSERT_EQ(Read(file, one), kZr3Ok);
  EXPECT_EQ(one.GetColourCount(), 3u);
  EXPECT_EQ(one.GetStitchCount(), first->GetStitchCount() + second->GetStitchCount());
  EXPECT_EQ(one.GetDesignNotes(), L"Notes of the design\nSecond");  // merged, written with LF

  // A holder with a list receives one design for each in the file, with its own notes and with
  // colour indices starting from 0 again.
  Designs two;
  ASSERT_EQ(CZR3ReadWrite().ReadFromMemory(CDesignHolder(two), file.data(), file.size(), &kZero, true), kZr3Ok);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(static_cast<CSimpleDesign&>(*two[0]).Stitches(), first->Stitches());
  EXPECT_EQ(static_cast<CSimpleDesign&>(*two[1]).Stitches(), second->Stitches());
  EXPECT_EQ(two[1]->GetDesignNotes(), L"Second");
}

TEST(ZR3ReadWrite, AListSkipsEmptyDesignsAndSewsNothingEmpty) {
  auto empty = std::make_shared<CSimpleDesign>();
  auto design = std::make_shared<CSimpleDesign>(TwoColours());
  Designs list{empty, design};
  CZR3ReadWrite writer;
  Archivers::MemoryStreamRW<> stream;
  // The empty design is passed over while writing: the root gets one child, but the caller's list
  // keeps its two entries.
  ASSERT_EQ(writer.WriteToStream(CDesignHolder(list), stream, &kZero, true), kZr3Ok);
  EXPECT_EQ(writer.GetRoot().GetChildren().size(), 1u);
  EXPECT_EQ(list.size(), 2u);

  // Without the nudge the caller's own designs lose their empty colour blocks.
  auto jumpsOnly = std::make_shared<CSimpleDesign>();
  jumpsOnly->AddColourStitch(Blue(), {1, 1}, false);
  jumpsOnly->AddStitch(Stitch(9, 9, 0, kAbsStitchJump));
  auto withEmptyBlock = std::make_shared<CSimpleDesign>(TwoColours());
  withEmptyBlock->AddColourStitch(Blue(), {1, 1}, false);
  // With fix false the write edits the designs behind the caller's pointers: withEmptyBlock goes
  // from three colours to two and stays that way. A design that would lose everything is left out
  // of the file unedited, and the list keeps both pointers.
  Designs mixed{jumpsOnly, withEmptyBlock};
  CZR3ReadWrite sanitizing;
  Archivers::MemoryStreamRW<> out;
  ASSERT_EQ(sanitizing.WriteToStream(CDesignHolder(mixed), out, &kZero, false), kZr3Ok);
  EXPECT_EQ(mixed.size(), 2u);
  EXPECT_EQ(jumpsOnly->GetStitchCount(), 2u);  // left out of the file, not changed
  EXPECT_EQ(withEmptyBlock->GetColourCount(), 2u);
  EXPECT_EQ(sanitizing.GetRoot().GetChildren().size(), 1u);

  Designs nothing{empty};
  Archivers::MemoryStreamRW<> none;
  EXPECT_EQ(CZR3ReadWrite().WriteToStream(CDesignHolder(nothing), none, &kZero, true), kZr3OtherVersion);
  EXPECT_EQ(none.GetSize(), 0u);
}

TEST(ZR3ReadWrite, CleanUpPutsColourChangesOnTheFirstStitchOfTheirBlocks) {
  const CSimpleDesign design = AtOrigin();
  const Bytes file = Written(CDesignHolder(design), false);
  // The first position is the origin, so the clean-up applies. It moves the colour changes from
  // (0, 0) to (10, 0) and from (20, 20) to (30, 30), the first stitch of their blocks.
  const std::vector<CAbsStitch> expected = {
      CAbsStitch({10, 0}, 0, kAbsStitchColourChange), CAbsStitch({10, 0}, 0, kAbsStitchNormal),
      CAbsStitch({10, 10}, 0, kAbsStitchNormal),      CAbsStitch({30, 30}, 1, kAbsStitchColourChange),
      CAbsStitch({30, 30}, 1, kAbsStitchNormal)};

  CSimpleDesign cleaned;
  ASSERT_EQ(Read(file, cleaned), kZr3Ok);
  EXPECT_EQ(cleaned.Stitches(), expected);

  // The origin is added first, and the test is made against it.
  const PointI five{5, 5};
  // The first position arrives as (5, 5). A comparison with plain (0, 0) would miss it and leave
  // the colour changes where they were.
  CSimpleDesign shifted;
  ASSERT_EQ(Read(file, shifted, true, &five), kZr3Ok);
  ASSERT_EQ(shifted.GetStitchCount(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(shifted.Stitches()[i].position, expected[i].position + five);

  CSimpleDesign plain;
  ASSERT_EQ(Read(file, plain, false), kZr3Ok);
  EXPECT_EQ(plain.Stitches(), design.Stitches());
}

TEST(ZR3ReadWrite, CleanUpAppendsWithColoursCountedOn) {
  const Bytes file = Written(CDesignHolder(AtOrigin()), false);
  CSimpleDesign target;
  target.AddColourStitch(Blue(), {-5, -5}, false);
  target.AddStitch(Stitch(-4, -4, 0));
  target.SetDesignNotes(L"replaced");
  ASSERT_EQ(Read(file, target), kZr3Ok);
  // Two stitches were there and five come from the file. Its colour indices 0 and 1 become 1 and 2
  // behind the one existing colour. The notes are not appended: the file has none, and that
  // replaces the target's text.
  ASSERT_EQ(target.GetStitchCount(), 7u);
  ASSERT_EQ(target.GetColourCount(), 3u);
  for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(target.Stitches()[i].colourIndex, 1) << i;
  for (std::size_t i = 5; i < 7; ++i) EXPECT_EQ(target.Stitches()[i].colourIndex, 2) << i;
  EXPECT_EQ(target.GetDesignNotes(), L"");

  // Without the clean-up the design is replaced.
  CSimpleDesign replaced = TwoColours();
  ASSERT_EQ(Read(file, replaced, false), kZr3Ok);
  EXPECT_EQ(replaced.Stitches(), AtOrigin().Stitches());
}

TEST(ZR3ReadWrite, CriticalResultsLeaveTheTargetAlone) {
  Bytes file = Written(CDesignHolder(TwoColours()));
  // Breaking the marker makes the file unrecognisable, and this has to be found before the target
  // is altered; neither the appending read nor the list read may leave a trace.
  file[0] = 'X';
  CSimpleDesign target = AtOrigin();
  EXPECT_EQ(Read(file, target), kZr3NotZr3);
  EXPECT_EQ(target.Stitches(), AtOrigin().Stitches());
  Designs list{std::make_shared<CSimpleDesign>()};
  EXPECT_EQ(CZR3ReadWrite().ReadFromMemory(CDesignHolder(list), file.data(), file.size(), &kZero, true), kZr3NotZr3);
  EXPECT_EQ(list.size(), 1u);
}

TEST(ZR3ReadWrite, StdioFiles) {
  const CSimpleDesign design = TwoColours();
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  CZR3ReadWrite io;
  ASSERT_EQ(io.WriteToFile(CDesignHolder(design), file, &kZero, true), kZr3Ok);
  // WriteToFile leaves the stream open and positioned behind the written bytes. Reading has to
  // start from the beginning, and closing the stream is up to the test.
  std::rewind(file);
  CSimpleDesign back;
  EXPECT_EQ(io.ReadFromFile(CDesignHolder(back), file, &kZero, true), kZr3Ok);
  EXPECT_EQ(back.Stitches(), design.Stitches());
  std::fclose(file);
}

TEST(ZR3ReadWrite, PathsAreWrittenWholeOrNotAtAll) {
  TemporaryFolder folder;
  const std::string path = folder / "design.zr3";
  const std::wstring wide = Utf8ToUtf16(path);
  const CSimpleDesign design = TwoColours();
  CZR3ReadWrite io;
  ASSERT_EQ(io.WriteToFile(CDesignHolder(design), wide.c_str(), &kZero, true), kZr3Ok);
  EXPECT_EQ(FileBytes(path), Written(CDesignHolder(design)));
  CSimpleDesign back;
  EXPECT_EQ(io.ReadFromFile(CDesignHolder(back), wide.c_str(), &kZero, true), kZr3Ok);
  EXPECT_EQ(back.Stitches(), design.Stitches());

  // Nothing to write, or a place that cannot take the file: what was there stays.
  const Bytes before = FileBytes(path);
  EXPECT_EQ(io.WriteToFile(CDesignHolder(CSimpleDesign()), wide.c_str(), &kZero, true), kZr3OtherVersion);
  EXPECT_EQ(FileBytes(path), before);
  // A directory of the target's name cannot be replaced by a file, and in the case after it the
  // parent directory does not exist. Both come back as kZr3NoFile.
  std::filesystem::create_directory(folder / "folder.zr3");
  EXPECT_EQ(io.WriteToFile(CDesignHolder(design), Utf8ToUtf16(folder / "folder.zr3").c_str(), &kZero, true),
            kZr3NoFile);
  EXPECT_EQ(io.WriteToFile(CDesignHolder(design), Utf8ToUtf16(folder / "missing/design.zr3").c_str(), &kZero, true),
            kZr3NoFile);
  // The two entries are design.zr3 and the directory folder.zr3.
  EXPECT_EQ(folder.Entries(), 2u);  // no temporary file left behind

  CSimpleDesign none;
  EXPECT_EQ(io.ReadFromFile(CDesignHolder(none), Utf8ToUtf16(folder / "missing.zr3").c_str(), &kZero, true),
            kZr3NoFile);
}

TEST(ZR3ReadWrite, ReplacingKeepsTheFilesPermissions) {
  TemporaryFolder folder;
  const std::string path = folder / "design.zr3";
  { std::ofstream(path) << "old"; }
  // 0640 differs from the 0644 that a new file gets under the common umask 022, so a replacement
  // that took over the mode of a newly created file would show.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(Save(path.c_str(), TwoColours()));
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(ZR3ReadWrite, LoadAndSaveByPath) {
  TemporaryFolder folder;
  const std::string path = folder / "design.zr3";
  ASSERT_TRUE(Save(path.c_str(), TwoColours()));
  // Load hands over ownership of an IDesign, and the cast to CSimpleDesign is needed to get at the
  // stitches.
  const std::unique_ptr<IDesign> loaded = Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(static_cast<CSimpleDesign&>(*loaded).Stitches(), TwoColours().Stitches());

  EXPECT_FALSE(Save(path.c_str(), CSimpleDesign()));
  EXPECT_NE(Load(path.c_str()), nullptr);  // still the file saved before
  EXPECT_FALSE(Save((folder / "missing/design.zr3").c_str(), TwoColours()));
  EXPECT_EQ(Load((folder / "missing.zr3").c_str()), nullptr);

  // A file that reads only with a warning is not loaded.
  const Bytes warned = Testing::Zr3::File({Testing::Zr3::Raw(9), Testing::Zr3::Design({Testing::Zr3::SimpleBlock()})});
  { std::ofstream(folder / "warned.zr3", std::ios::binary).write(reinterpret_cast<const char*>(warned.data()),
                                                                  static_cast<std::streamsize>(warned.size())); }
  EXPECT_EQ(Load((folder / "warned.zr3").c_str()), nullptr);
}

}  // namespace zr3_read_write_test
