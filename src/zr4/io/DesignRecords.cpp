/*
 * Deep copying of a sub-design record, whose uniquely owned parameters rule out a default copy.
 */
#include "zr4/io/DesignRecords.h"

namespace KyvSoftware::libZr4 {

SubDesign::SubDesign(const SubDesign& other)
    : Type(other.Type),
      GroupID(other.GroupID),
      notation(other.notation),
      ColourBlocks(other.ColourBlocks),
      Parameters(other.Parameters ? other.Parameters->Clone() : nullptr) {}

SubDesign& SubDesign::operator=(const SubDesign& other) {
  // The copy is complete before it is moved in, so a throwing clone leaves this record unchanged.
  if (this != &other) *this = SubDesign(other);
  return *this;
}

}  // namespace KyvSoftware::libZr4
