#pragma once
// Record iterators over the stores: First, then while !IsDone: CurrentItem, Next.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace KyvSoftware::Data {

// CurrentItem on an iterator that has no current record throws std::out_of_range with this.
inline constexpr const char* kNoCurrentRecord = "The table is empty or at EOF.";

// One condition of a record query: the column equals integerValue when isInteger is set,
// textValue otherwise. Values are bound to the query, never written into its text.
template <class ColumnOrder>
struct RecordFilter {
  ColumnOrder column{};
  bool isInteger = true;
  std::int64_t integerValue = 0;
  std::string textValue;
};

template <class Record>
class IRecordIterator {
 public:
  virtual ~IRecordIterator() = default;
  virtual void First() = 0;
  virtual bool IsDone() = 0;
  virtual void Next() = 0;
  // Throws std::out_of_range (kNoCurrentRecord) when done.
  virtual Record CurrentItem() = 0;
};

// The records of its sub-iterators one after the other, in the order they were added.
template <class Record>
class MultiIterator final : public IRecordIterator<Record> {
 public:
  // A null iterator is not added.
  void Add(std::shared_ptr<IRecordIterator<Record>> iterator) {
    if (iterator) m_iterators.push_back(std::move(iterator));
  }
  std::size_t Count() const { return m_iterators.size(); }

  void First() override {
    for (auto& iterator : m_iterators) iterator->First();
    m_current = 0;
  }

  // Moves past exhausted sub-iterators.
  bool IsDone() override {
    for (; m_current < m_iterators.size(); ++m_current) {
      if (!m_iterators[m_current]->IsDone()) return false;
    }
    return true;
  }

  void Next() override {
    if (m_current >= m_iterators.size()) return;
    IRecordIterator<Record>& current = *m_iterators[m_current];
    if (!current.IsDone()) {
      current.Next();
      if (!current.IsDone()) return;
    }
    // The next sub-iterator with records is already on its first one.
    for (++m_current; m_current < m_iterators.size(); ++m_current) {
      if (!m_iterators[m_current]->IsDone()) return;
    }
  }

  Record CurrentItem() override {
    if (IsDone()) throw std::out_of_range(kNoCurrentRecord);
    return m_iterators[m_current]->CurrentItem();
  }

 private:
  std::vector<std::shared_ptr<IRecordIterator<Record>>> m_iterators;
  std::uint64_t m_current = 0;
};

}  // namespace KyvSoftware::Data
