#pragma once
// The base of every design object: type id and record schema, points addressed by name,
// record and key-value forms, stitch generation into a context, and a cache of the
// stitches generated last behind the object's own recursive lock, with a dirty flag that
// tells stitch generation whether the cache still holds.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/KeyValueTreeWriter.h"
#include "designobjects/base/ObjectRecords.h"
#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/base/StitchBuffer.h"
#include "fundamentals/EdoObjNames.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware {
class CBaseArchiver;
}

namespace ShapeListObjects {

// The type id of each design-object class (written as 16 bits in records).
enum ObjectTypes : int {
  eNoObject = 0,
  eNormalStitch = 1,
  eJumpStitch = 2,
  eRunningStitch = 3,
  eDoubleStitch = 4,
  eTripleStitch = 5,
  eMotifLine = 6,
  eLegacyCircleStitch = 7,
  eStopStitch = 8,
  eColourStitch = 9,
  eTieStitch = 10,
  eLegacyColumnStitch = 11,
  eLegacyCurvedColumn = 12,
  eSatinArea = 13,
  eLegacyCurvedFeather = 14,
  eLegacyCircleColumn = 15,
  eSatinLine = 16,
  eLegacyCurvedFeatherOneSide = 17,
  eFillStitch = 18,
  eMotifFill = 19,
  eSpecialityFill = 20,
  // Sub-type ids of the speciality fill's styles 0 to 4; a record with one of them
  // creates a speciality fill of that style.
  eSpecialityStipple = 21,
  eSpecialityRadial = 22,
  eSpecialitySpiral = 23,
  eSpecialityShape = 24,
  eSpecialityContour = 25,
  // 26, 27, 28 and 34 belong to no class.
  eContinuousSatin = 29,
  eArea = 30,
  eTaperedMotifs = 31,
  eRichelieuBars = 32,
  eCrosshatchFill = 33,
  eFeatheredSatin = 35,
  eOneObjComposite = 36,
  eContinuousSatinLike = 37,
  eAlignment = 38,
  eDoubleStitchZZR = 39,
  eMultiWaveFill = 40,
  eEchoFill = 41,
  eCurvedCrosshatchFill = 42,
  eAppliqueDrawing = 43,
  eGroup = 44,
};

// The answer of a property-exposure callback.
enum ExposePropertiesResult : int {
  eExposeUnchanged = 0,
  eExposeChanged = 1,  // the callback changed the object
};

// What ObjectType answers.
enum EObjectType : int {
  eObjectTypeOwn = 0,       // the object's own type id
  eObjectTypeEffective = 1,  // composites resolved to what they stitch; speciality styles
  eObjectTypeCategory = 2,   // the category mask of GetCategory
};

class ICreateStitchesContext;

// What an object's generation works out before it meets a context; each kind of object
// its own.
class PreparedStitches {
 public:
  virtual ~PreparedStitches() = default;
};
class SContinuousSatinBase;
class SContinuousSatinLike;
namespace Private {
class MyObjMultiLines;
}

// Empty base of the acyclic visitor. A visitor derives from the MyObjectVisitorBaseT of
// every class (or const class) it handles.
class MyObjectVisitorBase {
 public:
  virtual ~MyObjectVisitorBase() = default;
};

template <class T>
class MyObjectVisitorBaseT : public virtual MyObjectVisitorBase {
 public:
  virtual void Visit(T& object) = 0;
};

// The Accept of a class T (AcceptConst: T const): visits only a visitor of that class.
template <class T>
void AcceptIfVisitorOf(T& object, MyObjectVisitorBase& visitor) {
  if (auto* typed = dynamic_cast<MyObjectVisitorBaseT<T>*>(&visitor)) typed->Visit(object);
}

// Second base of objects that hold threads besides their main one; reached by a cross
// cast from MyObject.
class IInternalThreads {
 public:
  virtual ~IInternalThreads() = default;
  virtual unsigned GetInternalThreadCount() const = 0;
  // Empty when index is out of range.
  virtual KyvSoftware::optional<CEmbThread> GetInternalThreadAt(unsigned index) const = 0;
  // Replaces the thread and marks the object dirty; false when index is out of range.
  virtual bool SetInternalThreadAt(unsigned index, const CEmbThread& thread) = 0;
};

class MyObject {
 public:
  // Answers true only when it changed the points in place; the object then takes them
  // back and marks itself dirty.
  using EnumPointCallback = std::function<bool(const char* group, const EnumData&, MyObject*)>;
  using EnumPointCallbackRO = std::function<void(const char* group, const EnumData&, MyObject*)>;
  using ExposePropertiesCallback =
      std::function<ExposePropertiesResult(MyObject&, const ObjectTypes&)>;

  class IEnumData {
   public:
    virtual ~IEnumData() = default;
    virtual bool Enum(const char* group, const EnumData& data, MyObject* owner) = 0;
  };

  MyObject();
  // Copies are made by Clone, with a buffer, lock and dirty flag of their own.
  MyObject(const MyObject&) = delete;
  MyObject& operator=(const MyObject&) = delete;

  // ---- Point editing. Each answers whether it changed the object and marks it dirty
  // when it did; the base changes nothing.
  virtual bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds,
                                int count, EModifyPointGroupOperation operation);
  virtual bool DeletePointGroup(const char* group);
  virtual bool DeletePoint(const char* point);
  virtual bool InsertPoint(const char* point, PointI p, CurvePointType kind,
                           EInsertPointMode mode);
  virtual void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                        const EnumPointParameters& parameters);
  // Every point whose whole name equals the given one, in enumeration order; empty when
  // none does (a null name matches nothing).
  virtual KyvSoftware::optional<std::vector<Point_OptType_MyObjectPtr>> GetPoint(
      const char* point, const EnumPointParameters& parameters) const;
  // Calls the callback once for each point group whose name the filter selects; a null or
  // empty filter selects every group. The base has no groups.
  virtual void EnumPointData(EnumPointCallback callback, const char* group,
                             const EnumPointParameters& parameters);
  // Derived classes overriding the virtual form bring these in with a using-declaration.
  void EnumPointData(IEnumData& receiver, const char* group,
                     const EnumPointParameters& parameters);
  // Never marks the object dirty.
  void EnumPointDataRO(EnumPointCallbackRO callback, const char* group,
                       const EnumPointParameters& parameters) const;
  // The groups offered for editing, each with a small capability value.
  virtual std::vector<std::pair<int, std::string>> ExposedPoints() const = 0;

  // ---- Class operations
  // A new object of the same class with default settings.
  virtual std::unique_ptr<MyObject> Create() const = 0;
  // Copies settings, not points, when source is of a compatible class.
  virtual void CopyProperties(const MyObject* source) = 0;
  // A new object of the target type built from this one; null when not offered.
  virtual std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const = 0;
  virtual ObjectTypes ObjectName() const = 0;
  // ObjectType with kind 1.
  virtual ObjectTypes ObjectNameSubType() const;
  virtual MyObject* MainStitchingObject() { return this; }
  virtual const MyObject* MainStitchingObject() const { return this; }
  virtual unsigned ObjectSchema() const = 0;
  virtual std::unique_ptr<MyObject> Clone() const = 0;

  // ---- Record and key-value forms
  // The schema to write for the tuple's write version; empty: the current schema.
  virtual KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const = 0;
  // Writes the body when the archiver is storing, else reads it; a reader throws
  // CBaseArchiver::BadSchema for a schema it does not know.
  virtual void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) = 0;
  virtual void WriteKeyValue(IKeyValueTreeWriter& writer) const = 0;

  virtual ~MyObject();

  // The object's emboss lines, or null.
  virtual const Private::MyObjMultiLines* GetSelfEmboss() const { return nullptr; }
  virtual Private::MyObjMultiLines* GetSelfEmboss() { return nullptr; }
  // The first (last) stitching point or null; name, if given, receives its point name.
  virtual const PointI* GetFirstPoint(std::string* name) const = 0;
  virtual const PointI* GetLastPoint(std::string* name) const = 0;

  // ---- Stitch generation
  // Takes the object's lock and hands out its cache.
  virtual LockedStitchBuffer GetStitchBuffer() const;
  virtual void CreateStitches(ICreateStitchesContext& context) const = 0;
  // The part of generation that needs no context (nothing sewn before the object), made
  // ahead on any thread while the object is not changed; null when the object has none.
  virtual std::unique_ptr<PreparedStitches> PrepareStitches(double sx, double sy) const;
  // Generation that takes what PrepareStitches made for the context's scale, or null.
  virtual void CreateStitchesPrepared(ICreateStitchesContext& context, const PreparedStitches* prepared) const;
  virtual bool IsDirty() const { return m_dirty; }
  virtual void SetDirty(bool dirty) const { m_dirty = dirty; }

  // ---- Hooks
  virtual void Accept(MyObjectVisitorBase& visitor) = 0;
  virtual void AcceptConst(MyObjectVisitorBase& visitor) const = 0;
  // Offers the object (composites: their parts) to the callback. The keeper holds
  // temporary objects made for the callback's sake alive for the caller.
  virtual ExposePropertiesResult ExposeProperties(
      const ExposePropertiesCallback& callback,
      std::vector<std::shared_ptr<const MyObject>>& keeper);
  virtual SContinuousSatinBase* GetAsContinuousSatinBase() { return nullptr; }
  virtual SContinuousSatinLike* GetAsContinuousSatinLike() { return nullptr; }
  virtual const SContinuousSatinBase* GetAsContinuousSatinBase() const { return nullptr; }
  virtual const SContinuousSatinLike* GetAsContinuousSatinLike() const { return nullptr; }

  // Calls the callback with the object and its ObjectName; the dirty flag is untouched.
  static ExposePropertiesResult SelfExpose(MyObject& object,
                                           const ExposePropertiesCallback& callback);
  // The same with the object's effective type (a speciality fill shows ids 21 to 25).
  static ExposePropertiesResult SelfExposeAsSubType(MyObject& object,
                                                    const ExposePropertiesCallback& callback);
  // The display name of a type in the user's language.
  static std::string GetFilmstripName(ObjectTypes type, bool stripAmpersand);

 private:
  std::unique_ptr<IMyObjectStitchBuffer> m_stitchBuffer;
  mutable std::recursive_mutex m_lock;
  mutable bool m_dirty = true;
};

// A class with one type id and one current record schema.
template <ObjectTypes Type, unsigned Schema>
class MyObjectT : public MyObject {
 public:
  static constexpr ObjectTypes kObjectType = Type;
  static constexpr unsigned kSchema = Schema;

  ObjectTypes ObjectName() const override { return Type; }
  unsigned ObjectSchema() const override { return Schema; }
};

// Kind 0: the object's ObjectName. Kind 1: the type it stitches as (a column-satin
// composite its inner object, an area its line part, else its fill part, else 0). Kind 2:
// GetCategory(object, false). Any other kind: 0. This and GetCategory look into every
// object family, so they are defined in driver/ObjectCategory.cpp.
unsigned ObjectType(const MyObject& object, EObjectType kind);

// The category bits of GetCategory.
enum ObjectCategory : unsigned {
  kCategoryLine = 0x00000001,
  kCategorySatinLine = 0x00000002,
  kCategorySatinArea = 0x00000004,
  kCategoryFill = 0x00000008,
  kCategoryStitch = 0x00000010,
  kCategoryColourOrStop = 0x00000020,
  kCategoryApplique = 0x00000040,
  kCategoryContinuousColumn = 0x40000000,
  kCategoryComposite = 0x80000000,
};

// The category mask of an object; deep adds what the parts of a composite are.
unsigned GetCategory(const MyObject& object, bool deep);

// Rewrites the object's cached stitches so that consecutive plain stitches lie at most
// about needleLength apart. A length below 1 leaves the cache as it is.
void ApplyFeltingNeedleProcessing(const MyObject& object, int needleLength);

}  // namespace ShapeListObjects
