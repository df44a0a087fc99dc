/*
 * Makes 16-byte UUIDs and writes them as lower-case hex text. The bytes come either from libuuid
 * or from two ParkMiller engines, which share one mutex and are seeded on first use unless Seed
 * has set them before. The text functions differ in byte order: one swaps the leading groups, the
 * other keeps storage order and adds hyphens.
 */
#include "fundamentals/UuidGenerator.h"

#include <uuid/uuid.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <stdexcept>

#include "fundamentals/Optional.h"

namespace KyvSoftware {

namespace {

// The minimal-standard generator: next = 16807 * state mod (2^31 - 1), never 0.
class ParkMiller {
 public:
  static constexpr std::uint32_t kModulus = 2147483647;

  constexpr ParkMiller() = default;
  // A state of 0 would stay 0 for good, so seeds that are multiples of kModulus, such as 0 and
  // 2147483647, start from 1 instead.
  explicit ParkMiller(std::uint32_t seed) : m_state(seed % kModulus) {
    if (m_state == 0) m_state = 1;
  }

  std::uint32_t Next() {
    // The product needs 64 bits: 16807 times a state near 2^31 overflows 32.
    m_state = static_cast<std::uint32_t>(std::uint64_t{16807} * m_state % kModulus);
    return m_state;
  }

  // Uniform 0..255: draws u = x - 1 in 0..2147483645, rejects the top partial block of
  // 256, keeps the low 8 bits.
  std::uint8_t NextByte() {
    // 2147483392; the 254 values from there up are redrawn, as they would favour the low bytes 0
    // to 253.
    constexpr std::uint32_t kLimit = (kModulus - 1) / 256 * 256;
    std::uint32_t u;
    do {
      u = Next() - 1;
    } while (u >= kLimit);
    return static_cast<std::uint8_t>(u & 0xFF);
  }

 private:
  std::uint32_t m_state = 1;
};

struct OwnGenerator {
  std::mutex mutex;
  optional<ParkMiller> engine1;  // flag: seeded
  optional<ParkMiller> engine2;
};

// Constant initialization makes it usable from the initializers of other static objects.
constinit OwnGenerator g_generator;

std::uint32_t FallbackSeed() {
  try {
    return std::random_device{}();
  } catch (...) {
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
}

// Two 32-bit values from the random device; never leaves a value unset when the device
// cannot be read.
void ReadDeviceSeeds(std::uint32_t& first, std::uint32_t& second) {
  bool haveFirst = false, haveSecond = false;
  if (std::FILE* device = std::fopen("/dev/urandom", "rb")) {
    // The second read is tried only after a full first one; a value without its flag is
    // overwritten below.
    haveFirst = std::fread(&first, sizeof first, 1, device) == 1;
    haveSecond = haveFirst && std::fread(&second, sizeof second, 1, device) == 1;
    std::fclose(device);
  }
  if (!haveFirst) first = FallbackSeed();
  if (!haveSecond) second = FallbackSeed();
}

const char kHexDigits[] = "0123456789abcdef";

void AppendHex(std::string& text, std::uint8_t byte) {
  text.push_back(kHexDigits[byte >> 4]);
  text.push_back(kHexDigits[byte & 0x0F]);
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

UUID MakeUuid() {
  UUID uuid;
  uuid_generate_random(uuid.bytes.data());
  return uuid;
}

UUID MakeUuidByMethod(EUUIDMethod method) {
  return method == EUUIDMethod::Platform ? MakeUuid() : MakeUuidRandom();
}

UUID MakeUuidRandom() {
  // Held through seeding and all sixteen draws, so no other thread can take numbers in between.
  std::lock_guard<std::mutex> lock(g_generator.mutex);
  if (!g_generator.engine1.has_value() || !g_generator.engine2.has_value()) {
    std::uint32_t first = 0, second = 0;
    ReadDeviceSeeds(first, second);
    if (!g_generator.engine1.has_value()) g_generator.engine1 = ParkMiller(first);
    if (!g_generator.engine2.has_value()) g_generator.engine2 = ParkMiller(second);
  }
  UUID uuid;
  // Even positions draw from engine2, odd ones from engine1; changing this changes the UUIDs that
  // given seeds produce.
  for (std::size_t i = 0; i < uuid.bytes.size(); ++i)
    uuid.bytes[i] = (i % 2 == 0 ? *g_generator.engine2 : *g_generator.engine1).NextByte();
  uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);  // version 4
  uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return uuid;
}

std::string UuidAsHexString(const std::uint8_t* uuid) {
  if (uuid == nullptr) throw std::invalid_argument("UuidAsHexString: null UUID");
  // Reverses the first four bytes and the next two pairs: bytes 00 01 02 ... 07 begin the text as
  // "0302010005040706".
  static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  std::string text;
  text.reserve(32);
  for (int i : kOrder) AppendHex(text, uuid[i]);
  return text;
}

// The temporary UUID lives until the outer call returns, so the pointer stays valid.
std::string UuidAsHexString(EUUIDMethod method) { return UuidAsHexString(MakeUuidByMethod(method).bytes.data()); }

std::string UuidAsHexString2(const UUID& uuid) {
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < uuid.bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    AppendHex(text, uuid.bytes[i]);
  }
  return text;
}

std::wstring UuidAsHexStringW(const std::uint8_t* uuid) { return Widen(UuidAsHexString(uuid)); }

std::wstring UuidAsHexStringW(EUUIDMethod method) { return Widen(UuidAsHexString(method)); }

// Equal seeds repeat the same MakeUuidRandom sequence; MakeUuid is unaffected.
void UuidGeneratorTesting::Seed(std::uint32_t first, std::uint32_t second) {
  std::lock_guard<std::mutex> lock(g_generator.mutex);
  g_generator.engine1 = ParkMiller(first);
  g_generator.engine2 = ParkMiller(second);
}

}  // namespace KyvSoftware
