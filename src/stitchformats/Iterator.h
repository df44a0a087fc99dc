#pragma once
// Readers over the stitches of a classic design. IIterator<const T> only reads;
// IIterator<T> also replaces the current item, and passes wherever a reading one is asked.
namespace KyvSoftware {

template <class T>
class IIterator;

template <class T>
class IIterator<const T> {
 public:
  virtual ~IIterator() = default;
  virtual void First() = 0;
  // Never steps past the end.
  virtual void Next() = 0;
  virtual bool IsDone() const = 0;
  // Throws std::out_of_range when done.
  virtual T GetCurrentItem() const = 0;
  // Lets go of the sequence: the reader is done from then on, First included.
  virtual void Release() = 0;
};

template <class T>
class IIterator : public IIterator<const T> {
 public:
  // Throws std::out_of_range when done.
  virtual void SetCurrentItem(const T& item) = 0;
};

}  // namespace KyvSoftware
