#pragma once
// The target the stitch drawer paints into: opaque and translucent boxes in design
// coordinates, and the mapping between design and bitmap coordinates.
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Zr4::Drawing {

// An opaque square of a thread: its centre in design coordinates and its colour bytes.
struct ThreadSquare {
  float x, y;
  unsigned c0, c1, c2;
};

class IDD3DRenderer {
 public:
  virtual ~IDD3DRenderer() = default;
  // An opaque box with top-left (x, y) and size w x h, colour bytes red, green, blue.
  virtual void operator()(float x, float y, float w, float h, unsigned c0, unsigned c1,
                          unsigned c2) = 0;
  // The same with an opacity of 0 ... 256.
  virtual void operator()(float x, float y, float w, float h, unsigned alpha, unsigned c0,
                          unsigned c1, unsigned c2) = 0;
  // Opaque squares of side size, each the box from its centre less half on: the same as
  // painting them one by one in order, which is what a renderer does by default.
  virtual void Squares(const ThreadSquare* squares, int count, float half, float size) {
    for (int i = 0; i < count; ++i) {
      const ThreadSquare& q = squares[i];
      (*this)(q.x - half, q.y - half, size, size, q.c0, q.c1, q.c2);
    }
  }
  virtual void Flush() = 0;
  // A renderer may fix the number of sections of a stitch: it then sets n and answers
  // true. By default the drawer decides.
  virtual bool CalculateNbOfSections(CommonTypes::PointI, CommonTypes::PointI, int&) {
    return false;
  }
  virtual void DocToBmp(float& x, float& y) const = 0;
  virtual void BmpToDoc(float& x, float& y) const = 0;
};

}  // namespace KyvSoftware::Zr4::Drawing
