#include "draw/Node.h"

#include <atomic>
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

void CNode::RaiseGeneration(std::uint64_t generation) {
  for (CNode* n = this; n != nullptr; n = n->GetParent()) n->m_generation.store(generation, std::memory_order_relaxed);
}

void CNode::ChangeFlags(DrawNodeFlags f) {
  const DrawNodeFlags changed = m_flags ^ f;
  if (changed == 0) return;
  m_flags = f;
  if ((changed & ~kNodeSelected) != 0) {
    MarkChanged();
  } else if (CNode* parent = GetParent()) {
    parent->MarkChanged();
  }
}

CNode* CNode::GetParent() const { return m_parentLife.expired() ? nullptr : m_parent; }

void CNode::SetParent(CNode* parent) {
  m_parent = parent;
  if (parent != nullptr)
    m_parentLife = parent->m_lifeToken;
  else
    m_parentLife.reset();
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
    for (const auto& kid : n->m_kids)
      if (kid) pending.push_back(kid.get());
  }
  node.RaiseGeneration(generation);
}

}  // namespace KyvSoftware::RorodIdev
