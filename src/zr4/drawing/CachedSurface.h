#pragma once
// A prepared drawing surface of the applique and bead rendering. The design model only
// stores, copies and drops these; what they hold belongs to the rendering.
namespace KyvSoftware::Zr4::Graphics {

class ICachedSurface {
 public:
  virtual ~ICachedSurface() = default;
};

}  // namespace KyvSoftware::Zr4::Graphics
