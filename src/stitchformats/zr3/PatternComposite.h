#pragma once
// The records that hold others: the root of a file, one design record per classic design
// (its stitch blocks in stitching order), and sequences of records that other programs
// write. Lengths in file units (thousandths of a millimetre, y up).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "stitchformats/Design.h"
#include "stitchformats/zr3/PatternBase.h"
#include "stitchformats/zr3/PlacementHead.h"
#include "stitchformats/zr3/Zr3Transform.h"

namespace KyvSoftware::Zr3Lib {

// Sequences nested deeper than this are a failed read.
inline constexpr unsigned kMaxSequenceNesting = 64;

class CPatternCompositeDesign : public CPatternBase {
 public:
  CPatternCompositeDesign() { SetupNullEmbroidery(); }

  int GetClassID() const override { return kClassDesign; }
  unsigned SerializeRead(IArchiverStream& stream, std::uint8_t version) override;
  unsigned SerializeWrite(IArchiverStream& stream) const override;

  // Fills the record from the design: placement from its rectangle about origin (file
  // units, required), one stitch block per colour. False, the record unchanged, for a
  // design too large for the file's 32-bit units or without an origin.
  bool Load(const IDesign& design, const CommonTypes::PointI* origin);
  // The state of an empty design: no placement, identity matrix, no blocks.
  void SetupNullEmbroidery();
  // The stitch blocks that hold data, at origin plus the record's offset, placed by its
  // transform.
  bool ExtractStitchData(IDesign& target, CHiResVector origin) const;

  const PlacementHead& GetPlacement() const { return m_head; }
  const CMatrix2x2& GetTransform() const { return m_transform; }
  const std::wstring& GetNotes() const { return m_head.notes; }
  const std::wstring& GetProducer() const { return m_producer; }

 private:
  PlacementHead m_head;
  CMatrix2x2 m_transform;
  bool m_extension = false;
  std::wstring m_producer;
};

class CPatternCompositeSeq : public CPatternBase {
 public:
  int GetClassID() const override { return kClassSequence; }
  unsigned SerializeRead(IArchiverStream& stream, std::uint8_t version) override;
  unsigned SerializeWrite(IArchiverStream&) const override { return kZr3NotWritable; }

  // Its children as the root's, at the same origin: the sequence's own placement is not
  // applied.
  bool ExtractStitchData(IDesign& target, CHiResVector origin) const;
  // Its children and those of nested sequences into one design, made in current when
  // first needed and appended to the list when all of them succeeded.
  bool ExtractStitchDataMulti(std::vector<std::shared_ptr<IDesign>>& list,
                              std::shared_ptr<IDesign>& current) const;

  // How deep the sequence stands: 1 directly under the root.
  void SetNesting(unsigned nesting) { m_nesting = nesting; }
  const PlacementHead& GetPlacement() const { return m_head; }

 private:
  bool FillDesign(std::shared_ptr<IDesign>& current) const;

  PlacementHead m_head;
  CMatrix2x2 m_transform;
  unsigned m_nesting = 1;
};

class CPatternCompositeRoot : public CPatternBase {
 public:
  int GetClassID() const override { return kClassRoot; }
  // 4 when no child was kept, else the largest warning.
  unsigned SerializeRead(IArchiverStream& stream, std::uint8_t version) override;
  // The largest result of the children; a critical one stops the writing there.
  unsigned SerializeWrite(IArchiverStream& stream) const override;

  // Adds a design record for the design, about origin (tenths of a millimetre; the
  // design's first stitch when null). first starts the tree afresh. False, nothing added,
  // when the record cannot be made.
  bool Load(const IDesign& design, const CommonTypes::PointI* origin, bool first);
  // Every record into one design, the root's notes merged into its notes.
  bool ExtractStitchData(IDesign& target) const;
  // One new design per top-level record, appended to the list; the designs made before a
  // record that fails stay.
  bool ExtractStitchDataMulti(std::vector<std::shared_ptr<IDesign>>& list) const;

  const std::wstring& GetNotes() const { return m_notes; }
  std::int32_t GetRight() const { return m_right; }
  std::int32_t GetTop() const { return m_top; }
  std::int32_t GetLeft() const { return m_left; }
  std::int32_t GetBottom() const { return m_bottom; }
  std::uint32_t GetStitchTotal() const { return m_stitchTotal; }
  std::uint16_t GetBlockTotal() const { return m_blockTotal; }

 private:
  std::wstring m_notes;
  std::int32_t m_right = 0;
  std::int32_t m_top = 0;
  std::int32_t m_left = 0;
  std::int32_t m_bottom = 0;
  std::uint32_t m_stitchTotal = 0;
  std::uint16_t m_blockTotal = 0;
};

}  // namespace KyvSoftware::Zr3Lib
