#pragma once
// The thread change: opens a colour block at its point with its thread.
#include <memory>
#include <string>

#include "designobjects/base/MyObject.h"
#include "designobjects/lineobjects/SinglePointObject.h"
#include "zr4/emb/ColourData.h"

namespace ShapeListObjects {

class SColourStitch : public SinglePointObjectT<eColourStitch, 3> {
 public:
  // The point (0, 0) and the default thread, Soldier Blue.
  SColourStitch();
  explicit SColourStitch(const PointI& point);
  SColourStitch(const PointI& point, const KyvSoftware::ColourData& colour);
  SColourStitch(const PointI& point, const CEmbThread& thread);
  ~SColourStitch() override;

  // Replaces the thread with the record converted; marks the object dirty.
  void SetColourData(const KyvSoftware::ColourData& colour);
  void GetColourData(KyvSoftware::ColourData& out) const;
  // Copies the thread in; the dirty flag is not changed.
  void SetEmbThread(const CEmbThread& thread);
  void GetEmbThread(CEmbThread& out) const;

  std::unique_ptr<MyObject> Create() const override;
  // A default object of the most derived class (Create) with this point and thread.
  std::unique_ptr<MyObject> Clone() const override;
  // Takes the thread of another colour object and marks this one dirty; anything else
  // changes nothing.
  void CopyProperties(const MyObject* source) override;
  // A colour change converts into nothing.
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;

  // Write version 1 asks for schema 2, where the thread is a classic thread record;
  // schema 3 holds a Zr4 thread chunk.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  // Starts the block afresh (the satin-pattern state is reset) with a colour change at
  // the scaled point.
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

 private:
  std::unique_ptr<CEmbThread> m_thread;  // never null
};

}  // namespace ShapeListObjects
