#pragma once
// A small writer of nested JSON objects whose keys and values are all strings, one item
// a line, commas leading the items they separate.
#include <string>
#include <vector>

namespace KyvSoftware::Json {

class Writer {
 public:
  Writer(unsigned indentStep, std::string lineEnd);

  void WriteKeyValue(std::string key, std::string value);
  // An empty name opens an anonymous object ("{"), else the member "name":{.
  void OpenScope(std::string name);
  // Ends the innermost scope; the name plays no part. Throws std::logic_error when no
  // scope is open.
  void CloseScope(std::string name);

  // The text in double quotes, with quotation marks, reverse solidi and control
  // characters escaped; other bytes (UTF-8 included) pass unchanged.
  static std::string Quotize(const std::string& text);

  const std::string& Text() const { return m_text; }

 private:
  void Indent(unsigned depth);

  std::vector<unsigned> m_levels;  // items written at each open level; the bottom is the text's
  std::string m_text;
  std::string m_lineEnd;
  unsigned m_depth = 0;
  unsigned m_indentStep;
};

}  // namespace KyvSoftware::Json
