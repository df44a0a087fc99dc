/*
 * Adds button and text-band drawing, fixed-size text fields, picture output and a pass over jump
 * stitches to the plane raster it builds on. WriteFileWithPicture puts the size and the output of
 * WriteImage behind the bytes the caller already has, then saves the whole. ProcessJumps works on
 * a stitch array and leaves the raster alone.
 */
#include "stitchexport/calyx/BaseImage.h"

#include <cstdio>
#include <limits>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/FileAccess.h"

namespace KyvSoftware {

void CBaseImage::Create(int width, int height, int /*format*/) { CPlaneRaster::Create(width, height); }

// Covers columns x to x + 28 and rows y to y + 22: at (10, 20) that is 10 to 38 and 20 to 42.
void CBaseImage::DrawButton(int x, int y, int fill, int edge) {
  HorizontalLine(y + 22, x + 4, x + 22, fill);
  HorizontalLine(y + 21, x + 2, x + 24, fill);
  HorizontalLine(y + 20, x + 1, x + 25, fill);
  HorizontalLine(y + 19, x + 1, x + 25, fill);
  for (int row = y + 18; row >= y + 5; --row) HorizontalLine(row, x, x + 26, fill);
  HorizontalLine(y + 5, x + 1, x + 25, fill);
  HorizontalLine(y + 4, x + 1, x + 25, fill);
  HorizontalLine(y + 3, x + 2, x + 24, fill);
  HorizontalLine(y + 2, x + 4, x + 22, fill);

  HorizontalLine(y + 1, x + 4, x + 26, edge);
  HorizontalLine(y, x + 6, x + 24, edge);
  VerticalLine(x + 27, y + 18, y + 2, edge);
  VerticalLine(x + 28, y + 16, y + 4, edge);
  HorizontalLine(y + 2, x + 23, x + 26, edge);
  HorizontalLine(y + 3, x + 25, x + 26, edge);
  VerticalLine(x + 26, y + 5, y + 4, edge);
  SetPixel(x + 26, y + 19, static_cast<std::uint8_t>(edge));
  SetPixel(x + 3, y + 2, static_cast<std::uint8_t>(edge));
}

void CBaseImage::TextBlock(int x, int y) {
  if (x < 0 || x > GetWidth() || y < 0 || y > GetHeight()) return;
  // The band shortens by two pixels for each pixel x lies past a multiple of 8: x = 16 gives 20
  // pixels, x = 19 gives 14.
  const int g = x % 8;
  const int count = 20 - 2 * g;
  // The band is counted in bytes, so it may run on into the next row's first bytes: open
  // the clip box to every pixel for the band; the raster still keeps to its planes.
  const int left = GetClipMinX(), right = GetClipMaxX(), bottom = GetClipMinY(), top = GetClipMaxY();
  SetClip(0, std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max());
  for (int row = y; row > y - 8 && row >= 0; --row) {
    for (int k = 0; k < count && x <= std::numeric_limits<int>::max() - k; ++k) {
      SetPixel(x + k, row, 0);
    }
  }
  // The former clip box has to come back, or later drawing would go unclipped.
  SetClip(left, right, bottom, top);
}

// Keeps the low byte of each character and pads with zeros; a text of size characters or more gets
// no final zero.
void CBaseImage::StringToData(const std::wstring& text, unsigned char* out, int size) {
  if (out == nullptr || size <= 0) return;
  const auto length = static_cast<std::size_t>(size);
  for (std::size_t i = 0; i < length; ++i) {
    out[i] = i < text.size() ? static_cast<unsigned char>(static_cast<unsigned>(text[i]) & 0xFF) : 0;
  }
}

void CBaseImage::DataToString(std::wstring& text, const unsigned char* in, int size) {
  text.clear();
  if (in == nullptr || size <= 0) return;
  text.reserve(static_cast<std::size_t>(size));
  // Zeros are kept: "AB" padded to 4 bytes comes back 4 characters long.
  for (int i = 0; i < size; ++i) text.push_back(static_cast<wchar_t>(in[i]));
}

bool CBaseImage::WriteImage(IArchiverStream* stream) const {
  if (stream == nullptr) return false;
  return WriteColumns(*stream);
}

bool CBaseImage::WriteFileWithPicture(std::vector<std::uint8_t>& bytes, const wchar_t* path) const {
  // Width and height take one byte each, so values up to 255 fit. bytes stays extended even when
  // the write then fails.
  bytes.push_back(static_cast<std::uint8_t>(GetWidth()));
  bytes.push_back(static_cast<std::uint8_t>(GetHeight()));
  Archivers::MemoryStreamRW<> picture;
  if (!WriteImage(&picture)) return false;
  bytes.insert(bytes.end(), picture.Bytes().begin(), picture.Bytes().end());

  std::FILE* file = path != nullptr ? wfopen(path, L"wb") : nullptr;
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closed in its own statement so that a failed write still closes the file; fclose also reports
  // errors from flushing.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

void CBaseImage::ProcessJumps(CAbsStitch* stitches, int count) {
  if (stitches == nullptr) return;
  // The lambdas only read positions and recognise and retype jumps; which runs change is decided
  // in Dze::ProcessJumpRuns.
  Dze::ProcessJumpRuns(
      stitches, count, [](const CAbsStitch& s) { return s.position; },
      [](const CAbsStitch& s) { return s.type == kAbsStitchJump; },
      [](CAbsStitch& s) { s.type = kAbsStitchNormal; });
}

}  // namespace KyvSoftware
