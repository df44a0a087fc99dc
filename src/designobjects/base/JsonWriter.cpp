/*
 * Builds JSON by appending to one string, with no tree kept in memory. m_levels holds an item
 * count for each open scope above a bottom entry for the text itself, so its size is always
 * m_depth + 1. The count tells whether an item needs a leading comma.
 */
#include "designobjects/base/JsonWriter.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace KyvSoftware::Json {

Writer::Writer(unsigned indentStep, std::string lineEnd)
    : m_levels{0}, m_lineEnd(std::move(lineEnd)), m_indentStep(indentStep) {}

void Writer::Indent(unsigned depth) { m_text.append(std::size_t{depth} * m_indentStep, ' '); }

void Writer::WriteKeyValue(std::string key, std::string value) {
  Indent(m_depth);
  if (m_levels.back() > 0) m_text += ',';
  m_text += Quotize(key);
  m_text += ':';
  m_text += Quotize(value);
  m_text += m_lineEnd;
  ++m_levels.back();
}

void Writer::OpenScope(std::string name) {
  Indent(m_depth);
  if (name.empty()) {
    m_text += '{';
  } else {
    if (m_levels.back() > 0) m_text += ',';
    m_text += Quotize(name);
    m_text += ":{";
  }
  m_text += m_lineEnd;
  ++m_depth;
  // The scope counts as an item of its parent, so this must precede the push; afterwards it would
  // count in the child and put a comma before its first item.
  ++m_levels.back();
  m_levels.push_back(0);
}

void Writer::CloseScope(std::string) {
  if (m_depth == 0) throw std::logic_error("Json::Writer: CloseScope without an open scope");
  Indent(m_depth - 1);
  m_text += '}';
  m_text += m_lineEnd;
  --m_depth;
  m_levels.pop_back();
}

std::string Writer::Quotize(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char ch : text) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(ch));
          out += escaped;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace KyvSoftware::Json
