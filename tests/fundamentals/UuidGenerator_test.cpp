/*
 * Checks UUID text forms, the seeded generator and the choice between generators. Seeding makes
 * the own generator repeat a known sequence, which lets the tests compare exact bytes and see
 * which calls draw from it. Random results are checked for their version bits and for duplicates,
 * also across threads.
 */
#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fundamentals/UuidGenerator.h"

namespace uuid_generator_test {

using namespace KyvSoftware;

namespace {

// Each byte equals its index, so the text shows directly where every byte ends up.
UUID Counting() {
  UUID uuid;
  for (int i = 0; i < 16; ++i) uuid.bytes[i] = static_cast<std::uint8_t>(i);
  return uuid;
}

std::string MemoryOrderHex(const UUID& uuid) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : uuid.bytes) {
    text.push_back(digits[b >> 4]);
    text.push_back(digits[b & 15]);
  }
  return text;
}

void ExpectVersion4(const UUID& uuid) {
  // The high half of byte 6 holds the version, 4. The top two bits of byte 8 are binary 10, which
  // is 2 after the shift.
  EXPECT_EQ(uuid.bytes[6] >> 4, 4) << MemoryOrderHex(uuid);
  EXPECT_EQ(uuid.bytes[8] >> 6, 2) << MemoryOrderHex(uuid);
}

}  // namespace

TEST(UuidText, KnownForms) {
  const UUID uuid = Counting();
  // The undashed form prints bytes 0-3 in reverse, then swaps 4 with 5 and 6 with 7. The dashed
  // form keeps memory order.
  EXPECT_EQ(UuidAsHexString(uuid.bytes.data()), "030201000504070608090a0b0c0d0e0f");
  EXPECT_EQ(UuidAsHexString2(uuid), "00010203-0405-0607-0809-0a0b0c0d0e0f");
  EXPECT_EQ(UuidAsHexStringW(uuid.bytes.data()), L"030201000504070608090a0b0c0d0e0f");

  UUID high;
  high.bytes.fill(0xAB);
  high.bytes[0] = 0xF0;
  // Byte 0 is the fourth byte printed, so f0 appears after three ab pairs.
  EXPECT_EQ(UuidAsHexString(high.bytes.data()), "abababf0abababababababababababab");
  EXPECT_EQ(UuidAsHexString2(high), "f0ababab-abab-abab-abab-abababababab");
}

TEST(UuidText, NullBytesAreRejected) {
  EXPECT_THROW(UuidAsHexString(static_cast<const std::uint8_t*>(nullptr)), std::invalid_argument);
  EXPECT_THROW(UuidAsHexStringW(static_cast<const std::uint8_t*>(nullptr)), std::invalid_argument);
}

TEST(UuidGenerator, OwnSequenceFromKnownSeeds) {
  // Bytes in memory order: even ones from the second engine, odd ones from the first.
  struct Case {
    std::uint32_t first, second;
    const char* bytes;
  } cases[] = {
      {1, 1, "a6a6f0f0d8d849298181c7c7d7d7fdfd"},
      {2147483647, 0, "a6a6f0f0d8d849298181c7c7d7d7fdfd"},  // both reduce to 0, taken as 1
      {0x12345678, 0xdeadbeef, "1e9de1a8e4f9439a8e013c3ae4a8a436"},
  };
  for (const Case& c : cases) {
    UuidGeneratorTesting::Seed(c.first, c.second);
    EXPECT_EQ(MemoryOrderHex(MakeUuidRandom()), c.bytes) << c.first << ", " << c.second;
  }
}

TEST(UuidGenerator, MethodSelectsTheGenerator) {
  UuidGeneratorTesting::Seed(0x12345678, 0xdeadbeef);
  const UUID first = MakeUuidRandom();
  const UUID second = MakeUuidRandom();
  const UUID third = MakeUuidRandom();

  // The same seeds replay the same sequence, so a later match with first proves that the platform
  // call consumed nothing.
  UuidGeneratorTesting::Seed(0x12345678, 0xdeadbeef);
  const UUID platform = MakeUuidByMethod(EUUIDMethod::Platform);  // must not draw from ours
  EXPECT_NE(platform, first);
  EXPECT_EQ(MakeUuidByMethod(EUUIDMethod::Own), first);
  // The values 2 and -1 also draw from the own generator, and so continue its sequence with second
  // and third.
  EXPECT_EQ(MakeUuidByMethod(static_cast<EUUIDMethod>(2)), second);
  EXPECT_EQ(UuidAsHexString(static_cast<EUUIDMethod>(-1)), UuidAsHexString(third.bytes.data()));
}

TEST(UuidGenerator, EveryMethodMakesVersion4) {
  const EUUIDMethod methods[] = {EUUIDMethod::Own, EUUIDMethod::Platform};
  for (EUUIDMethod method : methods) {
    std::set<UUID> seen;
    for (int i = 0; i < 500; ++i) {
      const UUID uuid = MakeUuidByMethod(method);
      ExpectVersion4(uuid);
      seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 500u) << static_cast<int>(method);
  }
  const std::wstring wide = UuidAsHexStringW(EUUIDMethod::Own);
  ASSERT_EQ(wide.size(), 32u);
  EXPECT_EQ(wide.find_first_not_of(L"0123456789abcdef"), std::wstring::npos);
  // Digits 12-13 come from byte 7 and digits 14-15 from byte 6, so digit 14 is the version.
  EXPECT_EQ(wide[14], L'4');  // form A puts b7 before b6
}

TEST(UuidGenerator, ThreadsGetDistinctUuids) {
  std::mutex mutex;
  std::set<UUID> seen;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      std::vector<UUID> made;
      for (int i = 0; i < 500; ++i) made.push_back(MakeUuidRandom());
      // The lock covers only the merge into the set, so the threads generate at the same time.
      std::lock_guard<std::mutex> lock(mutex);
      seen.insert(made.begin(), made.end());
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(seen.size(), 2000u);
}

}  // namespace uuid_generator_test
