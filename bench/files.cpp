// Reading and writing what users keep in files: JSON settings and descriptions, drawing
// documents, and text turned into outlines, each at three sizes so that the growth shows.
// No library we link does the same work, so these stand without a floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/DocumentFile.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "draw/TextOutlines.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/JsonReader.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

// Resource descriptions in the reader's dialect (texts and objects only; numbers are
// quoted and sequences are objects keyed "0", "1", ...): names with escapes, sizes, tags.
std::string JsonText(std::size_t records)
{
    std::string text = "{\"records\": {";
    // The separator goes before each record but the first, so the object has no trailing comma.
    // The size fields come from remainders: record 401 gets "1.25" and "101.5".
    for (std::size_t i = 0; i < records; ++i) {
        if (i != 0)
            text += ",";
        const std::string n = std::to_string(i);
        // The doubled backslashes put the escapes themselves into the text, so the parser has to
        // decode them; a single one would leave only the finished character for it to copy.
        text += "\"" + n + "\": {\"name\": \"Design " + n + " \\u00e9t\\u00e9\", \"id\": \"" + n +
                "\", \"size\": {\"0\": \"" + std::to_string(i % 400) + ".25\", \"1\": \"" +
                std::to_string(i % 300) +
                ".5\"}, \"tags\": {\"0\": \"flowers\", \"1\": \"border\", \"2\": \"line\\tbreak\"}, "
                "\"enabled\": \"true\", \"colours\": {\"count\": \"7\", \"first\": \"#a0b0c0\"}}";
    }
    text += "}}";
    return text;
}

// The text is built once, outside the timed loop. Each pass parses it from the start and also
// destroys the result, so freeing the document is part of the time.
void JsonParse(benchmark::State& state)
{
    const std::string text = JsonText(std::size_t(state.range(0)));
    for (auto _ : state) {
        auto document = Json::Parse(text);
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// A drawing of closed curves of 24 points each, like a traced picture.
std::unique_ptr<CRoot> Drawing(std::size_t paths)
{
    auto root = std::make_unique<CRoot>();
    for (std::size_t i = 0; i < paths; ++i) {
        std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
        CommonTypes::PointF points[24];
        int corners[24];
        // Shapes stand 100 to a row, 30 units apart. The row comes from integer division before
        // the cast: path 250 is centred at (1500, 60). With radii of 12 at most, neighbours stay
        // clear of each other.
        const float cx = float(i % 100) * 30.0f, cy = float(i / 100) * 30.0f;
        for (int k = 0; k < 24; ++k) {
            const double angle = k * 6.283185307179586 / 24;
            // The radius cycles through 10, 11 and 12. As 24 divides by 3, the pattern runs on
            // unbroken from the last point to the first, which is not repeated.
            const float radius = 10.0f + float(k % 3);
            points[k] = {cx + radius * float(std::cos(angle)), cy + radius * float(std::sin(angle))};
            corners[k] = k % 4 == 0 ? 1 : 0;
        }
        path->AddCurve(points, corners, 24);
        path->SetName(L"shape " + std::to_wstring(i));
        root->ChildAdd(path);
    }
    return root;
}

// A true result from the save means failure and becomes an exception. The source holds only a
// pointer to the root, which must therefore live through the call; the bytes are returned by value
// because the stream ends here.
std::vector<std::uint8_t> SavedDrawing(const CRoot& root)
{
    Archivers::MemoryStreamRW<> stream;
    SaveLXFFSource source;
    source.root = &root;
    if (SaveLXFFV1(stream, source))
        throw std::runtime_error("drawing not written");
    return stream.Bytes();
}

void DrawingWrite(benchmark::State& state)
{
    const auto root = Drawing(std::size_t(state.range(0)));
    // Kept outside the loop because each saved copy dies with its pass; the rate takes the last
    // size for every pass.
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto saved = SavedDrawing(*root);
        bytes = saved.size();
        benchmark::DoNotOptimize(saved.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void DrawingRead(benchmark::State& state)
{
    // The temporary drawing lives until this statement ends, long enough to be saved, and neither
    // step is timed.
    const auto saved = SavedDrawing(*Drawing(std::size_t(state.range(0))));
    for (auto _ : state) {
        Archivers::MemoryStreamRW<> stream(saved);
        LoadLXFFResult result = LoadLXFF(stream, {});
        if (result.error.has_value() || !result.root)
            state.SkipWithError("drawing not read");
        benchmark::DoNotOptimize(result.root.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(saved.size()));
}

void TextToOutlines(benchmark::State& state)
{
    TextParams params;
    params.fontName = L"DejaVu Sans";
    params.pointSize = 36;
    // A hex escape takes in every hex digit after it, so a letter from a to f directly behind one
    // would change the character.
    static const std::wstring line = L"Quilted Roses & Ivy, 2.5 mm \x00e9t\x00e9 \x0394\x03a9\n";
    // Whole lines of 35 characters are added until the size is reached, so from an empty text 40
    // gives 70 characters and 400 gives 420. The rate below therefore counts the real length.
    while (params.text.size() < std::size_t(state.range(0)))
        params.text += line;
    for (auto _ : state) {
        auto group = CreateTextGroupWithKyvBezierPath(params, true);
        if (!group)
            state.SkipWithError("no font");
        benchmark::DoNotOptimize(group.get());
    }
    state.counters["chars/s"] = benchmark::Counter(double(params.text.size()) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(JsonParse)->Arg(100)->Arg(2000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawingWrite)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// The same sizes as for writing, so the two compare directly; 10,000 paths hold 240,000 points.
BENCHMARK(DrawingRead)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TextToOutlines)->Arg(40)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);
