#pragma once
// Small design objects for the tests: the abstract operations answered trivially, a type
// id chosen per object, named point groups, and generation of a fixed stitch list.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/MyObject.h"
#include "designobjects/base/MyObjectWithHoles.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "zr4/emb/EmbStitch.h"

namespace DesignObjectTests {

using namespace ShapeListObjects;
using KyvSoftware::Zr4::EmbStitchType;

// Answers what every object must and no test looks at.
template <class Base>
class Finished : public Base {
 public:
  using Base::Base;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override { return {}; }
  std::unique_ptr<MyObject> Create() const override { return nullptr; }
  void CopyProperties(const MyObject*) override {}
  std::unique_ptr<MyObject> Clone() const override { return nullptr; }
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple) const override {
    return {};
  }
  void Serialize(KyvSoftware::CBaseArchiver&, SerializationTuple) override {}
  void WriteKeyValue(IKeyValueTreeWriter&) const override {}
  void CreateStitches(ICreateStitchesContext&) const override {}
};

// The operations a composite forwards, for objects that are not composites.
template <class Base>
class FinishedLeaf : public Finished<Base> {
 public:
  using Finished<Base>::Finished;
  std::unique_ptr<MyObject> ConvertObject(unsigned, unsigned) const override { return nullptr; }
  const PointI* GetFirstPoint(std::string*) const override { return nullptr; }
  const PointI* GetLastPoint(std::string*) const override { return nullptr; }
  void Accept(MyObjectVisitorBase&) override {}
  void AcceptConst(MyObjectVisitorBase&) const override {}
};

// The same for area objects, which answer their first and last point themselves.
template <class Base>
class FinishedArea : public Finished<Base> {
 public:
  using Finished<Base>::Finished;
  using Base::InsertPoint;
  std::unique_ptr<MyObject> ConvertObject(unsigned, unsigned) const override { return nullptr; }
  bool InsertPoint(const char*, PointI, CurvePointType, EInsertPointMode, bool) override {
    return false;
  }
  void Accept(MyObjectVisitorBase&) override {}
  void AcceptConst(MyObjectVisitorBase&) const override {}
};

// An area composite without threads or pieces of its own.
class FinishedAreaComposite : public FinishedLeaf<SArea> {
 public:
  unsigned GetInternalThreadCount() const override { return 0; }
  KyvSoftware::optional<CEmbThread> GetInternalThreadAt(unsigned) const override { return {}; }
  bool SetInternalThreadAt(unsigned, const CEmbThread&) override { return false; }
  std::vector<std::unique_ptr<MyObject>> BreakApart(
      const CEmbThread&, bool, bool, KyvSoftware::Maths::ReduceControlPointsPrecision) const override {
    return {};
  }
};

// A colour object with the operations its class leaves open answered trivially.
class TestColourStitch : public SColourStitch {
 public:
  using SColourStitch::SColourStitch;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override { return {}; }
  std::unique_ptr<MyObject> Create() const override {
    return std::make_unique<TestColourStitch>();
  }
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple) const override {
    return {};
  }
  void Serialize(KyvSoftware::CBaseArchiver&, SerializationTuple) override {}
  void WriteKeyValue(IKeyValueTreeWriter&) const override {}
  void Accept(MyObjectVisitorBase&) override {}
  void AcceptConst(MyObjectVisitorBase&) const override {}
};

// Generation of a fixed cache: the threads, then the stitches, counted per call.
template <class Base>
class Generating : public Base {
 public:
  using Base::Base;
  void CreateStitches(ICreateStitchesContext& context) const override {
    ++generations;
    this->SetDirty(false);
    this->GetStitchBuffer()->Clear();
    context.PushCurrentObject(this);
    for (const auto& thread : threads) context.Add(thread);
    for (const auto& stitch : stitches) context.Add(stitch);
    context.PopCurrentObject();
  }

  std::vector<KyvSoftware::Zr4::CEmbStitch> stitches;
  std::vector<CEmbThread> threads;
  mutable int generations = 0;
};

struct PointGroup {
  std::string name;
  std::vector<PointI> points;
  std::vector<ECurvePointType> curveKinds;  // used when not empty
  std::vector<int> intKinds;                // used when not empty
};

// An object of any type id with point groups of its own and a fixed stitch list.
class TestObject : public FinishedLeaf<MyObject> {
 public:
  explicit TestObject(ObjectTypes type = eRunningStitch) : m_type(type) {}

  ObjectTypes ObjectName() const override { return m_type; }
  unsigned ObjectSchema() const override { return 0; }

  using MyObject::EnumPointData;
  // Single-group filtering: the whole name must match.
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters&) override {
    const std::string filter = group != nullptr ? group : "";
    for (PointGroup& g : groups) {
      if (!filter.empty() && filter != g.name) continue;
      EnumData data;
      data.points = g.points.data();
      data.curveKinds = g.curveKinds.empty() ? nullptr : g.curveKinds.data();
      data.intKinds = g.intKinds.empty() ? nullptr : g.intKinds.data();
      data.count = static_cast<std::uint32_t>(g.points.size());
      data.type = EnumData::eOpenLine;
      if (callback(g.name.c_str(), data, reportingOwner ? reportingOwner : this)) SetDirty(true);
    }
  }

  void CreateStitches(ICreateStitchesContext& context) const override {
    SetDirty(false);
    GetStitchBuffer()->Clear();
    context.PushCurrentObject(this);
    for (const auto& stitch : stitches) context.Add(stitch);
    context.PopCurrentObject();
  }

  std::vector<PointGroup> groups;
  MyObject* reportingOwner = nullptr;  // the owner handed to callbacks; this when null
  std::vector<KyvSoftware::Zr4::CEmbStitch> stitches;

 private:
  ObjectTypes m_type;
};

inline KyvSoftware::Zr4::CEmbStitch Stitch(int x, int y = 0,
                                           EmbStitchType type = EmbStitchType::Normal) {
  return KyvSoftware::Zr4::CEmbStitch({x, y}, type);
}

// Fills an object's cache directly, as a finished generation would have left it.
inline void FillCache(const MyObject& object, const std::vector<KyvSoftware::Zr4::CEmbStitch>& stitches,
                      const std::vector<CEmbThread>& threads = {}) {
  LockedStitchBuffer buffer = object.GetStitchBuffer();
  buffer->Clear();
  for (const auto& thread : threads) buffer->Add(thread);
  for (const auto& stitch : stitches) buffer->Add(stitch);
}

inline std::vector<KyvSoftware::Zr4::CEmbStitch> CachedStitches(const MyObject& object) {
  LockedStitchBuffer buffer = object.GetStitchBuffer();
  std::vector<KyvSoftware::Zr4::CEmbStitch> out(buffer->GetStitches(nullptr, UINT32_MAX));
  buffer->GetStitches(out.data(), static_cast<std::uint32_t>(out.size()));
  return out;
}

inline std::vector<CEmbThread> CachedThreads(const MyObject& object) {
  LockedStitchBuffer buffer = object.GetStitchBuffer();
  std::vector<CEmbThread> out(buffer->GetColours(nullptr, UINT32_MAX));
  buffer->GetColours(out.data(), static_cast<std::uint32_t>(out.size()));
  return out;
}

// Positions as (x, y) pairs, to compare stitch lists at a glance.
inline std::vector<std::pair<int, int>> Positions(
    const std::vector<KyvSoftware::Zr4::CEmbStitch>& stitches) {
  std::vector<std::pair<int, int>> out;
  for (const auto& s : stitches) out.emplace_back(s.position.x, s.position.y);
  return out;
}

inline CEmbThread NamedThread(const std::string& serial) {
  CEmbThread thread;
  thread.serialNumber = serial;
  return thread;
}

}  // namespace DesignObjectTests
