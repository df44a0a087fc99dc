/*
 * Pins down the conversions between UTF-8, UTF-16, code points and Windows-1252, above all for
 * malformed input, which is decoded, replaced or dropped but never reported as an error. Tables of
 * small cases fix the rules for each function. The one-pass conversions are then compared, over
 * generated corpora, with slower reference versions built from ExpandUtf8, MakeUtf16, ExpandUtf16
 * and AppendUtf8. Those building blocks therefore need their own tables to pass before a
 * comparison means anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fundamentals/TextEncoding.h"

namespace text_encoding_test {

using namespace KyvSoftware;

namespace {

std::u32string Decode(const std::string& bytes) { return ExpandUtf8<char32_t>(bytes); }

std::string Hex(const std::string& bytes) {
  std::string out;
  // Room for two hex digits, the space and the terminating zero.
  char buf[4];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  return out;
}

}  // namespace

TEST(ExpandUtf8, DecodesValidAndInvalidSequences) {
  struct Case {
    std::string bytes;
    std::u32string codePoints;
  };
  // The decoder trusts the lead byte for the length and masks what follows. For C3 41 that is (3
  // << 6) | (0x41 & 0x3F) = 0xC1, and F7 BF BF BF gives 0x1FFFFF, beyond Unicode, which callers
  // have to expect.
  const std::vector<Case> cases = {
      {"A\xC3\xA9", U"A\u00E9"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\x93", std::u32string(1, 0x93)},           // stray continuation byte as Latin-1
      {"\xC3\x41", U"\u00C1"},                     // second byte taken unchecked
      {std::string("\xC0\x80", 2), std::u32string(1, 0)},  // overlong NUL stands
      {"\xFF" "a", std::u32string{0xFF, U'a'}},
      {"\xED\xA0\xBD", std::u32string(1, 0xD83D)},  // encoded surrogate stands
      {"\xF7\xBF\xBF\xBF", std::u32string(1, 0x1FFFFF)},
      // Sequences cut off by the end of the text yield nothing and read nothing more.
      {"ab\xE2\x82", U"ab"},
      {"\xF0\x9F\x98", U""},
      {"x\xC3", U"x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.codePoints) << Hex(c.bytes);
  }
}

TEST(ExpandUtf8, SourceTypeMayBeSpelledOut) {
  EXPECT_EQ((ExpandUtf8<char32_t, char>("\xE2\x82\xAC")), U"\u20AC");
  EXPECT_EQ(ExpandUtf8<wchar_t>("a\xC3\xA9"), L"a\u00E9");  // a C text converts to bytes
}

TEST(ExpandUtf8, TruncatedSequenceDoesNotReadPastTheText) {
  // The lead byte sits at the end of a view into a larger buffer whose next bytes are
  // valid continuations: they must not be consumed.
  const std::string buffer = "q\xF0\x9F\x98\x80";
  const std::string view = buffer.substr(0, 2);
  // F0 announces three more bytes, but the text ends right after it, so only the q comes out.
  EXPECT_EQ(Decode(view), U"q");
}

TEST(AppendUtf8, EncodesEveryLength) {
  struct Case {
    unsigned int codePoint;
    std::string bytes;
  };
  // The rows sit on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
  // and 0x10000.
  const std::vector<Case> cases = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD800, "\xED\xA0\x80"},  // surrogates encode like any other
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x110000, "\xEF\xBF\xBD"},  // past Unicode: the replacement character
      {0xFFFFFFFF, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    // Text already in the string shows that the function appends and does not overwrite.
    std::string out = "#";
    AppendUtf8(c.codePoint, out);
    EXPECT_EQ(out, "#" + c.bytes) << std::hex << c.codePoint;
  }
  std::string nul;
  AppendUtf8(0, nul);
  // Built by count, because a plain "\0" literal would compare as an empty string.
  EXPECT_EQ(nul, std::string(1, '\0'));
}

TEST(Utf8ToUtf16, SplitsAstralCharactersIntoSurrogates) {
  // The wide string holds UTF-16 units even where wchar_t is wider. 0x1F600 - 0x10000 = 0xF600;
  // its upper ten bits 0x3D give 0xD83D, its lower ten bits 0x200 give 0xDE00.
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), (std::wstring{0xD83D, 0xDE00}));
  EXPECT_EQ(Utf8ToUtf16(std::string("a\xC3\xA9\xE2\x82\xAC")), (std::wstring{L'a', 0xE9, 0x20AC}));
  EXPECT_EQ(Utf8ToUtf16(static_cast<const char*>(nullptr)), L"");
  EXPECT_EQ(Utf8ToUtf16(""), L"");
}

TEST(Utf16ToUtf8, AcceptsSurrogatePairsAndWholeCodePoints) {
  const std::string smiley = "\xF0\x9F\x98\x80";
  EXPECT_EQ(Utf16ToUtf8(std::wstring{0xD83D, 0xDE00}), smiley);
  EXPECT_EQ(Utf16ToUtf8(std::wstring{0x1F600}), smiley);
  // Four bytes from one unit, then units of three bytes each: more than three a unit.
  EXPECT_EQ(Utf16ToUtf8(std::wstring{0x1F600, 0x20AC, 0x20AC}), smiley + "\xE2\x82\xAC\xE2\x82\xAC");
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC")),
            "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
  // The string overload stops at the first zero element.
  EXPECT_EQ(Utf16ToUtf8(std::wstring{L'a', 0, L'b'}), "a");
  EXPECT_EQ(Utf16ToUtf8(static_cast<const wchar_t*>(nullptr)), "");
}

TEST(ExpandUtf16, PairsOrDropsSurrogates) {
  struct Case {
    std::wstring units;
    CodePointString codePoints;
  };
  // A surrogate that is the whole text stays, while in these rows an unpaired one next to other
  // units is dropped. The pair DBFF DFFF gives 0x10000 + (0x3FF << 10) + 0x3FF = 0x10FFFF.
  const std::vector<Case> cases = {
      {{0xD83D}, {0xD83D}},                      // a lone unit stays
      {{0xDE00}, {0xDE00}},
      {{0xD83D, L'A'}, {L'A'}},                  // unpaired high surrogate dropped
      {{L'A', 0xDE00}, {L'A'}},                  // low surrogate after a non-high dropped
      {{0xD83D, 0xDE00, 0xDE00}, {0x1F600}},     // second low follows a low
      {{0xDBFF, 0xDFFF, L'z'}, {0x10FFFF, L'z'}},
      {{0x1F600, L'b'}, {0x1F600, L'b'}},        // whole code points pass
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandUtf16(c.units.c_str()), c.codePoints) << c.units.size() << " units";
  }
}

TEST(MakeUtf16, WritesSurrogatePairsAboveTheBasicPlane) {
  // The ends of the surrogate range: 0x10000 has offset 0 and gives D800 DC00, 0x10FFFF has offset
  // 0xFFFFF and gives DBFF DFFF.
  EXPECT_EQ(MakeUtf16(CodePointString{0x41, 0xFFFF, 0x10000, 0x10FFFF}),
            (Utf16String{0x41, 0xFFFF, 0xD800, 0xDC00, 0xDBFF, 0xDFFF}));
  EXPECT_EQ(MakeUtf16(std::wstring{0x1F600}), (Utf16String{0xD83D, 0xDE00}));
  // A value past 0x10FFFF has no surrogate pair and becomes the replacement character.
  EXPECT_EQ(MakeUtf16(CodePointString{0x200000}), (Utf16String{0xFFFD}));
}

TEST(Utf8RoundTripProcessor, AppendsALineFeedUnlessTheTextEndsALine) {
  // Edits the decoded code points in place; the processor encodes the result again. An empty text
  // is left empty.
  const auto endLine = [](std::u32string& text) {
    if (text.empty()) return;
    const char32_t last = text.back();
    for (char32_t breaker : U"\n\v\f\r\u0085\u2028\u2029") {
      // The loop over the literal also visits its terminating zero. Without the test for 0, a text
      // ending in U+0000 would count as ending a line.
      if (breaker != 0 && last == breaker) return;
    }
    text.push_back(U'\n');
  };
  EXPECT_EQ(Utf8RoundTripProcessor("Caf\xC3\xA9", endLine), "Caf\xC3\xA9\n");
  EXPECT_EQ(Utf8RoundTripProcessor("x\xE2\x80\xA8", endLine), "x\xE2\x80\xA8");
  EXPECT_EQ(Utf8RoundTripProcessor("", endLine), "");
}

TEST(Win1252, MapsTheHighControlRange) {
  EXPECT_EQ(Win1252ToUtf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(Win1252ToUtf8("\x81"), "?");
  EXPECT_EQ(Win1252ToUtf8("\x8D\x8F\x90\x9D"), "????");
  // 9F maps to U+0178, written C5 B8, while E9 keeps its value as U+00E9, written C3 A9.
  EXPECT_EQ(Win1252ToUtf8("\x9F\xE9"), "\xC5\xB8\xC3\xA9");
  // All ASCII: an exact copy, zero bytes included.
  const std::string ascii("a\0b", 3);
  EXPECT_EQ(Win1252ToUtf8(ascii), ascii);
  // Otherwise the text ends at its first zero byte.
  EXPECT_EQ(Win1252ToUtf8(std::string("\x80\0b", 3)), "\xE2\x82\xAC");

  EXPECT_EQ(Win1252ToUnicode(nullptr), U"");
  EXPECT_EQ(Win1252ToUnicode<char32_t>("\x99 \xA0"), U"\u2122 \u00A0");
}

TEST(Win1252, EveryByteRoundTripsThroughUnicode) {
  // Starts at 1, since a zero byte would end the C text before its first character.
  for (int b = 1; b < 256; ++b) {
    const char text[2] = {static_cast<char>(b), 0};
    const std::u32string codePoints = Win1252ToUnicode(text);
    ASSERT_EQ(codePoints.size(), 1u);
    const bool unassigned = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    // With -1 the encoder drops what it cannot map, so a "?" here must come from the decoding
    // step, which already turned the unassigned byte into a question mark.
    const std::string back = UnicodeToWin1252(codePoints.c_str(), -1);
    EXPECT_EQ(back, unassigned ? "?" : std::string(1, static_cast<char>(b))) << b;
  }
}

TEST(UnicodeToWin1252, ReplacesOrDropsWhatTheCodePageLacks) {
  struct Case {
    std::u32string text;
    std::string with63;
    std::string dropped;
  };
  // 63 is the code of "?", and -1 asks for no replacement. A lone low surrogate vanishes even when
  // a replacement is given, whereas a pair makes one "?" and not two.
  const std::vector<Case> cases = {
      {U"\u20AC", "\x80", "\x80"},
      {U"\u0178\u00FF", "\x9F\xFF", "\x9F\xFF"},
      {U"a\u0085b", "a?b", "ab"},          // C1 control has no byte
      {U"\u4E2D", "?", ""},
      {std::u32string{0xD83D, 0xDE00}, "?", ""},  // a surrogate pair counts once
      {std::u32string{0xDE00}, "", ""},
      {U"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeToWin1252(c.text.c_str(), 63), c.with63) << c.text.size();
    EXPECT_EQ(UnicodeToWin1252(c.text.c_str(), -1), c.dropped) << c.text.size();
  }
  // 0x15F & 0xFF = 0x5F, the underscore.
  EXPECT_EQ(UnicodeToWin1252(U"\u4E2D", 0x15F), "_");  // low 8 bits of the replacement
  EXPECT_EQ(UnicodeToWin1252(static_cast<const char32_t*>(nullptr), 63), "");
}

// The conversions as first written (decode to code points, then encode one code point at a
// time), kept as the oracle for the one-pass conversions.
namespace reference {

std::wstring Utf8ToUtf16(const std::string& text) {
  const Utf16String units = MakeUtf16(ExpandUtf8<unsigned int>(text));
  std::wstring out;
  // Units are widened one by one and pairs stay split, as in the conversion under test.
  for (unsigned short u : units) out.push_back(static_cast<wchar_t>(u));
  return out;
}

std::string Utf16ToUtf8(const std::wstring& text) {
  std::string out;
  // Going through c_str() ends the text at its first zero element, as the tested string overload
  // does; the corpora contain such texts.
  for (unsigned int c : ExpandUtf16(text.c_str())) AppendUtf8(c, out);
  return out;
}

}  // namespace reference

namespace {

// Byte strings of every kind: valid text of all lengths, stray and cut-off sequences, long
// ASCII runs broken at every offset, lead bytes F5..FF.
std::vector<std::string> ByteCorpus() {
  std::vector<std::string> corpus = {"", "a", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xF0\x9F\x98\x80",
                                     "\xF7\xBF\xBF\xBF", "\xED\xA0\x80", "\xC0\x80", "abcdefgh\xC3\xA9"};
  // The fixed start value makes each run build the same strings, so a failure can be repeated.
  // Unsigned arithmetic lets the state wrap without undefined behaviour.
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  static const char* const pieces[] = {"a", "Stitch ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\xA7\xB5",
                                       "\x93", "\xFF", "\xC3", "\xE2\x82", "0123456789abcdef", "\0"};
  for (int i = 0; i < 400; ++i) {
    std::string s;
    const std::uint32_t count = next() % 40;
    for (std::uint32_t k = 0; k < count; ++k) {
      // About a third of the steps add an arbitrary byte, the others a piece from the list. A
      // cut-off piece can thus be followed by a byte that happens to continue it.
      if (next() % 3 == 0) {
        s.push_back(static_cast<char>(next() & 0xFF));
      } else {
        const char* piece = pieces[next() % std::size(pieces)];
        // strlen gives 0 for the piece that is a single zero byte, so its length is set to 1 by
        // hand.
        s.append(piece, *piece == 0 ? 1 : std::strlen(piece));
      }
    }
    corpus.push_back(s);
  }
  return corpus;
}

// Wide texts mixing whole code points, paired and stray surrogates and values past Unicode. The
// fixed row 0x10000, 0x800, 0x800 needs 4 + 3 + 3 = 10 bytes, more than three for each unit, which
// catches an output buffer sized too small.
std::vector<std::wstring> UnitCorpus() {
  std::vector<std::wstring> corpus = {L"",
                                      std::wstring{0xD800},
                                      std::wstring{0xDC00},
                                      std::wstring{0xD83D, 0xDE00},
                                      std::wstring{0xD83D, 0xD83D, 0xDE00},
                                      std::wstring{0xDE00, 0xD83D},
                                      std::wstring{0x1F600},
                                      std::wstring{0x10000, 0x800, 0x800},
                                      std::wstring{0x1F600, 0x1F600, 0xFFFF, 0xD83D, 0xDE00, 0xFFFF},
                                      std::wstring{0x110000, L'a'},
                                      std::wstring{static_cast<wchar_t>(-1)},
                                      std::wstring{L'a', 0, L'b'}};
  std::uint32_t state = 777;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  static const std::uint32_t ranges[][2] = {{0x20, 0x7F},     {0x80, 0x7FF},      {0x800, 0xD7FF},
                                            {0xD800, 0xDBFF}, {0xDC00, 0xDFFF},   {0xE000, 0xFFFF},
                                            {0x10000, 0x10FFFF}, {0x110000, 0x7FFFFFFF}};
  for (int i = 0; i < 400; ++i) {
    std::wstring s;
    const std::uint32_t count = next() % 40;
    for (std::uint32_t k = 0; k < count; ++k) {
      // Three draws in ten take the ASCII range at once and the rest choose among all eight, so
      // ASCII makes up about 39 percent and forms runs between the rarer units.
      const auto& range = ranges[next() % 10 < 3 ? 0 : next() % std::size(ranges)];
      // Both ends of a range belong to it, hence the + 1: 0xD800 to 0xDBFF holds 0x400 values.
      s.push_back(static_cast<wchar_t>(range[0] + next() % (range[1] - range[0] + 1)));
      // Now and then a value with the top bit set follows, negative where wchar_t is a signed
      // 32-bit type.
      if (next() % 50 == 0) s.push_back(static_cast<wchar_t>(0x80000000u + next()));
    }
    corpus.push_back(s);
  }
  return corpus;
}

}  // namespace

TEST(Utf8ToUtf16, MatchesTheCodePointRoute) {
  for (const std::string& text : ByteCorpus())
    EXPECT_EQ(Utf8ToUtf16(text), reference::Utf8ToUtf16(text)) << Hex(text);
}

TEST(Utf16ToUtf8, MatchesTheCodePointRoute) {
  for (const std::wstring& text : UnitCorpus()) {
    const std::string expected = reference::Utf16ToUtf8(text);
    EXPECT_EQ(Utf16ToUtf8(text), expected);
    // The pointer overload has to agree with the string overload, including the stop at a zero
    // element.
    EXPECT_EQ(Utf16ToUtf8(text.c_str()), expected);
  }
  // The second round feeds in units that come from decoded bytes, so astral characters arrive as
  // proper pairs among the odd values that malformed input leaves.
  for (const std::string& bytes : ByteCorpus()) {
    const std::wstring units = reference::Utf8ToUtf16(bytes);
    EXPECT_EQ(Utf16ToUtf8(units), reference::Utf16ToUtf8(units)) << Hex(bytes);
  }
}

}  // namespace text_encoding_test
