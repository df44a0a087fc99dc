#pragma once
// The thread change: opens a colour block at its point with its thread. The point,
// record, key-value and stitching members come with the other stitch objects.
#include <memory>

#include "designobjects/MyObject.h"

namespace ShapeListObjects {

class SColourStitch : public MyObjectT<eColourStitch, 3> {
 public:
  // Soldier Blue until a thread is given.
  SColourStitch();

  // Copies the thread in; the dirty flag is not changed.
  void SetEmbThread(const CEmbThread& thread);
  void GetEmbThread(CEmbThread& out) const;

  PointI point{0, 0};

 private:
  std::unique_ptr<CEmbThread> m_thread;  // never null
};

}  // namespace ShapeListObjects
