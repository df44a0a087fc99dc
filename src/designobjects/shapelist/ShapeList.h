#pragma once
// The ordered list of design objects that is stitched as one design. Each entry is a
// shared wrapper holding a shared object (or none) and a name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/driver/CreateStitchesDriver.h"
#include "fundamentals/ArchiverStream.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "zr4/emb/ColourData.h"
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
  using PointI = KyvSoftware::CommonTypes::PointI;

  // Receives every point handed to AlterPoints and may change it in place.
  class IAlterer {
   public:
    virtual ~IAlterer() = default;
    virtual void Alter(PointI& point) = 0;
  };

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

  // Removes the entry; answers the position of the entry that followed it.
  const_iterator erase(const_iterator position);
  // Removes every entry for which remove answers true, keeping the order of the rest.
  void RemoveIf(const std::function<bool(const MyObjectWrapper*)>& remove);
  void clear() { m_entries.clear(); }

  // The thread of the last colour-change object; false (out untouched) without one.
  bool GetLastColour(KyvSoftware::ColourData& out) const;

  // Changes every point of every object in place. allGroups false limits it to the groups
  // measured as the objects' shape.
  void AlterPoints(const std::function<void(PointI&)>& alter, bool allGroups);
  void AlterPoints(IAlterer& alterer, bool allGroups);

  // Stitches the entries' objects, in list order, into the design.
  void CreateStitchesFinal(const CreateStitchesParams& params,
                           KyvSoftware::Zr4::IEmbSubDesign& design) const;

 private:
  std::vector<Entry> m_entries;
};

// The hoop record of a container file.
struct HoopInfo {
  std::uint8_t orientation = 0;  // 1: the two sizes are swapped for a fit
  int width = 0;                 // tenths of a millimetre
  int height = 0;
};

// The design-object container writer. Its layout is not settled, so it writes nothing and
// answers false; callers must not keep the stream's file.
bool Save(const CShapeList& list, KyvSoftware::IArchiverStream& stream, const HoopInfo& hoop,
          const std::map<std::uint32_t, std::string>& texts, const void* imageData,
          const std::vector<std::uint8_t>& extra, int flags);

}  // namespace ShapeListObjects
