#pragma once
// A plain sub-design being assembled from the objects' caches, of whose stitches it holds
// only where they lie: the joins between objects are worked out against it in order, as
// against the design itself, and what it holds is then written into the design at once,
// the objects' stitches copied on the cores. The caches it reads must stay as they are,
// their locks held, until it is written.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "designobjects/driver/ObjectGaps.h"
#include "zr4/emb/EmbSubDesign.h"

namespace ShapeListObjects {

class PlannedSubDesign final : public IEmbSubDesign {
 public:
  // What an object's stitches from a given one on bring into the design after a needle
  // position: the stitches before the first that moves the needle (lead) all, lead unless
  // it is a normal stitch at the needle, and of those after it sent in all, each colour
  // change made anew and each normal stitch on the one before it left out.
  struct Sent {
    const CEmbStitch* lead = nullptr;
    const CEmbStitch* lastAfterLead = nullptr;  // null for none
    std::size_t afterLead = 0;
    std::size_t colourChanges = 0;
  };
  // One object's cache, read ahead of the joins: what it sends from its first stitch on,
  // and from its second when the join may place its leading colour change itself.
  struct Cache {
    StitchesOfCache stitches;
    const CEmbThread* threads = nullptr;
    std::size_t threadCount = 0;
    Sent fromFirst;
    Sent fromSecond;
  };
  static Cache Read(StitchesOfCache stitches, const CEmbThread* threads, std::size_t threadCount);

  // Planned over a design's count stitches from first on and its colours, which stay
  // where they are, unchanged, until WriteInto.
  PlannedSubDesign(const CEmbStitch* first, std::size_t count, const std::vector<CEmbThread>& colours);

  // The object's stitches from `from` on (its first or, when the join placed that one, its
  // second) after the needle position, each colour change with the cache's next thread.
  void AddObjectStitches(const Cache& cache, const CEmbStitch* from, const PointI& needle);
  // The last colour, null for none.
  const CEmbThread* LastColour() const;
  KyvSoftware::optional<CEmbStitch> LastStitch() const;

  // stitches, the design's list whose start was planned over (taken out of it, of any
  // size), becomes the list planned and design's colours those planned: the objects'
  // stitches and the threads are copied on the cores.
  void WriteInto(std::vector<CEmbStitch>& stitches, KyvSoftware::Zr4::CEmbSubDesign& design);

  void AddStitch(CEmbStitch stitch) override;
  void AddColourStitch(CEmbThread thread, const PointI& position, bool flag, bool visible) override;
  void PopLastStitch() override;
  std::uint64_t GetStitchCount() const override;
  std::uint64_t GetColourCount() const override;
  CEmbThread GetColour(std::uint64_t index) const override;
  void VisitStitchesR(const Visitor& visit) const override;

  // The joins need nothing else: the rest throws std::logic_error.
  void SetColourCount(std::uint64_t count) override;
  void SetColour(std::uint64_t index, CEmbThread thread) override;
  KyvSoftware::Zr4::EmbSubDesignType GetType() const override;
  void SetType(KyvSoftware::Zr4::EmbSubDesignType type) override;
  std::string GetGroupId() const override;
  void SetGroupId(std::string groupId) override;
  void ClearOtherData() override;
  void ClearStitchesAndColours() override;
  void InsertStitchesAt(const CEmbStitch* stitches, unsigned count, unsigned index) override;
  void RemoveStitchesAt(unsigned index, unsigned count) override;
  CEmbStitch GetStitchAt(unsigned index) const override;
  void SetStitchAt(const CEmbStitch& stitch, unsigned index) override;
  std::string GetDesignText(KyvSoftware::Zr4::EmbTextType type,
                            KyvSoftware::optional<std::wstring> lineBreak = {}) const override;
  std::set<KyvSoftware::Zr4::EmbTextType> EnumerateTextTypes() const override;
  void SetDesignText(KyvSoftware::Zr4::EmbTextType type, const KyvSoftware::optional<std::string>& text) override;
  std::unique_ptr<KyvSoftware::Zr4::IIterator<CEmbStitch>> GetStitchReader() override;
  std::unique_ptr<KyvSoftware::Zr4::IIterator<CEmbStitch>> GetStitchReader() const override;
  void MutateStitches(const Mutator& mutate) override;
  void MutateStitchesR(const Mutator& mutate) override;
  void VisitStitches(const Visitor& visit) const override;
  std::unique_ptr<IEmbSubDesign> Clone() const override;
  RecreationParamsPtr GetRecreationParams() const override;
  void SetRecreationParams(RecreationParamsPtr params) override;

 private:
  // A stretch of the design: the start of the design planned over, stitches of the plan's
  // own (the joins), or what an object's cache sends.
  struct Piece {
    enum class Kind : std::uint8_t { Design, Own, Cache };
    Kind kind = Kind::Own;
    std::size_t at = 0;     // the design's index of its first stitch
    std::size_t count = 0;  // never 0
    std::size_t own = 0;    // Own: the index of its first in m_own
    // Cache: sends from `from` after needle; `last` is its last sent stitch.
    const CEmbStitch* from = nullptr;
    const CEmbStitch* lead = nullptr;
    const CEmbStitch* last = nullptr;
    PointI needle{0, 0};
    bool leadSent = false;
  };

  static bool IsSent(const Piece& piece, const CEmbStitch* stitch);
  static const CEmbStitch* SentBefore(const Piece& piece, const CEmbStitch* stitch);
  void WritePiece(const Piece& piece, std::vector<CEmbStitch>& stitches);
  const CEmbThread* Own(CEmbThread thread);

  const CEmbStitch* m_start;
  const std::vector<CEmbThread>& m_startColours;
  std::vector<Piece> m_pieces;
  std::vector<CEmbStitch> m_own;
  std::size_t m_count = 0;
  // Each colour's thread where it lies (in the design planned over, a cache or
  // m_ownThreads); null for a default thread.
  std::vector<const CEmbThread*> m_colours;
  std::deque<CEmbThread> m_ownThreads;
};

}  // namespace ShapeListObjects
