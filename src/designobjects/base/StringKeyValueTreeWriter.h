#pragma once
// Indented plain text of an object's key-value tree: a line "key: value" for each pair,
// a line "name: " for each scope, whose contents are indented two more spaces.
#include <string>

#include "designobjects/base/KeyValueTreeWriter.h"

namespace ShapeListObjects {

class StringKeyValueTreeWriter : public IKeyValueTreeWriter {
 public:
  void OpenScope(std::string name) override;
  // Throws std::logic_error when no scope is open.
  void CloseScope(std::string name) override;
  void WriteKeyValue(std::string key, std::string value) override;

  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
  int m_indentation = 0;
};

}  // namespace ShapeListObjects
