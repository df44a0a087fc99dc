#pragma once
// The design express embroidery made from a drawing, and the result record around it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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
  // Hands the sub-design over to a caller that would otherwise clone it and drop this
  // holder: the same design without a copy of its stitches. The holder is empty after.
  std::unique_ptr<Zr4::IEmbSubDesign> TakeEmbroidery();

 private:
  std::unique_ptr<Zr4::IEmbSubDesign> m_design;
};

// A layer whose picture held more colours than the area search takes, and how many threads
// the embroidery sews them in.
struct ExpressColourMerge {
  std::int32_t kind = 0;  // the layer's kind (area or line layer)
  std::size_t colours = 0;  // drawing colours painted in the layer
  std::size_t sewn = 0;
  friend bool operator==(const ExpressColourMerge&, const ExpressColourMerge&) = default;
};

struct ExpressEmbroideryResult {
  // Null when the drawing gave no stitches.
  std::unique_ptr<IEmbroidery> embroidery;
  // Callers take true, or a null embroidery, as failure.
  bool failed = false;
  // Meaningful only when failed.
  std::int32_t errorCode = 0;
  // The layers whose colours had to be joined, in layer order.
  std::vector<ExpressColourMerge> colourMerges;
};

}  // namespace KyvSoftware::RorodIdev
