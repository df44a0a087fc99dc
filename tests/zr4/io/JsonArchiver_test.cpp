#include "zr4/io/JsonArchiver.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "zr4/io/Applique.h"
#include "zr4/io/StitchReadWrite.h"
#include "zr4/io/Zr4TestBytes.h"

namespace json_archiver_test {

using namespace Zr4Test;

namespace {

// What the archiver prints while read runs over the bytes, starting at depth.
std::string Printed(const Bytes& bytes, const std::function<void(IStreamArchiver&)>& read,
                    int depth = 0) {
  std::string out;
  BufferStreamRO stream(bytes.data(), bytes.size());
  JsonArchiver archiver(stream, depth, out);
  read(archiver);
  return out;
}

Bytes Float(float v) { return U32(std::bit_cast<std::uint32_t>(v)); }

}  // namespace

TEST(JsonArchiver, ScalarLines) {
  using Read = std::function<void(IStreamArchiver&)>;
  struct Case {
    Bytes bytes;
    Read read;
    std::string line;
  };
  std::uint8_t u8 = 0;
  std::int8_t i8 = 0;
  std::int16_t i16 = 0;
  std::uint16_t u16 = 0;
  std::uint32_t u32 = 0;
  float f = 0;
  std::string s;
  const Case cases[] = {
      {{200}, [&](IStreamArchiver& a) { a.Rui8Ex("A", u8); }, "\"A\": 200,\n"},
      {{0xFF}, [&](IStreamArchiver& a) { a.Ri8Ex("B", i8); }, "\"B\": -1,\n"},
      {U16(0xFFFE), [&](IStreamArchiver& a) { a.Ri16Ex("C", i16); }, "\"C\": -2,\n"},
      {U16(0x1234), [&](IStreamArchiver& a) { a.Rui16Ex("D", u16); }, "\"D\": 4660,\n"},
      {U32(0x0A61734D), [&](IStreamArchiver& a) { a.Rui32Ex("E", u32); }, "\"E\": 174158669,\n"},
      {U16(900), [&](IStreamArchiver& a) { a.RangleEx("Rotation", u16); }, "\"Rotation\": 900,\n"},
      {{2}, [&](IStreamArchiver& a) { a.RboolEx("F", u8); }, "\"F\": true,\n"},
      {{0}, [&](IStreamArchiver& a) { a.RboolEx("G", u8); }, "\"G\": false,\n"},
      {Float(0.1f), [&](IStreamArchiver& a) { a.RfloatEx("H", f); }, "\"H\": 0.1,\n"},
      {Float(1234567.0f), [&](IStreamArchiver& a) { a.RfloatEx("I", f); }, "\"I\": 1.23457e+06,\n"},
      {Float(-2.5f), [&](IStreamArchiver& a) { a.RfloatEx("J", f); }, "\"J\": -2.5,\n"},
      {Str("a\"b\\c\nd\re\tf"), [&](IStreamArchiver& a) { a.RstrEx("Name", s); },
       "\"Name\": \"a\\\"b\\\\c\\nd\\re\tf\",\n"},
      {Bytes(16, 0), [&](IStreamArchiver& a) { a.ReadUUIDEx("GroupID", s); }, "\"GroupID\": \"\",\n"},
      {Bytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0, 0, 0, 0, 0, 0, 0, 0xFF},
       [&](IStreamArchiver& a) { a.ReadUUIDEx("U", s); },
       "\"U\": \"0123456789abcdef00000000000000ff\",\n"},
      // Unnamed reads and named signed 32-bit reads print nothing.
      {U32(7), [&](IStreamArchiver& a) { std::int32_t v; a.Ri32Ex("K", v); }, ""},
      {{1, 2}, [&](IStreamArchiver& a) { a.Rui8(u8).Rbool(u8); }, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Printed(c.bytes, c.read, 2), c.line.empty() ? "" : "\t\t" + c.line) << c.line;
  }
  // The value is stored as read.
  Printed({2}, [&](IStreamArchiver& a) { a.RboolEx("F", u8); });
  EXPECT_EQ(u8, 2);
}

TEST(JsonArchiver, CompoundValues) {
  Zr4Rect rect;
  EXPECT_EQ(Printed(Cat({U16(0xFE64), U16(0xFE7C), U16(415), U16(390)}),
                    [&](IStreamArchiver& a) { a.RRectEx("BoundingBox", rect); }, 1),
            "\t\"BoundingBox\": {\n\t\t\"left\": -412,\n\t\t\"top\": -388,\n\t\t\"right\": 415,\n"
            "\t\t\"bottom\": 390,\n\t},\n");
  EXPECT_EQ(rect, (Zr4Rect{-412, -388, 415, 390}));
  Zr4Rgb rgb;
  EXPECT_EQ(Printed({1, 2, 3}, [&](IStreamArchiver& a) { a.RRgbEx("C", rgb); }),
            "\"C\": {\n\t\"r\": 1,\n\t\"g\": 2,\n\t\"b\": 3,\n},\n");
  Zr4PointF pf;
  EXPECT_EQ(Printed(Cat({Float(0.5f), Float(-1e-7f)}), [&](IStreamArchiver& a) { a.RPointFEx("P", pf); }),
            "\"P\": {\n\t\"x\": 0.5,\n\t\"y\": -1e-07,\n},\n");
  Zr4SizeF sf;
  EXPECT_EQ(Printed(Cat({Float(3), Float(4)}), [&](IStreamArchiver& a) { a.RSizeFEx("S", sf); }),
            "\"S\": {\n\t\"cx\": 3,\n\t\"cy\": 4,\n},\n");
  Zr4Point p;
  EXPECT_EQ(Printed(Cat({U16(5), U16(0xFFFF)}), [&](IStreamArchiver& a) { a.RPointEx("Q", p); }),
            "\"Q\": {\n\t\"x\": 5,\n\t\"y\": -1,\n},\n");
}

TEST(JsonArchiver, ChunksAndVectorsNest) {
  const Bytes bytes = Cat({Chunk("abcd", 3, U16(9)), {1}});
  std::string out;
  BufferStreamRO stream(bytes.data(), bytes.size());
  JsonArchiver archiver(stream, 1, out);
  std::string tag;
  std::uint32_t version = 0, size = 0;
  archiver.ReadChunkHeader(tag, version, size);
  EXPECT_EQ(tag, "abcd");
  EXPECT_EQ(version, 3u);
  EXPECT_EQ(size, 2u);
  {
    // Payloads read through a clone print one level in; the clone's depth is its own.
    std::uint16_t v = 0;
    BufferStreamRO body(bytes.data() + 12, 2);
    const std::unique_ptr<IStreamArchiver> clone = archiver.Clone(body);
    clone->BeginVectorOf("List").BeginVectorItem().Rui16Ex("V", v).EndVectorItem();
    clone->EndVectorOf("List");
  }
  archiver.Skip(2).FinishChunkHeader();
  std::uint8_t b = 0;
  archiver.RboolEx("After", b);
  EXPECT_EQ(out,
            "\t\"abcd\": {\n"
            "\t\t\"List\": [\n"
            "\t\t\t{\n"
            "\t\t\t\t\"V\": 9,\n"
            "\t\t\t},\n"
            "\t\t],\n"
            "\t},\n"
            "\t\"After\": true,\n");
}

TEST(JsonArchiver, StitchDataPrintsCommandsRelativeToTheBlockStart) {
  Bytes data;
  StitchReadWrite writer(data);
  writer.Init(100, 100);
  ASSERT_TRUE(writer.WriteStitch(100, 100));
  ASSERT_TRUE(writer.WriteStitch(112, 60));
  ASSERT_TRUE(writer.WriteTrim());
  ASSERT_TRUE(writer.WriteStop("a \"b\"\nc"));
  Applique applique;
  applique.Type = Applique::kCutOut;
  ASSERT_TRUE(writer.WriteApplique(applique));
  Bytes read;
  const std::string out = Printed(data, [&](IStreamArchiver& a) {
    a.Rvui8Ex("ColourBlock-StitchData", read, static_cast<std::uint32_t>(data.size()));
  }, 5);
  EXPECT_EQ(read, data);
  // The four command forms; stop texts are not escaped.
  EXPECT_EQ(out,
            "\t\t\t\t\t\"ColourBlock-StitchData\": [\n"
            "\t\t\t\t\t\t{ \"Stitch\": { \"x\": 0, \"y\": 0 } },\n"
            "\t\t\t\t\t\t{ \"Stitch\": { \"x\": 12, \"y\": -40 } },\n"
            "\t\t\t\t\t\t{ \"Trim\": {\n"
            "\t\t\t\t\t\t\t\"x\": 12,\n"
            "\t\t\t\t\t\t\t\"y\": -40,\n"
            "\t\t\t\t\t\t} },\n"
            "\t\t\t\t\t\t{ \"Stop\": {\n"
            "\t\t\t\t\t\t\t\"x\": 12,\n"
            "\t\t\t\t\t\t\t\"y\": -40,\n"
            "\t\t\t\t\t\t\t\"text\": \"a \"b\"\nc\",\n"
            "\t\t\t\t\t\t} },\n"
            "\t\t\t\t\t\t{ \"Applique\": {\n"
            "\t\t\t\t\t\t\t\"x\": 12,\n"
            "\t\t\t\t\t\t\t\"y\": -40,\n"
            "\t\t\t\t\t\t} },\n"
            "\t\t\t\t\t],\n");
}

TEST(JsonArchiver, UndecodableStitchDataEndsTheArrayAndReadingGoesOn) {
  // Two stitches, then an escape with an unknown command.
  const Bytes data = {1, 2, 3, 4, 0x80, 0x09, 5, 6};
  const Bytes bytes = Cat({data, {7}});
  Bytes read;
  std::uint8_t next = 0;
  const std::string out = Printed(bytes, [&](IStreamArchiver& a) {
    a.Rvui8Ex("ColourBlock-StitchData", read, static_cast<std::uint32_t>(data.size()));
    a.Rui8Ex("Next", next);
  });
  EXPECT_EQ(out,
            "\"ColourBlock-StitchData\": [\n"
            "\t{ \"Stitch\": { \"x\": 1, \"y\": 2 } },\n"
            "\t{ \"Stitch\": { \"x\": 4, \"y\": 6 } },\n"
            "],\n"
            "\"Next\": 7,\n");
}

TEST(JsonArchiver, ByteRuns) {
  Bytes read;
  // Block types print as text, unescaped; other runs print nothing.
  EXPECT_EQ(Printed(Text("n\"es"), [&](IStreamArchiver& a) { a.Rvui8Ex("Block-Type", read, 4); }),
            "\"Block-Type\": \"n\"es\",\n");
  EXPECT_EQ(Printed(Text("PNGdata"), [&](IStreamArchiver& a) { a.Rvui8Ex("ImageData", read, 7); }),
            "");
  EXPECT_EQ(read, Text("PNGdata"));
  // Short data throws as the binary archiver does.
  EXPECT_EQ(CodeOf([&] { Printed({1, 2}, [&](IStreamArchiver& a) { a.Rvui8Ex("X", read, 3); }); }),
            kZr4BadData);
}

TEST(JsonArchiver, Escapize) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a\nb", "a\\nb"},
      {"a\rb", "a\\rb"},
      {"\"q\"", "\\\"q\\\""},
      {"back\\slash", "back\\\\slash"},
      {std::string("tab\t\x01\0z", 7), std::string("tab\t\x01\0z", 7)},
      {"\xC3\xA9", "\xC3\xA9"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(JsonEscapize(in), out) << in;
}

TEST(JsonArchiver, CommasBeforeClosingCharacters) {
  struct Case {
    std::string in;
    char closing;
    std::string out;
  };
  const Case cases[] = {
      {"a,\n}", '}', "a \n}"},
      {"a, \t\r\n]", ']', "a  \t\r\n]"},
      {"a,}", '}', "a,}"},          // white space is needed
      {"a,\n]", '}', "a,\n]"},      // another closing character
      {",  ,\n}", '}', ",   \n}"},  // only the comma next to the white space
      {",\n},\n}", '}', " \n} \n}"},
      {"x,\n", '}', "x,\n"},
      {"", '}', ""},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    JsonDropCommasBeforeClosing(text, c.closing);
    EXPECT_EQ(text, c.out) << c.in;
  }
  // Long runs of blanks, as a printed text may hold, are no harder than short ones.
  std::string text = "," + std::string(200000, ' ') + "}";
  JsonDropCommasBeforeClosing(text, '}');
  EXPECT_EQ(text, std::string(200001, ' ') + "}");
}

}  // namespace json_archiver_test
