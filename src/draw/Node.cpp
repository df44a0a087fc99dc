#include "draw/Node.h"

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
}  // namespace

CNode::CopyScope::CopyScope() : previous(t_makingCopies) { t_makingCopies = true; }
CNode::CopyScope::~CopyScope() { t_makingCopies = previous; }

CNode::CNode() : m_lifeToken(std::make_shared<const char>('\0')) {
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
  m_flags = other.m_flags;
  m_matrix = other.m_matrix;
  m_name = other.m_name;
  m_changeID = other.m_changeID;
  m_multiply = other.m_multiply;
  m_uuid = other.m_uuid;
}

void CNode::IncrementChangeIDDeep(CNode& node, bool alsoAncestors) {
  std::vector<CNode*> pending{&node};
  while (!pending.empty()) {
    CNode* n = pending.back();
    pending.pop_back();
    RaiseChangeID(n->m_changeID);
    for (const auto& kid : n->m_kids)
      if (kid) pending.push_back(kid.get());
  }
  if (alsoAncestors)
    for (CNode* p = node.GetParent(); p != nullptr; p = p->GetParent()) RaiseChangeID(p->m_changeID);
}

UUID CNode::CreateNewUuid() { return MakeUuidRandom(); }

void CNode::ResetObjIDsChangeIDsDeep(CNode& node) {
  std::vector<CNode*> pending{&node};
  while (!pending.empty()) {
    CNode* n = pending.back();
    pending.pop_back();
    n->m_uuid = CreateNewUuid();
    n->m_changeID = 1;
    for (const auto& kid : n->m_kids)
      if (kid) pending.push_back(kid.get());
  }
}

}  // namespace KyvSoftware::RorodIdev
