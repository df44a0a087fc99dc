// SVG import of drawings whose fills take the non-zero rule, which the import turns into
// outlines that the drawing's even-odd filler fills the same: each beside its floor, the
// same file filled even-odd, which the import takes as it stands.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "draw/Node.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "vectors/SVGFillDrawings.h"
#include "vectors/SVGGroupStore.h"
#include "vectors/XmlReader.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

std::string Number(double v)
{
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// An icon of 24 user units: two squares that cross, beside discs and rings of arcs that
// cross nothing, some of them inside one another.
std::string Icon(int discs)
{
    std::string d = "M1 1h6v6H1zM4 4h6v6H4z";
    for (int i = 0; i < discs; ++i) {
        const double x = 12 + (i % 10) * 1.1, y = 1 + (i / 10) * 1.1, r = i % 3 == 0 ? 0.5 : 0.4;
        d += "M" + Number(x + r) + " " + Number(y) + "a" + Number(r) + " " + Number(r) + " 0 1 1 " + Number(-2 * r) +
             " 0a" + Number(r) + " " + Number(r) + " 0 1 1 " + Number(2 * r) + " 0z";
        if (i % 3 == 0)
            d += "M" + Number(x + 0.2) + " " + Number(y) + "a.2 .2 0 1 0 -.4 0a.2 .2 0 1 0 .4 0z";
    }
    return "<path d=\"" + d + "\"/>";
}

std::string TangledPolygon(int corners) { return "<polygon points=\"" + svg_fill_drawings::TangledPoints(corners) + "\"/>"; }

// A file of many such polygons of 600 corners, about 12 KB each.
std::string TangledPolygons(int polygons)
{
    std::string body;
    for (int i = 0; i < polygons; ++i)
        body += "<polygon points=\"" + svg_fill_drawings::TangledPoints(600, 12345 + std::uint32_t(i)) + "\"/>";
    return body;
}

std::string Bars(int bars) { return "<path d=\"" + svg_fill_drawings::Bars(bars) + "\"/>"; }

std::string Slivers(int slivers) { return "<path d=\"" + svg_fill_drawings::Slivers(slivers) + "\"/>"; }

std::string Document(const std::string& body, bool evenOdd)
{
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"") +
           (evenOdd ? " fill-rule=\"evenodd\"" : "") + ">" + body + "</svg>";
}

void Import(benchmark::State& state, const std::string& text)
{
    std::size_t sections = 0;
    for (auto _ : state) {
        std::unique_ptr<Xml::IXmlReader> xml;
        if (Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size()) != Xml::kXmlOk) {
            state.SkipWithError("not read");
            return;
        }
        CSVGReader reader;
        const std::unique_ptr<CNode> node = reader.ReadDocument(*xml, CurveType_Bezier, true);
        if (!node) {
            state.SkipWithError("nothing imported");
            return;
        }
        sections = 0;
        for (const CNode& n : NodeRangeC(*node))
            if (n.IsPathNode()) {
                const auto& path = dynamic_cast<const CPathBase&>(n);
                for (unsigned c = 0; c < path.GetCurveCount(); ++c)
                    sections += path.BreakupCurveAtIndex(c).size();
            }
        if (sections == 0)
            state.SkipWithError("no sections");
        benchmark::DoNotOptimize(node.get());
    }
    state.counters["sections"] = double(sections);
    state.counters["KB"] = double(text.size()) / 1000;
}

void IconNonZero(benchmark::State& state) { Import(state, Document(Icon(int(state.range(0))), false)); }
void IconEvenOdd(benchmark::State& state) { Import(state, Document(Icon(int(state.range(0))), true)); }
void TangledPolygonNonZero(benchmark::State& state)
{
    Import(state, Document(TangledPolygon(int(state.range(0))), false));
}
void TangledPolygonEvenOdd(benchmark::State& state)
{
    Import(state, Document(TangledPolygon(int(state.range(0))), true));
}
void TangledPolygonsNonZero(benchmark::State& state)
{
    Import(state, Document(TangledPolygons(int(state.range(0))), false));
}
void TangledPolygonsEvenOdd(benchmark::State& state)
{
    Import(state, Document(TangledPolygons(int(state.range(0))), true));
}
void BarsNonZero(benchmark::State& state) { Import(state, Document(Bars(int(state.range(0))), false)); }
void BarsEvenOdd(benchmark::State& state) { Import(state, Document(Bars(int(state.range(0))), true)); }
void SliversNonZero(benchmark::State& state) { Import(state, Document(Slivers(int(state.range(0))), false)); }
void SliversEvenOdd(benchmark::State& state) { Import(state, Document(Slivers(int(state.range(0))), true)); }

}  // namespace

BENCHMARK(IconNonZero)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(IconEvenOdd)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(TangledPolygonNonZero)->Arg(100)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(TangledPolygonEvenOdd)->Arg(100)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(TangledPolygonsNonZero)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(TangledPolygonsEvenOdd)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BarsNonZero)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BarsEvenOdd)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(SliversNonZero)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(SliversEvenOdd)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
