#include "draw/io/NodeChunks.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "draw/PolylinePath.h"
#include "draw/TestBytes.h"
#include "draw/Group.h"
#include "draw/Root.h"

using namespace KyvSoftware::RorodIdev;
using DrawTest::Bytes;
using DrawTest::PolylinePath;
using DrawTest::Stream;
using DrawTest::Written;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;

class ThrowingNode : public CGroup {
 public:
  void WriteChunk(KyvSoftware::IArchiverStream& stream) const override {
    const std::uint8_t junk = 0xAA;
    stream.Write(&junk, 1);
    throw std::runtime_error("write failed");
  }
};

void MakeSample(PolylinePath& p) {
  p.SetName(L"Ab");
  p.SetFlags(0x11);
  p.SetMatrix(CMatrix3x3({1, 0, 4, 0, 1, 8, 0, 0, 1}));
  p.AddPolyline({{0, 0}, {10, 0}, {10, 10}}, {C, N, C});
  p.AddPolyline({}, {});
}

}  // namespace

TEST(RootChunkWriter, EmptyRoot) {
  CRoot root;
  EXPECT_EQ(Written([&](Stream& s) { Chunks::WriteRootChunkV0(root, s); }),
            (Bytes{0x01, 0x01, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00}));
}

TEST(RootChunkWriter, LengthIsPatchedWhenAChildThrows) {
  CRoot root;
  root.ChildAdd(std::make_shared<ThrowingNode>());
  Stream s;
  EXPECT_THROW(Chunks::WriteRootChunkV0(root, s), std::runtime_error);
  EXPECT_EQ(s.Bytes(), (Bytes{0x01, 0x01, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01, 0xAA}));
}

TEST(CornerCurvePathWriter, Layout) {
  PolylinePath p;
  MakeSample(p);
  const Bytes bytes = Written([&](Stream& s) { Chunks::WriteCornerCurvePathWithoutFlags(p, {272, 1}, s); });
  const Bytes basic = Written([&](Stream& s) { p.WriteChunkBasic(s); });
  const Bytes fill = Written([&](Stream& s) { p.GetFill().WriteChunk(s); });
  const Bytes line = Written([&](Stream& s) { p.GetLine().WriteChunk(s); });
  const Bytes curve0 = Written([&](Stream& s) { WriteChunk(p.GetCurves()[0], s, true); });

  Bytes expected{0x10, 0x01, 0x01, 0x00, 0, 0, 0, 0};
  for (const Bytes* part : {&basic, &fill, &line}) expected.insert(expected.end(), part->begin(), part->end());
  expected.push_back(2);  // curve count
  expected.insert(expected.end(), curve0.begin(), curve0.end());
  expected.push_back(0);  // the empty curve
  expected[4] = static_cast<std::uint8_t>(expected.size());
  EXPECT_EQ(bytes, expected);
  // No flags: the basic section's name "Ab" is followed directly by the fill record.
  EXPECT_EQ(Bytes(bytes.begin() + 48, bytes.begin() + 55), (Bytes{0x02, 0x00, 0x41, 0x00, 0x62, 0x00, 0x01}));
}

TEST(CornerCurvePathWriter, ReadsBackThroughTheSharedTail) {
  PolylinePath p;
  MakeSample(p);
  p.GetFill().m_type = FillGradient;
  p.GetFill().InitializeDefaultGradientColours();
  p.GetLine().m_width = 12;
  const Bytes bytes = Written([&](Stream& s) { p.WriteChunk(s); });
  PolylinePath back;
  Stream in(bytes);
  EXPECT_EQ(back.ReadChunk(in, nullptr), 0u);
  EXPECT_EQ(back.GetName(), L"Ab");
  EXPECT_EQ(back.GetUuid(), p.GetUuid());
  EXPECT_EQ(back.GetMatrix(), p.GetMatrix());
  EXPECT_EQ(back.GetFlags(), 0u);
  EXPECT_EQ(back.GetLine().m_width, 12);
  EXPECT_EQ(back.GetFill().m_gradientColours.size(), 3u);
  ASSERT_EQ(back.GetCurveCount(), 2u);
  EXPECT_EQ(back.GetCurves()[0].m_points.items(), p.GetCurves()[0].m_points.items());
  EXPECT_EQ(back.GetCurves()[0].m_states.items(), p.GetCurves()[0].m_states.items());
  EXPECT_TRUE(back.GetCurves()[1].m_points.empty());
}

TEST(CornerCurvePathWriter, CountsThatCannotFitTheChunkFailTheRead) {
  PolylinePath p;
  MakeSample(p);
  const Bytes bytes = Written([&](Stream& s) { p.WriteChunk(s); });
  const std::size_t countAt = bytes.size() - 1 - (1 + 1 + 24) - 1;  // before both curve records
  ASSERT_EQ(bytes[countAt], 2);

  const struct {
    const char* what;
    std::size_t at;
    Bytes replacement;
  } cases[] = {
      {"curve count beyond the chunk", countAt, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"point count beyond the chunk", countAt + 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged(bytes.begin(), bytes.begin() + static_cast<long>(c.at));
    damaged.insert(damaged.end(), c.replacement.begin(), c.replacement.end());
    damaged.insert(damaged.end(), bytes.begin() + static_cast<long>(c.at) + 1, bytes.end());
    // Keep the stated chunk length, and put plenty of bytes after the chunk.
    damaged.resize(damaged.size() + 4096, 0);
    PolylinePath back;
    Stream in(damaged);
    EXPECT_EQ(back.ReadChunk(in, nullptr), Chunks::kStatusBadRecord);
  }
}
