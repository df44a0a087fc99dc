/*
 * Writes and reads the records of a thread and of its colour effects through one Serialize method
 * per chunk, which branches on whether the archiver is storing. Both branches must go through the
 * fields in the same order and under the same conditions, as the stream has no marks between plain
 * fields. Only reading checks the version, and it does so before it takes a field. A thread can
 * hold an effect chunk, and the two effects with a second thread write that thread as a chunk
 * inside their own, so the chunks nest.
 */
#include "zr4/io/chunks/ThreadChunks.h"

#include <typeinfo>

namespace KyvSoftware::libZr4 {

bool ThreadChunk::Serialize(IStreamArchiver& a, int version) {
  Thread& t = m_record;
  if (a.IsStoring()) {
    // Taken before the first field is written, since the count has to fit the single byte ahead of
    // the runs: 255 runs fit, 256 do not.
    const std::uint8_t runs = CheckedCount<std::uint8_t>(t.Variegation.size());
    a.Wstr(t.Manufacturer).Wstr(t.Identifier).Wstr(t.Name);
    a.Wui8(t.MaterialType).Wui8(t.Weight).WRgb(t.PrimaryColour).Wui8(runs);
    // With no runs the blend flag and primary length are left out, so the effect flag comes right
    // after the zero count. The reader repeats this test on the count it has read.
    if (runs > 0) {
      a.Wbool(t.IsBlended).Wui16(t.PrimaryColourLength);
      for (const VariegationThread& run : t.Variegation) a.WRgb(run.Colour).Wui16(run.Length);
    }
    // A flag without its chunk would make the reader take what follows for a chunk.
    const ColourEffect* held = t.Effect.get();
    // The chunk is chosen by the effect's dynamic type, not by ColourEffect itself. It stays null
    // for an absent effect and for a kind with no registered chunk, and both are written as false.
    const std::unique_ptr<Zr4Chunk> effect = held ? Zr4Chunk::CreateChunk(typeid(*held)) : nullptr;
    a.Wbool(effect != nullptr);
    if (effect) {
      // The chunk gets a plain pointer to the effect, which t.Effect goes on owning while the
      // chunk is written.
      effect->SetData(held);
      Zr4Chunk::WriteChunk(a, effect.get());
    }
    return true;
  }
  if (version != kVersion) return false;
  std::uint8_t runs = 0;
  a.RstrEx("Manufacturer", t.Manufacturer).RstrEx("Identifier", t.Identifier);
  a.RstrEx("Name", t.Name).Rui8Ex("MaterialType", t.MaterialType).Rui8Ex("Weight", t.Weight);
  a.RRgbEx("PrimaryColour", t.PrimaryColour).Rui8Ex("NumberOfVariegationColors", runs);
  if (runs > 0) {
    a.RboolEx("IsBlended", t.IsBlended).Rui16Ex("PrimaryColourLength", t.PrimaryColourLength);
    a.BeginVectorOf("Colors");
    // The index is as wide as the count and still ends: at 255 runs the last pass has i = 254, and
    // 255 < 255 stops the loop before it can wrap.
    for (std::uint8_t i = 0; i < runs; ++i) {
      VariegationThread run;
      a.BeginVectorItem().RRgbEx("VariegationColour-Colour", run.Colour);
      a.Rui16Ex("VariegationColour-Length", run.Length).EndVectorItem();
      t.Variegation.push_back(run);
    }
    a.EndVectorOf("Colors");
  } else {
    // The stream held neither value, so both are set here and do not depend on what the record had
    // before.
    t.IsBlended = 0;
    t.PrimaryColourLength = 0;
  }
  std::uint8_t hasEffect = 0;
  a.RboolEx("HasColourEffect", hasEffect);
  if (hasEffect != 0) t.Effect = ReadFamilyChunk<ColourEffect>(a);
  return true;
}

bool PuffyFoamChunk::Serialize(IStreamArchiver& a, int version) {
  if (a.IsStoring()) {
    a.Wui16(m_record.Height);
    return true;
  }
  if (version != kVersion) return false;
  a.Rui16Ex("Height", m_record.Height);
  return true;
}

bool CordingAndRibbonChunk::Serialize(IStreamArchiver& a, int version) {
  if (a.IsStoring()) {
    a.Wui16(m_record.MaterialType).Wui16(m_record.Width);
    return true;
  }
  if (version != kVersion) return false;
  a.Rui16Ex("MaterialType", m_record.MaterialType).Rui16Ex("Width", m_record.Width);
  return true;
}

bool TwinNeedleChunk::Serialize(IStreamArchiver& a, int version) {
  if (a.IsStoring()) {
    a.Wui16(m_record.Width);
    WriteRecordChunk(a, m_record.SecondThread);
    return true;
  }
  if (version != kVersion) return false;
  a.Rui16Ex("Width", m_record.Width);
  // Read after the width, as it was written; swapping the two would take the bytes of the nested
  // chunk for the width.
  ReadRecordChunk(a, m_record.SecondThread);
  return true;
}

bool DualNeedleChunk::Serialize(IStreamArchiver& a, int version) {
  if (a.IsStoring()) {
    WriteRecordChunk(a, m_record.SecondThread);
    return true;
  }
  if (version != kVersion) return false;
  ReadRecordChunk(a, m_record.SecondThread);
  return true;
}

bool WingNeedleChunk::Serialize(IStreamArchiver& a, int version) {
  if (a.IsStoring()) {
    a.Wui16(m_record.Width);
    return true;
  }
  if (version != kVersion) return false;
  a.Rui16Ex("Width", m_record.Width);
  return true;
}

bool FeltingNeedleChunk::Serialize(IStreamArchiver& a, int version) {
  if (a.IsStoring()) {
    a.WRgb(m_record.Colour);
    return true;
  }
  if (version != kVersion) return false;
  a.RRgb(m_record.Colour);
  return true;
}

bool CutworkNeedleChunk::Serialize(IStreamArchiver& a, int version) {
  if (a.IsStoring()) {
    a.Wui8(m_record.Type);
    return true;
  }
  if (version != kVersion) return false;
  a.Rui8Ex("Type", m_record.Type);
  return true;
}

}  // namespace KyvSoftware::libZr4
