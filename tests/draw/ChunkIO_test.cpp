/*
 * Pins the byte forms that stored chunks are built from: packed integers, chunk and record frames,
 * headers and colours. The tests write to or read from an in-memory stream and compare bytes and
 * results, and often the stream position too, since a reader that stops at the wrong byte would
 * misread what follows.
 */
#include "draw/ChunkIO.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "draw/TestBytes.h"

namespace chunk_io_test {

using namespace KyvSoftware::RorodIdev;
using DrawTest::Bytes;
using DrawTest::Stream;
using DrawTest::Written;

TEST(PackedUInteger, KnownEncodingsRoundTrip) {
  // Each byte holds seven bits, lowest group first, and its top bit says that more follow. 300 is
  // 2 * 128 + 44, so it is stored as 44 with the top bit set, 0xAC, then 0x02.
  const struct {
    std::uint64_t value;
    Bytes bytes;
  } cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {300, {0xAC, 0x02}},
      {130, {0x82, 0x01}},
      {(1ull << 35) - 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Written([&](Stream& s) { Chunks::WritePackedUInteger(s, c.value); }), c.bytes);
    Stream in(c.bytes);
    std::uint64_t v = 99;
    EXPECT_TRUE(Chunks::TryReadPackedUInteger(in, v));
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(in.GetPos(), c.bytes.size());
  }
}

TEST(PackedUInteger, FifthByteWithContinuationBitReadsAsZero) {
  Stream in(Bytes{0x80, 0x80, 0x80, 0x80, 0x80, 0x05});
  EXPECT_EQ(Chunks::ReadPackedUInteger(in), 0u);
  // Reading ends at the fifth byte even though its top bit is set, so the 0x05 stays in the
  // stream.
  EXPECT_EQ(in.GetPos(), 5u);
}

TEST(PackedUInteger, CutShortIsReported) {
  Stream in(Bytes{0xAC});
  std::uint64_t v = 0;
  EXPECT_FALSE(Chunks::TryReadPackedUInteger(in, v));
  Stream empty;
  EXPECT_FALSE(Chunks::TryReadPackedUInteger(empty, v));
}

TEST(ChunkTypeVersion, PacksTypeAndVersion) {
  constexpr Chunks::ChunkTypeVersion tv{272, 1};
  // The version fills the upper 16 bits: 1 * 65536 + 272 = 65808.
  static_assert(tv.Packed() == 65808u);
  EXPECT_EQ(Chunks::ChunkTypeVersion::FromPacked(65808u), tv);
  // The packed number is the first four bytes of a chunk read as a little-endian u32.
  const Bytes bytes = Written([](Stream& s) { Chunks::WriteChunkFrame(s, {272, 1}, [] {}); });
  EXPECT_EQ(bytes, (Bytes{0x10, 0x01, 0x01, 0x00, 8, 0, 0, 0}));
}

TEST(ChunkFrame, LengthIsPatchedAlsoWhenTheBodyThrows) {
  Stream s;
  const std::uint8_t body[3] = {1, 2, 3};
  EXPECT_THROW(Chunks::WriteChunkFrame(s, {258, 1},
                                       [&] {
                                         s.Write(body, 3);
                                         throw std::runtime_error("disk full");
                                       }),
               std::runtime_error);
  // The length is 8 header bytes plus the 3 written before the throw. The record's length below
  // counts its own four bytes but not the version byte, hence 4 for an empty body.
  EXPECT_EQ(s.Bytes(), (Bytes{0x02, 0x01, 0x01, 0x00, 11, 0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(s.GetPos(), 11u);

  Stream r;
  EXPECT_THROW(Chunks::WriteRecordFrame(r, 1, [&] { throw std::runtime_error("x"); }), std::runtime_error);
  EXPECT_EQ(r.Bytes(), (Bytes{1, 4, 0, 0, 0}));
}

TEST(ChunkHeader, LengthBelowTheHeaderCannotBeSkipped) {
  Stream in(Bytes{0x99, 0x01, 0, 0, 4, 0, 0, 0, 0xEE});
  Chunks::ChunkHeader h;
  ASSERT_TRUE(Chunks::ReadChunkHeader(in, h));
  // A length of 4 would end inside the 8-byte header, so the skip is refused and the position
  // stays.
  EXPECT_FALSE(Chunks::SkipChunk(in, h));
  EXPECT_EQ(in.GetPos(), 8u);

  Stream cut(Bytes{0x01, 0x01, 0, 0, 9, 0});
  EXPECT_FALSE(Chunks::ReadChunkHeader(cut, h));
}

TEST(RecordFrame, LengthBelowItsOwnFieldIsMalformed) {
  Chunks::RecordFrame f;
  Stream bad(Bytes{1, 3, 0, 0, 0});
  EXPECT_FALSE(Chunks::ReadRecordFrame(bad, f));
  Stream good(Bytes{1, 6, 0, 0, 0, 7, 7});
  ASSERT_TRUE(Chunks::ReadRecordFrame(good, f));
  EXPECT_EQ(f.version, 1);
  // The length counts from its own field at offset 1, so the record ends at 1 + 6 = 7.
  EXPECT_EQ(f.end, 7u);
}

TEST(Colour, StoredAsAlphaRedGreenBlue) {
  EXPECT_EQ(Written([](Stream& s) { Chunks::WriteColour(s, 0x80112233u); }), (Bytes{0x80, 0x11, 0x22, 0x33}));
  Stream in(Bytes{0x80, 0x11, 0x22, 0x33});
  Color c = 0;
  ASSERT_TRUE(Chunks::ReadColour(in, c));
  EXPECT_EQ(c, 0x80112233u);
}

}  // namespace chunk_io_test
