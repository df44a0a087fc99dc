#include <gtest/gtest.h>

#include "zr4/io/Applique.h"
#include "zr4/io/Zr4TestBytes.h"

namespace applique_chunk_test {

using namespace Zr4Test;

namespace {

Applique CutOutTriangle() {
  Applique a;
  a.Shapes = {{{{0, 0}, 1}, {{10, 0}, 0}, {{5, 8}, 1}}};
  a.Beziers = {std::vector<Zr4PointF>(10, Zr4PointF{1.5f, 2.5f})};
  a.Type = Applique::kCutOut;
  a.Thickness = 0x0102;
  return a;
}

Applique WithImage(std::uint8_t type, EZr4ImgFmt format, std::size_t imageSize) {
  Applique a = CutOutTriangle();
  a.Type = type;
  a.ImageType = format;
  a.ImageData.assign(imageSize, 0xAB);
  a.RenderingSize = {100, 50};
  a.Position = {-3, 4};
  a.Rotation = 450;
  a.FabricUUID = "00112233445566778899aabbccddeeff";
  a.QuickAppliqueColor = {10, 20, 30};
  a.QuickAppliqueTexture = 5;
  return a;
}

Bytes PointF(float x, float y) {
  return Written([&](IStreamArchiver& a) { a.WPointF({x, y}); });
}

int WriteCode(const Applique& applique) {
  Bytes out;
  MemoryStreamWrapper stream(out);
  StreamArchiver a(stream, true);
  const int code = CodeOf([&] { WriteRecordChunk(a, applique); });
  EXPECT_TRUE(out.empty());
  return code;
}

}  // namespace

TEST(AppliqueChunk, CutOutTriangleWithoutImage) {
  Bytes expected = Cat({U16(1), U16(3), PointF(0, 0), Bytes{1}, PointF(10, 0), Bytes{0},
                        PointF(5, 8), Bytes{1}, U16(10)});
  for (int i = 0; i < 10; ++i) expected = Cat({expected, PointF(1.5f, 2.5f)});
  expected = Cat({expected, Bytes{2, 0x02, 0x01, 0}});
  EXPECT_EQ(BodyOf(ChunkBytes(CutOutTriangle())), expected);
  EXPECT_EQ(RoundTrip(CutOutTriangle()), CutOutTriangle());
}

TEST(AppliqueChunk, PictureCarriesNoFabricOrQuickFields) {
  const Applique a = WithImage(Applique::kPicture, EZr4ImgFmt::PNG, 100);
  const Bytes shapes = BodyOf(ChunkBytes(CutOutTriangle()));
  const Bytes head(shapes.begin(), shapes.end() - 4);
  const Bytes tail = Written([](IStreamArchiver& w) {
    w.WSizeF({100, 50}).WPointF({-3, 4}).Wangle(450);
  });
  EXPECT_EQ(BodyOf(ChunkBytes(a)),
            Cat({head, Bytes{1, 0x02, 0x01, 1}, U32(100), Bytes(100, 0xAB), tail}));
}

TEST(AppliqueChunk, QuickFieldsStandBeforeTheImageAndFabricHasItsUUID) {
  const Bytes shapes = BodyOf(ChunkBytes(CutOutTriangle()));
  const std::size_t head = shapes.size() - 4;
  const Bytes quick = BodyOf(ChunkBytes(WithImage(Applique::kQuick, EZr4ImgFmt::JPEG, 3)));
  EXPECT_EQ(Bytes(quick.begin() + head, quick.begin() + head + 12),
            Cat({Bytes{3, 0x02, 0x01, 2}, Bytes{5, 10, 20, 30}, U32(3)}));
  const Bytes fabric = BodyOf(ChunkBytes(WithImage(Applique::kFabric, EZr4ImgFmt::PNG, 3)));
  EXPECT_EQ(Bytes(fabric.begin() + head + 4, fabric.begin() + head + 20),
            (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC,
                   0xDD, 0xEE, 0xFF}));
}

TEST(AppliqueChunk, EveryKindWithAPictureRoundTrips) {
  for (std::uint8_t type : {0, 1, 2, 3, 9}) {
    Applique a = WithImage(type, type == 1 ? EZr4ImgFmt::JPEG : EZr4ImgFmt::PNG, 7);
    // Fields the kind does not store read back as defaults.
    if (type != Applique::kFabric) a.FabricUUID.clear();
    if (type != Applique::kQuick) {
      a.QuickAppliqueColor = {};
      a.QuickAppliqueTexture = 0;
    }
    EXPECT_EQ(RoundTrip(a), a) << int(type);
  }
}

TEST(AppliqueChunk, UnwritableRecordsAreRefusedBeforeWriting) {
  Applique twoShapes = CutOutTriangle();
  twoShapes.Shapes.push_back({});
  Applique imageType3 = WithImage(Applique::kPicture, static_cast<EZr4ImgFmt>(3), 4);
  Applique tooManyPoints = CutOutTriangle();
  tooManyPoints.Beziers[0].resize(65536);
  Applique tooManyShapes;
  tooManyShapes.Type = Applique::kCutOut;
  tooManyShapes.Shapes.resize(65536);
  tooManyShapes.Beziers.resize(65536);
  EXPECT_EQ(WriteCode(twoShapes), kZr4Unwritable);
  EXPECT_EQ(WriteCode(imageType3), kZr4Unwritable);
  EXPECT_EQ(WriteCode(tooManyPoints), kZr4Unwritable);
  EXPECT_EQ(WriteCode(tooManyShapes), kZr4Unwritable);
  // Only a cut-out goes without a picture: the reader refuses any other kind.
  for (std::uint8_t type : {0, 1, 3, 4}) {
    Applique a = CutOutTriangle();
    a.Type = type;
    EXPECT_EQ(WriteCode(a), kZr4Unwritable) << int(type);
  }
}

TEST(AppliqueChunk, ReadingAKindOtherThanCutOutWithoutPictureThrowsMinus2) {
  Bytes body = BodyOf(ChunkBytes(CutOutTriangle()));
  body[body.size() - 4] = Applique::kFabric;
  EXPECT_EQ(CodeOf([&] { ReadOne<Applique>(Chunk("aplq", 0, body)); }), kZr4BadData);
}

}  // namespace applique_chunk_test
