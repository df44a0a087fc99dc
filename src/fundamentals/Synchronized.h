#pragma once
// A value with the mutex that guards it. Users lock `mutex` around every access to
// `value`; the mutex is not recursive. The mutex is destroyed before the value.
#include <mutex>

namespace KyvSoftware {

template <class T>
struct Synchronized {
  T value{};
  std::mutex mutex;
};

}  // namespace KyvSoftware
