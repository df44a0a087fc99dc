#pragma once
// Drawings whose cut to a nested svg's viewport is costly, for the tests and the benchmark
// of the SVG import: a path used many times inside a viewport it crosses, in user units.
#include <cstdint>
#include <string>

namespace svg_viewport_drawings {

// Cubics between pseudo-random points in a square of 100, the one path filled even-odd:
// most of them cross the edge of a viewport in its middle.
inline std::string RandomCubics(int cubics, std::uint32_t seed = 2024) {
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return " " + std::to_string((seed >> 8) % 100000 / 1000.0);
  };
  std::string d = "M" + next() + next();
  for (int i = 0; i < cubics; ++i) {
    d += "C";
    for (int k = 0; k < 6; ++k) d += next();
  }
  return d + "z";
}

// A band whose top is a wave of cubics along y = 27, crests at 19.5 and troughs at 34.5,
// from x = 0 to 100: every other cubic crosses the line y = 25 twice.
inline std::string Wave(int cubics) {
  const double step = 100.0 / cubics;
  std::string d = "M0 60V27";
  for (int i = 0; i < cubics; ++i) {
    const double x = i * step, y = i % 2 == 0 ? 17 : 37;
    d += "C" + std::to_string(x + step / 3) + " " + std::to_string(y) + " " + std::to_string(x + 2 * step / 3) + " " +
         std::to_string(y) + " " + std::to_string(x + step) + " 27";
  }
  return d + "V60z";
}

// What defs defines and body draws, inside a nested svg whose viewport is the middle of the
// square, 25 to 75 (its overflow shown when visible).
inline std::string InViewport(const std::string& defs, const std::string& body, bool visible = false) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><defs>" + defs +
         "</defs><svg x=\"25\" y=\"25\" width=\"50\" height=\"50\" viewBox=\"25 25 50 50\"" +
         (visible ? " overflow=\"visible\"" : "") + ">" + body + "</svg></svg>";
}

// The path d with the id "p", used count times, each a little apart, in the viewport.
inline std::string UsedInViewport(const std::string& d, int count, bool visible = false,
                                  const std::string& pathAttributes = "fill-rule=\"evenodd\"") {
  std::string uses;
  for (int i = 0; i < count; ++i)
    uses += "<use href=\"#p\" x=\"" + std::to_string(i % 40 * 0.05) + "\" y=\"" + std::to_string(i / 40 % 40 * 0.05) +
            "\"/>";
  return InViewport("<path id=\"p\" " + pathAttributes + " d=\"" + d + "\"/>", uses, visible);
}

// Squares of 2 across the viewport's top edge, y = 25, in one group, each a path of its own.
inline std::string SquaresAcrossTheTop(int count, bool visible = false) {
  std::string squares;
  for (int i = 0; i < count; ++i)
    squares += "<rect x=\"" + std::to_string(25 + i % 500 * 0.1) + "\" y=\"24\" width=\"2\" height=\"2\"/>";
  return InViewport("", "<g>" + squares + "</g>", visible);
}

}  // namespace svg_viewport_drawings
