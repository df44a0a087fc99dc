/*
 * Turns the reading of a Zr4 stream into an indented text dump. Each named read first lets the
 * base archiver fill the caller's variable and then appends the value to the shared output, so the
 * dump follows the order of the reads. Chunk, vector and item calls shift the depth by one and
 * must come in pairs, or later lines are indented wrongly. Stitch data goes through a decoder
 * whose callbacks append lines of the same style. Values and closing brackets carry a trailing
 * comma even when nothing follows; JsonDropCommasBeforeClosing blanks such commas in the finished
 * text.
 */
#include "zr4/io/JsonArchiver.h"

#include <cstring>
#include <locale>
#include <sstream>

#include "zr4/io/StitchReadWrite.h"

namespace KyvSoftware::libZr4 {

namespace {

// A negative depth gives no tabs; cast unchecked to an unsigned size it would ask for an enormous
// string.
std::string Tabs(int depth) { return std::string(depth > 0 ? static_cast<std::size_t>(depth) : 0, '\t'); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// printf's %g with six significant digits, whatever the process locale.
std::string FloatText(float v) {
  std::ostringstream out;
  // A new stream starts with the global C++ locale, which could bring in a decimal comma or digit
  // grouping. With the classic one 1234567 prints as 1.23457e+06.
  out.imbue(std::locale::classic());
  out << v;
  return out.str();
}

// One array element per command; positions as the decoder reports them.
class JsonStitchReader final : public IStitchReader {
 public:
  JsonStitchReader(std::string& out, int depth) : m_out(out), m_depth(depth) {}

  void OnCmdStitch(std::int16_t x, std::int16_t y) override {
    Line(m_depth, "{ \"Stitch\": { \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
                      " } },");
  }
  void OnCmdTrim(std::int16_t x, std::int16_t y) override {
    Open("Trim", x, y);
    Close();
  }
  // Stop texts are printed as they are, unescaped.
  void OnCmdStop(std::int16_t x, std::int16_t y, const std::string& text) override {
    Open("Stop", x, y);
    Line(m_depth + 1, "\"text\": \"" + text + "\",");
    Close();
  }
  // Only the position is printed; the applique's shapes and picture are left out.
  void OnCmdApplique(std::int16_t x, std::int16_t y, const Applique&) override {
    Open("Applique", x, y);
    Close();
  }

 private:
  void Line(int depth, const std::string& text) { m_out += Tabs(depth) + text + "\n"; }
  // Leaves two braces open, the array element's and the command's. Close writes both, so each Open
  // needs one Close after its extra members.
  void Open(const char* command, std::int16_t x, std::int16_t y) {
    Line(m_depth, std::string("{ \"") + command + "\": {");
    Line(m_depth + 1, "\"x\": " + std::to_string(x) + ",");
    Line(m_depth + 1, "\"y\": " + std::to_string(y) + ",");
  }
  void Close() { Line(m_depth, "} },"); }

  std::string& m_out;
  int m_depth;
};

}  // namespace

std::string JsonEscapize(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Working byte by byte is fine for UTF-8: the four escaped characters are ASCII and never occur
  // inside a multi-byte sequence.
  for (const char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

void JsonArchiver::Line(int depth, const std::string& text) {
  *m_output += Tabs(depth);
  *m_output += text;
  *m_output += '\n';
}

// The value is written as given, so callers pass finished JSON text: strings already quoted,
// numbers bare.
void JsonArchiver::Value(const char* name, const std::string& value) {
  Line(m_depth, Quoted(name) + ": " + value + ",");
}

void JsonArchiver::Compound(const char* name,
                            std::initializer_list<std::pair<const char*, std::string>> members) {
  Line(m_depth, Quoted(name) + ": {");
  for (const auto& [member, value] : members) Line(m_depth + 1, Quoted(member) + ": " + value + ",");
  Line(m_depth, "},");
}

// The base call comes first because it supplies the tag that names the object. The depth rises
// only after the opening line, so that the chunk's contents print one level further in.
IStreamArchiver& JsonArchiver::ReadChunkHeader(std::string& tag, std::uint32_t& version,
                                               std::uint32_t& size) {
  StreamArchiver::ReadChunkHeader(tag, version, size);
  Line(m_depth, Quoted(tag) + ": {");
  ++m_depth;
  return *this;
}

IStreamArchiver& JsonArchiver::FinishChunkHeader() {
  // Lowered before printing, so that the closing brace lines up with the line that opened the
  // chunk.
  --m_depth;
  Line(m_depth, "},");
  return *this;
}

IStreamArchiver& JsonArchiver::ReadUUIDEx(const char* name, std::string& text) {
  ReadUUID(text);
  Value(name, Quoted(text));
  return *this;
}

IStreamArchiver& JsonArchiver::Rvui8Ex(const char* name, std::vector<std::uint8_t>& bytes,
                                       std::uint32_t count) {
  // Read whatever the name is: the caller needs the bytes and the stream has to advance, even for
  // runs that are not printed.
  Rvui8(bytes, count);
  // The choice rests on the exact name the calling code passes; a block renamed there would
  // silently vanish from the dump.
  if (std::strcmp(name, "ColourBlock-StitchData") == 0) {
    Line(m_depth, Quoted(name) + ": [");
    // Not started at the block's start: positions print relative to it. Commands that do
    // not decode end the array; the dump goes on.
    JsonStitchReader reader(*m_output, m_depth + 1);
    StitchReadWrite(bytes).ReadStitches(&reader);
    Line(m_depth, "],");
  } else if (std::strcmp(name, "Block-Type") == 0) {
    Value(name, Quoted(std::string(bytes.begin(), bytes.end())));
  }
  return *this;
}

IStreamArchiver& JsonArchiver::RstrEx(const char* name, std::string& text) {
  Rstr(text);
  Value(name, Quoted(JsonEscapize(text)));
  return *this;
}

IStreamArchiver& JsonArchiver::Ri8Ex(const char* name, std::int8_t& v) {
  Ri8(v);
  // std::to_string promotes the 8-bit value to int, so 65 prints as 65 and not as the letter A.
  Value(name, std::to_string(v));
  return *this;
}

IStreamArchiver& JsonArchiver::Rui8Ex(const char* name, std::uint8_t& v) {
  Rui8(v);
  Value(name, std::to_string(v));
  return *this;
}

IStreamArchiver& JsonArchiver::Ri16Ex(const char* name, std::int16_t& v) {
  Ri16(v);
  Value(name, std::to_string(v));
  return *this;
}

IStreamArchiver& JsonArchiver::Rui16Ex(const char* name, std::uint16_t& v) {
  Rui16(v);
  Value(name, std::to_string(v));
  return *this;
}

IStreamArchiver& JsonArchiver::Rui32Ex(const char* name, std::uint32_t& v) {
  Rui32(v);
  Value(name, std::to_string(v));
  return *this;
}

IStreamArchiver& JsonArchiver::RfloatEx(const char* name, float& v) {
  Rfloat(v);
  Value(name, FloatText(v));
  return *this;
}

IStreamArchiver& JsonArchiver::RboolEx(const char* name, std::uint8_t& v) {
  Rbool(v);
  Value(name, v != 0 ? "true" : "false");
  return *this;
}

IStreamArchiver& JsonArchiver::RangleEx(const char* name, std::uint16_t& v) {
  Rangle(v);
  Value(name, std::to_string(v));
  return *this;
}

IStreamArchiver& JsonArchiver::RPointEx(const char* name, Zr4Point& v) {
  RPoint(v);
  Compound(name, {{"x", std::to_string(v.x)}, {"y", std::to_string(v.y)}});
  return *this;
}

IStreamArchiver& JsonArchiver::RPointFEx(const char* name, Zr4PointF& v) {
  RPointF(v);
  Compound(name, {{"x", FloatText(v.x)}, {"y", FloatText(v.y)}});
  return *this;
}

IStreamArchiver& JsonArchiver::RSizeFEx(const char* name, Zr4SizeF& v) {
  RSizeF(v);
  Compound(name, {{"cx", FloatText(v.cx)}, {"cy", FloatText(v.cy)}});
  return *this;
}

IStreamArchiver& JsonArchiver::RRectEx(const char* name, Zr4Rect& v) {
  RRect(v);
  Compound(name, {{"left", std::to_string(v.left)},
                  {"top", std::to_string(v.top)},
                  {"right", std::to_string(v.right)},
                  {"bottom", std::to_string(v.bottom)}});
  return *this;
}

IStreamArchiver& JsonArchiver::RRgbEx(const char* name, Zr4Rgb& v) {
  RRgb(v);
  Compound(name,
           {{"r", std::to_string(v.r)}, {"g", std::to_string(v.g)}, {"b", std::to_string(v.b)}});
  return *this;
}

IStreamArchiver& JsonArchiver::BeginVectorOf(const char* name) {
  Line(m_depth, Quoted(name) + ": [");
  ++m_depth;
  return *this;
}

IStreamArchiver& JsonArchiver::EndVectorOf(const char*) {
  --m_depth;
  Line(m_depth, "],");
  return *this;
}

// Array elements have no name, hence a bare brace; the members printed until EndVectorItem belong
// to this element.
IStreamArchiver& JsonArchiver::BeginVectorItem() {
  Line(m_depth, "{");
  ++m_depth;
  return *this;
}

IStreamArchiver& JsonArchiver::EndVectorItem() {
  --m_depth;
  Line(m_depth, "},");
  return *this;
}

// The clone counts its depth on its own but appends to the same string, so its lines land between
// this archiver's in the order of the calls. Cloned after ReadChunkHeader, it starts at the raised
// depth.
std::unique_ptr<IStreamArchiver> JsonArchiver::Clone(IStream& other) const {
  return std::make_unique<JsonArchiver>(other, m_depth, *m_output);
}

// Handles one closing character per call, so a dump with objects and arrays needs a call for '}'
// and one for ']'. In "5,\n},\n]" the first call blanks the comma after 5, the second the one
// after the brace.
void JsonDropCommasBeforeClosing(std::string& text, char closing) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] != ',') continue;
    std::size_t j = i + 1;
    while (j < n && (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) ++j;
    // At least one white space character is required, so ",}" stays as it is. Overwriting the
    // comma instead of erasing it keeps the length, and with it n and the indices, valid.
    if (j > i + 1 && j < n && text[j] == closing) {
      text[i] = ' ';
      i = j;  // the match ends at the closing character
    }
  }
}

}  // namespace KyvSoftware::libZr4
