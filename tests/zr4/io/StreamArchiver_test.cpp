/*
 * Checks the archiver that turns single values into bytes and back over a stream. The flag given
 * to the constructor sets the direction: true stores, false loads. Values lie one after another
 * with no type marks, multi-byte ones little-endian, so reads must repeat the order and widths of
 * the writes. The later tests cover the limits: data that ends early, counts too large for the
 * data or for their field, and reads of zero bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "zr4/io/Zr4TestBytes.h"

namespace stream_archiver_test {

using namespace Zr4Test;

namespace {

// The callback gets a storing archiver from Written, and expected is the entire output, so a stray
// extra byte fails the case as well.
struct WriteCase {
  const char* name;
  std::function<void(IStreamArchiver&)> write;
  Bytes expected;
};

}  // namespace

TEST(StreamArchiver, WritesKnownBytes) {
  // A UUID always fills 16 bytes. Short text is padded on the left, so "1" ends up in the last
  // byte, and digits after the 32nd are dropped. Each pair is parsed up to its first non-digit:
  // "3x" gives 3 and "x3" gives 0. Among the numbers, 0x1234 is stored as 34 12 and the angle
  // 3600, which is 0x0E10, as 10 0E. Strings carry a 16-bit length, whereas Wvui8 writes no count,
  // so its reader must know the size.
  const WriteCase cases[] = {
      {"empty string", [](IStreamArchiver& a) { a.Wstr(""); }, {0, 0}},
      {"string", [](IStreamArchiver& a) { a.Wstr("ab"); }, {2, 0, 'a', 'b'}},
      {"empty UUID", [](IStreamArchiver& a) { a.WriteUUID(""); }, Bytes(16, 0)},
      {"UUID 1", [](IStreamArchiver& a) { a.WriteUUID("1"); }, Cat({Bytes(15, 0), Bytes{1}})},
      {"UUID cut to 32 digits",
       [](IStreamArchiver& a) { a.WriteUUID("00112233445566778899AABBCCDDEEFF77"); },
       {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
        0xFF}},
      {"UUID pairs take leading digits only",
       [](IStreamArchiver& a) { a.WriteUUID("3xx3000000000000000000000000000f"); },
       Cat({Bytes{3, 0}, Bytes(13, 0), Bytes{0x0F}})},
      {"rgb",
       [](IStreamArchiver& a) {
         a.WRgb({1, 2, 3});
       },
       {1, 2, 3}},
      {"rect",
       [](IStreamArchiver& a) {
         a.WRect({1, 2, 3, 4});
       },
       {1, 0, 2, 0, 3, 0, 4, 0}},
      {"point",
       [](IStreamArchiver& a) {
         a.WPoint({-1, 2});
       },
       {0xFF, 0xFF, 2, 0}},
      {"float", [](IStreamArchiver& a) { a.Wfloat(1.0f); }, {0, 0, 0x80, 0x3F}},
      {"integers",
       [](IStreamArchiver& a) { a.Wi8(-2).Wui16(0x1234).Wi32(-2).Wangle(3600); },
       {0xFE, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x10, 0x0E}},
      {"chunk header",
       [](IStreamArchiver& a) { a.WriteChunkHeader("abcd", 1, 0x0203); },
       {'a', 'b', 'c', 'd', 1, 0, 0, 0, 3, 2, 0, 0}},
      {"bytes without count",
       [](IStreamArchiver& a) {
         a.Wvui8({7, 8});
       },
       {7, 8}},
  };
  for (const WriteCase& c : cases) EXPECT_EQ(Written(c.write), c.expected) << c.name;
}

TEST(StreamArchiver, ReadsBackWhatItWrote) {
  // The values sit near or beyond the limits of the next smaller or signed type, such as 250,
  // 65000 and 4000000000, so a reader with the wrong width or sign gives a different number. The
  // floats are exact in binary, which allows comparison without a tolerance.
  const Bytes bytes = Written([](IStreamArchiver& a) {
    a.Wi8(-5).Wui8(250).Wi16(-300).Wui16(65000).Wi32(-70000).Wui32(4000000000u);
    a.Wfloat(-2.5f).Wbool(2).Wangle(1800).WPoint({-7, 9}).WPointF({1.5f, -0.25f});
    a.WSizeF({3, 4}).WRect({-1, -2, 3, 4}).WRgb({9, 8, 7}).Wstr("text");
    a.WriteUUID("0123456789ABCDEF0123456789abcdef");
  });
  BufferStreamRO stream(bytes.data(), bytes.size());
  StreamArchiver a(stream, false);
  std::int8_t i8 = 0;
  std::uint8_t u8 = 0, b = 0;
  std::int16_t i16 = 0;
  std::uint16_t u16 = 0, angle = 0;
  std::int32_t i32 = 0;
  std::uint32_t u32 = 0;
  float f = 0;
  Zr4Point p;
  Zr4PointF pf;
  Zr4SizeF sf;
  Zr4Rect r;
  Zr4Rgb rgb;
  std::string s, uuid;
  // The order has to match the writes above exactly. One read of the wrong width would shift every
  // value after it. Plain and Ex readers are mixed and must consume the same bytes.
  a.Ri8Ex("a", i8).Rui8(u8).Ri16Ex("b", i16).Rui16(u16).Ri32(i32).Rui32Ex("c", u32);
  a.RfloatEx("d", f).RboolEx("e", b).Rangle(angle).RPointEx("f", p).RPointF(pf);
  a.RSizeFEx("g", sf).RRect(r).RRgbEx("h", rgb).RstrEx("i", s).ReadUUIDEx("j", uuid);
  EXPECT_EQ(i8, -5);
  EXPECT_EQ(u8, 250);
  EXPECT_EQ(i16, -300);
  EXPECT_EQ(u16, 65000);
  EXPECT_EQ(i32, -70000);
  EXPECT_EQ(u32, 4000000000u);
  EXPECT_EQ(f, -2.5f);
  // The flag is kept as the byte that was written, not reduced to 0 or 1.
  EXPECT_EQ(b, 2);
  EXPECT_EQ(angle, 1800);
  EXPECT_EQ(p, (Zr4Point{-7, 9}));
  EXPECT_EQ(pf, (Zr4PointF{1.5f, -0.25f}));
  EXPECT_EQ(sf, (Zr4SizeF{3, 4}));
  EXPECT_EQ(r, (Zr4Rect{-1, -2, 3, 4}));
  EXPECT_EQ(rgb, (Zr4Rgb{9, 8, 7}));
  EXPECT_EQ(s, "text");
  // Case is not preserved: the upper-case half of the text comes back in lower case.
  EXPECT_EQ(uuid, "0123456789abcdef0123456789abcdef");
  // Shows that the reads together took exactly as many bytes as were written.
  EXPECT_TRUE(a.IsEOF());
}

TEST(StreamArchiver, EmptyTextsReadBack) {
  const Bytes bytes = Cat({Bytes{0, 0}, Bytes(16, 0)});
  BufferStreamRO stream(bytes.data(), bytes.size());
  StreamArchiver a(stream, false);
  // Starting with other text proves that an empty value overwrites the target rather than leaving
  // it alone.
  std::string s = "x", uuid = "y";
  a.Rstr(s).ReadUUID(uuid);
  EXPECT_EQ(s, "");
  EXPECT_EQ(uuid, "");
}

TEST(StreamArchiver, ShortReadsThrowMinus2) {
  const Bytes three{1, 2, 3};
  // Each call gets a new stream over the same three bytes, so one failed read can't affect the
  // next.
  const auto code = [&](std::function<void(IStreamArchiver&)> read) {
    BufferStreamRO stream(three.data(), three.size());
    StreamArchiver a(stream, false);
    return CodeOf([&] { read(a); });
  };
  std::uint32_t u32 = 0;
  std::string s, tag;
  Bytes v;
  std::uint8_t byte = 0;
  EXPECT_EQ(code([&](IStreamArchiver& a) { a.Rui32(u32); }), kZr4BadData);
  EXPECT_EQ(code([&](IStreamArchiver& a) { a.ReadChunkHeader(tag, u32, u32); }), kZr4BadData);
  EXPECT_EQ(code([&](IStreamArchiver& a) { a.ReadUUID(s); }), kZr4BadData);
  // The first two bytes give a length of 513, and only one byte is left for the text.
  EXPECT_EQ(code([&](IStreamArchiver& a) { a.Rstr(s); }), kZr4BadData);  // count 0x0201
  EXPECT_EQ(code([&](IStreamArchiver& a) { a.Rvui8(v, 4); }), kZr4BadData);
  EXPECT_EQ(code([&](IStreamArchiver& a) { a.Skip(5).Rui8(byte); }), kZr4BadData);
  // Counterpart to the failures: exactly three bytes may be read, and CodeOf gives 0 when nothing
  // is thrown.
  EXPECT_EQ(code([&](IStreamArchiver& a) { a.Rvui8(v, 3); }), 0);
}

TEST(StreamArchiver, HugeCountIsRefusedBeforeAllocating) {
  const Bytes bytes{1, 2};
  BufferStreamRO stream(bytes.data(), bytes.size());
  StreamArchiver a(stream, false);
  Bytes v{9};
  EXPECT_EQ(CodeOf([&] { a.Rvui8(v, 0xFFFFFFF0u); }), kZr4BadData);
  // The old content survives, so the count is checked against the two remaining bytes before the
  // vector is resized. Otherwise a damaged count could ask for almost 4 GB.
  EXPECT_EQ(v, Bytes{9});
}

TEST(StreamArchiver, ZeroBytesAtTheEndReadNothing) {
  const Bytes bytes{1};
  BufferStreamRO stream(bytes.data(), bytes.size());
  StreamArchiver a(stream, false);
  Bytes v{9};
  std::uint8_t b = 0;
  // Asking for no bytes at the end of the data is not a short read. It succeeds and still empties
  // the target.
  a.Rui8(b).Rvui8(v, 0);
  EXPECT_TRUE(v.empty());
}

TEST(StreamArchiver, OverlongStringIsRefusedBeforeWriting) {
  Bytes out;
  MemoryStreamWrapper stream(out);
  StreamArchiver a(stream, true);
  const std::string longest(std::numeric_limits<std::uint16_t>::max(), 'x');
  // 65536 characters don't fit the 16-bit length. The check comes before the length is written, so
  // the stream holds no half-written string afterwards.
  EXPECT_EQ(CodeOf([&] { a.Wstr(longest + "x"); }), kZr4Unwritable);
  EXPECT_TRUE(out.empty());
  a.Wstr(longest);
  EXPECT_EQ(out.size(), 2u + longest.size());
}

TEST(StreamArchiver, CloneKeepsTheDirection) {
  Bytes a, b;
  MemoryStreamWrapper sa(a), sb(b);
  // Both archivers use the first stream. A clone takes over the direction only and works on the
  // stream passed to Clone, which is why the byte below lands in b and a stays empty.
  const StreamArchiver writer(sa, true), reader(sa, false);
  EXPECT_TRUE(writer.Clone(sb)->IsStoring());
  EXPECT_FALSE(reader.Clone(sb)->IsStoring());
  writer.Clone(sb)->Wui8(4);
  EXPECT_EQ(b, Bytes{4});
  EXPECT_TRUE(a.empty());
}

}  // namespace stream_archiver_test
