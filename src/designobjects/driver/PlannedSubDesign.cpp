/*
 * Plans the stitch list of a design as a run of pieces that point at stitches held elsewhere, then
 * copies them into place in one pass. Read sums up a cache before its place in the design is
 * known, and AddObjectStitches turns that summary into a piece as soon as the needle position
 * before it is given. The joins add, pop and look at stitches at the end of the plan, with
 * m_pieces, m_count and m_colours kept in step. WriteInto comes last: it copies threads and pieces
 * on several cores and empties the plan.
 */
#include "designobjects/driver/PlannedSubDesign.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "fundamentals/WorkPool.h"

namespace ShapeListObjects {

using KyvSoftware::Zr4::EmbStitchType;

namespace {

// Types that fall to the default leave the needle where it was. They are still counted and sent,
// but a later normal stitch is compared with the last stitch that did move it.
bool MovesNeedle(const CEmbStitch& stitch) {
  switch (stitch.type) {
    case EmbStitchType::Normal:
    case EmbStitchType::ColourChange:
    case EmbStitchType::Stop:
    case EmbStitchType::Trim: return true;
    default: return false;
  }
}

// A colour change enters the design made anew, as AddColourStitch makes it.
CEmbStitch NewColourChange(const PointI& at) { return CEmbStitch(at, EmbStitchType::ColourChange, true, true); }

// Being noreturn, it lets the overrides that return a value consist of this call alone.
[[noreturn]] void NotPlanned() { throw std::logic_error("a planned sub-design serves the joins only"); }

// Pieces of the copying: about this many stitches each, a few for every core.
constexpr std::size_t kLeastStitchesAPiece = 8192;

}  // namespace

// Only the fate of the lead depends on where the needle stood before the object. Behind it, each
// normal stitch is judged by the cache's own positions, so the counts can be taken here, once,
// without knowing the design. For normal stitches at A, A, B the lead is the first A, the second
// is left out and afterLead is 1.
PlannedSubDesign::Cache PlannedSubDesign::Read(StitchesOfCache stitches, const CEmbThread* threads,
                                               std::size_t threadCount) {
  const auto sent = [&stitches](const CEmbStitch* from) {
    Sent out;
    out.lead = from;
    while (out.lead != stitches.last && !MovesNeedle(*out.lead)) ++out.lead;
    // Nothing here moves the needle: lead stays at the end of the cache and afterLead at 0, and
    // AddObjectStitches counts the stitches by the distance from its start to lead.
    if (out.lead == stitches.last) return out;
    out.colourChanges = out.lead->type == EmbStitchType::ColourChange ? 1 : 0;
    PointI needle = out.lead->position;
    for (const CEmbStitch* s = out.lead + 1; s != stitches.last; ++s) {
      if (MovesNeedle(*s)) {
        // Must be worked out before needle is overwritten on the next line. A trim, stop or colour
        // change at the needle position is not left out.
        const bool left = s->type == EmbStitchType::Normal && s->position == needle;
        needle = s->position;
        if (left) continue;
        if (s->type == EmbStitchType::ColourChange) ++out.colourChanges;
      }
      // Stitches that do not move the needle also reach this point, so they count as sent and may
      // be the last one.
      ++out.afterLead;
      out.lastAfterLead = s;
    }
    return out;
  };
  Cache cache;
  cache.stitches = stitches;
  cache.threads = threads;
  cache.threadCount = threadCount;
  cache.fromFirst = sent(stitches.first);
  // Only a leading colour change can be placed by the join.
  if (!stitches.empty() && stitches.front().type == EmbStitchType::ColourChange)
    cache.fromSecond = sent(stitches.first + 1);
  return cache;
}

// The colours are held by reference and by the address of each element. WriteInto later tells the
// design's own colours from added ones by comparing these addresses, so the vector must not
// reallocate in between.
PlannedSubDesign::PlannedSubDesign(const CEmbStitch* first, std::size_t count, const std::vector<CEmbThread>& colours)
    : m_start(first), m_startColours(colours), m_count(count) {
  if (m_count > 0) {
    Piece start;
    start.kind = Piece::Kind::Design;
    start.count = m_count;
    m_pieces.push_back(start);
  }
  for (const CEmbThread& thread : colours) m_colours.push_back(&thread);
}

// Answers for a single stitch what Read counted for the whole cache, so both must follow the same
// rule. Past the lead, the search backwards ends at the lead at the latest. It may stop on a
// stitch that was itself left out, which does no harm, as that one lies at the needle position
// too.
bool PlannedSubDesign::IsSent(const Piece& piece, const CEmbStitch* stitch) {
  if (stitch < piece.lead) return true;
  if (stitch == piece.lead) return piece.leadSent;
  if (stitch->type != EmbStitchType::Normal) return true;
  // The needle before it is where the nearest stitch before it that moves it went; the
  // lead moves it.
  const CEmbStitch* before = stitch - 1;
  while (!MovesNeedle(*before)) --before;
  return before->position != stitch->position;
}

// Steps over the stitches left out and tests piece.from itself last. Null means that no sent
// stitch lies before the given one.
const CEmbStitch* PlannedSubDesign::SentBefore(const Piece& piece, const CEmbStitch* stitch) {
  while (stitch != piece.from) {
    --stitch;
    if (IsSent(piece, stitch)) return stitch;
  }
  return nullptr;
}

void PlannedSubDesign::AddObjectStitches(const Cache& cache, const CEmbStitch* from, const PointI& needle) {
  // 0 when the join placed nothing, 1 when it placed the first stitch. The value also picks the
  // summary and the first thread below.
  const std::size_t skipped = static_cast<std::size_t>(from - cache.stitches.first);
  if (skipped > 1) throw std::logic_error("a join places no more than an object's first stitch");
  const Sent& sent = skipped == 0 ? cache.fromFirst : cache.fromSecond;
  Piece piece;
  piece.kind = Piece::Kind::Cache;
  piece.at = m_count;
  piece.from = from;
  piece.lead = sent.lead;
  piece.needle = needle;
  // The one decision Read had to leave open: a normal stitch at the needle position would be a
  // stitch of no length. A lead of another type is sent even there.
  piece.leadSent = sent.lead != cache.stitches.last &&
                   !(sent.lead->type == EmbStitchType::Normal && sent.lead->position == needle);
  // With two stitches before the lead, a lead that is sent and five after it, the piece counts 2 +
  // 1 + 5 = 8.
  piece.count = static_cast<std::size_t>(sent.lead - from) + (piece.leadSent ? 1 : 0) + sent.afterLead;
  // No colour is lost by returning here, since a colour change would have been counted as a sent
  // stitch. Pieces of count 0 must not enter m_pieces, as the last piece is read and popped
  // without a test.
  if (piece.count == 0) return;
  // With no lead sent and nothing after it, a count above 0 means that stitches lie before the
  // lead, so the one just before it exists and is the last.
  piece.last = sent.lastAfterLead != nullptr ? sent.lastAfterLead : piece.leadSent ? sent.lead : sent.lead - 1;
  m_count += piece.count;
  m_pieces.push_back(piece);
  // The threads the join left, in order; a colour change beyond them takes a default one.
  for (std::size_t k = 0; k < sent.colourChanges; ++k) {
    // When the join placed the first colour change it used thread 0, so the count starts at 1.
    // With three threads and three more changes the entries are threads 1 and 2, then null for a
    // default one.
    const std::size_t thread = skipped + k;
    m_colours.push_back(thread < cache.threadCount ? cache.threads + thread : nullptr);
  }
}

// A deque keeps its elements where they are when it grows at the end, which the pointers in
// m_colours rely on. The thread of a popped colour stays here until WriteInto clears the list.
const CEmbThread* PlannedSubDesign::Own(CEmbThread thread) {
  m_ownThreads.push_back(std::move(thread));
  return &m_ownThreads.back();
}

// Null means that there are no colours at all. A null entry, which stands for a default thread,
// comes back as a pointer to a shared default instead, so callers can tell the two apart.
const CEmbThread* PlannedSubDesign::LastColour() const {
  if (m_colours.empty()) return nullptr;
  if (m_colours.back() == nullptr) {
    static const CEmbThread kDefault;
    return &kDefault;
  }
  return m_colours.back();
}

KyvSoftware::optional<CEmbStitch> PlannedSubDesign::LastStitch() const {
  KyvSoftware::optional<CEmbStitch> last;
  if (m_pieces.empty()) return last;
  const Piece& piece = m_pieces.back();
  switch (piece.kind) {
    case Piece::Kind::Design: last = m_start[piece.count - 1]; break;
    // The last of m_own belongs to this piece, because popping an own stitch shortens the piece
    // and m_own together.
    case Piece::Kind::Own: last = m_own.back(); break;
    case Piece::Kind::Cache:
      last = piece.last->type == EmbStitchType::ColourChange ? NewColourChange(piece.last->position) : *piece.last;
      break;
  }
  return last;
}

void PlannedSubDesign::AddStitch(CEmbStitch stitch) {
  if (m_pieces.empty() || m_pieces.back().kind != Piece::Kind::Own) {
    Piece piece;
    piece.kind = Piece::Kind::Own;
    piece.at = m_count;
    // The size before the stitch is appended, which is the index the stitch is about to get. Later
    // own stitches extend this piece until a cache piece follows it.
    piece.own = m_own.size();
    m_pieces.push_back(piece);
  }
  m_own.push_back(std::move(stitch));
  ++m_pieces.back().count;
  ++m_count;
}

void PlannedSubDesign::AddColourStitch(CEmbThread thread, const PointI& position, bool flag, bool visible) {
  AddStitch(CEmbStitch(position, EmbStitchType::ColourChange, flag, visible));
  m_colours.push_back(Own(std::move(thread)));
}

// Shortens the plan alone: the design and the caches are not touched. The type is noted before the
// stitch or its piece goes, since it decides whether a colour goes too.
void PlannedSubDesign::PopLastStitch() {
  if (m_pieces.empty()) throw std::out_of_range("Cannot pop - stitches = {}");
  Piece& piece = m_pieces.back();
  EmbStitchType type = EmbStitchType::Normal;
  switch (piece.kind) {
    case Piece::Kind::Design: type = m_start[piece.count - 1].type; break;
    case Piece::Kind::Own:
      type = m_own.back().type;
      m_own.pop_back();
      break;
    case Piece::Kind::Cache:
      type = piece.last->type;
      // Null once the piece's first sent stitch is popped; the count then reaches 0 and the piece
      // is removed below, so the null is not read.
      piece.last = SentBefore(piece, piece.last);
      break;
  }
  if (--piece.count == 0) m_pieces.pop_back();
  --m_count;
  // As the plain design: the colours may be out of step with the colour changes.
  if (type == EmbStitchType::ColourChange && !m_colours.empty()) m_colours.pop_back();
}

std::uint64_t PlannedSubDesign::GetStitchCount() const { return m_count; }

std::uint64_t PlannedSubDesign::GetColourCount() const { return m_colours.size(); }

CEmbThread PlannedSubDesign::GetColour(std::uint64_t index) const {
  if (index >= m_colours.size()) throw std::out_of_range("Tried to access non-existent thread colour");
  return m_colours[index] != nullptr ? *m_colours[index] : CEmbThread();
}

void PlannedSubDesign::VisitStitchesR(const Visitor& visit) const {
  unsigned colour = static_cast<unsigned>(m_colours.size() - 1);
  // Each stitch as the plain design would hold it, with its index there.
  const auto step = [&](const CEmbStitch& stitch, std::size_t index) {
    if (visit(stitch, static_cast<unsigned>(index), colour) != VisitContinuation::Continue) return false;
    // Lowered after the visit, so a colour change is shown with the colour it starts. With three
    // colours the last change gets index 2 and the stitches before it get 1.
    if (stitch.type == EmbStitchType::ColourChange) --colour;
    return true;
  };
  for (auto piece = m_pieces.rbegin(); piece != m_pieces.rend(); ++piece) {
    std::size_t index = piece->at + piece->count;
    switch (piece->kind) {
      case Piece::Kind::Design:
        // The comparison uses the value before the decrement, which lets an unsigned index end
        // correctly even where the piece starts at 0.
        while (index-- > piece->at)
          if (!step(m_start[index], index)) return;
        break;
      case Piece::Kind::Own:
        while (index-- > piece->at)
          if (!step(m_own[piece->own + (index - piece->at)], index)) return;
        break;
      case Piece::Kind::Cache:
        for (const CEmbStitch* s = piece->last; s != nullptr; s = SentBefore(*piece, s)) {
          --index;
          const bool going = s->type == EmbStitchType::ColourChange ? step(NewColourChange(s->position), index)
                                                                    : step(*s, index);
          if (!going) return;
          // The piece's first sent stitch has been shown, so no search is made through stitches
          // left out before it.
          if (index == piece->at) break;
        }
        break;
    }
  }
}

// Fills exactly the places from piece.at up to piece.at + piece.count. These ranges do not
// overlap, which is what allows pieces to be written at the same time. Own stitches are moved out,
// so a piece can be written once.
void PlannedSubDesign::WritePiece(const Piece& piece, std::vector<CEmbStitch>& stitches) {
  std::size_t at = piece.at;
  const std::size_t end = piece.at + piece.count;
  switch (piece.kind) {
    case Piece::Kind::Design: break;
    case Piece::Kind::Own:
      for (std::size_t k = piece.own; at != end; ++k) stitches[at++] = std::move(m_own[k]);
      break;
    case Piece::Kind::Cache: {
      // As AddObjectStitches sends them, up to the last still sent.
      PointI needle = piece.needle;
      AddEachStitch(
          StitchesOfCache{piece.from, piece.last + 1}, needle, [&](const CEmbStitch& s) { stitches[at++] = s; },
          [&](const PointI& position) { stitches[at++] = NewColourChange(position); });
      break;
    }
  }
}

void PlannedSubDesign::WriteInto(std::vector<CEmbStitch>& stitches, KyvSoftware::Zr4::CEmbSubDesign& design) {
  if (&design.Colours() != &m_startColours)
    throw std::logic_error("a plan is written into the design it was made over");
  // The threads first, while the design's own are where the plan points.
  const std::size_t keptColours = [this] {
    // Length of the leading run of colours that are still the design's own, in place. If one of
    // three was popped and two were added, two are kept and only the added ones are copied.
    std::size_t k = 0;
    while (k < m_colours.size() && k < m_startColours.size() && m_colours[k] == &m_startColours[k]) ++k;
    return k;
  }();
  std::vector<CEmbThread> threads(m_colours.size() - keptColours);
  KyvSoftware::ForEachStretchOnCores(threads.size(), 256, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (const CEmbThread* thread = m_colours[keptColours + i]) threads[i] = *thread;
  });

  // What the joins left of the design's own stitches stays where it is; every later place
  // is written.
  stitches.resize(std::max(stitches.size(), m_count));

  // Runs of whole pieces of about equal stitch counts.
  std::vector<std::size_t> firsts{0};
  // For 1,000,000 stitches and 8 threads the share is 15,625; for 100,000 it would be 1,562, so
  // the lower bound of 8,192 applies. A single piece is not divided, however long it is.
  const std::size_t wanted = std::max(kLeastStitchesAPiece, m_count / (8 * KyvSoftware::WorkPool::Shared().Threads()));
  std::size_t sum = 0;
  for (std::size_t p = 0; p < m_pieces.size(); ++p) {
    sum += m_pieces[p].count;
    if (sum >= wanted) {
      firsts.push_back(p + 1);
      sum = 0;
    }
  }
  // Closes the last run when it fell short of the share. An empty plan leaves just the one 0, and
  // thus no runs.
  if (firsts.back() != m_pieces.size()) firsts.push_back(m_pieces.size());
  KyvSoftware::ForEachOnCores(firsts.size() - 1, [&](std::size_t run) {
    for (std::size_t p = firsts[run]; p < firsts[run + 1]; ++p) WritePiece(m_pieces[p], stitches);
  });
  stitches.resize(m_count);

  design.SetColourCount(keptColours);
  design.SetColourCount(m_colours.size());
  for (std::size_t i = 0; i < threads.size(); ++i) design.SetColour(keptColours + i, std::move(threads[i]));
  // The own stitches have been moved out and the design's colours rewritten, so nothing the plan
  // points at may be used again.
  m_pieces.clear();
  m_own.clear();
  m_colours.clear();
  m_ownThreads.clear();
  m_count = 0;
}

KyvSoftware::Zr4::EmbSubDesignType PlannedSubDesign::GetType() const { NotPlanned(); }
void PlannedSubDesign::SetType(KyvSoftware::Zr4::EmbSubDesignType) { NotPlanned(); }
std::string PlannedSubDesign::GetGroupId() const { NotPlanned(); }
void PlannedSubDesign::SetGroupId(std::string) { NotPlanned(); }
void PlannedSubDesign::ClearOtherData() { NotPlanned(); }
void PlannedSubDesign::ClearStitchesAndColours() { NotPlanned(); }
void PlannedSubDesign::SetColourCount(std::uint64_t) { NotPlanned(); }
void PlannedSubDesign::SetColour(std::uint64_t, CEmbThread) { NotPlanned(); }
void PlannedSubDesign::InsertStitchesAt(const CEmbStitch*, unsigned, unsigned) { NotPlanned(); }
void PlannedSubDesign::RemoveStitchesAt(unsigned, unsigned) { NotPlanned(); }
CEmbStitch PlannedSubDesign::GetStitchAt(unsigned) const { NotPlanned(); }
void PlannedSubDesign::SetStitchAt(const CEmbStitch&, unsigned) { NotPlanned(); }
std::string PlannedSubDesign::GetDesignText(KyvSoftware::Zr4::EmbTextType, KyvSoftware::optional<std::wstring>) const {
  NotPlanned();
}
std::set<KyvSoftware::Zr4::EmbTextType> PlannedSubDesign::EnumerateTextTypes() const { NotPlanned(); }
void PlannedSubDesign::SetDesignText(KyvSoftware::Zr4::EmbTextType, const KyvSoftware::optional<std::string>&) {
  NotPlanned();
}
std::unique_ptr<KyvSoftware::Zr4::IIterator<CEmbStitch>> PlannedSubDesign::GetStitchReader() { NotPlanned(); }
std::unique_ptr<KyvSoftware::Zr4::IIterator<CEmbStitch>> PlannedSubDesign::GetStitchReader() const {
  NotPlanned();
}
void PlannedSubDesign::MutateStitches(const Mutator&) { NotPlanned(); }
void PlannedSubDesign::MutateStitchesR(const Mutator&) { NotPlanned(); }
void PlannedSubDesign::VisitStitches(const Visitor&) const { NotPlanned(); }
std::unique_ptr<IEmbSubDesign> PlannedSubDesign::Clone() const { NotPlanned(); }
IEmbSubDesign::RecreationParamsPtr PlannedSubDesign::GetRecreationParams() const { NotPlanned(); }
void PlannedSubDesign::SetRecreationParams(RecreationParamsPtr) { NotPlanned(); }

}  // namespace ShapeListObjects
