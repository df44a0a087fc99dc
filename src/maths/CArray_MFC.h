#pragma once
// Growable array over a std::vector. The vector is the first member and public: some
// callers write straight through its data() after sizing the array with SetSize.
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace KyvSoftware {

template <class T>
class CArray_MFC {
 public:
  std::vector<T> vec;

  // New elements are value-initialised; surplus ones are dropped.
  void SetSize(std::size_t count) { vec.resize(count); }
  std::size_t size() const { return vec.size(); }

  T& operator[](std::size_t index) { return vec[index]; }
  const T& operator[](std::size_t index) const { return vec[index]; }

  void push_back(const T& value) { vec.push_back(value); }

  // Index-based, as the index lists use them; an index past the end throws.
  void insert(std::size_t index, const T& value) {
    if (index > vec.size()) throw std::out_of_range("CArray_MFC::insert: index past the end");
    vec.insert(vec.begin() + static_cast<std::ptrdiff_t>(index), value);
  }
  void erase(std::size_t index) {
    if (index >= vec.size()) throw std::out_of_range("CArray_MFC::erase: index past the end");
    vec.erase(vec.begin() + static_cast<std::ptrdiff_t>(index));
  }
  void clear() { vec.clear(); }

  T* data() { return vec.data(); }
  const T* data() const { return vec.data(); }
};

}  // namespace KyvSoftware
