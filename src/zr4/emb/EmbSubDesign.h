#pragma once
// A sub-design: one ordered run of stitches with its own threads, kind, group id, texts
// and optional recreation parameters. Not thread-safe; one thread at a time.
//
// Colour blocks: the n-th colour-change stitch begins the block of colour n. The colour
// list and the colour changes are kept in step only by AddColourStitch and PopLastStitch;
// callers that insert or remove colour changes otherwise adjust the colours themselves.
// Index errors throw std::out_of_range and change nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbThread.h"
#include "zr4/emb/Iterator.h"
#include "zr4/io/RecreationParameters.h"

namespace KyvSoftware::Zr4 {

enum class EmbSubDesignType : std::uint8_t {
  Ordinary = 0,
  AlignmentFirst = 1,  // sewn before all others
  AlignmentLast = 2,   // sewn after all others
  Beads = 3,           // reported whenever the recreation parameters are bead parameters
};

// The file's text blocks "ntes", "stgs" and "tags".
enum class EmbTextType : std::uint16_t { Notes = 0, Settings = 1, Tags = 2 };

// Answers of mutating callbacks, kept for the callers' own bookkeeping.
enum class MutateDidChange : std::uint8_t { No = 0, Yes = 1 };

class IEmbSubDesign {
 public:
  enum class VisitContinuation : std::uint8_t { Stop = 0, Continue = 1 };

  // (stitch, stitch index, colour index); the colour index is the number of colour
  // changes up to and including the stitch, minus one: 4294967295 before the first.
  using Visitor = std::function<VisitContinuation(const CEmbStitch&, unsigned, unsigned)>;
  using Mutator = std::function<MutateDidChange(CEmbStitch&, unsigned, unsigned)>;
  using RecreationParamsPtr = std::shared_ptr<const libZr4::RecreationParameters>;

  virtual ~IEmbSubDesign() = default;

  virtual EmbSubDesignType GetType() const = 0;
  virtual void SetType(EmbSubDesignType type) = 0;
  virtual std::string GetGroupId() const = 0;
  virtual void SetGroupId(std::string groupId) = 0;
  // Removes every text.
  virtual void ClearOtherData() = 0;
  // Removes every stitch and colour; kind, group id, texts and parameters stay.
  virtual void ClearStitchesAndColours() = 0;
  // Appends a colour change {position, flag, visible} and the thread as the next colour.
  virtual void AddColourStitch(CEmbThread thread, const PointI& position, bool flag, bool visible);
  void AddColourStitch(CEmbThread thread, const PointI& position) {
    AddColourStitch(std::move(thread), position, true, true);
  }
  virtual void AddStitch(CEmbStitch stitch) = 0;
  // Copies of count stitches before stitch index; index == stitch count appends.
  virtual void InsertStitchesAt(const CEmbStitch* stitches, unsigned count, unsigned index) = 0;
  // Stitch k goes before the stitch at indices[k] of the list as it was; equal indices keep
  // the vector order. Does nothing unless the vectors are equally long, not empty and the
  // indices never decrease. This default inserts one by one from the last, so an index
  // beyond the end throws.
  virtual void InsertStitchesAt(const std::vector<CEmbStitch>& stitches,
                                const std::vector<unsigned>& indices);
  // A count of 0 does nothing.
  virtual void RemoveStitchesAt(unsigned index, unsigned count) = 0;
  // Does nothing unless the indices are strictly ascending, not empty and all name stitches.
  virtual void RemoveStitchesAt(const std::vector<unsigned>& indices);
  virtual CEmbStitch GetStitchAt(unsigned index) const = 0;
  virtual void SetStitchAt(const CEmbStitch& stitch, unsigned index) = 0;
  // Removes the last stitch, and the last colour first when the stitch is a colour change.
  virtual void PopLastStitch() = 0;
  virtual std::uint64_t GetStitchCount() const = 0;
  virtual std::uint64_t GetColourCount() const = 0;
  // New colours are default threads; surplus ones are dropped from the end.
  virtual void SetColourCount(std::uint64_t count) = 0;
  virtual CEmbThread GetColour(std::uint64_t index) const = 0;
  // The text with every line break made lineBreak, U+2028 when none is given. Throws
  // std::out_of_range when there is no text of that kind.
  virtual std::string GetDesignText(EmbTextType type,
                                    optional<std::wstring> lineBreak = {}) const = 0;
  virtual std::set<EmbTextType> EnumerateTextTypes() const = 0;
  virtual bool HasTextType(EmbTextType type) const;
  // A value sets the text (an empty one too); none removes it.
  virtual void SetDesignText(EmbTextType type, const optional<std::string>& text) = 0;
  virtual void SetColour(std::uint64_t index, CEmbThread thread) = 0;
  virtual std::unique_ptr<IIterator<CEmbStitch>> GetStitchReader() = 0;
  // Its SetCurrentItem always throws.
  virtual std::unique_ptr<IIterator<CEmbStitch>> GetStitchReader() const = 0;
  virtual void MutateStitches(const Mutator& mutate) = 0;
  // From the last stitch to the first, with the indices the forward walk gives.
  virtual void MutateStitchesR(const Mutator& mutate) = 0;
  // Stops after the first answer Stop.
  virtual void VisitStitches(const Visitor& visit) const = 0;
  // From the last stitch to the first; the colour index counts down from the colour count
  // minus one. Stops after the first answer other than Continue.
  virtual void VisitStitchesR(const Visitor& visit) const = 0;
  // Stitches with cloned payloads, copied threads sharing their effects; the parameters
  // are shared.
  virtual std::unique_ptr<IEmbSubDesign> Clone() const = 0;
  virtual RecreationParamsPtr GetRecreationParams() const = 0;
  // Never changes the object behind the pointer. Clearing them turns kind 3 into 0.
  virtual void SetRecreationParams(RecreationParamsPtr params) = 0;
};

class CEmbSubDesign : public IEmbSubDesign {
 public:
  CEmbSubDesign() = default;
  CEmbSubDesign(const CEmbSubDesign&) = default;
  CEmbSubDesign& operator=(const CEmbSubDesign&) = default;

  EmbSubDesignType GetType() const override;
  void SetType(EmbSubDesignType type) override;
  std::string GetGroupId() const override;
  void SetGroupId(std::string groupId) override;
  void ClearOtherData() override;
  void ClearStitchesAndColours() override;
  void AddStitch(CEmbStitch stitch) override;
  // Room for count stitches in all, so that adding up to them moves none.
  void Reserve(std::size_t count) { m_stitches.reserve(count); }
  void InsertStitchesAt(const CEmbStitch* stitches, unsigned count, unsigned index) override;
  // One pass; indices beyond the end append their stitches at the end.
  void InsertStitchesAt(const std::vector<CEmbStitch>& stitches,
                        const std::vector<unsigned>& indices) override;
  void RemoveStitchesAt(unsigned index, unsigned count) override;
  // One pass.
  void RemoveStitchesAt(const std::vector<unsigned>& indices) override;
  CEmbStitch GetStitchAt(unsigned index) const override;
  void SetStitchAt(const CEmbStitch& stitch, unsigned index) override;
  void PopLastStitch() override;
  std::uint64_t GetStitchCount() const override;
  std::uint64_t GetColourCount() const override;
  void SetColourCount(std::uint64_t count) override;
  CEmbThread GetColour(std::uint64_t index) const override;
  std::string GetDesignText(EmbTextType type, optional<std::wstring> lineBreak = {}) const override;
  std::set<EmbTextType> EnumerateTextTypes() const override;
  void SetDesignText(EmbTextType type, const optional<std::string>& text) override;
  void SetColour(std::uint64_t index, CEmbThread thread) override;
  std::unique_ptr<IIterator<CEmbStitch>> GetStitchReader() override;
  std::unique_ptr<IIterator<CEmbStitch>> GetStitchReader() const override;
  void MutateStitches(const Mutator& mutate) override;
  void MutateStitchesR(const Mutator& mutate) override;
  void VisitStitches(const Visitor& visit) const override;
  void VisitStitchesR(const Visitor& visit) const override;
  std::unique_ptr<IEmbSubDesign> Clone() const override;
  RecreationParamsPtr GetRecreationParams() const override;
  void SetRecreationParams(RecreationParamsPtr params) override;

  // The stitch list read, or handed out whole and back, by passes over every stitch that
  // would otherwise copy each twice or call back for each; the colours stay.
  std::vector<CEmbStitch> TakeStitches() { return std::exchange(m_stitches, {}); }
  const std::vector<CEmbStitch>& Stitches() const { return m_stitches; }
  const std::vector<CEmbThread>& Colours() const { return m_colours; }
  void PutStitches(std::vector<CEmbStitch> stitches) { m_stitches = std::move(stitches); }

 private:
  friend class CEmbSubDesignStitchReader;

  EmbSubDesignType m_type = EmbSubDesignType::Ordinary;
  std::string m_groupId;  // opaque; shared by sub-designs that belong together
  std::vector<CEmbStitch> m_stitches;
  std::vector<CEmbThread> m_colours;
  std::map<EmbTextType, std::string> m_texts;  // UTF-8
  RecreationParamsPtr m_recreationParams;
};

// True when every index is greater than the one before; empty and one-element lists are.
bool is_strictly_ascending(const std::vector<unsigned>& indices);

}  // namespace KyvSoftware::Zr4
