#pragma once
// Why an export object's last step failed, kept for its LastFailure: a step records the
// reason as it gives up and answers false or absent in the same statement.
#include <string>
#include <utility>

#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class ExportFailure {
 public:
  // Becomes an absent value of whatever optional the step answers.
  struct Absent {
    template <class T>
    operator optional<T>() const {
      return {};
    }
  };

  bool Fail(std::string reason) {
    m_reason = std::move(reason);
    return false;
  }
  Absent NoValue(std::string reason) {
    m_reason = std::move(reason);
    return {};
  }
  void Clear() { m_reason.clear(); }
  // Empty after a success.
  const std::string& Reason() const { return m_reason; }

 private:
  std::string m_reason;
};

}  // namespace KyvSoftware::RorodIdev
