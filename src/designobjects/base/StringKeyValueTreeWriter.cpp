#include "designobjects/base/StringKeyValueTreeWriter.h"

#include <stdexcept>
#include <utility>

namespace ShapeListObjects {

void StringKeyValueTreeWriter::WriteKeyValue(std::string key, std::string value) {
  m_text.append(static_cast<std::size_t>(m_indentation), ' ');
  m_text += key;
  m_text += ": ";
  m_text += value;
  m_text += '\n';
}

void StringKeyValueTreeWriter::OpenScope(std::string name) {
  WriteKeyValue(std::move(name), std::string());
  m_indentation += 2;
}

void StringKeyValueTreeWriter::CloseScope(std::string) {
  if (m_indentation < 2)
    throw std::logic_error("StringKeyValueTreeWriter: CloseScope without an open scope");
  m_indentation -= 2;
}

}  // namespace ShapeListObjects
