#pragma once
// The applique settings that an area and an applique drawing carry: which kind of fabric
// piece it is, where its tile image is anchored and how it is turned and sized, and the
// image bytes that belong to it. A quick applique's fabric is a coloured texture made on
// demand. Also the tile-point handles both owners expose as "appliqueTilePoint" (point 0
// the anchor, point 1 a rotation handle), and the tables to the Zr4 applique payload.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/KeyValueTreeWriter.h"
#include "designobjects/base/MyObject.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/EnumConverter.h"
#include "zr4/emb/AppliqueData.h"

namespace KyvSoftware {
class CBaseArchiver;
}

namespace ShapeListObjects {

using KyvSoftware::CommonTypes::SizeF;
using ImageBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

enum AppliqueType : std::uint8_t {
  FabricApplique = 0,   // from a fabric library, by UUID, with its image
  PictureApplique = 1,  // a printed picture, by UUID, with its image
  CutOutApplique = 2,   // only cut out; no image
  QuickApplique = 3,    // a generated coloured texture
};

// The numbers of the Zr4 payload's image types.
enum AppliqueImageType : std::uint8_t {
  NoAppliqueImage = 0,
  PngAppliqueImage = 1,
  JpegAppliqueImage = 2,
};

// The fabric of a quick applique: a 128 x 128 texture of a colour, kept as PNG bytes
// that are rebuilt after the colour or the texture kind changed.
struct ColouredFabricData {
  mutable KyvSoftware::Zr4::AppliqueImageBytes imageBytes;
  std::uint32_t rgbForColouredTile = 0x0080FFAA;  // red in the low byte, as MakeTexture takes it
  std::uint32_t colourTileIndex = 7;              // a Graphics::FabricTypes value
  mutable bool needsRebuild = true;

  // The PNG bytes, rebuilt first when stale; never null after a rebuild (empty when the
  // encoder wrote nothing). Holders of an earlier vector keep theirs.
  ImageBytes GetImageBytes() const;
  // The same bytes promised, with the picture they decode to: encoded only when read.
  KyvSoftware::Zr4::AppliqueImageBytes GetPromisedImageBytes() const;
};

struct AppliqueEdoData {
  // The 16-bit count of the record holds no more.
  static constexpr std::size_t kMaxFabricUUIDBytes = 65535;

  PointI tileBitmapPoint{0, 0};  // design units
  AppliqueType appliqueType = QuickApplique;
  SizeF tileRenderSize{1000.0f, 1000.0f};  // one tile, design units
  std::int32_t fabricRotation = 0;         // whole degrees
  ColouredFabricData colouredFabric;
  AppliqueImageType imageType = NoAppliqueImage;
  std::string fabricUUID;  // UTF-8
  ImageBytes sharedImageBytes;

  // Every field but the tile point; image vectors are shared.
  void CopyProperties(const AppliqueEdoData& from);

  // A changed UUID drops the image bytes. A UUID longer than the record can hold is cut
  // at the last whole UTF-8 character that fits.
  void SetFabricUUID(const std::string& uuid);
  void SetRGBForQuickType(std::uint32_t rgb);
  void SetFabricForQuickType(std::uint32_t kind);
  // For a quick applique its texture, else the stored image bytes (may be null).
  ImageBytes GetSharedImageBytes() const;
};

// The longest prefix of text of at most maxBytes that ends on a UTF-8 character boundary.
std::string CutAtUtf8Boundary(const std::string& text, std::size_t maxBytes);

// The binary record. The reader checks every stored count against the bytes that remain
// and throws Archivers::ReadRanOutOfBytes for a cut-off record; fields read before that
// keep their new values. A stored image count of 0 keeps the image bytes held.
void ReadAppliqueData(KyvSoftware::CBaseArchiver& archiver, AppliqueEdoData& data);
void WriteAppliqueData(KyvSoftware::CBaseArchiver& archiver, const AppliqueEdoData& data);

// "FabricApplique" ... "QuickApplique", "???" for another value.
const char* AppliqueTypeName(AppliqueType type);

// The applique keys into the writer's current scope, from any owner with the applique
// accessors.
void WriteKeyValueAplq(const AppliqueEdoData& data, IKeyValueTreeWriter& writer);
template <class Owner>
void WriteKeyValueAplqT(const Owner& owner, IKeyValueTreeWriter& writer) {
  WriteKeyValueAplq(owner.GetAppliqueEdoData(), writer);
}

// The applique accessors an area and a drawing share over their settings; none of them
// marks the owner dirty. The owner supplies GetAppliqueEdoData().
template <class Owner>
class AppliqueSettingsAccess {
 public:
  AppliqueType GetAplqType() const { return Data().appliqueType; }
  void SetAplqType(AppliqueType type) { Data().appliqueType = type; }
  SizeF GetAplqTileRenderSize() const { return Data().tileRenderSize; }
  void SetAplqTileRenderSize(SizeF size) { Data().tileRenderSize = size; }
  int GetAplqFabricRotation() const { return Data().fabricRotation; }
  void SetAplqFabricRotation(int degrees) { Data().fabricRotation = degrees; }
  unsigned GetAplqRGBForQuickType() const { return Data().colouredFabric.rgbForColouredTile; }
  void SetAplqRGBForQuickType(unsigned rgb) { Data().SetRGBForQuickType(rgb); }
  unsigned GetAplqFabricForQuickType() const { return Data().colouredFabric.colourTileIndex; }
  void SetAplqFabricForQuickType(unsigned kind) { Data().SetFabricForQuickType(kind); }
  AppliqueImageType GetAplqImageType() const { return Data().imageType; }
  void SetAplqImageType(AppliqueImageType type) { Data().imageType = type; }
  std::string GetAplqFabricUUID() const { return Data().fabricUUID; }
  void SetAplqFabricUUID(const std::string& uuid) { Data().SetFabricUUID(uuid); }
  ImageBytes GetAplqSharedImageBytes() const { return Data().GetSharedImageBytes(); }
  void SetAplqSharedImageBytes(ImageBytes bytes) { Data().sharedImageBytes = std::move(bytes); }

 private:
  const AppliqueEdoData& Data() const { return static_cast<const Owner&>(*this).GetAppliqueEdoData(); }
  AppliqueEdoData& Data() { return static_cast<Owner&>(*this).GetAppliqueEdoData(); }
};

// The two-way tables to the Zr4 applique payload, built once.
using AppliqueTypeConverter = KyvSoftware::EnumConverter<AppliqueType, KyvSoftware::Zr4::AppliqueType>;
using TextureTypeConverter =
    KyvSoftware::EnumConverter<KyvSoftware::Zr4::AppliqueData::TextureType, std::uint32_t>;
using ImageTypeConverter =
    KyvSoftware::EnumConverter<KyvSoftware::Zr4::AppliqueData::ImageType, AppliqueImageType>;
const AppliqueTypeConverter& AppliqueTypeTable();
const TextureTypeConverter& TextureTypeTable();
const ImageTypeConverter& ImageTypeTable();

// ---- Tile-point handles

extern const char* const kAppliqueTilePoint;  // "appliqueTilePoint"

// The rotation handle at distance from the tile point in the direction of degrees.
PointI CalculateVirtualRotationPoint(const PointI& tile, int degrees, float distance);
// A moved tile point moves the tile (the handle follows); else a moved handle, when
// rotation is allowed and it is not on the tile point, sets the rotation (0 to 359).
void ApplyPointUpdateLogic(const PointI& oldTile, const PointI& oldHandle, const PointI& newTile,
                           const PointI& newHandle, bool allowRotation, PointI& tileOut,
                           int& degreesOut);
// Offers the group to the callback with the given flag value; true when the callback
// changed the points (the data then holds the new tile point or rotation).
bool EnumAppliqueTilePoints(const MyObject::EnumPointCallback& callback, AppliqueEdoData& data,
                            MyObject* owner, const EnumPointParameters& parameters,
                            std::uint32_t flags);
// "appliqueTilePoint.0" and ".1" exactly; true when the name was one of them and a point
// was given (the owner then marks itself dirty).
bool SetAppliqueTilePoint(AppliqueEdoData& data, const char* name, const PointI* point,
                          const EnumPointParameters& parameters);

// Beside the centre of the bounding box of the object's first enumerated "outline" group,
// (100, 100) further; null when the object enumerates no outline point.
std::unique_ptr<PointI> SuggestAppliqueOriginFromObjectOutline(MyObject& object);

}  // namespace ShapeListObjects
