/*
 * Checks how a record of document properties is packed into chunks, read back, and fitted to a
 * design. A chunk starts with an eight-byte header holding a type, a version and a length that
 * counts the header itself; the main record is type 1 and the notes are type 2. Round-trip tests
 * turn a filled record into bytes with ChunkOf or NotesOf, rewind them with StreamOf, read them
 * into another record and compare. Refusal tests use the same comparison to show that a failed
 * read or fit leaves the target record as it was.
 */
#include "draw/VectorDrawingDocProperties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "draw/ChunkBytes.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/Root.h"
#include "draw/TestBytes.h"

namespace vector_drawing_doc_properties_test {

using namespace KyvSoftware::RorodIdev;
using DrawTest::Bytes;
using DrawTest::Stream;
using DrawTest::Cat;
using DrawTest::Written;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;
using Props = CVectorDrawingDocProperties;

namespace {

Bytes ChunkOf(const Props& p) {
  return Written([&](Stream& s) { p.WriteChunk(s); });
}
Bytes NotesOf(const Props& p) {
  return Written([&](Stream& s) { p.WriteNotesChunk(s); });
}

// The position must go back to 0 after writing, since the reads start at the current position. An
// empty input skips the write and gives a stream of size 0.
Stream StreamOf(const Bytes& bytes) {
  Stream s;
  if (!bytes.empty()) s.Write(bytes.data(), bytes.size());
  s.SetPos(0);
  return s;
}

// A rotated hoop: stored as 1300 x 1000 with rotated = 1, it counts as 1000 x 1300. The values
// 0xFFFFFFFF, 0x80000000 and 0x7FFFFFFF sit at the edges of 32 bits, so a lost top bit or a wrong
// sign extension would show in a round trip.
Props HoopProps() {
  Props p;
  p.m_documentType = Props::HoopDocument;
  DocumentHoop hoop;
  const std::wstring name = L"Large hoop";
  std::copy(name.begin(), name.end(), hoop.name.begin());
  hoop.width = 1300;
  hoop.height = 1000;
  hoop.valueA1 = 0xFFFFFFFFu;
  hoop.valueA2 = 7;
  hoop.valueB1 = 1;
  hoop.valueB2 = 2;
  hoop.valueB3 = 300;
  hoop.valueB4 = 0x80000000u;
  hoop.rotated = 1;
  hoop.valueC1 = 9;
  hoop.valueC2 = 10;
  hoop.valueC3 = 11;
  hoop.valueC4 = 0x7FFFFFFFu;
  p.m_hoop = hoop;
  return p;
}

// The record form with the longest tail: two texts, one of them empty, then two values, a counted
// list of points and five more values. Negative numbers and both 32-bit limits make the sign
// handling visible, and distinct values show up a swap between neighbours.
Props ExtraProps() {
  Props p;
  p.m_documentType = Props::WorkAreaWithExtraData;
  p.m_width = 4000;
  p.m_height = 3000;
  p.m_extraText1 = L"first";
  p.m_extraText2 = L"";
  p.m_extraValue1 = -5;
  p.m_extraValue2 = std::numeric_limits<std::int32_t>::min();
  p.m_extraPoints = {{-1, 2}, {300, -4000}, {std::numeric_limits<std::int32_t>::max(), 0}};
  p.m_extraValue3 = 3;
  p.m_extraValue4 = -4;
  p.m_extraValue5 = 5;
  p.m_extraValue6 = -6;
  p.m_extraValue7 = 7;
  return p;
}

// Uses EXPECT rather than ASSERT, so one run reports each compared field that differs; the text in
// what names the case in a loop.
void ExpectSameRecord(const Props& a, const Props& b, const char* what) {
  EXPECT_EQ(a.m_hoop, b.m_hoop) << what;
  EXPECT_EQ(a.m_documentType, b.m_documentType) << what;
  EXPECT_EQ(a.m_width, b.m_width) << what;
  EXPECT_EQ(a.m_height, b.m_height) << what;
  EXPECT_EQ(a.m_extraText1, b.m_extraText1) << what;
  EXPECT_EQ(a.m_extraText2, b.m_extraText2) << what;
  EXPECT_EQ(a.m_extraValue1, b.m_extraValue1) << what;
  EXPECT_EQ(a.m_extraValue2, b.m_extraValue2) << what;
  EXPECT_EQ(a.m_extraPoints, b.m_extraPoints) << what;
  EXPECT_EQ(a.m_extraValue3, b.m_extraValue3) << what;
  EXPECT_EQ(a.m_extraValue7, b.m_extraValue7) << what;
  EXPECT_EQ(a.m_notes1, b.m_notes1) << what;
  EXPECT_EQ(a.m_notes2, b.m_notes2) << what;
}

// The line is centred on the outline, so the drawn bounds grow by half its width on each side:
// Square(105, 55, 190, 90, 10) covers 100 to 300 across and 50 to 150 down.
std::shared_ptr<CKyvCurvePath> Square(float x, float y, float w, float h, float line) {
  std::shared_ptr<CKyvCurvePath> p = MakeKyvCurvePath();
  const PointF pts[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  const int kinds[4] = {1, 1, 1, 1};
  p->AddCurve(pts, kinds, 4);
  p->GetLine().m_width = line;
  return p;
}

}  // namespace

TEST(DocProperties, WorkAreaChunkBytes) {
  Props p;
  p.m_documentType = Props::WorkArea;
  p.m_width = 2000;
  p.m_height = 1500;
  // The length 0x0D is 13: eight header bytes and five of body. Sizes are unsigned and packed
  // seven bits to a byte, low bits first, with the top bit set while more follow: D0 0F is 0x50 +
  // 15 * 128 = 2000, and DC 0B is 0x5C + 11 * 128 = 1500.
  EXPECT_EQ(ChunkOf(p), (Bytes{0x01, 0x00, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x01, 0xD0, 0x0F, 0xDC, 0x0B}));

  const Props fresh;
  EXPECT_EQ(fresh.m_documentType, Props::DefaultWorkArea);
  EXPECT_EQ(fresh.GetHoopSize(), (SizeI{1000, 1000}));
  EXPECT_FALSE(fresh.m_hoop.has_value());
}

// Signed values are folded so that small magnitudes stay short: n >= 0 becomes 2n and n < 0
// becomes -2n - 1. So -64 becomes 127 and fits in one byte, while 64 becomes 128 and needs two.
TEST(DocProperties, SignedPackedIntegers) {
  struct Case {
    std::int64_t value;
    Bytes bytes;
  };
  const Case cases[] = {
      {0, {0x00}},
      {-1, {0x01}},
      {1, {0x02}},
      {-64, {0x7F}},
      {64, {0x80, 0x01}},
      {std::numeric_limits<std::int32_t>::min(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {std::numeric_limits<std::int64_t>::min(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written([&](Stream& s) { Chunks::WritePackedSInteger(s, c.value); }), c.bytes) << c.value;
    Stream s = StreamOf(c.bytes);
    // Starts from a value that no case uses, so a read that succeeds without storing its result is
    // caught.
    std::int64_t v = 12345;
    ASSERT_TRUE(Chunks::TryReadPackedSInteger(s, v)) << c.value;
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(s.GetPos(), c.bytes.size());
  }
  // Three ways to fail: no byte at all, a byte that promises another one which never comes, and
  // eleven continuing bytes, one more than the ten a 64-bit value can take.
  for (const Bytes& bad : {Bytes{}, Bytes{0x80}, Bytes(11, 0xFF)}) {
    Stream s = StreamOf(bad);
    std::int64_t v = 0;
    EXPECT_FALSE(Chunks::TryReadPackedSInteger(s, v)) << bad.size();
  }
}

TEST(DocProperties, RotatedHoopSizesTheChunkAndRoundTrips) {
  const Props p = HoopProps();
  EXPECT_EQ(p.GetHoopSize(), (SizeI{1000, 1300}));
  EXPECT_EQ(CentreOfDocProps(p), (PointF{500, 650}));
  const Bytes bytes = ChunkOf(p);
  ASSERT_GT(bytes.size(), 13u);
  // The body opens with type 0 and then the size after rotation: E8 07 is 0x68 + 7 * 128 = 1000
  // and 94 0A is 0x14 + 10 * 128 = 1300.
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 13), (Bytes{0x00, 0xE8, 0x07, 0x94, 0x0A}));

  Props read;
  // The extra byte 0xAB lies behind the chunk. The read must stop at the chunk's end and leave
  // that byte for whatever reads next.
  Stream s = StreamOf(Cat({bytes, {0xAB}}));
  ASSERT_TRUE(read.ReadChunk(s));
  EXPECT_EQ(s.GetPos(), bytes.size());
  ExpectSameRecord(read, p, "hoop");
  EXPECT_EQ(read.m_width, 1000u);  // W and H are not stored for a hoop document
}

TEST(DocProperties, HoopDocumentWithoutHoopWritesTheStoredValues) {
  Props p;
  p.m_documentType = Props::HoopDocument;
  p.m_width = 640;
  p.m_height = 480;
  EXPECT_EQ(p.GetHoopSize(), (SizeI{640, 480}));
  EXPECT_EQ(CentreOfDocProps(p), (PointF{320, 240}));

  Props read;
  // 11 and 22 differ from the 640 and 480 written in the chunk, so finding them unchanged shows
  // that reading a hoop document does not take its W and H into the stored sizes. The missing hoop
  // comes back as a default one, not as an absent one.
  read.m_width = 11;
  read.m_height = 22;
  Stream s = StreamOf(ChunkOf(p));
  ASSERT_TRUE(read.ReadChunk(s));
  ASSERT_TRUE(read.m_hoop.has_value());
  EXPECT_EQ(*read.m_hoop, DocumentHoop());
  EXPECT_EQ(read.m_width, 11u);
  EXPECT_EQ(read.m_height, 22u);
}

TEST(DocProperties, HoopNamesKeepTheirFirst160Characters) {
  // A hand-made hoop record with a name of 200 units and thirteen zero values.
  Bytes body{0x00, 0x0A, 0x0A, 200, 0x00};
  for (int i = 0; i < 200; ++i) body.insert(body.end(), {static_cast<std::uint8_t>('a' + i % 26), 0x00});
  // One zero byte each for width, height, the two A values, four B values, rotated and four C
  // values: 13 in all.
  body.insert(body.end(), 13, 0x00);
  Props read;
  Stream s = StreamOf(DrawTest::Chunk(1, 0, body));
  ASSERT_TRUE(read.ReadChunk(s));
  ASSERT_TRUE(read.m_hoop.has_value());
  // Index 159 is the last place kept, and 159 % 26 is 3, so the letter there is 'd'.
  EXPECT_EQ(read.m_hoop->name[159], static_cast<wchar_t>('a' + 159 % 26));

  // The hoop's zero width and height make W and H one byte each, so the name count starts at 8 + 1
  // + 1 + 1 = 11. It is a 16-bit number, low byte first.
  const Bytes written = ChunkOf(read);
  EXPECT_EQ(written[11], 160);  // the name count after type, W and H
  EXPECT_EQ(written[12], 0);
}

TEST(DocProperties, ExtraRecordAndNotesRoundTrip) {
  Props p = ExtraProps();
  p.m_notes1 = L"notes \u00e9";
  // A surrogate pair given as two separate units, so the test does not depend on the width of
  // wchar_t.
  p.m_notes2 = std::wstring(1, static_cast<wchar_t>(0xD83D)) + static_cast<wchar_t>(0xDE00);
  Props read;
  // Both chunks lie in one stream, so the notes are found only if ReadChunk stops exactly at its
  // chunk's end.
  Stream s = StreamOf(Cat({ChunkOf(p), NotesOf(p)}));
  ASSERT_TRUE(read.ReadChunk(s));
  ASSERT_TRUE(read.ReadNotesChunk(s));
  EXPECT_EQ(s.GetPos(), s.GetSize());
  ExpectSameRecord(read, p, "extra");

  Props notes;
  notes.m_notes1 = L"ab";
  EXPECT_EQ(NotesOf(notes), (Bytes{0x02, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x02, 0x00, 'a', 0x00, 'b', 0x00,
                                   0x00, 0x00}));
}

TEST(DocProperties, TextsBeyond65535UnitsAreCut) {
  Props p;
  p.m_notes1 = std::wstring(70000, L'x');
  // These are 65536 units. A cut at 65535 would keep the first half of the pair alone, so the text
  // ends at 65534 instead.
  p.m_notes2 = std::wstring(65534, L'y') + static_cast<wchar_t>(0xD83D) + static_cast<wchar_t>(0xDE00);
  const Bytes bytes = NotesOf(p);
  EXPECT_EQ(bytes.size(), 8u + 2 + 2 * 65535 + 2 + 2 * 65534);
  Props read;
  Stream s = StreamOf(bytes);
  ASSERT_TRUE(read.ReadNotesChunk(s));
  EXPECT_EQ(read.m_notes1, std::wstring(65535, L'x'));
  EXPECT_EQ(read.m_notes2, std::wstring(65534, L'y'));  // the pair is not split

  Props extra = ExtraProps();
  extra.m_extraText1 = std::wstring(65536, L'z');
  Stream e = StreamOf(ChunkOf(extra));
  ASSERT_TRUE(read.ReadChunk(e));
  EXPECT_EQ(read.m_extraText1.size(), 65535u);
  // Points that come back intact show that the stored count matches the units written; otherwise
  // everything after the text would be read from the wrong place.
  EXPECT_EQ(read.m_extraPoints, extra.m_extraPoints);
}

TEST(DocProperties, NegativeSizesComeBack) {
  Props p = HoopProps();
  p.m_hoop->width = -5;
  p.m_hoop->rotated = 0;
  Props read;
  Stream s = StreamOf(ChunkOf(p));
  ASSERT_TRUE(read.ReadChunk(s));
  EXPECT_EQ(read.m_hoop->width, -5);
  EXPECT_EQ(read.m_hoop->valueA1, 0xFFFFFFFFu);

  // A width written as the ten-byte form of a 64-bit -1 is read as -1 as well.
  const Bytes body{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x05};
  Stream t = StreamOf(DrawTest::Chunk(1, 0, body));
  ASSERT_TRUE(read.ReadChunk(t));
  // The sizes are unsigned 32-bit, so only the low 32 bits of -1 remain. The height of 5 shows
  // that all ten bytes of the width were used up.
  EXPECT_EQ(read.m_width, 0xFFFFFFFFu);
  EXPECT_EQ(read.m_height, 5u);
}

TEST(DocProperties, OtherChunksAreRefusedWithTheRecordUnchanged) {
  const Props before = ExtraProps();
  const Bytes body = DrawTest::BodyOf(ChunkOf(before));
  struct Case {
    const char* what;
    Bytes bytes;
    std::uint64_t position;  // where the stream is left
  };
  // A refusal over the version, the type or the length comes once the header has been read, and
  // leaves the stream at 8 without skipping the body. With fewer than eight bytes, the stream ends
  // up at the end of what there was.
  const Case cases[] = {
      {"version 1", DrawTest::Chunk(1, 1, body), 8},
      {"notes type", DrawTest::Chunk(2, 0, body), 8},
      {"short header", {0x01, 0x00, 0x00}, 3},
      {"empty", {}, 0},
      {"length below the header", Cat({{0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00}, body}), 8},
  };
  for (const Case& c : cases) {
    Props p = before;
    Stream s = StreamOf(c.bytes);
    EXPECT_FALSE(p.ReadChunk(s)) << c.what;
    EXPECT_EQ(s.GetPos(), c.position) << c.what;
    ExpectSameRecord(p, before, c.what);
  }
  Props p;
  Stream s = StreamOf(DrawTest::Chunk(1, 0, body));
  EXPECT_FALSE(p.ReadNotesChunk(s));
}

TEST(DocProperties, DamagedBodiesFailWithoutReadingPastTheChunk) {
  Props source = ExtraProps();
  source.m_notes1 = L"kept";
  const Bytes full = ChunkOf(source);
  const Bytes notes = NotesOf(source);
  // The loop below overwrites only the lowest byte of the stored length, so the full length has to
  // fit in that byte.
  ASSERT_LT(full.size(), 256u);
  // Cut the data short at every length, and keep the data but shorten the stored length
  // so that the body runs past the chunk's end.
  for (std::size_t n = 8; n < full.size(); ++n) {
    const Props before = HoopProps();
    Props p = before;
    Stream cut = StreamOf(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_FALSE(p.ReadChunk(cut)) << n;
    // Much of the body may have parsed before the failure, yet the old record must stay whole, its
    // hoop included. New values may therefore be taken over only once the entire body has been
    // read.
    ExpectSameRecord(p, before, "cut");

    Bytes shortened = full;
    shortened[4] = static_cast<std::uint8_t>(n);
    Stream s = StreamOf(shortened);
    EXPECT_FALSE(p.ReadChunk(s)) << n;
    EXPECT_EQ(s.GetPos(), n) << n;  // at the stored end, where the next chunk would be
    ExpectSameRecord(p, before, "shortened");
  }
  for (std::size_t n = 8; n < notes.size(); ++n) {
    Props p;
    Stream cut = StreamOf(Bytes(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_FALSE(p.ReadNotesChunk(cut)) << n;
  }
}

TEST(DocProperties, HugeCountsAreRefusedBeforeAnythingIsAllocated) {
  // Type 3: two empty texts, two values, then a point count of 2^28 - 1 with no points.
  const Bytes points{0x03, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F};
  // A notes text announcing 65535 units with two present.
  const Bytes text{0xFF, 0xFF, 'a', 0x00};
  Props p;
  Stream s = StreamOf(DrawTest::Chunk(1, 0, points));
  EXPECT_FALSE(p.ReadChunk(s));
  // The count promises 268435455 points while the body has ended, so it has to be checked against
  // the bytes left before room is made for it.
  EXPECT_TRUE(p.m_extraPoints.empty());
  Stream t = StreamOf(DrawTest::Chunk(2, 0, text));
  EXPECT_FALSE(p.ReadNotesChunk(t));
  EXPECT_TRUE(p.m_notes1.empty());

  // A negative count as a 32-bit value reads no points.
  const Bytes negative{0x03, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                       0x0F, 0x00, 0x00, 0x00, 0x00, 0x02};
  Stream u = StreamOf(DrawTest::Chunk(1, 0, negative));
  ASSERT_TRUE(p.ReadChunk(u));
  EXPECT_TRUE(p.m_extraPoints.empty());
  // The last byte, 0x02, unfolds to 1. Finding it here shows that the five values are read
  // straight after the negative count.
  EXPECT_EQ(p.m_extraValue7, 1);
}

TEST(DocProperties, AdjustForDesignSizesAndCentres) {
  CRoot root;
  auto path = Square(105, 55, 190, 90, 10);  // (100, 50, 200, 100) with its line
  root.ChildAdd(path);
  Props p = HoopProps();
  ASSERT_TRUE(AdjustDocPropsForDesign(&root, p, Props::WorkArea));
  EXPECT_EQ(p.m_documentType, Props::WorkArea);
  // Each side is the design's plus a tenth: 200 becomes 220 and 100 becomes 110. The design's
  // centre (200, 100) must move to the new centre (110, 55), hence the translation by (-90, -45).
  EXPECT_EQ(p.m_width, 220u);
  EXPECT_EQ(p.m_height, 110u);
  EXPECT_EQ(path->GetMatrix(), CMatrix3x3::MakeTranslation(-90, -45));
  const auto moved = GetBBoxRecurse(&root, true, CMatrix3x3());
  EXPECT_FLOAT_EQ(moved.x + moved.width / 2, 110);
  EXPECT_FLOAT_EQ(moved.y + moved.height / 2, 55);

  auto lone = Square(105, 55, 190, 90, 10);  // not a group: moved itself
  ASSERT_TRUE(AdjustDocPropsForDesign(lone.get(), p, Props::DefaultWorkArea));
  EXPECT_EQ(lone->GetMatrix(), CMatrix3x3::MakeTranslation(-90, -45));
}

// Covers no node, a drawing without bounds, and one too wide: 4e9 with a tenth added is 4.4e9,
// more than the 32-bit width can hold.
TEST(DocProperties, AdjustForDesignRefusesWhatCannotBeSized) {
  CRoot empty;
  empty.ChildAdd(std::make_shared<CGroup>());
  CRoot huge;
  huge.ChildAdd(Square(0, 0, 4e9f, 10, 0));
  const Props before = HoopProps();
  for (CNode* node : {static_cast<CNode*>(nullptr), static_cast<CNode*>(&empty), static_cast<CNode*>(&huge)}) {
    Props p = before;
    EXPECT_FALSE(AdjustDocPropsForDesign(node, p, Props::WorkArea));
    ExpectSameRecord(p, before, "refused");
  }
  // The path was not moved either, so the size has to be accepted before a matrix is touched.
  EXPECT_EQ(huge.GetChild(0)->GetMatrix(), CMatrix3x3());
}

}  // namespace vector_drawing_doc_properties_test
