#pragma once
// A named group of design objects: an identifier and an ordered list of shape-list
// entries, each holding an object, possibly another group. It stitches nothing itself;
// IterateGroup walks the objects inside.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/base/MyObject.h"
#include "designobjects/shapelist/ShapeList.h"

namespace ShapeListObjects {

class _SGroup_ : public MyObjectT<eGroup, 0> {
 public:
  // An entry to add: an existing shared entry, or a raw object whose ownership it takes
  // (the new entry gets an empty name).
  class CShMyObj_Or_MyObjPtr {
   public:
    CShMyObj_Or_MyObjPtr(std::shared_ptr<MyObjectWrapper> entry) : m_entry(std::move(entry)) {}
    CShMyObj_Or_MyObjPtr(MyObject* object)
        : m_entry(std::make_shared<MyObjectWrapper>(std::shared_ptr<MyObject>(object))) {}
    std::shared_ptr<MyObjectWrapper> Take() && { return std::move(m_entry); }

   private:
    std::shared_ptr<MyObjectWrapper> m_entry;
  };

  _SGroup_() = default;
  // Shallow: the new group shares the other's entries. Deep: each entry is cloned (a
  // cloned object under the same name).
  _SGroup_(const _SGroup_& other, bool shallow);

  void Add(CShMyObj_Or_MyObjPtr entry);
  // Before the entry at index; index == count appends. Throws std::out_of_range beyond.
  void InsertAt(unsigned index, CShMyObj_Or_MyObjPtr entry);
  // Throws std::out_of_range for an index not below the count.
  void DeleteAt(unsigned index);
  std::shared_ptr<MyObjectWrapper>& GetAt(unsigned index) { return m_items.at(index); }
  const std::shared_ptr<MyObjectWrapper>& GetAt(unsigned index) const { return m_items.at(index); }
  std::size_t ElementCount() const { return m_items.size(); }

  const std::string& GetID() const { return m_id; }
  void SetID(std::string id) { m_id = std::move(id); }

  std::vector<std::pair<int, std::string>> ExposedPoints() const override { return {}; }
  std::unique_ptr<MyObject> Create() const override { return std::make_unique<_SGroup_>(); }
  void CopyProperties(const MyObject*) override {}
  std::unique_ptr<MyObject> ConvertObject(unsigned, unsigned) const override { return nullptr; }
  std::unique_ptr<MyObject> Clone() const override;
  const PointI* GetFirstPoint(std::string*) const override { return nullptr; }
  const PointI* GetLastPoint(std::string*) const override { return nullptr; }
  void CreateStitches(ICreateStitchesContext&) const override {}
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple) const override {
    return {};
  }
  // Body: u32 id byte count and bytes, u32 entry count, one object record per entry.
  // Reading drops entries whose records give no object (unregistered types, refused
  // schemas); throws Archivers::ReadRanOutOfBytes when the id or the entries promised
  // cannot be there, and BadSchema for a schema other than 0 or groups nested too deep.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  // Groups nested deeper than this in a record are refused, so a hostile record cannot
  // exhaust the stack.
  static constexpr unsigned kMaxReadDepth = 64;

 private:
  std::vector<std::shared_ptr<MyObjectWrapper>> m_items;
  std::string m_id;
};

// Depth first in entry order, without recursion. With includeGroups the root comes first
// (empty entry, no parent) and every group is reported before its entries; without it
// only the objects that are not groups. The second argument is the group holding the entry.
void IterateGroup(
    const _SGroup_& root, bool includeGroups,
    const std::function<void(std::shared_ptr<MyObjectWrapper>, const _SGroup_*)>& callback);

}  // namespace ShapeListObjects
