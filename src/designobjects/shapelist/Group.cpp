/*
 * Keeps an ordered list of shared entries under an identifier, and copies, edits, stores, reads
 * and walks it. Groups can hold groups: deep copying and writing recurse through the objects' own
 * virtual methods, and reading recurses through ReadObject under a depth limit kept per thread.
 * IterateGroup uses an explicit stack instead. An entry, or the object in it, may be null, so code
 * that follows these pointers tests them first.
 */
#include "designobjects/shapelist/Group.h"

#include <cstdint>
#include <stdexcept>
#include <tuple>

#include "designobjects/base/PointArchive.h"
#include "fundamentals/BaseArchiver.h"
#include "fundamentals/ScopeGuard.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;

namespace {
// Group records being read on this thread, one inside the other.
thread_local unsigned readDepth = 0;
}  // namespace

_SGroup_::_SGroup_(const _SGroup_& other, bool shallow) : MyObjectT(), m_id(other.m_id) {
  if (shallow) {
    m_items = other.m_items;
    return;
  }
  m_items.reserve(other.m_items.size());
  // Null entries stay in the copy as null, so an index means the same position in both groups.
  for (const auto& entry : other.m_items)
    m_items.push_back(entry != nullptr ? entry->Clone() : nullptr);
}

std::unique_ptr<MyObject> _SGroup_::Clone() const { return std::make_unique<_SGroup_>(*this, false); }

void _SGroup_::Add(CShMyObj_Or_MyObjPtr entry) { m_items.push_back(std::move(entry).Take()); }

void _SGroup_::InsertAt(unsigned index, CShMyObj_Or_MyObjPtr entry) {
  if (index > m_items.size())
    throw std::out_of_range("_SGroup_::InsertAt tried to insert in wrong position");
  m_items.insert(m_items.begin() + index, std::move(entry).Take());
}

void _SGroup_::DeleteAt(unsigned index) {
  if (index >= m_items.size())
    throw std::out_of_range("_SGroup_::DeleteAt tried to delete a non-existent element");
  m_items.erase(m_items.begin() + index);
}

void _SGroup_::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    archiver << static_cast<std::uint32_t>(m_id.size());
    if (!m_id.empty()) archiver.Write(m_id.size(), m_id.data());
    archiver << static_cast<std::uint32_t>(m_items.size());
    // A null entry still goes through WriteObject, because the count written above includes it.
    for (const auto& entry : m_items)
      WriteObject(archiver, entry != nullptr ? entry->object.get() : nullptr, tuple);
    return;
  }
  if (std::get<0>(tuple) != 0) throw CBaseArchiver::BadSchema{};
  // The outermost group sees depth 0 and the 64th nested one sees 63, so both pass; the 65th sees
  // 64 and throws. The throw comes before the increment, so the counter stays balanced, and the
  // guard lowers it again on every later exit, exceptions included.
  if (readDepth >= kMaxReadDepth) throw CBaseArchiver::BadSchema{};
  ++readDepth;
  const KyvSoftware::ScopeGuard leave([] { --readDepth; });

  std::string id = KyvSoftware::ReadStdStringAsCountAndBytes<std::uint32_t>(archiver, true);
  const auto count = ReadFieldChecked<std::uint32_t>(archiver);
  // Every record has at least its eight header bytes.
  CheckCountFits(archiver, count, 8);
  // The id and entries are gathered in locals and moved into the members only at the end, so a
  // read that throws halfway leaves the group as it was.
  std::vector<std::shared_ptr<MyObjectWrapper>> items;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<MyObject> object = ReadObject(archiver);
    // A dropped record closes the gap: a count of 3 with one null object gives two entries, and
    // later indexes shift down.
    if (object != nullptr)
      items.push_back(std::make_shared<MyObjectWrapper>(std::shared_ptr<MyObject>(std::move(object))));
  }
  m_id = std::move(id);
  m_items = std::move(items);
}

void _SGroup_::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  writer.OpenScope("_SGroup_");
  const KyvSoftware::ScopeGuard closeGroup([&writer] { writer.CloseScope("_SGroup_"); });
  writer.WriteKeyValue("id", m_id);
  writer.OpenScope("group_items");
  // Guards run in reverse order of declaration, so group_items closes before _SGroup_, also when
  // an object's writer throws.
  const KyvSoftware::ScopeGuard closeItems([&writer] { writer.CloseScope("group_items"); });
  for (const auto& entry : m_items) {
    if (entry != nullptr && entry->object != nullptr) entry->object->WriteKeyValue(writer);
  }
}

void _SGroup_::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void _SGroup_::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

void IterateGroup(
    const _SGroup_& root, bool includeGroups,
    const std::function<void(std::shared_ptr<MyObjectWrapper>, const _SGroup_*)>& callback) {
  struct Item {
    const MyObject* object;
    std::shared_ptr<MyObjectWrapper> entry;
    const _SGroup_* parent;
  };
  // The stack holds raw object and parent pointers, so the groups must stay alive during the walk.
  // For entries A, G(B, C), D without groups, the callback sees A, B, C, D.
  std::vector<Item> stack{{&root, nullptr, nullptr}};
  while (!stack.empty()) {
    // Moved out before the pop, since the pushes below may reallocate the stack.
    Item item = std::move(stack.back());
    stack.pop_back();
    const auto* group = dynamic_cast<const _SGroup_*>(item.object);
    if (group == nullptr) {
      callback(item.entry, item.parent);
      continue;
    }
    if (includeGroups) callback(item.entry, item.parent);
    // Pushed last to first so that the first entry is popped next. A null entry is pushed too and
    // reaches the callback as a non-group.
    for (std::size_t i = group->ElementCount(); i-- > 0;) {
      const auto& entry = group->GetAt(static_cast<unsigned>(i));
      stack.push_back({entry != nullptr ? entry->object.get() : nullptr, entry, group});
    }
  }
}

}  // namespace ShapeListObjects
