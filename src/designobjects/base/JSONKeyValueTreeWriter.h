#pragma once
// An object's key-value tree as JSON text: scopes become nested objects, keys and values
// quoted strings.
#include <memory>
#include <string>

#include "designobjects/base/JsonWriter.h"
#include "designobjects/base/KeyValueTreeWriter.h"

namespace ShapeListObjects {

class JSONKeyValueTreeWriter : public IKeyValueTreeWriter {
 public:
  // Starts a fresh text; the tree operations throw std::logic_error before the first call.
  void InitWriter(unsigned indentStep, std::string lineEnd);

  void OpenScope(std::string name) override;
  void CloseScope(std::string name) override;
  void WriteKeyValue(std::string key, std::string value) override;

  // Empty before InitWriter.
  std::string buffer() const;

 private:
  KyvSoftware::Json::Writer& Writer();

  std::unique_ptr<KyvSoftware::Json::Writer> m_writer;
};

}  // namespace ShapeListObjects
