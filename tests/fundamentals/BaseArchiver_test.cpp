/*
 * Checks the byte streams and the archivers that lay values onto them, from plain reads, writes
 * and seeks up to counted strings. An archiver puts values at the stream's current position, so a
 * test that writes and then reads through the same stream has to go back to position 0 in between.
 * The memory archivers pass their content on through TakeBytes instead. The expected bytes are
 * little endian and packed, with no tags or padding, so a reader must ask for the same types in
 * the same order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/BaseArchiver.h"

namespace base_archiver_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Archivers;
using Bytes = std::vector<std::uint8_t>;

TEST(MemStreamReadFromBuf, ReadsUpToTheEnd) {
  const std::uint8_t data[4] = {1, 2, 3, 4};
  MemStreamReadFromBuf<> s(data, 4);
  std::uint8_t buf[10] = {};
  s.SetPos(2);
  // A read delivers what is left and not an error: ten bytes asked for at position 2 of 4 give
  // two.
  EXPECT_EQ(s.Read(buf, 10), 2u);
  EXPECT_EQ(buf[0], 3);
  EXPECT_EQ(buf[1], 4);
  EXPECT_EQ(s.Read(buf, 10), 0u);
  EXPECT_TRUE(s.IsEOF());

  s.SetPos(100);  // never clamped
  EXPECT_EQ(s.Read(buf, 1), 0u);
  // At position 4 the stream is at its end, at 100 it is not, though both give zero bytes. A
  // reading loop must therefore stop on a count of zero and not on IsEOF alone.
  EXPECT_FALSE(s.IsEOF());
  EXPECT_EQ(s.GetPos(), 100u);
}

TEST(MemStreamReadFromBuf, WriteIsRefused) {
  const std::uint8_t data[1] = {0};
  MemStreamReadFromBuf<> s(data, 1);
  // Caught by hand because the message is checked as well as the type.
  try {
    s.Write(data, 1);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Write is not implemented.");
  }
}

TEST(MemoryStreamRW, OverwritesThenAppends) {
  MemoryStreamRW<> s(Bytes{1, 2, 3, 4});
  // Two of the six bytes replace 3 and 4 and the other four extend the stream, so both size and
  // position become 2 + 6 = 8.
  s.SetPos(2);
  const std::uint8_t more[6] = {10, 11, 12, 13, 14, 15};
  EXPECT_EQ(s.Write(more, 6), 6u);
  EXPECT_EQ(s.GetSize(), 8u);
  EXPECT_EQ(s.GetPos(), 8u);
  EXPECT_EQ(s.Bytes(), (Bytes{1, 2, 10, 11, 12, 13, 14, 15}));
  EXPECT_TRUE(s.IsEOF());
}

TEST(MemoryStreamRW, WriteBeyondEndFillsGapWithZeros) {
  MemoryStreamRW<> s(Bytes{7});
  // The gap is only filled by the write: positions 1 and 2 become zero and the 9 lands at 3.
  s.SetPos(3);
  const std::uint8_t b = 9;
  s.Write(&b, 1);
  EXPECT_EQ(s.Bytes(), (Bytes{7, 0, 0, 9}));
}

TEST(FileStreamRW, NullHandleThrowsOnEveryOperation) {
  // Construction accepts a null handle; it is each later operation that throws.
  FileStreamRW<> s(nullptr, true);
  std::uint8_t b = 0;
  const char* message = "FileStreamRW file op - m_file (FILE*) cannot be nullptr.";
  // Takes any callable, since each lambda below has its own type. An exception of another type is
  // not caught here and fails the test.
  auto expectThrow = [&](auto op) {
    try {
      op();
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), message);
    }
  };
  expectThrow([&] { s.Read(&b, 1); });
  expectThrow([&] { s.Write(&b, 1); });
  expectThrow([&] { s.GetPos(); });
  expectThrow([&] { s.SetPos(0); });
  expectThrow([&] { s.Flush(); });
  expectThrow([&] { s.GetSize(); });
  expectThrow([&] { s.IsEOF(); });
}

TEST(FileStreamRW, RoundTripThroughArchiver) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  FileStreamRW<> s(f, true);
  CBaseArchiver out(&s, true);
  out << std::uint32_t{0xA1B2C3D4} << 2.5;
  EXPECT_TRUE(s.Flush());
  // Four bytes of integer and eight of double.
  EXPECT_EQ(s.GetSize(), 12u);
  EXPECT_EQ(s.GetPos(), 12u);  // size leaves the position where it was
  // Writing left the position at 12, where the reader would find nothing.
  s.SetPos(0);
  CBaseArchiver in(&s, false);
  std::uint32_t u = 0;
  double d = 0;
  in >> u >> d;
  EXPECT_EQ(u, 0xA1B2C3D4u);
  EXPECT_EQ(d, 2.5);
  std::uint8_t extra;
  EXPECT_EQ(s.Read(&extra, 1), 0u);
  EXPECT_TRUE(s.IsEOF());
}

TEST(CBaseArchiver, WritesRawLittleEndianValuesBackToBack) {
  MemoryWriteArchiverT<> ar;
  EXPECT_TRUE(ar.IsStoring());
  // 258 is 0x0102 and lies as 02 01; 1.0f is 0x3F800000 and lies as 00 00 80 3F; -2 in 64 bits is
  // FE and seven FF. Together 2 + 4 + 1 + 8 + 4 = 19 bytes.
  ar << std::uint16_t{258} << 1.0f << std::int8_t{-1} << std::int64_t{-2} << std::uint32_t{0x01020304};
  EXPECT_EQ(ar.Bytes(), (Bytes{0x02, 0x01, 0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01}));
}

TEST(CBaseArchiver, RoundTripsEveryType) {
  MemoryWriteArchiverT<> w;
  // The unsigned values are too large for the signed type of their width, so a mix-up of sign
  // shows: 60000 read as a signed 16-bit value would be -5536.
  w << std::uint8_t{200} << std::uint16_t{60000} << std::uint32_t{4000000000u}
    << std::uint64_t{0xFEDCBA9876543210ull} << std::int8_t{-100} << std::int16_t{-30000}
    << std::int32_t{-2000000000} << std::int64_t{-5} << -0.1f << 1e300;
  MemoryReadArchiverT<> r(w.TakeBytes());
  EXPECT_FALSE(r.IsStoring());
  std::uint8_t u8;
  std::uint16_t u16;
  std::uint32_t u32;
  std::uint64_t u64;
  std::int8_t i8;
  std::int16_t i16;
  std::int32_t i32;
  std::int64_t i64;
  float f;
  double d;
  r >> u8 >> u16 >> u32 >> u64 >> i8 >> i16 >> i32 >> i64 >> f >> d;
  EXPECT_EQ(u8, 200);
  EXPECT_EQ(u16, 60000);
  EXPECT_EQ(u32, 4000000000u);
  EXPECT_EQ(u64, 0xFEDCBA9876543210ull);
  EXPECT_EQ(i8, -100);
  EXPECT_EQ(i16, -30000);
  EXPECT_EQ(i32, -2000000000);
  EXPECT_EQ(i64, -5);
  EXPECT_EQ(f, -0.1f);
  EXPECT_EQ(d, 1e300);
  // Nothing left over means that the reads took exactly the 42 bytes written.
  EXPECT_EQ(r.BytesRemaining(), 0u);
}

TEST(CBaseArchiver, ShortReadLeavesUndeliveredBytes) {
  MemoryReadArchiverT<> r(Bytes{0x11});
  // Preset so that the bytes left alone can be seen: the one byte present replaces the lowest, DD,
  // and AABBCC stays. A caller that needs a known value after a short read must set it beforehand.
  std::uint32_t v = 0xAABBCCDD;
  r >> v;
  EXPECT_EQ(v, 0xAABBCC11u);
}

TEST(CBaseArchiver, SkipStopsAtTheEnd) {
  MemoryReadArchiverT<> r(Bytes(8, 0));
  r.SetPos(5);
  // A null destination skips bytes instead of copying them; from 5 of 8 only three can be skipped.
  EXPECT_EQ(r.Read(10, nullptr), 3u);
  EXPECT_EQ(r.GetPos(), 8u);
  r.SetPos(20);  // beyond the end: nothing moves, nothing remains
  EXPECT_EQ(r.Read(4, nullptr), 0u);
  EXPECT_EQ(r.GetPos(), 20u);
  EXPECT_EQ(r.BytesRemaining(), 0u);
}

TEST(CBaseArchiver, StreamIsReachableForRecordsLaidStraightOntoIt) {
  MemoryStreamRW<> stream;
  CBaseArchiver ar(&stream, true);
  EXPECT_EQ(ar.GetStream(), &stream);
  // The archiver holds no bytes back, so values and direct writes land in the order of the calls.
  ar << std::uint8_t{1};
  ar.GetStream()->Write("\x02", 1);  // a record laid straight onto the stream
  ar << std::uint8_t{3};
  EXPECT_EQ(stream.Bytes(), (Bytes{1, 2, 3}));
}

TEST(CBaseArchiver, StateIsKeptForItsUsers) {
  MemoryReadArchiverT<> r(Bytes{});
  EXPECT_EQ(r.GetState(), 0u);
  r.SetState(r.GetState() | 1);
  EXPECT_EQ(r.GetState(), 1u);
}

TEST(ReadStdStringAsCountAndBytes, ReadsCountedStrings) {
  MemoryWriteArchiverT<> w;
  // The width of the count belongs to the format: two bytes here and four for the empty string
  // below, matched by the template arguments of the reads.
  w << std::uint16_t{3};
  w.Write(3, "abc");
  w << std::uint32_t{0} << std::uint8_t{0x77};
  MemoryReadArchiverT<> r(w.TakeBytes());
  EXPECT_EQ(ReadStdStringAsCountAndBytes<std::uint16_t>(r, true), "abc");
  EXPECT_EQ(ReadStdStringAsCountAndBytes<std::uint32_t>(r, true), "");
  EXPECT_EQ(r.BytesRemaining(), 1u);  // the empty string touched nothing more
}

TEST(ReadStdStringAsCountAndBytes, CheckedReadsThrowWhenBytesAreMissing) {
  MemoryReadArchiverT<> oneByte(Bytes{5});
  // Here the count itself is cut short, one byte of two.
  EXPECT_THROW(ReadStdStringAsCountAndBytes<std::uint16_t>(oneByte, true), ReadRanOutOfBytes);

  // A hostile count of four billion with two bytes behind it.
  MemoryReadArchiverT<> hostile(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 'h', 'i'});
  EXPECT_THROW(ReadStdStringAsCountAndBytes<std::uint32_t>(hostile, true), ReadRanOutOfBytes);
}

TEST(ReadStdStringAsCountAndBytes, UncheckedReadsNeverThrowNorOverAllocate) {
  MemoryReadArchiverT<> hostile(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 'h', 'i'});
  // The count is cut down to the two bytes that are there, and these are returned.
  EXPECT_EQ(ReadStdStringAsCountAndBytes<std::uint32_t>(hostile, false), "hi");

  MemoryReadArchiverT<> noCount(Bytes{7});
  // Without a whole count the result is empty.
  EXPECT_EQ(ReadStdStringAsCountAndBytes<std::uint16_t>(noCount, false), "");
}

TEST(MemoryStreamRW, FirstWriteIntoAnEmptyStream) {
  MemoryStreamRW<> s;
  const std::uint8_t data[3] = {5, 6, 7};
  EXPECT_EQ(s.Write(data, 3), 3u);
  EXPECT_EQ(s.Bytes(), (Bytes{5, 6, 7}));
  // Any data reaches a stream through its interface, not only bytes.
  IArchiverStream& stream = s;
  // Lies in memory as 09 0A, the 9 and 10 expected below.
  const std::uint16_t word = 0x0A09;
  EXPECT_EQ(stream.Write(&word, sizeof word), 2u);
  EXPECT_EQ(stream.Write("xy", 2), 2u);
  EXPECT_EQ(s.Bytes(), (Bytes{5, 6, 7, 9, 10, 'x', 'y'}));
}

}  // namespace base_archiver_test
