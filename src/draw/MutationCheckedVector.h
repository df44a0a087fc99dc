#pragma once
// A vector that calls its on-mutation callback once before every change of its contents
// (the curves use it to drop their cached bounds). Reading never calls it, nor does
// reserving. The callback belongs to the vector for its whole life: assignment and swap
// move contents only. A change on a vector without a callback throws
// std::bad_function_call before anything changes.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace KyvSoftware::RorodIdev {

template <class T>
class MutationCheckedVector {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;
  using OnMutation = std::function<void(const MutationCheckedVector<T>*)>;

  MutationCheckedVector() = default;
  explicit MutationCheckedVector(OnMutation onMutation) : m_onMutation(std::move(onMutation)) {}
  MutationCheckedVector(const MutationCheckedVector&) = delete;

  // Contents only; the callback stays.
  MutationCheckedVector& operator=(const MutationCheckedVector& other) {
    if (this != &other) {
      Mutating();
      m_items = other.m_items;
    }
    return *this;
  }
  // Calls this callback, then other's, then takes other's elements, leaving it empty.
  MutationCheckedVector& operator=(MutationCheckedVector&& other) {
    Mutating();
    other.Mutating();
    if (this != &other) {
      m_items = std::move(other.m_items);
      other.m_items.clear();
    }
    return *this;
  }
  MutationCheckedVector& operator=(const std::vector<T>& items) {
    Mutating();
    m_items = items;
    return *this;
  }
  MutationCheckedVector& operator=(std::vector<T>&& items) {
    Mutating();
    m_items = std::move(items);
    return *this;
  }

  // Reading.
  size_type size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  size_type capacity() const { return m_items.capacity(); }
  const T& operator[](size_type i) const { return m_items[i]; }
  const T& at(size_type i) const { return m_items.at(i); }
  const T& front() const { return m_items.front(); }
  const T& back() const { return m_items.back(); }
  const T* data() const { return m_items.data(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }
  const_iterator cbegin() const { return m_items.cbegin(); }
  const_iterator cend() const { return m_items.cend(); }
  const std::vector<T>& items() const { return m_items; }

  void reserve(size_type n) { m_items.reserve(n); }

  // Changing: each calls the callback once first. Element access for writing counts as a
  // change, once per access.
  T& operator[](size_type i) {
    Mutating();
    return m_items[i];
  }
  T& at(size_type i) {
    Mutating();
    return m_items.at(i);
  }
  T* data() {
    Mutating();
    return m_items.data();
  }
  void push_back(const T& v) {
    Mutating();
    m_items.push_back(v);
  }
  void push_back(T&& v) {
    Mutating();
    m_items.push_back(std::move(v));
  }
  void pop_back() {
    Mutating();
    m_items.pop_back();
  }
  template <class It>
  void assign(It first, It last) {
    Mutating();
    m_items.assign(first, last);
  }
  void assign(size_type n, const T& v) {
    Mutating();
    m_items.assign(n, v);
  }
  void assign(std::initializer_list<T> items) {
    Mutating();
    m_items.assign(items);
  }
  void resize(size_type n) {
    Mutating();
    m_items.resize(n);
  }
  void resize(size_type n, const T& v) {
    Mutating();
    m_items.resize(n, v);
  }
  void clear() {
    Mutating();
    m_items.clear();
  }
  iterator insert(const_iterator pos, const T& v) {
    Mutating();
    return m_items.insert(pos, v);
  }
  template <class It>
  iterator insert(const_iterator pos, It first, It last) {
    Mutating();
    return m_items.insert(pos, first, last);
  }
  iterator erase(const_iterator pos) {
    Mutating();
    return m_items.erase(pos);
  }
  iterator erase(const_iterator first, const_iterator last) {
    Mutating();
    return m_items.erase(first, last);
  }
  // This callback, then other's; the elements are exchanged, the callbacks stay.
  void swap(MutationCheckedVector& other) {
    Mutating();
    other.Mutating();
    m_items.swap(other.m_items);
  }

 private:
  void Mutating() const { m_onMutation(this); }

  OnMutation m_onMutation;
  std::vector<T> m_items;
};

}  // namespace KyvSoftware::RorodIdev
