#pragma once
// English display names of design-object types for lists and panels, with or without
// the "&" that marks a menu accelerator letter.
#include <memory>
#include <string>

namespace ShapeListObjects {
// The type number every design object carries. Completed, with this underlying type,
// by the design-object library; names here need only the number.
enum ObjectTypes : int;
}  // namespace ShapeListObjects

namespace KyvSoftware::Localization {

class IEdoObjNames {
 public:
  virtual ~IEdoObjNames() = default;
  // "???" for a type outside 0..49. applique appends " Appliqué"; stripAmpersand
  // removes every "&".
  virtual std::string GetNameUtf8(ShapeListObjects::ObjectTypes type, bool applique,
                                  bool stripAmpersand) const = 0;
};

// The platform's names: the English ones.
std::unique_ptr<IEdoObjNames> MakeEdoObjNames_OS();
std::unique_ptr<IEdoObjNames> MakeEdoObjNames_English();

}  // namespace KyvSoftware::Localization
