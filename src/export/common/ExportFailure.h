#pragma once
// Why an export object's last step failed, kept for its LastFailure: a step records the
// reason as it gives up and answers false or absent in the same statement.
#include <exception>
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
  // Runs step and answers what it answers, the reason cleared when that is a success;
  // whatever it throws becomes the reason after prefix and a false or absent answer, so
  // that no exception leaves an export object.
  template <class Step>
  auto Guard(const std::string& prefix, Step&& step) -> decltype(step()) {
    try {
      auto answer = step();
      if (answer) m_reason.clear();
      return answer;
    } catch (const std::exception& e) {
      m_reason = prefix + e.what();
    } catch (...) {
      m_reason = prefix + "an unexpected error occurred.";
    }
    return {};
  }
  void Clear() { m_reason.clear(); }
  // Empty after a success.
  const std::string& Reason() const { return m_reason; }

 private:
  std::string m_reason;
};

}  // namespace KyvSoftware::RorodIdev
