/*
 * Checks the byte layout, the reading rules and the failure codes of the key-value store's version
 * 1 format. Small builders put blocks together by hand from length-prefixed keys and raw value
 * bytes, so the expected bytes do not depend on the writer under test. The tests compare them with
 * what the writer gives and feed them, whole or damaged, to the reader. Failures arrive as a
 * KVSIOException whose code is compared: 0 for a failed write, 1 for bytes running out, 2 for
 * corrupt data. The in-memory writer is measured against the stream writer's output.
 */
#include "draw/io/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "draw/ChunkBytes.h"
#include "draw/TestBytes.h"

namespace key_value_store_test {

using namespace KyvSoftware;
using DrawTest::Bytes;
using DrawTest::Cat;
using DrawTest::Stream;
using DrawTest::U32Bytes;
using DrawTest::Written;

namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A key of the given bytes as stored: u32 length, then the bytes.
Bytes Key(const std::string& key) { return Cat({U32Bytes(static_cast<std::uint32_t>(key.size())), Text(key)}); }

// A block around the entries: body size, count, entries.
Bytes Block(std::uint32_t count, const Bytes& entries) {
  // The body size covers the four bytes of the count but not its own four: one key "k" of the
  // empty kind gives 4 + 5 + 1 = 10. The count is passed apart from the entries so that a test can
  // state a wrong one.
  const Bytes body = Cat({U32Bytes(count), entries});
  return Cat({U32Bytes(static_cast<std::uint32_t>(body.size())), body});
}

Bytes Write(const KeyValueStore& store, KVSWriteParams params = {}) {
  return Written([&](Stream& s) { SerializeWriteV1(store, s, params); });
}

KeyValueStore Read(const Bytes& bytes, KVSReadParams params = {}) {
  Stream s(bytes);
  return SerializeReadV1(s, params);
}

// The exception a read of the bytes throws; code -1 when none is thrown.
KVSIOException ReadFailure(const Bytes& bytes, KVSReadParams params = {}) {
  try {
    Read(bytes, params);
  } catch (const KVSIOException& e) {
    return e;
  }
  // No test expects -1, so a read that wrongly succeeds shows up as a code mismatch. An exception
  // of another type is not caught here and fails the test by itself.
  return KVSIOException("", -1);
}

// Accepts only the first `limit` bytes offered by each write.
class ShortStream : public Stream {
 public:
  explicit ShortStream(std::size_t limit) : m_limit(limit) {}
  std::size_t Write(const void* data, std::size_t count) override {
    // The limit holds for each call, not for the total. The count returned is that of the
    // shortened write, which is how the caller learns that bytes are missing.
    return Stream::Write(data, count < m_limit ? count : m_limit);
  }

 private:
  std::size_t m_limit;
};

}  // namespace

TEST(KeyValueStore, EmptyStoreWithoutMagicIsEightBytes) {
  const Bytes bytes = Write(KeyValueStore());
  EXPECT_EQ(bytes, (Bytes{0x04, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(Read(bytes).empty());
}

TEST(KeyValueStore, EveryKindInItsLayout) {
  KeyValueStore store;
  store["b"] = std::vector<unsigned char>{7, 8};
  store["i"] = -2;
  store["d"] = 1.5;
  // A literal has to land as text. It decays to a pointer, which the language converts to bool
  // more readily than to a string class, so this line guards the choice of overload.
  store["s"] = "xy";
  store["e"] = KVSEmpty{};
  store["t"] = true;
  // The byte after each key is the kind, 0 to 5 in the order assigned above. Bytes and text carry
  // a u32 length, the integer is widened to eight bytes (-2 is FE and seven FF), and the empty
  // kind has no payload. Entries stand in the order of assignment, not sorted by key.
  const Bytes expected = Block(6, Cat({Key("b"), {0, 2, 0, 0, 0, 7, 8},
                                       Key("i"), {1, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                       Key("d"), {2, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
                                       Key("s"), {3, 2, 0, 0, 0, 'x', 'y'},
                                       Key("e"), {4},
                                       Key("t"), {5, 1}}));
  EXPECT_EQ(Write(store), expected);

  const KeyValueStore back = Read(expected);
  ASSERT_EQ(back.size(), 6u);
  EXPECT_EQ(back.Entries()[0].first, "b");
  EXPECT_EQ(*back.find("b")->bytesValue, (std::vector<unsigned char>{7, 8}));
  EXPECT_EQ(*back.find("i")->int64Value, -2);
  EXPECT_EQ(*back.find("d")->doubleValue, 1.5);
  EXPECT_EQ(*back.find("s")->stringValue, "xy");
  EXPECT_TRUE(back.find("e")->emptyValue.has_value());
  EXPECT_EQ(*back.find("t")->boolValue, true);
  EXPECT_EQ(Write(back), expected);
}

TEST(KeyValueStore, MagicWhenAsked) {
  KeyValueStore store;
  store["k"] = 1;
  const Bytes bytes = Write(store, {kKVSWithMagic});
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 9), Text("%KKVS-v1%"));
  // The magic stands before the size field and is not counted in it, so what follows its nine
  // bytes equals a write without magic.
  EXPECT_EQ(Bytes(bytes.begin() + 9, bytes.end()), Write(store));
  EXPECT_EQ(*Read(bytes, {kKVSWithMagic}).find("k")->int64Value, 1);

  Bytes wrong = bytes;
  wrong[1] = 'X';
  const KVSIOException e = ReadFailure(wrong, {kKVSWithMagic});
  EXPECT_EQ(e.code, 2);
  EXPECT_EQ(e.message, "Data is corrupt - Bad Magic Number");
  // Eight of the nine magic bytes count as running out (1), not as a bad magic (2).
  EXPECT_EQ(ReadFailure(Text("%KKVS-v1"), {kKVSWithMagic}).code, 1);
}

TEST(KeyValueStore, AssignmentKeepsOneKindAndTheFirstPlace) {
  KeyValueStore store;
  store["a"] = std::string("text");
  store["b"] = 2.0;
  // Each kind has its own optional, so a new kind must clear the old one, or the text would remain
  // beside the number. The entry stays at index 0.
  store["a"] = 5;
  const KVSValue& a = *store["a"];
  EXPECT_EQ(a.int64Value, std::int64_t{5});
  EXPECT_FALSE(a.stringValue.has_value());
  EXPECT_EQ(store.Entries()[0].first, "a");
  EXPECT_EQ(store.size(), 2u);

  EXPECT_FALSE(store.contains("c"));
  EXPECT_EQ(store.size(), 2u);
  // Indexing alone adds the key, without a kind; the contains call above did not.
  store["c"];
  EXPECT_TRUE(store.contains("c"));
  EXPECT_FALSE(store.find("c")->HasKind());
}

// A key never assigned is not written, and the count counts what is.
TEST(KeyValueStore, KeysWithoutValueAreSkipped) {
  KeyValueStore store;
  store["unset"];
  store["k"] = false;
  EXPECT_EQ(Write(store), Block(1, Cat({Key("k"), {5, 0}})));
}

TEST(KeyValueStore, RepeatedKeyKeepsFirstPlaceAndLaterValue) {
  // Key x comes first as empty and again as text. The reader overwrites it in place, so x stays
  // ahead of y, and the count of 3 read becomes 2 when written.
  const Bytes bytes = Block(3, Cat({Key("x"), {4}, Key("y"), {5, 2}, Key("x"), {3, 1, 0, 0, 0, 'z'}}));
  const KeyValueStore store = Read(bytes);
  ASSERT_EQ(store.size(), 2u);
  EXPECT_EQ(store.Entries()[0].first, "x");
  EXPECT_EQ(store.Entries()[0].second.stringValue, std::string("z"));
  EXPECT_FALSE(store.Entries()[0].second.emptyValue.has_value());
  // A bool byte 2 reads true and is written back as 1.
  EXPECT_EQ(store.find("y")->boolValue, true);
  EXPECT_EQ(Write(store), Block(2, Cat({Key("x"), {3, 1, 0, 0, 0, 'z'}, Key("y"), {5, 1}})));
}

TEST(KeyValueStore, TrailingBodyBytesAreSkippedAndTheSourceEndsAfterTheBlock) {
  // The body is 4 + 5 + 1 + 2 = 12 bytes, and the last two belong to no entry. The reader must
  // finish at the stated size, position 16 of 17, and leave 0x99 for whatever follows.
  Bytes body = Cat({U32Bytes(1), Key("k"), {4}, {0xAA, 0xBB}});
  const Bytes bytes = Cat({U32Bytes(static_cast<std::uint32_t>(body.size())), body, {0x99}});
  Stream s(bytes);
  const KeyValueStore store = SerializeReadV1(s, {});
  EXPECT_TRUE(store.contains("k"));
  EXPECT_EQ(s.GetPos(), bytes.size() - 1);
}

TEST(KeyValueStore, MalformedInput) {
  // Two sorts of bad length are told apart. One that reaches the size of the whole body is
  // corrupt: 12 in a body of 12, or 14 in a body of 4 + 5 + 1 + 4. A smaller one that only passes
  // the bytes left, such as 3 with one byte remaining, is running out.
  const struct {
    const char* what;
    Bytes bytes;
    int code;
    const char* message;
  } cases[] = {
      {"no size", {4, 0}, 1, "Ran out of bytes"},
      {"size beyond the limit", U32Bytes(0x8000001), 2,
       "Data is corrupt - Unexpectedly high number of bytes in whole chunk."},
      // Accepted by the limit, then short: refused before allocating 128 MiB.
      {"size at the limit", U32Bytes(0x8000000), 1, "Ran out of bytes"},
      {"body shorter than its size", {8, 0, 0, 0, 0, 0, 0, 0}, 1, "Ran out of bytes"},
      {"body without count", {2, 0, 0, 0, 0, 0}, 1, "Ran out of bytes"},
      {"count beyond the entries", Block(2, Cat({Key("k"), {4}})), 1, "Ran out of bytes"},
      {"key as long as the body", Cat({U32Bytes(12), U32Bytes(1), U32Bytes(12), {0, 0, 0, 0}}), 2, "Data is corrupt"},
      {"key cut short", Cat({U32Bytes(9), U32Bytes(1), U32Bytes(3), {'a'}}), 1, "Ran out of bytes"},
      {"no kind", Block(1, Key("k")), 1, "Ran out of bytes"},
      {"kind 6", Block(1, Cat({Key("k"), {6}})), 2, "Data is corrupt"},
      {"integer cut short", Block(1, Cat({Key("k"), {1, 0, 0, 0}})), 1, "Ran out of bytes"},
      {"double cut short", Block(1, Cat({Key("k"), {2, 0}})), 1, "Ran out of bytes"},
      {"bool without byte", Block(1, Cat({Key("k"), {5}})), 1, "Ran out of bytes"},
      {"array as long as the body", Block(1, Cat({Key("k"), {0}, U32Bytes(14)})), 2, "Data is corrupt"},
      {"array cut short", Block(1, Cat({Key("k"), {0}, U32Bytes(5), {1}})), 1, "Ran out of bytes"},
  };
  for (const auto& c : cases) {
    const KVSIOException e = ReadFailure(c.bytes);
    EXPECT_EQ(e.code, c.code) << c.what;
    EXPECT_EQ(e.message, c.message) << c.what;
  }
}

TEST(KeyValueStore, ShortWriteFailsWithCodeZero) {
  KeyValueStore store;
  store["k"] = 1;
  ShortStream s(3);
  try {
    SerializeWriteV1(store, s, {});
    FAIL() << "no exception";
  } catch (const KVSIOException& e) {
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.message, "Write error");
  }
}

// A body that no reader would take back is refused when written, not found out on opening.
TEST(KeyValueStore, BodyBeyondTheReadLimitIsNotWritten) {
  KeyValueStore store;
  // The value alone is as large as a body may be; count, key, kind and length add 4 + 7 + 1 + 4 =
  // 16 bytes. The size has to be checked before the first write, since the stream must stay empty.
  store["big"] = std::vector<unsigned char>(kKVSMaxBodySize, 0);
  Stream s;
  EXPECT_THROW(SerializeWriteV1(store, s, {}), KVSIOException);
  EXPECT_EQ(s.GetSize(), 0u);
}

// Written in place in a memory stream, at its end or over bytes it holds, a block is the
// block written through a copy of its own.
TEST(KeyValueStore, WrittenInMemoryAsThroughACopy) {
  KeyValueStore every;
  every["bytes"] = std::vector<unsigned char>{1, 2, 3};
  every["int"] = std::int64_t{-7};
  // Bytes are compared below, so a lost sign of zero would show, where == on doubles would hide
  // it.
  every["double"] = -0.0;
  every["text"] = std::string("words");
  every["nothing"] = KVSEmpty{};
  every["flag"] = true;
  every["big"] = std::vector<unsigned char>(70000, 9);
  KeyValueStore none;
  KeyValueStore unset;
  unset["unset"];
  for (const KeyValueStore* store : {&every, &none, &unset}) {
    for (const KVSWriteParams params : {KVSWriteParams{}, KVSWriteParams{kKVSWithMagic}}) {
      // Bytes held before, and where the block goes: none, after them, over their middle.
      for (const auto& [held, at] : {std::pair<std::size_t, std::size_t>{0, 0}, {13, 13}, {100000, 50}, {20, 5}}) {
        SCOPED_TRACE(testing::Message() << "held " << held << " at " << at << " magic " << params.bits);
        // Both streams start with the same filler, so the comparison also covers the bytes around
        // the block. With 100000 held, the block ends inside them and the tail must survive; with
        // 20 held at 5, the large store starts inside and has to grow the stream.
        Stream plain(Bytes(held, 0xee)), inMemory(Bytes(held, 0xee));
        plain.SetPos(at);
        inMemory.SetPos(at);
        SerializeWriteV1(*store, plain, params);
        SerializeWriteV1InMemory(*store, inMemory, params);
        EXPECT_EQ(inMemory.Bytes(), plain.Bytes());
        EXPECT_EQ(inMemory.GetPos(), plain.GetPos());
      }
    }
  }
  KeyValueStore beyond;
  beyond["big"] = std::vector<unsigned char>(kKVSMaxBodySize, 0);
  Stream s;
  EXPECT_THROW(SerializeWriteV1InMemory(beyond, s, {}), KVSIOException);
  EXPECT_EQ(s.GetSize(), 0u);
}

}  // namespace key_value_store_test
