#include "stitchformats/LoadChecks.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "fundamentals/ScopeGuard.h"

namespace KyvSoftware::StitchFormats {

namespace {

constexpr std::string_view kCanFileMarker = "SColourStitch";

}  // namespace

bool IsCanFileData(const char* data, std::size_t length) {
  if (!data || length < kCanFileMarker.size()) return false;
  return std::string_view(data, length).find(kCanFileMarker) != std::string_view::npos;
}

bool IsCanFileData(IArchiverStream& stream) {
  std::array<char, kCanFileProbeLength> probe{};
  const std::uint64_t position = stream.GetPos();
  const ScopeGuard restore([&stream, position] { stream.SetPos(position); });
  stream.SetPos(0);
  std::size_t length = 0;
  // A stream may hand out fewer bytes than asked before its end.
  while (length < probe.size()) {
    const std::size_t read = stream.Read(probe.data() + length, probe.size() - length);
    if (read == 0) break;
    length += std::min(read, probe.size() - length);
  }
  return IsCanFileData(probe.data(), length);
}

bool ValidateStitchCount(int n) {
  return static_cast<unsigned>(n) <= static_cast<unsigned>(kMaxLoadStitchCount);
}

bool ValidateNumCols(int n) {
  return static_cast<unsigned>(n) <= static_cast<unsigned>(kMaxLoadColourCount);
}

}  // namespace KyvSoftware::StitchFormats
