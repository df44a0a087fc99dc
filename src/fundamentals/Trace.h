#pragma once
// Always-on diagnostic traces, one line each, to the system log and standard error.
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

namespace KyvSoftware::Debugging {

// Writes the text as one line; the text is never read as a format. A trailing newline
// of the text ends the line instead of adding an empty one.
void TraceAlways0(const char* text);

// printf-style trace of exactly four values; callers needing fewer pass zeros that the
// format does not consume. The result is cut at 2 * strlen(format) + 16383 characters.
template <class A, class B, class C, class D>
void TraceAlways(const char* format, A a, B b, C c, D d) {
  // Only values that pass through "..." unchanged in meaning.
  static_assert((std::is_arithmetic_v<A> || std::is_pointer_v<A>) &&
                    (std::is_arithmetic_v<B> || std::is_pointer_v<B>) &&
                    (std::is_arithmetic_v<C> || std::is_pointer_v<C>) &&
                    (std::is_arithmetic_v<D> || std::is_pointer_v<D>),
                "TraceAlways takes numbers and text pointers");
  if (format == nullptr) return;
  const std::size_t size = 2 * std::strlen(format) + 16385;
  std::vector<char> buffer(size, '\0');
  std::snprintf(buffer.data(), size - 1, format, a, b, c, d);
  TraceAlways0(buffer.data());
}

}  // namespace KyvSoftware::Debugging
