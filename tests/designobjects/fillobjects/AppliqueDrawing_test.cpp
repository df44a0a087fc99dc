/*
 * Checks the applique drawing, an outline with holes that carries fabric settings, a margin and a
 * tile point. Records are compared byte by byte for each schema, and the stitch made from a
 * drawing is checked through its payload: clipping curves, picture, colour, rotation and texture.
 * Further tests cover conversion to and from that payload, editing by point name, and what copying
 * properties takes over or leaves. The last one builds random shapes and compares their clipping
 * curves with those of a longer way through an area and its fabric piece.
 */
#include "designobjects/fillobjects/AppliqueDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/AreaBreakApart.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/BaseArchiver.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/FabricTextures.h"
#include "maths/PlanarGeometry.h"

namespace applique_drawing_test {

using namespace DesignObjectTests;
using KyvSoftware::MemoryWriteArchiverT;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::Maths::ReduceControlPointsPrecision;
namespace Zr4 = KyvSoftware::Zr4;

namespace {

// Neither ring repeats its first point; closing a contour is left to the code that makes the
// curves.
const std::vector<PointI> kSquare = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
const std::vector<PointI> kHole = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
constexpr ReduceControlPointsPrecision kFine = ReduceControlPointsPrecision::Fine;

std::unique_ptr<SAppliqueDrawing> Piece(AppliqueType type, bool withHole = true) {
  auto drawing = std::make_unique<SAppliqueDrawing>();
  const std::vector<int> kinds(4, eCornerPoint);
  drawing->SetOutlinePointsCorners(kSquare.data(), kinds.data(), 4);
  // PointTypeView takes kinds as ints in its first slot or as ECurvePointType in its second, with
  // the other null. eNoCheck adds the hole without comparing it with the outline.
  if (withHole) drawing->AddHole(kHole.data(), PointTypeView{kinds.data(), nullptr}, 4, MyObjectWithHoles::eNoCheck);
  drawing->SetAplqType(type);
  return drawing;
}

// The bytes of the applique data alone. Tests put them in front of hand-written tails and use
// their length to find the fields that follow.
Bytes AppliqueRecord(const AppliqueEdoData& data) {
  MemoryWriteArchiverT<> archiver;
  WriteAppliqueData(archiver, data);
  return archiver.TakeBytes();
}

const Bytes kEmptyShape(16, 0);  // no outline points, no holes, start and end index 0

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

const Zr4::AppliqueData& PayloadOf(const Zr4::CEmbStitch& stitch) {
  // The cast throws for a payload of another kind. The reference is good only while the stitch
  // lives.
  return dynamic_cast<const Zr4::AppliqueData&>(*stitch.payload);
}

RectI CurveBounds(const std::vector<Zr4::AppliqueData::Point_Corner>& curve) {
  std::vector<PointI> points;
  // Coordinates are cut towards zero, so a bound with a fraction can be off by up to one; tests
  // with scaled curves allow for that.
  for (const auto& p : curve) points.push_back({static_cast<int>(p.point.x), static_cast<int>(p.point.y)});
  return KyvSoftware::Maths::GetBoundingRectangle(points.data(), static_cast<int>(points.size()));
}

}  // namespace

TEST(AppliqueDrawing, DefaultRecordRoundTrips) {
  SAppliqueDrawing drawing;
  const Bytes record = RecordOf(drawing);
  EXPECT_EQ(SchemaOf(record), 3u);
  // The body is the applique data, a byte for "has a margin", a byte for "match placement line"
  // and the shape. Without a margin no margin bytes are written.
  EXPECT_EQ(BodyOf(record), Concat({AppliqueRecord(AppliqueEdoData()), {0, 0}, kEmptyShape}));
  const auto back = ReadAs<SAppliqueDrawing>(record);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(RecordOf(*back), record);
  // The factory must know the type, or a stored drawing couldn't be made again from its record.
  EXPECT_NE(dynamic_cast<SAppliqueDrawing*>(Factory::FactorySingleton::Create(eAppliqueDrawing).get()), nullptr);

  // Version 2 only labels the record schema 2.
  const Bytes older = RecordOf(drawing, eWriteVersion2);
  EXPECT_EQ(SchemaOf(older), 2u);
  EXPECT_EQ(BodyOf(older), BodyOf(record));
}

TEST(AppliqueDrawing, OlderSchemasAndBadOnes) {
  const Bytes aplq = AppliqueRecord(AppliqueEdoData());
  const auto schema1 =
      ReadAs<SAppliqueDrawing>(MakeRecord(eAppliqueDrawing, 1, Concat({aplq, {1, 0xEC, 0xFF}, kEmptyShape})));
  // Schema 1 has the margin but no placement byte. After the flag 1, EC FF with the low byte first
  // is 0xFFEC, which is -20 in sixteen signed bits; the placement flag stays false.
  ASSERT_NE(schema1, nullptr);
  ASSERT_TRUE(schema1->appliquePieceMargin.has_value());
  EXPECT_EQ(*schema1->appliquePieceMargin, -20);
  EXPECT_FALSE(schema1->appliqueMatchPlacementLine);

  // Schema 0 goes straight from the applique data to the shape, so the margin stays unset.
  const auto schema0 = ReadAs<SAppliqueDrawing>(MakeRecord(eAppliqueDrawing, 0, Concat({aplq, kEmptyShape})));
  ASSERT_NE(schema0, nullptr);
  EXPECT_FALSE(schema0->appliquePieceMargin.has_value());

  // Here 0 says that no margin follows, so the 1 is already the placement flag.
  const auto schema2 = ReadAs<SAppliqueDrawing>(MakeRecord(eAppliqueDrawing, 2, Concat({aplq, {0, 1}, kEmptyShape})));
  ASSERT_NE(schema2, nullptr);
  EXPECT_FALSE(schema2->appliquePieceMargin.has_value());
  EXPECT_TRUE(schema2->appliqueMatchPlacementLine);

  std::uint32_t state = 0;
  // A schema above 3 is refused with null and bit 0 of the state, without an exception, unlike the
  // cut-off record below.
  EXPECT_EQ(ReadRecord(MakeRecord(eAppliqueDrawing, 4, Concat({aplq, {0, 0}, kEmptyShape})), &state), nullptr);
  EXPECT_EQ(state & 1u, 1u);
  // A cut-off record fails as the archiver fails.
  Bytes cut = Concat({aplq, {1}});
  // The flag promises a margin but no bytes follow it.
  EXPECT_THROW(ReadRecord(MakeRecord(eAppliqueDrawing, 3, cut)), KyvSoftware::Archivers::ReadRanOutOfBytes);
}

TEST(AppliqueDrawing, MarginSaturatesInSixteenBits) {
  struct Case {
    int margin;
    // The drawing holds its margin as an int, the record in sixteen bits; values beyond the range
    // stop at its end and don't wrap.
    std::int16_t stored;
  };
  for (const Case c : {Case{40000, 32767}, Case{-40000, -32768}, Case{-20, -20}, Case{32767, 32767}}) {
    SCOPED_TRACE(c.margin);
    SAppliqueDrawing drawing;
    drawing.appliquePieceMargin = c.margin;
    drawing.appliqueMatchPlacementLine = true;
    const Bytes record = RecordOf(drawing);
    // Eight bytes come before the body and the applique data opens it, so this is the place of the
    // margin flag. The margin takes the next two bytes and the placement flag the one after.
    const std::size_t at = 8 + AppliqueRecord(AppliqueEdoData()).size();
    EXPECT_EQ(record[at], 1);
    // The low byte comes first. The joined value is an int, so -20 would read as 65516 without the
    // cast.
    EXPECT_EQ(static_cast<std::int16_t>(record[at + 1] | (record[at + 2] << 8)), c.stored);
    EXPECT_EQ(record[at + 3], 1);
    const auto back = ReadAs<SAppliqueDrawing>(record);
    EXPECT_EQ(*back->appliquePieceMargin, c.stored);
    EXPECT_TRUE(back->appliqueMatchPlacementLine);
  }
  // An area takes a drawing's margin the same way.
  SArea area;
  SAppliqueDrawing drawing;
  drawing.appliquePieceMargin = 40000;
  area.CopyProperties(&drawing);
  // An area keeps its margin in sixteen bits, so 40000 is already cut to 32767 on copying, before
  // anything is stored.
  EXPECT_EQ(area.appliquePieceMargin, 32767);
}

TEST(AppliqueDrawing, CutOutStitchAtScaleOne) {
  const auto drawing = Piece(CutOutApplique);
  // The image and the fabric id are set on purpose: a cut-out has no fabric, so its payload must
  // leave both out.
  drawing->SetAplqSharedImageBytes(std::make_shared<const std::vector<std::uint8_t>>(3, 7));
  drawing->SetAplqFabricUUID("abc");
  const auto stitch = drawing->CreateAppliqueStitch(1.0f, 1.0f, kFine);
  ASSERT_TRUE(stitch.has_value());
  EXPECT_EQ(stitch->position, (PointI{0, 0}));
  EXPECT_EQ(stitch->type, EmbStitchType::Applique);
  EXPECT_TRUE(stitch->flag);
  EXPECT_TRUE(stitch->visible);
  const Zr4::AppliqueData& payload = PayloadOf(*stitch);
  EXPECT_EQ(payload.appliqueType, Zr4::AppliqueType::CutOut);
  EXPECT_EQ(payload.imageType, Zr4::AppliqueData::ImageType::None);
  EXPECT_EQ(payload.imageData, nullptr);
  EXPECT_TRUE(payload.fabricUUID.empty());
  // The outline comes first and the holes after it, one curve each.
  ASSERT_EQ(payload.shapes.size(), 2u);
  EXPECT_EQ(CurveBounds(payload.shapes[0]), (RectI{0, 0, 300, 300}));
  EXPECT_EQ(CurveBounds(payload.shapes[1]), (RectI{100, 100, 200, 200}));
  for (const auto& p : payload.shapes[0]) EXPECT_TRUE(p.isCorner);
  EXPECT_EQ(payload.renderingSize.width, 1000.0f);
}

// The stitch of a quick applique carries its texture as promised PNG bytes with the
// picture they decode to: drawing it encodes nothing, a file that stores it gets the
// texture's PNG.
TEST(AppliqueDrawing, AQuickAppliqueCarriesItsTexturePromised) {
  const auto drawing = Piece(QuickApplique);
  drawing->SetAplqRGBForQuickType(0x00654321);
  drawing->SetAplqFabricForQuickType(5);
  const auto stitch = drawing->CreateAppliqueStitch(1.0f, 1.0f, kFine);
  ASSERT_TRUE(stitch.has_value());
  const Zr4::AppliqueData& payload = PayloadOf(*stitch);
  ASSERT_TRUE(payload.imageData);
  // The decoded picture is there already, so drawing needn't decode the PNG bytes.
  EXPECT_NE(payload.imageData.Decoded(), nullptr);

  KyvSoftware::Graphics::CColourMap32bit texture;
  // The expected texture is made from the same colour and fabric number, so the bytes promised by
  // the payload must equal a PNG saved directly.
  KyvSoftware::Graphics::MakeTexture(texture, 0x00654321, KyvSoftware::Graphics::FabricTypes(5));
  KyvSoftware::Archivers::MemoryStreamRW<> png;
  ASSERT_TRUE(KyvSoftware::Graphics::SaveAsPng(texture, png, {}));
  EXPECT_EQ(*payload.imageData, png.Bytes());
  // The payload hands out the drawing's own image, not a second one made for the stitch.
  EXPECT_EQ(payload.imageData, drawing->GetAppliqueEdoData().colouredFabric.GetImageBytes());
}

TEST(AppliqueDrawing, StitchFollowsScaleMarginAndTilePoint) {
  const auto drawing = Piece(CutOutApplique, false);
  drawing->appliquePieceMargin = 10;
  drawing->GetAppliqueEdoData().tileBitmapPoint = {5, -5};
  const auto stitch = drawing->CreateAppliqueStitch(2.0f, 0.5f, kFine);
  ASSERT_TRUE(stitch.has_value());
  const Zr4::AppliqueData& payload = PayloadOf(*stitch);
  // The tile point scales with the shape: 5 x 2 = 10.
  EXPECT_EQ(payload.position.x, 10.0f);
  EXPECT_EQ(payload.position.y, -3.0f);  // -2.5 rounds away from zero
  ASSERT_EQ(payload.shapes.size(), 1u);
  const RectI box = CurveBounds(payload.shapes[0]);
  // The margin is added after scaling: 300 x 2 = 600 gives -10 to 610, and 300 x 0.5 = 150 gives
  // 160. Scaled along with the shape, it would reach 620 and 155.
  EXPECT_NEAR(box.left, -10, 2);
  EXPECT_NEAR(box.right, 610, 2);
  EXPECT_NEAR(box.bottom, 160, 2);

  // An empty shape gives a payload without curves; a type outside 0 to 3 no stitch.
  SAppliqueDrawing empty;
  const auto bare = empty.CreateAppliqueStitch(1.0f, 1.0f, kFine);
  ASSERT_TRUE(bare.has_value());
  EXPECT_TRUE(PayloadOf(*bare).shapes.empty());
  empty.SetAplqType(static_cast<AppliqueType>(4));
  EXPECT_FALSE(empty.CreateAppliqueStitch(1.0f, 1.0f, kFine).has_value());
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  // With no stitch to make the context stays empty, yet the drawing counts as done and is no
  // longer dirty.
  empty.CreateStitches(*context);
  EXPECT_EQ(context->GetStitchesCount(), 0u);
  EXPECT_FALSE(empty.IsDirty());
}

TEST(AppliqueDrawing, PayloadByApplique) {
  struct Case {
    AppliqueType type;
    int rotation;
    unsigned tileIndex;
    std::uint16_t payloadRotation;
    Zr4::AppliqueData::TextureType texture;
    float renderWidth;
  };
  // Rotation is in tenths of a degree from 0 up, so -90 becomes 270 and then 2700, and only the
  // fabric type carries it. For a quick applique texture 3 passes through while 9 arrives as 7.
  // Only the quick type draws at width 512.
  const Case cases[] = {
      {FabricApplique, 45, 7, 450, Zr4::AppliqueData::TextureType(7), 1000.0f},
      {FabricApplique, -90, 7, 2700, Zr4::AppliqueData::TextureType(7), 1000.0f},
      {PictureApplique, 45, 7, 0, Zr4::AppliqueData::TextureType(7), 1000.0f},
      {QuickApplique, 45, 9, 0, Zr4::AppliqueData::TextureType(7), 512.0f},
      {QuickApplique, 45, 3, 0, Zr4::AppliqueData::TextureType(3), 512.0f},
  };
  // One shared buffer for all cases, so the checks below can tell the same buffer from an equal
  // copy.
  const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(5, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.rotation << " " << c.tileIndex);
    const auto drawing = Piece(c.type, false);
    drawing->SetAplqFabricRotation(c.rotation);
    drawing->SetAplqFabricForQuickType(c.tileIndex);
    drawing->SetAplqRGBForQuickType(0x00332211);
    drawing->SetAplqFabricUUID("uuid");
    drawing->SetAplqImageType(JpegAppliqueImage);
    drawing->SetAplqSharedImageBytes(bytes);
    const auto stitch = drawing->CreateAppliqueStitch(1.0f, 1.0f, kFine);
    ASSERT_TRUE(stitch.has_value());
    const Zr4::AppliqueData& payload = PayloadOf(*stitch);
    EXPECT_EQ(payload.rotation, c.payloadRotation);
    EXPECT_EQ(payload.quickAppliqueTexture, c.texture);
    EXPECT_EQ(payload.renderingSize.width, c.renderWidth);
    if (c.type == QuickApplique) {
      // The drawing was told JPEG, but a quick applique uses a texture made from its colour,
      // stored as PNG, and ignores the given image and fabric id.
      EXPECT_EQ(payload.imageType, Zr4::AppliqueData::ImageType::PNG);
      ASSERT_NE(payload.imageData, nullptr);
      EXPECT_NE(payload.imageData, bytes);
      // Red is in the lowest byte: 0x00332211 gives 0x11, 0x22, 0x33.
      EXPECT_EQ(payload.quickAppliqueColor, (KyvSoftware::libZr4::Zr4Rgb{0x11, 0x22, 0x33}));
      EXPECT_TRUE(payload.fabricUUID.empty());
    } else {
      EXPECT_EQ(payload.imageType, Zr4::AppliqueData::ImageType::JPEG);
      EXPECT_EQ(payload.imageData, bytes);
      EXPECT_EQ(payload.fabricUUID, "uuid");
      // The colour belongs to the quick type alone; the others report middle grey whatever was
      // set.
      EXPECT_EQ(payload.quickAppliqueColor, (KyvSoftware::libZr4::Zr4Rgb{128, 128, 128}));
    }
  }
}

TEST(AppliqueDrawing, ConvertBothWays) {
  SAppliqueDrawing drawing;
  drawing.SetAplqFabricForQuickType(12);
  drawing.SetAplqFabricRotation(359);
  drawing.SetAplqType(FabricApplique);
  drawing.SetAplqRGBForQuickType(0x00030201);
  drawing.SetAplqFabricUUID("id");
  Zr4::AppliqueData payload;
  Convert(drawing, payload);
  // Texture 12 is out of range here and becomes 0, which is also what comes back from the payload.
  EXPECT_EQ(payload.quickAppliqueTexture, Zr4::AppliqueData::TextureType(0));
  EXPECT_EQ(payload.rotation, 3590);
  EXPECT_EQ(payload.appliqueType, Zr4::AppliqueType::Fabric);
  EXPECT_EQ(payload.quickAppliqueColor, (KyvSoftware::libZr4::Zr4Rgb{1, 2, 3}));
  EXPECT_EQ(payload.fabricUUID, "id");
  // Convert carries settings only; the curves are made with the stitch.
  EXPECT_TRUE(payload.shapes.empty());

  SAppliqueDrawing back;
  Convert(payload, back);
  EXPECT_EQ(back.GetAplqFabricForQuickType(), 0u);
  EXPECT_EQ(back.GetAplqFabricRotation(), 359);
  EXPECT_EQ(back.GetAplqType(), FabricApplique);
  EXPECT_EQ(back.GetAplqRGBForQuickType(), 0x00030201u);
  EXPECT_EQ(back.GetAplqFabricUUID(), "id");

  drawing.SetAplqFabricRotation(-90);
  Convert(drawing, payload);
  // A negative angle is brought into one turn first: -90 + 360 = 270, in tenths 2700.
  EXPECT_EQ(payload.rotation, 2700);

  payload.rotation = 3595;
  payload.appliqueType = static_cast<Zr4::AppliqueType>(9);
  payload.imageType = static_cast<Zr4::AppliqueData::ImageType>(5);
  Convert(payload, back);
  // Tenths are dropped and not rounded: 3595 gives 359, where rounding would give a full turn.
  EXPECT_EQ(back.GetAplqFabricRotation(), 359);
  // The target was a fabric applique before, so this type is the fallback for an unknown value and
  // not something left over.
  EXPECT_EQ(back.GetAplqType(), QuickApplique);
  EXPECT_EQ(back.GetAplqImageType(), NoAppliqueImage);
}

TEST(AppliqueDrawing, PointProtocol) {
  const auto drawing = Piece(QuickApplique);
  EXPECT_EQ(drawing->ExposedPoints(),
            (std::vector<std::pair<int, std::string>>{{7, "outline"}, {8, "hole"}, {0, "appliqueTilePoint"}}));
  std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> groups;  // flags, count
  // A null name lists all groups. Each hole is a group with its index in the name, and the tile
  // point is listed beside the shape's own points.
  drawing->EnumPointDataRO(
      [&](const char* group, const EnumData& data, MyObject*) { groups[group] = {data.flags, data.count}; }, nullptr,
      EnumPointParameters(1.0f));
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups["outline"].second, 4u);
  EXPECT_EQ(groups["hole.0"].second, 4u);
  EXPECT_EQ(groups["appliqueTilePoint"], (std::pair<std::uint32_t, std::uint32_t>{4, 2}));
  drawing->SetAplqType(FabricApplique);
  // With a name only that group is delivered. The map still holds the earlier entries, so the
  // changed flags show that the callback ran.
  drawing->EnumPointDataRO(
      [&](const char* group, const EnumData& data, MyObject*) { groups[group] = {data.flags, data.count}; },
      "appliqueTilePoint", EnumPointParameters(1.0f));
  EXPECT_EQ(groups["appliqueTilePoint"].first, 0u);

  // The dirty flag is cleared before a step so that the check after it speaks of that edit alone.
  drawing->SetDirty(false);
  const PointI tile{40, 50};
  drawing->SetPoint("appliqueTilePoint.0", &tile, {}, EnumPointParameters(1.0f));
  EXPECT_EQ(drawing->GetTileBitmapPoint(), tile);
  EXPECT_TRUE(drawing->IsDirty());
  const PointI moved{7, 8};
  drawing->SetPoint("outline.1", &moved, {}, EnumPointParameters());
  EXPECT_EQ(drawing->GetShape()->outline->points[1], moved);
  drawing->SetDirty(false);
  // No position, only a kind: the kind of an outline point can't be changed this way, so the point
  // stays a corner and the drawing clean.
  drawing->SetPoint("outline.1", nullptr, CurvePointType(eCurvePoint), EnumPointParameters());
  EXPECT_EQ(drawing->GetShape()->outline->kinds[1], eCornerPoint);
  EXPECT_FALSE(drawing->IsDirty());

  // Only hole.0 exists, and the outline can't be removed as a group.
  EXPECT_FALSE(drawing->DeletePointGroup("hole.1"));
  EXPECT_FALSE(drawing->DeletePointGroup("outline"));
  EXPECT_TRUE(drawing->InsertPoint("outline.1", PointI{150, -5}, CurvePointType(eCornerPoint), eInsertAsGiven));
  EXPECT_EQ(drawing->GetShape()->outline->points.size(), 5u);
  EXPECT_TRUE(drawing->DeletePoint("outline.1"));
  drawing->SetDirty(false);
  // Removing the only hole leaves the list empty and must mark the drawing dirty.
  EXPECT_TRUE(drawing->DeletePointGroup("hole.0"));
  EXPECT_TRUE(drawing->GetShape()->holes.empty());
  EXPECT_TRUE(drawing->IsDirty());
  // A drawing has no start or end point for its neighbours to join, and it can't be turned into an
  // area.
  EXPECT_EQ(drawing->GetFirstPoint(nullptr), nullptr);
  EXPECT_EQ(drawing->GetLastPoint(nullptr), nullptr);
  EXPECT_EQ(drawing->ConvertObject(eArea, 0), nullptr);

  drawing->SetDirty(false);
  drawing->SetAppliqueOriginFromOutline();
  EXPECT_EQ(drawing->GetTileBitmapPoint(), (PointI{250, 250}));
  EXPECT_TRUE(drawing->IsDirty());
  drawing->SetDirty(false);
  drawing->SetTileBitmapPoint({1, 2});
  EXPECT_TRUE(drawing->IsDirty());
  SAppliqueDrawing empty;
  empty.SetAppliqueOriginFromOutline();
  // Without an outline there is nothing to place the origin by, so the point stays at zero.
  EXPECT_EQ(empty.GetTileBitmapPoint(), (PointI{0, 0}));
}

TEST(AppliqueDrawing, CopyPropertiesCloneAndKeyValues) {
  SArea area;
  area.appliquePieceMargin = 15;
  area.appliqueMatchPlacementLine = true;
  area.SetAplqFabricRotation(30);
  SAppliqueDrawing drawing;
  drawing.CopyProperties(&area);
  ASSERT_TRUE(drawing.appliquePieceMargin.has_value());
  EXPECT_EQ(*drawing.appliquePieceMargin, 15);
  EXPECT_TRUE(drawing.appliqueMatchPlacementLine);
  EXPECT_EQ(drawing.GetAplqFabricRotation(), 30);

  const auto source = Piece(PictureApplique);
  source->GetAppliqueEdoData().tileBitmapPoint = {3, 4};
  source->appliquePieceMargin = -5;
  // Copying takes over type and margin but not the geometry: the tile point stays at (0, 0) and no
  // outline appears.
  drawing.CopyProperties(source.get());
  EXPECT_EQ(drawing.GetAplqType(), PictureApplique);
  EXPECT_EQ(drawing.GetTileBitmapPoint(), (PointI{0, 0}));
  EXPECT_EQ(*drawing.appliquePieceMargin, -5);
  EXPECT_FALSE(drawing.GetShape()->outline);
  SFillStitch fill;
  drawing.CopyProperties(&fill);
  // A fill has no applique settings to give, so the margin from the copy before remains.
  EXPECT_EQ(*drawing.appliquePieceMargin, -5);

  const auto clone = source->Clone();
  // A clone, in contrast to copied properties, is complete. The tile point is checked on its own
  // below.
  EXPECT_EQ(RecordOf(*clone), RecordOf(*source));
  EXPECT_EQ(dynamic_cast<SAppliqueDrawing&>(*clone).GetTileBitmapPoint(), (PointI{3, 4}));

  const std::string text = KeyValueText(*source);
  // Searching backwards from position 0 can match only at the start, so this tests the first
  // line's name.
  EXPECT_EQ(text.rfind("SAppliqueDrawing:", 0), 0u) << text;
  EXPECT_NE(text.find("appliqueType: PictureApplique"), std::string::npos) << text;
  EXPECT_NE(text.find("pointData:"), std::string::npos) << text;
  EXPECT_NE(text.find("appliqueTilePoint"), std::string::npos) << text;
  // The text leaves the margin out although this source has one of -5.
  EXPECT_EQ(text.find("appliquePieceMargin"), std::string::npos) << text;
}

namespace {

// The clipping curves as the piece's own area and fabric piece give them: the contours
// closed and scaled into a fill part of an area; without a margin its fabric piece made
// of the contours the area hands out, every hole checked against the outline's bounds.
std::vector<std::vector<Zr4::AppliqueData::Point_Corner>> CurvesOfAreaAndPiece(
    const MyObjShapeWithHoles& shape, float sx, float sy, KyvSoftware::optional<int> margin) {
  Zr4::AppliqueData payload;
  std::unique_ptr<SFillStitch> fill;
  for (const MyObjPtsWithCorners* contour : shape.OutlineAndHoles()) {
    std::vector<PointI> points = contour->points;
    std::vector<int> kinds;
    // Missing kinds are filled with eNoPointKind, so both lists have the same length and kinds[0]
    // below exists whenever there is a point.
    for (std::size_t i = 0; i < points.size(); ++i)
      kinds.push_back(i < contour->kinds.size() ? static_cast<int>(contour->kinds[i]) : static_cast<int>(eNoPointKind));
    // Only an open contour whose first point is a corner or curve point is closed. Bezier contours
    // and those without a kind stay as they are.
    if (points.size() >= 2 && !(points.front() == points.back()) && (kinds[0] == eCurvePoint || kinds[0] == eCornerPoint)) {
      points.push_back(points.front());
      kinds.push_back(eCornerPoint);
    }
    // Scaling comes after closing, so both ends round to the same pixel. Halves go away from zero:
    // 5 x 0.5 = 2.5 gives 3, and -5 gives -3.
    for (PointI& p : points) {
      p = {KyvSoftware::Maths::RoundHalfAwayFromZero(static_cast<float>(p.x) * sx),
           KyvSoftware::Maths::RoundHalfAwayFromZero(static_cast<float>(p.y) * sy)};
    }
    // The first contour becomes the fill's outline and the later ones its holes, unchecked for
    // now.
    if (fill == nullptr)
      fill = std::make_unique<SFillStitch>(points.data(), PointTypeView{kinds.data(), nullptr}, static_cast<int>(points.size()));
    else
      fill->AddHole(points.data(), PointTypeView{kinds.data(), nullptr}, static_cast<int>(points.size()),
                    MyObjectWithHoles::eNoCheck);
  }
  if (fill == nullptr) return {};
  SArea area(std::move(fill), true, nullptr, true);
  area.appliqueMethod = SArea::StandardApplique;
  // No margin and a margin of 0 are the same from here on; both take the second branch below.
  area.appliquePieceMargin = margin ? SaturateMargin(*margin) : std::int16_t{0};
  std::unique_ptr<SAppliqueDrawing> piece;
  if (area.appliquePieceMargin != 0) {
    auto pieces = SArea_TmpObjs::FabricPieces(area, area.GetAppliqueEdoData(), kFine);
    // Only the first piece is used, even when the area gives several.
    if (!pieces.empty()) piece = std::move(pieces.front());
  } else if (area.GetFirstPoint(nullptr) != nullptr && area.GetLastPoint(nullptr) != nullptr) {
    // Contour -1 is the outline and the holes count from 0. The loop ends at the first contour
    // refused, so holes after it are left out even if they are good.
    for (int c = -1;; ++c) {
      std::unique_ptr<PointI[]> points;
      std::unique_ptr<ECurvePointType[]> kinds;
      int count = 0;
      if (!area.GetFillPoints(c, points, kinds, count, true, true)) break;
      const std::vector<int> ints(kinds.get(), kinds.get() + count);
      if (piece == nullptr) {
        piece = std::make_unique<SAppliqueDrawing>();
        piece->SetOutlinePointsCorners(points.get(), ints.data(), static_cast<unsigned>(count));
      } else {
        // Here the hole is checked: one whose bounds lie beyond the outline's isn't added.
        piece->AddHole(points.get(), PointTypeView{ints.data(), nullptr}, count, MyObjectWithHoles::eCheckBoundingBoxes);
      }
    }
  }
  if (piece == nullptr) return {};
  // Kinds may be fewer than points, so only as many points as have both go into the curve.
  for (const MyObjPtsWithCorners* contour : piece->GetShape()->OutlineAndHoles()) {
    const CCurveRep curve(contour->points.data(), PointTypeView{nullptr, contour->kinds.data()},
                          std::min(contour->points.size(), contour->kinds.size()), true);
    const PointsAndInts& kyv = curve.AsKyvCurve();
    std::vector<Zr4::AppliqueData::Point_Corner> out;
    // Any value but 0 marks a corner, and a point without a value counts as none.
    for (std::size_t i = 0; i < kyv.first.size(); ++i)
      out.push_back({{static_cast<float>(kyv.first[i].x), static_cast<float>(kyv.first[i].y)},
                     i < kyv.second.size() && kyv.second[i] != 0});
    payload.shapes.push_back(std::move(out));
  }
  // Directions are set last, once the outline and its holes are all in the payload.
  Zr4::CorrectAppliqueCurveDirections(payload);
  return payload.shapes;
}

MyObjPtsWithCorners RandomContour(std::mt19937& rng, PointI centre, int radius, int count) {
  MyObjPtsWithCorners line;
  for (int k = 0; k < count; ++k) {
    const double t = 2 * 3.141592653589793 * k / std::max(count, 1);
    // The radius varies from 0.6 to 1 of the given one while the angle only grows, so a ring of
    // three or more points goes round its centre once. A count of 0 gives an empty contour.
    const double r = radius * (0.6 + 0.4 * static_cast<double>(rng() % 1000) / 1000.0);
    line.points.push_back({centre.x + static_cast<int>(std::lround(r * std::cos(t))),
                           centre.y + static_cast<int>(std::lround(r * std::sin(t)))});
  }
  // Mostly corner-and-curve kinds; now and then Bezier kinds, no kind or too few kinds.
  const unsigned mix = rng() % 10;
  for (std::size_t i = 0; i < line.points.size(); ++i) {
    ECurvePointType kind = rng() % 3 == 0 ? eCurvePoint : eCornerPoint;
    // One contour in ten has kinds 2 to 5 throughout. The draw above is made in any case.
    if (mix == 0) kind = static_cast<ECurvePointType>(2 + rng() % 4);
    if (mix == 1 && i == 0) kind = eNoPointKind;
    line.kinds.push_back(kind);
  }
  // One kind too few. If the ring is closed below, a point and a kind are added together, so the
  // list stays one short and the closing kind falls on the last point before it.
  if (mix == 2 && !line.kinds.empty()) line.kinds.pop_back();
  if (rng() % 2 == 0 && !line.points.empty()) {
    line.points.push_back(line.points.front());
    line.kinds.push_back(line.kinds.empty() ? eCornerPoint : line.kinds.front());
  }
  return line;
}

}  // namespace

// The clipping curves of a piece are those of the area made of its contours and the
// fabric piece the break-apart makes of that area, for any shape, scale and margin: holes
// beyond the outline and after a refused contour left out, empty and one-point contours,
// Bezier and missing kinds.
TEST(AppliqueDrawing, ClippingCurvesAreThoseOfTheAreaAndItsPiece) {
  // The standard fixes this generator's sequence, and plain remainders are used instead of library
  // distributions, so the shapes are the same with any standard library.
  std::mt19937 rng(31337);
  const float scales[] = {1.0f, 0.5f, 2.0f, 0.37f, 1.25f};
  int withCurves = 0, holesLeftOut = 0;
  for (int trial = 0; trial < 160; ++trial) {
    MyObjShapeWithHoles shape;
    const PointI centre{static_cast<int>(rng() % 4000) - 2000, static_cast<int>(rng() % 4000) - 2000};
    // Every 17th trial has an outline of no point or one: trial 0 gives none, trial 17 one.
    const int outlineCount = trial % 17 == 0 ? static_cast<int>(trial % 2) : 3 + static_cast<int>(rng() % 40);
    shape.outline = std::make_unique<MyObjPtsWithCorners>(RandomContour(rng, centre, 300 + static_cast<int>(rng() % 500), outlineCount));
    const int holes = static_cast<int>(rng() % 4);
    for (int h = 0; h < holes; ++h) {
      const bool outside = rng() % 4 == 0;
      // An outline reaches at most 799 from its centre and a hole 79, so one placed 3000 away is
      // clearly outside. The others sit 150 to the left, at the middle or 150 to the right.
      const PointI at = outside ? PointI{centre.x + 3000, centre.y} : PointI{centre.x + (h - 1) * 150, centre.y + 40};
      const int count = rng() % 11 == 0 ? static_cast<int>(rng() % 2) : 3 + static_cast<int>(rng() % 9);
      shape.holes.push_back(RandomContour(rng, at, 30 + static_cast<int>(rng() % 50), count));
      holesLeftOut += outside ? 1 : 0;
    }
    // The two indexes step through all 25 pairs of scales, so the directions are often scaled
    // differently.
    const float sx = scales[trial % 5], sy = scales[(trial / 5) % 5];
    KyvSoftware::optional<int> margin;
    // Half of the odd trials set 0 and the other half, every second time, a margin of -10 to 19;
    // the rest leave it unset. Zero and unset must give the same curves as the longer way.
    if (trial % 4 == 1) margin = 0;
    if (trial % 8 == 3) margin = static_cast<int>(rng() % 30) - 10;
    const Zr4::AppliqueData made = SetupAppliqueClippingCurves(shape, sx, sy, margin, kFine);
    // The comparison is exact, in points, corner marks, direction and the order of the curves.
    EXPECT_EQ(made.shapes, CurvesOfAreaAndPiece(shape, sx, sy, margin)) << "trial " << trial;
    if (!made.shapes.empty()) ++withCurves;
  }
  // Two empty results would also be equal, so most trials must give curves. The next line makes
  // sure that holes outside the outline did occur.
  EXPECT_GT(withCurves, 100);
  EXPECT_GT(holesLeftOut, 0);
}

}  // namespace applique_drawing_test
