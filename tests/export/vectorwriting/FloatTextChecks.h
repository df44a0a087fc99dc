#pragma once
// What the tests of the number texts made in integers share: a count of the floats whose
// text differs from the plain form's, naming the first, and the floats they try.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>

namespace float_text_checks {

struct TextDifferences {
  std::uint64_t count = 0;
  std::string first;
  void Note(float value, bool same, const std::string& fast, const std::string& plain) {
    if (same || count++ != 0) return;
    char bits[16];
    std::snprintf(bits, sizeof bits, "%08x", static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
    first = std::string("bits ") + bits + ": " + fast + " for " + plain;
  }
};

// Every step-th float of each binade given (denseStep-th in the dense one), with both
// signs, then a million random bit patterns.
template <class Check>
void EachFloatOfBinadesAndRandom(std::initializer_list<std::uint32_t> binades, std::uint32_t dense,
                                 std::uint32_t denseStep, std::uint32_t step, std::uint32_t seed, Check check) {
  for (const std::uint32_t biased : binades)
    for (std::uint32_t mantissa = 0; mantissa < (1u << 23); mantissa += biased == dense ? denseStep : step)
      for (const std::uint32_t sign : {0u, 0x80000000u}) check(std::bit_cast<float>(sign | biased << 23 | mantissa));
  std::mt19937 random(seed);
  for (int i = 0; i < 1000000; ++i) check(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
}

}  // namespace float_text_checks
