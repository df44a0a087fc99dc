#pragma once
// The ordered list of design objects that is stitched as one design. Each entry is a
// shared wrapper holding a shared object (or none) and a name.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/CreateStitchesDriver.h"
#include "fundamentals/Optional.h"
#include "zr4/emb/EmbSubDesign.h"

namespace ShapeListObjects {

class MyObject;

// The felting-needle stitch length handed to stitch generation: 4.
KyvSoftware::optional<int> DefaultFeltingNeedleLength();

class MyObjectWrapper {
 public:
  MyObjectWrapper() = default;
  explicit MyObjectWrapper(std::shared_ptr<MyObject> object, std::string name = {})
      : object(std::move(object)), name(std::move(name)) {}

  // A new wrapper with a deep copy of the object (none for none) and the same name.
  std::shared_ptr<MyObjectWrapper> Clone() const;

  std::shared_ptr<MyObject> object;  // may be null
  std::string name;
};

class CShapeList {
 public:
  using Entry = std::shared_ptr<MyObjectWrapper>;
  using const_iterator = std::vector<Entry>::const_iterator;

  CShapeList() = default;
  virtual ~CShapeList();

  // Append an entry for the object; the list takes ownership of a raw object.
  virtual void push_back(MyObject* object);
  virtual void push_back(std::shared_ptr<MyObject> object);
  void push_back(Entry entry) { m_entries.push_back(std::move(entry)); }

  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  // Front to back.
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }
  // The last entry's object; null for an empty list or an entry without one.
  std::shared_ptr<MyObject> back() const;

  // Stitches the entries' objects, in list order, into the design.
  void CreateStitchesFinal(const CreateStitchesParams& params,
                           KyvSoftware::Zr4::IEmbSubDesign& design) const;

 private:
  std::vector<Entry> m_entries;
};

}  // namespace ShapeListObjects
