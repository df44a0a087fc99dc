#pragma once
// A forward reader over a sequence that may also replace the current item.
namespace KyvSoftware::Zr4 {

template <class T>
class IIterator {
 public:
  virtual ~IIterator() = default;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual void End() = 0;
  virtual bool IsDone() const = 0;
  virtual T GetCurrentItem() const = 0;
  virtual void SetCurrentItem(const T& item) = 0;
};

}  // namespace KyvSoftware::Zr4
