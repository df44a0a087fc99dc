// Bytes as an SVG style sheet matched against a small tree of elements, and as a
// declaration list and a colour: whatever the text, the reading ends, and every colour
// that is read has its alpha where the text put it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fundamentals/TextEncoding.h"
#include "vectors/SVGStyle.h"
#include "vectors/SVGStyleSheet.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  SVGStyleSheet sheet;
  sheet.Add(text);
  const auto element = [](const char* name, const char* id, const char* classes) {
    return SVGElementInfo{name, {{{"", "id"}, std::string(id)}, {{"", "class"}, std::string(classes)}}};
  };
  std::vector<SVGElementInfo> open{element("svg", "root", ""), element("g", "layer", "a b")};
  for (int depth = 0; depth < 40; ++depth) open.push_back(element("g", "", "a"));
  for (const SVGElementInfo& target : {element("rect", "r", "a"), element("path", "p", "b c")}) {
    Style style;
    for (const SVGDeclaration& d : sheet.Match(target, open)) style.ProcessStyleInfo(d.name, d.value, true);
    (void)style.FillColour();
    (void)style.LineColour();
  }
  Style declared;
  declared.ProcessStyleInfo(text, true);
  Style child;
  child.ProcessStyleInfo(text, false);
  child.InheritFrom(declared);
  (void)child.FillColour();
  (void)child.LineColour();
  (void)ParseDeclarations(text);
  if (const optional<Color> colour = Style::ParseColour(text)) {
    const Color again = Style::ReadColour(text);
    if (again != *colour) std::abort();
  }
  (void)Style::ReadOpacity(text);
  return 0;
}
