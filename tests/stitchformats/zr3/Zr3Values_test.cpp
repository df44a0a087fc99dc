/*
 * Checks the primitive reads and writes under the Zr3 records against literal bytes, so that byte
 * order, counts and limits are pinned without a matching error in reader and writer hiding one.
 * Most checks go through a memory stream, whose position shows how much a read consumed. Texts
 * carry a 16-bit count of bytes, also for wide characters, which take two bytes each.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/zr3/Zr3Values.h"

namespace zr3_values_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr3Lib;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Each value gets a fresh stream, so the result holds its encoding alone.
template <class T>
Bytes Written(const T& value) {
  Archivers::MemoryStreamRW<> stream;
  Write(stream, value);
  return stream.Bytes();
}

}  // namespace

TEST(Zr3Values, IntegersAreBigEndian) {
  EXPECT_EQ(Written(std::uint8_t{0xAB}), (Bytes{0xAB}));
  EXPECT_EQ(Written(std::int8_t{-2}), (Bytes{0xFE}));
  EXPECT_EQ(Written(std::uint16_t{0x1234}), (Bytes{0x12, 0x34}));
  EXPECT_EQ(Written(std::int16_t{-2}), (Bytes{0xFF, 0xFE}));
  EXPECT_EQ(Written(std::uint32_t{0x12345678}), (Bytes{0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(Written(std::int32_t{-30000}), (Bytes{0xFF, 0xFF, 0x8A, 0xD0}));

  // Both values share one stream: the second is right only if the first took exactly four bytes.
  // 0x8001 has to keep its sign, giving -32767 and not 32769.
  Archivers::MemoryStreamRW<> stream(Bytes{0xFF, 0xFF, 0x8A, 0xD0, 0x80, 0x01});
  std::int32_t i32 = 0;
  std::int16_t i16 = 0;
  Read(stream, i32);
  Read(stream, i16);
  EXPECT_EQ(i32, -30000);
  EXPECT_EQ(i16, -32767);
}

TEST(Zr3Values, NarrowTextsAreCounted) {
  EXPECT_EQ(Written(std::string("ab")), (Bytes{0, 2, 'a', 'b'}));
  // A null pointer is written as a text of length zero, so the count is still there for a reader.
  EXPECT_EQ(Written(static_cast<const std::string*>(nullptr)), (Bytes{0, 0}));

  Archivers::MemoryStreamRW<> stream(Bytes{0, 2, 'a', 'b', 0, 1, 'c'});
  // Reading into null skips the text: two count bytes and two characters leave the position at 4,
  // ready for the next one.
  Read(stream, static_cast<std::string*>(nullptr));
  EXPECT_EQ(stream.GetPos(), 4u);
  std::string text;
  Read(stream, text);
  EXPECT_EQ(text, "c");
}

TEST(Zr3Values, WideTextsTakeTheLow16BitsOfAtMost32767Characters) {
  EXPECT_EQ(Written(std::wstring(L"A\u00E9")), (Bytes{0, 4, 0, 'A', 0, 0xE9}));
  // Only 0xF600 of 0x1F600 is kept. Where wchar_t has 16 bits the cast has already cut it, so the
  // bytes are the same on either kind of platform.
  EXPECT_EQ(Written(std::wstring(1, static_cast<wchar_t>(0x1F600))), (Bytes{0, 2, 0xF6, 0x00}));

  // The count must be even and fit 16 bits, so 65534 is the largest, and the other 7233 characters
  // are cut off.
  const Bytes notes = Written(std::wstring(40000, L'x'));
  EXPECT_EQ(notes[0], 0xFF);
  EXPECT_EQ(notes[1], 0xFE);  // 65534 bytes: 32767 characters
  EXPECT_EQ(notes.size(), 2u + 65534u);

  Archivers::MemoryStreamRW<> stream(notes);
  std::wstring back;
  Read(stream, back);
  EXPECT_EQ(back, std::wstring(32767, L'x'));
}

TEST(Zr3Values, AnOddWideCountReadsWholeCharacters) {
  // A count of 3 is taken as two characters, so four bytes are read and the position becomes 2 + 4
  // = 6; the 0x55 stays unread.
  Archivers::MemoryStreamRW<> stream(Bytes{0, 3, 0, 'a', 0, 'b', 0x55});
  std::wstring text;
  Read(stream, text);
  EXPECT_EQ(text, L"ab");
  EXPECT_EQ(stream.GetPos(), 6u);

  Archivers::MemoryStreamRW<> skipped(Bytes{0, 3, 0, 'a', 0, 'b'});
  // Skipping goes by the count itself, 2 + 3 = 5, so after an odd count it stops one byte before
  // where reading would.
  Read(skipped, static_cast<std::wstring*>(nullptr));
  EXPECT_EQ(skipped.GetPos(), 5u);
}

TEST(Zr3Values, ReadsNeverPassTheEnd) {
  const auto fails = [](Bytes bytes, auto read) {
    Archivers::MemoryStreamRW<> stream(std::move(bytes));
    EXPECT_THROW(read(stream), Archivers::ReadRanOutOfBytes);
  };
  fails(Bytes{0x12}, [](auto& s) { std::uint16_t v; Read(s, v); });
  fails(Bytes{0, 0, 0}, [](auto& s) { std::int32_t v; Read(s, v); });
  fails(Bytes{0, 5, 'a'}, [](auto& s) { std::string t; Read(s, t); });
  // The count promises five bytes and one is there. Skipping a text must fail just as reading it
  // does, or the position would pass the end unnoticed.
  fails(Bytes{0, 5, 'a'}, [](auto& s) { Read(s, static_cast<std::string*>(nullptr)); });
  fails(Bytes{0, 4, 0, 'a'}, [](auto& s) { std::wstring t; Read(s, t); });
  fails(Bytes{1, 2, 3}, [](auto& s) { Read(s, nullptr, 4); });
  fails(Bytes{1, 2, 3}, [](auto& s) { Skip(s, 4); });
}

TEST(Zr3Values, FixedPointTruncatesTowardZero) {
  EXPECT_EQ(ToFixedPoint(1.0, 12), 4096);
  EXPECT_EQ(ToFixedPoint(-0.5, 12), -2048);
  EXPECT_EQ(ToFixedPoint(1.0 / 3, 12), 1365);
  // 4096 / 3 is 1365.33, and the negative value tells truncation from rounding down, which would
  // give -1366.
  EXPECT_EQ(ToFixedPoint(-1.0 / 3, 12), -1365);
  // 1e9 times 4096 does not fit 32 bits; the result is held at the maximum instead of wrapping.
  EXPECT_EQ(ToFixedPoint(1e9, 12), INT32_MAX);
  EXPECT_EQ(FromFixedPoint(-2048), -0.5);
}

TEST(Zr3Values, ShortsIntoABufferMoveThePointer) {
  unsigned char buffer[4] = {};
  unsigned char* at = buffer;
  // The casts choose the two-byte overload, and the pointer is taken by reference, so each call
  // moves it on by two. The caller must provide the room, as no size is passed.
  Write(at, static_cast<short>(300));
  Write(at, static_cast<short>(-128));
  EXPECT_EQ(at, buffer + 4);
  EXPECT_EQ((Bytes(buffer, buffer + 4)), (Bytes{0x01, 0x2C, 0xFF, 0x80}));
}

}  // namespace zr3_values_test
