#pragma once
// Reproducible integers in an inclusive range from a seeded 32-bit Mersenne Twister.
// Not synchronized: an object belongs to one thread at a time.
#include <random>

namespace KyvSoftware::Maths {

class CRandomNumberInIntegerRange {
 public:
  CRandomNumberInIntegerRange(unsigned seed, int minimum, int maximum);

  // Restarts the sequence; the range is kept.
  void SetSeed(unsigned seed);
  // The next number in [minimum, maximum].
  int GetRandomNumber();

 private:
  std::mt19937 m_engine;
  int m_minimum;
  int m_maximum;
};

}  // namespace KyvSoftware::Maths
