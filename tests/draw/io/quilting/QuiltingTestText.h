#pragma once
// The writers' bytes as text, for comparing whole small files.
#include <cstdint>
#include <string>
#include <vector>

namespace QuiltingTest {

inline std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace QuiltingTest
