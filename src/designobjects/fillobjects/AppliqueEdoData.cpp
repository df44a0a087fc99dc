/*
 * Implements the applique settings that an area and an applique drawing carry: the quick fabric's
 * picture, the binary record, the key-value form, the tables to the Zr4 payload and the tile-point
 * handles. The quick-fabric setters just mark the picture stale, and GetPromisedImageBytes makes
 * it again when it is next asked for. WriteAppliqueData and ReadAppliqueData mirror each other
 * field by field, so a change to one needs the same change in the other. Dragged rotation handles
 * end in ApplyPointUpdateLogic. Nothing here marks an owner dirty; the two tile-point functions
 * return whether the owner should do so.
 */
#include "designobjects/fillobjects/AppliqueEdoData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "fundamentals/BaseArchiver.h"
#include "maths/Angles.h"
#include "zr4/drawing/QuickAppliqueFabric.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
namespace Zr4 = KyvSoftware::Zr4;

// SetAppliqueTilePoint and SArea::SetPoint compare with the spelled-out names
// "appliqueTilePoint.0" and "appliqueTilePoint.1", so a change of this text must be made there
// too.
const char* const kAppliqueTilePoint = "appliqueTilePoint";

namespace {

// Halves away from zero.
int RoundAway(double v) {
  // The negative branch mirrors the positive one: 2.5 gives trunc(3.0) = 3, and -2.5 gives
  // -trunc(3.0) = -3.
  return v > 0 ? static_cast<int>(std::trunc(v + 0.5)) : -static_cast<int>(std::trunc(0.5 - v));
}

}  // namespace

// ---- The record's fields

ImageBytes ColouredFabricData::GetImageBytes() const { return GetPromisedImageBytes().Shared(); }

// Const for its callers, yet it refreshes the mutable cache. The texture index is cut to 16 bits
// here, the same width the record stores.
Zr4::AppliqueImageBytes ColouredFabricData::GetPromisedImageBytes() const {
  if (needsRebuild) {
    imageBytes = Zr4::QuickAppliqueFabricPicture(rgbForColouredTile, static_cast<std::uint16_t>(colourTileIndex));
    needsRebuild = false;
  }
  return imageBytes;
}

// The quick fabric is taken over whole, cached picture and stale flag together, so a picture
// already made is not made again and a stale one is still rebuilt on the copy's side.
void AppliqueEdoData::CopyProperties(const AppliqueEdoData& from) {
  appliqueType = from.appliqueType;
  tileRenderSize = from.tileRenderSize;
  colouredFabric = from.colouredFabric;
  imageType = from.imageType;
  fabricRotation = from.fabricRotation;
  fabricUUID = from.fabricUUID;
  sharedImageBytes = from.sharedImageBytes;
}

std::string CutAtUtf8Boundary(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // Since the text is longer than maxBytes, text[end] is a valid first byte to leave out. With "a"
  // followed by the two-byte C3 A9 and a limit of 2, text[2] is the continuation A9, so end steps
  // back to the lead byte at 1 and just "a" remains.
  std::size_t end = maxBytes;
  // Back over continuation bytes to the lead byte of the character that does not fit.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

void AppliqueEdoData::SetFabricUUID(const std::string& uuid) {
  const std::string cut = CutAtUtf8Boundary(uuid, kMaxFabricUUIDBytes);
  // The cut text is compared, not the argument, so setting the same overlong UUID twice keeps the
  // image. As a changed UUID drops the image bytes, a caller must set the UUID first and the new
  // bytes after it.
  if (cut == fabricUUID) return;
  fabricUUID = cut;
  sharedImageBytes.reset();
}

// Marks the picture stale even when the colour is unchanged; the cost falls on the next request
// for the image, not on this call.
void AppliqueEdoData::SetRGBForQuickType(std::uint32_t rgb) {
  colouredFabric.rgbForColouredTile = rgb;
  colouredFabric.needsRebuild = true;
}

void AppliqueEdoData::SetFabricForQuickType(std::uint32_t kind) {
  colouredFabric.colourTileIndex = kind;
  colouredFabric.needsRebuild = true;
}

ImageBytes AppliqueEdoData::GetSharedImageBytes() const {
  // Bytes stored in sharedImageBytes are ignored while the type is quick, but they stay held and
  // show again when the type changes back.
  return appliqueType == QuickApplique ? colouredFabric.GetImageBytes() : sharedImageBytes;
}

// ---- Record

void WriteAppliqueData(CBaseArchiver& archiver, const AppliqueEdoData& data) {
  archiver << data.fabricRotation;
  WriteVarintCoordinate(archiver, data.tileBitmapPoint.x);
  WriteVarintCoordinate(archiver, data.tileBitmapPoint.y);
  archiver << static_cast<std::uint8_t>(data.appliqueType);
  archiver << data.tileRenderSize.width << data.tileRenderSize.height;
  archiver << static_cast<std::uint8_t>(data.imageType);
  // A UUID set around the setter still must not overflow its 16-bit count.
  const std::string uuid = CutAtUtf8Boundary(data.fabricUUID, AppliqueEdoData::kMaxFabricUUIDBytes);
  archiver << static_cast<std::uint16_t>(uuid.size());
  if (!uuid.empty()) archiver.Write(uuid.size(), uuid.data());
  archiver << data.colouredFabric.rgbForColouredTile;
  // The 32-bit index is stored in 16 bits, and the reader expects exactly that width.
  archiver << static_cast<std::uint16_t>(data.colouredFabric.colourTileIndex);
  // A quick applique stores no picture because colour and texture index are enough to make it
  // again. It and a cut-out write an image count of 0.
  const bool carriesImage = data.appliqueType == FabricApplique || data.appliqueType == PictureApplique;
  const std::size_t count = carriesImage && data.sharedImageBytes ? data.sharedImageBytes->size() : 0;
  archiver << static_cast<std::uint32_t>(count);
  if (count != 0) archiver.Write(count, data.sharedImageBytes->data());
}

void ReadAppliqueData(CBaseArchiver& archiver, AppliqueEdoData& data) {
  data.fabricRotation = ReadFieldChecked<std::int32_t>(archiver);
  data.tileBitmapPoint.x = ReadVarintCoordinate(archiver);
  data.tileBitmapPoint.y = ReadVarintCoordinate(archiver);
  data.appliqueType = static_cast<AppliqueType>(ReadFieldChecked<std::uint8_t>(archiver));
  data.tileRenderSize.width = ReadFieldChecked<float>(archiver);
  data.tileRenderSize.height = ReadFieldChecked<float>(archiver);
  data.imageType = static_cast<AppliqueImageType>(ReadFieldChecked<std::uint8_t>(archiver));
  data.fabricUUID = KyvSoftware::ReadStdStringAsCountAndBytes<std::uint16_t>(archiver, true);
  data.colouredFabric.rgbForColouredTile = ReadFieldChecked<std::uint32_t>(archiver);
  // Set at once and again after the index, so that a record that breaks off between the two fields
  // does not leave the new colour beside a picture of the old one.
  data.colouredFabric.needsRebuild = true;
  data.colouredFabric.colourTileIndex = ReadFieldChecked<std::uint16_t>(archiver);
  data.colouredFabric.needsRebuild = true;
  const std::uint32_t count = ReadFieldChecked<std::uint32_t>(archiver);
  if (count == 0) return;
  // Comes before the allocation, so that a damaged count such as 0xFFFFFFFF is refused instead of
  // requesting that much memory.
  CheckCountFits(archiver, count, 1);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(count);
  if (archiver.Read(count, bytes->data()) != count) throw KyvSoftware::Archivers::ReadRanOutOfBytes{};
  // The finished vector is stored last: a short read leaves the earlier image in place, and other
  // holders of that image are not affected.
  data.sharedImageBytes = std::move(bytes);
}

// ---- Key-value form

const char* AppliqueTypeName(AppliqueType type) {
  switch (type) {
    case FabricApplique: return "FabricApplique";
    case PictureApplique: return "PictureApplique";
    case CutOutApplique: return "CutOutApplique";
    case QuickApplique: return "QuickApplique";
    default: return "???";
  }
}

void WriteKeyValueAplq(const AppliqueEdoData& data, IKeyValueTreeWriter& writer) {
  writer.WriteKeyValue("appliqueType", AppliqueTypeName(data.appliqueType));
  // The key is left out for an empty UUID. Tile point, image type and image bytes do not appear in
  // this form at all.
  if (!data.fabricUUID.empty()) writer.WriteKeyValue("fabricUUID", data.fabricUUID);
  writer.WriteKeyValue("colourTileIndex", ToString(data.colouredFabric.colourTileIndex));
  writer.WriteKeyValue("rgbForColouredTile", ToString(data.colouredFabric.rgbForColouredTile));
  writer.WriteKeyValue("fabricRotation", ToString(data.fabricRotation));
  writer.WriteKeyValue("tileRenderSize_x", ToString(data.tileRenderSize.width));
  writer.WriteKeyValue("tileRenderSize_y", ToString(data.tileRenderSize.height));
}

// ---- Tables

const AppliqueTypeConverter& AppliqueTypeTable() {
  // A function-local static is built on the first call, so other static initialisers may use the
  // table whatever their order.
  static const AppliqueTypeConverter table(
      {{FabricApplique, Zr4::AppliqueType::Fabric},
       {PictureApplique, Zr4::AppliqueType::Picture},
       {CutOutApplique, Zr4::AppliqueType::CutOut},
       {QuickApplique, Zr4::AppliqueType::Quick}},
      QuickApplique, Zr4::AppliqueType::Quick);
  return table;
}

const TextureTypeConverter& TextureTypeTable() {
  using T = Zr4::AppliqueData::TextureType;
  static const TextureTypeConverter table(
      {{T(0), 0u}, {T(1), 1u}, {T(2), 2u}, {T(3), 3u}, {T(4), 4u}, {T(5), 5u}, {T(6), 6u}, {T(7), 7u}},
      T(0), 0u);
  return table;
}

const ImageTypeConverter& ImageTypeTable() {
  using I = Zr4::AppliqueData::ImageType;
  static const ImageTypeConverter table(
      {{I::PNG, PngAppliqueImage}, {I::JPEG, JpegAppliqueImage}, {I::None, NoAppliqueImage}},
      I::None, NoAppliqueImage);
  return table;
}

// ---- Tile-point handles

PointI CalculateVirtualRotationPoint(const PointI& tile, int degrees, float distance) {
  // For a tile at (100, 200), 90 degrees and distance 50, the cosine is about 0 and the sine 1,
  // which gives (100, 250).
  const double a = degrees * KyvSoftware::Maths::kPi / 180.0;
  return {tile.x + RoundAway(std::cos(a) * distance), tile.y + RoundAway(std::sin(a) * distance)};
}

void ApplyPointUpdateLogic(const PointI& oldTile, const PointI& oldHandle, const PointI& newTile,
                           const PointI& newHandle, bool allowRotation, PointI& tileOut,
                           int& degreesOut) {
  // A moved tile wins over a handle moved in the same edit. The rotation stays as it is, and the
  // next enumeration places the handle beside the new tile.
  if (!(newTile == oldTile)) {
    tileOut = newTile;
    return;
  }
  // An unmoved handle must not be turned back into degrees, because its coordinates are rounded: 1
  // degree at distance 10 gives an offset of (10, 0), which would read back as 0 degrees. A handle
  // on the tile has no direction.
  if (!allowRotation || newHandle == oldHandle || newHandle == newTile) return;
  // Subtracting as double avoids integer overflow for points far apart.
  const double dy = static_cast<double>(newHandle.y) - newTile.y;
  const double dx = static_cast<double>(newHandle.x) - newTile.x;
  int d = RoundAway(std::atan2(dy, dx) * 180.0 / KyvSoftware::Maths::kPi);
  if (d > 360) d -= 360;
  // atan2 gives -180 to 180 degrees, so a handle at -90 is stored as 270, while -0.4 has already
  // been rounded to 0 and stays 0.
  if (d < 0) d += 360;
  degreesOut = d;
}

bool EnumAppliqueTilePoints(const MyObject::EnumPointCallback& callback, AppliqueEdoData& data,
                            MyObject* owner, const EnumPointParameters& parameters,
                            std::uint32_t flags) {
  const float distance = parameters.lengths[3];
  const PointI oldTile = data.tileBitmapPoint;
  const PointI oldHandle = CalculateVirtualRotationPoint(oldTile, data.fabricRotation, distance);
  // The callback edits this array in place; comparing it with the copies taken above shows which
  // of the two points moved.
  PointI points[2] = {oldTile, oldHandle};
  EnumData enumData;
  enumData.points = points;
  enumData.count = 2;
  enumData.type = EnumData::eSeparatePoints;
  enumData.flags = flags;
  if (!callback(kAppliqueTilePoint, enumData, owner)) return false;
  ApplyPointUpdateLogic(oldTile, oldHandle, points[0], points[1], true, data.tileBitmapPoint,
                        data.fabricRotation);
  return true;
}

bool SetAppliqueTilePoint(AppliqueEdoData& data, const char* name, const PointI* point,
                          const EnumPointParameters& parameters) {
  if (name == nullptr || point == nullptr) return false;
  if (std::strcmp(name, "appliqueTilePoint.0") == 0) {
    data.tileBitmapPoint = *point;
    return true;
  }
  if (std::strcmp(name, "appliqueTilePoint.1") != 0) return false;
  const PointI handle =
      CalculateVirtualRotationPoint(data.tileBitmapPoint, data.fabricRotation, parameters.lengths[3]);
  // Old and new tile are the same here, which leads straight to the handle branch. The caller must
  // pass the handle distance used for the enumeration, or an unmoved handle is taken for a moved
  // one.
  ApplyPointUpdateLogic(data.tileBitmapPoint, handle, data.tileBitmapPoint, *point, true,
                        data.tileBitmapPoint, data.fabricRotation);
  return true;
}

std::unique_ptr<PointI> SuggestAppliqueOriginFromObjectOutline(MyObject& object) {
  std::unique_ptr<PointI> answer;
  object.EnumPointData(
      [&answer](const char*, const EnumData& data, MyObject*) {
        // Groups without points are passed over, and later groups are ignored once an answer
        // exists. Returning false tells the enumerator that no point was changed.
        if (answer != nullptr || data.count == 0 || data.points == nullptr) return false;
        std::int64_t minX = (1 << 29) - 1, minY = (1 << 29) - 1;
        std::int64_t maxX = -(1 << 29), maxY = -(1 << 29);
        for (std::uint32_t i = 0; i < data.count; ++i) {
          minX = std::min<std::int64_t>(minX, data.points[i].x);
          minY = std::min<std::int64_t>(minY, data.points[i].y);
          maxX = std::max<std::int64_t>(maxX, data.points[i].x);
          maxY = std::max<std::int64_t>(maxY, data.points[i].y);
        }
        // The 64-bit sums cannot overflow. An outline from (0, 0) to (400, 200) gives (300, 200).
        answer = std::make_unique<PointI>(PointI{static_cast<int>((maxX + minX) / 2 + 100),
                                                 static_cast<int>((maxY + minY) / 2 + 100)});
        return false;
      },
      "outline", EnumPointParameters());
  return answer;
}

}  // namespace ShapeListObjects
