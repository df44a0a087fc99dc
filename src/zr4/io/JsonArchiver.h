#pragma once
// A reading archiver that prints every named value it reads as a JSON-like line, for a
// readable dump of Zr4 files. Chunks, vectors and vector items open and close objects and
// arrays; every line starts with one TAB per level and ends with ", " cleaned up later.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zr4/io/StreamArchiver.h"

namespace KyvSoftware::libZr4 {

// LF, CR, double quote and backslash as two-character escapes; every other byte unchanged.
std::string JsonEscapize(const std::string& text);

// Every comma followed by white space (blank, TAB, CR, LF) and then the closing character
// becomes a blank: the ECMAScript replacement of ",([ \t\r\n]+<closing>)" by " $1", done
// in one linear pass, since a regular-expression engine recurses once per blank and long
// runs of blanks in a printed text would exhaust the stack.
void JsonDropCommasBeforeClosing(std::string& text, char closing);

class JsonArchiver : public StreamArchiver {
 public:
  // Reads the stream; appends to output, which must outlive the archiver and its clones.
  JsonArchiver(IStream& stream, int depth, std::string& output)
      : StreamArchiver(stream, false), m_depth(depth), m_output(&output) {}

  IStreamArchiver& ReadChunkHeader(std::string& tag, std::uint32_t& version,
                                   std::uint32_t& size) override;
  IStreamArchiver& FinishChunkHeader() override;
  IStreamArchiver& ReadUUIDEx(const char* name, std::string& text) override;
  // Colour-block stitch data is printed decoded and block types as text; other byte runs
  // are not printed.
  IStreamArchiver& Rvui8Ex(const char* name, std::vector<std::uint8_t>& bytes,
                           std::uint32_t count) override;
  IStreamArchiver& RstrEx(const char* name, std::string& text) override;
  IStreamArchiver& Ri8Ex(const char* name, std::int8_t& v) override;
  IStreamArchiver& Rui8Ex(const char* name, std::uint8_t& v) override;
  IStreamArchiver& Ri16Ex(const char* name, std::int16_t& v) override;
  IStreamArchiver& Rui16Ex(const char* name, std::uint16_t& v) override;
  IStreamArchiver& Rui32Ex(const char* name, std::uint32_t& v) override;
  IStreamArchiver& RfloatEx(const char* name, float& v) override;
  IStreamArchiver& RboolEx(const char* name, std::uint8_t& v) override;
  IStreamArchiver& RangleEx(const char* name, std::uint16_t& v) override;
  IStreamArchiver& RPointEx(const char* name, Zr4Point& v) override;
  IStreamArchiver& RPointFEx(const char* name, Zr4PointF& v) override;
  IStreamArchiver& RSizeFEx(const char* name, Zr4SizeF& v) override;
  IStreamArchiver& RRectEx(const char* name, Zr4Rect& v) override;
  IStreamArchiver& RRgbEx(const char* name, Zr4Rgb& v) override;

  IStreamArchiver& BeginVectorOf(const char* name) override;
  IStreamArchiver& EndVectorOf(const char* name) override;
  IStreamArchiver& BeginVectorItem() override;
  IStreamArchiver& EndVectorItem() override;

  // Same output, the current depth copied: chunk bodies print one level in.
  std::unique_ptr<IStreamArchiver> Clone(IStream& other) const override;

 private:
  void Line(int depth, const std::string& text);
  void Value(const char* name, const std::string& value);
  void Compound(const char* name,
                std::initializer_list<std::pair<const char*, std::string>> members);

  int m_depth;
  std::string* m_output;
};

}  // namespace KyvSoftware::libZr4
