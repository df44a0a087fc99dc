#include "fundamentals/TextEncoding.h"

#include <cstring>
#include <cwchar>

namespace KyvSoftware {

namespace {

constexpr unsigned int kReplacementCharacter = 0xFFFD;
constexpr unsigned int kLastCodePoint = 0x10FFFF;

// Bytes 0x80..0x9F; the five bytes the code page leaves unassigned read as '?'.
constexpr unsigned int kWin1252High[32] = {
    0x20AC, 0x003F, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x003F, 0x017D, 0x003F,
    0x003F, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x003F, 0x017E, 0x0178};

unsigned int Win1252ByteToCodePoint(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kWin1252High[b - 0x80];
  return b;
}

// The byte of a code point of the 0x80..0x9F range, or -1. The table is searched in
// byte order; its '?' entries never match because '?' is handled before.
int Win1252ByteOfCodePoint(unsigned int c) {
  for (int i = 0; i < 32; ++i) {
    if (kWin1252High[i] == c && c != 0x003F) return 0x80 + i;
  }
  return -1;
}

// The length of the sequence a lead byte starts and its payload bits; false for a byte
// that starts none.
inline bool Utf8Lead(unsigned char b, std::size_t& n, unsigned int& value) {
  if ((b & 0xE0) == 0xC0) {
    n = 2;
    value = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3;
    value = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4;
    value = b & 0x07;
  } else {
    return false;
  }
  return true;
}

}  // namespace

template <class T, class Source>
std::basic_string<T> ExpandUtf8(const std::type_identity_t<std::basic_string<Source>>& text) {
  static_assert(std::is_same_v<Source, char>, "UTF-8 is read from bytes");
  std::basic_string<T> out;
  out.reserve(text.size());
  const std::size_t length = text.size();
  std::size_t p = 0;
  while (p < length) {
    const unsigned char b = static_cast<unsigned char>(text[p]);
    if (b < 0x80) {
      out.push_back(static_cast<T>(b));
      ++p;
      continue;
    }
    std::size_t n;
    unsigned int value;
    if (!Utf8Lead(b, n, value)) {
      // Continuation byte or F8..FF on its own: taken as Latin-1.
      out.push_back(static_cast<T>(b));
      ++p;
      continue;
    }
    if (n > length - p) break;  // cut off by the end of the text
    for (std::size_t i = 1; i < n; ++i) {
      value = (value << 6) | (static_cast<unsigned char>(text[p + i]) & 0x3F);
    }
    out.push_back(static_cast<T>(value));
    p += n;
  }
  return out;
}

template std::basic_string<unsigned int> ExpandUtf8<unsigned int, char>(const std::string&);
template std::basic_string<char32_t> ExpandUtf8<char32_t, char>(const std::string&);
template std::basic_string<wchar_t> ExpandUtf8<wchar_t, char>(const std::string&);

void AppendUtf8(unsigned int c, std::string& out) {
  if (c > kLastCodePoint) c = kReplacementCharacter;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c <= 0xFFFF) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

template <class T>
Utf16String MakeUtf16(const std::basic_string<T>& codePoints) {
  Utf16String out;
  out.reserve(codePoints.size());
  for (T element : codePoints) {
    unsigned int c = static_cast<unsigned int>(element);
    if (c > kLastCodePoint) c = kReplacementCharacter;
    if (c <= 0xFFFF) {
      out.push_back(static_cast<unsigned short>(c));
    } else {
      out.push_back(static_cast<unsigned short>(0xD7C0 + (c >> 10)));
      out.push_back(static_cast<unsigned short>(0xDC00 | (c & 0x3FF)));
    }
  }
  return out;
}

template Utf16String MakeUtf16<unsigned int>(const std::basic_string<unsigned int>&);
template Utf16String MakeUtf16<wchar_t>(const std::basic_string<wchar_t>&);

// One pass: units gather in a small buffer that goes into the result whole, so the result,
// reserved once (a byte gives at most one unit), is written once and never zeroed first;
// runs of ASCII go sixteen bytes at a time.
std::wstring Utf8ToUtf16(const std::string& text) {
  const std::size_t length = text.size();
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::wstring out;
  out.reserve(length);
  constexpr std::size_t kBuffer = 2048, kRoom = 16;  // room for one ASCII run
  wchar_t buffer[kBuffer];
  wchar_t* o = buffer;
  std::size_t p = 0;
  while (p < length) {
    if (o - buffer > static_cast<std::ptrdiff_t>(kBuffer - kRoom)) {
      out.append(buffer, static_cast<std::size_t>(o - buffer));
      o = buffer;
    }
    if (p + 16 <= length) {
      std::uint64_t words[2];
      std::memcpy(words, in + p, 16);
      if (((words[0] | words[1]) & 0x8080808080808080ull) == 0) {
        for (int i = 0; i < 16; ++i) o[i] = static_cast<wchar_t>(in[p + i]);
        o += 16;
        p += 16;
        continue;
      }
    }
    const unsigned char b = in[p];
    if (b < 0x80) {
      *o++ = static_cast<wchar_t>(b);
      ++p;
      continue;
    }
    std::size_t n;
    unsigned int value;
    if (!Utf8Lead(b, n, value)) {
      *o++ = static_cast<wchar_t>(b);
      ++p;
      continue;
    }
    if (n > length - p) break;  // cut off by the end of the text
    for (std::size_t i = 1; i < n; ++i) value = (value << 6) | (in[p + i] & 0x3F);
    p += n;
    if (value > kLastCodePoint) value = kReplacementCharacter;
    if (value <= 0xFFFF) {
      *o++ = static_cast<wchar_t>(value);
    } else {
      // Four bytes make two units: the result never outgrows the text.
      *o++ = static_cast<wchar_t>((0xD7C0 + (value >> 10)) & 0xFFFF);
      *o++ = static_cast<wchar_t>(0xDC00 | (value & 0x3FF));
    }
  }
  out.append(buffer, static_cast<std::size_t>(o - buffer));
  return out;
}

std::wstring Utf8ToUtf16(const char* text) {
  if (text == nullptr) return {};
  return Utf8ToUtf16(std::string(text));
}

CodePointString ExpandUtf16(const wchar_t* text) {
  CodePointString units;
  if (text == nullptr) return units;
  for (const wchar_t* p = text; *p != 0; ++p) units.push_back(static_cast<unsigned int>(*p));
  if (units.size() < 2) return units;

  CodePointString out;
  out.reserve(units.size());
  bool havePrevious = false;
  unsigned int previous = 0;
  for (unsigned int u : units) {
    const bool previousWasHigh = havePrevious && previous >= 0xD800 && previous <= 0xDBFF;
    if (u >= 0xD800 && u <= 0xDBFF) {
      // waits for its low half
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      if (previousWasHigh) out.push_back(0x10000 + (((previous << 10) & 0xFFC00) | (u & 0x3FF)));
    } else {
      out.push_back(u);
    }
    previous = u;
    havePrevious = true;
  }
  return out;
}

namespace {

// Units up to the first zero or the end, as ExpandUtf16 pairs them, encoded as AppendUtf8
// does, in one pass.
std::string Utf16UnitsToUtf8(const wchar_t* text, std::size_t size) {
  std::string out;
  auto unitAt = [text](std::size_t i) { return static_cast<unsigned int>(text[i]); };
  if (size == 0 || unitAt(0) == 0) return out;
  // A text of one unit keeps even a lone surrogate.
  if (size == 1 || unitAt(1) == 0) {
    AppendUtf8(unitAt(0), out);
    return out;
  }
  // Three bytes a unit is room enough for everything but whole code points past U+FFFF,
  // which make more room for themselves.
  out.resize(3 * size);
  char* o = out.data();
  char* end = o + out.size();
  const wchar_t* p = text;
  const wchar_t* const last = text + size;
  bool previousWasHigh = false;
  unsigned int high = 0;
  while (p < last) {
    unsigned int u = static_cast<unsigned int>(*p);
    // Runs of ASCII, the common case, in a loop of their own.
    if (u - 1 < 0x7F) {
      do {
        *o++ = static_cast<char>(u);
        if (++p == last) break;
        u = static_cast<unsigned int>(*p);
      } while (u - 1 < 0x7F);
      previousWasHigh = false;
      continue;
    }
    if (u == 0) break;
    ++p;
    if (u >= 0xD800 && u <= 0xDBFF) {
      previousWasHigh = true;  // waits for its low half
      high = u;
      continue;
    }
    unsigned int c = u;
    const bool paired = previousWasHigh;
    previousWasHigh = false;
    if (u >= 0xDC00 && u <= 0xDFFF) {
      if (!paired) continue;
      c = 0x10000 + (((high << 10) & 0xFFC00) | (u & 0x3FF));
    }
    if (c > kLastCodePoint) c = kReplacementCharacter;
    // Keep three bytes for every unit still to come, whatever this one takes.
    const std::size_t need = c < 0x800 ? 2 : c <= 0xFFFF ? 3 : 4;
    const std::size_t rest = 3 * static_cast<std::size_t>(last - p);
    if (static_cast<std::size_t>(end - o) < need + rest) {
      const std::size_t used = static_cast<std::size_t>(o - out.data());
      out.resize(used + need + rest);
      o = out.data() + used;
      end = out.data() + out.size();
    }
    if (c < 0x800) {
      o[0] = static_cast<char>(0xC0 | (c >> 6));
      o[1] = static_cast<char>(0x80 | (c & 0x3F));
      o += 2;
    } else if (c <= 0xFFFF) {
      o[0] = static_cast<char>(0xE0 | (c >> 12));
      o[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      o[2] = static_cast<char>(0x80 | (c & 0x3F));
      o += 3;
    } else {
      o[0] = static_cast<char>(0xF0 | (c >> 18));
      o[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      o[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      o[3] = static_cast<char>(0x80 | (c & 0x3F));
      o += 4;
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

}  // namespace

std::string Utf16ToUtf8(const wchar_t* text) {
  if (text == nullptr) return {};
  return Utf16UnitsToUtf8(text, std::wcslen(text));
}

// The conversion stops at the first zero unit, as the pointer form does.
std::string Utf16ToUtf8(const std::wstring& text) { return Utf16UnitsToUtf8(text.data(), text.size()); }

template <class T>
std::basic_string<T> Win1252ToUnicode(const char* text) {
  std::basic_string<T> out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != 0; ++p) {
    out.push_back(static_cast<T>(Win1252ByteToCodePoint(static_cast<unsigned char>(*p))));
  }
  return out;
}

template std::basic_string<char32_t> Win1252ToUnicode<char32_t>(const char*);

std::string Win1252ToUtf8(const std::string& text) {
  bool ascii = true;
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) & 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char32_t c : Win1252ToUnicode<char32_t>(text.c_str())) {
    AppendUtf8(static_cast<unsigned int>(c), out);
  }
  return out;
}

template <class T>
std::string UnicodeToWin1252(const T* text, int replacement) {
  std::string out;
  if (text == nullptr) return out;
  const bool drop = replacement == -1;
  const char replacementByte = static_cast<char>(replacement & 0xFF);
  for (const T* p = text; *p != 0; ++p) {
    const unsigned int c = static_cast<unsigned int>(*p);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<char>(c));
    } else if (c >= 0xD800 && c <= 0xDBFF) {
      if (!drop) out.push_back(replacementByte);
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      // the high half already stood for the pair
    } else {
      const int b = Win1252ByteOfCodePoint(c);
      if (b >= 0) {
        out.push_back(static_cast<char>(b));
      } else if (!drop) {
        out.push_back(replacementByte);
      }
    }
  }
  return out;
}

template std::string UnicodeToWin1252<char32_t>(const char32_t*, int);

}  // namespace KyvSoftware
