/*
 * Checks the chunk framing and the registry behind it. Each chunk is a four-byte tag, a 32-bit
 * version, a 32-bit body size and the body. The reader looks the tag up in the registry and
 * compares the kind with the expected one: a match yields a chunk, something skippable yields null
 * with the stream placed after it, and a mandatory chunk of another kind throws. The remaining
 * tests cover the size field, skipping and the nesting limit, which applies to reading and writing
 * alike.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "zr4/io/DesignRecords.h"
#include "zr4/io/ThreadRecords.h"
#include "zr4/io/Zr4TestBytes.h"
#include "zr4/io/Zr4TestParams.h"
#include "zr4/io/chunks/DesignChunks.h"

namespace zr4_chunk_test {

using namespace Zr4Test;

namespace {

Bytes PuffyFoamChunk300() {
  PuffyFoam foam;
  foam.Height = 300;
  return Written([&](IStreamArchiver& a) {
    // The key is the concrete type, which selects the tag, while the data pointer is passed as the
    // family type ColourEffect.
    EXPECT_TRUE(WriteChunkFor(a, typeid(PuffyFoam), static_cast<const ColourEffect*>(&foam)));
  });
}

std::size_t EntriesFor(std::type_index key) {
  const std::vector<_chunkInfo> entries = RegisteredChunks();
  return static_cast<std::size_t>(std::count_if(
      entries.begin(), entries.end(), [&](const _chunkInfo& e) { return e.keyType == key; }));
}

}  // namespace

TEST(Zr4Chunk, RegistryStartsWithTheFifteenFixedKinds) {
  const char* tags[] = {"info", "nttn", "hoop", "bkgd", "sbds", "sbdn", "thrd", "cePF",
                        "ceCR", "ceTN", "ceDN", "ceWN", "ceFN", "ceCN", "aplq"};
  const std::vector<_chunkInfo> entries = RegisteredChunks();
  // Not an exact count, because other tests register TestParamsChunk in the same process and the
  // registry keeps it. The fixed kinds must still come first and in this order.
  ASSERT_GE(entries.size(), 15u);
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_STREQ(entries[i].getName(), tags[i]);
    const std::unique_ptr<Zr4Chunk> chunk = entries[i].create();
    EXPECT_STREQ(chunk->GetName(), tags[i]);
    EXPECT_EQ(chunk->GetVersion(), 0);
    EXPECT_TRUE(chunk->IsMandatory());
  }
  // Effects share the base type ColourEffect, which lets any of them be read where an effect is
  // expected. A kind without a family, such as Thread, is its own base.
  EXPECT_EQ(entries[7].baseType, std::type_index(typeid(ColourEffect)));
  EXPECT_EQ(entries[6].baseType, std::type_index(typeid(Thread)));
}

TEST(Zr4Chunk, PuffyFoamOfHeight300) {
  EXPECT_EQ(PuffyFoamChunk300(),
            (Bytes{0x63, 0x65, 0x50, 0x46, 0, 0, 0, 0, 2, 0, 0, 0, 0x2C, 0x01}));
}

TEST(Zr4Chunk, FamilyMemberIsAcceptedWhereTheFamilyIsExpected) {
  const std::unique_ptr<Zr4Chunk> chunk = ReadOne<ColourEffect>(PuffyFoamChunk300());
  ASSERT_NE(chunk, nullptr);
  void* copy = nullptr;
  chunk->GetDataForPtr(copy);
  // The copy comes back as an untyped pointer, so it is first cast to the family type and only
  // then tested for the concrete one. The unique pointer takes over its ownership.
  const std::unique_ptr<ColourEffect> effect(static_cast<ColourEffect*>(copy));
  ASSERT_NE(dynamic_cast<PuffyFoam*>(effect.get()), nullptr);
  EXPECT_EQ(static_cast<PuffyFoam&>(*effect).Height, 300);
}

TEST(Zr4Chunk, UnknownTagIsSkippedWhole) {
  const Bytes bytes = Chunk("xxxx", 0, {1, 2, 3, 4, 5});
  std::uint64_t consumed = 0;
  EXPECT_EQ(ReadOne<Info>(bytes, &consumed), nullptr);
  // The 12 header bytes and the 5 body bytes.
  EXPECT_EQ(consumed, 17u);
}

TEST(Zr4Chunk, MandatoryChunkOfAnotherKindThrowsMinus3) {
  // The hoop chunk is complete and readable. It is refused only because Info is expected and a
  // hoop may not be passed over silently.
  const Bytes hoop = ChunkBytes(Hoop{"id", "", 0, 1, 2});
  EXPECT_EQ(CodeOf([&] { ReadOne<Info>(hoop); }), kZr4UnexpectedChunk);
}

TEST(Zr4Chunk, NewerVersionIsConsumedAndDropped) {
  const Bytes thread = Chunk("thrd", 1, {1, 2, 3});
  std::uint64_t consumed = 0;
  // A matching tag with a higher version gives null, not an error, and the body is never
  // interpreted: these three bytes would not make a thread.
  EXPECT_EQ(ReadOne<Thread>(thread, &consumed), nullptr);
  EXPECT_EQ(consumed, thread.size());
}

TEST(Zr4Chunk, OptionalChunkOfAnotherKindIsSkipped) {
  // Needed before writing, since WriteChunkFor writes nothing for a kind that isn't registered.
  RegisterChunk<TestParamsChunk>();
  TestParams params;
  params.value = 7;
  const Bytes bytes = Written([&](IStreamArchiver& a) {
    WriteChunkFor(a, typeid(TestParams), static_cast<const RecreationParameters*>(&params));
  });
  std::uint64_t consumed = 0;
  // The kind is known but not the expected one. Unlike the hoop above it is not mandatory, so it
  // is passed over instead of throwing.
  EXPECT_EQ(ReadOne<Thread>(bytes, &consumed), nullptr);
  EXPECT_EQ(consumed, bytes.size());
  BufferStreamRO stream(bytes.data(), bytes.size());
  StreamArchiver a(stream, false);
  const std::unique_ptr<RecreationParameters> read = ReadFamilyChunk<RecreationParameters>(a);
  ASSERT_NE(dynamic_cast<TestParams*>(read.get()), nullptr);
  EXPECT_EQ(static_cast<TestParams&>(*read).value, 7);
}

// Tests may therefore register a kind without checking whether another test did so earlier. The
// same holds for a built-in kind such as InfoChunk.
TEST(Zr4Chunk, RegisteringTwiceKeepsOneEntry) {
  RegisterChunk<TestParamsChunk>();
  RegisterChunk<TestParamsChunk>();
  EXPECT_EQ(EntriesFor(typeid(TestParams)), 1u);
  RegisterChunk<InfoChunk>();
  EXPECT_EQ(EntriesFor(typeid(Info)), 1u);
}

TEST(Zr4Chunk, UnregisteredKindIsNeitherCreatedNorWritten) {
  struct Unknown {};
  EXPECT_EQ(Zr4Chunk::CreateChunk(typeid(Unknown)), nullptr);
  const Unknown u;
  EXPECT_TRUE(Written([&](IStreamArchiver& a) {
                EXPECT_FALSE(WriteChunkFor(a, typeid(Unknown), &u));
                // A null chunk is reported as not written, just like an unknown kind, and neither
                // leaves any bytes in the stream.
                EXPECT_FALSE(Zr4Chunk::WriteChunk(a, nullptr));
              }).empty());
}

TEST(Zr4Chunk, NextChunkIsReadFromItsPlaceAfterALongerBody) {
  // A hoop body with three bytes more than its reader takes, then a second hoop.
  const Bytes body = Cat({BodyOf(ChunkBytes(Hoop{"a", "b", 1, 2, 3})), Bytes{9, 9, 9}});
  const Bytes bytes = Cat({Chunk("hoop", 0, body), ChunkBytes(Hoop{"c", "", 0, 4, 5})});
  BufferStreamRO stream(bytes.data(), bytes.size());
  StreamArchiver a(stream, false);
  Hoop first, second;
  ASSERT_TRUE(ReadRecordChunk(a, first));
  // The second read must start where the first header says its body ends. If it started where the
  // body reader stopped, it would take the three extra 9 bytes as part of a tag.
  ASSERT_TRUE(ReadRecordChunk(a, second));
  EXPECT_EQ(first, (Hoop{"a", "b", 1, 2, 3}));
  EXPECT_EQ(second, (Hoop{"c", "", 0, 4, 5}));
}

TEST(Zr4Chunk, BodyPastTheDataThrowsMinus2) {
  Bytes bytes = ChunkBytes(Hoop{"id", "", 0, 1, 2});
  // The header now promises one byte more than the data holds.
  bytes.pop_back();
  EXPECT_EQ(CodeOf([&] { ReadOne<Hoop>(bytes); }), kZr4BadData);
  // The body starts at offset 12. Adding a size of 0xFFFFFFFF in 32 bits would wrap to 11, so a
  // careless end check would let it pass.
  const Bytes huge = Cat({Text("hoop"), U32(0), U32(0xFFFFFFFFu), Bytes{1, 2}});
  EXPECT_EQ(CodeOf([&] { ReadOne<Hoop>(huge); }), kZr4BadData);
}

TEST(Zr4Chunk, SkipTellsTheKindAndThrowsForNone) {
  const Bytes bytes = Cat({ChunkBytes(Hoop{}), Chunk("xxxx", 0, {1}), PuffyFoamChunk300()});
  BufferStreamRO stream(bytes.data(), bytes.size());
  StreamArchiver a(stream, false);
  // SkipChunk returns whether the chunk was of the expected kind or family, and in each case moves
  // past it.
  EXPECT_FALSE(Zr4Chunk::SkipChunk(a, typeid(Info)));  // mandatory, yet no error
  EXPECT_FALSE(Zr4Chunk::SkipChunk(a, typeid(Info)));
  EXPECT_TRUE(Zr4Chunk::SkipChunk(a, typeid(ColourEffect)));
  EXPECT_EQ(stream.GetPos(), bytes.size());
}

TEST(Zr4Chunk, NestingDeeperThanTheLimitIsRefused) {
  // Threads whose twin-needle effects hold threads with twin-needle effects, n chunks in
  // all; the outermost is a thread when n is odd.
  const auto nested = [](int n) {
    const auto thread = [](const Bytes& effect) {
      // The six zero bytes are material, weight, three colour bytes and a run count of 0, followed
      // by the effect flag and, if there is one, the effect chunk.
      return Chunk("thrd", 0,
                   Cat({Str(""), Str(""), Str(""), Bytes(6, 0),
                        Bytes{static_cast<std::uint8_t>(effect.empty() ? 0 : 1)}, effect}));
    };
    // Built from the inside out: the innermost chunk is a plain thread, and each round wraps the
    // result in an effect or a thread by turns.
    Bytes bytes = thread({});
    for (int chunks = 1; chunks < n; ++chunks)
      bytes = chunks % 2 == 1 ? Chunk("ceTN", 0, Cat({U16(1), bytes})) : thread(bytes);
    return bytes;
  };
  // With an even limit the deepest permitted nesting has an effect outermost and one level more
  // has a thread. The types given to ReadOne below depend on this.
  static_assert(kMaxChunkDepth % 2 == 0);
  EXPECT_NE(ReadOne<ColourEffect>(nested(kMaxChunkDepth)), nullptr);
  EXPECT_EQ(CodeOf([&] { ReadOne<Thread>(nested(kMaxChunkDepth + 1)); }), kZr4BadData);
}

TEST(Zr4Chunk, NestingTooDeepToReadIsNotWritten) {
  Thread thread;
  // Each round adds two chunks, a thread and its effect, around the first thread. That makes 2 *
  // kMaxChunkDepth + 1 in all, well past the limit.
  for (int level = 0; level < kMaxChunkDepth; ++level) {
    auto twin = std::make_unique<TwinNeedle>();
    twin->SecondThread = std::move(thread);
    // The old value was moved into the effect, so the variable is reset to a known state before it
    // is used as the next outer thread.
    thread = Thread();
    thread.Effect = std::move(twin);
  }
  Bytes out;
  MemoryStreamWrapper stream(out);
  StreamArchiver a(stream, true);
  EXPECT_EQ(CodeOf([&] { WriteRecordChunk(a, thread); }), kZr4Unwritable);
}

}  // namespace zr4_chunk_test
