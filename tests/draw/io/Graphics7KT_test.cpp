/*
 * Tests saving and loading of 7KT drawings, mostly in memory: helpers build a small drawing, save
 * it to bytes, and patch or assemble such bytes before loading them. The layout they rely on is a
 * 64-byte header, with the chunk offset in bytes 5 to 8 and the key index in byte 9, then
 * scrambled text, a version byte and the chunks. An offset of 0 marks a text-only file, and the
 * loader then draws from the text instead of from chunks. The last tests repeat the work through
 * checked streams, file paths and a Base64 decoder, where reading past the end is reported
 * differently.
 */
#include "draw/io/Graphics7KT.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "draw/CardinalPath.h"
#include "draw/ChunkBytes.h"
#include "draw/ChunkIO.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"
#include "draw/io/CheckedReadStreams.h"
#include "draw/io/ImportTestSupport.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/TextEncoding.h"

namespace graphics7_kt_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using DrawTest::Bytes;
using DrawTest::Cat;
using DrawTest::Chunk;
using ImportTest::PointsOf;
using ImportTest::PointsOfChildren;

namespace {

const std::string kMakerText = "This design is created by ZOLT-authorized software";

// The size matters beyond the round trip: the load filter test expects a move by half of it,
// (-600, -400).
CVectorDrawingDocProperties Properties() {
  CVectorDrawingDocProperties p;
  p.m_documentType = CVectorDrawingDocProperties::WorkArea;
  p.m_width = 1200;
  p.m_height = 800;
  p.m_notes1 = L"first note";
  p.m_notes2 = L"second";
  return p;
}

// Gives a path from (x, 0) to (x + 10, 10), so a test can tell paths apart by their points: 500
// shows up as "(500,0) (510,10)".
std::shared_ptr<CCardinalPath> Cardinal(int x) {
  std::shared_ptr<CCardinalPath> path = MakeCardinalPath();
  const CommonTypes::PointI points[2] = {{x, 0}, {x + 10, 10}};
  const int types[2] = {1, 1};
  path->AddCurve(points, types, 2);
  return path;
}

// Child 0 is a path and child 1 a group of two paths. Tests index the children in this order and
// count five nodes, the root included.
std::unique_ptr<CRoot> Drawing() {
  auto root = std::make_unique<CRoot>();
  root->ChildAdd(std::shared_ptr<CNode>(Cardinal(0)));
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(std::shared_ptr<CNode>(Cardinal(50)));
  group->ChildAdd(std::shared_ptr<CNode>(Cardinal(60)));
  root->ChildAdd(group);
  return root;
}

// Leaving out commands differs from passing an empty list: the first writes the default text
// "IN;\nEN;\n", the second writes no text. A failed save is recorded as a test failure, but the
// bytes written so far are still returned.
Bytes Saved(const CVectorDrawingDocProperties& props, const CNode* root, bool textOnly,
            optional<std::vector<std::string>> commands = {}) {
  Archivers::MemoryStreamRW<> out;
  EXPECT_EQ(Save7KTGraphics_New(out, props, root, textOnly, std::move(commands)), 0);
  return out.Bytes();
}

Load7KTGraphicsResult Loaded(const Bytes& bytes, const Load7KTGraphicsSettings& settings = {}) {
  Archivers::MemStreamReadFromBuf<> in(bytes.data(), bytes.size());
  return Load7KTGraphics(in, settings);
}

std::uint32_t OffsetOf(const Bytes& file) {
  // The offset is little-endian. The top byte is cast first because it would otherwise be promoted
  // to int, where a value of 128 or more shifted by 24 reaches the sign bit.
  return file[5] | file[6] << 8 | file[7] << 16 | static_cast<std::uint32_t>(file[8]) << 24;
}

// Bytes [64 + begin, 64 + end) of the file, unscrambled with key 0.
std::string Unscrambled(const Bytes& file, std::size_t begin, std::size_t end) {
  // Takes the text from its first byte even when begin is greater, since the scrambler's state
  // carries over from the bytes before. The front is cut off only after unscrambling.
  Bytes text(file.begin() + 64, file.begin() + 64 + static_cast<std::ptrdiff_t>(end));
  C7KTScrambler(0).Apply(text.data(), text.size());
  return std::string(text.begin() + static_cast<std::ptrdiff_t>(begin), text.end());
}

// A file of a header, a version byte and the given chunks.
Bytes ChunkedFile(std::initializer_list<Bytes> chunks, std::uint8_t keyIndex = 0) {
  Bytes file = Saved(CVectorDrawingDocProperties{}, nullptr, false, std::vector<std::string>{});
  // Keeps the header and the version byte at index 64 and drops the chunks the save wrote, so that
  // only the caller's chunks follow.
  file.resize(65);
  // Sets just the low byte of the offset; the upper three are already 0, since a file without text
  // has its version byte right after the header.
  file[5] = 64;
  file[9] = keyIndex;
  for (const Bytes& c : chunks) file.insert(file.end(), c.begin(), c.end());
  return file;
}

// Properties and notes are separate chunks, which lets a test reorder them or leave one out.
Bytes PropertiesChunk(const CVectorDrawingDocProperties& p) {
  return DrawTest::Written([&](DrawTest::Stream& s) { p.WriteChunk(s); });
}
Bytes NotesChunk(const CVectorDrawingDocProperties& p) {
  return DrawTest::Written([&](DrawTest::Stream& s) { p.WriteNotesChunk(s); });
}

// A node stored under a chunk type no reader knows.
class UnknownNode : public CNode {
 public:
  void WriteChunk(IArchiverStream& stream) const override {
    // The frame gives the payload a length, so a reader that does not know type 999 can still step
    // over the four bytes to the next chunk.
    Chunks::WriteChunkFrame(stream, {999, 0}, [&] { Chunks::WriteU32(stream, 7); });
  }
  std::uint32_t ReadChunk(IArchiverStream&, INodeReadInspector*) override { return 0; }
  std::unique_ptr<CNode> Clone() const override { return std::make_unique<UnknownNode>(); }
  bool IsPathNode() const override { return false; }
};

// Logs each callback as one string in order of arrival, so a test can compare the whole sequence
// at once.
struct Inspector : I7KTReadInspector {
  std::vector<std::string> calls;
  void OnChunkHeader(std::uint16_t type, std::uint16_t version) override {
    calls.push_back("chunk " + std::to_string(type) + "." + std::to_string(version));
  }
  void OnTextContent() override { calls.push_back("text"); }
  // The signed char is promoted to int here, so the log shows a number such as "key 3" and not a
  // character.
  void OnKeyIndex(signed char k) override { calls.push_back("key " + std::to_string(k)); }
  void OnChunkContent(int k) override { calls.push_back("chunks " + std::to_string(k)); }
  void OnPropertiesChunk(std::uint16_t v) override { calls.push_back("properties " + std::to_string(v)); }
  void OnNotesChunk(std::uint16_t v) override { calls.push_back("notes " + std::to_string(v)); }
  void OnRootChunk(std::uint16_t v) override { calls.push_back("root " + std::to_string(v)); }
};

// A scratch folder removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string;
    // afterwards it holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "fyx-7kt-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path = pattern;
  }
  ~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::wstring Wide(const std::string& name) const { return Utf8ToUtf16((path / name).string()); }
  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

}  // namespace

TEST(Graphics7KT, ScramblingTwiceGivesTheTextBack) {
  const std::string text = "IN;\nSP1;\nPU0,0;\nPD400,400;\nEN;\n with a tail longer than one key";
  // Index 14 is the highest one the loader accepts, as HeaderChecks shows.
  for (unsigned key : {0u, 7u, 14u}) {
    Bytes bytes(text.begin(), text.end());
    C7KTScrambler(key).Apply(bytes.data(), bytes.size());
    EXPECT_NE(std::string(bytes.begin(), bytes.end()), text);
    // The state runs on across calls: two halves scramble as the whole does.
    Bytes halves(text.begin(), text.end());
    C7KTScrambler split(key);
    split.Apply(halves.data(), 5);
    split.Apply(halves.data() + 5, halves.size() - 5);
    EXPECT_EQ(halves, bytes);
    // Undoing needs a new scrambler started at the same key, because a used one would go on from
    // its later state.
    C7KTScrambler(key).Apply(bytes.data(), bytes.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
  }
}

TEST(Graphics7KT, FileWithoutCommandsLayout) {
  const auto root = Drawing();
  const CVectorDrawingDocProperties props = Properties();
  const Bytes file = Saved(props, root.get(), false);
  // Stops the test before the slices below could run past the end: 64 header bytes, 8 of text and
  // the version byte make 73.
  ASSERT_GE(file.size(), 73u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "%7kt%");
  // 64 + 8, the header and the default text, so the offset points at the version byte.
  EXPECT_EQ(OffsetOf(file), 72u);
  EXPECT_EQ(file[9], 0);
  EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 14), Bytes(4, 0));
  // The text is 50 characters long and fills the header exactly from byte 14 to byte 63.
  EXPECT_EQ(std::string(file.begin() + 14, file.begin() + 64), kMakerText);
  EXPECT_EQ(Unscrambled(file, 0, 8), "IN;\nEN;\n");
  // The leading 0 is the version byte. The chunks follow unscrambled, in the order properties,
  // notes, root.
  EXPECT_EQ(Bytes(file.begin() + 72, file.end()),
            Cat({{0}, PropertiesChunk(props), NotesChunk(props), DrawTest::ChunkOf(*root)}));

  // The shorter function must write the same bytes as the full one does without commands and with
  // textOnly off.
  Archivers::MemoryStreamRW<> viaWrapper;
  EXPECT_EQ(Save7KTGraphics(viaWrapper, props, root.get()), 0);
  EXPECT_EQ(viaWrapper.Bytes(), file);
}

TEST(Graphics7KT, CommandsGetALineFeedUnlessTheyEndWithALineEnd) {
  const Bytes file = Saved({}, nullptr, true, std::vector<std::string>{"IN;", "", "A\r", "B\n", "EN;"});
  EXPECT_EQ(OffsetOf(file), 0u);
  // "IN;" and "EN;" gain a line feed (4 bytes each), the empty command becomes a lone line feed,
  // and "A\r" and "B\n" stay as they are: 4 + 1 + 2 + 2 + 4 = 13 bytes.
  EXPECT_EQ(Unscrambled(file, 0, 13), "IN;\n\nA\rB\nEN;\n");
  EXPECT_EQ(file[64 + 13], 0);  // the version byte
  // No commands at all: no text.
  const Bytes none = Saved({}, nullptr, false, std::vector<std::string>{});
  EXPECT_EQ(OffsetOf(none), 64u);
}

TEST(Graphics7KT, ChunkedFileReadsBack) {
  const auto root = Drawing();
  const Bytes file = Saved(Properties(), root.get(), false);
  Load7KTGraphicsSettings settings;
  const Load7KTGraphicsResult r = Loaded(file, settings);
  EXPECT_EQ(r.status, 0u);
  // Content is 2 when the drawing came from chunks and 1 for text; it stays 0 when a read past the
  // end stops the load, as in PathForms.
  EXPECT_EQ(r.content, 2u);
  EXPECT_TRUE(r.propertiesRead);
  EXPECT_EQ(r.properties.m_documentType, CVectorDrawingDocProperties::WorkArea);
  EXPECT_EQ(r.properties.m_width, 1200u);
  EXPECT_EQ(r.properties.m_height, 800u);
  EXPECT_EQ(r.properties.m_notes1, L"first note");
  EXPECT_EQ(r.properties.m_notes2, L"second");
  ASSERT_NE(r.root, nullptr);
  // Comparing the serialized trees covers everything a chunk stores, nested nodes included.
  EXPECT_EQ(DrawTest::ChunkOf(*r.root), DrawTest::ChunkOf(*root));
}

TEST(Graphics7KT, NewUuidsForEveryNode) {
  const auto root = Drawing();
  const Bytes file = Saved(Properties(), root.get(), false);
  Load7KTGraphicsSettings settings;
  settings.newUuids = true;
  const Load7KTGraphicsResult r = Loaded(file, settings);
  ASSERT_EQ(r.status, 0u);
  std::set<UUID> before;
  for (const CNode& n : NodeRangeC(*root)) before.insert(n.GetUuid());
  unsigned count = 0;
  for (const CNode& n : NodeRangeC(*r.root)) {
    EXPECT_EQ(before.count(n.GetUuid()), 0u);
    ++count;
  }
  // Proves that the loop above met the whole tree: the root, its path, its group and the group's
  // two paths.
  EXPECT_EQ(count, 5u);
}

TEST(Graphics7KT, LoadFilterMovesByHalfTheHoopAndConvertsPaths) {
  const auto root = Drawing();
  Load7KTGraphicsSettings settings;
  settings.loadFilter = 1;
  const Load7KTGraphicsResult r = Loaded(Saved(Properties(), root.get(), false), settings);
  ASSERT_EQ(r.status, 0u);
  // Half of 1200 by 800, negated. Only the root's direct children get the move; nested nodes
  // follow through their parent.
  for (const auto& kid : r.root->GetKids()) EXPECT_EQ(kid->GetMatrix(), CMatrix3x3::MakeTranslation(-600, -400));
  for (const CNode& n : NodeRangeC(*r.root))
    if (n.IsPathNode()) {
      EXPECT_EQ(n.GetTypeName(), "KyvCurvePath");
    }
  // Nested nodes keep their own matrices.
  EXPECT_EQ(r.root->GetChild(1)->GetKids().front()->GetMatrix(), CMatrix3x3());

  // The move comes after a child's own transform: only its translation terms change.
  const auto scaled = Drawing();
  // The translation terms are the third and sixth values, so the move gives 10 - 600 = -590 and 20
  // - 400 = -380. Moving before scaling would give 2 * -600 + 10 = -1190 instead.
  scaled->GetChild(0)->SetMatrix(CMatrix3x3({2, 0, 10, 0, 3, 20, 0, 0, 1}));
  const Load7KTGraphicsResult moved = Loaded(Saved(Properties(), scaled.get(), false), settings);
  ASSERT_EQ(moved.status, 0u);
  EXPECT_EQ(moved.root->GetChild(0)->GetMatrix(), CMatrix3x3({2, 0, -590, 0, 3, -380, 0, 0, 1}));

  // Half of a zero size is no move at all, so the matrices stay identity, yet the paths are still
  // converted.
  CVectorDrawingDocProperties empty;
  empty.m_width = 0;
  empty.m_height = 0;
  const Load7KTGraphicsResult still = Loaded(Saved(empty, root.get(), false), settings);
  ASSERT_EQ(still.status, 0u);
  for (const auto& kid : still.root->GetKids()) EXPECT_EQ(kid->GetMatrix(), CMatrix3x3());
  EXPECT_EQ(still.root->GetChild(0)->GetTypeName(), "KyvCurvePath");

  // Without the filter nothing moves and cardinal paths stay.
  const Load7KTGraphicsResult plain = Loaded(Saved(Properties(), root.get(), false));
  EXPECT_EQ(plain.root->GetChild(0)->GetTypeName(), "CardinalPath");
  EXPECT_EQ(plain.root->GetChild(0)->GetMatrix(), CMatrix3x3());
}

TEST(Graphics7KT, TextOnlyFiles) {
  const Bytes file = Saved(Properties(), Drawing().get(), true,
                           std::vector<std::string>{"IN;", "SP1;", "PU0,0;", "PD400,400;", "EN;"});
  EXPECT_EQ(OffsetOf(file), 0u);

  // Refusal still reports content 1, so a caller can tell that the file held text only.
  Load7KTGraphicsSettings reject;
  reject.rejectTextOnly = true;
  const Load7KTGraphicsResult refused = Loaded(file, reject);
  EXPECT_EQ(refused.status, 4u);
  EXPECT_EQ(refused.content, 1u);
  EXPECT_EQ(refused.root, nullptr);

  Load7KTGraphicsSettings settings;
  settings.hpglLine.m_width = 9;
  const Load7KTGraphicsResult r = Loaded(file, settings);
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.content, 1u);
  EXPECT_FALSE(r.propertiesRead);
  // The properties passed to the save had a width of 1200, but a text-only file does not carry
  // them, so the result keeps 1000.
  EXPECT_EQ(r.properties.m_width, 1000u);
  ASSERT_NE(r.root, nullptr);
  // The text's coordinates are divided by 4 and y is flipped: 400,400 becomes (100,-100).
  EXPECT_EQ(PointsOfChildren(*r.root), std::vector<std::string>{"(0,0) (100,-100)"});
  EXPECT_EQ(dynamic_cast<const CPathBase&>(*r.root->GetChild(0)).GetLine().m_width, 9);

  // Text that does not begin with IN;, and text without a path.
  EXPECT_EQ(Loaded(Saved({}, nullptr, true, std::vector<std::string>{"IP;", "EN;"})).status, 2u);
  // The default text begins properly but draws nothing, hence 4. The empty list below has no "IN;"
  // to begin with, hence 2.
  EXPECT_EQ(Loaded(Saved({}, nullptr, true)).status, 4u);
  EXPECT_EQ(Loaded(Saved({}, nullptr, true, std::vector<std::string>{})).status, 2u);
}

TEST(Graphics7KT, EndMarkerAcrossTwoBlocksIsFound) {
  // The line feed before "EN;" is the last byte of one 2048-byte block or the first of
  // the next; a command after the marker would make the text fail if it were parsed.
  for (std::size_t markerAt : {2044u, 2045u, 2046u, 2047u, 2048u}) {
    std::vector<std::string> commands = {"IN;", "PU0,0;", "PD400,400;"};
    // Bytes of the three commands so far, each with its line feed.
    std::size_t length = 4 + 7 + 11;
    // Fills with four-byte "IP;" lines until 37 to 40 bytes remain, which leaves room for the "WD
    // " line and keeps the unsigned subtraction below from wrapping.
    while (markerAt - length > 40) {
      commands.push_back("IP;");
      length += 4;
    }
    // Sized so that its line feed lands exactly at markerAt. For 2044 the fill stops at length
    // 2006, and 3 + 35 characters put the line feed at 2006 + 38 = 2044.
    commands.push_back("WD " + std::string(markerAt + 1 - length - 4, 'x'));
    commands.push_back("EN;");
    commands.push_back("SP;");
    const Bytes file = Saved({}, nullptr, true, commands);
    const Load7KTGraphicsResult r = Loaded(file);
    EXPECT_EQ(r.status, 0u) << markerAt;
    // Confirms that the padding put the marker where the case wants it.
    EXPECT_EQ(Unscrambled(file, markerAt, markerAt + 5), "\nEN;\n");
  }
}

TEST(Graphics7KT, CarriageReturnMarkerEndsTheTextToo) {
  // The command ending in a carriage return gets no line feed, so "EN;" comes right after "\r".
  // The "SP;" behind the marker must not be parsed.
  const Bytes file = Saved({}, nullptr, true, std::vector<std::string>{"IN;", "PU0,0;", "PD8,8\r", "EN;", "SP;"});
  const Load7KTGraphicsResult r = Loaded(file);
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(PointsOfChildren(*r.root), std::vector<std::string>{"(0,0) (2,-2)"});
}

TEST(Graphics7KT, HeaderChecks) {
  const Bytes good = Saved(Properties(), Drawing().get(), false);
  struct Case {
    const char* what;
    Bytes file;
    std::uint32_t status;
  };
  Bytes wrongMagic = good;
  wrongMagic[1] = 'K';
  Bytes key15 = good;
  key15[9] = 15;
  Bytes key14 = good;
  // The text was scrambled with key 0, yet the file still loads with another valid index, because
  // its drawing comes from the unscrambled chunks.
  key14[9] = 14;
  Bytes key200 = good;
  // As a signed char, the type OnKeyIndex takes, 200 is -56.
  key200[9] = 200;
  Bytes junkInHeader = good;
  // Overwrites the zero bytes and the maker text; the loader must not depend on either.
  for (std::size_t i = 10; i < 64; ++i) junkInHeader[i] = static_cast<std::uint8_t>(i * 7);
  Bytes newer = good;
  newer[72] = 1;
  // The first row is one byte short of a header. The last one ends at byte 72, just where the
  // offset says the version byte is.
  const Case cases[] = {
      {"short", Bytes(good.begin(), good.begin() + 63), 2},
      {"magic", wrongMagic, 2},
      {"key 15", key15, 2},
      {"key 200", key200, 2},
      {"key 14", key14, 0},
      {"junk", junkInHeader, 0},
      {"version", newer, 3},
      {"no version byte", Bytes(good.begin(), good.begin() + 72), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Loaded(c.file).status, c.status) << c.what;
}

TEST(Graphics7KT, ChunkSection) {
  const CVectorDrawingDocProperties props = Properties();
  CVectorDrawingDocProperties other;
  other.m_notes1 = L"ignored";
  const auto first = Drawing();
  CRoot second;
  second.ChildAdd(std::shared_ptr<CNode>(Cardinal(500)));
  const Bytes root1 = DrawTest::ChunkOf(*first);
  const Bytes root2 = DrawTest::ChunkOf(second);
  // A root chunk with version 1 and no payload; the saved roots have version 0.
  const Bytes badRoot = Chunk(257, 1, {});

  // Notes apply whatever the order.
  const Load7KTGraphicsResult notesFirst = Loaded(ChunkedFile({NotesChunk(props), PropertiesChunk(other), root1}));
  EXPECT_EQ(notesFirst.status, 0u);
  EXPECT_EQ(notesFirst.properties.m_notes1, L"first note");
  // A second good root wins; a bad one is dropped.
  const Load7KTGraphicsResult twice = Loaded(ChunkedFile({PropertiesChunk(props), root1, root2}));
  ASSERT_EQ(twice.status, 0u);
  EXPECT_EQ(PointsOfChildren(*twice.root), std::vector<std::string>{"(500,0) (510,10)"});
  const Load7KTGraphicsResult badSecond = Loaded(ChunkedFile({PropertiesChunk(props), badRoot, root1}));
  EXPECT_EQ(badSecond.status, 0u);
  // The path and the group of the good root that came after the bad one.
  EXPECT_EQ(badSecond.root->GetKids().size(), 2u);
  // The last root chunk's answer is the status.
  const Load7KTGraphicsResult badLast = Loaded(ChunkedFile({PropertiesChunk(props), root1, badRoot}));
  EXPECT_EQ(badLast.status, 2u);
  EXPECT_EQ(badLast.content, 2u);
  // Unknown chunks are skipped; one of length 0 ends the chunks.
  EXPECT_EQ(Loaded(ChunkedFile({Chunk(77, 0, {1, 2, 3}), PropertiesChunk(props), root1})).status, 0u);
  // The eight bytes are a bare header of type 77, version 0 and length 0. Reading stops there, so
  // the root behind it is not loaded.
  const Load7KTGraphicsResult stopped =
      Loaded(ChunkedFile({PropertiesChunk(props), Bytes{77, 0, 0, 0, 0, 0, 0, 0}, root1}));
  EXPECT_EQ(stopped.status, 2u);
  EXPECT_EQ(stopped.root, nullptr);
  // No properties, or no root.
  EXPECT_EQ(Loaded(ChunkedFile({root1})).status, 2u);
  const Load7KTGraphicsResult noRoot = Loaded(ChunkedFile({PropertiesChunk(props)}));
  EXPECT_EQ(noRoot.status, 2u);
  EXPECT_EQ(noRoot.content, 2u);
  // The properties chunk was present, but propertiesRead stays false when no root comes with it.
  EXPECT_FALSE(noRoot.propertiesRead);
  // A properties chunk of a newer version is stepped over.
  EXPECT_EQ(Loaded(ChunkedFile({Chunk(1, 5, {9, 9, 9}), PropertiesChunk(props), root1})).status, 0u);
  // Trailing bytes too few for a chunk header end the chunks.
  EXPECT_EQ(Loaded(Cat({ChunkedFile({PropertiesChunk(props), root1}), Bytes{1, 2, 3}})).status, 0u);
  // A damaged drawing has a code of its own: the node readers' would read as "newer
  // version" or "no drawing".
  const auto spoilt = Drawing();
  // GetMatrix gives access to the node's own matrix, so the NaN reaches the written chunk and the
  // loader has to turn the drawing down.
  spoilt->GetChild(0)->GetMatrix()[0] = std::nanf("");
  const Load7KTGraphicsResult damaged = Loaded(ChunkedFile({PropertiesChunk(props), DrawTest::ChunkOf(*spoilt)}));
  EXPECT_EQ(damaged.status, static_cast<std::uint32_t>(k7KTBadDrawing));
  EXPECT_EQ(damaged.root, nullptr);
}

TEST(Graphics7KT, SkippedNodesCleanseSingleChildGroups) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(std::shared_ptr<CNode>(Cardinal(5)));
  group->ChildAdd(std::make_shared<UnknownNode>());
  root.ChildAdd(group);
  const Load7KTGraphicsResult r = Loaded(ChunkedFile({PropertiesChunk(Properties()), DrawTest::ChunkOf(root)}));
  // The skip is reported through the status while a root is still returned, so a caller must not
  // take this status for a failed load.
  EXPECT_EQ(r.status, Chunks::kNoteSkipped);
  ASSERT_NE(r.root, nullptr);
  ASSERT_EQ(r.root->GetKids().size(), 1u);
  // Dropping the unknown node leaves the group with one child, so the path takes the group's place
  // under the root.
  EXPECT_EQ(r.root->GetChild(0)->GetTypeName(), "CardinalPath");
}

// A group that the unwrapping after a skipped chunk cannot dissolve, since the product of
// its transform and its path's is not finite: it stays, and the drawing saves to a file
// that loads again.
TEST(Graphics7KT, AGroupWhoseProductIsNotFiniteStaysAfterASkippedChunk) {
  // Two such scales multiply to 1e40, beyond the largest float of about 3.4e38, so the product
  // becomes infinite.
  const CMatrix3x3 huge = CMatrix3x3::MakeScale(1e20f, 1e20f, 0, 0);
  CRoot root;
  auto group = std::make_shared<CGroup>();
  std::shared_ptr<CCardinalPath> path = Cardinal(5);
  path->SetMatrix(huge);
  group->ChildAdd(std::shared_ptr<CNode>(path));
  group->ChildAdd(std::make_shared<UnknownNode>());
  group->SetMatrix(huge);
  root.ChildAdd(group);
  const Load7KTGraphicsResult r = Loaded(ChunkedFile({PropertiesChunk(Properties()), DrawTest::ChunkOf(root)}));
  ASSERT_EQ(r.status, Chunks::kNoteSkipped);
  ASSERT_NE(r.root, nullptr);
  ASSERT_EQ(r.root->GetKids().size(), 1u);
  const CNode& kept = *r.root->GetChild(0);
  EXPECT_EQ(kept.GetTypeName(), "Group");
  ASSERT_EQ(kept.GetKids().size(), 1u);
  // The path keeps its own matrix: giving up on the unwrapping must leave nothing half applied.
  EXPECT_EQ(kept.GetKids().front()->GetMatrix(), huge);

  const Load7KTGraphicsResult again = Loaded(Saved(Properties(), r.root.get(), false));
  // The unknown node was not saved again, so this load has nothing to skip and the status is 0.
  EXPECT_EQ(again.status, 0u);
  ASSERT_NE(again.root, nullptr);
  EXPECT_EQ(again.root->GetKids().size(), 1u);
}

TEST(Graphics7KT, InspectorHearsWhatTheReaderMeets) {
  CRoot root;
  root.ChildAdd(std::shared_ptr<CNode>(Cardinal(0)));
  Inspector chunked;
  Load7KTGraphicsSettings settings;
  settings.inspector = &chunked;
  Bytes file = Saved(Properties(), &root, false);
  // Only the index in the header changes; it must reach OnKeyIndex although the text is not needed
  // for the drawing.
  file[9] = 3;
  EXPECT_EQ(Loaded(file, settings).status, 0u);
  // Properties and notes have callbacks of their own, while the root (257) and its path (272) are
  // announced by chunk header. "root 0" comes last, after the root's children.
  EXPECT_EQ(chunked.calls, (std::vector<std::string>{"key 3", "chunks 0", "properties 0", "notes 0", "chunk 257.0",
                                                      "chunk 272.1", "root 0"}));
  Inspector text;
  settings.inspector = &text;
  EXPECT_EQ(Loaded(Saved({}, nullptr, true), settings).status, 4u);
  EXPECT_EQ(text.calls, (std::vector<std::string>{"key 0", "text"}));
}

TEST(Graphics7KT, CheckedStreams) {
  const Bytes bytes = {1, 2, 3};
  CheckedMemReadFromBufferStream mem(bytes.data(), bytes.size());
  std::uint8_t buffer[4];
  EXPECT_EQ(mem.Read(buffer, 2), 2u);
  EXPECT_FALSE(mem.IsEOF());
  try {
    // One byte is left and two are asked for: the stream throws instead of returning a short
    // count.
    mem.Read(buffer, 2);
    FAIL();
  } catch (const CheckedReadStreamException& e) {
    EXPECT_STREQ(e.what(), "CheckedMemReadFromBufferStream::Read(..) read past end of file.");
  }
  EXPECT_TRUE(mem.IsEOF());
  // The position just behind the last byte is allowed; 4 is the first one refused.
  mem.SetPos(3);
  try {
    mem.SetPos(4);
    FAIL();
  } catch (const CheckedReadStreamException& e) {
    EXPECT_STREQ(e.what(), "CheckedMemReadFromBufferStream::SetPos(..) moved past end of file.");
  }

  TempDir dir;
  dir.Write("three", bytes);
  CheckedFileReadStream file(std::fopen((dir.path / "three").c_str(), "rb"));
  EXPECT_EQ(file.Read(buffer, 3), 3u);
  // True as soon as the last byte is read, unlike C's feof, which needs a read to fail first.
  // Moving back clears it.
  EXPECT_TRUE(file.IsEOF());
  file.SetPos(1);
  EXPECT_FALSE(file.IsEOF());
  EXPECT_EQ(file.Read(buffer, 2), 2u);
  // The byte at index 1, which shows that the read started at the position set above.
  EXPECT_EQ(buffer[0], 2);
  try {
    file.Read(buffer, 1);
    FAIL();
  } catch (const CheckedReadStreamException& e) {
    EXPECT_STREQ(e.what(), "Read past end of file during CheckedFileReadStream::Read(..)");
  }
  // A null handle is accepted on construction, and the error comes at first use.
  CheckedFileReadStream none(nullptr);
  EXPECT_THROW(none.SetPos(0), std::invalid_argument);
}

TEST(Graphics7KT, PathForms) {
  TempDir dir;
  const auto root = Drawing();
  const std::wstring path = dir.Wide("drawing.7kt");
  ASSERT_EQ(Save7KTGraphics(path.c_str(), Properties(), root.get()), 0);
  const Load7KTGraphicsResult r = Load7KTGraphics(path.c_str(), {});
  EXPECT_EQ(r.status, 0u);
  ASSERT_NE(r.root, nullptr);
  EXPECT_EQ(DrawTest::ChunkOf(*r.root), DrawTest::ChunkOf(*root));

  // A file that cannot be opened gives status 1, not an exception.
  EXPECT_EQ(Load7KTGraphics(dir.Wide("missing.7kt").c_str(), {}).status, 1u);
  EXPECT_EQ(Save7KTGraphics_New(dir.Wide("no/such/folder.7kt").c_str(), Properties(), root.get()), 1);
  // Short writes are reported.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(Save7KTGraphics(L"/dev/full", Properties(), root.get()), 1);
  }

  // A read past the end.
  Bytes cut = Saved(Properties(), root.get(), false);
  // Byte 7 is the third byte of the offset, so 72 becomes 72 + 0x100000 = 1048648.
  cut[7] = 0x10;  // the chunks beyond the end
  dir.Write("cut.7kt", cut);
  const Load7KTGraphicsResult past = Load7KTGraphics(dir.Wide("cut.7kt").c_str(), {});
  // The path form turns the checked stream's exception into status 7.
  EXPECT_EQ(past.status, 7u);
  EXPECT_EQ(past.content, 0u);
  EXPECT_EQ(past.root, nullptr);

  // A small text-only file reads through the checked stream.
  dir.Write("text.7kt", Saved({}, nullptr, true, std::vector<std::string>{"IN;", "PU0,0;", "PD4,4;", "EN;"}));
  const Load7KTGraphicsResult text = Load7KTGraphics(dir.Wide("text.7kt").c_str(), {});
  EXPECT_EQ(text.status, 0u);
  EXPECT_EQ(text.content, 1u);
}

TEST(Graphics7KT, Base64Form) {
  const Bytes file = Saved(Properties(), Drawing().get(), false);
  // A stand-in decoder: the "text" is the bytes themselves.
  const auto decode = [](const std::string& text) { return std::vector<unsigned char>(text.begin(), text.end()); };
  const Load7KTGraphicsResult r = Load7KTGraphics(Base64_7KT{std::string(file.begin(), file.end())}, {}, decode);
  EXPECT_EQ(r.status, 0u);
  // A null decoder becomes an empty std::function, and calling that throws bad_function_call.
  EXPECT_THROW(Load7KTGraphics(Base64_7KT{"x"}, {}, nullptr), std::bad_function_call);
  Bytes cut = file;
  cut[7] = 0x10;
  // Here the exception reaches the caller, whereas the path form answers the same damage with a
  // status.
  EXPECT_THROW(Load7KTGraphics(Base64_7KT{std::string(cut.begin(), cut.end())}, {}, decode),
               CheckedReadStreamException);
}

}  // namespace graphics7_kt_test
