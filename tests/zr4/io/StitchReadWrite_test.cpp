/*
 * Drives the stitch command codec both ways and compares raw bytes, decoded callbacks and results.
 * A stream object works on the caller's byte vector: Init sets the current point, each write
 * appends to the vector, and ReadStitches walks it and reports commands to an IStitchReader.
 * Stitches are stored as steps from the current point, so writer and reader must start from the
 * same Init values. Recorder turns the callbacks into text, which lets the tests compare whole
 * sequences, including what arrived before a failure.
 */
#include "zr4/io/StitchReadWrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zr4/io/Zr4TestBytes.h"

namespace stitch_read_write_test {

using namespace Zr4Test;

namespace {

// Every callback as one line of text.
class Recorder final : public IStitchReader {
 public:
  void OnCmdStitch(std::int16_t x, std::int16_t y) override { Add("stitch", x, y); }
  void OnCmdTrim(std::int16_t x, std::int16_t y) override { Add("trim", x, y); }
  void OnCmdStop(std::int16_t x, std::int16_t y, const std::string& text) override {
    Add("stop", x, y, " " + text);
  }
  void OnCmdApplique(std::int16_t x, std::int16_t y, const Applique& applique) override {
    Add("applique", x, y, " shapes " + std::to_string(applique.Shapes.size()));
    // Kept in full because the text line carries only the number of shapes, too little to compare
    // a decoded applique with the one written.
    appliques.push_back(applique);
  }

  std::vector<std::string> calls;
  std::vector<Applique> appliques;

 private:
  void Add(const char* what, int x, int y, const std::string& more = "") {
    calls.push_back(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y) + more);
  }
};

// One shape of a single point and one Bezier list are enough for WriteApplique to accept this
// cut-out. The refusal test clears Beziers to turn it into one that is rejected.
Applique CutOut() {
  Applique a;
  a.Type = Applique::kCutOut;
  a.Shapes = {{{{1, 2}, 1}}};
  a.Beziers = {{{1, 2}}};
  return a;
}

struct ReadResult {
  bool ok;
  std::vector<std::string> calls;
};

// Takes the bytes by value so that tests can pass brace lists and the stream still has a named
// vector to work on. The calls are returned even when decoding fails, because the malformed cases
// check them too.
ReadResult Read(Bytes data, std::int16_t x = 0, std::int16_t y = 0) {
  StitchReadWrite stream(data);
  stream.Init(x, y);
  Recorder r;
  const bool ok = stream.ReadStitches(&r);
  return {ok, r.calls};
}

}  // namespace

TEST(StitchReadWrite, WritesKnownBytes) {
  struct Case {
    std::int16_t x, y;
    Bytes expected;
  };
  // Steps from -127 to 127 take one signed byte per axis: -5 becomes FB and -127 becomes 81. A
  // step of -128 would be the byte 80, which opens a command, so it takes the long form: 80 01 and
  // then both steps as little-endian 16-bit values. One long axis widens both, as 0, 200 shows
  // with 00 00 C8 00.
  const Case cases[] = {
      {10, -5, {0x0A, 0xFB}},
      {-128, 0, {0x80, 0x01, 0x80, 0xFF, 0x00, 0x00}},
      {127, -127, {0x7F, 0x81}},
      {0, 200, {0x80, 0x01, 0x00, 0x00, 0xC8, 0x00}},
  };
  for (const Case& c : cases) {
    Bytes data;
    StitchReadWrite stream(data);
    stream.Init(0, 0);
    EXPECT_TRUE(stream.WriteStitch(c.x, c.y));
    EXPECT_EQ(data, c.expected) << c.x << " " << c.y;
  }
}

TEST(StitchReadWrite, StopAndTrimCommands) {
  Bytes data;
  StitchReadWrite stream(data);
  EXPECT_TRUE(stream.WriteStop(""));
  EXPECT_TRUE(stream.WriteTrim());
  EXPECT_TRUE(stream.WriteStop("ab"));
  // Code 0 is a stop with a 16-bit text length, written even for an empty text; code 3 is a trim
  // and has no operands.
  EXPECT_EQ(data, (Bytes{0x80, 0, 0, 0, 0x80, 3, 0x80, 0, 2, 0, 'a', 'b'}));
}

TEST(StitchReadWrite, RefusedCommandsAppendNothing) {
  // The vector starts with two bytes so that a refused command is shown to leave earlier content
  // alone as well as add nothing.
  Bytes data{1, 2};
  StitchReadWrite stream(data);
  // 65536 is one more than the 16-bit text length can hold.
  EXPECT_FALSE(stream.WriteStop(std::string(65536, 'x')));
  Applique unwritable = CutOut();
  unwritable.Beziers.clear();
  EXPECT_FALSE(stream.WriteApplique(unwritable));
  EXPECT_EQ(data, (Bytes{1, 2}));
}

TEST(StitchReadWrite, DecodesFromTheStartPoint) {
  EXPECT_EQ(Read({0x0A, 0xFB}).calls, std::vector<std::string>{"stitch 10 -5"});
  // Stops and trims report the current point, here still the start point. The line ends in a space
  // because Recorder puts one before the text, and the text is empty.
  EXPECT_EQ(Read({0x80, 0, 0, 0}, 3, 4).calls, std::vector<std::string>{"stop 3 4 "});
  EXPECT_EQ(Read({0x80, 3, 0x80, 3}, -7, 9).calls,
            (std::vector<std::string>{"trim -7 9", "trim -7 9"}));
  const ReadResult empty = Read({});
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.calls.empty());
}

TEST(StitchReadWrite, LongStepsWrap) {
  Bytes data;
  StitchReadWrite writer(data);
  writer.Init(32000, 0);
  // The step is -32536 - 32000 = -64536, which is 1000 modulo 65536, so it fits the 16-bit long
  // form. The reader adds 1000 to 32000 and wraps 33000 back to -32536.
  writer.WriteStitch(-32536, 0);
  EXPECT_EQ(data, (Bytes{0x80, 0x01, 0xE8, 0x03, 0x00, 0x00}));  // +1,000
  EXPECT_EQ(Read(data, 32000, 0).calls, std::vector<std::string>{"stitch -32536 0"});
}

TEST(StitchReadWrite, MalformedStreamsStopAfterTheGoodCommands) {
  struct Case {
    const char* name;
    Bytes data;
    std::vector<std::string> calls;
  };
  // Commands before the fault are still reported, and nothing after it is. In "command 02" the
  // first pair gives stitch 1 1, while the final 01 01, a valid stitch by itself, never arrives.
  // The short cases promise more than they hold: the stop text claims three bytes and has one, and
  // the applique chunk claims nine and has none. The thread body is 13 zero bytes, a complete
  // empty thread, so it is the chunk's kind that is refused.
  const Case cases[] = {
      {"lone byte", {0x05}, {}},
      {"command 02", {0x01, 0x01, 0x80, 0x02, 0x01, 0x01}, {"stitch 1 1"}},
      {"command 05", {0x80, 0x03, 0x80, 0x05}, {"trim 0 0"}},
      {"escape at the end", {0x80}, {}},
      {"short long step", {0x80, 0x01, 0x00, 0x00, 0x01}, {}},
      {"short stop text", {0x80, 0x00, 0x03, 0x00, 'a'}, {}},
      {"short applique", {0x80, 0x04, 'a', 'p', 'l', 'q', 0, 0, 0, 0, 9, 0, 0, 0}, {}},
      {"thread after the command", Cat({Bytes{0x80, 0x04}, Chunk("thrd", 0, Bytes(13, 0))}), {}},
      {"unknown chunk past the end", Cat({Bytes{0x80, 0x04}, Text("xxxx"), U32(0), U32(50)}), {}},
  };
  for (const Case& c : cases) {
    const ReadResult r = Read(c.data);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.calls, c.calls) << c.name;
  }
}

TEST(StitchReadWrite, NullReaderIsRefused) {
  // The bytes are a valid stitch, so the false result can come only from the null reader.
  Bytes data{1, 1};
  EXPECT_FALSE(StitchReadWrite(data).ReadStitches(nullptr));
}

TEST(StitchReadWrite, UnknownOrNewerAppliqueChunkPassesAnEmptyRecord) {
  // The chunk's stored length carries the decoder past a body it can't interpret. The following
  // bytes 01 02 must therefore decode as a stitch, and the callback still comes, with a default
  // Applique.
  for (const Bytes& chunk : {Chunk("xxxx", 0, {1, 2}), Chunk("aplq", 1, {1, 2})}) {
    Bytes data = Cat({Bytes{0x80, 0x04}, chunk, Bytes{0x01, 0x02}});
    StitchReadWrite stream(data);
    Recorder r;
    EXPECT_TRUE(stream.ReadStitches(&r));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"applique 0 0 shapes 0", "stitch 1 2"}));
    ASSERT_EQ(r.appliques.size(), 1u);
    EXPECT_EQ(r.appliques[0], Applique());
  }
}

TEST(StitchReadWrite, MixedStreamRoundTrips) {
  Bytes data;
  StitchReadWrite writer(data);
  writer.Init(100, -100);
  ASSERT_TRUE(writer.WriteStitch(110, -100));
  // From 110, -100 the steps are -1010 and 600, which need the long form; the stitch before it
  // moved by 10 and 0 and used the short one.
  ASSERT_TRUE(writer.WriteStitch(-900, 500));
  ASSERT_TRUE(writer.WriteTrim());
  ASSERT_TRUE(writer.WriteStop("change\xE2\x80\xA8now"));
  ASSERT_TRUE(writer.WriteApplique(CutOut()));
  ASSERT_TRUE(writer.WriteStitch(-899, 501));

  StitchReadWrite reader(data);
  // Without the writer's start point every decoded position would be shifted by the difference.
  reader.Init(100, -100);
  Recorder r;
  ASSERT_TRUE(reader.ReadStitches(&r));
  // Trim, stop and applique leave the current point at -900, 500, so the last stitch is a step of
  // 1, 1 from there.
  EXPECT_EQ(r.calls,
            (std::vector<std::string>{"stitch 110 -100", "stitch -900 500", "trim -900 500",
                                      "stop -900 500 change\xE2\x80\xA8now",
                                      "applique -900 500 shapes 1", "stitch -899 501"}));
  ASSERT_EQ(r.appliques.size(), 1u);
  EXPECT_EQ(r.appliques[0], CutOut());
}

TEST(StitchReadWrite, ErrorFromACallbackEndsDecoding) {
  struct Thrower final : IStitchReader {
    void OnCmdStitch(std::int16_t, std::int16_t) override { ++stitches; }
    // ReadStitches has to catch this exception and turn it into a false result. The stitch after
    // the trim is then never delivered, so the count stays at 1.
    void OnCmdTrim(std::int16_t, std::int16_t) override { throw Zr4Exception(kZr4BadData); }
    void OnCmdStop(std::int16_t, std::int16_t, const std::string&) override {}
    void OnCmdApplique(std::int16_t, std::int16_t, const Applique&) override {}
    int stitches = 0;
  } thrower;
  Bytes data{1, 1, 0x80, 3, 1, 1};
  EXPECT_FALSE(StitchReadWrite(data).ReadStitches(&thrower));
  EXPECT_EQ(thrower.stitches, 1);
}

}  // namespace stitch_read_write_test
