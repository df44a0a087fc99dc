#pragma once
// The element path that glyph outlines are collected in: moves, straight lines, cubic
// curves and closes, in double precision, y pointing up as in font outlines.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KyvSoftware::RorodIdev {

struct PointD {
  double x;
  double y;
  friend bool operator==(const PointD&, const PointD&) = default;
};

enum class EOutlineElement : std::uint8_t {
  Move = 0,   // points[0]
  Line = 1,   // points[0]
  Cubic = 2,  // control, control, end
  Close = 3,  // points[0] holds the start point of the contour it closes
};

struct OutlineElement {
  EOutlineElement type;
  std::array<PointD, 3> points;
};

class COutlinePath {
 public:
  // A move straight after a move replaces that move's point, so the pen placed before a
  // glyph and the glyph's first contour share one element.
  void MoveTo(PointD p);
  void LineTo(PointD p);
  void CurveTo(PointD c1, PointD c2, PointD p);
  // Ends the current contour; nothing happens on an empty path or after a close.
  void Close();

  // The end of the last element (a close's contour start); (0, 0) on an empty path.
  PointD CurrentPoint() const;
  std::size_t ElementCount() const { return m_elements.size(); }
  // Index must be below ElementCount().
  const OutlineElement& Element(std::size_t index) const { return m_elements[index]; }

  // x' = a x + c y + tx, y' = b x + d y + ty on every point.
  void Transform(double a, double b, double c, double d, double tx, double ty);

 private:
  std::vector<OutlineElement> m_elements;
  PointD m_contourStart{0, 0};
};

}  // namespace KyvSoftware::RorodIdev
