// Text conversion beside ICU's own converters, on mixed-script text of three sizes.
#include "fundamentals/TextEncoding.h"

#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include <string>

using namespace KyvSoftware;

namespace {

// Latin, Greek, CJK and a character beyond the basic plane, repeated to the size asked.
std::string MixedUtf8(size_t bytes)
{
    // One piece is 41 bytes of UTF-8 and 32 units of UTF-16, as the last character takes four
    // bytes and a surrogate pair.
    static const std::string piece = "Stitch length 2.5 mm, \xce\xb1\xce\xb2\xce\xb3 \xe5\x88\xba\xe7\xb9\x8d \xf0\x9f\xa7\xb5 ";
    std::string text;
    text.reserve(bytes + piece.size());
    // Whole pieces are added, so no multi-byte sequence is cut: asking for 1024 bytes gives 25
    // pieces, 1025 bytes.
    while (text.size() < bytes)
        text += piece;
    return text;
}

void Utf8ToUtf16Ours(benchmark::State& state)
{
    const std::string text = MixedUtf8(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Utf8ToUtf16(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void Utf8ToUtf16Icu(benchmark::State& state)
{
    const std::string text = MixedUtf8(size_t(state.range(0)));
    for (auto _ : state) {
        // UTF-16 never needs more units than UTF-8 has bytes, so this length suffices; allocating
        // and zero-filling it count in the timing.
        std::u16string out(text.size(), u'\0');
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8(out.data(), int32_t(out.size()), &length, text.data(), int32_t(text.size()), &status);
        out.resize(size_t(length));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void Utf16ToUtf8Ours(benchmark::State& state)
{
    const std::string utf8 = MixedUtf8(size_t(state.range(0)));
    // Converted ahead of the loop, so only the way back to UTF-8 is timed.
    const std::wstring text = Utf8ToUtf16(utf8);
    for (auto _ : state)
        benchmark::DoNotOptimize(Utf16ToUtf8(text));
    // Counts the UTF-8 size, not the wide input, so that rates compare across both directions.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}

void Utf16ToUtf8Icu(benchmark::State& state)
{
    const std::string utf8 = MixedUtf8(size_t(state.range(0)));
    std::u16string text(utf8.size(), u'\0');
    int32_t units = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(text.data(), int32_t(text.size()), &units, utf8.data(), int32_t(utf8.size()), &status);
    text.resize(size_t(units));
    for (auto _ : state) {
        // A unit needs at most three bytes, and a surrogate pair takes four for its two, so 32
        // units get room for 96 bytes and use 41.
        std::string out(text.size() * 3, '\0');
        int32_t length = 0;
        UErrorCode error = U_ZERO_ERROR;
        u_strToUTF8(out.data(), int32_t(out.size()), &length, text.data(), int32_t(text.size()), &error);
        out.resize(size_t(length));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}

}  // namespace

BENCHMARK(Utf8ToUtf16Ours)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 22)->Arg(12 << 20);
// ICU takes lengths as int32_t, so any size added here must stay within that range.
BENCHMARK(Utf8ToUtf16Icu)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 22)->Arg(12 << 20);
BENCHMARK(Utf16ToUtf8Ours)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 22);
BENCHMARK(Utf16ToUtf8Icu)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 22);
