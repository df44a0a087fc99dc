/*
 * Builds document files in memory, asks for a PNG thumbnail of each and checks its size, fit and
 * centring, the inputs that are answered with null, and the handling of the returned buffers.
 * OutlinedRect and Document make the file bytes; Thumbnail makes the call, copies the PNG, gives
 * the buffer back and decodes the copy; ClearBands then measures the unpainted margins. A returned
 * buffer stays valid until it goes to KyvPdFreePngBytes, also when several threads do this at
 * once.
 */
#include "document/thumbnails/ThumbnailEntryPoints.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "document/PictureTestSupport.h"
#include "document/DocumentFile.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "fundamentals/ArchiverStreams.h"

namespace thumbnail_entry_points_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::Bytes;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Graphics::CColourMap32bit;

namespace {

// A closed rectangle, filled, with a line 10 wide: its box with the line is (x, y, w, h).
std::shared_ptr<CKyvCurvePath> OutlinedRect(float x, float y, float w, float h) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  // The points lie 5 inside the box, half the line width, so the outer edge of the line meets the
  // box. For (0, 0, 100, 100) they run from 5 to 95 and the line covers 0 to 100. The fifth point
  // repeats the first to close the curve.
  const PointF points[5] = {{x + 5, y + 5}, {x + w - 5, y + 5}, {x + w - 5, y + h - 5}, {x + 5, y + h - 5}, {x + 5, y + 5}};
  const int corners[5] = {1, 1, 1, 1, 1};
  path->AddCurve(points, corners, 5);
  path->GetLine().m_width = 10;
  return path;
}

Bytes Document(const CRoot& root, const Bytes& picture = {}) {
  SaveLXFFSource source;
  source.root = &root;
  if (!picture.empty()) {
    source.picture.bytes = std::make_shared<const std::vector<std::uint8_t>>(picture);
    // Fixed to match the 4 x 4 gradient that the one caller with a picture passes in.
    source.picture.size = {4, 4};
  }
  KyvSoftware::Archivers::MemoryStreamRW<> stream;
  // A fatal ASSERT needs a function that returns void, so this helper can only use EXPECT.
  EXPECT_FALSE(SaveLXFFV1(stream, source));  // false is success
  return stream.Bytes();
}

Bytes RectDocument(float x, float y, float w, float h) {
  CRoot root;
  root.ChildAdd(OutlinedRect(x, y, w, h));
  return Document(root);
}

// Takes the PNG back and frees it.
std::unique_ptr<CColourMap32bit> Thumbnail(const Bytes& file, std::uint32_t width, std::uint32_t height) {
  std::uint32_t length = 0;
  const unsigned char* png = KyvPdPngBytesFromFyxFileBytes(file.data(), file.size(), width, height, &length);
  if (png == nullptr) return nullptr;
  // The copy has to be made before the buffer is freed, since decoding happens afterwards.
  const Bytes bytes(png, png + length);
  KyvPdFreePngBytes(png);
  return DocumentTest::Decoded(bytes);
}

bool Painted(const CColourMap32bit& map, int x, int y) {
  // The top byte is the alpha, so a pixel with the least cover counts as painted. The cast comes
  // before the product, which keeps the index from overflowing int.
  return (map.GetData()[static_cast<std::size_t>(y) * map.GetSize().width + x] >> 24) != 0;
}

// Counts of unpainted rows or columns, measured inwards from each edge.
struct Bands {
  int top = 0, bottom = 0, left = 0, right = 0;
};

// Each count stops at the first painted row or column, or at the full size. A map without paint
// therefore gives top and bottom equal to its height instead of reading past the edge.
Bands ClearBands(const CColourMap32bit& map) {
  const SizeI size = map.GetSize();
  const auto rowClear = [&](int y) {
    for (int x = 0; x < size.width; ++x)
      if (Painted(map, x, y)) return false;
    return true;
  };
  const auto columnClear = [&](int x) {
    for (int y = 0; y < size.height; ++y)
      if (Painted(map, x, y)) return false;
    return true;
  };
  Bands b;
  while (b.top < size.height && rowClear(b.top)) ++b.top;
  while (b.bottom < size.height && rowClear(size.height - 1 - b.bottom)) ++b.bottom;
  while (b.left < size.width && columnClear(b.left)) ++b.left;
  while (b.right < size.width && columnClear(size.width - 1 - b.right)) ++b.right;
  return b;
}

}  // namespace

TEST(ThumbnailEntryPoints, DrawingIsFittedAndCentred) {
  // 1000 x 500 with the line, away from the origin: scale about 0.125, so about 125 x 62.5
  // pixels in the middle of 128 x 128.
  for (const PointF at : {PointF{0, 0}, PointF{-3000, 700}}) {
    // Both positions must give the same picture, as only the size of the drawing matters, not
    // where it lies.
    const auto map = Thumbnail(RectDocument(at.x, at.y, 1000, 500), 128, 128);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetSize(), (SizeI{128, 128}));
    const Bands b = ClearBands(*map);
    EXPECT_EQ(b.top, b.bottom);
    // (128 - 62.5) / 2 is 32.75, so 32 or 33 clear rows pass.
    EXPECT_NEAR(b.top, (128 - 62.5) / 2, 1);
    EXPECT_EQ(b.left, b.right);
    // A width of 125 leaves 3 pixels, 1.5 on each side, so 1 or 2 clear columns pass.
    EXPECT_NEAR(b.left, 1.5, 1);
    EXPECT_TRUE(Painted(*map, 64, 64));
  }
}

TEST(ThumbnailEntryPoints, TallDrawingInAWidePicture) {
  const auto map = Thumbnail(RectDocument(0, 0, 100, 400), 300, 100);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetSize(), (SizeI{300, 100}));
  const Bands b = ClearBands(*map);
  EXPECT_NEAR(b.top, 1.5, 1);
  // Here the height sets the scale: 100 less 1.5 above and below leaves 97, and a quarter of that
  // is the width, 24.25. The rest is split into two bands of about 137.9.
  EXPECT_NEAR(b.left, (300 - 97.0 / 4) / 2, 1);
  EXPECT_NEAR(b.left, b.right, 1);
}

TEST(ThumbnailEntryPoints, NoPictureWithoutADrawing) {
  // A marker value: a refused call must leave the length as it was.
  std::uint32_t length = 12345;
  const auto ask = [&length](const Bytes& file) {
    return KyvPdPngBytesFromFyxFileBytes(file.data(), file.size(), 128, 128, &length);
  };
  // A background picture alone.
  EXPECT_EQ(ask(Document(CRoot(), DocumentTest::EncodedPng(DocumentTest::Gradient(4, 4)))), nullptr);
  // A drawing below one unit across.
  CRoot thin;
  auto line = OutlinedRect(-5, -5, 10.5f, 110);  // (0, 0) to (0.5, 100)
  // With the line hidden only the points count, so the drawing is 0.5 wide; a visible line would
  // widen it to 10.5.
  line->GetLine().m_visible = false;
  thin.ChildAdd(line);
  EXPECT_EQ(ask(Document(thin)), nullptr);
  // Not a document: the wrong magic, cut short, nothing.
  Bytes wrong = RectDocument(0, 0, 100, 100);
  // Taken before the first byte is overwritten, so the short copy keeps its right magic and can
  // fail only for its missing half.
  Bytes cut(wrong.begin(), wrong.begin() + static_cast<long>(wrong.size() / 2));
  wrong[0] = 'X';
  EXPECT_EQ(ask(wrong), nullptr);
  EXPECT_EQ(ask(cut), nullptr);
  EXPECT_EQ(ask(Bytes()), nullptr);
  EXPECT_EQ(length, 12345u);

  // No size to render, or no place for the length.
  const Bytes good = RectDocument(0, 0, 100, 100);
  // Each of these calls has a single bad argument, so one missing check is enough to fail the
  // test.
  EXPECT_EQ(KyvPdPngBytesFromFyxFileBytes(good.data(), good.size(), 0, 128, &length), nullptr);
  EXPECT_EQ(KyvPdPngBytesFromFyxFileBytes(good.data(), good.size(), 128, 0, &length), nullptr);
  EXPECT_EQ(KyvPdPngBytesFromFyxFileBytes(good.data(), good.size(), 128, 128, nullptr), nullptr);
  EXPECT_EQ(KyvPdPngBytesFromFyxFileBytes(nullptr, 10, 128, 128, &length), nullptr);
  EXPECT_EQ(length, 12345u);
}

TEST(ThumbnailEntryPoints, OnlyTheLow32BitsOfTheCountAreUsed) {
  // The count below needs a bit above the lowest 32, which a smaller size_t cannot hold.
  if (sizeof(std::size_t) < 8) GTEST_SKIP();
  const Bytes file = RectDocument(0, 0, 100, 100);
  std::uint32_t length = 0;
  // The low 32 bits equal the true file size. Taking the whole count would read about 4 GB past
  // the end of the buffer.
  const std::size_t count = (std::size_t{1} << 32) + file.size();
  const unsigned char* png = KyvPdPngBytesFromFyxFileBytes(file.data(), count, 16, 16, &length);
  ASSERT_NE(png, nullptr);
  KyvPdFreePngBytes(png);
}

TEST(ThumbnailEntryPoints, EachCallHasItsOwnBuffer) {
  const Bytes file = RectDocument(0, 0, 100, 100);
  std::uint32_t firstLength = 0, secondLength = 0;
  const unsigned char* first = KyvPdPngBytesFromFyxFileBytes(file.data(), file.size(), 32, 32, &firstLength);
  // Asked for while the first buffer is still held, so the two must be separate even for equal
  // input.
  const unsigned char* second = KyvPdPngBytesFromFyxFileBytes(file.data(), file.size(), 32, 32, &secondLength);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Kept to compare with after the other calls, which must not touch the second buffer.
  const Bytes kept(second, second + secondLength);
  KyvPdFreePngBytes(first);
  KyvPdFreePngBytes(first);  // a second time does nothing
  KyvPdFreePngBytes(nullptr);
  const unsigned char foreign = 0;
  // A pointer that no thumbnail call gave out is ignored, like null.
  KyvPdFreePngBytes(&foreign);
  EXPECT_EQ(Bytes(second, second + secondLength), kept);
  const auto decoded = DocumentTest::Decoded(kept);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->GetSize(), (SizeI{32, 32}));
  KyvPdFreePngBytes(second);
}

TEST(ThumbnailEntryPoints, ThreadsMakeAndFreeAtOnce) {
  const Bytes file = RectDocument(0, 0, 300, 200);
  // Rendered before any thread starts, so it is the single-threaded result the others must match.
  const auto reference = Thumbnail(file, 24, 24);
  ASSERT_NE(reference, nullptr);
  const std::vector<std::uint32_t> expected = DocumentTest::PixelsOf(*reference);
  // One element per thread, so the counts need no lock; they are read only after the joins.
  std::vector<int> failures(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is copied because the loop goes on changing it. The rest is taken by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      std::vector<const unsigned char*> held;
      for (int i = 0; i < 12; ++i) {
        std::uint32_t length = 0;
        const unsigned char* png = KyvPdPngBytesFromFyxFileBytes(file.data(), file.size(), 24, 24, &length);
        if (png == nullptr) {
          ++failures[t];
          continue;
        }
        const auto decoded = DocumentTest::Decoded(Bytes(png, png + length));
        if (!decoded || DocumentTest::PixelsOf(*decoded) != expected) ++failures[t];
        held.push_back(png);
        // Free every other buffer at once, the rest at the end.
        if (i % 2 == 1) {
          // The oldest buffer goes first. With no failures six of the twelve are freed here and
          // six after the loop, so frees in one thread overlap with calls in the others.
          KyvPdFreePngBytes(held.front());
          held.erase(held.begin());
        }
      }
      for (const unsigned char* png : held) KyvPdFreePngBytes(png);
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], 0) << t;
}

}  // namespace thumbnail_entry_points_test
