#include "draw/OutlinePath.h"

namespace KyvSoftware::RorodIdev {

void COutlinePath::MoveTo(PointD p) {
  m_contourStart = p;
  if (!m_elements.empty() && m_elements.back().type == EOutlineElement::Move) {
    m_elements.back().points[0] = p;
    return;
  }
  m_elements.push_back({EOutlineElement::Move, {p, p, p}});
}

void COutlinePath::LineTo(PointD p) { m_elements.push_back({EOutlineElement::Line, {p, p, p}}); }

void COutlinePath::CurveTo(PointD c1, PointD c2, PointD p) {
  m_elements.push_back({EOutlineElement::Cubic, {c1, c2, p}});
}

void COutlinePath::Close() {
  if (m_elements.empty() || m_elements.back().type == EOutlineElement::Close) return;
  m_elements.push_back({EOutlineElement::Close, {m_contourStart, m_contourStart, m_contourStart}});
}

PointD COutlinePath::CurrentPoint() const {
  if (m_elements.empty()) return {0, 0};
  const OutlineElement& last = m_elements.back();
  return last.type == EOutlineElement::Cubic ? last.points[2] : last.points[0];
}

void COutlinePath::Transform(double a, double b, double c, double d, double tx, double ty) {
  const auto map = [&](PointD& p) { p = {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; };
  for (OutlineElement& e : m_elements)
    for (PointD& p : e.points) map(p);
  map(m_contourStart);
}

}  // namespace KyvSoftware::RorodIdev
