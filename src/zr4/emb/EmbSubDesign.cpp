/*
 * Keeps a sub-design's stitches and thread colours in two lists, with texts, type, group id and
 * recreation parameters beside them. Colour changes among the stitches link the lists: the n-th,
 * counted from 0, begins the block sewn with colour n, and the walks hand that index to their
 * callbacks. AddColourStitch, PopLastStitch and ClearStitchesAndColours change both lists; after
 * other stitch edits that add or remove colour changes, the caller has to bring the colours back
 * in step.
 */
#include "zr4/emb/EmbSubDesign.h"

#include <stdexcept>

#include "zr4/emb/ConvertNewLines.h"
#include "zr4/emb/EmbBeadParam.h"

namespace KyvSoftware::Zr4 {

namespace {

// Replaces each break when GetDesignText is called without a line break.
constexpr wchar_t kLineSeparator[] = L"\u2028";

bool IsColourChange(const CEmbStitch& stitch) { return stitch.type == EmbStitchType::ColourChange; }

}  // namespace

// The reader notices no change of the stitch count after its creation or last First;
// it still checks the live list, so a caller that removes stitches gets an error instead
// of a read past the end.
class CEmbSubDesignStitchReader : public IIterator<CEmbStitch> {
 public:
  // Serves both kinds of reader: writable is the same sub-design as design, or null when writing
  // is refused. Both are held without ownership, so the sub-design must outlive the reader.
  CEmbSubDesignStitchReader(const CEmbSubDesign& design, CEmbSubDesign* writable)
      : m_design(design), m_writable(writable) {
    First();
  }

  void First() override {
    m_index = 0;
    m_count = static_cast<std::uint32_t>(m_design.m_stitches.size());
  }
  void Next() override {
    if (m_index < m_count) ++m_index;
  }
  void End() override { m_index = m_count; }
  bool IsDone() const override { return m_index >= m_count; }

  // Returns a copy with its own payload, so a change to it reaches the sub-design only through
  // SetCurrentItem.
  CEmbStitch GetCurrentItem() const override {
    // IsDone goes by the count taken in First, the second test by the live list. If 5 stitches
    // were counted and 2 have since been removed, index 3 is not done, yet it throws.
    if (IsDone() || m_index >= m_design.m_stitches.size()) {
      throw std::out_of_range("Cannot user IIterator::GetCurrentItem() - past end of array.");
    }
    return m_design.m_stitches[m_index];
  }

  void SetCurrentItem(const CEmbStitch& stitch) override {
    if (!m_writable)
      throw std::out_of_range("Cannot call IIterator::SetCurrentItem() for const reader.");
    if (IsDone() || m_index >= m_writable->m_stitches.size()) {
      throw std::out_of_range("Cannot user IIterator::SetCurrentItem() - past end of array.");
    }
    m_writable->m_stitches[m_index] = stitch;
  }

 private:
  const CEmbSubDesign& m_design;
  CEmbSubDesign* m_writable;  // null for the read-only reader
  std::uint32_t m_count = 0;
  std::uint32_t m_index = 0;
};

// The thread lands in the slot just added: with two colours, count is 2, the list grows to 3 and
// colour 2 is set. That index matches the new colour change only if the lists were in step before.
void IEmbSubDesign::AddColourStitch(CEmbThread thread, const PointI& position, bool flag,
                                    bool visible) {
  AddStitch(CEmbStitch(position, EmbStitchType::ColourChange, flag, visible));
  const std::uint64_t count = GetColourCount();
  SetColourCount(count + 1);
  SetColour(count, std::move(thread));
}

// General form, built on single insertions. Indices refer to the list as it was before the call.
// They may repeat but not fall, and stitches with equal indices keep their order, as the later one
// goes in first and the earlier one pushes it back. Lists of unequal length or a falling index
// change nothing.
void IEmbSubDesign::InsertStitchesAt(const std::vector<CEmbStitch>& stitches,
                                     const std::vector<unsigned>& indices) {
  if (stitches.size() != indices.size() || stitches.empty()) return;
  for (std::size_t k = 1; k < indices.size(); ++k) {
    if (indices[k] < indices[k - 1]) return;
  }
  // From the last, so that the earlier positions still name the stitches they did.
  for (std::size_t k = stitches.size(); k-- > 0;) InsertStitchesAt(&stitches[k], 1, indices[k]);
}

void IEmbSubDesign::RemoveStitchesAt(const std::vector<unsigned>& indices) {
  if (indices.empty() || !is_strictly_ascending(indices) || indices.back() >= GetStitchCount())
    return;
  // Goes from the last index so that the rest stay valid: to remove 1 and 3 from the front, 3
  // would by then name the former stitch 4.
  for (std::size_t k = indices.size(); k-- > 0;) RemoveStitchesAt(indices[k], 1);
}

bool IEmbSubDesign::HasTextType(EmbTextType type) const {
  return EnumerateTextTypes().count(type) != 0;
}

// Duplicates fail too: {1, 3, 3} gives false. An empty list passes, which is why the callers test
// for it themselves before they use back().
bool is_strictly_ascending(const std::vector<unsigned>& indices) {
  for (std::size_t k = 1; k < indices.size(); ++k) {
    if (indices[k] <= indices[k - 1]) return false;
  }
  return true;
}

// Bead parameters outrank the stored type, so while they are attached SetType has no visible
// effect. The stored value is kept and shows again once they are gone.
EmbSubDesignType CEmbSubDesign::GetType() const {
  if (dynamic_cast<const RecreationParams::CEmbBeadParam*>(m_recreationParams.get())) {
    return EmbSubDesignType::Beads;
  }
  return m_type;
}

void CEmbSubDesign::SetType(EmbSubDesignType type) { m_type = type; }

std::string CEmbSubDesign::GetGroupId() const { return m_groupId; }

void CEmbSubDesign::SetGroupId(std::string groupId) { m_groupId = std::move(groupId); }

// Clears the texts alone; group id, type and recreation parameters stay.
void CEmbSubDesign::ClearOtherData() { m_texts.clear(); }

void CEmbSubDesign::ClearStitchesAndColours() {
  m_stitches.clear();
  m_colours.clear();
}

void CEmbSubDesign::AddStitch(CEmbStitch stitch) { m_stitches.push_back(std::move(stitch)); }

// An index equal to the size appends; a larger one throws even when count is 0. The stitches must
// not lie in this sub-design's own list, since vector::insert does not allow a range from the same
// vector.
void CEmbSubDesign::InsertStitchesAt(const CEmbStitch* stitches, unsigned count, unsigned index) {
  if (index > m_stitches.size()) throw std::out_of_range("Trying to insert beyond end of design.");
  if (count == 0) return;
  m_stitches.insert(m_stitches.begin() + index, stitches, stitches + count);
}

void CEmbSubDesign::InsertStitchesAt(const std::vector<CEmbStitch>& stitches,
                                     const std::vector<unsigned>& indices) {
  if (stitches.size() != indices.size() || stitches.empty()) return;
  for (std::size_t k = 1; k < indices.size(); ++k) {
    if (indices[k] < indices[k - 1]) return;
  }
  // One merging pass replaces the base's repeated insertions, each of which would shift the tail.
  // New stitches with index i go in before old stitch i, and those left over follow the last one.
  // X and Y at 0 and 2 in A B give X A B Y.
  std::vector<CEmbStitch> merged;
  merged.reserve(m_stitches.size() + stitches.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < m_stitches.size(); ++i) {
    while (k < stitches.size() && indices[k] == i) merged.push_back(stitches[k++]);
    merged.push_back(std::move(m_stitches[i]));
  }
  while (k < stitches.size()) merged.push_back(stitches[k++]);
  m_stitches = std::move(merged);
}

void CEmbSubDesign::RemoveStitchesAt(unsigned index, unsigned count) {
  // In 64 bits: an index and a count whose 32-bit sum wraps must not pass the test.
  if (static_cast<std::uint64_t>(index) + count > m_stitches.size()) {
    throw std::out_of_range("Trying to delete beyond end of design.");
  }
  if (count == 0) return;
  m_stitches.erase(m_stitches.begin() + index, m_stitches.begin() + index + count);
}

void CEmbSubDesign::RemoveStitchesAt(const std::vector<unsigned>& indices) {
  if (indices.empty() || !is_strictly_ascending(indices) || indices.back() >= m_stitches.size())
    return;
  // Kept stitches move down over the dropped ones in one pass, and the tail is erased at the end.
  // Dropping 1 and 3 from A B C D E moves C to 1 and E to 2, then erases from 3.
  std::size_t next = 0;  // the next index to drop
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_stitches.size(); ++i) {
    if (next < indices.size() && indices[next] == i) {
      ++next;
      continue;
    }
    if (kept != i) m_stitches[kept] = std::move(m_stitches[i]);
    ++kept;
  }
  m_stitches.erase(m_stitches.begin() + static_cast<std::ptrdiff_t>(kept), m_stitches.end());
}

CEmbStitch CEmbSubDesign::GetStitchAt(unsigned index) const {
  if (index >= m_stitches.size())
    throw std::out_of_range("Trying to retrieve beyond end of design.");
  return m_stitches[index];
}

void CEmbSubDesign::SetStitchAt(const CEmbStitch& stitch, unsigned index) {
  if (index >= m_stitches.size()) throw std::out_of_range("Trying to access beyond end of design.");
  m_stitches[index] = stitch;
}

// Undoes AddColourStitch as well as AddStitch: a colour change takes the last colour with it. The
// colour is handled first because the test needs the stitch still in the list.
void CEmbSubDesign::PopLastStitch() {
  if (m_stitches.empty()) throw std::out_of_range("Cannot pop - stitches = {}");
  // The colours may be out of step with the colour changes; an empty list stays empty.
  if (IsColourChange(m_stitches.back()) && !m_colours.empty()) m_colours.pop_back();
  m_stitches.pop_back();
}

std::uint64_t CEmbSubDesign::GetStitchCount() const { return m_stitches.size(); }

std::uint64_t CEmbSubDesign::GetColourCount() const { return m_colours.size(); }

// Growing adds default threads and shrinking drops colours from the end; the stitches are not
// touched.
void CEmbSubDesign::SetColourCount(std::uint64_t count) { m_colours.resize(count); }

CEmbThread CEmbSubDesign::GetColour(std::uint64_t index) const {
  if (index >= m_colours.size()) {
    throw std::out_of_range("Tried to access non-existent thread colour - (index size_t(" +
                            std::to_string(index) + ") of [0 .. (" +
                            std::to_string(m_colours.size()) + "-1)])");
  }
  return m_colours[index];
}

// The stored text keeps its own breaks; just the returned copy is converted. An empty lineBreak
// removes the breaks, whereas none at all gives the line separator. A type without text throws,
// which HasTextType can tell beforehand.
std::string CEmbSubDesign::GetDesignText(EmbTextType type, optional<std::wstring> lineBreak) const {
  const auto found = m_texts.find(type);
  if (found == m_texts.end()) throw std::out_of_range("Tried to access non-existent text type.");
  return ConvertNewLinesUtf8(found->second, lineBreak ? *lineBreak : std::wstring(kLineSeparator));
}

std::set<EmbTextType> CEmbSubDesign::EnumerateTextTypes() const {
  std::set<EmbTextType> types;
  for (const auto& entry : m_texts) types.insert(entry.first);
  return types;
}

// No text removes the type, while an empty string keeps it listed by EnumerateTextTypes.
void CEmbSubDesign::SetDesignText(EmbTextType type, const optional<std::string>& text) {
  if (text) {
    m_texts[type] = *text;
  } else {
    m_texts.erase(type);
  }
}

void CEmbSubDesign::SetColour(std::uint64_t index, CEmbThread thread) {
  if (index >= m_colours.size())
    throw std::out_of_range("Tried to SetColour(..) with non-existent index.");
  m_colours[index] = std::move(thread);
}

std::unique_ptr<IIterator<CEmbStitch>> CEmbSubDesign::GetStitchReader() {
  return std::make_unique<CEmbSubDesignStitchReader>(*this, this);
}

std::unique_ptr<IIterator<CEmbStitch>> CEmbSubDesign::GetStitchReader() const {
  return std::make_unique<CEmbSubDesignStitchReader>(*this, nullptr);
}

void CEmbSubDesign::MutateStitches(const Mutator& mutate) {
  // Starts at the largest unsigned value so that the first colour change wraps it to 0; stitches
  // before that change are given the large value.
  unsigned colour = static_cast<unsigned>(-1);
  for (std::size_t i = 0; i < m_stitches.size(); ++i) {
    // Counted before the callback, so a colour change belongs to the block it begins, and a kind
    // the callback gives this stitch does not alter the index.
    if (IsColourChange(m_stitches[i])) ++colour;
    mutate(m_stitches[i], static_cast<unsigned>(i), colour);
  }
}

void CEmbSubDesign::MutateStitchesR(const Mutator& mutate) {
  // The colour index of each stitch as the forward walk gives it, found first so that the
  // callback may change stitch kinds on the way back.
  unsigned colour = static_cast<unsigned>(-1);
  std::vector<unsigned> colours(m_stitches.size());
  for (std::size_t i = 0; i < m_stitches.size(); ++i) {
    if (IsColourChange(m_stitches[i])) ++colour;
    colours[i] = colour;
  }
  for (std::size_t i = m_stitches.size(); i-- > 0;)
    mutate(m_stitches[i], static_cast<unsigned>(i), colours[i]);
}

void CEmbSubDesign::VisitStitches(const Visitor& visit) const {
  unsigned colour = static_cast<unsigned>(-1);
  for (std::size_t i = 0; i < m_stitches.size(); ++i) {
    if (IsColourChange(m_stitches[i])) ++colour;
    if (visit(m_stitches[i], static_cast<unsigned>(i), colour) == VisitContinuation::Stop) return;
  }
}

void CEmbSubDesign::VisitStitchesR(const Visitor& visit) const {
  // Counts down from the last colour without a forward pass, so the indices equal those of
  // VisitStitches only when there are as many colours as colour changes. An empty colour list
  // starts at the largest unsigned value.
  unsigned colour = static_cast<unsigned>(m_colours.size() - 1);
  for (std::size_t i = m_stitches.size(); i-- > 0;) {
    if (visit(m_stitches[i], static_cast<unsigned>(i), colour) != VisitContinuation::Continue)
      return;
    // Lowered after the visit, since the change itself belongs to the later block. With two
    // colours and the stitches N, change, N, change, N, the walk back gives 1, 1, 0, 0 and then
    // the wrapped value.
    if (IsColourChange(m_stitches[i])) --colour;
  }
}

std::unique_ptr<IEmbSubDesign> CEmbSubDesign::Clone() const {
  return std::make_unique<CEmbSubDesign>(*this);
}

IEmbSubDesign::RecreationParamsPtr CEmbSubDesign::GetRecreationParams() const {
  return m_recreationParams;
}

void CEmbSubDesign::SetRecreationParams(RecreationParamsPtr params) {
  m_recreationParams = std::move(params);
  // A stored type of Beads must not outlast its parameters, so clearing them makes it Ordinary.
  // Another stored type stays and is what GetType then returns.
  if (!m_recreationParams && m_type == EmbSubDesignType::Beads) SetType(EmbSubDesignType::Ordinary);
}

}  // namespace KyvSoftware::Zr4
