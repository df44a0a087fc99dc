/*
 * Turns an Applique into its chunk body and back, with Serialize choosing the direction from the
 * archiver. The shapes come first, each an outline list followed by its Bézier list, then the
 * type, thickness and image type. Those values decide which fields follow, so writer and reader
 * must branch on them alike. The writer checks the record up front, but can still throw later on a
 * list too long for its count.
 */
#include "zr4/io/chunks/AppliqueChunk.h"

namespace KyvSoftware::libZr4 {

namespace {

void Write(IStreamArchiver& a, const Applique& ap) {
  const bool hasImage = ap.ImageType != EZr4ImgFmt::None;
  // Refused before a byte is written; what the reader would refuse is not written either.
  if (ap.Shapes.size() != ap.Beziers.size() || static_cast<std::uint8_t>(ap.ImageType) == 3 ||
      (!hasImage && ap.Type != Applique::kCutOut))
    throw Zr4Exception(kZr4Unwritable);
  // 65,535 shapes pass and 65,536 throw; a count wrapped to 0 would make the reader take shape
  // bytes for the type and thickness.
  a.Wui16(CheckedCount<std::uint16_t>(ap.Shapes.size()));
  for (std::size_t i = 0; i < ap.Shapes.size(); ++i) {
    a.Wui16(CheckedCount<std::uint16_t>(ap.Shapes[i].size()));
    for (const KyvCurve& c : ap.Shapes[i]) a.WPointF(c.Point).Wbool(c.IsCorner);
    // Indexing Beziers by the shape's number relies on the size comparison above.
    a.Wui16(CheckedCount<std::uint16_t>(ap.Beziers[i].size()));
    for (const Zr4PointF& p : ap.Beziers[i]) a.WPointF(p);
  }
  a.Wui8(ap.Type).Wui16(ap.Thickness).Wui8(static_cast<std::uint8_t>(ap.ImageType));
  if (ap.Type == Applique::kFabric) a.WriteUUID(ap.FabricUUID);
  if (ap.Type == Applique::kQuick) a.Wui8(ap.QuickAppliqueTexture).WRgb(ap.QuickAppliqueColor);
  if (hasImage) {
    a.Wui32(CheckedCount<std::uint32_t>(ap.ImageData.size())).Wvui8(ap.ImageData);
    a.WSizeF(ap.RenderingSize).WPointF(ap.Position).Wangle(ap.Rotation);
  }
}

void Read(IStreamArchiver& a, Applique& ap) {
  std::uint16_t shapes = 0;
  a.Rui16Ex("NumberOfShapes", shapes).BeginVectorOf("Shapes");
  for (std::uint16_t i = 0; i < shapes; ++i) {
    std::uint16_t count = 0;
    std::vector<KyvCurve> shape;
    std::vector<Zr4PointF> bezier;
    a.BeginVectorItem().Rui16Ex("NumberOfKyvPoints", count);
    for (std::uint16_t j = 0; j < count; ++j) {
      KyvCurve c;
      a.RPointFEx("Curve-Point", c.Point).RboolEx("Curve-IsCorner", c.IsCorner);
      shape.push_back(c);
    }
    a.Rui16Ex("NumberOfBeziersPoints", count);
    for (std::uint16_t j = 0; j < count; ++j) {
      Zr4PointF p;
      a.RPointFEx("Bezier-Point", p);
      bezier.push_back(p);
    }
    a.EndVectorItem();
    // Added as a pair, even when one is empty, which keeps the two lists at the equal length the
    // writer demands. They are appended, so ap must start out empty.
    ap.Shapes.push_back(std::move(shape));
    ap.Beziers.push_back(std::move(bezier));
  }
  a.EndVectorOf("Shapes");
  std::uint8_t imageType = 0;
  a.Rui8Ex("Type", ap.Type).Rui16Ex("Thickness", ap.Thickness).Rui8Ex("ImageType", imageType);
  ap.ImageType = static_cast<EZr4ImgFmt>(imageType);
  // A cut-out without a picture ends here. The writer tests for EZr4ImgFmt::None, so that
  // enumerator has to be 0.
  if (imageType == 0) {
    if (ap.Type != Applique::kCutOut) throw Zr4Exception(kZr4BadData);
    return;
  }
  if (ap.Type == Applique::kFabric) a.ReadUUIDEx("FabricUUID", ap.FabricUUID);
  if (ap.Type == Applique::kQuick) {
    a.Rui8Ex("QuickAppliqueTexture", ap.QuickAppliqueTexture);
    a.RRgbEx("QuickAppliqueColor", ap.QuickAppliqueColor);
  }
  std::uint32_t size = 0;
  // The second call sees the size just read, because C++17 evaluates the earlier part of a call
  // chain before the later call's arguments.
  a.Rui32Ex("ImageSize", size).Rvui8Ex("ImageData", ap.ImageData, size);
  a.RSizeFEx("RenderingSize", ap.RenderingSize).RPointFEx("Position", ap.Position);
  a.RangleEx("Rotation", ap.Rotation);
}

}  // namespace

bool AppliqueChunk::Serialize(IStreamArchiver& a, int version) {
  if (a.IsStoring()) {
    Write(a, m_record);
    return true;
  }
  // The version matters only for reading; the writer has a single layout, the one kVersion names.
  if (version != kVersion) return false;
  Read(a, m_record);
  return true;
}

}  // namespace KyvSoftware::libZr4
