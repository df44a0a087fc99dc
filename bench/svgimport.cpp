// SVG import of drawings whose fills take the non-zero rule, which the import turns into
// outlines that the drawing's even-odd filler fills the same: each beside its floor, the
// same file filled even-odd, which the import takes as it stands.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/Node.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "vectors/SVGFillDrawings.h"
#include "vectors/SVGGroupStore.h"
#include "vectors/SVGViewportDrawings.h"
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

std::string BarCrossedByBars(int bars) { return "<path d=\"" + svg_fill_drawings::BarCrossedByBars(bars) + "\"/>"; }
std::string BarCrossedByBarsTurned(int bars)
{
    return "<path d=\"" + svg_fill_drawings::BarCrossedByBarsTurned(bars) + "\"/>";
}

// Icons of curved rings that cross, each as one path in 24 user units: discs in a row,
// a chain of rings with holes, a heart of two discs and a square on its corner, a speech
// bubble of a rounded box and its tail, a flower of six discs round a seventh.
const char* const kCurvedIcons[] = {
    "M2 12a5 5 0 1 0 10 0a5 5 0 1 0-10 0zM8 12a5 5 0 1 0 10 0a5 5 0 1 0-10 0zM14 12a4 4 0 1 0 8 0a4 4 0 1 0-8 0z",
    "M1 12a5 5 0 1 0 10 0a5 5 0 1 0-10 0zM3 12a3 3 0 1 1 6 0a3 3 0 1 1-6 0zM7 12a5 5 0 1 0 10 0a5 5 0 1 0-10 0z"
    "M9 12a3 3 0 1 1 6 0a3 3 0 1 1-6 0zM13 12a5 5 0 1 0 10 0a5 5 0 1 0-10 0zM15 12a3 3 0 1 1 6 0a3 3 0 1 1-6 0z",
    "M12 21L19.5 13.5L12 6L4.5 13.5zM3 9.5a4.5 4.5 0 1 0 9 0a4.5 4.5 0 1 0-9 0zM12 9.5a4.5 4.5 0 1 0 9 0a4.5 4.5 0 1 0-9 0z",
    "M6 3h12a4 4 0 0 1 4 4v6a4 4 0 0 1-4 4H6a4 4 0 0 1-4-4V7a4 4 0 0 1 4-4zM12 15C11 19 8 21 3 22C5 20 7 18 7 14z",
    "M9 12a3 3 0 1 0 6 0a3 3 0 1 0-6 0zM9.5 8a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0z"
    "M9.5 16a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0zM6.04 10a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0z"
    "M12.96 10a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0zM6.04 14a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0z"
    "M12.96 14a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0z",
};

std::string CurvedIcon(int which) { return std::string("<path d=\"") + kCurvedIcons[which] + "\"/>"; }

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
void BarCrossedNonZero(benchmark::State& state) { Import(state, Document(BarCrossedByBars(int(state.range(0))), false)); }
void BarCrossedEvenOdd(benchmark::State& state) { Import(state, Document(BarCrossedByBars(int(state.range(0))), true)); }
void BarCrossedThreeNonZero(benchmark::State& state)
{
    const std::string bar = BarCrossedByBars(int(state.range(0)));
    Import(state, Document(bar + bar + bar, false));
}
void BarCrossedTurnedNonZero(benchmark::State& state)
{
    Import(state, Document(BarCrossedByBarsTurned(int(state.range(0))), false));
}
void CurvedIconNonZero(benchmark::State& state) { Import(state, Document(CurvedIcon(int(state.range(0))), false)); }
void CurvedIconEvenOdd(benchmark::State& state) { Import(state, Document(CurvedIcon(int(state.range(0))), true)); }
void SliversNonZero(benchmark::State& state) { Import(state, Document(Slivers(int(state.range(0))), false)); }
void SliversEvenOdd(benchmark::State& state) { Import(state, Document(Slivers(int(state.range(0))), true)); }

}  // namespace

// A path used many times inside a nested svg whose edge it crosses, cut there in each copy
// until the cut's work bound is spent; beside it the same drawing with the overflow shown,
// which cuts nothing. Timed: the reading alone, in either path kind; the counters, of one
// reading, tell what was made and whether the bound left copies whole.
namespace {

std::unique_ptr<CNode> Read(const std::string& text, CurveType type, CSVGReader& reader)
{
    std::unique_ptr<Xml::IXmlReader> xml;
    if (Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size()) != Xml::kXmlOk)
        return nullptr;
    return reader.ReadDocument(*xml, type, true);
}

void CutInViewport(benchmark::State& state, const std::string& text, CurveType type)
{
    CSVGReader first;
    const std::unique_ptr<CNode> node = Read(text, type, first);
    if (!node) {
        state.SkipWithError("nothing imported");
        return;
    }
    std::size_t paths = 0, sections = 0;
    for (const CNode& n : NodeRangeC(*node))
        if (n.IsPathNode()) {
            const auto& path = dynamic_cast<const CPathBase&>(n);
            ++paths;
            for (unsigned c = 0; c < path.GetCurveCount(); ++c)
                sections += path.BreakupCurveAtIndex(c).size();
        }
    if (sections == 0) {
        state.SkipWithError("no sections");
        return;
    }
    for (auto _ : state) {
        CSVGReader reader;
        benchmark::DoNotOptimize(Read(text, type, reader).get());
    }
    const auto& skipped = first.skippedValues;
    state.counters["paths"] = double(paths);
    state.counters["sections"] = double(sections);
    state.counters["drawn whole"] =
        std::find(skipped.begin(), skipped.end(), kViewportClipDropped) != skipped.end() ? 1 : 0;
    state.counters["KB"] = double(text.size()) / 1000;
}

void CubicsCutBezier(benchmark::State& state)
{
    CutInViewport(state,
                  svg_viewport_drawings::UsedInViewport(svg_viewport_drawings::RandomCubics(200), int(state.range(0))),
                  CurveType_Bezier);
}
void CubicsVisibleBezier(benchmark::State& state)
{
    CutInViewport(state,
                  svg_viewport_drawings::UsedInViewport(svg_viewport_drawings::RandomCubics(200), int(state.range(0)), true),
                  CurveType_Bezier);
}
void CubicsCutCornerCurve(benchmark::State& state)
{
    CutInViewport(state,
                  svg_viewport_drawings::UsedInViewport(svg_viewport_drawings::RandomCubics(200), int(state.range(0))),
                  CurveType_CornerCurve);
}
void CubicsVisibleCornerCurve(benchmark::State& state)
{
    CutInViewport(state,
                  svg_viewport_drawings::UsedInViewport(svg_viewport_drawings::RandomCubics(200), int(state.range(0)), true),
                  CurveType_CornerCurve);
}
void WaveCutCornerCurve(benchmark::State& state)
{
    CutInViewport(state, svg_viewport_drawings::UsedInViewport(svg_viewport_drawings::Wave(100), int(state.range(0))),
                  CurveType_CornerCurve);
}
void WaveCutBezier(benchmark::State& state)
{
    CutInViewport(state, svg_viewport_drawings::UsedInViewport(svg_viewport_drawings::Wave(100), int(state.range(0))),
                  CurveType_Bezier);
}

void SquaresCutBezier(benchmark::State& state)
{
    CutInViewport(state, svg_viewport_drawings::SquaresAcrossTheTop(int(state.range(0))), CurveType_Bezier);
}
void SquaresVisibleBezier(benchmark::State& state)
{
    CutInViewport(state, svg_viewport_drawings::SquaresAcrossTheTop(int(state.range(0)), true), CurveType_Bezier);
}

}  // namespace

BENCHMARK(CubicsCutBezier)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(CubicsVisibleBezier)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(CubicsCutCornerCurve)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(CubicsVisibleCornerCurve)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(WaveCutCornerCurve)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(WaveCutBezier)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(SquaresCutBezier)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(SquaresVisibleBezier)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK(IconNonZero)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(IconEvenOdd)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(TangledPolygonNonZero)->Arg(100)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(TangledPolygonEvenOdd)->Arg(100)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(TangledPolygonsNonZero)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(TangledPolygonsEvenOdd)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BarsNonZero)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BarsEvenOdd)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BarCrossedNonZero)->Arg(10000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BarCrossedEvenOdd)->Arg(10000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BarCrossedThreeNonZero)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BarCrossedTurnedNonZero)->Arg(10000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(CurvedIconNonZero)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(CurvedIconEvenOdd)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(SliversNonZero)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(SliversEvenOdd)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);

// Rows of rings that overlap, one path each, in a view that holds the whole row.
namespace {

std::string RowDocument(const std::string& d, int length, bool evenOdd)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-1 -1 " + std::to_string(length + 2) + " 18\"" +
           (evenOdd ? " fill-rule=\"evenodd\"" : "") + "><path d=\"" + d + "\"/></svg>";
}

// Imports the document; an import that passes over its fill has not done the work.
void ImportRow(benchmark::State& state, const std::string& text)
{
    Import(state, text);
    std::unique_ptr<Xml::IXmlReader> xml;
    if (Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size()) != Xml::kXmlOk)
        return;
    CSVGReader reader;
    reader.ReadDocument(*xml, CurveType_Bezier, true);
    if (!reader.skippedValues.empty())
        state.SkipWithError("the fill was passed over");
}

void RowOfCircles(benchmark::State& state, bool evenOdd)
{
    const int n = int(state.range(0));
    ImportRow(state, RowDocument(svg_fill_drawings::RowOfCircles(n), 3 * n + 16, evenOdd));
}
void RowOfSquares(benchmark::State& state, bool evenOdd)
{
    const int n = int(state.range(0));
    ImportRow(state, RowDocument(svg_fill_drawings::RowOfSquares(n), 2 * n + 8, evenOdd));
}

}  // namespace

BENCHMARK_CAPTURE(RowOfCircles, NonZero, false)->Arg(360)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RowOfCircles, EvenOdd, true)->Arg(360)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RowOfSquares, NonZero, false)->Arg(640)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RowOfSquares, EvenOdd, true)->Arg(640)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same ring many times in one path, and many small paths that each need an outline, as
// text made outlines: each beside the same read even-odd. The counters, of one reading,
// tell the sections made and whether the bound of the import passed fills over.
namespace {

std::string Copies(const std::string& d, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += d;
    return all;
}

// 54 small quadrilaterals that cross themselves, each drawn eleven times in a row.
std::string QuadsDrawnOften()
{
    std::string d;
    for (int i = 0; i < 54; ++i) {
        const int x = (i % 9) * 20 + 5, y = (i / 9) * 20 + 5;
        d += Copies("M" + std::to_string(x) + " " + std::to_string(y) + "l12 12l0-12l-12 12z", 11);
    }
    return d;
}

// Paths of two circles of radius 8 that cross, 100 to a row.
std::string Glyphs(int n)
{
    std::string body;
    for (int i = 0; i < n; ++i) {
        const std::string x = std::to_string(30 * (i % 100) + 10), y = std::to_string(30 * (i / 100) + 10);
        body += "<path d=\"M" + x + " " + y + "m8 0a8 8 0 1 1-16 0a8 8 0 1 1 16 0zm6 0a8 8 0 1 1-16 0a8 8 0 1 1 16 0z\"/>";
    }
    return body;
}

// Paths each a row of circles of radius 8, 3 apart.
std::string RowsOfCircles(int rows, int circles)
{
    std::string body;
    for (int j = 0; j < rows; ++j) {
        std::string d;
        for (int i = 0; i < circles; ++i)
            d += "M" + std::to_string(3 * i) + " " + std::to_string(20 * j + 8) + "a8 8 0 1 0 16 0a8 8 0 1 0-16 0z";
        body += "<path d=\"" + d + "\"/>";
    }
    return body;
}

void ImportCounted(benchmark::State& state, const std::string& text)
{
    Import(state, text);
    std::unique_ptr<Xml::IXmlReader> xml;
    if (Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size()) != Xml::kXmlOk)
        return;
    CSVGReader reader;
    reader.ReadDocument(*xml, CurveType_Bezier, true);
    state.counters["passed over"] = reader.skippedValues.empty() ? 0 : 1;
}

void SquareCopies(benchmark::State& state, bool evenOdd)
{
    ImportCounted(state, Document("<path d=\"" + Copies("M10 10h80v80h-80z", int(state.range(0))) + "\"/>", evenOdd));
}
void QuadsOften(benchmark::State& state, bool evenOdd)
{
    ImportCounted(state, Document("<path d=\"" + QuadsDrawnOften() + "\"/>", evenOdd));
}
void ManyGlyphs(benchmark::State& state, bool evenOdd)
{
    ImportCounted(state, Document(Glyphs(int(state.range(0))), evenOdd));
}
void TwentyRows(benchmark::State& state, bool evenOdd)
{
    ImportCounted(state, Document(RowsOfCircles(20, int(state.range(0))), evenOdd));
}

}  // namespace

BENCHMARK_CAPTURE(SquareCopies, NonZero, false)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SquareCopies, EvenOdd, true)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuadsOften, NonZero, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuadsOften, EvenOdd, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ManyGlyphs, NonZero, false)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ManyGlyphs, EvenOdd, true)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TwentyRows, NonZero, false)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TwentyRows, EvenOdd, true)->Arg(1000)->Unit(benchmark::kMillisecond);

// Single paths of many crossings or rings, each converted within the bound: a star polygon
// of 405 points each joined to the 202nd on, a polygon of 1,200 corners crossing itself
// all over, 40 x 40 circles that cross, 2,000 circles about one centre the same way round.
namespace {

std::string Star(int points, int step)
{
    std::string star;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * 3.14159265358979 * (i * step % points) / points;
        star += Number(50 + 45 * std::cos(angle)) + "," + Number(50 + 45 * std::sin(angle)) + " ";
    }
    return "<polygon points=\"" + star + "\"/>";
}

std::string GridOfCircles(int side)
{
    std::string d;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            d += "M" + std::to_string(6 * x + 16) + " " + std::to_string(6 * y + 8) + "a8 8 0 1 1-16 0a8 8 0 1 1 16 0z";
    return "<path d=\"" + d + "\"/>";
}

std::string ConcentricCircles(int circles)
{
    std::string d;
    for (int i = 0; i < circles; ++i) {
        const std::string r = Number(1 + i * 0.5), across = Number(2 * (1 + i * 0.5));
        d += "M" + Number(1003 + i * 0.5) + " 1002a" + r + " " + r + " 0 1 1 -" + across + " 0a" + r + " " + r + " 0 1 1 " +
             across + " 0z";
    }
    return "<path d=\"" + d + "\"/>";
}

void StarPolygon(benchmark::State& state, bool evenOdd) { ImportCounted(state, Document(Star(405, 202), evenOdd)); }
void Tangle(benchmark::State& state, bool evenOdd)
{
    ImportCounted(state, Document(TangledPolygon(int(state.range(0))), evenOdd));
}
void CircleGrid(benchmark::State& state, bool evenOdd) { ImportCounted(state, Document(GridOfCircles(40), evenOdd)); }
void Concentric(benchmark::State& state, bool evenOdd)
{
    ImportCounted(state, Document(ConcentricCircles(int(state.range(0))), evenOdd));
}

}  // namespace

BENCHMARK_CAPTURE(StarPolygon, NonZero, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StarPolygon, EvenOdd, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tangle, NonZero, false)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tangle, EvenOdd, true)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CircleGrid, NonZero, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CircleGrid, EvenOdd, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Concentric, NonZero, false)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Concentric, EvenOdd, true)->Arg(2000)->Unit(benchmark::kMillisecond);

// Copies by use and style sheets of many rules: what a file of them costs to read, or to
// refuse. A case that should be refused fails unless it is, in words; one that should be
// read fails unless it is, with every copy made and every element in its rule's colour.
// The copies: levels of groups of uses, two or ten a level, to just under the bound of
// copied elements and past it; a cycle of groups each using the next two; a group of
// squares used as often as the bound lets; a long path used many times, made once or, in
// colours of its own, made anew each time. The sheets: class rules over squares of one
// class each, rules of the element's type that all match, and class attributes of many
// words.
namespace {

std::string Doc(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "viewBox=\"0 0 1000 1000\">" +
           body + "</svg>";
}

// A square drawn, then used through levels of groups in defs, fan uses a level: fan^levels
// copies of it.
std::string UseLevels(int levels, int fan)
{
    std::string body = "<rect id=\"l0\" width=\"1\" height=\"1\"/><defs>";
    for (int level = 1; level <= levels; ++level) {
        body += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < fan; ++i)
            body += "<use href=\"#l" + std::to_string(level - 1) + "\" x=\"" + std::to_string(i) + "\"/>";
        body += "</g>";
    }
    return Doc(body + "</defs><use href=\"#l" + std::to_string(levels) + "\"/>");
}

// A cycle of groups, each using the next two, with a square in the first.
std::string UseCycle(int groups)
{
    std::string body;
    for (int i = 0; i < groups; ++i) {
        body += "<g id=\"c" + std::to_string(i) + "\">";
        if (i == 0)
            body += "<rect width=\"1\" height=\"1\"/>";
        body += "<use href=\"#c" + std::to_string((i + 1) % groups) + "\" x=\"1\"/><use href=\"#c" +
                std::to_string((i + 2) % groups) + "\" y=\"1\"/></g>";
    }
    return Doc(body);
}

// A group of squares in defs, used again and again: squares x uses copies.
std::string UsedGroupOfSquares(int squares, int uses)
{
    std::string body = "<defs><g id=\"g\">";
    for (int i = 0; i < squares; ++i)
        body += "<rect x=\"" + std::to_string(i % 100) + "\" y=\"" + std::to_string(i / 100) + "\" width=\"1\" height=\"1\"/>";
    body += "</g></defs>";
    for (int i = 0; i < uses; ++i)
        body += "<use href=\"#g\" x=\"" + std::to_string(i % 10) + "\"/>";
    return Doc(body);
}

// A path of steps steps in defs, used uses times, each use in a colour of its own when
// coloured, so that each copy is made anew.
std::string UsedPathOfSteps(int steps, int uses, bool coloured)
{
    std::string d = "M0 0";
    for (int i = 0; i < steps; ++i)
        d += i % 2 == 0 ? "l1 0" : "l0 1";
    std::string body = "<defs><path id=\"p\" fill=\"none\" stroke=\"#000000\" d=\"" + d + "\"/></defs>";
    for (int i = 0; i < uses; ++i) {
        body += "<use href=\"#p\" x=\"" + std::to_string(i) + "\"";
        if (coloured)
            body += " stroke=\"#" + std::string(i % 2 == 0 ? "ff" : "00") + "00" + (i % 4 < 2 ? "ff" : "00") + "\" "
                    "stroke-width=\"" + std::to_string(1 + i) + "\"";
        body += "/>";
    }
    return Doc(body);
}

// rules class rules over elements squares, each square of one class.
std::string ClassSheet(int rules, int elements)
{
    std::string body = "<style>";
    for (int i = 0; i < rules; ++i) {
        const std::uint32_t rgb = (std::uint32_t(i + 1) * 2654435761u) & 0xFFFFFFu;
        std::string colour;
        for (int shift = 20; shift >= 0; shift -= 4)
            colour += "0123456789abcdef"[(rgb >> shift) & 15];
        body += ".st" + std::to_string(i) + "{fill:#" + colour + "}";
    }
    body += "</style>";
    for (int i = 0; i < elements; ++i)
        body += "<rect class=\"st" + std::to_string(i % rules) + "\" x=\"" + std::to_string(i % 1000) + "\" y=\"" +
                std::to_string(i / 1000) + "\" width=\"1\" height=\"1\"/>";
    return Doc(body);
}

// rules class rules over elements squares whose class holds words class words each, the
// last of them a rule's.
std::string ManyClassWords(int rules, int elements, int words)
{
    std::string body = "<style>";
    for (int i = 0; i < rules; ++i)
        body += ".st" + std::to_string(i) + "{fill:#00ff00}";
    body += "</style>";
    std::string classes;
    for (int w = 0; w + 1 < words; ++w)
        classes += "w" + std::to_string(w) + " ";
    for (int i = 0; i < elements; ++i)
        body += "<rect class=\"" + classes + "st" + std::to_string(i % rules) + "\" x=\"" + std::to_string(i) +
                "\" width=\"1\" height=\"1\"/>";
    return Doc(body);
}

// rules rules of the type rect over elements squares: every rule matches every square.
std::string TypeSheet(int rules, int elements)
{
    std::string body = "<style>";
    for (int i = 0; i < rules; ++i)
        body += "rect{fill:#" + std::string(i % 2 == 0 ? "00ff00" : "0000ff") + "}";
    body += "</style>";
    for (int i = 0; i < elements; ++i)
        body += "<rect x=\"" + std::to_string(i % 1000) + "\" y=\"" + std::to_string(i / 1000) + "\" width=\"1\" height=\"1\"/>";
    return Doc(body);
}

// Reads the file once: the paths made and what was passed over or refused.
struct Outcome {
    std::size_t paths = 0;
    std::string failure;
    std::vector<std::string> skipped;
};
Outcome ReadOnce(const std::string& text)
{
    Outcome outcome;
    std::unique_ptr<Xml::IXmlReader> xml;
    if (Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size()) != Xml::kXmlOk)
        return outcome;
    CSVGReader reader;
    const std::unique_ptr<CNode> node = reader.ReadDocument(*xml, CurveType_Bezier, true);
    if (node)
        for (const CNode& n : NodeRangeC(*node))
            outcome.paths += n.IsPathNode() ? 1 : 0;
    outcome.failure = reader.failure;
    outcome.skipped = reader.skippedValues;
    return outcome;
}

// Timed: the reading; checked once: paths made, or the refusal when refused is set.
void ReadOrRefuse(benchmark::State& state, const std::string& text, std::size_t paths, bool refused)
{
    for (auto _ : state) {
        CSVGReader reader;
        std::unique_ptr<Xml::IXmlReader> xml;
        if (Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size()) != Xml::kXmlOk) {
            state.SkipWithError("not read");
            return;
        }
        benchmark::DoNotOptimize(reader.ReadDocument(*xml, CurveType_Bezier, true).get());
    }
    const Outcome outcome = ReadOnce(text);
    if (refused && outcome.failure != "The drawing's copies of its parts are more than an import makes.")
        state.SkipWithError(("not refused as copies: " + outcome.failure).c_str());
    if (!refused && outcome.paths != paths)
        state.SkipWithError(("paths " + std::to_string(outcome.paths)).c_str());
    state.counters["paths"] = double(outcome.paths);
    state.counters["named"] = double(outcome.skipped.size());
    state.counters["KB"] = double(text.size()) / 1000;
}

void UsedTenALevel(benchmark::State& state)
{
    const int levels = int(state.range(0));
    std::size_t copies = 1;
    for (int i = 0; i < levels; ++i)
        copies *= 10;
    ReadOrRefuse(state, UseLevels(levels, 10), copies + 1, levels >= 6);
}
void UsedTwiceALevel(benchmark::State& state)
{
    const int levels = int(state.range(0));
    ReadOrRefuse(state, UseLevels(levels, 2), (std::size_t{1} << levels) + 1, levels >= 17);
}
void UsedInACycle(benchmark::State& state) { ReadOrRefuse(state, UseCycle(int(state.range(0))), 0, true); }
void UsedGroupOfSquaresAgain(benchmark::State& state)
{
    const int squares = int(state.range(0)), uses = int(state.range(1));
    ReadOrRefuse(state, UsedGroupOfSquares(squares, uses), std::size_t(squares) * std::size_t(uses), false);
}
void UsedPathOfManySteps(benchmark::State& state)
{
    ReadOrRefuse(state, UsedPathOfSteps(int(state.range(0)), int(state.range(1)), state.range(2) != 0),
                 std::size_t(state.range(1)), false);
}

// Timed: the reading; checked once: every square made, in its rule's colour, nothing named.
void ReadSheet(benchmark::State& state, const std::string& text, int elements, Color first)
{
    for (auto _ : state) {
        CSVGReader reader;
        std::unique_ptr<Xml::IXmlReader> xml;
        if (Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size()) != Xml::kXmlOk) {
            state.SkipWithError("not read");
            return;
        }
        benchmark::DoNotOptimize(reader.ReadDocument(*xml, CurveType_Bezier, true).get());
    }
    std::unique_ptr<Xml::IXmlReader> xml;
    Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size());
    CSVGReader reader;
    const std::unique_ptr<CNode> node = reader.ReadDocument(*xml, CurveType_Bezier, true);
    std::size_t paths = 0;
    Color colour = 0;
    if (node)
        for (const CNode& n : NodeRangeC(*node))
            if (n.IsPathNode()) {
                if (paths++ == 0)
                    colour = dynamic_cast<const CPathBase&>(n).GetFill().m_colour;
            }
    if (paths != std::size_t(elements) || colour != first || !reader.skippedValues.empty())
        state.SkipWithError(("paths " + std::to_string(paths) + ", named " +
                             std::to_string(reader.skippedValues.size()))
                                .c_str());
    state.counters["paths"] = double(paths);
    state.counters["KB"] = double(text.size()) / 1000;
}

void ClassRules(benchmark::State& state)
{
    const int rules = int(state.range(0)), elements = int(state.range(1));
    ReadSheet(state, ClassSheet(rules, elements), elements, 0xFF3779B1u);
}
// Past the matching's bound: read, the rest unmatched and named.
void TypeRulesAllMatch(benchmark::State& state)
{
    const std::string text = TypeSheet(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        CSVGReader reader;
        std::unique_ptr<Xml::IXmlReader> xml;
        Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size());
        benchmark::DoNotOptimize(reader.ReadDocument(*xml, CurveType_Bezier, true).get());
    }
    const Outcome outcome = ReadOnce(text);
    const bool named = std::find(outcome.skipped.begin(), outcome.skipped.end(),
                                 "style: rules past what an import matches") != outcome.skipped.end();
    if (outcome.paths != std::size_t(state.range(1)) || !named)
        state.SkipWithError("not read, or not named");
    state.counters["paths"] = double(outcome.paths);
    state.counters["KB"] = double(text.size()) / 1000;
}
void ClassWordsOfElements(benchmark::State& state)
{
    ReadSheet(state, ManyClassWords(int(state.range(0)), int(state.range(1)), int(state.range(2))), int(state.range(1)),
              0xFF00FF00u);
}

}  // namespace

BENCHMARK(UsedTenALevel)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(UsedTwiceALevel)->Arg(16)->Arg(17)->Arg(20)->Arg(31)->Unit(benchmark::kMillisecond);
BENCHMARK(UsedInACycle)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(UsedGroupOfSquaresAgain)->Args({511, 511})->Unit(benchmark::kMillisecond);
BENCHMARK(UsedPathOfManySteps)->Args({20000, 69, 0})->Args({20000, 69, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(ClassRules)->Args({4000, 4000})->Args({500, 16000})->Args({10000, 10000})->Unit(benchmark::kMillisecond);
BENCHMARK(TypeRulesAllMatch)->Args({10000, 18000})->Unit(benchmark::kMillisecond);
BENCHMARK(ClassWordsOfElements)->Args({1000, 20, 5000})->Unit(benchmark::kMillisecond);
