#pragma once
// The design express embroidery made from a drawing, and the result record around it.
#include <cstdint>
#include <memory>

#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::RorodIdev {

class IEmbroidery {
 public:
  virtual ~IEmbroidery() = default;
  // Read access to the made sub-design; callers clone it to keep it.
  virtual const Zr4::IEmbSubDesign& GetEmbroidery() const = 0;
};

class Embroidery : public IEmbroidery {
 public:
  // design must not be null.
  explicit Embroidery(std::unique_ptr<Zr4::IEmbSubDesign> design);
  const Zr4::IEmbSubDesign& GetEmbroidery() const override;

 private:
  std::unique_ptr<Zr4::IEmbSubDesign> m_design;
};

struct ExpressEmbroideryResult {
  // Null when the drawing gave no stitches.
  std::unique_ptr<IEmbroidery> embroidery;
  // Callers take true, or a null embroidery, as failure.
  bool failed = false;
  // Meaningful only when failed.
  std::int32_t errorCode = 0;
};

}  // namespace KyvSoftware::RorodIdev
