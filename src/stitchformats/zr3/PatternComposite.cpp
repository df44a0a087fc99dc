/*
 * Builds, reads, writes and extracts the tree of root, sequence and design records. Loading
 * converts a design to file units, builds a complete design record and only then changes the root.
 * Reading makes a node for each known class id and leaves it to ReadChildren in the base whether
 * the node is kept. Extraction walks the tree either into one target or into a list with a design
 * for each top-level child that yields one. When extraction answers false, the target or list may
 * already hold part of the result.
 */
#include "stitchformats/zr3/PatternComposite.h"

#include <algorithm>
#include <optional>

#include "stitchformats/SimpleDesign.h"
#include "stitchformats/zr3/EmbText.h"
#include "stitchformats/zr3/EmbeddedSPX.h"
#include "stitchformats/zr3/PatternStitch.h"
#include "stitchformats/zr3/Zr3Values.h"
#include "zr4/emb/ConvertNewLines.h"

namespace KyvSoftware::Zr3Lib {

using CommonTypes::PointI;

namespace {

// The children a root or a sequence reads: designs, lettering, sequences nested up to
// the limit, and stitch points.
unsigned ReadContainerChild(IArchiverStream& block, const CPatternClassHeader& header, CPatternBase& parent,
                            unsigned nesting, std::unique_ptr<CPatternBase>& node) {
  // A return before a node is made makes the caller step over the block and count only the result.
  switch (header.classId) {
    case kClassDesign:
      if (!IsValidVersion(header)) return kZr3OtherVersion;
      node = std::make_unique<CPatternCompositeDesign>();
      break;
    case kClassFontCharacter:
      if (!IsValidVersion(header)) return kZr3OtherVersion;
      node = std::make_unique<CFontCharacterEmb>();
      break;
    case kClassEmbText:
      if (!IsValidVersion(header)) return kZr3OtherVersion;
      node = std::make_unique<CEmbText>();
      break;
    case kClassSequence: {
      if (!IsValidVersion(header)) return kZr3OtherVersion;
      // Sequences read their children through this function again, so the limit bounds the
      // recursion. The root passes 0, its sequences get 1, and a sequence already at the limit may
      // hold no further one.
      if (nesting >= kMaxSequenceNesting) return kZr3Malformed;
      auto sequence = std::make_unique<CPatternCompositeSeq>();
      sequence->SetNesting(nesting + 1);
      node = std::move(sequence);
      break;
    }
    default:
      // Unknown ids end up here as well; CheckAndReadClass answers kZr3Unexpected for them and
      // makes no node.
      return CEmbeddedSPX::CheckAndReadClass(block, header, parent, node);
  }
  return node->SerializeRead(block, header.version);
}

// One child of a root or a sequence into the design; kinds that hold no stitches pass.
bool ExtractChild(const CPatternBase& child, IDesign& target, CHiResVector origin) {
  // CPatternBase declares no extraction, so the class id picks the type to cast to. A new kind
  // with stitches needs a case here, in ReadContainerChild and in IsExtractable.
  switch (child.GetClassID()) {
    case kClassDesign:
      return static_cast<const CPatternCompositeDesign&>(child).ExtractStitchData(target, origin);
    case kClassSequence:
      return static_cast<const CPatternCompositeSeq&>(child).ExtractStitchData(target, origin);
    case kClassFontCharacter:
      return static_cast<const CFontCharacterEmb&>(child).ExtractStitchData(target, origin);
    case kClassEmbText:
      return static_cast<const CEmbText&>(child).ExtractStitchData(target, origin);
    case kClassEmbeddedSpx:
      return static_cast<const CEmbeddedSPX&>(child).ExtractStitchData(target, origin);
    default:
      return true;
  }
}

// The notes a child brings to a design of its own: a design's or a lettering text's.
const std::wstring* OwnNotes(const CPatternBase& child) {
  // The pointer refers to text inside the child and lasts no longer than the child. Null means
  // that the kind brings no notes.
  switch (child.GetClassID()) {
    case kClassDesign:
      return &static_cast<const CPatternCompositeDesign&>(child).GetNotes();
    case kClassEmbText:
      return &static_cast<const CEmbText&>(child).GetNotes();
    default:
      return nullptr;
  }
}

bool IsExtractable(int classId) {
  // Sequences are left out because both callers descend into them before asking.
  return classId == kClassDesign || classId == kClassFontCharacter || classId == kClassEmbText ||
         classId == kClassEmbeddedSpx;
}

}  // namespace

// Design record.

void CPatternCompositeDesign::SetupNullEmbroidery() {
  // The producer is not reset here, so Load sets it after each call.
  CleanSubclasses();
  m_head = PlacementHead{};
  m_transform = CMatrix2x2{};
  m_extension = false;
}

// The origin is expected in file units already, 100 to a design unit: the rectangle is scaled
// below and the origin is not.
bool CPatternCompositeDesign::Load(const IDesign& design, const PointI* origin) {
  if (origin == nullptr) return false;
  // An empty design loads as a record without blocks. When such a record is read back, it is not
  // kept, since it has no child.
  if (design.GetStitchCount() == 0) {
    SetupNullEmbroidery();
    m_producer = GetProducerString();
    return true;
  }
  const CommonTypes::RectI rect = design.GetDesignRectangle();
  // Widened to 64 bits so that the products below cannot overflow before FileUnits sees them.
  const std::int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const auto width = FileUnits(100 * (right - left));
  const auto height = FileUnits(100 * (bottom - top));
  // The offset is the centre of the rectangle, and 50 * (right + left) is that centre times 100.
  // Left 10, right 30 and origin x 1000 give 1000. For y the sign is turned, as the file counts
  // upwards: top -20, bottom 40 and origin y 500 give -500.
  const auto offsetX = FileUnits(50 * (right + left) - origin->x);
  const auto offsetY = FileUnits(origin->y - 50 * (bottom + top));
  // Tested before anything is cleared, so a design that does not fit leaves the record as it was.
  if (!width || !height || !offsetX || !offsetY) return false;

  SetupNullEmbroidery();
  m_producer = GetProducerString();
  m_head.offsetX = *offsetX;
  m_head.offsetY = *offsetY;
  // The extents are measured from the centre: a width of 2000 gives -1000 and 1000. Being half of
  // the width and height that passed above, they need no check of their own.
  m_head.extentLeft = static_cast<std::int32_t>(50 * (left - right));
  m_head.extentRight = static_cast<std::int32_t>(50 * (right - left));
  m_head.extentBottom = static_cast<std::int32_t>(50 * (top - bottom));
  m_head.extentTop = static_cast<std::int32_t>(50 * (bottom - top));
  m_head.width = *width;
  m_head.height = *height;
  m_head.notes = design.GetDesignNotes();

  // One reader serves all colours, so the position reached in one conversion carries over to the
  // next. A conversion that answers false adds no block, and there may be fewer blocks than
  // colours.
  const auto reader = design.GetStitchReader();
  for (std::size_t i = 0; i < design.GetColourCount(); ++i) {
    auto block = std::make_unique<CPatternStitch>();
    if (block->ConvertToStitchData(design, *reader, rect)) m_children.push_back(std::move(block));
  }
  return true;
}

unsigned CPatternCompositeDesign::SerializeRead(IArchiverStream& stream, std::uint8_t) {
  CleanSubclasses();
  return GuardedRead([&]() -> unsigned {
    m_head.Read(stream, true);
    // Extraction uses m_transform and not the head, so it has to be renewed whenever the head is
    // read.
    m_transform = m_head.Transform();
    m_extension = ReadExtensionAndProducer(stream, &m_producer);
    std::uint16_t count = 0;
    Read(stream, count);
    return ReadChildrenOfKind(stream, count, kClassStitchBlock, [] { return std::make_unique<CPatternStitch>(); });
  });
}

unsigned CPatternCompositeDesign::SerializeWrite(IArchiverStream& stream) const {
  // Has to live until the function returns: its destructor fills in the length after the children
  // are written.
  CWriteClassInfoBlock block(&stream, {kClassDesign, 0, 0, 0});
  m_head.Write(stream, m_fractionBits);
  // This byte is 0 whatever m_extension holds from an earlier read.
  Write(stream, std::uint8_t{0});
  Write(stream, m_producer);
  Write(stream, static_cast<std::uint16_t>(m_children.size()));
  for (const auto& child : m_children) child->SerializeWrite(stream);
  return kZr3Ok;
}

bool CPatternCompositeDesign::ExtractStitchData(IDesign& target, CHiResVector origin) const {
  // The design's offset is added unturned, unlike a character's; the matrix goes only to the
  // blocks.
  const CHiResVector placed = origin + m_head.Offset();
  for (const auto& child : m_children) {
    if (child->GetClassID() != kClassStitchBlock) continue;
    auto& block = static_cast<CPatternStitch&>(*child);
    block.SetMatrix(m_transform);
    if (block.HasStitchData() && !block.ExtractStitchData(target, placed)) return false;
  }
  return true;
}

// Sequence.

unsigned CPatternCompositeSeq::SerializeRead(IArchiverStream& stream, std::uint8_t) {
  CleanSubclasses();
  // A sequence exactly at the limit is still read; it is its own child sequences that are refused.
  if (m_nesting > kMaxSequenceNesting) return kZr3Malformed;
  return GuardedRead([&]() -> unsigned {
    m_head.Read(stream, true);
    m_transform = m_head.Transform();
    std::uint16_t count = 0;
    Read(stream, count);
    return ReadChildren(stream, count, Acceptance::kUsable,
                        [&](IArchiverStream& block, const CPatternClassHeader& header,
                            std::unique_ptr<CPatternBase>& node) {
                          return ReadContainerChild(block, header, *this, m_nesting, node);
                        });
  });
}

bool CPatternCompositeSeq::ExtractStitchData(IDesign& target, CHiResVector origin) const {
  for (const auto& child : m_children)
    if (!ExtractChild(*child, target, origin)) return false;
  return true;
}

// Nested sequences fill the same design as their parent. It is created at the first child that can
// be extracted, so a sequence of empty sequences leaves current null.
bool CPatternCompositeSeq::FillDesign(std::shared_ptr<IDesign>& current) const {
  for (const auto& child : m_children) {
    const int id = child->GetClassID();
    if (id == kClassSequence) {
      if (!static_cast<const CPatternCompositeSeq&>(*child).FillDesign(current)) return false;
      continue;
    }
    if (!IsExtractable(id)) continue;
    if (!current) current = std::make_shared<CSimpleDesign>();
    if (const std::wstring* notes = OwnNotes(*child)) AddNotes(*notes, *current);
    // The origin is zero: within the shared design only the children's own offsets place them.
    if (!ExtractChild(*child, *current, {})) return false;
  }
  return true;
}

bool CPatternCompositeSeq::ExtractStitchDataMulti(std::vector<std::shared_ptr<IDesign>>& list,
                                                  std::shared_ptr<IDesign>& current) const {
  if (!FillDesign(current)) return false;
  // A sequence adds at most one design: two designs and a nested sequence with a third make one
  // entry with the stitches of all three.
  if (current) list.push_back(current);
  return true;
}

// Root.

unsigned CPatternCompositeRoot::SerializeRead(IArchiverStream& stream, std::uint8_t) {
  CleanSubclasses();
  const unsigned result = GuardedRead([&]() -> unsigned {
    Read(stream, m_notes);
    Read(stream, m_right);
    Read(stream, m_top);
    Read(stream, m_left);
    Read(stream, m_bottom);
    Read(stream, m_stitchTotal);
    Read(stream, m_blockTotal);
    // Must be read before the children, because ReadChildren copies the value into every node it
    // keeps.
    Read(stream, m_fractionBits);
    std::uint16_t count = 0;
    Read(stream, count);
    return ReadChildren(stream, count, Acceptance::kUsable,
                        [&](IArchiverStream& block, const CPatternClassHeader& header,
                            std::unique_ptr<CPatternBase>& node) {
                          return ReadContainerChild(block, header, *this, 0, node);
                        });
  });
  if (Private::IsCriticalError(result)) return result;
  // Having no usable child outweighs a milder warning: a root with only foreign blocks answers
  // kZr3NoContent, not kZr3Unexpected.
  return m_children.empty() ? static_cast<unsigned>(kZr3NoContent) : result;
}

unsigned CPatternCompositeRoot::SerializeWrite(IArchiverStream& stream) const {
  CWriteClassInfoBlock block(&stream, {kClassRoot, 0, 0, 0});
  // Line ends are converted in the written text only; m_notes stays as it is.
  Write(stream, ConvertNewLines(m_notes.c_str(), L"\n"));
  Write(stream, m_right);
  Write(stream, m_top);
  Write(stream, m_left);
  Write(stream, m_bottom);
  Write(stream, m_stitchTotal);
  Write(stream, m_blockTotal);
  Write(stream, m_fractionBits);
  Write(stream, static_cast<std::uint16_t>(m_children.size()));
  unsigned result = kZr3Ok;
  for (const auto& child : m_children) {
    const unsigned childResult = child->SerializeWrite(stream);
    // What was written before a critical result remains in the stream, and the root's length is
    // still filled in on return.
    if (Private::IsCriticalError(childResult)) return childResult;
    result = std::max(result, childResult);
  }
  return result;
}

bool CPatternCompositeRoot::Load(const IDesign& design, const PointI* origin, bool first) {
  const bool hasStitches = design.GetStitchCount() > 0;
  // The start is in design units, whether given or taken from the first stitch. With neither an
  // origin nor stitches it stays at (0, 0).
  PointI start{0, 0};
  if (origin) {
    start = *origin;
  } else if (hasStitches) {
    start = design.GetStitchReader()->GetCurrentItem().position;
  }
  const auto ox = FileUnits(100 * std::int64_t{start.x});
  const auto oy = FileUnits(100 * std::int64_t{start.y});
  if (!ox || !oy) return false;
  const PointI o{*ox, *oy};

  // A design without stitches has no rectangle and leaves the extents as they are.
  std::optional<std::int32_t> right, top, left, bottom;
  if (hasStitches) {
    const CommonTypes::RectI rect = design.GetDesignRectangle();
    // Extents are relative to the origin, with y turned upwards. Origin (10, 10) becomes (1000,
    // 1000); right 30 gives 2000, top -20 gives 3000 and bottom 40 gives -3000.
    right = FileUnits(100 * std::int64_t{rect.right} - o.x);
    left = FileUnits(100 * std::int64_t{rect.left} - o.x);
    top = FileUnits(o.y - 100 * std::int64_t{rect.top});
    bottom = FileUnits(o.y - 100 * std::int64_t{rect.bottom});
    if (!right || !left || !top || !bottom) return false;
  }

  // The record is completed before the root is touched. If this came after the clearing below, a
  // failed load would lose the designs already there.
  auto record = std::make_unique<CPatternCompositeDesign>();
  if (!record->Load(design, &o)) return false;

  if (first) {
    CleanSubclasses();
    m_stitchTotal = 0;
    m_blockTotal = 0;
    m_notes.clear();
    m_right = m_top = m_left = m_bottom = 0;
  }
  const std::wstring notes = design.GetDesignNotes();
  if (!notes.empty()) m_notes = m_notes.empty() ? notes : MakeMergedNotes(m_notes, notes, true);
  if (hasStitches) {
    // The first design replaces the extents because the zeros set above are no real bounds: a left
    // edge of 500 would otherwise become 0 through std::min.
    const bool replace = first;
    m_right = replace ? *right : std::max(m_right, *right);
    m_top = replace ? *top : std::max(m_top, *top);
    m_left = replace ? *left : std::min(m_left, *left);
    m_bottom = replace ? *bottom : std::min(m_bottom, *bottom);
  }
  m_stitchTotal += static_cast<std::uint32_t>(design.GetStitchCount());
  // The new record keeps the base's default of 12 and writes its head with it, so the root must
  // store the same number.
  m_fractionBits = 12;
  m_blockTotal = static_cast<std::uint16_t>(m_blockTotal + record->GetChildren().size());
  m_children.push_back(std::move(record));
  return true;
}

bool CPatternCompositeRoot::ExtractStitchData(IDesign& target) const {
  // Here only the root's notes reach the target; the notes of single children are used when each
  // design is extracted on its own.
  AddNotes(m_notes, target);
  for (const auto& child : m_children)
    if (!ExtractChild(*child, target, {})) return false;
  return true;
}

bool CPatternCompositeRoot::ExtractStitchDataMulti(std::vector<std::shared_ptr<IDesign>>& list) const {
  for (const auto& child : m_children) {
    const int id = child->GetClassID();
    if (id == kClassSequence) {
      // A fresh null pointer for each sequence keeps the stitches of two sequences apart.
      std::shared_ptr<IDesign> current;
      if (!static_cast<const CPatternCompositeSeq&>(*child).ExtractStitchDataMulti(list, current)) return false;
      continue;
    }
    if (!IsExtractable(id)) continue;
    auto design = std::make_shared<CSimpleDesign>();
    if (const std::wstring* notes = OwnNotes(*child)) AddNotes(*notes, *design);
    if (!ExtractChild(*child, *design, {})) return false;
    // Added only after its extraction succeeded; on a failure the list keeps the designs finished
    // before.
    list.push_back(std::move(design));
  }
  return true;
}

}  // namespace KyvSoftware::Zr3Lib
