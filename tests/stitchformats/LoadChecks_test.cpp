/*
 * Checks the guards that run before stitch data is loaded: the search for the container marker, in
 * a buffer or at the head of a stream, and the upper limits on stitch and colour counts. The
 * stream search must work with short reads and leave the position as it found it, because the same
 * stream is then handed to the loader.
 */
#include "stitchformats/LoadChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/Stitches.h"

namespace load_checks_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

namespace {

constexpr char kMarker[] = "SColourStitch";
// Without the terminating zero, which is not part of the marker: 13 bytes.
constexpr std::size_t kMarkerLength = sizeof kMarker - 1;

// Stitch-like bytes with the container marker at the offset.
std::vector<std::uint8_t> WithMarkerAt(std::size_t size, std::size_t offset) {
  std::vector<std::uint8_t> bytes(size, 0x80);
  // The marker must fit, offset + 13 <= size, or the copy runs past the vector.
  std::memcpy(bytes.data() + offset, kMarker, kMarkerLength);
  return bytes;
}

// Hands out at most five bytes a read, as a pipe may.
class TricklingStream : public Archivers::MemStreamReadFromBuf<> {
 public:
  using MemStreamReadFromBuf::MemStreamReadFromBuf;
  // A 13-byte marker is spread over at least three reads, so a search that trusts a single read to
  // fill its buffer would miss it.
  std::size_t Read(void* buffer, std::size_t count) override {
    return MemStreamReadFromBuf::Read(buffer, std::min<std::size_t>(count, 5));
  }
};

}  // namespace

TEST(LoadChecks, ContainerMarkerInABuffer) {
  const char* text = "xxSColourStitchyy";
  EXPECT_TRUE(IsCanFileData(text, std::strlen(text)));
  EXPECT_TRUE(IsCanFileData(kMarker, kMarkerLength));
  EXPECT_FALSE(IsCanFileData(kMarker, kMarkerLength - 1));
  // Skipping three characters removes the marker's first letter. The next check shows that case
  // matters.
  EXPECT_FALSE(IsCanFileData(text + 3, std::strlen(text) - 3));
  EXPECT_FALSE(IsCanFileData("SColourstitch", kMarkerLength));
  EXPECT_FALSE(IsCanFileData(nullptr, 0));
  EXPECT_FALSE(IsCanFileData("", 0));
}

TEST(LoadChecks, OnlyTheFirst1024BytesOfAStreamAreSearched) {
  struct Case {
    std::size_t size;
    std::size_t offset;
    bool found;
  };
  // A marker at 1011 ends at byte 1011 + 13 - 1 = 1023 and is found; one byte later its end falls
  // outside the searched part.
  const Case cases[] = {
      {2000, 0, true},     {2000, 1011, true},  // the marker's last byte is byte 1023
      {2000, 1012, false}, {2000, 1024, false}, {1024, 1011, true}, {20, 7, true}, {13, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    const std::vector<std::uint8_t> bytes = WithMarkerAt(c.size, c.offset);
    // The buffer form has no 1024-byte limit, so it finds the marker in every case.
    EXPECT_EQ(IsCanFileData(reinterpret_cast<const char*>(bytes.data()), bytes.size()), true);

    Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
    EXPECT_EQ(IsCanFileData(stream), c.found);
    TricklingStream trickling(bytes.data(), bytes.size());
    EXPECT_EQ(IsCanFileData(trickling), c.found);

    // Container data is refused before any stitch is read; beyond the first 1024 bytes
    // the marker is read as stitch data.
    CStitches stitches;
    DesignInfo info;
    // Uses the stream already searched above, which works only because the search put its position
    // back.
    EXPECT_EQ(stitches.Load(stream, kFormatToyota, {}, info),
              c.found ? kStatusMalformed : kStatusOk);
  }
}

TEST(LoadChecks, TheStreamPositionIsKept) {
  const std::vector<std::uint8_t> longer = WithMarkerAt(3000, 100);
  const std::vector<std::uint8_t> shorter(20, 0x80);
  // Covers the start, the last byte and the end of the short stream, and 5000, which is past the
  // end of both. The search looks from the start of the stream whatever the position, and a
  // position past the end must come back unclamped.
  const std::uint64_t positions[] = {0, 7, 19, 20, 500, 2999, 5000};
  for (const std::uint64_t position : positions) {
    SCOPED_TRACE(position);
    Archivers::MemStreamReadFromBuf<> a(longer.data(), longer.size());
    a.SetPos(position);
    EXPECT_TRUE(IsCanFileData(a));
    EXPECT_EQ(a.GetPos(), position);
    Archivers::MemStreamReadFromBuf<> b(shorter.data(), shorter.size());
    b.SetPos(position);
    EXPECT_FALSE(IsCanFileData(b));
    EXPECT_EQ(b.GetPos(), position);
  }
}

TEST(LoadChecks, LoadLimits) {
  // Both limits are inclusive and negative counts are refused.
  const std::pair<int, bool> stitchCounts[] = {
      {0, true}, {5000000, true}, {5000001, false}, {-1, false}, {INT32_MIN, false}};
  for (const auto& [n, valid] : stitchCounts) EXPECT_EQ(ValidateStitchCount(n), valid) << n;
  const std::pair<int, bool> colourCounts[] = {{0, true}, {2000, true}, {2001, false}, {-1, false}};
  for (const auto& [n, valid] : colourCounts) EXPECT_EQ(ValidateNumCols(n), valid) << n;
}

}  // namespace load_checks_test
