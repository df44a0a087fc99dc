#pragma once
// Root of a float function by bisection, with a memo so that each argument is
// evaluated once. The predicates see (interval width, value at the midpoint).
#include <functional>
#include <map>

namespace KyvSoftware::Maths {

// Memo of a function of one argument, keyed by the exact argument.
template <class T>
class FCacher {
 public:
  FCacher() = default;
  explicit FCacher(std::function<T(T)> fn) : m_fn(std::move(fn)) {}

  // 0 without storing when there is no function. A NaN argument is evaluated every
  // time: it has no place in the ordering of the memo.
  T get(T x);

 private:
  std::map<T, T> m_values;
  std::function<T(T)> m_fn;
};

extern template class FCacher<float>;

struct RootByBisection {
  bool found;
  float root;
  float value;          // of the function at root
  unsigned iterations;  // the iteration at which root was taken, from 1
  bool converged;       // false: the best candidate handed back after the last iteration
};

// Bisects [lo, hi] for at most maxIterations iterations, keeping the half whose ends
// differ in sign (-1, 0 or +1). Returns the first midpoint that isDone accepts; else the
// midpoint of smallest |f| that isBetter accepted (isBetter may be empty); else not
// found. With maxIterations 0 nothing is evaluated. An empty isDone throws
// std::bad_function_call when first asked.
RootByBisection FindRootByBisectionMethod(std::function<float(float)> f, float lo, float hi,
                                          unsigned maxIterations,
                                          const std::function<bool(float, float)>& isDone,
                                          const std::function<bool(float, float)>& isBetter);

}  // namespace KyvSoftware::Maths
