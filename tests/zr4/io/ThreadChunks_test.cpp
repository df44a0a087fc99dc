/*
 * Checks how a thread record and its optional colour effect are stored as nested chunks. A thread
 * body ends in a flag byte, and when that is 1 a complete effect chunk follows; twin and dual
 * needle effects in turn contain a thread chunk. The tests compare exact bodies, round trips and
 * the fallbacks for versions or kinds that can't be read. The last test covers the ownership that
 * Thread needs because it holds its effect through a unique pointer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "zr4/io/ThreadRecords.h"
#include "zr4/io/Zr4TestBytes.h"

namespace thread_chunks_test {

using namespace Zr4Test;

namespace {

// Blending, colour runs and effect keep their defaults, so each test adds only the part it
// examines.
Thread Plain(const std::string& name, Zr4Rgb colour) {
  Thread t;
  t.Manufacturer = "Maker";
  t.Identifier = "1234";
  t.Name = name;
  t.MaterialType = 8;
  t.Weight = 40;
  t.PrimaryColour = colour;
  return t;
}

Thread WithEffect(Thread t, std::unique_ptr<ColourEffect> effect) {
  t.Effect = std::move(effect);
  return t;
}

// Callers have to name the effect type, since it can't be deduced from a lambda through
// std::function. The result is a base class pointer, ready to be stored in Thread::Effect.
template <class Effect>
std::unique_ptr<ColourEffect> Make(std::function<void(Effect&)> fill) {
  auto e = std::make_unique<Effect>();
  fill(*e);
  return e;
}

}  // namespace

TEST(ThreadChunk, OneColourThreadBody) {
  const Bytes body = BodyOf(ChunkBytes(Plain("Red", {255, 0, 0})));
  // The last two zero bytes are the number of colour runs and the effect flag. With no runs,
  // neither the blend flag nor the first length is stored.
  EXPECT_EQ(body, Cat({Str("Maker"), Str("1234"), Str("Red"), Bytes{8, 40}, Bytes{255, 0, 0},
                       Bytes{0}, Bytes{0}}));
}

TEST(ThreadChunk, VariegatedThreadBody) {
  Thread t = Plain("Mix", {0, 0, 255});
  t.IsBlended = 1;
  t.PrimaryColourLength = 5;
  t.Variegation = {{{255, 0, 0}, 10}, {{0, 255, 0}, 20}};
  const Bytes body = BodyOf(ChunkBytes(t));
  // The run count 2 is followed by the blend flag 1 and the first colour's length 5. Then each run
  // stores its colour and a 16-bit length, and the effect flag closes the body.
  EXPECT_EQ(body,
            Cat({Str("Maker"), Str("1234"), Str("Mix"), Bytes{8, 40}, Bytes{0, 0, 255}, Bytes{2, 1},
                 U16(5), Bytes{255, 0, 0}, U16(10), Bytes{0, 255, 0}, U16(20), Bytes{0}}));
  EXPECT_EQ(RoundTrip(t), t);
}

// Both fields are stored only together with colour runs. Values set on a thread without runs are
// therefore lost in a round trip and come back as 0.
TEST(ThreadChunk, BlendAndFirstLengthNeedRuns) {
  Thread t = Plain("Solid", {1, 2, 3});
  t.IsBlended = 1;
  t.PrimaryColourLength = 9;
  const Thread back = RoundTrip(t);
  EXPECT_EQ(back.IsBlended, 0);
  EXPECT_EQ(back.PrimaryColourLength, 0);
}

TEST(ThreadChunk, EveryEffectRoundTrips) {
  // This thread has an effect of its own, so the twin and dual needle cases nest four chunks:
  // thread, effect, second thread, foam.
  const Thread second =
      WithEffect(Plain("Second", {4, 5, 6}), Make<PuffyFoam>([](PuffyFoam& e) { e.Height = 2; }));
  struct Case {
    const char* tag;
    std::unique_ptr<ColourEffect> effect;
  };
  Case cases[] = {
      {"cePF", Make<PuffyFoam>([](PuffyFoam& e) { e.Height = 300; })},
      {"ceCR", Make<CordingAndRibbon>([](CordingAndRibbon& e) {
         e.MaterialType = 3;
         e.Width = 12;
       })},
      {"ceTN", Make<TwinNeedle>([&](TwinNeedle& e) {
         e.Width = 25;
         e.SecondThread = second;
       })},
      {"ceDN", Make<DualNeedle>([&](DualNeedle& e) { e.SecondThread = second; })},
      {"ceWN", Make<WingNeedle>([](WingNeedle& e) { e.Width = 40; })},
      {"ceFN", Make<FeltingNeedle>([](FeltingNeedle& e) {
         e.Colour = {7, 8, 9};
       })},
      {"ceCN", Make<CutworkNeedle>([](CutworkNeedle& e) { e.Type = 3; })},
  };
  // Taken by non-const reference because the effect is moved into the thread, which leaves the
  // case with a null pointer.
  for (Case& c : cases) {
    const Thread t = WithEffect(Plain("Main", {1, 1, 1}), std::move(c.effect));
    const Bytes body = BodyOf(ChunkBytes(t));
    const Bytes plainBody = BodyOf(ChunkBytes(Plain("Main", {1, 1, 1})));
    // The plain thread's body with its flag 1, then the effect chunk.
    EXPECT_EQ(Bytes(body.begin(), body.begin() + plainBody.size() - 1),
              Bytes(plainBody.begin(), plainBody.end() - 1))
        << c.tag;
    EXPECT_EQ(body[plainBody.size() - 1], 1) << c.tag;
    EXPECT_EQ(Bytes(body.begin() + plainBody.size(), body.begin() + plainBody.size() + 4),
              Text(c.tag));
    EXPECT_EQ(RoundTrip(t), t) << c.tag;
  }
}

TEST(ThreadChunk, EffectOfNewerVersionIsDropped) {
  Bytes body = BodyOf(ChunkBytes(Plain("Red", {255, 0, 0})));
  body.back() = 1;  // the effect flag
  // The outer thread has version 0 and stays readable. Only the inner effect is too new, so it is
  // passed over by its length and the thread arrives without it.
  const Bytes bytes = Chunk("thrd", 0, Cat({body, Chunk("cePF", 1, U16(5))}));
  std::uint64_t consumed = 0;
  const std::unique_ptr<Zr4Chunk> chunk = ReadOne<Thread>(bytes, &consumed);
  ASSERT_NE(chunk, nullptr);
  Thread t;
  chunk->GetData(&t);
  EXPECT_EQ(t.Effect, nullptr);
  EXPECT_EQ(t.Name, "Red");
  EXPECT_EQ(consumed, bytes.size());
}

TEST(ThreadChunk, TwinNeedleWithNewerSecondThreadKeepsTheDefault) {
  const Bytes twin = Chunk("ceTN", 0, Cat({U16(30), Chunk("thrd", 1, {1, 2, 3})}));
  const std::unique_ptr<Zr4Chunk> chunk = ReadOne<ColourEffect>(twin);
  ASSERT_NE(chunk, nullptr);
  TwinNeedle effect;
  // Effect data is handed over as a ColourEffect pointer, the family type, the same way
  // WriteChunkFor receives it in the chunk tests.
  chunk->GetData(static_cast<ColourEffect*>(&effect));
  EXPECT_EQ(effect.Width, 30);
  // The newer thread chunk is skipped without failing the effect around it, so Width is read and
  // the second thread keeps its default.
  EXPECT_EQ(effect.SecondThread, Thread());
}

TEST(ThreadChunk, MoreThan255RunsAreRefused) {
  Thread t = Plain("Many", {0, 0, 0});
  // The run count is a single byte, so 256 can't be stored and 255 is the largest list that round
  // trips.
  t.Variegation.resize(256);
  Bytes out;
  MemoryStreamWrapper stream(out);
  StreamArchiver a(stream, true);
  EXPECT_EQ(CodeOf([&] { WriteRecordChunk(a, t); }), kZr4Unwritable);
  t.Variegation.resize(255);
  EXPECT_EQ(RoundTrip(t), t);
}

TEST(ThreadChunk, EffectOfAnUnregisteredKindIsFlaggedAbsent) {
  // No chunk is registered for this type. The writer then stores flag 0, and the output equals
  // that of the same thread without an effect; the effect is dropped without an error.
  struct OtherEffect final : ColourEffectOf<OtherEffect> {};
  const Thread t = WithEffect(Plain("Red", {255, 0, 0}), std::make_unique<OtherEffect>());
  EXPECT_EQ(ChunkBytes(t), ChunkBytes(Plain("Red", {255, 0, 0})));
}

TEST(Thread, CopiesCloneTheEffect) {
  const Thread a =
      WithEffect(Plain("A", {1, 2, 3}), Make<WingNeedle>([](WingNeedle& e) { e.Width = 4; }));
  Thread b = Plain("B", {0, 0, 0});
  b = a;
  ASSERT_NE(b.Effect, nullptr);
  // The copy must own a separate effect, because two threads can't share one unique pointer.
  // Equality still holds, so it doesn't compare the addresses.
  EXPECT_NE(b.Effect.get(), a.Effect.get());
  EXPECT_EQ(b, a);
  // Assigning a thread without an effect has to release the old one, not keep it.
  b = Plain("C", {0, 0, 0});
  EXPECT_EQ(b.Effect, nullptr);
}

}  // namespace thread_chunks_test
