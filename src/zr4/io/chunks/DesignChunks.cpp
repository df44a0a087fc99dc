/*
 * Gives the bodies of the chunks that make up a design file, from the information and notation
 * down to the single sub-design. Each Serialize works on m_record in both directions: it stores
 * and returns first, or else refuses a version other than its own before reading a field. Chunks
 * nest through WriteRecordChunk and ReadRecordChunk, so the sub-design list holds sub-designs,
 * which hold notation, parameters and threads. The body carries no field names, so the two halves
 * of a method must keep the same fields in the same order.
 */
#include "zr4/io/chunks/DesignChunks.h"

#include <typeinfo>

namespace KyvSoftware::libZr4 {

namespace {

// The index is the type in memory, the text is what the file holds: type 1 is written as "stgs"
// and comes back as 1. Each text must have exactly four characters.
constexpr const char* kBlockTypes[] = {"ntes", "stgs", "tags"};  // by block type 0, 1, 2

}  // namespace

bool InfoChunk::Serialize(IStreamArchiver& a, int version) {
  Info& info = m_record;
  if (a.IsStoring()) {
    WriteRecordChunk(a, info.notation);
    // The counts go out as the record holds them; they are not compared with the sub-designs here.
    a.Wui32(info.StitchCount).Wui32(info.ColourCount).Wui16(info.SubDesignCount);
    a.WRect(info.BoundingBox);
    return true;
  }
  if (version != kVersion) return false;
  // A notation in an unknown version stays empty, and the counts still read correctly because its
  // bytes have been consumed.
  ReadRecordChunk(a, info.notation);
  a.Rui32Ex("StitchCount", info.StitchCount).Rui32Ex("ColourCount", info.ColourCount);
  a.Rui16Ex("SubDesignCount", info.SubDesignCount).RRectEx("BoundingBox", info.BoundingBox);
  return true;
}

bool NotationChunk::Serialize(IStreamArchiver& a, int version) {
  Notation& blocks = m_record;
  if (a.IsStoring()) {
    a.Wui16(CheckedCount<std::uint16_t>(blocks.size()));
    for (const NotationTextBlock& block : blocks) {
      // The reader would drop a block of any other type.
      if (block.type >= std::size(kBlockTypes)) throw Zr4Exception(kZr4Unwritable);
      const char* type = kBlockTypes[block.type];
      // Four bytes without a terminator, the fixed length the reader asks for.
      a.Wvui8(std::vector<std::uint8_t>(type, type + 4)).Wstr(block.text);
    }
    return true;
  }
  if (version != kVersion) return false;
  std::uint16_t count = 0;
  a.Rui16Ex("NumberOfBlocks", count).BeginVectorOf("Blocks");
  for (std::uint16_t i = 0; i < count; ++i) {
    std::vector<std::uint8_t> type;
    NotationTextBlock block;
    a.BeginVectorItem().Rvui8Ex("Block-Type", type, 4).RstrEx("Block-Text", block.text);
    a.EndVectorItem();
    // The text has been read by now, so a block of unknown type can be dropped without losing the
    // start of the next one. Blocks marked "ntes", "abcd" and "tags" give two entries, of types 0
    // and 2.
    const std::string typeText(type.begin(), type.end());
    for (std::uint8_t t = 0; t < std::size(kBlockTypes); ++t) {
      if (typeText == kBlockTypes[t]) {
        block.type = t;
        blocks.push_back(std::move(block));
        break;
      }
    }
  }
  a.EndVectorOf("Blocks");
  return true;
}

bool HoopChunk::Serialize(IStreamArchiver& a, int version) {
  Hoop& hoop = m_record;
  if (a.IsStoring()) {
    a.Wstr(hoop.ID).Wstr(hoop.UIHint).Wui8(hoop.Orientation).Wui16(hoop.Width).Wui16(hoop.Height);
    return true;
  }
  if (version != kVersion) return false;
  a.RstrEx("ID", hoop.ID).RstrEx("UIHint", hoop.UIHint).Rui8Ex("Orientation", hoop.Orientation);
  a.Rui16Ex("Width", hoop.Width).Rui16Ex("Height", hoop.Height);
  return true;
}

bool BackgroundChunk::Serialize(IStreamArchiver& a, int version) {
  Background& b = m_record;
  if (a.IsStoring()) {
    // Format 0 is refused in both directions, so no background is written that the reader would
    // reject for it.
    if (b.ImageFormat == 0) throw Zr4Exception(kZr4Unwritable);
    // Both sizes are settled before the first field, so an oversized picture or mask throws with
    // none of this body written.
    const std::uint32_t imageSize = CheckedCount<std::uint32_t>(b.ImageData.size());
    const std::uint32_t maskSize = CheckedCount<std::uint32_t>(b.MaskData.size());
    a.Wui8(b.Type).Wui8(b.ImageFormat);
    a.Wui32(imageSize).Wvui8(b.ImageData).Wui32(maskSize).Wvui8(b.MaskData);
    a.Wstr(b.ImageID).WSizeF(b.RenderingSize).Wbool(b.IsTiled).WPoint(b.ImageOffset);
    a.Wangle(b.Rotation).Wui16(b.Thickness).Wui8(b.Alpha);
    return true;
  }
  if (version != kVersion) return false;
  a.Rui8Ex("Type", b.Type).Rui8Ex("ImageFormat", b.ImageFormat);
  if (b.ImageFormat == 0) throw Zr4Exception(kZr4BadData);
  std::uint32_t size = 0;
  // One variable serves the picture and then the mask; each chain fills it before passing it on.
  a.Rui32Ex("ImageDataSize", size).Rvui8Ex("ImageData", b.ImageData, size);
  a.Rui32Ex("MaskDataSize", size).Rvui8Ex("MaskData", b.MaskData, size);
  a.RstrEx("ImageID", b.ImageID).RSizeFEx("RenderingSize", b.RenderingSize);
  a.RboolEx("IsTiled", b.IsTiled).RPointEx("ImageOffset", b.ImageOffset);
  a.RangleEx("Rotation", b.Rotation).Rui16Ex("Thickness", b.Thickness).Rui8Ex("Alpha", b.Alpha);
  return true;
}

bool SubDesignsChunk::Serialize(IStreamArchiver& a, int version) {
  SubDesigns& designs = m_record;
  if (a.IsStoring()) {
    a.Wui16(CheckedCount<std::uint16_t>(designs.size()));
    for (const SubDesign& design : designs) WriteRecordChunk(a, design);
    return true;
  }
  if (version != kVersion) return false;
  std::uint16_t count = 0;
  a.Rui16Ex("NumberOfDesigns", count).BeginVectorOf("SubDesigns");
  for (std::uint16_t i = 0; i < count; ++i) {
    SubDesign design;
    a.BeginVectorItem();
    // The result is kept until the item opened above has been closed, which must happen for a
    // dropped design too. The list can thus be shorter than its count: three designs, one of them
    // in a newer version, give two.
    const bool read = ReadRecordChunk(a, design);
    a.EndVectorItem();
    if (read) designs.push_back(std::move(design));
  }
  a.EndVectorOf("SubDesigns");
  return true;
}

bool SubDesignChunk::Serialize(IStreamArchiver& a, int version) {
  SubDesign& d = m_record;
  if (a.IsStoring()) {
    a.Wui8(d.Type).WriteUUID(d.GroupID);
    WriteRecordChunk(a, d.notation);
    // A flag without its chunk would make the reader take the block count for a chunk.
    const RecreationParameters* held = d.Parameters.get();
    // The kind is chosen by the object's own type, not the family's, which needs
    // RecreationParameters to have a virtual function. Null parameters and an unregistered kind
    // both end in a flag of 0.
    const std::unique_ptr<Zr4Chunk> parameters =
        held ? Zr4Chunk::CreateChunk(typeid(*held)) : nullptr;
    a.Wbool(parameters != nullptr);
    if (parameters) {
      // Passed as the family pointer, because SetData casts the untyped pointer back to exactly
      // that type.
      parameters->SetData(held);
      Zr4Chunk::WriteChunk(a, parameters.get());
    }
    a.Wui32(CheckedCount<std::uint32_t>(d.ColourBlocks.size()));
    for (const ColourBlock& block : d.ColourBlocks) {
      a.WPoint(block.Start);
      WriteRecordChunk(a, block.thread);
      a.Wui32(CheckedCount<std::uint32_t>(block.StitchData.size())).Wvui8(block.StitchData);
    }
    return true;
  }
  if (version != kVersion) return false;
  a.Rui8Ex("Type", d.Type).ReadUUIDEx("GroupID", d.GroupID);
  ReadRecordChunk(a, d.notation);
  std::uint8_t hasParameters = 0;
  a.RboolEx("HasRecreationParameters", hasParameters);
  // Null when the chunk is dropped, so a set flag does not promise parameters. The chunk's bytes
  // are consumed either way and the block count comes next.
  if (hasParameters != 0) d.Parameters = ReadFamilyChunk<RecreationParameters>(a);
  std::uint32_t count = 0;
  a.Rui32Ex("NumberOfColourBlocks", count).BeginVectorOf("ColorBlocks");
  // Every block takes bytes, so the count cannot run on past the data.
  for (std::uint32_t i = 0; i < count; ++i) {
    ColourBlock block;
    std::uint32_t size = 0;
    a.BeginVectorItem().RPointEx("ColourBlock-Start", block.Start);
    // A dropped thread leaves the block with its default one, and the block is kept, so the colour
    // blocks hold their number and order.
    ReadRecordChunk(a, block.thread);
    // The stitch data is taken as plain bytes; its commands are not interpreted here.
    a.Rui32Ex("ColourBlock-StitchDataSize", size)
        .Rvui8Ex("ColourBlock-StitchData", block.StitchData, size);
    a.EndVectorItem();
    d.ColourBlocks.push_back(std::move(block));
  }
  a.EndVectorOf("ColorBlocks");
  return true;
}

}  // namespace KyvSoftware::libZr4
