#include "designobjects/lineobjects/TaperedMotifsObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/PointPrinter.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "designobjects/motifs/GetMotifByID.h"
#include "designobjects/satinarea/SatinArea.h"

namespace tapered_motifs_object_test {

using namespace DesignObjectTests;
using namespace ShapeListObjects;
using KyvSoftware::Zr4::CEmbStitch;

namespace {

using Points = std::vector<PointI>;

// Rails along y = 0 and y = 20 from x = 0 to 100.
std::unique_ptr<STaperedMotifs> StraightColumn() {
  const Points column{{0, 0}, {0, 20}, {100, 0}, {100, 20}};
  const std::vector<ECurvePointType> kinds(4, eCornerPoint);
  auto motifs = std::make_unique<STaperedMotifs>();
  motifs->SetSatinPoints(column.data(), PointTypeView{nullptr, kinds.data()}, 4);
  return motifs;
}

std::vector<CEmbStitch> Generated(const MyObject& object) {
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  object.CreateStitches(*context);
  return CachedStitches(object);
}

// Installs a motif store answering one tent, 20 wide and 20 high, for one id.
class TentStore {
 public:
  explicit TentStore(std::int32_t id) {
    MotifRun::GetTheMockMotifGetter() = [id, this](const MotifRun::MotifIdentifier& asked, bool) {
      identifiers.push_back(asked);
      std::unique_ptr<MotifRun::CBaseMotif> motif;
      if (asked.id != id) return motif;
      motif = std::make_unique<MotifRun::CBaseMotif>();
      motif->points = {{0, 0}, {10, -20}, {20, 0}};
      return motif;
    };
  }
  ~TentStore() { MotifRun::GetTheMockMotifGetter().reset(); }
  TentStore(const TentStore&) = delete;
  TentStore& operator=(const TentStore&) = delete;

  std::vector<MotifRun::MotifIdentifier> identifiers;
};

}  // namespace

TEST(STaperedMotifs, CopiesOfTheMotifAreSewnAlongTheColumn) {
  TentStore store(575);
  auto motifs = StraightColumn();
  motifs->stitchLength = 1000;
  const auto stitches = Generated(*motifs);
  ASSERT_EQ(store.identifiers.size(), 1u);
  EXPECT_TRUE(store.identifiers[0].flag);
  EXPECT_EQ(store.identifiers[0].id, 575);

  // Five tents a gap of 0 apart, base on one rail and apex on the other, the first point
  // reached with a hidden needle-down.
  Points expected;
  for (const int s : {0, 20, 40, 60, 80}) expected.insert(expected.end(), {{s, 20}, {s + 10, 0}, {s + 20, 20}});
  Points positions;
  for (const CEmbStitch& s : stitches) positions.push_back(s.position);
  Points withoutRepeats = expected;
  withoutRepeats.erase(std::unique(withoutRepeats.begin(), withoutRepeats.end()), withoutRepeats.end());
  EXPECT_EQ(positions, withoutRepeats);
  ASSERT_FALSE(stitches.empty());
  EXPECT_FALSE(stitches.front().visible);
  EXPECT_TRUE(stitches.back().visible);
}

TEST(STaperedMotifs, WithoutMotifOrCopiesOnlyTheEndIsMarked) {
  auto unknown = StraightColumn();
  {
    TentStore store(1);
    const auto stitches = Generated(*unknown);
    ASSERT_EQ(stitches.size(), 1u);
    EXPECT_EQ(stitches[0].position, (PointI{100, 20}));
  }
  // No mock and no stores at all: the same.
  ASSERT_EQ(Generated(*unknown).size(), 1u);
  {
    TentStore store(575);
    auto noCopies = StraightColumn();
    noCopies->createType = 5;
    const auto stitches = Generated(*noCopies);
    ASSERT_EQ(stitches.size(), 1u);
    EXPECT_EQ(stitches[0].position, (PointI{100, 20}));
  }
  EXPECT_TRUE(Generated(STaperedMotifs()).empty());
}

TEST(STaperedMotifs, RecordAndKeyValueFormCarryEverySetting) {
  auto motifs = StraightColumn();
  motifs->motifId = 10001;
  motifs->motifMirror = true;
  motifs->createType = 1;
  motifs->minGapSize = -7;
  motifs->motifCount = 3;
  motifs->proportional = false;
  motifs->stitchLength = 45;
  motifs->fitToLine = true;
  motifs->fixedWidth = 90;
  const Bytes record = RecordOf(*motifs);
  EXPECT_EQ(SchemaOf(record), 1u);
  // After the points: u32, two bytes, u32, i32, u32, byte, u32, two bytes, u32.
  const Bytes body = BodyOf(record);
  const Bytes tail(body.end() - 29, body.end());
  EXPECT_EQ(tail, (Bytes{0x11, 0x27, 0, 0, 0, 1, 1, 0, 0, 0, 0xF9, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 0, 45, 0, 0, 0, 0, 1,
                         90, 0, 0, 0}));
  const auto back = ReadAs<STaperedMotifs>(record);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(RecordOf(*back), record);
  EXPECT_EQ(back->minGapSize, -7);
  EXPECT_TRUE(back->motifMirror);
  EXPECT_FALSE(back->motifReverse);
  EXPECT_EQ(SchemaOf(RecordOf(*motifs, eWriteVersion2)), 0u);
  EXPECT_EQ(ReadRecord(MakeRecord(eTaperedMotifs, 2, body)), nullptr);

  const std::string text = KeyValueText(*motifs);
  EXPECT_EQ(text.rfind("STaperedMotifs:", 0), 0u);
  std::size_t at = 0;
  for (const char* key : {"motifId: 10001", "motifReverse: 0", "motifMirror: 1", "createType: 1", "minGapSize: -7",
                          "motifCount: 3", "proportional: 0", "stitchLength: 45", "tripleStitch: 0", "fitToLine: 1",
                          "fixedWidth: 90", "pointData:"}) {
    const std::size_t found = text.find(key, at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }

  // The satin area made from tapered motifs keeps its own defaults.
  const auto area = motifs->ConvertToSatinArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->density, 4);
}

}  // namespace tapered_motifs_object_test
