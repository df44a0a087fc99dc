#pragma once
// The decimal point of the user's locale, for the lengths the interface shows and reads.
// The process's numeric locale stays "C" for the drawing code's writers, so the interface
// asks this instead. Main thread only.
#include <functional>
#include <string>

namespace Runtime {

// '.' until the platform installs its provider.
wchar_t UserDecimalPoint();
// An empty provider puts '.' back.
void SetUserDecimalPointProvider(std::function<wchar_t()> provider);
// A locale's decimal separator when it is exactly one character, else '.'.
wchar_t DecimalPointFromSeparator(const std::u16string& separator);
// The point as UTF-8.
std::string DecimalPointText(wchar_t point);

}  // namespace Runtime
