/*
 * Keeps one replaceable provider of the decimal point, asked afresh on each call, with '.' as the
 * fallback.
 */
#include "core/UserDecimalPoint.h"

#include "fundamentals/TextEncoding.h"

namespace Runtime {

namespace {

// A static inside the function is built at first use, so the provider can be set or asked even
// during static initialisation.
std::function<wchar_t()>& Provider() {
  static std::function<wchar_t()> provider;
  return provider;
}

}  // namespace

wchar_t UserDecimalPoint() {
  const std::function<wchar_t()>& provider = Provider();
  return provider ? provider() : L'.';
}

void SetUserDecimalPointProvider(std::function<wchar_t()> provider) { Provider() = std::move(provider); }

wchar_t DecimalPointFromSeparator(const std::u16string& separator) {
  // A surrogate is half a character.
  if (separator.size() != 1 || (separator[0] >= 0xD800 && separator[0] <= 0xDFFF)) return L'.';
  return static_cast<wchar_t>(separator[0]);
}

std::string DecimalPointText(wchar_t point) { return KyvSoftware::Utf16ToUtf8(std::wstring(1, point)); }

}  // namespace Runtime
