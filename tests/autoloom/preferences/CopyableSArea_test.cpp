/*
 * Checks that CopyableSArea can be copied, assigned and serialized without losing its applique
 * method, piece margin or placement-line flag. PrePlaced sets all three to values other than the
 * defaults, and ExpectPrePlaced looks for them after each kind of transfer, so a dropped setting
 * cannot pass unnoticed.
 */
#include "autoloom/preferences/CopyableSArea.h"

#include <gtest/gtest.h>

#include <tuple>

#include "autoloom/preferences/Applique.h"
#include "fundamentals/BaseArchiver.h"

namespace copyable_s_area_test {

using ShapeListObjects::SArea;
using StitchParameters::Applique;
using StitchParameters::CopyableSArea;

namespace {

CopyableSArea PrePlaced() {
  CopyableSArea area;
  area.SetAppliqueMethod(SArea::PrePlacedPiece);
  area.SetAppliquePieceMargin(20);
  area.SetAppliqueMatchPlacementLine(true);
  return area;
}

void ExpectPrePlaced(const CopyableSArea& area) {
  EXPECT_EQ(area.GetAppliqueMethod(), SArea::PrePlacedPiece);
  EXPECT_EQ(area.GetAppliquePieceMargin(), 20);
  EXPECT_TRUE(area.GetAppliqueMatchPlacementLine());
}

}  // namespace

TEST(CopyableSArea, DefaultIsAStandardApplique) {
  CopyableSArea area;
  EXPECT_EQ(area.ObjectName(), ShapeListObjects::eArea);
  EXPECT_EQ(area.ObjectSchema(), 4u);
  EXPECT_EQ(area.GetAppliqueMethod(), SArea::StandardApplique);
  // Compared with a plain SArea, so the test follows that default if it changes.
  EXPECT_EQ(area.GetAppliquePieceMargin(), SArea().appliquePieceMargin);
  EXPECT_FALSE(area.GetAppliqueMatchPlacementLine());
  EXPECT_TRUE(area.ExposedPoints().empty());
  EXPECT_NE(area.GetSelfEmboss(), nullptr);
}

TEST(CopyableSArea, CopiesCarryTheAppliqueSettings) {
  const CopyableSArea source = PrePlaced();
  const CopyableSArea copy(source);
  ExpectPrePlaced(copy);
  CopyableSArea assigned;
  // Assigned after construction, so this runs the assignment operator and not the copy
  // constructor.
  assigned = source;
  ExpectPrePlaced(assigned);

  Applique record;
  record.enabled = false;
  record.area = source;
  // Copying an Applique must copy its area along with the enabled flag.
  const Applique copied = record;
  EXPECT_FALSE(copied.enabled);
  ExpectPrePlaced(copied.area);
}

TEST(CopyableSArea, SelfCopyChangesNothing) {
  CopyableSArea area = PrePlaced();
  const CopyableSArea& same = area;
  // Source and target are the same object here, so the settings must survive being copied onto
  // themselves.
  area = same;
  ExpectPrePlaced(area);
}

TEST(CopyableSArea, RecordIsTheAreasRecord) {
  CopyableSArea area = PrePlaced();
  SArea plain;
  // Gives the plain area the same settings, so equal bytes below mean that both types write the
  // same record.
  plain.CopyProperties(&area);
  const ShapeListObjects::SerializationTuple writing{0, 4, ShapeListObjects::eWriteCurrentSchemas};
  KyvSoftware::MemoryWriteArchiverT<> a;
  area.Serialize(a, writing);
  KyvSoftware::MemoryWriteArchiverT<> b;
  plain.Serialize(b, writing);
  EXPECT_EQ(a.Bytes(), b.Bytes());

  CopyableSArea read;
  KyvSoftware::MemoryReadArchiverT<> reader(a.Bytes());
  // Schema 4 moves to the first place for reading; writing passes it second.
  read.Serialize(reader, {4, 0, ShapeListObjects::eWriteCurrentSchemas});
  ExpectPrePlaced(read);
}

}  // namespace copyable_s_area_test
