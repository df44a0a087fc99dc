#pragma once
// Orders design objects by the bytes of their settings: the record of a fresh object of
// the same effective type that received the object's settings, points left at their
// defaults. Objects with equal settings compare equal whatever their points.
#include <memory>

namespace ShapeListObjects {

class MyObject;

class IPropertyComparer {
 public:
  virtual ~IPropertyComparer() = default;
  // Lexicographic over unsigned bytes, a prefix before its continuations. A null object,
  // and one whose effective type the factory cannot create, has no bytes. The bytes of
  // an object are computed at its first comparison and kept by its address for the
  // comparer's life, so objects must not change or be freed while it is in use.
  virtual bool LessThan(const MyObject* a, const MyObject* b) = 0;
};

// Throws std::runtime_error when the type factory is not available.
std::unique_ptr<IPropertyComparer> MakePropertyComparer();

}  // namespace ShapeListObjects
