// Turns one thread chart palette (GIMP palette text) into the C++ source of its chart
// builder. Run by the build; any doubt about the data fails the build.
//
// thread_chart_compiler <palette> <output.cpp> <enumerator> <chart name> <row count>
//                       <material index> [<code>=<weight index>...]
//
// Palette lines: "GIMP Palette", "Name: <chart name>", "Columns: ...", blank lines and "#"
// comments are skipped; every other line is a row "R G B<TAB>name<TAB>code" (decimal
// 0-255, UTF-8 name byte for byte and possibly empty, code unique). A row right under a
// "# missing: code <code> ..." comment has no known colour (its 0 0 0 is a placeholder).
// Every row has weight index 5 unless named on the command line.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kDefaultWeightIndex = 5;
constexpr int kMaterialCount = 11;  // the thread mapper's tables
constexpr int kWeightCount = 9;

struct Row {
  std::string code;
  std::string name;
  int weightIndex = kDefaultWeightIndex;
  std::uint32_t colour = 0;
  bool colourUnknown = false;
};

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Non-negative decimal number; nullopt on anything else.
std::optional<int> ParseNumber(std::string_view text, int max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;  // truncated sequence
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// "R G B": three numbers separated (and possibly led) by spaces.
std::uint32_t ParseColour(std::string_view text) {
  std::vector<int> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    const std::optional<int> value = ParseNumber(text.substr(i, end - i), 255);
    if (!value) throw Failure("colour component is not a number from 0 to 255");
    parts.push_back(*value);
    i = end;
  }
  if (parts.size() != 3) throw Failure("a row needs three colour components");
  return static_cast<std::uint32_t>(parts[0]) | static_cast<std::uint32_t>(parts[1]) << 8 |
         static_cast<std::uint32_t>(parts[2]) << 16;
}

Row ParseRow(std::string_view line) {
  const std::size_t tab1 = line.find('\t');
  const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
  if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos)
    throw Failure("a row is R G B<TAB>name<TAB>code");
  Row row;
  row.colour = ParseColour(line.substr(0, tab1));
  row.name = std::string(line.substr(tab1 + 1, tab2 - tab1 - 1));
  row.code = std::string(line.substr(tab2 + 1));
  if (!IsValidUtf8(row.name)) throw Failure("name is not UTF-8");
  for (char c : row.name)
    if (static_cast<unsigned char>(c) < 0x20) throw Failure("control character in name");
  if (row.code.empty()) throw Failure("empty code");
  for (char c : row.code)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
      throw Failure("code must be printable ASCII without blanks");
  return row;
}

// The code named by "# missing: code <code> ...".
std::string MissingCode(std::string_view comment) {
  constexpr std::string_view kPrefix = "# missing: code ";
  if (!StartsWith(comment, kPrefix)) throw Failure("a missing-colour comment reads \"# missing: code <code> ...\"");
  comment.remove_prefix(kPrefix.size());
  const std::size_t end = comment.find(' ');
  std::string code(comment.substr(0, end));
  if (code.empty()) throw Failure("missing-colour comment names no code");
  return code;
}

std::vector<Row> ReadPalette(std::istream& in, const std::string& chartName) {
  std::vector<Row> rows;
  std::set<std::string> codes;
  std::optional<std::string> missing;  // code of the placeholder row expected next
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    try {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string_view text(line);
      if (text == "GIMP Palette" || StartsWith(text, "Columns:")) continue;
      if (StartsWith(text, "Name:")) {
        std::string_view name = text.substr(5);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        if (name != chartName) throw Failure("palette names another chart than \"" + chartName + "\"");
        continue;
      }
      if (text.empty()) {
        if (missing) throw Failure("missing-colour comment not followed by its row");
        continue;
      }
      if (text.front() == '#') {
        if (missing) throw Failure("missing-colour comment not followed by its row");
        if (StartsWith(text, "# missing:")) missing = MissingCode(text);
        continue;
      }
      Row row = ParseRow(text);
      if (missing) {
        if (row.code != *missing) throw Failure("missing-colour comment names code " + *missing);
        if (row.colour != 0) throw Failure("a row without known colour must read 0 0 0");
        row.colourUnknown = true;
        missing.reset();
      }
      if (!codes.insert(row.code).second) throw Failure("repeated code " + row.code);
      rows.push_back(std::move(row));
    } catch (const Failure& failure) {
      throw Failure("line " + std::to_string(lineNumber) + ": " + failure.what());
    }
  }
  if (in.bad()) throw Failure("read error");
  if (missing) throw Failure("missing-colour comment at the end names no row");
  return rows;
}

// A C string literal that keeps every byte: anything but plain printable ASCII becomes a
// three-digit octal escape, which no following character can extend.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out += escape;
    }
  }
  return out + "\"";
}

std::string Generate(const std::vector<Row>& rows, const std::string& enumerator,
                     const std::string& paletteName, int materialIndex) {
  std::ostringstream out;
  out << "// Generated by thread_chart_compiler from " << paletteName << "; do not edit.\n"
      << "#include \"export/threadmapper/ThreadCharts.h\"\n\n"
      << "namespace KyvSoftware::RorodIdev {\n\n"
      << "namespace {\n\n"
      << "constexpr ThreadChartEntry kRows[] = {\n";
  for (const Row& row : rows) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%06X", static_cast<unsigned>(row.colour));
    out << "    {" << Literal(row.code) << ", " << Literal(row.name) << ", " << materialIndex << ", "
        << row.weightIndex << ", " << colour << ", " << (row.colourUnknown ? "true" : "false") << "},\n";
  }
  out << "};\n\n"
      << "}  // namespace\n\n"
      << "template <>\n"
      << "std::vector<S> ThreadChartBuilder<EThreadRange::" << enumerator << ">::operator()() const {\n"
      << "  return MakeChartRows(kRows);\n"
      << "}\n\n"
      << "}  // namespace KyvSoftware::RorodIdev\n";
  return out.str();
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Run(int argc, char** argv) {
  if (argc < 7)
    throw Failure(
        "usage: thread_chart_compiler <palette> <output.cpp> <enumerator> <chart name> <row count> "
        "<material index> [<code>=<weight index>...]");
  const std::string palette = argv[1];
  const std::string output = argv[2];
  const std::string enumerator = argv[3];
  const std::string chartName = argv[4];
  const std::optional<int> rowCount = ParseNumber(argv[5], 100000);
  const std::optional<int> materialIndex = ParseNumber(argv[6], kMaterialCount - 1);
  if (!rowCount) throw Failure("row count is not a number");
  if (!materialIndex) throw Failure("material index must be 0 to " + std::to_string(kMaterialCount - 1));
  std::map<std::string, int> weights;
  for (int i = 7; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    const std::size_t equals = arg.find('=');
    const std::optional<int> weight =
        equals == std::string_view::npos ? std::nullopt : ParseNumber(arg.substr(equals + 1), kWeightCount - 1);
    if (!weight || equals == 0) throw Failure("weight override must read <code>=<0 to 8>: " + std::string(arg));
    weights[std::string(arg.substr(0, equals))] = *weight;
  }

  std::ifstream in(palette, std::ios::binary);
  if (!in) throw Failure("cannot open " + palette);
  std::vector<Row> rows;
  try {
    rows = ReadPalette(in, chartName);
  } catch (const Failure& failure) {
    throw Failure(palette + ": " + failure.what());
  }
  if (static_cast<int>(rows.size()) != *rowCount)
    throw Failure(palette + ": " + std::to_string(rows.size()) + " rows, the chart has " +
                  std::to_string(*rowCount));
  for (const auto& [code, weight] : weights) {
    bool found = false;
    for (Row& row : rows)
      if (row.code == code) {
        row.weightIndex = weight;
        found = true;
      }
    if (!found) throw Failure(palette + ": no row has code " + code + " of the weight override");
  }

  const std::string source = Generate(rows, enumerator, BaseName(palette), *materialIndex);
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << source;
  out.close();
  if (!out) {
    std::remove(output.c_str());
    throw Failure("cannot write " + output);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& failure) {
    std::cerr << "thread_chart_compiler: " << failure.what() << "\n";
    return 1;
  }
}
