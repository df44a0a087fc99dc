/*
 * Checks three streams over different storage: a fixed read-only buffer, a byte vector that can
 * grow, and a C FILE. The tests set the position before reading or writing at a chosen place,
 * since a transfer starts there and moves it on. Reads that ask for more than is left are expected
 * to return the shorter count.
 */
#include "zr4/io/Zr4Streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace zr4_streams_test {

using namespace KyvSoftware::libZr4;
using Bytes = std::vector<std::uint8_t>;

TEST(BufferStreamRO, ReadsUpToTheEndAndAcceptsNoWrite) {
  const std::uint8_t data[4] = {1, 2, 3, 4};
  BufferStreamRO s(data, 4);
  std::uint8_t buf[8] = {};
  s.SetPos(1);
  // From position 1 only 3 of the 4 bytes are left, so asking for 8 yields 3.
  EXPECT_EQ(s.Read(buf, 8), 3u);
  EXPECT_EQ(buf[0], 2);
  EXPECT_TRUE(s.IsEOF());
  EXPECT_EQ(s.Write(data, 4), 0u);
  EXPECT_EQ(s.GetSize(), 4u);
  EXPECT_TRUE(s.Flush());
}

TEST(MemoryStreamWrapper, OverwritesInsideAndAppendsAtTheEnd) {
  Bytes v(10, 0);
  MemoryStreamWrapper s(v);
  const std::uint8_t four[4] = {9, 8, 7, 6};
  s.SetPos(4);
  EXPECT_EQ(s.Write(four, 4), 4u);
  EXPECT_EQ(v, (Bytes{0, 0, 0, 0, 9, 8, 7, 6, 0, 0}));
  s.SetPos(10);
  s.Write(four, 2);
  EXPECT_EQ(v.size(), 12u);
  // The two bytes landed at indexes 10 and 11, so the last is four[1].
  EXPECT_EQ(v[11], 8);
  EXPECT_TRUE(s.IsEOF());

  std::uint8_t buf[3] = {};
  s.SetPos(5);
  EXPECT_EQ(s.Read(buf, 3), 3u);
  EXPECT_EQ(buf[2], 6);
}

TEST(MemoryStreamWrapper, WritingPastTheEndPadsWithZeros) {
  Bytes v{1};
  MemoryStreamWrapper s(v);
  const std::uint8_t b = 5;
  // Position 3 lies beyond the single byte, so indexes 1 and 2 have to be filled.
  s.SetPos(3);
  s.Write(&b, 1);
  EXPECT_EQ(v, (Bytes{1, 0, 0, 5}));
}

TEST(FileStreamRW, WritesSeeksAndReadsAFile) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  FileStreamRW s(f, true);
  IStream& stream = s;
  const std::uint8_t data[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(stream.Write(data, 5), 5u);
  EXPECT_TRUE(stream.Flush());
  stream.SetPos(2);
  EXPECT_EQ(stream.GetSize(), 5u);
  EXPECT_EQ(stream.GetPos(), 2u);  // the size is taken without moving
  std::uint8_t buf[5] = {};
  EXPECT_EQ(stream.Read(buf, 5), 3u);
  EXPECT_EQ(buf[0], 3);
  EXPECT_TRUE(stream.IsEOF());
}

TEST(FileStreamRW, NullFileIsAnError) {
  // Construction stands outside the expectation: the null file is reported on first use.
  FileStreamRW s(nullptr, true);
  EXPECT_THROW(s.GetPos(), std::invalid_argument);
}

}  // namespace zr4_streams_test
