#include "draw/Node.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "draw/ChunkIO.h"
#include "fundamentals/UuidGenerator.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Change ids only need to differ from the previous value; they wrap rather than overflow.
void RaiseChangeID(std::int32_t& id) { id = static_cast<std::int32_t>(static_cast<std::uint32_t>(id) + 1u); }

}  // namespace

namespace {
thread_local bool t_makingCopies = false;

// Generations are drawn by each thread from a block of its own, so no two states share one
// and a write costs no shared counter.
constexpr std::uint64_t kGenerationBlock = std::uint64_t{1} << 20;
std::atomic<std::uint64_t> g_nextGenerationBlock{kGenerationBlock};
thread_local std::uint64_t t_nextGeneration = 0;
thread_local std::uint64_t t_generationEnd = 0;

std::uint64_t NewGeneration() {
  if (t_nextGeneration == t_generationEnd) {
    t_nextGeneration = g_nextGenerationBlock.fetch_add(kGenerationBlock, std::memory_order_relaxed);
    t_generationEnd = t_nextGeneration + kGenerationBlock;
  }
  return t_nextGeneration++;
}

}  // namespace

// Of a node with readers of its children: the children written or adopted, in turn, a
// null entry where the list itself changed; each child entered once a round, a mark
// beginning a new round.
class CNode::ChildrenRecord {
 public:
  explicit ChildrenRecord(const CNode& owner) : m_id(NewGeneration()), m_round(NewGeneration()) {
    for (const auto& kid : owner.m_kids)
      if (kid && kid->m_curvesHandedOutBelow.load(std::memory_order_relaxed)) m_handedOut.push_back(kid.get());
  }
  ChildrenMark Mark() {
    const std::lock_guard lock(m_mutex);
    m_round = NewGeneration();
    return {m_id, m_base + m_written.size()};
  }
  const std::vector<const CNode*>* Since(ChildrenMark mark) const {
    const std::lock_guard lock(m_mutex);
    if (mark.record != m_id || mark.at < m_base) return nullptr;
    m_since.assign(m_written.begin() + static_cast<std::ptrdiff_t>(mark.at - m_base), m_written.end());
    return &m_since;
  }
  void Written(CNode& child) {
    const std::lock_guard lock(m_mutex);
    if (child.m_recordedIn == m_round) return;
    child.m_recordedIn = m_round;
    Enter(&child);
  }
  void ListChanged(const CNode& owner) {
    const std::lock_guard lock(m_mutex);
    if (m_listChangedIn != m_round) {
      m_listChangedIn = m_round;
      Enter(nullptr);
    }
    // Entries of children gone are dropped once they are many.
    if (m_handedOut.size() > 2 * owner.m_kids.size() + 64) {
      m_handedOut.clear();
      for (const auto& kid : owner.m_kids)
        if (kid && kid->m_curvesHandedOutBelow.load(std::memory_order_relaxed)) m_handedOut.push_back(kid.get());
    }
  }
  // Every mark before now answers "everything".
  void Forget() {
    const std::lock_guard lock(m_mutex);
    ForgetLocked();
  }
  void HandedOut(const CNode& child) {
    const std::lock_guard lock(m_mutex);
    m_handedOut.push_back(&child);
  }
  const std::vector<const CNode*>& HandedOut() const {
    const std::lock_guard lock(m_mutex);
    m_handedOutRead = m_handedOut;
    return m_handedOutRead;
  }

 private:
  void Enter(const CNode* child) {
    // Past this many the reader reads every child anyway.
    if (m_written.size() >= kMost) {
      ForgetLocked();
      return;
    }
    m_written.push_back(child);
  }
  void ForgetLocked() {
    m_base += m_written.size() + 1;
    m_written.clear();
    m_round = NewGeneration();
  }

  static constexpr std::size_t kMost = 1u << 16;
  // Nodes may be written on other threads.
  mutable std::mutex m_mutex;
  std::uint64_t m_id;
  std::uint64_t m_base = 0;
  std::uint64_t m_round;
  std::uint64_t m_listChangedIn = 0;
  std::vector<const CNode*> m_written;
  std::vector<const CNode*> m_handedOut;
  mutable std::vector<const CNode*> m_since;
  mutable std::vector<const CNode*> m_handedOutRead;
};

CNode::CopyScope::CopyScope() : previous(t_makingCopies) { t_makingCopies = true; }
CNode::CopyScope::~CopyScope() { t_makingCopies = previous; }

CNode::CNode() : m_lifeToken(std::make_shared<const char>('\0')), m_generation(NewGeneration()) {
  if (!t_makingCopies) m_uuid = CreateNewUuid();
}

CNode::~CNode() = default;

std::string CNode::GetTypeName() const { return {}; }

CMatrix3x3 CNode::GetCTM() const {
  CMatrix3x3 r;
  for (const CNode* n = this; n != nullptr; n = n->GetParent()) r = n->m_matrix * r;
  return r;
}

CMatrix3x3 CNode::GetPTM() const {
  const CNode* parent = GetParent();
  return parent != nullptr ? parent->GetCTM() : CMatrix3x3();
}

void CNode::MarkChanged() { RaiseGeneration(NewGeneration()); }

void CNode::RaiseGeneration(std::uint64_t generation, CNode* writtenChild) {
  for (CNode* n = this; n != nullptr; writtenChild = n, n = n->GetParent()) {
    n->m_generation.store(generation, std::memory_order_relaxed);
    if (writtenChild != nullptr && n->m_record) n->m_record->Written(*writtenChild);
  }
}

void CNode::ChildListChangedSlow() { m_record->ListChanged(*this); }

CNode::ChildrenMark CNode::MarkChildren() const {
  if (!m_record) m_record = std::make_unique<ChildrenRecord>(*this);
  return m_record->Mark();
}

const std::vector<const CNode*>* CNode::ChildrenWrittenSince(ChildrenMark mark) const {
  return m_record ? m_record->Since(mark) : nullptr;
}

const std::vector<const CNode*>& CNode::ChildrenWithCurvesHandedOut() const {
  static const std::vector<const CNode*> none;
  return m_record ? m_record->HandedOut() : none;
}

void CNode::MarkCurvesHandedOut() {
  for (CNode* n = this; n != nullptr && !n->m_curvesHandedOutBelow.load(std::memory_order_relaxed);
       n = n->GetParent()) {
    n->m_curvesHandedOutBelow.store(true, std::memory_order_relaxed);
    if (CNode* parent = n->GetParent(); parent != nullptr && parent->m_record) parent->m_record->HandedOut(*n);
  }
}

void CNode::ChangeFlags(DrawNodeFlags f) {
  const DrawNodeFlags changed = m_flags ^ f;
  if (changed == 0) return;
  m_flags = f;
  if ((changed & ~kNodeSelected) != 0) {
    MarkChanged();
  } else if (CNode* parent = GetParent()) {
    parent->RaiseGeneration(NewGeneration(), this);
  }
}

CNode* CNode::GetParent() const { return m_parentLife.expired() ? nullptr : m_parent; }

void CNode::SetParent(CNode* parent) {
  m_parent = parent;
  if (parent != nullptr)
    m_parentLife = parent->m_lifeToken;
  else
    m_parentLife.reset();
  if (parent != nullptr && parent->m_record) parent->m_record->Written(*this);
  // The new parent and its ancestors learn of curves handed out below.
  if (parent != nullptr && m_curvesHandedOutBelow.load(std::memory_order_relaxed)) {
    m_curvesHandedOutBelow.store(false, std::memory_order_relaxed);
    MarkCurvesHandedOut();
  }
}

void CNode::WriteChunkBasic(IArchiverStream& stream) const {
  for (int i = 0; i < 6; ++i) Chunks::WriteF32(stream, m_matrix[i]);
  stream.Write(m_uuid.bytes.data(), m_uuid.bytes.size());
  Chunks::WriteCountedUnits(stream, m_name.data(), m_name.size());
}

bool CNode::ReadChunkBasic(IArchiverStream& stream) {
  MarkChanged();
  for (int i = 0; i < 6; ++i)
    if (!Chunks::ReadF32(stream, m_matrix[i])) return false;
  if (stream.Read(m_uuid.bytes.data(), m_uuid.bytes.size()) != m_uuid.bytes.size()) return false;
  std::uint16_t n = 0;
  if (!Chunks::ReadU16(stream, n)) return false;
  std::vector<std::uint8_t> bytes(2 * static_cast<std::size_t>(n));
  const std::size_t got = n == 0 ? 0 : stream.Read(bytes.data(), bytes.size());
  std::wstring name(got / 2, L'\0');
  for (std::size_t i = 0; i < name.size(); ++i)
    name[i] = static_cast<wchar_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  m_name = std::move(name);
  return got == bytes.size();
}

void CNode::CopyFrom(const CNode& other) {
  MarkChanged();
  m_flags = other.m_flags;
  m_matrix = other.m_matrix;
  m_name = other.m_name;
  m_changeID = other.m_changeID;
  m_multiply = other.m_multiply;
  m_uuid = other.m_uuid;
}

void CNode::IncrementChangeIDDeep(CNode& node, bool alsoAncestors) {
  const std::uint64_t generation = NewGeneration();
  std::vector<CNode*> pending{&node};
  while (!pending.empty()) {
    CNode* n = pending.back();
    pending.pop_back();
    RaiseChangeID(n->m_changeID);
    n->m_generation.store(generation, std::memory_order_relaxed);
    if (n->m_record) n->m_record->Forget();
    for (const auto& kid : n->m_kids)
      if (kid) pending.push_back(kid.get());
  }
  if (alsoAncestors)
    for (CNode* p = node.GetParent(); p != nullptr; p = p->GetParent()) RaiseChangeID(p->m_changeID);
  node.RaiseGeneration(generation);
}

UUID CNode::CreateNewUuid() { return MakeUuidRandom(); }

void CNode::ResetObjIDsChangeIDsDeep(CNode& node) {
  const std::uint64_t generation = NewGeneration();
  std::vector<CNode*> pending{&node};
  while (!pending.empty()) {
    CNode* n = pending.back();
    pending.pop_back();
    n->m_uuid = CreateNewUuid();
    n->m_changeID = 1;
    n->m_generation.store(generation, std::memory_order_relaxed);
    if (n->m_record) n->m_record->Forget();
    for (const auto& kid : n->m_kids)
      if (kid) pending.push_back(kid.get());
  }
  node.RaiseGeneration(generation);
}

}  // namespace KyvSoftware::RorodIdev
