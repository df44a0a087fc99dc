#pragma once
// A design object that wraps exactly one inner object and stands in for it: points,
// stitch cache, threads and dirty state are the inner object's. Abstract: the column-satin
// composite is the concrete one.
#include <memory>

#include "designobjects/base/MyObject.h"

namespace ShapeListObjects {

class SOneObjComposite : public MyObjectT<eOneObjComposite, 0>, public IInternalThreads {
 public:
  SOneObjComposite() = default;
  explicit SOneObjComposite(std::unique_ptr<MyObject> innerObject)
      : inner(std::move(innerObject)) {}

  // The inner object is dirty, or the composite's own flag is set.
  bool IsDirty() const override;
  // Sets the composite's own flag and the inner object's.
  void SetDirty(bool dirty) const override;
  // The inner object's cache and lock; the composite's own without an inner object.
  LockedStitchBuffer GetStitchBuffer() const override;
  // The inner object's generation, then each emboss line splitting everything it added.
  void CreateStitches(ICreateStitchesContext& context) const override;

  // Forwarded to the inner object; null without one.
  const PointI* GetFirstPoint(std::string* name) const override;
  const PointI* GetLastPoint(std::string* name) const override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned second) const override;
  const Private::MyObjMultiLines* GetSelfEmboss() const override;
  Private::MyObjMultiLines* GetSelfEmboss() override;

  // The inner object's answer; its 1 marks the composite dirty. 0 without an inner object.
  ExposePropertiesResult ExposeProperties(
      const ExposePropertiesCallback& callback,
      std::vector<std::shared_ptr<const MyObject>>& keeper) override;

  // The inner object's threads when it has any; none otherwise.
  unsigned GetInternalThreadCount() const override;
  KyvSoftware::optional<CEmbThread> GetInternalThreadAt(unsigned index) const override;
  bool SetInternalThreadAt(unsigned index, const CEmbThread& thread) override;

  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::unique_ptr<MyObject> inner;  // may be null
};

}  // namespace ShapeListObjects
