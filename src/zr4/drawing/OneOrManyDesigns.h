#pragma once
// The input of the realistic rendering: one sub-design, or a list of them.
#include <memory>
#include <vector>

#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::Zr4 {

class COneOrManyDesigns {
 public:
  // One sub-design, not owned: it must outlive every list AsMany answers.
  COneOrManyDesigns(IEmbSubDesign& design) : m_one(&design) {}
  COneOrManyDesigns(std::vector<std::shared_ptr<IEmbSubDesign>> designs)
      : m_many(std::move(designs)) {}

  // The list; the single sub-design becomes a list of one pointer that does not own it.
  std::vector<std::shared_ptr<IEmbSubDesign>> AsMany() const {
    if (m_one == nullptr) return m_many;
    return {std::shared_ptr<IEmbSubDesign>(m_one, [](IEmbSubDesign*) {})};
  }

 private:
  IEmbSubDesign* m_one = nullptr;  // wins when set
  std::vector<std::shared_ptr<IEmbSubDesign>> m_many;
};

}  // namespace KyvSoftware::Zr4
