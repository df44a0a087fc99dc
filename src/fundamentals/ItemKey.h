#pragma once
// One step of a lookup in a resource description: a member name, or an index that is
// looked up as the member keyed by its decimal text (how sequences are written).
#include <cstdint>
#include <string>

namespace KyvSoftware::Json {

class ItemKey {
 public:
  static constexpr std::int64_t kNoIndex = static_cast<std::int64_t>(0xBADCF00DBADCF00DULL);

  // Unassigned: empty name and no index.
  ItemKey() = default;
  explicit ItemKey(std::string name, std::int64_t index = kNoIndex)
      : m_name(std::move(name)), m_index(index) {}
  explicit ItemKey(const char* name) : m_name(name != nullptr ? name : "") {}
  explicit ItemKey(std::int64_t index) : m_index(index) {}

  bool IsAssigned() const { return !m_name.empty() || m_index != kNoIndex; }
  const std::string& name() const { return m_name; }
  std::int64_t index() const { return m_index; }

  // The name, else the decimal index; std::runtime_error "Using unassigned ItemKey value"
  // for an unassigned key.
  std::string str() const;

 private:
  std::string m_name;
  std::int64_t m_index = kNoIndex;
};

}  // namespace KyvSoftware::Json
