#pragma once
// New random UUIDs, from the platform's generator or our own, and their text forms.
#include <cstdint>
#include <string>

#include "fundamentals/Uuid.h"

namespace KyvSoftware {

// Only Platform (1) is fixed; every other value means our own generator.
enum class EUUIDMethod : std::int32_t {
  Own = 0,
  Platform = 1,
};

// A UUID from the platform's random UUID generator.
UUID MakeUuid();
// Platform selects MakeUuid, any other value MakeUuidRandom.
UUID MakeUuidByMethod(EUUIDMethod method);
// A version-4 UUID from our own generator, seeded from the random device on first use.
// Safe to call from any thread.
UUID MakeUuidRandom();

// 32 lower-case hex digits; the first three fields byte-reversed: b3 b2 b1 b0 b5 b4 b7 b6
// b8 .. b15. Throws std::invalid_argument for a null pointer.
std::string UuidAsHexString(const std::uint8_t* uuid);
// The same form of a new UUID made by the method.
std::string UuidAsHexString(EUUIDMethod method);
// 8-4-4-4-12 lower-case hex digits, bytes in memory order.
std::string UuidAsHexString2(const UUID& uuid);

std::wstring UuidAsHexStringW(const std::uint8_t* uuid);
std::wstring UuidAsHexStringW(EUUIDMethod method);

namespace UuidGeneratorTesting {
// Seeds our own generator as its first call would with these two values from the random
// device, making its sequence reproducible.
void Seed(std::uint32_t first, std::uint32_t second);
}  // namespace UuidGeneratorTesting

}  // namespace KyvSoftware
